/*
 * Tracks the player whose sound was opened last; the held pointer is dereferenced in
 * CloseOtherAudio, so Forget must run before that player is destroyed.
 */
#include "VideoWnd/CGlobalPlayInfo.h"

#include "Fluxar/VideoPlay.h"

void CGlobalPlayInfo::SetAudioPlay(int module, Fluxar::VideoPlay *player)
{
    if (!player)
        return;
    m_nModule = module;
    m_pPlayer = player;
}

void CGlobalPlayInfo::CloseOtherAudio()
{
    if (m_nModule != kNoModule && m_pPlayer && m_pPlayer->IsOpenAudio())
        m_pPlayer->CloseAudio();
}

void CGlobalPlayInfo::Reset()
{
    m_nModule = kNoModule;
    m_pPlayer = nullptr;
}

void CGlobalPlayInfo::Forget(const Fluxar::VideoPlay *player)
{
    if (player && player == m_pPlayer)
        Reset();
}
