#pragma once

#include "CommonExportManager/DownloadPicInfo.h"

#include <QObject>
#include <QString>

class CDownloadPicThread;

// One picture, ZIP or file task of the download centre: it owns the task's download thread (in
// ZIP mode: a signed POST of the request whose reply is written into the folder), starts and stops
// it, keeps the bytes received so far for the speed column and passes the thread's reports on.
// It lives on the GUI thread and so do its signals.
class NotRecordDownloadObj : public QObject
{
    Q_OBJECT
public:
    explicit NotRecordDownloadObj(QObject *parent = nullptr);
    ~NotRecordDownloadObj() override;

    // Hands the request and the target folder to the thread (made on the first call); nothing
    // starts yet. stallMs: how long the transfer may stay under the least rate (TransferLimits)
    // before it fails.
    void Setup(const DownloadPicInfo &info, const QString &folder, int stallMs = 30000);
    void StartThread();
    void Stop();
    bool IsDownloading() const;
    // 64-bit: a package may pass 2 GiB.
    qint64 ReceivedBytes() const { return m_nReceived; }

signals:
    void SignalFinishDownload();
    void SgnDownloadError(QString error);
    void SignalDownloadProgress(qint64 percentage);
    void SignalDownloadGetZipInfo(qint64 size);

public slots:
    void OnDownloadProcess(qint64 percentage, qint64 bytes);
    void OnDownloadError(QString error);

private:
    CDownloadPicThread *m_pThread = nullptr;
    qint64 m_nReceived = 0;
};
