#pragma once

#include "DownCenter/CDownloadJob.h"

#include <QString>

// Runs one signed file download of the page ("download") on its own thread.
class CCommonDownloadThread : public CDownloadJob
{
    Q_OBJECT
public:
    explicit CCommonDownloadThread(QObject *parent = nullptr);
    ~CCommonDownloadThread() override;

    void SetFilePath(const QString &path) { m_strFilePath = path; }
    // 1 POST, 0 GET.
    void SetRequestType(int post) { m_nPost = post; }
    void SetUrl(const QString &url) { m_strUrl = url; }

    QString FilePath() const { return m_strFilePath; }
    int RequestType() const { return m_nPost; }
    QString Url() const { return m_strUrl; }

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override;

private:
    QString m_strFilePath;
    int m_nPost = 0;
    QString m_strUrl;
};
