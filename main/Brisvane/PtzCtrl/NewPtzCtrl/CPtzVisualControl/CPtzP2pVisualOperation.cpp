/*
 * Queues a lens request as a message for the P2P thread, or hands it to the next handler when the
 * channel is not one for P2P moves.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzVisualControl/CPtzP2pVisualOperation.h"

#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"

CPtzP2pVisualOperation::CPtzP2pVisualOperation(QObject *parent)
    : QObject(parent)
{
}

// Stopped while the object is still whole, because QueueListener is overridden in this class.
CPtzP2pVisualOperation::~CPtzP2pVisualOperation() { StopQueue(); }

void CPtzP2pVisualOperation::Init()
{
    InitLogin();
    m_bInit = true;
}

int CPtzP2pVisualOperation::VisualControl(bool bStop, Quor_PTZ_ControlType command)
{
    InitOnce();
    const PtzChannelInfo info = DeviceInfo();
    // Access source 0 with an ability text containing "PT" is passed on too.
    if (!PtzAcceptance::TakesP2pMove(info)) {
        PassOn(m_pNext, [&](CPtzVisualControlBase *next) { return next->VisualControl(bStop, command); });
        return 0;
    }
    auto *msg = new CP2pPTZControlMsg;
    msg->nCommand = command;
    msg->bStop = bStop;
    msg->nParam = 0;
    msg->target = TargetOf(info);
    Post(msg);
    return 0;
}
