#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devplatform {

// The demo devices' video for the client's media library, made with the ffmpeg program in the
// client's folder: a short H.264 test-pattern clip with a running clock for every channel of the
// demo shop, each door station's recording of its calls (its upright picture in a 16:9 clip),
// recordings (named yyyyMMdd-HHmmss.mp4, each showing its own wall time) around the
// last midnight and through today up to now, and the device map "Devices.json" that names them
// (DemoDevices is its table). What exists already is kept, so later starts are quick.
//
// The map is written at once; the video is made by a few encoders at a time, the live clips
// first, then the recordings from the newest back. While the demo runs it adds a recording of
// the stretch since the last one every ten minutes, so today always has recent video. No
// recording starts after the time it is made at.
class DemoMedia
{
public:
    struct Options
    {
        // The time recordings are made up to; the system clock when empty.
        std::function<std::time_t()> clock;
        // Encoders at once; 0: half the processors, two to four.
        int workers = 0;
        // How often a running demo adds the stretch since its last recording.
        std::chrono::milliseconds newRecordingEvery = std::chrono::minutes(10);
    };
    // One line of progress ("making demo video 3/12: Entrance, live picture"), without the newline.
    using Progress = std::function<void(const std::string &line)>;

    // 'programDir' is the folder of the client program (where Localcfg.ini lies).
    explicit DemoMedia(std::string programDir);
    DemoMedia(std::string programDir, Options options);
    ~DemoMedia(); // Stop()
    DemoMedia(const DemoMedia &) = delete;
    DemoMedia &operator=(const DemoMedia &) = delete;

    // Makes everything that is missing and waits for it; false with a reason when a clip, a
    // recording or the map cannot be made.
    bool Prepare(std::string *error = nullptr);
    // Writes the map when it is missing (false with a reason when it cannot), then makes the rest
    // in the background, reporting each piece it starts, its end and its faults through 'progress'
    // (on the background threads), and adds the recent recordings while it runs.
    bool Start(Progress progress, std::string *error = nullptr);
    // Ends the background work: running encoders are stopped, their pieces left unmade.
    void Stop();
    // Waits until the background work of Start has made what was missing; false on time-out.
    bool WaitMade(std::chrono::milliseconds timeout) const;
    // Has the running demo record the stretch since its latest recording at once, so that its
    // recordings reach 'when' (a moment that has passed), and waits for it: true once they do,
    // false when the demo is not running, the recording failed, or not within 'timeout' (while
    // the first video is still being made, for one).
    bool RecordUpTo(std::time_t when, std::chrono::milliseconds timeout);

    std::string MapPath() const;
    std::string RenderMap() const;
    // The folder every recording is made in first, before it is linked into the other channels'.
    std::string FirstRecordsFolder() const;
    // A recording segment's file name: its local start time.
    static std::string SegmentName(std::time_t begin);
    // The local midnight that starts the day of 'when'.
    static std::time_t DayStart(std::time_t when);
    struct Span
    {
        std::time_t begin;
        int seconds;
        int framesPerSecond = 25;
        std::time_t End() const { return begin + seconds; }
    };
    // The demo recordings of the day that holds 'now', as far as they are over at 'now': a few
    // short segments around that day's midnight, with gaps shorter and longer than a 15-second
    // skip, ten minutes every three hours, and the last stretch before 'now' (up to ten minutes,
    // from the end of the latest one). Those of them that would overlap an 'existing' recording
    // (other than itself) are left out.
    static std::vector<Span> Recordings(std::time_t now, const std::vector<Span> &existing = {});
    // The recording a running demo adds at 'now' after one that ended at 'latestEnd' (up to ten
    // minutes long); none (0 seconds) when less than 'minSeconds' (at least 1) have passed.
    static Span NextRecording(std::time_t now, std::time_t latestEnd, int minSeconds = kMinRecordingSeconds);
    // The recordings made so far in the media folder (the program folder's "DemoMedia"), oldest
    // first, each as long as its file's stamped end says: what a recorder would find today.
    static std::vector<Span> RecordingsMade(const std::string &mediaFolder);

    static constexpr int kClipSeconds = 20;
    static constexpr int kSegmentSeconds = 20;
    static constexpr int kDaySegmentSeconds = 600;
    static constexpr int kMinRecordingSeconds = 20;

    // What the background threads share with this object (DemoMedia.cpp).
    struct Work;

private:
    std::string m_programDir;
    Options m_options;
    std::shared_ptr<Work> m_work;
};

} // namespace devplatform
