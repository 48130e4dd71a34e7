/*
 * Joins a web page to a view of video panes for inspecting shops: page calls arrive through the
 * router, RPCCallHandler picks the handler by method name, and answers and notices go back through
 * SendToPage. One strand opens, selects and pages channels, and tells the page to clear its
 * appraisal when the shop concerned is no longer playing. The other records a pane, waits for the
 * view to report the finished file, then uploads it; its steps share m_uploadFileInfo. Entry
 * points test m_pRecordManager first, while the inner helpers rely on that test having been made.
 */
#include "VideoInspectShop/CVideoInspectShopManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageLog.h"
#include "Browser/PageRouter.h"
#include "Browser/RpcEnvelope.h"
#include "CommonModule/CAliOSSUploader.h"
#include "CommonModule/SessionDialogs.h"
#include "CommonModule/UserSettings.h"
#include "VideoInspectShop/InspectShopFiles.h"

#include "Fluxar/VideoPlay.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <iterator>

namespace {

// Time bar rows shown below the view while it is expanded.
constexpr int kExpandedTimeBarHeight = 130;
// The view's module number: its recording notices carry it.
constexpr int kViewModule = 14;
// Both the number of panes the constructor creates and the upper bound for pane numbers: loops and
// the check on the page's wndID run from 0 to kMaxPanes - 1.
constexpr int kMaxPanes = VideoManager::kMaxPanes;

using PageCall::BoolOf;
using PageCall::IntOf;
using PageCall::TextOf;

void Toast(const QString &text) { VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text); }

// A pane without a player object does not count as playing, so callers can pass the record of an
// empty pane.
bool Plays(const PlayWndInfo &info) { return info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3; }

// A link to a private object carries its signature in the query: only the rest is logged.
QByteArray LoggableUrl(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString().toUtf8();
}

} // namespace

// The definition that goes with the table declared in the class. Its index is the view's split
// index, so twelve entries cover 0 to 11; RequestNextPageChannels checks that range before it
// reads an entry.
constexpr int CVideoInspectShopManager::kSplitPaneCounts[12];

CVideoInspectShopManager::CVideoInspectShopManager(QWidget *parent, CBrowser *page)
    : QObject(parent)
    , m_pBrowser(page)
    , m_reply(page)
{
    // Registered under this name so that Qt can copy the type when it travels through a queued
    // connection.
    qRegisterMetaType<UploadFileInfo_t>("UploadFileInfo_t");
    // The view is a child of the parent widget, not of this object, so the two can have different
    // lifetimes. It stays hidden until ShowVideoWnd.
    m_pRecordManager = new RecordManager(parent, page, kViewModule);
    m_pRecordManager->hide();
    m_pRecordManager->CreatePlayWnds(kMaxPanes, true);
    m_pRecordManager->SetPlaybarMode(0);
    m_pRecordManager->SetViewName("videoShop");

    // The signals up to sgnSetPtzDisabled are passed on unchanged, signal to signal, so the owner
    // can connect to this object alone and need not know the view.
    connect(m_pRecordManager, &RecordManager::sgnAddDownloadTask, this, &CVideoInspectShopManager::sgnAddDownloadTask);
    connect(m_pRecordManager, &VideoManager::sgnHideWebDlg, this, &CVideoInspectShopManager::sgnHideWebDlg);
    connect(m_pRecordManager, &VideoManager::sgnShowMaskWidget, this, &CVideoInspectShopManager::sgnShowMaskWidget);
    connect(m_pRecordManager, &VideoManager::sgnSetVideoInfo, this, &CVideoInspectShopManager::sgnSetVideoInfo);
    connect(m_pRecordManager, &VideoManager::sgnCloseCruise, this, &CVideoInspectShopManager::sgnCloseCruise);
    connect(m_pRecordManager, &VideoManager::sgnVideoChangeToPtzManager, this,
        &CVideoInspectShopManager::sgnVideoChangeToPtzManager);
    connect(m_pRecordManager, &VideoManager::sgnPtzControShow, this, &CVideoInspectShopManager::sgnPtzControShow);
    connect(
        m_pRecordManager, &VideoManager::sgnSetCurWndFishModel, this, &CVideoInspectShopManager::sgnSetCurWndFishModel);
    connect(m_pRecordManager, &VideoManager::sgnSetPtzDisabled, this, &CVideoInspectShopManager::sgnSetPtzDisabled);
    // The one connection that runs the other way: emitting this object's sgnSizeChange makes the
    // view emit its own.
    connect(this, &CVideoInspectShopManager::sgnSizeChange, m_pRecordManager, &VideoManager::sgnSizeChange);
    connect(
        m_pRecordManager, &VideoManager::sgnPlayWndMousePress, this, &CVideoInspectShopManager::onPlayWndMousePress);
    connect(m_pRecordManager, &VideoManager::sgnOpenVideoFailed, this, &CVideoInspectShopManager::onOpenVideoFailed);
    // Remembers that a new stream is on its way to the pane. The next onCloseVideo for that pane
    // takes the mark away and so tells a change of channel from a real close.
    connect(m_pRecordManager, &VideoManager::sgnStartOpenVideo, this, [this](int wndID) { m_openingPanes << wndID; });
    connect(m_pRecordManager, &VideoManager::sgnCloseVideo, this, &CVideoInspectShopManager::onCloseVideo);
    connect(m_pRecordManager, &VideoManager::sgnPrePageChannels, this, &CVideoInspectShopManager::onPrePageChannels);
    connect(m_pRecordManager, &VideoManager::sgnNextPageChannels, this, &CVideoInspectShopManager::onNextPageChannels);
    connect(m_pRecordManager, &VideoManager::sgnCloseAllVideo, this, &CVideoInspectShopManager::onCloseAllVideo);
    connect(m_pRecordManager, &VideoManager::sgnLocalRecordStatusNotify, this,
        &CVideoInspectShopManager::onLocalRecordStatusNotify);

    // What an earlier run left behind; the folder is the user's, so only the client's own files go.
    InspectShopFiles::EmptyFolder(UserSettings::Instance()->GetVideoShopRecPath());
}

