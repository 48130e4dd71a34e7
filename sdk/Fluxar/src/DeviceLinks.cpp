/*
 * Answers for the simulated devices' tunnels, logins and commands from state kept in memory. The
 * usual path is RequestPort, then Port until the tunnel is ready, then Login with that port and
 * the map's credentials, then Command. Results scripted by tests are looked at first in Port and
 * Login and replace the computed answer. One mutex guards all of the state; where the device map
 * is needed, it is fetched before the lock is taken.
 */
#include "DeviceLinks.h"

#include "Fluxar/DeviceControl.h"
#include "MediaContext.h"
#include "MediaDevices.h"

namespace Fluxar {

namespace {
constexpr int kDefaultTunnelPort = 37777;
}

DeviceLinks &DeviceLinks::Instance()
{
    // Never destroyed: players and device threads may end after static objects went away.
    static DeviceLinks *links = new DeviceLinks;
    return *links;
}

// The caller holds m_mutex. A positive count is used up: with times 2 the first call leaves 1, the
// second erases the script and the third returns false. A count of 0 or less keeps the script
// until it is replaced or Reset. Without a script, out is left untouched.
template <typename T>
bool DeviceLinks::Take(std::map<std::string, Scripted<T>> &scripts, const std::string &key, T *out)
{
    auto it = scripts.find(key);
    if (it == scripts.end())
        return false;
    *out = it->second.value;
    if (it->second.times > 0 && --it->second.times == 0)
        scripts.erase(it);
    return true;
}

// Returns 0 once a tunnel is entered, which does not mean it is ready. A repeated request keeps
// the existing port and never delays the tunnel.
int DeviceLinks::RequestPort(const std::string &deviceId, bool wait)
{
    const auto map = MediaContext::Instance().Devices();
    const DeviceEntry *device = map->Device(deviceId);
    if (!device || !device->online)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    auto it = m_tunnels.find(deviceId);
    if (it == m_tunnels.end()) {
        Tunnel tunnel;
        tunnel.port = device->port > 0 ? device->port : kDefaultTunnelPort;
        tunnel.readyAt = wait ? now : now + std::chrono::milliseconds(m_delayMs);
        m_tunnels[deviceId] = tunnel;
    } else if (wait) {
        // With wait, a tunnel due at 200 ms and asked for again at 50 ms becomes ready at 50; one
        // that was ready earlier keeps its time.
        it->second.readyAt = std::min(it->second.readyAt, now);
    }
    return 0;
}

PortState DeviceLinks::Port(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    PortState state;
    // A script answers even for a device without a tunnel.
    if (Take(m_tunnelScripts, deviceId, &state))
        return state;
    auto it = m_tunnels.find(deviceId);
    if (it == m_tunnels.end())
        return PortState();
    state.port = it->second.port;
    // State 2 lasts until the ready time is reached, 3 holds from then on; the clock alone makes
    // the change, no task is posted.
    state.state = std::chrono::steady_clock::now() < it->second.readyAt ? 2 : 3;
    return state;
}

void DeviceLinks::ClearPort(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tunnels.erase(deviceId);
    // The stale mark belongs to the tunnel and goes with it; a login stays.
    m_stale.erase(deviceId);
}

void DeviceLinks::ClearLogin(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logins.erase(deviceId);
}

void DeviceLinks::ClearAllPorts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tunnels.clear();
    m_stale.clear();
}

std::int32_t DeviceLinks::Login(
    const std::string &deviceId, int port, const std::string &user, const std::string &password)
{
    const auto map = MediaContext::Instance().Devices();
    const DeviceEntry *device = map->Device(deviceId);
    std::lock_guard<std::mutex> lock(m_mutex);
    int scripted = 0;
    // A scripted result leaves m_logins alone, so even a positive one does not log the device in
    // for Command.
    if (Take(m_loginScripts, deviceId, &scripted))
        return scripted;
    auto tunnel = m_tunnels.find(deviceId);
    if (!device || !device->online || tunnel == m_tunnels.end() || tunnel->second.port != port)
        return -3; // nothing answers on that port: the login times out
    if (device->user != user || device->password != password)
        return -1;
    m_logins.insert(deviceId);
    // The result is the device's place in the sorted set, from 1: with "A" and "C" logged in, "B"
    // gets 2. It depends on who is logged in at that moment.
    return 1 + std::int32_t(std::distance(m_logins.begin(), m_logins.find(deviceId)));
}

std::int32_t DeviceLinks::Logout(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins.erase(deviceId) ? 1 : 0;
}

std::int32_t DeviceLinks::Command(const std::string &deviceId, int channel)
{
    const auto map = MediaContext::Instance().Devices();
    const DeviceEntry *device = map->Device(deviceId);
    const ChannelEntry *entry = device ? device->Channel(channel) : nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erasing the mark makes this answer come once for each MakeStale, and before the login is
    // looked at.
    if (m_stale.erase(deviceId))
        return DeviceControl::kStaleTunnel;
    return m_logins.count(deviceId) && entry && entry->ptz ? 1 : 0;
}

std::string DeviceLinks::TakeCloudError()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string code;
    // Cloud errors belong to no device, so one fixed key serves here and in ScriptCloudError.
    // Without a script the code stays empty.
    Take(m_cloudScripts, std::string(), &code);
    return code;
}

void DeviceLinks::SetTunnelDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holds for tunnels requested from now on; those already entered keep their ready time.
    m_delayMs = std::max(0, ms);
}

void DeviceLinks::ScriptTunnelState(const std::string &deviceId, PortState state, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tunnelScripts[deviceId] = { state, times };
}

void DeviceLinks::ScriptLoginResult(const std::string &deviceId, int result, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginScripts[deviceId] = { result, times };
}

void DeviceLinks::MakeStale(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stale.insert(deviceId);
}

void DeviceLinks::ScriptCloudError(const std::string &code, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cloudScripts[std::string()] = { code, times };
}

int DeviceLinks::LoggedIn()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_logins.size());
}

bool DeviceLinks::IsLoggedIn(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins.count(deviceId) > 0;
}

int DeviceLinks::TunnelDelayMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delayMs;
}

int DeviceLinks::TunnelPort(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_tunnels.find(deviceId);
    return it == m_tunnels.end() ? -1 : it->second.port;
}

void DeviceLinks::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same delay as the member's initial value in the header; the two have to change together.
    m_delayMs = 200;
    m_tunnels.clear();
    m_logins.clear();
    m_stale.clear();
    m_tunnelScripts.clear();
    m_loginScripts.clear();
    m_cloudScripts.clear();
}

} // namespace Fluxar
