#include "VideoWnd/CPixmapButtonEx.h"

#include <QMouseEvent>

CPixmapButtonEx::CPixmapButtonEx(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void CPixmapButtonEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit sgnRightClicked(event);
    else
        emit sgnLeftClicked(event);
    QPushButton::mousePressEvent(event);
}

void CPixmapButtonEx::mouseReleaseEvent(QMouseEvent *event)
{
    emit sgnReleased();
    QPushButton::mouseReleaseEvent(event);
}

void CPixmapButtonEx::mouseMoveEvent(QMouseEvent *event)
{
    // The push button's own move handling is left out on purpose: the pressed look stays put
    // while the pointer is dragged out of the button.
    if (event->buttons() & Qt::LeftButton)
        emit sgnMove(event);
}

void CPixmapButtonEx::enterEvent(QEvent *event)
{
    emit sgnEnter();
    QPushButton::enterEvent(event);
}

void CPixmapButtonEx::leaveEvent(QEvent *event)
{
    emit sgnLeave();
    QPushButton::leaveEvent(event);
}

void CPixmapButtonEx::paintEvent(QPaintEvent *event) { QPushButton::paintEvent(event); }

void CPixmapButtonEx::resizeEvent(QResizeEvent *event) { QPushButton::resizeEvent(event); }
