// The TV-wall module against the simulated decoders of a device map in a temporary folder: every
// request's answer on the library's thread, the windows a decoder opens, replaces and closes, its
// split modes, tours, schemes and memory across a restart, and the wall and plan files.

#include "LogicFixture.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using KeltoLogic::VideoWallRect_t;
using KeltoLogic::VideoWallSource_t;
using logictest::Seen;
using namespace std::chrono_literals;
namespace code = KeltoLogic;

// A matrix that lays its windows out freely (at most 4 a screen) and asks for the credential, and
// an NVD that splits its screens into 1, 4 or 9 windows.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"right",
   "decoder":{"kind":8,"model":"MX-1","outputs":["O1","O2","O3"],"freeWindows":true,"maxWindows":4,
              "credential":true,"answerDelayMs":10,
              "walls":[{"id":1,"name":"Matrix wall","screens":[
                {"id":"1-1","name":"Fused","unit":[1,1],"cells":[0,0,1,1],"outputs":[{"name":"O1","number":0}]},
                {"id":"1-2","name":"Side","unit":[1,1],"cells":[2,0,2,0],"outputs":[{"name":"O2","number":1}]}]}]}},
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"right",
   "decoder":{"kind":7,"model":"ND-1","outputs":["HDMI 1","HDMI 2"],"splitCaps":[1,4,9],"answerDelayMs":10,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","name":"S","cells":[0,0,0,0],
                        "outputs":[{"name":"HDMI 1","number":0}]}]}]}}
]})";

// Ids beyond 32 bits: every decoder of these tests gets one.
const std::int64_t kLargeIds = (std::int64_t(1) << 32) + 100;

VideoWallRect_t Rect(int left, int top, int right, int bottom) { return VideoWallRect_t { left, top, right, bottom }; }

VideoWallSource_t Source(const std::string &name, int channel, int stay = 10)
{
    VideoWallSource_t source;
    source.bValid = true;
    source.strHost = "platform.example";
    source.iChannel = channel;
    source.iChannelIndex = channel;
    source.iStayTime = stay;
    source.strDevName = name;
    source.strDeviceId = "CAM-" + std::to_string(channel);
    source.strUserName = "cam-user";
    source.strPassword = "cam-secret";
    source.iParam1 = 1;
    source.iParam2 = 2;
    return source;
}

std::string RectText(const VideoWallRect_t &rect)
{
    return std::to_string(rect.iLeft) + "," + std::to_string(rect.iTop) + "," + std::to_string(rect.iRight) + ","
        + std::to_string(rect.iBottom);
}

// "id@rect" of each window of an answer or scene.
std::string Windows(const std::vector<KeltoLogic::VideoWallWindow_t> &windows)
{
    std::string text;
    for (const KeltoLogic::VideoWallWindow_t &window : windows)
        text += (text.empty() ? "" : " ") + std::to_string(window.iWindowId) + "@" + RectText(window.stuRect);
    return text;
}

class KeltoLogicWalls : public logictest::LogicTest
{
protected:
    // The library on the map, the organisation loaded, and both decoders logged in.
    void StartDecoders()
    {
        folder.Write("Devices.json", kMap);
        Start();
        KeltoLogic::sim::SetNextDeviceId(kLargeIds);
        matrix = AddDecoder("127.0.0.12");
        nvd = AddDecoder("127.0.0.11");
        ASSERT_GT(matrix, std::int64_t(1) << 32);
        ASSERT_TRUE(org->IsDeviceOnline(matrix) && org->IsDeviceOnline(nvd));
        observer.Clear();
    }
    // The answers of the wall module from now on, after the requests made in 'requests'.
    std::vector<Seen> Answers(const std::function<void()> &requests)
    {
        observer.Clear();
        requests();
        KeltoLogic::sim::WaitDelivered();
        std::vector<Seen> answers;
        for (const Seen &seen : observer.Events()) {
            if (seen.response && seen.code >= code::LOGIC_CODE_WALL_FILE_LOADED)
                answers.push_back(seen);
        }
        return answers;
    }
    // The one answer of one request.
    Seen Answer(const std::function<void()> &request)
    {
        const std::vector<Seen> answers = Answers(request);
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? Seen() : answers.front();
    }
    std::vector<KeltoLogic::VideoWallScene_t> Scene(std::int64_t device)
    {
        return Answer([&] { wall->QueryScene(device, 1); }).wall.vecScenes;
    }

    std::int64_t matrix = -1;
    std::int64_t nvd = -1;
};

