/*
 * Asks the X server itself where windows are and what lies on the screen, over a connection that
 * lasts as long as the object. Each query waits for the server with XSync first, and gives false,
 * 0 or an empty rectangle without a connection.
 */
#include "X11Probe.h"

#include <X11/Xlib.h>

X11Probe::X11Probe()
    : m_display(XOpenDisplay(nullptr))
{
}

X11Probe::~X11Probe()
{
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

bool X11Probe::IsOnScreen(unsigned long window)
{
    auto *display = static_cast<Display *>(m_display);
    if (!display || !window)
        return false;
    XSync(display, False);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

unsigned long X11Probe::InputWindowAt(int x, int y)
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return 0;
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    Window child = 0;
    int childX = 0;
    int childY = 0;
    // Root to root leaves the point as it is; the call is made for the root's child that holds it.
    XTranslateCoordinates(display, root, root, x, y, &childX, &childY, &child);
    return child;
}

QRect X11Probe::ScreenRect(unsigned long window)
{
    auto *display = static_cast<Display *>(m_display);
    if (!display || !window)
        return QRect();
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return QRect();
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}
