#include "XConnection.h"

#include "vbl/DPrintLog.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace Fluxar {

namespace {

std::atomic<bool> g_shmRefused { false };
std::atomic<bool> g_shmAvoided { false };

// Never destroyed: players may still draw while static objects go away.
struct Pool
{
    struct Display
    {
        std::vector<XConnection *> idle;
        // Counts the times the display was reached again after it could not be: a connection of
        // an earlier reach that is found lost now went with a server already said to be gone.
        unsigned int reach = 0;
        bool down = false; // said to be unreachable or lost, not reached since
    };
    std::mutex mutex;
    std::map<std::string, Display> displays;
};

Pool &ThePool()
{
    static Pool *pool = new Pool;
    return *pool;
}

} // namespace

XConnection::XConnection(xcb_connection_t *connection, const std::string &display, unsigned int reach)
    : m_connection(connection)
    , m_display(display)
    , m_reach(reach)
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

XConnection *XConnection::Acquire(const std::string &display)
{
    if (display.empty())
        return nullptr;
    Pool &pool = ThePool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        Pool::Display &known = pool.displays[display];
        if (!known.idle.empty()) {
            XConnection *connection = known.idle.back();
            known.idle.pop_back();
            return connection;
        }
    }
    xcb_connection_t *connection = nullptr;
    {
        // xcb finds the authority file through libXau, which writes its name into one buffer of
        // the process: the library's connections are made one at a time.
        static std::mutex connecting;
        std::lock_guard<std::mutex> lock(connecting);
        connection = xcb_connect(display.c_str(), nullptr);
    }
    const bool failed = xcb_connection_has_error(connection) != 0;
    unsigned int reach = 0;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        Pool::Display &known = pool.displays[display];
        if (failed) {
            if (!known.down) {
                known.down = true;
                VBL_WARNING("no connection to the X server %s: players keep their pictures without drawing them",
                    display.c_str());
            }
        } else if (known.down) {
            known.down = false;
            ++known.reach;
        }
        reach = known.reach;
    }
    if (failed) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto *made = new XConnection(connection, display, reach);
    if (!made->m_shmMajor)
        RefuseSharedMemory("the server does not offer it");
    return made;
}

void XConnection::Release(XConnection *connection)
{
    if (!connection)
        return;
    Pool &pool = ThePool();
    if (connection->Lost()) {
        {
            std::lock_guard<std::mutex> lock(pool.mutex);
            Pool::Display &known = pool.displays[connection->m_display];
            // The other players of that server find their own connections lost too: one line.
            if (!known.down && connection->m_reach == known.reach) {
                known.down = true;
                VBL_WARNING("the connection to the X server %s was lost: players keep their pictures without drawing "
                            "them until it is back",
                    connection->m_display.c_str());
            }
        }
        delete connection;
        return;
    }
    // What came for the last owner means nothing to the next.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection->m_connection))
        free(event);
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.displays[connection->m_display].idle.push_back(connection);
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
