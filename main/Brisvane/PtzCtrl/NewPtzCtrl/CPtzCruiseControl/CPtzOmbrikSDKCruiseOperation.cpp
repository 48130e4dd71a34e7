/*
 * Turns down cruise requests: CruiseControl() marks the handler initialised, ignores its arguments
 * and returns -1 without asking m_pNext.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzOmbrikSDKCruiseOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzOmbrikSDKCruiseOperation::CPtzOmbrikSDKCruiseOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzOmbrikSDKCruiseOperation::Init() { m_bInit = true; }

int CPtzOmbrikSDKCruiseOperation::CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType)
{
    InitOnce();
    Q_UNUSED(pCruiseSetWidget);
    Q_UNUSED(info);
    Q_UNUSED(nType);
    return -1;
}
