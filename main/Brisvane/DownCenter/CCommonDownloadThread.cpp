#include "DownCenter/CCommonDownloadThread.h"

CCommonDownloadThread::CCommonDownloadThread(QObject *parent)
    : CDownloadJob(parent)
{
}

CCommonDownloadThread::~CCommonDownloadThread() { EndThread(); }