CVideoInspectShopManager::~CVideoInspectShopManager()
{
    // The view goes with the main window; the timer with this object.
    delete m_pUploader;
}

void CVideoInspectShopManager::SetMediaLibrary(Fluxar::IFluxar *library, QWebDlg *messageDlg)
{
    m_pFluxar = library;
    m_pMessageDlg = messageDlg;
    if (m_pRecordManager)
        m_pRecordManager->SetMediaLibrary(library);
}

// Counterpart of SetMediaLibrary: it makes the view release the whole media library, not just the
// talk audio.
void CVideoInspectShopManager::UnInitAudioTalk()
{
    if (m_pRecordManager)
        m_pRecordManager->ReleaseMediaLibrary();
}

// Closes the streams first and only then resets the records and the time bar, so that each close
// still finds the pane's device and shop in its record. onCloseAllVideo does the resetting alone,
// for when the view itself reports that everything is closed.
void CVideoInspectShopManager::CloseAllVideo()
{
    if (!m_pRecordManager)
        return;
    m_pRecordManager->CloseAllVideo(QString());
    m_pRecordManager->SelectFirstWnd();
    m_pRecordManager->ResetAllPlayWndInfo();
    m_pRecordManager->ResetTimeBar();
}

void CVideoInspectShopManager::CloseAllVideoAndHide()
{
    CloseAllVideo();
    HideVideoWnd();
}

void CVideoInspectShopManager::ShowVideoWnd()
{
    if (m_pRecordManager)
        m_pRecordManager->show();
}

void CVideoInspectShopManager::HideVideoWnd()
{
    if (m_pRecordManager)
        m_pRecordManager->hide();
}

bool CVideoInspectShopManager::IsVideoWndHidden() const { return !m_pRecordManager || m_pRecordManager->isHidden(); }

void CVideoInspectShopManager::SetVideoWndGeometry(int x, int y, int w, int h)
{
    if (!m_pRecordManager)
        return;
    // The height passed in leaves out the expanded time bar. With the bar open, a height of 600
    // becomes 730, so the panes keep their size and the bar is added below them.
    if (m_pRecordManager->IsTimeBarExpanded())
        h += kExpandedTimeBarHeight;
    m_pRecordManager->SetWndGeometry(x, y, w, h);
}

void CVideoInspectShopManager::ApplyVideoShowConfig(const VideoShowConfig &config)
{
    if (m_pRecordManager)
        m_pRecordManager->SetOsdOptions(config);
}

void CVideoInspectShopManager::SetIvsDraw(bool on)
{
    if (m_pRecordManager)
        m_pRecordManager->SetIvsVisible(on);
}

// Returns what the view answers, or -1 when there is no view to split.
int CVideoInspectShopManager::SetWndSplit(int type, bool relayout)
{
    return m_pRecordManager ? m_pRecordManager->SetCustomSplit(type, relayout) : -1;
}

void CVideoInspectShopManager::SetLoginInfo(const QString &token, const QString &zylToken)
{
    if (m_pRecordManager)
        m_pRecordManager->SetTitleStrings(token, zylToken);
}

void CVideoInspectShopManager::SetToolBarFlag(bool on)
{
    if (m_pRecordManager)
        m_pRecordManager->SetInstantReplayMode(on);
}

void CVideoInspectShopManager::CloseCurrentSound()
{
    if (m_pRecordManager)
        m_pRecordManager->CloseActiveAudio();
}

VideoManager *CVideoInspectShopManager::GetVideoManager() const { return m_pRecordManager; }

// Falls back to 1 when there is no view.
int CVideoInspectShopManager::GetSplitIndex() const
{
    return m_pRecordManager ? m_pRecordManager->GetSplitModule() : 1;
}

