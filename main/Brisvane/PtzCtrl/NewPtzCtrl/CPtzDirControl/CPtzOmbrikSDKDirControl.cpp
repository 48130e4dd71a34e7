/*
 * Creates both movers in Init, picks one by access source for each request, and returns 0 even
 * when the request is dropped.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzOmbrikSDKDirControl.h"

#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzPassDirManager.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzZylDirManager.h"

CPtzOmbrikSDKDirControl::CPtzOmbrikSDKDirControl(QObject *parent)
    : QObject(parent)
{
}

void CPtzOmbrikSDKDirControl::Init()
{
    m_pZylDirManager = new CPtzZylDirManager(this);
    m_pPassDirManager = new CPtzPassDirManager(this);
    m_bInit = true;
}

int CPtzOmbrikSDKDirControl::DirControl(int nDirection, int nAction, int nSpeed)
{
    InitOnce();
    const PtzChannelInfo info = DeviceInfo();
    auto take = [&](auto *mover) {
        // A second start during a move fails both tests; a stop passes while the status is still
        // start, and startDirRequest holds it if a result is outstanding.
        if (mover->IsIdle() || (nAction == PtzActionStop && mover->GetStatus() == PtzActionStart))
            mover->startDirRequest(nDirection, nAction, nSpeed, info);
    };
    if (IsGatewayAccess(info.nAccessSource))
        take(m_pPassDirManager);
    else
        take(m_pZylDirManager);
    return 0;
}
