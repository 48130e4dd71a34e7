#pragma once

#include "CommonModule/TransferLimits.h"
#include "CommonModule/WorkerThread.h"

#include <QString>

// One download or export of the client, run by its worker on a thread of its own
// (WorkerThread): what every download job reports and takes, declared once. The job's owner
// connects to these signals; they are emitted on the owner's thread. The end of the work, well
// or badly, ends the job's thread; the job object stays until its owner deletes it.
class CDownloadJob : public WorkerThread
{
    Q_OBJECT

public:
    explicit CDownloadJob(QObject *parent = nullptr);

    void SetToken(const QString &token) { m_strToken = token; }
    void SetRequestBody(const QString &body) { m_strRequestBody = body; }
    // How long the transfer may stay under the least rate (TransferLimits) before it fails with
    // "timeout"; pictures must also be whole by then.
    void SetStallTimeout(int ms) { m_limits.stallMs = ms; }
    QString Token() const { return m_strToken; }
    QString RequestBody() const { return m_strRequestBody; }
    TransferLimits Limits() const { return m_limits; }

signals:
    void SgnDownloadError(QString error);
    void SignalFinishDownload();
    void SignalDownloadProgress(qint64 value);
    // Asks the running transfer to give up (the worker's Stop).
    void SignalDownloadStop();

public slots:
    virtual void OnFinishedDowndload();
    virtual void OnDownloadError(QString error);
    virtual void OnDownloadProgress(qint64 value);

protected:
    void WorkerProgress(qint64 value) override { OnDownloadProgress(value); }
    void WorkerFinished() override { OnFinishedDowndload(); }
    void WorkerFailed(const QString &error) override { OnDownloadError(error); }
    void WorkerMissing() override;

private:
    QString m_strToken;
    QString m_strRequestBody;
    TransferLimits m_limits;
};
