#include "vbl/DMessageQueue.h"
#include "vbl/DPrintLog.h"

#include <algorithm>
#include <condition_variable>
#include <deque>

namespace vbl {

// What the workers share with the queue. A worker keeps it after Stop has let it go, so a
// worker that stopped its own queue still finds its way out.
struct DMessageQueue::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<DRef<DMessage>> messages;
    bool stopping = false;
};

DMessageQueue::DMessageQueue(int threads, int maximum)
    : m_threads(std::max(threads, 1))
    , m_maximum(std::max(maximum, 1))
{
}

DMessageQueue::~DMessageQueue() { Stop(); }

bool DMessageQueue::Start()
{
    std::lock_guard<std::mutex> lock(m_guard);
    if (m_shared)
        return true;
    m_shared = std::make_shared<Shared>();
    for (int i = 0; i < m_threads; ++i)
        m_workers.emplace_back(&DMessageQueue::Run, this, m_shared);
    return true;
}

void DMessageQueue::Stop()
{
    std::shared_ptr<Shared> shared;
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_guard);
        shared.swap(m_shared);
        workers.swap(m_workers);
    }
    if (!shared)
        return;
    std::deque<DRef<DMessage>> dropped;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->stopping = true;
        dropped.swap(shared->messages);
    }
    shared->changed.notify_all();
    for (std::thread &worker : workers) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
    // The dropped messages are released here, outside every lock.
}

bool DMessageQueue::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_guard);
    return m_shared != nullptr;
}

bool DMessageQueue::PushMsg(DMessage *message) { return PushMsg(DRef<DMessage>(message)); }

bool DMessageQueue::PushMsg(const DRef<DMessage> &message)
{
    if (!message)
        return false;
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard<std::mutex> lock(m_guard);
        shared = m_shared;
    }
    bool stopped = !shared;
    bool full = false;
    if (shared) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        stopped = shared->stopping;
        full = !stopped && shared->messages.size() >= std::size_t(m_maximum);
        if (!stopped && !full)
            shared->messages.push_back(message);
    }
    if (stopped) {
        VBL_WARNING("message %d dropped: the queue is stopped", message->GetType());
        return false;
    }
    if (full) {
        VBL_FAILURE("message %d dropped: the queue is full (%d waiting)", message->GetType(), m_maximum);
        return false;
    }
    shared->changed.notify_one();
    return true;
}

std::size_t DMessageQueue::WaitingCount() const
{
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard<std::mutex> lock(m_guard);
        shared = m_shared;
    }
    if (!shared)
        return 0;
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->messages.size();
}

void DMessageQueue::Run(DMessageQueue *queue, std::shared_ptr<Shared> shared)
{
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->stopping || !shared->messages.empty(); });
        if (shared->stopping)
            break;
        DRef<DMessage> message = std::move(shared->messages.front());
        shared->messages.pop_front();
        lock.unlock();
        // A queue held by DRef stays alive until its handler returns, even when the handler lets
        // go of the last outside reference; the queue is then destroyed here, on this thread.
        const bool held = queue->TryAddRef();
        queue->OnMessage(message.get());
        message = nullptr;
        if (held)
            queue->Release();
        lock.lock();
    }
}

} // namespace vbl
