// Playback of a channel's recordings: segments of a few seconds made at run time around the last
// midnight, with gaps shorter and longer than 15 s and one segment that is not video.

#include "FluxarClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <thread>

using namespace fluxartest;

namespace {

// One recording as the tests expect it: begin is also written into the file name, and the solid
// colour (as an ffmpeg name and as r, g, b) lets a picture be traced back to its segment. End() is
// exclusive: a segment beginning at midnight - 3 with 4 seconds ends at midnight + 1, and a frame
// at that time is already in the gap.
struct Segment
{
    std::time_t begin;
    int seconds;
    const char *colour;
    int r, g, b;
    std::time_t End() const { return begin + seconds; }
};

// The recordings, made once: ffmpeg takes a moment.
class Recordings
{
public:
    // The function-local static runs the constructor on the first call only, so the tests of this
    // program share one folder, one midnight and one set of clips. Treat the folder as read-only
    // in a test; a changed clip would reach the tests after it.
    static Recordings &Get()
    {
        static Recordings recordings;
        return recordings;
    }
    ClipFolder folder;
    // Gathers the results of making the clips. The && in the constructor skips the remaining clips
    // after the first failure, and SetUp then stops each test before it can query a half-made
    // folder.
    bool ok = true;
    std::time_t midnight = 0; // the last midnight
    // In order of time, and that order matters: tests name segments by their position here, and
    // the queries are expected to report the same number as the record's index.
    std::vector<Segment> segments;
    std::string corruptBegin;

private:
    Recordings()
    {
        // Midnight is built from the local calendar date, not by rounding seconds, since a local
        // day need not start at a multiple of 86400. Setting tm_isdst to -1 lets mktime work out
        // whether summer time holds at midnight; the flag copied from the current time could be
        // wrong on the day of a change.
        const std::time_t now = std::time(nullptr);
        std::tm tm {};
        localtime_r(&now, &tm);
        tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
        tm.tm_isdst = -1;
        midnight = std::mktime(&tm);
        // The library answers no recording that starts later than now: in the first minute of a
        // day, wait until the last one below has begun.
        while (std::time(nullptr) < midnight + 60)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        // Across midnight, a 2-second gap, a 17-second gap, then a longer one for speeds.
        segments = { { midnight - 3, 4, "red", 255, 0, 0 }, { midnight + 3, 3, "lime", 0, 255, 0 },
            { midnight + 23, 12, "blue", 0, 0, 255 } };
        // The folder must exist before the clips are written into it. The folder that channel 4
        // names is deliberately not created, so that the queries meet both an empty folder and one
        // that does not exist.
        mkdir(folder.File("rec").c_str(), 0755);
        mkdir(folder.File("empty").c_str(), 0755);
        for (const Segment &segment : segments)
            ok = ok
                && folder.SolidClip(
                    "rec/" + LocalTimeText(segment.begin, "%Y%m%d-%H%M%S") + ".mp4", segment.colour, segment.seconds);
        // Named like a segment, but not video: left out of every answer.
        const std::time_t corrupt = midnight + 50;
        // Kept as the time text a query would use, because UnreadableSegmentFailsItsPlayback has
        // to put this file into a playback list by hand. It begins at midnight + 50, after the
        // last segment's end at midnight + 35, so it overlaps no real recording.
        corruptBegin = LocalTimeText(corrupt);
        folder.WriteFile("rec/" + LocalTimeText(corrupt, "%Y%m%d-%H%M%S") + ".mp4", std::string(2048, '\x42'));
        folder.WriteFile("Devices.json", R"({"devices":[{"deviceId":"NVR1","channels":[
            {"channel":2,"live":"none.mp4","records":"rec"},
            {"channel":3,"live":"none.mp4","records":"empty"},
            {"channel":4,"live":"none.mp4","records":"missing"}]}]})");
    }
};

