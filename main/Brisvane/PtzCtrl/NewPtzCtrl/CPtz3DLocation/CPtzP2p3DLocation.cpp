/*
 * Turns a dragged rectangle into a queued command for a P2P camera, or passes the request to the
 * next handler when the channel is not one it takes.
 */
#include "PtzCtrl/NewPtzCtrl/CPtz3DLocation/CPtzP2p3DLocation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzP2p3DLocation::CPtzP2p3DLocation(QObject *parent)
    : QObject(parent)
{
}

// Stopped here because the QueueListener() override is gone once the base destructors run.
CPtzP2p3DLocation::~CPtzP2p3DLocation() { StopQueue(); }

void CPtzP2p3DLocation::Init()
{
    InitLogin();
    m_bInit = true;
}

int CPtzP2p3DLocation::Location3D(PTZ3DLocationParam &param)
{
    InitOnce();
    const PtzChannelInfo info = DeviceInfo();
    if (!PtzAcceptance::TakesP2p3D(info)) {
        if (!m_pNext)
            return -1;
        PassOn(m_pNext, [&](CPtz3DLocationBase *next) { return next->Location3D(param); });
        return 0;
    }
    auto *msg = new CP2pPtzExt2ControlMsg;
    msg->target = TargetOf(info);
    msg->nCommand = PTZ_3D_LOCATION;
    msg->nParam1 = param.nCenterX;
    msg->nParam2 = param.nCenterY;
    msg->nParam3 = param.nZoom;
    msg->nParam4 = 0;
    Post(msg);
    return 0;
}
