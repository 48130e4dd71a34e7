#pragma once

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <cstdint>
#include <vector>

namespace KeltoLogic {

// Access-control module: the sub-controllers of an access controller and their doors.
class IAccessControlLogic : public IKeltoLogic
{
public:
    // The records of the sub-controllers of those indexes ({-1}: all); answer 1181.
    virtual int QuerySubControllerInfo(std::int64_t iDeviceId, const std::vector<int> &indexes) = 0;
    // Their online states; answer 1182.
    virtual int QuerySubControllerStates(std::int64_t iDeviceId, const std::vector<int> &indexes) = 0;
    // Fetches a sub-controller's offline log: a failure answers 1188, the end is event 1054.
    virtual int SyncSubControllerOfflineLog(std::int64_t iDeviceId, int nIndex) = 0;
};

} // namespace KeltoLogic
