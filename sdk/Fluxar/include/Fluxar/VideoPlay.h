#pragma once

namespace Fluxar {

// One player: live or recorded video drawn into a native window.
class VideoPlay
{
public:
    virtual ~VideoPlay() = default;
};

} // namespace Fluxar
