#pragma once

#include "Harlo/VantelCallDefine.h"
#include "vbl/Json.h"

namespace Vantel {

// The general module (VANTEL_MODULE_GENERAL). IVantelEntity::GetModule hands it out as an
// IVantelModule; the general module number stands for this interface.
class IVantelGeneralModule : public IVantelModule
{
public:
    virtual int ReservedGeneralSlot3() = 0;
    // Sends a JSON request of that type; its answer arrives as message 3 on the module's
    // callbacks. 0 or a negative code.
    virtual int SendJsonRequest(const vbl::Json::Value &request, int nType, void *pReserved) = 0;
};

} // namespace Vantel
