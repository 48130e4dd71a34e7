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
};
