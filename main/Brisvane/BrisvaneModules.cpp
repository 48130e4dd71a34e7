/*
 * Builds the window's video views, dialogs and helpers on demand. The video views follow one
 * pattern with small differences: start the media library if there is none, leave if the view
 * exists, then construct it, hide it, hand over the library, create the panes and connect the
 * signals. If m_bTokenReady is already set, a view that works with tokens gets them at once;
 * otherwise OnLoginSuccess delivers them later. The record and shop-inspection views also bind
 * their PTZ panel again at every call.
 */
#include "Brisvane.h"

#include "Browser/CBrowser.h"
#include "CommonModule/PageOverlay.h"
#include "CommonModule/UserSettings.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/ExportPageCalls.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/CPublicManager.h"
#include "PublicManager/QWebDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"

namespace {

// The panes created up front in each of the record, live, point-of-sale and face views; the split
// is set separately afterwards.
constexpr int kPaneCount = 64;

// The overlay options of the user settings: channel name, device name, stream information and,
// where asked, the rule drawing.
void ApplyDisplayOptions(VideoManager *view, bool withIvs)
{
    // Reads the saved settings at the time of the call, so a new view starts with the current
    // options; later changes reach it through ApplyVideoShow. Without withIvs the rule drawing is
    // left as it is, not switched off.
    const VideoShowConfig show = UserSettings::Instance()->GetVideoShow();
    view->SetOsdLine1Visible(show.channelName);
    view->SetOsdLine2Visible(show.deviceName);
    view->SetOsdStreamInfoVisible(show.frameRate);
    if (withIvs)
        view->SetIvsVisible(show.ivsDraw);
}

} // namespace

