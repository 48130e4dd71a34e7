#pragma once

#include "Harlo/IVantelEntity.h"
#include "VantelCallbackRegistry.h"
#include "VantelScript.h"
#include "vbl/DTaskThread.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Vantel {

class CVantelEntity : public IVantelEntity
{
public:
    CVantelEntity();
    ~CVantelEntity() override;

    int Start(int nMode) override;
    IVantelModule *GetModule(int nModuleId) override;
    int Stop() override;

    bool IsStarted() const;
    std::thread::id ServiceThreadId() const;
    bool Post(int moduleId, sim::MessageFactory make);
    void WaitDelivered();

    int RegistrationCount(int moduleId) const;
    void HideModule(int moduleId);

    CVantelScript &Script() { return m_script; }
    // A module's result message: posted from the service thread after a short delay, or kept
    // while answers are held.
    void Answer(int moduleId, sim::MessageFactory make);
    void HoldAnswers(bool hold);
    std::size_t HeldAnswerCount() const;

private:
    struct Module
    {
        std::unique_ptr<IVantelModule> module;
        CVantelCallbackRegistry *registry = nullptr;
        bool hidden = false;
    };

    // How long the simulated server takes to answer.
    static constexpr std::chrono::milliseconds kAnswerDelay { 10 };

    std::map<int, Module> m_modules;
    CVantelScript m_script;
    mutable std::mutex m_answerMutex;
    bool m_holdAnswers = false;
    std::vector<std::pair<int, sim::MessageFactory>> m_heldAnswers;
    vbl::DTaskThread m_thread;
};

} // namespace Vantel