// One row per request: what it answers with, and what a successful answer holds. Each runs three
// times: on a known window (or wall), on one the decoder does not have, and with the decoder off
// line.
TEST_F(KeltoLogicWalls, EveryRequestAnswersWithItsCodeOnTheLibraryThread)
{
    StartDecoders();
    ASSERT_EQ(Answer([&] { wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 4096, 4096) }); }).result, 0);
    KeltoLogic::VideoWallSingleWall_t saved;
    ASSERT_EQ(wall->GetWall(matrix, 1, saved), 0);

    struct Row
    {
        const char *name;
        int code;
        std::function<int(std::int64_t device, const char *screen, int window, int wallId)> call;
        std::function<bool(const Seen &)> holds;
    };
    auto any = [](const Seen &) { return true; };
    const std::vector<Row> rows = {
        { "QueryScene", 1070, [&](auto d, auto, auto, int w) { return wall->QueryScene(d, w); },
            [](const Seen &s) { return s.wall.vecScenes.size() == 2 && s.wall.vecScenes[0].vecWindows.size() == 1; } },
        { "QuerySplitCaps", 1071, [&](auto d, auto s, auto, auto) { return wall->QuerySplitCaps(d, s); },
            [](const Seen &s) { return s.wall.vecIds.empty(); } },
        { "SetSplitMode", 1072, [&](auto d, auto s, auto, auto) { return wall->SetSplitMode(d, s, 2000); },
            [](const Seen &s) { return s.wall.iValue == 2000; } },
        { "MoveWindow", 1075,
            [&](auto d, auto s, int w, auto) { return wall->MoveWindow(d, s, w, Rect(10, 10, 4000, 4000)); },
            [](const Seen &s) { return RectText(s.wall.stuRect) == "10,10,4000,4000"; } },
        { "SetWindowTop", 1076, [&](auto d, auto s, int w, auto) { return wall->SetWindowTop(d, s, w); },
            [](const Seen &s) { return s.wall.vecOrder.size() == 1 && s.wall.vecOrder[0].iWindowId == 1; } },
        { "SetWindowBottom", 1077, [&](auto d, auto s, int w, auto) { return wall->SetWindowBottom(d, s, w); }, any },
        { "SetWindowSource", 1078,
            [&](auto d, auto s, int w, auto) { return wall->SetWindowSource(d, s, w, Source("Door", 3)); },
            [](const Seen &s) { return s.wall.stuSource.bValid && s.wall.stuSource.strDevName == "Door"; } },
        { "QueryWindowSourceList", 1080,
            [&](auto d, auto s, int w, auto) { return wall->QueryWindowSourceList(d, s, w); },
            [](const Seen &s) { return s.wall.vecSources.size() == 1 && s.wall.vecSources[0].iChannel == 3; } },
        { "SetWindowTourSources", 1081,
            [&](auto d, auto s, int w, auto) {
                return wall->SetWindowTourSources(d, s, w, { Source("A", 1), Source("B", 2) });
            },
            [](const Seen &s) { return s.wall.vecSources.size() == 2; } },
        { "QueryWindowTourStatus", 1083,
            [&](auto d, auto s, int w, auto) { return wall->QueryWindowTourStatus(d, s, w); },
            [](const Seen &s) { return s.wall.iValue == 0; } },
        { "ClearWindowSources", 1079, [&](auto d, auto s, int w, auto) { return wall->ClearWindowSources(d, s, w); },
            any },
        { "QueryWindowWorkMode", 1095, [&](auto d, auto s, int w, auto) { return wall->QueryWindowWorkMode(d, s, w); },
            [](const Seen &s) { return s.wall.iValue == 1; } },
        { "SetWindowPlayback", 1096, [&](auto d, auto s, int w, auto) { return wall->SetWindowPlayback(d, s, w, 2); },
            [](const Seen &s) { return s.wall.iValue == 2; } },
        { "EnableWindowAudio", 1116,
            [&](auto d, auto s, int w, auto) { return wall->EnableWindowAudio(d, s, w, true); },
            [](const Seen &s) { return s.wall.iValue == 1; } },
        { "QueryScreenAudioStatus", 1115,
            [&](auto d, auto s, auto, auto) { return wall->QueryScreenAudioStatus(d, s); },
            [](const Seen &s) { return s.wall.vecAudio.size() == 1 && s.wall.vecAudio[0].bEnabled; } },
        { "SaveScheme", 1089, [&](auto d, auto, auto, int w) { return wall->SaveScheme(d, w, "Day"); },
            [](const Seen &s) { return s.wall.strName == "Day"; } },
        { "QuerySchemeNames", 1086, [&](auto d, auto, auto, int w) { return wall->QuerySchemeNames(d, w); },
            [](const Seen &s) { return s.wall.vecNames == std::vector<std::string> { "Day" }; } },
        { "QueryCurrentSchemeName", 1087, [&](auto d, auto, auto, int w) { return wall->QueryCurrentSchemeName(d, w); },
            [](const Seen &s) { return s.wall.strName == "Day"; } },
        { "LoadScheme", 1088, [&](auto d, auto, auto, int w) { return wall->LoadScheme(d, w, "Day"); }, any },
        { "OpenWindow", 1073,
            [&](auto d, auto s, int w, auto) { return wall->OpenWindow(d, s, { w }, { Rect(0, 0, 8192, 8192) }); },
            [](const Seen &s) { return Windows(s.wall.vecWindows) == "1@0,0,8192,8192"; } },
        { "CloseWindow", 1074, [&](auto d, auto s, int w, auto) { return wall->CloseWindow(d, s, w); }, any },
        { "ClearWallWindows", 1069, [&](auto d, auto, auto, int w) { return wall->ClearWallWindows(d, w); }, any },
        { "RefreshDeviceWalls", 1060, [&](auto d, auto, auto, auto) { return wall->RefreshDeviceWalls(d); },
            [](const Seen &s) { return s.wall.vecStatus.size() == 1 && s.wall.vecStatus[0].bEnabled; } },
        { "EnableWall", 1064, [&](auto d, auto, auto, int w) { return wall->EnableWall(d, w, false); },
            [](const Seen &s) { return s.wall.iValue == 0 && s.wall.iWallId == 1; } },
        { "LoadDeviceWalls", 1059, [&](auto d, auto, auto, auto) { return wall->LoadDeviceWalls(d); }, any },
        { "DeleteWall", 1062, [&](auto d, auto, auto, int w) { return wall->DeleteWall(d, w); }, any },
    };
    // Device-wide requests name no window: the unknown case asks of a device nobody knows.
    auto deviceWide = [](int c) { return c == 1059 || c == 1060; };

    const std::thread::id test = std::this_thread::get_id();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round == 0 ? "known" : round == 1 ? "unknown" : "off line");
        if (round == 2) {
            KeltoLogic::sim::TakeDecoderOffline(matrix);
            ASSERT_TRUE(observer.WaitFor([&](const Seen &s) { return s.code == 1037 && !s.online.bOnline; }));
        }
        const std::vector<Seen> answers = Answers([&] {
            for (const Row &row : rows) {
                const bool unknown = round == 1;
                const std::int64_t device = unknown && deviceWide(row.code) ? 424242 : matrix;
                EXPECT_EQ(row.call(device, unknown ? "9-9" : "1-1", unknown ? 99 : 1, unknown ? 99 : 1), 0) << row.name;
            }
        });
        ASSERT_EQ(answers.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(answers[i].code, rows[i].code);
            EXPECT_TRUE(answers[i].wallRead);
            EXPECT_EQ(answers[i].result, round == 0 ? 0 : 1);
            EXPECT_EQ(answers[i].thread, KeltoLogic::sim::LibraryThreadId());
            EXPECT_NE(answers[i].thread, test);
            if (round == 0) {
                EXPECT_TRUE(rows[i].holds(answers[i]));
            } else if (!deviceWide(rows[i].code)) {
                EXPECT_EQ(answers[i].id, matrix); // a refusal still names what was asked
            }
        }
        if (round == 0) {
            // The wall went with the last request; it comes back for the next rounds.
            EXPECT_NE(wall->GetWall(matrix, 1, saved), 0);
            const Seen added = Answer([&] { wall->AddWall(matrix, saved); });
            ASSERT_EQ(added.Text() + " " + std::to_string(added.wallAdded.iWallId), "1061 0 1");
        }
    }
}

