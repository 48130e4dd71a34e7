#pragma once

// Control surface of the consumer-cloud SDK stand-in, for tests only. Every call it receives
// is also appended to the shared call journal (vbl/CallJournal.h), without its key.

#include "vbl/CallJournal.h"

#include <string>

namespace ZylOpenSDK {
namespace sim {

// The picture as a device with that id would encrypt it for DecryptPic.
std::string EncryptPic(const std::string &picture, const std::string &deviceId);

// The next DecryptPic works as usual and then answers this result and reports this length
// instead (a misbehaving SDK); it writes at most the buffer's size all the same.
void ScriptNextAnswer(int result, int reportedLength);

// Clears the script.
void Reset();

} // namespace sim
} // namespace ZylOpenSDK
