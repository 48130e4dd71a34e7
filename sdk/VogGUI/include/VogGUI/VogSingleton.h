/*
 * Creates one T on first use and returns the same pointer to later callers, checking an atomic
 * pointer before and after taking a lock.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <memory>

namespace VogGUI {

template <class T>
class VogSingleton
{
public:
    static T *Instance()
    {
        T *p = s_instance.load(std::memory_order_acquire);
        if (!p) {
            static QMutex mutex;
            QMutexLocker lock(&mutex);
            p = s_instance.load(std::memory_order_relaxed);
            if (!p) {
                static std::unique_ptr<T> holder(new T);
                p = holder.get();
                // Pairs with the acquire load above, so a thread that skips the lock sees a fully
                // constructed T.
                s_instance.store(p, std::memory_order_release);
            }
        }
        return p;
    }

private:
    static std::atomic<T *> s_instance;
};

template <class T>
std::atomic<T *> VogSingleton<T>::s_instance{nullptr};

} // namespace VogGUI
