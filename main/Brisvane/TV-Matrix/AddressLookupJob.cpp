/*
 * Runs one blocking name lookup in a worker and turns each of its outcomes, finished, failed or
 * missing, into one sgnLookedUp followed by quit(). The thread's end then schedules the job's
 * deletion.
 */
#include "TV-Matrix/AddressLookupJob.h"

#include "CommonModule/ThreadWorker.h"
#include "vbl/DNetUtil.h"

namespace {

// Room for the text of any address, IPv6 included.
constexpr int kAddressSize = 46;

class LookupWorker : public ThreadWorker
{
public:
    explicit LookupWorker(QByteArray host)
        : m_host(std::move(host))
    {
    }

    void Start() override
    {
        char address[kAddressSize] = {};
        // Zero means resolved; the address itself is dropped, as the job reports only whether
        // there is one.
        if (vbl::DNetUtil::ResolveAddr(m_host.constData(), address, kAddressSize) == 0)
            emit sgnFinished();
        else
            emit sgnFailed(QStringLiteral("no address"));
    }

private:
    const QByteArray m_host;
};

} // namespace

AddressLookupJob::AddressLookupJob(const QByteArray &host)
    : m_host(host)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// The thread is ended here, while this class's members and overrides still exist.
AddressLookupJob::~AddressLookupJob() { EndThread(); }

std::unique_ptr<ThreadWorker> AddressLookupJob::CreateWorker() { return std::make_unique<LookupWorker>(m_host); }

void AddressLookupJob::WorkerProgress(qint64 value) { Q_UNUSED(value); }

void AddressLookupJob::WorkerFinished()
{
    emit sgnLookedUp(true);
    quit();
}

void AddressLookupJob::WorkerFailed(const QString &error)
{
    Q_UNUSED(error);
    emit sgnLookedUp(false);
    quit();
}

void AddressLookupJob::WorkerMissing()
{
    emit sgnLookedUp(false);
    quit();
}