// Takes the calls registered in RegisterPageCalls. A method name that matches no branch is ignored
// without an answer, so a new call needs both a registration there and a branch here. Without a
// view no call has an effect, and the handlers below use m_pRecordManager without testing it
// again.
void CVideoInspectShopManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    if (!m_pRecordManager)
        return;
    if (method == QLatin1String("OpenVideo")) {
        ChackAppraisalStatusAndOpenVideo(params);
    } else if (method == QLatin1String("CloseVideo")) {
        // Instant replay is closed by a call of its own, in addition to the pane's normal stream.
        const int wndID = IntOf(params, "wndID");
        m_pRecordManager->CloseVideo(wndID, false, true, false);
        m_pRecordManager->CloseInstantReplay(wndID);
    } else if (method == QLatin1String("PlayWndSelectedReply")) {
        HandlePlayWndSelectedReply(params);
    } else if (method == QLatin1String("CaptureVideoImage")) {
        SnapPictrue();
    } else if (method == QLatin1String("CustomMessageToClient")) {
        // The mask goes up before the question is asked; HandleCustomMessageToClient takes it down
        // once the box has returned.
        emit sgnShowMaskWidget(true);
        HandleCustomMessageToClient(params);
    } else if (method == QLatin1String("SetMask")) {
        m_pRecordManager->RPCCallHandler(method, id, async, params);
    } else if (method == QLatin1String("ReplyAppraisalShopInfo")) {
        HandleReplyAppraisalShopInfo(params);
    } else if (method == QLatin1String("StartLocalRecord")) {
        handleStartLocalRecordMessage(params);
    } else if (method == QLatin1String("StopLocalRecord")) {
        handleStopLocalRecordMessage(params);
    } else if (method == QLatin1String("UploadLocalFile")) {
        handleUploadLocalFileMessage(params);
    } else if (method == QLatin1String("CancelUploadLocalFile")) {
        handleCancelUploadLocalFileMessage(params);
    }
}

void CVideoInspectShopManager::CloseVideoByOthers(const QString &deviceId, int channel)
{
    if (m_pRecordManager)
        m_pRecordManager->OnDeviceDisconnected(deviceId, channel);
}

bool CVideoInspectShopManager::HasMask() const { return m_pRecordManager && m_pRecordManager->HasMask(); }

void CVideoInspectShopManager::ClearMask()
{
    if (m_pRecordManager)
        m_pRecordManager->ClearMasksAndHide();
}

// Wraps the parameters in the call envelope and sends it as JSON text. When the page's view is
// gone the message is dropped silently, so callers need no check of their own.
void CVideoInspectShopManager::SendToPage(const QString &method, const QJsonObject &params)
{
    if (!m_reply.View())
        return;
    QJsonObject envelope = BuildRpcEnvelope(method, false, true, -1, m_reply.Counter());
    envelope.insert(QStringLiteral("params"), params);
    m_reply.Send(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Indented)));
}

// ---- opening, selection, paging and appraisal ----

