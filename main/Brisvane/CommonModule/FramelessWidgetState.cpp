/*
 * Turns the events of one widget into moving, resizing and cursor changes. A left press records
 * the zones, the title hit and the grab offset; the moves that follow use these until the release
 * clears the pressed state. With a rubber band the moves change the band, and the release applies
 * its rectangle to the widget; without one the widget follows directly. While the left button is
 * up, mouse and hover moves choose the cursor. The flags are read from the helper at each event,
 * so a change takes effect without attaching again.
 */
#include "CommonModule/FramelessWidgetState.h"

#include "CommonModule/FramelessHelper.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace {
// Applies a frame rectangle to a widget: setGeometry takes the inside, so a decorated window keeps its frame offset.
void setFrameGeometry(QWidget *widget, const QRect &frame)
{
    // The frame's margins are added to the wanted rectangle: with the inside starting at y 130 and
    // the frame at y 100, a frame wanted at y 200 puts the inside at y 230.
    const QRect inside = widget->geometry();
    const QRect outside = widget->frameGeometry();
    widget->setGeometry(frame.adjusted(inside.left() - outside.left(), inside.top() - outside.top(),
        inside.right() - outside.right(), inside.bottom() - outside.bottom()));
}
} // namespace

FramelessWidgetState::FramelessWidgetState(const FramelessHelper *helper, QWidget *widget)
    : m_pHelper(helper)
    , m_pWidget(widget)
    , m_savedWindowFlags(widget->windowFlags())
{
    // Without tracking, Qt reports moves just while a button is held, and HoverMove needs
    // WA_Hover; the resize cursors depend on these events.
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    UpdateRubberBand();
}

FramelessWidgetState::~FramelessWidgetState()
{
    delete m_pRubberBand;
    m_pRubberBand = nullptr;

    QWidget *widget = m_pWidget.data();
    if (!widget)
        return;
    widget->setMouseTracking(false);
    widget->setAttribute(Qt::WA_Hover, false);
    if (m_bCursorChanged)
        widget->unsetCursor();
    // Setting window flags re-creates the native window and hides it; only do so when they really changed, and keep
    // a shown widget shown.
    if (widget->windowFlags() != m_savedWindowFlags) {
        const bool visible = widget->isVisible();
        widget->setWindowFlags(m_savedWindowFlags);
        if (visible)
            widget->show();
    }
}

QWidget *FramelessWidgetState::Widget() const { return m_pWidget.data(); }

QRubberBand *FramelessWidgetState::RubberBand() const { return m_pRubberBand; }

bool FramelessWidgetState::hasAnyRubberBand() const
{
    return m_pHelper->HasMoveRubberBand() || m_pHelper->HasResizeRubberBand();
}

void FramelessWidgetState::UpdateRubberBand()
{
    if (!hasAnyRubberBand()) {
        delete m_pRubberBand;
        m_pRubberBand = nullptr;
    } else if (!m_pRubberBand) {
        // The band has no parent, so it is a window of its own placed in global coordinates, and
        // this object has to delete it.
        m_pRubberBand = new QRubberBand(QRubberBand::Rectangle);
    }
}

void FramelessWidgetState::HandleEvent(QEvent *event)
{
    if (!m_pWidget)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handleMousePress(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleMouseRelease(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        handleMouseMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::HoverMove:
        handleHoverMove(static_cast<QHoverEvent *>(event));
        break;
    case QEvent::Leave:
        handleLeave();
        break;
    default:
        break;
    }
}

void FramelessWidgetState::handleMousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftPressed = true;
    // pos() counts from the widget's top, so a title height of 30 takes rows 0 to 29.
    m_bTitlePressed = event->pos().y() < FramelessHelper::TitleHeight();

    const QRect frame = m_pWidget->frameGeometry();
    // These zones stay fixed for the whole drag, so the grabbed edge remains the same wherever the
    // pointer goes; the hover zones are kept apart from them.
    m_pressedZones.Update(event->globalPos(), frame, FramelessHelper::BorderWidth());
    // A press at (250, 110) on a frame at (200, 100) stores (50, 10); moveWidget() subtracts it
    // again to keep the pointer on the same spot.
    m_dragOffset = event->globalPos() - frame.topLeft();

    if (!m_pRubberBand)
        return;
    const bool onEdge = m_pressedZones.onEdge;
    if ((onEdge && m_pHelper->HasResizeRubberBand()) || (!onEdge && m_pHelper->HasMoveRubberBand())) {
        // Starting from the current frame means that a release without any move gives the widget
        // its old geometry back.
        m_pRubberBand->setGeometry(frame);
        m_pRubberBand->show();
    }
}

void FramelessWidgetState::handleMouseRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftPressed = false;
    m_bTitlePressed = false;
    m_pressedZones.Reset();
    // A visible band means a preview is pending; hiding it keeps its geometry, which is then
    // applied in one step.
    if (m_pRubberBand && m_pRubberBand->isVisible()) {
        m_pRubberBand->hide();
        setFrameGeometry(m_pWidget, m_pRubberBand->geometry());
    }
}

