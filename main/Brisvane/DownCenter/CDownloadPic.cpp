/*
 * Fetches one picture or one archive through the base class's transfer: Start sends the request,
 * and the overrides choose the file, report progress and finish the stored file. The request's
 * mode decides each step, so a picture gets a fixed name and a watermark, while an archive gets
 * progress signals and may take its name from the reply.
 */
#include "DownCenter/CDownloadPic.h"

#include "CommonModule/CNetWork.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/SafePath.h"
#include "DownCenter/SetPicWaterMask.h"
#include "vbl/DPrintLog.h"

namespace {

// The page waits for a picture: it comes whole within the stall time, or not at all.
TransferLimits PictureLimits(const CDownloadPic::Request &request, TransferLimits limits)
{
    // The stall time becomes the bound for the whole transfer too: at 30000 ms, a picture that
    // still trickles in after 30 s fails.
    if (request.pictureMode)
        limits.overallMs = limits.stallMs;
    return limits;
}

} // namespace

CDownloadPic::CDownloadPic(const Request &request, const TransferLimits &limits)
    : FileTransferWorker(PictureLimits(request, limits))
    , m_request(request)
{
    if (m_request.pictureMode)
        SetSizeLimit(SetPicWaterMask::kMaxPictureBytes);
    SetExisting(m_request.existing);
}

void CDownloadPic::Start()
{
    if (m_request.pictureMode) {
        Send(HttpsRequestFactory::Make(m_request.url), nullptr);
        return;
    }
    Send(PlatformRequest(m_request.url, m_request.token, Common::CNetWork::TimeOffsetText()), &m_request.body);
}

QString CDownloadPic::TargetFile(const ReplyHead &reply)
{
    if (m_request.pictureMode)
        return m_request.filePath + QStringLiteral(".jpg");
    emit SignalDownloadGetZipInfo(Announced());
    QString path = m_request.filePath;
    if (path.endsWith(QLatin1Char('/'))) {
        // No archive name of our own: the reply's, kept inside the folder.
        QString name = SafePath::LastFileName(QString::fromUtf8(reply.RawHeader("name")));
        if (name.isEmpty())
            name = QStringLiteral("NoName");
        path += name;
    }
    return path;
}

void CDownloadPic::Received(qint64 received, qint64 announced)
{
    // Without an announced size there is nothing to divide by, so no progress is signalled.
    if (m_request.pictureMode || announced <= 0)
        return;
    const qint64 percentage = received * 100 / announced;
    if (ProgressLineDue())
        VBL_PROGRESS("CDownloadePic.cpp m_currentSize, m_nZipSize %lld %lld", received, announced);
    emit SignalZipDownloadProcess(percentage, received);
}

QString CDownloadPic::Completed(const QString &path)
{
    if (!m_request.pictureMode)
        return QString();
    QString error;
    // A returned text is the failure, so 100 is sent only once the watermark is in the file.
    if (!m_request.waterMarkText.isEmpty() && !SetPicWaterMask::WaterMarkFile(path, m_request.waterMarkText, &error))
        return error;
    emit sgnProgress(100);
    return QString();
}
