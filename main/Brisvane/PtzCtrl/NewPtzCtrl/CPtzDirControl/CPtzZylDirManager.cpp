/*
 * Steers a camera through the Fluxar control object and repeats a held move from a timer.
 * handDirRequest checks the camera's abilities, fills the parameters and hands them over; the
 * result comes back through the observer, crosses a queued signal and is settled in
 * onPtzControlState. Only a cloud timeout on the first try is sent again.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzZylDirManager.h"

#include "CommonModule/LoginSession.h"
#include "Fluxar/PtzControlDll.h"
#include "PtzCtrl/NewPtzCtrl/PtzAcceptance.h"
#include "vbl/DPrintLog.h"

#include <QTimer>

namespace {
// Leaves 1500 ms of each 5000 ms move for the renewal to arrive.
const int kRenewMs = 3500;
const char *const kMoveDuration = "5000";
const char *const kStopDuration = "100";
const char *const kCloudTimeout = "JW1001";
} // namespace

CPtzZylDirManager::CPtzZylDirManager(QObject *parent)
    : CPtzDirMover(parent)
    , m_pPtzControl(new Fluxar::PtzControlDll)
    , m_pTimer(new QTimer(this))
{
    // Needed before the queued connection below can deliver: Qt copies a queued argument and must
    // know its type.
    RegisterPtzMetaTypes();
    m_pPtzControl->AddPtzControlObserver(this);
    m_pTimer->setObjectName("repeatTimer");
    m_pTimer->setInterval(kRenewMs);
    connect(m_pTimer, &QTimer::timeout, this, &CPtzZylDirManager::OnTimeOut);
    connect(this, &CPtzZylDirManager::sgnPtzControlState, this, &CPtzZylDirManager::onPtzControlState,
        Qt::QueuedConnection);
}

CPtzZylDirManager::~CPtzZylDirManager()
{
    m_pTimer->stop();
    m_pPtzControl->RemovePtzControlObserver(this);
    delete m_pPtzControl;
}

bool CPtzZylDirManager::IsIdle() const
{
    if (!m_bIdle)
        VBL_PROGRESS("get ptz idle false");
    return m_bIdle;
}

int CPtzZylDirManager::handDirRequest(int nDirection, int nAction, int nSpeed)
{
    // Either ability is enough, and the test covers stops as well as moves.
    if (!PtzAcceptance::Has(m_channelInfo, "PT") && !PtzAcceptance::Has(m_channelInfo, "PTZ")) {
        Refused();
        return -1;
    }
    Fluxar::PtzParam param;
    if (nAction == PtzActionStop) {
        m_pTimer->stop();
        param.duration = kStopDuration;
        param.x = param.y = 0;
    } else {
        if (!PtzAcceptance::DirectionSpeeds(nDirection, double(nSpeed), &param.x, &param.y)) {
            Refused();
            return -1;
        }
        m_pTimer->start(kRenewMs);
        param.duration = kMoveDuration;
    }
    param.zoom = 1.0;
    // Recorded only once the request is accepted, so a refused one leaves the previous direction,
    // action and speed in place for the timer and the result.
    m_nCurDirection = nDirection;
    m_nCurStatus = nAction;
    m_nCurSpeed = nSpeed;
    param.deviceId = m_channelInfo.strDeviceId.toStdString();
    param.channel = m_channelInfo.nChannelId;
    param.token = LoginSession::Instance()->GetZylToken().toStdString();
    param.operation = "move";
    m_pPtzControl->PtzControl(param);
    return 0;
}

void CPtzZylDirManager::OnTimeOut()
{
    if (m_nCurStatus != PtzActionStart)
        return;
    VBL_PROGRESS("here OnTimeOut start handleDirRequest");
    SendCurrent();
}

void CPtzZylDirManager::OnPtzControlObserverNotify(const Fluxar::PtzControlParam &param)
{
    // The queued signal moves the result into this object's own thread, where its state and timer
    // may be touched.
    if (param.kind == 0)
        emit sgnPtzControlState(param);
}

void CPtzZylDirManager::onPtzControlState(PtzControlParam struParam)
{
    if (m_nRetry == 0) {
        // JW1001 alone earns a second try; other errors with -1 finish the request at once, and
        // for a stop also mark the mover idle.
        if (struParam.result == -1 && struParam.strErrorCode == kCloudTimeout) {
            VBL_PROGRESS("here first timeout m_nStatu[%d]", m_nCurStatus);
            SendCurrent();
            m_nRetry = 1;
        } else if (struParam.result == -1) {
            if (m_nCurStatus == PtzActionStop)
                m_bIdle = true;
            VBL_PROGRESS(
                "here first get error[%d] struParam.strErrorCode[%s]", m_nCurStatus, struParam.strErrorCode.c_str());
            Finish();
        } else if (struParam.result == 0) {
            if (m_nCurStatus == PtzActionStop)
                m_bIdle = true;
            Finish();
        }
        return;
    }
    // The result of the resend closes the request whatever its value.
    if (m_nCurStatus == PtzActionStop)
        m_bIdle = true;
    Finish();
    if (struParam.result == -1)
        VBL_PROGRESS("here get second request err");
}
