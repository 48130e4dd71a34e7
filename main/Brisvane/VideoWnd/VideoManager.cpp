#include "VideoWnd/VideoManager.h"

#include "Browser/PageRouter.h"

#include "Browser/CBrowser.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "CommonModule/WindowMaskRegion.h"
#include "Fluxar/AudioTalk.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/PtzControlDll.h"
#include "Fluxar/VideoPlay.h"
#include "PublicManager/QShadowWidget.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QCustomSplitDlg.h"
#include "VideoWnd/QDisplayZoom.h"
#include "VideoWnd/QInstantReplayControl.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QVideoColorAdjustCtrl.h"
#include "VideoWnd/VideoGeometry.h"
#include "vbl/DPrintLog.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QTimer>

namespace {

constexpr int kToolBarHeight = 40;
constexpr int kFirstSliderEntry = WndSplitStore::kFirstCustomEntry;
constexpr int kSliderPositions = 12;
constexpr int kInstantReplayBarHeight = 20;
constexpr int kInstantReplayIntervalMs = 100;

QString g_osdUserName;
QString g_osdTimeText;

} // namespace

VideoManager::VideoManager(QWidget *parent, CBrowser *page, int module)
    : QCustomWidget(parent)
{
    m_reply.SetView(page);
    m_nModule = module;
    InitMembers();
    m_pPlaybar = new QPlaybar(this);

    // Overlays of the panes are top-level windows: the view follows its ancestors' moves.
    for (QObject *ancestor = parent; ancestor; ancestor = ancestor->parent())
        ancestor->installEventFilter(this);

    connect(m_pPlaybar, &QPlaybar::sgnSlipChanged, this, &VideoManager::OnSlipChanged);
    connect(this, &VideoManager::sgnSetMode, this, &VideoManager::OnSetMode);
    // The library calls the observers on its own threads: these connections then deliver queued.
    RegisterFluxarMetaTypes();
    connect(this, &VideoManager::sgnVideoStatusNotify, this, &VideoManager::OnVideoStatusNotify);
    connect(this, &VideoManager::sgnSizeChange, this, &VideoManager::OnUpdateSplitWnd);
    connect(this, &VideoManager::sgnOnMouseWheel, this, &VideoManager::OnSWMouseWheel);
    connect(this, &VideoManager::sgnOnMouseMove, this, &VideoManager::OnMoveMouse);
    connect(this, &VideoManager::sgnRangeSelect, this, &VideoManager::OnSWRangeSelect);

    ensurePolished();
    SetOsdOptions(UserSettings::Instance()->GetVideoShow());
    // The rule overlay is on unless the settings' page write turns it off.
    m_bIvsVisible = true;

    m_pInstantReplayTimer = new QTimer(this);
    m_pInstantReplayTimer->setInterval(kInstantReplayIntervalMs);

    m_pDisplayZoom = new Pkr::QDisplayZoom(this);
    m_pColorAdjust = new QVideoColorAdjustCtrl(this);
    m_pColorAdjust->setModal(true);
    m_pColorAdjust->hide();

    SetViewName("videoShop");

    m_pCustomSplitDlg = new QCustomSplitDlg(WndSplitStore::Instance(), this, kMaxPanes, m_nModule);
    connect(m_pCustomSplitDlg, &QCustomSplitDlg::sgnOnCustomSplit, this, &VideoManager::OnCustomSplitChanged);

    CreateMaskHost();
    m_pPtzControl = new Fluxar::PtzControlDll(1);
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
    // A view still bound must not be called from a library thread once it is gone.
    UnbindLibraryObservers();
    delete m_pPtzControl;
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
    // A second binding (a second login) replaces the first instead of observing twice.
    if (m_pFluxar && m_pFluxar != library)
        UnbindLibraryObservers();
    m_pFluxar = library;
    if (!m_bMediaObserverBound) {
        m_pFluxar->AddMediaObserver(this);
        m_bMediaObserverBound = true;
    }
    if (!m_pAudioTalk) {
        m_pAudioTalk = m_pFluxar->InitAudioTalk();
        if (m_pAudioTalk)
            m_pAudioTalk->AddTalkObserver(this);
    }
}

