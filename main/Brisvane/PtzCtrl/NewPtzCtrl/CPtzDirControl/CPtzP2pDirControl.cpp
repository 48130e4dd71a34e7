/*
 * Turns moves that TakesP2pMove accepts into messages and posts them to a queue; other moves go to
 * the next handler. The result is 0 in each case, so callers learn nothing about the outcome.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzP2pDirControl.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzP2pDirControl::CPtzP2pDirControl(QObject *parent)
    : QObject(parent)
{
}

// The queue is stopped here, before the members and bases are destroyed.
CPtzP2pDirControl::~CPtzP2pDirControl() { StopQueue(); }

void CPtzP2pDirControl::Init()
{
    InitLogin();
    m_bInit = true;
}

int CPtzP2pDirControl::DirControl(int nDirection, int nAction, int nSpeed)
{
    InitOnce();
    const PtzChannelInfo info = DeviceInfo();
    if (!PtzAcceptance::TakesP2pMove(info)) {
        PassOn(m_pNext, [&](CPtzDirControlBase *next) { return next->DirControl(nDirection, nAction, nSpeed); });
        return 0;
    }
    const bool stop = nAction == PtzActionStop;
    if (nDirection >= PtzDirUp && nDirection <= PtzDirRight) {
        auto *msg = new CP2pPTZControlMsg;
        msg->nCommand = nDirection; // the pad's first four codes are the device's
        msg->bStop = stop;
        msg->nParam = nSpeed;
        msg->target = TargetOf(info);
        Post(msg);
    } else if (nDirection >= PtzDirUpLeft && nDirection <= PtzDirDownRight) {
        static const unsigned int kDiagonal[] = { PTZ_UP_LEFT, PTZ_DOWN_LEFT, PTZ_UP_RIGHT, PTZ_DOWN_RIGHT };
        auto *msg = new CP2pPtzExtControlMsg;
        // Indexed by the distance from PtzDirUpLeft, so the table must keep the order of the pad's
        // diagonal codes. A direction outside both ranges posts nothing.
        msg->nCommand = kDiagonal[nDirection - PtzDirUpLeft];
        msg->nParam1 = nSpeed;
        msg->nParam2 = nSpeed;
        msg->nParam3 = 0;
        msg->nParam4 = stop ? 1 : 0;
        msg->bStop = stop;
        msg->target = TargetOf(info);
        Post(msg);
    }
    return 0;
}
