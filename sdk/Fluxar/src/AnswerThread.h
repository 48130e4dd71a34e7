#pragma once

#include "vbl/DTaskThread.h"

namespace Fluxar {

// The library's own thread for answers to queries, talk and PTZ requests, and for the notices a
// call must not deliver on its caller's thread. Started on first use, never stopped.
vbl::DTaskThread &AnswerThread();

} // namespace Fluxar