void VideoManager::UnbindLibraryObservers()
{
    if (!m_pFluxar)
        return;
    if (m_pAudioTalk) {
        m_pAudioTalk->RemoveTalkObserver(this);
        m_pAudioTalk = nullptr;
    }
    if (m_bMediaObserverBound) {
        m_pFluxar->RemoveMediaObserver(this);
        m_bMediaObserverBound = false;
    }
}

void VideoManager::ReleaseMediaLibrary()
{
    if (!m_pFluxar)
        return;
    CloseAllVideo(QString());
    for (auto it = m_playWndInfos.begin(); it != m_playWndInfos.end(); ++it) {
        DestroyVideoPlay(it->pVideoPlay);
        it->pVideoPlay = nullptr;
        DestroyVideoPlay(it->pPreOpenVideoPlay);
        it->pPreOpenVideoPlay = nullptr;
    }
    m_playWndInfos.clear();
    UnbindLibraryObservers();
    m_pFluxar->UnitAudioTalk();
    m_pFluxar = nullptr;
}

void VideoManager::DestroyAllVideoPlay()
{
    CloseAllVideo(QString());
    for (auto it = m_playWndInfos.begin(); it != m_playWndInfos.end(); ++it) {
        DestroyVideoPlay(it->pVideoPlay);
        it->pVideoPlay = nullptr;
        DestroyVideoPlay(it->pPreOpenVideoPlay);
        it->pPreOpenVideoPlay = nullptr;
    }
    m_playWndInfos.clear();
}

Fluxar::VideoPlay *VideoManager::CreateVideoPlay(std::uintptr_t window, int playMode)
{
    if (!m_pFluxar)
        return nullptr;
    Fluxar::VideoPlay *player = m_pFluxar->CreateVideoPlay(playMode);
    if (!player)
        return nullptr;
    player->InitVideoPlay(window);
    player->AddVideoObserver(this);
    return player;
}

void VideoManager::DestroyVideoPlay(Fluxar::VideoPlay *player)
{
    if (!m_pFluxar || !player)
        return;
    player->RemoveVideoObserver(this);
    m_pFluxar->DestroyVideoPlay(player);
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
    m_nCreatedPanes = qBound(0, count, kMaxPanes);
    const int recordSource = UserSettings::Instance()->GetRecordConfig().recType == 1 ? 1 : 0;
    for (int i = 0; i < m_nCreatedPanes; ++i) {
        if (m_playWnds.contains(i))
            continue;
        auto *pane = new PlayWnd(i, this, 0, with3D);
        pane->resize(size());
        if (with3D)
            connect(pane, &PlayWnd::sgnPtz3DTracked, this, &VideoManager::sgnPtz3DTracked);
        connect(pane, &PlayWnd::sgnChildActive, this, &VideoManager::OnChildActive);
        pane->installEventFilter(this);
        m_playWnds.insert(i, pane);

        m_bInstantReplayShown[i] = false;
        auto *bar = new QInstantReplayControl(pane);
        bar->SetWndID(i);
        bar->hide();
        m_pInstantReplayBars[i] = bar;

        PlayWndInfo info;
        info.recordSource = recordSource;
        m_playWndInfos.insert(i, info);
    }
    // The library sets itself up for native windows on its first player.
    if (PlayWnd *first = GetPlayWnd(0))
        DestroyVideoPlay(CreateVideoPlay(first->GetHwnd(), 0));
    return 0;
}

void VideoManager::OnUpdateSplitWnd()
{
    for (int pane = 1; pane < m_nPaneCount; ++pane) {
        PlayWnd *wnd = GetPlayWnd(pane);
        const auto it = m_playWndInfos.constFind(pane);
        if (!wnd || it == m_playWndInfos.constEnd() || !it->pVideoPlay)
            continue;
        if (it->pVideoPlay->GetVideoState() != 3)
            wnd->ShowToolBar(false);
    }
}

