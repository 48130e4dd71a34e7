#pragma once

#include <mutex>

namespace vbl {

// Re-entrant mutex: the thread that holds it may take it again (a listener called under it may
// call back into its owner); it is free once every Lock has its Unlock.
class DMutex
{
public:
    DMutex() = default;
    DMutex(const DMutex &) = delete;
    DMutex &operator=(const DMutex &) = delete;

    void Lock() { m_mutex.lock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

} // namespace vbl
