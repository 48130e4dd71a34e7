#pragma once

// Control surface of the media library stand-in, for tests only. Every call the library
// receives is also appended to the shared call journal (vbl/CallJournal.h).

#include "vbl/CallJournal.h"

#include <string>

namespace Fluxar {
namespace sim {

struct InitApiArgs
{
    std::string host;
    int port = 0;
    std::string appInfo;
    bool log = false;
};

// While held, InitApi blocks (on the caller's thread) until released, so a test can observe
// the state before the library reports ready. Releasing wakes every waiting InitApi.
void HoldInitApi(bool hold);
// True while some InitApi call is blocked by HoldInitApi.
bool InitApiWaiting();

bool InstanceExists();
bool IsApiInitialised();
InitApiArgs LastInitApiArgs();

// Releases the hold and destroys the process-wide object if one is left.
void Reset();

} // namespace sim
} // namespace Fluxar
