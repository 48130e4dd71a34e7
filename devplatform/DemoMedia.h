#pragma once

#include <ctime>
#include <string>

namespace devplatform {

// The demo devices' video for the client's media library: short H.264 test-pattern clips with a
// running clock, recordings spread over today (named yyyyMMdd-HHmmss.mp4) and the device map
// "Devices.json" that names them, matching the demo device list (DEMO0002 offline). Made with the
// ffmpeg program in the client's folder; what exists already is kept, so later starts are quick.
class DemoMedia
{
public:
    // 'programDir' is the folder of the client program (where Localcfg.ini lies).
    explicit DemoMedia(std::string programDir);

    // Makes what is missing; false with a reason when a clip or the map cannot be made.
    bool Prepare(std::string *error = nullptr) const;

    std::string MapPath() const;
    std::string RenderMap() const;
    // Names of the recording segments of a day: one a hour, from 00:00:00.
    static std::string SegmentName(std::time_t dayStart, int hour);

    static const int kClipSeconds = 20;

private:
    bool MakeClip(const std::string &path, const std::string &label, int seconds, std::string *error) const;
    std::string m_programDir;
};

} // namespace devplatform
