/*
 * Turns the text calls of the page into work on the window and its modules. OnRPCcall parses a
 * call, RPCCallHandler gives it to m_router, and the router picks the handler that
 * RegisterPageCalls entered, so registration has to come before the first call. The placement
 * calls depend on each other through m_strCurrentMenuPath: PageNotifySwitchMoudle stores the
 * route, and PageSetWndRect compares it before it places the video shop or the playback view.
 * PageLoginUserInfo stores the account data and passes it on to the objects that exist by then.
 */
#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Browser/LocalFilePageCalls.h"
#include "Browser/PageCall.h"
#include "Browser/PageLog.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/PlatformOrigin.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/ExportPageCalls.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/CPublicManager.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Dialog/QVideoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishEyeSnapShot.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>

#include <initializer_list>

namespace {

const QLatin1String kVideoShopRoute("/evaluation/#/client/videoShop");
const QLatin1String kVideoPlayBackRoute("/basic/#/client/videoPlayBack");

} // namespace

void Brisvane::OnRPCcall(CBrowser *view, const QString &text)
{
    // The condition below fills this object from the text; a call that is not accepted there goes
    // no further.
    QJsonObject call;
    if (PAGELOG_ACCEPT_CALL(text, call))
        RPCCallHandler(view, call);
}

void Brisvane::RPCCallHandler(CBrowser *view, QJsonObject &call)
{
    // Every answer goes to the main page view, whichever view the call came through.
    Q_UNUSED(view);
    m_router.Route(PageCall::Take(call));
}

void Brisvane::RegisterPageCalls()
{
    // Registration hands over slots rather than finished modules, so filling the router does not
    // need the modules to exist; a slot makes its object when a call first needs it.
    m_modules.RegisterPageCalls(m_router);
    ExportPageCalls::RegisterPageCalls(m_router, m_exportCalls);
    CDeviceConfigure::RegisterPageCalls(m_router, m_deviceConfigure, *this);
    QFishEyeSnapShot::RegisterPageCalls(m_router, *this);
    QComVideoPlayDlg::RegisterPageCalls(m_router, *this);
    QVideoDlg::RegisterPageCalls(m_router, *this);
    AlarmMessageFlow::RegisterPageCalls(m_router, m_alarms);
    EditPicturePageCalls::RegisterPageCalls(m_router, m_editPicture);
    LocalFilePageCalls::RegisterPageCalls(m_router, *this);
    SettingsPageCalls::RegisterPageCalls(m_router, m_settings);
    UserGuideFlow::RegisterPageCalls(m_router, m_guide);

    // The window's own calls, with the parameters object of the call.
    const auto own = [this](void (Brisvane::*handler)(const QJsonObject &)) {
        // Adapts a member function to the router's handler form. Parameters that are not a JSON
        // object arrive as an empty object, so a handler must cope with missing keys. The inner
        // lambda copies the member pointer because it outlives this function.
        return [this, handler](const PageCall::Call &c) { (this->*handler)(c.params.toObject()); };
    };
    const auto add = [this](const char *method, PageRouter::Handler handler) {
        m_router.Add(QString::fromLatin1(method), std::move(handler));
    };

    // The flag is set first, so whatever reads it during OnLoginSuccess already finds the window
    // logged in. The token refresh starts last, which also restarts it after an earlier logout
    // stopped it.
    add("NotifyLoginSucc", [this](const PageCall::Call &c) {
        m_bLoggedIn = true;
        OnLoginSuccess(c.params.toObject());
        GetZylToken();
    });
    add("CloseApp", own(&Brisvane::PageCloseApp));
    add("NotifyLoginOut", [this](const PageCall::Call &) { DealWithLoginOut(); });
    // The spelling of a method name is part of the agreement with the page: changing it on this
    // side alone would leave the page's call without this handler.
    add("NotifySwitchMoudle", own(&Brisvane::PageNotifySwitchMoudle));
    add("UserInfoModify", own(&Brisvane::OnUserInfoModify));
    add("SetWndRect", own(&Brisvane::PageSetWndRect));
    // The method is registered but changes nothing; views are shown from PageSetWndRect, once
    // their place is known.
    add("ShowVideoWnd", [](const PageCall::Call &) {});
    add("CustomMessageToClient", own(&Brisvane::PageCustomMessageToClient));
    add("NewMessage", [this](const PageCall::Call &) {
        if (m_pTopToolbar)
            m_pTopToolbar->SetNewMessage(true);
    });
    // Works on the plain pointers instead of the slots, because a slot's Get would create a
    // manager just to hide it.
    add("HideVideoManagerWidegt", [this](const PageCall::Call &) {
        if (m_pInspectShopManager)
            m_pInspectShopManager->HideVideoWnd();
        if (m_pVideoShopPtz)
            m_pVideoShopPtz->hide();
        if (m_pFishWnd)
            m_pFishWnd->hide();
    });
    // With the path empty, a later SetWndRect for the video shop or the playback view no longer
    // matches its route and hides the view instead of placing it, until a route is stored again.
    add("CloseVideoShop", [this](const PageCall::Call &c) {
        m_strCurrentMenuPath.clear();
        if (m_pTopToolbar)
            m_pTopToolbar->menuBtnClosed(PageCall::TextOf(c.params.toObject(), "menuPath"));
    });
    add("LoginUserInfo", own(&Brisvane::PageLoginUserInfo));
    add("VogMessageNotify", [](const PageCall::Call &c) {
        VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(
            PageCall::TextOf(c.params.toObject(), "content"));
    });
}

