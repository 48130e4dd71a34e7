#pragma once

#include "Brisvane.h"
#include "Browser/TrilateralWebSocketClient.h"
#include "DownCenter/ExportPageCalls.h"

#include <QDir>

// The program's own collaborators of a window, but for the failure files of device batches: they go
// to the test's own folder (the working folder), not beside the program.
inline BrisvaneCollaborators TestCollaborators()
{
    BrisvaneCollaborators collaborators;
    collaborators.deviceConfiguration.failLogFolder = QDir::current().absoluteFilePath(QStringLiteral("log"));
    return collaborators;
}

// The same on a primary screen of that available area.
inline BrisvaneCollaborators OnScreen(const QRect &availableArea)
{
    BrisvaneCollaborators collaborators = TestCollaborators();
    collaborators.primaryScreenArea = availableArea;
    return collaborators;
}

#ifdef NIMBREL_SHIPPED_DIR
#include "TempProgramFolder.h"

#include <QFile>

// The split layout files the program ships, put into the program folder the window reads them from.
inline bool InstallShippedSplitLayouts(const TempProgramFolder &folder)
{
    for (const char *name : { "VideoWndSplit.xml", "RecordWndSplit.xml" }) {
        QFile shipped(QStringLiteral(NIMBREL_SHIPPED_DIR "/") + QLatin1String(name));
        if (!shipped.open(QIODevice::ReadOnly))
            return false;
        folder.writeFile(QLatin1String(name), shipped.readAll());
    }
    return true;
}
#endif

// Reads and writes the main window's members for the tests: BrisvaneTestAccess::m_pBrowser(window)
// names the member of the same name.
struct BrisvaneTestAccess
{
#define BRISVANE_MEMBER(name)                                                                                          \
    static auto &name(Brisvane &window) { return window.name; }
    BRISVANE_MEMBER(m_pSdkEntity)
    BRISVANE_MEMBER(m_pOrgLogic)
    BRISVANE_MEMBER(m_pWallLogic)
    BRISVANE_MEMBER(m_pOrlimbInstance)
    BRISVANE_MEMBER(m_pOrlimbComponent)
    BRISVANE_MEMBER(m_pDecoderPage)
    BRISVANE_MEMBER(m_pVideoWallPage)
    BRISVANE_MEMBER(m_pCentralWidget)
    BRISVANE_MEMBER(m_pMessageWebDlg)
    BRISVANE_MEMBER(m_pRecordManager)
    BRISVANE_MEMBER(m_pRealVideoManager)
    BRISVANE_MEMBER(m_pKessorManager)
    BRISVANE_MEMBER(m_pFaceManager)
    BRISVANE_MEMBER(m_pDownloadCenter)
    BRISVANE_MEMBER(m_pBrowser)
    BRISVANE_MEMBER(m_pBackWidget)
    BRISVANE_MEMBER(m_pTopToolbar)
    BRISVANE_MEMBER(m_pVideoShopPtz)
    BRISVANE_MEMBER(m_pRecordBackPtz)
    BRISVANE_MEMBER(m_pFishWnd)
    BRISVANE_MEMBER(m_pFluxar)
    BRISVANE_MEMBER(m_pAlarmBall)
    BRISVANE_MEMBER(m_pAlarmLinkDlg)
    BRISVANE_MEMBER(m_pCloseTimer)
    BRISVANE_MEMBER(m_pDeviceConfigure)
    BRISVANE_MEMBER(m_pFluxarThread)
    BRISVANE_MEMBER(m_pWaitLoading)
    BRISVANE_MEMBER(m_pMaskWidget)
    BRISVANE_MEMBER(m_pRemoteDoorPreview)
    BRISVANE_MEMBER(m_bLoggedIn)
    BRISVANE_MEMBER(m_bExitConfirmed)
    BRISVANE_MEMBER(m_bLoadingPending)
    BRISVANE_MEMBER(m_strZylToken)
    BRISVANE_MEMBER(m_strToken)
    BRISVANE_MEMBER(m_strCurrentMenuPath)
    BRISVANE_MEMBER(m_pCarDetailDlg)
    BRISVANE_MEMBER(m_bTokenReady)
    BRISVANE_MEMBER(m_nAccountType)
    BRISVANE_MEMBER(m_pPublicManager)
    BRISVANE_MEMBER(m_pInspectShopManager)
    BRISVANE_MEMBER(m_pLogisticsTraceManager)
    BRISVANE_MEMBER(m_pVideoTraceManager)
    BRISVANE_MEMBER(m_pHeartBeat)
    BRISVANE_MEMBER(m_strPendingMenuPath)
#undef BRISVANE_MEMBER

    // The window's timings, read when each request starts.
    static BrisvaneNetworkTiming &Timing(Brisvane &window) { return window.m_collaborators.timing; }

    // Pushed messages, the message ball, the alarm linkage dialog and the message centre.
    static AlarmMessageFlow *Alarms(Brisvane &window) { return &window.m_alarms; }
    // The PTZ and fish-eye panels' show types, kept by their dock.
    static PtzPanelDock *Ptz(Brisvane &window) { return &window.m_ptz; }
    static int m_nVideoShopPtzType(Brisvane &window) { return window.m_ptz.VideoShopShowType(); }
    static int m_nRecordBackPtzType(Brisvane &window) { return window.m_ptz.RecordBackShowType(); }
    static bool m_bFishPanelExpanded(Brisvane &window) { return window.m_ptz.IsFishPanelExpanded(); }
    // The local web-socket bridge's client, null while the bridge is closed.
    static TrilateralWebSocketClient *m_pTrilateral(Brisvane &window) { return window.m_bridge.Client(); }
    static void OpenTrilateral(Brisvane &window) { window.m_bridge.OpenTrilateral(); }
    // The edit-picture dialog's calls.
    static EditPicturePageCalls *EditPicture(Brisvane &window) { return &window.m_editPicture; }

    // The module object of the export and download calls, made when missing.
    static ExportPageCalls *Exports(Brisvane &window) { return window.m_exportCalls.Get(); }

    // The id the window's next notice or reply will carry.
    static int NextEnvelopeId(Brisvane &window)
    {
        RpcEnvelopeCounter copy = window.m_envelopeCounter;
        return copy.Next();
    }
};
