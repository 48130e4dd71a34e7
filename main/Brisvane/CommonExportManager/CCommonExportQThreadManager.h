#pragma once

#include "CommonExportManager/NetworkParams.h"
#include "CommonModule/TransferLimits.h"
#include "CommonModule/WorkerThread.h"

// The thread of one generic export: startExportNetworkRequest starts it with a copy of the
// request, and the CCommonExportNetworkRequest made on it runs the transfer; what it reports
// comes back here, queued, as the signals below. onCancleExport stops it (the partial file goes)
// and ends the thread. Destroying the manager ends the thread and waits for it.
class CCommonExportQThreadManager : public WorkerThread
{
    Q_OBJECT

public:
    explicit CCommonExportQThreadManager(QObject *parent = nullptr);
    ~CCommonExportQThreadManager() override;

    networkParams_t Params() const { return m_params; }
    // How long the transfer may stay under the least rate (TransferLimits) before it fails.
    void SetStallTimeout(int ms) { m_limits.stallMs = ms; }

signals:
    void startExportNetworkRequest(const networkParams_t &params);
    void sgnExportFinished();
    void sgnNetworkError(QString error);
    void sgnExportProgress(qint64 value);
    void sgnCancleExport();

public slots:
    void onExportFinished();
    void onNetworkError(QString error);
    void onExportProgress(qint64 value);
    void onCancleExport();

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override;
    void WorkerProgress(qint64 value) override { onExportProgress(value); }
    void WorkerFinished() override { onExportFinished(); }
    void WorkerFailed(const QString &error) override { onNetworkError(error); }
    void WorkerMissing() override { onNetworkError(QStringLiteral("error")); }

private:
    void StartRequest(const networkParams_t &params);

    networkParams_t m_params;
    TransferLimits m_limits;
};
