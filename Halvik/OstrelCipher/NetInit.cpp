/*
 * Tells IPv4 and IPv6 literals from other text by parsing alone, without name lookup.
 */
#include "OstrelCipher/NetInit.h"
#include "BaseApp/HalvikLog.h"

#include <arpa/inet.h>

namespace Tarvex {
namespace Halvik {

void initNetSocket() { }

bool checkIPValid(const char *ip)
{
    // Sixteen bytes fit an IPv6 result, the larger of the two.
    unsigned char address[16];
    if (ip && (inet_pton(AF_INET, ip, address) == 1 || inet_pton(AF_INET6, ip, address) == 1))
        return true;
    HALVIK_LOG(kLogError, "pIP is not valid, pIP:%p, ip:%s\n", static_cast<const void *>(ip), ip ? ip : "");
    return false;
}

} // namespace Halvik
} // namespace Tarvex
