/*
 * Keeps a window's rectangle relative to its screen and turns it into item geometry, paints the
 * window and handles its double clicks. Rectangle changes from SetRect, Maximize, Restore and
 * FitToCells meet in ApplyRect, which saves the old rectangle, stores the new one, places the item
 * and emits SignalGeoChanged. OnGeometryChanged computes the place again from the stored rectangle
 * when the screen changes size or the window gets another parent. The operable flag lives inside
 * m_rect, so code that replaces that rectangle has to carry the flag over.
 */
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"

#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalTitleItem.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"
#include "TV-Matrix/wallview/WallViewSkin.h"

#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

namespace UICommonMdl {

VogTVWallNormalWindow::VogTVWallNormalWindow(QGraphicsWidget *screen, bool showNum, bool operable, bool audioSupported)
    : QGraphicsWidget(screen)
    , m_showNum(showNum)
    , m_audioSupported(audioSupported)
{
    setFlags(ItemIsSelectable | ItemIsMovable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    // The title comes first: the buttons are created as its children, and the calls below go
    // through it.
    m_title = new VogTVWallNormalTitleItem(this);
    m_rect.iOperable = operable ? 1 : 0;
    m_restoreRect.iOperable = m_rect.iOperable;
    m_title->SetButtonsVisible(operable);
    m_closeButton = MakeButton(QStringLiteral("Close.png"), ActionClose, tr("Close"));
    m_maxButton = MakeButton(QStringLiteral("Max.png"), ActionMax, tr("Max"));
    m_title->AddButton(m_closeButton);
    m_title->AddButton(m_maxButton);
    if (audioSupported && operable) {
        // Kept out of the title's row: nothing in this view shows it yet, but its state is kept.
        m_volumeButton = MakeButton(QStringLiteral("VolumeOff.png"), ActionVolume, tr("Open Volume"));
        m_volumeButton->hide();
    }
    m_title->SetShowNum(showNum);
    UpdateTitleVisibility();
    // The base constructor sets the parent before this class's itemChange can be reached, so the
    // screen has to be followed explicitly.
    FollowParent(screen);
}

QGraphicsPixmapItem *VogTVWallNormalWindow::MakeButton(const QString &picture, Action action, const QString &toolTip)
{
    auto *button = new QGraphicsPixmapItem(WallWindowButtonPixmap(picture), m_title);
    // The whole square answers a click, not only the drawn strokes of its glyph.
    button->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    button->setData(kActionKey, int(action));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void VogTVWallNormalWindow::SetTitle(const QString &title) { m_title->SetText(title); }

QString VogTVWallNormalWindow::GetTitle() const { return m_title->GetText(); }

void VogTVWallNormalWindow::SetWindowText(const QString &text)
{
    setToolTip(text);
    m_text = text;
    update();
}

bool VogTVWallNormalWindow::SetRect(const VogGUI::StructScaleRect &rect)
{
    // Normalizing works on a copy, so the caller's rectangle stays as it was. True also comes back
    // when the change is within the tolerance and nothing moves.
    VogGUI::StructScaleRect checked = rect;
    if (!NormalizeScaleRect(checked))
        return false;
    ApplyRect(checked, false, false);
    return true;
}

void VogTVWallNormalWindow::ApplyRect(VogGUI::StructScaleRect rect, bool maximizing, bool fitting)
{
    if (SameScaleRect(rect, m_rect, m_tolerance))
        return;
    // The states are set before the signal below, so a receiver already sees them. A window that
    // is not operable moves but keeps its states.
    if (IsOperable())
        SetStates(maximizing, fitting);
    // The window's operable flag follows its screen, not the rectangles it is given.
    rect.iOperable = m_rect.iOperable;
    // The first rectangle has no predecessor and becomes its own restore target. After that the
    // target is one step back: a window that goes from 0.2 to 0.5 across to the whole screen keeps
    // 0.2 to 0.5 here.
    m_restoreRect = m_hasRect ? m_rect : rect;
    m_rect = rect;
    m_hasRect = true;
    OnGeometryChanged();
    emit SignalGeoChanged(m_rect);
}

void VogTVWallNormalWindow::SetStates(bool maximized, bool fitted)
{
    m_maximized = maximized;
    m_fitted = fitted;
    m_maxButton->setToolTip(maximized ? tr("Restore") : tr("Max"));
}

void VogTVWallNormalWindow::Maximize()
{
    if (m_maximized)
        return;
    ApplyRect(VogGUI::StructScaleRect(0, 0, 1, 1, 1), true, false);
    // ApplyRect returns early when the window already fills the screen, so the state is set here
    // as well.
    if (IsOperable())
        SetStates(true, false);
}

void VogTVWallNormalWindow::Restore()
{
    if (!m_maximized && !m_fitted)
        return;
    // ApplyRect takes its rectangle by value, which matters here because it overwrites
    // m_restoreRect on the way.
    ApplyRect(m_restoreRect, false, false);
    if (IsOperable())
        SetStates(false, false);
}

// Works only under a VogTVWallNormalScreen, whose spans give the grid to grow to. An operable
// window becomes fitted even when it already matches its cells and does not move.
void VogTVWallNormalWindow::FitToCells()
{
    if (m_fitted)
        return;
    const auto *screen = qobject_cast<const VogTVWallNormalScreen *>(parentObject());
    if (!screen)
        return;
    const VogGUI::StructScaleRect candidate
        = FitToCellsRect(m_rect, screen->GetRowSpan(), screen->GetColSpan(), m_tolerance);
    if (!SameScaleRect(candidate, m_rect, m_tolerance))
        ApplyRect(candidate, false, true);
    if (IsOperable())
        SetStates(false, true);
}

void VogTVWallNormalWindow::SetOperable(bool operable)
{
    m_rect.iOperable = operable ? 1 : 0;
    m_restoreRect.iOperable = m_rect.iOperable;
    m_title->SetButtonsVisible(operable);
    UpdateTitleVisibility();
}

void VogTVWallNormalWindow::SetShowNum(bool show)
{
    m_showNum = show;
    m_title->SetShowNum(show);
    UpdateTitleVisibility();
}

void VogTVWallNormalWindow::UpdateTitleVisibility() { m_title->setVisible(m_showNum || IsOperable()); }

void VogTVWallNormalWindow::SetWindowAudio(bool open)
{
    if (m_audioOn == open)
        return;
    m_audioOn = open;
    if (!m_volumeButton)
        return;
    m_volumeButton->setPixmap(
        WallWindowButtonPixmap(open ? QStringLiteral("VolumeOn.png") : QStringLiteral("VolumeOff.png")));
    m_volumeButton->setToolTip(open ? tr("Close Volume") : tr("Open Volume"));
}

bool VogTVWallNormalWindow::IsOnTitleBar(const QPointF &pos) const
{
    // The title's geometry is in the coordinates of its parent, this window, so pos needs no
    // mapping.
    return m_title->isVisible() && m_title->geometry().contains(pos);
}

void VogTVWallNormalWindow::OnGeometryChanged()
{
    const QGraphicsWidget *screen = parentWidget();
    if (!screen)
        return;
    // Setting a new geometry emits geometryChanged, which in turn makes the title bar take the new
    // width.
    setGeometry(WindowGeometry(screen->boundingRect().size(), m_rect));
}

void VogTVWallNormalWindow::FollowParent(QGraphicsWidget *parent)
{
    // The old screen is dropped first, so its later changes no longer place this window. The
    // QPointer is null if that screen has been destroyed.
    if (m_followed)
        disconnect(m_followed, &QGraphicsWidget::geometryChanged, this, &VogTVWallNormalWindow::OnGeometryChanged);
    m_followed = parent;
    if (parent)
        connect(parent, &QGraphicsWidget::geometryChanged, this, &VogTVWallNormalWindow::OnGeometryChanged);
}

QVariant VogTVWallNormalWindow::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemParentHasChanged) {
        FollowParent(parentWidget());
        OnGeometryChanged();
    }
    return QGraphicsWidget::itemChange(change, value);
}

void VogTVWallNormalWindow::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    QTransform deviceTransform;
    const QWidget *viewport = event->widget();
    // The event's widget is the viewport, whose parent is the view. Its transform lets itemAt find
    // items that ignore the zoom.
    if (const auto *view = viewport ? qobject_cast<const QGraphicsView *>(viewport->parentWidget()) : nullptr)
        deviceTransform = view->viewportTransform();
    const QGraphicsItem *top = scene() ? scene()->itemAt(event->scenePos(), deviceTransform) : nullptr;
    const QVariant action = top ? top->data(kActionKey) : QVariant();
    // A double click that lands on a button does the button's action and does not reach the
    // fitting below.
    if (action.isValid()) {
        switch (action.toInt()) {
        case ActionClose:
            emit SignalCloseBtnClicked();
            break;
        case ActionMax:
            m_maximized ? Restore() : Maximize();
            break;
        case ActionFit:
            m_fitted ? Restore() : FitToCells();
            break;
        case ActionVolume:
            emit SignalAudioBtnClicked();
            break;
        default:
            break;
        }
        return;
    }
    if (!IsOperable())
        return;
    m_fitted ? Restore() : FitToCells();
    setSelected(true);
    emit SignalDoubleClickedSelectedChanged();
}

