#include "VideoWnd/VideoManager.h"

#include "Browser/PageRouter.h"

#include "Browser/CBrowser.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "CommonModule/WindowMaskRegion.h"
#include "PublicManager/QShadowWidget.h"
#include "vbl/DPrintLog.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace {

// Pane counts of the standard layouts, entry by entry; the slider layouts (entries 12..23) start
// from the same counts. The split layout files may define others once they are read.
const int kDefaultLayoutPanes[12] = { 1, 4, 6, 8, 9, 13, 16, 20, 25, 36, 49, 64 };
constexpr int kLayoutEntries = 24;
constexpr int kToolBarHeight = 40;

QString g_osdUserName;
QString g_osdTimeText;

} // namespace

VideoManager::VideoManager(QWidget *parent, CBrowser *page, int module)
    : QCustomWidget(parent)
{
    m_reply.SetView(page);
    m_nModule = module;
    InitMembers();

    connect(this, &VideoManager::sgnSetMode, this, &VideoManager::OnSetMode);
    // The library calls the observers on its own threads: these connections then deliver queued.
    RegisterFluxarMetaTypes();
    connect(this, &VideoManager::sgnVideoStatusNotify, this, &VideoManager::OnVideoStatusNotify);
    connect(this, &VideoManager::sgnSizeChange, this, &VideoManager::OnUpdateSplitWnd);

    ensurePolished();
    SetOsdOptions(UserSettings::Instance()->GetVideoShow());
    // The rule overlay is on unless the settings' page write turns it off.
    m_bIvsVisible = true;

    SetViewName("videoShop");
    CreateMaskHost();
    setObjectName("VideoManager");
}

VideoManager::VideoManager(int marker, QWidget *parent, CBrowser *page, int module)
    : QCustomWidget(parent)
{
    Q_UNUSED(marker);
    m_reply.SetView(page);
    m_nModule = module;
    InitMembers();
    RegisterFluxarMetaTypes();
}

VideoManager::~VideoManager()
{
    // No reply after this point; players were released by the owner (ReleaseMediaLibrary).
    m_reply.SetView(nullptr);
}

void VideoManager::InitMembers()
{
    m_aspectTable.insert(tr("full"), 1);
    m_aspectTable.insert("1:1", 2);
    m_aspectTable.insert("4:3", 3);
    m_aspectTable.insert("3:4", 4);
    m_aspectTable.insert("5:4", 5);
    m_aspectTable.insert("4:5", 6);
    m_aspectTable.insert("16:9", 7);
    m_aspectTable.insert("9:16", 8);
    m_b64BitOs = LoginSession::Instance()->Is64BitOS();
}

void VideoManager::SetOsdOptions(const VideoShowConfig &config)
{
    SetOsdLine1Visible(config.channelName);
    SetOsdLine2Visible(config.deviceName);
    SetOsdStreamInfoVisible(config.frameRate);
    SetIvsVisible(config.ivsDraw);
}

// ---- media library ----

void VideoManager::SetMediaLibrary(Fluxar::IFluxar *library, int reserved)
{
    m_nReserved = reserved;
    if (!library)
        return;
    // Observer registration and the shared talk object come with the library's player interface.
    m_pFluxar = library;
}

void VideoManager::ReleaseMediaLibrary()
{
    if (!m_pFluxar)
        return;
    DestroyAllVideoPlay();
    m_pFluxar = nullptr;
}

void VideoManager::DestroyAllVideoPlay()
{
    CloseAllVideo(QString());
    m_playWndInfos.clear();
}

void VideoManager::OnVideoObserverNotify(const Param &param)
{
    switch (param.type) {
    case 0:
    case 1:
        emit sgnVideoStatusNotify(param);
        break;
    case 2:
    case 3:
    case 13:
        emit sgnInstantReplayPlaybackStatusNotify(param);
        break;
    case 15:
        emit sgnVideoEncChangeNotify(param);
        break;
    default:
        break;
    }
}

void VideoManager::OnTalkObserverNotify(const TalkParam &param)
{
    if (param.type == 0)
        emit sgnTalkStatusNotify(param);
}

void VideoManager::OnMediaObserverNotify(const MediaParam &param)
{
    switch (param.type) {
    case 1:
        emit sgnHandInstantReplayRecordInfoState(param);
        break;
    case 101:
        emit sgnModifyFrameReverseStatus(param);
        break;
    case 102:
        emit sgnFrameReverseStatus(param);
        break;
    case 110:
        emit sgnGetDeviceInfo(param);
        break;
    default:
        break;
    }
}

