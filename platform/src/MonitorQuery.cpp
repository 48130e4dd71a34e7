// The monitor under the pointer, asked of the X server directly: start-up needs it before any
// application object (and so before Qt's own screen list) exists. Kept apart from the rest of the
// layer because the X headers define macros (None, Bool, Status, ...) that clash with Qt's names.
#include "platform/Platform.h"

#include <QByteArray>
#include <QList>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform {

namespace {

// The desktop's own scale: the "Xft.dpi" resource that desktops set for high-density screens,
// relative to 96 dots an inch; 1 when it is not set.
double DesktopScale(Display *display)
{
    const char *resources = XResourceManagerString(display);
    if (!resources)
        return 1.0;
    for (const QByteArray &line : QByteArray(resources).split('\n')) {
        if (!line.startsWith("Xft.dpi:"))
            continue;
        bool ok = false;
        const double dpi = line.mid(int(qstrlen("Xft.dpi:"))).trimmed().toDouble(&ok);
        return ok && dpi >= 96.0 ? dpi / 96.0 : 1.0;
    }
    return 1.0;
}

// The connection of the latest query, open until ReleaseMonitorQuery. Start-up only, one thread.
Display *g_held = nullptr;

} // namespace

void ReleaseMonitorQuery()
{
    if (g_held)
        XCloseDisplay(g_held);
    g_held = nullptr;
}

bool QueryNearestMonitor(MonitorSizes &sizes)
{
    // Without an X server (no DISPLAY) there is nothing to ask and Qt's own scaling stays.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The earlier query's connection goes only now that this one is open.
    ReleaseMonitorQuery();
    g_held = display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);

    int pointerX = 0, pointerY = 0;
    {
        Window rootReturn = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, root, &rootReturn, &child, &pointerX, &pointerY, &windowX, &windowY, &mask)) {
            // The pointer is on another screen of this display: take this screen's first monitor.
            pointerX = pointerY = -1;
        }
    }

    int width = DisplayWidth(display, screen);
    int height = DisplayHeight(display, screen);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo *monitors = XRRGetMonitors(display, root, True, &count);
        int chosen = -1;
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo &m = monitors[i];
            const bool underPointer
                = pointerX >= m.x && pointerX < m.x + m.width && pointerY >= m.y && pointerY < m.y + m.height;
            if (underPointer || (chosen < 0 && m.primary))
                chosen = i;
            if (underPointer)
                break;
        }
        if (chosen < 0 && count > 0)
            chosen = 0;
        if (chosen >= 0) {
            width = monitors[chosen].width;
            height = monitors[chosen].height;
        }
        if (monitors)
            XRRFreeMonitors(monitors);
    }

    const double scale = DesktopScale(display);
    sizes.physicalWidth = width;
    sizes.physicalHeight = height;
    sizes.logicalWidth = int(width / scale);
    sizes.logicalHeight = int(height / scale);
    return sizes.logicalWidth > 0 && sizes.logicalHeight > 0;
}

} // namespace platform
