/*
 * Keeps a module's callback registrations and passes messages to them in registration order. The
 * list has its own short lock, while a second, recursive lock is held for a whole delivery, so
 * callbacks can change the list while they run. Where both are needed, the delivery lock comes
 * first.
 */
#include "VantelCallbackRegistry.h"

#include <algorithm>

namespace Vantel {

CVantelCallbackRegistry::CVantelCallbackRegistry(int moduleId)
    : m_moduleId(moduleId)
{
}

// Registering the same callback and user pair again succeeds without a second entry; the same
// callback with another user is separate.
int CVantelCallbackRegistry::Register(VantelCallback pfnCallback, void *pUser)
{
    vbl::sim::RecordCall(
        "Vantel::IVantelModule::RegisterCallback", std::to_string(m_moduleId) + ", " + vbl::sim::PointerArg(pUser));
    if (!pfnCallback)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Registration registration { pfnCallback, pUser };
    if (std::find(m_registrations.begin(), m_registrations.end(), registration) == m_registrations.end())
        m_registrations.push_back(registration);
    return 0;
}

int CVantelCallbackRegistry::UnRegister(VantelCallback pfnCallback, void *pUser)
{
    vbl::sim::RecordCall(
        "Vantel::IVantelModule::UnRegisterCallback", std::to_string(m_moduleId) + ", " + vbl::sim::PointerArg(pUser));
    // Waits for a delivery on another thread, so the caller must not hold a lock its callbacks
    // need. Being recursive, it lets a callback unregister itself.
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_registrations.begin(), m_registrations.end(), Registration { pfnCallback, pUser });
    if (found == m_registrations.end())
        return -1;
    m_registrations.erase(found);
    return 0;
}

int CVantelCallbackRegistry::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_registrations.size());
}

void CVantelCallbackRegistry::Deliver(const sim::MessageFactory &make)
{
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::vector<Registration> registrations;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Callbacks added during this delivery start with the next message.
        registrations = m_registrations;
    }
    for (const Registration &registration : registrations) {
        {
            // A callback may have removed a later registration.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (std::find(m_registrations.begin(), m_registrations.end(), registration) == m_registrations.end())
                continue;
        }
        const std::shared_ptr<VantelCBMessage> copy = make();
        if (copy)
            registration.callback(m_moduleId, copy.get(), registration.user);
    }
}

} // namespace Vantel
