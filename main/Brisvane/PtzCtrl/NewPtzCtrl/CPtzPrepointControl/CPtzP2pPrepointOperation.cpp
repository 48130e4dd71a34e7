#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzP2pPrepointOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzP2pPrepointOperation::CPtzP2pPrepointOperation(QObject *parent)
    : QObject(parent)
{
}

CPtzP2pPrepointOperation::~CPtzP2pPrepointOperation() { StopQueue(); }

void CPtzP2pPrepointOperation::Init()
{
    InitLogin();
    m_bInit = true;
}

int CPtzP2pPrepointOperation::PrepointControl(Prepoint_Info_t &info, int nType)
{
    InitOnce();
    if (!PtzAcceptance::TakesP2pPreset(DeviceInfo()))
        return PassOn(m_pNext, [&](CPtzPrepointControlBase *next) { return next->PrepointControl(info, nType); });
    Q_UNUSED(info);
    return 0;
}
