// A player of the media library against FFmpeg used directly in the same run, in the processor time
// of the whole process, so the player's own thread counts:
// - open to first picture of a live clip: the player made, started, stopped at its first picture
//   and destroyed, against a bare open, first decode and close of the same clip (limit 1.5x);
// - from a seek to the picture it lands on, on a playing (paused) recording, against a bare
//   libavformat seek and libavcodec decode to the same picture of the same file (limit 1.5x).
// The process's clock counts another thread's time only up to that thread's last stop or clock
// tick, so it is read once the player's thread waits: after the player is destroyed, and after
// the paused player has put its next picture aside. The process keeps to one processor, so that
// the player's thread and the baseline on the benchmark's thread run on the same core.

#include "BareFFmpeg.h"
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using bench::ProcessCpuSeconds;

// Seek targets, in seconds from the recording's begin: each half-way between two key frames
// (one every 2 s), so both sides decode the same run of pictures up to the target.
constexpr int kTargets[] = { 3, 7, 5, 1 };
constexpr int kSegmentSeconds = 8;

// One recording segment, a live clip and the device map, made once in a temporary folder.
struct Recording
{
    std::string folder;
    std::string path;
    std::string live;
    std::time_t begin = 0;
    bool ok = false;

    static Recording &Get()
    {
        static Recording recording;
        return recording;
    }

private:
    Recording()
    {
        char pattern[] = "/tmp/fluxar-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        std::system(("mkdir -p '" + folder + "/rec'").c_str());
        begin = std::time(nullptr) - 3600;
        std::tm tm {};
        localtime_r(&begin, &tm);
        char name[32];
        std::strftime(name, sizeof name, "%Y%m%d-%H%M%S.mp4", &tm);
        path = folder + "/rec/" + name;
        live = folder + "/live.mp4";
        const std::string encode
            = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=640x360:r=25:d=";
        ok = std::system((encode + std::to_string(kSegmentSeconds)
                 + " -c:v libx264 -preset veryfast -g 50 -keyint_min 50 -sc_threshold 0 -pix_fmt yuv420p '" + path
                 + "'")
                             .c_str())
                == 0
            && std::system((encode + "4 -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p '" + live + "'").c_str())
                == 0;
        std::ofstream(folder + "/Devices.json")
            << R"({"devices":[{"deviceId":"BENCH","channels":[{"channel":0,"live":"live.mp4","records":"rec"}]}]})";
    }
};

// The file opened once; each seek goes to a key frame before the target and decodes up to it.
class BareSeeker
{
public:
    explicit BareSeeker(const std::string &path)
    {
        if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0)
            return;
        avformat_find_stream_info(m_format, nullptr);
        m_index = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_index < 0)
            return;
        AVStream *stream = m_format->streams[m_index];
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        m_decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(m_decoder, stream->codecpar);
        avcodec_open2(m_decoder, codec, nullptr);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        m_timeBase = stream->time_base;
        m_start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    }
    ~BareSeeker()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
    }
    bool Ok() const { return m_decoder != nullptr; }
    // Decodes to the first picture at or after the offset; its timestamp, or -1.
    std::int64_t SeekTo(int seconds)
    {
        const std::int64_t target = m_start + av_rescale_q(seconds, AVRational { 1, 1 }, m_timeBase);
        av_seek_frame(m_format, m_index, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_decoder);
        while (av_read_frame(m_format, m_packet) >= 0) {
            const bool video = m_packet->stream_index == m_index;
            if (video)
                avcodec_send_packet(m_decoder, m_packet);
            av_packet_unref(m_packet);
            while (video && avcodec_receive_frame(m_decoder, m_frame) == 0) {
                const std::int64_t pts = m_frame->best_effort_timestamp;
                av_frame_unref(m_frame);
                if (pts >= target)
                    return pts;
            }
        }
        return -1;
    }

private:
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_decoder = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    AVRational m_timeBase { 1, 1 };
    std::int64_t m_start = 0;
    int m_index = -1;
};

// Wakes the benchmark when the player shows a picture (its text callback runs once a picture),
// and keeps the count of pictures the player had decoded by then.
struct Shown
{
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t decoded = 0;
    static void Callback(int handle, Fluxar::WindowHandle, Fluxar::PlayWndDrawFuncParam &param, void *user)
    {
        if (param.kind != 1)
            return;
        auto *self = static_cast<Shown *>(user);
        const std::uint64_t decoded = Fluxar::sim::FramesDecoded(handle);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->decoded = decoded;
        self->changed.notify_all();
    }
    // Waits for the picture of that time; the pictures decoded when it was shown, or 0.
    std::uint64_t WaitFor(int handle, std::int64_t ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return Fluxar::sim::FrameTimeMs(handle) == ms; })
            ? decoded
            : 0;
    }
};

