#pragma once

#include "Harlo/IVantelGeneralModule.h"
#include "VantelModule.h"

namespace Vantel {

class CVantelEntity;

// The simulated general module: JSON requests are journaled and answered with message 3.
class CVantelGeneralModule : public CVantelModule<IVantelGeneralModule>
{
public:
    explicit CVantelGeneralModule(CVantelEntity &entity);

    int ReservedGeneralSlot3() override;
    int SendJsonRequest(const vbl::Json::Value &request, int nType, void *pReserved) override;

private:
    CVantelEntity &m_entity;
};

} // namespace Vantel
