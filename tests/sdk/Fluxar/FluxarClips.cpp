/*
 * Makes small video clips with ffmpeg, records what a player reports, and measures pictures, for
 * tests to build on. The clip functions put together a command line and run it through the shell,
 * so ffmpeg and ffprobe must be installed. The recorder's callbacks append to lists under one
 * mutex and wake the waiting functions. Those search a list from its start, so a report that came
 * before the wait is found as well. The remaining functions compare colours, count painted
 * pictures and poll a condition until a time limit.
 */
#include "FluxarClips.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fluxartest {

// mkdtemp replaces the six X in place, so the pattern must be a writable array. If it fails, /tmp
// itself is used.
ClipFolder::ClipFolder()
{
    char pattern[] = "/tmp/fluxar-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    m_path = made ? made : "/tmp";
}

ClipFolder::~ClipFolder()
{
    // Only a folder made by the constructor is deleted. With the fallback the path is plain
    // "/tmp", which lacks this beginning, so nothing is removed.
    if (m_path.rfind("/tmp/fluxar-test-", 0) == 0)
        std::system(("rm -rf '" + m_path + "'").c_str());
}

bool ClipFolder::Ffmpeg(const std::string &arguments) const
{
    // Without -nostdin ffmpeg would read the test's own input, and without -y it could stop to ask
    // before overwriting a file. The callers put paths in single quotes, so clip names must
    // contain none.
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    return std::system(command.c_str()) == 0;
}

bool ClipFolder::TextTrackClip(const std::string &name, double seconds, const std::string &srt) const
{
    const std::string srtName = name + ".srt";
    // The subtitles must be on disk before ffmpeg starts, because it reads them as its second
    // input, from which 1:s takes the text track.
    WriteFile(srtName, srt);
    return Ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=10:duration=" + std::to_string(seconds) + " -i '"
        + File(srtName) + "' -map 0:v -map 1:s -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p -c:s mov_text '"
        + File(name) + "'");
}

// A plain colour with a 440 Hz tone. At 25 pictures a second, -g 10 puts a key frame at least
// every 0.4 seconds. Width and height must be even for yuv420p.
bool ClipFolder::SolidClip(
    const std::string &name, const std::string &colour, double seconds, int width, int height) const
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return Ffmpeg("-f lavfi -i color=c=" + colour + ":s=" + size + ":r=25:d=" + std::to_string(seconds)
        + " -f lavfi -i sine=f=440:d=" + std::to_string(seconds)
        + " -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p -c:a aac -shortest '" + File(name) + "'");
}

bool ClipFolder::PatternClip(const std::string &name, double seconds, int width, int height) const
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return Ffmpeg("-f lavfi -i testsrc2=size=" + size + ":rate=25:duration=" + std::to_string(seconds)
        + " -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p '" + File(name) + "'");
}

// Inputs 0 and 1 form the upper row, red and lime, and inputs 2 and 3 the lower one, blue and
// white. Four parts of 160x120 give a picture of 320x240.
bool ClipFolder::QuadrantClip(const std::string &name, double seconds) const
{
    const std::string d = std::to_string(seconds);
    return Ffmpeg("-f lavfi -i color=c=red:s=160x120:r=25:d=" + d + " -f lavfi -i color=c=lime:s=160x120:r=25:d=" + d
        + " -f lavfi -i color=c=blue:s=160x120:r=25:d=" + d + " -f lavfi -i color=c=white:s=160x120:r=25:d=" + d
        + " -filter_complex '[0][1]hstack[t];[2][3]hstack[b];[t][b]vstack'"
        + " -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p '" + File(name) + "'");
}

// MPEG transport streams can be joined byte by byte, so cat yields one file that changes after a
// second from red at 160x120 to blue at 96x64. The first step that fails ends the chain.
bool ClipFolder::SizeChangeClip(const std::string &name) const
{
    const std::string first = File(name + ".1.ts"), second = File(name + ".2.ts");
    return Ffmpeg("-f lavfi -i color=c=red:s=160x120:r=25:d=1 -c:v libx264 -g 10 -f mpegts '" + first + "'")
        && Ffmpeg("-f lavfi -i color=c=blue:s=96x64:r=25:d=1 -c:v libx264 -g 10 -f mpegts '" + second + "'")
        && std::system(("cat '" + first + "' '" + second + "' > '" + File(name) + "'").c_str()) == 0;
}

void ClipFolder::WriteFile(const std::string &name, const std::string &content) const
{
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete for whatever reads it next.
    std::ofstream(File(name), std::ios::binary) << content;
}

bool ClipFolder::Decodes(const std::string &path) const
{
    // -xerror turns a decoding error into a failing exit code, and the null output throws the
    // decoded pictures away.
    return Ffmpeg("-xerror -i '" + path + "' -map 0:v -f null -");
}