std::optional<bool> CVideoInspectShopManager::ConfirmAppraisalSwitch()
{
    // The result has three states: true for OK, false for another answer, and nullopt when the box
    // ended without one. HandlePlayWndSelectedReply treats the last two differently, so they must
    // not be merged here.
    const std::optional<int> answer = SessionDialogs::Ask(nullptr, tr("Notice"),
        tr("When the store is editing and switching to other stores, the information will be lost. Please "
           "confirm whether to switch?"),
        VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    if (!answer)
        return std::nullopt;
    return *answer == VogGUI::VogMessageBox::Ok;
}

// Empties the panes before other channels open. With selectFirst the first pane becomes the active
// one; without it the current selection stays. The caller must have checked that the view exists.
void CVideoInspectShopManager::ResetPanes(bool selectFirst)
{
    m_pRecordManager->CloseAllVideo(QString());
    if (selectFirst)
        m_pRecordManager->SetActiveWnd(0, true);
    m_pRecordManager->ResetAllPlayWndInfo();
    m_pRecordManager->ResetTimeBar();
}

void CVideoInspectShopManager::SetPageButtonsEnabled(bool enabled)
{
    m_pRecordManager->SetToolButtonEnabled(QStringLiteral("btnNextPage"), enabled);
    m_pRecordManager->SetToolButtonEnabled(QStringLiteral("btnPrePage"), enabled);
}

// Opens the channels the page names, after the closing and the question they may call for. The
// parameters come by value because the two flags meant for this method, isCloseAllOpenedVideo and
// isPage, are taken out before the rest goes to the view.
void CVideoInspectShopManager::ChackAppraisalStatusAndOpenVideo(QJsonObject params)
{
    if (params.contains(QStringLiteral("isCloseAllOpenedVideo"))) {
        const bool closeAll = BoolOf(params, "isCloseAllOpenedVideo");
        params.remove(QStringLiteral("isCloseAllOpenedVideo"));
        if (closeAll)
            ResetPanes(true);
    }

    const QJsonArray channels = params.value(QStringLiteral("channels")).toArray();
    // The first channel alone decides which shop is about to play. With an empty list all names
    // are empty, so the question about the appraisal is skipped and the paging branch below can
    // deal with it.
    const QJsonObject first = channels.isEmpty() ? QJsonObject() : channels.first().toObject();
    const QString shopName = TextOf(first, "shopName");
    const QString shopCode = TextOf(first, "shopCode");
    const QString appraisalShopName = TextOf(first, "appraisalShopName");
    // An appraisal of another shop is open on the page: it is lost once these channels play.
    if (shopName != appraisalShopName && !appraisalShopName.isEmpty()) {
        // A refusal and a box that ended without an answer both mean the same here: the new
        // channels are not opened and the appraisal stays.
        if (!ConfirmAppraisalSwitch().value_or(false))
            return;
        ResetPanes(false);
        SendToPage(QStringLiteral("ClearAppraisalShopInfo"),
            { { "picData", appraisalShopName }, { "module", 0 }, { "isClear", true }, { "storeId", shopCode } });
    }

    const bool isPage = BoolOf(params, "isPage");
    params.remove(QStringLiteral("isPage"));
    if (isPage) {
        // A page answer without channels means there is nothing further in that direction.
        // m_nPageOrder, set when the request went out, picks the text: -1 for the first page, 1
        // for the last. Returning here, before ResetPanes, keeps the current channels on screen.
        if (channels.isEmpty()) {
            const QString text = m_nPageOrder == -1 ? tr("The current page is the first page!")
                : m_nPageOrder == 1                 ? tr("The current page is the last page!")
                                                    : QString();
            SessionDialogs::Ask(nullptr, tr("Notice"), text, VogGUI::VogMessageBox::Ok);
            SetPageButtonsEnabled(true);
            return;
        }
        ResetPanes(true);
    }

    m_pRecordManager->openStoreVideoChannelList(params);
    VBL_PROGRESS(" #### Page finished!!!");
    // Ends the lock that RequestNextPageChannels put on the paging buttons; it is harmless when
    // the call was no page answer.
    SetPageButtonsEnabled(true);
}

// Activates a pane once the page has said which shop it is appraising. The question comes up only
// when the shops differ and the appraisal is being edited: pane shop A against appraisal shop B
// asks while editing, but selects at once otherwise. A refusal hides the pane's tool bar and
// leaves the active pane as it was; a box without an answer changes nothing at all.
void CVideoInspectShopManager::HandlePlayWndSelectedReply(const QJsonObject &params)
{
    const QString shopName = TextOf(params, "shopName");
    const QString shopCode = TextOf(params, "shopCode");
    const QString appraisalShopName = TextOf(params, "appraisalShopName");
    const bool editing = BoolOf(params, "appraisalShopIsEdit");
    const int wndID = IntOf(params, "wndID");
    if (shopName != appraisalShopName && editing) {
        const std::optional<bool> confirmed = ConfirmAppraisalSwitch();
        if (!confirmed)
            return;
        if (!*confirmed) {
            m_pRecordManager->SetWndToolBarShown(wndID, false);
            return;
        }
        SendToPage(QStringLiteral("ClearAppraisalShopInfo"),
            { { "picData", appraisalShopName }, { "isClear", true }, { "module", 0 }, { "storeId", shopCode } });
    }
    m_pRecordManager->SetActiveWnd(wndID, true);
}

// Asks the page for the channels before (-1) or after (1) those on screen. The page answers with
// an "OpenVideo" call that carries isPage, which ChackAppraisalStatusAndOpenVideo handles.
void CVideoInspectShopManager::RequestNextPageChannels(int order)
{
    VBL_PROGRESS(" #### Page start!!!");
    const int split = GetSplitIndex();
    // Checked before the buttons are disabled, so this early return cannot leave them locked.
    if (split < 0 || split >= int(std::size(kSplitPaneCounts))) {
        VBL_WARNING("requestNextPageChannels not sent: split index %d has no pane count", split);
        return;
    }
    // Locked until the answer comes, so that a second click cannot send another request and change
    // m_nPageOrder in between.
    SetPageButtonsEnabled(false);
    m_nPageOrder = order;
    const int count = kSplitPaneCounts[split];
    QJsonArray channels;
    bool anyDevice = false;
    // Each pane of the split is listed, empty ones too, so the list always has wndCount entries. A
    // split of four panes sends wndID 0 to 3, with an empty deviceID where nothing is loaded.
    for (int wndID = 0; wndID < count; ++wndID) {
        const PlayWndInfo info = m_pRecordManager->GetPlayWndInfo(wndID);
        channels.append(QJsonObject { { "wndID", wndID }, { "deviceID", info.deviceId }, { "channel", info.channel },
            { "shopCode", info.shopCode }, { "shopName", info.shopName } });
        anyDevice = anyDevice || !info.deviceId.isEmpty();
    }
    // No request goes out in this case, so no answer would bring the buttons back; they are
    // enabled here.
    if (!anyDevice) {
        SessionDialogs::Ask(nullptr, tr("Notice"),
            tr("There is currently no channel to play. Please play the channel first!!"), VogGUI::VogMessageBox::Ok);
        SetPageButtonsEnabled(true);
        return;
    }
    // The buttons come back with the page's answer ("OpenVideo").
    SendToPage(QStringLiteral("requestNextPageChannels"),
        { { "order", order }, { "wndCount", count }, { "channels", channels } });
}

void CVideoInspectShopManager::onPrePageChannels()
{
    if (m_pRecordManager)
        RequestNextPageChannels(-1);
}

void CVideoInspectShopManager::onNextPageChannels()
{
    if (m_pRecordManager)
        RequestNextPageChannels(1);
}

// The client does not know which shop the page is appraising, so it asks first.
// HandleReplyAppraisalShopInfo carries on from the answer and reads wndID and requesType under
// these same keys, whose spelling must match the page's.
void CVideoInspectShopManager::onOpenVideoFailed(int wndID)
{
    SendToPage(QStringLiteral("GetAppraisalShopInfo"), { { "wndID", wndID }, { "requesType", 0 }, { "module", 0 } });
}

void CVideoInspectShopManager::HandleReplyAppraisalShopInfo(const QJsonObject &params)
{
    VBL_PROGRESS("start:start deal with ReplyAppraisalShopInfo");
    const int wndID = IntOf(params, "wndID");
    const int requestType = IntOf(params, "requesType");
    const QString appraisalShopName = TextOf(params, "appraisalShopName");
    // The number comes from the page, so it is checked before it is used to look up a pane. The
    // appraisal is cleared only when it belongs to the very shop whose video failed.
    if (wndID < 0 || wndID >= kMaxPanes) {
        VBL_WARNING("ReplyAppraisalShopInfo names no pane: %d", wndID);
    } else if (requestType == 0 && appraisalShopName == m_pRecordManager->GetPlayWndInfo(wndID).shopName) {
        VBL_PROGRESS("1:send SendClearAppraisalShopInfoMessageByVideoFailed");
        SendClearAppraisalShopInfoMessageByVideoFailed(wndID);
    }
    VBL_PROGRESS("end:end deal with ReplyAppraisalShopInfo");
}

// Decides whether a closed pane was the last one to show its shop. m_openingPanes tells a change
// of channel from a plain close, and m_paneShops keeps the shop each pane showed last, because the
// pane's record may already have been overwritten.
void CVideoInspectShopManager::onCloseVideo(int wndID, bool flag)
{
    if (!m_pRecordManager)
        return;
    const PlayWndInfo info = m_pRecordManager->GetPlayWndInfo(wndID);
    const PaneShop current { info.shopName, info.shopCode };
    // remove() returns true only if the pane was marked, and clears the mark for the next close.
    // Say pane 2 shows shop A and opens shop B: the record already says B, so A is read from
    // m_paneShops, B is stored there, and the check below runs for A.
    if (m_openingPanes.remove(wndID)) {
        // The close that makes way for a new stream: the pane's record names the new channel
        // already, the shop that stops is the one the pane showed before.
        const bool showedShop = m_paneShops.contains(wndID);
        const PaneShop before = m_paneShops.value(wndID);
        m_paneShops.insert(wndID, current);
        // A pane that showed nothing before has no shop to lose, so its first stream triggers no
        // check.
        if (flag && showedShop)
            CheckShopStillShown(wndID, before);
        return;
    }
    m_paneShops.remove(wndID);
    // The page closed the pane itself, or the view tries the channel's main stream next.
    if (!flag || (info.retry && info.definitionMode == 1))
        return;
    CheckShopStillShown(wndID, current);
}

// Despite its name it does not always send: CheckShopStillShown stays silent when another pane
// still plays the shop.
void CVideoInspectShopManager::SendClearAppraisalShopInfoMessageByVideoFailed(int wndID)
{
    const PlayWndInfo info = m_pRecordManager->GetPlayWndInfo(wndID);
    CheckShopStillShown(wndID, { info.shopName, info.shopCode });
}

// Tells the page to clear the appraisal unless another pane still plays the shop. If panes 0 and 2
// both play shop A, closing 2 finds pane 0 and sends nothing; closing 0 afterwards sends the
// message with A's code. Shops are compared by name, while the page receives the code.
void CVideoInspectShopManager::CheckShopStillShown(int wndID, const PaneShop &shop)
{
    for (int pane = 0; pane < kMaxPanes; ++pane) {
        // The pane in question is left out because its own player may still report that it is
        // playing while the close is under way.
        if (pane == wndID)
            continue;
        const PlayWndInfo other = m_pRecordManager->GetPlayWndInfo(pane);
        if (Plays(other) && other.shopName == shop.name)
            return;
    }
    SendToPage(
        QStringLiteral("ClearAppraisalShopInfo"), { { "isClear", true }, { "module", 0 }, { "storeId", shop.code } });
}

void CVideoInspectShopManager::HandleCustomMessageToClient(const QJsonObject &params)
{
    const QString prompt = TextOf(params, "msgPrompt");
    const QString type = TextOf(params, "type");
    // The page's button texts are not applied: the box keeps its own.
    const int buttons = TextOf(params, "cancelButtonText").isEmpty()
        ? VogGUI::VogMessageBox::Ok
        : VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel;
    const std::optional<int> answer = SessionDialogs::Ask(m_pRecordManager, tr("Notice"), prompt, buttons);
    // Taken down before the answer is examined, so that a question without an answer does not
    // leave the mask up.
    emit sgnShowMaskWidget(false);
    // A question the session's end closed, or one asked after it, has no answer for the page.
    if (!answer)
        return;
    const bool confirmed = *answer == VogGUI::VogMessageBox::Ok;
    // The owner hears the answer before the recording is stopped and before the page gets its
    // reply.
    emit sgnCustomMessageBoxResult(confirmed, type);
    // The page is about to go: a recording in progress ends now, whatever the answer.
    if (type == QLatin1String("closeVideoShop") || type == QLatin1String("SwitchMenuAndSaveDraft"))
        onAutoStopLocalRecord();
    SendToPage(QStringLiteral("CustomMessageToWeb"), { { "state", confirmed ? 1 : 0 }, { "type", type } });
}

// Only a pane that is not playing is activated directly by a click. For a playing one, activation
// is left to HandlePlayWndSelectedReply, which first makes sure that no edited appraisal is lost.
void CVideoInspectShopManager::onPlayWndMousePress(int wndID)
{
    if (m_pRecordManager && !Plays(m_pRecordManager->GetPlayWndInfo(wndID)))
        m_pRecordManager->SetActiveWnd(wndID, true);
}

// The view reports that everything is closed, so nothing is closed again here. Forgetting the
// panes' shops keeps the next stream from being checked against a shop that is long gone.
void CVideoInspectShopManager::onCloseAllVideo()
{
    if (!m_pRecordManager)
        return;
    m_paneShops.clear();
    m_pRecordManager->ResetAllPlayWndInfo();
    m_pRecordManager->ResetTimeBar();
}

// This slot and the three after it hand their arguments to the view unchanged and do nothing
// without one.
void CVideoInspectShopManager::OnPtzBtnClick(int nCmd, int nStatus, int nStep)
{
    if (m_pRecordManager)
        m_pRecordManager->OnPtzBtnClick(nCmd, nStatus, nStep);
}

void CVideoInspectShopManager::OnDealWithPtz(bool bStart, int nCruiseCode)
{
    if (m_pRecordManager)
        m_pRecordManager->OnDealWithPtz(bStart, nCruiseCode);
}

void CVideoInspectShopManager::OnSetWndInfo(const QString &user, const QString &password)
{
    if (m_pRecordManager)
        m_pRecordManager->OnSetWndInfo(user, password);
}

void CVideoInspectShopManager::OnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode)
{
    if (m_pRecordManager)
        m_pRecordManager->OnFishEyeModelChanged(bOpen, nMountMode, nShowMode);
}

