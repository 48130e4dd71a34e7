/*
 * Keeps one state object per attached widget and routes that widget's mouse, hover and leave
 * events to it through an event filter. Attaching inserts the state and installs the filter;
 * detaching, the widget's own destruction or the helper's end removes the entry and deletes the
 * state. The movable, resizable and rubber-band flags belong to one helper and are read by its
 * states, whereas border width and title height are shared through this file's globals.
 */
#include "CommonModule/FramelessHelper.h"

#include "CommonModule/FramelessWidgetState.h"

#include <QEvent>
#include <QWidget>

namespace {
int g_borderWidth = 4;
int g_titleHeight = 30;
} // namespace

FramelessHelper::FramelessHelper(QObject *parent)
    : QObject(parent)
{
}

FramelessHelper::~FramelessHelper()
{
    // The registry is emptied before the states go: restoring a widget can send it events that
    // come back through eventFilter(), and they must not find a state that is being deleted.
    const QList<FramelessWidgetState *> states = m_widgets.values();
    m_widgets.clear();
    qDeleteAll(states);
}

void FramelessHelper::AttachWidget(QWidget *widget)
{
    if (!widget || m_widgets.contains(widget))
        return;
    m_widgets.insert(widget, new FramelessWidgetState(this, widget));
    widget->installEventFilter(this);
    // A widget that dies before the helper must leave the registry, or the helper would later restore a dead widget.
    connect(widget, &QObject::destroyed, this, &FramelessHelper::forgetWidget);
}

void FramelessHelper::DetachWidget(QWidget *widget)
{
    // take() gives null for a widget that was never attached, and for a null pointer, so neither
    // is dereferenced below.
    FramelessWidgetState *state = m_widgets.take(widget);
    if (!state)
        return;
    widget->removeEventFilter(this);
    disconnect(widget, &QObject::destroyed, this, &FramelessHelper::forgetWidget);
    delete state;
}

void FramelessHelper::forgetWidget(QObject *widget)
{
    // The widget is past its QWidget part here, so it is found by address only; its state must not touch it (the
    // state's guarded pointer is already null).
    for (auto it = m_widgets.begin(); it != m_widgets.end(); ++it) {
        if (static_cast<QObject *>(it.key()) == widget) {
            FramelessWidgetState *state = it.value();
            m_widgets.erase(it);
            delete state;
            return;
        }
    }
}

void FramelessHelper::SetMovable(bool movable) { setFlag(Movable, movable); }

void FramelessHelper::SetResizable(bool resizable) { setFlag(Resizable, resizable); }

void FramelessHelper::SetMoveRubberBand(bool on)
{
    setFlag(RubberBandOnMove, on);
    // Existing states create or drop their band at once; otherwise the new flag would reach just
    // the widgets attached later.
    updateRubberBands();
}

void FramelessHelper::SetResizeRubberBand(bool on)
{
    setFlag(RubberBandOnResize, on);
    updateRubberBands();
}

bool FramelessHelper::IsMovable() const { return m_flags & Movable; }

bool FramelessHelper::IsResizable() const { return m_flags & Resizable; }

bool FramelessHelper::HasMoveRubberBand() const { return m_flags & RubberBandOnMove; }

bool FramelessHelper::HasResizeRubberBand() const { return m_flags & RubberBandOnResize; }

void FramelessHelper::SetBorderWidth(int pixels)
{
    if (pixels > 0)
        g_borderWidth = pixels;
}

void FramelessHelper::SetTitleHeight(int pixels)
{
    if (pixels > 0)
        g_titleHeight = pixels;
}

int FramelessHelper::BorderWidth() { return g_borderWidth; }

int FramelessHelper::TitleHeight() { return g_titleHeight; }

bool FramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::HoverMove: {
        FramelessWidgetState *state = m_widgets.value(qobject_cast<QWidget *>(watched));
        if (state) {
            state->HandleEvent(event);
            // Returning true stops the event here, so an attached widget's own handlers don't
            // receive these five event types.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FramelessHelper::setFlag(Flag flag, bool on)
{
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

void FramelessHelper::updateRubberBands()
{
    for (FramelessWidgetState *state : qAsConst(m_widgets))
        state->UpdateRubberBand();
}
