#include "Harlo/Harlo.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using KeltoLogic::LogicMessage;

// Collects what the library delivers; a callback can be made to block until released.
class Observer : public KeltoLogic::IKeltoLogicObserver
{
public:
    int ResponseEvent(const LogicMessage &message) override { return Take("response", message); }
    int NotifyEvent(const LogicMessage &message) override { return Take("notify", message); }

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

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    bool blocking = false;
    bool inside = false;

private:
    int Take(const char *kind, const LogicMessage &message)
    {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !blocking; });
        events.push_back(std::string(kind) + " " + std::to_string(message.code) + " " + std::to_string(message.result));
        threads.push_back(std::this_thread::get_id());
        inside = false;
        return 0;
    }
};

class KeltoLogicTest : public ::testing::Test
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
        KeltoLogic::sim::Reset();
        Vantel::VantelFactory::ReleaseSDKEntity(entity);
    }

    Vantel::IVantelEntity *entity = nullptr;
};

TEST_F(KeltoLogicTest, ModulesOnlyAfterInitWithAnEntity)
{
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    EXPECT_EQ(logic, KeltoLogic::KeltoLogic::Instance());
    EXPECT_EQ(logic->GetLogicMdl(1), nullptr);
    EXPECT_EQ(logic->Init(nullptr, "default"), -1);
    EXPECT_EQ(logic->GetLogicMdl(1), nullptr);

    EXPECT_EQ(logic->Init(entity, "default"), 0);
    EXPECT_EQ(KeltoLogic::sim::InitEntity(), entity);
    EXPECT_EQ(KeltoLogic::sim::InitName(), "default");
    EXPECT_NE(dynamic_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1)), nullptr);
    EXPECT_NE(dynamic_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4)), nullptr);
    EXPECT_EQ(logic->GetLogicMdl(2), nullptr);

    EXPECT_EQ(logic->UnInit(), 0);
    EXPECT_EQ(logic->GetLogicMdl(1), nullptr);
    KeltoLogic::KeltoLogic::UnInstance();
    EXPECT_FALSE(KeltoLogic::sim::InstanceExists());
}

