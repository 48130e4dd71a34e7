/*
 * Copies the job's settings by value into the worker's request, so a setter called after
 * CreateWorker no longer affects that worker.
 */
#include "DownCenter/CCommonDownloadThread.h"

#include "DownCenter/CCommonDownload.h"

CCommonDownloadThread::CCommonDownloadThread(QObject *parent)
    : CDownloadJob(parent)
{
}

// Ends the thread while this class's own members still exist.
CCommonDownloadThread::~CCommonDownloadThread() { EndThread(); }

std::unique_ptr<ThreadWorker> CCommonDownloadThread::CreateWorker()
{
    CCommonDownload::Request request;
    request.token = Token();
    request.url = m_strUrl;
    request.post = m_nPost == 1;
    request.body = RequestBody();
    request.filePath = m_strFilePath;
    return std::make_unique<CCommonDownload>(request, Limits());
}
