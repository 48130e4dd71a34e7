#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/ThreadWorker.h"
#include "DownCenter/CCommonDownloadThread.h"
#include "DownCenter/CDownloadAlarmExcelThread.h"
#include "DownCenter/CDownloadPicThread.h"
#include "LoopbackHttpServer.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

using Reply = LoopbackHttpServer::Reply;

// Where and how a worker lived; written on the worker's thread, read by the test.
struct Trace
{
    QAtomicPointer<QThread> startedOn;
    QAtomicPointer<QThread> destroyedOn;
    QAtomicInt stopped = 0;
};

// A transfer worker as the download jobs run them: a GET built by the request factory, sent
// from the worker's own thread; progress is the number of bytes received so far.
class LoopbackFetch : public ThreadWorker
{
    Q_OBJECT

public:
    LoopbackFetch(const QString &url, const QString &token, std::shared_ptr<Trace> trace)
        : m_url(url)
        , m_token(token)
        , m_trace(std::move(trace))
    {
    }
    ~LoopbackFetch() override { m_trace->destroyedOn.storeRelease(QThread::currentThread()); }

    void Start() override
    {
        m_trace->startedOn.storeRelease(QThread::currentThread());
        auto *manager = new QNetworkAccessManager(this);
        QNetworkRequest request = HttpsRequestFactory::Make(m_url);
        HttpsRequestFactory::SetPlatformHeaders(request, m_token);
        m_reply = manager->get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, [this]() {
            m_received += m_reply->readAll().size();
            emit sgnProgress(m_received);
        });
        connect(m_reply, &QNetworkReply::finished, this, [this]() {
            if (m_reply->error() == QNetworkReply::NoError)
                emit sgnFinished();
            else
                emit sgnFailed(m_reply->errorString());
        });
    }

    void Stop() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
        }
        m_trace->stopped.storeRelease(1);
    }

private:
    QString m_url;
    QString m_token;
    std::shared_ptr<Trace> m_trace;
    QNetworkReply *m_reply = nullptr;
    qint64 m_received = 0;
};

// A download job with the loopback transfer as its worker.
template <class Job> class Fetching : public Job
{
public:
    Fetching(const QString &url, std::shared_ptr<Trace> trace)
        : m_url(url)
        , m_trace(std::move(trace))
    {
    }
    // The worker is made on the job's thread from these members: the thread ends before they go.
    ~Fetching() override { this->EndThread(); }

protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override
    {
        return std::make_unique<LoopbackFetch>(m_url, this->Token(), m_trace);
    }

private:
    QString m_url;
    std::shared_ptr<Trace> m_trace;
};

// A job that cannot make its worker.
class WorkerLess : public CDownloadAlarmExcelThread
{
protected:
    std::unique_ptr<ThreadWorker> CreateWorker() override { return nullptr; }
};

} // namespace

