/*
 * Tests the decoder page and the demo decoders behind it. The first test feeds a running platform
 * a generated device map and a hand-written decoder state, then reads the page over HTTP. The
 * second drives the simulated logic library: it loads the demo organisation, logs decoders in,
 * changes their walls and renders the page directly from what they remember. The helpers that find
 * a device's id and its login read the simulation's message log, so the second test resets that
 * log first and waits for delivery before each lookup.
 */
#include "DecoderPage.h"
#include "DemoMedia.h"
#include "DemoOrganization.h"
#include "DevPlatform.h"
#include "Harlo/Harlo.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Without an HTTP answer this returns an empty body and sets the status to 0. An empty body would
// satisfy every check that a text is absent, so the caller looks at the status and at expected
// texts too.
std::string Page(const devplatform::DevPlatform &platform, int *status = nullptr)
{
    httplib::Client client("127.0.0.1", platform.Port());
    const auto result = client.Get("/sim/decoders");
    if (status)
        *status = result ? result->status : 0;
    return result ? result->body : std::string();
}

// Waits for the online-state event of a device's login; false when none came in time.
bool LoginAnswered(std::int64_t id)
{
    // 500 rounds with a 10 ms pause give a login at least 5 seconds. Each round reads the whole
    // log again, so an event that arrived before the call counts as well.
    for (int waited = 0; waited < 500; ++waited) {
        for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
            // The event's result is not looked at: a decoder that turns out to be off line also
            // makes this true. Callers ask IsDeviceOnline for the outcome.
            if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE && message.id == id)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The scan runs to the end of the log, so the latest insertion wins; -1 means none was logged.
// Call it after WaitDelivered, or it may still give the previous device's id.
std::int64_t LastAdded()
{
    std::int64_t id = -1;
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
        if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_INSERTED)
            id = message.id;
    }
    return id;
}

} // namespace

TEST(DevPlatformDecoders, ThePageShowsTheMapsDecodersWithWhatTheyRememberButNoAccount)
{
    // Declared before the platform, so the folder outlives it: the page is built from these files
    // while the platform runs.
    TempFolder folder;
    folder.Write("Devices.json", devplatform::DemoMedia(folder.Path()).RenderMap());
    // The expected texts follow from these values. Cells [1,0,1,1] become grid column 2 / 3 and
    // row 1 / 3, counted from one with the end excluded. The rect's 4096 by 8192 becomes 50% by
    // 100%, so 8192 is a full side. A source without a stream shows as main stream, one without a
    // stay as 10 s.
    folder.Write("DecoderState.json", R"({"decoders":[
        {"address":"127.0.0.12","port":37777,"screenIds":true,"walls":[{"id":3,"name":"Shop <window>","enabled":true,
         "screens":[{"id":"3-1","name":"Left","unit":[1,1],"cells":[0,0,0,1],"outputs":[{"name":"Output 5","number":4}],
                     "splitMode":2000,"power":[true,false],
                     "windows":[{"id":2,"z":0,"rect":[0,0,4096,8192],"audio":true,"tour":true,
                                 "source":{"name":"Till <2>","channel":2,"stream":1},
                                 "tourSources":[{"name":"Till <2>","channel":2},{"name":"Door","channel":1,"stay":25}]}]},
                    {"id":"3-2","name":"Right","unit":[1,1],"cells":[1,0,1,1],"outputs":[],"splitMode":4}],
         "schemes":[{"name":"Evening","screens":[]}],"currentScheme":"Evening"}]},
        {"address":"10.1.1.1","port":37777,"walls":[]}]})");
    devplatform::DevPlatform::Options options;
    options.programDir = folder.Path();
    devplatform::DevPlatform platform(options);
    // Port 0 leaves the choice to the system, which is why Page asks the platform for its port.
    ASSERT_TRUE(platform.Start(0));

    int status = 0;
    const std::string page = Page(platform, &status);
    EXPECT_EQ(status, 200);
    for (const char *shown : { "DEMO-NVD-01", "DEMO-MTX-01", "DEMO-NVD-02", "127.0.0.13:37777", "off line", "HDMI 4",
             "Output 8", "free windows", "Shop &lt;window&gt;", "grid-column: 2 / 3; grid-row: 1 / 3", "3-2",
             "Screen ids on the screens: shown", "Output 5 (4)", "10.1.1.1:37777", "Not in the device map.",
             // Windows, their sources, split modes and screen power.
             "free windows, power 1 of 2 on", "split 4, power on",
             "left: 0.00%; top: 0.00%; width: 50.00%; height: 100.00%", ">2 Till &lt;2&gt;</div>",
             "Left (3-1), window 2: Till &lt;2&gt;, channel 2, assist stream 1, touring 2 sources, sound on",
             // The list the window cycles, with each source's stay.
             "<ol class=\"tour\"><li>Till &lt;2&gt;, channel 2, main stream, 10 s</li><li>Door, channel 1, main "
             "stream, 25 s</li></ol>",
             "Schemes: Evening (shown: Evening)" })
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    // The matrix's memory wins over the wall its map entry gives it; the NVD shows its map's wall.
    EXPECT_EQ(page.find("Demo wall"), std::string::npos);
    // This can only match the map's wall: the remembered one is escaped as "Shop &lt;window&gt;".
    EXPECT_NE(page.find("Shop window"), std::string::npos);
    // The search is case-sensitive, so the serial number DEMO-NVD-01 does not count as the
    // password.
    for (const char *secret : { "demo-nvd", "demo-matrix", "admin" })
        EXPECT_EQ(page.find(secret), std::string::npos) << secret;

    // The platform is still running, so the page has to read the changed file on the next request.
    folder.Write("DecoderState.json", "{");
    EXPECT_NE(Page(platform).find("DecoderState.json: not JSON"), std::string::npos);
    platform.Stop();

    devplatform::DevPlatform bare;
    ASSERT_TRUE(bare.Start(0));
    EXPECT_NE(Page(bare).find("no device map to show"), std::string::npos);
}

