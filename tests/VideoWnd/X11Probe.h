#pragma once

// What the X server itself says of windows, for tests that must see the screen as the window
// system has it rather than as Qt believes it. Xlib stays inside the source file: its macros
// would clash with Qt's names.
#include <QRect>

class X11Probe
{
public:
    // A connection of its own to the server in $DISPLAY.
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    bool IsConnected() const { return m_display != nullptr; }
    // Mapped and on the screen (all its ancestors mapped too).
    bool IsOnScreen(unsigned long window);
    // The top-level window that takes the pointer's input at a screen point (input shapes
    // honoured), 0 over the bare root.
    unsigned long InputWindowAt(int x, int y);
    // The window's rectangle on the screen in the server's pixels (empty when it is unknown).
    QRect ScreenRect(unsigned long window);

private:
    void *m_display = nullptr;
};
