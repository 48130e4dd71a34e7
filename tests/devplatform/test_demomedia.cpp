// The demo devices' video that devplatform makes beside the client: recordings only up to the
// time they are made at, clips and a device map made in the background from the same table as the
// shop the platform serves, so that every channel the shop lists plays, only the PTZ domes turn,
// and a running demo keeps adding recent recordings.

#include "DemoMedia.h"
#include "DemoShop.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/PtzControlDll.h"
#include "Fluxar/Sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using devplatform::DemoMedia;
using Span = DemoMedia::Span;

class Answers : public Fluxar::IVideoObserver, public Fluxar::IMediaObserver, public Fluxar::IPtzControlObserver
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
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ptzResult = param.result;
        ptzError = param.strErrorCode;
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
    int ptzResult = -2;
    std::string ptzError;
};

long long ModifiedAt(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : -1;
}

bool Exists(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

std::time_t At(std::time_t midnight, int hour, int minute, int second = 0)
{
    std::tm tm {};
    localtime_r(&midnight, &tm);
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The first picture of a clip in grey levels, row by row, read by the ffmpeg programs; empty when
// it cannot be read.
std::vector<unsigned char> FirstPicture(const std::string &path, int *width, int *height)
{
    std::vector<unsigned char> picture;
    *width = *height = 0;
    if (FILE *probe = popen(("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x '"
                                + path + "'")
                                .c_str(),
            "r")) {
        if (std::fscanf(probe, "%dx%d", width, height) != 2)
            *width = *height = 0;
        pclose(probe);
    }
    if (*width <= 0 || *height <= 0)
        return picture;
    picture.resize(std::size_t(*width) * std::size_t(*height));
    FILE *decoder = popen(("ffmpeg -v error -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt gray -").c_str(), "r");
    const bool whole = decoder && std::fread(picture.data(), 1, picture.size(), decoder) == picture.size();
    if (decoder)
        pclose(decoder);
    if (!whole)
        picture.clear();
    return picture;
}

std::string DayText(std::time_t when)
{
    std::tm tm {};
    localtime_r(&when, &tm);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    return day;
}

TEST(DemoMedia, RecordingsEndByTheirTimeAndNeverOverlap)
{
    const std::time_t midnight = DemoMedia::DayStart(std::time(nullptr));
    struct Case
    {
        const char *name;
        std::time_t now;
        std::vector<Span> existing;
        std::time_t recentBegin; // 0: no recording of the last stretch
    };
    const Case cases[] = {
        { "just after midnight", midnight + 30, {}, midnight + 10 },
        { "twenty seconds after the last short one", midnight + 140, {}, midnight + 120 },
        { "a short stretch is no recording", midnight + 130, {}, 0 },
        { "half past two: ten minutes back", At(midnight, 2, 30), {}, At(midnight, 2, 20) },
        { "inside the three o'clock one: it waits", At(midnight, 3, 5), {}, At(midnight, 2, 55) },
        { "after it", At(midnight, 3, 15), {}, At(midnight, 3, 10) },
        { "a restart after a stretch made before", At(midnight, 4, 0), { { At(midnight, 2, 55), 600, 5 } },
            At(midnight, 3, 50) },
        { "a restart soon after the last run", At(midnight, 12, 15), { { At(midnight, 12, 4, 50), 600, 5 } }, 0 },
        { "late in the day", At(midnight, 23, 59, 50), {}, At(midnight, 23, 49, 50) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Span> spans = DemoMedia::Recordings(c.now, c.existing);
        std::vector<Span> all = spans;
        for (const Span &made : c.existing) {
            if (std::none_of(spans.begin(), spans.end(), [&](const Span &s) { return s.begin == made.begin; }))
                all.push_back(made);
        }
        std::sort(all.begin(), all.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_LE(all[i].End(), c.now) << DemoMedia::SegmentName(all[i].begin);
            EXPECT_GE(all[i].seconds, DemoMedia::kMinRecordingSeconds);
            EXPECT_LE(all[i].seconds, DemoMedia::kDaySegmentSeconds);
            if (i + 1 < all.size()) {
                EXPECT_LE(all[i].End(), all[i + 1].begin) << DemoMedia::SegmentName(all[i].begin);
            }
        }
        const bool recent = std::any_of(spans.begin(), spans.end(), [&](const Span &s) { return s.End() == c.now; });
        EXPECT_EQ(recent, c.recentBegin != 0);
        if (c.recentBegin) {
            ASSERT_FALSE(spans.empty());
            EXPECT_EQ(spans.back().begin, c.recentBegin);
        }
    }

    // Late in the day the recordings around midnight leave gaps shorter and longer than a
    // 15-second skip, one runs over midnight, and one of ten minutes lies every three hours.
    const std::vector<Span> day = DemoMedia::Recordings(At(midnight, 23, 59, 50));
    int gapsUnder15 = 0, gapsOver15 = 0, longOnes = 0;
    bool overMidnight = false;
    for (std::size_t i = 0; i < day.size(); ++i) {
        overMidnight = overMidnight || (day[i].begin < midnight && day[i].End() > midnight);
        longOnes += day[i].seconds == DemoMedia::kDaySegmentSeconds ? 1 : 0;
        if (i + 1 < day.size() && day[i + 1].begin < midnight + 3600) {
            const std::time_t gap = day[i + 1].begin - day[i].End();
            gapsUnder15 += gap > 0 && gap < 15 ? 1 : 0;
            gapsOver15 += gap > 15 ? 1 : 0;
        }
    }
    EXPECT_TRUE(overMidnight);
    EXPECT_GE(gapsUnder15, 1);
    EXPECT_GE(gapsOver15, 1);
    EXPECT_EQ(longOnes, 8); // 3:00 .. 21:00 and the last ten minutes

    // A running demo adds the stretch since its last recording, at most ten minutes of it.
    EXPECT_EQ(DemoMedia::NextRecording(midnight + 700, midnight + 600).seconds, 100);
    EXPECT_EQ(DemoMedia::NextRecording(midnight + 5000, midnight + 600).begin, midnight + 4400);
    EXPECT_EQ(DemoMedia::NextRecording(midnight + 610, midnight + 600).seconds, 0);
}

class DemoMediaMade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/demomedia-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Yesterday's first minutes: a few short recordings, all of them in the past.
        now = DemoMedia::DayStart(DemoMedia::DayStart(std::time(nullptr)) - 3600) + 200;
    }
    void TearDown() override
    {
        Fluxar::sim::Reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    DemoMedia::Options Options()
    {
        DemoMedia::Options options;
        options.clock = [this] { return now.load(); };
        options.newRecordingEvery = std::chrono::milliseconds(100);
        return options;
    }

    std::string folder;
    std::atomic<std::time_t> now { 0 };
};

TEST_F(DemoMediaMade, InTheBackgroundEveryChannelTheShopListsPlaysAndOnlyTheDomesTurn)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    auto progress = [&](const std::string &line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    };
    std::unique_ptr<DemoMedia> media(new DemoMedia(folder, Options()));
    std::string error;
    ASSERT_TRUE(media->Start(progress, &error)) << error;
    // The map is there at once, for the client that starts now; the video follows.
    EXPECT_TRUE(Exists(media->MapPath()));
    ASSERT_TRUE(media->WaitMade(std::chrono::minutes(3)));
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_GE(lines.size(), 2u);
        // A live clip for every channel and the recordings, each announced once with its place.
        const std::string total = "/" + std::to_string(lines.size() - 1) + ": ";
        std::set<std::string> announced;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("making demo video ", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(total), std::string::npos) << lines[i];
            announced.insert(lines[i].substr(0, lines[i].find(':')));
        }
        EXPECT_EQ(announced.size(), lines.size() - 1);
        EXPECT_EQ(lines.back().rfind("demo video ready: ", 0), 0u) << lines.back();
    }

    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(media->MapPath().c_str());
    library->InitApi("", 0, "", false);
    // The six cameras, the door station, the three decoders and the access controller.
    ASSERT_EQ(Fluxar::sim::DeviceCount(), 11) << Fluxar::sim::DeviceMapError();

    // Every channel of the shop the pages show: a picture, or the offline code for the device
    // that is off line; the cloud's PTZ moves only the domes.
    const Json::Value shop = devplatform::DemoShop::Shop(0);
    const std::set<std::string> domes = { "DEMO0101", "DEMO0102", "DEMO0103" };
    Fluxar::PtzControlDll cloud;
    int channels = 0;
    for (const Json::Value &device : shop["devices"]) {
        for (const Json::Value &channel : device["channels"]) {
            const std::string id = device["deviceID"].asString();
            const int number = channel["channelID"].asInt();
            const bool online = channel["isOnline"].asInt() == 1;
            SCOPED_TRACE(id + "/" + std::to_string(number));
            ++channels;
            Answers answers;
            Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
            play->AddVideoObserver(&answers);
            ASSERT_EQ(play->StartRealPlay("t", id.c_str(), number, 0, false), 0);
            EXPECT_TRUE(answers.Wait([&] { return answers.state == 3 || answers.state == 4; }));
            EXPECT_EQ(answers.state, online ? 3 : 4);
            EXPECT_EQ(answers.error, online ? "" : "DV1007");
            if (online) {
                Fluxar::sim::Picture picture;
                const int handle = play->GetObjectHandle();
                EXPECT_TRUE(answers.Wait([&] { return Fluxar::sim::LastPicture(handle, &picture); }));
                EXPECT_GT(picture.width, 0);
            }
            library->DestroyVideoPlay(play);

            cloud.AddPtzControlObserver(&answers);
            Fluxar::PtzParam stop;
            stop.deviceId = id;
            stop.channel = number;
            stop.operation = "move";
            stop.duration = "0";
            ASSERT_EQ(cloud.PtzControl(stop), 0);
            EXPECT_TRUE(answers.Wait([&] { return answers.ptzResult != -2; }));
            cloud.RemovePtzControlObserver(&answers);
            const bool dome = domes.count(id) > 0;
            EXPECT_EQ(answers.ptzResult, dome ? 0 : -1);
            EXPECT_EQ(answers.ptzError, dome ? "" : online ? "DV1002" : "DV1007");
        }
    }
    EXPECT_EQ(channels, 9);

    // The door station the access-control page lists: its camera's picture stands upright, as
    // the client shows a door station's picture (9:16).
    ASSERT_EQ(shop["doorStations"].size(), 1u);
    for (const Json::Value &device : shop["doorStations"]) {
        const Json::Value &channel = device["channels"][0];
        Answers answers;
        Fluxar::VideoPlay *play = library->CreateVideoPlay(0);
        play->AddVideoObserver(&answers);
        ASSERT_EQ(play->StartRealPlay("t", device["deviceID"].asCString(), channel["channelID"].asInt(), 0, false), 0);
        EXPECT_TRUE(answers.Wait([&] { return answers.state == 3; }));
        Fluxar::sim::Picture picture;
        const int handle = play->GetObjectHandle();
        EXPECT_TRUE(answers.Wait([&] { return Fluxar::sim::LastPicture(handle, &picture); }));
        EXPECT_EQ(picture.width * 16, picture.height * 9) << picture.width << " x " << picture.height;
        library->DestroyVideoPlay(play);
    }

    // Each call's video is its door station's recording of it, as a recorder keeps the upright
    // picture: in the middle of a 16:9 clip of the picture's height, black at the sides.
    ASSERT_EQ(shop["calls"].size(), 2u);
    for (const Json::Value &call : shop["calls"]) {
        const std::string clip = folder + "/DemoMedia/" + call["clip"].asString();
        SCOPED_TRACE(clip);
        int width = 0, height = 0;
        const std::vector<unsigned char> picture = FirstPicture(clip, &width, &height);
        ASSERT_FALSE(picture.empty());
        EXPECT_LE(std::abs(width * 9 - height * 16), 9) << width << " x " << height;
        // The columns the picture lights, from its left to its right edge.
        int left = -1, right = -1;
        for (int x = 0; x < width; ++x) {
            long sum = 0;
            for (int y = 0; y < height; ++y)
                sum += picture[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (sum / height > 24) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        ASSERT_GE(left, 0);
        const int lit = right - left + 1;
        EXPECT_LE(std::abs(lit * 16 - height * 9), 4 * 16) << lit << " of " << width << " columns lit";
        EXPECT_LE(std::abs(left - (width - 1 - right)), 4) << "lit from " << left << " to " << right;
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

    // The recorder's channels answer the day's recordings: those that reach into it, up to now.
    const std::vector<Span> spans = DemoMedia::Recordings(now);
    const std::time_t midnight = DemoMedia::DayStart(now);
    int ofTheDay = 0;
    for (const Span &span : spans)
        ofTheDay += span.End() > midnight ? 1 : 0;
    Answers records;
    library->AddMediaObserver(&records);
    for (int channel : { 1, 3, 4 }) {
        Fluxar::RecordParam query;
        query.strDeviceId = "DEMO0001";
        query.nChannel = channel;
        query.strBeginTime = DayText(midnight) + " 00:00:00";
        query.strEndTime = DayText(midnight) + " 23:59:59";
        records.records = -2;
        ASSERT_EQ(library->QueryRecord(query), 0);
        EXPECT_TRUE(records.Wait([&] { return records.records != -2; }));
        EXPECT_EQ(records.records, ofTheDay) << channel;
    }
    library->RemoveMediaObserver(&records);

    // While the demo runs, the stretch since the last recording is added, to every channel.
    const std::string latest = DemoMedia::SegmentName(spans.back().begin);
    const std::time_t added = spans.back().End();
    now += 90;
    const std::string next = folder + "/DemoMedia/records/DEMO0003-1/" + DemoMedia::SegmentName(added);
    for (int i = 0; i < 600 && !Exists(next); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Exists(next));
    EXPECT_TRUE(Exists(media->FirstRecordsFolder() + "/" + DemoMedia::SegmentName(added)));

    // An alarm a few seconds later has the recordings reach its moment at once, though the stretch
    // is shorter than the demo adds by itself; a moment still to come cannot be reached.
    const std::time_t alarm = now + 3;
    now = alarm;
    EXPECT_TRUE(media->RecordUpTo(alarm, std::chrono::minutes(1)));
    const std::vector<Span> recorded = DemoMedia::RecordingsMade(folder + "/DemoMedia");
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().End(), alarm);
    EXPECT_EQ(recorded.back().seconds, 3);
    EXPECT_TRUE(Exists(next.substr(0, next.rfind('/') + 1) + DemoMedia::SegmentName(recorded.back().begin)));
    EXPECT_TRUE(media->RecordUpTo(alarm, std::chrono::milliseconds(0)));
    EXPECT_FALSE(media->RecordUpTo(alarm + 60, std::chrono::seconds(20)));
    media.reset();

    // A later start keeps what is there and makes nothing; a recording named after a time still to
    // come, as an older demo made them, goes from every channel.
    const std::string clip = folder + "/DemoMedia/DEMO0001-1.mp4";
    const long long made = ModifiedAt(clip);
    const std::string future = DemoMedia::SegmentName(now + 3600);
    for (const char *channel : { "DEMO0001-1", "DEMO0003-1" })
        ASSERT_EQ(link((folder + "/DemoMedia/records/DEMO0001-1/" + latest).c_str(),
                      (folder + "/DemoMedia/records/" + channel + "/" + future).c_str()),
            0);
    lines.clear();
    DemoMedia again(folder, Options());
    ASSERT_TRUE(again.Start(progress, &error)) << error;
    ASSERT_TRUE(again.WaitMade(std::chrono::seconds(20)));
    again.Stop();
    EXPECT_EQ(ModifiedAt(clip), made);
    EXPECT_TRUE(Exists(folder + "/DemoMedia/records/DEMO0003-1/" + latest));
    for (const char *channel : { "DEMO0001-1", "DEMO0003-1" })
        EXPECT_FALSE(Exists(folder + "/DemoMedia/records/" + channel + "/" + future));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

} // namespace
