#pragma once

// Control surface of the logic library stand-in, for tests only. Every call the library
// receives is also appended to the shared call journal (vbl/CallJournal.h).

#include "KeltoLogic/KeltoLogic.h"
#include "vbl/CallJournal.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace KeltoLogic {
namespace sim {

// Journalled (its argument the refused call's name) for every call a module object receives
// after UnInstance; the call itself does nothing and returns -1.
constexpr const char *kRefusedAfterUnInstance = "KeltoLogic::RefusedAfterUnInstance";

bool InstanceExists();
bool IsInitialised();
std::string InitName();
const Vantel::IVantelEntity *InitEntity();

// What the organisation module has been given.
std::vector<std::pair<std::string, std::string>> DefaultNames();
bool OrganizationModuleInitialised();
std::string OrganizationPath();
// What the wall module has been given.
IOrganizationLogic *WallOrganization();

int ObserverCount(int moduleId);

// Sends an answer or an event from the module's side to its observers, on the library thread.
// False when the library is not initialised or the module number is unknown.
bool PostResponse(int moduleId, const LogicMessage &message);
bool PostNotify(int moduleId, const LogicMessage &message);
// Blocks until everything sent so far has reached the observers.
void WaitDelivered();
// Id of the library thread (default id while not initialised).
std::thread::id LibraryThreadId();

// Back to the state before Init: library thread stopped, observers dropped, module data cleared.
// An entry object made by Instance is kept.
void Reset();

} // namespace sim
} // namespace KeltoLogic
