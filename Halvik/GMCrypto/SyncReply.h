#pragma once

#include <cstddef>
#include <string>

namespace Tarvex {
namespace Halvik {

// What one reply of the key-sync server carries, by the question it answers.
struct SyncReply
{
    unsigned char joint[128] = {}; // "P" of "syncSign.getPubKey": the X field, then the Y field
    unsigned char sign[128] = {}; // "sign" of "syncSign.checkServer"
    unsigned char sign2[96] = {}; // "sign2" of "syncSign.sign" and "syncSign.checkClient"
    int checkResult = -1; // "errorCode" of a "fourthStep" reply
};

// Parses the reply to a request of the expected method: 0 when it answers that request with what
// the request needs, the server's non-zero "errorCode" as it stands, -204 for anything else. A
// reply under any other method name (a server's error envelope, a notice, the answer to another
// step) answers nothing and is refused, so nothing of it is taken for a key or a signature.
int parserJson(const std::string &text, const std::string &expectedMethod, SyncReply &out);

// Exactly len bytes from 2 * len hexadecimal digits (either case).
bool fromHexText(const char *text, unsigned char *out, std::size_t len);

} // namespace Halvik
} // namespace Tarvex