// ---- page calls that place and switch the module views ----

void Brisvane::PageNotifySwitchMoudle(const QJsonObject &params)
{
    QString menuPath = PageCall::TextOf(params, "menuPath");
    // Drops the query so that the path can equal a route constant:
    // "/evaluation/#/client/videoShop?id=5" becomes "/evaluation/#/client/videoShop". A text
    // without a question mark stays whole.
    const QStringList parts = menuPath.split(QLatin1Char('?'), Qt::KeepEmptyParts);
    if (!parts.isEmpty())
        menuPath = parts.first();
    // Stored before the signal and SwitchModule, so that code run by either already sees the new
    // route.
    m_strCurrentMenuPath = menuPath;
    emit sgnSwitchMoudle(menuPath);
    SwitchModule(menuPath);
}

void Brisvane::PageSetWndRect(const QJsonObject &params)
{
    const int left = PageCall::CoordinateOf(params, "left");
    const int top = PageCall::CoordinateOf(params, "top");
    const int right = PageCall::CoordinateOf(params, "right");
    const int bottom = PageCall::CoordinateOf(params, "bottom");
    // The number comes from the page unchecked; one that matches no case below ends in the default
    // branch and places nothing.
    const auto module = static_cast<PageModule>(PageCall::IntOf(params, "module"));
    // Page coordinates start below the 60-pixel title bar.
    const int y = top + 60;
    // Width and height are differences of page edges, so the title bar offset does not enter them:
    // left 200, top 40, right 1000, bottom 640 gives y 100, width 800 and height 600.
    const int w = right - left;
    const int h = bottom - top;
    // The module views live in the central widget, inside the window's resize strip.
    const int windowWidth = contentsRect().width();
    const int windowHeight = contentsRect().height();
    // While the download centre is open, views are still placed but not shown, so they do not
    // cover it. A centre that was not created counts as hidden. isHidden looks at the widget's own
    // state, so an open centre still counts as open when only its parent is hidden.
    const bool centreHidden = !m_pDownloadCenter || m_pDownloadCenter->isHidden();

    switch (module) {
    case PageModule::InspectShop:
        // A rectangle can arrive when another route is current; showing the view then would put it
        // over the wrong page, so an existing one is hidden and none is created.
        if (m_strCurrentMenuPath != kVideoShopRoute) {
            if (m_pInspectShopManager)
                m_pInspectShopManager->HideVideoWnd();
            return;
        }
        // Get creates the manager when needed and keeps it in m_pInspectShopManager, which is why
        // that pointer is used below without a null check.
        m_modules.inspectShop.Get()->SetVideoWndGeometry(left, y, w, h);
        if (centreHidden) {
            m_pInspectShopManager->ShowVideoWnd();
            if (m_pVideoShopPtz)
                m_pVideoShopPtz->show();
        }
        break;
    case PageModule::LogisticsTrace:
    // Both modules use the same class but separate objects; only the slot that is chosen gets
    // asked, so the other object is not created here.
    case PageModule::VideoTrace: {
        LogisticsInfoTracingManager *trace
            = module == PageModule::LogisticsTrace ? m_modules.logisticsTrace.Get() : m_modules.videoTrace.Get();
        trace->SetGeometry(left, y, w, h);
        if (centreHidden)
            trace->Show();
        break;
    }
    case PageModule::Playback:
        if (m_strCurrentMenuPath != kVideoPlayBackRoute) {
            if (m_pRecordManager)
                m_pRecordManager->hide();
            return;
        }
        // The page's right and bottom edges are not used: the view runs to the window's right
        // edge. With contents of 1280 x 800, left 200 and top 0, it is 1080 x 740 at (200, 60).
        m_modules.record.Get()->SetWndGeometry(left, y, windowWidth - left, windowHeight - 60);
        if (m_pRecordManager->GetMenuModule() == 1 && centreHidden) {
            m_pRecordManager->show();
            if (m_pRecordBackPtz)
                m_pRecordBackPtz->show();
        }
        // The live view is sized along with playback, over the full width from 0, but it is not
        // shown here.
        m_modules.realVideo.Get()->SetWndGeometry(0, y, windowWidth, windowHeight - 60);
        break;
    case PageModule::Face:
    case PageModule::Kessor: {
        // The casts to the shared base give both branches one type; without them the conditional
        // would not compile for two different classes.
        VideoManager *view = module == PageModule::Face ? static_cast<VideoManager *>(m_modules.face.Get())
                                                        : static_cast<VideoManager *>(m_modules.kessor.Get());
        view->SetWndGeometry(left, y, w, h);
        if (centreHidden)
            view->show();
        break;
    }
    // The wall and the decoder have empty makers in the module registry, so a slot could not
    // create them; they are placed only if they already exist, and their visibility is left alone.
    case PageModule::VideoWall:
        if (m_pVideoWallPage)
            m_pVideoWallPage->setGeometry(left, y, windowWidth - left, windowHeight - 60);
        break;
    case PageModule::Decoder:
        if (m_pDecoderPage)
            m_pDecoderPage->setGeometry(left, y, windowWidth - left, windowHeight - 60);
        break;
    case PageModule::DoorStation:
        // Placed as the panel's own call places it.
        m_modules.doorPreview.Get()->PlaceOnPage(left, top, right, bottom);
        break;
    default:
        break;
    }
}