void VogTVWallNormalWindow::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The screen decides selection at the end of a gesture; the default would undo it.
    event->accept();
}

void VogTVWallNormalWindow::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsWidget::paint(painter, option, widget);
    const QRectF bounds = boundingRect();
    painter->fillRect(bounds, QColor(33, 34, 37));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(76, 81, 87), 1));
    painter->drawRect(bounds.adjusted(0, 0, -1, -1));
    if (isSelected()) {
        painter->setPen(QPen(QColor(219, 221, 225), 2));
        painter->drawRect(bounds.adjusted(1, 1, -3, -3));
        // Three grip strokes in the bottom-right corner.
        const int right = int(bounds.right());
        const int bottom = int(bounds.bottom());
        // The view does not save the painter between items, so the smoothing is undone after the
        // strokes.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::white);
        // With i = 0 the stroke runs from (right - 1, bottom - 6) to (right - 6, bottom - 1); each
        // next one lies 2 nearer the corner at both ends.
        for (int i = 0; i < 3; ++i)
            painter->drawLine(QPoint(right - 1, bottom + 2 * i - 6), QPoint(right + 2 * i - 6, bottom - 1));
        painter->restore();
    }
    // A tenth of the height: 180 gives text of 18 pixels, while a height under 10 gives 0 and no
    // text is drawn.
    const int pixelSize = int(bounds.height() / 10);
    if (m_text.isEmpty() || pixelSize < 1)
        return;
    QFont textFont = font();
    textFont.setPixelSize(pixelSize);
    painter->setFont(textFont);
    painter->setPen(QColor(221, 221, 221));
    const QString shown = ElidedLines(QFontMetrics(textFont), m_text, int(bounds.width()));
    painter->drawText(bounds, Qt::AlignCenter, shown);
}

} // namespace UICommonMdl
