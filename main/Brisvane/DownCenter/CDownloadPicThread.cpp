#include "DownCenter/CDownloadPicThread.h"

CDownloadPicThread::CDownloadPicThread(QObject *parent)
    : QThread(parent)
{
}

CDownloadPicThread::~CDownloadPicThread()
{
    quit();
    wait();
}

void CDownloadPicThread::SetUrl(const QString &url, bool relative)
{
    m_strUrl = url;
    m_bRelativeUrl = relative;
}

void CDownloadPicThread::startThread() { start(QThread::InheritPriority); }

void CDownloadPicThread::stopDownload() { emit SignalDownloadStop(); }

void CDownloadPicThread::run()
{
    // The transfer worker arrives with the download work; until then the job ends as failed, so
    // its owner reports the failure instead of waiting for a download that never starts.
    OnDownloadError(tr("download is not available"));
}

void CDownloadPicThread::OnFinishedDowndload()
{
    m_nState = Download_Finished;
    emit SignalFinishDownload();
    quit();
}

void CDownloadPicThread::OnDownloadError(QString error)
{
    m_nState = Download_Failed;
    emit SgnDownloadError(error);
    quit();
}

void CDownloadPicThread::OnDownloadProgress(qint64 value)
{
    m_nState = Download_Running;
    emit SignalDownloadProgress(value);
}

void CDownloadPicThread::OnZipDownloadProgress(qint64 percentage, long bytes)
{
    m_nState = Download_Running;
    emit SignalZipDownloadProcess(percentage, bytes);
}
