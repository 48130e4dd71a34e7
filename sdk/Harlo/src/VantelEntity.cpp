/*
 * Ties the simulated modules to one service thread and delivers their messages there. Messages
 * posted by a test go straight to the thread, whereas module results pass through Answer, which
 * delays them or keeps them while answers are held. The module map is filled in the constructor
 * and gains no entries later, so lookups need no lock; m_answerMutex guards the hidden flags and
 * the held answers.
 */
#include "VantelEntity.h"
#include "VantelCallModule.h"
#include "VantelGeneralModule.h"
#include "VantelModule.h"

#include "vbl/CallJournal.h"

namespace Vantel {

// Each registry pointer is taken before its module is moved into the map, since the local pointer
// is null afterwards. The module object itself stays where it is, so the registry pointer remains
// valid.
CVantelEntity::CVantelEntity()
{
    auto general = std::make_unique<CVantelGeneralModule>(*this);
    auto device = std::make_unique<CVantelModule<IVantelModule>>(VANTEL_MODULE_DEVICE);
    auto call = std::make_unique<CVantelCallModule>(*this);
    m_modules[VANTEL_MODULE_GENERAL].registry = &general->Registry();
    m_modules[VANTEL_MODULE_GENERAL].module = std::move(general);
    m_modules[VANTEL_MODULE_DEVICE].registry = &device->Registry();
    m_modules[VANTEL_MODULE_DEVICE].module = std::move(device);
    m_modules[VANTEL_MODULE_CALL].registry = &call->Registry();
    m_modules[VANTEL_MODULE_CALL].module = std::move(call);
}

// Queued tasks hold raw registry pointers, so the thread is stopped before the modules are
// destroyed.
CVantelEntity::~CVantelEntity() { m_thread.Stop(); }

// The mode is journaled and has no other effect.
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
    if (found == m_modules.end())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_answerMutex);
    return found->second.hidden ? nullptr : found->second.module.get();
}

int CVantelEntity::Stop()
{
    vbl::sim::RecordCall("Vantel::IVantelEntity::Stop");
    m_thread.Stop();
    return 0;
}

bool CVantelEntity::IsStarted() const { return m_thread.IsRunning(); }

std::thread::id CVantelEntity::ServiceThreadId() const { return m_thread.Id(); }

// Gives false for an unknown module or an empty factory. Hiding a module does not stop its
// messages, because the flag affects GetModule alone.
bool CVantelEntity::Post(int moduleId, sim::MessageFactory make)
{
    auto found = m_modules.find(moduleId);
    if (found == m_modules.end() || !make)
        return false;
    CVantelCallbackRegistry *registry = found->second.registry;
    return m_thread.Post([registry, make] { registry->Deliver(make); });
}

void CVantelEntity::WaitDelivered() { m_thread.WaitIdle(); }

int CVantelEntity::RegistrationCount(int moduleId) const
{
    auto found = m_modules.find(moduleId);
    return found == m_modules.end() ? -1 : found->second.registry->Count();
}

void CVantelEntity::HideModule(int moduleId)
{
    std::lock_guard<std::mutex> lock(m_answerMutex);
    auto found = m_modules.find(moduleId);
    if (found != m_modules.end())
        found->second.hidden = true;
}

void CVantelEntity::Answer(int moduleId, sim::MessageFactory make)
{
    {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        if (m_holdAnswers) {
            m_heldAnswers.emplace_back(moduleId, std::move(make));
            return;
        }
    }
    auto found = m_modules.find(moduleId);
    if (found == m_modules.end())
        return;
    CVantelCallbackRegistry *registry = found->second.registry;
    m_thread.Post([registry, make] {
        // The sleep runs on the service thread, so it also holds back whatever is queued behind:
        // two answers queued together arrive after about 10 and 20 ms.
        std::this_thread::sleep_for(kAnswerDelay);
        registry->Deliver(make);
    });
}

void CVantelEntity::HoldAnswers(bool hold)
{
    std::vector<std::pair<int, sim::MessageFactory>> released;
    {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        m_holdAnswers = hold;
        if (!hold)
            released.swap(m_heldAnswers);
    }
    // Released answers go through Post and skip the delay. With two waiting, the held count drops
    // from 2 to 0 and both are posted in the order they were made.
    for (auto &answer : released)
        Post(answer.first, std::move(answer.second));
}

std::size_t CVantelEntity::HeldAnswerCount() const
{
    std::lock_guard<std::mutex> lock(m_answerMutex);
    return m_heldAnswers.size();
}

} // namespace Vantel
