#pragma once

// Control surface of the platform SDK stand-in, for tests only. Every call the SDK receives
// is also appended to the shared call journal (vbl/CallJournal.h).

#include "Harlo/IVantelEntity.h"
#include "vbl/CallJournal.h"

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
// Blocks until the messages posted so far have been delivered.
void WaitDelivered(IVantelEntity *entity);

} // namespace sim
} // namespace Vantel
