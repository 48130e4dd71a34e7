/*
 * Runs an upload as a chain of asynchronous steps: Upload asks the platform for a policy,
 * OnPolicyReply posts the file to the storage host it names, onHttpUploaderFinished asks for a
 * link to the stored object, and OnFileUrlReply reports that link. Both platform requests collect
 * their reply in m_replyBody, which works because they run one after the other and the buffer is
 * emptied in between. A failing step ends in Fail, and m_ended then silences whatever still
 * arrives until the next Upload.
 */
#include "CommonModule/CAliOSSUploader.h"

#include "CommonModule/CHttpUploader.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

// These names come back with each callback, and onNetWorkFinishCallBack picks the reply's handler
// by them.
const char kPolicyRequest[] = "requestPolicy";
const char kFileUrlRequest[] = "requestAliOssFileURL";
const int kPlatformTimeOutMs = 10000;

// The reply as one JSON object when it parses and its "success" is true; an empty object
// otherwise.
QJsonObject SuccessfulReply(const QByteArray &reply)
{
    // A missing "success", or one that is not a JSON boolean, such as the string "true", counts as
    // false. An accepted object holds at least that member, so callers can take an empty result as
    // failure.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    const QJsonObject object = document.object();
    return object.value(QStringLiteral("success")).toBool(false) ? object : QJsonObject();
}