class FluxarPlaybackTest : public ::testing::Test
{
protected:
    // The map has to be set before InitApi, after which the device count is checked. A count other
    // than 1 means the JSON was not accepted, and the parser's message is printed. A failed ASSERT
    // here keeps the test body from running, so the bodies can rely on library and the map.
    void SetUp() override
    {
        ASSERT_TRUE(Recordings::Get().ok) << "the test recordings could not be made";
        Fluxar::sim::Reset();
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(Recordings::Get().folder.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);
        ASSERT_EQ(Fluxar::sim::DeviceCount(), 1) << Fluxar::sim::DeviceMapError();
        library->AddMediaObserver(&media);
    }
    void TearDown() override
    {
        // The observers are members of the fixture and live until after TearDown, so the players
        // that hold pointers to them are destroyed here first. Reset comes last because
        // DestroyVideoPlay still needs the library.
        library->RemoveMediaObserver(&media);
        for (Fluxar::VideoPlay *play : players)
            library->DestroyVideoPlay(play);
        Fluxar::sim::Reset();
    }
    const Segment &At(int i) const { return Recordings::Get().segments[std::size_t(i)]; }
    // Sends one query and waits for its answer, checking on the way that the request's own fields
    // come back: nQueryKind as action, nQueryTime as anchorTime, nQueryMode as requesterCode and
    // both time texts unchanged. It uses EXPECT throughout because ASSERT cannot be used in a
    // function that returns a value; after a timeout the caller therefore gets a default answer
    // along with the recorded failure.
    Fluxar::IMediaObserver::MediaParam Query(int channel, std::time_t begin, std::time_t end)
    {
        // Static, so the number goes on rising across calls and tests. WaitAnswer picks the answer
        // by it, which keeps a late answer to an earlier query from being taken for this one.
        static int sequence = 100;
        Fluxar::RecordParam query;
        query.nWndId = 5;
        query.nRecordSource = 0;
        query.strDeviceId = "NVR1";
        query.nChannel = channel;
        query.strBeginTime = LocalTimeText(begin);
        query.strEndTime = LocalTimeText(end);
        query.nQueryKind = 1;
        query.nQueryTime = int(begin);
        query.nQueryMode = 5;
        query.nSequence = ++sequence;
        EXPECT_EQ(library->QueryRecord(query), 0);
        Fluxar::IMediaObserver::MediaParam answer;
        std::thread::id thread;
        EXPECT_TRUE(media.WaitAnswer(query.nSequence, &answer, &thread));
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(answer.type, Fluxar::Media_RecordQuery);
        EXPECT_EQ(answer.wndId, 5);
        EXPECT_EQ(answer.action, 1);
        EXPECT_EQ(answer.anchorTime, int(begin));
        EXPECT_EQ(answer.requesterCode, 5);
        EXPECT_EQ(answer.beginTime, query.strBeginTime);
        EXPECT_EQ(answer.endTime, query.strEndTime);
        return answer;
    }
    // The observer is attached before the caller starts anything, so the first notice cannot slip
    // past it. Putting the player into the list hands it to TearDown; a test must not destroy it
    // as well.
    Fluxar::VideoPlay *Playback(Recorder *observer)
    {
        Fluxar::VideoPlay *play = library->CreateVideoPlay(Fluxar::PlayMode_Playback);
        players.push_back(play);
        play->InitVideoPlay(0);
        play->AddVideoObserver(observer);
        return play;
    }
    std::int64_t Ms(Fluxar::VideoPlay *play) { return Fluxar::sim::FrameTimeMs(play->GetObjectHandle()); }
    // Averages the whole picture. The clips are solid colours, so this average is the segment's
    // colour and shows which recording the picture came from.
    Colour Shown(Fluxar::VideoPlay *play)
    {
        Fluxar::sim::Picture picture;
        EXPECT_TRUE(Fluxar::sim::LastPicture(play->GetObjectHandle(), &picture));
        return Average(picture, 0, 0, picture.width, picture.height);
    }

    Fluxar::IFluxar *library = nullptr;
    Recorder media;
    std::vector<Fluxar::VideoPlay *> players;
    Observers observers;
};