void VideoManager::OnVideoStatusNotify(const Param &param)
{
    // A notification for a player no pane holds any more is stale.
    const int pane = GetWndIDByPlayHandle(param.handle);
    if (pane < 0)
        return;
    // Pane updates and the page notice arrive with the live-stream work.
}

// ---- page calls ----

void VideoManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    if (method == "OpenVideo") {
        VBL_WARNING("OpenVideo for module %d not served: panes not available yet", m_nModule);
    } else if (method == "CloseVideo") {
        const int pane = params.value("wndID").toInt(0);
        if (pane != -1)
            CloseVideo(pane, false, true, false);
    } else if (method == "DecodePic") {
        VBL_WARNING("DecodePic not served: picture decryption not available yet");
    } else if (method == "OpenSnapDialog" || method == "PutSnapList" || method == "SetSnapDialogSize") {
        emit sgnFacePicInfo(params, method);
    } else if (method == "SetMask") {
        TakeMaskCall(params);
    }
}

void VideoManager::SendToWeb(const QString &text) { m_reply.Send(text); }

void VideoManager::onSetMask(QRect rt, QString strName, bool bShow, bool bShade, int iRound)
{
    SetPageMask(rt, strName, bShow, bShade, iRound);
}

void VideoManager::onSetMask(QRect rt, QString strName, bool bShow, bool bShade)
{
    SetPageMask(rt, strName, bShow, bShade, 0);
}

// ---- panes and layouts ----

int VideoManager::CreatePlayWnds(int count, bool with3D)
{
    Q_UNUSED(with3D);
    m_nCreatedPanes = qBound(0, count, kMaxPanes);
    const int recordSource = UserSettings::Instance()->GetRecordConfig().recType == 1 ? 1 : 0;
    for (int i = 0; i < m_nCreatedPanes; ++i) {
        PlayWndInfo info;
        info.recordSource = recordSource;
        m_playWndInfos.insert(i, info);
    }
    return 0;
}

void VideoManager::OnUpdateSplitWnd()
{
    // Refreshes the tool bars of idle panes; the pane widgets arrive with the live-view work.
}