// ---- capture, local recording and upload ----

QString CVideoInspectShopManager::CapturePane(int wndID)
{
    // Returns the pane's picture as base64 JPEG text, or an empty string on any failure. The view
    // can only write to a file, so the picture goes through a temporary one: written, loaded into
    // memory, deleted, then encoded again into a buffer.
    const QString folder = UserSettings::Instance()->GetVideoShopRecPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        VBL_WARNING("no picture taken: the temporary recording folder is missing");
        return QString();
    }
    const QString path = folder + QLatin1Char('/') + InspectShopFiles::NewFileName(QStringLiteral(".jpg"));
    const int result = m_pRecordManager->SnapPictrue(path, wndID);
    QImage picture;
    if (result == 0)
        picture.load(path);
    // Deleted whether or not the capture worked, since a failed one may leave a partial file. The
    // image is already in memory by then.
    QFile::remove(path);
    if (picture.isNull())
        return QString();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A quality of -1 means Qt's default for the format.
    if (!picture.save(&buffer, "jpg", -1))
        return QString();
    return QString::fromLatin1(jpeg.toBase64());
}

void CVideoInspectShopManager::SnapPictrue()
{
    const int wndID = m_pRecordManager->GetActiveWnd();
    // Read before the capture, so the shop and channel sent along are those the pane had when the
    // picture was asked for.
    const PlayWndInfo info = m_pRecordManager->GetPlayWndInfo(wndID);
    const QString picture = CapturePane(wndID);
    if (picture.isEmpty()) {
        Toast(tr("Failed to SnapPictrue!"));
        return;
    }
    VBL_PROGRESS("8:get send message string!");
    SendToPage(QStringLiteral("ReturnCaptureVideoImage"),
        { { "picData", picture }, { "channelID", info.channel }, { "channelName", info.channelName },
            { "deviceID", info.deviceId }, { "devName", info.deviceName }, { "shopId", info.shopCode },
            { "shopName", info.shopName }, { "state", 1 } });
}

