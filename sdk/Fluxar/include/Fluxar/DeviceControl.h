#pragma once

#include "vbl/Json.h"

#include <cstdint>

namespace Fluxar {

// Direct device access through a P2P tunnel port (IFluxar::GetDevP2pPort). Every call may come
// from any thread, several at once. Commands answer 1 when accepted; 0x10002008 from any
// command means the device's tunnel port is stale: clear it and ask for a new one.
class DeviceControl
{
public:
    static constexpr std::int32_t kStaleTunnel = 0x10002008;

    virtual ~DeviceControl() = default;

    // Above 0 when logged in (a repeated login of a logged-in device is accepted); -1 user name
    // or password refused, -3 time-out, -4 .. -18 further refusals of the device.
    virtual std::int32_t LoginDevice(const char *deviceId, std::uint16_t port, const char *user, const char *password)
        = 0;
    virtual std::int32_t LoginOut(const char *deviceId) = 0;
    // Basic commands 0..9: move up, down, left, right, zoom in, out, focus +, -, iris +, -; they
    // run until the same command arrives with stop set.
    virtual std::int32_t PtzControl(
        const char *deviceId, std::int32_t command, bool stop, std::int32_t channel, std::int32_t param)
        = 0;
    // Extended commands: 10 go to preset, 11 set, 12 clear, 13 cruise, 32..35 diagonal moves
    // (up-left, up-right, down-left, down-right; param4 1 stops), 36, 38 cruise programming.
    virtual std::int32_t PtzExtControl(const char *deviceId, std::uint32_t command, std::int32_t channel,
        std::int32_t param1, std::int32_t param2, std::int32_t param3, std::uint32_t param4)
        = 0;
    // 51: 3D positioning (centre offsets in 1/16384 of the picture, signed zoom ratio).
    virtual std::int32_t PtzExt2Control(const char *deviceId, std::uint32_t command, std::int32_t channel,
        std::int32_t param1, std::int32_t param2, std::int32_t param3, std::uint32_t param4)
        = 0;
    // The channel's presets: {"retData": [{"index": number, "szName": name in the local 8-bit code}]}.
    virtual std::int32_t PtzQueryPrepoint(const char *deviceId, std::int32_t channel, vbl::Json::Value &presets) = 0;

    // Settings of a logged-in device; false when refused, GetNetSdkLastError then says why.
    // NTP: the server's address (8-bit text), its port, the update period in minutes and the
    // tolerated difference in seconds.
    virtual bool SetNTPInfo(
        const char *deviceId, bool enable, const char *address, int port, int updatePeriod, int tolerance)
        = 0;
    // The device sets the time of the cameras behind it, every updatePeriod minutes.
    virtual bool SetRemoteDeviceTimeSync(const char *deviceId, bool enable, int updatePeriod) = 0;
    // Video encoding of the main stream: the compression kind and the bit rate in kbit/s.
    virtual bool SetEncodeInfo(const char *deviceId, int compression, int bitRate) = 0;
    // The error of the calling thread's last refused settings call (0 when none).
    virtual std::int32_t GetNetSdkLastError() = 0;
};

} // namespace Fluxar
