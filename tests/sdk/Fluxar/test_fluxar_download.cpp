// Recording downloads of the media library: segments made at run time are copied into one MP4
// file on the download's own thread, by file (one recording) or by time (a range across a gap);
// the state codes, the bytes reported, stops, and transfers that are cut or stall.

#include "FluxarClips.h"
#include "ZylOpenSDK/ZylOpenSDK_DownloadListener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace fluxartest;

namespace {

struct State
{
    int index;
    std::string code;
    int type;
    bool operator==(const State &other) const
    {
        return index == other.index && code == other.code && type == other.type;
    }
};

std::ostream &operator<<(std::ostream &out, const State &state)
{
    return out << "(" << state.index << ", " << state.code << ", " << state.type << ")";
}

// Collects what a download reports, and on which thread.
class Listener : public ZylOpenSDK_DownloadListener, public Fluxar::IDownloadObserver
{
public:
    void onDataReceived(int index, int length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EXPECT_EQ(index, expectedIndex);
        EXPECT_GT(length, 0);
        m_bytes += length;
        m_threads.push_back(std::this_thread::get_id());
    }
    void onDownloadState(int index, const char *code, int type) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back({ index, code, type });
        m_threads.push_back(std::this_thread::get_id());
    }
    void OnDownloadNotify(const Fluxar::DownloadNotify &notify) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notices.push_back(notify);
    }

    std::vector<State> States()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }
    long long Bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    std::vector<Fluxar::DownloadNotify> Notices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notices;
    }
    bool OnlyOtherThreads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::thread::id &thread : m_threads)
            if (thread == std::this_thread::get_id())
                return false;
        return !m_threads.empty();
    }
    // Waits for a state with that type whose code is one of the ending ones of the type.
    bool WaitEnd()
    {
        return Eventually([this] {
            for (const State &state : States()) {
                const bool ending = (state.type == 0 && state.code != "2" && state.code != "4")
                    || (state.type == 1 && state.code != "1") || state.type == 99;
                if (ending)
                    return true;
            }
            return false;
        });
    }

    int expectedIndex = 7;

private:
    std::mutex m_mutex;
    std::vector<State> m_states;
    std::vector<Fluxar::DownloadNotify> m_notices;
    std::vector<std::thread::id> m_threads;
    long long m_bytes = 0;
};

long long FileSize(const std::string &path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Two recordings of an hour ago with a 10-second gap between them, made once.
class Recordings
{
public:
    static Recordings &Get()
    {
        static Recordings recordings;
        return recordings;
    }
    ClipFolder folder;
    bool ok = true;
    std::time_t first = 0;
    std::time_t second = 0;
    static constexpr int kSeconds = 6;

private:
    Recordings()
    {
        first = std::time(nullptr) - 3600;
        second = first + kSeconds + 10;
        mkdir(folder.File("rec").c_str(), 0755);
        for (const std::time_t begin : { first, second })
            ok = ok && folder.SolidClip("rec/" + LocalTimeText(begin, "%Y%m%d-%H%M%S") + ".mp4", "teal", kSeconds);
        folder.WriteFile("Devices.json", R"({"devices":[
            {"deviceId":"NVR1","channels":[{"channel":2,"live":"none.mp4","records":"rec"}]},
            {"deviceId":"OFF1","online":false,"channels":[{"channel":2,"live":"none.mp4","records":"rec"}]}]})");
    }
};

class FluxarDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Recordings::Get().ok) << "the test recordings could not be made";
        Fluxar::sim::Reset();
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(Recordings::Get().folder.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);
        ASSERT_EQ(Fluxar::sim::DeviceCount(), 2) << Fluxar::sim::DeviceMapError();
    }
    void TearDown() override { Fluxar::sim::Reset(); }

    Fluxar::Download *Create()
    {
        Fluxar::Download *download = library->CreateDownloadObj(&listener);
        EXPECT_NE(download, nullptr);
        download->AddDownloadObserver(&listener);
        return download;
    }
    Fluxar::DownloadTask Task(int mode, std::time_t begin, std::time_t end, const std::string &name = "out.mp4")
    {
        Fluxar::DownloadTask task;
        task.mode = mode;
        task.recordSource = 0;
        task.index = 7;
        task.size = 40000;
        task.channel = 2;
        task.path = Recordings::Get().folder.File(name);
        task.deviceId = "NVR1";
        task.begin = int(begin);
        task.end = int(end);
        return task;
    }

    Fluxar::IFluxar *library = nullptr;
    Listener listener;
};

