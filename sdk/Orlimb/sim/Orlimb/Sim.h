#pragma once

// Control surface of the client-initialisation component stand-in, for tests only. Every call
// it receives is also appended to the shared call journal (vbl/CallJournal.h).

#include "vbl/CallJournal.h"

namespace Vantel {
class IVantelEntity;
}

namespace Pkr {
namespace sim {

// Instances made from now on have no component (GetOrlimbInstance returns null).
void SetComponentAvailable(bool available);
// Result of Init for a non-null entity from now on (0 by default).
void SetInitResult(int result);

int LiveInstanceCount();
// The entity given to the last successful Init of a component still alive, or null.
const Vantel::IVantelEntity *BoundEntity();

// Component available, Init result 0.
void Reset();

} // namespace sim
} // namespace Pkr
