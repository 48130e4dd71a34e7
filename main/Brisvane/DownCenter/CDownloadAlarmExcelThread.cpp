#include "DownCenter/CDownloadAlarmExcelThread.h"

CDownloadAlarmExcelThread::CDownloadAlarmExcelThread(QObject *parent)
    : QThread(parent)
{
}

CDownloadAlarmExcelThread::~CDownloadAlarmExcelThread()
{
    quit();
    wait();
}

void CDownloadAlarmExcelThread::run()
{
    // The transfer worker arrives with the download work; until then the job ends as failed.
    OnDownloadError(tr("download is not available"));
}

void CDownloadAlarmExcelThread::OnFinishedDowndload()
{
    emit SignalFinishDownload();
    quit();
}

void CDownloadAlarmExcelThread::OnDownloadError(QString error)
{
    emit SgnDownloadError(error);
    quit();
}

void CDownloadAlarmExcelThread::OnDownloadProgress(qint64 value) { emit SignalDownloadProgress(value); }