// Null texts, a scripted refusal and a source out of range: result 1 (or the script's 4), and
// nothing changes on the decoder.
TEST_F(KeltoLogicWalls, BadRequestsAreRefusedAndChangeNothing)
{
    StartDecoders();
    ASSERT_EQ(Answer([&] { wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 100, 100) }); }).result, 0);
    VideoWallSource_t wild = Source("Wild", 1);
    wild.iStreamType = 77;
    KeltoLogic::sim::ScriptAnswer(1078, { code::LOGIC_RESULT_UNAUTHORIZED, 0, false });
    const std::vector<Seen> answers = Answers([&] {
        wall->SetWindowSource(matrix, "1-1", 1, Source("Scripted", 1));
        wall->SetWindowSource(matrix, nullptr, 1, Source("Null", 1));
        wall->SetWindowSource(matrix, "1-1", 1, wild);
        wall->OpenWindow(matrix, nullptr, {}, { Rect(0, 0, 10, 10) });
        wall->LoadScheme(matrix, 1, nullptr);
        wall->SaveScheme(matrix, 1, "");
        wall->SetWindowPlayback(matrix, "1-1", 1, 7);
        wall->LoadWallFile(nullptr);
    });
    std::vector<std::string> results;
    for (const Seen &seen : answers)
        results.push_back(seen.Text());
    EXPECT_EQ(results,
        (std::vector<std::string> { "1078 4", "1078 1", "1078 1", "1073 1", "1088 1", "1089 1", "1096 1", "1057 1" }));
    EXPECT_EQ(answers[6].wall.iValue, 7); // the refusal names the mode asked for
    const KeltoLogic::sim::DecoderView state = KeltoLogic::sim::ReadDecoderState(matrix);
    ASSERT_TRUE(state.found);
    const KeltoLogic::sim::WindowView &window = state.walls.at(0).screens.at(0).windows.at(0);
    EXPECT_FALSE(window.window.stuSource.bValid);
    EXPECT_EQ(window.workMode, 1);
    EXPECT_TRUE(state.walls.at(0).schemes.empty());
    EXPECT_EQ(wall->SaveWallFile(nullptr), -1);
    EXPECT_EQ(wall->SetPlanFile(nullptr), -1);
}

