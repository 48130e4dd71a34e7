// Players of the media library on real clips: states and failures with their codes, pictures,
// snapshots, recordings, display regions, PTZ viewports, queries, talk and teardown mid-stream.

#include "FluxarClips.h"
#include "vbl/DPrintLog.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace fluxartest;
using namespace std::chrono_literals;

namespace {

// Clips and map shared by the tests of this program (made once: ffmpeg takes a moment).
class Clips
{
public:
    static Clips &Get()
    {
        static Clips clips;
        return clips;
    }
    ClipFolder folder;
    bool ok = true;
    std::time_t segmentStart = 0; // first recording segment, 10:00:00 of today or yesterday
    std::string map;

private:
    Clips()
    {
        ok = folder.SolidClip("red.mp4", "red", 4) && folder.SolidClip("green.mp4", "lime", 2)
            && folder.QuadrantClip("quad.mp4", 4)
            && folder.Ffmpeg("-f lavfi -i sine=f=440:d=2 -c:a aac '" + folder.File("sound.m4a") + "'")
            && folder.SizeChangeClip("resize.ts");
        folder.WriteFile("corrupt.mp4", std::string(4096, '\x17'));
        // Two recording segments of 2 s each, from 10:00:00 and 10:00:02 of the last day that has
        // reached 10:00 (no recording starts later than now).
        std::time_t now = std::time(nullptr);
        std::tm tm {};
        localtime_r(&now, &tm);
        tm.tm_hour = 10;
        tm.tm_min = tm.tm_sec = 0;
        tm.tm_isdst = -1;
        segmentStart = std::mktime(&tm);
        if (segmentStart + 10 > now) {
            tm.tm_mday -= 1;
            tm.tm_hour = 10;
            tm.tm_isdst = -1;
            segmentStart = std::mktime(&tm);
        }
        std::system(("mkdir -p '" + folder.File("rec") + "'").c_str());
        for (int i = 0; i < 2; ++i) {
            const std::string name = LocalTimeText(segmentStart + 2 * i, "%Y%m%d-%H%M%S") + ".mp4";
            ok = ok
                && std::system(("cp '" + folder.File(i == 0 ? "red.mp4" : "green.mp4") + "' '"
                       + folder.File("rec/" + name) + "'")
                                   .c_str())
                    == 0;
        }
        // Trim the first segment to 2 s.
        ok = ok
            && folder.Ffmpeg("-i '" + folder.File("red.mp4") + "' -t 2 -c copy '"
                + folder.File("rec/" + LocalTimeText(segmentStart, "%Y%m%d-%H%M%S") + ".mp4") + "'");
        map = folder.File("Devices.json");
        folder.WriteFile("Devices.json", R"({"devices":[
 {"deviceId":"CAM1","user":"admin","password":"s3cret-pw","port":37777,"channels":[
   {"channel":0,"live":"red.mp4","liveSub":"green.mp4","records":"rec","talk":false},
   {"channel":1,"live":"quad.mp4","ptz":true,"fisheye":true},
   {"channel":2,"live":"missing.mp4"},
   {"channel":3,"live":"corrupt.mp4"},
   {"channel":4,"live":"sound.m4a"},
   {"channel":5,"live":"resize.ts"},
   {"channel":6,"live":"rtsp://127.0.0.1:9/stream"},
   {"channel":7,"live":"quad.mp4","fisheye":true}]},
 {"deviceId":"OFF1","online":false,"channels":[{"channel":0,"live":"red.mp4"}]}]})");
    }
};

// Text on pictures takes the fonts of a GUI application, as in the client (made once, kept).
void NeedFonts()
{
    static int argc = 3;
    static char name[] = "test_fluxar_video", option[] = "-platform", platform[] = "offscreen";
    static char *argv[] = { name, option, platform, nullptr };
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    (void)app;
}

// Where two pictures of one size differ clearly (a colour by more than 48).
struct Changes
{
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Changes Compare(const Fluxar::sim::Picture &a, const Fluxar::sim::Picture &b)
{
    Changes changes;
    if (a.width != b.width || a.height != b.height)
        return changes;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4;
            bool differs = false;
            for (std::size_t c = 0; c < 3; ++c)
                differs = differs || std::abs(int(a.bgra[at + c]) - int(b.bgra[at + c])) > 48;
            if (differs) {
                ++changes.count;
                changes.left = std::min(changes.left, x);
                changes.right = std::max(changes.right, x);
                changes.top = std::min(changes.top, y);
                changes.bottom = std::max(changes.bottom, y);
            }
        }
    }
    return changes;
}

// A view's text callback: the stream line (kind 2) in lime, no recording time (kind 1).
void StreamLine(int, Fluxar::WindowHandle, Fluxar::PlayWndDrawFuncParam &param, void *)
{
    if (param.kind != 2)
        return;
    param.show = true;
    param.text = "  512kbps\n  CAM1";
    param.c1 = 60;
    param.c2 = 0;
    param.c3 = 255;
    param.c4 = 0;
}

class FluxarVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Clips::Get().ok) << "the test clips could not be made";
        Fluxar::sim::Reset();
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(Clips::Get().map.c_str());
        library->InitApi("", 0, "", false);
        ASSERT_EQ(Fluxar::sim::DeviceCount(), 2) << Fluxar::sim::DeviceMapError();
    }
    void TearDown() override
    {
        for (Fluxar::VideoPlay *play : players)
            library->DestroyVideoPlay(play);
        Fluxar::sim::Reset();
    }
    Fluxar::VideoPlay *Live(const char *device, int channel, int mode = 0, Recorder *observer = nullptr)
    {
        Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Live);
        players.push_back(play);
        play->InitVideoPlay(0);
        if (observer)
            play->AddVideoObserver(observer);
        EXPECT_EQ(play->StartRealPlay("token", device, channel, mode, false), 0);
        return play;
    }
    Fluxar::sim::Picture Picture(Fluxar::VideoPlay *play)
    {
        Fluxar::sim::Picture picture;
        EXPECT_TRUE(Fluxar::sim::LastPicture(play->GetObjectHandle(), &picture));
        return picture;
    }

    Fluxar::IFluxar *library = nullptr;
    std::vector<Fluxar::VideoPlay *> players;
    Observers observers;
};

TEST_F(FluxarVideoTest, LiveClipPlaysOnTheLibraryThreadAndKeepsItsPicture)
{
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 0, 0, &observer);
    EXPECT_NE(play->GetVideoState(), Fluxar::Video_State_Idle);
    Recorder::Seen playing;
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_LiveStatus, Fluxar::NotifyState_Playing, &playing));
    EXPECT_NE(playing.thread, std::this_thread::get_id());
    EXPECT_EQ(playing.param.handle, play->GetObjectHandle());
    EXPECT_EQ(play->GetVideoState(), Fluxar::Video_State_Playing);
    const Fluxar::sim::Picture picture = Picture(play);
    EXPECT_EQ(picture.width, 160);
    EXPECT_TRUE(Near(Average(picture, 0, 0, picture.width, picture.height), 255, 0, 0));
    long width = 0, height = 0;
    EXPECT_TRUE(play->GetPictureSize(&width, &height));
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EXPECT_GT(play->GetFrameTime(), 0);
    // The bit rate is measured over a second of stream.
    EXPECT_TRUE(Eventually([&] { return play->GetFrameRate() > 0; }, 5s));
}

TEST_F(FluxarVideoTest, SubStreamServesDefinitionModeOne)
{
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 0, 1, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    EXPECT_TRUE(Near(Average(Picture(play), 0, 0, 160, 120), 0, 255, 0));
}

TEST_F(FluxarVideoTest, FailuresArriveWithStateAndCodeOnALibraryThread)
{
    Fluxar::sim::SetOpenTimeout(300);
    Fluxar::sim::Outcome slow;
    slow.delayMs = 600;
    Fluxar::sim::ScriptOutcome("CAM1", 1, slow);
    struct Case
    {
        const char *device;
        int channel;
        const char *code;
    };
    const Case cases[] = {
        { "NOPE", 0, "DV1002" }, // not in the map
        { "CAM1", 9, "DV1002" }, // channel not in the map
        { "OFF1", 0, "DV1007" }, // offline
        { "CAM1", 2, "504000" }, // missing file
        { "CAM1", 6, "504000" }, // unreachable address
        { "CAM1", 3, "400000" }, // corrupt
        { "CAM1", 4, "400000" }, // sound only
        { "CAM1", 1, "open timeout" }, // no picture within the open timeout
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.device) + "/" + std::to_string(c.channel));
        Recorder &observer = observers.New();
        Fluxar::VideoPlay *play = Live(c.device, c.channel, 0, &observer);
        Recorder::Seen failed;
        ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_LiveStatus, Fluxar::NotifyState_OpenFailed, &failed));
        EXPECT_EQ(failed.param.errorText, c.code);
        EXPECT_NE(failed.thread, std::this_thread::get_id());
        EXPECT_EQ(play->GetVideoState(), Fluxar::Video_State_Idle);
    }
}

TEST_F(FluxarVideoTest, PreOpenedStreamWaitsUntilShown)
{
    Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
    players.push_back(play);
    Recorder &observer = observers.New();
    play->AddVideoObserver(&observer);
    ASSERT_EQ(play->StartPreRealPlay("t", "CAM1", 0, 0, false), 0);
    Recorder::Seen ready;
    ASSERT_TRUE(observer.WaitFor(0, Fluxar::NotifyState_PreOpened, &ready));
    EXPECT_EQ(ready.param.isPreOpen, 1);
    EXPECT_EQ(play->GetVideoState(), Fluxar::Video_State_PreOpened);
    EXPECT_EQ(Fluxar::sim::FramesDrawn(play->GetObjectHandle()), 0u);
    ASSERT_EQ(play->StartPlayPreVideo(), 0);
    EXPECT_EQ(play->GetVideoState(), Fluxar::Video_State_Playing);
    EXPECT_TRUE(Eventually([&] { return Fluxar::sim::FramesDrawn(play->GetObjectHandle()) > 0; }));
    // Its playing notice comes like every start's: from the library's thread, not the caller's.
    Recorder::Seen playing;
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_LiveStatus, Fluxar::NotifyState_Playing, &playing));
    EXPECT_NE(playing.thread, std::this_thread::get_id());
    EXPECT_EQ(playing.param.handle, play->GetObjectHandle());

    // A failing pre-open reports state 6.
    Fluxar::VideoPlay *failing = library->CreateVideoPlay(0);
    players.push_back(failing);
    Recorder &failures = observers.New();
    failing->AddVideoObserver(&failures);
    failing->StartPreRealPlay("t", "OFF1", 0, 0, false);
    Recorder::Seen failed;
    ASSERT_TRUE(failures.WaitFor(0, Fluxar::NotifyState_PreOpenFailed, &failed));
    EXPECT_EQ(failed.param.isPreOpen, 1);
}

