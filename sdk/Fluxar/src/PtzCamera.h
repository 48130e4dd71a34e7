#pragma once

#include "Fluxar/Sim.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Fluxar {

// The simulated PTZ cameras: for each PTZ channel the part of the source picture the camera
// sees (its viewport) and its lens. Panning right moves the viewport right, so the picture's
// content moves left; zooming in narrows the viewport. Moves and zooms run until their
// duration ends or a stop. Thread-safe.
class PtzCamera
{
public:
    static PtzCamera &Instance();

    // Speeds as the consumer cloud gives them: positive x turns right, positive y turns up.
    void StartMove(const std::string &deviceId, int channel, double x, double y, int durationMs);
    void StopMove(const std::string &deviceId, int channel);
    // direction > 0 zooms in, < 0 out.
    void StartZoom(const std::string &deviceId, int channel, int direction, int durationMs);
    void StopZoom(const std::string &deviceId, int channel);
    void StepFocus(const std::string &deviceId, int channel, int step);
    void StepIris(const std::string &deviceId, int channel, int step);
    // Frames a rectangle of the current view: its centre (-0.5..0.5 of the view each way) comes to
    // the middle, and the view narrows by the ratio (widens by its magnitude when negative).
    void Locate(const std::string &deviceId, int channel, double centreX, double centreY, double ratio);

    // Where the viewport lies: left/top as a share (0..1) of the room the frame leaves, and the
    // share of the frame's width and height it covers.
    void Viewport(const std::string &deviceId, int channel, double *x, double *y, double *scale);
    sim::CameraState State(const std::string &deviceId, int channel);

    void Reset();

private:
    using Key = std::pair<std::string, int>;
    using Clock = std::chrono::steady_clock;
    struct Camera
    {
        double x = 0.5, y = 0.5, scale = 0.5;
        double vx = 0, vy = 0; // viewport shares per second
        double zoomRate = 0; // scale factor per second, as a power of two
        Clock::time_point moveFrom, moveUntil, zoomFrom, zoomUntil;
        int focus = 0, iris = 0;
    };
    Camera &Advanced(const Key &key); // with m_mutex held

    std::mutex m_mutex;
    std::map<Key, Camera> m_cameras;
};

} // namespace Fluxar
