/*
 * Plays queued samples on an ALSA device from a separate thread. Write appends to a bounded queue,
 * and Run moves the samples from there to the device in chunks. The queue, the stop flag and the
 * device name sit in a block that the sink and the thread both own, so the sink may go away while
 * the thread is still busy. The lock covers the queue and the flag but no ALSA call, so a slow
 * device does not hold up Write.
 */
#include "AudioSink.h"

#include "vbl/DPrintLog.h"

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace Fluxar {

namespace {

// Frames of backlog kept before the oldest are dropped.
constexpr std::size_t kMaxBacklog = std::size_t(AudioSink::kRate) * 2;
// How long the writer waits for the device before it looks at its queue and stop flag again.
constexpr int kWaitMs = 20;

// ALSA prints its own faults on standard error; the sink reports through the library's log.
void QuietAlsa(const char *, int, const char *, int, const char *, ...) { }

} // namespace

struct AudioSink::Shared
{
    std::string device;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::int16_t> samples; // interleaved
    bool stop = false;
};

AudioSink::AudioSink(std::string device)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->device = std::move(device);
    // The task captures the shared block and not the sink, which may be destroyed before the task
    // ends.
    std::shared_ptr<Shared> shared = m_shared;
    SessionThreads::Instance().Run([shared] { Run(shared); }, m_done);
}

AudioSink::~AudioSink()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->changed.notify_all();
}

void AudioSink::Write(const std::int16_t *samples, int frames)
{
    if (frames <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        std::deque<std::int16_t> &queue = m_shared->samples;
        queue.insert(queue.end(), samples, samples + std::ptrdiff_t(frames) * kChannels);
        // Counted in samples: 96000 frames are 192000 samples. With 195000 queued the oldest 3000
        // go; the count stays even, so left and right keep their places.
        const std::size_t limit = kMaxBacklog * kChannels;
        if (queue.size() > limit)
            queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(queue.size() - limit));
    }
    m_shared->changed.notify_all();
}

void AudioSink::Run(const std::shared_ptr<Shared> &shared)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsa); });
    snd_pcm_t *pcm = nullptr;
    // Non-blocking, so a full device answers -EAGAIN and the loop gets back to the stop flag.
    int fault = snd_pcm_open(&pcm, shared->device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (fault >= 0)
        fault = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kChannels, kRate, 1,
            200000); // 0.2 s of latency: smooth, and a stop is heard at once
    // A failed open leaves pcm null; a failed setup leaves it open, and it has to be closed here.
    if (fault < 0) {
        VBL_WARNING("sound output \"%s\" is not available (%s); the sound is not played", shared->device.c_str(),
            snd_strerror(fault));
        if (pcm)
            snd_pcm_close(pcm);
        return;
    }

    std::vector<std::int16_t> chunk;
    bool stopping = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            if (chunk.empty()) {
                shared->changed.wait(lock, [&] { return shared->stop || !shared->samples.empty(); });
                const std::size_t take = std::min<std::size_t>(shared->samples.size(), 4096 * kChannels);
                chunk.assign(shared->samples.begin(), shared->samples.begin() + std::ptrdiff_t(take));
                shared->samples.erase(shared->samples.begin(), shared->samples.begin() + std::ptrdiff_t(take));
            }
            stopping = shared->stop;
        }
        // The wait ends with nothing taken only when the sink is stopping and the queue is empty.
        if (chunk.empty())
            break;
        const snd_pcm_sframes_t written
            = snd_pcm_writei(pcm, chunk.data(), snd_pcm_uframes_t(chunk.size() / kChannels));
        // ALSA counts frames: if it takes 1000 of 4096, 2000 samples go and the other 6192 are
        // offered again in the next round.
        if (written > 0) {
            chunk.erase(chunk.begin(), chunk.begin() + std::ptrdiff_t(written) * kChannels);
        } else if (written == -EAGAIN) {
            // A stopping sink writes only what the device takes at once.
            if (stopping)
                break;
            snd_pcm_wait(pcm, kWaitMs);
        } else if (snd_pcm_recover(pcm, int(written), 1) < 0) {
            VBL_WARNING(
                "sound output \"%s\" failed (%s); the sound stops", shared->device.c_str(), snd_strerror(int(written)));
            break;
        }
    }
    // Discards what the device still buffers, so that closing does not wait for it to be played.
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
}

} // namespace Fluxar
