// The test surface of the simulated PTZ cameras and device links.

#include "DeviceLinks.h"
#include "Fluxar/Sim.h"
#include "PtzCamera.h"

namespace Fluxar {
namespace sim {

void SetTunnelDelay(int milliseconds) { DeviceLinks::Instance().SetTunnelDelay(milliseconds); }

// Scripts the state of one port of the device; the port and state travel together as a PortState.
void ScriptTunnelState(const std::string &deviceId, int port, int state, int times)
{
    PortState scripted;
    scripted.port = port;
    scripted.state = state;
    DeviceLinks::Instance().ScriptTunnelState(deviceId, scripted, times);
}

void ScriptLoginResult(const std::string &deviceId, int result, int times)
{
    DeviceLinks::Instance().ScriptLoginResult(deviceId, result, times);
}

void MakeTunnelStale(const std::string &deviceId) { DeviceLinks::Instance().MakeStale(deviceId); }

// The code is not tied to a device: CloudFault takes it for whichever PTZ request comes next,
// ahead of its own checks.
void ScriptCloudError(const std::string &errorCode, int times)
{
    DeviceLinks::Instance().ScriptCloudError(errorCode, times);
}

int LoggedInDevices() { return DeviceLinks::Instance().LoggedIn(); }

// Reads the same shared camera that PtzControlDll steers, so a test sees the effect of its
// requests here.
CameraState CameraPosition(const std::string &deviceId, int channel)
{
    return PtzCamera::Instance().State(deviceId, channel);
}

// PTZ presets.
std::vector<CameraPreset> CameraPresets(const std::string &deviceId, int channel)
{
    return PtzCamera::Instance().Presets(deviceId, channel);
}

// Commands are numbered as in PtzCamera: 10 go to, 11 set, 12 clear. A refused 10 makes
// PtzPrepointLocation answer PT1002.
void RefusePresetCommand(const std::string &deviceId, int command, int times)
{
    PtzCamera::Instance().RefuseCommand(deviceId, command, times);
}

// PTZ cruises.
std::vector<int> CruisePresets(const std::string &deviceId, int channel, int cruise)
{
    return PtzCamera::Instance().CruisePresets(deviceId, channel, cruise);
}

int RunningCruise(const std::string &deviceId, int channel)
{
    return PtzCamera::Instance().RunningCruise(deviceId, channel);
}

} // namespace sim
} // namespace Fluxar