TEST_F(FluxarVideoTest, SnapshotsMatchThePictureAndRefuseBadPaths)
{
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 1, 0, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    const std::string jpeg = Clips::Get().folder.File("snap.jpg");
    const std::string bmp = Clips::Get().folder.File("snap.bmp");
    ASSERT_EQ(play->SnapShot(jpeg.c_str(), Fluxar::PictureFormat_Jpeg), 0);
    ASSERT_EQ(play->SnapShot(bmp.c_str(), Fluxar::PictureFormat_Bmp), 0);
    EXPECT_NE(play->SnapShot("/nonexistent-folder/x.jpg", 1), 0);
    EXPECT_NE(play->SnapShot(jpeg.c_str(), 99), 0);

    // The BMP holds the PTZ channel's centred half-size view of the quadrants (rows bottom-up).
    std::ifstream file(bmp, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(data.size(), 54u);
    EXPECT_EQ(data[0], 'B');
    const int width = data[18] | data[19] << 8, height = data[22] | data[23] << 8;
    ASSERT_EQ(width, 160);
    ASSERT_EQ(height, 120);
    const std::size_t row = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const auto pixel = [&](int x, int y) {
        const std::size_t at = 54 + std::size_t(height - 1 - y) * row + std::size_t(x) * 3;
        return Colour { data[at + 2], data[at + 1], data[at] };
    };
    EXPECT_TRUE(Near(pixel(40, 30), 255, 0, 0));
    EXPECT_TRUE(Near(pixel(40, 90), 0, 0, 255));
    EXPECT_TRUE(Near(pixel(120, 30), 0, 255, 0));

    // The JPEG decodes to the same picture.
    const std::string back = Clips::Get().folder.File("back.bmp");
    ASSERT_TRUE(Clips::Get().folder.Ffmpeg("-i '" + jpeg + "' -pix_fmt bgr24 '" + back + "'"));
    std::ifstream decoded(back, std::ios::binary);
    std::vector<unsigned char> again((std::istreambuf_iterator<char>(decoded)), std::istreambuf_iterator<char>());
    ASSERT_EQ(again.size(), data.size());
    data.swap(again);
    EXPECT_TRUE(Near(pixel(40, 30), 255, 0, 0));
    EXPECT_TRUE(Near(pixel(120, 90), 255, 255, 255));
}

TEST_F(FluxarVideoTest, ThreeSecondRecordingPlaysThreeSeconds)
{
    // Held in opening for a moment: no recording and no snapshot before the first picture.
    Fluxar::sim::Outcome held;
    held.delayMs = 300;
    held.times = 1;
    Fluxar::sim::ScriptOutcome("CAM1", 0, held);
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 0, 0, &observer);
    EXPECT_NE(play->StartRecord(Clips::Get().folder.File("early.mp4").c_str()), 0);
    EXPECT_NE(play->SnapShot(Clips::Get().folder.File("early.jpg").c_str(), 1), 0);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    EXPECT_NE(play->StartRecord("/nonexistent-folder/x.mp4"), 0);
    EXPECT_NE(play->StopRecord(), 0); // nothing records
    const std::string file = Clips::Get().folder.File("record.mp4");
    const int handle = play->GetObjectHandle();
    ASSERT_EQ(play->StartRecord(file.c_str()), 0);
    // 3 s of stream at 25 pictures a second (the live clip loops past its 4 s).
    const std::uint64_t from = Fluxar::sim::FramesDecoded(handle);
    ASSERT_TRUE(Eventually([&] { return Fluxar::sim::FramesDecoded(handle) >= from + 75; }));
    ASSERT_EQ(play->StopRecord(), 0);
    const double seconds = Clips::Get().folder.Duration(file);
    EXPECT_GT(seconds, 2.5);
    EXPECT_LT(seconds, 3.5);
}

TEST_F(FluxarVideoTest, LoopingLiveClipKeepsItsPaceAcrossLoops)
{
    // The sub stream is a clip of 2 s: 5.5 s of live stream run through it almost three times,
    // at 25 pictures a second and without a pause where it starts again.
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 0, 1, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    const int handle = play->GetObjectHandle();
    const std::uint64_t from = Fluxar::sim::FramesDecoded(handle);
    std::this_thread::sleep_for(5500ms);
    const std::uint64_t frames = Fluxar::sim::FramesDecoded(handle) - from;
    EXPECT_GE(frames, 115u);
    EXPECT_LE(frames, 150u); // paced, not raced
}

TEST_F(FluxarVideoTest, DisplayRegionAndPtzMoveShiftThePicture)
{
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 1, 0, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    // The PTZ channel shows a half-size view, centred: all four quadrants meet in its middle.
    Fluxar::sim::Picture picture = Picture(play);
    ASSERT_EQ(picture.width, 160);
    EXPECT_TRUE(Near(Average(picture, 0, 0, 20, 20), 255, 0, 0));
    EXPECT_TRUE(Near(Average(picture, 140, 100, 20, 20), 255, 255, 255));

    // A region of the view: its right half.
    Fluxar::RECT right;
    right.left = 80;
    right.top = 0;
    right.right = 160;
    right.bottom = 120;
    ASSERT_TRUE(play->SetDisplayRegion(&right, 0, true));
    EXPECT_TRUE(Eventually([&] {
        const Fluxar::sim::Picture p = Picture(play);
        return p.width == 80 && Near(Average(p, 0, 0, 20, 20), 0, 255, 0);
    }));
    ASSERT_TRUE(play->SetDisplayRegion(nullptr, 0, false));

    // Moving right and up: the view reaches the top-right quadrant.
    Fluxar::PtzControlDll ptz(1);
    Fluxar::PtzParam move;
    move.deviceId = "CAM1";
    move.channel = 1;
    move.operation = "move";
    move.x = 8;
    move.y = 8;
    move.duration = "600000";
    ASSERT_EQ(ptz.PtzControl(move), 0);
    EXPECT_TRUE(Eventually([&] {
        const Fluxar::sim::Picture p = Picture(play);
        return Near(Average(p, 0, 0, p.width, p.height), 0, 255, 0, 10);
    }));
    move.x = move.y = 0;
    move.duration = "100";
    EXPECT_EQ(ptz.PtzControl(move), 0);
}

