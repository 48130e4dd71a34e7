// A store list of 64 channels opened by the page, against the media library's bare opens: the
// client's time from the page call (its text) to the 64th StartRealPlay, which the call returns
// right after, against 64 players made and started with StartRealPlay and nothing else, in the
// same run (wall time of the calling thread; limit 2x). Each open starts a player on a small
// clip; all of them are stopped outside the measured span.

#include "BenchRatio.h"
#include "Browser/PageCall.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/VideoManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 64;
constexpr double kRatioLimit = 2.0;
const char kDevice[] = "STORE";

// The clip, the device map and the shipped split layouts in a folder of their own, which
// becomes the working folder (the views read their layouts from it).
struct Store
{
    QTemporaryDir folder;
    bool ok = false;

    static Store &Get()
    {
        static Store store;
        return store;
    }

private:
    Store()
    {
        const QString program = QCoreApplication::applicationDirPath();
        for (const char *layouts : { "VideoWndSplit.xml", "RecordWndSplit.xml" })
            QFile::copy(program + "/" + layouts, folder.filePath(layouts));
        const QString clip = folder.filePath("clip.mp4");
        ok = std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=160x120:r=25:d=4 "
                          "-c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p '"
                 + clip.toStdString() + "'")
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

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_BareStartRealPlay(benchmark::State &state)
{
    if (!Store::Get().ok)
        return state.SkipWithError("no clip");
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    for (auto _ : state) {
        std::vector<Fluxar::VideoPlay *> players;
        const auto start = std::chrono::steady_clock::now();
        for (int channel = 0; channel < kChannels; ++channel) {
            players.push_back(library->CreateVideoPlay(0));
            players.back()->InitVideoPlay(0);
            benchmark::DoNotOptimize(players.back()->StartRealPlay("tok", kDevice, channel, 1, false));
        }
        state.SetIterationTime(Seconds(start));
        for (Fluxar::VideoPlay *player : players) {
            player->StopPlay();
            library->DestroyVideoPlay(player);
        }
    }
}

void BM_PageStoreList(benchmark::State &state)
{
    if (!Store::Get().ok)
        return state.SkipWithError("no clip");
    const QString text = StoreListCall();
    auto view = std::make_unique<VideoManager>(nullptr, nullptr, 0);
    view->resize(1280, 720);
    view->SetMediaLibrary(Fluxar::IFluxar::GetInstance(), 0);
    view->CreatePlayWnds(VideoManager::kMaxPanes, false);
    // A 64-bit client never refuses an open for memory; the comparison is about the road.
    view->Set64BitOs(true);
    for (auto _ : state) {
        // A small layout, set as the user does on the tool bar's slider: the list grows it.
        view->GetPlaybar()->SetSplitValue(1);
        view->SetActiveWnd(0, false);
        const auto start = std::chrono::steady_clock::now();
        QJsonObject call;
        if (PageCall::Parse(text, call) == PageCall::Check::Valid) {
            const PageCall::Call taken = PageCall::Take(call);
            view->RPCCallHandler(taken.method, taken.id, taken.async, taken.params.toObject());
        }
        state.SetIterationTime(Seconds(start));
        int opened = 0;
        for (int pane = 0; pane < kChannels; ++pane)
            opened += view->GetPlayWndInfo(pane).pVideoPlay ? 1 : 0;
        if (opened != kChannels) {
            state.SkipWithError("not every channel opened");
            break;
        }
        view->CloseAllVideo(QString());
        QCoreApplication::processEvents();
    }
    view->ReleaseMediaLibrary();
}

BENCHMARK(BM_BareStartRealPlay)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_PageStoreList)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    if (!bench::RunBenchmarks(&argc, argv, reporter))
        return 1;
    bench::PrintRatio(reporter, "Store list of 64 channels from the page / 64 bare StartRealPlay (wall time)",
        "BM_PageStoreList", "BM_BareStartRealPlay", kRatioLimit);
    Fluxar::sim::Reset();
    return 0;
}
