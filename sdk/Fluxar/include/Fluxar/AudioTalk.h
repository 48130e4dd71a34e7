#pragma once

#include "Fluxar/FluxarObserver.h"

namespace Fluxar {

// Two-way talk with a device (one at a time). The outcome of StartTalk arrives through the
// talk observers on the library's thread.
class AudioTalk
{
public:
    virtual ~AudioTalk() = default;

    virtual void AddTalkObserver(ITalkObserver *observer) = 0;
    // After it returns the observer is not called again.
    virtual void RemoveTalkObserver(ITalkObserver *observer) = 0;

    // 0 when started; -1 when a talk runs already or the device is unknown.
    virtual int StartTalk(const char *token, const char *deviceId, int channel, int playHandle) = 0;
    virtual int StopTalk() = 0; // 0
    virtual bool IsTalking() = 0;
    virtual int StartSampleAudio() = 0; // 1 on success
    virtual int StopSampleAudio() = 0;
    virtual int OpenSound() = 0; // 1 on success
    virtual int CloseSound() = 0;
};

} // namespace Fluxar
