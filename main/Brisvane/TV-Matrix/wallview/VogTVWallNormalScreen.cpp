/*
 * Shows one screen of the wall and manages the windows on it, from opening and selecting to moving
 * and resizing by mouse. A window's index is its place in m_windows, so it shifts when an earlier
 * window closes. The screen filters its windows' scene events: press records the hit zone, move
 * starts a band, a resize or a group move, and release writes the new geometry back as relative
 * rectangles and clears the gesture state. Presses on the bare screen area go through the ordinary
 * mouse handlers instead. The view's operate mode decides between single selection (1) and
 * multiple selection (2).
 */
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"

#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace UICommonMdl {

namespace {

// The frame is a child item, so its rectangle is in the screen's coordinates and the screen
// deletes it. It starts hidden and is shown only during a drag.
QGraphicsRectItem *MakeFrame(QGraphicsItem *screen, const QColor &fill, double z)
{
    auto *frame = new QGraphicsRectItem(screen);
    frame->setPen(QPen(Qt::white));
    frame->setBrush(fill);
    frame->setZValue(z);
    frame->hide();
    return frame;
}

// A range test, which needs the handle zones from HitLeft to HitBottomLeft to stay consecutive
// values with no other zone between them.
bool IsHandle(int zone) { return zone >= HitLeft && zone <= HitBottomLeft; }

} // namespace

VogTVWallNormalScreen::VogTVWallNormalScreen(VogTVWallNormalWnd *view, int rowSpan, int colSpan)
    : m_view(view)
    , m_rowSpan(rowSpan)
    , m_colSpan(colSpan)
{
    setFlag(ItemIsSelectable);
    setAcceptDrops(true);
    setData(kOperableKey, true);
    m_drawRect = MakeFrame(this, QColor(31, 38, 50, 255), 65535);
    m_bandRect = MakeFrame(this, QColor(255, 255, 255, 0), 65534);
}

VogTVWallNormalScreen::~VogTVWallNormalScreen()
{
    // The windows go first, while the screen that filters their events is still whole.
    m_dragStart.clear();
    // The list is emptied before the deletes, so an event or call that arrives meanwhile finds no
    // windows instead of half-deleted ones.
    const QList<VogTVWallNormalWindow *> windows = m_windows;
    m_windows.clear();
    qDeleteAll(windows);
}

void VogTVWallNormalScreen::SetScaleRect(const VogGUI::StructScaleRect &rect)
{
    m_rect = rect;
    // Outside a scene the rectangle is only stored; itemChange applies it when the screen enters
    // one.
    if (scene())
        OnSceneRectChanged(scene()->sceneRect());
}

void VogTVWallNormalScreen::SetText(const QString &text)
{
    m_text = text;
    update();
}

void VogTVWallNormalScreen::SetIcon(const QIcon &icon) { Q_UNUSED(icon) }

void VogTVWallNormalScreen::SetTitle(const QString &title) { Q_UNUSED(title) }

// Rewires each window as well as marking it: a window that is not operable has its close, audio
// and geometry signals cut off from the screen.
void VogTVWallNormalScreen::SetOperable(bool operable)
{
    setData(kOperableKey, operable);
    for (VogTVWallNormalWindow *window : qAsConst(m_windows)) {
        window->SetOperable(operable);
        ConnectWindow(window, operable);
    }
}

bool VogTVWallNormalScreen::IsOperable() const { return data(kOperableKey).toBool(); }

// The windows get the setting even when the screen's own is unchanged, since a window may differ
// from it; only the screen's repaint is skipped.
void VogTVWallNormalScreen::SetShowNum(bool show)
{
    const bool changed = m_showNum != show;
    m_showNum = show;
    for (VogTVWallNormalWindow *window : qAsConst(m_windows))
        window->SetShowNum(show);
    if (changed)
        update();
}

