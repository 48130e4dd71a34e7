/*
 * Holds the simulated devices of a device map in memory: the read-only map, the decoders'
 * remembered walls, and the count of wrong passwords per address and port. Load builds map and
 * state together and swaps them in; logins and look-ups then read the map, while wall edits change
 * the state and set a dirty flag. Flush writes the state beside the map when that flag is set. One
 * mutex guards all these members, and the private helpers that return pointers or capabilities
 * expect the caller to hold it already.
 */
#include "DecoderBank.h"

#include "KeltoLogic/IKeltoLogic.h"
#include "vbl/DPrintLog.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace KeltoLogicDetail {

// Reads and prepares everything in local objects, so the lock is held just for the swap and other
// threads see either the old bank or the new one. The swap replaces the old state whole: changes
// not flushed before this call are lost, and failure counts start afresh. The lock duration is
// kept.
void DecoderBank::Load(const std::string &mapPath)
{
    Devices::DeviceMap map;
    Devices::DecoderState state;
    // The reader logs a broken map; its decoders are then unknown and logins answer "no host".
    map.Load(mapPath);
    if (!mapPath.empty()) {
        const std::string statePath = Devices::DeviceMap::StatePath(mapPath);
        if (!state.Load(statePath)) {
            VBL_WARNING("decoder state %s: %s", statePath.c_str(), state.Error().c_str());
            const std::string aside = statePath + ".bad";
            // Moving the unreadable file away keeps its content, because the next flush writes a
            // fresh state to the same path.
            if (std::rename(statePath.c_str(), aside.c_str()) != 0)
                VBL_WARNING("decoder state %s cannot be put aside as %s", statePath.c_str(), aside.c_str());
        }
    }
    // A decoder that remembers nothing yet starts from the walls its map entry gives it, and
    // remembers them from now on.
    bool seeded = false;
    for (const Devices::DeviceEntry &device : map.Devices()) {
        // Remembered walls win over the map's, so editing a known decoder's walls in the map has
        // no effect here. Since a seeded decoder joins the state at once, a second map entry with
        // the same address and port is skipped too.
        if (!device.decoder || device.address.empty() || state.Find(device.address, device.port))
            continue;
        seeded = true;
        Devices::DecoderMemory memory;
        memory.address = device.address;
        memory.port = device.port;
        memory.walls = device.decoder->walls;
        state.Decoders().push_back(memory);
    }
    // Screens get an id where the map gives none, and those that have no layout yet the
    // decoder's own.
    for (Devices::DecoderMemory &memory : state.Decoders()) {
        const Devices::DeviceEntry *device = map.DeviceAt(memory.address, memory.port);
        // A remembered decoder that the map no longer lists as one stays in the state unchanged,
        // and is written back with the rest.
        if (!device || !device->decoder)
            continue;
        for (Devices::WallEntry &wall : memory.walls) {
            GiveScreenIds(memory.walls, &wall);
            DecoderWalls::Prepare(wall, DecoderWalls::CapsOf(*device->decoder));
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapPath = mapPath;
    m_map = std::move(map);
    m_state = std::move(state);
    // Seeding alone makes the fresh state worth writing; ids and layouts filled in for remembered
    // walls go to disk with the next change.
    m_dirty = seeded;
    m_failures.clear();
}

// Drops pending changes without writing them, so a caller that wants them kept must call Flush
// first.
void DecoderBank::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapPath.clear();
    m_map = Devices::DeviceMap();
    m_state = Devices::DecoderState();
    m_dirty = false;
    m_failures.clear();
    m_lockMs = kDefaultLockMs;
}

std::string DecoderBank::MapPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapPath;
}

void DecoderBank::SetLockMs(int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Applies to locks that begin from now on; a running one keeps the end time computed when it
    // began.
    m_lockMs = milliseconds;
}

// A decoder's own delay comes first, then that of an access controller; the default serves other
// devices and unknown addresses.
int DecoderBank::AnswerDelayMs(const std::string &address, int port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Devices::DeviceEntry *device = m_map.DeviceAt(address, port);
    if (device && device->decoder)
        return device->decoder->answerDelayMs;
    return device && device->accessControl ? device->accessControl->answerDelayMs : kDefaultAnswerDelayMs;
}

