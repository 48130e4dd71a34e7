#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

// Mouse events delivered straight to a widget, at any local position (also outside it, as a drag
// that leaves the widget sends them), without moving the system cursor. The button state follows
// the sequence: held from press to release.
class SyntheticMouse
{
public:
    explicit SyntheticMouse(QWidget *widget)
        : m_widget(widget)
    {
    }

    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_held = button;
        send(QEvent::MouseButtonPress, at, button);
    }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_held = Qt::NoButton;
        send(QEvent::MouseButtonRelease, at, button);
    }
    // What a double click delivers: press, release, double click, release.
    void doubleClick(QPoint at)
    {
        press(at);
        release(at);
        m_held = Qt::LeftButton;
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        release(at);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        move(to);
        release(to);
    }
    // One wheel notch (a delta of 120 away from the user, -120 towards) at a local position.
    void wheel(QPoint at, int delta)
    {
        QWheelEvent event(QPointF(at), QPointF(m_widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
            Qt::MouseButtons(m_held), Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_widget, &event);
    }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(m_held);
        QMouseEvent event(type, at, m_widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_widget, &event);
    }

    QWidget *m_widget;
    Qt::MouseButton m_held = Qt::NoButton;
};
