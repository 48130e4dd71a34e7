/*
 * Keeps tasks in a multimap sorted by due time, from which one thread takes the earliest. After
 * and Stop change it under the mutex, then wake the thread to look again.
 */
#include "DelayedTasks.h"

namespace KeltoLogicDetail {

void DelayedTasks::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
}

void DelayedTasks::Stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_tasks.clear();
        // Taken out under the lock but joined after it is released, since Loop needs the mutex to
        // see that it should end.
        thread.swap(m_thread);
    }
    m_changed.notify_all();
    if (thread.joinable())
        thread.join();
}

bool DelayedTasks::After(int milliseconds, std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running)
            return false;
        m_tasks.emplace(
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds),
            std::move(task));
    }
    m_changed.notify_all();
    return true;
}

void DelayedTasks::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running) {
        if (m_tasks.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto due = m_tasks.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            m_changed.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(m_tasks.begin()->second);
        m_tasks.erase(m_tasks.begin());
        // Run without the lock, so that a task may itself call After without deadlock.
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace KeltoLogicDetail
