#pragma once

#include "KeltoLogic/IKeltoLogic.h"

namespace KeltoLogic {

class IOrganizationLogic;

// TV-wall module (number 4): walls, screens, windows and their sources.
class IVideoWallLogic : public IKeltoLogic
{
public:
    // The organisation module whose devices the walls use. 0 on success.
    virtual int SetOrganizationLogic(IOrganizationLogic *pOrganization) = 0;
};

} // namespace KeltoLogic
