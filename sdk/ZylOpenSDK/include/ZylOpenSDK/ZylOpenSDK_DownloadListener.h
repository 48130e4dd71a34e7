#pragma once

// Listener of the consumer-cloud SDK's recording downloads. The media library calls it on its
// own download threads, never on the caller's.

class ZylOpenSDK_DownloadListener
{
public:
    virtual ~ZylOpenSDK_DownloadListener() = default;

    // A block of the recording has been written to the target file: its length in bytes.
    virtual void onDataReceived(int index, int length) = 0;
    // A state change of the download of that task index: a decimal code as text and the kind of
    // report it belongs to (0 a download by file, 1 a download by time, 99 the service itself).
    virtual void onDownloadState(int index, const char *code, int type) = 0;
};
