#pragma once

#include "KeltoLogic/IKeltoLogic.h"

#include <mutex>
#include <vector>

namespace KeltoLogicDetail {

// Observers of one module. Delivery holds a lock that removal also takes, so an observer that
// unregisters (in its destructor, say) waits until a callback running on it has returned.
class ObserverSet
{
public:
    int Add(KeltoLogic::IKeltoLogicObserver *observer);
    int Remove(KeltoLogic::IKeltoLogicObserver *observer);
    int Count();
    void Clear();
    // Runs on the library thread.
    void Deliver(const KeltoLogic::LogicMessage &message, bool response);

private:
    bool Holds(KeltoLogic::IKeltoLogicObserver *observer);

    std::mutex m_mutex;
    std::vector<KeltoLogic::IKeltoLogicObserver *> m_observers;
    std::recursive_mutex m_delivering;
};

} // namespace KeltoLogicDetail
