#pragma once

#include "VantelCallbackRegistry.h"

namespace Vantel {

// A module of the stand-in: the interface it offers plus the registration of callbacks.
template <typename Interface> class CVantelModule : public Interface
{
public:
    explicit CVantelModule(int id)
        : m_registry(id)
    {
    }

    int RegisterCallback(VantelCallback pfnCallback, void *pUser) override
    {
        return m_registry.Register(pfnCallback, pUser);
    }
    int UnRegisterCallback(VantelCallback pfnCallback, void *pUser) override
    {
        return m_registry.UnRegister(pfnCallback, pUser);
    }

    CVantelCallbackRegistry &Registry() { return m_registry; }

private:
    CVantelCallbackRegistry m_registry;
};

} // namespace Vantel
