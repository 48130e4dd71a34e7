// Device configuration through the media library stand-in: device information with the
// device's account, the device tunnel's notice, settings kept per device, and the device's own
// web page behind its web tunnel.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Answer = Fluxar::IMediaObserver::MediaParam;

// Every media answer, with the thread it came on.
class Answers : public Fluxar::IMediaObserver
{
public:
    // Runs on a library thread while the test waits. Both vectors grow under one lock, so index i
    // names an answer and the thread it came on.
    void OnMediaObserverNotify(const MediaParam &param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back(param);
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    }
    // The next answer of that type about the device, waiting for it.
    bool Next(
        int type, const std::string &deviceId, Answer *answer, std::thread::id *thread = nullptr, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Searches from m_taken onwards and has side effects: on a match it fills the outputs and
        // moves the cursor. It runs with the mutex held, and no more once it has returned true.
        const auto found = [&] {
            for (std::size_t i = m_taken; i < m_answers.size(); ++i) {
                if (m_answers[i].type == type && m_answers[i].deviceId == deviceId) {
                    *answer = m_answers[i];
                    if (thread)
                        *thread = m_threads[i];
                    // Answers passed over on the way are given up too. With OFF at index 0 and
                    // NVR1 at index 1, asking for NVR1 sets the cursor to 2, and a later request
                    // for OFF no longer finds the first one. Tests therefore ask in the order of
                    // arrival.
                    m_taken = i + 1;
                    return true;
                }
            }
            return false;
        };
        // The search runs before the first wait, so an answer that is already there returns at
        // once. On a timeout the result is false, and the output and the cursor stay as they were.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), found);
    }
    // Counts the answers received so far, including those Next has already taken.
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answers.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Answer> m_answers;
    std::vector<std::thread::id> m_threads;
    // Index of the first answer that Next has not yet looked past; guarded by m_mutex.
    std::size_t m_taken = 0;
};

// Gives each test a fresh simulated library with two devices: NVR1, which can be reached, and OFF,
// which is offline. The observer is registered before a test makes its first request, so no answer
// is missed.
class FluxarDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fluxar::sim::Reset();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("fluxar_devices_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the map is
        // completely written before SetDeviceMap gets its path.
        std::ofstream(folder / "Devices.json") << R"({"devices":[
 {"deviceId":"NVR1","user":"admin","password":"nvr-secret","port":40001,"channels":[{"channel":1}]},
 {"deviceId":"OFF","online":false,"user":"admin","password":"pw","channels":[{"channel":1}]}]})";
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap((folder / "Devices.json").c_str());
        library->InitApi("h", 1, "", false);
        library->AddMediaObserver(&answers);
        control = library->InitDeviceControl();
        // The tunnel notice test relies on this delay as its lower bound of 50 ms.
        Fluxar::sim::SetTunnelDelay(50);
    }
    void TearDown() override
    {
        // The observer is a member of the fixture, so it is taken off the library before the
        // fixture is destroyed.
        library->RemoveMediaObserver(&answers);
        Fluxar::sim::Reset();
        fs::remove_all(folder);
    }
    // The device tunnel of the settings, logged in.
    void LogIn()
    {
        library->GetNetSdkP2pPort("t", "NVR1", 10, 0);
        Answer tunnel;
        // The port is read only after this notice, because the tunnel opens with a delay and is
        // usable once the notice has come.
        ASSERT_TRUE(answers.Next(Fluxar::Media_DeviceTunnel, "NVR1", &tunnel));
        ASSERT_GT(
            control->LoginDevice("NVR1", std::uint16_t(library->GetDevP2pPort("NVR1").port), "admin", "nvr-secret"), 0);
    }

    fs::path folder;
    Answers answers;
    Fluxar::IFluxar *library = nullptr;
    Fluxar::DeviceControl *control = nullptr;
};

