// Players of the media library drawing into X windows, against FFmpeg used directly in the same run:
// - CPU per picture drawn (the whole process, the players' threads included) against bare
//   libavcodec decode loops of the same clip at the same pace (limit 1.3x): 1, 4 and 16 panes of a
//   640 x 360 sub-stream in 320 x 180 windows; 36 and 64 panes of it laid out in a 1920 x 1080 view
//   (320 x 180 and 240 x 135); 4 panes of a 1920 x 1080 main stream in that view (960 x 540). A
//   pane shows 25 pictures a second, as a camera sends them, and so does each bare loop: a decoder
//   that waits 40 ms between pictures finds its caches cold every time, which costs the same with
//   or without a player around it. The bare loops run on as many threads as there are panes, in
//   rounds with the players (three of each). The ratio must not grow with the pane count: 64 panes
//   within 10 % of 4. Beside it, for reference, the same CPU against one bare loop decoding back to
//   back (hot caches, no pace).
// - 64 panes of the sub-stream at their own pace (25 pictures a second) for 10 s: the share of
//   pictures shown on time, i.e. drawn before the next one was due (at least 98 %).
// (A player's open to its first picture is bench_playback's.)
// Without an X server the players decode but draw nothing: the run says so and prints no ratio
// for drawing (scripts/bench runs it under Xvfb).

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
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::ProcessCpuSeconds;

constexpr int kClipFrames = 100; // 4 s at 25 pictures a second
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr double kPictureLimit = 1.3;
constexpr double kPaneGrowthLimit = 1.1; // 64 panes against 4
constexpr double kOnTimeShare = 0.98;
constexpr int kOnTimeSeconds = 10;
// Rounds of bare loops and players for each pane count: one goes through the clip (4 s), and a
// single one swings with whatever else the machine does meanwhile.
constexpr int kRounds = 3;
const char kDevice[] = "BENCH";

// The clips (channel 0 the sub-stream, channel 1 the main stream) and the device map, made once
// in a temporary folder.
struct Clips
{
    std::string folder;
    std::string paths[2];
    bool ok = false;

    static Clips &Get()
    {
        static Clips clips;
        return clips;
    }

private:
    Clips()
    {
        char pattern[] = "/tmp/fluxar-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        const char *sizes[2] = { "640x360", "1920x1080" };
        ok = true;
        for (int clip = 0; clip < 2; ++clip) {
            paths[clip] = folder + "/clip" + std::to_string(clip) + ".mp4";
            ok = ok
                && std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s="
                       + std::string(sizes[clip]) + ":r=25:d=4 -c:v libx264 -preset veryfast -g 25 "
                       + "-pix_fmt yuv420p '" + paths[clip] + "'")
                                   .c_str())
                    == 0;
        }
        std::ofstream(folder + "/Devices.json")
            << R"({"devices":[{"deviceId":")" << kDevice << R"(","channels":[{"channel":0,"live":"clip0.mp4"},)"
            << R"({"channel":1,"live":"clip1.mp4"}]}]})";
    }
};

// Opens the clip and decodes it to the end; paced, each picture is held until its time, counted
// from the first.
int BareDecode(const std::string &path, bool paced = false)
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
    const double unit = av_q2d(format->streams[index]->time_base);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t firstPts = AV_NOPTS_VALUE;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++frames;
                if (paced && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                    if (firstPts == AV_NOPTS_VALUE)
                        firstPts = frame->best_effort_timestamp;
                    std::this_thread::sleep_until(start
                        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(double(frame->best_effort_timestamp - firstPts) * unit)));
                }
            }
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    while (avcodec_receive_frame(decoder, frame) == 0)
        ++frames;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return frames;
}

Fluxar::IFluxar *Library()
{
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    static bool started = [&] {
        library->SetDeviceMap((Clips::Get().folder + "/Devices.json").c_str());
        library->InitApi("", 0, "", false);
        return true;
    }();
    (void)started;
    return library;
}

xcb_connection_t *Display()
{
    static xcb_connection_t *connection = [] {
        xcb_connection_t *made = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
        if (made && xcb_connection_has_error(made)) {
            xcb_disconnect(made);
            made = nullptr;
        }
        return made;
    }();
    return connection;
}

bool HaveX() { return Display() != nullptr; }

// The panes' windows, laid out in a grid from the screen's top-left corner and mapped; handles 0
// without an X server (the players then keep their pictures). Destroyed with the object.
class Panes
{
public:
    Panes(int count, int width, int height)
        : m_windows(std::size_t(count), 0)
    {
        xcb_connection_t *connection = Display();
        if (!connection)
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const int columns = std::max(1, kViewWidth / width);
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(i % columns * width),
                std::int16_t(i / columns * height), std::uint16_t(width), std::uint16_t(height), 0,
                XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            xcb_map_window(connection, window);
            m_windows[std::size_t(i)] = window;
        }
        xcb_flush(connection);
    }
    ~Panes()
    {
        if (xcb_connection_t *connection = Display()) {
            for (Fluxar::WindowHandle window : m_windows)
                xcb_destroy_window(connection, xcb_window_t(window));
            xcb_flush(connection);
        }
    }
    Fluxar::WindowHandle operator[](int i) const { return m_windows[std::size_t(i)]; }