TEST_F(FluxarVideoTest, DisplayRegionsOfAnyWidthKeepTheirWidth)
{
    // Regions of the quadrant clip from its left edge, kept at their own size without a window:
    // the converter's fast path writes whole blocks of pixels, past a row that is not one.
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 7, 0, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    for (const int width : { 156, 150, 142, 2 }) {
        SCOPED_TRACE(width);
        Fluxar::RECT region;
        region.left = 0;
        region.top = 0;
        region.right = width;
        region.bottom = 120;
        ASSERT_TRUE(play->SetDisplayRegion(&region, 0, true));
        EXPECT_TRUE(Eventually([&] {
            const Fluxar::sim::Picture p = Picture(play);
            return p.width == width && p.height == 120 && Near(Average(p, 0, 0, 2, 20), 255, 0, 0);
        }));
    }
}

TEST_F(FluxarVideoTest, ColourAndFlipActOnEachPicture)
{
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 1, 0, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    Fluxar::IMediaObserver::MediaParam answer;
    library->AddMediaObserver(&observer);
    library->ModifyFrameReverseStatus(1, "CAM1", "t", 1);
    ASSERT_TRUE(observer.WaitMedia(Fluxar::Media_FrameReverseModified, &answer));
    EXPECT_EQ(answer.flipState, "flip");
    // Mirrored: the top-left corner shows what was top-right.
    EXPECT_TRUE(Eventually([&] { return Near(Average(Picture(play), 0, 0, 20, 20), 0, 255, 0); }));
    library->ModifyFrameReverseStatus(1, "CAM1", "t", 0);
    // Brightness down to 0 and contrast to 0 turn the picture dark.
    play->SetColor(0, 0, 64, 64);
    EXPECT_TRUE(Eventually([&] {
        const Colour c = Average(Picture(play), 0, 0, 160, 120);
        return c.r < 60 && c.g < 60 && c.b < 60;
    }));
    library->RemoveMediaObserver(&observer);
    // Fish-eye dewarping only on a fish-eye channel.
    EXPECT_TRUE(play->StartFisheyeEx(Fluxar::Fish_Type_Software));
    EXPECT_TRUE(play->CloseFisheye());
    Fluxar::VideoPlay *plain = Live("CAM1", 0, 0, &observer);
    ASSERT_TRUE(Eventually([&] { return plain->GetVideoState() == 3; }));
    EXPECT_FALSE(plain->StartFisheyeEx(Fluxar::Fish_Type_Software));
}

TEST_F(FluxarVideoTest, OsdTextAndCallbackLinesArePaintedOnThePicture)
{
    NeedFonts();
    Fluxar::VideoPlay *play = Live("CAM1", 0); // solid red, 160 x 120: every picture alike
    ASSERT_TRUE(Eventually([&] { return play->GetVideoState() == 3; }));
    const Fluxar::sim::Picture plain = Picture(play);
    ASSERT_EQ(plain.width, 160);
    // The OSD text shows only once switched on (users with the watermark function).
    play->SetOSDInfo("/nonexistent/Font.bin", "WATERMARK", 255, 255, 255, 255, 48);
    EXPECT_EQ(Compare(plain, Picture(play)).count, 0);
    play->SetOSDOpenStatue(true);
    Changes osd;
    ASSERT_TRUE(Eventually([&] { return (osd = Compare(plain, Picture(play))).count > 50; }));
    // Across the middle, nowhere near the top and bottom edges.
    EXPECT_GE(osd.top, 30);
    EXPECT_LE(osd.bottom, 90);
    EXPECT_LT(osd.left, 60);
    EXPECT_GT(osd.right, 100);
    // The callback's stream lines at the top left; the hidden recording time paints nothing.
    play->SetOSDOpenStatue(false);
    play->RegisterDrawFun(nullptr, &StreamLine, nullptr);
    Changes lines;
    ASSERT_TRUE(Eventually([&] {
        lines = Compare(plain, Picture(play));
        return lines.count > 20 && lines.bottom < 40;
    }));
    EXPECT_LT(lines.left, 20);
    EXPECT_LT(lines.right, 120);
    EXPECT_TRUE(Near(Average(Picture(play), 100, 50, 60, 70), 255, 0, 0)); // elsewhere untouched
    play->RegisterDrawFun(nullptr, nullptr, nullptr);
    EXPECT_TRUE(Eventually([&] { return Compare(plain, Picture(play)).count == 0; }));
}

