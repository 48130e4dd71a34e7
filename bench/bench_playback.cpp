// Seeking in a recording the media library plays, against FFmpeg used directly in the same run:
// processor time from a seek to the picture it lands on, on a playing (paused) recording, against
// a bare libavformat seek and libavcodec decode to the same picture of the same file (limit 1.5x).
// Both count the processor time of the whole process, so the player's own thread counts.

#include "BenchRatio.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

using bench::ProcessCpuSeconds;

// Seek targets, in seconds from the recording's begin: each half-way between two key frames
// (one every 2 s), so both sides decode the same run of pictures up to the target.
constexpr int kTargets[] = { 3, 7, 5, 1 };
constexpr int kSegmentSeconds = 8;

// One recording segment and the device map, made once in a temporary folder.
struct Recording
{
    std::string folder;
    std::string path;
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
        ok = std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=640x360:r=25:d="
                 + std::to_string(kSegmentSeconds)
                 + " -c:v libx264 -preset veryfast -g 50 -keyint_min 50 -sc_threshold 0 -pix_fmt yuv420p '" + path
                 + "'")
                             .c_str())
            == 0;
        std::ofstream(folder + "/Devices.json")
            << R"({"devices":[{"deviceId":"BENCH","channels":[{"channel":0,"live":"none.mp4","records":"rec"}]}]})";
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

// Wakes the benchmark when the player shows a picture (its text callback runs once a picture).
struct Shown
{
    std::mutex mutex;
    std::condition_variable changed;
    int handle = 0;
    static void Callback(int handle, Fluxar::WindowHandle, Fluxar::PlayWndDrawFuncParam &param, void *user)
    {
        if (param.kind != 1)
            return;
        auto *self = static_cast<Shown *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->handle = handle;
        self->changed.notify_all();
    }
    bool WaitFor(int handle, std::int64_t ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return Fluxar::sim::FrameTimeMs(handle) == ms; });
    }
};

class Playing : public Fluxar::IVideoObserver
{
public:
    void OnVideoObserverNotify(const Param &param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (param.type == Fluxar::Notify_PlaybackStatus)
            state = param.state;
        changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return state != -1; }) && state == 3;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int state = -1;
};

void BM_BareSeek(benchmark::State &state)
{
    if (!Recording::Get().ok)
        return state.SkipWithError("no recording");
    BareSeeker seeker(Recording::Get().path);
    if (!seeker.Ok())
        return state.SkipWithError("cannot open the recording");
    std::size_t next = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        benchmark::DoNotOptimize(seeker.SeekTo(kTargets[next++ % std::size(kTargets)]));
        state.SetIterationTime(ProcessCpuSeconds() - before);
    }
}

void BM_PlayerSeek(benchmark::State &state)
{
    const Recording &recording = Recording::Get();
    if (!recording.ok)
        return state.SkipWithError("no recording");
    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap((recording.folder + "/Devices.json").c_str());
    library->InitApi("", 0, "", false);
    Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
    Playing playing;
    Shown shown;
    play->AddVideoObserver(&playing);
    play->RegisterDrawFun(nullptr, &Shown::Callback, &shown);
    play->StartPlaybackByTime(0, "", "BENCH", 0, recording.begin, recording.begin + 3600);
    // Paused, the player shows the picture a seek lands on and then waits: nothing else runs.
    if (!playing.Wait() || play->Pause() != 0) {
        library->DestroyVideoPlay(play);
        return state.SkipWithError("the recording does not play");
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const int target = kTargets[next++ % std::size(kTargets)];
        const double before = ProcessCpuSeconds();
        play->Seek(target);
        if (!shown.WaitFor(play->GetObjectHandle(), (std::int64_t(recording.begin) + target) * 1000)) {
            state.SkipWithError("the seek did not land");
            break;
        }
        state.SetIterationTime(ProcessCpuSeconds() - before);
    }
    library->DestroyVideoPlay(play);
}

BENCHMARK(BM_BareSeek)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_PlayerSeek)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRatio(reporter, "Seek to first picture on a playing recording / bare seek and decode", "BM_PlayerSeek",
        "BM_BareSeek", 1.5);
    Fluxar::sim::Reset();
    if (Recording::Get().folder.rfind("/tmp/fluxar-bench-", 0) == 0)
        std::system(("rm -rf '" + Recording::Get().folder + "'").c_str());
    return 0;
}
