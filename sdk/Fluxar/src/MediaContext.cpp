/*
 * Holds the state shared by the library's players behind one process-wide object. Settings,
 * scripted outcomes and flip states sit under m_mutex, while the player table has its own lock, so
 * a long call on a player does not hold up reads of settings. The paced flag and the flip
 * generation are atomics, so players can poll them without locking. Callers get copies or a shared
 * pointer and keep no reference into the guarded maps.
 */
#include "MediaContext.h"

#include "DeviceLinks.h"
#include "PtzCamera.h"

#include <algorithm>

namespace Fluxar {

MediaContext &MediaContext::Instance()
{
    // Never destroyed: players may end after static objects went away.
    static MediaContext *context = new MediaContext;
    return *context;
}

void MediaContext::SetDevices(std::shared_ptr<const DeviceMap> map)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices = std::move(map);
}

std::shared_ptr<const DeviceMap> MediaContext::Devices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Callers get a map in either case: an empty one stands in until SetDevices has supplied one.
    return m_devices ? m_devices : std::make_shared<const DeviceMap>();
}

int MediaContext::OpenTimeoutMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openTimeoutMs;
}

void MediaContext::SetOpenTimeoutMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openTimeoutMs = ms;
}

std::string MediaContext::AudioDevice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_audioDevice;
}

void MediaContext::SetAudioDevice(const std::string &device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audioDevice = device.empty() ? "default" : device;
}

bool MediaContext::Paced() const { return m_paced.load(); }

void MediaContext::SetPaced(bool paced) { m_paced = paced; }

bool MediaContext::AcceptsRecordToken(const std::string &token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recordToken.empty() || token == m_recordToken;
}

void MediaContext::SetRecordToken(const std::string &token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordToken = token;
}

int MediaContext::TalkDelayMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_talkDelayMs;
}

void MediaContext::SetTalkDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talkDelayMs = ms;
}

void MediaContext::Script(const std::string &deviceId, int channel, const sim::Outcome &outcome)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outcomes[{ deviceId, channel }] = outcome;
}

sim::Outcome MediaContext::TakeOutcome(const std::string &deviceId, int channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An entry for the exact channel wins over the device-wide one stored under channel -1.
    for (const Key &key : { Key { deviceId, channel }, Key { deviceId, -1 } }) {
        auto it = m_outcomes.find(key);
        if (it == m_outcomes.end())
            continue;
        sim::Outcome outcome = it->second;
        // The copy above is taken first because erase ends the iterator. With times 2, the first
        // call leaves 1 and the second removes the entry; times 0 or less is not counted down and
        // stays until replaced or reset.
        if (it->second.times > 0 && --it->second.times == 0)
            m_outcomes.erase(it);
        return outcome;
    }
    return sim::Outcome();
}

bool MediaContext::Flipped(const std::string &deviceId, int channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_flipped.find({ deviceId, channel });
    return it != m_flipped.end() && it->second;
}

void MediaContext::SetFlipped(const std::string &deviceId, int channel, bool flipped)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flipped[{ deviceId, channel }] = flipped;
    // Raised after the map is written, so a player that sees the new number also finds the new
    // state.
    ++m_flipGeneration;
}

void MediaContext::AddPlayer(int handle, Player *player)
{
    std::lock_guard<std::mutex> lock(m_playersMutex);
    m_players[handle] = player;
}

void MediaContext::RemovePlayer(int handle)
{
    // Waits for a WithPlayer call in progress, so the player may be destroyed once this returns. A
    // function run by WithPlayer must not call this: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_playersMutex);
    m_players.erase(handle);
}

int MediaContext::PlayerCount()
{
    std::lock_guard<std::mutex> lock(m_playersMutex);
    return int(m_players.size());
}

void MediaContext::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices.reset();
    m_openTimeoutMs = 10000;
    m_paced = true;
    m_recordToken.clear();
    m_talkDelayMs = 0;
    m_audioDevice = "default";
    m_outcomes.clear();
    m_flipped.clear();
    ++m_flipGeneration;
    // m_mutex is still held here, so neither Reset may call back into a method that locks it.
    PtzCamera::Instance().Reset();
    DeviceLinks::Instance().Reset();
}

} // namespace Fluxar
