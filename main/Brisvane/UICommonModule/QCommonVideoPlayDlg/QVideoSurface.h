#pragma once

#include "VideoWnd/PlayVideo.h"

// The surface a clip plays on: the player draws into its native window; while nothing plays it
// shows the default picture or a text, while a clip downloads the loading animation.
class QVideoSurface : public PlayVideo
{
    Q_OBJECT
public:
    explicit QVideoSurface(QWidget *parent = nullptr);

    void SetLoading(bool loading);
    // The native window the player draws into, made on the first call.
    WId NativeHandle();
    // Qt makes the native window at the surface's place in its alien parent and does not move it
    // with that parent: it is put at the surface's place in the native window around it.
    void PlaceNativeWindow();
};
