#pragma once

#include <string>

namespace Fluxar {

// Direct device access through a P2P tunnel port. Commands answer 1 when accepted.
class DeviceControl
{
public:
    virtual ~DeviceControl() = default;

    // Above 0: a login id; negative: refused.
    virtual long LoginDevice(const char *deviceId, int port, const char *user, const char *password) = 0;
    virtual int LoginOut(long loginId) = 0;
    virtual int PtzControl(const char *deviceId, int command, bool stop, int channel, int param) = 0;
    virtual int PtzExtControl(
        const char *deviceId, int command, int channel, int param1, int param2, int param3, int param4)
        = 0;
    virtual int PtzExt2Control(
        const char *deviceId, int command, int channel, int param1, int param2, int param3, int param4)
        = 0;
    // Presets of a channel as a JSON array text.
    virtual int PtzQueryPrepoint(const char *deviceId, int channel, std::string &presets) = 0;
};

} // namespace Fluxar
