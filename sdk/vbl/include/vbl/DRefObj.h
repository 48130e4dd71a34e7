#pragma once

#include <atomic>

namespace vbl {

// Base of objects shared through DRef. The count starts at 0: the first DRef takes the object,
// and the last one to let go deletes it. Counting is atomic, so holders may live on any thread.
// Classes that reach this base along several paths inherit it virtually.
class DRefObj
{
public:
    DRefObj() = default;
    // A copy is a new object with no holders of its own.
    DRefObj(const DRefObj &) { }
    DRefObj &operator=(const DRefObj &) { return *this; }
    virtual ~DRefObj() = default;

    long AddRef() const { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Deletes the object when this was the last holder; returns the holders left.
    long Release() const
    {
        const long left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    // Takes a hold only while someone else holds the object; false once the last holder has let
    // go (the object is being destroyed) or when no DRef ever took it.
    bool TryAddRef() const
    {
        long count = m_refCount.load(std::memory_order_relaxed);
        while (count > 0) {
            if (m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
                return true;
        }
        return false;
    }

    long RefCount() const { return m_refCount.load(std::memory_order_acquire); }

private:
    mutable std::atomic<long> m_refCount { 0 };
};

} // namespace vbl