void FramelessWidgetState::handleMouseMove(QMouseEvent *event)
{
    if (m_bLeftPressed) {
        // The edge goes first because the top border lies inside the title strip: with the default
        // sizes, a press at y 2 hits both and resizes. With resizing off, the same press moves the
        // widget.
        if (m_pHelper->IsResizable() && m_pressedZones.onEdge)
            resizeWidget(event->globalPos());
        else if (m_pHelper->IsMovable() && m_bTitlePressed)
            moveWidget(event->globalPos());
    } else if (m_pHelper->IsResizable()) {
        updateCursorShape(event->globalPos());
    }
}

void FramelessWidgetState::handleHoverMove(QHoverEvent *event)
{
    // Hover positions are relative to the widget, while the zones are computed in global
    // coordinates.
    if (m_pHelper->IsResizable())
        updateCursorShape(m_pWidget->mapToGlobal(event->pos()));
}

void FramelessWidgetState::handleLeave()
{
    // During a drag the pointer may run outside the widget, and the resize cursor has to last
    // until then.
    if (!m_bLeftPressed)
        unsetCursor();
}

void FramelessWidgetState::unsetCursor()
{
    m_pWidget->unsetCursor();
    m_bCursorChanged = false;
}

void FramelessWidgetState::updateCursorShape(const QPoint &globalPos)
{
    // A maximized or full-screen window shows no resize cursor, and one left from before is taken
    // back.
    if (m_pWidget->isFullScreen() || m_pWidget->isMaximized()) {
        if (m_bCursorChanged)
            unsetCursor();
        return;
    }

    m_hoverZones.Update(globalPos, m_pWidget->frameGeometry(), FramelessHelper::BorderWidth());
    Qt::CursorShape shape;
    // Corners are tested before sides, since a corner also sets both of its sides and would
    // otherwise get a plain horizontal cursor.
    if (m_hoverZones.topLeft || m_hoverZones.bottomRight) {
        shape = Qt::SizeFDiagCursor;
    } else if (m_hoverZones.topRight || m_hoverZones.bottomLeft) {
        shape = Qt::SizeBDiagCursor;
    } else if (m_hoverZones.left || m_hoverZones.right) {
        shape = Qt::SizeHorCursor;
    } else if (m_hoverZones.top || m_hoverZones.bottom) {
        shape = Qt::SizeVerCursor;
    } else {
        if (m_bCursorChanged)
            unsetCursor();
        return;
    }
    m_pWidget->setCursor(shape);
    m_bCursorChanged = true;
}

void FramelessWidgetState::resizeWidget(const QPoint &globalPos)
{
    // The band stands for the widget's frame rectangle; the band's own window decoration (if the platform adds one)
    // is no part of it.
    const bool useBand = m_pHelper->HasResizeRubberBand() && m_pRubberBand;
    // Each step starts from the rectangle the last one left, and the edges that aren't held keep
    // their values from it.
    const QRect origin = useBand ? m_pRubberBand->geometry() : m_pWidget->frameGeometry();
    int left = origin.left();
    int top = origin.top();
    int right = origin.right();
    int bottom = origin.bottom();
    const int minWidth = m_pWidget->minimumWidth();
    const int minHeight = m_pWidget->minimumHeight();

    if (m_pressedZones.topLeft) {
        left = globalPos.x();
        top = globalPos.y();
    } else if (m_pressedZones.bottomLeft) {
        left = globalPos.x();
        bottom = globalPos.y();
    } else if (m_pressedZones.topRight) {
        right = globalPos.x();
        top = globalPos.y();
    } else if (m_pressedZones.bottomRight) {
        right = globalPos.x();
        bottom = globalPos.y();
    } else if (m_pressedZones.left) {
        left = globalPos.x();
    } else if (m_pressedZones.right) {
        right = globalPos.x();
    } else if (m_pressedZones.top) {
        top = globalPos.y();
    } else if (m_pressedZones.bottom) {
        bottom = globalPos.y();
    }

    QRect rect(QPoint(left, top), QPoint(right, bottom));
    // Dragging an edge well past the opposite one turns the rectangle inside out; such a step is
    // dropped and the last geometry stays.
    if (!rect.isValid())
        return;
    // Below the minimum the moving edge goes back to where it was: the step keeps the old width or height.
    if (rect.width() < minWidth) {
        // An unchanged left means the right edge is moving. From left 100, right 299 and a minimum
        // of 150, pulling left to 200 leaves a width of 100, so left returns to 100.
        if (left == origin.left())
            rect.setRight(origin.right());
        else
            rect.setLeft(origin.left());
    }
    if (rect.height() < minHeight) {
        if (top == origin.top())
            rect.setBottom(origin.bottom());
        else
            rect.setTop(origin.top());
    }

    if (useBand)
        m_pRubberBand->setGeometry(rect);
    else
        setFrameGeometry(m_pWidget, rect);
}

void FramelessWidgetState::moveWidget(const QPoint &globalPos)
{
    // The target is the frame's top-left corner, which is also what move() expects for a window;
    // the size stays untouched.
    const QPoint target = globalPos - m_dragOffset;
    if (m_pHelper->HasMoveRubberBand() && m_pRubberBand)
        m_pRubberBand->setGeometry(QRect(target, m_pRubberBand->size()));
    else
        m_pWidget->move(target);
}