QRectF VideoManager::GetVideoAreaRect(bool withToolBar)
{
    QRect area = rect();
    if (withToolBar)
        area.setHeight(area.height() - kToolBarHeight);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void VideoManager::UpdateLayout(bool showBars) { LayoutPlayWnds(GetVideoAreaRect(showBars), -1); }

void VideoManager::LayoutPlayWnds(const QRectF &area, int pane)
{
    Q_UNUSED(pane);
    m_areaRect = area;
}

void VideoManager::SetWndGeometry(int x, int y, int w, int h)
{
    m_wndRect = QRect(x, y, w, h);
    setGeometry(m_wndRect);
}

int VideoManager::SetSplit(int paneCount, bool relayout)
{
    int entry = 1;
    if (paneCount == 1)
        entry = 0;
    else if (paneCount == 9)
        entry = 4;
    else if (paneCount == 16)
        entry = 6;
    return ApplySplit(entry, relayout);
}

int VideoManager::SetCustomSplit(int type, bool relayout)
{
    const int entry = (type >= 1 && type <= 12) ? 11 + type : 15;
    // The split slider's position; it stands for the tool bar's slider until that exists.
    m_nSplitValue = type - 1;
    return ApplySplit(entry, relayout);
}

int VideoManager::ApplySplit(int entry, bool relayout)
{
    if (entry < 0 || entry >= kLayoutEntries)
        return -1;
    m_nSplitEntry = entry;
    m_nPaneCount = kDefaultLayoutPanes[entry % 12];
    m_nGridMode = (m_nPaneCount != 1) ? 1 : 0;
    if (relayout) {
        LayoutPlayWnds(GetVideoAreaRect(m_bPlaybarVisible), -1);
        OnUpdateSplitWnd();
    }
    return 0;
}

void VideoManager::OnCustomSplitChanged(int nWndSplitNum)
{
    if (nWndSplitNum >= 12 && nWndSplitNum < kLayoutEntries)
        m_nSplitValue = nWndSplitNum - 12;
    ApplySplit(nWndSplitNum, true);
    update();
    if (m_nActiveWnd >= m_nPaneCount && m_nGridMode == 1)
        SetActiveWnd(0, true);
}

int VideoManager::GetSplitModule() { return m_nSplitValue; }

// ---- active pane ----

void VideoManager::SetActiveWnd(int pane, bool notify)
{
    if (pane < 0 || pane >= m_nPaneCount || pane >= m_nCreatedPanes)
        return;
    if (m_nActiveWnd == -1) {
        m_nActiveWnd = pane;
    } else if (pane != m_nActiveWnd && m_nGridMode == 1) {
        m_nActiveWnd = pane;
    }
    update();
    ShowSelection(m_nActiveWnd, notify);
}

void VideoManager::ShowSelection(int pane, bool notify)
{
    Q_UNUSED(notify);
    emit sgnPlayWndSeclect(pane);
}

void VideoManager::SelectFirstWnd() { SetActiveWnd(0, true); }

// ---- records ----

void VideoManager::ResetAllPlayWndInfo()
{
    const int recordSource = UserSettings::Instance()->GetRecordConfig().recType == 1 ? 1 : 0;
    for (int i = 0; i < kMaxPanes; ++i) {
        PlayWndInfo &info = m_playWndInfos[i];
        info.cruising = false;
        info.cruiseCode = 0;
        info.userName.clear();
        info.password.clear();
        info.platForm = 0;
        info.brightness = info.contrast = info.saturation = info.hue = 64;
        info.brand = "general";
        info.channel = 0;
        info.pVideoPlay = nullptr;
        info.playHandle = -1;
        info.soundOpen = false;
        info.recording = false;
        info.talking = false;
        info.definitionMode = 1;
        info.playKind = 3;
        info.fishEye = false;
        info.retry = false;
        info.deviceId.clear();
        info.token.clear();
        info.channelName.clear();
        info.channelCode.clear();
        info.deviceName.clear();
        info.recordMap.clear();
        info.queryList.clear();
        info.recordSource = recordSource;
    }
}

PlayWndInfo VideoManager::GetCurrentPlayWndInfo() const { return m_playWndInfos.value(m_nActiveWnd); }

PlayWndInfo VideoManager::GetPlayWndInfo(int pane) const { return m_playWndInfos.value(pane); }

void VideoManager::SetPlayWndInfo(int pane, const PlayWndInfo &info) { m_playWndInfos.insert(pane, info); }

int VideoManager::GetWndIDByPlayHandle(int handle) const
{
    for (int pane = 0; pane < m_playWndInfos.size(); ++pane) {
        const auto it = m_playWndInfos.constFind(pane);
        if (it != m_playWndInfos.constEnd() && it->pVideoPlay && it->playHandle == handle)
            return pane;
    }
    return -1;
}

QString VideoManager::GetCurrentDeviceID() const
{
    const auto it = m_playWndInfos.constFind(m_nActiveWnd);
    if (it == m_playWndInfos.constEnd()) {
        VBL_PROGRESS("get ActiveWnd information failed!");
        return QString();
    }
    return it->deviceId;
}

int VideoManager::GetCurrentChannlID() const
{
    const auto it = m_playWndInfos.constFind(m_nActiveWnd);
    if (it == m_playWndInfos.constEnd()) {
        VBL_PROGRESS("get ActiveWnd information failed!");
        return -1;
    }
    return it->channel;
}

int VideoManager::GetCurrentAccessSource() const { return m_playWndInfos.value(m_nActiveWnd).accessSource; }

QString VideoManager::GetCurrentChnAbility() const { return m_playWndInfos.value(m_nActiveWnd).chnAbility; }

bool VideoManager::IsPtzChannel(int pane) const
{
    const auto it = m_playWndInfos.constFind(pane);
    return it != m_playWndInfos.constEnd() && it->chnAbility.contains("PT");
}

// ---- streams ----

void VideoManager::SynchroPlay(int pane) { Q_UNUSED(pane); }

void VideoManager::PauseResume(int pane, bool keepPaused)
{
    Q_UNUSED(pane);
    Q_UNUSED(keepPaused);
}

int VideoManager::CloseVideo(int pane, bool quiet, bool resetDefinition, bool reopening)
{
    Q_UNUSED(quiet);
    Q_UNUSED(resetDefinition);
    Q_UNUSED(reopening);
    Q_UNUSED(pane);
    // A pane is closed through its widget and player, which arrive with the live-view work; until
    // then no pane has anything to close.
    return -1;
}

void VideoManager::CloseAllVideo(QString text)
{
    Q_UNUSED(text);
    for (int pane = 0; pane < m_nCreatedPanes; ++pane) {
        CloseVideo(pane, false, true, false);
        emit sgnCloseManual(pane);
    }
}

void VideoManager::OnDeviceDisconnected(QString deviceId, int channel)
{
    for (int pane = 0; pane < kMaxPanes; ++pane) {
        const auto it = m_playWndInfos.constFind(pane);
        if (it == m_playWndInfos.constEnd() || !it->pVideoPlay || it->deviceId != deviceId)
            continue;
        if (channel != -1 && it->channel != channel)
            continue;
        if (it->playKind != 0 && it->playKind != 2 && it->playKind != 4)
            continue;
        CloseVideo(pane, false, true, false);
    }
}

int VideoManager::ReOpenVideo(int pane)
{
    const auto it = m_playWndInfos.constFind(pane);
    if (it == m_playWndInfos.constEnd() || it->token.isEmpty() || it->deviceId.isEmpty())
        return -1;
    // Opening a stream needs a pane widget and a player.
    return -1;
}

void VideoManager::CloseActiveAudio()
{
    // Only a playing pane has sound to close; players arrive with the live-view work.
}

// ---- settings ----

void VideoManager::SetMode(int mode) { emit sgnSetMode(mode); }

void VideoManager::OnSetMode(int mode)
{
    // Chooses the tool bar's button set; nothing without a tool bar.
    Q_UNUSED(mode);
}

void VideoManager::SetTokens(const QString &token, const QString &zylToken)
{
    m_strToken = token;
    m_strZylToken = zylToken;
}

void VideoManager::SetOsdUserName(const QString &userName, const QString &timeText)
{
    g_osdUserName = userName;
    g_osdTimeText = timeText;
}

QString VideoManager::OsdUserName() { return g_osdUserName; }

// ---- PTZ and fish-eye ----

void VideoManager::OnSetWndInfo(const QString &user, const QString &password)
{
    if (!HasPaneRecord(m_nActiveWnd))
        return;
    PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    info.userName = user;
    info.password = password;
}

void VideoManager::OnPtzBtnClick(int nCmd, int nStatus, int nStep)
{
    Q_UNUSED(nCmd);
    Q_UNUSED(nStatus);
    Q_UNUSED(nStep);
    // Acts only on a playing active pane; nothing plays before the live-view work.
}

void VideoManager::OnDealWithPtz(bool bStart, int nCruiseCode)
{
    if (!HasPaneRecord(m_nActiveWnd))
        return;
    PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    if (bStart) {
        info.cruising = true;
        info.cruiseCode = nCruiseCode;
    } else if (nCruiseCode == info.cruiseCode) {
        info.cruising = false;
    }
}

void VideoManager::OnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode)
{
    Q_UNUSED(bOpen);
    Q_UNUSED(nMountMode);
    Q_UNUSED(nShowMode);
    // Dewarping acts on the active pane's playing player only.
}

