#pragma once

// Recording downloads: a download object copies the recordings of one device channel into one
// MP4 file, on a thread of its own, and reports through its listener and observers.

#include <string>

namespace Fluxar {

// The library's notification of a download: state, result, the task's index and a reserved
// value. (0, 0) the download has started.
struct DownloadNotify
{
    int state = -1;
    int result = -1;
    int index = 0;
    int extra = -1;
};

class IDownloadObserver
{
public:
    virtual ~IDownloadObserver() = default;
    virtual void OnDownloadNotify(const DownloadNotify &notify) = 0;
};

// What one download copies and where to.
struct DownloadTask
{
    int mode = 0; // 0 the recording named by begin and end, 1 the range from begin to end
    int recordSource = 1; // 0 on the device, 1 in the cloud
    int index = 0; // the caller's task index, passed back with every report
    int blockSize = 16; // in KiB: how much is written between two data reports (at least one packet)
    long long size = 0; // expected bytes; a task without a positive size is refused
    int reserved = 0;
    int channel = 0;
    std::string token; // consumer-cloud token
    std::string path; // target file, local 8-bit encoding; created or replaced
    std::string deviceId;
    std::string reserved1;
    std::string recordText; // the recording's first text, as the library reported it
    std::string reserved2;
    std::string recordLastText; // its last text
    int begin = 0; // epoch seconds
    int end = 0;
};

// One download. Reports reach the listener given to IFluxar::CreateDownloadObj: every written
// block (onDataReceived) and the states (onDownloadState):
//   by file (mode 0), type 0: code 2 ready, 4 data flows, 5 finished; any other code: the
//     source failed or closed;
//   by time (mode 1), type 1: code 1 data flows, 2 finished, 0 the source failed or stopped;
//   type 99, code -1000: the source stopped answering and the download was given up.
// Observers hear (0, 0) when data starts to flow.
class Download
{
public:
    // 0 when the task was accepted and runs; -1 when it is refused (the object already ran a
    // task, no target path, no positive size, begin not before end).
    virtual int StartDownload(const DownloadTask &task) = 0;
    // Asks a running download to stop and returns at once; the stop is reported as a failure of
    // the source, and the file written so far stays.
    virtual int StopDownload() = 0;
    virtual void SetDownloading(bool downloading) = 0;
    virtual bool IsDownloading() const = 0;

    virtual void AddDownloadObserver(IDownloadObserver *observer) = 0;
    virtual void RemoveDownloadObserver(IDownloadObserver *observer) = 0;

protected:
    virtual ~Download() = default;
};

} // namespace Fluxar