QRectF VideoManager::GetVideoAreaRect(bool withToolBar)
{
    QRect area = rect();
    if (withToolBar)
        area.setHeight(area.height() - kToolBarHeight);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void VideoManager::UpdateLayout(bool showBars)
{
    LayoutPlayWnds(GetVideoAreaRect(showBars), -1);
    if (m_pPlaybar) {
        const QRect widget = rect();
        m_pPlaybar->move(widget.left(), widget.bottom() - kToolBarHeight);
        m_pPlaybar->resize(widget.width(), kToolBarHeight + 1);
        m_pPlaybar->setVisible(showBars && m_nViewMode != 9);
    }
}

void VideoManager::PlaceInstantReplayBar(int pane, const QRect &paneRect)
{
    if (pane < 0 || pane >= kMaxPanes || !m_bInstantReplayShown[pane] || !m_pInstantReplayBars[pane])
        return;
    QInstantReplayControl *bar = m_pInstantReplayBars[pane];
    bar->setGeometry(
        paneRect.left(), paneRect.bottom() - (kInstantReplayBarHeight - 1), paneRect.width(), kInstantReplayBarHeight);
}

void VideoManager::LayoutPlayWnds(const QRectF &area, int pane)
{
    const QRect box = area.toRect();
    const bool small = m_nPaneCount <= 4;
    if (m_nGridMode == 1) {
        for (int i = 0; i < m_nPaneCount && i < kMaxPanes; ++i) {
            const QRect cell = VideoGeometry::PaneRect(box, m_currentLayout, m_paneCells[i]);
            PlayWnd *wnd = GetPlayWnd(i);
            // A layout without rows or columns has no cells to place a pane in.
            if (!wnd || !cell.isValid())
                continue;
            wnd->move(cell.topLeft());
            wnd->SetPosCoverAllowed(small);
            wnd->resize(cell.size());
            wnd->show();
            PlaceInstantReplayBar(i, cell);
        }
        for (auto it = m_playWnds.constBegin(); it != m_playWnds.constEnd(); ++it) {
            if (it.key() < m_nPaneCount)
                continue;
            it.value()->hide();
            it.value()->SetPosCoverAllowed(small);
            it.value()->resize(1, 1);
        }
    } else {
        const int target = pane == -1 ? m_nActiveWnd : pane;
        const QRect full = VideoGeometry::FullPaneRect(box);
        for (auto it = m_playWnds.constBegin(); it != m_playWnds.constEnd(); ++it) {
            PlayWnd *wnd = it.value();
            if (it.key() == target) {
                wnd->move(full.topLeft());
                wnd->resize(full.size());
                wnd->show();
                PlaceInstantReplayBar(it.key(), full);
            } else {
                wnd->hide();
                wnd->SetPosCoverAllowed(false);
                wnd->resize(1, 1);
            }
        }
    }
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

void VideoManager::FillSplitCounts()
{
    if (!m_pPlaybar)
        return;
    for (int position = 0; position < kSliderPositions; ++position) {
        const WndSplitInfo *layout = WndSplitStore::Instance()->GetSplit(m_nModule, kFirstSliderEntry + position);
        m_pPlaybar->SetSplitCount(position, layout ? layout->count : 0);
    }
    m_pPlaybar->UpdateSplitTips();
}

int VideoManager::SetCustomSplit(int type, bool relayout)
{
    const int entry = (type >= 1 && type <= kSliderPositions) ? 11 + type : 15;
    FillSplitCounts();
    if (m_pPlaybar)
        m_pPlaybar->SetSplitValue(type - 1);
    return ApplySplit(entry, relayout);
}

int VideoManager::ApplySplit(int entry, bool relayout)
{
    const WndSplitInfo *layout = WndSplitStore::Instance()->GetSplit(m_nModule, entry);
    if (!layout)
        return -1;
    m_nSplitEntry = entry;
    m_currentLayout = *layout;
    const QVector<int> cells = VideoGeometry::MapPanesToCells(m_currentLayout, m_currentLayout.count);
    std::fill(std::begin(m_paneCells), std::end(m_paneCells), 0);
    std::copy(cells.begin(), cells.end(), m_paneCells);
    m_nPaneCount = qBound(0, int(m_currentLayout.count), int(kMaxPanes));
    m_nGridMode = (m_nPaneCount != 1) ? 1 : 0;
    if (relayout) {
        LayoutPlayWnds(GetVideoAreaRect(m_bPlaybarVisible), -1);
        OnUpdateSplitWnd();
    }
    return 0;
}

void VideoManager::OnSlipChanged(int entry)
{
    ApplySplit(entry, true);
    update();
    if (m_nActiveWnd >= m_nPaneCount && m_nGridMode == 1)
        SetActiveWnd(0, true);
}

void VideoManager::OnCustomSplitChanged(int nWndSplitNum)
{
    if (nWndSplitNum >= kFirstSliderEntry && nWndSplitNum < WndSplitStore::kEntries && m_pPlaybar)
        m_pPlaybar->SetSplitValue(nWndSplitNum - kFirstSliderEntry);
    FillSplitCounts();
    ApplySplit(nWndSplitNum, true);
    update();
    if (m_nActiveWnd >= m_nPaneCount && m_nGridMode == 1)
        SetActiveWnd(0, true);
}

int VideoManager::GetSplitModule() { return m_pPlaybar ? m_pPlaybar->GetSplitValue() : -1; }

void VideoManager::SetViewName(const QString &name)
{
    m_strViewName = name;
    if (m_nViewMode != 9 && m_pPlaybar)
        m_pPlaybar->SetViewName(name);
}

// ---- active pane ----

void VideoManager::SetActiveWnd(int pane, bool notify)
{
    if (pane < 0 || pane >= m_nPaneCount || !m_playWnds.contains(pane))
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

void VideoManager::SetPaneFlags(int pane, int flags)
{
    if (PlayWnd *wnd = GetPlayWnd(pane))
        wnd->SetMenuFlags(flags);
}

void VideoManager::SetWndToolBarShown(int pane, bool shown)
{
    if (PlayWnd *wnd = GetPlayWnd(pane)) {
        wnd->SetToolBarAllowed(shown);
        wnd->ShowToolBar(shown);
    }
}

// ---- pane activations and digital zoom ----

void VideoManager::OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData)
{
    if (!wnd)
        return;
    const int pane = wnd->Index();
    switch (type) {
    case SmartWnd_Press:
        SetActiveWnd(pane, true);
        emit sgnPlayWndMousePress(pane);
        break;
    case SmartWnd_Wheel:
        emit sgnOnMouseWheel(pane, userData.toInt());
        break;
    case SmartWnd_RangeMoving: {
        const QRect range = userData.toRect();
        emit sgnOnMouseMove(pane, range.left(), range.top(), range.right(), range.bottom());
        break;
    }
    case SmartWnd_RangeSelected: {
        const QRect range = userData.toRect();
        SetActiveWnd(pane, true);
        emit sgnRangeSelect(pane, range.left(), range.top(), range.right(), range.bottom());
        break;
    }
    default:
        break;
    }
}

int VideoManager::OnZoomWheel(int wndID, int steps)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !m_pDisplayZoom)
        return -1;
    const int level = m_pDisplayZoom->Wheel(wnd->GetHwnd(), steps > 0);
    // A refused step and a step back to the whole picture both end dragging on the pane.
    wnd->SetZoomed(level > 0);
    return 0;
}

