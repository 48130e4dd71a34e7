// The demo devices' video that devplatform makes beside the client: clips, today's recordings
// and a device map the media library reads as the demo device list has it.

#include "DemoMedia.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

class Answers : public Fluxar::IVideoObserver, public Fluxar::IMediaObserver
{
public:
    void OnVideoObserverNotify(const Param &param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (param.type == 0 && param.state != -1) {
            state = param.state;
            error = param.errorText;
        }
        changed.notify_all();
    }
    void OnMediaObserverNotify(const MediaParam &param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (param.type == Fluxar::Media_RecordQuery)
            records = param.count;
        changed.notify_all();
    }
    template <typename F> bool Wait(F done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), done);
    }
    std::mutex mutex;
    std::condition_variable changed;
    int state = -1;
    std::string error;
    int records = -2;
};

long long ModifiedAt(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : -1;
}

TEST(DemoMedia, MakesClipsRecordingsAndAMapTheLibraryPlays)
{
    char pattern[] = "/tmp/demomedia-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const devplatform::DemoMedia media(folder);
    std::string error;
    ASSERT_TRUE(media.Prepare(&error)) << error;
    const std::string clip = folder + "/DemoMedia/DEMO0001-1.mp4";
    const long long made = ModifiedAt(clip);
    ASSERT_GT(made, 0);
    // A second start keeps what is there.
    ASSERT_TRUE(media.Prepare(&error)) << error;
    EXPECT_EQ(ModifiedAt(clip), made);

    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(media.MapPath().c_str());
    library->InitApi("", 0, "", false);
    // The six cameras, the three decoders and the access controller.
    ASSERT_EQ(Fluxar::sim::DeviceCount(), 10) << Fluxar::sim::DeviceMapError();

    struct Case
    {
        const char *device;
        int channel;
        int state;
        const char *error;
    };
    for (const Case &c : { Case { "DEMO0001", 1, 3, "" }, Case { "DEMO0001", 2, 3, "" }, Case { "DEMO0001", 3, 3, "" },
             Case { "DEMO0001", 4, 3, "" }, Case { "DEMO0002", 1, 4, "DV1007" }, Case { "DEMO0003", 1, 3, "" },
             Case { "DEMO0101", 1, 3, "" }, Case { "DEMO0102", 1, 3, "" }, Case { "DEMO0103", 1, 3, "" } }) {
        SCOPED_TRACE(std::string(c.device) + "/" + std::to_string(c.channel));
        Answers answers;
        Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
        play->AddVideoObserver(&answers);
        play->StartRealPlay("t", c.device, c.channel, 0, false);
        EXPECT_TRUE(answers.Wait([&] { return answers.state == c.state; }));
        EXPECT_EQ(answers.error, c.error);
        library->DestroyVideoPlay(play);
    }

    // The cash desk's register text arrives on the library's own thread, line breaks kept.
    {
        struct PosTexts
        {
            std::mutex mutex;
            std::condition_variable changed;
            std::vector<std::string> texts;
            bool offThread = true;
            std::thread::id caller = std::this_thread::get_id();
        } seen;
        Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
        play->EnablePosInfo(
            true,
            [](void *userData, void *user, const char *text, int length) {
                auto *into = static_cast<PosTexts *>(user);
                std::lock_guard<std::mutex> lock(into->mutex);
                into->texts.emplace_back(text, std::size_t(length));
                into->offThread = into->offThread && std::this_thread::get_id() != into->caller && !userData;
                into->changed.notify_all();
            },
            nullptr, &seen);
        ASSERT_EQ(play->StartRealPlay("t", "DEMO0001", 2, 0, false), 0);
        std::unique_lock<std::mutex> lock(seen.mutex);
        EXPECT_TRUE(seen.changed.wait_for(lock, std::chrono::seconds(30), [&] { return seen.texts.size() >= 4; }));
        lock.unlock();
        library->DestroyVideoPlay(play);
        ASSERT_GE(seen.texts.size(), 4u);
        EXPECT_EQ(seen.texts[0], "Milk 1L        1 x 1.20");
        EXPECT_EQ(seen.texts[3], "Total 7.50\nCash 10.00\nChange 2.50");
        EXPECT_TRUE(seen.offThread);
    }

    // The device-link PTZ dome takes its demo account through its tunnel.
    Fluxar::DeviceControl *control = library->InitDeviceControl();
    ASSERT_EQ(library->HandleGetNetSdkP2pPortMsg("t", "DEMO0101", -1, 0), 0);
    EXPECT_EQ(library->GetDevP2pPort("DEMO0101").port, 37778);
    EXPECT_GT(control->LoginDevice("DEMO0101", 37778, "admin", "demo-ptz"), 0);

    // Recordings around the last midnight and through today, each segment named by its start.
    Answers answers;
    library->AddMediaObserver(&answers);
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&tm);
    const auto spans = devplatform::DemoMedia::Recordings(midnight);
    int today = 0, gapsUnder15 = 0, gapsOver15 = 0;
    bool spansMidnight = false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::time_t end = spans[i].begin + spans[i].seconds;
        today += end > midnight ? 1 : 0;
        spansMidnight = spansMidnight || (spans[i].begin < midnight && end > midnight);
        if (i + 1 < spans.size()) {
            const std::time_t gap = spans[i + 1].begin - end;
            gapsUnder15 += gap > 0 && gap < 15 ? 1 : 0;
            gapsOver15 += gap > 15 && gap < 600 ? 1 : 0;
        }
        struct stat info
        {
        };
        EXPECT_EQ(stat((folder + "/DemoMedia/records/DEMO0001-2/" + devplatform::DemoMedia::SegmentName(spans[i].begin))
                           .c_str(),
                      &info),
            0);
    }
    EXPECT_TRUE(spansMidnight);
    EXPECT_GE(gapsUnder15, 1);
    EXPECT_GE(gapsOver15, 1);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    Fluxar::RecordParam query;
    query.strDeviceId = "DEMO0001";
    query.nChannel = 2;
    query.strBeginTime = std::string(day) + " 00:00:00";
    query.strEndTime = std::string(day) + " 23:59:59";
    ASSERT_EQ(library->QueryRecord(query), 0);
    EXPECT_TRUE(answers.Wait([&] { return answers.records != -2; }));
    EXPECT_EQ(answers.records, today);
    library->RemoveMediaObserver(&answers);
    Fluxar::sim::Reset();
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
