#pragma once

#include <QString>
#include <QThread>

// Runs one signed file download of the page ("download") on its own thread.
class CCommonDownloadThread : public QThread
{
    Q_OBJECT
public:
    explicit CCommonDownloadThread(QObject *parent = nullptr);
    ~CCommonDownloadThread() override;

    void SetToken(const QString &token) { m_strToken = token; }
    void SetRequestBody(const QString &body) { m_strRequestBody = body; }
    void SetFilePath(const QString &path) { m_strFilePath = path; }
    // 1 POST, 0 GET.
    void SetRequestType(int post) { m_nPost = post; }
    void SetUrl(const QString &url) { m_strUrl = url; }

    QString Token() const { return m_strToken; }
    QString RequestBody() const { return m_strRequestBody; }
    QString FilePath() const { return m_strFilePath; }
    int RequestType() const { return m_nPost; }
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
    QString m_strFilePath;
    int m_nPost = 0;
    QString m_strUrl;
};
