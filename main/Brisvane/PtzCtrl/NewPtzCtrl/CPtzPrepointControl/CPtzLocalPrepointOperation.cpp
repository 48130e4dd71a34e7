#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzLocalPrepointOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzLocalPrepointOperation::CPtzLocalPrepointOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzLocalPrepointOperation::Init() { m_bInit = true; }

int CPtzLocalPrepointOperation::PrepointControl(Prepoint_Info_t &info, int nType)
{
    InitOnce();
    Q_UNUSED(info);
    Q_UNUSED(nType);
    return 0;
}