// A text callback whose calls, once one has begun, wait until the test lets the callback go and
// a while after; it counts the calls that ran on after their unregistration had returned.
struct HeldLines
{
    std::atomic<bool> inside { false }, letting { false }, gone { false };
    std::atomic<int> late { 0 };
    static void Callback(int handle, Fluxar::WindowHandle window, Fluxar::PlayWndDrawFuncParam &param, void *user)
    {
        auto *self = static_cast<HeldLines *>(user);
        self->late += self->gone ? 1 : 0;
        self->inside = true;
        Eventually([&] { return self->letting.load(); }, 5s);
        std::this_thread::sleep_for(20ms);
        StreamLine(handle, window, param, nullptr);
        self->late += self->gone ? 1 : 0;
    }
};

TEST_F(FluxarVideoTest, TextCallbackLetGoIsNeitherCalledNorPaintedAfterwards)
{
    NeedFonts();
    Fluxar::VideoPlay *play = Live("CAM1", 0);
    ASSERT_TRUE(Eventually([&] { return play->GetVideoState() == 3; }));
    const Fluxar::sim::Picture plain = Picture(play);
    static HeldLines held; // outlives the player, which the fixture destroys after this scope
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        held.inside = held.letting = held.gone = false;
        held.late = 0;
        play->RegisterDrawFun(nullptr, &HeldLines::Callback, &held);
        ASSERT_TRUE(Eventually([&] { return held.inside.load(); }));
        // Let go while a call runs: it ends first, and its lines go with the callback.
        held.letting = true;
        play->RegisterDrawFun(nullptr, nullptr, nullptr);
        held.gone = true;
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(held.late, 0) << "calls of the callback that ran after its unregistration returned";
        EXPECT_EQ(Compare(plain, Picture(play)).count, 0) << "pixels of its lines on a picture made after that";
    }
}

TEST_F(FluxarVideoTest, FishEyeModeUnrollsTheCircleIntoAPanorama)
{
    Fluxar::VideoPlay *play = Live("CAM1", 7); // quadrants, 320 x 240
    ASSERT_TRUE(Eventually([&] { return play->GetVideoState() == 3; }));
    ASSERT_TRUE(play->StartFisheyeEx(Fluxar::Fish_Type_Software));
    EXPECT_TRUE(play->SetFisheyeParams(1, 2, 320, 240, 0, 0, 0, 0, 0, nullptr));
    // The middle row looks halfway out from the centre; its columns turn clockwise from the
    // right: bottom right (white), bottom left (blue), top left (red), top right (lime).
    struct Look
    {
        int x, r, g, b;
    };
    const Look looks[] = { { 40, 255, 255, 255 }, { 120, 0, 0, 255 }, { 200, 255, 0, 0 }, { 280, 0, 255, 0 } };
    EXPECT_TRUE(Eventually([&] {
        const Fluxar::sim::Picture picture = Picture(play);
        return std::all_of(std::begin(looks), std::end(looks),
            [&](const Look &look) { return Near(Average(picture, look.x - 4, 116, 8, 8), look.r, look.g, look.b); });
    }));
    // Off again: the plain quadrants.
    EXPECT_TRUE(play->CloseFisheye());
    EXPECT_TRUE(Eventually([&] {
        const Fluxar::sim::Picture picture = Picture(play);
        return Near(Average(picture, 0, 0, 20, 20), 255, 0, 0)
            && Near(Average(picture, 300, 220, 20, 20), 255, 255, 255);
    }));
}

TEST_F(FluxarVideoTest, DroppedStreamSizeChangeAndSound)
{
    Fluxar::sim::Outcome drop;
    drop.dropAfterFrames = 5;
    Fluxar::sim::ScriptOutcome("CAM1", 0, drop);
    Recorder &dropped = observers.New();
    Live("CAM1", 0, 0, &dropped);
    ASSERT_TRUE(dropped.WaitFor(Fluxar::Notify_LiveClosed, -2, nullptr));

    Recorder &resized = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 5, 0, &resized);
    Recorder::Seen change;
    ASSERT_TRUE(resized.WaitFor(Fluxar::Notify_EncodingChange, -2, &change));
    EXPECT_EQ(change.param.width, 96);
    EXPECT_TRUE(Eventually([&] { return Picture(play).width == 96; }));

    Fluxar::sim::Reset();
    library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(Clips::Get().map.c_str());
    library->InitApi("", 0, "", false);
    players.clear();
    Recorder &sound = observers.New();
    Fluxar::VideoPlay *withSound = Live("CAM1", 0, 0, &sound);
    ASSERT_TRUE(sound.WaitFor(0, 3, nullptr));
    ASSERT_EQ(withSound->OpenAudio(), 0);
    EXPECT_TRUE(withSound->IsOpenAudio());
    EXPECT_TRUE(Eventually([&] { return Fluxar::sim::AudioFramesDecoded(withSound->GetObjectHandle()) > 0; }));
    EXPECT_EQ(withSound->CloseAudio(), 0);
    Recorder &quad = observers.New();
    Fluxar::VideoPlay *silent = Live("CAM1", 1, 0, &quad);
    ASSERT_TRUE(quad.WaitFor(0, 3, nullptr));
    EXPECT_NE(silent->OpenAudio(), 0);
}

