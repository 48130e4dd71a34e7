/*
 * Builds a CDownloadPic from the job's settings and relays its signals, keeping a state that
 * downloadState() can read at any time. CreateWorker copies the settings into the request, so
 * setters called after it do not reach that transfer.
 */
#include "DownCenter/CDownloadPicThread.h"

#include "CommonModule/PlatformOrigin.h"
#include "CommonModule/SafePath.h"
#include "DownCenter/CDownloadPic.h"

CDownloadPicThread::CDownloadPicThread(QObject *parent)
    : CDownloadJob(parent)
{
}

// Ends the thread here, while this class's members and overrides still exist for it to use.
CDownloadPicThread::~CDownloadPicThread() { EndThread(); }

void CDownloadPicThread::SetUrl(const QString &url, bool relative)
{
    m_strUrl = url;
    m_bRelativeUrl = relative;
}

void CDownloadPicThread::startThread() { start(QThread::InheritPriority); }

void CDownloadPicThread::stopDownload() { emit SignalDownloadStop(); }

void CDownloadPicThread::OnFinishedDowndload()
{
    // Set before the base class emits, so a directly connected slot already reads the final state.
    m_nState = Download_Finished;
    CDownloadJob::OnFinishedDowndload();
}

void CDownloadPicThread::OnDownloadError(QString error)
{
    m_nState = Download_Failed;
    CDownloadJob::OnDownloadError(error);
}

void CDownloadPicThread::OnDownloadProgress(qint64 value)
{
    m_nState = Download_Running;
    CDownloadJob::OnDownloadProgress(value);
}

void CDownloadPicThread::OnZipDownloadProgress(qint64 percentage, qint64 bytes)
{
    m_nState = Download_Running;
    emit SignalZipDownloadProcess(percentage, bytes);
}

std::unique_ptr<ThreadWorker> CDownloadPicThread::CreateWorker()
{
    CDownloadPic::Request request;
    request.pictureMode = m_nPictureMode != 0;
    request.token = Token();
    request.url = PlatformOrigin::Resolve(m_strUrl, m_bRelativeUrl);
    request.body = RequestBody();
    request.waterMarkText = m_strWaterMarkText;
    request.existing = m_existing;
    if (request.pictureMode) {
        request.filePath = m_strTarget;
    } else {
        // An archive counts as running from here; a picture keeps its earlier state until its
        // first progress report or its end.
        m_nState = Download_Running;
        // When no archive name is left, the path ends in "/", which makes CDownloadPic take the
        // reply's name.
        request.filePath = m_strTarget + QLatin1Char('/') + SafePath::LastFileName(m_strZipName);
    }
    auto worker = std::make_unique<CDownloadPic>(request, Limits());
    // Queued, so the slot runs on the thread this object lives on and not on the worker's.
    connect(worker.get(), &CDownloadPic::SignalZipDownloadProcess, this, &CDownloadPicThread::OnZipDownloadProgress,
        Qt::QueuedConnection);
    connect(worker.get(), &CDownloadPic::SignalDownloadGetZipInfo, this, &CDownloadPicThread::SignalDownloadGetZipInfo,
        Qt::QueuedConnection);
    return worker;
}
