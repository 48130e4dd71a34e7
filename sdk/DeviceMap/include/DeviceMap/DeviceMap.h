#pragma once

// The device map (Devices.json) of the simulated devices: which sources serve each camera
// channel, and what each simulated decoder is. The media library and the logic library read it,
// and so does the local platform; nothing else does.

#include "DeviceMap/WallEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace Devices {

// PTZ presets: one stored view of a PTZ channel, as the map may list it ("presets").
struct PresetEntry
{
    int number = 0; // 1..255
    std::string name;
    double x = 0.5, y = 0.5, scale = 0.5; // the view's place 0..1 each way and its share of the source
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

// What a simulated decoder is ("decoder"): its kind and model, its inputs and outputs, how it
// answers a login and the walls it comes with.
struct DecoderEntry
{
    static constexpr int kMaxChannels = 256; // per count and per list

    int kind = 7; // the organisation's device type: 7 NVD, 8 matrix, 9 big-screen controller
    std::string model;
    int videoInputs = 0;
    std::vector<int> present; // numbers (from 0) of the video inputs that have a picture
    std::vector<std::string> outputs; // output names; an output's number is its place, from 0
    int alarmInputs = 0;
    int alarmOutputs = 0;
    bool freeWindows = false; // free window layout rather than split modes
    std::vector<int> splitCaps; // the split modes (window counts) its screens take, besides free windows
    int maxWindows = 16; // windows a screen holds at most
    bool credential = false; // binds sources with the platform's credential rather than an account
    int answerDelayMs = 200; // time a login takes to answer
    int infoEveryMs = 0; // device information repeated this often while logged in; 0: never
    std::vector<WallEntry> walls; // what a decoder with no stored state starts from
};

// One door of a sub-controller ("doors"): its number (the door channel's number) and the
// numbers of its readers.
struct AccessDoorEntry
{
    int door = 0;
    std::vector<std::string> readers; // decimal number texts
};

// One sub-controller of an access controller ("subControllers").
struct SubControllerEntry
{
    int index = 0;
    std::string name;
    bool online = true;
    int flag = 0;
    std::vector<AccessDoorEntry> doors;
};

// What a simulated access controller is ("accessControl"): its model and its sub-controllers. It
// answers a login as a decoder does, with the account of its device entry.
struct AccessControlEntry
{
    static constexpr int kMaxSubControllers = 64;
    static constexpr int kMaxDoors = 64;

    std::string model;
    int answerDelayMs = 200;
    std::vector<SubControllerEntry> subControllers;
};

struct DeviceEntry
{
    std::string deviceId; // the serial number
    bool online = true;
    std::string user;
    std::string password;
    int port = 0;
    std::string address; // a decoder is found by its address and port
    std::vector<ChannelEntry> channels;
    std::optional<DecoderEntry> decoder;
    std::optional<AccessControlEntry> accessControl;

    const ChannelEntry *Channel(int channel) const;
};

class DeviceMap
{
public:
    // Parses a map text; relative paths start at baseDir. On a fault the map stays empty and
    // Error() names it.
    bool Parse(const std::string &text, const std::string &baseDir);
    // Reads and parses a file; an empty path leaves the map empty without a fault. A broken file
    // is logged once per process with its path and fault, however many libraries read it.
    bool Load(const std::string &path);

    const DeviceEntry *Device(const std::string &deviceId) const;
    // The first device at that address and port (address compared exactly).
    const DeviceEntry *DeviceAt(const std::string &address, int port) const;
    const std::vector<DeviceEntry> &Devices() const { return m_devices; }
    // Where the simulated PTZ cameras keep the presets and cruises they are given, so that
    // they still have them when the library starts again ("ptzMemory"); empty: they forget.
    const std::string &PtzMemory() const { return m_ptzMemory; }
    // Consumer-cloud tokens the simulated cloud no longer takes ("rejectTokens"): an open or a
    // playback started with one of them fails as an expired token does.
    const std::vector<std::string> &RejectTokens() const { return m_rejectTokens; }
    bool RejectsToken(const std::string &token) const;
    const std::string &Error() const { return m_error; }

    // The decoders' memory beside a map: its folder and "DecoderState.json".
    static std::string StatePath(const std::string &mapPath);

private:
    std::vector<DeviceEntry> m_devices;
    std::string m_ptzMemory;
    std::vector<std::string> m_rejectTokens;
    std::string m_error;
};

} // namespace Devices
