#pragma once

#include "CommonModule/CNetWorkListener.h"
#include "CommonModule/UploadResult.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class CHttpUploader;
class LocalConfig;
namespace Common {
class CNetWork;
}

// Uploads one local recording to the platform's object storage and returns a private link to
// it: the platform issues a short-lived upload policy, the file goes straight to the storage
// service (an https form post with that policy), then the platform signs a link to the stored
// object. Everything is reported by sgnAliOSSUploaderResult, always after Upload returns:
// progress (state 1), the link (state 2, once), or one failure (state 3, once) at any step.
// Nothing is retried; a new Upload abandons the one running. Created without a parent; its
// creator deletes it.
class CAliOSSUploader : public QObject, public Common::CNetWorkListener
{
    Q_OBJECT

public:
    // Platform requests go to the client's deployment settings (LocalConfig::Instance).
    CAliOSSUploader();
    // Platform requests go to the given settings, which must outlive the uploader.
    explicit CAliOSSUploader(const LocalConfig &config);
    ~CAliOSSUploader() override;

    void Upload(const QString &filePath, const QString &id);

    // The storage key of the uploaded object (dir/yyyy_MM_dd_HH_mm_ss_<uuid>.mp4) once the
    // policy has arrived.
    QString ObjectKey() const { return m_strObjectKey; }
    QString FileURL() const { return m_strFileURL; }

    void onNetWorkDataCallBack(const QByteArray &data, const QString &requestName) override;
    void onNetWorkHeaderCallBack(
        const QList<QPair<QByteArray, QByteArray>> &headers, const QString &requestName) override;
    void onNetWorkFinishCallBack(const QString &requestName) override;
    void onNetWorkError(int code, const QString &text, const QString &requestName) override;

signals:
    void sgnAliOSSUploaderResult(UploadResult_t result);

public slots:
    void onHttpUploadProgress(qint64 sent, qint64 total);
    void onHttpUploaderFinished();
    void onHttpUploaderFailed();

private:
    Common::CNetWork *NewPlatformRequest(const QString &name, const QString &url);
    void OnPolicyReply(const QByteArray &reply);
    void OnFileUrlReply(const QByteArray &reply);
    void Fail();
    void ReleaseRequests();

    const LocalConfig &m_config;
    QString m_strId;
    QString m_strFileURL;
    QString m_strObjectKey;
    QString m_strFilePath;
    CHttpUploader *m_pHttpUploader = nullptr;
    Common::CNetWork *m_pPolicyRequest = nullptr;
    Common::CNetWork *m_pFileUrlRequest = nullptr;

    QByteArray m_replyBody; // the platform reply being received, parsed once it is complete
    bool m_ended = true; // the running upload has reported its link or its failure
    int m_uploadSerial = 0; // tells a queued result of an abandoned upload from the current one
};
