#pragma once

// The logic library for the tests: an observer that keeps every message with what its payload says
// and the thread it came on, waits for messages and can hold a callback until released; and a
// fixture that starts the library on the files of a temporary folder.

#include "Harlo/Harlo.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "KeltoLogic/Sim.h"
#include "TempFolder.h"
#include "vbl/Sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace logictest {

using KeltoLogic::LogicMessage;
using namespace std::chrono_literals;

// One message as an observer saw it, with what its payload says.
struct Seen
{
    bool response = false;
    int code = 0;
    int result = 0;
    std::int64_t id = 0;
    std::thread::id thread;
    std::chrono::steady_clock::time_point at; // when the callback came
    KeltoLogic::OnlineState_t online; // 1037
    KeltoLogic::DeviceAnswer_t device; // 1017, 1019
    bool moveToGroup = false; // 1035
    KeltoLogic::WallAdded_t wallAdded; // 1061
    KeltoLogic::WallModified_t wallModified; // 1063
    KeltoLogic::VideoWallAnswer_t wall; // the other answers and events of the TV-wall module
    bool wallRead = false;
    // 1038: the device object, read during the callback.
    int type = -1;
    std::string model, serial, name, address, user, password;
    int port = 0;
    bool deviceOnline = false;
    std::map<int, int> counts;
    std::vector<bool> present;

    std::string Text() const { return std::to_string(code) + " " + std::to_string(result); }
};

// Collects what the library delivers; a callback can be made to block until released.
class Observer : public KeltoLogic::IKeltoLogicObserver
{
public:
    int ResponseEvent(const LogicMessage &message) override { return Take(true, message); }
    int NotifyEvent(const LogicMessage &message) override { return Take(false, message); }

    void BlockCallbacks(bool block)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            blocking = block;
        }
        changed.notify_all();
    }
    void WaitInside()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return inside; });
    }
    // Waits until a message matches; false after the time-out.
    bool WaitFor(const std::function<bool(const Seen &)> &match, std::chrono::milliseconds timeout = 5000ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return std::any_of(events.begin(), events.end(), match); });
    }
    bool WaitCode(int code, std::int64_t id = -2) { return WaitFor(Code(code, id)); }
    // Waits until that many messages of a code (and id) came.
    bool WaitCount(std::size_t count, int code, std::int64_t id = -2, std::chrono::milliseconds timeout = 5000ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout,
            [&] { return std::size_t(std::count_if(events.begin(), events.end(), Code(code, id))) >= count; });
    }
    std::vector<Seen> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    std::vector<Seen> Events(int code, std::int64_t id = -2)
    {
        std::vector<Seen> matching;
        for (const Seen &seen : Events()) {
            if (Code(code, id)(seen))
                matching.push_back(seen);
        }
        return matching;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.clear();
    }
    static std::function<bool(const Seen &)> Code(int code, std::int64_t id = -2)
    {
        return [code, id](const Seen &seen) { return seen.code == code && (id == -2 || seen.id == id); };
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> events;
    bool blocking = false;
    bool inside = false;

private:
    int Take(bool response, const LogicMessage &message)
    {
        Seen seen;
        seen.response = response;
        seen.code = message.code;
        seen.result = message.result;
        seen.id = message.id;
        seen.thread = std::this_thread::get_id();
        seen.at = std::chrono::steady_clock::now();
        namespace P = KeltoLogic::Payload;
        switch (message.code) {
        case KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE:
            P::ReadOnlineState(message, &seen.online);
            break;
        case KeltoLogic::LOGIC_CODE_DEVICE_INSERTED:
        case KeltoLogic::LOGIC_CODE_DEVICE_MODIFIED:
            P::ReadDeviceAnswer(message, &seen.device);
            break;
        case KeltoLogic::LOGIC_CODE_EMAP_MOVED:
            P::ReadMoveFlag(message, &seen.moveToGroup);
            break;
        case KeltoLogic::LOGIC_CODE_WALL_ADDED:
            P::ReadWallAdded(message, &seen.wallAdded);
            break;
        case KeltoLogic::LOGIC_CODE_WALL_MODIFIED:
            P::ReadWallModified(message, &seen.wallModified);
            break;
        case KeltoLogic::LOGIC_CODE_DEVICE_DATA:
            if (KeltoLogic::IDevice *device = P::ReadDevice(message)) {
                seen.type = device->GetType();
                seen.model = device->GetModel();
                seen.serial = device->GetSerialNumber();
                seen.name = device->GetName();
                seen.address = device->GetAddress();
                seen.port = device->GetPort();
                seen.user = device->GetUserName();
                seen.password = device->GetPassword();
                seen.deviceOnline = device->IsOnline();
                for (int kind = 1; kind <= 6; ++kind)
                    seen.counts[kind] = device->GetChannelCount(kind);
                for (int channel = 0; channel < 4; ++channel)
                    seen.present.push_back(device->IsChannelPresent(channel));
            }
            break;
        default:
            if (message.code >= KeltoLogic::LOGIC_CODE_WALL_FILE_LOADED
                && message.code <= KeltoLogic::LOGIC_CODE_CREDENTIAL)
                seen.wallRead = P::ReadWallAnswer(message, &seen.wall);
            break;
        }
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !blocking; });
        events.push_back(seen);
        inside = false;
        changed.notify_all();
        return 0;
    }
};

