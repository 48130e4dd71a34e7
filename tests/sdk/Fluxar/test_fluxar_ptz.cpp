// The simulated PTZ cameras behind the device-control object and the consumer-cloud PTZ object.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "ProcessThreads.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Polls until the condition holds or the time is up. The condition runs many times and must bear
// repeating. The check after the loop gives it a last chance when the thread was held up past the
// deadline.
template <typename F> bool Eventually(F condition, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::yield();
    }
    return condition();
}

// Collects answers in order of arrival, so that a test can wait for the n-th one. Nothing is ever
// removed, so the numbers passed to At count from the moment the observer was added, across all
// commands sent through the object.
class Answers : public Fluxar::IPtzControlObserver
{
public:
    void OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back(param);
        m_changed.notify_all();
    }
    // The n-th answer (0-based), waiting for it.
    Fluxar::PtzControlParam At(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_answers.size() > n; });
        // After 5 s without the answer a default-constructed param is returned and no failure is
        // raised; the caller's comparison has to catch it. The copy is made under the lock because
        // push_back may move the stored answers.
        return n < m_answers.size() ? m_answers[n] : Fluxar::PtzControlParam();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Fluxar::PtzControlParam> m_answers;
};

class FluxarPtzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fluxar::sim::Reset();
        ASSERT_FALSE(folder.Path().empty());
        // Each entry serves a case: channel 1 of CAM1 can be steered, its channel 2 has no PTZ,
        // and OFF is a known device that is off line.
        folder.Write("Devices.json", R"({"devices":[
 {"deviceId":"CAM1","user":"admin","password":"pw","port":40001,"channels":[{"channel":1,"ptz":true},{"channel":2}]},
 {"deviceId":"OFF","online":false,"user":"admin","password":"pw","channels":[{"channel":1,"ptz":true}]}]})");
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(folder.File("Devices.json").c_str());
        library->InitApi("h", 1, "", false);
        control = library->InitDeviceControl();
    }
    void TearDown() override { Fluxar::sim::Reset(); }
    // The tunnel has to exist before the login, which is refused without one.
    // HandleGetNetSdkP2pPortMsg returns with the tunnel ready, so no waiting is needed. An ASSERT
    // that fails here leaves only this helper; the calling test goes on.
    void Connect()
    {
        ASSERT_EQ(library->HandleGetNetSdkP2pPortMsg("t", "CAM1", -1, 0), 0);
        ASSERT_GT(control->LoginDevice("CAM1", 40001, "admin", "pw"), 0);
    }

    TempFolder folder;
    Fluxar::IFluxar *library = nullptr;
    // Obtained from the library and not deleted by the tests. After a Reset both pointers have to
    // be fetched again, as CameraMemoryOutlivesTheLibrary does.
    Fluxar::DeviceControl *control = nullptr;
};

