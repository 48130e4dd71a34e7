#pragma once

#include "VogGUI/VogSingleton.h"

namespace Fluxar {
class VideoPlay;
}

// The one player of the process whose sound was opened last, across every video view, so that
// selecting a silent pane can close it. Never owns the player: a view lets it go (Forget) before
// destroying it. GUI thread only.
class CGlobalPlayInfo : public VogGUI::VogSingleton<CGlobalPlayInfo>
{
public:
    static constexpr int kNoModule = 3;

    CGlobalPlayInfo() = default;
    ~CGlobalPlayInfo() { Reset(); }

    // Remembers the player and the module of its view; a null player changes nothing.
    void SetAudioPlay(int module, Fluxar::VideoPlay *player);
    // Closes the held player's sound when it is open; the player stays held.
    void CloseOtherAudio();
    void Reset();
    // Lets go of the player when it is the held one (it is about to be destroyed).
    void Forget(const Fluxar::VideoPlay *player);

    int Module() const { return m_nModule; }
    Fluxar::VideoPlay *Player() const { return m_pPlayer; }

private:
    int m_nModule = kNoModule;
    Fluxar::VideoPlay *m_pPlayer = nullptr;
};