// The library started on the files of a temporary folder as the client starts it, with an
// observer on both modules.
class LogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeltoLogic::sim::Reset();
        vbl::sim::ClearJournal();
        entity = Vantel::VantelFactory::CreateSDKEntity();
    }
    void TearDown() override
    {
        vbl::sim::SetLogCapture(nullptr);
        if (org)
            org->RemoveObserver(&observer);
        if (wall)
            wall->RemoveObserver(&observer);
        KeltoLogic::sim::Reset();
        Vantel::VantelFactory::ReleaseSDKEntity(entity);
    }

    // Starts the library on the files of the folder as the client does, and waits for the load.
    void Start(bool load = true)
    {
        KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
        logic->SetDeviceMap(folder.File("Devices.json").c_str());
        ASSERT_EQ(logic->Init(entity, "default"), 0);
        org = dynamic_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
        wall = dynamic_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4));
        ASSERT_TRUE(org && wall);
        org->SetDefaultName("DefaultGroup", "Default group");
        org->SetDefaultName("DefaultRegion", "Default region");
        org->SetDefaultName("Alarm in", "Alarm In");
        org->SetDefaultName("Alarm out", "Alarm Out");
        org->InitModule();
        wall->SetOrganizationLogic(org);
        org->AddObserver(&observer);
        wall->AddObserver(&observer);
        if (load) {
            ASSERT_EQ(org->LoadOrganization(OrganizationFile().c_str()), 0);
            ASSERT_TRUE(observer.WaitCode(KeltoLogic::LOGIC_CODE_RELOAD));
        }
    }
    std::string OrganizationFile() const { return folder.File("Organization/Organization.xml"); }
    // Adds a decoder by address as the decoder page does and waits for its login's outcome.
    std::int64_t AddDecoder(const char *address, const char *user = "admin", const char *password = "right")
    {
        observer.Clear();
        EXPECT_EQ(org->AddDevice(1, 0, "Decoder", address, 37777, user, password, 1, 0), 0);
        EXPECT_TRUE(observer.WaitCode(KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE));
        const std::vector<Seen> added = observer.Events(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED);
        return added.empty() ? -1 : added.front().id;
    }

    TempFolder folder;
    Vantel::IVantelEntity *entity = nullptr;
    KeltoLogic::IOrganizationLogic *org = nullptr;
    KeltoLogic::IVideoWallLogic *wall = nullptr;
    Observer observer;
};

} // namespace logictest
