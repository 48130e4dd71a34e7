#include "DemoMedia.h"
#include "DemoDecoders.h"

#include "vbl/DFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace devplatform {

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool Exists(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

bool MakeFolder(const std::string &path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

// Runs a program with its arguments (no shell); true when it ended with 0.
bool Run(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::time_t TodayStart()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct DemoChannel
{
    const char *device;
    int channel;
    const char *label;
    const char *clip;
    bool ptz;
};

const DemoChannel kChannels[] = {
    { "DEMO0001", 1, "Entrance", "DEMO0001-1.mp4", true },
    { "DEMO0001", 2, "Cash desk", "DEMO0001-2.mp4", false },
    { "DEMO0001", 3, "Aisle 1", "DEMO0001-3.mp4", false },
    { "DEMO0001", 4, "Aisle 2", "DEMO0001-4.mp4", false },
    { "DEMO0002", 1, "Stock room", "DEMO0002-1.mp4", false },
    { "DEMO0003", 1, "Car park", "DEMO0003-1.mp4", false },
    { "DEMO0101", 1, "Sales floor", "DEMO0101-1.mp4", true },
    { "DEMO0102", 1, "Back entrance", "DEMO0102-1.mp4", true },
    { "DEMO0103", 1, "Loading bay", "DEMO0103-1.mp4", true },
};

} // namespace

DemoMedia::DemoMedia(std::string programDir)
    : m_programDir(std::move(programDir))
{
}

std::string DemoMedia::MapPath() const { return m_programDir + "/Devices.json"; }

std::string DemoMedia::SegmentName(std::time_t begin)
{
    std::tm tm {};
    localtime_r(&begin, &tm);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S.mp4", &tm);
    return name;
}

std::vector<DemoMedia::Span> DemoMedia::Recordings(std::time_t midnight)
{
    // Gaps of 10 s, 40 s, 5 s and 65 s; the third segment runs over midnight.
    std::vector<Span> spans = { { midnight - 100, kSegmentSeconds }, { midnight - 70, kSegmentSeconds },
        { midnight - 10, kSegmentSeconds }, { midnight + 15, kSegmentSeconds }, { midnight + 100, kSegmentSeconds } };
    // Through the day, every three hours, ten minutes long enough to find on the day's time bar;
    // five frames a second keep their encoding at first start short.
    for (int hour = 3; hour < 24; hour += 3) {
        std::tm tm {};
        localtime_r(&midnight, &tm);
        tm.tm_hour = hour;
        tm.tm_isdst = -1;
        spans.push_back({ std::mktime(&tm), kDaySegmentSeconds, 5 });
    }
    return spans;
}

std::string DemoMedia::RenderMap() const
{
    // Paths are relative to the map's folder. The demo domes keep their presets and cruises
    // in a memory file, as cameras do, across restarts of the client.
    return std::string(
               "{\n"
               "  \"ptzMemory\": \"DemoMedia/PtzMemory.json\",\n"
               "  \"devices\": [\n"
               "    {\"deviceId\": \"DEMO0001\", \"online\": true, \"port\": 37777, \"channels\": [\n"
               "      {\"channel\": 1, \"live\": \"DemoMedia/DEMO0001-1.mp4\", \"records\": "
               "\"DemoMedia/records/DEMO0001-1\","
               " \"ptz\": true, \"talk\": true},\n"
               "      {\"channel\": 2, \"live\": \"DemoMedia/DEMO0001-2.mp4\", \"records\": "
               "\"DemoMedia/records/DEMO0001-2\","
               " \"talk\": false},\n"
               "      {\"channel\": 3, \"live\": \"DemoMedia/DEMO0001-3.mp4\", \"records\": "
               "\"DemoMedia/records/DEMO0001-3\"},\n"
               "      {\"channel\": 4, \"live\": \"DemoMedia/DEMO0001-4.mp4\", \"records\": "
               "\"DemoMedia/records/DEMO0001-4\"}]},\n"
               "    {\"deviceId\": \"DEMO0002\", \"online\": false, \"channels\": [\n"
               "      {\"channel\": 1, \"live\": \"DemoMedia/DEMO0002-1.mp4\"}]},\n"
               "    {\"deviceId\": \"DEMO0003\", \"channels\": [\n"
               "      {\"channel\": 1, \"live\": \"DemoMedia/DEMO0003-1.mp4\", \"records\": "
               "\"DemoMedia/records/DEMO0003-1\"}]},\n"
               // The PTZ domes: the device-link one answers its demo account through a tunnel.
               "    {\"deviceId\": \"DEMO0101\", \"user\": \"admin\", \"password\": \"demo-ptz\", \"port\": 37778,"
               " \"channels\": [\n"
               "      {\"channel\": 1, \"live\": \"DemoMedia/DEMO0101-1.mp4\", \"ptz\": true}]},\n"
               "    {\"deviceId\": \"DEMO0102\", \"channels\": [\n"
               "      {\"channel\": 1, \"live\": \"DemoMedia/DEMO0102-1.mp4\", \"ptz\": true}]},\n"
               "    {\"deviceId\": \"DEMO0103\", \"channels\": [\n"
               "      {\"channel\": 1, \"live\": \"DemoMedia/DEMO0103-1.mp4\", \"ptz\": true}]},\n")
        // The decoders the logic library logs in to, found by address and port.
        + DemoDecoders::MapEntries()
        + ",\n"
          // The shop's access controller: two sub-controllers, one door each (the organisation's
          // door channels 0 and 1); the stock room's sub-controller is off line. It logs in with
          // the empty account the organisation file gives its devices.
          "    {\"deviceId\": \"DEMO-ACU-01\", \"address\": \"127.0.0.21\", \"port\": 37777, \"user\": \"\","
          " \"password\": \"\", \"channels\": [],\n"
          "     \"accessControl\": {\"model\": \"ACU-MASTER-2D\", \"answerDelayMs\": 200, \"subControllers\": [\n"
          "      {\"index\": 0, \"name\": \"Shop floor controller\", \"online\": true,"
          " \"doors\": [{\"door\": 0, \"readers\": [\"1\", \"2\"]}]},\n"
          "      {\"index\": 1, \"name\": \"Stock room controller\", \"online\": false,"
          " \"doors\": [{\"door\": 1, \"readers\": [\"3\"]}]}]}}\n"
          "  ]\n"
          "}\n";
}

namespace {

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

bool IsRegisterClip(const std::string &path)
{
    const std::string name = kRegisterClip;
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

// The encoder's arguments with an SRT file muxed in as the clip's text track: its input follows
// the picture's input (before the first output option), its mapping goes before the output.
bool RunWithTextTrack(std::vector<std::string> arguments, const std::string &textTrack)
{
    if (!textTrack.empty()) {
        const std::string output = arguments.back();
        arguments.pop_back();
        arguments.insert(arguments.end(), { "-map", "0:v", "-map", "1:s", "-c:s", "mov_text", output });
        const auto firstOutputOption = std::find(arguments.begin(), arguments.end(), std::string("-vf"));
        arguments.insert(firstOutputOption, { "-i", textTrack });
    }
    return Run(arguments);
}

// Encodes a test pattern with a text line (ffmpeg drawtext; plain without the font) into path.
bool Encode(const std::string &path, const std::string &text, const std::string &size, int seconds, const char *preset,
    std::string *error, const std::string &textTrack = std::string(), int framesPerSecond = 25)
{
    const std::string rate = std::to_string(framesPerSecond); // and one key frame a second
    // Long, sparse recordings are kept small; live clips keep the encoder's default quality.
    const std::string quality = framesPerSecond < 25 ? "30" : "23";
    std::string filter = "drawtext=fontfile=" + std::string(kFont) + ":text='" + text
        + "':fontsize=18:fontcolor=white:box=1:boxcolor=black@0.6:x=8:y=h-th-8";
    if (access(kFont, R_OK) != 0)
        filter = "null";
    const std::string temporary = path + ".part.mp4";
    const bool made
        = RunWithTextTrack({ "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=s=" + size + ":r=" + rate + ":d=" + std::to_string(seconds), "-vf", filter,
                               "-c:v", "libx264", "-preset", preset, "-crf", quality, "-g", rate, "-pix_fmt", "yuv420p",
                               temporary },
              textTrack)
        && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!made) {
        std::remove(temporary.c_str());
        if (error)
            *error = "cannot make " + path + " with the ffmpeg program";
    }
    return made;
}

} // namespace

bool DemoMedia::MakeClip(const std::string &path, const std::string &label, int seconds, std::string *error) const
{
    if (Exists(path))
        return true;
    std::string textTrack;
    if (IsRegisterClip(path)) {
        textTrack = path + ".srt";
        std::ofstream(textTrack, std::ios::binary | std::ios::trunc) << kRegisterText;
    }
    // A test pattern with the channel's name and a running clock (hours:minutes:seconds.ms).
    const bool made = Encode(path, label + "  %{pts\\:hms}", "480x270", seconds, "veryfast", error, textTrack);
    if (!textTrack.empty())
        std::remove(textTrack.c_str());
    return made;
}

bool DemoMedia::MakeSegment(const std::string &path, const Span &span, std::string *error) const
{
    // The clock is the picture's time added to the segment's start, in local time.
    return Exists(path)
        || Encode(path, "Recording  %{pts\\:localtime\\:" + std::to_string(static_cast<long long>(span.begin)) + "}",
            "320x180", span.seconds, span.framesPerSecond == 25 ? "ultrafast" : "veryfast", error, std::string(),
            span.framesPerSecond);
}

bool DemoMedia::Prepare(std::string *error) const
{
    const std::string media = m_programDir + "/DemoMedia";
    if (!MakeFolder(media) || !MakeFolder(media + "/records")) {
        if (error)
            *error = "cannot create " + media;
        return false;
    }
    const std::vector<Span> recordings = Recordings(TodayStart());
    std::string firstRecords; // segments are made once and linked into the other channels
    for (const DemoChannel &channel : kChannels) {
        const std::string clip = media + "/" + channel.clip;
        if (!MakeClip(clip, channel.label, kClipSeconds, error))
            return false;
        const std::string records = media + "/records/" + channel.device + "-" + std::to_string(channel.channel);
        if (!MakeFolder(records)) {
            if (error)
                *error = "cannot create " + records;
            return false;
        }
        for (const Span &span : recordings) {
            const std::string name = SegmentName(span.begin);
            const std::string segment = records + "/" + name;
            if (Exists(segment))
                continue;
            const bool made = firstRecords.empty() ? MakeSegment(segment, span, error)
                                                   : link((firstRecords + "/" + name).c_str(), segment.c_str()) == 0;
            if (!made) {
                if (error && firstRecords.size())
                    *error = "cannot write " + segment;
                return false;
            }
        }
        if (firstRecords.empty())
            firstRecords = records;
    }
    return Exists(MapPath()) || vbl::DFile::WriteReplacing(MapPath(), RenderMap(), error);
}

} // namespace devplatform