int VideoManager::OnZoomMove(int wndID, int left, int top, int right, int bottom)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !m_pDisplayZoom)
        return -1;
    return m_pDisplayZoom->Move(wnd->GetHwnd(), left, top, right, bottom);
}

int VideoManager::OnZoomRangeSelect(int wndID, int left, int top, int right, int bottom)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !m_pDisplayZoom)
        return -1;
    return m_pDisplayZoom->Commit(wnd->GetHwnd(), left, top, right, bottom);
}

void VideoManager::OnSWMouseWheel(int nWndNum, int nDelta) { OnZoomWheel(nWndNum, nDelta); }

void VideoManager::OnMoveMouse(int nWndNum, int nLeft, int nTop, int nRight, int nBottom)
{
    OnZoomMove(nWndNum, nLeft, nTop, nRight, nBottom);
}

void VideoManager::OnSWRangeSelect(int nWndNum, int nLeft, int nTop, int nRight, int nBottom)
{
    OnZoomRangeSelect(nWndNum, nLeft, nTop, nRight, nBottom);
}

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

int VideoManager::GetCurrentVideoState() const
{
    Fluxar::VideoPlay *player = m_playWndInfos.value(m_nActiveWnd).pVideoPlay;
    return player ? player->GetVideoState() : 0;
}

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
