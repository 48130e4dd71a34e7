/*
 * Creates and releases the simulated entities and gives tests their control functions. Live
 * entities are kept in a set under one process-wide mutex, and the control functions look up the
 * pointer they get in that set before using it. An unknown or already released pointer thus leads
 * to a neutral result such as false, -1 or 0, or to no action.
 */
#include "Harlo/VantelFactory.h"
#include "Harlo/Sim.h"
#include "VantelEntity.h"

#include <mutex>
#include <set>

namespace Vantel {

namespace {

struct FactoryState
{
    std::mutex mutex;
    std::string configPath;
    std::set<CVantelEntity *> entities;
};

// The state is allocated once and never freed, so it can still be used while static objects are
// being destroyed at process exit.
FactoryState &State()
{
    static FactoryState *state = new FactoryState;
    return *state;
}

// The live entity behind a pointer handed out by the factory, or null.
CVantelEntity *Live(IVantelEntity *entity)
{
    // Addresses are compared without being dereferenced, so a released pointer can be passed in.
    // The lock ends with this function, so callers must not release the same entity on another
    // thread while they use the result.
    FactoryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (CVantelEntity *live : state.entities) {
        if (static_cast<IVantelEntity *>(live) == entity)
            return live;
    }
    return nullptr;
}

} // namespace

// The call is journaled even when the path is refused; a null or empty path leaves the earlier one
// in place.
int VantelFactory::SetConfigPath(const char *szPath)
{
    vbl::sim::RecordCall("Vantel::VantelFactory::SetConfigPath", vbl::sim::QuoteArg(szPath));
    if (!szPath || !*szPath)
        return -1;
    FactoryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.configPath = szPath;
    return 0;
}

IVantelEntity *VantelFactory::CreateSDKEntity()
{
    vbl::sim::RecordCall("Vantel::VantelFactory::CreateSDKEntity");
    CVantelEntity *entity = new CVantelEntity;
    FactoryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.entities.insert(entity);
    return entity;
}

// A pointer that is not in the set is ignored, which covers null and a second release.
void VantelFactory::ReleaseSDKEntity(IVantelEntity *pEntity)
{
    vbl::sim::RecordCall("Vantel::VantelFactory::ReleaseSDKEntity", vbl::sim::PointerArg(pEntity));
    CVantelEntity *entity = Live(pEntity);
    if (!entity)
        return;
    {
        FactoryState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Erased before the delete, so lookups no longer find an entity that is being destroyed.
        // The delete happens outside the lock because the destructor stops the service thread, and
        // a callback still running there may need this mutex.
        state.entities.erase(entity);
    }
    delete entity;
}

namespace sim {

std::string ConfigPath()
{
    FactoryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.configPath;
}

int LiveEntityCount()
{
    FactoryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return int(state.entities.size());
}

bool IsStarted(IVantelEntity *entity)
{
    CVantelEntity *live = Live(entity);
    return live && live->IsStarted();
}

std::thread::id ServiceThreadId(IVantelEntity *entity)
{
    CVantelEntity *live = Live(entity);
    return live ? live->ServiceThreadId() : std::thread::id();
}

// Builds a plain base message; PostTypedMessage wraps it in a factory that makes one copy per
// callback.
bool PostModuleMessage(IVantelEntity *entity, int moduleId, int cmd, int retVal, int sequence)
{
    VantelCBMessage message;
    message.m_cmd = cmd;
    message.m_retVal = retVal;
    message.m_sequence = sequence;
    return PostTypedMessage(entity, moduleId, message);
}

// True means the message was accepted for the service thread, not that callbacks have run; use
// WaitDelivered for that.
bool PostModuleMessageFrom(IVantelEntity *entity, int moduleId, MessageFactory make)
{
    CVantelEntity *live = Live(entity);
    return live && live->Post(moduleId, std::move(make));
}

void WaitDelivered(IVantelEntity *entity)
{
    if (CVantelEntity *live = Live(entity))
        live->WaitDelivered();
}

int RegistrationCount(IVantelEntity *entity, int moduleId)
{
    CVantelEntity *live = Live(entity);
    return live ? live->RegistrationCount(moduleId) : -1;
}

void HideModule(IVantelEntity *entity, int moduleId)
{
    if (CVantelEntity *live = Live(entity))
        live->HideModule(moduleId);
}

void FailNextCall(IVantelEntity *entity, const std::string &operation, int code)
{
    if (CVantelEntity *live = Live(entity))
        live->Script().FailNext(operation, code);
}

// Scripting the same command twice before it is used keeps the later answer. For commands whose
// message has no extra fields, the three extras are ignored.
void ScriptNextAnswer(IVantelEntity *entity, int cmd, int retVal, int extra1, int extra2, int extra3)
{
    if (CVantelEntity *live = Live(entity))
        live->Script().AnswerNext(cmd, CVantelScript::Answer { retVal, { extra1, extra2, extra3 } });
}

void ScriptNextSessionIds(IVantelEntity *entity, int audioSessionId, int videoSessionId)
{
    if (CVantelEntity *live = Live(entity))
        live->Script().NextVtSessionIds(audioSessionId, videoSessionId);
}

void HoldAnswers(IVantelEntity *entity, bool hold)
{
    if (CVantelEntity *live = Live(entity))
        live->HoldAnswers(hold);
}

// An unknown entity gives 0, the same as one with nothing waiting.
std::size_t HeldAnswerCount(IVantelEntity *entity)
{
    CVantelEntity *live = Live(entity);
    return live ? live->HeldAnswerCount() : 0;
}

} // namespace sim

} // namespace Vantel