// The windows that reuse replaced ids come first in the order given, new ones follow with ids of
// their own, and replaced ids beyond the rectangles close.
TEST_F(KeltoLogicWalls, OpenReplaceAndCloseLists)
{
    StartDecoders();
    const VideoWallRect_t a = Rect(0, 0, 4096, 4096), b = Rect(4096, 0, 8192, 4096), c = Rect(0, 4096, 2048, 8192),
                          d = Rect(2048, 4096, 4096, 8192), e = Rect(4096, 4096, 8192, 8192);
    Seen opened = Answer([&] { wall->OpenWindow(matrix, "1-1", {}, { a, b }); });
    EXPECT_EQ(Windows(opened.wall.vecWindows), "1@0,0,4096,4096 2@4096,0,8192,4096");

    opened = Answer([&] { wall->OpenWindow(matrix, "1-1", { 2, 1 }, { c, d, e }); });
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(opened.wall.vecIds, (std::vector<int> { 2, 1 }));
    EXPECT_EQ(Windows(opened.wall.vecWindows), "2@0,4096,2048,8192 1@2048,4096,4096,8192 3@4096,4096,8192,8192");
    EXPECT_EQ(opened.wall.vecWindows[2].iZOrder, 2); // a new window lies on top

    opened = Answer([&] { wall->OpenWindow(matrix, "1-1", { 1, 2, 3 }, { a }); });
    EXPECT_EQ(Windows(opened.wall.vecWindows), "1@0,0,4096,4096");
    EXPECT_EQ(Windows(Scene(matrix).at(0).vecWindows), "1@0,0,4096,4096");

    // Refused, and the screen stays as it is: more than four windows, an unknown id, a replaced id
    // twice, an empty rectangle, one beyond 8192.
    const std::vector<Seen> refused = Answers([&] {
        wall->OpenWindow(matrix, "1-1", {}, { a, b, c, d });
        wall->OpenWindow(matrix, "1-1", { 7 }, { a });
        wall->OpenWindow(matrix, "1-1", { 1, 1 }, { a, b });
        wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 0, 0) });
        wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 8193, 100) });
        wall->OpenWindow(matrix, "1-1", {}, {});
    });
    ASSERT_EQ(refused.size(), 6u);
    for (const Seen &seen : refused)
        EXPECT_EQ(seen.Text(), "1073 1");
    EXPECT_EQ(Windows(Scene(matrix).at(0).vecWindows), "1@0,0,4096,4096");
    // Four windows fit.
    EXPECT_EQ(Answer([&] { wall->OpenWindow(matrix, "1-1", {}, { b, c, d }); }).result, 0);

    // A failed move answers with where the window is; a good one with where it went.
    Seen moved = Answer([&] { wall->MoveWindow(matrix, "1-1", 1, Rect(100, 100, 9000, 200)); });
    EXPECT_EQ(moved.Text(), "1075 1");
    EXPECT_EQ(RectText(moved.wall.stuRect), RectText(a));
    moved = Answer([&] { wall->MoveWindow(matrix, "1-1", 1, Rect(100, 100, 8000, 200)); });
    EXPECT_EQ(moved.Text(), "1075 0");
    EXPECT_EQ(RectText(moved.wall.stuRect), "100,100,8000,200");

    // Bottom then top: the stacking of every window of the screen.
    Seen stacked = Answer([&] { wall->SetWindowBottom(matrix, "1-1", 4); });
    ASSERT_EQ(stacked.wall.vecOrder.size(), 4u);
    for (const KeltoLogic::VideoWallZOrder_t &order : stacked.wall.vecOrder)
        EXPECT_EQ(order.iZOrder, order.iWindowId == 4 ? 0 : order.iWindowId);
    EXPECT_EQ(Answer([&] { wall->CloseWindow(matrix, "1-1", 2); }).result, 0);
    EXPECT_EQ(Answer([&] { wall->CloseWindow(matrix, "1-1", 2); }).result, 1);
    // The next window takes the next id.
    opened = Answer([&] { wall->OpenWindow(matrix, "1-1", {}, { a }); });
    EXPECT_EQ(opened.wall.vecWindows.at(0).iWindowId, 5);
}

TEST_F(KeltoLogicWalls, ASplitDecoderSplitsItsScreensAndKeepsTheFirstWindows)
{
    StartDecoders();
    std::vector<KeltoLogic::VideoWallScene_t> scene = Scene(nvd);
    ASSERT_EQ(scene.size(), 1u);
    EXPECT_FALSE(scene[0].bOperable);
    EXPECT_EQ(Windows(scene[0].vecWindows), "1@0,0,8192,8192"); // its smallest split
    EXPECT_EQ(Answer([&] { wall->QuerySplitCaps(nvd, "1-1"); }).wall.vecIds, (std::vector<int> { 1, 4, 9 }));
    ASSERT_EQ(Answer([&] { wall->SetWindowSource(nvd, "1-1", 1, Source("Till", 2)); }).result, 0);

    EXPECT_EQ(Answer([&] { wall->SetSplitMode(nvd, "1-1", 4); }).Text(), "1072 0");
    scene = Scene(nvd);
    EXPECT_EQ(
        Windows(scene[0].vecWindows), "1@0,0,4096,4096 2@4096,0,8192,4096 3@0,4096,4096,8192 4@4096,4096,8192,8192");
    EXPECT_EQ(scene[0].vecWindows[0].stuSource.strDevName, "Till");
    EXPECT_FALSE(scene[0].vecWindows[1].stuSource.bValid);

    // Not in its capabilities, and no free windows on a split screen.
    const std::vector<Seen> refused = Answers([&] {
        wall->SetSplitMode(nvd, "1-1", 6);
        wall->SetSplitMode(nvd, "1-1", 16);
        wall->OpenWindow(nvd, "1-1", {}, { Rect(0, 0, 100, 100) });
        wall->CloseWindow(nvd, "1-1", 2);
        wall->MoveWindow(nvd, "1-1", 2, Rect(0, 0, 100, 100));
    });
    for (const Seen &seen : refused)
        EXPECT_EQ(seen.result, 1) << seen.code;
    EXPECT_EQ(Scene(nvd)[0].vecWindows.size(), 4u);

    EXPECT_EQ(Answer([&] { wall->SetSplitMode(nvd, "1-1", 9); }).result, 0);
    EXPECT_EQ(Scene(nvd)[0].vecWindows.at(8).stuRect.iRight, 8192);
    EXPECT_EQ(Answer([&] { wall->SetSplitMode(nvd, "1-1", 1); }).result, 0);
    scene = Scene(nvd);
    EXPECT_EQ(Windows(scene[0].vecWindows), "1@0,0,8192,8192");
    EXPECT_EQ(scene[0].vecWindows[0].stuSource.strDevName, "Till");

    // Free windows on the same screen: its window stays and more can open.
    EXPECT_EQ(Answer([&] { wall->SetSplitMode(nvd, "1-1", 2000); }).result, 0);
    EXPECT_TRUE(Scene(nvd)[0].bOperable);
    EXPECT_EQ(Answer([&] { wall->OpenWindow(nvd, "1-1", {}, { Rect(0, 0, 100, 100) }); }).result, 0);
    // Clearing the wall closes free windows.
    EXPECT_EQ(Answer([&] { wall->ClearWallWindows(nvd, 1); }).result, 0);
    EXPECT_TRUE(Scene(nvd)[0].vecWindows.empty());
}

