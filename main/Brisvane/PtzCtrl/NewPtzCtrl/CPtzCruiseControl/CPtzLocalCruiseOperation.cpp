/*
 * Answers a cruise request with -1 and leaves its arguments untouched; the only state it changes
 * is the initialisation flag.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzLocalCruiseOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzLocalCruiseOperation::CPtzLocalCruiseOperation(QObject *parent)
    : QObject(parent)
{
}

void CPtzLocalCruiseOperation::Init() { m_bInit = true; }

int CPtzLocalCruiseOperation::CruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType)
{
    InitOnce();
    Q_UNUSED(pCruiseSetWidget);
    Q_UNUSED(info);
    Q_UNUSED(nType);
    return -1;
}
