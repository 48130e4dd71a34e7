#include "VantelEntity.h"

#include "vbl/CallJournal.h"

#include <algorithm>

namespace Vantel {

CVantelModule::CVantelModule(int id)
    : m_id(id)
{
}

int CVantelModule::RegisterCallback(VantelCallback pfnCallback, void *pUser)
{
    vbl::sim::RecordCall(
        "Vantel::IVantelModule::RegisterCallback", std::to_string(m_id) + ", " + vbl::sim::PointerArg(pUser));
    if (!pfnCallback)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Registration registration { pfnCallback, pUser };
    if (std::find(m_registrations.begin(), m_registrations.end(), registration) == m_registrations.end())
        m_registrations.push_back(registration);
    return 0;
}

int CVantelModule::UnRegisterCallback(VantelCallback pfnCallback, void *pUser)
{
    vbl::sim::RecordCall(
        "Vantel::IVantelModule::UnRegisterCallback", std::to_string(m_id) + ", " + vbl::sim::PointerArg(pUser));
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_registrations.begin(), m_registrations.end(), Registration { pfnCallback, pUser });
    if (found == m_registrations.end())
        return -1;
    m_registrations.erase(found);
    return 0;
}

void CVantelModule::Deliver(const VantelCBMessage &message)
{
    std::lock_guard<std::recursive_mutex> delivering(m_delivering);
    std::vector<Registration> registrations;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        registrations = m_registrations;
    }
    for (const Registration &registration : registrations) {
        {
            // A callback may have removed a later registration.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (std::find(m_registrations.begin(), m_registrations.end(), registration) == m_registrations.end())
                continue;
        }
        VantelCBMessage copy = message;
        registration.callback(m_id, &copy, registration.user);
    }
}

CVantelEntity::CVantelEntity()
{
    for (int id : { VANTEL_MODULE_GENERAL, VANTEL_MODULE_DEVICE, VANTEL_MODULE_CALL })
        m_modules[id] = std::make_unique<CVantelModule>(id);
}

CVantelEntity::~CVantelEntity() { m_thread.Stop(); }

int CVantelEntity::Start(int nMode)
{
    vbl::sim::RecordCall("Vantel::IVantelEntity::Start", std::to_string(nMode));
    m_thread.Start();
    return 0;
}

IVantelModule *CVantelEntity::GetModule(int nModuleId)
{
    vbl::sim::RecordCall("Vantel::IVantelEntity::GetModule", std::to_string(nModuleId));
    auto found = m_modules.find(nModuleId);
    return found == m_modules.end() ? nullptr : found->second.get();
}

int CVantelEntity::Stop()
{
    vbl::sim::RecordCall("Vantel::IVantelEntity::Stop");
    m_thread.Stop();
    return 0;
}

bool CVantelEntity::IsStarted() const { return m_thread.IsRunning(); }

std::thread::id CVantelEntity::ServiceThreadId() const { return m_thread.Id(); }

bool CVantelEntity::Post(int moduleId, const VantelCBMessage &message)
{
    auto found = m_modules.find(moduleId);
    if (found == m_modules.end())
        return false;
    CVantelModule *module = found->second.get();
    return m_thread.Post([module, message] { module->Deliver(message); });
}

void CVantelEntity::WaitDelivered() { m_thread.WaitIdle(); }

} // namespace Vantel
