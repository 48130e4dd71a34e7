// Pictures past the library's size limit in the middle of a stream: the decoder refuses them before it
// allocates them, the stream ends with a failure notice, and the process stays small. The streams are
// made with the ffmpeg program: a small MJPEG clip followed by two oversize pictures.

#include "FluxarClips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace fluxartest;

namespace {

// Peak resident size of this process in KiB since the last ResetPeak.
long PeakKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace

TEST(FluxarLimits, OversizePicturesMidStreamEndTheStreamWithAFailureNotice)
{
    ClipFolder folder;
    const auto picture = [&folder](const std::string &name, const std::string &size, int frames) {
        return folder.Ffmpeg("-f lavfi -i color=c=red:s=" + size + ":r=25 -frames:v " + std::to_string(frames)
            + " -c:v mjpeg -f mjpeg '" + folder.File(name) + "'");
    };
    const auto join = [&folder](const std::string &name, const std::string &big) {
        // Raw MJPEG joins picture by picture: half a second of the small clip, then two big pictures.
        return std::system(("cat '" + folder.File("small.mjpeg") + "' '" + folder.File(big) + "' '" + folder.File(big)
                   + "' > '" + folder.File(name) + "'")
                               .c_str())
            == 0;
    };
    ASSERT_TRUE(picture("small.mjpeg", "160x120", 12));
    // Past the decoder's pixel limit: refused before the picture is allocated.
    ASSERT_TRUE(picture("huge.mjpeg", "16000x16000", 1));
    // Within the pixel count but past the side limit: the picture itself is checked.
    ASSERT_TRUE(picture("wide.mjpeg", "9000x16", 1));
    ASSERT_TRUE(join("grows.mjpeg", "huge.mjpeg") && join("widens.mjpeg", "wide.mjpeg"));
    folder.WriteFile("Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[
        {"channel":0,"live":"grows.mjpeg"},{"channel":1,"live":"widens.mjpeg"}]}]})");

    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(folder.File("Devices.json").c_str());
    library->InitApi("", 0, "", false);
    ASSERT_EQ(Fluxar::sim::DeviceCount(), 1) << Fluxar::sim::DeviceMapError();

    for (int channel : { 0, 1 }) {
        SCOPED_TRACE(channel == 0 ? "16000 x 16000" : "9000 x 16");
        ResetPeak();
        const long before = PeakKib();
        Recorder observer;
        OwnedPlay play(library->CreateVideoPlay(Fluxar::PlayMode_Live));
        play->InitVideoPlay(0);
        play->AddVideoObserver(&observer);
        ASSERT_EQ(play->StartRealPlay("token", "CAM1", channel, 0, false), 0);
        EXPECT_TRUE(observer.WaitFor(Fluxar::Notify_LiveStatus, Fluxar::NotifyState_Playing, nullptr));
        Recorder::Seen failed;
        EXPECT_TRUE(observer.WaitFor(Fluxar::Notify_LiveStatus, Fluxar::NotifyState_OpenFailed, &failed));
        EXPECT_EQ(failed.param.errorText, "400000");
        EXPECT_EQ(play->GetVideoState(), Fluxar::Video_State_Idle);
        play.reset();
        for (const Recorder::Seen &notice : observer.Notices()) {
            if (notice.param.type == Fluxar::Notify_EncodingChange) {
                EXPECT_LE(notice.param.width, 8192);
                EXPECT_LE(notice.param.height, 8192);
            }
        }
        // One decoded 16000 x 16000 picture alone takes 384 MB.
        EXPECT_LT(PeakKib() - before, 128 * 1024) << "KiB above the peak at the start";
    }
    Fluxar::sim::Reset();
}
