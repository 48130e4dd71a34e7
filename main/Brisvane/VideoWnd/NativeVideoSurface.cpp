#include "VideoWnd/NativeVideoSurface.h"

#include <QWidget>
#include <QWindow>

namespace NativeVideoSurface {

void Prepare(QWidget *surface)
{
    surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Not marked opaque: the widget around it paints its background under the surface too. At a
    // fractional scale factor the window system puts the surface's window on whole pixels apart
    // from those the widgets around it are painted on, and a row or column between the two, left
    // out of their painting for an opaque surface, kept whatever the screen showed there before.
}

std::uintptr_t Handle(QWidget *surface)
{
    if (!surface)
        return 0;
    const bool made = !surface->internalWinId();
    const WId id = surface->winId();
    if (made)
        Place(surface);
    return std::uintptr_t(id);
}

void Place(QWidget *surface)
{
    if (!surface || !surface->internalWinId())
        return;
    QWindow *window = surface->windowHandle();
    QWidget *host = surface->nativeParentWidget();
    if (window && host)
        window->setGeometry(QRect(surface->mapTo(host, QPoint(0, 0)), surface->size()));
}

} // namespace NativeVideoSurface
