#include "DownCenter/CDownloadAlarmExcelThread.h"

CDownloadAlarmExcelThread::CDownloadAlarmExcelThread(QObject *parent)
    : CDownloadJob(parent)
{
}

CDownloadAlarmExcelThread::~CDownloadAlarmExcelThread() { EndThread(); }
