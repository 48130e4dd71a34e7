/*
 * Keeps one process-wide, mutex-guarded state that the instances, their components and the sim
 * controls share. An instance settles at construction whether it gets a component, so a later
 * change of availability affects only new instances. A successful Init records the component and
 * its entity as the current binding, replacing any earlier one, and that binding lasts until the
 * component is destroyed or another takes its place.
 */
#include "Orlimb/OrlimbInstance.h"
#include "Orlimb/Sim.h"

#include <mutex>
#include <string>

namespace Pkr {

namespace {

struct ComponentState
{
    std::mutex mutex;
    bool available = true;
    int initResult = 0;
    int liveInstances = 0;
    const COrlimbComponent *bound = nullptr;
    const Vantel::IVantelEntity *entity = nullptr;
};

ComponentState &State()
{
    // Never deleted, so instances with static storage can still lock the mutex while the process
    // shuts down.
    static ComponentState *state = new ComponentState;
    return *state;
}

} // namespace

class COrlimbComponent : public IOrlimbComponent
{
public:
    ~COrlimbComponent() override
    {
        ComponentState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Only the component bound last clears the binding: after Init on a first and then a
        // second component, deleting the first leaves the second's entity in place.
        if (state.bound == this) {
            state.bound = nullptr;
            state.entity = nullptr;
        }
    }

    int Init(Vantel::IVantelEntity *pEntity) override
    {
        vbl::sim::RecordCall("Pkr::IOrlimbComponent::Init", vbl::sim::PointerArg(pEntity));
        if (!pEntity)
            return -1;
        ComponentState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.initResult == 0) {
            state.bound = this;
            state.entity = pEntity;
        }
        return state.initResult;
    }
};

COrlimbInstance::COrlimbInstance()
{
    vbl::sim::RecordCall("Pkr::COrlimbInstance::COrlimbInstance");
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Counted even when no component is made, to match the unconditional decrement in the
    // destructor.
    ++state.liveInstances;
    if (state.available)
        m_pComponent = new COrlimbComponent;
}

COrlimbInstance::~COrlimbInstance()
{
    vbl::sim::RecordCall("Pkr::COrlimbInstance::~COrlimbInstance");
    // Must come before the lock: the component's destructor takes the same non-recursive mutex and
    // would deadlock.
    delete m_pComponent;
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    --state.liveInstances;
}

IOrlimbComponent *COrlimbInstance::GetOrlimbInstance()
{
    vbl::sim::RecordCall("Pkr::COrlimbInstance::GetOrlimbInstance");
    return m_pComponent;
}

namespace sim {

void SetComponentAvailable(bool available)
{
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.available = available;
}

void SetInitResult(int result)
{
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.initResult = result;
}

int LiveInstanceCount()
{
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.liveInstances;
}

const Vantel::IVantelEntity *BoundEntity()
{
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entity;
}

void Reset()
{
    ComponentState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The live count and the current binding survive a reset.
    state.available = true;
    state.initResult = 0;
}

} // namespace sim

} // namespace Pkr
