// The wall manager's bindings and the logic library's TV-wall module under ThreadSanitizer: the
// library's thread delivers answers that change the bindings while other threads read and edit
// them, and an empty tour list on a kind-7 decoder takes the manager's lock again on the same
// thread. Any data race or lock-order inversion ends the run.

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TsanWallLogic.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const char *const kMap = R"({"devices":[
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["H1"],"splitCaps":[1,4],"answerDelayMs":1,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}}]})";

KeltoLogic::VideoWallSource_t Source(int channel)
{
    KeltoLogic::VideoWallSource_t source;
    source.bValid = true;
    source.strDevName = "Channel " + std::to_string(channel);
    source.iChannel = channel;
    source.iStayTime = 1;
    return source;
}

} // namespace

TEST(VideoWallThreads, AnswersAndTheGuiThreadShareTheBindingsSafely)
{
    int argc = 1;
    char name[] = "video_wall_threads";
    char *argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    TsanWallLogic logic;
    ASSERT_TRUE(logic.Start(kMap));
    KeltoLogic::IOrganizationLogic *org = logic.org;
    KeltoLogic::IVideoWallLogic *wall = logic.wall;
    const std::int64_t nvd = logic.AddDecoder("NVD", "127.0.0.11");
    ASSERT_GT(nvd, 0);

    {
        VideoWallManager manager;
        manager.Init(wall, org);
        wall->SetSplitMode(nvd, "1-1", 4);
        wall->SetWindowSource(nvd, "1-1", 1, Source(1));
        wall->QueryScene(nvd, 1);
        KeltoLogic::sim::WaitDelivered();
        ASSERT_EQ(manager.Bindings().size(), 4u);

        std::atomic<bool> stop { false };
        // Requests whose answers change the bindings on the library's thread.
        std::thread requests([&] {
            for (int round = 0; round < 200; ++round) {
                wall->EnableWindowAudio(nvd, "1-1", 1 + round % 4, round % 2 == 0);
                wall->QueryScreenAudioStatus(nvd, "1-1");
                wall->SetWindowPlayback(nvd, "1-1", 2, 1 + round % 2);
                wall->QueryWindowWorkMode(nvd, "1-1", 2);
                wall->SetWindowTourSources(nvd, "1-1", 3, { Source(1), Source(2) });
                wall->EnableWindowTour(nvd, "1-1", 3, true);
                wall->QueryWindowTourStatus(nvd, "1-1", 3);
                if (round % 20 == 0)
                    wall->QueryScene(nvd, 1);
            }
            KeltoLogic::sim::WaitDelivered();
            stop = true;
        });
        // Another reader, as the operating widget's answers read the bindings on their thread.
        std::thread reader([&] {
            while (!stop) {
                std::vector<KeltoLogic::VideoWallSource_t> sources;
                manager.GetTourSources(nvd, "1-1", 1, sources);
                manager.GetAudioStatus(nvd, "1-1", 1);
                manager.GetWorkMode(nvd, "1-1", 2);
                manager.UpdateBoundSource(nvd, "1-1", 4, Source(4), false);
            }
        });
        // The GUI thread: an empty tour list on the kind-7 decoder, edits, and its own events.
        int rounds = 0;
        while (!stop) {
            manager.SetTourSources(nvd, "1-1", 1, {});
            std::vector<KeltoLogic::VideoWallSource_t> sources;
            manager.GetTourSources(nvd, "1-1", 1, sources);
            // After a scene the binding of window 1 still has its bound source.
            EXPECT_LE(sources.size(), 1u);
            WallWindowBinding extra;
            extra.iDeviceId = nvd;
            extra.strScreenId = "1-1";
            extra.iWindowId = 99;
            manager.AddBinding(extra);
            manager.RemoveBinding(nvd, "1-1", 99);
            QCoreApplication::processEvents();
            ++rounds;
        }
        requests.join();
        reader.join();
        EXPECT_GT(rounds, 0);
        wall->EnableWindowTour(nvd, "1-1", 3, false);
        wall->QueryScene(nvd, 1);
        KeltoLogic::sim::WaitDelivered();
        manager.SetTourSources(nvd, "1-1", 1, {});
        std::vector<KeltoLogic::VideoWallSource_t> sources;
        manager.GetTourSources(nvd, "1-1", 1, sources);
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0].strDevName, "Channel 1");
    }
}
