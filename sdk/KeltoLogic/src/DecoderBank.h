#pragma once

#include "DecoderWalls.h"
#include "DeviceMap/DecoderState.h"
#include "DeviceMap/DeviceMap.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace KeltoLogicDetail {

// How a decoder answered a login.
struct LoginOutcome
{
    bool online = false;
    int error = 0; // KeltoLogic::LoginError
    int attemptsLeft = 5;
    Devices::DeviceEntry entry; // the decoder's map entry when it let the login in
};

// The simulated decoders (and access controllers, which log in the same way): the device map's decoders, found by the
// address and port the organisation holds, with what each one remembers (DecoderState.json: its walls with their
// windows, sources, split modes, screen power and schemes, and whether it shows its screen ids)
// and its count of wrong passwords. Thread-safe.
class DecoderBank
{
public:
    static constexpr int kAttempts = 5;
    static constexpr int kDefaultAnswerDelayMs = 200;
    static constexpr int kDefaultLockMs = 60000;

    // Reads the map and, beside it, the decoders' memory. A memory file not of its form is logged
    // with its fault and kept aside as DecoderState.json.bad; the decoders then start from the
    // map's walls. Decoders the map does not name keep what the file holds for them.
    void Load(const std::string &mapPath);
    void Clear();
    std::string MapPath() const;
    void SetLockMs(int milliseconds);

    // How long the device at that address takes to answer a login.
    int AnswerDelayMs(const std::string &address, int port) const;
    // A login with that account; counts wrong passwords, locks the decoder after the fifth.
    LoginOutcome Login(const std::string &address, int port, const std::string &user, const std::string &password);
    int AttemptsLeft(const std::string &address, int port);
    // The decoder's entry of the map; false when the map has no decoder there.
    bool Decoder(const std::string &address, int port, Devices::DeviceEntry *entry) const;

    // The access controller's entry of the map; false when the map has none there.
    bool AccessController(const std::string &address, int port, Devices::AccessControlEntry *entry) const;

    // Walls of the decoder at that address; false when nothing there remembers walls.
    bool Walls(const std::string &address, int port, std::vector<Devices::WallEntry> *walls) const;
    // Stores a new wall under the next free id, its screens given ids where they have none; the
    // id, or -1 when no decoder is there.
    int AddWall(const std::string &address, int port, Devices::WallEntry wall);
    // Replaces the wall of wall.id, whose screens kept as they were keep their layout, and drops
    // its schemes when told; false when the decoder has none of that id. 'stored' gets the wall as
    // kept.
    bool ModifyWall(
        const std::string &address, int port, Devices::WallEntry wall, bool dropSchemes, Devices::WallEntry *stored);
    // Runs a task on the memory of the decoder there, with its capabilities, under the bank's
    // lock: what the task returns, or false when the map has no decoder there or it remembers
    // nothing. A mutating task that succeeds marks the memory for writing.
    using Task = std::function<bool(Devices::DecoderMemory &memory, const DecoderWalls::Caps &caps)>;
    bool Edit(const std::string &address, int port, bool mutates, const Task &task);
    // Every decoder's memory, by address and port, with its capabilities (for the tours that
    // outlive a restart).
    void ForEachDecoder(
        const std::function<void(const std::string &address, int port, const Devices::DecoderMemory &memory)> &visit)
        const;
    bool ShowScreenId(const std::string &address, int port, bool show);

    // Writes the memory when it changed since the last write; false and the reason on failure.
    bool Flush(std::string *error);
    Devices::DecoderState State() const;

private:
    using Key = std::pair<std::string, int>;
    struct Failures
    {
        int wrong = 0;
        std::chrono::steady_clock::time_point lockedUntil;
    };

    Devices::DecoderMemory *Memory(const std::string &address, int port);
    DecoderWalls::Caps CapsAt(const std::string &address, int port) const;
    static void GiveScreenIds(const std::vector<Devices::WallEntry> &walls, Devices::WallEntry *wall);

    mutable std::mutex m_mutex;
    // Held by a flush from its copy of the memory to the file's replacement: a flush that finds
    // another under way waits for it, so that it returns with the memory on disk, and an older
    // copy never lands over a newer one (nor two writers share the file's temporary).
    std::mutex m_flushMutex;
    std::string m_mapPath;
    Devices::DeviceMap m_map;
    Devices::DecoderState m_state;
    bool m_dirty = false;
    std::map<Key, Failures> m_failures;
    int m_lockMs = kDefaultLockMs;
};

} // namespace KeltoLogicDetail
