#pragma once

#include "vbl/DTaskThread.h"
#include "Harlo/IVantelEntity.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Vantel {

class CVantelModule : public IVantelModule
{
public:
    explicit CVantelModule(int id);

    int RegisterCallback(VantelCallback pfnCallback, void *pUser) override;
    int UnRegisterCallback(VantelCallback pfnCallback, void *pUser) override;

    // Runs on the entity's service thread.
    void Deliver(const VantelCBMessage &message);

private:
    struct Registration
    {
        VantelCallback callback;
        void *user;
        bool operator==(const Registration &other) const { return callback == other.callback && user == other.user; }
    };

    int m_id;
    std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    // Held while callbacks run, so that removing a registration waits for a running callback.
    std::recursive_mutex m_delivering;
};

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
    bool Post(int moduleId, const VantelCBMessage &message);
    void WaitDelivered();

private:
    std::map<int, std::unique_ptr<CVantelModule>> m_modules;
    vbl::DTaskThread m_thread;
};

} // namespace Vantel
