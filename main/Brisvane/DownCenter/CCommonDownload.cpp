#include "DownCenter/CCommonDownload.h"

CCommonDownload::CCommonDownload(const Request &request, const TransferLimits &limits)
    : FileTransferWorker(limits)
    , m_request(request)
{
    SetBodyShape(BodyShape::Base64Json);
}

void CCommonDownload::Start()
{
    // No "timeOffset" here: the page's file downloads never sent one.
    Send(PlatformRequest(m_request.url, m_request.token, QString()), m_request.post ? &m_request.body : nullptr);
}

QString CCommonDownload::TargetFile(const ReplyHead &reply)
{
    Q_UNUSED(reply);
    return m_request.filePath;
}
