#include "Fluxar/IFluxar.h"
#include "Fluxar/Sim.h"
#include "Harlo/Harlo.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "Orlimb/Orlimb.h"
#include "vbl/CallJournal.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using vbl::sim::JournalCalls;

TEST(CallJournalTest, KeepsOrderAcrossLibrariesWithArgumentsAndThread)
{
    vbl::sim::ClearJournal();
    Fluxar::IFluxar *fluxar = Fluxar::IFluxar::GetInstance();
    Vantel::VantelFactory::SetConfigPath("/opt/app/VantelConfig");
    Vantel::IVantelEntity *entity = Vantel::VantelFactory::CreateSDKEntity();
    KeltoLogic::KeltoLogic::Instance()->Init(entity, "default");
    {
        Pkr::COrlimbInstance orlimb;
    }
    std::thread([fluxar] { fluxar->InitApi("host.example", 443, "", true); }).join();
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    KeltoLogic::KeltoLogic::UnInstance();
    Vantel::VantelFactory::ReleaseSDKEntity(entity);
    Fluxar::IFluxar::ReleaseInstance();

    const std::vector<std::string> expected = { "Fluxar::IFluxar::GetInstance", "Vantel::VantelFactory::SetConfigPath",
        "Vantel::VantelFactory::CreateSDKEntity", "KeltoLogic::KeltoLogic::Instance", "KeltoLogic::KeltoLogic::Init",
        "Pkr::COrlimbInstance::COrlimbInstance", "Pkr::COrlimbInstance::~COrlimbInstance", "Fluxar::IFluxar::InitApi",
        "KeltoLogic::KeltoLogic::Instance", "KeltoLogic::KeltoLogic::UnInit", "KeltoLogic::KeltoLogic::UnInstance",
        "Vantel::VantelFactory::ReleaseSDKEntity", "Fluxar::IFluxar::ReleaseInstance" };
    EXPECT_EQ(JournalCalls(), expected);
    EXPECT_EQ(JournalCalls("KeltoLogic::KeltoLogic::"),
        (std::vector<std::string> { "KeltoLogic::KeltoLogic::Instance", "KeltoLogic::KeltoLogic::Init",
            "KeltoLogic::KeltoLogic::Instance", "KeltoLogic::KeltoLogic::UnInit",
            "KeltoLogic::KeltoLogic::UnInstance" }));

    vbl::sim::JournalEntry init;
    ASSERT_TRUE(vbl::sim::LastCall("Fluxar::IFluxar::InitApi", &init));
    EXPECT_EQ(init.ToString(), "Fluxar::IFluxar::InitApi(\"host.example\", 443, \"\", true)");
    EXPECT_NE(init.thread, std::this_thread::get_id());
    vbl::sim::JournalEntry config;
    ASSERT_TRUE(vbl::sim::LastCall("Vantel::VantelFactory::SetConfigPath", &config));
    EXPECT_EQ(config.args, "\"/opt/app/VantelConfig\"");
    EXPECT_EQ(config.thread, std::this_thread::get_id());
    EXPECT_LT(config.sequence, init.sequence);
    EXPECT_EQ(vbl::sim::CallCount("KeltoLogic::KeltoLogic::Instance"), 2u);
    EXPECT_FALSE(vbl::sim::LastCall("Fluxar::IFluxar::UnitApi", nullptr));
}

TEST(CallJournalTest, ConcurrentCallersLoseNothingAndSequencesStayUnique)
{
    vbl::sim::ClearJournal();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                vbl::sim::RecordCall("Test::Call", std::to_string(t));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const std::vector<vbl::sim::JournalEntry> entries = vbl::sim::Journal();
    ASSERT_EQ(entries.size(), 2000u);
    std::set<std::uint64_t> sequences;
    for (size_t i = 0; i < entries.size(); ++i) {
        sequences.insert(entries[i].sequence);
        if (i > 0) {
            EXPECT_LT(entries[i - 1].sequence, entries[i].sequence);
        }
    }
    EXPECT_EQ(sequences.size(), entries.size());
}

TEST(CallJournalTest, DropsTheOldestBeyondItsCapacity)
{
    vbl::sim::ClearJournal();
    const std::uint64_t droppedBefore = vbl::sim::DroppedCalls();
    const size_t capacity = vbl::sim::JournalCapacity();
    for (size_t i = 0; i < capacity + 3; ++i)
        vbl::sim::RecordCall("Test::Fill", std::to_string(i));
    const std::vector<vbl::sim::JournalEntry> entries = vbl::sim::Journal();
    ASSERT_EQ(entries.size(), capacity);
    EXPECT_EQ(entries.front().args, "3");
    EXPECT_EQ(entries.back().args, std::to_string(capacity + 2));
    EXPECT_EQ(vbl::sim::DroppedCalls() - droppedBefore, 3u);
}

} // namespace
