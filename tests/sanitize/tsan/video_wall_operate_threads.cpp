// The wall operating widget under ThreadSanitizer: while another thread keeps asking the simulated
// decoders to open, move, stack, bind, tour, close and clear windows, their answers and events
// arrive on the library's thread, update the wall manager's bindings there and reach the widget
// only as queued signals; the GUI thread meanwhile works the wall as a user does. Any data race
// ends the run; at the end the view shows exactly the windows the decoder has.

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TsanWallLogic.h"
#include "VogGUI/VogMenu.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["O1"],"freeWindows":true,"credential":true,"answerDelayMs":1,
              "walls":[{"id":1,"name":"Matrix wall","screens":[{"id":"1-1","cells":[0,0,1,1]}]}]}}]})";

KeltoLogic::VideoWallSource_t Source(int channel)
{
    KeltoLogic::VideoWallSource_t source;
    source.bValid = true;
    source.strHost = "platform.example";
    source.strDevName = "Channel " + std::to_string(channel);
    source.iChannel = channel;
    source.iStayTime = 1;
    return source;
}

void Settle()
{
    for (int round = 0; round < 4; ++round) {
        KeltoLogic::sim::WaitDelivered();
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(VideoWallOperateThreads, AnswersReachTheViewOnlyThroughQueuedSignals)
{
    int argc = 1;
    char name[] = "video_wall_operate_threads";
    char *argv[] = { name, nullptr };
    QApplication application(argc, argv);
    TsanWallLogic logic;
    ASSERT_TRUE(logic.Start(kMap));
    KeltoLogic::IOrganizationLogic *org = logic.org;
    KeltoLogic::IVideoWallLogic *wall = logic.wall;
    KeltoLogic::sim::SetNextDeviceId((std::int64_t(1) << 32) + 10);
    const std::int64_t matrix = logic.AddDecoder("Matrix", "127.0.0.12");
    ASSERT_GT(matrix, 0);

    {
        // Everything connected before the library's thread may emit into it.
        VideoWallManager manager;
        VideoWallOperateWidget widget;
        std::vector<KeltoLogic::VideoWallScene_t> scenes;
        QObject::connect(&manager, &VideoWallManager::SignalGetScene, &widget,
            [&](int, int64_t, int, std::vector<KeltoLogic::VideoWallScene_t> answer) { scenes = answer; });
        widget.SetWallManager(&manager);
        widget.SetLogic(wall, org);
        manager.Init(wall, org);
        widget.SetViewMode(0);
        widget.resize(800, 600);
        widget.show();
        wall->QueryScene(matrix, 1);
        Settle();
        widget.ShowWall(matrix, 1, scenes);
        ASSERT_EQ(widget.GetScreenCount(), 1);

        std::atomic<bool> stop { false };
        std::thread requests([&] {
            for (int round = 0; round < 150; ++round) {
                const int id = 1 + round % 6;
                const int step = (round * 512) % 4096;
                wall->OpenWindow(matrix, "1-1", {}, { { step, step, step + 2048, step + 2048 } });
                wall->MoveWindow(matrix, "1-1", id, { 4096 - step, 0, 8192 - step, 4096 });
                wall->SetWindowTop(matrix, "1-1", id);
                wall->SetWindowBottom(matrix, "1-1", id + 1);
                wall->SetWindowSource(matrix, "1-1", id, Source(round));
                wall->SetWindowTourSources(matrix, "1-1", id + 1, { Source(1), Source(2) });
                wall->EnableWindowTour(matrix, "1-1", id + 1, round % 2 == 0);
                wall->QueryWindowSourceList(matrix, "1-1", id);
                wall->ClearWindowSources(matrix, "1-1", id + 2);
                wall->EnableWindowAudio(matrix, "1-1", id, round % 2 == 0);
                org->QueryNimbrelCredential(matrix);
                if (round % 3 == 0)
                    wall->CloseWindow(matrix, "1-1", id);
                if (round % 40 == 39)
                    wall->ClearWallWindows(matrix, 1);
                // An event without payload is dropped where it arrives.
                KeltoLogic::LogicMessage empty;
                empty.code = KeltoLogic::LOGIC_CODE_TOUR_SOURCE;
                empty.id = matrix;
                KeltoLogic::sim::PostNotify(4, empty);
            }
            KeltoLogic::sim::WaitDelivered();
            stop = true;
        });
        // The GUI thread works the wall meanwhile.
        int rounds = 0;
        while (!stop) {
            widget.OpenNextCellWindow(0);
            if (widget.GetWindowCount(0) > 0) {
                widget.SelectWindow(0, 0, true);
                std::unique_ptr<VogGUI::VogMenu> menu(widget.CreateWindowMenu(0, 0));
                widget.OnWindowVolumeBtnClicked(0, 0);
            }
            widget.GetCredentialFlag();
            QCoreApplication::processEvents();
            ++rounds;
        }
        requests.join();
        wall->EnableWindowTour(matrix, "1-1", 1, false);
        Settle();
        Settle();
        EXPECT_GT(rounds, 0);
        EXPECT_TRUE(widget.GetCredentialFlag());

        // Every answer reached the view, in order: it shows what the decoder has.
        KeltoLogic::sim::FlushDecoderState();
        std::vector<int> decoder, view;
        const KeltoLogic::sim::DecoderView state = KeltoLogic::sim::ReadDecoderState(matrix);
        ASSERT_FALSE(state.walls.empty() || state.walls[0].screens.empty());
        for (const KeltoLogic::sim::WindowView &window : state.walls[0].screens[0].windows)
            decoder.push_back(window.window.iWindowId);
        for (const QVariant &data : widget.GetWindowDataList(0))
            view.push_back(data.toInt());
        std::sort(decoder.begin(), decoder.end());
        std::sort(view.begin(), view.end());
        EXPECT_EQ(view, decoder);
    }
}