// Disconnects first, so repeated calls with the same value leave one connection and not several.
// The selection signal is connected in OpenWindow and stays in place whatever the operable state.
void VogTVWallNormalScreen::ConnectWindow(VogTVWallNormalWindow *window, bool operable)
{
    disconnect(
        window, &VogTVWallNormalWindow::SignalCloseBtnClicked, this, &VogTVWallNormalScreen::OnWindowCloseBtnClicked);
    disconnect(
        window, &VogTVWallNormalWindow::SignalAudioBtnClicked, this, &VogTVWallNormalScreen::OnWindowAudioBtnClicked);
    disconnect(window, &VogTVWallNormalWindow::SignalGeoChanged, this, &VogTVWallNormalScreen::OnGeoChanged);
    if (!operable)
        return;
    connect(
        window, &VogTVWallNormalWindow::SignalCloseBtnClicked, this, &VogTVWallNormalScreen::OnWindowCloseBtnClicked);
    connect(
        window, &VogTVWallNormalWindow::SignalAudioBtnClicked, this, &VogTVWallNormalScreen::OnWindowAudioBtnClicked);
    connect(window, &VogTVWallNormalWindow::SignalGeoChanged, this, &VogTVWallNormalScreen::OnGeoChanged);
}

// Returns the new window's index, or -1 when the rectangle can't be normalised, in which case
// nothing has been created. The caller's rectangle stays untouched because a copy is normalised.
int VogTVWallNormalScreen::OpenWindow(const VogGUI::StructScaleRect &rect, const QVariant &data, bool audioEnabled)
{
    VogGUI::StructScaleRect checked = rect;
    if (!NormalizeScaleRect(checked))
        return -1;
    const bool operable = checked.iOperable != 0;
    auto *window = new VogTVWallNormalWindow(this, m_showNum, operable, audioEnabled);
    window->SetTolerance(kWallPrecision);
    m_windows.append(window);
    // The window is already in the list, so the size is its number counted from 1.
    window->SetTitle(QStringLiteral("%1 %2").arg(tr("Window")).arg(m_windows.size()));
    window->SetRect(checked);
    // Puts the new window above the others: if the highest is at 3, it gets 4.
    window->setZValue(GetTopZOrder() + 1);
    window->setData(VogTVWallNormalWindow::kDataKey, data);
    // Qt filters events only between items of the same scene, so the screen should be in its scene
    // before windows are opened; otherwise their mouse events bypass sceneEventFilter.
    if (scene())
        window->installSceneEventFilter(this);
    m_rect.iOperable = checked.iOperable;
    ConnectWindow(window, operable);
    connect(window, &VogTVWallNormalWindow::SignalDoubleClickedSelectedChanged, this,
        &VogTVWallNormalScreen::SignalWindowSelectedChanged);
    return m_windows.size() - 1;
}

// Later windows move down one index and are renumbered: closing index 1 of three makes the old
// index 2 the new 1, titled as number 2. An invalid index returns false and changes nothing.
bool VogTVWallNormalScreen::CloseWindow(int index)
{
    if (index < 0 || index >= m_windows.size())
        return false;
    VogTVWallNormalWindow *window = m_windows.takeAt(index);
    // Read before the delete, while the signal waits until the list and titles are in order again,
    // so a listener can query the screen.
    const bool wasSelected = window->isSelected();
    // Closing may happen during a drag; a pointer left in this map would be used by the next move
    // or by the release.
    m_dragStart.remove(window);
    delete window;
    RetitleWindows();
    if (wasSelected)
        emit SignalWindowSelectedChanged();
    return true;
}

void VogTVWallNormalScreen::CloseAllWindows()
{
    // Goes from the end, because each close shifts the windows behind it.
    for (int index = m_windows.size() - 1; index >= 0; --index)
        CloseWindow(index);
}

