/*
 * Keeps the settings written to simulated devices and serves the device-control object's settings
 * calls. Such a call is recorded, passed to the DeviceSettings singleton and answered with a code,
 * which Outcome stores as the last error and turns into true or false. The setters go through the
 * same steps under the mutex: refusal by script or missing login, then the parameter check, then
 * the store. A refused call changes no settings.
 */
#include "DeviceSettings.h"

#include "DeviceLinks.h"
#include "SimDeviceControl.h"
#include "vbl/CallJournal.h"

namespace Fluxar {

namespace {

// One value per thread, so a caller must ask for the last error on the thread that made the call;
// calls on other threads do not overwrite it.
thread_local int t_lastError = 0;

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string Text(const char *text) { return text ? std::string(text) : std::string(); }

} // namespace

DeviceSettings &DeviceSettings::Instance()
{
    // Never destroyed: device threads may still ask after static objects went away.
    static DeviceSettings *settings = new DeviceSettings;
    return *settings;
}

int DeviceSettings::LastError() { return t_lastError; }

void DeviceSettings::SetLastError(int code) { t_lastError = code; }

// The caller holds m_mutex. Returns 0 when the call may go on. A script is asked before the login,
// so one with code 0 lets a call through even when the device is not logged in.
int DeviceSettings::Refusal(const std::string &deviceId, const std::string &call)
{
    auto script = m_scripts.find({ deviceId, call });
    if (script != m_scripts.end()) {
        const int code = script->second.code;
        // With times 1 the script is gone after this call; with 0 or less it stays until it is
        // replaced or Reset.
        if (script->second.times > 0 && --script->second.times == 0)
            m_scripts.erase(script);
        return code;
    }
    // Takes the DeviceLinks mutex while m_mutex is held. DeviceLinks must not call back into this
    // class under its own lock, or the two could deadlock.
    return DeviceLinks::Instance().IsLoggedIn(deviceId) ? 0 : sim::kErrorNotLoggedIn;
}

int DeviceSettings::SetNtp(
    const std::string &deviceId, bool enable, const std::string &address, int port, int updatePeriod, int tolerance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const int refused = Refusal(deviceId, "SetNTPInfo"))
        return refused;
    if (port < 0 || port > 65535 || updatePeriod < 0 || tolerance < 0)
        return sim::kErrorBadParameter;
    // The entry is made by the first accepted call; the time sync and encode values in it are not
    // touched.
    sim::DeviceSettings &settings = m_settings[deviceId];
    settings.ntpEnable = enable;
    settings.ntpAddress = address;
    settings.ntpPort = port;
    settings.ntpUpdatePeriod = updatePeriod;
    settings.ntpTolerance = tolerance;
    return 0;
}

int DeviceSettings::SetTimeSync(const std::string &deviceId, bool enable, int updatePeriod)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const int refused = Refusal(deviceId, "SetRemoteDeviceTimeSync"))
        return refused;
    if (updatePeriod < 0)
        return sim::kErrorBadParameter;
    sim::DeviceSettings &settings = m_settings[deviceId];
    settings.timeSyncEnable = enable;
    settings.timeSyncUpdatePeriod = updatePeriod;
    return 0;
}

int DeviceSettings::SetEncode(const std::string &deviceId, int compression, int bitRate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const int refused = Refusal(deviceId, "SetEncodeInfo"))
        return refused;
    // A compression of 0 is accepted, a bit rate of 0 is not.
    if (bitRate <= 0 || compression < 0)
        return sim::kErrorBadParameter;
    sim::DeviceSettings &settings = m_settings[deviceId];
    settings.compression = compression;
    settings.bitRate = bitRate;
    return 0;
}

sim::DeviceSettings DeviceSettings::Read(const std::string &deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_settings.find(deviceId);
    // Returns a copy, usable without the lock. A device never written to reads as the defaults,
    // and no entry is made for it.
    return it == m_settings.end() ? sim::DeviceSettings() : it->second;
}

void DeviceSettings::ScriptFailure(const std::string &deviceId, const std::string &call, int errorCode, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The call name has to equal the text the setter passes to Refusal, such as "SetEncodeInfo";
    // another name is stored but matches nothing. A second script for the same pair replaces the
    // first.
    m_scripts[{ deviceId, call }] = { errorCode, times };
}

void DeviceSettings::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The threads' last error codes are not part of this and keep their values.
    m_settings.clear();
    m_scripts.clear();
}

// ---- the device-control object's settings calls ------------------------------------------------

namespace {

bool Outcome(int code)
{
    // Success is stored too, as 0, so an earlier failure does not linger after a call that worked.
    DeviceSettings::SetLastError(code);
    return code == 0;
}

} // namespace

bool SimDeviceControl::SetNTPInfo(
    const char *deviceId, bool enable, const char *address, int port, int updatePeriod, int tolerance)
{
    // Recorded before the call is carried out, so refused calls show up in the journal as well.
    vbl::sim::RecordCall("Fluxar::DeviceControl::SetNTPInfo",
        Text(deviceId) + ", " + vbl::sim::BoolArg(enable) + ", " + Text(address) + ", " + std::to_string(port) + ", "
            + std::to_string(updatePeriod) + ", " + std::to_string(tolerance));
    return Outcome(
        DeviceSettings::Instance().SetNtp(Text(deviceId), enable, Text(address), port, updatePeriod, tolerance));
}

bool SimDeviceControl::SetRemoteDeviceTimeSync(const char *deviceId, bool enable, int updatePeriod)
{
    vbl::sim::RecordCall("Fluxar::DeviceControl::SetRemoteDeviceTimeSync",
        Text(deviceId) + ", " + vbl::sim::BoolArg(enable) + ", " + std::to_string(updatePeriod));
    return Outcome(DeviceSettings::Instance().SetTimeSync(Text(deviceId), enable, updatePeriod));
}

bool SimDeviceControl::SetEncodeInfo(const char *deviceId, int compression, int bitRate)
{
    // For "dev1", 2 and 4096 the recorded arguments read "dev1, 2, 4096".
    vbl::sim::RecordCall("Fluxar::DeviceControl::SetEncodeInfo",
        Text(deviceId) + ", " + std::to_string(compression) + ", " + std::to_string(bitRate));
    return Outcome(DeviceSettings::Instance().SetEncode(Text(deviceId), compression, bitRate));
}

std::int32_t SimDeviceControl::GetNetSdkLastError() { return DeviceSettings::LastError(); }

namespace sim {

DeviceSettings StoredDeviceSettings(const std::string &deviceId)
{
    // Inside sim the plain name DeviceSettings means the struct of values, so the store has to be
    // named in full.
    return Fluxar::DeviceSettings::Instance().Read(deviceId);
}

void ScriptSettingFailure(const std::string &deviceId, const std::string &call, int errorCode, int times)
{
    Fluxar::DeviceSettings::Instance().ScriptFailure(deviceId, call, errorCode, times);
}

} // namespace sim

} // namespace Fluxar