void Brisvane::CreateRecordManager()
{
    // SetMediaLibrary further down takes m_pFluxar, so the library comes first. The test stands
    // outside the one for the view, so a call also starts a missing library when the view already
    // exists.
    if (!m_pFluxar)
        StartFluxar();
    if (!m_pRecordManager) {
        const VideoShowConfig show = UserSettings::Instance()->GetVideoShow();
        m_pRecordManager = new RecordManager(m_pCentralWidget, m_pBrowser, 1);
        LayOverPage(m_pRecordManager);
        // Parked with zero size at -200, -200, outside the visible part of the central widget,
        // until a real geometry is set.
        m_pRecordManager->SetWndGeometry(-200, -200, 0, 0);
        m_pRecordManager->hide();
        m_pRecordManager->SetMenuModule(1);
        m_pRecordManager->SetIvsVisible(show.ivsDraw);
        // The library is set before the panes are created; the live, point-of-sale and face views
        // keep the same order.
        m_pRecordManager->SetMediaLibrary(m_pFluxar);
        m_pRecordManager->CreatePlayWnds(kPaneCount, true);
        m_pRecordManager->SetCustomSplit(UserSettings::Instance()->GetVideoWndSplit().videoMonitor, true);
        m_pRecordManager->installEventFilter(this);
        // Comes after CreatePlayWnds, so the options are applied to a view that has its panes.
        ApplyDisplayOptions(m_pRecordManager, true);

        connect(m_pRecordManager, &VideoManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
        connect(m_pRecordManager, &RecordManager::sgnRecordConverToCircle, this, &Brisvane::OnRecordConverToCircle);
        // The connection is made only while the view is being built. A download centre created
        // afterwards is not connected by a later call, so it has to exist before the first one.
        if (m_pDownloadCenter)
            connect(m_pRecordManager, &RecordManager::sgnAddDownloadTask, m_pDownloadCenter,
                &QDownloadCenter::sgnAddDownloadTask);
        if (m_pRecordBackPtz)
            PtzPanelDock::ConnectPtzPanel(m_pRecordManager, m_pRecordBackPtz);

        // Login step 14 sets the tokens and the bar mode on a view that already exists; this
        // covers a view built after the login, which also gets the product name kept in the
        // window.
        if (m_bTokenReady) {
            m_pRecordManager->SetTitleStrings(m_strToken, m_strZylToken);
            m_pRecordManager->SetPlaybarMode(3);
            m_pRecordManager->SetProductName(m_strProductName);
        }
    }
    // Stands outside the block, so each call binds the panel with the token flag and account type
    // of the moment, also when the view was built under an earlier login.
    m_ptz.BindPtzPanel(m_pRecordBackPtz, m_pRecordManager, m_pCentralWidget, m_bTokenReady, m_nAccountType);
}

void Brisvane::CreateRealVideoManager()
{
    if (!m_pFluxar)
        StartFluxar();
    if (m_pRealVideoManager)
        return;
    m_pRealVideoManager = new RealVideoManager(m_pCentralWidget, m_pBrowser);
    LayOverPage(m_pRealVideoManager);
    m_pRealVideoManager->hide();
    m_pRealVideoManager->SetMediaLibrary(m_pFluxar, false);
    m_pRealVideoManager->CreatePlayWnds(kPaneCount, false);
    m_pRealVideoManager->SetContextMenuPolicy();
    // Concerns the panes made above, so it has to stay below CreatePlayWnds.
    m_pRealVideoManager->DisconnectPaneSignals();
    m_pRealVideoManager->SetSplit(4, true);
    m_pRealVideoManager->installEventFilter(this);
    // False leaves the live view's rule drawing alone. ApplyVideoShow leaves it out for this view
    // as well, and the two have to stay in step.
    ApplyDisplayOptions(m_pRealVideoManager, false);

    connect(m_pRealVideoManager, &VideoManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
    connect(m_pRealVideoManager, &RealVideoManager::sgnCircleConverToRecord, this, &Brisvane::OnCircleConverToRecord);
    connect(
        m_pRealVideoManager, &RealVideoManager::sgnCircleConfigDataUpdate, this, &Brisvane::OnCircleConfigDataUpdate);

    // For a view built after the login; one that existed before gets the same two calls in
    // OnLoginSuccess.
    if (m_bTokenReady) {
        m_pRealVideoManager->SetTitleStrings(m_strToken, m_strZylToken);
        m_pRealVideoManager->SetMode(3);
    }
}

void Brisvane::CreateKessorManager()
{
    if (!m_pFluxar)
        StartFluxar();
    if (m_pKessorManager)
        return;
    m_pKessorManager = new CKessorManager(m_pCentralWidget, m_pBrowser);
    LayOverPage(m_pKessorManager);
    m_pKessorManager->hide();
    m_pKessorManager->SetMediaLibrary(m_pFluxar);
    m_pKessorManager->CreatePlayWnds(kPaneCount, false);
    m_pKessorManager->SetCustomSplit(4, true);
    m_pKessorManager->installEventFilter(this);
    // Entered once the panes and the split are set; the user's overlay options follow, so they are
    // applied last.
    m_pKessorManager->EnterKessorMode();
    ApplyDisplayOptions(m_pKessorManager, false);

    connect(m_pKessorManager, &VideoManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);

    // Before a login nothing is passed, as the member texts may still be empty then; login step 20
    // delivers them to the existing view.
    if (m_bTokenReady)
        m_pKessorManager->SetUserToken(m_strToken, m_strZylToken);
}

void Brisvane::CreateFaceManager()
{
    if (!m_pFluxar)
        StartFluxar();
    if (m_pFaceManager)
        return;
    m_pFaceManager = new FaceManager(m_pCentralWidget, m_pBrowser, 4);
    LayOverPage(m_pFaceManager);
    m_pFaceManager->hide();
    m_pFaceManager->SetMediaLibrary(m_pFluxar, false);
    m_pFaceManager->CreatePlayWnds(kPaneCount, false);
    // The face view uses the same videoMonitor split setting as the record view, so a change of
    // that setting concerns both when they are built.
    m_pFaceManager->SetCustomSplit(UserSettings::Instance()->GetVideoWndSplit().videoMonitor, true);
    m_pFaceManager->installEventFilter(this);
    ApplyDisplayOptions(m_pFaceManager, false);

    connect(m_pFaceManager, &VideoManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
}

void Brisvane::CreateDeviceConfigure()
{
    if (!m_pFluxar)
        StartFluxar();
    if (m_pDeviceConfigure)
        return;
    // The configuration collaborator comes from m_collaborators, so whoever supplies that
    // structure decides what the dialog works with.
    m_pDeviceConfigure = new CDeviceConfigure(this, m_pBrowser, m_collaborators.deviceConfiguration);
    m_pDeviceConfigure->SetMediaLibrary(m_pFluxar);
}

void Brisvane::CreateExportPageCalls()
{
    if (m_pExportCalls)
        return;
    // The pointer to the download centre is handed over once, at construction, and the object is
    // not rebuilt; a centre created afterwards is not passed on by this method. The window goes in
    // twice, as the reference in front and as a pointer.
    m_pExportCalls = new ExportPageCalls(*this, m_pDownloadCenter, this, m_collaborators.timing.exportStallMs);
    connect(m_pExportCalls, &ExportPageCalls::sgnAddPicDownloadTask, this, &Brisvane::sgnAddPicDownloadTask);
}

void Brisvane::CreateInspectShopManager()
{
    if (!m_pFluxar)
        StartFluxar();
    // SetMediaLibrary below takes the message dialog together with the library, so both have to
    // exist before the manager is built.
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    // Remembered before the pointer is filled: the second block further down is for a new manager
    // alone, but has to wait until the panel binding, which runs at every call, is done.
    const bool created = !m_pInspectShopManager;
    if (created) {
        m_pInspectShopManager = new CVideoInspectShopManager(this, m_pBrowser);
        // What lies over the page is the record view inside the manager, so that widget is passed
        // and not the manager itself.
        LayOverPage(m_pInspectShopManager->GetRecordManager());
        m_pInspectShopManager->SetVideoWndGeometry(-200, -200, 0, 0);
        m_pInspectShopManager->SetMediaLibrary(m_pFluxar, m_pMessageWebDlg);
        m_pInspectShopManager->SetToolBarFlag(false);
        m_pInspectShopManager->SetWndSplit(UserSettings::Instance()->GetVideoWndSplit().videoPatrol, true);
        m_pInspectShopManager->HideVideoWnd();
        m_pInspectShopManager->installEventFilter(this);
        m_pInspectShopManager->SetIvsVisible(UserSettings::Instance()->GetVideoShow().ivsDraw);

        if (m_pDownloadCenter)
            connect(m_pInspectShopManager, &CVideoInspectShopManager::sgnAddDownloadTask, m_pDownloadCenter,
                &QDownloadCenter::sgnAddDownloadTask);
        connect(m_pInspectShopManager, &CVideoInspectShopManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
        connect(m_pInspectShopManager, &CVideoInspectShopManager::sgnShowMaskWidget, this, &Brisvane::OnShowMaskWidget);
        connect(m_pInspectShopManager, &CVideoInspectShopManager::sgnCustomMessageBoxResult, this,
            &Brisvane::onCustomMessageBoxResult);
        if (m_pVideoShopPtz)
            PtzPanelDock::ConnectPtzPanel(m_pInspectShopManager, m_pVideoShopPtz);
    }
    // Needs no null test for the manager, since the block above has built it if it was missing.
    m_ptz.BindPtzPanel(
        m_pVideoShopPtz, m_pInspectShopManager->GetVideoManager(), m_pCentralWidget, m_bTokenReady, m_nAccountType);

    if (created) {
        // The fish-eye panel is wired to the manager in both directions: a model chosen in the
        // panel goes to the manager, and the manager tells the panel the model of the current
        // window. The connections sit inside the test, so an existing panel is not connected
        // twice.
        if (!m_pFishWnd) {
            m_pFishWnd = new QFishWnd(m_pCentralWidget);
            LayOverPage(m_pFishWnd);
            connect(m_pFishWnd, &QFishWnd::sgnShow, &m_ptz, &PtzPanelDock::OnFishWndShow);
            // A strip 205 wide and 30 high at the left edge, its top 60 above the bottom: a
            // contents height of 800 gives y = 740 and leaves 30 free below it. The height is read
            // once, at creation, so a later resize has to place the panel anew.
            m_pFishWnd->setGeometry(0, contentsRect().height() - 60, 205, 30);
            m_pFishWnd->hide();
            connect(m_pFishWnd, &QFishWnd::sgnFishEyeModelChanged, m_pInspectShopManager,
                &CVideoInspectShopManager::OnFishEyeModelChanged);
            connect(m_pInspectShopManager, &CVideoInspectShopManager::sgnSetCurWndFishModel, m_pFishWnd,
                &QFishWnd::OnSetCurWndFishModel);
            m_pFishWnd->installEventFilter(this);
        }
        if (m_bTokenReady)
            m_pInspectShopManager->SetLoginInfo(m_strToken, m_strZylToken);
    }
}

namespace {

// One trace manager (logistics or video trace); both are built the same way.
LogisticsInfoTracingManager *BuildTraceManager(Brisvane *window, CBrowser *page, Fluxar::IFluxar *library,
    bool tokensReady, const QString &token, const QString &zylToken)
{
    // Connects no signals: each caller stores the manager in its own member and adds the
    // connections itself.
    auto *manager = new LogisticsInfoTracingManager(window, page);
    LayOverPage(manager->GetRecordManager());
    manager->SetMediaLibrary(library);
    if (tokensReady)
        manager->SetUserToken(token, zylToken);
    // Hidden as the last step, so the finished manager stays out of sight until it is asked for.
    manager->Hide();
    return manager;
}

} // namespace

void Brisvane::CreateLogisticsTraceManager()
{
    if (!m_pFluxar)
        StartFluxar();
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    if (m_pLogisticsTraceManager)
        return;
    // CreateVideoTraceManager repeats these steps for its own instance; a connection added here is
    // likely needed there too.
    m_pLogisticsTraceManager = BuildTraceManager(this, m_pBrowser, m_pFluxar, m_bTokenReady, m_strToken, m_strZylToken);
    connect(m_pLogisticsTraceManager, &LogisticsInfoTracingManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
    connect(
        m_pLogisticsTraceManager, &LogisticsInfoTracingManager::sgnShowMaskWidget, this, &Brisvane::OnShowMaskWidget);
    if (m_pDownloadCenter)
        connect(m_pLogisticsTraceManager, &LogisticsInfoTracingManager::sgnAddDownloadTask, m_pDownloadCenter,
            &QDownloadCenter::sgnAddDownloadTask);
}

void Brisvane::CreateVideoTraceManager()
{
    if (!m_pFluxar)
        StartFluxar();
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    if (m_pVideoTraceManager)
        return;
    // A second instance of the same class in its own member, so the two traces keep separate
    // state. OnnMenuBtnClosed closes the detail of the logistics one alone.
    m_pVideoTraceManager = BuildTraceManager(this, m_pBrowser, m_pFluxar, m_bTokenReady, m_strToken, m_strZylToken);
    connect(m_pVideoTraceManager, &LogisticsInfoTracingManager::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
    connect(m_pVideoTraceManager, &LogisticsInfoTracingManager::sgnShowMaskWidget, this, &Brisvane::OnShowMaskWidget);
    if (m_pDownloadCenter)
        connect(m_pVideoTraceManager, &LogisticsInfoTracingManager::sgnAddDownloadTask, m_pDownloadCenter,
            &QDownloadCenter::sgnAddDownloadTask);
}

void Brisvane::CreateRemoteDoorPreview()
{
    if (!m_pFluxar)
        StartFluxar();
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    if (m_pRemoteDoorPreview)
        return;
    m_pRemoteDoorPreview = new CRemoteDoorPreviewWnd(m_pCentralWidget, m_pBrowser);
    // Its bar and frame lie over the page too, not only the picture.
    LayOverPage(m_pRemoteDoorPreview);
    m_pRemoteDoorPreview->SetMediaLibrary(m_pFluxar, m_pMessageWebDlg);
    m_pRemoteDoorPreview->hide();
    m_pRemoteDoorPreview->installEventFilter(this);
    connect(m_pRemoteDoorPreview, &CRemoteDoorPreviewWnd::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
    connect(m_pRemoteDoorPreview, &CRemoteDoorPreviewWnd::sgnCloseRemoteDoorPreview, this,
        &Brisvane::OnCloseRemoteDoorPreview);
    // SetUserName is given the two tokens here, as in login step 20.
    if (m_bTokenReady)
        m_pRemoteDoorPreview->SetUserName(m_strToken, m_strZylToken);
}

void Brisvane::CreateCarDetailDlg()
{
    if (!m_pFluxar)
        StartFluxar();
    if (m_pCarDetailDlg)
        return;
    // A dialog of the window with a single pane, not an overlay: it is not passed to LayOverPage,
    // and the browser reaches it through SetMediaLibrary instead of the constructor.
    m_pCarDetailDlg = new QCarDetailInfoDlg(this);
    m_pCarDetailDlg->hide();
    m_pCarDetailDlg->SetMediaLibrary(m_pBrowser, m_pFluxar);
    m_pCarDetailDlg->CreatePlayWnds(1);
    m_pCarDetailDlg->SetSplit(1, true);
    m_pCarDetailDlg->installEventFilter(this);
    if (m_bTokenReady)
        m_pCarDetailDlg->SetUserToken(m_strToken, m_strZylToken);
}

void Brisvane::CreatePublicManager()
{
    // There is no test for an existing manager, unlike in the other Create methods, so this is
    // meant to be called once per window.
    m_pPublicManager = new CPublicManager(this);
    m_pPublicManager->SetWebView(m_pBrowser);
    connect(m_pPublicManager, &CPublicManager::sgnActivateMainWindow, this, &Brisvane::OnShowWindow);
}