// A tour shows each of its sources for its stay and says so with event 1117, until it stops.
TEST_F(KeltoLogicWalls, ATourAnnouncesEachSourceItShows)
{
    KeltoLogic::sim::SetTourSecondMs(15);
    StartDecoders();
    ASSERT_EQ(Answer([&] { wall->OpenWindow(matrix, "1-2", {}, { Rect(0, 0, 8192, 8192) }); }).result, 0);
    ASSERT_EQ(Answer([&] {
        wall->SetWindowTourSources(matrix, "1-2", 1, { Source("A", 1, 1), Source("B", 2, 2), Source("C", 3, 1) });
    }).result,
        0);
    observer.Clear();
    ASSERT_EQ(wall->EnableWindowTour(matrix, "1-2", 1, true), 0);
    ASSERT_TRUE(observer.WaitCount(5, code::LOGIC_CODE_TOUR_SOURCE));
    const std::vector<Seen> events = observer.Events(code::LOGIC_CODE_TOUR_SOURCE);
    EXPECT_EQ(Answer([&] { wall->QueryWindowTourStatus(matrix, "1-2", 1); }).wall.iValue, 1);
    wall->EnableWindowTour(matrix, "1-2", 1, false);
    KeltoLogic::sim::WaitDelivered();
    std::string shown;
    for (const Seen &seen : events) {
        shown += seen.wall.stuSource.strDevName;
        EXPECT_FALSE(seen.response);
        EXPECT_EQ(seen.id, matrix);
        EXPECT_EQ(seen.wall.strScreenId + "/" + std::to_string(seen.wall.iWindowId), "1-2/1");
        EXPECT_EQ(seen.thread, KeltoLogic::sim::LibraryThreadId());
        EXPECT_TRUE(seen.wall.stuSource.strPassword.empty());
    }
    EXPECT_EQ(shown.substr(0, 5), "ABCAB");
    const std::size_t count = observer.Events(code::LOGIC_CODE_TOUR_SOURCE).size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(observer.Events(code::LOGIC_CODE_TOUR_SOURCE).size(), count);
    EXPECT_EQ(Answer([&] { wall->QueryWindowTourStatus(matrix, "1-2", 1); }).wall.iValue, 0);
    // A window without tour sources does not start one.
    ASSERT_EQ(Answer([&] { wall->ClearWindowSources(matrix, "1-2", 1); }).result, 0);
    wall->EnableWindowTour(matrix, "1-2", 1, true);
    EXPECT_EQ(Answer([&] { wall->QueryWindowTourStatus(matrix, "1-2", 1); }).wall.iValue, 0);
}