class TestDownloadJobs : public QObject
{
    Q_OBJECT

private slots:
    void aJobRunsItsWorkerOnItsOwnThread_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::newRow("http") << int(LoopbackHttpServer::Http);
        QTest::newRow("https") << int(LoopbackHttpServer::Https);
    }

    void aJobRunsItsWorkerOnItsOwnThread()
    {
        QFETCH(int, scheme);
        LoopbackHttpServer server { LoopbackHttpServer::Scheme(scheme) };
        if (scheme == LoopbackHttpServer::Https)
            server.trustInDefaultConfiguration();
        Reply reply;
        reply.chunks = { "first ", "second ", "third" };
        server.route("/file", reply);

        auto trace = std::make_shared<Trace>();
        Fetching<CDownloadPicThread> job(server.url("/file"), trace);
        job.SetToken("t-1");
        // Heard where it is emitted: a report told on the worker's thread is counted, not kept.
        // The receiver is this function's own, so that no late report reaches its locals.
        QList<qint64> progress;
        std::atomic<int> heardElsewhere { 0 };
        QObject receiver;
        connect(
            &job, &CDownloadJob::SignalDownloadProgress, &receiver,
            [&](qint64 value) {
                if (QThread::currentThread() != receiver.thread()) {
                    ++heardElsewhere;
                    return;
                }
                progress << value;
            },
            Qt::DirectConnection);
        QSignalSpy finished(&job, &CDownloadJob::SignalFinishDownload);
        QSignalSpy failed(&job, &CDownloadJob::SgnDownloadError);
        QSignalSpy threadEnded(&job, &QThread::finished);
        job.startThread();

        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(job.downloadState(), int(Download_Finished));
        // The worker's reports reach the owner's thread, in order, and add up to the body.
        QCOMPARE(heardElsewhere.load(), 0);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), qint64(QByteArray("first second third").size()));
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        // The end of the work ends the thread; the worker lived and went on it alone.
        QVERIFY(threadEnded.count() == 1 || threadEnded.wait(10000));
        QVERIFY(job.isFinished());
        QThread *workerThread = trace->startedOn.loadAcquire();
        QVERIFY(workerThread && workerThread != QThread::currentThread());
        QCOMPARE(trace->destroyedOn.loadAcquire(), workerThread);

        // The request was built by the factory on the worker's thread.
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests().at(0).header("Authorization"), QByteArray("Bearer t-1"));
    }

    void aFailedTransferEndsTheJob_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("reachesServer");
        QTest::newRow("not found") << int(LoopbackHttpServer::Http) << true << 1;
        QTest::newRow("server error over https") << int(LoopbackHttpServer::Https) << true << 1;
        QTest::newRow("unknown authority") << int(LoopbackHttpServer::Https) << false << 0;
    }

    void aFailedTransferEndsTheJob()
    {
        QFETCH(int, scheme);
        QFETCH(bool, trusted);
        QFETCH(int, reachesServer);
        LoopbackHttpServer server { LoopbackHttpServer::Scheme(scheme) };
        if (trusted)
            server.trustInDefaultConfiguration();
        server.route("/broken", Reply(500, "broken"));

        auto trace = std::make_shared<Trace>();
        // No such path on the plain server: 404.
        const QString path
            = scheme == LoopbackHttpServer::Http ? QStringLiteral("/missing") : QStringLiteral("/broken");
        Fetching<CCommonDownloadThread> job(server.url(path), trace);
        QSignalSpy finished(&job, &CDownloadJob::SignalFinishDownload);
        QSignalSpy failed(&job, &CDownloadJob::SgnDownloadError);
        QSignalSpy threadEnded(&job, &QThread::finished);
        job.start();

        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QVERIFY(threadEnded.count() == 1 || threadEnded.wait(10000));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(server.requestCount(), reachesServer);
        QVERIFY(trace->destroyedOn.loadAcquire() != nullptr);
    }

    void stopGivesTheTransferUpAndEndsTheThread()
    {
        LoopbackHttpServer server;
        Reply stall(200, QByteArray(4096, 'x'));
        stall.stallAfterBytes = 100;
        server.route("/export", stall);

        auto trace = std::make_shared<Trace>();
        auto job = std::make_unique<Fetching<CDownloadAlarmExcelThread>>(server.url("/export"), trace);
        QSignalSpy progress(job.get(), &CDownloadJob::SignalDownloadProgress);
        QSignalSpy finished(job.get(), &CDownloadJob::SignalFinishDownload);
        QSignalSpy failed(job.get(), &CDownloadJob::SgnDownloadError);
        QSignalSpy threadEnded(job.get(), &QThread::finished);
        job->start();
        QVERIFY(progress.wait(10000));

        // The owner's stop reaches the worker on its thread; a stopped transfer reports nothing,
        // and its thread ends, the worker going on it.
        QThread *workerThread = trace->startedOn.loadAcquire();
        emit job->SignalDownloadStop();
        QVERIFY(threadEnded.count() == 1 || threadEnded.wait(10000));
        QCOMPARE(trace->stopped.loadAcquire(), 1);
        QCOMPARE(trace->destroyedOn.loadAcquire(), workerThread);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 0);
    }

    void aJobLetGoWhileItsWorkerRunsEndsCleanly()
    {
        LoopbackHttpServer server;
        // Held until the server goes: the job is let go while its worker waits.
        Reply slow(200, "late");
        slow.gate = std::make_shared<LoopbackHttpServer::Gate>();
        server.route("/slow", slow);

        auto trace = std::make_shared<Trace>();
        auto job = std::make_unique<Fetching<CDownloadPicThread>>(server.url("/slow"), trace);
        QSignalSpy failed(job.get(), &CDownloadJob::SgnDownloadError);
        job->startThread();
        QVERIFY(server.waitForRequests(1));
        QThread *workerThread = trace->startedOn.loadAcquire();
        job.reset();
        // The worker and its running reply went with the thread, on that thread.
        QCOMPARE(trace->destroyedOn.loadAcquire(), workerThread);
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), 0);
    }

    void aJobWithoutItsWorkerFailsOnItsOwnersThread()
    {
        WorkerLess job;
        // Heard where it is emitted, by a receiver of this function's own.
        std::atomic<QThread *> receivedOn { nullptr };
        QObject receiver;
        connect(
            &job, &CDownloadJob::SgnDownloadError, &receiver, [&]() { receivedOn = QThread::currentThread(); },
            Qt::DirectConnection);
        QSignalSpy failed(&job, &CDownloadJob::SgnDownloadError);
        QSignalSpy threadEnded(&job, &QThread::finished);
        job.start();
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).toString(), QString("error"));
        QCOMPARE(receivedOn.load(), QThread::currentThread());
        QVERIFY(threadEnded.count() == 1 || threadEnded.wait(10000));
    }
};

QTEST_MAIN(TestDownloadJobs)
#include "test_download_jobs.moc"
