#include "SessionThreads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <malloc.h>

namespace Fluxar {

struct SessionThreads::Done::Private
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
};

SessionThreads::Done::Done()
    : d(std::make_shared<Private>())
{
}

void SessionThreads::Done::Signal()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->done = true;
    }
    d->changed.notify_all();
}

bool SessionThreads::Done::IsDone() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->done;
}

void SessionThreads::Done::Wait()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->changed.wait(lock, [&] { return d->done; });
}

struct SessionThreads::Private
{
    std::mutex mutex;
    std::condition_variable work;
    std::deque<std::pair<std::function<void()>, Done>> tasks;
    int idle = 0;

    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ++idle;
            const bool woken
                = work.wait_for(lock, std::chrono::milliseconds(kIdleLingerMs), [&] { return !tasks.empty(); });
            --idle;
            if (!woken) {
                // Left under the lock: a run that counted on this thread finds it gone.
                const bool lastIdle = idle == 0;
                lock.unlock();
                // The sessions' decoders freed their pictures into the arenas of their threads,
                // where the allocator keeps them for the next thread; the last of the idle
                // threads to leave hands that memory back to the system.
                if (lastIdle)
                    malloc_trim(0);
                return;
            }
            auto task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task.first();
            task.first = nullptr; // what the task holds goes before its end is signalled
            task.second.Signal();
            lock.lock();
        }
    }
};

SessionThreads &SessionThreads::Instance()
{
    // Never destroyed, its threads never end: sessions may run while static objects go away.
    static SessionThreads *threads = [] {
        auto *t = new SessionThreads;
        t->d = new Private;
        return t;
    }();
    return *threads;
}

void SessionThreads::Run(std::function<void()> task, Done done)
{
    bool spawn = false;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->tasks.emplace_back(std::move(task), std::move(done));
        spawn = d->idle < int(d->tasks.size());
        if (spawn)
            ++d->idle; // counted until the new thread waits, so two runs do not both rely on it
    }
    if (spawn) {
        Private *p = d;
        std::thread([p] {
            {
                std::lock_guard<std::mutex> lock(p->mutex);
                --p->idle;
            }
            p->Loop();
        }).detach();
    } else {
        d->work.notify_one();
    }
}

} // namespace Fluxar
