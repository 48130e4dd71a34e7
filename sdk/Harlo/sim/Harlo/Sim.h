#pragma once

// Control surface of the platform SDK stand-in, for tests only. Every call the SDK receives
// is also appended to the shared call journal (vbl/CallJournal.h).

#include "Harlo/IVantelEntity.h"
#include "Harlo/VantelCallDefine.h"
#include "vbl/CallJournal.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Vantel {
namespace sim {

// The folder last given to VantelFactory::SetConfigPath.
std::string ConfigPath();
// Entities created and not yet released.
int LiveEntityCount();
bool IsStarted(IVantelEntity *entity);
// Id of the entity's service thread (default id while it is not started).
std::thread::id ServiceThreadId(IVantelEntity *entity);

// Sends a message from the module's side: every callback registered on that module is called
// on the entity's service thread. False when the entity is not started or has no such module.
bool PostModuleMessage(IVantelEntity *entity, int moduleId, int cmd, int retVal = 0, int sequence = 0);
// The same for a message of any SDK message type: each callback gets its own copy.
using MessageFactory = std::function<std::shared_ptr<VantelCBMessage>()>;
bool PostModuleMessageFrom(IVantelEntity *entity, int moduleId, MessageFactory make);
template <typename Message> bool PostTypedMessage(IVantelEntity *entity, int moduleId, const Message &message)
{
    return PostModuleMessageFrom(entity, moduleId, [message] { return std::make_shared<Message>(message); });
}
// Blocks until the messages posted so far have been delivered.
void WaitDelivered(IVantelEntity *entity);

// Callbacks registered on the module now (-1 for an unknown entity or module).
int RegistrationCount(IVantelEntity *entity, int moduleId);
// From now on GetModule gives null for that module, as for an SDK built without it.
void HideModule(IVantelEntity *entity, int moduleId);

// Scripting of the call and general modules. Each start or answer of a call gets a new session
// id (a video talk two: audio, then video) and its result message (3003, 3015, 3006, 3021) is
// posted from the service thread shortly after the call has returned; each JSON request of the
// general module gets its answer (3) with the session id of its "params" as m_sequence.
//
// The next call of that call-module operation (its name, e.g. "InviteCall") returns the code
// and posts no result.
void FailNextCall(IVantelEntity *entity, const std::string &operation, int code);
// The next result message of that command carries retVal (and, for 3003 and 3015, the three
// trailing integers).
void ScriptNextAnswer(IVantelEntity *entity, int cmd, int retVal, int extra1 = 0, int extra2 = 0, int extra3 = 0);
// The next video talk gets these session ids.
void ScriptNextSessionIds(IVantelEntity *entity, int audioSessionId, int videoSessionId);
// While held, result messages wait; releasing posts the waiting ones in order.
void HoldAnswers(IVantelEntity *entity, bool hold);
std::size_t HeldAnswerCount(IVantelEntity *entity);
// The audio callback the call module hands out, and the values it writes into the record.
void *AudioCallback();
constexpr int kAudioChannel = 2;
constexpr int kAudioHandle = 50;

} // namespace sim
} // namespace Vantel
