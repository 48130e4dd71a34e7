#pragma once

#include "Harlo/VantelDefine.h"

namespace Vantel {

// One connection context of the SDK with its modules. Made and released by VantelFactory.
class IVantelEntity
{
public:
    // Starts the entity's service thread; nMode 0 is the normal client mode. 0 on success.
    virtual int Start(int nMode) = 0;
    // The module of that number, or null when the entity has none. Valid until the entity is released.
    virtual IVantelModule *GetModule(int nModuleId) = 0;
    // Stops the service thread; callbacks end. 0 on success.
    virtual int Stop() = 0;

protected:
    virtual ~IVantelEntity() = default;
};

} // namespace Vantel