TEST_F(FluxarPtzTest, TunnelsAndLogins)
{
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 0);
    EXPECT_EQ(library->GetNetSdkP2pPort("t", "OFF", -1, 0), -1);
    // Without a tunnel nothing answers the login.
    EXPECT_EQ(control->LoginDevice("CAM1", 40001, "admin", "pw"), -3);

    // The delay makes the state in between visible: GetNetSdkP2pPort returns at once, the port
    // reads as state 2 while the tunnel is being made, and as state 3 with its port number once it
    // is up.
    Fluxar::sim::SetTunnelDelay(100);
    ASSERT_EQ(library->GetNetSdkP2pPort("t", "CAM1", -1, 0), 0);
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 2);
    EXPECT_TRUE(Eventually([&] { return library->GetDevP2pPort("CAM1").state == 3; }));
    EXPECT_EQ(library->GetDevP2pPort("CAM1").port, 40001);

    EXPECT_EQ(control->LoginDevice("CAM1", 40001, "admin", "wrong"), -1);
    // Differs from the accepted login only in the capital letter: user names are compared with
    // their case.
    EXPECT_EQ(control->LoginDevice("CAM1", 40001, "Admin", "pw"), -1);
    EXPECT_GT(control->LoginDevice("CAM1", 40001, "admin", "pw"), 0);
    EXPECT_GT(control->LoginDevice("CAM1", 40001, "admin", "pw"), 0); // again: accepted
    // Logging in twice is accepted but counts the device once.
    EXPECT_EQ(Fluxar::sim::LoggedInDevices(), 1);

    // The scripted result is used up by one login; the next one is judged by the real user and
    // password again.
    Fluxar::sim::ScriptLoginResult("CAM1", -8);
    EXPECT_EQ(control->LoginDevice("CAM1", 40001, "admin", "pw"), -8);
    EXPECT_GT(control->LoginDevice("CAM1", 40001, "admin", "pw"), 0);

    // The script covers two reads of the state, and the third shows the real tunnel again, which
    // stayed at state 3 throughout.
    Fluxar::sim::ScriptTunnelState("CAM1", 0, 1, 2);
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 1);
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 1);
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 3);

    // A synchronous request of a cleared device comes back with a usable port.
    library->ClearDevPort("CAM1");
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 0);
    ASSERT_EQ(library->HandleGetNetSdkP2pPortMsg("t", "CAM1", -1, 0), 0);
    EXPECT_EQ(library->GetDevP2pPort("CAM1").state, 3);
    EXPECT_EQ(control->LoginOut("CAM1"), 1);
    EXPECT_EQ(Fluxar::sim::LoggedInDevices(), 0);
}

TEST_F(FluxarPtzTest, DeviceCommandsSteerTheCamera)
{
    // Not logged in: refused.
    EXPECT_EQ(control->PtzControl("CAM1", 3, false, 1, 4), 0);
    Connect();
    EXPECT_EQ(control->PtzControl("CAM1", 3, false, 2, 4), 0); // no PTZ on channel 2

    // The third argument is false to start a movement and true to stop it. A return of 1 means
    // accepted and 0 refused; the camera then moves on its own until the stop, which is why the
    // position is polled.
    EXPECT_EQ(control->PtzControl("CAM1", 3, false, 1, 4), 1);
    EXPECT_TRUE(Eventually([] { return Fluxar::sim::CameraPosition("CAM1", 1).x > 0.55; }));
    EXPECT_EQ(control->PtzControl("CAM1", 3, true, 1, 4), 1);
    const Fluxar::sim::CameraState stopped = Fluxar::sim::CameraPosition("CAM1", 1);
    EXPECT_FALSE(stopped.moving);
    // A second read after the stop must give exactly the same place; a camera still drifting would
    // differ between the two reads.
    EXPECT_DOUBLE_EQ(Fluxar::sim::CameraPosition("CAM1", 1).x, stopped.x);

    // Up-left over the extended command: left and up (smaller rows).
    EXPECT_EQ(control->PtzExtControl("CAM1", 32, 1, 4, 4, 0, 0), 1);
    EXPECT_TRUE(Eventually([&] {
        const Fluxar::sim::CameraState s = Fluxar::sim::CameraPosition("CAM1", 1);
        return s.x < stopped.x - 0.02 && s.y < 0.48;
    }));
    // In the extended command the last argument takes the role of the stop flag: 0 started the
    // movement above, 1 ends it.
    EXPECT_EQ(control->PtzExtControl("CAM1", 32, 1, 4, 4, 0, 1), 1);
    EXPECT_FALSE(Fluxar::sim::CameraPosition("CAM1", 1).moving);

    EXPECT_EQ(control->PtzControl("CAM1", 4, false, 1, 1), 1);
    EXPECT_TRUE(Eventually([] { return Fluxar::sim::CameraPosition("CAM1", 1).scale < 0.4; }));
    EXPECT_EQ(control->PtzControl("CAM1", 4, true, 1, 1), 1);
    EXPECT_FALSE(Fluxar::sim::CameraPosition("CAM1", 1).moving);

    // These commands act as single steps and need no stop afterwards. Together the four leave both
    // focus and iris at 1.
    for (int command : { 6, 6, 7, 8 })
        EXPECT_EQ(control->PtzControl("CAM1", command, false, 1, 1), 1);
    EXPECT_EQ(Fluxar::sim::CameraPosition("CAM1", 1).focus, 1);
    EXPECT_EQ(Fluxar::sim::CameraPosition("CAM1", 1).iris, 1);

    // A stale tunnel refuses exactly one command.
    Fluxar::sim::MakeTunnelStale("CAM1");
    EXPECT_EQ(control->PtzControl("CAM1", 6, false, 1, 1), Fluxar::DeviceControl::kStaleTunnel);
    EXPECT_EQ(control->PtzControl("CAM1", 6, false, 1, 1), 1);
}

