/*
 * Resolves a host name to the text of a numeric address. ResolveAddr asks the function installed
 * with SetResolver, or the system when there is none, and passes on its getaddrinfo-style code: 0
 * for success, EAI_* values for its own failures. Once the buffer arguments are accepted, addr
 * holds an empty string on every failure.
 */
#include "vbl/DNetUtil.h"
#include "vbl/Sim.h"

#include <arpa/inet.h>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>

namespace vbl {

namespace {

struct ResolverState
{
    std::mutex mutex;
    std::function<int(const std::string &, std::string &)> resolver;
};

ResolverState &Resolver()
{
    static ResolverState state;
    return state;
}

int SystemResolve(const std::string &host, std::string &address)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int failure = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (failure != 0)
        return failure;
    // Stays a failure unless some entry turns into text; the first that does wins.
    int result = EAI_NONAME;
    for (addrinfo *entry = found; entry; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void *raw = nullptr;
        if (entry->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in *>(entry->ai_addr)->sin_addr;
        else if (entry->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6 *>(entry->ai_addr)->sin6_addr;
        if (raw && inet_ntop(entry->ai_family, raw, text, sizeof text)) {
            address = text;
            result = 0;
            break;
        }
    }
    freeaddrinfo(found);
    return result;
}

} // namespace

namespace sim {

void SetResolver(std::function<int(const std::string &host, std::string &address)> resolver)
{
    std::lock_guard<std::mutex> lock(Resolver().mutex);
    Resolver().resolver = std::move(resolver);
}

} // namespace sim

int DNetUtil::ResolveAddr(const char *host, char *addr, int addrSize)
{
    if (!addr || addrSize <= 0)
        return EAI_FAIL;
    addr[0] = '\0';
    if (!host || !*host)
        return EAI_NONAME;
    // Copied under the lock but called outside it, so a slow lookup blocks no other caller and a
    // resolver may itself call SetResolver.
    std::function<int(const std::string &, std::string &)> resolver;
    {
        std::lock_guard<std::mutex> lock(Resolver().mutex);
        resolver = Resolver().resolver;
    }
    std::string address;
    const int result = resolver ? resolver(host, address) : SystemResolve(host, address);
    if (result != 0)
        return result;
    if (address.empty() || address.size() + 1 > static_cast<std::size_t>(addrSize))
        return EAI_OVERFLOW;
    std::memcpy(addr, address.c_str(), address.size() + 1);
    return 0;
}

} // namespace vbl
