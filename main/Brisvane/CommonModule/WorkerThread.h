#pragma once

#include <QThread>

#include <memory>

class ThreadWorker;

// Runs one ThreadWorker on a thread of its own. The thread object lives on its owner's thread;
// when the thread starts it creates the worker there (CreateWorker), starts it and runs the
// event loop for it. What the worker reports reaches the owner's thread queued, through the
// three Worker* calls; its end, well or badly, ends the loop, and the end of the loop destroys
// the worker on its own thread. sgnStopWorker asks the worker to give up and then ends the loop
// too, so a stopped job's thread does not linger until its owner goes. Destroying the thread
// object ends the loop and waits for it, without a time limit.
//
// CreateWorker runs on the new thread and usually reads what the owner set on the subclass
// before the start; a subclass with such members therefore calls EndThread in its own
// destructor, before they go.
//
//     class CExportThread : public WorkerThread
//     {
//         std::unique_ptr<ThreadWorker> CreateWorker() override { return std::make_unique<CExport>(m_request); }
//         void WorkerProgress(qint64 value) override { emit sgnPercent(value); }
//         ...
//     };
class WorkerThread : public QThread
{
    Q_OBJECT

public:
    explicit WorkerThread(QObject *parent = nullptr);
    ~WorkerThread() override;

signals:
    // Queued to the running worker's Stop, after which the loop ends (QThread::finished follows,
    // nothing else is reported). Before the worker exists, or after it is gone, it reaches nobody.
    void sgnStopWorker();

protected:
    // Called on the new thread, once per run: the worker, or null when the job cannot run, in
    // which case WorkerMissing reports it on the owner's thread. A subclass connects the
    // worker's own extra signals here.
    virtual std::unique_ptr<ThreadWorker> CreateWorker() = 0;

    // On the owner's thread. The end of the work is reported through WorkerFinished or
    // WorkerFailed, each of which must end the loop (quit) unless the job should keep its
    // thread.
    virtual void WorkerProgress(qint64 value) = 0;
    virtual void WorkerFinished() = 0;
    virtual void WorkerFailed(const QString &error) = 0;
    virtual void WorkerMissing() = 0;

    // Ends the loop and waits for the thread, without a time limit.
    void EndThread();

    void run() override;
};
