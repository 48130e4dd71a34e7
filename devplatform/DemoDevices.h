#pragma once

#include <string>
#include <vector>

namespace devplatform {

// The demo shop's devices, the one table both faces of the demo are made from: the device lists
// the platform serves (DemoShop) and the device map with the video that plays them (DemoMedia).
// A channel listed here is a channel that plays; only the PTZ domes are PTZ channels.
struct DemoChannel
{
    int number;
    const char *name;
    int accessSource; // 0 device link, 1 consumer cloud, 2 platform gateway
    const char *ability; // the platform's channel abilities ("PTZ", "CollectionPoint", ...)
    bool records; // the recorder keeps recordings of it
    bool talk; // two-way talk works
};

struct DemoDevice
{
    const char *id;
    const char *name;
    const char *model;
    bool online;
    bool ptzDome; // a PTZ dome: its channels turn, zoom and keep presets
    const char *user; // the device account its device link asks for; empty: none
    const char *password;
    int port; // the device's own port behind its tunnel; 0: none
    std::vector<DemoChannel> channels;
};

const std::vector<DemoDevice> &DemoDevices();

// The shop's door station, which only the access-control page lists: its camera looks down the
// doorway in an upright picture (9:16, as the client shows a door station's picture).
const std::vector<DemoDevice> &DemoDoorStations();

// The channel's live clip in the media folder ("DEMO0001-1.mp4"), and its recordings folder below
// "records/" ("DEMO0001-1").
std::string DemoClipName(const DemoDevice &device, const DemoChannel &channel);
std::string DemoRecordsName(const DemoDevice &device, const DemoChannel &channel);
// A door station channel's recording of a call in the media folder ("DEMO0201-1-call.mp4"), as its
// recorder keeps it: the upright picture in the middle of a 16:9 clip, black at the sides.
std::string DemoCallClipName(const DemoDevice &device, const DemoChannel &channel);

// Devices.json for the media library: every channel above (cameras and door stations) with its
// clip (and recordings), the PTZ domes' channels marked PTZ, paths relative to the map's folder
// under 'mediaFolder', and the demo decoders (DemoDecoders) and the shop's access controller with
// its sub-controllers.
std::string RenderDemoDeviceMap(const std::string &mediaFolder);

} // namespace devplatform
