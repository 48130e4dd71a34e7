/*
 * Turns a zoom request into one call to the consumer cloud and brings the result back as a signal.
 * VisualControl builds the call from the active channel and the login token. The cloud's answer
 * enters at OnPtzControlObserverNotify, travels as sgnPtzControlState and ends in the failure
 * notice.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzVisualControl/CPtzOmbrikSDKVisualOparetion.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/PtzControlDll.h"
#include "PtzCtrl/NewPtzCtrl/PtzCloudFailure.h"

namespace {
const int kZoomDurationMs = 600000;
enum
{
    ZoomIn = 8,
    ZoomOut = 9,
    ZoomStop = 10
};
} // namespace

CPtzOmbrikSDKVisualOparetion::CPtzOmbrikSDKVisualOparetion(QObject *parent)
    : QObject(parent)
{
}

CPtzOmbrikSDKVisualOparetion::~CPtzOmbrikSDKVisualOparetion()
{
    // Null when Init has not run. The observer is taken off before the control that knows it is
    // deleted.
    if (m_pPtzControl) {
        m_pPtzControl->RemovePtzControlObserver(this);
        delete m_pPtzControl;
    }
}

void CPtzOmbrikSDKVisualOparetion::Init()
{
    m_pPtzControl = new Fluxar::PtzControlDll;
    m_pPtzControl->AddPtzControlObserver(this);
    // Registered before the connect: a result emitted on another thread is queued, and Qt then
    // needs the type by name.
    RegisterPtzMetaTypes();
    connect(this, &CPtzOmbrikSDKVisualOparetion::sgnPtzControlState, this,
        &CPtzOmbrikSDKVisualOparetion::onPtzControlState);
    m_bInit = true;
}

int CPtzOmbrikSDKVisualOparetion::VisualControl(bool bStop, Quor_PTZ_ControlType command)
{
    InitOnce();
    if (command != PTZ_ZOOM_IN && command != PTZ_ZOOM_OUT)
        return 0;
    const PtzChannelInfo info = DeviceInfo();
    Fluxar::PtzMoveParam param;
    param.deviceId = info.strDeviceId.toStdString();
    param.channel = info.nChannelId;
    param.token = LoginSession::Instance()->GetZylToken().toStdString();
    param.duration = kZoomDurationMs;
    // Stop wins over the direction: zoom in with bStop sends 10, without it 8; zoom out without it
    // sends 9.
    param.operation = bStop ? ZoomStop : command == PTZ_ZOOM_IN ? ZoomIn : ZoomOut;
    m_pPtzControl->PtzMoveControl(param);
    return 0;
}

void CPtzOmbrikSDKVisualOparetion::OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param)
{
    if (param.kind == 2)
        emit sgnPtzControlState(param);
}

void CPtzOmbrikSDKVisualOparetion::onPtzControlState(PtzControlParam struParam)
{
    ShowPtzCloudFailure(m_pListener, struParam);
}
