#include "DemoMedia.h"
#include "DemoDevices.h"

#include "vbl/DFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace devplatform {

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A door station's camera looks down the doorway in an upright picture (9:16); its recorder keeps
// the calls in a 16:9 frame of the same height, the picture in the middle.
const char *const kUprightSize = "270x480";
const char *const kCallFrame = "854:480"; // width:height
const char *const kMediaFolder = "DemoMedia";

bool Exists(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

bool MakeFolder(const std::string &path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

// The start time a segment file's name gives, -1 for any other name (a half-made ".part.mp4" too).
std::time_t SegmentBegin(const std::string &name)
{
    std::tm tm {};
    if (name.size() != 19 || name.compare(15, 4, ".mp4") != 0)
        return -1;
    const char *end = strptime(name.c_str(), "%Y%m%d-%H%M%S", &tm);
    if (!end || end != name.c_str() + 15)
        return -1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::vector<std::string> SegmentNames(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *entry = readdir(dir)) {
            if (SegmentBegin(entry->d_name) >= 0)
                names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

// A recording's file keeps the time its recording ended as its modification time, as a
// recorder's file does: later starts learn from it where the recordings stop.
void StampEnd(const std::string &path, std::time_t end)
{
    const timespec times[2] = { { end, 0 }, { end, 0 } };
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::time_t StampedEnd(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : 0;
}

// The span a recording file holds: its name's start and its stamped end (a file made before ends
// were stamped counts as a short one).
DemoMedia::Span SpanOf(const std::string &path, std::time_t begin)
{
    const std::time_t end = StampedEnd(path);
    const bool stamped = end > begin && end <= begin + DemoMedia::kDaySegmentSeconds + 60;
    return { begin, stamped ? int(end - begin) : DemoMedia::kSegmentSeconds };
}

struct Channel
{
    const DemoDevice *device;
    const DemoChannel *channel;
    bool upright; // a door station's camera
};

std::vector<Channel> Channels()
{
    std::vector<Channel> channels;
    for (const DemoDevice &device : DemoDevices()) {
        for (const DemoChannel &channel : device.channels)
            channels.push_back({ &device, &channel, false });
    }
    for (const DemoDevice &device : DemoDoorStations()) {
        for (const DemoChannel &channel : device.channels)
            channels.push_back({ &device, &channel, true });
    }
    return channels;
}

std::string TimeText(std::time_t when)
{
    std::tm tm {};
    localtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Point-of-sale text: the cash desk's clip carries what its register rings up as a text track,
// a sale over the first half of the clip, so that the pane's box closes 10 s after its last line
// before the clip starts over.
const char *const kRegisterClip = "DEMO0001-2.mp4";
const char *const kRegisterText
    = "1\n00:00:01,000 --> 00:00:02,000\nMilk 1L        1 x 1.20\n\n"
      "2\n00:00:03,000 --> 00:00:04,000\nMilk 1L        1 x 1.20\nBread          2 x 0.90\n\n"
      "3\n00:00:05,000 --> 00:00:06,000\nMilk 1L        1 x 1.20\nBread          2 x 0.90\n"
      "Coffee 250g    1 x 4.50\n\n"
      "4\n00:00:08,000 --> 00:00:09,000\nTotal 7.50\nCash 10.00\nChange 2.50\n\n";

} // namespace

// What the background threads share with the object that started them.
struct DemoMedia::Work
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    bool made = false;
    std::time_t reached = 0; // where the latest recording ends, once the first ones are made
    std::time_t wanted = 0; // a moment the recordings were asked to reach (RecordUpTo)
    std::set<pid_t> encoders; // the ffmpeg programs running now
    std::thread thread;

    bool Stopping() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }

    // Runs a program with its arguments (no shell); true when it ended with 0. Refused once
    // stopping; Stop() ends the programs running.
    bool Run(const std::vector<std::string> &arguments)
    {
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return false;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0)
                return false;
            encoders.insert(pid);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        std::lock_guard<std::mutex> lock(mutex);
        encoders.erase(pid);
        return !stopping && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Encodes a test pattern of 'size' with a text line (ffmpeg drawtext; plain without the font)
    // into path, through a temporary file, so that a reader never finds half a file. With a
    // 'frame' ("width:height") the picture lies in the middle of a black frame of that size, as a
    // recorder stores a picture of another shape than its stream's.
    bool Encode(const std::string &path, const std::string &text, const std::string &size,
        const std::string &frame, int seconds, int framesPerSecond, const char *preset, const std::string &textTrack,
        std::string *error)
    {
        const std::string rate = std::to_string(framesPerSecond); // and one key frame a second
        // Long, sparse recordings are kept small; live clips keep the encoder's default quality.
        const std::string quality = framesPerSecond < 25 ? "30" : "23";
        std::string filter = "drawtext=fontfile=" + std::string(kFont) + ":text='" + text
            + "':fontsize=18:fontcolor=white:box=1:boxcolor=black@0.6:x=8:y=h-th-8";
        if (access(kFont, R_OK) != 0)
            filter = "null";
        if (!frame.empty())
            filter += ",pad=" + frame + ":(ow-iw)/2:(oh-ih)/2:black";
        const std::string temporary = path + ".part.mp4";
        std::vector<std::string> arguments = { "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f",
            "lavfi", "-i", "testsrc2=s=" + size + ":r=" + rate + ":d=" + std::to_string(seconds) };
        if (!textTrack.empty())
            arguments.insert(arguments.end(), { "-i", textTrack });
        arguments.insert(arguments.end(),
            { "-vf", filter, "-c:v", "libx264", "-preset", preset, "-crf", quality, "-g", rate, "-pix_fmt",
                "yuv420p" });
        if (!textTrack.empty())
            arguments.insert(arguments.end(), { "-map", "0:v", "-map", "1:s", "-c:s", "mov_text" });
        arguments.push_back(temporary);
        const bool made = Run(arguments) && std::rename(temporary.c_str(), path.c_str()) == 0;
        if (!made) {
            std::remove(temporary.c_str());
            if (error)
                *error = Stopping() ? "stopped" : "cannot make " + path + " with the ffmpeg program";
        }
        return made;
    }
};

namespace {

struct Job
{
    std::string label;
    std::function<bool(std::string *error)> make;
};

// Runs the jobs on a few threads, announcing each as it starts; false with the first fault.
bool RunJobs(const std::vector<Job> &jobs, int workers, const DemoMedia::Progress &progress, std::string *error)
{
    std::atomic<std::size_t> next { 0 };
    std::mutex mutex;
    std::string fault;
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            if (progress)
                progress("making demo video " + std::to_string(i + 1) + "/" + std::to_string(jobs.size()) + ": "
                    + jobs[i].label);
            std::string failed;
            if (!jobs[i].make(&failed)) {
                std::lock_guard<std::mutex> lock(mutex);
                if (fault.empty())
                    fault = failed;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < std::min<int>(workers, int(jobs.size())); ++i)
        threads.emplace_back(worker);
    worker();
    for (std::thread &thread : threads)
        thread.join();
    if (!fault.empty() && error)
        *error = fault;
    return fault.empty();
}

} // namespace

DemoMedia::DemoMedia(std::string programDir)
    : DemoMedia(std::move(programDir), Options())
{
}

DemoMedia::DemoMedia(std::string programDir, Options options)
    : m_programDir(std::move(programDir))
    , m_options(std::move(options))
    , m_work(std::make_shared<Work>())
{
    if (!m_options.clock)
        m_options.clock = [] { return std::time(nullptr); };
    if (m_options.workers <= 0)
        m_options.workers = std::max(2, std::min(4, int(std::thread::hardware_concurrency() / 2)));
}

DemoMedia::~DemoMedia() { Stop(); }

std::string DemoMedia::MapPath() const { return m_programDir + "/Devices.json"; }

std::string DemoMedia::RenderMap() const { return RenderDemoDeviceMap(kMediaFolder); }

std::string DemoMedia::FirstRecordsFolder() const
{
    for (const Channel &c : Channels()) {
        if (c.channel->records)
            return m_programDir + "/" + kMediaFolder + "/records/" + DemoRecordsName(*c.device, *c.channel);
    }
    return std::string();
}

std::time_t DemoMedia::DayStart(std::time_t when)
{
    std::tm tm {};
    localtime_r(&when, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string DemoMedia::SegmentName(std::time_t begin)
{
    std::tm tm {};
    localtime_r(&begin, &tm);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S.mp4", &tm);
    return name;
}

DemoMedia::Span DemoMedia::NextRecording(std::time_t now, std::time_t latestEnd, int minSeconds)
{
    Span span { std::max(latestEnd, now - kDaySegmentSeconds), 0, 25 };
    if (now - span.begin < std::max(1, minSeconds))
        return { now, 0, 25 };
    span.seconds = int(now - span.begin);
    // Five frames a second keep the encoding of a long one short.
    span.framesPerSecond = span.seconds > 60 ? 5 : 25;
    return span;
}

std::vector<DemoMedia::Span> DemoMedia::Recordings(std::time_t now, const std::vector<Span> &existing)
{
    const std::time_t midnight = DayStart(now);
    // Gaps of 10 s, 40 s, 5 s and 65 s; the third segment runs over midnight.
    std::vector<Span> day = { { midnight - 100, kSegmentSeconds }, { midnight - 70, kSegmentSeconds },
        { midnight - 10, kSegmentSeconds }, { midnight + 15, kSegmentSeconds }, { midnight + 100, kSegmentSeconds } };
    // Through the day, every three hours, ten minutes long enough to find on the day's time bar.
    for (int hour = 3; hour < 24; hour += 3) {
        std::tm tm {};
        localtime_r(&midnight, &tm);
        tm.tm_hour = hour;
        tm.tm_isdst = -1;
        day.push_back({ std::mktime(&tm), kDaySegmentSeconds, 5 });
    }
    std::vector<Span> spans;
    std::time_t last = 0;
    for (const Span &made : existing)
        last = std::max(last, made.End());
    for (const Span &span : day) {
        // Only what is over, and nothing over a stretch recorded already.
        const bool overlaps = std::any_of(existing.begin(), existing.end(), [&](const Span &made) {
            return made.begin != span.begin && made.begin < span.End() && span.begin < made.End();
        });
        if (span.End() <= now && !overlaps) {
            spans.push_back(span);
            last = std::max(last, span.End());
        }
    }
    const Span recent = NextRecording(now, last);
    if (recent.seconds > 0)
        spans.push_back(recent);
    return spans;
}

std::vector<DemoMedia::Span> DemoMedia::RecordingsMade(const std::string &mediaFolder)
{
    std::vector<Span> made;
    for (const Channel &c : Channels()) {
        if (!c.channel->records)
            continue;
        const std::string folder = mediaFolder + "/records/" + DemoRecordsName(*c.device, *c.channel);
        const std::time_t now = std::time(nullptr);
        for (const std::string &name : SegmentNames(folder)) {
            // One named after a time to come is no recording (the next start removes it).
            if (SegmentBegin(name) <= now)
                made.push_back(SpanOf(folder + "/" + name, SegmentBegin(name)));
        }
        break; // every channel's folder holds the same recordings
    }
    std::sort(made.begin(), made.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    return made;
}

namespace {

// What exists and what is missing of the demo video, and the jobs that make the rest.
class Plan
{
public:
    Plan(const std::string &programDir, DemoMedia::Work &work, const DemoMedia &media)
        : m_media(programDir + "/" + kMediaFolder)
        , m_work(work)
        , m_first(media.FirstRecordsFolder())
    {
        for (const Channel &c : Channels()) {
            if (c.channel->records)
                m_records.push_back(m_media + "/records/" + DemoRecordsName(*c.device, *c.channel));
        }
    }

    bool MakeFolders(std::string *error) const
    {
        std::vector<std::string> folders = { m_media, m_media + "/records" };
        folders.insert(folders.end(), m_records.begin(), m_records.end());
        for (const std::string &folder : folders) {
            if (!MakeFolder(folder)) {
                if (error)
                    *error = "cannot create " + folder;
                return false;
            }
        }
        return true;
    }

    // Recordings that would start after now (left by an older demo) go: there is no such video.
    // Returns the recordings that stay.
    std::vector<DemoMedia::Span> Tidy(std::time_t now) const
    {
        std::vector<DemoMedia::Span> made;
        for (const std::string &folder : m_records) {
            for (const std::string &name : SegmentNames(folder)) {
                const std::time_t begin = SegmentBegin(name);
                const std::string path = folder + "/" + name;
                if (begin > now) {
                    std::remove(path.c_str());
                } else if (folder == m_first) {
                    made.push_back(SpanOf(path, begin));
                }
            }
        }
        return made;
    }

    std::vector<Job> Clips() const
    {
        std::vector<Job> jobs;
        for (const Channel &c : Channels()) {
            const std::string path = m_media + "/" + DemoClipName(*c.device, *c.channel);
            if (Exists(path))
                continue;
            const std::string label = c.channel->name;
            const std::string size = c.upright ? kUprightSize : "480x270";
            DemoMedia::Work *work = &m_work;
            jobs.push_back(
                { label + ", live picture", [path, label, size, work](std::string *error) {
                     std::string textTrack;
                     if (path.size() >= std::strlen(kRegisterClip)
                         && path.compare(path.size() - std::strlen(kRegisterClip), std::string::npos, kRegisterClip)
                             == 0) {
                         textTrack = path + ".srt";
                         std::ofstream(textTrack, std::ios::binary | std::ios::trunc) << kRegisterText;
                     }
                     // The channel's name and a running clock (hours:minutes:seconds.ms).
                     const bool made = work->Encode(path, label + "  %{pts\\:hms}", size, std::string(),
                         DemoMedia::kClipSeconds, 25, "veryfast", textTrack, error);
                     if (!textTrack.empty())
                         std::remove(textTrack.c_str());
                     return made;
                 } });
        }
        // A door station's recording of its calls: its upright picture in a 16:9 clip.
        for (const Channel &c : Channels()) {
            const std::string path = m_media + "/" + DemoCallClipName(*c.device, *c.channel);
            if (!c.upright || Exists(path))
                continue;
            const std::string label = c.channel->name;
            DemoMedia::Work *work = &m_work;
            jobs.push_back({ label + ", call recording", [path, label, work](std::string *error) {
                                return work->Encode(path, label + "  %{pts\\:hms}", kUprightSize, kCallFrame,
                                    DemoMedia::kClipSeconds, 25, "veryfast", std::string(), error);
                            } });
        }
        return jobs;
    }

    // Recordings are made once in the first channel's folder and linked into the others'.
    Job Recording(const DemoMedia::Span &span) const
    {
        const std::string name = DemoMedia::SegmentName(span.begin);
        const std::string first = m_first + "/" + name;
        const std::vector<std::string> others(m_records.begin() + 1, m_records.end());
        DemoMedia::Work *work = &m_work;
        const std::string label = "recording of " + TimeText(span.begin) + " ("
            + (span.seconds >= 60 ? std::to_string(span.seconds / 60) + " min" : std::to_string(span.seconds) + " s")
            + ")";
        return { label,
            [=](std::string *error) {
                // The clock is the picture's time added to the segment's start, in local time.
                if (!Exists(first)
                    && !work->Encode(first,
                        "Recording  %{pts\\:localtime\\:" + std::to_string(static_cast<long long>(span.begin)) + "}",
                        "320x180", std::string(), span.seconds, span.framesPerSecond,
                        span.framesPerSecond == 25 ? "ultrafast" : "veryfast", std::string(), error))
                    return false;
                StampEnd(first, span.End());
                for (const std::string &folder : others) {
                    const std::string path = folder + "/" + name;
                    if (!Exists(path) && link(first.c_str(), path.c_str()) != 0) {
                        if (error)
                            *error = "cannot write " + path;
                        return false;
                    }
                }
                return true;
            } };
    }

    std::vector<Job> Recordings(const std::vector<DemoMedia::Span> &spans) const
    {
        // The newest first: today's recent video is there soonest.
        std::vector<DemoMedia::Span> order = spans;
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.begin > b.begin; });
        std::vector<Job> jobs;
        for (const DemoMedia::Span &span : order) {
            const std::string name = DemoMedia::SegmentName(span.begin);
            bool whole = Exists(m_first + "/" + name);
            for (const std::string &folder : m_records)
                whole = whole && Exists(folder + "/" + name);
            if (!whole)
                jobs.push_back(Recording(span));
        }
        return jobs;
    }

    // Segments of the first folder that another channel's folder lacks (a channel new to the
    // demo) are linked there.
    bool LinkMissing(std::string *error) const
    {
        for (const std::string &name : SegmentNames(m_first)) {
            for (std::size_t i = 1; i < m_records.size(); ++i) {
                const std::string path = m_records[i] + "/" + name;
                if (!Exists(path) && link((m_first + "/" + name).c_str(), path.c_str()) != 0) {
                    if (error)
                        *error = "cannot write " + path;
                    return false;
                }
            }
        }
        return true;
    }

private:
    std::string m_media;
    DemoMedia::Work &m_work;
    std::string m_first;
    std::vector<std::string> m_records;
};

// The map is written once: a user's own edits of it are kept.
bool WriteMap(const std::string &path, const std::string &text, std::string *error)
{
    return Exists(path) || vbl::DFile::WriteReplacing(path, text, error);
}

} // namespace

namespace {

// Makes what is missing at 'now'; 'latestEnd' becomes the end of the latest recording.
bool MakeMissing(const Plan &plan, std::time_t now, int workers, const DemoMedia::Progress &progress,
    std::time_t *latestEnd, std::size_t *pieces, std::string *error)
{
    const std::vector<DemoMedia::Span> made = plan.Tidy(now);
    const std::vector<DemoMedia::Span> spans = DemoMedia::Recordings(now, made);
    *latestEnd = 0;
    for (const std::vector<DemoMedia::Span> *list : { &made, &spans }) {
        for (const DemoMedia::Span &span : *list)
            *latestEnd = std::max(*latestEnd, span.End());
    }
    std::vector<Job> jobs = plan.Clips();
    const std::vector<Job> recordings = plan.Recordings(spans);
    jobs.insert(jobs.end(), recordings.begin(), recordings.end());
    *pieces = jobs.size();
    return plan.LinkMissing(error) && RunJobs(jobs, workers, progress, error);
}

} // namespace

bool DemoMedia::Prepare(std::string *error)
{
    const Plan plan(m_programDir, *m_work, *this);
    if (!WriteMap(MapPath(), RenderMap(), error) || !plan.MakeFolders(error))
        return false;
    std::time_t latestEnd = 0;
    std::size_t pieces = 0;
    return MakeMissing(plan, m_options.clock(), m_options.workers, Progress(), &latestEnd, &pieces, error);
}

bool DemoMedia::Start(Progress progress, std::string *error)
{
    if (m_work->thread.joinable())
        return true;
    const Plan plan(m_programDir, *m_work, *this);
    if (!WriteMap(MapPath(), RenderMap(), error) || !plan.MakeFolders(error))
        return false;
    std::shared_ptr<Work> work = m_work;
    const Options options = m_options;
    work->thread = std::thread([work, options, plan, progress] {
        const auto started = std::chrono::steady_clock::now();
        std::string fault;
        std::time_t latestEnd = 0;
        std::size_t pieces = 0;
        const bool made = MakeMissing(plan, options.clock(), options.workers, progress, &latestEnd, &pieces, &fault);
        if (progress && !work->Stopping()) {
            const auto seconds
                = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
            if (!made)
                progress("no demo video: " + fault);
            else if (pieces > 0)
                progress("demo video ready: " + std::to_string(pieces) + (pieces == 1 ? " piece" : " pieces")
                    + " made in " + std::to_string(seconds) + " s");
        }
        {
            std::lock_guard<std::mutex> lock(work->mutex);
            work->made = true;
            work->reached = latestEnd;
        }
        work->changed.notify_all();
        // Today's recordings grow while the demo runs, and at once up to a moment asked for.
        for (;;) {
            bool asked = false;
            {
                std::unique_lock<std::mutex> lock(work->mutex);
                work->changed.wait_for(
                    lock, options.newRecordingEvery, [&] { return work->stopping || work->wanted > work->reached; });
                if (work->stopping)
                    return;
                asked = work->wanted > work->reached;
            }
            const Span next = NextRecording(options.clock(), latestEnd, asked ? 1 : kMinRecordingSeconds);
            if (next.seconds > 0) {
                fault.clear();
                if (plan.Recording(next).make(&fault))
                    latestEnd = next.End();
                else if (progress && !work->Stopping())
                    progress("no new demo recording: " + fault);
            }
            {
                std::lock_guard<std::mutex> lock(work->mutex);
                work->reached = latestEnd;
                // A moment that could not be reached is given up: its caller learns it at once.
                if (work->wanted > work->reached)
                    work->wanted = work->reached;
            }
            work->changed.notify_all();
        }
    });
    return true;
}

void DemoMedia::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_work->mutex);
        m_work->stopping = true;
        // Only the encoders this object started.
        for (pid_t pid : m_work->encoders)
            kill(pid, SIGTERM);
    }
    m_work->changed.notify_all();
    if (m_work->thread.joinable())
        m_work->thread.join();
}

bool DemoMedia::RecordUpTo(std::time_t when, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_work->mutex);
    if (m_work->reached >= when)
        return true;
    if (!m_work->thread.joinable() || m_work->stopping)
        return false;
    m_work->wanted = std::max(m_work->wanted, when);
    m_work->changed.notify_all();
    m_work->changed.wait_for(
        lock, timeout, [&] { return m_work->reached >= when || m_work->stopping || m_work->wanted < when; });
    return m_work->reached >= when;
}

bool DemoMedia::WaitMade(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_work->mutex);
    return m_work->changed.wait_for(lock, timeout, [&] { return m_work->made; });
}

} // namespace devplatform