// The order of the checks decides which error is reported: an offline device answers with a
// timeout whatever the credentials, and a locked one refuses even the right password. The device
// entry is copied out on success alone.
LoginOutcome DecoderBank::Login(
    const std::string &address, int port, const std::string &user, const std::string &password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LoginOutcome outcome;
    const Devices::DeviceEntry *device = m_map.DeviceAt(address, port);
    Failures &failures = m_failures[Key(address, port)];
    const auto now = std::chrono::steady_clock::now();
    // Must come before attemptsLeft is computed, so that the first login after a lock has the full
    // number of attempts again.
    if (failures.wrong >= kAttempts && now >= failures.lockedUntil)
        failures.wrong = 0; // the lock is over
    outcome.attemptsLeft = kAttempts - failures.wrong;
    if (!device) {
        outcome.error = KeltoLogic::LOGIN_ERROR_NO_HOST;
    } else if (!device->decoder && !device->accessControl) {
        outcome.error = KeltoLogic::LOGIN_ERROR_NOT_SUPPORTED;
    } else if (!device->online) {
        outcome.error = KeltoLogic::LOGIN_ERROR_TIMEOUT;
    } else if (failures.wrong >= kAttempts) {
        outcome.error = KeltoLogic::LOGIN_ERROR_LOCKED;
    } else if (user != device->user) {
        // A wrong user name costs no attempt; the count grows on wrong passwords alone.
        outcome.error = KeltoLogic::LOGIN_ERROR_USER;
    } else if (password != device->password) {
        outcome.error = KeltoLogic::LOGIN_ERROR_PASSWORD;
        // The increment comes first, so the first wrong password reports kAttempts - 1 left, and
        // the one that reports 0 also starts the lock.
        outcome.attemptsLeft = kAttempts - ++failures.wrong;
        if (failures.wrong >= kAttempts)
            failures.lockedUntil = now + std::chrono::milliseconds(m_lockMs);
    } else {
        failures.wrong = 0;
        outcome.online = true;
        outcome.attemptsLeft = kAttempts;
        outcome.entry = *device;
    }
    return outcome;
}

// Reports without changing anything: an expired lock counts as a full set of attempts here, but
// the stored count is reset by the next Login.
int DecoderBank::AttemptsLeft(const std::string &address, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_failures.find(Key(address, port));
    if (found == m_failures.end())
        return kAttempts;
    const bool lockOver = std::chrono::steady_clock::now() >= found->second.lockedUntil;
    return found->second.wrong >= kAttempts && lockOver ? kAttempts : kAttempts - found->second.wrong;
}

// Copies the map entry out under the lock, so the caller's copy outlives a later Load. On false
// the output is left untouched.
bool DecoderBank::Decoder(const std::string &address, int port, Devices::DeviceEntry *entry) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Devices::DeviceEntry *device = m_map.DeviceAt(address, port);
    if (!device || !device->decoder)
        return false;
    *entry = *device;
    return true;
}

bool DecoderBank::AccessController(const std::string &address, int port, Devices::AccessControlEntry *entry) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Devices::DeviceEntry *device = m_map.DeviceAt(address, port);
    if (!device || !device->accessControl)
        return false;
    *entry = *device->accessControl;
    return true;
}

bool DecoderBank::Walls(const std::string &address, int port, std::vector<Devices::WallEntry> *walls) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Devices::DecoderMemory *memory = m_state.Find(address, port);
    if (!memory)
        return false;
    *walls = memory->walls;
    return true;
}

// Expects m_mutex to be held. The pointer leads into m_state and must not be used after the lock
// is released, as a Load or Clear may replace the state.
Devices::DecoderMemory *DecoderBank::Memory(const std::string &address, int port)
{
    return m_state.Find(address, port);
}

// Fills in missing screen ids and keeps the given ones. Ids already used on the passed walls or on
// this wall are avoided: if wall 2 has two screens without id and "2-1" is taken, they become
// "2-2" and "2-3". The wall's own id must be set beforehand, since it forms the prefix.
void DecoderBank::GiveScreenIds(const std::vector<Devices::WallEntry> &walls, Devices::WallEntry *wall)
{
    std::set<std::string> used;
    for (const Devices::WallEntry &other : walls) {
        for (const Devices::WallScreen &screen : other.screens)
            used.insert(screen.id);
    }
    for (const Devices::WallScreen &screen : wall->screens)
        used.insert(screen.id);
    int next = 1;
    for (Devices::WallScreen &screen : wall->screens) {
        while (screen.id.empty()) {
            const std::string id = std::to_string(wall->id) + "-" + std::to_string(next++);
            if (used.insert(id).second)
                screen.id = id;
        }
    }
}

