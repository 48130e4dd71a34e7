/*
 * Runs one download through a worker thread and turns the thread's reports into this object's own
 * signals. Setup makes and configures the thread, StartThread sets it going and Stop asks it to
 * end. Finish and package size pass straight through, while progress and errors go by slots that
 * first update the received byte count.
 */
#include "DownCenter/NotRecordDownloadObj.h"

#include "DownCenter/CDownloadPicThread.h"

#include <memory>

NotRecordDownloadObj::NotRecordDownloadObj(QObject *parent)
    : QObject(parent)
{
}

// The thread's own destructor ends its loop and waits for it, so a relay may go right after Stop.
NotRecordDownloadObj::~NotRecordDownloadObj() { delete m_pThread; }

void NotRecordDownloadObj::Setup(const DownloadPicInfo &info, const QString &folder, int stallMs)
{
    // Connected only when the thread is made, so a second Setup before a retry does not double the
    // signals.
    if (!m_pThread) {
        m_pThread = new CDownloadPicThread(this);
        connect(
            m_pThread, &CDownloadPicThread::SignalFinishDownload, this, &NotRecordDownloadObj::SignalFinishDownload);
        connect(m_pThread, &CDownloadPicThread::SgnDownloadError, this, &NotRecordDownloadObj::OnDownloadError);
        connect(
            m_pThread, &CDownloadPicThread::SignalZipDownloadProcess, this, &NotRecordDownloadObj::OnDownloadProcess);
        connect(m_pThread, &CDownloadPicThread::SignalDownloadGetZipInfo, this,
            &NotRecordDownloadObj::SignalDownloadGetZipInfo);
    }
    m_pThread->SetToken(info.token);
    m_pThread->SetRequestBody(info.requestJson);
    m_pThread->SetUrl(info.downloadUrl, info.isRelativeUrl);
    m_pThread->SetSaveDir(folder);
    m_pThread->SetZipName(info.fileName);
    m_pThread->SetStallTimeout(stallMs);
}

void NotRecordDownloadObj::StartThread()
{
    if (!m_pThread)
        return;
    if (!m_pThread->isRunning()) {
        m_pThread->startThread();
        return;
    }
    // A task tried again right after its failure: its thread is still winding down and starts
    // once it has.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_pThread, &QThread::finished, this, [this, once]() {
        // Without this, every later finish would start the download again. The handle sits in a
        // shared pointer because connect returns it only after the lambda is built.
        disconnect(*once);
        m_pThread->startThread();
    });
}

void NotRecordDownloadObj::Stop()
{
    if (m_pThread)
        m_pThread->stopDownload();
}

bool NotRecordDownloadObj::IsDownloading() const { return m_pThread && m_pThread->downloadState() == Download_Running; }

void NotRecordDownloadObj::OnDownloadProcess(qint64 percentage, qint64 bytes)
{
    m_nReceived = bytes;
    emit SignalDownloadProgress(percentage);
}

void NotRecordDownloadObj::OnDownloadError(QString error)
{
    // Cleared before the signal goes out, so a slot that reads ReceivedBytes gets 0 for a failed
    // task.
    m_nReceived = 0;
    emit SgnDownloadError(error);
}
