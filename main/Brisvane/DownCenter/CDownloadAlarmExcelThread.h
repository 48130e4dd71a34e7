/*
 * Holds the settings of one report export until CreateWorker copies them into a request, so the
 * setters have to be called before that.
 */
#pragma once

#include "DownCenter/CDownloadJob.h"

#include <QString>

// Runs one Excel export download on its own thread.
class CDownloadAlarmExcelThread : public CDownloadJob
{
    Q_OBJECT
public:
    explicit CDownloadAlarmExcelThread(QObject *parent = nullptr);
    ~CDownloadAlarmExcelThread() override;

    // The target folder.
    void SetFilePath(const QString &folder) { m_strFolder = folder; }
    // Used by the POST kinds only; kind 2 is sent with an empty offset.
    void SetTimeOffset(const QString &offset) { m_strTimeOffset = offset; }
    void SetExportKind(int kind) { m_nKind = kind; }
    // Read for kind 2 only; the other kinds use the platform address and their gateway path.
    void SetUrl(const QString &url) { m_strUrl = url; }

    QString FilePath() const { return m_strFolder; }
    QString TimeOffset() const { return m_strTimeOffset; }
    int ExportKind() const { return m_nKind; }
    QString Url() const { return m_strUrl; }

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override;

private:
    QString m_strFolder;
    QString m_strTimeOffset;
    int m_nKind = 0;
    QString m_strUrl;
};
