#pragma once

#include "Fluxar/Sim.h"
#include "MediaDevices.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

    // PTZ presets: views stored under a number 1..255. A channel starts with the presets its
    // device map entry lists. False when the number is out of range or, for a go-to, not
    // stored; a scripted refusal (RefuseCommand) also gives false.
    bool SetPreset(const std::string &deviceId, int channel, int number);
    bool GoToPreset(const std::string &deviceId, int channel, int number);
    bool ClearPreset(const std::string &deviceId, int channel, int number);
    std::vector<sim::CameraPreset> Presets(const std::string &deviceId, int channel);
    // The next 'times' preset commands (10 go to, 11 set, 12 clear) of the device fail.
    void RefuseCommand(const std::string &deviceId, int command, int times);

    // PTZ cruises 0..7: false for a number out of range or, on an append, a preset not stored.
    bool AppendCruisePreset(const std::string &deviceId, int channel, int cruise, int preset);
    bool ClearCruise(const std::string &deviceId, int channel, int cruise);
    // Starting an empty cruise fails; starting one stops the channel's other cruise.
    bool RunCruise(const std::string &deviceId, int channel, int cruise, bool start);
    std::vector<int> CruisePresets(const std::string &deviceId, int channel, int cruise);
    int RunningCruise(const std::string &deviceId, int channel);

private:
    struct Preset
    {
        std::string name;
        double x = 0.5, y = 0.5, scale = 0.5;
    };
    // With m_mutex held: the channel's presets, seeded from the device map on first use.
    std::map<int, Preset> &PresetsOf(const std::pair<std::string, int> &key, const DeviceMap *map);
    // With m_mutex held: takes in what the map's camera memory file holds, once per file, and
    // writes the presets and cruises back to it after each change.
    void Recall(const DeviceMap *map);
    void Memorise();
    std::string m_memoryPath;
    bool Refused(const std::string &deviceId, int command); // with m_mutex held
    std::map<std::pair<std::string, int>, std::map<int, Preset>> m_presets;
    std::map<std::pair<std::string, int>, int> m_refusals;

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

    // PTZ cruises: the presets of each cruise, and the one touring since when.
    struct Tour
    {
        int cruise = -1;
        Clock::time_point since;
    };
    std::map<Key, std::map<int, std::vector<int>>> m_cruises;
    std::map<Key, Tour> m_tours;

    std::mutex m_mutex;
    std::map<Key, Camera> m_cameras;
};

} // namespace Fluxar
