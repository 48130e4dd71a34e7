// The video tour pre-opens a pane's next channel so that the step shows it without the wait of an
// open. Measured on one pane of a live view, both replacing the clip the pane plays:
// - wall time from SwapPreOpenVideo (the pre-opened player at its first picture) to the first
//   picture drawn for the pane;
// - wall time from OpenVideo of the same clip (720p, as cameras send) to its first picture drawn
//   for the pane.
// The swap must stay within 0.2x of the open.

#include "BenchRatio.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/PlayWndInfo.h"
#include "VideoWnd/VideoManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPane = 0;
constexpr auto kWaitLimit = std::chrono::seconds(10);

// The clip, the device map and the view, made once; the working folder is a temporary one, so
// the settings the view reads and writes stay there.
struct Tour
{
    QTemporaryDir folder;
    std::unique_ptr<VideoManager> view;
    bool ok = false;

    static Tour &Get()
    {
        static Tour tour;
        return tour;
    }

private:
    Tour()
    {
        const std::string path = folder.path().toStdString();
        QDir::setCurrent(folder.path());
        ok = std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=25:d=4 "
                          "-c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p '"
                 + path + "/clip.mp4'")
                             .c_str())
            == 0;
        std::ofstream(path + "/Devices.json")
            << R"({"devices":[{"deviceId":"BENCH","channels":[{"channel":0,"live":"clip.mp4"}]}]})";
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap((path + "/Devices.json").c_str());
        library->InitApi("", 0, "", false);
        view = std::make_unique<VideoManager>(nullptr, nullptr, 10);
        view->resize(640, 400);
        view->SetMediaLibrary(library, 0);
        view->CreatePlayWnds(4, false);
        view->show();
        QApplication::processEvents();
    }
};

PlayWndInfo Pane() { return Tour::Get().view->GetPlayWndInfo(kPane); }

// Spins (delivering the view's queued notices) until the check holds; false after the limit.
template <class Check> bool Await(Check check)
{
    const Clock::time_point limit = Clock::now() + kWaitLimit;
    while (!check()) {
        if (Clock::now() > limit)
            return false;
        QApplication::processEvents();
        std::this_thread::yield();
    }
    return true;
}

// Waits, without touching the GUI thread's events, for the first picture drawn by a player.
bool AwaitFirstPicture(int handle)
{
    const Clock::time_point limit = Clock::now() + kWaitLimit;
    while (Fluxar::sim::FramesDrawn(handle) == 0) {
        if (Clock::now() > limit)
            return false;
        // Short sleeps rather than spinning: the player's thread needs a processor to draw on.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

// The pane plays the clip before each measure: both operations replace a playing stream.
bool PanePlays()
{
    if (Pane().pVideoPlay && Pane().pVideoPlay->GetVideoState() == 3)
        return true;
    VideoManager &view = *Tour::Get().view;
    return view.OpenVideo(kPane, "token", "BENCH", 0, 0, QString()) == 0
        && Await([] { return Pane().pVideoPlay && Pane().pVideoPlay->GetVideoState() == 3; });
}

void BM_OpenToFirstPicture(benchmark::State &state)
{
    if (!Tour::Get().ok)
        return state.SkipWithError("no clip");
    VideoManager &view = *Tour::Get().view;
    for (auto _ : state) {
        if (!PanePlays())
            return state.SkipWithError("the pane does not play");
        const Clock::time_point start = Clock::now();
        if (view.OpenVideo(kPane, "token", "BENCH", 0, 0, QString()) != 0 || !AwaitFirstPicture(Pane().playHandle))
            return state.SkipWithError("the open drew nothing");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        QApplication::processEvents();
    }
}

void BM_SwapToFirstPicture(benchmark::State &state)
{
    if (!Tour::Get().ok)
        return state.SkipWithError("no clip");
    VideoManager &view = *Tour::Get().view;
    PreOpenSlot_t slot;
    slot.deviceId = "BENCH";
    slot.channel = 0;
    slot.definitionMode = 0;
    for (auto _ : state) {
        if (!PanePlays() || view.PreOpenVideo(kPane, slot) != 0
            || !Await([] { return Pane().pPreOpenVideoPlay && Pane().pPreOpenVideoPlay->GetVideoState() == 5; }))
            return state.SkipWithError("the pre-open did not complete");
        const int handle = Pane().preOpen.playHandle;
        const Clock::time_point start = Clock::now();
        if (view.SwapPreOpenVideo(kPane) != 0 || !AwaitFirstPicture(handle))
            return state.SkipWithError("the swap drew nothing");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_OpenToFirstPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_SwapToFirstPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRatio(reporter, "Tour swap to first picture / open to first picture", "BM_SwapToFirstPicture",
        "BM_OpenToFirstPicture", 0.2);
    Tour::Get().view->ReleaseMediaLibrary();
    Tour::Get().view.reset();
    Fluxar::sim::Reset();
    return 0;
}
