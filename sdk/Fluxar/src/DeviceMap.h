#pragma once

#include <string>
#include <vector>

namespace Fluxar {

// PTZ presets: one stored view of a PTZ channel, as the map may list it ("presets").
struct PresetEntry
{
    int number = 0; // 1..255
    std::string name;
    double x = 0.5, y = 0.5, scale = 0.5; // as sim::CameraState
};

// One channel of a device as the device map names it.
struct ChannelEntry
{
    int channel = 0;
    std::string live; // file, http(s):// or rtsp://; definition mode 0
    std::string liveSub; // definition mode 1 when present
    std::string records; // folder of yyyyMMdd-HHmmss.mp4 segments
    bool ptz = false;
    bool fisheye = false;
    bool talk = true;
    std::vector<PresetEntry> presets; // PTZ presets
};

struct DeviceEntry
{
    std::string deviceId;
    bool online = true;
    std::string user;
    std::string password;
    int port = 0;
    std::vector<ChannelEntry> channels;

    const ChannelEntry *Channel(int channel) const;
};

// The device map (Devices.json): which sources serve each device channel.
class DeviceMap
{
public:
    // Parses a map text; relative paths start at baseDir. On a fault the map stays empty and
    // error names it.
    bool Parse(const std::string &text, const std::string &baseDir);
    // Reads and parses a file; a missing path leaves the map empty without a fault.
    bool Load(const std::string &path);

    const DeviceEntry *Device(const std::string &deviceId) const;
    const std::vector<DeviceEntry> &Devices() const { return m_devices; }
    // Where the simulated PTZ cameras keep the presets and cruises they are given, so that
    // they still have them when the library starts again ("ptzMemory"); empty: they forget.
    const std::string &PtzMemory() const { return m_ptzMemory; }
    const std::string &Error() const { return m_error; }

private:
    std::vector<DeviceEntry> m_devices;
    std::string m_ptzMemory;
    std::string m_error;
};

} // namespace Fluxar
