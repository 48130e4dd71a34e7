#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QObject>
#include <QPointer>

class CPtz3DLocationBase;
class CPtzCruiseControlBase;
class CPtzDirControlBase;
class CPtzOmbrikSDK3DLocation;
class CPtzOmbrikSDKCruiseOperation;
class CPtzOmbrikSDKDirControl;
class CPtzOmbrikSDKPrepointOperation;
class CPtzOmbrikSDKVisualOparetion;
class CPtzLocalCruiseOperation;
class CPtzLocalPrepointOperation;
class CPtzP2p3DLocation;
class CPtzP2pCruiseOperation;
class CPtzP2pDirControl;
class CPtzP2pPrepointOperation;
class CPtzP2pVisualOperation;
class CPtzPrepointControlBase;
class CPtzVisualControlBase;
class IPtzControlListener;
class QCruiseSetWidget;
class VideoManager;

// Builds the five handler chains of a PTZ dock, keeps the channel record of the view's active
// pane and passes the dock's and the panel's requests to the chain heads while that pane plays.
class CPtzCtrlManager : public QObject
{
    Q_OBJECT
public:
    CPtzCtrlManager(QObject *parent, IPtzControlListener *listener);

    void SetVideoManager(VideoManager *videoManager) { m_pVideoManager = videoManager; }
    void SetVideoInfo(int status, QString deviceId, int channel, QString userName, QString password, QString token);
    int DirControl(int nDirection, int nAction, int nSpeed);
    int Location3D(PTZ3DLocationParam &param);

    PtzChannelInfo ChannelInfo() const { return m_channelInfo; }

public slots:
    void OnPrepointControl(Prepoint_Info_t &info, int nType);
    void OnCruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int nType);
    void OnPtzVisualControl(bool bStop, Quor_PTZ_ControlType command);
    void OnDeviceInfoChanged(QString strDevice, int nChannelId, QString userName, QString passwd);
    // The panel asks the user for the device account: the camera refused the stored one.
    void OnAccountAsked();

private:
    // A preset or cruise command: one that is being carried out, or one that waits for the device
    // account its login asked for. Moves and lens commands never wait: a press and its release
    // belong together, and the user presses again.
    struct OneShotCommand
    {
        enum Kind
        {
            None,
            Preset,
            Cruise
        } kind
            = None;
        QString deviceId;
        int channel = -1;
        Prepoint_Info_t preset;
        Cruiset_Info_t cruise;
        int type = 0;
        QPointer<QCruiseSetWidget> editor; // the cruise editor that asked, while it exists
        bool fromEditor = false;
    };
    OneShotCommand Command(OneShotCommand::Kind kind, int type) const;
    // Carries out the command that waited, once the new account is in place.
    void CarryOut(OneShotCommand command);

    // A view whose active pane plays.
    bool Playing() const;
    void PushDeviceInfo();

    VideoManager *m_pVideoManager = nullptr;
    IPtzControlListener *m_pListener = nullptr;
    PtzChannelInfo m_channelInfo;
    OneShotCommand m_inFlight;
    OneShotCommand m_waiting;
    CPtzOmbrikSDKDirControl *m_pOmbrikDirControl = nullptr;
    CPtzP2pDirControl *m_pP2pDirControl = nullptr;
    CPtzP2pPrepointOperation *m_pP2pPrepoint = nullptr;
    CPtzLocalPrepointOperation *m_pLocalPrepoint = nullptr;
    CPtzOmbrikSDKPrepointOperation *m_pOmbrikPrepoint = nullptr;
    CPtzOmbrikSDKVisualOparetion *m_pOmbrikVisual = nullptr;
    CPtzP2pVisualOperation *m_pP2pVisual = nullptr;
    CPtzOmbrikSDK3DLocation *m_pOmbrik3DLocation = nullptr;
    CPtzP2p3DLocation *m_pP2p3DLocation = nullptr;
    CPtzOmbrikSDKCruiseOperation *m_pOmbrikCruise = nullptr;
    CPtzLocalCruiseOperation *m_pLocalCruise = nullptr;
    CPtzP2pCruiseOperation *m_pP2pCruise = nullptr;
};
