#pragma once

// A widget a video renderer draws into: the media library's players paint a native window of
// their own, so such a widget gets one on demand while every widget around it stays alien.

#include <cstdint>

class QWidget;

namespace NativeVideoSurface {

// Sets the widget up as a surface: no native ancestors are made for it, and the widgets around it
// paint their background beneath it, so that no pixel between its native window and them is left
// unpainted.
void Prepare(QWidget *surface);
// The surface's native window id for a renderer, made on first use and then put in place.
std::uintptr_t Handle(QWidget *surface);
// Puts the surface's native window at the surface's place. The widgets between it and the native
// window it lies in are alien: Qt makes the native window where the surface is at that moment
// and does not move it when one of them moves, so whoever moves them calls this afterwards.
// Does nothing for a surface without a native window.
void Place(QWidget *surface);

} // namespace NativeVideoSurface