// Returns the new wall's id, or -1 when the decoder is unknown or already holds kMaxWalls walls.
// The id passed in is ignored: with walls 1 and 4 stored, the new one becomes 5.
int DecoderBank::AddWall(const std::string &address, int port, Devices::WallEntry wall)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Devices::DecoderMemory *memory = Memory(address, port);
    if (!memory || int(memory->walls.size()) >= Devices::WallEntry::kMaxWalls)
        return -1;
    int largest = 0;
    for (const Devices::WallEntry &stored : memory->walls)
        largest = std::max(largest, stored.id);
    wall.id = largest + 1;
    GiveScreenIds(memory->walls, &wall);
    DecoderWalls::Prepare(wall, CapsAt(address, port));
    memory->walls.push_back(std::move(wall));
    m_dirty = true;
    return memory->walls.back().id;
}

bool DecoderBank::ModifyWall(
    const std::string &address, int port, Devices::WallEntry wall, bool dropSchemes, Devices::WallEntry *stored)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Devices::DecoderMemory *memory = Memory(address, port);
    if (!memory)
        return false;
    auto found = std::find_if(memory->walls.begin(), memory->walls.end(),
        [&](const Devices::WallEntry &entry) { return entry.id == wall.id; });
    if (found == memory->walls.end())
        return false;
    // The stored version of this wall is left out, so ids used just by its former screens are free
    // again.
    std::vector<Devices::WallEntry> others;
    for (const Devices::WallEntry &entry : memory->walls) {
        if (entry.id != wall.id)
            others.push_back(entry);
    }
    GiveScreenIds(others, &wall);
    DecoderWalls::CarryLayout(*found, wall);
    // Comes after CarryLayout, so the wall ends up without schemes whatever that step did with
    // them.
    if (dropSchemes) {
        wall.schemes.clear();
        wall.currentScheme.clear();
    }
    DecoderWalls::Prepare(wall, CapsAt(address, port));
    *found = std::move(wall);
    *stored = *found;
    m_dirty = true;
    return true;
}

// Expects m_mutex to be held, and gives default capabilities when the map has no decoder there.
DecoderWalls::Caps DecoderBank::CapsAt(const std::string &address, int port) const
{
    const Devices::DeviceEntry *device = m_map.DeviceAt(address, port);
    return device && device->decoder ? DecoderWalls::CapsOf(*device->decoder) : DecoderWalls::Caps();
}

// Runs the task under the lock, so it must not call the bank's locking methods, which would lock
// the same mutex twice. Nothing is rolled back when the task returns false, so it has to refuse
// before it changes the memory. A task that changes something must come with mutates set, or Flush
// may not write it.
bool DecoderBank::Edit(const std::string &address, int port, bool mutates, const Task &task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Devices::DecoderMemory *memory = Memory(address, port);
    const Devices::DeviceEntry *device = m_map.DeviceAt(address, port);
    if (!memory || !device || !device->decoder || !task(*memory, DecoderWalls::CapsOf(*device->decoder)))
        return false;
    m_dirty = m_dirty || mutates;
    return true;
}

// The visitor runs under the lock: it must not call back into the bank's locking methods, nor keep
// the reference after it returns.
void DecoderBank::ForEachDecoder(
    const std::function<void(const std::string &address, int port, const Devices::DecoderMemory &memory)> &visit) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Devices::DecoderMemory &memory : m_state.Decoders())
        visit(memory.address, memory.port, memory);
}

bool DecoderBank::ShowScreenId(const std::string &address, int port, bool show)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Devices::DecoderMemory *memory = Memory(address, port);
    if (!memory)
        return false;
    // Repeating the current setting succeeds without causing a write.
    if (memory->screenIds != show) {
        memory->screenIds = show;
        m_dirty = true;
    }
    return true;
}

bool DecoderBank::Flush(std::string *error)
{
    // Held for the whole write, so two flushes cannot overlap and leave an older copy on disk. It
    // is taken before m_mutex; keep that order to avoid a deadlock.
    std::lock_guard<std::mutex> writing(m_flushMutex);
    Devices::DecoderState state;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_dirty || m_mapPath.empty())
            return true;
        state = m_state;
        path = Devices::DeviceMap::StatePath(m_mapPath);
        // Cleared together with taking the copy, before the slow write runs outside m_mutex. A
        // change made during the write sets the flag again and is picked up by the next flush.
        m_dirty = false;
    }
    if (state.Save(path, error))
        return true;
    // What the disk refused now is written at the next flush (the next change, or the end).
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dirty = true;
    return false;
}

// A copy of the state as it is in memory, including changes not yet flushed.
Devices::DecoderState DecoderBank::State() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

} // namespace KeltoLogicDetail
