/*
 * Takes the simulated entity factory through a client's calls: create an entity, fetch modules by
 * number, start, stop and release, then checks the journal and the sim's own view of the state.
 * Collect is the callback registered on a module; it runs on the entity's service thread and
 * stores what it gets in a Received, which the test thread reads under the same mutex after
 * WaitDelivered. A message posted before Start is refused, so the entity has to be started before
 * messages can arrive.
 */
#include "Harlo/Harlo.h"
#include "Harlo/Sim.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// Filled on the service thread and read on the test thread, hence the mutex. The two vectors grow
// together, one entry each per callback.
struct Received
{
    std::mutex mutex;
    std::vector<int> commands;
    std::vector<std::thread::id> threads;
};

int Collect(int moduleId, Vantel::VantelCBMessage *message, void *user)
{
    auto *received = static_cast<Received *>(user);
    std::lock_guard<std::mutex> lock(received->mutex);
    // Module and command go into one number: module 1 with command 3 gives 10003.
    received->commands.push_back(moduleId * 10000 + message->m_cmd);
    received->threads.push_back(std::this_thread::get_id());
    return 0;
}

TEST(HarloTest, EntityLifeAsTheClientDrivesIt)
{
    vbl::sim::ClearJournal();
    EXPECT_EQ(Vantel::VantelFactory::SetConfigPath(""), -1);
    EXPECT_EQ(Vantel::VantelFactory::SetConfigPath("/opt/app/VantelConfig"), 0);
    EXPECT_EQ(Vantel::sim::ConfigPath(), "/opt/app/VantelConfig");

    Vantel::IVantelEntity *entity = Vantel::VantelFactory::CreateSDKEntity();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Vantel::sim::LiveEntityCount(), 1);
    Vantel::IVantelModule *general = entity->GetModule(1);
    Vantel::IVantelModule *seventh = entity->GetModule(7);
    EXPECT_NE(general, nullptr);
    EXPECT_NE(seventh, nullptr);
    EXPECT_NE(general, seventh);
    // Asking again for a number gives the same module object, while an unknown number gives null.
    EXPECT_EQ(entity->GetModule(1), general);
    EXPECT_EQ(entity->GetModule(99), nullptr);
    EXPECT_FALSE(Vantel::sim::IsStarted(entity));
    EXPECT_EQ(entity->Start(0), 0);
    EXPECT_TRUE(Vantel::sim::IsStarted(entity));
    EXPECT_EQ(entity->Stop(), 0);
    EXPECT_FALSE(Vantel::sim::IsStarted(entity));
    Vantel::VantelFactory::ReleaseSDKEntity(entity);
    EXPECT_EQ(Vantel::sim::LiveEntityCount(), 0);
    // A pointer the factory does not hold (again) is ignored.
    Vantel::VantelFactory::ReleaseSDKEntity(entity);
    Vantel::VantelFactory::ReleaseSDKEntity(nullptr);

    // The prefix picks the entity's own calls, so those to the factory do not appear.
    // GetModule(99) is listed although it returned null.
    const std::vector<std::string> texts = vbl::sim::JournalTexts("Vantel::IVantelEntity::");
    EXPECT_EQ(texts,
        (std::vector<std::string> { "Vantel::IVantelEntity::GetModule(1)", "Vantel::IVantelEntity::GetModule(7)",
            "Vantel::IVantelEntity::GetModule(1)", "Vantel::IVantelEntity::GetModule(99)",
            "Vantel::IVantelEntity::Start(0)", "Vantel::IVantelEntity::Stop()" }));
}

TEST(HarloTest, ModuleCallbacksRunOnTheServiceThreadUntilRemoved)
{
    Vantel::IVantelEntity *entity = Vantel::VantelFactory::CreateSDKEntity();
    Vantel::IVantelModule *general = entity->GetModule(Vantel::VANTEL_MODULE_GENERAL);
    // The callback writes here through a raw pointer, so this must outlive its registration.
    Received received;
    EXPECT_FALSE(Vantel::sim::PostModuleMessage(entity, 1, 3)); // not started: nothing runs
    entity->Start(0);
    ASSERT_EQ(general->RegisterCallback(&Collect, &received), 0);
    ASSERT_EQ(general->RegisterCallback(&Collect, &received), 0); // held once

    EXPECT_TRUE(Vantel::sim::PostModuleMessage(entity, 1, 3));
    EXPECT_TRUE(Vantel::sim::PostModuleMessage(entity, 7, 4)); // nobody registered on module 7
    EXPECT_TRUE(Vantel::sim::PostModuleMessage(entity, 1, 5));
    EXPECT_FALSE(Vantel::sim::PostModuleMessage(entity, 42, 5));
    // Delivery happens on another thread; without the wait the list could still be short when it
    // is compared.
    Vantel::sim::WaitDelivered(entity);
    {
        std::lock_guard<std::mutex> lock(received.mutex);
        // One entry for each message to module 1 shows that the second registration added no
        // second call.
        EXPECT_EQ(received.commands, (std::vector<int> { 10003, 10005 }));
        for (std::thread::id id : received.threads) {
            EXPECT_EQ(id, Vantel::sim::ServiceThreadId(entity));
            EXPECT_NE(id, std::this_thread::get_id());
        }
    }

    EXPECT_EQ(general->UnRegisterCallback(&Collect, &received), 0);
    // The first removal took the whole registration, so nothing is left to remove.
    EXPECT_EQ(general->UnRegisterCallback(&Collect, &received), -1);
    Vantel::sim::PostModuleMessage(entity, 1, 6);
    Vantel::sim::WaitDelivered(entity);
    {
        std::lock_guard<std::mutex> lock(received.mutex);
        EXPECT_EQ(received.commands.size(), 2u);
    }
    // Released while started: the factory stops it.
    Vantel::VantelFactory::ReleaseSDKEntity(entity);
    EXPECT_EQ(Vantel::sim::LiveEntityCount(), 0);
}

} // namespace
