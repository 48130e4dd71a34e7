#pragma once

#include "CommonModule/WorkerThread.h"

#include <QByteArray>

// Looks a host name up on a thread of its own (vbl::DNetUtil::ResolveAddr blocks while the name
// service answers), so that the dialog that asks never waits for it. The job reports once and
// then deletes itself when its thread has ended; an owner that stops waiting just disconnects.
class AddressLookupJob : public WorkerThread
{
    Q_OBJECT
public:
    // The host as the base library takes it (local 8-bit text).
    explicit AddressLookupJob(const QByteArray &host);
    ~AddressLookupJob() override;

signals:
    void sgnLookedUp(bool resolved);

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override;
    void WorkerProgress(qint64 value) override;
    void WorkerFinished() override;
    void WorkerFailed(const QString &error) override;
    void WorkerMissing() override;

private:
    const QByteArray m_host;
};