private:
    std::vector<Fluxar::WindowHandle> m_windows;
};

// Players of one channel, one per pane, started at once; stopped and destroyed with the object.
class Players
{
public:
    Players(const Panes &panes, int count, int channel)
    {
        Fluxar::IFluxar *library = Library();
        for (int i = 0; i < count; ++i) {
            Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
            play->InitVideoPlay(panes[i]);
            play->StartRealPlay("", kDevice, channel, 0, false);
            m_players.push_back(play);
        }
    }
    ~Players()
    {
        for (Fluxar::VideoPlay *play : m_players)
            play->StopPlay();
        for (Fluxar::VideoPlay *play : m_players)
            Library()->DestroyVideoPlay(play);
    }
    // The sum of a counter over the players.
    std::uint64_t Sum(std::uint64_t (*counter)(int)) const
    {
        std::uint64_t sum = 0;
        for (Fluxar::VideoPlay *play : m_players)
            sum += counter(play->GetObjectHandle());
        return sum;
    }
    // Waits until every player has that many pictures of the counter; false after the limit.
    bool AwaitEach(std::uint64_t (*counter)(int), std::uint64_t pictures, std::chrono::seconds limit) const
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (Fluxar::VideoPlay *play : m_players) {
            while (counter(play->GetObjectHandle()) < pictures) {
                if (std::chrono::steady_clock::now() > until)
                    return false;
                usleep(100000); // seldom: this thread's wake-ups count in the process's time
            }
        }
        return true;
    }

private:
    std::vector<Fluxar::VideoPlay *> m_players;
};

// The processor time of the whole process per picture, in nanoseconds: per decoded picture for
// the bare loop, per picture drawn for the players.
constexpr const char *kPictureCpu = "cpu_ns_per_picture";
// The same for the bare loops at the players' pace.
constexpr const char *kBarePictureCpu = "bare_ns_per_picture";

void BM_BareDecode(benchmark::State &state)
{
    if (!Clips::Get().ok)
        return state.SkipWithError("no clip");
    const std::string &path = Clips::Get().paths[state.range(0)];
    double cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        frames += BareDecode(path);
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters[kPictureCpu] = cpu * 1e9 / double(frames);
}

// As many bare loops as panes, each on a thread of its own going once through the clip at 25
// pictures a second; the pictures decoded, and the process's processor time added to *cpu.
long BarePaced(const std::string &path, int loops, double *cpu)
{
    std::vector<int> decoded(std::size_t(loops), 0);
    const double before = ProcessCpuSeconds();
    std::vector<std::thread> threads;
    for (int i = 0; i < loops; ++i)
        threads.emplace_back([&, i] { decoded[std::size_t(i)] = BareDecode(path, true); });
    for (std::thread &thread : threads)
        thread.join();
    *cpu += ProcessCpuSeconds() - before;
    long frames = 0;
    for (int count : decoded)
        frames += count;
    return frames;
}

int Columns(int panes) { return std::max(1, int(std::lround(std::sqrt(double(panes))))); }

