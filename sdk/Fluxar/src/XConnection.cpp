#include "XConnection.h"

#include "vbl/DPrintLog.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Fluxar {

namespace {

std::atomic<bool> g_shmRefused { false };
std::atomic<bool> g_shmAvoided { false };
std::atomic<bool> g_unreachableLogged { false };

// Never destroyed: players may still draw while static objects go away.
struct Pool
{
    std::mutex mutex;
    std::vector<XConnection *> idle;
};

Pool &ThePool()
{
    static Pool *pool = new Pool;
    return *pool;
}

} // namespace

XConnection::XConnection(xcb_connection_t *connection)
    : m_connection(connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
        for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
             xcb_format_next(&format)) {
            if (format.data->depth <= 32 && format.data->bits_per_pixel == 32)
                m_bgrxDepths[format.data->depth] = 1;
        }
    }
    // Both may ask the server (big requests, the extension's presence): once a connection.
    m_maxRequestBytes = xcb_get_maximum_request_length(connection) * 4u;
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (shm && shm->present) {
        m_shmMajor = shm->major_opcode;
        m_shmFirstEvent = shm->first_event;
    }
}

XConnection::~XConnection() { xcb_disconnect(m_connection); }

XConnection *XConnection::Acquire()
{
    Pool &pool = ThePool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.idle.empty()) {
            XConnection *connection = pool.idle.back();
            pool.idle.pop_back();
            return connection;
        }
    }
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        if (!g_unreachableLogged.exchange(true))
            VBL_WARNING("no connection to the X server %s: players keep their pictures without drawing them", name);
        return nullptr;
    }
    auto *made = new XConnection(connection);
    if (!made->m_shmMajor)
        RefuseSharedMemory("the server does not offer it");
    return made;
}

void XConnection::Release(XConnection *connection)
{
    if (!connection)
        return;
    if (connection->Lost()) {
        delete connection;
        return;
    }
    // What came for the last owner means nothing to the next.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection->m_connection))
        free(event);
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.idle.push_back(connection);
}

bool XConnection::Lost() const { return xcb_connection_has_error(m_connection) != 0; }

bool XConnection::SharedMemory() const { return m_shmMajor && !g_shmRefused.load() && !g_shmAvoided.load(); }

bool XConnection::TakesBgrx(std::uint8_t depth) const { return (depth == 24 || depth == 32) && m_bgrxDepths[depth]; }

void XConnection::RefuseSharedMemory(const char *why)
{
    if (!g_shmRefused.exchange(true))
        VBL_WARNING("no shared memory with the X server (%s): pictures go through the connection", why);
}

void XConnection::AvoidSharedMemory(bool avoid) { g_shmAvoided = avoid; }

} // namespace Fluxar
