/*
 * Calls registered observer pointers one after another for each message. Two locks share the work:
 * m_mutex guards the list for brief reads and writes, while m_delivering is held through a whole
 * delivery and by removals. Where both are needed, m_delivering is taken first.
 */
#include "ObserverSet.h"

#include <algorithm>

namespace KeltoLogicDetail {

using KeltoLogic::IKeltoLogicObserver;

int ObserverSet::Add(IKeltoLogicObserver *observer)
{
    if (!observer)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return -1;
    m_observers.push_back(observer);
    return 0;
}

int ObserverSet::Remove(IKeltoLogicObserver *observer)
{
    // Taken before m_mutex, the same order as in Deliver. Being recursive, it lets a callback
    // remove an observer on the delivering thread without a deadlock.
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found == m_observers.end())
        return -1;
    m_observers.erase(found);
    return 0;
}

int ObserverSet::Count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_observers.size());
}

void ObserverSet::Clear()
{
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observers.clear();
}

bool ObserverSet::Holds(IKeltoLogicObserver *observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void ObserverSet::Deliver(const KeltoLogic::LogicMessage &message, bool response)
{
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::vector<IKeltoLogicObserver *> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Callbacks run on this copy with m_mutex released, so they may call Add or Count; an
        // observer added meanwhile is not part of this round.
        observers = m_observers;
    }
    for (IKeltoLogicObserver *observer : observers) {
        // An earlier callback may have removed this observer.
        if (!Holds(observer))
            continue;
        if (response)
            observer->ResponseEvent(message);
        else
            observer->NotifyEvent(message);
    }
}

} // namespace KeltoLogicDetail
