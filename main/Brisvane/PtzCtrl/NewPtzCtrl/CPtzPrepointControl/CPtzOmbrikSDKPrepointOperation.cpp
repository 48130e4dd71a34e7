/*
 * Goes to presets through the Fluxar control library and leaves the other preset operations to the
 * next handler in the chain. PrepointControl initialises on first use, turns away channels that
 * take no cloud presets, then either forwards the request or fills the location parameters for the
 * library. The library answers through the observer callback, which re-emits the answer as a
 * signal whose slot shows failures to the listener.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzOmbrikSDKPrepointOperation.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/PtzControlDll.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"
#include "PtzCtrl/NewPtzCtrl/PtzCloudFailure.h"
#include "vbl/DPrintLog.h"

namespace {
const int kGoToPresetKind = 4;
}

CPtzOmbrikSDKPrepointOperation::CPtzOmbrikSDKPrepointOperation(QObject *parent)
    : QObject(parent)
{
}

CPtzOmbrikSDKPrepointOperation::~CPtzOmbrikSDKPrepointOperation()
{
    // The pointer stays null when Init never ran. The observer is removed before the delete, while
    // the library object can still be called.
    if (m_pPtzControl) {
        m_pPtzControl->RemovePtzControlObserver(this);
        delete m_pPtzControl;
    }
}

void CPtzOmbrikSDKPrepointOperation::Init()
{
    m_pPtzControl = new Fluxar::PtzControlDll;
    m_pPtzControl->AddPtzControlObserver(this);
    // Qt must know the parameter type to copy it into a queued call, which the connection below
    // becomes when the signal is emitted on another thread.
    RegisterPtzMetaTypes();
    connect(this, &CPtzOmbrikSDKPrepointOperation::sgnPtzControlState, this,
        &CPtzOmbrikSDKPrepointOperation::onPtzControlState);
    m_bInit = true;
}

int CPtzOmbrikSDKPrepointOperation::PrepointControl(Prepoint_Info_t &info, int nType)
{
    InitOnce();
    const PtzChannelInfo channel = DeviceInfo();
    if (!PtzAcceptance::TakesCloudPreset(channel))
        return -1;
    m_current = info;
    if (nType != PrepointGateway::OpLocate) {
        PassOn(m_pNext, [&](CPtzPrepointControlBase *next) { return next->PrepointControl(info, nType); });
        // The next handler's own result is dropped: 0 says only that there was a next handler.
        return m_pNext ? 0 : -1;
    }
    // A code such as "0" or "256" ends here with a notice and still returns 0, since the request
    // counts as handled.
    if (!PrepointGateway::PresetNumber(info.pointCode, nullptr)) {
        VBL_WARNING("go to preset refused: point code [%s]", info.pointCode.toUtf8().constData());
        if (m_pListener)
            m_pListener->ShowInformation(
                PrepointGateway::Tr("Notice"), PrepointGateway::Tr("Locate preset point failed!"), 0x400);
        return 0;
    }
    if (!m_pPtzControl)
        return 0;
    Fluxar::PtzPrepointLocationParam param;
    param.deviceId = m_current.deviceId.toStdString();
    param.token = LoginSession::Instance()->GetZylToken().toStdString();
    param.channel = m_current.channelId;
    param.presetIndex = m_current.pointCode.toStdString();
    param.accessSource = channel.nAccessSource;
    m_pPtzControl->PtzPrepointLocation(param);
    return 0;
}

void CPtzOmbrikSDKPrepointOperation::OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param)
{
    if (param.kind == kGoToPresetKind)
        emit sgnPtzControlState(param);
}

void CPtzOmbrikSDKPrepointOperation::onPtzControlState(const PtzControlParam &struParam)
{
    ShowPtzCloudFailure(m_pListener, struParam);
}
