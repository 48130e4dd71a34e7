#pragma once

#include <QString>
#include <QThread>

// Runs one Excel export download on its own thread.
class CDownloadAlarmExcelThread : public QThread
{
    Q_OBJECT
public:
    explicit CDownloadAlarmExcelThread(QObject *parent = nullptr);
    ~CDownloadAlarmExcelThread() override;

    void SetToken(const QString &token) { m_strToken = token; }
    void SetRequestBody(const QString &body) { m_strRequestBody = body; }
    // The target folder.
    void SetFilePath(const QString &folder) { m_strFolder = folder; }
    void SetTimeOffset(const QString &offset) { m_strTimeOffset = offset; }
    void SetExportKind(int kind) { m_nKind = kind; }
    void SetUrl(const QString &url) { m_strUrl = url; }

    QString Token() const { return m_strToken; }
    QString RequestBody() const { return m_strRequestBody; }
    QString FilePath() const { return m_strFolder; }
    QString TimeOffset() const { return m_strTimeOffset; }
    int ExportKind() const { return m_nKind; }
    QString Url() const { return m_strUrl; }

signals:
    void SgnDownloadError(QString error);
    void SignalFinishDownload();
    void SignalDownloadProgress(qint64 value);
    void SignalDownloadStop();

public slots:
    void OnFinishedDowndload();
    void OnDownloadError(QString error);
    void OnDownloadProgress(qint64 value);

protected:
    void run() override;

private:
    QString m_strToken;
    QString m_strRequestBody;
    QString m_strFolder;
    QString m_strTimeOffset;
    int m_nKind = 0;
    QString m_strUrl;
};
