#include "CommonModule/WorkerThread.h"

#include "CommonModule/ThreadWorker.h"

WorkerThread::WorkerThread(QObject *parent)
    : QThread(parent)
{
}

WorkerThread::~WorkerThread() { EndThread(); }

void WorkerThread::EndThread()
{
    quit();
    wait();
}

void WorkerThread::run()
{
    const std::unique_ptr<ThreadWorker> worker = CreateWorker();
    if (!worker) {
        // Told on the owner's thread like any other end, so the loop below ends the same way.
        QMetaObject::invokeMethod(
            this, [this]() { WorkerMissing(); }, Qt::QueuedConnection);
        exec();
        return;
    }
    // The thread object belongs to the owner's thread: everything between the two is queued.
    connect(
        worker.get(), &ThreadWorker::sgnProgress, this, [this](qint64 value) { WorkerProgress(value); },
        Qt::QueuedConnection);
    connect(
        worker.get(), &ThreadWorker::sgnFinished, this, [this]() { WorkerFinished(); }, Qt::QueuedConnection);
    connect(
        worker.get(), &ThreadWorker::sgnFailed, this, [this](const QString &error) { WorkerFailed(error); },
        Qt::QueuedConnection);
    // Stop runs on the worker's thread; a stopped worker has nothing more to do there.
    ThreadWorker *running = worker.get();
    connect(
        this, &WorkerThread::sgnStopWorker, running,
        [this, running]() {
            running->Stop();
            quit();
        },
        Qt::QueuedConnection);
    worker->Start();
    exec();
    // The worker goes here, on its own thread: a running reply is aborted, files are closed.
}
