#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace KeltoLogicDetail {

// The library's timer: runs each task on a thread of its own once its time has come. The tasks
// only hand work to the library thread, so a slow one never holds the others back.
class DelayedTasks
{
public:
    DelayedTasks() = default;
    DelayedTasks(const DelayedTasks &) = delete;
    DelayedTasks &operator=(const DelayedTasks &) = delete;
    ~DelayedTasks() { Stop(); }

    void Start();
    // Drops the waiting tasks and ends the thread. A task that is running finishes first.
    void Stop();
    // False when the timer is not running.
    bool After(int milliseconds, std::function<void()> task);

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_tasks;
    std::thread m_thread;
    bool m_running = false;
};

} // namespace KeltoLogicDetail