void VogTVWallNormalScreen::RetitleWindows()
{
    for (int index = 0; index < m_windows.size(); ++index)
        m_windows.at(index)->SetTitle(QStringLiteral("%1 %2").arg(tr("Window")).arg(index + 1));
}

VogTVWallNormalWindow *VogTVWallNormalScreen::Window(int window) const
{
    return window >= 0 && window < m_windows.size() ? m_windows.at(window) : nullptr;
}

// Makes this the only selected window of the screen. The signal is sent even if the selection was
// already so, but not for an invalid index.
void VogTVWallNormalScreen::SelectWindow(int window)
{
    if (!Window(window))
        return;
    for (int index = 0; index < m_windows.size(); ++index)
        m_windows.at(index)->setSelected(index == window);
    emit SignalWindowSelectedChanged();
}

// Signals once however many windows were selected, and not at all if none was.
void VogTVWallNormalScreen::DeselectAllWindows()
{
    bool any = false;
    for (VogTVWallNormalWindow *window : qAsConst(m_windows)) {
        if (window->isSelected()) {
            window->setSelected(false);
            any = true;
        }
    }
    if (any)
        emit SignalWindowSelectedChanged();
}

QList<int> VogTVWallNormalScreen::GetSelectedWindows() const
{
    QList<int> selected;
    for (int index = 0; index < m_windows.size(); ++index) {
        if (m_windows.at(index)->isSelected())
            selected.append(index);
    }
    return selected;
}

QList<int> VogTVWallNormalScreen::GetUnselectedWindows() const
{
    QList<int> unselected;
    for (int index = 0; index < m_windows.size(); ++index) {
        if (!m_windows.at(index)->isSelected())
            unselected.append(index);
    }
    return unselected;
}

QList<int> VogTVWallNormalScreen::GetWindows() const
{
    QList<int> all;
    for (int index = 0; index < m_windows.size(); ++index)
        all.append(index);
    return all;
}

bool VogTVWallNormalScreen::SetWindowRect(int window, const VogGUI::StructScaleRect &rect)
{
    VogTVWallNormalWindow *item = Window(window);
    return item && item->SetRect(rect);
}

bool VogTVWallNormalScreen::GetWindowRect(int window, VogGUI::StructScaleRect &rect) const
{
    const VogTVWallNormalWindow *item = Window(window);
    if (!item)
        return false;
    rect = item->GetRect();
    return true;
}

bool VogTVWallNormalScreen::SetWindowZOrder(int window, double z)
{
    VogTVWallNormalWindow *item = Window(window);
    if (!item)
        return false;
    item->setZValue(z);
    return true;
}

double VogTVWallNormalScreen::GetWindowZOrder(int window) const
{
    const VogTVWallNormalWindow *item = Window(window);
    return item ? item->zValue() : -1.0;
}

// Starts from 0, so an empty screen, or one whose windows all lie below zero, reports 0.
double VogTVWallNormalScreen::GetTopZOrder() const
{
    double top = 0;
    for (const VogTVWallNormalWindow *window : m_windows)
        top = qMax(top, window->zValue());
    return top;
}

void VogTVWallNormalScreen::SetWindowText(int window, const QString &text)
{
    if (VogTVWallNormalWindow *item = Window(window))
        item->SetWindowText(text);
}

bool VogTVWallNormalScreen::SetWindowAudio(int window, bool open)
{
    VogTVWallNormalWindow *item = Window(window);
    if (!item)
        return false;
    item->SetWindowAudio(open);
    return true;
}

bool VogTVWallNormalScreen::GetWindowAudio(int window) const
{
    const VogTVWallNormalWindow *item = Window(window);
    return item && item->GetWindowAudio();
}

void VogTVWallNormalScreen::SetWindowData(int window, const QVariant &data)
{
    if (VogTVWallNormalWindow *item = Window(window))
        item->setData(VogTVWallNormalWindow::kDataKey, data);
}

