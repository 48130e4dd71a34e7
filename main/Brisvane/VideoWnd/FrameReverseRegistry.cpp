/*
 * Keeps the last flip state set per device and channel.
 */
#include "VideoWnd/FrameReverseRegistry.h"

FrameReverseRegistry *FrameReverseRegistry::Instance()
{
    // Created on first use and never deleted, so it stays usable during shutdown.
    static FrameReverseRegistry *registry = new FrameReverseRegistry;
    return registry;
}

int FrameReverseRegistry::GetState(const QString &deviceId, int channel) const
{
    return m_states.value(qMakePair(deviceId, channel), -1);
}

void FrameReverseRegistry::SetState(const QString &deviceId, int channel, int state)
{
    m_states.insert(qMakePair(deviceId, channel), state);
}