// Tries a real open rather than reading permission flags. The handle closes on return, so
// OnPolicyReply still checks the result when it adds the file to the form.
bool FileIsReadable(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

CAliOSSUploader::CAliOSSUploader()
    : CAliOSSUploader(*LocalConfig::Instance())
{
}

CAliOSSUploader::CAliOSSUploader(const LocalConfig &config)
    : m_config(config)
{
    // Lets the result type travel through queued connections, which copy their arguments by
    // registered type.
    qRegisterMetaType<UploadResult_t>("UploadResult_t");
}

CAliOSSUploader::~CAliOSSUploader() { ReleaseRequests(); }

// Detaches each request before scheduling its deletion: until the event loop deletes it, a request
// could otherwise still call back into a new upload or a destroyed uploader.
void CAliOSSUploader::ReleaseRequests()
{
    // Released later, not now: this may run inside one of their own callbacks. Their replies
    // end with them.
    for (Common::CNetWork **request : { &m_pPolicyRequest, &m_pFileUrlRequest }) {
        if (!*request)
            continue;
        (*request)->setListener(nullptr);
        (*request)->deleteLater();
        *request = nullptr;
    }
    if (m_pHttpUploader) {
        m_pHttpUploader->disconnect(this);
        m_pHttpUploader->deleteLater();
        m_pHttpUploader = nullptr;
    }
}

void CAliOSSUploader::Upload(const QString &filePath, const QString &id)
{
    ReleaseRequests();
    m_strFilePath = filePath;
    m_strId = id;
    m_strObjectKey.clear();
    m_strFileURL.clear();
    m_replyBody.clear();
    m_ended = false;
    // If upload 1 queues a failure and Upload is called again before the event loop runs, the
    // queued call holds 1 while m_uploadSerial is 2, so it does nothing. Checking m_ended alone
    // would not do, as the new upload has just reset it.
    const int serial = ++m_uploadSerial;

    // Results never come from within Upload, so a failure found here waits for the event loop.
    auto failLater = [this, serial]() {
        QTimer::singleShot(0, this, [this, serial]() {
            if (serial == m_uploadSerial)
                Fail();
        });
    };
    if (!FileIsReadable(filePath)) {
        VBL_WARNING("AliOSSUploaderResult cannot read the file[%s]", filePath.toUtf8().constData());
        failLater();
        return;
    }

    m_pPolicyRequest = NewPlatformRequest(QString::fromLatin1(kPolicyRequest),
        m_config.GetPlatformUrl() + QStringLiteral("/gateway//patrolshop/captureEvaluation/policy"));
    // A non-zero return is treated as a request that did not start. Should the request report an
    // error as well, m_ended lets only the first failure out.
    if (m_pPolicyRequest->getRequest() != 0)
        failLater();
}

Common::CNetWork *CAliOSSUploader::NewPlatformRequest(const QString &name, const QString &url)
{
    // The request has no parent; ReleaseRequests frees it. The token is read anew for each
    // request, so the link request uses the one current after the file has gone up.
    auto *request = new Common::CNetWork(name, kPlatformTimeOutMs);
    request->setListener(this);
    request->setUrl(url);
    request->setContentType(QStringLiteral("application/json;charset=utf-8"));
    request->setAcceptLanguage(QStringLiteral("zh-CN"));
    request->setTimeOffset(Common::CNetWork::TimeOffsetText());
    request->setAuthorization(LoginSession::Instance()->GetUserInfo().token);
    return request;
}

void CAliOSSUploader::onNetWorkDataCallBack(const QByteArray &data, const QString &requestName)
{
    Q_UNUSED(requestName)
    // A reply may arrive in several chunks; it is judged once it is complete.
    if (!m_ended)
        m_replyBody += data;
}

void CAliOSSUploader::onNetWorkHeaderCallBack(const QList<QPair<QByteArray, QByteArray>> &, const QString &) { }

void CAliOSSUploader::onNetWorkFinishCallBack(const QString &requestName)
{
    if (m_ended)
        return;
    // The buffer is emptied before the handler runs, because the handler may emit a result whose
    // receiver calls Upload at once, or may start the next request.
    const QByteArray reply = m_replyBody;
    m_replyBody.clear();
    // The pointer test drops a finish for a request that has already been released.
    if (requestName == QLatin1String(kPolicyRequest) && m_pPolicyRequest)
        OnPolicyReply(reply);
    else if (requestName == QLatin1String(kFileUrlRequest) && m_pFileUrlRequest)
        OnFileUrlReply(reply);
}

void CAliOSSUploader::onNetWorkError(int code, const QString &text, const QString &requestName)
{
    Q_UNUSED(requestName)
    // Logged always: a time-out is reported as a cancellation first and then as the time-out.
    VBL_PROGRESS("AliOSSUploaderResult onNetWorkError[%d],[%s]", code, text.toUtf8().constData());
    Fail();
}

void CAliOSSUploader::OnPolicyReply(const QByteArray &reply)
{
    const QJsonObject answer = SuccessfulReply(reply);
    if (answer.isEmpty()) {
        VBL_PROGRESS("AliOSSUploaderResult requestPolicy Fail[%s]", reply.constData());
        Fail();
        return;
    }
    // The policy, access id and signature are issued for this upload only: they go into the
    // form and are kept nowhere else.
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    // A missing "data" or "host" gives an empty string here, which the https check below turns
    // into a failure.
    const QString host = data.value(QStringLiteral("host")).toString();
    const QString dir = data.value(QStringLiteral("dir")).toString();
    const QString policy = data.value(QStringLiteral("policy")).toString();
    const QString accessId = data.value(QStringLiteral("accessId")).toString();
    const QString signature = data.value(QStringLiteral("signature")).toString();

    // The form carries credentials and the recording; it goes to a verified https host only.
    const QUrl hostUrl(host, QUrl::StrictMode);
    if (!host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) || !hostUrl.isValid()
        || hostUrl.host().isEmpty()) {
        VBL_WARNING("AliOSSUploaderResult requestPolicy refused the storage host[%s]: not an https address",
            host.toUtf8().constData());
        Fail();
        return;
    }

    // The time has a resolution of one second, so the UUID keeps two uploads within the same
    // second from sharing a key. The extension is .mp4 whatever the local file is called.
    const QString objectName = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"))
        + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4");
    m_strObjectKey = dir + QLatin1Char('/') + objectName;

    if (m_pHttpUploader) {
        m_pHttpUploader->disconnect(this);
        m_pHttpUploader->deleteLater();
    }
    m_pHttpUploader = new CHttpUploader(host);
    // Connected before PostRequest, so no signal of the transfer can be missed.
    connect(m_pHttpUploader, &CHttpUploader::sgnUploadProgress, this, &CAliOSSUploader::onHttpUploadProgress);
    connect(m_pHttpUploader, &CHttpUploader::sgnUploaderFinished, this, &CAliOSSUploader::onHttpUploaderFinished);
    connect(m_pHttpUploader, &CHttpUploader::sgnUploaderFailed, this, &CAliOSSUploader::onHttpUploaderFailed);

    m_pHttpUploader->AddTextPart(QStringLiteral("name"), objectName.toUtf8());
    m_pHttpUploader->AddTextPart(QStringLiteral("key"), m_strObjectKey.toUtf8());
    m_pHttpUploader->AddTextPart(QStringLiteral("policy"), policy.toUtf8());
    m_pHttpUploader->AddTextPart(QStringLiteral("OSSAccessKeyId"), accessId.toUtf8());
    // Without this field OSS answers a successful form post with 204 instead of 200.
    m_pHttpUploader->AddTextPart(QStringLiteral("success_action_status"), QByteArrayLiteral("200"));
    m_pHttpUploader->AddTextPart(QStringLiteral("signature"), signature.toUtf8());
    // The file part comes last because an OSS form post expects its other fields ahead of the
    // file. If the file cannot be added, the short circuit keeps the form from being posted.
    if (!m_pHttpUploader->AddFilePart(QStringLiteral("file"), m_strFilePath, QStringLiteral("application/octet-stream"))
        || !m_pHttpUploader->PostRequest()) {
        VBL_WARNING("AliOSSUploaderResult cannot read the file[%s]", m_strFilePath.toUtf8().constData());
        Fail();
    }
}