// A range from 2 s into the first recording to 3 s into the second: the file holds the two parts
// one after the other, from the key frame at or before the begin, the gap left out.
TEST_F(FluxarDownloadTest, ByTimeJoinsTheRecordedPartsOfTheRange)
{
    const Recordings &rec = Recordings::Get();
    Fluxar::Download *download = Create();
    const Fluxar::DownloadTask task = Task(1, rec.first + 2, rec.second + 3);
    ASSERT_EQ(download->StartDownload(task), 0);
    ASSERT_TRUE(listener.WaitEnd());
    library->DestroyDownloadObj(download);

    const std::vector<State> states = listener.States();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), (State { 7, "1", 1 }));
    EXPECT_EQ(states.back(), (State { 7, "2", 1 }));
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(listener.OnlyOtherThreads());
    ASSERT_EQ(listener.Notices().size(), 1u);
    EXPECT_EQ(listener.Notices()[0].state, 0);
    EXPECT_EQ(listener.Notices()[0].result, 0);
    EXPECT_EQ(listener.Notices()[0].index, 7);
    // Every byte of the file was reported, the closing index included.
    EXPECT_EQ(listener.Bytes(), FileSize(task.path));
    EXPECT_TRUE(rec.folder.Decodes(task.path));
    // 4 s of the first (a key frame every 0.4 s, so up to 0.4 s more) and 3 s of the second.
    const double seconds = rec.folder.Duration(task.path);
    EXPECT_GE(seconds, 6.9);
    EXPECT_LE(seconds, 7.5);
}

// By file the recording that begins at the task's begin is copied whole.
TEST_F(FluxarDownloadTest, ByFileCopiesTheNamedRecording)
{
    const Recordings &rec = Recordings::Get();
    Fluxar::Download *download = Create();
    const Fluxar::DownloadTask task = Task(0, rec.second, rec.second + Recordings::kSeconds, "file.mp4");
    ASSERT_EQ(download->StartDownload(task), 0);
    ASSERT_TRUE(listener.WaitEnd());
    library->DestroyDownloadObj(download);
    EXPECT_EQ(listener.States(), (std::vector<State> { { 7, "2", 0 }, { 7, "4", 0 }, { 7, "5", 0 } }));
    EXPECT_EQ(listener.Bytes(), FileSize(task.path));
    EXPECT_TRUE(rec.folder.Decodes(task.path));
    EXPECT_NEAR(rec.folder.Duration(task.path), Recordings::kSeconds, 0.2);
    EXPECT_EQ(Fluxar::sim::LiveDownloads(), 0);
}

// Sources that do not serve the task fail on the download's thread with the failure code of its
// mode; tasks that cannot run are refused at once.
TEST_F(FluxarDownloadTest, SourcesThatCannotServeFailAndBadTasksAreRefused)
{
    const Recordings &rec = Recordings::Get();
    struct Case
    {
        const char *what;
        int mode;
        std::string device;
        std::time_t begin;
        std::time_t end;
        std::vector<State> states;
    };
    const std::vector<Case> failing = {
        { "device not in the map, by file", 0, "GHOST", rec.first, rec.first + 6, { { 7, "2", 0 }, { 7, "3", 0 } } },
        { "device not in the map, by time", 1, "GHOST", rec.first, rec.first + 6, { { 7, "0", 1 } } },
        { "device offline", 1, "OFF1", rec.first, rec.first + 6, { { 7, "0", 1 } } },
        { "range in the gap", 1, "NVR1", rec.first + 7, rec.second - 1, { { 7, "0", 1 } } },
        { "no recording begins there", 0, "NVR1", rec.first + 1, rec.first + 6, { { 7, "2", 0 }, { 7, "3", 0 } } },
    };
    for (const Case &c : failing) {
        SCOPED_TRACE(c.what);
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        Fluxar::DownloadTask task = Task(c.mode, c.begin, c.end, "failed.mp4");
        task.deviceId = c.device;
        ASSERT_EQ(download->StartDownload(task), 0);
        ASSERT_TRUE(heard.WaitEnd());
        library->DestroyDownloadObj(download);
        EXPECT_EQ(heard.States(), c.states);
        EXPECT_EQ(heard.Bytes(), 0);
    }

    struct Refused
    {
        const char *what;
        void (*spoil)(Fluxar::DownloadTask &);
    };
    const Refused refused[] = {
        { "size 0", [](Fluxar::DownloadTask &t) { t.size = 0; } },
        { "negative size", [](Fluxar::DownloadTask &t) { t.size = -5; } },
        { "begin not before end", [](Fluxar::DownloadTask &t) { t.end = t.begin; } },
        { "times that did not parse", [](Fluxar::DownloadTask &t) { t.begin = -1; } },
        { "no target", [](Fluxar::DownloadTask &t) { t.path.clear(); } },
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        Fluxar::DownloadTask task = Task(1, rec.first, rec.first + 6, "refused.mp4");
        r.spoil(task);
        EXPECT_EQ(download->StartDownload(task), -1);
        library->DestroyDownloadObj(download);
        EXPECT_TRUE(heard.States().empty());
    }

    // One task per object.
    Fluxar::Download *download = Create();
    ASSERT_EQ(download->StartDownload(Task(1, rec.first, rec.first + 6)), 0);
    EXPECT_EQ(download->StartDownload(Task(1, rec.first, rec.first + 6)), -1);
    library->DestroyDownloadObj(download);
}

