#pragma once

#include "DownCenter/DownloadInfo.h"
#include "Fluxar/Download.h"
#include "ZylOpenSDK/ZylOpenSDK_DownloadListener.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class QTimer;

namespace Fluxar {
class IFluxar;
}

// The engine of recorded-video downloads: it keeps every request the downloading list accepted
// (keyed by the list's task index), runs at most m_nMaxRunning of them through the media
// library, counts their bytes and speed, abandons stalled ones, checks free disk space and gives
// new files names that do not clash. Files go to "Download" under the working directory, and
// only there.
//
// The library calls onDataReceived, onDownloadState and OnDownloadNotify on its own threads; they
// become NotifyDownloadStatus, which the list connects queued. Every table below is shared with
// those threads and touched only under m_mutex; the engine never calls into the library while
// holding it. Everything else runs on the GUI thread.
class CDownloadManager : public QObject, public Fluxar::IDownloadObserver, public ZylOpenSDK_DownloadListener
{
    Q_OBJECT
public:
    // Results of StartTask.
    enum StartResult
    {
        Started = 0,
        TooManyRunning = -1,
        NoDownloadObject = -2,
        LibraryRefused = -3,
        NoRequest = -4,
        // The request's file name would not make a file directly inside the download folder.
        OutsideFolder = -5,
    };

    static constexpr int kMaxRunning = 5;
    static constexpr int kWatchdogMs = 15000;

    // The process-wide engine, made on the first call.
    static CDownloadManager *GetInstance();

    // An engine of its own, on the folder "Download" under the current working directory (made
    // here when missing).
    explicit CDownloadManager(QObject *parent = nullptr);
    ~CDownloadManager() override;

    void SetMediaLibrary(Fluxar::IFluxar *library);
    // Stops and frees every running download and lets the library go; before the library is
    // released.
    void ReleaseMediaLibrary();
    void SetMaxRunning(int count);
    // How often the stall watchdog looks (15 s).
    void SetWatchdogInterval(int ms);

    void AddTask(int index, const DownloadInfo &info);
    void MakeUniqueFileName(int index);
    DownloadInfo GetTaskInfo(int index) const;
    bool HasEnoughDiskSpace(const DownloadInfo &info) const;
    int StartTask(int index);
    int StopTask(int index);
    void DestroyTask(int index);
    void StopAllTasks();
    int RemoveTask(int index);
    void DeleteTaskFile(int index);
    void GetProgress(int index, float &percentage, QString &speed);
    bool CanStartMore() const;
    QList<int> RunningIndices() const;
    int RunningCount() const;
    int TaskCount() const;
    QString DownloadFolder() const { return m_strDownloadFolder; }
    // Bytes the library has reported for the task since it last started (0 when never).
    qint64 ReceivedBytes(int index) const;
    // The file of a request: the folder and the name, or empty when the name would lead out of
    // the folder (or onto a link).
    QString TargetPath(const QString &fileName) const;

    // 0 by file, 1 by time: the library's mode for a request.
    static int ModeOf(const DownloadInfo &info);

    // Library callbacks, on the library's threads.
    void onDataReceived(int index, int length) override;
    void onDownloadState(int index, const char *code, int type) override;
    void OnDownloadNotify(const Fluxar::DownloadNotify &notify) override;

signals:
    void NotifyDownloadStatus(const DownloadNotifyParam &param);

public slots:
    void OnTimerOut();

private:
    void Report(int index, int state, int result);
    static qint64 SizeOf(const DownloadInfo &info);

    mutable QMutex m_mutex;
    Fluxar::IFluxar *m_pMediaLibrary = nullptr;
    QMap<int, DownloadInfo> m_mapTasks;
    QMap<int, Fluxar::Download *> m_mapRunning;
    QString m_strDownloadFolder;
    int m_nMaxRunning = kMaxRunning;
    QMap<int, qint64> m_mapSpeedSample;
    QMap<int, qint64> m_mapReceived;
    QMap<int, qint64> m_mapWatchdogSample;
    // Watchdog passes in a row that found a running task still without its first byte.
    QMap<int, int> m_mapIdlePasses;
    QTimer *m_pWatchdogTimer = nullptr;
};