double ClipFolder::Duration(const std::string &path) const
{
    // These options make ffprobe print the bare number of seconds. The result is -1 if the command
    // cannot be started or prints no number.
    const std::string command
        = "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 '" + path + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    pclose(pipe);
    return seconds;
}

void Recorder::OnVideoObserverNotify(const ::Param &param)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notices.push_back({ param, std::this_thread::get_id() });
    m_changed.notify_all();
}

void Recorder::OnMediaObserverNotify(const MediaParam &param)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_media.push_back(param);
    // Both lists grow under the same lock, so an index means the same report in each. WaitAnswer
    // depends on that to find the thread of an answer.
    m_mediaThreads.push_back(std::this_thread::get_id());
    m_changed.notify_all();
}

void Recorder::OnTalkObserverNotify(const ::TalkParam &param)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talk.push_back(param);
    m_changed.notify_all();
}

// A state of -2 accepts any state. The oldest match is copied to seen, which may be null; after a
// timeout the result is false and seen is unchanged.
bool Recorder::WaitFor(int type, int state, Seen *seen, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        for (const Seen &notice : m_notices) {
            if (notice.param.type == type && (state == -2 || notice.param.state == state)) {
                if (seen)
                    *seen = notice;
                return true;
            }
        }
        return false;
    });
}

bool Recorder::WaitMedia(int type, MediaParam *answer, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        for (const MediaParam &param : m_media) {
            if (param.type == type) {
                *answer = param;
                return true;
            }
        }
        return false;
    });
}

// Finds the answer by its sequence number instead of its type. The thread may be null, but the
// answer must not be.
bool Recorder::WaitAnswer(int sequence, MediaParam *answer, std::thread::id *thread, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = 0; i < m_media.size(); ++i) {
            if (m_media[i].sequence == sequence) {
                *answer = m_media[i];
                if (thread)
                    *thread = m_mediaThreads[i];
                return true;
            }
        }
        return false;
    });
}

// Hands out the first report and leaves it in the list, so a second call returns the same one.
bool Recorder::WaitTalk(::TalkParam *answer, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        if (m_talk.empty())
            return false;
        *answer = m_talk.front();
        return true;
    });
}

std::vector<Recorder::Seen> Recorder::Notices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, which the caller can read without the lock while further notices arrive.
    return m_notices;
}

int Recorder::Calls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_notices.size() + m_media.size() + m_talk.size());
}

std::string LocalTimeText(std::time_t when, const char *format)
{
    std::tm tm {};
    localtime_r(&when, &tm);
    // The formatted text must fit into 64 bytes with its closing zero, because strftime leaves the
    // buffer undefined otherwise.
    char text[64];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// The area is cut off at the right and bottom edges of the picture, but left and top must not be
// negative. If no pixel remains, a default Colour is returned, which avoids dividing by zero.
Colour Average(const Fluxar::sim::Picture &picture, int left, int top, int width, int height)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = top; y < top + height && y < picture.height; ++y) {
        for (int x = left; x < left + width && x < picture.width; ++x) {
            // Rows follow each other without padding, four bytes a pixel: at width 160, x = 2 and
            // y = 1 give (160 + 2) * 4 = 648. Blue comes first and the fourth byte is ignored.
            const std::uint8_t *p = &picture.bgra[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4];
            b += p[0];
            g += p[1];
            r += p[2];
            ++n;
        }
    }
    if (n == 0)
        return {};
    return { int(r / n), int(g / n), int(b / n) };
}

bool Near(const Colour &colour, int r, int g, int b, int tolerance)
{
    return std::abs(colour.r - r) <= tolerance && std::abs(colour.g - g) <= tolerance
        && std::abs(colour.b - b) <= tolerance;
}

bool PaintsWhileDecoding(int handle, bool expected, const std::function<void(int)> &wait)
{
    const std::uint64_t decoded = Fluxar::sim::FramesDecoded(handle);
    const std::uint64_t painted = Fluxar::sim::FramesPainted(handle);
    wait(1000);
    const std::uint64_t decodedNow = Fluxar::sim::FramesDecoded(handle) - decoded;
    const std::uint64_t paintedNow = Fluxar::sim::FramesPainted(handle) - painted;
    // More than 10 decoded pictures are required, so that a stalled player does not pass for one
    // that merely paints nothing. With 25 decoded and 0 painted the result is true if no painting
    // was expected; with 5 decoded it is false either way.
    const bool held = decodedNow > 10 && (paintedNow > 0) == expected;
    if (!held)
        std::fprintf(stderr, "player %d: decoded %llu, painted %llu pictures in a second\n", handle,
            static_cast<unsigned long long>(decodedNow), static_cast<unsigned long long>(paintedNow));
    return held;
}

bool Eventually(const std::function<bool()> &check, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once even with a timeout of
    // zero. The steady clock is not affected by changes to the system time.
    while (!check()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace fluxartest