// Starts recording a pane and answers with a title picture. The order matters: picture first, then
// the recording, then a look at the pane's record to see whether it really runs, and only then the
// timer and the recording flag.
void CVideoInspectShopManager::handleStartLocalRecordMessage(const QJsonObject &params)
{
    m_uploadFileInfo.id = TextOf(params, "id");
    int wndID = IntOf(params, "wndID");
    // A wndID of -1 stands for the active pane. The reply carries the real number, so the page
    // learns which pane was chosen.
    if (wndID == -1)
        wndID = m_pRecordManager->GetActiveWnd();
    // An empty result also covers a missing recording folder, so the clip below is not started
    // without a place to go. The page gets no reply in this case; the user sees the notice.
    const QString titlePicture = CapturePane(wndID);
    if (titlePicture.isEmpty()) {
        Toast(tr("Failed to Start Local Record!"));
        return;
    }

    const QString clip = UserSettings::Instance()->GetVideoShopRecPath() + QLatin1Char('/')
        + InspectShopFiles::NewFileName(QStringLiteral(".mp4"));
    m_pRecordManager->StartLocalRecord(clip, wndID);
    const PlayWndInfo recorded = m_pRecordManager->GetPlayWndInfo(wndID);
    QJsonObject reply { { "module", 0 }, { "status", true }, { "wndID", wndID }, { "titlePic", titlePicture },
        { "id", m_uploadFileInfo.id } };
    // Success is read from the pane's record. The path is compared too, because a pane that was
    // already recording another file would also show the recording flag.
    if (!recorded.recording || recorded.recordPath != clip) {
        // The player would not record (the view has said so): nothing runs, nothing to stop.
        QFile::remove(clip);
        reply.insert(QStringLiteral("status"), false);
        SendToPage(QStringLiteral("StartLocalRecordReply"), reply);
        return;
    }

    // A timer left from an earlier recording is replaced, so the new one gets the full
    // kAutoStopMs. Deleting a null pointer on the first recording does nothing.
    delete m_pAutoStopTimer;
    m_pAutoStopTimer = new QTimer(this);
    connect(m_pAutoStopTimer, &QTimer::timeout, this, &CVideoInspectShopManager::onUploaderTimeout);
    m_pAutoStopTimer->start(kAutoStopMs);
    SendToPage(QStringLiteral("StartLocalRecordReply"), reply);
    // Set only now that the recording is known to run: the stop handlers and
    // onLocalRecordStatusNotify act on this flag and on this pane number.
    m_uploadFileInfo.recording = true;
    m_uploadFileInfo.recordWnd = wndID;
}

