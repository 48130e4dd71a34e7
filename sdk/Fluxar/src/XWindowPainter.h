#pragma once

#include "Fluxar/FluxarTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace Fluxar {

class XConnection;

// Draws one player's pictures into its window through an X connection of its own (XConnection).
// The window's size is asked once and then follows its configure notices; a picture goes through
// shared memory where the server offers it, from one of two segments, each written again only once
// the server has taken the picture before from it; otherwise through the connection. Nothing waits
// for the server per picture: a picture that finds both segments still in use is dropped. Without
// an X server nothing is drawn. Each player has its own; its lock only orders that player's threads.
class XWindowPainter
{
public:
    enum class Result
    {
        Drawn,
        Dropped, // the server has not yet taken the pictures before
        NoWindow // no X server, no window, or a window that cannot take the picture
    };

    XWindowPainter() = default;
    ~XWindowPainter();
    XWindowPainter(const XWindowPainter &) = delete;
    XWindowPainter &operator=(const XWindowPainter &) = delete;

    // The window pictures go to (0: none), on the X server that DISPLAY names now.
    void SetWindow(WindowHandle window);
    // The size to make the next picture at; false when it cannot be drawn. The first call for a
    // window asks the server once; later ones read what its notices said.
    bool Size(int *width, int *height);
    // Whether the server still holds every picture sent before (the next one would be dropped):
    // asked before a picture is made for nothing.
    bool Busy();
    // Puts a B G R X picture at the window's top-left corner.
    Result Draw(const std::uint8_t *pixels, int width, int height);

private:
    struct Buffer
    {
        std::uint32_t segment = 0;
        std::uint8_t *memory = nullptr;
        std::size_t capacity = 0;
        bool busy = false; // the server has not yet taken the picture in it
        unsigned int request = 0; // the sequence number of the put that made it busy
    };
    // Callers hold m_mutex.
    bool Usable();
    bool Follow();
    void ReadEvents();
    void WindowGone(const char *why);
    void ConnectionLost();
    void Release(Buffer &buffer);
    bool Allocate(Buffer &buffer, std::size_t bytes);
    Result PutThroughConnection(const std::uint8_t *pixels, int width, int height);
    void DropWindow();

    std::mutex m_mutex;
    WindowHandle m_handle = 0;
    std::string m_display; // the server the window is on
    XConnection *m_connection = nullptr; // while a window is followed
    bool m_followed = false; // the server knew the window; its notices come on m_connection
    unsigned int m_since = 0; // the connection's first request about the window
    bool m_gone = false; // destroyed, or refused a picture: not drawn into again
    bool m_takesPictures = false; // the window's depth takes B G R X pixels
    std::uint8_t m_depth = 0;
    int m_width = 0;
    int m_height = 0;
    // A window the server did not know, or a lost connection, is tried again now and then.
    std::chrono::steady_clock::time_point m_nextAsk {};
    bool m_unknownLogged = false;
    std::uint32_t m_gc = 0;
    Buffer m_buffers[2];
};

} // namespace Fluxar