// Panes of one clip (channel 0 the sub-stream, 1 the main stream), each playing it once through at
// its own pace, as for a user: a pane that falls behind drops pictures, which then count against
// it (their decoding is spent for nothing). Up to 16 sub-stream panes have windows of 320 x 180;
// more, and the main stream, are laid out in the 1920 x 1080 view. Each round runs the bare loops
// and then the players, so that both meet the machine in the same state; the ratio is of the sums.
void BM_Panes(benchmark::State &state)
{
    if (!Clips::Get().ok)
        return state.SkipWithError("no clip");
    const int panes = int(state.range(0));
    const int channel = int(state.range(1));
    const int columns = Columns(panes);
    const bool view = channel == 1 || panes > 16;
    const int width = view ? kViewWidth / columns : 320, height = view ? kViewHeight / columns : 180;
    Library();
    Fluxar::sim::SetPacing(true);
    const Panes windows(panes, width, height);
    double bareCpu = 0, cpu = 0;
    long bareFrames = 0;
    std::uint64_t decoded = 0, drawn = 0;
    for (auto _ : state) {
        bareFrames += BarePaced(Clips::Get().paths[channel], panes, &bareCpu);
        const double before = ProcessCpuSeconds();
        {
            const Players players(windows, panes, channel);
            // The live source loops: each pane goes at least once through the clip.
            if (!players.AwaitEach(Fluxar::sim::FramesDecoded, kClipFrames, std::chrono::seconds(120)))
                return state.SkipWithError("the panes stalled");
            decoded += players.Sum(Fluxar::sim::FramesDecoded);
            drawn += players.Sum(Fluxar::sim::FramesDrawn);
        }
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters[kPictureCpu] = cpu * 1e9 / double(drawn ? drawn : 1);
    state.counters[kBarePictureCpu] = bareCpu * 1e9 / double(bareFrames ? bareFrames : 1);
    state.counters["not_drawn"] = benchmark::Counter(double(decoded - drawn), benchmark::Counter::kAvgIterations);
    state.SetLabel(
        HaveX() ? std::to_string(width) + "x" + std::to_string(height) + " X windows" : "no X server: nothing drawn");
}

// 64 panes of the sub-stream at their own pace: the share of pictures drawn on time over 10 s,
// counted from the moment every pane shows its first picture.
void BM_OnTime(benchmark::State &state)
{
    if (!Clips::Get().ok)
        return state.SkipWithError("no clip");
    Library();
    Fluxar::sim::SetPacing(true);
    const int panes = int(state.range(0));
    const int columns = Columns(panes);
    const Panes windows(panes, kViewWidth / columns, kViewHeight / columns);
    double share = 0;
    for (auto _ : state) {
        const Players players(windows, panes, 0);
        if (!players.AwaitEach(Fluxar::sim::FramesDrawn, 1, std::chrono::seconds(30)))
            return state.SkipWithError("the panes did not start");
        const std::uint64_t decoded = players.Sum(Fluxar::sim::FramesDecoded);
        const std::uint64_t onTime = players.Sum(Fluxar::sim::FramesOnTime);
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(kOnTimeSeconds));
        state.SetIterationTime(ProcessCpuSeconds() - before);
        const std::uint64_t due = players.Sum(Fluxar::sim::FramesDecoded) - decoded;
        share = due ? double(players.Sum(Fluxar::sim::FramesOnTime) - onTime) / double(due) : 0.0;
        state.counters["pictures"] = double(due);
    }
    state.counters["on_time_share"] = share;
    state.SetLabel(HaveX() ? "drawn into X windows" : "no X server: nothing drawn");
}

BENCHMARK(BM_BareDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Panes)
    ->Args({ 1, 0 })
    ->Args({ 4, 0 })
    ->Args({ 16, 0 })
    ->Args({ 36, 0 })
    ->Args({ 64, 0 })
    ->Args({ 4, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kRounds);
BENCHMARK(BM_OnTime)->Arg(64)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;

    if (!HaveX()) {
        std::printf("No X server (DISPLAY): the panes decoded without drawing, so no ratio for drawing is given.\n");
    } else {
        const double hot[2]
            = { reporter.Counter("BM_BareDecode/0", kPictureCpu), reporter.Counter("BM_BareDecode/1", kPictureCpu) };
        // Players against the bare loops at their pace, and (for reference) against the hot loop.
        const auto ratio = [&](const std::string &what, const std::string &run, int clip) {
            const double measured = reporter.Counter(run, kPictureCpu);
            const double paced = reporter.Counter(run, kBarePictureCpu);
            bench::PrintRatio(("CPU per picture drawn, " + what + " / bare decode at the same pace").c_str(), measured,
                paced, kPictureLimit);
            if (measured > 0 && hot[clip] > 0)
                std::printf("    (against the bare decode back to back: %.2fx)\n", measured / hot[clip]);
            return measured > 0 && paced > 0 ? measured / paced : -1.0;
        };
        double ratios[65] = {};
        for (int panes : { 1, 4, 16, 36, 64 })
            ratios[panes]
                = ratio(std::to_string(panes) + " pane(s) of 640x360", "BM_Panes/" + std::to_string(panes) + "/0", 0);
        ratio("4 panes of 1920x1080", "BM_Panes/4/1", 1);
        if (ratios[64] > 0 && ratios[4] > 0)
            bench::PrintRatio(
                "CPU ratio per picture drawn, 64 panes / 4 panes of 640x360", ratios[64], ratios[4], kPaneGrowthLimit);
        const double share = reporter.Counter("BM_OnTime/64", "on_time_share");
        if (share >= 0)
            std::printf("Pictures shown on time, 64 panes over %d s: %.1f %% (at least %.0f %%) %s\n", kOnTimeSeconds,
                share * 100.0, kOnTimeShare * 100.0, share >= kOnTimeShare ? "ok" : "UNDER THE LIMIT");
    }
    Fluxar::sim::Reset();
    if (Clips::Get().folder.rfind("/tmp/fluxar-bench-", 0) == 0)
        std::system(("rm -rf '" + Clips::Get().folder + "'").c_str());
    return 0;
}