QVariant VogTVWallNormalScreen::GetWindowData(int window) const
{
    const VogTVWallNormalWindow *item = Window(window);
    return item ? item->data(VogTVWallNormalWindow::kDataKey) : QVariant();
}

QList<QVariant> VogTVWallNormalScreen::GetWindowDataList() const
{
    QList<QVariant> list;
    for (const VogTVWallNormalWindow *window : m_windows)
        list.append(window->data(VogTVWallNormalWindow::kDataKey));
    return list;
}

// Decides both the highlighted border in paint and whether a press in mode 2 must first clear a
// selection made elsewhere.
bool VogTVWallNormalScreen::IsSelectedOrHoldsSelection() const
{
    if (isSelected())
        return true;
    for (const VogTVWallNormalWindow *window : m_windows) {
        if (window->isSelected())
            return true;
    }
    return false;
}

int VogTVWallNormalScreen::OperateMode() const { return m_view ? m_view->GetOperateMode() : 1; }

// Works out the geometry anew from the stored relative rectangle, so the screen follows each
// change of the scene's size without accumulating rounding.
void VogTVWallNormalScreen::OnSceneRectChanged(const QRectF &rect) { setGeometry(ScreenGeometry(rect, m_rect)); }

void VogTVWallNormalScreen::OnWindowCloseBtnClicked()
{
    emit SignalWindowCloseBtnClicked(m_windows.indexOf(qobject_cast<VogTVWallNormalWindow *>(sender())));
}

void VogTVWallNormalScreen::OnWindowAudioBtnClicked()
{
    emit SignalWindowVolumeBtnClicked(m_windows.indexOf(qobject_cast<VogTVWallNormalWindow *>(sender())));
}

void VogTVWallNormalScreen::OnGeoChanged(VogGUI::StructScaleRect struScale)
{
    emit SignalWindowGeoChanged(m_windows.indexOf(qobject_cast<VogTVWallNormalWindow *>(sender())), struScale);
}

QVariant VogTVWallNormalScreen::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    // At this point scene() is still the old scene, which is the last chance to disconnect from
    // it. ItemSceneHasChanged comes when scene() is the new one, or null after removal.
    case ItemSceneChange:
        if (scene())
            disconnect(scene(), &QGraphicsScene::sceneRectChanged, this, &VogTVWallNormalScreen::OnSceneRectChanged);
        break;
    case ItemSceneHasChanged:
        if (scene()) {
            connect(scene(), &QGraphicsScene::sceneRectChanged, this, &VogTVWallNormalScreen::OnSceneRectChanged);
            // The new scene's size was set before the connection existed, so it has to be applied
            // by hand once.
            OnSceneRectChanged(scene()->sceneRect());
        }
        break;
    case ItemSelectedHasChanged:
        if (value.toBool()) {
            emit SignalSelected();
            // The whole scene is repainted, as the borders of other screens depend on the
            // selection too.
            if (scene())
                scene()->update();
        }
        break;
    default:
        break;
    }
    return QGraphicsWidget::itemChange(change, value);
}

void VogTVWallNormalScreen::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Read before the base handler runs, since that may clear the selection itself.
    const bool heldSelectedWindow = !GetSelectedWindows().isEmpty();
    QGraphicsWidget::mousePressEvent(event);
    // The base handler ignores buttons other than the left one; accepting afterwards makes the
    // screen receive the moves and the release.
    event->accept();
    m_pressPoint = event->pos();
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    // A press on the bare area leaves only the screen selected, even if it already was and held
    // selected windows.
    for (VogTVWallNormalWindow *window : qAsConst(m_windows))
        window->setSelected(false);
    if (heldSelectedWindow)
        emit SignalWindowSelectedChanged();
}

void VogTVWallNormalScreen::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Normalised because the pointer may go up or left of the press point, which would give a
    // negative width or height.
    const QRectF drawn = QRectF(m_pressPoint, event->pos()).normalized();
    if (OperateMode() == 2) {
        m_bandRect->setRect(drawn);
        m_bandRect->show();
        m_banding = true;
    } else {
        m_drawRect->setRect(drawn);
        m_drawRect->show();
    }
}

