#pragma once

#include "Fluxar/FluxarTypes.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace Fluxar {

// The P2P side of the simulated devices: each device's tunnel port, its logins, and what tests
// scripted for them (tunnel states, login codes, a stale tunnel, cloud failures). Thread-safe.
class DeviceLinks
{
public:
    static DeviceLinks &Instance();

    // -1 for a device the map does not know or that is offline.
    int RequestPort(const std::string &deviceId, bool wait);
    PortState Port(const std::string &deviceId);
    void ClearPort(const std::string &deviceId);
    void ClearLogin(const std::string &deviceId);
    void ClearAllPorts();

    std::int32_t Login(const std::string &deviceId, int port, const std::string &user, const std::string &password);
    std::int32_t Logout(const std::string &deviceId);
    // 1 when the command may act on the channel's camera, 0 when not (not logged in, no PTZ
    // channel), 0x10002008 once after the tunnel went stale.
    std::int32_t Command(const std::string &deviceId, int channel);
    // The scripted error code of the next cloud request, or "" when it goes through.
    std::string TakeCloudError();

    void SetTunnelDelay(int ms);
    void ScriptTunnelState(const std::string &deviceId, PortState state, int times);
    void ScriptLoginResult(const std::string &deviceId, int result, int times);
    void MakeStale(const std::string &deviceId);
    void ScriptCloudError(const std::string &code, int times);
    int LoggedIn();
    bool IsLoggedIn(const std::string &deviceId);
    // How long a new asynchronous tunnel takes, and the local port of the device's tunnel (-1
    // without one) as it stands, scripts left untouched.
    int TunnelDelayMs();
    int TunnelPort(const std::string &deviceId);
    void Reset();

private:
    struct Tunnel
    {
        int port = 0;
        std::chrono::steady_clock::time_point readyAt;
    };
    template <typename T> struct Scripted
    {
        T value {};
        int times = 0;
    };
    template <typename T> static bool Take(std::map<std::string, Scripted<T>> &scripts, const std::string &key, T *out);

    std::mutex m_mutex;
    int m_delayMs = 200;
    std::map<std::string, Tunnel> m_tunnels;
    std::set<std::string> m_logins;
    std::set<std::string> m_stale;
    std::map<std::string, Scripted<PortState>> m_tunnelScripts;
    std::map<std::string, Scripted<int>> m_loginScripts;
    std::map<std::string, Scripted<std::string>> m_cloudScripts;
};

} // namespace Fluxar
