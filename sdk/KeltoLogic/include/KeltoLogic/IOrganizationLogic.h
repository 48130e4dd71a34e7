#pragma once

#include "KeltoLogic/IKeltoLogic.h"

namespace KeltoLogic {

// Organisation module (number 1): groups, regions, devices and channels.
class IOrganizationLogic : public IKeltoLogic
{
public:
    // Display name (UTF-8) for one of the module's built-in items ("DefaultGroup", "DefaultRegion",
    // "Alarm in", "Alarm out", "Door"). 0 on success, -1 for a null or empty key.
    virtual int SetDefaultName(const char *szKey, const char *szName) = 0;
    // Prepares the module after its default names are set. 0 on success.
    virtual int InitModule() = 0;
    // Loads the organisation file (8-bit path; the format is the library's own). Returns 0 when the
    // request is accepted (-1 for a null or empty path); the outcome reaches the observers as
    // answer LOGIC_CODE_RELOAD.
    virtual int LoadOrganization(const char *szPath) = 0;
};

} // namespace KeltoLogic