void VogTVWallNormalScreen::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsWidget::mouseReleaseEvent(event);
    if (OperateMode() == 2) {
        if (m_banding) {
            m_bandRect->hide();
            if (SelectWindowsInBand())
                emit SignalWindowSelectedChanged();
            m_banding = false;
        }
    } else if (m_drawRect->isVisible() && boundingRect().contains(m_drawRect->rect())) {
        const QRectF screen = boundingRect();
        VogGUI::StructScaleRect drawn;
        if (RelativeScaleRect(m_drawRect->rect(), screen.width(), screen.height(), 1, drawn))
            emit SignalDrawAreaOpenWindow(drawn);
    }
    m_drawRect->hide();
}

// Only adds to the selection: touching the band is enough, and windows selected before stay so.
// The result is true only if a window was newly selected, which lets callers skip the signal.
bool VogTVWallNormalScreen::SelectWindowsInBand()
{
    const QRectF band = m_bandRect->rect();
    bool changed = false;
    for (VogTVWallNormalWindow *window : qAsConst(m_windows)) {
        if (!window->isSelected() && window->geometry().intersects(band)) {
            window->setSelected(true);
            changed = true;
        }
    }
    return changed;
}

// Resets the flags and the recorded positions together, so nothing of one gesture leaks into the
// next. It doesn't hide the band frame; WindowRelease does that beforehand.
void VogTVWallNormalScreen::EndGesture()
{
    m_zone = HitOutside;
    m_resizing = false;
    m_dragging = false;
    m_banding = false;
    m_dragStart.clear();
    m_gapRight = 0;
    m_gapBottom = 0;
}

// Returning true keeps the event from the window, false lets the window handle it as well. Items
// that aren't in m_windows pass through unfiltered.
bool VogTVWallNormalScreen::sceneEventFilter(QGraphicsItem *watched, QEvent *event)
{
    int index = -1;
    for (int i = 0; i < m_windows.size() && index < 0; ++i) {
        if (m_windows.at(i) == watched)
            index = i;
    }
    if (index < 0)
        return false;
    VogTVWallNormalWindow *window = m_windows.at(index);
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        return WindowPress(window, index, static_cast<QGraphicsSceneMouseEvent *>(event));
    case QEvent::GraphicsSceneMouseMove:
        return WindowMove(window, index, static_cast<QGraphicsSceneMouseEvent *>(event));
    case QEvent::GraphicsSceneMouseRelease:
        return WindowRelease(window, index, static_cast<QGraphicsSceneMouseEvent *>(event));
    case QEvent::GraphicsSceneContextMenu:
        // Only the window on top answers: a covered one must not open its menu through the top one.
        if (window->zValue() != GetTopZOrder())
            return false;
        emit SignalWindowEvent(index, event);
        return true;
    case QEvent::GraphicsSceneHoverMove:
        WindowHover(window, static_cast<QGraphicsSceneHoverEvent *>(event)->pos());
        emit SignalWindowEvent(index, event);
        return false;
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDrop:
        emit SignalWindowEvent(index, event);
        return true;
    default:
        return false;
    }
}