// The first start's organisation is written once, loads in the logic library, and the demo
// decoders answer it as the map says.
TEST(DevPlatformDecoders, TheDemoOrganisationLoadsAndTheDemoDecodersAnswer)
{
    TempFolder folder;
    const devplatform::DemoOrganization organization(folder.Path());
    std::string error;
    ASSERT_TRUE(organization.Prepare(&error)) << error;
    ASSERT_EQ(folder.Read("Organization/Organization.xml"), organization.Render());
    // A trailing XML comment keeps the document well-formed, so this marked file can still be
    // loaded below.
    folder.Write("Organization/Organization.xml", organization.Render() + "<!-- kept -->");
    ASSERT_TRUE(organization.Prepare(&error));
    EXPECT_NE(folder.Read("Organization/Organization.xml").find("<!-- kept -->"), std::string::npos);
    folder.Write("Devices.json", devplatform::DemoMedia(folder.Path()).RenderMap());

    KeltoLogic::sim::Reset();
    Vantel::IVantelEntity *entity = Vantel::VantelFactory::CreateSDKEntity();
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    logic->SetDeviceMap(folder.File("Devices.json").c_str());
    ASSERT_EQ(logic->Init(entity, "default"), 0);
    auto *org = dynamic_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
    ASSERT_NE(org, nullptr);
    org->LoadOrganization(organization.FilePath().c_str());
    KeltoLogic::sim::WaitDelivered();
    // Relies on the reset above: the first message in the log is then the answer to the load.
    ASSERT_EQ(KeltoLogic::sim::SentMessages().at(0).result, 0);

    const KeltoLogic::sim::Organization read = KeltoLogic::sim::ReadOrganization();
    EXPECT_EQ(read.groups.at(0).strName, "Demo Retail");
    std::vector<int> kinds;
    for (const KeltoLogic::ChannelInfo_t &channel : read.channels)
        kinds.push_back(channel.iKind);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 1), 6); // the map's cameras
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 3), 1); // an alarm input
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 6), 3); // the door station's and the access controller's two
    EXPECT_EQ(read.emaps.size(), 1u);
    EXPECT_GE(read.regions.size(), 3u);
    std::vector<std::int64_t> decoders;
    org->GetDecoderIds(decoders);
    // The organisation brings no decoders of its own; the ones below are added by hand.
    EXPECT_TRUE(decoders.empty());

    org->AddDevice(1, 0, "Front NVD", "127.0.0.11", 37777, "admin", "demo-nvd", 1, 0);
    KeltoLogic::sim::WaitDelivered();
    const std::int64_t nvd = LastAdded();
    ASSERT_TRUE(LoginAnswered(nvd));
    EXPECT_TRUE(org->IsDeviceOnline(nvd));
    EXPECT_EQ(org->GetChannelCount(nvd, KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT), 4);
    org->AddDevice(1, 0, "Matrix", "127.0.0.12", 37777, "admin", "demo-matrix", 1, 0);
    KeltoLogic::sim::WaitDelivered();
    const std::int64_t matrix = LastAdded();
    ASSERT_TRUE(LoginAnswered(matrix));
    EXPECT_TRUE(org->HasFreeWindowLayout(matrix));
    EXPECT_EQ(org->GetChannelCount(matrix, KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT), 8);
    // The demo decoders' walls answer: the NVD splits, a window opened on the matrix shows on the
    // page from the decoders' memory.
    auto *wall = dynamic_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4));
    ASSERT_NE(wall, nullptr);
    wall->SetOrganizationLogic(org);
    EXPECT_EQ(wall->SetSplitMode(nvd, "1-1", 16), 0);
    // The 0 does not show that the split was taken; the page is checked for that at the end.
    EXPECT_EQ(wall->SetSplitMode(nvd, "1-2", 6), 0);
    // A rect of 4096 by 4096 covers a quarter of the screen. The source set next goes to window 1,
    // the id expected for the first window opened there.
    EXPECT_EQ(wall->OpenWindow(matrix, "1-4", {}, { KeltoLogic::VideoWallRect_t { 0, 0, 4096, 4096 } }), 0);
    KeltoLogic::VideoWallSource_t source;
    source.bValid = true;
    source.strDevName = "Entrance";
    source.iChannel = 1;
    wall->SetWindowSource(matrix, "1-4", 1, source);
    KeltoLogic::sim::WaitDelivered();
    // The page is given only the map's path, so the decoders' latest changes must be written out
    // before it renders.
    KeltoLogic::sim::FlushDecoderState();
    const std::string page = devplatform::DecoderPage(folder.File("Devices.json")).Render();
    for (const char *shown :
        { "Shop window", "split 16", "Screen 4 (1-4), window 1: Entrance, channel 1, main stream" })
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    EXPECT_EQ(page.find("split 6"), std::string::npos); // not among its split modes

    org->AddDevice(1, 0, "Stock NVD", "127.0.0.13", 37777, "admin", "demo-nvd", 1, 0);
    KeltoLogic::sim::WaitDelivered();
    const std::int64_t offline = LastAdded();
    ASSERT_TRUE(LoginAnswered(offline));
    EXPECT_FALSE(org->IsDeviceOnline(offline));

    // The logic library was initialised with this entity, so it is reset while the entity still
    // exists.
    KeltoLogic::sim::Reset();
    Vantel::VantelFactory::ReleaseSDKEntity(entity);
}
