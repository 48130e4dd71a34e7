/*
 * Turns the worker's reports into the job's signals; an end, good or bad, is signalled first, and
 * then quit() asks the thread's event loop to leave.
 */
#include "DownCenter/CDownloadJob.h"

#include "CommonModule/ThreadWorker.h"

CDownloadJob::CDownloadJob(QObject *parent)
    : WorkerThread(parent)
{
    connect(this, &CDownloadJob::SignalDownloadStop, this, &WorkerThread::sgnStopWorker);
}

// Goes through the virtual slot, so a subclass's override sees this failure too.
void CDownloadJob::WorkerMissing() { OnDownloadError(QStringLiteral("error")); }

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
