#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vbl {

// A library's own thread: tasks posted to it (callbacks to the client) run there one after
// another, never on the caller's thread.
class DTaskThread
{
public:
    DTaskThread() = default;
    DTaskThread(const DTaskThread &) = delete;
    DTaskThread &operator=(const DTaskThread &) = delete;
    ~DTaskThread() { Stop(); }

    void Start()
    {
        std::lock_guard<std::mutex> lock(m_guard);
        if (m_thread.joinable())
            return;
        m_shared = std::make_shared<Shared>();
        std::shared_ptr<Shared> shared = m_shared;
        m_thread = std::thread([shared] { Loop(shared); });
        m_id = m_thread.get_id();
    }

    // Lets the running task finish and drops the queued ones. Called from a task of this thread,
    // it returns at once and the thread ends after that task.
    void Stop()
    {
        std::thread thread;
        std::shared_ptr<Shared> shared;
        {
            std::lock_guard<std::mutex> lock(m_guard);
            thread.swap(m_thread);
            shared.swap(m_shared);
            m_id = std::thread::id();
        }
        if (!shared)
            return;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->stopping = true;
            shared->tasks.clear();
        }
        shared->changed.notify_all();
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else if (thread.joinable())
            thread.join();
    }

    bool Post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(m_guard);
        if (!m_shared)
            return false;
        {
            std::lock_guard<std::mutex> sharedLock(m_shared->mutex);
            m_shared->tasks.push_back(std::move(task));
        }
        m_shared->changed.notify_all();
        return true;
    }

    bool IsRunning() const
    {
        std::lock_guard<std::mutex> lock(m_guard);
        return m_shared != nullptr;
    }

    std::thread::id Id() const
    {
        std::lock_guard<std::mutex> lock(m_guard);
        return m_id;
    }

    // Blocks until every task posted so far has run. Not for use from this thread's own tasks.
    void WaitIdle()
    {
        std::shared_ptr<Shared> shared;
        {
            std::lock_guard<std::mutex> lock(m_guard);
            shared = m_shared;
        }
        if (!shared || std::this_thread::get_id() == Id())
            return;
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->changed.wait(lock, [&] { return shared->stopping || (shared->tasks.empty() && !shared->busy); });
    }

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
        bool busy = false;
    };

    static void Loop(std::shared_ptr<Shared> shared)
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        for (;;) {
            shared->changed.wait(lock, [&] { return shared->stopping || !shared->tasks.empty(); });
            if (shared->stopping)
                break;
            std::function<void()> task = std::move(shared->tasks.front());
            shared->tasks.pop_front();
            shared->busy = true;
            lock.unlock();
            task();
            lock.lock();
            shared->busy = false;
            shared->changed.notify_all();
        }
        shared->busy = false;
        shared->changed.notify_all();
    }

    mutable std::mutex m_guard;
    std::thread m_thread;
    std::thread::id m_id;
    std::shared_ptr<Shared> m_shared;
};

} // namespace vbl
