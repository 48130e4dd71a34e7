#include "XWindowPainter.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace Fluxar {

struct XWindowPainter::Private
{
    std::mutex mutex;
    xcb_connection_t *connection = nullptr;
    bool tried = false;
    std::map<WindowHandle, xcb_gcontext_t> contexts;
    std::map<WindowHandle, std::uint8_t> depths;

    // Errors of requests to windows that went away arrive as events; nobody reads them.
    void DropEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            free(event);
    }
};

XWindowPainter &XWindowPainter::Instance()
{
    // Never destroyed: players may still draw while static objects go away.
    static XWindowPainter *painter = new XWindowPainter;
    return *painter;
}

XWindowPainter::Private *XWindowPainter::Connection()
{
    static std::once_flag once;
    std::call_once(once, [this] { d = new Private; });
    return d;
}

bool XWindowPainter::WindowSize(WindowHandle window, int *width, int *height)
{
    Private *p = Connection();
    std::lock_guard<std::mutex> lock(p->mutex);
    if (!p->tried) {
        p->tried = true;
        if (std::getenv("DISPLAY")) {
            xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(connection))
                xcb_disconnect(connection);
            else
                p->connection = connection;
        }
    }
    if (!p->connection || window == 0)
        return false;
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
        p->connection, xcb_get_geometry(p->connection, static_cast<xcb_drawable_t>(window)), nullptr);
    if (!geometry)
        return false;
    const bool usable = geometry->depth == 24 || geometry->depth == 32;
    p->depths[window] = geometry->depth;
    *width = geometry->width;
    *height = geometry->height;
    free(geometry);
    return usable && *width > 0 && *height > 0;
}

void XWindowPainter::Forget(WindowHandle window)
{
    Private *p = Connection();
    std::lock_guard<std::mutex> lock(p->mutex);
    auto it = p->contexts.find(window);
    if (it != p->contexts.end()) {
        xcb_free_gc(p->connection, it->second);
        xcb_flush(p->connection);
        p->contexts.erase(it);
    }
    p->depths.erase(window);
}

bool XWindowPainter::Draw(WindowHandle window, const std::uint8_t *pixels, int width, int height)
{
    Private *p = Connection();
    std::lock_guard<std::mutex> lock(p->mutex);
    if (!p->connection || window == 0 || width <= 0 || height <= 0)
        return false;
    const auto depth = p->depths.find(window);
    if (depth == p->depths.end())
        return false;
    const xcb_drawable_t drawable = static_cast<xcb_drawable_t>(window);
    auto it = p->contexts.find(window);
    if (it == p->contexts.end()) {
        const xcb_gcontext_t gc = xcb_generate_id(p->connection);
        xcb_create_gc(p->connection, gc, drawable, 0, nullptr);
        it = p->contexts.emplace(window, gc).first;
    }
    // Requests are limited in length: send the picture in bands of rows.
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(p->connection) * 4u - 64u;
    const int rowBytes = width * 4;
    const int rowsPerBand = std::max(1, int(maxBytes / std::uint32_t(rowBytes)));
    for (int y = 0; y < height; y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, height - y);
        xcb_put_image(p->connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, it->second, std::uint16_t(width),
            std::uint16_t(rows), 0, std::int16_t(y), 0, depth->second, std::uint32_t(rows * rowBytes),
            pixels + std::size_t(y) * std::size_t(rowBytes));
    }
    xcb_flush(p->connection);
    p->DropEvents();
    return !xcb_connection_has_error(p->connection);
}

} // namespace Fluxar
