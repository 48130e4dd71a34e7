/*
 * Turns the stored export settings into the request of a new worker, which keeps its own copy and
 * shares no fields with this object.
 */
#include "DownCenter/CDownloadAlarmExcelThread.h"

#include "DownCenter/CDownloadAlarmExcel.h"

CDownloadAlarmExcelThread::CDownloadAlarmExcelThread(QObject *parent)
    : CDownloadJob(parent)
{
}

// Must run here, before the members declared in this class are destroyed.
CDownloadAlarmExcelThread::~CDownloadAlarmExcelThread() { EndThread(); }

std::unique_ptr<ThreadWorker> CDownloadAlarmExcelThread::CreateWorker()
{
    CDownloadAlarmExcel::Request request;
    request.kind = m_nKind;
    request.token = Token();
    request.body = RequestBody();
    request.folder = m_strFolder;
    request.timeOffset = m_strTimeOffset;
    request.url = m_strUrl;
    return std::make_unique<CDownloadAlarmExcel>(request, Limits());
}
