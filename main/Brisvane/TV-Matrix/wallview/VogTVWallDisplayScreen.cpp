/*
 * Runs one screen of the wall: it holds the windows, turns mouse input on them into selection,
 * moves and resizes, and paints grid and labels. Input comes by two routes. Events on a window
 * pass through eventFilter to WindowPressed, WindowMoved and WindowReleased; events on the free
 * area reach the screen's own mouse handlers. Both routes share one set of drag fields, filled at
 * the press and reset by ClearDragState at the release. While a drag runs only pixel geometry
 * changes, and the windows get their new rectangles through SetRect at the release. Window indexes
 * are positions in m_windows, so they shift when a window is removed.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayScreen.h"

#include "TV-Matrix/wallview/QOSDShowLabel.h"
#include "TV-Matrix/wallview/VogTVWallDisplayFrame.h"
#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWindow.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"
#include "TV-Matrix/wallview/WallDisplayGeometry.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace UICommonMdl {

namespace {

// The video areas fill themselves with this same colour, so one without a picture does not stand
// out from the screen.
const QColor kScreenFill(33, 34, 37);
const QColor kSelectedBorder(219, 221, 225);

} // namespace

VogTVWallDisplayScreen::VogTVWallDisplayScreen(
    VogTVWallDisplayWnd *wall, const VogGUI::StructScaleRect &rect, int rowSpan, int colSpan)
    : QMdiArea(wall)
    , m_wall(wall)
    , m_rowSpan(rowSpan)
    , m_colSpan(colSpan)
    , m_rect(rect)
{
    setViewMode(QMdiArea::SubWindowView);
    // Without a frame or scroll bars the viewport covers the whole area. The code relies on this:
    // window positions, mouse points and the frames' geometry are all used as one coordinate
    // system.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_bandFrame = new VogTVWallDisplayFrame(VogTVWallDisplayFrame::Band, this);
    m_drawFrame = new VogTVWallDisplayFrame(VogTVWallDisplayFrame::Draw, this);
    // A label's index here is also the index of its item in m_rollingItems or m_staticItems, so
    // neither list may grow beyond kOsdLabelsPerKind.
    for (int i = 0; i < kOsdLabelsPerKind; ++i) {
        auto *rolling = new QOSDShowLabel(this, i);
        rolling->hide();
        m_rollingLabels << rolling;
        auto *still = new QLabel(this);
        still->hide();
        m_staticLabels << still;
    }
}

VogTVWallDisplayScreen::~VogTVWallDisplayScreen()
{
    // The windows go with the area's children; none of their last events may come here.
    for (VogTVWallDisplayWindow *window : qAsConst(m_windows))
        window->removeEventFilter(this);
}

// Mode 1 selects a single window and draws new ones on the free area; mode 2 selects several by
// clicks and bands. Without a wall the screen behaves as in mode 1.
int VogTVWallDisplayScreen::OperateMode() const { return m_wall ? m_wall->GetOperateMode() : 1; }

void VogTVWallDisplayScreen::SetSelected(bool selected)
{
    // This comes before the early return, so the windows are cleared even when the screen itself
    // was not selected. No signal is sent for it.
    if (!selected)
        DeselectWindows(false);
    if (m_selected == selected)
        return;
    m_selected = selected;
    viewport()->update();
}

void VogTVWallDisplayScreen::SetNoGap(bool noGap)
{
    m_noGap = noGap;
    UpdateGeometry();
}

void VogTVWallDisplayScreen::UpdateGeometry()
{
    if (!m_wall)
        return;
    // The place follows from the wall's size, m_rect and the gap alone. Windows are not touched
    // here; they follow through resizeEvent and moveEvent.
    const QRect placed = DisplayScreenGeometry(QRectF(m_wall->rect()), m_rect, m_noGap);
    // A wall smaller than the gap leaves nothing of the screen, never a negative size.
    setGeometry(placed.isValid() ? placed : QRect(placed.topLeft(), QSize(0, 0)));
}

int VogTVWallDisplayScreen::AddWindow(const VogGUI::StructScaleRect &rect, const QVariant &data, bool showNumber)
{
    auto *window = new VogTVWallDisplayWindow(this, showNumber, kDisplayPrecision);
    addSubWindow(window, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_windows << window;
    // The window is already in the list, so the first one is numbered 1.
    if (showNumber)
        window->SetTitle(QStringLiteral("%1 %2").arg(tr("Window")).arg(m_windows.size()));
    window->show();
    window->SetRect(rect, false, false);
    // A rectangle equal to the first one a window starts with still has to be laid out.
    window->LayOut();
    window->SetData(data);
    window->installEventFilter(this);
    // The connections are made only after the first layout, so placing a new window is not
    // reported as a geometry change. Only operable windows can report a close, a volume click or a
    // new geometry. A double click means a selection change on an operable window and a plain
    // double click on the others.
    if (rect.iOperable) {
        connect(window, &VogTVWallDisplayWindow::SignalCloseBtnClicked, this,
            &VogTVWallDisplayScreen::OnWindowCloseBtnClicked);
        connect(window, &VogTVWallDisplayWindow::SignalVolemeBtnClicked, this,
            &VogTVWallDisplayScreen::OnWindowVolumeBtnClicked);
        connect(window, &VogTVWallDisplayWindow::SignalGeoChanged, this, &VogTVWallDisplayScreen::OnGeoChanged);
        connect(window, &VogTVWallDisplayWindow::SignalDoubleClickedSelectedChanged, this,
            &VogTVWallDisplayScreen::SignalWindowSelectedChanged);
    } else {
        connect(window, &VogTVWallDisplayWindow::SignalDoubleClickedSelectedChanged, this,
            &VogTVWallDisplayScreen::SignalWindowDoubleClicked);
    }
    return m_windows.size() - 1;
}

bool VogTVWallDisplayScreen::RemoveWindow(int index)
{
    VogTVWallDisplayWindow *window = Window(index);
    if (!window)
        return false;
    // Read now, because the window is gone by the time the signal is sent. The signal goes out
    // last so that its receivers see the list without the window.
    const bool wasSelected = window->IsSelected();
    m_windows.removeAt(index);
    // A window can be removed in the middle of a drag. Its pointer must leave m_moving and
    // m_pressedWindow before the delete, or the next mouse move would use a deleted window.
    m_moving.remove(window);
    if (m_pressedWindow == window)
        ClearDragState();
    window->removeEventFilter(this);
    removeSubWindow(window);
    delete window;
    if (wasSelected)
        emit SignalWindowSelectedChanged();
    return true;
}

VogTVWallDisplayWindow *VogTVWallDisplayScreen::Window(int index) const { return m_windows.value(index); }

bool VogTVWallDisplayScreen::DeselectWindows(bool notify)
{
    bool changed = false;
    for (VogTVWallDisplayWindow *window : qAsConst(m_windows)) {
        changed = changed || window->IsSelected();
        window->SetSelected(false);
    }
    if (changed && notify)
        emit SignalWindowSelectedChanged();
    return changed;
}

// Mode 1 leaves exactly this window selected. In mode 2 a click toggles the window, while a drag
// starting on an unselected window begins a band and a drag on a selected one changes nothing, so
// the whole selection can be moved. Other modes leave the selection alone.
bool VogTVWallDisplayScreen::ClickSelect(VogTVWallDisplayWindow *window, bool dragStart)
{
    bool changed = false;
    const int mode = OperateMode();
    if (mode == 1) {
        for (VogTVWallDisplayWindow *other : qAsConst(m_windows)) {
            const bool select = other == window;
            changed = changed || other->IsSelected() != select;
            other->SetSelected(select);
        }
    } else if (mode == 2) {
        if (dragStart) {
            if (!window->IsSelected()) {
                m_banding = true;
                m_bandOnWindow = true;
            }
        } else if (m_banding && m_bandOnWindow) {
            // A band that began on a window and came back to its press point ends here. It selects
            // the window rather than toggling it.
            changed = !window->IsSelected();
            window->SetSelected(true);
        } else {
            window->SetSelected(!window->IsSelected());
            changed = true;
        }
    }
    if (!m_selected)
        emit SignalSelected();
    return changed;
}

int VogTVWallDisplayScreen::HitTest(const VogTVWallDisplayWindow *window, const QPoint &point)
{
    return HitZone(QRectF(window->rect()), QPointF(point));
}

void VogTVWallDisplayScreen::PlaceVideoAreas()
{
    for (VogTVWallDisplayWindow *window : qAsConst(m_windows)) {
        if (window->Video())
            window->Video()->Place();
    }
}

QPoint VogTVWallDisplayScreen::ScreenPoint(const QMouseEvent *event) const
{
    // A window's own coordinates move along with it during a drag, so offsets measured in them
    // would be wrong. Going through the global position gives a point that depends only on the
    // mouse.
    return viewport()->mapFromGlobal(event->globalPos());
}

bool VogTVWallDisplayScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that are not windows in the list give -1 and fall through to the base class.
    auto *window = qobject_cast<VogTVWallDisplayWindow *>(watched);
    const int index = window ? m_windows.indexOf(window) : -1;
    // With the labels on, the windows are left to themselves.
    if (index < 0 || m_osdMode)
        return QMdiArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return WindowPressed(window, static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return WindowMoved(window, static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return WindowReleased(window, static_cast<QMouseEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        // Accepting before the signal lets a receiver still ignore the event. The event exists
        // only during this call, so receivers must be connected directly and must not keep the
        // pointer.
        event->accept();
        emit SignalWindowEvent(index, event);
        return true;
    default:
        return QMdiArea::eventFilter(watched, event);
    }
}

// Records where everything stood at the press; later moves are computed from these values and not
// from the previous move. Returning false lets the window handle the press as well.
bool VogTVWallDisplayScreen::WindowPressed(VogTVWallDisplayWindow *window, QMouseEvent *event)
{
    m_pressedWindow = window;
    m_pressedGeometry = window->geometry();
    m_grabPoint = event->pos();
    m_pressPoint = ScreenPoint(event);
    m_currentPoint = m_pressPoint;
    m_buttonDownOnWindow = true;
    m_hitZone = HitTest(window, event->pos());
    // The range test needs the resize zones to be consecutive values from HitLeft to
    // HitBottomLeft. Other buttons never resize.
    m_resizing = event->button() == Qt::LeftButton && m_hitZone >= HitLeft && m_hitZone <= HitBottomLeft;
    if (m_hitZone == HitRight || m_hitZone == HitBottomRight || m_hitZone == HitBottom) {
        // The distance from the mouse to the far edges. In a window 200 wide grabbed at x 197,
        // m_rightGrab is 3.
        m_rightGrab = window->width() - m_grabPoint.x();
        m_bottomGrab = window->height() - m_grabPoint.y();
    }
    if (window->IsOperable())
        emit SignalWindowEvent(m_windows.indexOf(window), event);
    return false;
}

void VogTVWallDisplayScreen::UpdateWindowCursor(VogTVWallDisplayWindow *window, const QPoint &at)
{
    // While resizing, the zone taken at the press stays in force, so the cursor does not change
    // when the mouse runs ahead of the edge. Otherwise resize cursors appear only on a selected
    // window of a selected screen.
    const int zone = m_resizing ? m_hitZone : HitTest(window, at);
    const bool framed
        = window->IsSelected() && (m_resizing || (zone >= HitLeft && zone <= HitBottomLeft && m_selected));
    if (!framed) {
        window->setCursor(Qt::ArrowCursor);
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (HandleCursor(zone, shape))
        window->setCursor(shape);
}

bool VogTVWallDisplayScreen::WindowMoved(VogTVWallDisplayWindow *window, QMouseEvent *event)
{
    if (!window->IsOperable())
        return false;
    UpdateWindowCursor(window, event->pos());
    const int mode = OperateMode();
    // Moves without a pressed button get this far too, for the cursor above. A drag needs a press
    // that began on a window and the left button still held.
    if (!m_buttonDownOnWindow || !(event->buttons() & Qt::LeftButton) || (mode != 1 && mode != 2))
        return false;
    m_currentPoint = ScreenPoint(event);
    // Only the first move of a drag selects. In mode 2 this call may set m_banding, which is why
    // the band test comes after it.
    if (!m_moved && !m_banding)
        ClickSelect(m_pressedWindow, true);
    if (m_banding && m_bandOnWindow) {
        ShowFrame(m_bandFrame, m_currentPoint);
        return true;
    }
    // Start positions are taken once, after the selection is settled. Taking them again on later
    // moves would add the offset from the press point a second time.
    if (!m_moved) {
        m_moved = true;
        for (VogTVWallDisplayWindow *selected : qAsConst(m_windows)) {
            if (selected->IsSelected())
                m_moving.insert(selected, selected->pos());
        }
    }
    if (m_resizing) {
        DisplayResizeGrip grip;
        grip.mouse = m_currentPoint;
        grip.screen = viewport()->rect();
        grip.grab = m_grabPoint;
        grip.window = m_pressedGeometry;
        grip.rightGrab = m_rightGrab;
        grip.bottomGrab = m_bottomGrab;
        m_pressedWindow->setGeometry(DisplayResizedGeometry(m_hitZone, grip));
        return true;
    }
    MoveGroup(m_currentPoint);
    return true;
}

void VogTVWallDisplayScreen::MoveGroup(const QPoint &current)
{
    const QPoint offset = current - m_pressPoint;
    // Small movements of the hand are not a drag. With a start distance of 10, an offset of (4,
    // -6) has length 10 and moves nothing, while (30, -10) has length 40 and does.
    if (offset.manhattanLength() <= QApplication::startDragDistance() || m_moving.isEmpty())
        return;
    QRectF group;
    // The group is the rectangle around all start places. Each window is limited with the group in
    // view, and its target is its start plus the offset: a start of (50, 60) and an offset of (30,
    // -10) ask for (80, 50).
    for (auto it = m_moving.cbegin(); it != m_moving.cend(); ++it)
        group = group.united(QRectF(QPointF(it.value()), QSizeF(it.key()->size())));
    const QRectF screen(viewport()->rect());
    for (auto it = m_moving.cbegin(); it != m_moving.cend(); ++it) {
        const QRectF start(QPointF(it.value()), QSizeF(it.key()->size()));
        const QPointF placed = LimitGroupPosition(QPointF(it.value() + offset), screen, start, group);
        VogTVWallDisplayWindow *window = it.key();
        window->setUpdatesEnabled(false);
        window->move(placed.toPoint());
        window->setUpdatesEnabled(true);
    }
}

bool VogTVWallDisplayScreen::WindowReleased(VogTVWallDisplayWindow *window, QMouseEvent *event)
{
    // Taken before any signal is sent, so that the check at the end can tell whether the window is
    // still in its place in the list.
    const int index = m_windows.indexOf(window);
    const QPoint at = ScreenPoint(event);
    // A release exactly on the press point is a click, even if the mouse moved in between. A right
    // click on a window that is already selected skips this branch and leaves a multiple selection
    // as it is.
    if (m_buttonDownOnWindow && at == m_pressPoint
        && (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && !window->IsSelected()))) {
        if (ClickSelect(window, false))
            emit SignalWindowSelectedChanged();
        else
            emit SignalWindowClicked();
    } else if (m_banding && m_bandOnWindow) {
        // Touching the band is enough to be selected. This band only adds to the selection, unlike
        // one drawn from the free area, where the press has deselected everything first.
        const QRect band = QRect(m_pressPoint, at).normalized();
        bool changed = false;
        for (VogTVWallDisplayWindow *other : qAsConst(m_windows)) {
            if (other->geometry().intersects(band) && !other->IsSelected()) {
                other->SetSelected(true);
                changed = true;
            }
        }
        if (changed)
            emit SignalWindowSelectedChanged();
    } else if (m_moved || m_resizing) {
        const QSize size = viewport()->size();
        const QList<VogTVWallDisplayWindow *> moved = m_moving.keys();
        for (VogTVWallDisplayWindow *changed : moved)
            changed->SetRect(DisplayPixelRect(changed->geometry(), size), false, false);
        // A resized window that was not selected is missing from m_moving and has to be stored
        // separately.
        if (m_resizing && !m_moving.contains(m_pressedWindow) && m_pressedWindow)
            m_pressedWindow->SetRect(DisplayPixelRect(m_pressedWindow->geometry(), size), false, false);
    }
    m_bandFrame->hide();
    // Reset before the last signal, so that its receivers find no drag in progress.
    ClearDragState();
    // The handlers above may have closed the window.
    if (m_windows.value(index) == window)
        emit SignalWindowEvent(index, event);
    return false;
}

void VogTVWallDisplayScreen::ClearDragState()
{
    m_moved = false;
    m_resizing = false;
    m_banding = false;
    m_bandOnWindow = false;
    m_drawing = false;
    m_buttonDownOnWindow = false;
    m_pressedWindow = nullptr;
    m_hitZone = HitOutside;
    m_moving.clear();
}

void VogTVWallDisplayScreen::ShowFrame(VogTVWallDisplayFrame *frame, const QPoint &to)
{
    // Dragging up or left from the press point gives a negative size; normalizing swaps the
    // corners.
    frame->setGeometry(QRect(m_pressPoint, to).normalized());
    frame->raise();
    frame->show();
}

void VogTVWallDisplayScreen::mousePressEvent(QMouseEvent *event)
{
    emit SignalSelected();
    m_pressPoint = event->pos();
    m_currentPoint = m_pressPoint;
    m_drawing = true;
    // m_bandOnWindow stays false for a band from the free area, which makes ClickSelect toggle at
    // the release.
    m_banding = OperateMode() == 2;
    m_bandOnWindow = false;
    DeselectWindows(true);
}

void VogTVWallDisplayScreen::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drawing || event->buttons() == Qt::NoButton)
        return;
    m_currentPoint = event->pos();
    ShowFrame(OperateMode() == 2 ? m_bandFrame : m_drawFrame, m_currentPoint);
}

void VogTVWallDisplayScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    const QPoint release = event->pos();
    if (OperateMode() == 2) {
        const QRect band = QRect(m_pressPoint, release).normalized();
        bool changed = false;
        for (VogTVWallDisplayWindow *window : qAsConst(m_windows)) {
            // The call stands before the "||" because the other order would skip the remaining
            // windows after the first change. The press deselected all windows, so the toggle
            // selects those the band touches.
            if (window->geometry().intersects(band))
                changed = ClickSelect(window, false) || changed;
        }
        if (changed)
            emit SignalWindowSelectedChanged();
        m_bandFrame->hide();
    } else {
        VogGUI::StructScaleRect drawn;
        // No window is added here. The rectangle goes out by signal, and a drag that yields no
        // rectangle is dropped.
        if (DrawnWindowRect(m_pressPoint, release, viewport()->size(), drawn))
            emit SignalDrawAreaOpenWindow(drawn);
        m_drawFrame->hide();
    }
    ClearDragState();
}

void VogTVWallDisplayScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers no drop to a widget that refused the drag on entering.
    event->acceptProposedAction();
    emit SignalScreenDropEvent(event);
}

void VogTVWallDisplayScreen::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    emit SignalScreenDropEvent(event);
}

void VogTVWallDisplayScreen::wheelEvent(QWheelEvent *event)
{
    // The wall zooms with the wheel; a screen has nothing to scroll. Handed on here rather than
    // left to propagate: the area's own event handling takes wheel events without passing them up.
    event->accept();
    if (m_wall)
        m_wall->WheelOver(event->angleDelta().y(), viewport()->mapTo(m_wall, event->position().toPoint()));
}

void VogTVWallDisplayScreen::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(viewport());
    const int w = viewport()->width();
    const int h = viewport()->height();
    painter.fillRect(viewport()->rect(), kScreenFill);
    VogTVWallDisplayWnd::PaintGrid(painter, w, h, qMax(1, m_rowSpan), qMax(1, m_colSpan), 0);
    if (m_selected) {
        painter.setPen(kSelectedBorder);
        painter.setBrush(Qt::NoBrush);
        // An outline is drawn one pixel beyond the rectangle's width and height, so without the
        // adjustment the right and bottom lines would fall outside the viewport.
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void VogTVWallDisplayScreen::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    // Puts the screen back in its computed place whoever resized it. Setting an unchanged geometry
    // sends no new resize, so this does not repeat endlessly.
    UpdateGeometry();
    for (VogTVWallDisplayWindow *window : qAsConst(m_windows))
        window->LayOut();
    // Labels follow the screen's size; hidden ones stay hidden.
    for (int i = 0; i < m_staticItems.size(); ++i) {
        // isHidden is true only for a label hidden explicitly, so labels are still laid out while
        // the screen or the wall is not on display.
        if (!m_staticLabels[i]->isHidden())
            LayOutOsdLabel(m_staticLabels[i], m_staticItems[i], false, false);
    }
    for (int i = 0; i < m_rollingItems.size(); ++i) {
        if (!m_rollingLabels[i]->isHidden())
            LayOutOsdLabel(m_rollingLabels[i], m_rollingItems[i], true, false);
    }
    PlaceVideoAreas();
}

void VogTVWallDisplayScreen::moveEvent(QMoveEvent *event)
{
    QMdiArea::moveEvent(event);
    // Child widgets get no move event when their parent moves, so the native video windows have to
    // be placed from here.
    PlaceVideoAreas();
}

void VogTVWallDisplayScreen::OnWindowCloseBtnClicked()
{
    // The index is looked up at the time of the signal, since removing a window shifts those
    // behind it.
    const int index = m_windows.indexOf(qobject_cast<VogTVWallDisplayWindow *>(sender()));
    if (index >= 0)
        emit SignalWindowCloseBtnClicked(index);
}

void VogTVWallDisplayScreen::OnWindowVolumeBtnClicked()
{
    const int index = m_windows.indexOf(qobject_cast<VogTVWallDisplayWindow *>(sender()));
    if (index >= 0)
        emit SignalWindowVolumeBtnClicked(index);
}

void VogTVWallDisplayScreen::OnGeoChanged(VogGUI::StructScaleRect struScale)
{
    const int index = m_windows.indexOf(qobject_cast<VogTVWallDisplayWindow *>(sender()));
    if (index >= 0)
        emit SignalWindowGeoChanged(index, struScale);
}

void VogTVWallDisplayScreen::SetOsdItems(const QList<WallScreenOsdItem> &items)
{
    m_rollingItems.clear();
    m_staticItems.clear();
    // The screen has eight labels of each kind; items beyond them are not shown.
    for (const WallScreenOsdItem &item : items) {
        // Each kind counts on its own: speeds 0, 5, 0 fill static label 0, rolling label 0 and
        // static label 1.
        QList<WallScreenOsdItem> &kind = item.speed != 0 ? m_rollingItems : m_staticItems;
        if (kind.size() < kOsdLabelsPerKind)
            kind << item;
    }
    for (int i = 0; i < m_staticItems.size(); ++i)
        LayOutOsdLabel(m_staticLabels[i], m_staticItems[i], false);
    for (int i = 0; i < m_rollingItems.size(); ++i)
        LayOutOsdLabel(m_rollingLabels[i], m_rollingItems[i], true);
    viewport()->update();
}

void VogTVWallDisplayScreen::LayOutOsdLabel(
    QWidget *label, const WallScreenOsdItem &item, bool rolling, bool newContent)
{
    const QRect geometry = OsdLabelGeometry(viewport()->size(), item.left, item.top, item.right, item.bottom);
    label->setGeometry(geometry);
    const QString text = QString::fromUtf8(item.text);
    // The font size depends on the line count; a text with one line break counts as two lines.
    const int lines = 1 + text.count(QLatin1Char('\n'));
    const int pixelSize = OsdFontPixelSize(geometry, lines, item.fontSize);
    const QByteArray font = item.fontName;
    if (font == "simHei") {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    } else if (font == "simKai") {
        label->setObjectName(QStringLiteral("KaiStyle"));
    } else {
        label->setObjectName(QStringLiteral("SongStyle"));
    }
    // Values outside 0 to 255 would make the colour invalid, so 300 becomes 255 and -5 becomes 0.
    const QColor textColor(qBound(0, item.textRed, 255), qBound(0, item.textGreen, 255), qBound(0, item.textBlue, 255));
    const QColor backColor(qBound(0, item.backRed, 255), qBound(0, item.backGreen, 255), qBound(0, item.backBlue, 255));
    if (rolling) {
        label->setStyleSheet(QStringLiteral("font-size: %1px").arg(pixelSize));
        // The cast relies on the caller: rolling must be true for labels from m_rollingLabels and
        // false for those from m_staticLabels.
        auto *roller = static_cast<QOSDShowLabel *>(label);
        if (newContent)
            roller->SetContent(text, textColor, backColor, item.speed, item.alignment, item.direction);
        else
            roller->Refit();
    } else {
        auto *still = static_cast<QLabel *>(label);
        switch (item.alignment) {
        case 0:
            still->setAlignment(Qt::AlignLeft);
            break;
        case 1:
            still->setAlignment(Qt::AlignCenter);
            break;
        case 2:
            still->setAlignment(Qt::AlignRight);
            break;
        // An unknown value keeps the alignment the label already has.
        default:
            break;
        }
        still->setText(text);
        still->setStyleSheet(QStringList { QStringLiteral("font-size: %1px").arg(pixelSize),
            QStringLiteral("color: rgb(%1, %2, %3)").arg(textColor.red()).arg(textColor.green()).arg(textColor.blue()),
            QStringLiteral("background-color: rgb(%1, %2, %3)")
                .arg(backColor.red())
                .arg(backColor.green())
                .arg(backColor.blue()) }
                                 .join(QLatin1Char(';')));
    }
    label->show();
    label->raise();
}

void VogTVWallDisplayScreen::SetOsdMode(const QColor &color, bool on)
{
    m_osdMode = on;
    m_osdColor = color;
    // Switching on shows no label by itself; SetOsdItems does that. Switching off hides the labels
    // but keeps the items.
    if (!on) {
        for (QOSDShowLabel *label : qAsConst(m_rollingLabels))
            label->hide();
        for (QLabel *label : qAsConst(m_staticLabels))
            label->hide();
    }
    viewport()->update();
}

} // namespace UICommonMdl
