#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzOmbrikSDKPrepointOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzOmbrikSDKPrepointOperation::CPtzOmbrikSDKPrepointOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzOmbrikSDKPrepointOperation::Init() { m_bInit = true; }

int CPtzOmbrikSDKPrepointOperation::PrepointControl(Prepoint_Info_t &info, int nType)
{
    InitOnce();
    if (!PtzAcceptance::TakesCloudPreset(DeviceInfo()))
        return -1;
    if (nType != 6)
        PassOn(m_pNext, [&](CPtzPrepointControlBase *next) { return next->PrepointControl(info, nType); });
    return 0;
}
