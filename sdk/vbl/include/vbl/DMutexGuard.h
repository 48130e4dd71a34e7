#pragma once

#include "vbl/DMutex.h"

namespace vbl {

// Holds a DMutex for the guard's scope.
class DMutexGuard
{
public:
    explicit DMutexGuard(DMutex &mutex)
        : m_mutex(mutex)
    {
        m_mutex.Lock();
    }
    ~DMutexGuard() { m_mutex.Unlock(); }
    DMutexGuard(const DMutexGuard &) = delete;
    DMutexGuard &operator=(const DMutexGuard &) = delete;

private:
    DMutex &m_mutex;
};

} // namespace vbl
