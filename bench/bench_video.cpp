// Players of the media library on a clip, against FFmpeg used directly in the same run:
// - CPU per decoded picture of 1, 4 and 16 panes (each decoding and, with an X server, drawing
//   into its own window) against a bare libavcodec decode loop of the clip (limit 1.3x);
// - open to first picture of a local clip against a bare open and first decode (limit 1.5x).
// Both compare processor time of the whole process, so the players' own threads count.

#include "BenchRatio.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::ProcessCpuSeconds;

constexpr int kClipFrames = 100; // 4 s at 25 pictures a second

// The clip and the device map, made once in a temporary folder.
struct Clip
{
    std::string folder;
    std::string path;
    bool ok = false;

    static Clip &Get()
    {
        static Clip clip;
        return clip;
    }

private:
    Clip()
    {
        char pattern[] = "/tmp/fluxar-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        path = folder + "/clip.mp4";
        ok = std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=640x360:r=25:d=4 "
                          "-c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p '"
                 + path + "'")
                             .c_str())
            == 0;
        std::ofstream(folder + "/Devices.json")
            << R"({"devices":[{"deviceId":"BENCH","channels":[{"channel":0,"live":"clip.mp4"}]}]})";
    }
};

// Opens the clip and decodes until the first picture (first = true) or to the end.
int BareDecode(const std::string &path, bool first)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    decoder->thread_count = 1;
    avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int frames = 0;
    bool done = false;
    while (!done && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++frames;
                done = first;
            }
        }
        av_packet_unref(packet);
    }
    if (!first) {
        avcodec_send_packet(decoder, nullptr);
        while (avcodec_receive_frame(decoder, frame) == 0)
            ++frames;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return frames;
}

class FirstPicture : public Fluxar::IVideoObserver
{
public:
    void OnVideoObserverNotify(const Param &param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (param.type == 0)
            state = param.state;
        changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return state >= 3; }) && state == 3;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int state = -1;
};

Fluxar::IFluxar *Library()
{
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    static bool started = [&] {
        library->SetDeviceMap((Clip::Get().folder + "/Devices.json").c_str());
        library->InitApi("", 0, "", false);
        return true;
    }();
    (void)started;
    return library;
}

// Windows for the panes when an X server is there; none otherwise (players then keep pictures).
std::vector<Fluxar::WindowHandle> Windows(int count)
{
    static xcb_connection_t *connection = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
    static std::vector<Fluxar::WindowHandle> made;
    if (!connection || xcb_connection_has_error(connection))
        return std::vector<Fluxar::WindowHandle>(std::size_t(count), 0);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    while (int(made.size()) < count) {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 180, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection, window);
        made.push_back(window);
    }
    xcb_flush(connection);
    return std::vector<Fluxar::WindowHandle>(made.begin(), made.begin() + count);
}

// The processor time of the whole process per decoded picture, in nanoseconds.
constexpr const char *kPictureCpu = "cpu_ns_per_picture";

void BM_BareDecode(benchmark::State &state)
{
    if (!Clip::Get().ok)
        return state.SkipWithError("no clip");
    double cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        frames += BareDecode(Clip::Get().path, false);
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters[kPictureCpu] = cpu * 1e9 / double(frames);
}

void BM_Panes(benchmark::State &state)
{
    if (!Clip::Get().ok)
        return state.SkipWithError("no clip");
    Fluxar::IFluxar *library = Library();
    Fluxar::sim::SetPacing(false);
    const int panes = int(state.range(0));
    const std::vector<Fluxar::WindowHandle> windows = Windows(panes);
    double cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        std::vector<Fluxar::VideoPlay *> players;
        for (int i = 0; i < panes; ++i) {
            Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
            play->InitVideoPlay(windows[std::size_t(i)]);
            play->StartRealPlay("", "BENCH", 0, 0, false);
            players.push_back(play);
        }
        // Each pane goes once through the clip (the live source then loops).
        for (Fluxar::VideoPlay *play : players) {
            while (Fluxar::sim::FramesDrawn(play->GetObjectHandle()) < std::uint64_t(kClipFrames))
                usleep(5000);
        }
        for (Fluxar::VideoPlay *play : players)
            play->StopPlay();
        for (Fluxar::VideoPlay *play : players) {
            frames += long(Fluxar::sim::FramesDecoded(play->GetObjectHandle()));
            library->DestroyVideoPlay(play);
        }
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters[kPictureCpu] = cpu * 1e9 / double(frames);
    state.SetLabel(windows.front() ? "drawn into X windows" : "no X server: pictures kept");
}

// Opens are compared by the processor time they take (the player's thread included), which a
// busy machine disturbs less than the time on the clock.
void BM_BareOpen(benchmark::State &state)
{
    if (!Clip::Get().ok)
        return state.SkipWithError("no clip");
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        benchmark::DoNotOptimize(BareDecode(Clip::Get().path, true));
        state.SetIterationTime(ProcessCpuSeconds() - before);
    }
}

void BM_PlayerOpen(benchmark::State &state)
{
    if (!Clip::Get().ok)
        return state.SkipWithError("no clip");
    Fluxar::IFluxar *library = Library();
    // Paced: after its first picture the player waits for the next one's time instead of
    // decoding on while the measurement is read.
    Fluxar::sim::SetPacing(true);
    for (auto _ : state) {
        FirstPicture observer;
        const double before = ProcessCpuSeconds();
        Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
        play->AddVideoObserver(&observer);
        play->StartRealPlay("", "BENCH", 0, 0, false);
        if (!observer.Wait())
            state.SkipWithError("no picture");
        state.SetIterationTime(ProcessCpuSeconds() - before);
        library->DestroyVideoPlay(play);
    }
}

BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Panes)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareOpen)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_PlayerOpen)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;

    const double bareDecode = reporter.Counter("BM_BareDecode", kPictureCpu);
    for (const char *panes : { "1", "4", "16" })
        bench::PrintRatio((std::string("CPU per picture, ") + panes + " pane(s) / bare decode").c_str(),
            reporter.Counter(std::string("BM_Panes/") + panes, kPictureCpu), bareDecode, 1.3);
    // The opens measure their own (processor) time.
    bench::PrintRatio(
        reporter, "Open to first picture / bare open and first decode", "BM_PlayerOpen", "BM_BareOpen", 1.5);
    Fluxar::sim::Reset();
    if (Clip::Get().folder.rfind("/tmp/fluxar-bench-", 0) == 0)
        std::system(("rm -rf '" + Clip::Get().folder + "'").c_str());
    return 0;
}