TEST_F(FluxarPlaybackTest, QueriesListTheOverlappingSegmentsExactly)
{
    struct Case
    {
        const char *name;
        int channel;
        std::time_t begin, end;
        std::vector<int> expected; // segment numbers; {-1}: the query failed
    };
    const std::time_t m = Recordings::Get().midnight;
    // With segments at -3 to 1, 3 to 6 and 23 to 35 seconds around midnight, a range gets each
    // segment it touches, whole and not cut to the range. So 4 to 24 lists segments 1 and 2, 7 to
    // 22 lies wholly in the long gap, and yesterday's range gets segment 0 with its end after
    // midnight. The file at 50 lies inside both full-day ranges for channel 2 and must not appear.
    const Case cases[] = {
        { "both days", 2, m - 86400, m + 86399, { 0, 1, 2 } },
        { "yesterday reaches into today", 2, m - 86400, m - 1, { 0 } },
        { "today from midnight", 2, m, m + 86399, { 0, 1, 2 } },
        { "overlap at both ends", 2, m + 4, m + 24, { 1, 2 } },
        { "inside a gap", 2, m + 7, m + 22, {} },
        { "empty folder", 3, m - 86400, m + 86399, {} },
        { "no folder", 4, m - 86400, m + 86399, {} },
        { "unknown channel", 9, m, m + 60, { -1 } },
        { "end before begin", 2, m + 60, m, { -1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Fluxar::IMediaObserver::MediaParam answer = Query(c.channel, c.begin, c.end);
        // The marker {-1} stands for a refused query and differs from {}, which is a successful
        // query with nothing found. A refusal is accepted with any count below 1, while an empty
        // result must have a count of exactly 0.
        if (c.expected == std::vector<int> { -1 }) {
            EXPECT_LT(answer.count, 1);
            continue;
        }
        // Both sizes are asserted before the loop indexes records; with only an EXPECT, a short
        // answer would be read past its end.
        ASSERT_EQ(answer.count, int(c.expected.size()));
        ASSERT_EQ(answer.records.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const Segment &segment = At(c.expected[i]);
            const Fluxar::RecordInfo &record = answer.records[i];
            EXPECT_EQ(record.beginTime, LocalTimeText(segment.begin));
            EXPECT_EQ(record.endTime, LocalTimeText(segment.End()));
            EXPECT_EQ(record.deviceId, "NVR1");
            EXPECT_EQ(record.channel, 2);
            // The struct keyword is required because stat is also the name of the function called
            // next. The expected size is read from the file itself, as the length of an encoded
            // clip is not known beforehand.
            struct stat info
            {
            };
            stat(Recordings::Get().folder.File("rec/" + LocalTimeText(segment.begin, "%Y%m%d-%H%M%S") + ".mp4").c_str(),
                &info);
            EXPECT_EQ(record.size, static_cast<unsigned long long>(info.st_size));
            // The place among the recordings a query of its own day lists: the one that began
            // yesterday is first of yesterday; today's list starts with it.
            EXPECT_EQ(record.index, c.expected[i]);
        }
    }

    // The month marks: both days the first segment touches.
    std::tm today {};
    localtime_r(&m, &today);
    ASSERT_EQ(library->QueryRecordBitmap(0, "t", "NVR1", 2, today.tm_year + 1900, today.tm_mon + 1), 0);
    Fluxar::IMediaObserver::MediaParam bitmap;
    ASSERT_TRUE(media.WaitMedia(Fluxar::Media_RecordBitmap, &bitmap));
    const std::time_t yesterday = m - 1;
    std::tm before {};
    localtime_r(&yesterday, &before);
    for (std::size_t day = 0; day < bitmap.monthBitmap.size(); ++day) {
        // The bitmap's position 0 is day 1 of the month, hence the + 1. Yesterday counts only if
        // it lies in the queried month: on the 15th, days 14 and 15 are marked, but on the 1st
        // only day 1 is, because the first segment's begin belongs to the month before.
        const bool marked
            = int(day) + 1 == today.tm_mday || (before.tm_mon == today.tm_mon && int(day) + 1 == before.tm_mday);
        EXPECT_EQ(bitmap.monthBitmap[day], marked ? '1' : '0') << day;
    }
}

// Every picture shown, in order: the view's text callback runs once per picture.
struct ShownTimes
{
    Fluxar::VideoPlay *play = nullptr;
    // Guards ms between the drawing callback, which appends to it, and the test body, which must
    // hold the same lock while it reads.
    std::mutex mutex;
    std::vector<std::int64_t> ms;
    static void Callback(int handle, Fluxar::WindowHandle, Fluxar::PlayWndDrawFuncParam &param, void *user)
    {
        // Views call back for more than one kind of text. Keeping a single kind gives one entry
        // per picture, which the exact frame counts in the test depend on.
        if (param.kind != 1)
            return;
        auto *self = static_cast<ShownTimes *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->ms.push_back(Fluxar::sim::FrameTimeMs(handle));
    }
};

TEST_F(FluxarPlaybackTest, PlaybackRunsThroughTheSegmentsJumpingTheGaps)
{
    // Pictures are not held to the clock here, so the 19 s of recordings need not take 19 s for
    // each way of playing them.
    Fluxar::sim::SetPacing(false);
    const std::time_t m = Recordings::Get().midnight;
    // By time over the whole night, and by file with the list of today's query.
    const Fluxar::IMediaObserver::MediaParam today = Query(2, m + 4, m + 86399);
    for (bool byFile : { false, true }) {
        SCOPED_TRACE(byFile ? "by file" : "by time");
        Recorder &observer = observers.New();
        ShownTimes shown;
        Fluxar::VideoPlay *play = Playback(&observer);
        play->RegisterDrawFun(nullptr, &ShownTimes::Callback, &shown);
        // By file, playback enters the lime segment one second after its begin, which checks that
        // it starts in the middle of a recording; by time it starts with the first frame of the
        // red one.
        const std::time_t from = byFile ? m + 4 : At(0).begin;
        const int started = byFile ? play->StartPlaybackByFile(0, "t", "NVR1", from, m + 86399, today.records)
                                   : play->StartPlaybackByTime(0, "t", "NVR1", 2, from, m + 86399);
        ASSERT_EQ(started, 0);
        ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackEnd, -2, nullptr));
        const auto notices = observer.Notices();
        ASSERT_GE(notices.size(), 2u);
        EXPECT_EQ(notices.front().param.type, Fluxar::Notify_PlaybackStatus);
        EXPECT_EQ(notices.front().param.state, Fluxar::NotifyState_Playing);
        EXPECT_EQ(play->IsPlayByTime(), !byFile);

        std::lock_guard<std::mutex> lock(shown.mutex);
        ASSERT_FALSE(shown.ms.empty());
        EXPECT_TRUE(std::is_sorted(shown.ms.begin(), shown.ms.end()));
        EXPECT_EQ(shown.ms.front(), std::int64_t(from) * 1000);
        // Frames are 40 ms apart, so the last one of the blue segment starts 40 ms before its end.
        // The 80 ms allow for one frame more.
        EXPECT_GE(shown.ms.back(), std::int64_t(At(2).End()) * 1000 - 80);
        for (std::int64_t ms : shown.ms) {
            const bool inside = std::any_of(Recordings::Get().segments.begin(), Recordings::Get().segments.end(),
                [&](const Segment &s) { return ms >= s.begin * 1000 && ms < s.End() * 1000; });
            EXPECT_TRUE(inside) << ms - std::int64_t(m) * 1000 << " ms after midnight lies in a gap";
        }
        // Each segment played whole from where playback entered it: 25 pictures a second.
        const auto count = [&](int i) {
            return std::count_if(shown.ms.begin(), shown.ms.end(),
                [&](std::int64_t ms) { return ms >= At(i).begin * 1000 && ms < At(i).End() * 1000; });
        };
        // Seconds times 25: red 4 x 25 = 100, lime 3 x 25 = 75, blue 12 x 25 = 300. By file, red
        // is not in the list because the query began at midnight + 4, and lime is entered there,
        // leaving 2 s or 50 pictures.
        EXPECT_EQ(count(0), byFile ? 0 : 100);
        EXPECT_EQ(count(1), byFile ? 50 : 75);
        EXPECT_EQ(count(2), 300);
        Fluxar::RecordInfo current;
        int index = -1;
        ASSERT_TRUE(play->GetCurrentRecordInfo(current, index));
        EXPECT_EQ(current.beginTime, LocalTimeText(At(2).begin));
        // This is the index the query gave the record, not its position in the list handed over.
        // By file the list holds only lime and blue, so blue is at position 1 and yet reports 2.
        EXPECT_EQ(index, 2);
        EXPECT_EQ(play->GetCurRecordBeginPlayTime(), At(2).begin);
    }
}

