#include "XWindowPainter.h"

#include "XConnection.h"
#include "vbl/DPrintLog.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Fluxar {

namespace {

constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadDrawable = 9;

} // namespace

XWindowPainter::~XWindowPainter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DropWindow();
}

void XWindowPainter::SetWindow(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (window == m_handle)
        return;
    DropWindow();
    m_handle = window;
    // A window's id means something only on the server it was made on: the one the caller is on.
    const char *display = std::getenv("DISPLAY");
    m_display = window && display ? display : "";
}

void XWindowPainter::DropWindow()
{
    for (Buffer &buffer : m_buffers)
        Release(buffer);
    if (m_connection) {
        xcb_connection_t *connection = m_connection->Get();
        if (m_followed && !m_gone) {
            // The next owner of the connection hears nothing more of this window.
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection, std::uint32_t(m_handle), XCB_CW_EVENT_MASK, &none);
        }
        if (m_gc)
            xcb_free_gc(connection, m_gc);
        xcb_flush(connection);
        XConnection::Release(m_connection);
        m_connection = nullptr;
    }
    m_gc = 0;
    m_followed = false;
    m_since = 0;
    m_gone = false;
    m_takesPictures = false;
    m_depth = 0;
    m_width = m_height = 0;
    m_nextAsk = {};
    m_unknownLogged = false;
}

bool XWindowPainter::Follow()
{
    if (m_connection && m_connection->Lost())
        ConnectionLost();
    if (!m_connection) {
        m_connection = XConnection::Acquire(m_display);
        if (!m_connection)
            return false;
    }
    xcb_connection_t *connection = m_connection->Get();
    const xcb_window_t window = std::uint32_t(m_handle);
    // The notices are asked for before the size, so that no change between the two is missed.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const xcb_void_cookie_t select = xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask);
    m_since = select.sequence;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // Answered by now: the geometry came after it.
    free(xcb_request_check(connection, select));
    if (!geometry) {
        if (m_connection->Lost()) {
            ConnectionLost();
            return false;
        }
        if (!m_unknownLogged)
            VBL_WARNING("X window 0x%x is unknown to the X server: its player does not draw into it yet", window);
        m_unknownLogged = true;
        return false;
    }
    m_depth = geometry->depth;
    m_width = geometry->width;
    m_height = geometry->height;
    free(geometry);
    m_takesPictures = m_connection->TakesBgrx(m_depth);
    if (!m_takesPictures) {
        VBL_WARNING("X window 0x%x has %d bits a pixel: its player does not draw into it", window, int(m_depth));
    } else {
        m_gc = xcb_generate_id(connection);
        xcb_create_gc(connection, m_gc, window, 0, nullptr);
    }
    m_followed = true;
    return true;
}

void XWindowPainter::WindowGone(const char *why)
{
    if (m_gone)
        return;
    m_gone = true;
    VBL_WARNING("X window 0x%x %s: its player no longer draws into it", unsigned(m_handle), why);
    for (Buffer &buffer : m_buffers)
        Release(buffer);
}

void XWindowPainter::ReadEvents()
{
    xcb_connection_t *connection = m_connection->Get();
    const std::uint8_t shmRequests = m_connection->SharedMemoryRequests();
    const std::uint8_t completion = std::uint8_t(m_connection->SharedMemoryEvents() + XCB_SHM_COMPLETION);
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        // What came before this window was followed on the connection was meant for its last
        // owner, though the window's id may be the same.
        if (event->full_sequence < m_since) {
            free(event);
            continue;
        }
        if (type == 0) {
            // An error for a request nobody waited on: a picture refused.
            const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
            const bool sharedPut = shmRequests && error->major_code == shmRequests
                && error->minor_code == XCB_SHM_PUT_IMAGE;
            if (sharedPut) {
                for (Buffer &buffer : m_buffers) {
                    if (buffer.busy && buffer.request == error->full_sequence)
                        buffer.busy = false;
                }
            }
            const bool noWindow = error->error_code == kBadWindow || error->error_code == kBadDrawable;
            if (noWindow && error->resource_id == m_handle)
                WindowGone("is gone");
            else if (sharedPut)
                XConnection::RefuseSharedMemory("it refused a picture");
            else if (error->major_code == XCB_PUT_IMAGE)
                WindowGone("refused a picture");
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto *notice = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (notice->window == m_handle) {
                m_width = notice->width;
                m_height = notice->height;
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_handle)
                WindowGone("was destroyed");
        } else if (shmRequests && type == completion) {
            const auto *done = reinterpret_cast<const xcb_shm_completion_event_t *>(event);
            for (Buffer &buffer : m_buffers) {
                if (buffer.memory && buffer.segment == done->shmseg)
                    buffer.busy = false;
            }
        }
        free(event);
    }
    if (m_connection->Lost())
        ConnectionLost();
}

