/*
 * Sends a dragged rectangle to the cloud control library and shows the failures it reports. The
 * first Location3D() call creates the library object and subscribes this handler to it.
 * Notifications are emitted again as a Qt signal, whose slot passes them to the listener.
 */
#include "PtzCtrl/NewPtzCtrl/CPtz3DLocation/CPtzOmbrikSDK3DLocation.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/PtzControlDll.h"
#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"
#include "PtzCtrl/NewPtzCtrl/PtzCloudFailure.h"

CPtzOmbrikSDK3DLocation::CPtzOmbrikSDK3DLocation(QObject *parent)
    : QObject(parent)
{
}

CPtzOmbrikSDK3DLocation::~CPtzOmbrikSDK3DLocation()
{
    // Null when Init() never ran. The observer is removed while both objects still exist.
    if (m_pPtzControl) {
        m_pPtzControl->RemovePtzControlObserver(this);
        delete m_pPtzControl;
    }
}

void CPtzOmbrikSDK3DLocation::Init()
{
    m_pPtzControl = new Fluxar::PtzControlDll;
    m_pPtzControl->AddPtzControlObserver(this);
    // A signal emitted from a thread other than the receiver's is queued, and queued arguments
    // need registered types.
    RegisterPtzMetaTypes();
    connect(this, &CPtzOmbrikSDK3DLocation::sgnPtzControlState, this, &CPtzOmbrikSDK3DLocation::onPtzControlState);
    m_bInit = true;
}

int CPtzOmbrikSDK3DLocation::Location3D(PTZ3DLocationParam &param)
{
    InitOnce();
    const PtzChannelInfo info = DeviceInfo();
    // A channel that is not taken ends here with -1; m_pNext is not asked.
    if (!PtzAcceptance::TakesCloud3D(info))
        return -1;
    Fluxar::Ptz3DLocateParam locate;
    // This route sends the rectangle's corners, not the centre and zoom the P2P handler uses.
    locate.x1 = param.nLeft;
    locate.y1 = param.nTop;
    locate.x2 = param.nRight;
    locate.y2 = param.nBottom;
    locate.deviceId = info.strDeviceId.toStdString();
    locate.token = LoginSession::Instance()->GetZylToken().toStdString();
    locate.channel = info.nChannelId;
    if (m_pPtzControl)
        m_pPtzControl->Ptz3DLocation(locate);
    return 0;
}

void CPtzOmbrikSDK3DLocation::OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param)
{
    if (param.kind == 3)
        emit sgnPtzControlState(param);
}

void CPtzOmbrikSDK3DLocation::onPtzControlState(const PtzControlParam &struParam)
{
    ShowPtzCloudFailure(m_pListener, struParam);
}
