#include "DelayedTasks.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace Fluxar {

using Clock = std::chrono::steady_clock;

struct DelayedTasks::Private
{
    std::mutex mutex;
    std::condition_variable changed;
    std::multimap<Clock::time_point, std::function<void()>> tasks;

    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (tasks.empty()) {
                changed.wait(lock);
                continue;
            }
            const auto first = tasks.begin();
            // The wait reads its moment again on waking, after Clear or a Post may have freed the
            // task's entry: it waits on a copy.
            const Clock::time_point due = first->first;
            if (Clock::now() < due) {
                changed.wait_until(lock, due);
                continue;
            }
            std::function<void()> task = std::move(first->second);
            tasks.erase(first);
            lock.unlock();
            task();
            lock.lock();
        }
    }
};

DelayedTasks::DelayedTasks()
    : d(new Private)
{
    // Never ends: the tasks hold what they touch, and the object lives as long as the process.
    std::thread([p = d] { p->Loop(); }).detach();
}

DelayedTasks &DelayedTasks::Instance()
{
    static DelayedTasks *tasks = new DelayedTasks;
    return *tasks;
}

void DelayedTasks::Post(int delayMs, std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->tasks.emplace(Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0), std::move(task));
    }
    d->changed.notify_all();
}

void DelayedTasks::Clear()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->tasks.clear();
}

} // namespace Fluxar
