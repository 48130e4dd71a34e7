#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Fluxar {

// Observers of one source. Calls run under the list's lock, so Remove returns only after a call
// in progress on another thread has ended and no later call reaches the removed observer. The
// lock is recursive: an observer may remove itself from within its callback.
template <typename Observer> class ObserverList
{
public:
    void Add(Observer *observer)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void Remove(Observer *observer)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    void Clear()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_observers.clear();
    }
    // Calls f(observer) for each observer while the list is open.
    template <typename F> void Notify(F f)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_closed)
            return;
        const std::vector<Observer *> observers = m_observers;
        for (Observer *observer : observers) {
            if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
                f(observer);
        }
    }
    // Like Notify, but only while the list is still open since the Open that began that
    // generation: a notice posted for one session never reaches the next.
    template <typename F> void NotifyIn(std::uint64_t generation, F f)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_generation == generation)
            Notify(f);
    }
    // No call starts after Close returns (until Open).
    void Close()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_closed = true;
    }
    void Open()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_closed = false;
        ++m_generation;
    }
    std::uint64_t Generation()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_generation;
    }

private:
    std::recursive_mutex m_mutex;
    std::vector<Observer *> m_observers;
    bool m_closed = false;
    std::uint64_t m_generation = 0;
};

} // namespace Fluxar