// The test face cuts a transfer, stalls it (the library gives up with 99 / -1000) or paces it;
// a stop returns at once and is reported as a failure of the source.
TEST_F(FluxarDownloadTest, CutStalledPacedAndStoppedTransfers)
{
    const Recordings &rec = Recordings::Get();
    Fluxar::DownloadTask whole = Task(1, rec.first, rec.second + Recordings::kSeconds, "scripted.mp4");
    {
        // The whole range as it comes without a script gives the size the shares are of.
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        ASSERT_EQ(download->StartDownload(whole), 0);
        ASSERT_TRUE(heard.WaitEnd());
        library->DestroyDownloadObj(download);
        ASSERT_EQ(heard.States().back(), (State { 7, "2", 1 }));
        whole.size = heard.Bytes();
        ASSERT_GT(whole.size, 4000);
    }
    {
        Fluxar::sim::DownloadScript cut;
        cut.cutAtPercent = 40;
        cut.times = 1;
        Fluxar::sim::ScriptDownload("NVR1", 2, cut);
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        ASSERT_EQ(download->StartDownload(whole), 0);
        ASSERT_TRUE(heard.WaitEnd());
        library->DestroyDownloadObj(download);
        EXPECT_EQ(heard.States(), (std::vector<State> { { 7, "1", 1 }, { 7, "0", 1 } }));
        EXPECT_GE(heard.Bytes() * 100, whole.size * 40);
        EXPECT_LT(heard.Bytes() * 100, whole.size * 80);
    }
    {
        Fluxar::sim::DownloadScript stall;
        stall.stallAtPercent = 10;
        stall.stallReportMs = 100;
        stall.times = 1;
        Fluxar::sim::ScriptDownload("NVR1", -1, stall);
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        ASSERT_EQ(download->StartDownload(whole), 0);
        ASSERT_TRUE(heard.WaitEnd());
        library->DestroyDownloadObj(download);
        EXPECT_EQ(heard.States(), (std::vector<State> { { 7, "1", 1 }, { 7, "-1000", 99 } }));
    }
    {
        // Paced to about 4 s, stopped after the start: the stop returns at once.
        Fluxar::sim::DownloadScript paced;
        paced.bytesPerSecond = int(whole.size / 4);
        Fluxar::sim::ScriptDownload("NVR1", 2, paced);
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        ASSERT_EQ(download->StartDownload(whole), 0);
        ASSERT_TRUE(Eventually([&] { return !heard.States().empty(); }));
        EXPECT_EQ(Fluxar::sim::RunningDownloads(), 1);
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(download->StopDownload(), 0);
        // One that waited for the transfer would take seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
        ASSERT_TRUE(heard.WaitEnd());
        EXPECT_EQ(heard.States(), (std::vector<State> { { 7, "1", 1 }, { 7, "0", 1 } }));
        EXPECT_LT(heard.Bytes(), whole.size);
        // Destroying waits for the thread; nothing is reported afterwards.
        library->DestroyDownloadObj(download);
        EXPECT_EQ(Fluxar::sim::RunningDownloads(), 0);
    }
    {
        // A stall that never ends holds the transfer until it is destroyed.
        Fluxar::sim::DownloadScript stall;
        stall.stallAtPercent = 10;
        Fluxar::sim::ScriptDownload("NVR1", 2, stall);
        Listener heard;
        Fluxar::Download *download = library->CreateDownloadObj(&heard);
        ASSERT_EQ(download->StartDownload(whole), 0);
        ASSERT_TRUE(Eventually([&] { return heard.Bytes() * 10 >= whole.size; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(heard.States().size(), 1u);
        library->DestroyDownloadObj(download);
        EXPECT_EQ(heard.States().back(), (State { 7, "0", 1 }));
        EXPECT_EQ(Fluxar::sim::LiveDownloads(), 0);
    }
}

} // namespace
