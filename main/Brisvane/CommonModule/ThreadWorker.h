#pragma once

#include <QObject>
#include <QString>

// The work of one WorkerThread: an object that lives on that thread alone. It is created there
// (WorkerThread::CreateWorker), started there and destroyed there when the thread's loop ends,
// so its network objects, files and timers need no locking; whatever it owns is created in
// Start or held as a child or member. It talks to its owner only through its signals, which
// reach the owner's thread queued.
class ThreadWorker : public QObject
{
    Q_OBJECT

public:
    ThreadWorker() = default;

    // Runs once on the worker's thread, just before its event loop.
    virtual void Start() = 0;

signals:
    void sgnProgress(qint64 value);
    // The work has ended well; the thread's loop then ends too.
    void sgnFinished();
    // The work has ended badly, with the text shown or logged; the thread's loop then ends too.
    void sgnFailed(const QString &error);

public slots:
    // Asked by the owner (queued to the worker's thread): give the work up and undo what it left
    // half done. A worker that stops reports nothing more; its thread's loop ends right after.
    virtual void Stop() { }
};