TEST_F(FluxarPlaybackTest, SeeksLandOnTheFrameAskedForWhilePaused)
{
    const std::time_t m = Recordings::Get().midnight;
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Playback(&observer);
    const std::time_t begin = At(0).begin;
    ASSERT_EQ(play->StartPlaybackByTime(0, "t", "NVR1", 2, begin, m + 86399), 0);
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_Playing, nullptr));
    EXPECT_EQ(play->GetRecordBeginTime(), begin);
    // Paused before seeking, so that the frame time stays where each seek puts it and can be
    // compared with a window of a single frame.
    ASSERT_EQ(play->Pause(), 0);
    struct Case
    {
        const char *name;
        int offset; // from the playback's begin
        std::time_t lands;
        int segment;
    };
    // Offsets count from the playback's begin at midnight - 3, not from the previous position. So
    // 7 means midnight + 4, inside lime; 13 means midnight + 10, in the gap from 6 to 23, and
    // lands on blue's begin; 1 then goes back to midnight - 2; 30 means midnight + 27, inside
    // blue.
    const Case cases[] = {
        { "later in a segment", 2, begin + 2, 0 },
        { "into the next segment", 7, begin + 7, 1 },
        { "into a gap: the next segment's begin", 13, At(2).begin, 2 },
        { "back across midnight", 1, begin + 1, 0 },
        { "inside the long segment", 30, begin + 30, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(play->Seek(c.offset), 0);
        // The picture shown is the first at or after the time asked for: within one frame (40 ms).
        ASSERT_TRUE(Eventually([&] {
            const std::int64_t ms = Ms(play);
            return ms >= std::int64_t(c.lands) * 1000 && ms < std::int64_t(c.lands) * 1000 + 40;
        })) << Ms(play) - std::int64_t(c.lands) * 1000;
        EXPECT_EQ(play->GetFrameTime(), c.lands);
        // The colour proves that the picture itself was replaced, where the time alone would only
        // prove that the reported position moved.
        EXPECT_TRUE(Near(Shown(play), At(c.segment).r, At(c.segment).g, At(c.segment).b));
        EXPECT_EQ(play->GetCurRecordBeginPlayTime(), At(c.segment).begin);
    }
    EXPECT_EQ(play->Seek(-1), -1);
    ASSERT_EQ(play->Resume(), 0);

    // By file an offset counts from the current recording's begin.
    Recorder &fileObserver = observers.New();
    Fluxar::VideoPlay *byFile = Playback(&fileObserver);
    const Fluxar::IMediaObserver::MediaParam today = Query(2, m, m + 86399);
    ASSERT_EQ(byFile->StartPlaybackByFile(0, "t", "NVR1", At(2).begin, m + 86399, today.records), 0);
    ASSERT_TRUE(fileObserver.WaitFor(Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_Playing, nullptr));
    ASSERT_EQ(byFile->Pause(), 0);
    // The recording begins at midnight + 23, so an offset of 9 has to show midnight + 32.
    ASSERT_EQ(byFile->Seek(9), 0);
    EXPECT_TRUE(Eventually([&] { return byFile->GetFrameTime() == At(2).begin + 9; })) << byFile->GetFrameTime();
}

