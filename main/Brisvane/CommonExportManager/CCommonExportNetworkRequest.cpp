#include "CommonExportManager/CCommonExportNetworkRequest.h"

#include "CommonModule/CNetWork.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SafePath.h"

#include <QDir>

namespace {
const char kBearer[] = "Bearer ";
} // namespace

CCommonExportNetworkRequest::CCommonExportNetworkRequest(const networkParams_t &params, const TransferLimits &limits)
    : FileTransferWorker(limits)
    , m_params(params)
{
}

QString CCommonExportNetworkRequest::TokenOf(const QString &authorization)
{
    return authorization.startsWith(QLatin1String(kBearer)) ? authorization.mid(int(sizeof(kBearer)) - 1) : QString();
}

void CCommonExportNetworkRequest::onExportNetworkRequest(const networkParams_t &params)
{
    m_params = params;
    QNetworkRequest request;
    if (m_params.requestUrlType == 1) {
        // A complete address of the page's choosing: as it is, without the platform's headers.
        request = HttpsRequestFactory::Make(m_params.requestUrl);
    } else {
        request = PlatformRequest(LocalConfig::Instance()->GetPlatformUrl() + m_params.requestUrl,
            TokenOf(m_params.authorization), Common::CNetWork::TimeOffsetText());
    }
    if (m_params.requestType == QLatin1String("GET")) {
        Send(request, nullptr);
    } else if (m_params.requestType == QLatin1String("POST")) {
        Send(request, &m_params.requestParams);
    } else {
        // Nothing would ever answer: the export ends here rather than keep its dialog waiting.
        emit sgnFailed(QStringLiteral("unsupported request type"));
    }
}

QString CCommonExportNetworkRequest::TargetFile(const ReplyHead &reply)
{
    const qint64 size = AnnouncedSize(reply.RawHeader("size"));
    if (size > 0)
        m_params.size = size;
    if (!reply.RawHeader("name").isNull())
        m_params.name = QString::fromUtf8(reply.RawHeader("name"));
    const QByteArray isBase64 = reply.RawHeader("isBase64").trimmed();
    bool number = false;
    const qlonglong flag = isBase64.toLongLong(&number);
    if (number)
        m_params.isBase64 = flag != 0;
    SetBodyShape(m_params.isBase64 ? BodyShape::Base64Json : BodyShape::Raw);

    // Whatever the page or the reply calls the file, it lands in the chosen folder.
    QString name = SafePath::LastFileName(m_params.name);
    if (name.isEmpty())
        name = QStringLiteral("NoName");
    return QDir::fromNativeSeparators(m_params.saveDir) + QLatin1Char('/') + name;
}

void CCommonExportNetworkRequest::Received(qint64 received, qint64 announced)
{
    Q_UNUSED(announced);
    // The page's own "size" counts when the reply gives none.
    FileTransferWorker::Received(received, m_params.size);
}