TEST_F(FluxarPtzTest, ThreeDPositioningFramesTheRectangle)
{
    Connect();
    // Kept as the reference for the scale checks. The ratio is one of areas, so 4 halves the
    // width: a scale of 0.5 would become 0.25, and the ratio of -4 brings it back to 0.5.
    const double before = Fluxar::sim::CameraPosition("CAM1", 1).scale;
    // A quarter of the view (ratio 4) centred in its right half: half the width, further right.
    EXPECT_EQ(control->PtzExt2Control("CAM1", 51, 1, 4096, 0, 4, 0), 1);
    Fluxar::sim::CameraState s = Fluxar::sim::CameraPosition("CAM1", 1);
    EXPECT_NEAR(s.scale, before / 2, 1e-9);
    EXPECT_GT(s.x, 0.5);
    // A negative ratio widens the view again.
    EXPECT_EQ(control->PtzExt2Control("CAM1", 51, 1, 0, 0, -4, 0), 1);
    const Fluxar::sim::CameraState widened = Fluxar::sim::CameraPosition("CAM1", 1);
    EXPECT_NEAR(widened.scale, before, 1e-9);

    Fluxar::PtzControlDll cloud;
    Answers answers;
    cloud.AddPtzControlObserver(&answers);
    Fluxar::Ptz3DLocateParam rect;
    rect.deviceId = "CAM1";
    rect.channel = 1;
    rect.x1 = 0;
    rect.y1 = 0;
    rect.x2 = 4096;
    // The rectangle's coordinates run to 8192 on each side whatever the picture's size, so 4096 is
    // the middle. Half the width and height again halves the scale.
    rect.y2 = 4096; // the top-left quarter
    EXPECT_EQ(cloud.Ptz3DLocation(rect), 0);
    EXPECT_EQ(answers.At(0).kind, 3);
    EXPECT_EQ(answers.At(0).result, 0);
    // Read only after the answer has arrived, since Ptz3DLocation returning 0 means no more than
    // that the command was taken.
    s = Fluxar::sim::CameraPosition("CAM1", 1);
    EXPECT_NEAR(s.scale, before / 2, 1e-9);
    // The view's top-left corner stays where it was: the place shares grow towards the left.
    EXPECT_LT(s.x, widened.x);
    EXPECT_LT(s.y, widened.y);
    rect.x2 = 0; // empty: refused through the observer
    EXPECT_EQ(cloud.Ptz3DLocation(rect), 0);
    EXPECT_EQ(answers.At(1).result, -1);
    // The observer is declared after the cloud object and so is destroyed before it. Removing it
    // here keeps the object from holding a pointer to an observer that is gone.
    cloud.RemovePtzControlObserver(&answers);
}

