/*
 * Runs a callback on a worker thread, first after a delay and then at a period. The timer object
 * and the worker share one State under its mutex: start and stop change the schedule, raise
 * generation and signal the condition variable, and the worker's loop reacts. The first start
 * creates the thread, which is kept across stops and restarts until the destructor ends it. The
 * callback runs without the lock, so it may itself call start or stop.
 */
#include "Brask/CTimer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tarvex {
namespace Brask {

struct CTimer::State
{
    std::string name;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool quit = false;
    bool started = false;
    bool inCallback = false;
    // Raised by stop and by each accepted start, so the worker can tell that the schedule it waits
    // for has been replaced.
    unsigned long generation = 0;
    Proc proc;
    unsigned int delayMs = 0;
    unsigned int periodMs = 0;
    unsigned long param = 0;

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            if (!started) {
                changed.wait(lock);
                continue;
            }
            const unsigned long scheduled = generation;
            auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
            while (!quit && started && generation == scheduled) {
                // A wake before the deadline, signalled or spurious, goes back to the loop
                // condition, which tests whether the schedule still holds.
                if (changed.wait_until(lock, due) != std::cv_status::timeout)
                    continue;
                // A stop or restart may have taken the mutex just as the wait timed out, so the
                // state is tested again.
                if (quit || !started || generation != scheduled)
                    break;
                // Copied under the lock, since start may replace proc while the call is running.
                Proc call = proc;
                const unsigned long value = param;
                inCallback = true;
                lock.unlock();
                call(value);
                lock.lock();
                inCallback = false;
                changed.notify_all();
                // The schedule changed during the call; leaving the inner loop lets the outer one
                // pick up the new state.
                if (generation != scheduled)
                    break;
                if (periodMs == 0) {
                    started = false;
                    break;
                }
                // Counted from the last due time, not from now, so the length of a callback adds
                // no drift: delay 100 and period 50 fall due at 100, 150 and 200. Deadlines missed
                // during a long callback follow at once.
                due += std::chrono::milliseconds(periodMs);
            }
        }
    }
};

CTimer::CTimer(const char *name)
    : m_state(std::make_shared<State>())
{
    m_state->name = name ? name : "";
}

CTimer::~CTimer()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->quit = true;
        m_state->started = false;
    }
    m_state->changed.notify_all();
    if (!m_state->thread.joinable())
        return;
    if (m_state->thread.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own callback: the thread keeps the state alive until it returns.
        m_state->thread.detach();
        return;
    }
    m_state->thread.join();
}

bool CTimer::start(const Proc &proc, unsigned int delayMs, unsigned int periodMs, unsigned long param, unsigned int)
{
    if (!proc)
        return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->proc = proc;
    m_state->delayMs = delayMs;
    m_state->periodMs = periodMs;
    m_state->param = param;
    m_state->started = true;
    ++m_state->generation;
    if (!m_state->thread.joinable()) {
        std::shared_ptr<State> state = m_state;
        m_state->thread = std::thread([state] { state->run(); });
    }
    m_state->changed.notify_all();
    return true;
}

bool CTimer::stop(bool wait)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const bool wasStarted = m_state->started;
    m_state->started = false;
    ++m_state->generation;
    m_state->changed.notify_all();
    if (wait && m_state->thread.joinable() && m_state->thread.get_id() != std::this_thread::get_id())
        m_state->changed.wait(lock, [this] { return !m_state->inCallback; });
    // False when nothing was scheduled, for instance after a one-time callback has returned.
    return wasStarted;
}

bool CTimer::isStarted() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->started;
}

const std::string &CTimer::name() const { return m_state->name; }

} // namespace Brask
} // namespace Tarvex
