// A store list of 64 channels opened by the page, against the media library's and FFmpeg's bare
// opens of the same clip, in the same run (the view is shown on the offscreen platform, as a
// user's view is on screen, so Qt paints the panes, but no player draws into an X window: drawing
// is bench_video's):
// - from the page call (its text) to the 64th pane's first picture, against 64 bare
//   open-and-first-decode calls run at once on threads of their own, as the players run (limit
//   1.5x: a user waits for pictures, not for calls to return), in alternating rounds on the
//   processor time of the whole process, so that the players' threads count;
// - beside it, the former measure: the page call's own processor time (right after the 64th
//   StartRealPlay), against 64 players made and started with StartRealPlay and nothing else.
// Each open starts a player on a small clip; all of them are stopped outside the measured span.
// The process keeps to one processor: the players' threads and the bare openers then run on the
// same core, and while the benchmark's thread reads the process's clock no other thread runs, so
// the clock holds all their work (Linux adds a running thread's time only at its stop or a tick).

#include "BareFFmpeg.h"
#include "BenchRatio.h"
#include "BenchRounds.h"
#include "Browser/PageCall.h"
#include "CommonModule/LocalConfig.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "ProcessCpu.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/VogGlobal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kChannels = 64;
constexpr double kRatioLimit = 1.5;
constexpr auto kWaitLimit = std::chrono::seconds(20);
// The GUI thread's processor time in the page call of BM_StoreListRounds (milliseconds, the median
// of the rounds): what the opens cost the thread that also paints and answers the user.
constexpr const char *kCallCpu = "call_cpu_ms";
const char kDevice[] = "STORE";

// The clip, the device map and the shipped split layouts in a folder of their own, which
// becomes the working folder (the views read their layouts from it).
struct Store
{
    QTemporaryDir folder;
    std::string clip;
    bool ok = false;
    // Without the layouts every slider entry has no panes: the list would grow nothing and open
    // nothing, which says nothing about the road being measured.
    bool layouts = false;

    static Store &Get()
    {
        static Store store;
        return store;
    }

private:
    Store()
    {
        layouts = true;
        for (const char *name : { "VideoWndSplit.xml", "RecordWndSplit.xml" })
            layouts = QFile::copy(QStringLiteral(NIMBREL_LAYOUT_FOLDER "/") + name, folder.filePath(name)) && layouts;
        // The skin as beside the program and chosen as at start-up: the panes' loading animation
        // is read from it.
        QFile::link(QStringLiteral(NIMBREL_LAYOUT_FOLDER "/Skin"), folder.filePath("Skin"));
        VogGUI::SetSkinVersion(LocalConfig::Instance()->GetSkinPath());
        clip = folder.filePath("clip.mp4").toStdString();
        ok = std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=160x120:r=25:d=4 "
                          "-c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p '"
                 + clip + "'")
                             .c_str())
            == 0;
        QJsonArray channels;
        for (int channel = 0; channel < kChannels; ++channel)
            channels.append(QJsonObject { { "channel", channel }, { "live", "clip.mp4" } });
        QFile map(folder.filePath("Devices.json"));
        ok = ok && map.open(QIODevice::WriteOnly)
            && map.write(QJsonDocument(
                   QJsonObject { { "devices",
                       QJsonArray { QJsonObject { { "deviceId", kDevice }, { "channels", channels } } } } })
                             .toJson())
                > 0;
        map.close();
        ok = ok && QDir::setCurrent(folder.path());
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(folder.filePath("Devices.json").toLocal8Bit().constData());
        library->InitApi("", 0, "", false);
    }
};

// The page's "OpenVideo" of a whole store: every channel into the next pane.
QString StoreListCall()
{
    QJsonArray channels;
    for (int channel = 0; channel < kChannels; ++channel) {
        channels.append(QJsonObject { { "wndID", -1 }, { "deviceID", kDevice }, { "channelID", channel },
            { "token", "tok" }, { "shopCode", "S1" }, { "shopName", "Shop" },
            { "channelName", QStringLiteral("Channel %1").arg(channel) }, { "isOnline", 1 }, { "accessSource", 0 },
            { "module", 0 } });
    }
    const QJsonObject call { { "method", "OpenVideo" }, { "id", 3 }, { "async", false },
        { "params", QJsonObject { { "isStore", true }, { "channels", channels } } } };
    return QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
}

// One thread a channel, started before the measure (the library's players also start on threads
// that are already there); each round, every thread opens the clip and decodes its first picture.
class BareOpeners
{
public:
    explicit BareOpeners(const std::string &path)
    {
        for (int i = 0; i < kChannels; ++i)
            m_threads.emplace_back([this, path] { Loop(path); });
        // A new thread's first allocations cost more than an open: one round off the record.
        Round();
    }
    ~BareOpeners()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }
    // Runs one round; false when some open failed.
    bool Round()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_round;
        m_done = 0;
        m_failed = false;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_done == kChannels; });
        return !m_failed;
    }

private:
    void Loop(const std::string &path)
    {
        int seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_quit || m_round != seen; });
            if (m_quit)
                return;
            seen = m_round;
            lock.unlock();
            const bool decoded = bench::BareFirstPicture(path);
            lock.lock();
            m_failed = m_failed || !decoded;
            if (++m_done == kChannels)
                m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
    int m_round = 0;
    int m_done = 0;
    bool m_failed = false;
    bool m_quit = false;
};

