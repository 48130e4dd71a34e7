#pragma once

#include "vbl/DMessage.h"
#include "vbl/DRef.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vbl {

// Messages handled in arrival order by the queue's own worker threads. Pushing never blocks:
// a message for a stopped queue, or beyond the queue's maximum of waiting messages, is dropped
// with a log line, so a library thread that feeds the queue is never held up.
//
// A derived class stops the queue in its own destructor, before its handlers' data goes away.
// While a worker runs a handler it keeps the object alive when it is held by DRef, so a handler
// may drop the last outside reference; Stop called from a worker returns without waiting for
// that worker, which ends after its current message.
class DMessageQueue : public virtual DRefObj
{
public:
    DMessageQueue(int threads, int maximum);
    ~DMessageQueue() override;
    DMessageQueue(const DMessageQueue &) = delete;
    DMessageQueue &operator=(const DMessageQueue &) = delete;

    // Starts the workers; true also when they already run.
    bool Start();
    // Drops the waiting messages and ends the workers after their current message.
    void Stop();
    bool IsRunning() const;

    // Queues the message (the queue takes a hold on it); false when it was dropped.
    bool PushMsg(DMessage *message);
    bool PushMsg(const DRef<DMessage> &message);

    std::size_t WaitingCount() const;
    int MaxCount() const { return m_maximum; }

protected:
    // Runs on a worker thread.
    virtual void OnMessage(DMessage *message) = 0;

private:
    struct Shared;
    static void Run(DMessageQueue *queue, std::shared_ptr<Shared> shared);

    const int m_threads;
    const int m_maximum;
    mutable std::mutex m_guard;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::thread> m_workers;
};

} // namespace vbl
