#include "DownCenter/CDownloadPicThread.h"

CDownloadPicThread::CDownloadPicThread(QObject *parent)
    : CDownloadJob(parent)
{
}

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

void CDownloadPicThread::OnZipDownloadProgress(qint64 percentage, long bytes)
{
    m_nState = Download_Running;
    emit SignalZipDownloadProcess(percentage, bytes);
}