// What the decoder keeps outlives the library: windows, sources without their accounts, split
// modes, power, audio, work modes, schemes, and a tour that goes on.
TEST_F(KeltoLogicWalls, TheDecodersStateSurvivesARestart)
{
    KeltoLogic::sim::SetTourSecondMs(15);
    StartDecoders();
    // What the decoders start from is their memory from the first start on.
    KeltoLogic::sim::FlushDecoderState();
    EXPECT_NE(folder.Read("DecoderState.json").find("\"NVD wall\""), std::string::npos);
    Answers([&] {
        wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 4096, 8192), Rect(4096, 0, 8192, 8192) });
        wall->SetWindowSource(matrix, "1-1", 1, Source("Door", 4));
        wall->SetWindowTourSources(matrix, "1-1", 2, { Source("A", 1, 1), Source("B", 2, 1) });
        wall->SetWindowPlayback(matrix, "1-1", 1, 2);
        wall->EnableWindowAudio(matrix, "1-1", 1, true);
        wall->SaveScheme(matrix, 1, "Evening");
        wall->SetSplitMode(nvd, "1-1", 4);
    });
    wall->SetScreenPower(matrix, 1, "1-1", 2, false);
    wall->EnableWindowTour(matrix, "1-1", 2, true);
    KeltoLogic::sim::WaitDelivered();
    const KeltoLogic::sim::DecoderView before = KeltoLogic::sim::ReadDecoderState(matrix);
    KeltoLogic::KeltoLogic::Instance()->UnInit();

    const std::string state = folder.Read("DecoderState.json");
    for (const char *kept : { "\"splitMode\" : 2000", "\"windows\"", "\"Door\"", "\"Evening\"", "\"power\"",
             "\"tourSources\"", "\"currentScheme\" : \"Evening\"" })
        EXPECT_NE(state.find(kept), std::string::npos) << kept;
    for (const char *secret : { "cam-secret", "cam-user", "right" })
        EXPECT_EQ(state.find(secret), std::string::npos) << secret;

    // A new start: the organisation file still names both decoders; their accounts come again (as
    // the decoder page's synchronisation brings them) and they log in.
    observer.Clear();
    Start();
    org->ModifyDevice(matrix, "Decoder", "127.0.0.12", 37777, "admin", "right", 1, 0);
    org->ModifyDevice(nvd, "Decoder", "127.0.0.11", 37777, "admin", "right", 1, 0);
    ASSERT_TRUE(observer.WaitCount(2, code::LOGIC_CODE_DEVICE_ONLINE_STATE));
    ASSERT_TRUE(org->IsDeviceOnline(matrix));
    const KeltoLogic::sim::DecoderView after = KeltoLogic::sim::ReadDecoderState(matrix);
    ASSERT_TRUE(after.found);
    const KeltoLogic::sim::ScreenView &screen = after.walls.at(0).screens.at(0);
    EXPECT_EQ(screen.power, (std::vector<bool> { true, true, false, true }));
    ASSERT_EQ(screen.windows.size(), 2u);
    EXPECT_EQ(screen.windows[0].window.stuSource.strDevName, "Door");
    EXPECT_TRUE(screen.windows[0].window.stuSource.strPassword.empty());
    EXPECT_EQ(screen.windows[0].workMode, 2);
    EXPECT_TRUE(screen.windows[0].audio);
    EXPECT_TRUE(screen.windows[1].tour);
    EXPECT_EQ(after.walls.at(0).schemes, before.walls.at(0).schemes);
    EXPECT_EQ(Answer([&] { wall->QueryCurrentSchemeName(matrix, 1); }).wall.strName, "Evening");
    EXPECT_EQ(KeltoLogic::sim::ReadDecoderState(nvd).walls.at(0).screens.at(0).windows.size(), 4u);
    // The tour runs on, announced once its decoder is logged in.
    EXPECT_TRUE(observer.WaitCode(code::LOGIC_CODE_TOUR_SOURCE, matrix));
}

TEST_F(KeltoLogicWalls, SchemesLayTheWallOutAgainAndGoWithChangedScreens)
{
    StartDecoders();
    Answers([&] {
        wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 4096, 4096) });
        wall->SetWindowSource(matrix, "1-1", 1, Source("Door", 4));
        wall->SaveScheme(matrix, 1, "Day");
        wall->OpenWindow(matrix, "1-1", { 1 }, { Rect(0, 0, 8192, 8192), Rect(0, 0, 100, 100) });
        wall->SaveScheme(matrix, 1, "Night");
    });
    const Seen loaded = Answer([&] { wall->LoadScheme(matrix, 1, "Day"); });
    EXPECT_EQ(loaded.Text() + " " + loaded.wall.strName, "1088 0 Day");
    std::vector<KeltoLogic::VideoWallScene_t> scene = Scene(matrix);
    EXPECT_EQ(Windows(scene[0].vecWindows), "1@0,0,4096,4096");
    EXPECT_EQ(scene[0].vecWindows[0].stuSource.strDevName, "Door");
    EXPECT_EQ(Answer([&] { wall->QuerySchemeNames(matrix, 1); }).wall.vecNames,
        (std::vector<std::string> { "Day", "Night" }));
    EXPECT_EQ(Answer([&] { wall->LoadScheme(matrix, 1, "Dusk"); }).result, 1);

    // The copy's schemes go back to the decoder; one deleted is gone from both.
    wall->DeletePlan(matrix, 1, "Night");
    EXPECT_EQ(Answer([&] { wall->QuerySchemeNames(matrix, 1); }).wall.vecNames, (std::vector<std::string> { "Day" }));

    // Changed screens drop the schemes; a screen kept as it was keeps its windows.
    KeltoLogic::VideoWallSingleWall_t changed;
    ASSERT_EQ(wall->GetWall(matrix, 1, changed), 0);
    changed.vecScreens.at(1).iRight = 3;
    const std::string plans = folder.File("VideoWallPlan.xml");
    wall->SavePlanFile(plans.c_str());
    const Seen modified = Answer([&] { wall->ModifyWall(matrix, changed, true); });
    EXPECT_TRUE(modified.wallModified.bDeleteSchemes && modified.wallModified.bDeleteSuccess);
    EXPECT_TRUE(Answer([&] { wall->QuerySchemeNames(matrix, 1); }).wall.vecNames.empty());
    EXPECT_EQ(Windows(Scene(matrix)[0].vecWindows), "1@0,0,4096,4096");

    // The schemes kept in the plan file go back to the decoder.
    wall->RemoveDeviceWalls(matrix);
    wall->SetPlanFile(plans.c_str());
    wall->CommitPlans(matrix, 1);
    EXPECT_EQ(Answer([&] { wall->QuerySchemeNames(matrix, 1); }).wall.vecNames, (std::vector<std::string> { "Day" }));
    EXPECT_EQ(Answer([&] { wall->QueryCurrentSchemeName(matrix, 1); }).wall.strName, "Day");
}