bool VogTVWallNormalScreen::WindowPress(VogTVWallNormalWindow *window, int index, QGraphicsSceneMouseEvent *event)
{
    if (!scene())
        return false;
    // Kept in screen coordinates, because a band started over a window is drawn on the screen.
    m_pressPoint = mapFromItem(window, event->pos());
    const QRectF bounds = window->boundingRect();
    // The zone is fixed at the press, so a resize keeps hold of the same edge even when the
    // pointer slips off it.
    m_zone = HitZone(bounds, event->pos());
    if (event->button() == Qt::LeftButton && IsHandle(m_zone))
        m_resizing = true;
    if (m_zone == HitRight || m_zone == HitBottomRight || m_zone == HitBottom) {
        // How far inside the edge the pointer took hold: a press at x 197 in a window 200 wide
        // leaves 3. The gaps are handed to ResizedGeometry with each move.
        m_gapRight = bounds.width() - event->pos().x();
        m_gapBottom = bounds.height() - event->pos().y();
    }
    const int mode = OperateMode();
    // Mode 1 moves the selection to this window at once. Mode 2 only drops a selection held by
    // other screens here and leaves selecting the window to the release, when a click can be told
    // from a drag.
    if (mode == 1) {
        const bool wasSelected = window->isSelected();
        scene()->clearSelection();
        setSelected(true);
        window->setSelected(true);
        if (!wasSelected)
            emit SignalWindowSelectedChanged();
    } else if (mode == 2 && !IsSelectedOrHoldsSelection()) {
        scene()->clearSelection();
        emit SignalWindowSelectedChanged();
    }
    // After the selection is settled, a window that isn't operable handles the press itself and no
    // window event is sent.
    if (!window->IsOperable())
        return false;
    emit SignalWindowEvent(index, event);
    return true;
}

bool VogTVWallNormalScreen::WindowMove(VogTVWallNormalWindow *window, int index, QGraphicsSceneMouseEvent *event)
{
    const int mode = OperateMode();
    if (mode != 1 && mode != 2) {
        emit SignalWindowEvent(index, event);
        return true;
    }
    if (!isSelected())
        setSelected(true);
    if (!window->IsOperable())
        return true;
    // In mode 2 only a selected window can be dragged; over an unselected one the same movement
    // draws the selection band.
    if (mode == 2 && !window->isSelected()) {
        m_bandRect->setRect(QRectF(m_pressPoint, mapFromItem(window, event->pos())).normalized());
        m_bandRect->show();
        m_banding = true;
        return true;
    }
    // Start positions are recorded once, at the first move. Later moves add the whole travel since
    // the press to them, so limiting at an edge doesn't build up an offset. A resize needs the
    // entries too, as the release stores the rectangles of the windows in this map.
    if (!m_dragging) {
        // A window the user may not move stays where it is, also when it is selected with the others.
        for (VogTVWallNormalWindow *selected : qAsConst(m_windows)) {
            if (selected->isSelected() && selected->IsOperable())
                m_dragStart.insert(selected, selected->pos());
        }
        m_dragging = true;
    }
    if (m_resizing) {
        ResizeGrip grip;
        grip.pointer = mapFromScene(event->scenePos());
        grip.press = event->buttonDownPos(Qt::LeftButton);
        grip.screen = boundingRect();
        grip.geometry = window->geometry();
        grip.position = window->pos();
        grip.gapRight = m_gapRight;
        grip.gapBottom = m_gapBottom;
        window->setGeometry(ResizedGeometry(m_zone, grip));
    } else if ((event->buttons() & Qt::LeftButton) && (window->flags() & ItemIsMovable)) {
        // Both points go through the screen's coordinates, not the window's, because the window
        // itself moves under the pointer.
        const QPointF travel
            = mapFromScene(event->scenePos()) - mapFromScene(event->buttonDownScenePos(Qt::LeftButton));
        // Filters out hand tremor: with a drag distance of 10, a travel of (6,4) moves nothing and
        // (6,5) does.
        if (travel.manhattanLength() <= QApplication::startDragDistance())
            return true;
        MoveGroup(travel);
    }
    emit SignalWindowEvent(index, event);
    return true;
}

