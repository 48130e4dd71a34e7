#pragma once

#include "Fluxar/Sim.h"

#include <map>
#include <mutex>
#include <string>

namespace Fluxar {

// The settings the simulated devices keep (time, time sync of their cameras, encoding), what
// tests scripted to be refused, and each thread's last error. Thread-safe.
class DeviceSettings
{
public:
    static DeviceSettings &Instance();

    // Each applies to a logged-in device and returns 0, or the error code of the refusal.
    int SetNtp(const std::string &deviceId, bool enable, const std::string &address, int port, int updatePeriod,
        int tolerance);
    int SetTimeSync(const std::string &deviceId, bool enable, int updatePeriod);
    int SetEncode(const std::string &deviceId, int compression, int bitRate);

    sim::DeviceSettings Read(const std::string &deviceId);
    void ScriptFailure(const std::string &deviceId, const std::string &call, int errorCode, int times);
    void Reset();

    // The calling thread's last error, as the device-control object reports it.
    static int LastError();
    static void SetLastError(int code);

private:
    struct Script
    {
        int code = 0;
        int times = 0;
    };
    // The scripted refusal or the login check; 0 when the call may go ahead. Under m_mutex.
    int Refusal(const std::string &deviceId, const std::string &call);

    std::mutex m_mutex;
    std::map<std::string, sim::DeviceSettings> m_settings;
    std::map<std::pair<std::string, std::string>, Script> m_scripts;
};

} // namespace Fluxar