// A PTZ object (every video view holds one) has a thread of its own only once it answers a
// command, and that thread goes with the object.
TEST_F(FluxarPtzTest, ObjectsTakeAThreadOnlyToAnswer)
{
    // Taken after SetUp, so that threads the library already runs belong to the baseline and only
    // those of the objects below are counted.
    const ProcessThreads::Ids before = ProcessThreads::Listed();
    std::vector<std::unique_ptr<Fluxar::PtzControlDll>> views;
    for (int i = 0; i < 4; ++i)
        views.push_back(std::make_unique<Fluxar::PtzControlDll>());
    EXPECT_EQ(ProcessThreads::Since(before).size(), 0u);
    Answers answers;
    views.front()->AddPtzControlObserver(&answers);
    Fluxar::PtzMoveParam zoom;
    zoom.deviceId = "CAM1";
    zoom.channel = 1;
    zoom.operation = 10; // a stop: no camera moves
    EXPECT_EQ(views.front()->PtzMoveControl(zoom), 0);
    // Waiting for the answer also ensures that the object's thread exists before the threads are
    // counted. Only one of the four objects was given a command, so exactly one new thread may be
    // listed.
    EXPECT_EQ(answers.At(0).kind, 2);
    EXPECT_EQ(ProcessThreads::Since(before).size(), 1u);
    views.front()->RemovePtzControlObserver(&answers);
    // Destroying the objects has to end the thread as well; the observer was taken off first
    // because it is still alive and could otherwise be called during this.
    views.clear();
    EXPECT_TRUE(ProcessThreads::GoneSince(before))
        << ProcessThreads::Since(before).size() << " thread(s) of the objects still listed";
}

TEST_F(FluxarPtzTest, CloudZoomAndScriptedFailures)
{
    // There is no Connect in this test: the cloud object steers the camera without a tunnel or a
    // login.
    Fluxar::PtzControlDll cloud;
    Answers answers;
    cloud.AddPtzControlObserver(&answers);
    Fluxar::PtzMoveParam zoom;
    zoom.deviceId = "CAM1";
    zoom.channel = 1;
    // Long enough that the zoom is ended by the stop further down and not by running out.
    zoom.duration = 600000;
    zoom.operation = 8;
    // The scripted error hits one command. The first zoom is still accepted with 0 and fails
    // through the observer; the same command sent again succeeds.
    Fluxar::sim::ScriptCloudError("JW1001");
    EXPECT_EQ(cloud.PtzMoveControl(zoom), 0);
    EXPECT_EQ(answers.At(0).result, -1);
    EXPECT_EQ(answers.At(0).strErrorCode, "JW1001");
    EXPECT_EQ(answers.At(0).kind, 2);
    EXPECT_EQ(cloud.PtzMoveControl(zoom), 0);
    EXPECT_EQ(answers.At(1).result, 0);
    EXPECT_TRUE(Eventually([] { return Fluxar::sim::CameraPosition("CAM1", 1).scale < 0.4; }));
    zoom.operation = 10;
    EXPECT_EQ(cloud.PtzMoveControl(zoom), 0);
    EXPECT_EQ(answers.At(2).result, 0);
    EXPECT_FALSE(Fluxar::sim::CameraPosition("CAM1", 1).moving);
    zoom.operation = 11;
    // An unknown operation is refused by the return value and produces no answer. That is why the
    // next command's answer is number 3 and not 4.
    EXPECT_EQ(cloud.PtzMoveControl(zoom), -1);

    Fluxar::PtzParam move;
    move.deviceId = "OFF";
    move.channel = 1;
    move.operation = "move";
    move.x = 1;
    move.duration = "5000";
    EXPECT_EQ(cloud.PtzControl(move), 0);
    // The command for the device that is off line is accepted too, and the reason arrives as an
    // error code. The kind tells which call is answered: 0 for PtzControl, 2 for PtzMoveControl
    // and 3 for Ptz3DLocation.
    EXPECT_EQ(answers.At(3).strErrorCode, "DV1007");
    EXPECT_EQ(answers.At(3).kind, 0);
    cloud.RemovePtzControlObserver(&answers);
}

TEST_F(FluxarPtzTest, DeviceControlTakesCallsFromManyThreads)
{
    ASSERT_EQ(library->HandleGetNetSdkP2pPortMsg("t", "CAM1", -1, 0), 0);
    std::atomic<int> accepted { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value, because the loop changes t while the workers
        // run. Everything else is shared by reference and outlives them, as they are joined below.
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // An iteration counts only if both the login and the command are accepted.
                // Commands 0 to 3 are each sent by two threads; even rounds start and odd rounds
                // stop, so each thread's last round, 199, is a stop.
                if (control->LoginDevice("CAM1", 40001, "admin", "pw") > 0
                    && control->PtzControl("CAM1", t % 4, i % 2 == 1, 1, 1) == 1)
                    ++accepted;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    // Read after the joins, so the count is final: a single refusal in any thread leaves it below
    // 1600.
    EXPECT_EQ(accepted, 8 * 200);
    EXPECT_EQ(Fluxar::sim::LoggedInDevices(), 1);
}

} // namespace