void VogTVWallNormalScreen::MoveGroup(const QPointF &travel)
{
    // The common rectangle is taken before any window moves, so all of them are limited against
    // the same group and not against one that is partly shifted.
    QRectF group;
    for (auto it = m_dragStart.cbegin(); it != m_dragStart.cend(); ++it)
        group |= it.key()->geometry();
    const QRectF screen = boundingRect();
    for (auto it = m_dragStart.cbegin(); it != m_dragStart.cend(); ++it) {
        VogTVWallNormalWindow *window = it.key();
        window->setPos(LimitGroupPosition(it.value() + travel, screen, window->geometry(), group));
    }
}

bool VogTVWallNormalScreen::WindowRelease(VogTVWallNormalWindow *window, int index, QGraphicsSceneMouseEvent *event)
{
    const int mode = OperateMode();
    // A finished band ends here: the release is consumed and no window event is sent for it.
    if (mode == 2 && m_banding) {
        m_bandRect->hide();
        if (SelectWindowsInBand())
            emit SignalWindowSelectedChanged();
        EndGesture();
        return true;
    }
    // Without a drag this was a click, which toggles the window unless it hit the title bar. Any
    // button selects, but only the left one deselects, so a right click on a selected window keeps
    // the selection.
    if (mode == 2 && !m_dragging) {
        if (!isSelected())
            setSelected(true);
        if (!window->IsOnTitleBar(event->pos())) {
            if (!window->isSelected()) {
                window->setSelected(true);
                emit SignalWindowSelectedChanged();
            } else if (event->button() == Qt::LeftButton) {
                window->setSelected(false);
                emit SignalWindowSelectedChanged();
            }
        }
    }
    if (mode == 1 || mode == 2) {
        const QRectF screen = boundingRect();
        const QList<VogTVWallNormalWindow *> moved = m_dragStart.keys();
        for (VogTVWallNormalWindow *item : moved) {
            VogGUI::StructScaleRect rect;
            // The pixel geometry becomes relative again, so the new place survives a change of the
            // screen's size. A widget's rectangle starts at (0,0), so right() and bottom() serve
            // as width and height.
            if (RelativeScaleRect(item->geometry(), screen.right(), screen.bottom(), 1, rect))
                item->SetRect(rect);
        }
    }
    // Cleared before the signal, so a listener that closes or moves windows doesn't meet a gesture
    // still in progress.
    EndGesture();
    emit SignalWindowEvent(index, event);
    return false;
}

void VogTVWallNormalScreen::WindowHover(VogTVWallNormalWindow *window, const QPointF &pos)
{
    const int zone = HitZone(window->boundingRect(), pos);
    // The handles answer on a selected screen only, not on one that merely holds a selected window.
    if (!IsOperable() || !(m_resizing || (IsHandle(zone) && isSelected()))) {
        window->setCursor(Qt::ArrowCursor);
        return;
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    // If HandleCursor returns false, the window keeps the cursor it has.
    if (HandleCursor(zone, shape))
        window->setCursor(shape);
}

void VogTVWallNormalScreen::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsWidget::paint(painter, option, widget);
    const QRectF bounds = boundingRect();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(132, 147, 165), 4));
    painter->drawRect(bounds);
    if (IsSelectedOrHoldsSelection()) {
        // The thin light line is drawn over the wide border, so selecting a screen doesn't change
        // its size.
        painter->setPen(QPen(QColor(219, 221, 225), 1));
        painter->drawRect(bounds.adjusted(0, 0, -1, -1));
    }
    // The text is a tenth of the screen's height: 400 gives 40 pixels. Below a height of 10 the
    // size would be 0, which a font doesn't accept, so no text is drawn.
    const int pixelSize = int(bounds.height() / 10);
    if (!m_showNum || m_text.isEmpty() || pixelSize < 1)
        return;
    QFont labelFont = font();
    labelFont.setPixelSize(pixelSize);
    painter->setFont(labelFont);
    painter->setPen(Qt::white);
    painter->drawText(
        bounds, Qt::AlignCenter, QFontMetrics(labelFont).elidedText(m_text, Qt::ElideRight, int(bounds.width())));
}

} // namespace UICommonMdl
