#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzP2pCruiseOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzP2pCruiseOperation::CPtzP2pCruiseOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzP2pCruiseOperation::Init() { m_bInit = true; }

int CPtzP2pCruiseOperation::CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType)
{
    InitOnce();
    Q_UNUSED(pCruiseSetWidget);
    Q_UNUSED(info);
    Q_UNUSED(nType);
    return PtzAcceptance::TakesP2pCruise(DeviceInfo()) ? 0 : -1;
}
