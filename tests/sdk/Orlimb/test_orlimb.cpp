/*
 * Checks the life cycle of an Orlimb component against the simulator: an instance hands out its
 * component, and the component binds to an entity on a successful Init. The simulator's state is
 * shared between tests, so the fixture resets it before and after each one and owns the entity.
 */
#include "Harlo/Harlo.h"
#include "Orlimb/Orlimb.h"
#include "Orlimb/Sim.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class OrlimbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pkr::sim::Reset();
        vbl::sim::ClearJournal();
        entity = Vantel::VantelFactory::CreateSDKEntity();
    }
    void TearDown() override
    {
        Pkr::sim::Reset();
        Vantel::VantelFactory::ReleaseSDKEntity(entity);
    }

    Vantel::IVantelEntity *entity = nullptr;
};

TEST_F(OrlimbTest, ComponentBindsToTheEntityWhileItsInstanceLives)
{
    auto instance = std::make_unique<Pkr::COrlimbInstance>();
    EXPECT_EQ(Pkr::sim::LiveInstanceCount(), 1);
    Pkr::IOrlimbComponent *component = instance->GetOrlimbInstance();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component, instance->GetOrlimbInstance());
    // A refused entity must leave nothing bound, so the later successful Init starts from a clean
    // state.
    EXPECT_EQ(component->Init(nullptr), -1);
    EXPECT_EQ(Pkr::sim::BoundEntity(), nullptr);
    EXPECT_EQ(component->Init(entity), 0);
    EXPECT_EQ(Pkr::sim::BoundEntity(), entity);
    instance.reset();
    EXPECT_EQ(Pkr::sim::BoundEntity(), nullptr);
    EXPECT_EQ(Pkr::sim::LiveInstanceCount(), 0);
    // The journal keeps call order and lists the refused Init too, hence two Init entries.
    EXPECT_EQ(vbl::sim::JournalCalls("Pkr::"),
        (std::vector<std::string> { "Pkr::COrlimbInstance::COrlimbInstance", "Pkr::COrlimbInstance::GetOrlimbInstance",
            "Pkr::COrlimbInstance::GetOrlimbInstance", "Pkr::IOrlimbComponent::Init", "Pkr::IOrlimbComponent::Init",
            "Pkr::COrlimbInstance::~COrlimbInstance" }));
}

TEST_F(OrlimbTest, ScriptedFailures)
{
    Pkr::sim::SetInitResult(7);
    {
        Pkr::COrlimbInstance instance;
        EXPECT_EQ(instance.GetOrlimbInstance()->Init(entity), 7);
        EXPECT_EQ(Pkr::sim::BoundEntity(), nullptr);
    }
    // The inner scope has already destroyed the first instance, so only the new one meets the
    // missing component.
    Pkr::sim::SetComponentAvailable(false);
    Pkr::COrlimbInstance instance;
    EXPECT_EQ(instance.GetOrlimbInstance(), nullptr);
}

} // namespace
