#pragma once

// Control surface of the "NetProtocol::DNSManager" stand-in, for tests only. Scripted names
// answer at once; other names go to the system resolver.

#include "Brask/BraskExport.h"

#include <string>

namespace Tarvex {
namespace Brask {
namespace Sim {

// host resolves to ip; an empty ip makes host fail to resolve.
BRASK_API void setDnsAnswer(const std::string &host, const std::string &ip);
BRASK_API void clearDnsAnswers();
// Lookups made through the component since the last clearDnsAnswers().
BRASK_API int dnsLookupCount();

} // namespace Sim
} // namespace Brask
} // namespace Tarvex