// Waits until the player has decoded more than that many pictures: a paused player decodes the
// picture after the one a seek landed on, and then waits. Polled seldom, as this thread's
// wake-ups count in the process's time.
bool AwaitDecoded(int handle, std::uint64_t pictures)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Fluxar::sim::FramesDecoded(handle) <= pictures) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The player's status notices of one kind (live or playback). Given the player, it stops it from
// within the notice of its first picture, on the player's own thread, so that the player does no
// work past the picture a user waits for.
class Status : public Fluxar::IVideoObserver
{
public:
    explicit Status(int type, Fluxar::VideoPlay *stopAtFirstPicture = nullptr)
        : m_type(type)
        , m_stop(stopAtFirstPicture)
    {
    }
    void OnVideoObserverNotify(const Param &param) override
    {
        if (param.type != m_type)
            return;
        if (m_stop && param.state == Fluxar::NotifyState_Playing)
            m_stop->StopPlay();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = param.state;
        m_changed.notify_all();
    }
    // True once the player plays; false when it failed or after 10 s.
    bool WaitPlaying()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_state != -1; })
            && m_state == Fluxar::NotifyState_Playing;
    }

private:
    const int m_type;
    Fluxar::VideoPlay *const m_stop;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_state = -1;
};

// The library, reset and given the benchmark's device map.
Fluxar::IFluxar *StartLibrary()
{
    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap((Recording::Get().folder + "/Devices.json").c_str());
    library->InitApi("", 0, "", false);
    return library;
}

// A live pane's open, as the client makes it (a player at its own pace, started on the device's
// channel), against the bare open of the same clip, in alternating rounds. The player is
// destroyed, its thread's session awaited, before the clock is read.
void BM_OpenRounds(benchmark::State &state)
{
    if (!Recording::Get().ok)
        return state.SkipWithError("no clip");
    Fluxar::IFluxar *library = StartLibrary();
    Fluxar::sim::SetPacing(true);
    bench::AlternatingRounds(
        state, ProcessCpuSeconds,
        [&] {
            Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Live);
            Status status(Fluxar::Notify_LiveStatus, play);
            play->AddVideoObserver(&status);
            play->StartRealPlay("", "BENCH", 0, 0, false);
            const bool shown = status.WaitPlaying();
            library->DestroyVideoPlay(play);
            return shown;
        },
        [&] { return bench::BareFirstPicture(Recording::Get().live); });
}

// Seeks of the player and of the bare seeker to the same target in each round. The player's work
// for a seek: the pictures from the key frame to the one it lands on, and the next one, which the
// paused player decodes and holds back before it waits.
void BM_SeekRounds(benchmark::State &state)
{
    const Recording &recording = Recording::Get();
    if (!recording.ok)
        return state.SkipWithError("no recording");
    BareSeeker seeker(recording.path);
    if (!seeker.Ok())
        return state.SkipWithError("cannot open the recording");
    Fluxar::IFluxar *library = StartLibrary();
    Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
    Status playing(Fluxar::Notify_PlaybackStatus);
    Shown shown;
    play->AddVideoObserver(&playing);
    play->RegisterDrawFun(nullptr, &Shown::Callback, &shown);
    play->StartPlaybackByTime(0, "", "BENCH", 0, recording.begin, recording.begin + 3600);
    // Paused, the player shows only the pictures seeks land on.
    if (!playing.WaitPlaying() || play->Pause() != 0) {
        library->DestroyVideoPlay(play);
        return state.SkipWithError("the recording does not play");
    }
    const int handle = play->GetObjectHandle();
    // Each side takes the next target once a round, so both go to the same one.
    std::size_t playerNext = 0, bareNext = 0;
    bench::AlternatingRounds(
        state, ProcessCpuSeconds,
        [&] {
            const int target = kTargets[playerNext++ % std::size(kTargets)];
            play->Seek(target);
            const std::uint64_t landed = shown.WaitFor(handle, (std::int64_t(recording.begin) + target) * 1000);
            return landed && AwaitDecoded(handle, landed);
        },
        [&] { return seeker.SeekTo(kTargets[bareNext++ % std::size(kTargets)]) >= 0; });
    library->DestroyVideoPlay(play);
}

// Enough rounds that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_OpenRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_SeekRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

} // namespace

int main(int argc, char **argv)
{
    // The clips are made first, with every processor for the encoder.
    if (Recording::Get().ok && !bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the player's thread and the baseline may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRoundsRatio(
        reporter, "Open to first picture / bare open and first decode (alternating rounds)", "BM_OpenRounds", 1.5);
    bench::PrintRoundsRatio(reporter,
        "Seek to first picture on a playing recording / bare seek and decode (alternating rounds)", "BM_SeekRounds",
        1.5);
    Fluxar::sim::Reset();
    if (Recording::Get().folder.rfind("/tmp/fluxar-bench-", 0) == 0)
        std::system(("rm -rf '" + Recording::Get().folder + "'").c_str());
    return 0;
}
