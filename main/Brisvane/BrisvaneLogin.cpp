/*
 * Takes the window into a user's session and out of it again. OnLoginSuccess unpacks the login
 * message and hands tokens, menus and account type to the session singletons and to the views that
 * already exist; DealWithLoginOut closes, resets or hides those views but keeps the pointers to
 * them. Both announce their numbered steps through NoteStep before the work, so the last one
 * reported tells where a run stopped. Views built between login and logout take their tokens from
 * the members set here, once m_bTokenReady is true. BridgeWindow lends the login flag and the
 * menus to the web-socket bridge.
 */
#include "Brisvane.h"

#include "Browser/CTopToolbar.h"
#include "Browser/MenuInfo.h"
#include "Browser/PageCall.h"
#include "Calvoro/CalvoroPrcoessManagerObj.h"
#include "CommonModule/CHeartBeartService.h"
#include "CommonModule/CPermissionManagement.h"
#include "CommonModule/CReportMsgManager.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/RequestSigner.h"
#include "CommonModule/SessionDialogs.h"
#include "CommonModule/UserSettings.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "vbl/DPrintLog.h"

#include <QJsonArray>
#include <QTimer>
#include <QVariantList>

// Login and logout, and what the web-socket bridge asks of the window.

namespace {

// Routes are looked up in the menu map by exact text, so a route changed on the web side has to be
// changed here too; one that is not in the map reads as a menu the account does not have.
const QLatin1String kAlarmCentreMenu("/alarm/#/client/infoCenter");
const QLatin1String kPatrolRecordMenu("/evaluation/#/client/patrolRecord");
const QLatin1String kCallRecordMenu("/community/#/client/callRecord");
const QLatin1String kTourConfigMenu("/basic/#/client/wheelPatrolConfig");
// The account type that has no intercom.
constexpr int kAccountWithoutIntercom = 3;

// Takes a member out of the login message: each is read exactly once.
QJsonValue TakeKey(QJsonObject &message, const char *key)
{
    // A missing member reads as an undefined value, which toString() turns into an empty text and
    // toArray() into an empty array, so text and list members need no check for presence.
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = message.value(name);
    message.remove(name);
    return value;
}

QVariantList TextList(const QJsonValue &value)
{
    // Anything but an array gives an empty list. An item that is not a string becomes an empty
    // text and keeps its place: "a", 5, "b" gives "a", "", "b".
    QVariantList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

} // namespace

void Brisvane::NoteStep(const char *step)
{
    // The callback is optional; with none set the steps pass without a report.
    if (m_collaborators.stepStarted)
        m_collaborators.stepStarted(QString::fromLatin1(step));
}

// ---- login and logout ----

void Brisvane::EndSessionDialogs()
{
    // The test picks out the exit question: a dialog whose parent is this window, and only while
    // m_bAskingToExit is set. Login and logout both end dialogs through here, so they treat that
    // question alike.
    SessionDialogs::End([this](const QWidget *dialog) { return m_bAskingToExit && dialog->parentWidget() == this; });
}

void Brisvane::OnLoginSuccess(const QJsonObject &params)
{
    // A copy, because TakeKey removes what it reads and params is const. A member taken a second
    // time would come back undefined, so values needed in later steps are kept in locals.
    QJsonObject message = params;

    // A login that replaces another user's session ends that session's questions first.
    if (m_bLoggedIn)
        EndSessionDialogs();
    // Has to stay below EndSessionDialogs: the old session's dialogs are ended before the new
    // session begins, so that the ending does not fall on the new one.
    SessionDialogs::Begin();

    NoteStep("login 1 read user");
    const QString userName = TakeKey(message, "userName").toString();
    const QString userType = TakeKey(message, "userType").toString();
    const QString userPhoto = TakeKey(message, "userPhoto").toString();
    const QString token = TakeKey(message, "token").toString();
    const QString logoImagePath = TakeKey(message, "logoImagePath").toString();
    const QString logoName = TakeKey(message, "logoName").toString();
    const int accountType = PageCall::IntOf(TakeKey(message, "accountType"));
    const int serviceTime = PageCall::IntOf(TakeKey(message, "serviceTime"));

    NoteStep("login 2 user type and token");
    // Stored as they come, also when empty, unlike the session user in step 6, which keeps its old
    // name or token if the message brings none.
    m_strUserType = userType;
    m_strToken = token;

    NoteStep("login 3 consumer-cloud token");
    m_strZylToken = TakeKey(message, "zylToken").toString();
    LoginSession::Instance()->SetZylToken(m_strZylToken);

    NoteStep("login 4 read identity");
    const QString phone = TakeKey(message, "phone").toString();
    const int companyId = PageCall::IntOf(TakeKey(message, "companyId"));
    // The id may come as a number or as text. QJsonValue::toString alone gives an empty text for a
    // number, while the way through QVariant turns 1024 into "1024".
    const QString userId = TakeKey(message, "id").toVariant().toString();
    const QString salt = TakeKey(message, "salt").toString();

    NoteStep("login 5 signing key");
    RequestSigner::Instance()->SetKey(salt);

    NoteStep("login 6 session user");
    // Read, change and write back, so fields the message does not carry keep their values. Logout
    // stores a blank LoginUserInfo, so a login after it starts from empty fields.
    LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
    if (!userName.isEmpty())
        user.userName = userName;
    if (!token.isEmpty())
        user.token = token;
    LoginSession::Instance()->SetUserInfo(user);

    NoteStep("login 7 heartbeat");
    // Built at the first login and reused afterwards, since logout leaves the object in place. The
    // ids for the reports are set before Start and the first post, so they are there once the
    // heartbeat runs.
    if (!m_pHeartBeat)
        m_pHeartBeat = new CHeartBeartService(this);
    CReportMsgManager::Instance()->SetUid(userId);
    CReportMsgManager::Instance()->SetCompanyId(QString::number(companyId));
    m_pHeartBeat->Start(companyId, userId, token);
    m_pHeartBeat->PostRequest(0);

    NoteStep("login 8 button rights");
    // The list holds the buttons the account lacks, hence the false; a missing member arrives as
    // an empty list.
    CPermissionManagement::Instance()->SetBtnEnablePermission(TextList(TakeKey(message, "noPossessPcBtnList")), false);

    NoteStep("login 9 menus");
    const MenuInfoMap menus = MenuInfoMapFrom(TakeKey(message, "menuList").toArray());
    const bool alarmCentreMenu = menus.contains(kAlarmCentreMenu);
    const bool patrolRecordMenu = menus.contains(kPatrolRecordMenu);
    // The intercom needs both the call-record menu and an account type other than 3; for type 3
    // the menu alone starts nothing.
    if (menus.contains(kCallRecordMenu) && accountType != kAccountWithoutIntercom) {
        if (!m_pCalvoroProcess)
            m_pCalvoroProcess = new CalvoroPrcoessManagerObj(this);
        // Comes before the branch because both ways need the new login: a process still running
        // from an earlier session is sent it, otherwise the process is started with it.
        m_pCalvoroProcess->SetLoginInfo(token, m_strZylToken, phone);
        if (m_pCalvoroProcess->IsProcessRunning())
            m_pCalvoroProcess->SendLoginInfo();
        else
            m_pCalvoroProcess->StartProcess();
    }

    NoteStep("login 10 title bar");
    if (m_pTopToolbar) {
        // The false goes with a full load including the account's menus; OnUserInfoModify passes
        // true and an empty map when only the user's details have changed.
        m_pTopToolbar->LoadMainWindowInfo(userName, userType, userPhoto, menus, false);
        m_pTopToolbar->UpdateLogoAndName(logoImagePath, logoName);
    }

    NoteStep("login 11 download centre");
    if (m_pDownloadCenter && !m_pDownloadCenter->IsInited())
        m_pDownloadCenter->Init();

    NoteStep("login 12 tokens ready");
    // From here on the Create methods give a new view its tokens while building it. Views that
    // already exist are past that point and get theirs in steps 14 and 20, so a new kind of view
    // that uses tokens needs both places.
    m_bTokenReady = true;

    NoteStep("login 13 tour menu");
    // The tour flag steers the button here and the video wall in step 16. The account type is kept
    // for the PTZ panels that are bound when a view is created later.
    m_bHasTourConfigMenu = menus.contains(kTourConfigMenu);
    m_nAccountType = accountType;
    CPermissionManagement::Instance()->SetBtnShowPermission(
        QStringLiteral("recordBack_circlePlay"), m_bHasTourConfigMenu);

    NoteStep("login 14 video views");
    // CreateRecordManager and CreateRealVideoManager set the same values on views built after the
    // login; a change here belongs there too.
    if (m_pRecordManager) {
        m_pRecordManager->SetPlaybarMode(3);
        m_pRecordManager->SetTitleStrings(m_strToken, m_strZylToken);
    }
    if (m_pRealVideoManager) {
        m_pRealVideoManager->SetMode(3);
        m_pRealVideoManager->SetTitleStrings(m_strToken, m_strZylToken);
    }

    NoteStep("login 15 watermark");
    const QJsonObject functionConfig = TakeKey(message, "functionConfig").toObject();
    m_bWaterMark = PageCall::IntOf(functionConfig.value(QStringLiteral("waterMark"))) != 0;
    LoginSession::Instance()->SetWaterMark(m_bWaterMark);

    NoteStep("login 16 video wall");
    if (m_pVideoWallPage)
        m_pVideoWallPage->SetCircleDisplayEnabled(m_bHasTourConfigMenu);

    NoteStep("login 17 alarm ball");
    m_alarms.ApplyLoginMenus(alarmCentreMenu, patrolRecordMenu);

    NoteStep("login 18 store name");
    SendStoreNameToWeb();

    NoteStep("login 19 ptz panels");
    m_ptz.ResetForLogin(accountType);

    NoteStep("login 20 module tokens");
    // The setter names differ but the arguments do not: SetUserName also receives the two tokens.
    // The face view is not in this list, and CreateFaceManager gives it no tokens either.
    if (m_pInspectShopManager)
        m_pInspectShopManager->SetLoginInfo(m_strToken, m_strZylToken);
    if (m_pLogisticsTraceManager)
        m_pLogisticsTraceManager->SetUserToken(m_strToken, m_strZylToken);
    if (m_pVideoTraceManager)
        m_pVideoTraceManager->SetUserToken(m_strToken, m_strZylToken);
    if (m_pRemoteDoorPreview)
        m_pRemoteDoorPreview->SetUserName(m_strToken, m_strZylToken);
    if (m_pKessorManager)
        m_pKessorManager->SetUserToken(m_strToken, m_strZylToken);
    if (m_pCarDetailDlg)
        m_pCarDetailDlg->SetUserToken(m_strToken, m_strZylToken);

    NoteStep("login 21 ball visibility");
    // Relies on step 17, which has told the alarm part which menus the new account has.
    m_alarms.ShowBallAfterLogin();

    NoteStep("login 22 unread counts");
    m_alarms.SendGetUnReadMsgCmd();

    NoteStep("login 23 edit-picture dialog");
    m_editPicture.CreateEditPicWebDlg();

    NoteStep("login 24 service-time notice");
    m_guide.ShowServiceTimeNotice(serviceTime, m_pAlarmBall);

    NoteStep("login 25 alarm linkage dialog");
    m_alarms.PrepareAlarmLinkDlg();

    NoteStep("login done");
    // The log line names the user and the types but carries neither the tokens nor the salt.
    VBL_PROGRESS("login of user[%s] type[%s] account type[%d]", userName.toUtf8().constData(),
        userType.toUtf8().constData(), accountType);
}

// Refreshes the title bar alone; the session user and m_strUserType keep what the login stored.
void Brisvane::OnUserInfoModify(const QJsonObject &params)
{
    const QString userName = PageCall::TextOf(params, "userName");
    const QString userType = PageCall::TextOf(params, "userType");
    const QString userPhoto = PageCall::TextOf(params, "userPhoto");
    if (m_pTopToolbar)
        m_pTopToolbar->LoadMainWindowInfo(userName, userType, userPhoto, MenuInfoMap(), true);
}

void Brisvane::DealWithLoginOut()
{
    NoteStep("logout 1 flags");
    // The flags fall first, so whatever runs during the later steps finds no login: the bridge
    // answers from m_bLoggedIn, and a view created now gets no tokens. The Create methods test the
    // flag, not whether the token text is empty.
    m_bTokenReady = false;
    m_bLoggedIn = false;
    LoginSession::Instance()->SetWaterMark(false);
    CPermissionManagement::Instance()->Clear();
    // OnMenuNumUpdate skips a list equal to the last one sent. Emptied here, so the next login's
    // menus are announced even if they are the same as before.
    m_menuArray = QJsonArray();

    NoteStep("logout 2 session");
    // OnLoginSuccess builds on the stored user; a blank one keeps this session's name or token
    // from carrying over to a login whose message lacks them.
    LoginSession::Instance()->SetUserInfo(LoginUserInfo());
    LoginSession::Instance()->SetCredential(QString());

    NoteStep("logout 3 heartbeat");
    if (m_pHeartBeat)
        m_pHeartBeat->PostRequest(2);

    NoteStep("logout 4 new-edition query");
    // Called without a null test, unlike the optional views, so m_pVersionCheck has to exist
    // before a logout can run.
    m_pVersionCheck->DropNewEditionQuery();

    NoteStep("logout 5 title bar menus");
    if (m_pTopToolbar)
        m_pTopToolbar->ClearMenus();

    NoteStep("logout 6 inspection and traces");
    if (m_pInspectShopManager)
        m_pInspectShopManager->CloseAllVideoAndHide();
    if (m_pLogisticsTraceManager)
        m_pLogisticsTraceManager->CloseOnLogout();
    if (m_pVideoTraceManager)
        m_pVideoTraceManager->CloseOnLogout();

    NoteStep("logout 7 ptz panels");
    m_ptz.HideForLogout();

    NoteStep("logout 8 fish-eye panel");
    if (m_pFishWnd)
        m_pFishWnd->hide();

    NoteStep("logout 9 playback view");
    if (m_pRecordManager) {
        // The panes are closed before they are reset and the view is hidden last; the live, face
        // and point-of-sale views keep the same order. Module 1 is also what CreateRecordManager
        // starts with.
        m_pRecordManager->SetMenuModule(1);
        m_pRecordManager->CloseAllVideo(QString());
        m_pRecordManager->ResetTimeBar();
        m_pRecordManager->SelectFirstWnd();
        m_pRecordManager->ResetAllPlayWndInfo();
        m_pRecordManager->hide();
    }

    NoteStep("logout 10 live view");
    if (m_pRealVideoManager) {
        m_pRealVideoManager->StopCircleDisplay();
        m_pRealVideoManager->CloseAllVideo(QString());
        m_pRealVideoManager->SelectFirstWnd();
        m_pRealVideoManager->ResetAllPlayWndInfo();
        m_pRealVideoManager->hide();
    }

    NoteStep("logout 11 face view");
    if (m_pFaceManager) {
        m_pFaceManager->CloseAllVideo(QString());
        m_pFaceManager->SelectFirstWnd();
        m_pFaceManager->ResetAllPlayWndInfo();
        m_pFaceManager->hide();
    }

    NoteStep("logout 12 download centre");
    if (m_pDownloadCenter) {
        m_pDownloadCenter->Reset();
        m_pDownloadCenter->hide();
    }

    NoteStep("logout 13 point-of-sale view");
    if (m_pKessorManager) {
        m_pKessorManager->CloseAllVideo(QString());
        m_pKessorManager->ResetTimeBar();
        m_pKessorManager->SelectFirstWnd();
        m_pKessorManager->ResetAllPlayWndInfo();
        m_pKessorManager->hide();
    }

    NoteStep("logout 14 door preview");
    if (m_pRemoteDoorPreview) {
        m_pRemoteDoorPreview->ClosePreview();
        m_pRemoteDoorPreview->hide();
    }

    NoteStep("logout 15 message mark");
    if (m_pTopToolbar)
        m_pTopToolbar->SetNewMessage(false);

    NoteStep("logout 16 logout reply");
    // The reply is issued once the video views are closed, with steps 17 to 23 still ahead; work
    // that must be done before the reply belongs above this line.
    m_messages.SendLogoutReply();

    NoteStep("logout 17 alarm ball");
    m_alarms.ResetBallOnLogout();

    NoteStep("logout 18 alarm linkage dialog");
    m_alarms.CloseOnLogout();

    NoteStep("logout 19 decoder page");
    if (m_pDecoderPage) {
        m_pDecoderPage->ClearDeviceTable();
        // The first store announced after the next login synchronises, also the same store.
        m_pDecoderPage->ClearStoreID();
        m_pDecoderPage->ClearProductName();
    }

    NoteStep("logout 20 video wall");
    if (m_pVideoWallPage) {
        if (m_pVideoWallPage->HasMask())
            m_pVideoWallPage->ClearMask();
        m_pVideoWallPage->hide();
    }

    NoteStep("logout 21 token refresh");
    StopZylTokenRefresh();

    NoteStep("logout 22 intercom");
    // The manager object stays, so the next login can find its process running and send it the new
    // login instead of starting it.
    if (m_pCalvoroProcess)
        m_pCalvoroProcess->DealWithLoginOut();

    NoteStep("logout 23 device configuration");
    if (m_pDeviceConfigure)
        m_pDeviceConfigure->ClearFailList();

    // The session's questions and dialogs go with it: one left open would stand over the login
    // page and act, once answered, on a session that is over.
    EndSessionDialogs();

    NoteStep("logout done");
    VBL_PROGRESS("logout done");
}

// ---- local web-socket bridge ----

TrilateralBridge::Window Brisvane::BridgeWindow()
{
    // The lambdas hold this and read the state at each call, so the answers follow the current
    // login and menus; in return the window has to outlive their use. Without a title bar no route
    // counts as a menu.
    return { [this] { return m_bLoggedIn; },
        [this](const QString &route) { return m_pTopToolbar && m_pTopToolbar->HasMenu(route); },
        [this](const QString &route) { clickMenu(route, route); } };
}
