#pragma once

// Small clips and a device map made at test time with the ffmpeg program, in a temporary folder.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fluxartest {

// A temporary folder with the clips; removed by the destructor.
class ClipFolder
{
public:
    ClipFolder();
    ~ClipFolder();
    const std::string &Path() const { return m_path; }
    std::string File(const std::string &name) const { return m_path + "/" + name; }
    // Runs ffmpeg with the arguments (quiet, overwriting); false when it failed.
    bool Ffmpeg(const std::string &arguments) const;
    // A solid-colour H.264 clip (key frame every 10 pictures) with a tone.
    bool SolidClip(
        const std::string &name, const std::string &colour, double seconds, int width = 160, int height = 120) const;
    // A moving test pattern without sound (key frame every 10 pictures): recordings whose bytes are
    // all video, as a download copies them.
    bool PatternClip(const std::string &name, double seconds, int width = 320, int height = 240) const;
    // Four quadrants: red top-left, lime top-right, blue bottom-left, white bottom-right.
    bool QuadrantClip(const std::string &name, double seconds) const;
    // A transport stream whose picture size changes mid-way: one second red at 160 x 120, then one
    // second blue at 96 x 64 (transport streams join byte by byte).
    bool SizeChangeClip(const std::string &name) const;
    void WriteFile(const std::string &name, const std::string &content) const;
    // Point-of-sale text: a small H.264 clip with a mov_text track made from SRT text.
    bool TextTrackClip(const std::string &name, double seconds, const std::string &srt) const;
    // Length of a media file in seconds (ffprobe), -1 when unreadable.
    double Duration(const std::string &path) const;
    // Whether every picture of the file decodes (ffmpeg stops at the first error).
    bool Decodes(const std::string &path) const;

private:
    std::string m_path;
};

// Collects what a player reports; waits are bounded.
class Recorder : public Fluxar::IVideoObserver, public Fluxar::IMediaObserver, public Fluxar::ITalkObserver
{
public:
    struct Seen
    {
        ::Param param;
        std::thread::id thread;
    };
    void OnVideoObserverNotify(const ::Param &param) override;
    void OnMediaObserverNotify(const MediaParam &param) override;
    void OnTalkObserverNotify(const ::TalkParam &param) override;

    // The first notice of that type and state (state -2: any), waiting up to the timeout.
    bool WaitFor(int type, int state, Seen *seen, std::chrono::milliseconds timeout = std::chrono::seconds(15));
    bool WaitMedia(int type, MediaParam *answer, std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // The answer carrying that sequence number, and the thread it came on.
    bool WaitAnswer(int sequence, MediaParam *answer, std::thread::id *thread = nullptr,
        std::chrono::milliseconds timeout = std::chrono::seconds(15));
    bool WaitTalk(::TalkParam *answer, std::chrono::milliseconds timeout = std::chrono::seconds(15));
    std::vector<Seen> Notices();
    int Calls();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Seen> m_notices;
    std::vector<MediaParam> m_media;
    std::vector<std::thread::id> m_mediaThreads;
    std::vector<::TalkParam> m_talk;
};

// A player destroyed when the scope that made it ends, also when a failed check leaves the scope
// early: made after its observers, it stops reporting before they go.
struct PlayDestroyer
{
    void operator()(Fluxar::VideoPlay *play) const { Fluxar::IFluxar::GetInstance()->DestroyVideoPlay(play); }
};
using OwnedPlay = std::unique_ptr<Fluxar::VideoPlay, PlayDestroyer>;

// Recorders kept by a test's fixture: a player the fixture destroys at teardown reports until
// then, after the test's own scope has ended.
class Observers
{
public:
    Recorder &New() { return m_recorders.emplace_back(); }

private:
    std::deque<Recorder> m_recorders;
};

// Average colour of a rectangle of a picture (r, g, b).
struct Colour
{
    int r = 0, g = 0, b = 0;
};
Colour Average(const Fluxar::sim::Picture &picture, int left, int top, int width, int height);
bool Near(const Colour &colour, int r, int g, int b, int tolerance = 40);

// Local time as strftime formats it ("%Y-%m-%d %H:%M:%S" by default).
std::string LocalTimeText(std::time_t when, const char *format = "%Y-%m-%d %H:%M:%S");

// Whether the player puts pictures into its window during a second of a paced stream, as
// expected, while it goes on decoding either way; wait runs the caller's event loop for that many
// milliseconds.
bool PaintsWhileDecoding(int handle, bool expected, const std::function<void(int)> &wait);

// Polls until the check holds or the timeout passes.
bool Eventually(const std::function<bool()> &check, std::chrono::milliseconds timeout = std::chrono::seconds(15));

} // namespace fluxartest
