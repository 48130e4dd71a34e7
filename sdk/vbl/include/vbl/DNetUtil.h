#pragma once

namespace vbl {

class DNetUtil
{
public:
    // Resolves a host name or an address literal (IPv4 or IPv6) and writes its first address as
    // text into addr (addrSize bytes; 46 hold every IPv6 text). Returns 0 on success; otherwise
    // non-zero, and addr holds an empty text. The call blocks while the name is looked up.
    static int ResolveAddr(const char *host, char *addr, int addrSize);
};

} // namespace vbl
