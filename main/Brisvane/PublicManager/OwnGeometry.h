#pragma once

#include <QRect>

class QEvent;
class QWidget;

// A top-level window that alone places and sizes itself keeps the place and size it gave itself:
// one the window system reports otherwise is put back, at most three times after each of its own.
class OwnGeometry
{
public:
    explicit OwnGeometry(QWidget *window);

    // For the window's move and resize events: true when the event reported a place or size that
    // was put back, which the window then leaves unhandled.
    bool PutBack(const QEvent *event);

private:
    QWidget *m_window;
    QRect m_own;
    int m_putBack = 0;
    bool m_puttingBack = false;
};
