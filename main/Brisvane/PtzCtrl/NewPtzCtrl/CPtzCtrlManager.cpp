/*
 * Builds five chains of PTZ handlers and sends each request to the first handler of its chain, but
 * only while the active pane plays. SetVideoInfo and OnDeviceInfoChanged renew one channel record
 * and push it to the five chain heads, so handlers work with the record pushed last. A preset or
 * cruise command is kept in m_inFlight for the length of its call. If the account is asked for
 * during that call, the copy moves to m_waiting, and OnDeviceInfoChanged queues it to be carried
 * out again.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzCtrlManager.h"

#include "PtzCtrl/NewPtzCtrl/CPtz3DLocation/CPtzOmbrikSDK3DLocation.h"
#include "PtzCtrl/NewPtzCtrl/CPtz3DLocation/CPtzP2p3DLocation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzLocalCruiseOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzOmbrikSDKCruiseOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzP2pCruiseOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzOmbrikSDKDirControl.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzP2pDirControl.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzLocalPrepointOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzOmbrikSDKPrepointOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzP2pPrepointOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzVisualControl/CPtzOmbrikSDKVisualOparetion.h"
#include "PtzCtrl/NewPtzCtrl/CPtzVisualControl/CPtzP2pVisualOperation.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "VideoWnd/VideoManager.h"

namespace {
const int kPlaying = 3;
// Cruise types and preset types are numbered separately: 3 is a stop on close for a cruise but an
// add for a preset.
const int kCruiseStopOnClose = 3;
const int kAddPreset = 3;

template <typename Handler> Handler *Make(QObject *parent, IPtzControlListener *listener)
{
    // The handler becomes a QObject child of the manager, so Qt deletes it and the raw pointers
    // need no delete here.
    auto *handler = new Handler(parent);
    handler->SetListener(listener);
    return handler;
}
} // namespace

CPtzCtrlManager::CPtzCtrlManager(QObject *parent, IPtzControlListener *listener)
    : QObject(parent)
    , m_pListener(listener)
{
    m_pP2pDirControl = Make<CPtzP2pDirControl>(this, listener);
    m_pOmbrikDirControl = Make<CPtzOmbrikSDKDirControl>(this, listener);
    m_pP2pDirControl->SetNext(m_pOmbrikDirControl);

    m_pP2pPrepoint = Make<CPtzP2pPrepointOperation>(this, listener);
    m_pLocalPrepoint = Make<CPtzLocalPrepointOperation>(this, listener);
    m_pOmbrikPrepoint = Make<CPtzOmbrikSDKPrepointOperation>(this, listener);
    // The order of the links is the order of choice: P2P first, then Ombrik, then local. A new
    // handler in front must also become the head that PushDeviceInfo and OnPrepointControl use.
    m_pP2pPrepoint->SetNext(m_pOmbrikPrepoint);
    m_pOmbrikPrepoint->SetNext(m_pLocalPrepoint);

    m_pP2pVisual = Make<CPtzP2pVisualOperation>(this, listener);
    m_pOmbrikVisual = Make<CPtzOmbrikSDKVisualOparetion>(this, listener);
    m_pP2pVisual->SetNext(m_pOmbrikVisual);

    m_pOmbrik3DLocation = Make<CPtzOmbrikSDK3DLocation>(this, listener);
    m_pP2p3DLocation = Make<CPtzP2p3DLocation>(this, listener);
    m_pP2p3DLocation->SetNext(m_pOmbrik3DLocation);

    m_pOmbrikCruise = Make<CPtzOmbrikSDKCruiseOperation>(this, listener);
    m_pLocalCruise = Make<CPtzLocalCruiseOperation>(this, listener);
    m_pP2pCruise = Make<CPtzP2pCruiseOperation>(this, listener);
    m_pP2pCruise->SetNext(m_pOmbrikCruise);
    m_pOmbrikCruise->SetNext(m_pLocalCruise);
}

// Also false without a video manager, which is why callers may use m_pVideoManager unchecked once
// this returns true.
bool CPtzCtrlManager::Playing() const { return m_pVideoManager && m_pVideoManager->GetCurrentVideoState() == kPlaying; }

void CPtzCtrlManager::PushDeviceInfo()
{
    m_pP2pDirControl->SetDeviceInfo(m_channelInfo);
    m_pP2pPrepoint->SetDeviceInfo(m_channelInfo);
    m_pP2pVisual->SetDeviceInfo(m_channelInfo);
    m_pP2p3DLocation->SetDeviceInfo(m_channelInfo);
    m_pP2pCruise->SetDeviceInfo(m_channelInfo);
}

// The unnamed status and channel arguments are ignored: the channel is read from the video
// manager, or is -1 when there is none.
void CPtzCtrlManager::SetVideoInfo(int, QString deviceId, int, QString userName, QString password, QString token)
{
    if (!m_pP2pDirControl)
        return;
    PtzChannelInfo info;
    info.strChnAbility = m_pVideoManager ? m_pVideoManager->GetCurrentChnAbility() : QString();
    info.nAccessSource = m_pVideoManager ? m_pVideoManager->GetCurrentAccessSource() : 0;
    info.strDeviceId = deviceId;
    info.nChannelId = m_pVideoManager ? m_pVideoManager->GetCurrentChannlID() : -1;
    info.strToken = token;
    info.strPassWord = password;
    info.strUser = userName;
    // A waiting command belongs to one device channel. Going from channel 1 to channel 2 of the
    // same device drops it, while a new password for the same channel leaves it waiting.
    if (info.strDeviceId != m_channelInfo.strDeviceId || info.nChannelId != m_channelInfo.nChannelId)
        m_waiting = OneShotCommand();
    m_channelInfo = info;
    PushDeviceInfo();
}

void CPtzCtrlManager::OnDeviceInfoChanged(QString strDevice, int nChannelId, QString userName, QString passwd)
{
    // An account for a pane that is no longer the current one must not overwrite the record.
    if (strDevice != m_channelInfo.strDeviceId || nChannelId != m_channelInfo.nChannelId)
        return;
    m_channelInfo.strPassWord = passwd;
    m_channelInfo.strUser = userName;
    PushDeviceInfo();
    // The command that asked for the account is what the user wanted done: it goes out with the new
    // account once the panel has handed that on (a refusal asks again, and the command waits again).
    if (m_waiting.kind == OneShotCommand::None || m_waiting.deviceId != strDevice || m_waiting.channel != nChannelId)
        return;
    // Copied and cleared before queueing, so a second account change arriving before the queued
    // call cannot send the command twice.
    const OneShotCommand command = m_waiting;
    m_waiting = OneShotCommand();
    QMetaObject::invokeMethod(
        this, [this, command] { CarryOut(command); }, Qt::QueuedConnection);
}

// Works only when called directly from within the handler's call: a queued delivery would come
// after m_inFlight has been reset and find nothing to keep.
void CPtzCtrlManager::OnAccountAsked()
{
    // Only a command carried out right now asked: the P2P moves ask from their own threads, later.
    if (m_inFlight.kind != OneShotCommand::None)
        m_waiting = m_inFlight;
}

CPtzCtrlManager::OneShotCommand CPtzCtrlManager::Command(OneShotCommand::Kind kind, int type) const
{
    OneShotCommand command;
    command.kind = kind;
    command.deviceId = m_channelInfo.strDeviceId;
    command.channel = m_channelInfo.nChannelId;
    command.type = type;
    return command;
}

// Takes its own copy because the calls below reset m_waiting and take the preset or cruise by
// non-const reference.
void CPtzCtrlManager::CarryOut(OneShotCommand command)
{
    // The pane may have changed between queueing and this call, so the target is compared once
    // more.
    if (command.deviceId != m_channelInfo.strDeviceId || command.channel != m_channelInfo.nChannelId)
        return;
    // If the editor was closed meanwhile, its QPointer is null while fromEditor is still true, and
    // the cruise is dropped. A cruise asked for without an editor still goes out, with a null
    // pointer.
    if (command.kind == OneShotCommand::Preset) {
        OnPrepointControl(command.preset, command.type);
    } else if (command.kind == OneShotCommand::Cruise && (!command.fromEditor || command.editor)) {
        OnCruiseControl(command.editor, command.cruise, command.type);
    }
}

int CPtzCtrlManager::DirControl(int nDirection, int nAction, int nSpeed)
{
    if (!Playing() || !m_pP2pDirControl)
        return -1;
    return m_pP2pDirControl->DirControl(nDirection, nAction, nSpeed);
}

int CPtzCtrlManager::Location3D(PTZ3DLocationParam &param)
{
    if (!Playing() || !m_pP2p3DLocation)
        return -1;
    return m_pP2p3DLocation->Location3D(param);
}

void CPtzCtrlManager::OnPrepointControl(Prepoint_Info_t &info, int nType)
{
    // Starts as not taken, so an add requested while nothing plays also reaches AddPrepointFailed
    // below.
    int taken = -1;
    // A newer command replaces the waiting one, even if the newer one cannot be sent.
    m_waiting = OneShotCommand();
    if (Playing() && m_pP2pPrepoint) {
        info.channelId = m_pVideoManager->GetCurrentChannlID();
        // Recorded after the channel is filled in and before the handler runs, since the account
        // may be asked for inside PrepointControl.
        m_inFlight = Command(OneShotCommand::Preset, nType);
        m_inFlight.preset = info;
        taken = m_pP2pPrepoint->PrepointControl(info, nType);
        m_inFlight = OneShotCommand();
    }
    // An add that no handler took is never answered: the panel lets go of the row it keeps for it.
    if (taken != 0 && nType == kAddPreset && m_pListener)
        m_pListener->AddPrepointFailed();
}

void CPtzCtrlManager::OnCruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType)
{
    m_waiting = OneShotCommand();
    if (!Playing() || !m_pP2pCruise)
        return;
    // A stop on close keeps the channel its caller put in info; other types get the channel of the
    // current pane.
    if (nType != kCruiseStopOnClose)
        info.channelId = m_pVideoManager->GetCurrentChannlID();
    m_inFlight = Command(OneShotCommand::Cruise, nType);
    m_inFlight.cruise = info;
    m_inFlight.editor = pCruiseSetWidget;
    m_inFlight.fromEditor = pCruiseSetWidget != nullptr;
    m_pP2pCruise->CruiseControl(pCruiseSetWidget, info, nType);
    m_inFlight = OneShotCommand();
}

// Leaves m_waiting and m_inFlight alone, so a lens press while the user types the account does not
// discard a waiting preset or cruise.
void CPtzCtrlManager::OnPtzVisualControl(bool bStop, Quor_PTZ_ControlType command)
{
    if (!Playing() || !m_pP2pVisual)
        return;
    m_pP2pVisual->VisualControl(bStop, command);
}
