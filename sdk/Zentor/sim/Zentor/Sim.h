#pragma once

// Control surface of the file player stand-in, for tests only. Calls are also appended to the
// shared call journal (vbl/CallJournal.h) as "CZentor::<call>".

#include "vbl/CallJournal.h"

#include <cstdint>
#include <string>

class CZentor;

namespace Zentor {
namespace sim {

struct PlayerState
{
    std::string file; // the open file, empty when none
    bool playing = false; // play was called and not stopped
    bool paused = false;
    bool soundOn = false;
    bool atEnd = false; // resting at the file's end
    std::int64_t positionMs = -1; // of the picture shown; -1 before the first
    std::uint64_t framesDrawn = 0;
};
PlayerState State(CZentor &player);
// Players alive.
int LivePlayers();

} // namespace sim
} // namespace Zentor