// Only asks the view to stop. The upload starts later, in onLocalRecordStatusNotify, when the file
// is finished. The pane comes from m_uploadFileInfo and not from the parameters, so the automatic
// stops can call this as well.
void CVideoInspectShopManager::handleStopLocalRecordMessage(const QJsonObject &params)
{
    Q_UNUSED(params);
    VBL_PROGRESS("handleStopLocalRecordMessage");
    if (m_pAutoStopTimer)
        m_pAutoStopTimer->stop();
    // The record stays "recording" until the view reports the finished file.
    if (m_uploadFileInfo.recording)
        m_pRecordManager->Record(m_uploadFileInfo.recordWnd, true, true);
}

// The timer repeats, but the stop handler halts it, so the limit strikes once per recording. If
// the flag is already down there is nothing to stop and no notice appears.
void CVideoInspectShopManager::onUploaderTimeout()
{
    if (!m_pRecordManager || !m_uploadFileInfo.recording)
        return;
    handleStopLocalRecordMessage({ { "module", 0 } });
    VBL_PROGRESS("15s onUploaderTimeout");
    Toast(tr("15s Timeout,auto stop record!"));
}

// The same stop as at the time limit, with its own notice, for when the page is about to go away.
// Without a running recording it does nothing, so it can be called on every such occasion.
void CVideoInspectShopManager::onAutoStopLocalRecord()
{
    if (!m_pRecordManager || !m_uploadFileInfo.recording)
        return;
    handleStopLocalRecordMessage({ { "module", 0 } });
    VBL_PROGRESS("onAutoStopLocalRecord");
    Toast(tr("auto stop record!"));
}

void CVideoInspectShopManager::onLocalRecordStatusNotify(int wndID, int status, int module, QString path)
{
    Q_UNUSED(path);
    // Lets through only the notice that ends this object's own recording: same pane, this view's
    // module number, status 2, and the flag still up. Since the flag is lowered below, a repeated
    // notice does not start a second upload.
    if (!m_pRecordManager || wndID != m_uploadFileInfo.recordWnd || module != kViewModule || status != 2
        || !m_uploadFileInfo.recording)
        return;
    if (m_pAutoStopTimer)
        m_pAutoStopTimer->stop();
    m_uploadFileInfo.recording = false;
    // The path is taken from the pane's record and not from the signal. It stays in
    // m_uploadFileInfo, so the page can later ask for the same file again without naming it.
    m_uploadFileInfo.filePath = m_pRecordManager->GetPlayWndInfo(wndID).recordPath;
    if (!StartUpload()) {
        SendUploadRefused(m_uploadFileInfo.id);
        return;
    }
    SendToPage(QStringLiteral("LocalRecordFinishedStartUpload"),
        { { "module", 0 }, { "id", m_uploadFileInfo.id }, { "fileLocalPath", m_uploadFileInfo.filePath } });
}

