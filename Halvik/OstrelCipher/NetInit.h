#pragma once

#include "BaseApp/HalvikExport.h"

namespace Tarvex {
namespace Halvik {

// Socket start-up of the key-service cipher; the system's sockets need none here.
HALVIK_EXPORT void initNetSocket();
// True for an IPv4 or IPv6 address literal.
HALVIK_EXPORT bool checkIPValid(const char *ip);

} // namespace Halvik
} // namespace Tarvex
