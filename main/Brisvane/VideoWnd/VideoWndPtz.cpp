#include "VideoWnd/VideoWndPtz.h"

#include <QPainter>
#include <QStyleOption>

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
}

void VideoWndPtz::Clear()
{
    m_bCleared = true;
    m_ptEnd = m_ptStart;
    repaint();
}

QRect VideoWndPtz::DrawnRect() const
{
    if (m_bCleared)
        return QRect();
    return QRect(m_ptStart.x(), m_ptStart.y(), m_ptEnd.x() - m_ptStart.x(), m_ptEnd.y() - m_ptStart.y());
}

void VideoWndPtz::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (!m_bCleared) {
        painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(DrawnRect());
    }
    painter.end();
    QWidget::paintEvent(event);
}