TEST_F(FluxarDevicesTest, DeviceInformationCarriesTheAccount)
{
    struct Case
    {
        int request;
        int type;
    };
    // The request number selects the type of the answer: 1 for the web, 2 for the settings, 0 for
    // the plain one. Each answer is awaited before the next request goes out.
    for (const Case &c : { Case { 1, Fluxar::Media_DeviceInfoForWeb }, Case { 2, Fluxar::Media_DeviceInfoForSettings },
             Case { 0, Fluxar::Media_DeviceInfo } }) {
        ASSERT_EQ(library->GetDeviceInfo("NVR1", "t", c.request), 0);
        Answer answer;
        std::thread::id thread;
        ASSERT_TRUE(answers.Next(c.type, "NVR1", &answer, &thread)) << c.request;
        EXPECT_EQ(answer.user, "admin");
        EXPECT_EQ(answer.password, "nvr-secret");
        EXPECT_EQ(answer.port, 40001);
        // Answers come on another thread than the caller's, so an observer has to lock what it
        // shares with the test.
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST_F(FluxarDevicesTest, DeviceTunnelNoticePassesModuleAndKindBack)
{
    // Taken before the request, so that the measured time covers the whole tunnel delay.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(library->GetNetSdkP2pPort("t", "NVR1", 10, 1), 0);
    Answer answer;
    ASSERT_TRUE(answers.Next(Fluxar::Media_DeviceTunnel, "NVR1", &answer));
    // Told once the tunnel is usable.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(library->GetDevP2pPort("NVR1").state, 3);
    EXPECT_EQ(answer.tunnelResult, 40001);
    EXPECT_EQ(answer.functionModule, 10);
    EXPECT_EQ(answer.requestKind, 1);

    // A device that cannot be reached, or one the map does not know: no port.
    for (const char *device : { "OFF", "NOBODY" }) {
        // The failure shows twice: as -1 from the call and as a notice whose result is below 1.
        // The notice still carries the request kind, here 0 where the earlier request had 1.
        EXPECT_EQ(library->GetNetSdkP2pPort("t", device, 10, 0), -1);
        ASSERT_TRUE(answers.Next(Fluxar::Media_DeviceTunnel, device, &answer));
        EXPECT_LT(answer.tunnelResult, 1);
        EXPECT_EQ(answer.requestKind, 0);
    }
}

TEST_F(FluxarDevicesTest, SettingsAreKeptPerDeviceAndRefusalsSayWhy)
{
    // Not logged in: refused.
    EXPECT_FALSE(control->SetNTPInfo("NVR1", true, "ntp.shop", 123, 30, 2));
    EXPECT_EQ(control->GetNetSdkLastError(), Fluxar::sim::kErrorNotLoggedIn);
    LogIn();

    EXPECT_TRUE(control->SetNTPInfo("NVR1", true, "ntp.shop", 1123, 30, 2));
    // After the refusal above, the last error reads 0 again once a setting has been accepted.
    EXPECT_EQ(control->GetNetSdkLastError(), 0);
    EXPECT_TRUE(control->SetRemoteDeviceTimeSync("NVR1", true, 720));
    EXPECT_TRUE(control->SetEncodeInfo("NVR1", 5, 1024));
    const Fluxar::sim::DeviceSettings kept = Fluxar::sim::StoredDeviceSettings("NVR1");
    EXPECT_TRUE(kept.ntpEnable);
    EXPECT_EQ(kept.ntpAddress, "ntp.shop");
    EXPECT_EQ(kept.ntpPort, 1123);
    EXPECT_EQ(kept.ntpUpdatePeriod, 30);
    EXPECT_EQ(kept.ntpTolerance, 2);
    EXPECT_TRUE(kept.timeSyncEnable);
    EXPECT_EQ(kept.timeSyncUpdatePeriod, 720);
    EXPECT_EQ(kept.compression, 5);
    EXPECT_EQ(kept.bitRate, 1024);
    EXPECT_EQ(Fluxar::sim::StoredDeviceSettings("OFF").bitRate, 2048); // untouched: the defaults

    // Scripted refusals, and values no device takes; the settings stay as they were.
    Fluxar::sim::ScriptSettingFailure("NVR1", "SetEncodeInfo", 17);
    EXPECT_FALSE(control->SetEncodeInfo("NVR1", 7, 4096));
    EXPECT_EQ(control->GetNetSdkLastError(), 17);
    EXPECT_TRUE(control->SetEncodeInfo("NVR1", 7, 4096)); // once only
    // 70000 is above 65535, the highest port number, so the call is refused and the 1123 stored
    // earlier remains.
    EXPECT_FALSE(control->SetNTPInfo("NVR1", true, "ntp.shop", 70000, 30, 2));
    EXPECT_EQ(control->GetNetSdkLastError(), Fluxar::sim::kErrorBadParameter);
    EXPECT_EQ(Fluxar::sim::StoredDeviceSettings("NVR1").ntpPort, 1123);

    // The last error belongs to the thread that made the call.
    int other = -1;
    // Joined at once, so the value is written before it is read. Starting from -1 shows that the 0
    // really came from the call.
    std::thread([&] { other = control->GetNetSdkLastError(); }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(control->GetNetSdkLastError(), Fluxar::sim::kErrorBadParameter);
}

TEST_F(FluxarDevicesTest, WebTunnelServesTheDevicePage)
{
    LogIn();
    // The address contains markup on purpose: the page has to show <b> as &lt;b&gt; instead of
    // passing it on as a tag.
    ASSERT_TRUE(control->SetNTPInfo("NVR1", true, "ntp<b>.shop", 123, 60, 0));
    ASSERT_EQ(library->GetWebP2pPort("t", "NVR1"), 0);
    Answer answer;
    ASSERT_TRUE(answers.Next(Fluxar::Media_WebTunnel, "NVR1", &answer));
    ASSERT_GT(answer.tunnelResult, 0);
    EXPECT_EQ(library->GetDevWebP2pPort("NVR1").port, answer.tunnelResult);

    httplib::Client client("127.0.0.1", answer.tunnelResult);
    auto page = client.Get("/");
    // The result is empty when no response came, so it is checked before status and body are read
    // through it.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("NVR1"), std::string::npos);
    EXPECT_NE(page->body.find("ntp&lt;b&gt;.shop"), std::string::npos); // shown as text
    EXPECT_EQ(page->body.find("nvr-secret"), std::string::npos);

    // A device out of reach gets no tunnel.
    EXPECT_EQ(library->GetWebP2pPort("t", "OFF"), -1);
    ASSERT_TRUE(answers.Next(Fluxar::Media_WebTunnel, "OFF", &answer));
    EXPECT_LT(answer.tunnelResult, 1);

    // Cleared, the page is gone.
    const int port = library->GetDevWebP2pPort("NVR1").port;
    library->ClearDevWebPort("NVR1");
    EXPECT_EQ(library->GetDevWebP2pPort("NVR1").port, 0);
    httplib::Client gone("127.0.0.1", port);
    gone.set_connection_timeout(1);
    // A failed connection gives an empty result, which converts to false; the timeout of one
    // second bounds the attempt.
    EXPECT_FALSE(gone.Get("/"));
}

TEST_F(FluxarDevicesTest, JournalKeepsNoPasswordAndSilentDevicesAnswerNothing)
{
    vbl::sim::ClearJournal();
    const char *json = R"([{"Sn":"NVR1","Type":1,"Port":40001,"User":"admin","Pwd":"nvr-secret","extP2PInfo":[]}])";
    EXPECT_EQ(library->AddDevices("t", json), 0);
    vbl::sim::JournalEntry entry;
    ASSERT_TRUE(vbl::sim::LastCall("Fluxar::IFluxar::AddDevices", &entry));
    // The device's serial number must still be in the journalled arguments, which shows that the
    // password alone was left out and not the whole text.
    EXPECT_NE(entry.args.find("NVR1"), std::string::npos);
    EXPECT_EQ(entry.args.find("nvr-secret"), std::string::npos);

    Fluxar::sim::SilenceDevice("NVR1");
    const std::size_t before = answers.Count();
    library->GetDeviceInfo("NVR1", "t", 2);
    library->GetNetSdkP2pPort("t", "NVR1", 10, 0);
    // Six times the tunnel delay of 50 ms, so an answer that was merely late would have arrived
    // and changed the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(answers.Count(), before);
    Fluxar::sim::SilenceDevice("NVR1", false);
    // The same request is answered once the silence is lifted, so the missing answers above were
    // due to the silence and not to the request.
    library->GetDeviceInfo("NVR1", "t", 2);
    Answer answer;
    EXPECT_TRUE(answers.Next(Fluxar::Media_DeviceInfoForSettings, "NVR1", &answer));
}

} // namespace
