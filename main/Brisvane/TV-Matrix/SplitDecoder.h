#pragma once

#include <KeltoLogic/IOrganizationLogic.h>

#include <cstdint>

// A decoder of the split kind that offers no free window layout: its windows come from split
// modes only, it drives one wall, a screen is bound to it once, and its power and scenes go
// screen by screen. Nothing is known without the organisation.
inline bool IsSplitOnlyDecoder(KeltoLogic::IOrganizationLogic *organization, std::int64_t device)
{
    return organization && organization->GetDeviceType(device) == KeltoLogic::DEVICE_TYPE_NVD
        && !organization->HasFreeWindowLayout(device);
}