TEST_F(FluxarPlaybackTest, SpeedAndPauseChangeHowFrameTimeAdvances)
{
    const std::time_t m = Recordings::Get().midnight;
    Recorder &slowObserver = observers.New();
    Recorder &fastObserver = observers.New();
    Fluxar::VideoPlay *slow = Playback(&slowObserver);
    Fluxar::VideoPlay *fast = Playback(&fastObserver);
    // Both players start at the begin of the 12-second segment, so no gap is jumped while their
    // frame times are compared.
    for (Fluxar::VideoPlay *play : { slow, fast })
        ASSERT_EQ(play->StartPlaybackByTime(0, "t", "NVR1", 2, At(2).begin, m + 86399), 0);
    ASSERT_TRUE(slowObserver.WaitFor(Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_Playing, nullptr));
    ASSERT_TRUE(fastObserver.WaitFor(Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_Playing, nullptr));
    for (float refused : { 0.0f, 0.2f, 8.5f, -1.0f })
        EXPECT_EQ(fast->SetPlaySpeed(refused), -1) << refused;
    // The order matters: both limits of the range, 0.25 and 8, are tried first, and the last
    // value, 4, stays in force for the measurement below.
    for (float accepted : { 0.25f, 8.0f, 4.0f })
        EXPECT_EQ(fast->SetPlaySpeed(accepted), 0) << accepted;

    // The fast player is the clock: while it moves 2 s of recording, the other moves a quarter.
    ASSERT_TRUE(Eventually([&] { return Ms(fast) > Ms(slow) + 200; }));
    std::int64_t slow0 = Ms(slow), fast0 = Ms(fast);
    ASSERT_TRUE(Eventually([&] { return Ms(fast) >= fast0 + 2000; }));
    std::int64_t slowMoved = Ms(slow) - slow0, fastMoved = Ms(fast) - fast0;
    // Protects the division below. At speed 4 the slow player moves about 500 ms while the fast
    // one moves 2000, a ratio of 4; the limits of 2.5 and 6 leave room for 40 ms frame steps and
    // for the two times not being read at the same instant.
    ASSERT_GT(slowMoved, 0);
    const double ratio = double(fastMoved) / double(slowMoved);
    EXPECT_GT(ratio, 2.5);
    EXPECT_LT(ratio, 6.0);

    // Paused, the frame time stands still while the other player moves a second on.
    ASSERT_EQ(fast->SetPlaySpeed(1.0f), 0);
    ASSERT_EQ(slow->Pause(), 0);
    const std::int64_t held = Ms(slow);
    fast0 = Ms(fast);
    ASSERT_TRUE(Eventually([&] { return Ms(fast) >= fast0 + 1000; }));
    EXPECT_EQ(Ms(slow), held);
    ASSERT_EQ(slow->Resume(), 0);
    EXPECT_TRUE(Eventually([&] { return Ms(slow) > held; }));
}

