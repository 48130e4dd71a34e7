/*
 * Carries out device-control calls on simulated cameras. Each method first writes the call to the
 * journal, so refused calls are recorded too. Logins and logouts go straight to DeviceLinks, while
 * camera commands and preset queries first ask it about the device and channel and go on to
 * PtzCamera only when it answers 1. Any other answer is handed back to the caller unchanged. The
 * numeric command then selects the camera action.
 */
#include "SimDeviceControl.h"

#include "DeviceLinks.h"
#include "PtzCamera.h"
#include "vbl/CallJournal.h"

#include <string>

namespace Fluxar {

namespace {

// A device move runs until its stop; an hour stands for that.
constexpr int kUntilStopMs = 3600 * 1000;

// Building a std::string from a null pointer is undefined, so a null argument becomes an empty
// string here.
std::string Text(const char *text) { return text ? std::string(text) : std::string(); }

std::string Args(const char *deviceId, std::uint32_t command, std::int32_t channel, std::int32_t p1, std::int32_t p2,
    std::int32_t p3, std::uint32_t p4)
{
    return Text(deviceId) + ", " + std::to_string(command) + ", " + std::to_string(channel) + ", " + std::to_string(p1)
        + ", " + std::to_string(p2) + ", " + std::to_string(p3) + ", " + std::to_string(p4);
}

// A stop ignores x and y and ends whatever move the channel has, so callers need not repeat the
// speeds they started with.
void Move(const std::string &id, int channel, bool stop, double x, double y)
{
    if (stop)
        PtzCamera::Instance().StopMove(id, channel);
    else
        PtzCamera::Instance().StartMove(id, channel, x, y, kUntilStopMs);
}

} // namespace

std::int32_t SimDeviceControl::LoginDevice(
    const char *deviceId, std::uint16_t port, const char *user, const char *password)
{
    // The journal entry holds only the device and port; user and password go to the login but are
    // left out of the record.
    vbl::sim::RecordCall("Fluxar::DeviceControl::LoginDevice", Text(deviceId) + ", " + std::to_string(port));
    return DeviceLinks::Instance().Login(Text(deviceId), port, Text(user), Text(password));
}

std::int32_t SimDeviceControl::LoginOut(const char *deviceId)
{
    vbl::sim::RecordCall("Fluxar::DeviceControl::LoginOut", Text(deviceId));
    return DeviceLinks::Instance().Logout(Text(deviceId));
}

std::int32_t SimDeviceControl::PtzControl(
    const char *deviceId, std::int32_t command, bool stop, std::int32_t channel, std::int32_t param)
{
    vbl::sim::RecordCall("Fluxar::DeviceControl::PtzControl",
        Text(deviceId) + ", " + std::to_string(command) + ", " + (stop ? "true" : "false") + ", "
            + std::to_string(channel) + ", " + std::to_string(param));
    const std::string id = Text(deviceId);
    const std::int32_t result = DeviceLinks::Instance().Command(id, channel);
    // The link check comes before the command is looked at, so an unknown command on a refused
    // channel returns the link's answer and not 0.
    if (result != 1)
        return result;
    const double s = param;
    PtzCamera &camera = PtzCamera::Instance();
    switch (command) {
    case 0:
        Move(id, channel, stop, 0, s);
        break;
    case 1:
        Move(id, channel, stop, 0, -s);
        break;
    case 2:
        Move(id, channel, stop, -s, 0);
        break;
    case 3:
        Move(id, channel, stop, s, 0);
        break;
    case 4:
    case 5:
        // Either zoom command stops the zoom, since StopZoom takes no direction. The param value
        // plays no part in zoom, focus or iris.
        if (stop)
            camera.StopZoom(id, channel);
        else
            camera.StartZoom(id, channel, command == 4 ? 1 : -1, kUntilStopMs);
        break;
    case 6:
    case 7:
        // Focus and iris move one step per call, so the start call does all the work; the matching
        // stop changes nothing and still returns 1.
        if (!stop)
            camera.StepFocus(id, channel, command == 6 ? 1 : -1);
        break;
    case 8:
    case 9:
        if (!stop)
            camera.StepIris(id, channel, command == 8 ? 1 : -1);
        break;
    default:
        return 0;
    }
    return 1;
}

std::int32_t SimDeviceControl::PtzExtControl(const char *deviceId, std::uint32_t command, std::int32_t channel,
    std::int32_t param1, std::int32_t param2, std::int32_t param3, std::uint32_t param4)
{
    vbl::sim::RecordCall(
        "Fluxar::DeviceControl::PtzExtControl", Args(deviceId, command, channel, param1, param2, param3, param4));
    const std::string id = Text(deviceId);
    const std::int32_t result = DeviceLinks::Instance().Command(id, channel);
    if (result != 1)
        return result;
    // Only the four diagonal moves read param4 as a stop flag. Their speeds come from param1 and
    // param2 with the signs set by the command: 32 with 4 and 3 moves by x -4, y 3.
    const bool stop = param4 != 0;
    const double h = param1, v = param2;
    switch (command) {
    case 32:
        Move(id, channel, stop, -h, v);
        break;
    case 33:
        Move(id, channel, stop, h, v);
        break;
    case 34:
        Move(id, channel, stop, -h, -v);
        break;
    case 35:
        Move(id, channel, stop, h, -v);
        break;
    // PTZ presets: parameter 2 is the number.
    case 10:
        return PtzCamera::Instance().GoToPreset(id, channel, param2) ? 1 : 0;
    case 11:
        return PtzCamera::Instance().SetPreset(id, channel, param2) ? 1 : 0;
    case 12:
        return PtzCamera::Instance().ClearPreset(id, channel, param2) ? 1 : 0;
    // PTZ cruises: parameter 1 is the cruise, 2 the preset (36), 3 the run control (13).
    case 36:
        return PtzCamera::Instance().AppendCruisePreset(id, channel, param1, param2) ? 1 : 0;
    case 38:
        return PtzCamera::Instance().ClearCruise(id, channel, param1) ? 1 : 0;
    case 13:
        // 76 passes true to RunCruise and 96 passes false; any other value returns 0 before the
        // camera is called.
        if (param3 != 76 && param3 != 96)
            return 0;
        return PtzCamera::Instance().RunCruise(id, channel, param1, param3 == 76) ? 1 : 0;
    // A command without a case here leaves the camera alone and still returns 1, whereas
    // PtzControl returns 0 for one it does not know.
    default:
        break;
    }
    return 1;
}

std::int32_t SimDeviceControl::PtzExt2Control(const char *deviceId, std::uint32_t command, std::int32_t channel,
    std::int32_t param1, std::int32_t param2, std::int32_t param3, std::uint32_t param4)
{
    vbl::sim::RecordCall(
        "Fluxar::DeviceControl::PtzExt2Control", Args(deviceId, command, channel, param1, param2, param3, param4));
    const std::string id = Text(deviceId);
    const std::int32_t result = DeviceLinks::Instance().Command(id, channel);
    if (result != 1)
        return result;
    if (command != 51)
        return 0;
    // Dividing by a floating-point 16384 keeps the fraction: 8192 becomes 0.5. param3 is passed on
    // unscaled, and param4 appears only in the journal.
    PtzCamera::Instance().Locate(id, channel, param1 / 16384.0, param2 / 16384.0, param3);
    return 1;
}

std::int32_t SimDeviceControl::PtzQueryPrepoint(const char *deviceId, std::int32_t channel, vbl::Json::Value &presets)
{
    vbl::sim::RecordCall("Fluxar::DeviceControl::PtzQueryPrepoint", Text(deviceId) + ", " + std::to_string(channel));
    // PTZ presets: {"retData": [{"index": number, "szName": name}, ...]}, names in UTF-8.
    presets = vbl::Json::Value(vbl::Json::objectValue);
    // The caller's value has already been replaced by an empty object, so after a refusal it has
    // no retData. A channel without presets gives an empty retData array instead.
    const std::int32_t result = DeviceLinks::Instance().Command(Text(deviceId), channel);
    if (result != 1)
        return result;
    vbl::Json::Value list(vbl::Json::arrayValue);
    for (const sim::CameraPreset &preset : PtzCamera::Instance().Presets(Text(deviceId), channel)) {
        vbl::Json::Value entry(vbl::Json::objectValue);
        entry["index"] = preset.number;
        entry["szName"] = preset.name;
        list.append(entry);
    }
    presets["retData"] = list;
    return result;
}

} // namespace Fluxar