// ---- events ----

void VideoManager::resizeEvent(QResizeEvent *event)
{
    QCustomWidget::resizeEvent(event);
    UpdateLayout(m_bPlaybarVisible);
}

void VideoManager::closeEvent(QCloseEvent *event)
{
    // A view is never closed by the window system.
    event->ignore();
}

void VideoManager::RegisterDisconnectCall(
    PageRouter &router, PageModule module, std::function<void(const QString &deviceId, int channel)> close)
{
    router.Add(QStringLiteral("CloseVideoByOthers"), [module, close](const PageCall::Call &call) {
        const QJsonObject params = call.params.toObject();
        if (params.contains(QStringLiteral("module")) && PageCall::ModuleOf(call) != static_cast<int>(module))
            return;
        const QString channelText = PageCall::TextOf(params, "channelID");
        close(PageCall::TextOf(params, "deviceID"), channelText.isEmpty() ? -1 : channelText.toInt(nullptr, 10));
    });
}

void VideoManager::RegisterVideoCalls(
    PageRouter &router, PageModule module, std::function<VideoManager *()> view, int menuModule)
{
    router.Add({ "OpenVideo", "CloseVideo", "SetMask" }, module, [view, menuModule](const PageCall::Call &call) {
        VideoManager *target = view();
        target->RPCCallHandler(call.method, call.id, call.async, PageCall::ParamsWithoutModule(call));
        target->SetMenuModule(menuModule);
    });
}