// Waits for every player's first picture. Polled each millisecond: this thread's wake-ups count
// in the process's time, and the benchmark's one processor is the players' meanwhile.
bool AwaitFirstPictures(const std::vector<int> &handles, std::chrono::steady_clock::time_point start)
{
    for (int handle : handles) {
        while (Fluxar::sim::FramesDrawn(handle) == 0) {
            if (std::chrono::steady_clock::now() - start > kWaitLimit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// The players of the view's first panes.
std::vector<int> OpenedHandles(VideoManager &view)
{
    std::vector<int> handles;
    for (int pane = 0; pane < kChannels; ++pane) {
        const PlayWndInfo info = view.GetPlayWndInfo(pane);
        if (info.pVideoPlay)
            handles.push_back(info.playHandle);
    }
    return handles;
}

// The store list from the page call to the 64th first picture, and the 64 bare opens, in
// alternating rounds; off the clock the view closes every pane and runs what the call queued, the
// round waits until the library has no player left, so that no side pays for the other's, and the
// view goes back to its small layout.
void BM_StoreListRounds(benchmark::State &state)
{
    if (!Store::Get().ok)
        return state.SkipWithError("no clip");
    if (!Store::Get().layouts)
        return state.SkipWithError("the shipped split layouts were not found at " NIMBREL_LAYOUT_FOLDER);
    const QString text = StoreListCall();
    auto view = std::make_unique<VideoManager>(nullptr, nullptr, 0);
    view->resize(1280, 720);
    // On screen as a user's view is: what each open changes is painted.
    view->show();
    view->SetMediaLibrary(Fluxar::IFluxar::GetInstance(), 0);
    view->CreatePlayWnds(VideoManager::kMaxPanes, false);
    // A 64-bit client never refuses an open for memory; the comparison is about the road.
    view->Set64BitOs(true);
    BareOpeners openers(Store::Get().clip);
    // A small layout, set as the user does on the tool bar's slider: the list grows it.
    const auto smallLayout = [&view] {
        view->GetPlaybar()->SetSplitValue(1);
        view->SetActiveWnd(0, false);
        QCoreApplication::processEvents();
    };
    smallLayout();
    std::vector<double> callCpu;
    bench::AlternatingRounds(
        state, bench::ProcessCpuSeconds,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = bench::ThreadCpuSeconds();
            QJsonObject call;
            if (PageCall::Parse(text, call) == PageCall::Check::Valid) {
                const PageCall::Call taken = PageCall::Take(call);
                view->RPCCallHandler(taken.method, taken.id, taken.async, taken.params.toObject());
            }
            callCpu.push_back(bench::ThreadCpuSeconds() - cpuStart);
            // The players' first pictures, watched without running the view's queued notices (they
            // would be the next thing the GUI thread does, after the call).
            const std::vector<int> handles = OpenedHandles(*view);
            if (int(handles.size()) != kChannels) {
                const std::string opened = "only " + std::to_string(handles.size()) + " of the channels opened into "
                    + std::to_string(view->GetPaneCount()) + " panes";
                state.SkipWithError(opened.c_str());
                return false;
            }
            if (!AwaitFirstPictures(handles, start)) {
                state.SkipWithError("a pane showed no picture");
                return false;
            }
            return true;
        },
        [&] { return openers.Round(); },
        [&] {
            view->CloseAllVideo(QString());
            QCoreApplication::processEvents();
            const auto until = std::chrono::steady_clock::now() + kWaitLimit;
            while (Fluxar::sim::LivePlayers() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            smallLayout();
        });
    state.counters[kCallCpu] = bench::Median(callCpu) * 1e3;
    view->ReleaseMediaLibrary();
}

// 64 players made and started, on the benchmark thread's processor time, as the page call's own
// time is counted.
void BM_BareStartRealPlay(benchmark::State &state)
{
    if (!Store::Get().ok)
        return state.SkipWithError("no clip");
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    for (auto _ : state) {
        std::vector<Fluxar::VideoPlay *> players;
        const double start = bench::ThreadCpuSeconds();
        for (int channel = 0; channel < kChannels; ++channel) {
            players.push_back(library->CreateVideoPlay(0));
            players.back()->InitVideoPlay(0);
            benchmark::DoNotOptimize(players.back()->StartRealPlay("tok", kDevice, channel, 1, false));
        }
        state.SetIterationTime(bench::ThreadCpuSeconds() - start);
        for (Fluxar::VideoPlay *player : players) {
            player->StopPlay();
            library->DestroyVideoPlay(player);
        }
    }
}

// Enough rounds that a few caught by a busy moment leave the median alone.
BENCHMARK(BM_StoreListRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_BareStartRealPlay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    // The panes are offscreen widgets: their window handles are no X windows the library could
    // draw into, even when scripts/bench runs the benchmarks under an X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
    QApplication app(argc, argv);
    // The clip is made first, with every processor for the encoder.
    if (Store::Get().ok && !bench::KeepOnOneProcessor())
        std::printf("Cannot keep to one processor: the players and the bare openers may meet different cores.\n");
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRoundsRatio(reporter,
        "Store list of 64 channels from the page to the 64th first picture / 64 bare opens and first decodes "
        "(CPU time, alternating rounds)",
        "BM_StoreListRounds", kRatioLimit);
    const double callMs = reporter.Counter("BM_StoreListRounds", kCallCpu);
    const double bareStarts = reporter.Nanoseconds("BM_BareStartRealPlay");
    if (callMs > 0 && bareStarts > 0)
        std::printf("Beside it, the page call / 64 bare StartRealPlay calls (CPU time of the calling thread): %.2fx\n",
            callMs * 1e6 / bareStarts);
    Fluxar::sim::Reset();
    return 0;
}
