#pragma once

#include "Fluxar/Sim.h"
#include "MediaDevices.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Fluxar {

class Player;

// What the library's players share: the device map, the settings, the flip state of channels,
// scripted outcomes and the players alive (for their counters).
class MediaContext
{
public:
    static MediaContext &Instance();

    void SetDevices(std::shared_ptr<const DeviceMap> map);
    std::shared_ptr<const DeviceMap> Devices() const;

    int OpenTimeoutMs() const;
    void SetOpenTimeoutMs(int ms);
    // The ALSA PCM device players' sound goes to ("default").
    std::string AudioDevice() const;
    void SetAudioDevice(const std::string &device);
    bool Paced() const;
    void SetPaced(bool paced);
    // Whether the record services take this consumer-cloud token (any, until one is set).
    bool AcceptsRecordToken(const std::string &token) const;
    void SetRecordToken(const std::string &token);
    // How long a device takes to answer a talk request (0).
    int TalkDelayMs() const;
    void SetTalkDelayMs(int ms);

    void Script(const std::string &deviceId, int channel, const sim::Outcome &outcome);
    // The outcome for an open of this channel (an empty one when nothing is scripted).
    sim::Outcome TakeOutcome(const std::string &deviceId, int channel);

    bool Flipped(const std::string &deviceId, int channel) const;
    void SetFlipped(const std::string &deviceId, int channel, bool flipped);
    // Changes with every change of the flip states: players ask Flipped again only then.
    std::uint64_t FlipGeneration() const { return m_flipGeneration.load(); }

    void AddPlayer(int handle, Player *player);
    void RemovePlayer(int handle);
    // Runs f with the player of that handle while it cannot go away; false when none.
    template <typename F> bool WithPlayer(int handle, F f)
    {
        std::lock_guard<std::mutex> lock(m_playersMutex);
        auto it = m_players.find(handle);
        if (it == m_players.end())
            return false;
        f(it->second);
        return true;
    }
    int PlayerCount();

    void Reset();

private:
    using Key = std::pair<std::string, int>;
    mutable std::mutex m_mutex;
    std::shared_ptr<const DeviceMap> m_devices;
    int m_openTimeoutMs = 10000;
    std::atomic<bool> m_paced { true }; // read for every picture of every player
    std::atomic<std::uint64_t> m_flipGeneration { 1 };
    std::string m_recordToken;
    int m_talkDelayMs = 0;
    std::string m_audioDevice = "default";
    std::map<Key, sim::Outcome> m_outcomes;
    std::map<Key, bool> m_flipped;

    std::mutex m_playersMutex;
    std::map<int, Player *> m_players;
};

} // namespace Fluxar
