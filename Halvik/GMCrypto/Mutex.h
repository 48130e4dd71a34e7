#pragma once

#include <mutex>

namespace Tarvex {
namespace Halvik {

// A lock of the key-management client. The owning thread may take it again.
class IMyLock
{
public:
    virtual ~IMyLock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class Mutex : public IMyLock
{
public:
    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a lock for a scope.
class LockHolder
{
public:
    explicit LockHolder(IMyLock &lock)
        : m_lock(lock)
    {
        m_lock.lock();
    }
    ~LockHolder() { m_lock.unlock(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

private:
    IMyLock &m_lock;
};

} // namespace Halvik
} // namespace Tarvex
