#pragma once

#include "Orlimb/IOrlimbComponent.h"

namespace Pkr {

class COrlimbComponent;

// Owner of one client-initialisation component: deleting it releases the component.
class COrlimbInstance
{
public:
    COrlimbInstance();
    ~COrlimbInstance();
    COrlimbInstance(const COrlimbInstance &) = delete;
    COrlimbInstance &operator=(const COrlimbInstance &) = delete;

    // The component, or null when it could not be loaded. Valid while this instance lives.
    IOrlimbComponent *GetOrlimbInstance();

private:
    COrlimbComponent *m_pComponent = nullptr;
};

} // namespace Pkr
