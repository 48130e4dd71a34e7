#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace Fluxar {

// One connection of the library to the X server (DISPLAY), used by one painter at a time: a
// player's pictures, the notices about its window and the completions of its pictures travel on
// a connection no other player waits on (xcb orders the threads of one connection behind one
// lock, which sixty-four players drawing at once queue on). Connections go back to a pool of their
// display when a player stops drawing, so that the next one draws without connecting. A display
// that cannot be reached, or whose server went away, is one log line until it is reached again.
class XConnection
{
public:
    // A connection to that display (as DISPLAY names it) from the pool, or a new one; nullptr when
    // no X server is there to connect to.
    static XConnection *Acquire(const std::string &display);
    // Back to the pool with the notices that came for its last owner dropped; one that was lost
    // is closed instead.
    static void Release(XConnection *connection);

    xcb_connection_t *Get() const { return m_connection; }
    // The server went away or closed the connection: every request fails from now on.
    bool Lost() const;
    // Whether pictures may go through shared memory: the server offers it, has never refused a
    // segment, and tests do not ask for the other road.
    bool SharedMemory() const;
    std::uint8_t SharedMemoryEvents() const { return m_shmFirstEvent; }
    std::uint8_t SharedMemoryRequests() const { return m_shmMajor; }
    // The longest request the server takes, in bytes.
    std::uint32_t MaxRequestBytes() const { return m_maxRequestBytes; }
    // Whether windows of that depth take B G R X pixels of 32 bits.
    bool TakesBgrx(std::uint8_t depth) const;

    // The server refused a segment: pictures go through the connections from now on (once, logged).
    static void RefuseSharedMemory(const char *why);
    // For tests: pictures go through the connection as if the server offered no shared memory.
    static void AvoidSharedMemory(bool avoid);

private:
    XConnection(xcb_connection_t *connection, const std::string &display, unsigned int reach);
    ~XConnection();

    xcb_connection_t *const m_connection;
    const std::string m_display;
    const unsigned int m_reach; // the display's reach it was made in (Pool)
    std::uint8_t m_shmMajor = 0; // 0: the server offers no shared memory
    std::uint8_t m_shmFirstEvent = 0;
    std::uint32_t m_maxRequestBytes = 0;
    std::uint8_t m_bgrxDepths[33] = {}; // by depth: 1 when 32 bits a pixel, least significant byte first
};

} // namespace Fluxar