// Uploads a file at the page's request, for instance after a failed attempt. An empty filePath
// means the last file held in m_uploadFileInfo. Each refusal is answered with a failed result, so
// the page is not left waiting.
void CVideoInspectShopManager::handleUploadLocalFileMessage(const QJsonObject &params)
{
    const QString id = TextOf(params, "id");
    const QString named = TextOf(params, "filePath");
    const QString path = named.isEmpty() ? m_uploadFileInfo.filePath : named;
    // The page may name only what this client recorded or captured: nothing else leaves the machine.
    if (InspectShopFiles::ClientFilePath(UserSettings::Instance()->GetVideoShopRecPath(), path).isEmpty()) {
        VBL_WARNING("UploadLocalFile refused: not a recording of this client [%s] (%d characters)",
            PageLog::Excerpt(path).toUtf8().constData(), int(path.size()));
        SendUploadRefused(id);
        return;
    }
    // Replaced only after the check above: a refused request must not change the id under which a
    // running upload still reports its progress.
    m_uploadFileInfo.id = id;
    m_uploadFileInfo.filePath = path;
    if (!StartUpload()) {
        SendUploadRefused(id);
        return;
    }
    SendToPage(QStringLiteral("LocalRecordFinishedStartUpload"),
        { { "module", 0 }, { "id", m_uploadFileInfo.id }, { "fileLocalPath", m_uploadFileInfo.filePath } });
}

void CVideoInspectShopManager::handleCancelUploadLocalFileMessage(const QJsonObject &params)
{
    // Accepted: an upload in progress runs to its end.
    Q_UNUSED(params);
}

// Checks the path again because onLocalRecordStatusNotify arrives here without a check of its own.
// What is uploaded is the path ClientFilePath returns, not the text it was given. False means that
// no upload was started and the previous uploader is untouched.
bool CVideoInspectShopManager::StartUpload()
{
    const QString file
        = InspectShopFiles::ClientFilePath(UserSettings::Instance()->GetVideoShopRecPath(), m_uploadFileInfo.filePath);
    if (file.isEmpty())
        return false;
    // One upload at a time: the previous one ends with its uploader, and so do its results.
    delete m_pUploader;
    m_pUploader = new CAliOSSUploader();
    connect(m_pUploader, &CAliOSSUploader::sgnAliOSSUploaderResult, this,
        &CVideoInspectShopManager::onAliOSSUploaderResult);
    m_pUploader->Upload(file, m_uploadFileInfo.id);
    return true;
}

// Uses the same message as an upload that failed, with an empty URL, so the page has one case to
// handle. The id is a parameter because a refused request's id is not stored in m_uploadFileInfo.
void CVideoInspectShopManager::SendUploadRefused(const QString &id)
{
    SendToPage(QStringLiteral("FileUploadResultNotify"),
        { { "module", 0 }, { "wndID", m_uploadFileInfo.recordWnd }, { "id", id }, { "result", false },
            { "fileURL", QString() } });
}

// State 1 is progress, 2 a finished upload and 3 a failed one; other values are ignored. The id
// and pane come from m_uploadFileInfo, which fits because only one uploader exists at a time.
void CVideoInspectShopManager::onAliOSSUploaderResult(UploadResult_t result)
{
    if (result.state == 1) {
        SendToPage(QStringLiteral("UploadProgressNotify"),
            { { "module", 0 }, { "wndID", m_uploadFileInfo.recordWnd }, { "id", m_uploadFileInfo.id },
                { "fileSize", result.fileSize }, { "currSize", result.currSize } });
        VBL_PROGRESS("onAliOSSUploaderResult: status: %d, fileSize: %lld, currSize: %lld", result.state,
            static_cast<long long>(result.fileSize), static_cast<long long>(result.currSize));
    } else if (result.state == 2 || result.state == 3) {
        SendToPage(QStringLiteral("FileUploadResultNotify"),
            { { "module", 0 }, { "wndID", m_uploadFileInfo.recordWnd }, { "id", m_uploadFileInfo.id },
                { "result", result.state == 2 }, { "fileURL", result.fileURL } });
        VBL_PROGRESS("onAliOSSUploaderResult: status: %d, fileURL: %s  \n", result.state,
            LoggableUrl(result.fileURL).constData());
    }
}

// Registers the page's calls with the router. The handlers keep a reference to the slot and look
// the manager up at each call, so the slot must outlive them, while the manager itself may come
// and go.
void CVideoInspectShopManager::RegisterPageCalls(PageRouter &router, ModuleSlot<CVideoInspectShopManager> &slot)
{
    // Module 0 keeps its "module" member.
    const auto made = [&slot](const PageCall::Call &call) {
        slot.Get()->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
    };
    // These names are registered for the InspectShop module; the group after them is registered
    // without a module number.
    router.Add({ "OpenVideo", "CloseVideo", "SetMask" }, PageModule::InspectShop, made);
    router.Add(
        { "CaptureVideoImage", "PlayWndSelectedReply", "ReplyAppraisalShopInfo", "CustomMessageToClient" }, made);
    VideoManager::RegisterDisconnectCall(
        router, PageModule::InspectShop, [&slot](const QString &deviceId, int channel) {
            // Find() may return null, and the call is then dropped: a disconnected device matters
            // only to a manager that exists. The recording and upload calls below work the same
            // way, whereas the handlers above use the result of Get() directly.
            if (CVideoInspectShopManager *manager = slot.Find())
                manager->CloseVideoByOthers(deviceId, channel);
        });
    router.Add({ "StartLocalRecord", "StopLocalRecord", "UploadLocalFile", "CancelUploadLocalFile" },
        [&slot](const PageCall::Call &call) {
            if (CVideoInspectShopManager *manager = slot.Find())
                manager->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        });
}
