// Stand-in of the network-protocol component "NetProtocol::DNSManager": names resolve through
// the system resolver (getaddrinfo) within the caller's time-out, or as a test scripted them.

#include "Brask/CComponentHelper.h"
#include "Brask/DnsSim.h"
#include "Brask/NetProtocol/IDNSManager.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <thread>

namespace Tarvex {
namespace NetProtocol {

IDNSManager::IFactory::~IFactory() = default;
IDNSManager::~IDNSManager() = default;

namespace {

// Guards g_script and g_lookups, which lookups and the Sim functions below may reach from
// different threads.
std::mutex g_scriptMutex;
// Host name to scripted address. An empty address makes the lookup of that host fail without
// asking the system.
std::map<std::string, std::string> g_script;
int g_lookups = 0;

// One lookup's result, shared with the resolver thread, which may outlive a caller that gave up.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string ip;
};

// getaddrinfo takes no time-out, so it runs on a detached thread while the caller waits at most
// timeoutMs. On a time-out ip keeps its old value; a lookup that fails in time leaves it empty.
// Both return false.
bool resolve(const std::string &host, int family, std::string &ip, int timeoutMs)
{
    auto lookup = std::make_shared<Lookup>();
    // The captures are copies: the thread may still be running when this call has returned and its
    // arguments are gone.
    std::thread([lookup, host, family] {
        addrinfo hints {};
        hints.ai_family = family == 0 ? AF_INET : AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        std::string text;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found) {
            char buffer[INET6_ADDRSTRLEN] = {};
            const void *address = found->ai_family == AF_INET
                ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr)
                : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(found->ai_addr)->sin6_addr);
            if (inet_ntop(found->ai_family, address, buffer, sizeof buffer))
                text = buffer;
            freeaddrinfo(found);
        }
        // The text goes in before finished is set, both under the mutex, so a woken waiter reads a
        // complete result.
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->ip = text;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // The predicate also covers a thread that finished before the wait began, and wake-ups without
    // a cause.
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&lookup] { return lookup->finished; }))
        return false;
    ip = lookup->ip;
    return !ip.empty();
}

class CDNSManager : public IDNSManager
{
public:
    void destroy() override { delete this; }
    Brask::CVersion getVersion() override { return Brask::CVersion(componentName(), 1, 0, 0, "", "stand-in"); }

    // A scripted answer wins over the system. The count rises for each call with a usable host and
    // time-out, scripted or not. The lock is released before resolve(), so a slow lookup does not
    // hold up other callers.
    bool getIPByDomain(const char *host, int family, std::string &ip, int timeoutMs, int, int) override
    {
        if (!host || !*host || timeoutMs < 0)
            return false;
        {
            std::lock_guard<std::mutex> lock(g_scriptMutex);
            ++g_lookups;
            const auto scripted = g_script.find(host);
            if (scripted != g_script.end()) {
                ip = scripted->second;
                return !ip.empty();
            }
        }
        return resolve(host, family, ip, timeoutMs);
    }
};

class CFactory : public IDNSManager::IFactory
{
public:
    CFactory() { Component::registerFactory(IDNSManager::componentName(), this); }
    ~CFactory() override { Component::unregisterFactory(IDNSManager::componentName(), this); }
    Component::IUnknown *create() override { return new CDNSManager; }
};

// Constructing this object registers the factory as the program or library loads; its destructor
// takes it out again.
CFactory factory;

} // namespace
} // namespace NetProtocol

namespace Brask {
namespace Sim {

void setDnsAnswer(const std::string &host, const std::string &ip)
{
    std::lock_guard<std::mutex> lock(NetProtocol::g_scriptMutex);
    NetProtocol::g_script[host] = ip;
}

void clearDnsAnswers()
{
    std::lock_guard<std::mutex> lock(NetProtocol::g_scriptMutex);
    NetProtocol::g_script.clear();
    NetProtocol::g_lookups = 0;
}

int dnsLookupCount()
{
    std::lock_guard<std::mutex> lock(NetProtocol::g_scriptMutex);
    return NetProtocol::g_lookups;
}

} // namespace Sim
} // namespace Brask
} // namespace Tarvex
