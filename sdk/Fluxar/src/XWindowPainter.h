#pragma once

#include "Fluxar/FluxarTypes.h"

#include <cstdint>

namespace Fluxar {

// Draws pictures into native X windows through the library's own X connection (opened on the
// first use from DISPLAY). Thread-safe; without an X server nothing is drawn.
class XWindowPainter
{
public:
    static XWindowPainter &Instance();

    // Size of the window; false when there is no X server, the window is gone or its depth
    // cannot take 32-bit pixels.
    bool WindowSize(WindowHandle window, int *width, int *height);
    // Puts a B G R X picture at the window's top-left corner; false when it could not be sent.
    bool Draw(WindowHandle window, const std::uint8_t *pixels, int width, int height);
    // Releases what the painter keeps for a window a player no longer draws into.
    void Forget(WindowHandle window);

private:
    XWindowPainter() = default;
    struct Private;
    Private *Connection();
    Private *d = nullptr;
};

} // namespace Fluxar
