#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace devplatform {

// The demo devices' video for the client's media library: short H.264 test-pattern clips with a
// running clock, recordings (named yyyyMMdd-HHmmss.mp4) around the last midnight and over today, each
// showing its own wall time, and the device map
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
    // A recording segment's file name: its local start time.
    static std::string SegmentName(std::time_t begin);
    struct Span
    {
        std::time_t begin;
        int seconds;
        int framesPerSecond = 25;
    };
    // The demo recordings of the day that starts at 'midnight': a few short segments around that
    // midnight, with gaps shorter and longer than a 15-second skip, then a few through the day.
    static std::vector<Span> Recordings(std::time_t midnight);

    static const int kClipSeconds = 20;
    static const int kSegmentSeconds = 20;
    static const int kDaySegmentSeconds = 600;

private:
    bool MakeClip(const std::string &path, const std::string &label, int seconds, std::string *error) const;
    // A segment whose burnt-in clock shows the wall time it stands for.
    bool MakeSegment(const std::string &path, const Span &span, std::string *error) const;
    std::string m_programDir;
};

} // namespace devplatform