TEST_F(FluxarPlaybackTest, UnreadableSegmentFailsItsPlayback)
{
    const std::time_t m = Recordings::Get().midnight;
    const Fluxar::IMediaObserver::MediaParam today = Query(2, m, m + 86399);
    std::vector<Fluxar::RecordInfo> list = today.records;
    // Copying a real record fills in the device, channel and other fields, so only the times need
    // changing. The entry must be added by hand because queries leave the unreadable file out.
    Fluxar::RecordInfo corrupt = list.back();
    corrupt.beginTime = Recordings::Get().corruptBegin;
    corrupt.endTime = LocalTimeText(m + 60);
    list.push_back(corrupt);
    Recorder &observer = observers.New();
    Fluxar::VideoPlay *play = Playback(&observer);
    // Starting at midnight + 40 passes over the three good segments, the last of which ends at 35,
    // so the unreadable one is the first to be opened.
    ASSERT_EQ(play->StartPlaybackByFile(0, "t", "NVR1", m + 40, m + 86399, list), 0);
    Recorder::Seen failed;
    ASSERT_TRUE(observer.WaitFor(Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_OpenFailed, &failed));
    EXPECT_EQ(failed.param.errorText, "400000");
    EXPECT_NE(failed.thread, std::this_thread::get_id());
    // The wait of 0 ms only looks at notices already received. The failure has arrived by now, so
    // a Playing notice sent before it would be found.
    EXPECT_FALSE(observer.WaitFor(
        Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_Playing, nullptr, std::chrono::milliseconds(0)));

    // A range with no recording at all.
    Recorder &none = observers.New();
    Fluxar::VideoPlay *empty = Playback(&none);
    // Channel 3 has an empty folder. The start is still accepted with 0, and the failure follows
    // as a notice, so the return value alone does not tell whether anything will play.
    ASSERT_EQ(empty->StartPlaybackByTime(0, "t", "NVR1", 3, m, m + 86399), 0);
    ASSERT_TRUE(none.WaitFor(Fluxar::Notify_PlaybackStatus, Fluxar::NotifyState_OpenFailed, &failed));
    EXPECT_EQ(failed.param.errorText, "OP1019");
}

} // namespace
