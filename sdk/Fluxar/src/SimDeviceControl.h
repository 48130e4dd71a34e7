#pragma once

#include "Fluxar/DeviceControl.h"

namespace Fluxar {

// The device-control object of the simulated devices: logins go through the device's tunnel
// (DeviceLinks), commands steer the channel's simulated camera (PtzCamera), settings go to the
// device's store (DeviceSettings). It keeps no state of its own, so any number of threads may
// call it at once.
class SimDeviceControl : public DeviceControl
{
public:
    std::int32_t LoginDevice(const char *deviceId, std::uint16_t port, const char *user, const char *password) override;
    std::int32_t LoginOut(const char *deviceId) override;
    std::int32_t PtzControl(
        const char *deviceId, std::int32_t command, bool stop, std::int32_t channel, std::int32_t param) override;
    std::int32_t PtzExtControl(const char *deviceId, std::uint32_t command, std::int32_t channel, std::int32_t param1,
        std::int32_t param2, std::int32_t param3, std::uint32_t param4) override;
    std::int32_t PtzExt2Control(const char *deviceId, std::uint32_t command, std::int32_t channel, std::int32_t param1,
        std::int32_t param2, std::int32_t param3, std::uint32_t param4) override;
    std::int32_t PtzQueryPrepoint(const char *deviceId, std::int32_t channel, vbl::Json::Value &presets) override;

    // Settings, kept by DeviceSettings (defined beside it).
    bool SetNTPInfo(
        const char *deviceId, bool enable, const char *address, int port, int updatePeriod, int tolerance) override;
    bool SetRemoteDeviceTimeSync(const char *deviceId, bool enable, int updatePeriod) override;
    bool SetEncodeInfo(const char *deviceId, int compression, int bitRate) override;
    std::int32_t GetNetSdkLastError() override;
};

} // namespace Fluxar