// The module's copy of the walls and schemes in the two files: written beside them and renamed,
// read back before any decoder logs in, and a file it cannot use kept aside.
TEST_F(KeltoLogicWalls, WallAndPlanFilesKeepTheCopy)
{
    StartDecoders();
    Answers([&] {
        wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 4096, 4096) });
        wall->SetWindowSource(matrix, "1-1", 1, Source("Door", 4));
        wall->SaveScheme(matrix, 1, "Day");
    });
    const std::string wallFile = folder.File("VideoWall.xml"), planFile = folder.File("VideoWallPlan.xml");
    ASSERT_EQ(wall->SaveWallFile(wallFile.c_str()), 0);
    ASSERT_EQ(wall->SavePlanFile(planFile.c_str()), 0);
    KeltoLogic::sim::WaitDelivered();
    const std::string walls = folder.Read("VideoWall.xml"), plans = folder.Read("VideoWallPlan.xml");
    EXPECT_NE(walls.find("<Device id=\"" + std::to_string(matrix) + "\">"), std::string::npos);
    EXPECT_NE(walls.find("name=\"Matrix wall\""), std::string::npos);
    EXPECT_NE(plans.find("<Scheme name=\"Day\">"), std::string::npos);
    EXPECT_NE(plans.find("name=\"Door\""), std::string::npos);
    for (const std::string &text : { walls, plans })
        EXPECT_EQ(text.find("cam-secret"), std::string::npos);
    EXPECT_FALSE(folder.Exists("VideoWall.xml.part"));

    // A new start: nobody logged in, the walls come from the file.
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    observer.Clear();
    Start();
    std::vector<KeltoLogic::VideoWallSingleWall_t> all;
    std::vector<std::int64_t> devices;
    wall->GetAllWalls(all, devices);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(Answer([&] { wall->LoadWallFile(wallFile.c_str()); }).Text(), "1057 0");
    wall->SetPlanFile(planFile.c_str());
    wall->GetAllWalls(all, devices);
    EXPECT_EQ(devices, (std::vector<std::int64_t> { matrix, nvd }));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].strName, "Matrix wall");
    EXPECT_EQ(all[0].vecScreens.at(0).vecMembers.at(0).strName, "O1");
    EXPECT_EQ(all[0].iDeviceId, matrix);
    // The plans read come back out as they went in.
    ASSERT_EQ(wall->SavePlanFile(folder.File("again.xml").c_str()), 0);
    KeltoLogic::sim::WaitDelivered();
    EXPECT_EQ(folder.Read("again.xml"), plans);
    // The copy forgets a device on request (not the decoder).
    EXPECT_EQ(wall->RemoveDeviceWalls(nvd), 0);
    wall->GetAllWalls(all, devices);
    EXPECT_EQ(devices, (std::vector<std::int64_t> { matrix }));

    // Files it cannot use: one line each, kept aside, nothing taken.
    folder.Write("broken.xml", "<VideoWall><Device id=\"7\"><Wall id=\"x\"/></Device></VideoWall>");
    std::string hugePlan = "<VideoWallPlan><Device id=\"7\"><Wall id=\"1\"><Scheme name=\"S\"><Screen id=\"1\">";
    for (int i = 1; i <= 65; ++i)
        hugePlan += "<Window id=\"" + std::to_string(i) + "\" left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"/>";
    folder.Write("huge.xml", hugePlan + "</Screen></Scheme></Wall></Device></VideoWallPlan>");
    std::vector<std::string> lines;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) { lines.push_back(line.text); });
    EXPECT_EQ(Answer([&] { wall->LoadWallFile(folder.File("broken.xml").c_str()); }).Text(), "1057 1");
    wall->SetPlanFile(folder.File("huge.xml").c_str());
    KeltoLogic::sim::WaitDelivered();
    vbl::sim::SetLogCapture(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("a Wall has a bad \"id\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("more than 64 of Window"), std::string::npos) << lines[1];
    EXPECT_TRUE(folder.Exists("broken.xml.bad") && folder.Exists("huge.xml.bad"));
    EXPECT_FALSE(folder.Exists("broken.xml"));
    wall->GetAllWalls(all, devices);
    EXPECT_EQ(devices, (std::vector<std::int64_t> { matrix }));
}

// The credential answer and the screens' power: what the decoder says, and refused while it is
// off line.
TEST_F(KeltoLogicWalls, CredentialAnswerAndScreenPower)
{
    StartDecoders();
    org->QueryNimbrelCredential(matrix);
    org->QueryNimbrelCredential(nvd);
    ASSERT_TRUE(observer.WaitCount(2, code::LOGIC_CODE_CREDENTIAL));
    std::vector<Seen> events = observer.Events(code::LOGIC_CODE_CREDENTIAL);
    EXPECT_EQ(events[0].id, matrix);
    EXPECT_EQ(events[0].wall.iValue, 1);
    EXPECT_EQ(events[1].wall.iValue, 0);
    EXPECT_FALSE(events[0].response);

    wall->SetScreenPower(matrix, 1, "", -1, false);
    wall->SetScreenPower(matrix, 1, "1-1", 3, true);
    wall->SetScreenPower(matrix, 1, "1-1", 4, true); // the screen has four tiles
    KeltoLogic::sim::WaitDelivered();
    const KeltoLogic::sim::WallView view = KeltoLogic::sim::ReadDecoderState(matrix).walls.at(0);
    EXPECT_EQ(view.screens.at(0).power, (std::vector<bool> { false, false, false, true }));
    EXPECT_EQ(view.screens.at(1).power, (std::vector<bool> { false }));

    observer.Clear();
    KeltoLogic::sim::TakeDecoderOffline(matrix);
    org->QueryNimbrelCredential(matrix);
    ASSERT_TRUE(observer.WaitCode(code::LOGIC_CODE_CREDENTIAL));
    EXPECT_EQ(observer.Events(code::LOGIC_CODE_CREDENTIAL)[0].result, 1);
    KeltoLogic::sim::UpdateDecoder(nvd);
    ASSERT_TRUE(observer.WaitCode(code::LOGIC_CODE_DEVICE_DATA, nvd));
}

// No account reaches the journal; the decoder's answers carry none back.
TEST_F(KeltoLogicWalls, SourceAccountsGoToTheDecoderOnly)
{
    StartDecoders();
    vbl::sim::ClearJournal();
    ASSERT_EQ(Answer([&] { wall->OpenWindow(matrix, "1-1", {}, { Rect(0, 0, 100, 100) }); }).result, 0);
    const Seen bound = Answer([&] {
        wall->SetWindowTourSources(matrix, "1-1", 1, { Source("A", 1), Source("B", 2) });
    });
    ASSERT_EQ(bound.result, 0);
    Answer([&] { wall->SetWindowSource(matrix, "1-1", 1, Source("Door", 4)); });
    for (const std::string &text : vbl::sim::JournalTexts("KeltoLogic::")) {
        EXPECT_EQ(text.find("cam-secret"), std::string::npos) << text;
        EXPECT_EQ(text.find("cam-user"), std::string::npos) << text;
    }
    EXPECT_EQ(vbl::sim::JournalTexts("KeltoLogic::IVideoWallLogic::SetWindowSource").at(0),
        "KeltoLogic::IVideoWallLogic::SetWindowSource(" + std::to_string(matrix)
            + ", \"1-1\", 1, {\"platform.example\" 4 4 0 10 \"Door\" \"CAM-4\"})");
    for (const VideoWallSource_t &source : bound.wall.vecSources)
        EXPECT_TRUE(source.strUserName.empty() && source.strPassword.empty());
    EXPECT_STREQ(bound.wall.vecSources.at(1).szDeviceId, "CAM-2");
}

TEST(LogicPayload, WallAnswersRoundTripAndShortPayloadsRead)
{
    namespace P = KeltoLogic::Payload;
    KeltoLogic::VideoWallAnswer_t answer;
    answer.iWallId = 3;
    answer.strScreenId = "3-1";
    answer.iWindowId = 7;
    answer.iValue = 2000;
    answer.strName = "Evening é";
    answer.stuRect = Rect(1, 2, 3, 4);
    answer.stuSource = Source("Door", 4);
    answer.vecIds = { 2, 1 };
    answer.vecNames = { "Day", "Night" };
    answer.vecStatus = { { 1, true } };
    KeltoLogic::VideoWallScene_t scene;
    scene.strScreenId = "3-1";
    scene.bOperable = true;
    scene.vecWindows = { KeltoLogic::VideoWallWindow_t { 7, 1, Rect(0, 0, 10, 10), Source("A", 1) } };
    answer.vecScenes = { scene };
    answer.vecWindows = scene.vecWindows;
    answer.vecOrder = { { 7, 1 } };
    answer.vecSources = { Source("A", 1), Source("B", 2) };
    answer.vecAudio = { { 7, true } };
    KeltoLogic::LogicMessage message;
    P::WriteWallAnswer(message, answer);
    KeltoLogic::VideoWallAnswer_t read;
    ASSERT_TRUE(P::ReadWallAnswer(message, &read));
    EXPECT_EQ(read.strName, "Evening é");
    EXPECT_EQ(RectText(read.stuRect), "1,2,3,4");
    EXPECT_EQ(read.stuSource.strPassword, "cam-secret"); // the payload carries what it is given
    EXPECT_STREQ(read.stuSource.szDeviceId, "");
    EXPECT_EQ(read.vecScenes.at(0).vecWindows.at(0).stuSource.strDevName, "A");
    EXPECT_EQ(read.vecSources.at(1).iChannel, 2);
    EXPECT_TRUE(read.vecAudio.at(0).bEnabled);
    EXPECT_EQ(read.vecIds, answer.vecIds);

    const std::vector<char> whole = message.payload;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        message.payload.assign(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        KeltoLogic::VideoWallAnswer_t partial;
        EXPECT_FALSE(P::ReadWallAnswer(message, &partial)) << size;
        EXPECT_EQ(partial.iWallId, -1);
    }
    // A count far beyond what the payload holds is refused before anything is made of it.
    const int huge = 0x7fffffff;
    KeltoLogic::VideoWallAnswer_t empty;
    P::WriteWallAnswer(message, empty);
    std::memcpy(message.payload.data() + message.payload.size() - 4, &huge, 4); // the audio count
    EXPECT_FALSE(P::ReadWallAnswer(message, &read));
}

} // namespace