// The tone of a recording reaches the sound output: ALSA's file plugin stands in for the device
// and keeps the raw samples (48 kHz, stereo, 16-bit) the player wrote.
TEST_F(FluxarVideoTest, SoundOfARecordingIsWrittenToTheOutputDevice)
{
    const std::string raw = Clips::Get().folder.File("sound-out.raw");
    library->SetAudioDevice(("file:FILE=" + raw + ",FORMAT=raw").c_str());
    const std::time_t start = Clips::Get().segmentStart;
    Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
    Recorder &observer = observers.New();
    play->AddVideoObserver(&observer);
    ASSERT_EQ(play->StartPlaybackByTime(0, "t", "CAM1", 0, start, start + 2), 0);
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackStatus, 3, nullptr));
    ASSERT_EQ(play->OpenAudio(), 0);
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackEnd, -2, nullptr));
    EXPECT_EQ(play->CloseAudio(), 0);
    EXPECT_FALSE(play->IsOpenAudio());
    library->DestroyVideoPlay(play); // returns once the output is closed

    std::ifstream file(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t frames = bytes.size() / 4;
    const double seconds = double(frames) / 48000.0;
    // Sound was open from the first picture to the end of the 2-second segment.
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 2.2);
    const auto *samples = reinterpret_cast<const std::int16_t *>(bytes.data());
    double energy = 0;
    int crossings = 0;
    for (std::size_t i = 1; i < frames; ++i) {
        const int left = samples[2 * i], before = samples[2 * (i - 1)];
        energy += double(left) * left;
        crossings += (before < 0) != (left < 0);
        EXPECT_EQ(samples[2 * i + 1], left) << "a mono tone fills both channels alike";
        if (samples[2 * i + 1] != left)
            break;
    }
    ASSERT_GT(frames, 0u);
    EXPECT_GT(std::sqrt(energy / double(frames)), 1000.0) << "silence";
    // A 440 Hz tone crosses zero 880 times a second at the rate the device was opened with.
    EXPECT_NEAR(double(crossings) / seconds, 880.0, 20.0);
}

// Without the output device the sound is decoded and dropped; the stream goes on.
TEST_F(FluxarVideoTest, SoundWithoutAnOutputDeviceIsDroppedQuietly)
{
    library->SetAudioDevice("hw:97,3");
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 0, 0, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    ASSERT_EQ(play->OpenAudio(), 0);
    const std::uint64_t decoded = Fluxar::sim::AudioFramesDecoded(play->GetObjectHandle());
    const std::uint64_t pictures = Fluxar::sim::FramesDecoded(play->GetObjectHandle());
    EXPECT_TRUE(Eventually([&] {
        return Fluxar::sim::AudioFramesDecoded(play->GetObjectHandle()) > decoded + 10
            && Fluxar::sim::FramesDecoded(play->GetObjectHandle()) > pictures + 10;
    }));
    EXPECT_EQ(play->StopPlay(), 0);
    EXPECT_FALSE(play->IsOpenAudio());
}

TEST_F(FluxarVideoTest, PlaybackSpansSegmentsAndAnEmptyRangeFails)
{
    Fluxar::sim::SetPacing(false);
    const std::time_t start = Clips::Get().segmentStart;
    Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
    players.push_back(play);
    Recorder &observer = observers.New();
    play->AddVideoObserver(&observer);
    ASSERT_EQ(play->StartPlaybackByTime(0, "t", "CAM1", 0, start + 1, start + 4), 0);
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackStatus, 3, nullptr));
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackEnd, -2, nullptr));
    // The last picture came from the second segment (green) near its end.
    EXPECT_TRUE(Near(Average(Picture(play), 0, 0, 160, 120), 0, 255, 0));
    EXPECT_GE(play->GetFrameTime(), start + 3);
    EXPECT_EQ(play->GetRecordBeginTime(), start + 1);

    Fluxar::VideoPlay *empty = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
    players.push_back(empty);
    Recorder &none = observers.New();
    empty->AddVideoObserver(&none);
    ASSERT_EQ(empty->StartPlaybackByTime(0, "t", "CAM1", 0, start - 600, start - 300), 0);
    Recorder::Seen failed;
    ASSERT_TRUE(none.WaitFor(Fluxar::Notify_PlaybackStatus, 4, &failed));
    EXPECT_EQ(failed.param.errorText, "OP1019");
    EXPECT_LT(empty->StartPlaybackByTime(0, "t", "CAM1", 0, start, start), 0);

    // A playback whose source drops is closed by the library: kind 13.
    Fluxar::sim::Outcome drop;
    drop.dropAfterFrames = 5;
    drop.times = 1;
    Fluxar::sim::ScriptOutcome("CAM1", 0, drop);
    Fluxar::VideoPlay *dropped = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
    players.push_back(dropped);
    Recorder &closed = observers.New();
    dropped->AddVideoObserver(&closed);
    ASSERT_EQ(dropped->StartPlaybackByTime(0, "t", "CAM1", 0, start + 1, start + 4), 0);
    ASSERT_TRUE(closed.WaitFor(Fluxar::Notify_PlaybackClosed, -2, nullptr));
    EXPECT_EQ(dropped->GetVideoState(), Fluxar::Video_State_Idle);
    for (const Recorder::Seen &seen : closed.Notices())
        EXPECT_NE(seen.param.type, int(Fluxar::Notify_PlaybackEnd));
}

