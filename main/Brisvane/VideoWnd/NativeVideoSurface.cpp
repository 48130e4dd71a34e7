#include "VideoWnd/NativeVideoSurface.h"

#include <QWidget>
#include <QWindow>

namespace NativeVideoSurface {

void Prepare(QWidget *surface)
{
    surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Not marked opaque: the widget around it paints its background under the surface too, so that
    // at a fractional scale factor, where the surface's window and the widgets around it lie on
    // whole pixels apart, the row or column between the two is painted as well.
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