void XWindowPainter::ConnectionLost()
{
    // Nothing more can be said to the server: what it held goes with the connection (which says
    // so in the log), and the window is looked for again on a new one now and then.
    for (Buffer &buffer : m_buffers)
        Release(buffer);
    XConnection::Release(m_connection);
    m_connection = nullptr;
    m_gc = 0;
    m_followed = false;
    m_nextAsk = std::chrono::steady_clock::now() + std::chrono::seconds(1);
}

bool XWindowPainter::Usable()
{
    if (!m_handle || m_gone)
        return false;
    if (!m_followed) {
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextAsk)
            return false;
        m_nextAsk = now + std::chrono::seconds(1);
        if (!Follow())
            return false;
    }
    ReadEvents();
    return m_followed && !m_gone && m_takesPictures && m_width > 0 && m_height > 0;
}

bool XWindowPainter::Size(int *width, int *height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Usable())
        return false;
    *width = m_width;
    *height = m_height;
    return true;
}

bool XWindowPainter::Busy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connection || !m_connection->SharedMemory())
        return false;
    ReadEvents();
    return m_connection && m_buffers[0].busy && m_buffers[1].busy;
}

XWindowPainter::Result XWindowPainter::Draw(const std::uint8_t *pixels, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Usable() || width <= 0 || height <= 0 || width > 0xffff || height > 0xffff)
        return Result::NoWindow;
    if (!m_connection->SharedMemory())
        return PutThroughConnection(pixels, width, height);

    // A segment the server is done with, one that holds the picture if there is such.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    Buffer *buffer = nullptr;
    for (Buffer &candidate : m_buffers) {
        if (candidate.busy)
            continue;
        if (!buffer || (candidate.capacity >= bytes && buffer->capacity < bytes))
            buffer = &candidate;
    }
    if (!buffer)
        return Result::Dropped;
    if (buffer->capacity < bytes && !Allocate(*buffer, bytes))
        return PutThroughConnection(pixels, width, height);
    std::memcpy(buffer->memory, pixels, bytes);
    xcb_connection_t *connection = m_connection->Get();
    const xcb_void_cookie_t put = xcb_shm_put_image(connection, std::uint32_t(m_handle), m_gc, std::uint16_t(width),
        std::uint16_t(height), 0, 0, std::uint16_t(width), std::uint16_t(height), 0, 0, m_depth,
        XCB_IMAGE_FORMAT_Z_PIXMAP, 1, buffer->segment, 0);
    buffer->busy = true;
    buffer->request = put.sequence;
    xcb_flush(connection);
    return Result::Drawn;
}

XWindowPainter::Result XWindowPainter::PutThroughConnection(const std::uint8_t *pixels, int width, int height)
{
    xcb_connection_t *connection = m_connection->Get();
    // Requests are limited in length: the picture goes in bands of rows.
    const std::uint32_t maxBytes = m_connection->MaxRequestBytes() - 64u;
    const int rowBytes = width * 4;
    const int rowsPerBand = std::max(1, int(maxBytes / std::uint32_t(rowBytes)));
    for (int y = 0; y < height; y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, height - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, std::uint32_t(m_handle), m_gc, std::uint16_t(width),
            std::uint16_t(rows), 0, std::int16_t(y), 0, m_depth, std::uint32_t(rows * rowBytes),
            pixels + std::size_t(y) * std::size_t(rowBytes));
    }
    xcb_flush(connection);
    return Result::Drawn;
}

bool XWindowPainter::Allocate(Buffer &buffer, std::size_t bytes)
{
    Release(buffer);
    xcb_connection_t *connection = m_connection->Get();
    // Room to grow: a window dragged larger needs no new segment for every notice.
    const std::size_t capacity = (bytes + bytes / 4 + 4095) & ~std::size_t(4095);
    const int id = shmget(IPC_PRIVATE, capacity, IPC_CREAT | 0600);
    if (id < 0) {
        XConnection::RefuseSharedMemory("no segment could be made");
        return false;
    }
    void *memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        XConnection::RefuseSharedMemory("no segment could be mapped");
        return false;
    }
    const std::uint32_t segment = xcb_generate_id(connection);
    // Asked once a segment, which a painter makes only when its window grows past the last one.
    xcb_generic_error_t *error
        = xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, std::uint32_t(id), 1));
    // The segment goes when both sides have let it go.
    shmctl(id, IPC_RMID, nullptr);
    if (error || m_connection->Lost()) {
        free(error);
        shmdt(memory);
        // A lost connection says nothing of the server's shared memory.
        if (!m_connection->Lost())
            XConnection::RefuseSharedMemory("it could not attach a segment");
        return false;
    }
    buffer.segment = segment;
    buffer.memory = static_cast<std::uint8_t *>(memory);
    buffer.capacity = capacity;
    buffer.busy = false;
    return true;
}

void XWindowPainter::Release(Buffer &buffer)
{
    if (!buffer.memory)
        return;
    if (m_connection && !m_connection->Lost())
        xcb_shm_detach(m_connection->Get(), buffer.segment);
    // The server keeps its own mapping until the detach: a picture it still reads is not cut.
    shmdt(buffer.memory);
    buffer = Buffer();
}

} // namespace Fluxar