// ---- the draft-saved menu switch and the user information ----

void Brisvane::PageCustomMessageToClient(const QJsonObject &params)
{
    // The page has saved its draft: the menu the user clicked meanwhile opens now.
    if (PageCall::TextOf(params, "type") == QLatin1String("SwitchMenuAndSaveDraftSucc"))
        clickMenu(QString(), m_strPendingMenuPath);
}

void Brisvane::PageLoginUserInfo(const QJsonObject &params)
{
    const QString userName = PageCall::TextOf(params, "userName");
    const QString password = PageCall::TextOf(params, "password");
    // The round trip through the local 8-bit encoding loses characters which that encoding cannot
    // hold; where it is UTF-8, the name stays as it was.
    const QString productName = QString::fromLocal8Bit(PageCall::TextOf(params, "productName").toLocal8Bit());
    const int baseProductType = PageCall::IntOf(params, "baseProductType");
    const QString instructionsUrl = PageCall::TextOf(params, "instructionsUrl");

    // The path is simply appended to the platform address, so the slash between them must come
    // from one of the two.
    m_strManualUrl = instructionsUrl.isEmpty() ? LocalConfig::Instance()->GetWebDlgUrl()
                                               : LocalConfig::Instance()->GetPlatformUrl() + instructionsUrl;
    // The address goes to the system's handler: a page's path that leads off the platform (a user
    // name, another host, another scheme) opens nothing.
    if (!instructionsUrl.isEmpty() && !PlatformOrigin::IsPlatformUrl(m_strManualUrl)) {
        VBL_WARNING("manual path not on the platform: ignored");
        m_strManualUrl.clear();
    }

    // Works on a copy of the stored user and writes it back: an empty name or password from the
    // page keeps the earlier value, while the product name and type below are replaced even when
    // empty.
    LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    if (!userName.isEmpty())
        user.userName = userName;
    if (!password.isEmpty())
        user.password = password;
    LoginSession::Instance()->SetUserInfo(user);

    m_strProductName = productName;
    m_nBaseProductType = baseProductType;
    m_strLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    // Takes the merged name from the session copy, so an empty name in the call does not wipe the
    // one shared by the video views.
    VideoManager::SetSharedStrings(user.userName, m_strLoginTime);
    // Only objects that exist now are told; for later ones the name remains in m_strProductName.
    if (m_pDecoderPage)
        m_pDecoderPage->SetProductName(productName);
    if (m_pAlarmLinkDlg)
        m_pAlarmLinkDlg->SetEventPanelInfo(productName);
    if (m_pRecordManager)
        m_pRecordManager->SetProductName(productName);
    if (m_pDownloadCenter)
        m_pDownloadCenter->SetProductName(productName);
    if (m_pVideoWallPage)
        m_pVideoWallPage->SetCircleLoginInfo(userName, password);
}
