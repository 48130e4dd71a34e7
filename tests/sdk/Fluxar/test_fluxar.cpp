/*
 * Checks the life cycle of the library's single instance and its InitApi call against the
 * simulated library. Each test drives Fluxar::IFluxar and then reads the result back through the
 * state in Fluxar::sim and the journal of calls in vbl::sim. That state outlives a single test, so
 * the fixture resets it before and after each one.
 */
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class FluxarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fluxar::sim::Reset();
        // The first test compares the whole list of "Fluxar::" entries, so calls left over from an
        // earlier test would make it fail.
        vbl::sim::ClearJournal();
    }
    void TearDown() override { Fluxar::sim::Reset(); }
};

TEST_F(FluxarTest, InstanceExistsBeforeInitAndLivesUntilReleased)
{
    Fluxar::IFluxar *first = Fluxar::IFluxar::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Fluxar::IFluxar::GetInstance(), first);
    EXPECT_TRUE(Fluxar::sim::InstanceExists());
    EXPECT_FALSE(Fluxar::sim::IsApiInitialised());

    first->InitApi("open.example", 8443, "", true);
    EXPECT_TRUE(Fluxar::sim::IsApiInitialised());
    const Fluxar::sim::InitApiArgs args = Fluxar::sim::LastInitApiArgs();
    EXPECT_EQ(args.host, "open.example");
    EXPECT_EQ(args.port, 8443);
    EXPECT_EQ(args.appInfo, "");
    EXPECT_TRUE(args.log);

    first->UnitApi();
    EXPECT_FALSE(Fluxar::sim::IsApiInitialised());
    Fluxar::IFluxar::ReleaseInstance();
    EXPECT_FALSE(Fluxar::sim::InstanceExists());
    EXPECT_EQ(vbl::sim::JournalTexts("Fluxar::"),
        (std::vector<std::string> { "Fluxar::IFluxar::GetInstance()", "Fluxar::IFluxar::GetInstance()",
            "Fluxar::IFluxar::InitApi(\"open.example\", 8443, \"\", true)", "Fluxar::IFluxar::UnitApi()",
            "Fluxar::IFluxar::ReleaseInstance()" }));
}

TEST_F(FluxarTest, HeldInitApiBlocksItsCallerUntilReleased)
{
    Fluxar::sim::HoldInitApi(true);
    std::atomic<bool> returned { false };
    std::thread starter([&] {
        Fluxar::IFluxar::GetInstance()->InitApi("h", 1, "", false);
        returned = true;
    });
    // The call is journalled on arrival, before it blocks.
    while (!Fluxar::sim::InitApiWaiting())
        std::this_thread::yield();
    // These checks are EXPECT, not ASSERT: leaving the test here would destroy a joinable thread,
    // which terminates the program.
    EXPECT_FALSE(returned);
    EXPECT_FALSE(Fluxar::sim::IsApiInitialised());
    EXPECT_EQ(vbl::sim::CallCount("Fluxar::IFluxar::InitApi"), 1u);

    // Must come before the join, as the starter thread stays inside InitApi while the hold is on.
    Fluxar::sim::HoldInitApi(false);
    starter.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(Fluxar::sim::IsApiInitialised());
}

TEST_F(FluxarTest, NullTextsAreAccepted)
{
    Fluxar::IFluxar::GetInstance()->InitApi(nullptr, 0, nullptr, false);
    EXPECT_EQ(Fluxar::sim::LastInitApiArgs().host, "");
    vbl::sim::JournalEntry entry;
    ASSERT_TRUE(vbl::sim::LastCall("Fluxar::IFluxar::InitApi", &entry));
    // The journal keeps null apart from an empty text, while LastInitApiArgs gives "" for a null
    // host.
    EXPECT_EQ(entry.args, "null, 0, null, false");
}

} // namespace