void CAliOSSUploader::onHttpUploadProgress(qint64 sent, qint64 total)
{
    // The network layer closes a finished post with (0, 0); passed on, it would take the
    // page's progress back to nothing after everything was sent.
    if (m_ended || sender() != m_pHttpUploader || total <= 0)
        return;
    UploadResult_t result;
    result.id = m_strId;
    result.state = 1;
    result.fileSize = total;
    result.currSize = sent;
    emit sgnAliOSSUploaderResult(result);
}

void CAliOSSUploader::onHttpUploaderFinished()
{
    // The sender test ignores signals from a replaced uploader; a direct call, which has no
    // sender, is ignored as well while an uploader exists.
    if (m_ended || sender() != m_pHttpUploader)
        return;
    if (m_pFileUrlRequest) {
        m_pFileUrlRequest->setListener(nullptr);
        m_pFileUrlRequest->deleteLater();
    }
    m_replyBody.clear();
    // The key is a query value: whatever the platform's key prefix holds, it must arrive as
    // one value.
    m_pFileUrlRequest = NewPlatformRequest(QString::fromLatin1(kFileUrlRequest),
        m_config.GetPlatformUrl() + QStringLiteral("/gateway//patrolshop/captureEvaluation/privatePicUrl?url=")
            + QString::fromLatin1(QUrl::toPercentEncoding(m_strObjectKey)));
    // Fail can run at once here, unlike in Upload, since this slot is reached from a signal of the
    // transfer.
    if (m_pFileUrlRequest->getRequest() != 0)
        Fail();
}

void CAliOSSUploader::onHttpUploaderFailed()
{
    if (m_ended || sender() != m_pHttpUploader)
        return;
    VBL_PROGRESS("AliOSSUploaderResult the storage refused the file");
    Fail();
}

void CAliOSSUploader::OnFileUrlReply(const QByteArray &reply)
{
    const QJsonObject answer = SuccessfulReply(reply);
    // Here "data" must be a string, where the policy reply had an object; any other type reads as
    // empty and fails below.
    const QString link = answer.value(QStringLiteral("data")).toString();
    if (answer.isEmpty() || link.isEmpty()) {
        VBL_PROGRESS("AliOSSUploaderResult requestAliOssFileURL Fail[%s]", reply.constData());
        Fail();
        return;
    }
    m_strFileURL = link;
    // Set before the emit: a directly connected receiver may call Upload again, which clears the
    // flag, and setting it afterwards would mute that new upload.
    m_ended = true;
    UploadResult_t result;
    result.id = m_strId;
    result.fileURL = m_strFileURL;
    result.state = 2;
    emit sgnAliOSSUploaderResult(result);
}

// Only the first failure of an upload gets past m_ended, and none does after its link was
// reported. The requests are left in place; the next Upload or the destructor releases them.
void CAliOSSUploader::Fail()
{
    if (m_ended)
        return;
    m_ended = true;
    UploadResult_t result;
    result.id = m_strId;
    result.state = 3;
    emit sgnAliOSSUploaderResult(result);
}
