#pragma once

#include "CommonExportManager/FileTransferWorker.h"
#include "DownCenter/CDownloadJob.h"

#include <QAtomicInt>
#include <QString>

// Download states of a picture or ZIP download.
enum Download_State_e
{
    Download_Running = 0,
    Download_Failed = 1,
    Download_NotStarted = 2,
    Download_Finished = 3,
};

// Runs one picture download (picture mode: GET and watermark) or one ZIP download (signed POST
// streamed into a file) on its own thread and reports its state; its CDownloadPic does the
// transfer. The thread does not delete itself: its owner does.
class CDownloadPicThread : public CDownloadJob
{
    Q_OBJECT
public:
    explicit CDownloadPicThread(QObject *parent = nullptr);
    ~CDownloadPicThread() override;

    void SetUrl(const QString &url, bool relative);
    // ZIP mode: the folder; picture mode: the file path without extension.
    void SetSaveDir(const QString &target) { m_strTarget = target; }
    // Non-zero: picture mode; 0 (default): ZIP mode.
    void SetPictureMode(int mode) { m_nPictureMode = mode; }
    // What becomes of a file at the name when the download has succeeded: by default it stays and
    // the download takes the first free "(n)" of the name.
    void SetExisting(FileTransferWorker::Existing existing) { m_existing = existing; }
    void SetZipMode(int pictureMode) { SetPictureMode(pictureMode); }
    void SetWaterMarkText(const QString &text) { m_strWaterMarkText = text; }
    // The picture's name drawn as its watermark.
    void SetPicName(const QString &text) { SetWaterMarkText(text); }
    void SetZipName(const QString &name) { m_strZipName = name; }

    QString Url() const { return m_strUrl; }
    bool IsRelativeUrl() const { return m_bRelativeUrl; }
    QString SaveDir() const { return m_strTarget; }
    int PictureMode() const { return m_nPictureMode; }
    QString WaterMarkText() const { return m_strWaterMarkText; }
    QString ZipName() const { return m_strZipName; }

signals:
    // Byte counts are 64-bit: archives pass 2 GiB.
    void SignalZipDownloadProcess(qint64 percentage, qint64 bytes);
    void SignalDownloadGetZipInfo(qint64 size);

public slots:
    void OnFinishedDowndload() override;
    void OnDownloadError(QString error) override;
    void OnDownloadProgress(qint64 value) override;
    void OnZipDownloadProgress(qint64 percentage, qint64 bytes);
    int downloadState() const { return m_nState; }
    void startThread();
    void stopDownload();

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override;

private:
    QString m_strUrl;
    bool m_bRelativeUrl = true;
    QString m_strTarget;
    int m_nPictureMode = 0;
    FileTransferWorker::Existing m_existing = FileTransferWorker::Existing::Keep;
    QString m_strWaterMarkText;
    QString m_strZipName;
    QAtomicInt m_nState = Download_NotStarted;
};
