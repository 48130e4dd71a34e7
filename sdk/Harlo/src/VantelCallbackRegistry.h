#pragma once

#include "Harlo/Sim.h"
#include "Harlo/VantelDefine.h"

#include <mutex>
#include <vector>

namespace Vantel {

// The callbacks registered on one module, and their calls on the service thread.
class CVantelCallbackRegistry
{
public:
    explicit CVantelCallbackRegistry(int moduleId);

    int Register(VantelCallback pfnCallback, void *pUser);
    int UnRegister(VantelCallback pfnCallback, void *pUser);
    int Count() const;

    // Runs on the entity's service thread: each callback gets its own copy of the message.
    void Deliver(const sim::MessageFactory &make);

private:
    struct Registration
    {
        VantelCallback callback;
        void *user;
        bool operator==(const Registration &other) const { return callback == other.callback && user == other.user; }
    };

    int m_moduleId;
    mutable std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    // Held while callbacks run, so that removing a registration waits for a running callback.
    std::recursive_mutex m_delivering;
};

} // namespace Vantel
