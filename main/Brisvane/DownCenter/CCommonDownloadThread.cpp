#include "DownCenter/CCommonDownloadThread.h"

CCommonDownloadThread::CCommonDownloadThread(QObject *parent)
    : QThread(parent)
{
}

CCommonDownloadThread::~CCommonDownloadThread()
{
    quit();
    wait();
}

void CCommonDownloadThread::run()
{
    // The transfer worker arrives with the download work; until then the job ends as failed.
    OnDownloadError(tr("download is not available"));
}

void CCommonDownloadThread::OnFinishedDowndload()
{
    emit SignalFinishDownload();
    quit();
}

void CCommonDownloadThread::OnDownloadError(QString error)
{
    emit SgnDownloadError(error);
    quit();
}

void CCommonDownloadThread::OnDownloadProgress(qint64 value) { emit SignalDownloadProgress(value); }