TEST_F(FluxarVideoTest, QueriesAndTalkAnswerFromTheMap)
{
    Recorder &observer = observers.New();
    library->AddMediaObserver(&observer);
    const std::time_t start = Clips::Get().segmentStart;
    Fluxar::RecordParam query;
    query.nWndId = 3;
    query.strDeviceId = "CAM1";
    query.nChannel = 0;
    query.strBeginTime = LocalTimeText(start - 3600, "%Y-%m-%d %H:%M:%S");
    query.strEndTime = LocalTimeText(start + 3600, "%Y-%m-%d %H:%M:%S");
    query.nQueryKind = 2;
    ASSERT_EQ(library->QueryRecord(query), 0);
    Fluxar::IMediaObserver::MediaParam answer;
    ASSERT_TRUE(observer.WaitMedia(Fluxar::Media_RecordQuery, &answer));
    ASSERT_EQ(answer.count, 2);
    EXPECT_EQ(answer.wndId, 3);
    EXPECT_EQ(answer.action, 2);
    EXPECT_EQ(answer.errorText, "");
    EXPECT_EQ(answer.records[0].beginTime, LocalTimeText(start, "%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(answer.records[1].endTime, LocalTimeText(start + 4, "%Y-%m-%d %H:%M:%S"));

    // A recorder off line, or not in the map, answers nothing and says why.
    int sequence = 40;
    for (const auto &device : { std::make_pair("OFF1", "DV1007"), std::make_pair("NOPE", "DV1002") }) {
        Fluxar::RecordParam asked = query;
        asked.strDeviceId = device.first;
        asked.nSequence = ++sequence;
        ASSERT_EQ(library->QueryRecord(asked), 0);
        ASSERT_TRUE(observer.WaitAnswer(sequence, &answer));
        EXPECT_LT(answer.count, 1) << device.first;
        EXPECT_TRUE(answer.records.empty());
        EXPECT_EQ(answer.errorText, device.second);
    }

    // A segment named after a time still to come is no recording yet.
    const std::time_t now = std::time(nullptr);
    const std::string future = Clips::Get().folder.File("rec/" + LocalTimeText(now + 600, "%Y%m%d-%H%M%S") + ".mp4");
    ASSERT_EQ(std::system(("cp '" + Clips::Get().folder.File("red.mp4") + "' '" + future + "'").c_str()), 0);
    Fluxar::RecordParam ahead = query;
    ahead.strBeginTime = LocalTimeText(now - 60, "%Y-%m-%d %H:%M:%S");
    ahead.strEndTime = LocalTimeText(now + 3600, "%Y-%m-%d %H:%M:%S");
    ahead.nSequence = ++sequence;
    ASSERT_EQ(library->QueryRecord(ahead), 0);
    ASSERT_TRUE(observer.WaitAnswer(sequence, &answer));
    std::remove(future.c_str());
    EXPECT_LT(answer.count, 1);
    EXPECT_EQ(answer.errorText, "");

    std::tm tm {};
    localtime_r(&start, &tm);
    ASSERT_EQ(library->QueryRecordBitmap(0, "t", "CAM1", 0, tm.tm_year + 1900, tm.tm_mon + 1), 0);
    ASSERT_TRUE(observer.WaitMedia(Fluxar::Media_RecordBitmap, &answer));
    ASSERT_GE(answer.monthBitmap.size(), 28u);
    for (std::size_t day = 0; day < answer.monthBitmap.size(); ++day)
        EXPECT_EQ(answer.monthBitmap[day], int(day) + 1 == tm.tm_mday ? '1' : '0') << day;

    ASSERT_EQ(library->GetDeviceInfo("CAM1", "t", 0), 0);
    ASSERT_TRUE(observer.WaitMedia(Fluxar::Media_DeviceInfo, &answer));
    EXPECT_EQ(answer.user, "admin");
    EXPECT_EQ(answer.port, 37777);
    library->RemoveMediaObserver(&observer);

    Fluxar::AudioTalk *talk = library->InitAudioTalk();
    Recorder &refused = observers.New();
    Recorder &accepted = observers.New();
    talk->AddTalkObserver(&refused);
    ASSERT_EQ(talk->StartTalk("t", "CAM1", 0, 7), 0); // "talk": false
    ::TalkParam result;
    ASSERT_TRUE(refused.WaitTalk(&result));
    EXPECT_EQ(result.result, -1);
    EXPECT_EQ(result.handle, 7);
    EXPECT_FALSE(talk->IsTalking());
    talk->RemoveTalkObserver(&refused);
    talk->AddTalkObserver(&accepted);
    ASSERT_EQ(talk->StartTalk("t", "CAM1", 1, 8), 0);
    ASSERT_TRUE(accepted.WaitTalk(&result));
    EXPECT_EQ(result.result, 0);
    EXPECT_TRUE(talk->IsTalking());
    EXPECT_EQ(talk->StartSampleAudio(), 1);
    EXPECT_EQ(talk->OpenSound(), 1);
    EXPECT_EQ(talk->StopTalk(), 0);
    talk->RemoveTalkObserver(&accepted);

    // A stop before the device answers withdraws the start: no answer follows it.
    Fluxar::sim::SetTalkDelay(300);
    Recorder &withdrawn = observers.New();
    talk->AddTalkObserver(&withdrawn);
    ASSERT_EQ(talk->StartTalk("t", "CAM1", 1, 9), 0);
    EXPECT_TRUE(talk->IsTalking());
    EXPECT_EQ(talk->StopTalk(), 0);
    EXPECT_FALSE(withdrawn.WaitTalk(&result, std::chrono::milliseconds(700)));
    EXPECT_FALSE(talk->IsTalking());
    // The next start is answered as ever.
    ASSERT_EQ(talk->StartTalk("t", "CAM1", 1, 10), 0);
    ASSERT_TRUE(withdrawn.WaitTalk(&result));
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(result.handle, 10);
    talk->RemoveTalkObserver(&withdrawn);
    library->UnitAudioTalk();
}

// A server that accepts and never answers: the source hangs.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_socket, 16);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    int port = 0;

private:
    int m_socket = -1;
};

TEST_F(FluxarVideoTest, PlayersDestroyedMidStreamStopAtOnceAndStayQuiet)
{
    SilentServer server;
    const std::string map = Clips::Get().folder.File("hang.json");
    Clips::Get().folder.WriteFile("hang.json",
        "{\"devices\":[{\"deviceId\":\"HANG\",\"user\":\"u\",\"password\":\"pw\","
        "\"channels\":[{\"channel\":0,\"live\":\"http://u:pw@127.0.0.1:"
            + std::to_string(server.port)
            + "/live\"},"
              "{\"channel\":1,\"live\":\""
            + Clips::Get().folder.File("red.mp4") + "\"}]}]}");
    library->SetDeviceMap(map.c_str());
    library->InitApi("", 0, "", false);
    for (int round = 0; round < 6; ++round) {
        Recorder &observer = observers.New();
        std::vector<Fluxar::VideoPlay *> some;
        for (int i = 0; i < 4; ++i) {
            Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
            play->AddVideoObserver(&observer);
            play->StartRealPlay("t", "HANG", i % 2, 0, false);
            some.push_back(play);
        }
        if (round % 2)
            Eventually([&] { return some[1]->GetVideoState() == 3; }, 5s);
        const auto before = std::chrono::steady_clock::now();
        for (Fluxar::VideoPlay *play : some) {
            EXPECT_EQ(play->StopPlay(), 0);
            library->DestroyVideoPlay(play);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
        const int calls = observer.Calls();
        EXPECT_EQ(Fluxar::sim::LivePlayers(), int(players.size()));
        EXPECT_EQ(observer.Calls(), calls);
        for (const Recorder::Seen &seen : observer.Notices())
            EXPECT_EQ(seen.param.streamUrl.find("pw"), std::string::npos);
    }
}

// An observer that destroys its player when the stream plays, from within the notice.
class SelfDestroying : public Fluxar::IVideoObserver
{
public:
    Fluxar::IFluxar *library = nullptr;
    Fluxar::VideoPlay *play = nullptr;
    std::atomic<int> calls { 0 };
    void OnVideoObserverNotify(const Param &param) override
    {
        ++calls;
        if (param.type == 0 && param.state == 3)
            library->DestroyVideoPlay(play);
    }
};

TEST_F(FluxarVideoTest, PlayerDestroyedFromItsOwnNoticeGoesAwayCleanly)
{
    SelfDestroying observer;
    observer.library = library;
    observer.play = library->CreateVideoPlay(0);
    observer.play->AddVideoObserver(&observer);
    ASSERT_EQ(observer.play->StartRealPlay("t", "CAM1", 0, 0, false), 0);
    EXPECT_TRUE(Eventually([&] { return Fluxar::sim::LivePlayers() == 0; }));
    EXPECT_EQ(observer.calls, 1);
}

TEST_F(FluxarVideoTest, RemovedObserverIsNotCalledAgain)
{
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Live("CAM1", 5, 0, &observer);
    ASSERT_TRUE(observer.WaitFor(0, 3, nullptr));
    play->RemoveVideoObserver(&observer);
    const int calls = observer.Calls();
    // The size change and the end of the clip come later; neither reaches the removed observer.
    EXPECT_TRUE(Eventually([&] { return Picture(play).width == 96; }));
    EXPECT_EQ(observer.Calls(), calls);
}

TEST(FluxarDeviceMap, BrokenMapsLeaveNoDevicesAndOpensFailAsUnknown)
{
    const char *const maps[] = {
        "not json",
        "{\"devices\":{}}",
        "[1,2]",
        "{\"devices\":[{\"deviceId\":5}]}",
        "{\"devices\":[{\"deviceId\":\"A\",\"online\":\"yes\"}]}",
        "{\"devices\":[{\"deviceId\":\"A\",\"channels\":[{\"channel\":\"0\"}]}]}",
        "{\"devices\":[{\"deviceId\":\"A\",\"channels\":{}}]}",
        "{\"devices\":[{\"deviceId\":\"A\"}]}   trailing",
        "{\"devices\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]",
    };
    ClipFolder folder;
    const std::string log = folder.File("client.log");
    int number = 0;
    for (const char *text : maps) {
        SCOPED_TRACE(text);
        Fluxar::sim::Reset();
        // A file of its own each: a broken file is logged once with each fault, and two of these
        // share theirs.
        const std::string name = "Devices-" + std::to_string(++number) + ".json";
        folder.WriteFile(name, text);
        std::remove(log.c_str());
        vbl::DPrintLog::instance()->SetFile(log.c_str());
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(folder.File(name).c_str());
        library->InitApi("", 0, "", false);
        vbl::DPrintLog::instance()->SetFile(nullptr);
        EXPECT_EQ(Fluxar::sim::DeviceCount(), 0);
        EXPECT_FALSE(Fluxar::sim::DeviceMapError().empty());
        // One line of the log names the map and what is wrong with it.
        std::ifstream written(log);
        int naming = 0;
        for (std::string line; std::getline(written, line);)
            naming += line.find(folder.File(name)) != std::string::npos ? 1 : 0;
        EXPECT_EQ(naming, 1);
        Recorder observer;
        Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
        play->AddVideoObserver(&observer);
        play->StartRealPlay("t", "A", 0, 0, false);
        Recorder::Seen failed;
        EXPECT_TRUE(observer.WaitFor(0, 4, &failed));
        EXPECT_EQ(failed.param.errorText, "DV1002");
        library->DestroyVideoPlay(play);
    }
    Fluxar::sim::Reset();
}

} // namespace
