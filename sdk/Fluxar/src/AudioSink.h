#pragma once

#include "SessionThreads.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fluxar {

// The sound output of a player: 48 kHz stereo 16-bit samples written to an ALSA PCM device by a
// thread of the library, so that neither the decoding thread nor the caller ever waits for the
// device. The device is opened on that thread (opening may take long, e.g. through a sound
// server); when it cannot be opened the sink logs one line and drops what it is given.
class AudioSink
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    explicit AudioSink(std::string device);
    // Stops without waiting; what the device takes at once is still written.
    ~AudioSink();

    // Queues interleaved samples; never blocks. Beyond about two seconds of backlog the oldest
    // samples are dropped (the device stalls, the picture goes on).
    void Write(const std::int16_t *samples, int frames);
    // Waits until the writing thread has closed the device (after the sink was destroyed).
    SessionThreads::Done Finished() const { return m_done; }

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared> &shared);

    std::shared_ptr<Shared> m_shared;
    SessionThreads::Done m_done;
};

} // namespace Fluxar
