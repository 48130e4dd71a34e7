/*
 * Runs one export on a thread of its own and hands its outcome on. The start signal leads to
 * StartRequest, which stores the request and starts the thread; CreateWorker then builds the
 * worker from it. Success and failure are each signalled first, and only then is the thread told
 * to quit.
 */
#include "CommonExportManager/CCommonExportQThreadManager.h"

#include "CommonExportManager/CCommonExportNetworkRequest.h"

CCommonExportQThreadManager::CCommonExportQThreadManager(QObject *parent)
    : WorkerThread(parent)
{
    qRegisterMetaType<networkParams_t>("networkParams_t");
    connect(this, &CCommonExportQThreadManager::startExportNetworkRequest, this,
        &CCommonExportQThreadManager::StartRequest);
    connect(this, &CCommonExportQThreadManager::sgnCancleExport, this, &WorkerThread::sgnStopWorker);
}

// Ends the thread here, while m_params and this class's overrides still exist for it to use.
CCommonExportQThreadManager::~CCommonExportQThreadManager() { EndThread(); }

void CCommonExportQThreadManager::StartRequest(const networkParams_t &params)
{
    // A start during a running transfer is dropped, and the stored parameters stay those of that
    // transfer.
    if (isRunning())
        return;
    // Read by the new thread when it makes its request object.
    m_params = params;
    start(QThread::InheritPriority);
}

std::unique_ptr<ThreadWorker> CCommonExportQThreadManager::CreateWorker()
{
    return std::make_unique<CCommonExportNetworkRequest>(m_params, m_limits);
}

void CCommonExportQThreadManager::onExportFinished()
{
    emit sgnExportFinished();
    quit();
}

void CCommonExportQThreadManager::onNetworkError(QString error)
{
    emit sgnNetworkError(error);
    quit();
}

void CCommonExportQThreadManager::onExportProgress(qint64 value) { emit sgnExportProgress(value); }

void CCommonExportQThreadManager::onCancleExport() { emit sgnCancleExport(); }
