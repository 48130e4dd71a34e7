#include "DownCenter/CDownloadJob.h"

#include "CommonModule/ThreadWorker.h"

CDownloadJob::CDownloadJob(QObject *parent)
    : WorkerThread(parent)
{
    connect(this, &CDownloadJob::SignalDownloadStop, this, &WorkerThread::sgnStopWorker);
}

std::unique_ptr<ThreadWorker> CDownloadJob::CreateWorker() { return nullptr; }

void CDownloadJob::WorkerMissing() { OnDownloadError(tr("download is not available")); }

void CDownloadJob::OnFinishedDowndload()
{
    emit SignalFinishDownload();
    quit();
}

void CDownloadJob::OnDownloadError(QString error)
{
    emit SgnDownloadError(error);
    quit();
}

void CDownloadJob::OnDownloadProgress(qint64 value) { emit SignalDownloadProgress(value); }
