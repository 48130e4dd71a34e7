/*
 * Draws a red rectangle between two points and cuts the window down to its outline. SetStart only
 * records a corner; SetEnd repaints and reshapes, and Clear hides the rectangle until the next
 * SetStart or SetEnd. Show and resize events shape the window again.
 */
#include "VideoWnd/VideoWndPtz.h"

#include "PublicManager/TranslucentWindow.h"
#include "VideoWnd/StyledBackground.h"

#include <QPainter>

VideoWndPtz::VideoWndPtz(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("VideoWndPtz");
    setStyleSheet("QWidget#VideoWndPtz{background-color:rgba(0,0,0,0%);}");
}

void VideoWndPtz::SetStart(const QPoint &start)
{
    m_ptStart = start;
    m_bCleared = false;
}

void VideoWndPtz::SetEnd(const QPoint &end)
{
    m_ptEnd = end;
    m_bCleared = false;
    repaint();
    ShapeToRectangle();
}

void VideoWndPtz::Clear()
{
    m_bCleared = true;
    m_ptEnd = m_ptStart;
    repaint();
    ShapeToRectangle();
}

QRect VideoWndPtz::DrawnRect() const
{
    if (m_bCleared)
        return QRect();
    return QRect(m_ptStart.x(), m_ptStart.y(), m_ptEnd.x() - m_ptStart.x(), m_ptEnd.y() - m_ptStart.y());
}

void VideoWndPtz::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShapeToRectangle();
}

void VideoWndPtz::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ShapeToRectangle();
}

void VideoWndPtz::ShapeToRectangle()
{
    // The pen's two pixels about the rectangle's edges; its square caps close the corners.
    const QRect drawn = DrawnRect().normalized();
    QRegion outline;
    // For a start at x 10 and a width of 20, the outer region spans columns 9 to 30 and the inner
    // one 11 to 28, leaving 9-10 and 29-30, which the pen covers. While cleared the region stays
    // empty.
    if (!m_bCleared)
        outline = QRegion(drawn.adjusted(-1, -1, 1, 1)).subtracted(QRegion(drawn.adjusted(1, 1, -1, -1)));
    TranslucentWindow::ShapeTo(this, outline);
}

void VideoWndPtz::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintStyledBackground(this, painter);
    if (!m_bCleared) {
        painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(DrawnRect());
    }
    painter.end();
    QWidget::paintEvent(event);
}