// A map that names a camera memory file: the presets and cruises the cameras are given are still
// there when the library starts again; a map without one starts from the map every time, and a
// memory file that is not JSON is left alone.
TEST_F(FluxarPtzTest, CameraMemoryOutlivesTheLibrary)
{
    // Restarts the library on a newly written map, as a new run of the program would. An empty
    // name leaves the ptzMemory entry out. Tunnel and login are made again through Connect, and
    // the member pointers are replaced, so nothing fetched before a call may be used after it.
    const auto start = [this](const std::string &memory) {
        Fluxar::sim::Reset();
        // The stream is a temporary and is closed at the end of this statement, so the map is
        // completely written before InitApi has it read.
        std::ofstream(folder.File("Devices.json"), std::ios::trunc)
            << (memory.empty() ? std::string("{") : "{\"ptzMemory\":\"" + memory + "\",")
            << R"("devices":[{"deviceId":"CAM1","user":"admin","password":"pw","port":40001,
                 "channels":[{"channel":1,"ptz":true}]}]})";
        library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(folder.File("Devices.json").c_str());
        library->InitApi("h", 1, "", false);
        control = library->InitDeviceControl();
        Connect();
    };
    start("ptz.json");
    // Stores preset 3 at the starting place. The camera is then moved before preset 5 is stored,
    // so the two differ in position and a restored preset can be told from a default one.
    ASSERT_EQ(control->PtzExtControl("CAM1", 11, 1, 0, 3, 0, 0), 1);
    ASSERT_EQ(control->PtzExtControl("CAM1", 32, 1, 4, 4, 0, 0), 1); // away from preset 3
    ASSERT_TRUE(Eventually([] { return Fluxar::sim::CameraPosition("CAM1", 1).x < 0.45; }));
    ASSERT_EQ(control->PtzExtControl("CAM1", 32, 1, 4, 4, 0, 1), 1);
    ASSERT_EQ(control->PtzExtControl("CAM1", 11, 1, 0, 5, 0, 0), 1);
    // Added as 5 and then 3, against their numerical order, so the comparison after the restart
    // also shows that the cruise keeps its sequence.
    for (int preset : { 5, 3 })
        ASSERT_EQ(control->PtzExtControl("CAM1", 36, 1, 2, preset, 0, 0), 1);
    const std::vector<Fluxar::sim::CameraPreset> given = Fluxar::sim::CameraPresets("CAM1", 1);
    ASSERT_EQ(given.size(), 2u);

    start("ptz.json");
    const std::vector<Fluxar::sim::CameraPreset> kept = Fluxar::sim::CameraPresets("CAM1", 1);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NEAR(kept[1].x, given[1].x, 1e-9);
    EXPECT_EQ(Fluxar::sim::CruisePresets("CAM1", 1, 2), (std::vector<int> { 5, 3 }));
    EXPECT_EQ(control->PtzExtControl("CAM1", 13, 1, 2, 0, 76, 0), 1); // the kept cruise tours

    // The camera's presets must be gone now, which also shows that the ones found after the second
    // start came from the memory file and not from state that survived Reset.
    start(std::string());
    EXPECT_TRUE(Fluxar::sim::CameraPresets("CAM1", 1).empty());
    EXPECT_TRUE(Fluxar::sim::CruisePresets("CAM1", 1, 2).empty());

    folder.Write("broken.json", "{not json");
    // The unreadable memory must not keep the library from starting: the Connect inside still has
    // to succeed, and the camera begins without presets.
    start("broken.json");
    EXPECT_TRUE(Fluxar::sim::CameraPresets("CAM1", 1).empty());
}
