/*
 * Gathers text and file parts into one form, posts it a single time and turns the reply into
 * signals. The multipart exists from construction and passes to the reply in PostRequest, so from
 * then on m_pReply decides who frees it. Parts must therefore be added before the post, and one
 * refused file part blocks the post for the rest of the object's life. When the answer is not a
 * success, its body goes to the log with secret elements masked.
 */
#include "CommonModule/CHttpUploader.h"

#include "CommonModule/HttpsRequestFactory.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"
#include "vbl/Redact.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace {

// A quoted parameter of a part header: quotes and line breaks would end the header early, so
// they are written as browsers write them in form posts.
QByteArray QuotedParameter(const QString &text)
{
    QByteArray value = text.toUtf8();
    // A name such as a"b.txt thus goes out as "a%22b.txt" and stays one parameter.
    value.replace('"', "%22");
    value.replace('\r', "%0D");
    value.replace('\n', "%0A");
    return '"' + value + '"';
}

// Storage services answer in XML; elements that carry a signature or key are masked like the
// name=value pairs the log masks by itself.
QString MaskSecretElements(const QString &body)
{
    // The closing tag must repeat the opening name and the content may hold no "<", so only
    // innermost elements match; a container is passed over and its children are tested one by one.
    static const QRegularExpression element(QStringLiteral("<([A-Za-z][\\w.-]*)>([^<]*)</\\1>"));
    QString masked;
    int copied = 0;
    QRegularExpressionMatchIterator it = element.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!vbl::IsSecretName(match.captured(1).toStdString()) || match.capturedLength(2) == 0)
            continue;
        // Copies what lies between the last masked value and this one, tags and skipped elements
        // included. If Sig is a secret name, "<Sig>abc</Sig>" gives "<Sig>******", copied becomes
        // 8, and the final return adds "</Sig>".
        masked += body.mid(copied, match.capturedStart(2) - copied) + QStringLiteral("******");
        copied = match.capturedEnd(2);
    }
    return masked + body.mid(copied);
}

} // namespace

CHttpUploader::CHttpUploader(const QString &url)
    : m_url(url)
    , m_pNetManager(new QNetworkAccessManager(this))
    , m_pMultiPart(new QHttpMultiPart(QHttpMultiPart::FormDataType))
{
}

CHttpUploader::~CHttpUploader()
{
    if (m_pReply) {
        // The multipart belongs to the reply; the reply must not report into this object
        // while it is aborted.
        m_pReply->disconnect(this);
        m_pReply->abort();
        delete m_pReply;
    } else {
        delete m_pMultiPart;
    }
    // Goes last, because the manager is the parent of the reply it created and would otherwise
    // delete it first.
    delete m_pNetManager;
}

bool CHttpUploader::AddTextPart(const QString &name, const QByteArray &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + QuotedParameter(name));
    part.setBody(value);
    m_pMultiPart->append(part);
    return true;
}

bool CHttpUploader::AddFilePart(const QString &name, const QString &filePath, const QString &contentType)
{
    // The part does not take over its device, so the file is a child of the form: it stays open
    // while the body is being sent and is closed with the form.
    auto *file = new QFile(filePath, m_pMultiPart);
    if (QFileInfo(filePath).isDir() || !file->open(QIODevice::ReadOnly)) {
        VBL_WARNING("cannot read the file of part[%s]", name.toUtf8().constData());
        delete file;
        // Remembered so that PostRequest refuses the form even if the caller ignores the result.
        m_partRefused = true;
        return false;
    }
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
        "form-data; name=" + QuotedParameter(name) + "; filename=" + QuotedParameter(QFileInfo(filePath).fileName()));
    part.setRawHeader("Content-Type", contentType.toUtf8());
    part.setBodyDevice(file);
    m_pMultiPart->append(part);
    return true;
}

bool CHttpUploader::PostRequest()
{
    // m_pReply is never reset, so a second call returns false even after the first exchange has
    // ended.
    if (m_partRefused || m_pReply)
        return false;

    QNetworkRequest request = HttpsRequestFactory::Make(m_url);
    // The boundary has to be the one the form writes between its parts, or the receiver cannot
    // split the body.
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + m_pMultiPart->boundary());
    if (HttpsRequestFactory::KeepNetworkAccessible(m_pNetManager))
        VBL_PROGRESS("net_manager_::NotAccessible");

    m_pReply = m_pNetManager->post(request, m_pMultiPart);
    // The reply now owns the form and, through it, the open files; the destructor relies on this
    // when it deletes only the reply.
    m_pMultiPart->setParent(m_pReply);
    connect(m_pReply, &QNetworkReply::finished, this, &CHttpUploader::onReplyFinished);
    connect(m_pReply, &QNetworkReply::uploadProgress, this, &CHttpUploader::onUploadProgress);
    return true;
}

void CHttpUploader::onUploadProgress(qint64 sent, qint64 total) { emit sgnUploadProgress(sent, total); }

void CHttpUploader::onReplyFinished()
{
    if (!m_pReply)
        return;
    const QVariant status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The attribute is invalid when no HTTP answer arrived, for example after a failed connection;
    // other success codes such as 201 also take the failure path.
    if (status.isValid() && status.toInt() == 200) {
        emit sgnUploaderFinished();
        return;
    }
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(tr("Fail to HttpUploader!"));
    VBL_PROGRESS(
        "export File error: %s", MaskSecretElements(QString::fromUtf8(m_pReply->readAll())).toUtf8().constData());
    emit sgnUploaderFailed();
}
