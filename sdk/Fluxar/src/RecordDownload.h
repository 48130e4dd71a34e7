#pragma once

#include "Fluxar/Download.h"
#include "Fluxar/Sim.h"
#include "ObserverList.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class ZylOpenSDK_DownloadListener;

namespace Fluxar {

class StreamRecorder;

// One download of recordings: on its own thread it copies the video packets of the channel's
// recording segments (the device map's "records" folder) into the target file, without decoding
// them, and reports to its listener and observers. The library keeps every object alive until
// Destroy, which stops its thread and waits for it.
class RecordDownload : public Download
{
public:
    static RecordDownload *Create(ZylOpenSDK_DownloadListener *listener);
    // Stops the download and frees it; false when the library made no such object.
    static bool Destroy(Download *download);
    static void DestroyAll();
    static int Alive();
    // Destroys every object and forgets the scripted transfers (the test face's Reset).
    static void Reset();

    int StartDownload(const DownloadTask &task) override;
    int StopDownload() override;
    void SetDownloading(bool downloading) override;
    bool IsDownloading() const override;
    void AddDownloadObserver(IDownloadObserver *observer) override;
    void RemoveDownloadObserver(IDownloadObserver *observer) override;

private:
    explicit RecordDownload(ZylOpenSDK_DownloadListener *listener);
    ~RecordDownload() override;

    // How a run ends.
    enum class End
    {
        Finished,
        SourceFailed, // also a stop
        Stalled // the source stopped answering and the library gave up
    };

    void Run(DownloadTask task, sim::DownloadScript script);
    End Copy(const DownloadTask &task, const sim::DownloadScript &script);
    // After a packet: reports the bytes written since the last report once a block is full (or
    // always with 'flush'); then paces, cuts or stalls as the script says. False ends the copy
    // with 'end'.
    bool Written(
        const DownloadTask &task, const sim::DownloadScript &script, StreamRecorder &recorder, bool flush, End *end);
    void ReportState(const DownloadTask &task, const char *code, int type);
    // Waits until the time or a stop; true when stopped.
    bool WaitStopped(std::chrono::steady_clock::time_point until);
    void WaitStopped();
    bool Stopped();

    ZylOpenSDK_DownloadListener *m_listener;
    ObserverList<IDownloadObserver> m_observers;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_ran = false;
    std::atomic<bool> m_downloading { false };
    // Bytes of the file already reported, and when the copy began (for pacing).
    std::int64_t m_reported = 0;
    std::chrono::steady_clock::time_point m_begun;
};

} // namespace Fluxar
