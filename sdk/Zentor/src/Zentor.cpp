/*
 * Plays local files through a Fluxar::Player, turning its zero for success into non-zero. openFile
 * only probes the file and keeps its path and length; play creates a new player for it, and stop
 * destroys that player while the file stays open for another play. Live players are also listed in
 * a global map, through which the sim functions read their state.
 */
#include "Zentor/Zentor.h"

#include "MediaInput.h"
#include "Player.h"
#include "Zentor/Sim.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace {

// Handles of file players, apart from the media library's players.
std::atomic<int> g_nextHandle { 500000 };

// Probing a local file must not hang on a strange one.
constexpr int kProbeTimeoutMs = 5000;

void Journal(const char *call, const std::string &args = std::string())
{
    vbl::sim::RecordCall(std::string("CZentor::") + call, args);
}

} // namespace

namespace {

struct Playback
{
    std::unique_ptr<Fluxar::Player> player;
    std::string file;
    std::uint64_t length = 0; // seconds
    bool paused = false;
    bool soundOn = false;
};

// The players alive, for the test surface.
std::mutex g_mutex;
// The pointers are borrowed: the destructor removes the entry before the Private it points to is
// freed.
std::map<const CZentor *, const Playback *> g_players;

} // namespace

struct CZentor::Private : Playback
{
};

CZentor::CZentor(int profile, int mode)
    : d(new Private)
{
    Journal("CZentor", std::to_string(profile) + ", " + std::to_string(mode));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_players[this] = d.get();
}

CZentor::~CZentor()
{
    // Stopping waits for the player's thread, so it is done before the lock is taken.
    closeFile();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_players.erase(this);
}

int CZentor::openFile(const char *path)
{
    Journal("openFile");
    closeFile();
    // Local files only: an address is no file of this computer.
    if (!path || !*path || std::string(path).find("://") != std::string::npos)
        return 0;
    Fluxar::MediaInput probe;
    if (probe.Open(path, nullptr, nullptr, kProbeTimeoutMs) != Fluxar::MediaInput::Ok)
        return 0;
    d->file = path;
    const std::int64_t duration = probe.format->duration;
    // The duration counts in AV_TIME_BASE units and is rounded to seconds: 12.6 s gives 13, and
    // 0.3 s gives 1 because 0 means unknown.
    d->length = duration > 0 ? std::uint64_t(std::max<long long>(1, std::llround(double(duration) / AV_TIME_BASE))) : 0;
    return 1;
}

int CZentor::closeFile()
{
    stop();
    d->file.clear();
    d->length = 0;
    return 1;
}

int CZentor::play(std::uintptr_t window)
{
    Journal("play");
    if (d->file.empty())
        return 0;
    // A second play starts over with a new player, unpaused and without sound.
    stop();
    d->player.reset(new Fluxar::Player(++g_nextHandle, Fluxar::PlayMode_Playback));
    d->player->InitVideoPlay(window);
    if (d->player->StartFile(d->file) != 0) {
        d->player.reset();
        return 0;
    }
    return 1;
}

int CZentor::stop()
{
    if (!d->player)
        return 1;
    // Pause and sound belong to the player, so their flags go with it; file and length remain.
    d->player.reset(); // stops the session and waits for its thread
    d->paused = false;
    d->soundOn = false;
    return 1;
}

int CZentor::Pause(int pause)
{
    Journal("Pause", std::to_string(pause));
    if (!d->player)
        return 0;
    const int done = pause ? d->player->Pause() : d->player->Resume();
    if (done != 0)
        return 0;
    // Changed only once the player has accepted the call, so a refused one leaves the former
    // state.
    d->paused = pause != 0;
    return 1;
}

std::uint64_t CZentor::GetFileTime() { return d->length; }

std::uint64_t CZentor::getPlayedTime()
{
    if (!d->player)
        return 0;
    // Reports the rounded length at the end, so that position and length agree there.
    if (d->player->FileEnded())
        return d->length;
    const std::int64_t seconds = d->player->GetFrameTime();
    return seconds > 0 ? std::uint64_t(seconds) : 0;
}

int CZentor::SetPlayedTimeEx(std::int64_t positionMs)
{
    Journal("SetPlayedTimeEx", std::to_string(positionMs));
    if (!d->player || positionMs < 0)
        return 0;
    // The player core seeks to whole seconds: the nearest one.
    return d->player->Seek(int((positionMs + 500) / 1000)) == 0 ? 1 : 0;
}

int CZentor::openSound()
{
    Journal("openSound");
    // Sound needs a running player, so a call before play fails and is not remembered for later.
    d->soundOn = d->player && d->player->OpenAudio() == 0;
    return d->soundOn ? 1 : 0;
}

int CZentor::closeSound()
{
    Journal("closeSound");
    if (d->player)
        d->player->CloseAudio();
    d->soundOn = false;
    return 1;
}

namespace Zentor {
namespace sim {

PlayerState State(CZentor &player)
{
    PlayerState state;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_players.find(&player);
    // A player not in the map yields the default state, with no file and position -1.
    if (it == g_players.end())
        return state;
    const Playback &p = *it->second;
    state.file = p.file;
    state.playing = p.player != nullptr;
    state.paused = p.paused;
    state.soundOn = p.soundOn;
    if (p.player) {
        state.atEnd = p.player->FileEnded();
        state.positionMs = p.player->FrameTimeMs();
        state.framesDrawn = p.player->FramesDrawn();
    }
    return state;
}

int LivePlayers()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return int(g_players.size());
}

} // namespace sim
} // namespace Zentor