TEST_F(KeltoLogicTest, StartSequenceOfTheClientAndTheReloadAnswerOnTheLibraryThread)
{
    char folder[] = "/tmp/kelto-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string missing = std::string(folder) + "/Organization/Organization.xml";
    const std::string present = std::string(folder) + "/present.xml";
    std::FILE *file = std::fopen(present.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<Organization/>", file);
    std::fclose(file);

    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    auto *org = dynamic_cast<KeltoLogic::IOrganizationLogic *>(KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(1));
    auto *wall = dynamic_cast<KeltoLogic::IVideoWallLogic *>(KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(4));
    ASSERT_TRUE(org && wall);
    Observer observer;
    ASSERT_EQ(org->AddObserver(&observer), 0);
    EXPECT_EQ(org->AddObserver(&observer), -1);
    EXPECT_EQ(org->AddObserver(nullptr), -1);

    EXPECT_EQ(org->SetDefaultName("DefaultGroup", "Default group"), 0);
    EXPECT_EQ(org->SetDefaultName("Alarm in", "Alarm In"), 0);
    EXPECT_EQ(org->SetDefaultName("", "x"), -1);
    EXPECT_EQ(org->InitModule(), 0);
    EXPECT_EQ(wall->SetOrganizationLogic(org), 0);
    EXPECT_EQ(org->LoadOrganization(missing.c_str()), 0); // first start: an empty organisation
    EXPECT_EQ(org->LoadOrganization(present.c_str()), 0);
    EXPECT_EQ(org->LoadOrganization(folder), 0); // not a file: the answer fails
    EXPECT_EQ(org->LoadOrganization(""), -1);
    KeltoLogic::sim::WaitDelivered();

    EXPECT_EQ(KeltoLogic::sim::DefaultNames(),
        (std::vector<std::pair<std::string, std::string>> {
            { "DefaultGroup", "Default group" }, { "Alarm in", "Alarm In" } }));
    EXPECT_TRUE(KeltoLogic::sim::OrganizationModuleInitialised());
    EXPECT_EQ(KeltoLogic::sim::WallOrganization(), org);
    EXPECT_EQ(KeltoLogic::sim::OrganizationPath(), folder);
    {
        std::lock_guard<std::mutex> lock(observer.mutex);
        EXPECT_EQ(
            observer.events, (std::vector<std::string> { "response 1002 0", "response 1002 0", "response 1002 1" }));
        for (std::thread::id id : observer.threads) {
            EXPECT_EQ(id, KeltoLogic::sim::LibraryThreadId());
            EXPECT_NE(id, std::this_thread::get_id());
        }
    }
    EXPECT_EQ(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::SetDefaultName").front(),
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"DefaultGroup\", \"Default group\")");
    EXPECT_EQ(org->RemoveObserver(&observer), 0);
    std::remove(present.c_str());
    rmdir(folder);
}

// An observer that unregisters in its destructor must not be called afterwards, nor be inside a
// callback when its destructor goes on.
TEST_F(KeltoLogicTest, RemoveObserverWaitsForTheRunningCallback)
{
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    KeltoLogic::IKeltoLogic *wall = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(4);
    Observer observer;
    wall->AddObserver(&observer);
    observer.BlockCallbacks(true);
    LogicMessage event;
    event.code = 1037;
    ASSERT_TRUE(KeltoLogic::sim::PostNotify(4, event));
    observer.WaitInside();

    std::mutex orderMutex;
    std::vector<std::string> order;
    std::thread remover([&] {
        wall->RemoveObserver(&observer);
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back("removed");
    });
    while (vbl::sim::CallCount("KeltoLogic::IVideoWallLogic::RemoveObserver") == 0)
        std::this_thread::yield();
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back("callback released");
    }
    observer.BlockCallbacks(false);
    remover.join();
    EXPECT_EQ(order, (std::vector<std::string> { "callback released", "removed" }));

    KeltoLogic::sim::PostNotify(4, event);
    KeltoLogic::sim::WaitDelivered();
    std::lock_guard<std::mutex> lock(observer.mutex);
    EXPECT_EQ(observer.events, (std::vector<std::string> { "notify 1037 0" }));
}

// The real library's modules go with UnInstance: a call that reaches them afterwards (an
// observer destroyed too late, say) is refused and journalled, never served.
TEST_F(KeltoLogicTest, ModulesRefuseCallsAfterShutDown)
{
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    KeltoLogic::IKeltoLogic *org = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(1);
    KeltoLogic::IKeltoLogic *wall = KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(4);
    Observer observer;
    org->AddObserver(&observer);
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    KeltoLogic::KeltoLogic::UnInstance();
    vbl::sim::ClearJournal();

    EXPECT_FALSE(KeltoLogic::sim::PostResponse(1, LogicMessage()));
    EXPECT_EQ(org->RemoveObserver(&observer), -1);
    EXPECT_EQ(wall->AddObserver(&observer), -1);
    EXPECT_EQ(KeltoLogic::sim::ObserverCount(4), 0);
    EXPECT_EQ(vbl::sim::JournalTexts(KeltoLogic::sim::kRefusedAfterUnInstance),
        (std::vector<std::string> {
            std::string(KeltoLogic::sim::kRefusedAfterUnInstance) + "(KeltoLogic::IOrganizationLogic::RemoveObserver)",
            std::string(KeltoLogic::sim::kRefusedAfterUnInstance) + "(KeltoLogic::IVideoWallLogic::AddObserver)" }));

    // A new entry object brings the modules back.
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    EXPECT_EQ(wall->AddObserver(&observer), 0);
    EXPECT_EQ(wall->RemoveObserver(&observer), 0);
    EXPECT_EQ(vbl::sim::CallCount(KeltoLogic::sim::kRefusedAfterUnInstance), 2u);
}

} // namespace
