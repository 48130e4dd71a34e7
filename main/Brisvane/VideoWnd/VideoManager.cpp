/*
 * Runs a view of several video panes: it lays them out, opens and closes a stream in a pane, and
 * turns page calls, mouse actions and tool-bar clicks into work on a pane's player. A page's open
 * call passes through openStoreVideoChannelList and OpenVideoByClickDevice to OpenVideo, which
 * closes the pane's old player, starts a new one and stores it in the pane's record. The library
 * answers later through the observer methods, which just emit signals; the connected slots find
 * the pane by its player's handle and update record, pane and bar. The widgets in m_playWnds and
 * the records in m_playWndInfos share the pane index as key. SetMediaLibrary and CreatePlayWnds
 * must run before a stream can open, and ReleaseMediaLibrary while the library still exists.
 */
#include "VideoWnd/VideoManager.h"

#include "Browser/PageRouter.h"

#include "Browser/CBrowser.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/CReportMsgManager.h"
#include "CommonModule/ErrorCodeTable.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "CommonModule/WindowMaskRegion.h"
#include "Fluxar/AudioTalk.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/PtzControlDll.h"
#include "Fluxar/VideoPlay.h"
#include "PublicManager/QShadowWidget.h"
#include "VideoWnd/CGlobalPlayInfo.h"
#include "VideoWnd/FrameReverseRegistry.h"
#include "VideoWnd/LocalMediaPaths.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/PtzStep.h"
#include "VideoWnd/QCustomSplitDlg.h"
#include "VideoWnd/QDisplayZoom.h"
#include "VideoWnd/QInstantReplayControl.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QVideoColorAdjustCtrl.h"
#include "VideoWnd/VideoGeometry.h"
#include "VogGUI/VogGui.h"
#include "platform/ProcessMemory.h"
#include "vbl/DPrintLog.h"
#include <QJsonDocument>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {

// The strip at the view's bottom that GetVideoAreaRect keeps free of panes and UpdateLayout gives
// to the bar; both must use the same height or the panes run under the bar.
constexpr int kToolBarHeight = 40;
// The bar's slider counts from 0 while the split store counts entries, so the code converts with
// this offset: position = entry - kFirstSliderEntry.
constexpr int kFirstSliderEntry = WndSplitStore::kFirstCustomEntry;
constexpr int kSliderPositions = 12;
constexpr int kInstantReplayBarHeight = 20;
constexpr int kInstantReplayIntervalMs = 100;

// One text for the whole process, not one per view: a call of SetOsdUserName through one view
// changes what OsdUserName returns for the others too.
QString g_osdUserName;
QString g_osdTimeText;

} // namespace

// Builds the full view with bar, zoom, colour dialog, split dialog and PTZ control. The module
// must be stored before InitMembers runs, because that picks the split table from it, and the
// split dialog is handed that table further down. The bar has to exist before SetViewName, which
// passes the name on to it.
VideoManager::VideoManager(QWidget *parent, CBrowser *page, int module)
    : QCustomWidget(parent)
{
    m_reply.SetView(page);
    m_reply.ShareCounter(NoticeCounter());
    m_nModule = module;
    InitMembers();
    m_pPlaybar = new QPlaybar(this);
    connect(m_pPlaybar, &QPlaybar::sgnButtonClicked, this, &VideoManager::OnToolBarClicked);

    // Overlays of the panes are top-level windows: the view follows its ancestors' moves.
    for (QObject *ancestor = parent; ancestor; ancestor = ancestor->parent())
        ancestor->installEventFilter(this);

    connect(m_pPlaybar, &QPlaybar::sgnSlipChanged, this, &VideoManager::OnSlipChanged);
    // SetMode may be called by a holder of the view; it emits this signal and OnSetMode does the
    // work, so the mode reaches the bar through one place.
    connect(this, &VideoManager::sgnSetMode, this, &VideoManager::OnSetMode);
    // The library calls the observers on its own threads: these connections then deliver queued.
    RegisterFluxarMetaTypes();
    // The observer methods emit these signals and do nothing else, which moves the work from the
    // library's thread to the view's. The slots can therefore touch widgets and records without a
    // lock.
    connect(this, &VideoManager::sgnVideoStatusNotify, this, &VideoManager::OnVideoStatusNotify);
    connect(this, &VideoManager::sgnVideoEncChangeNotify, this, &VideoManager::OnVideoEncChangeNotify);
    connect(this, &VideoManager::sgnTalkStatusNotify, this, &VideoManager::OnTalkStatusNotify);
    connect(this, &VideoManager::sgnModifyFrameReverseStatus, this, &VideoManager::OnModifyFrameReverseStatus);
    connect(this, &VideoManager::sgnFrameReverseStatus, this, &VideoManager::OnFrameReverseStatus);
    connect(this, &VideoManager::sgnGetDeviceInfo, this, &VideoManager::OnGetDeviceInfo);
    // ToggleFullScreen emits this after it has laid the panes out again, so the tool bars of panes
    // that do not play are hidden in the new arrangement as well.
    connect(this, &VideoManager::sgnSizeChange, this, &VideoManager::OnUpdateSplitWnd);
    connect(this, &VideoManager::sgnOnMouseWheel, this, &VideoManager::OnSWMouseWheel);
    connect(this, &VideoManager::sgnOnMouseMove, this, &VideoManager::OnMoveMouse);
    connect(this, &VideoManager::sgnRangeSelect, this, &VideoManager::OnSWRangeSelect);

    ensurePolished();
    SetOsdOptions(UserSettings::Instance()->GetVideoShow());
    // The rule overlay is on unless the settings' page write turns it off.
    m_bIvsVisible = true;

    // A tick comes ten times a second once the timer runs; it is set up here but not started.
    m_pInstantReplayTimer = new QTimer(this);
    m_pInstantReplayTimer->setInterval(kInstantReplayIntervalMs);
    ConnectInstantReplay(); // instant replay

    m_pDisplayZoom = new Pkr::QDisplayZoom(this);
    m_pColorAdjust = new QVideoColorAdjustCtrl(this);
    m_pColorAdjust->setModal(true);
    m_pColorAdjust->hide();
    connect(m_pColorAdjust, &QVideoColorAdjustCtrl::SignalColorValueChange, this, &VideoManager::OnColorValueChange);

    SetViewName("videoShop");

    // The dialog is built once and kept, which is why the tool bar's handler calls Reload before
    // showing it again.
    m_pCustomSplitDlg = new QCustomSplitDlg(WndSplitStore::Instance(), this, kMaxPanes, m_nSplitTable);
    connect(m_pCustomSplitDlg, &QCustomSplitDlg::sgnOnCustomSplit, this, &VideoManager::OnCustomSplitChanged);

    CreateMaskHost();
    // Owned by the view through a plain pointer and deleted in the destructor. OnPtzBtnClick tests
    // it for null before use.
    m_pPtzControl = new Fluxar::PtzControlDll(1);
    setObjectName("VideoManager");
}

// A lighter view: it makes no bar, zoom, dialogs, timer or PTZ control, and connects none of the
// signals for library notices. The marker has no value to the code beyond choosing this overload.
// Methods shared with the full view have to test those members before they use them.
VideoManager::VideoManager(int marker, QWidget *parent, CBrowser *page, int module)
    : QCustomWidget(parent)
{
    Q_UNUSED(marker);
    m_reply.SetView(page);
    m_reply.ShareCounter(NoticeCounter());
    m_nModule = module;
    InitMembers();
    RegisterFluxarMetaTypes();
}

// The order matters: the players go first, because stopping a talk needs m_pAudioTalk, which
// UnbindLibraryObservers sets to null. Both steps do nothing when ReleaseMediaLibrary has already
// cleared m_pFluxar.
VideoManager::~VideoManager()
{
    // No reply after this point.
    m_reply.SetView(nullptr);
    // The owner normally released the library first (ReleaseMediaLibrary); a view deleted while
    // still bound takes its players (and its talk) with it, so none outlives it or the library.
    DestroyHeldPlayers();
    // A view still bound must not be called from a library thread once it is gone.
    UnbindLibraryObservers();
    delete m_pPtzControl;
}

// Stops and destroys the players without going through CloseVideo, so no close signal is emitted
// and no pane widget is touched while the view is being torn down. A talk is stopped first, since
// it runs on behalf of one of these players.
void VideoManager::DestroyHeldPlayers()
{
    if (!m_pFluxar)
        return;
    if (m_pAudioTalk && m_nTalkHandle != -1) {
        m_pAudioTalk->StopSampleAudio();
        m_pAudioTalk->CloseSound();
        m_pAudioTalk->StopTalk();
        m_nTalkHandle = -1;
    }
    for (auto it = m_playWndInfos.begin(); it != m_playWndInfos.end(); ++it) {
        for (Fluxar::VideoPlay **held : { &it->pVideoPlay, &it->pPreOpenVideoPlay }) {
            // The record gives up the player before it is stopped, so code that runs during
            // StopPlay finds no player there to use or destroy a second time.
            Fluxar::VideoPlay *player = *held;
            *held = nullptr;
            if (!player)
                continue;
            player->StopPlay();
            DestroyVideoPlay(player);
        }
    }
}

// Setup common to both constructors; it reads m_nModule, which has to be set before the call.
void VideoManager::InitMembers()
{
    connect(this, &VideoManager::sgnPosInfo, this, &VideoManager::OnCallBackPosInfo);
    // The numbers are one-based places in ApplyAspect's ratio list: "16:9" gives 7 and so
    // kRatios[6], which is 16 by 9. The first key is the translated word, so it matches the menu's
    // entry as long as both are translated alike; a text that is not in the table gives 0 and is
    // ignored there.
    m_aspectTable.insert(tr("full"), 1);
    m_aspectTable.insert("1:1", 2);
    m_aspectTable.insert("4:3", 3);
    m_aspectTable.insert("3:4", 4);
    m_aspectTable.insert("5:4", 5);
    m_aspectTable.insert("4:5", 6);
    m_aspectTable.insert("16:9", 7);
    m_aspectTable.insert("9:16", 8);
    m_b64BitOs = LoginSession::Instance()->Is64BitOS();
    // Module 0 uses split table 0 and the others share table 1. Layout lookups in this class pass
    // this number to the store.
    m_nSplitTable = m_nModule == 0 ? 0 : 1;
}

// Applies the display switches to the view. The decoding type in the same settings is not used
// here: it belongs to a player, and ApplyPlayOptions reads it when one is opened.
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
    // A null library leaves the present binding untouched; ReleaseMediaLibrary is the call that
    // ends one.
    if (!library)
        return;
    // A second binding (a second login) replaces the first instead of observing twice.
    if (m_pFluxar && m_pFluxar != library)
        UnbindLibraryObservers();
    // The pointer is borrowed: the view asks the library for players and a talk object but does
    // not delete it.
    m_pFluxar = library;
    // The flag lets this method run repeatedly with the same library, for example after a repeated
    // login, while the view is registered once. A second registration would deliver each notice
    // twice.
    if (!m_bMediaObserverBound) {
        m_pFluxar->AddMediaObserver(this);
        m_bMediaObserverBound = true;
    }
    // When the library returns no talk object the member stays null, so the next call of this
    // method tries again. Talk methods test for null and do nothing until then.
    if (!m_pAudioTalk) {
        m_pAudioTalk = m_pFluxar->InitAudioTalk();
        if (m_pAudioTalk)
            m_pAudioTalk->AddTalkObserver(this);
    }
}

// Removes the view from the library's callers but keeps m_pFluxar, so players can still be
// destroyed through it. Setting m_pAudioTalk to null makes a later SetMediaLibrary ask the new
// library for its own talk object. It forgets the talk handle without stopping a talk, so a
// running talk has to be stopped before this call.
void VideoManager::UnbindLibraryObservers()
{
    if (!m_pFluxar)
        return;
    if (m_pAudioTalk) {
        m_pAudioTalk->RemoveTalkObserver(this);
        m_pAudioTalk = nullptr;
        m_nTalkHandle = -1;
    }
    if (m_bMediaObserverBound) {
        m_pFluxar->RemoveMediaObserver(this);
        m_bMediaObserverBound = false;
    }
}

// Takes the view off the library in a fixed order: players are destroyed while the library can
// still do it, the observers are removed, the talk object is given back, and the pointer goes
// last. Afterwards CreateVideoPlay returns null and a second call does nothing.
void VideoManager::ReleaseMediaLibrary()
{
    if (!m_pFluxar)
        return;
    DestroyAllVideoPlay();
    UnbindLibraryObservers();
    m_pFluxar->UnitAudioTalk();
    m_pFluxar = nullptr;
}

// CloseAllVideo ends the panes' main streams with their usual notices; the loop then destroys what
// is left, chiefly pre-opened players, which CloseVideo does not handle. The records are erased
// too. CreatePlayWnds does not add them again for panes that already exist, but
// ResetAllPlayWndInfo does.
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

// Creates a player bound to a window and observed by this view. The player is not stored in a
// record: the caller must store it or hand it to DestroyVideoPlay. Returns null without a library
// or when the library refuses.
Fluxar::VideoPlay *VideoManager::CreateVideoPlay(std::uintptr_t window, int playMode)
{
    if (!m_pFluxar)
        return nullptr;
    Fluxar::VideoPlay *player = m_pFluxar->CreateVideoPlay(playMode);
    if (!player)
        return nullptr;
    player->InitVideoPlay(window);
    // Noting the window first tells HandWindow what InitVideoPlay was given. For a visible pane
    // DrawInto then finds the same window and makes no call; for a hidden pane the target is 0,
    // differs, and setHwnd(0) is sent.
    m_drawWindows.insert(player, window);
    DrawInto(player, window);
    // The observer is added before the caller starts the stream, so the first status notice cannot
    // be missed.
    player->AddVideoObserver(this);
    RegisterOverlay(player);
    return player;
}

// Looks for the pane that owns the window, so that a pane hidden by the layout counts as hidden. A
// window that belongs to no pane is judged by the view's own visibility.
void VideoManager::DrawInto(Fluxar::VideoPlay *player, std::uintptr_t window)
{
    for (auto it = m_playWnds.constBegin(); it != m_playWnds.constEnd(); ++it) {
        if (it.value()->GetHwnd() == window) {
            HandWindow(player, DrawTarget(it.value()));
            return;
        }
    }
    HandWindow(player, m_bOnScreen ? window : 0);
}

// The window a pane's player should draw into, or 0 for none. isVisibleTo(this) tells whether the
// layout shows the pane, whatever the state of the view itself; m_bOnScreen adds that second half.
std::uintptr_t VideoManager::DrawTarget(const PlayWnd *wnd) const
{
    return m_bOnScreen && wnd->isVisibleTo(this) ? wnd->GetHwnd() : 0;
}

// Remembers the last window given to each player and calls setHwnd just when it changes.
// FollowScreenWithDrawing runs after every layout, and without this memory it would reset the
// window of players whose pane stayed as it was.
void VideoManager::HandWindow(Fluxar::VideoPlay *player, std::uintptr_t window)
{
    if (!player)
        return;
    const auto known = m_drawWindows.constFind(player);
    if (known != m_drawWindows.constEnd() && *known == window)
        return;
    m_drawWindows.insert(player, window);
    player->setHwnd(window);
}

void VideoManager::SetOnScreen(bool onScreen)
{
    // The flag has to change before the players are visited, because DrawTarget reads it.
    m_bOnScreen = onScreen;
    FollowScreenWithDrawing();
}

// Gives the main player of each pane its window, or 0 when the pane is not on the screen.
// Pre-opened players are not visited. Panes without a player cost nothing, since HandWindow
// returns on null.
void VideoManager::FollowScreenWithDrawing()
{
    for (auto it = m_playWndInfos.constBegin(); it != m_playWndInfos.constEnd(); ++it) {
        if (PlayWnd *wnd = GetPlayWnd(it.key()))
            HandWindow(it->pVideoPlay, DrawTarget(wnd));
    }
}

// Undoes what CreateVideoPlay registered and then lets the library destroy the player. The overlay
// is found by the player's handle, which must be read while the player still exists. The stream is
// not stopped here: CloseVideo and DestroyHeldPlayers call StopPlay first. A null player is
// accepted.
void VideoManager::DestroyVideoPlay(Fluxar::VideoPlay *player)
{
    if (!m_pFluxar || !player)
        return;
    player->RemoveVideoObserver(this);
    m_drawWindows.remove(player);
    m_overlay.Unbind(player->GetObjectHandle());
    CGlobalPlayInfo::Instance()->Forget(player);
    m_pFluxar->DestroyVideoPlay(player);
}

// Runs on the library's thread, so it must touch no widget or record and just passes a copy on by
// signal. Types 0 and 1 end in OnVideoStatusNotify, 2, 3 and 13 go to the instant replay, 15
// reports a change of encoding, and other types are dropped.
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

// The same hand-over for notices that concern the library or a device rather than one player. The
// parameter types must be registered with Qt, which the constructors do, or a queued signal could
// not carry them.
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

// ---- page calls ----

void VideoManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    // Dispatches a page call by name; a name not listed is ignored. The call's id is not used, so
    // the page gets no direct answer here and learns the outcome from the VideoStatusChanged
    // messages.
    if (method == "OpenVideo") {
        openStoreVideoChannelList(params);
    } else if (method == "CloseVideo") {
        // The page must name the pane to close: -1 is ignored here, whereas OpenVideo and Record
        // take -1 as the active pane.
        const int pane = PageCall::IntOf(params, "wndID");
        if (pane != -1) {
            CloseVideo(pane, false, true, false);
            CloseInstantReplay(pane); // instant replay
        }
    } else if (method == "DecodePic") {
        DecodePic(params);
    } else if (method == "OpenSnapDialog" || method == "PutSnapList" || method == "SetSnapDialogSize") {
        // These calls are not handled by the view; the signal carries the method's name so that
        // one listener can tell them apart.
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
    // The limit keeps the pane index inside the fixed arrays of replay bars and pane cells. A
    // negative count gives 0 panes.
    m_nCreatedPanes = qBound(0, count, kMaxPanes);
    // New records start with the configured source of recordings: 1 for record type 1, otherwise
    // 0. OpenVideoByClickDevice reads the setting again, so a later change takes effect with the
    // next stream.
    const int recordSource = UserSettings::Instance()->GetRecordConfig().recType == 1 ? 1 : 0;
    for (int i = 0; i < m_nCreatedPanes; ++i) {
        // A pane that exists is kept with its stream and record, so a repeated call with a larger
        // count just adds the missing ones.
        if (m_playWnds.contains(i))
            continue;
        auto *pane = new PlayWnd(i, this, 0, with3D);
        pane->resize(size());
        if (with3D)
            connect(pane, &PlayWnd::sgnPtz3DTracked, this, &VideoManager::sgnPtz3DTracked);
        connect(pane, &PlayWnd::sgnChildActive, this, &VideoManager::OnChildActive);
        connect(pane, &PlayWnd::sgnEnterEvent, this, &VideoManager::OnPlayWndEnter);
        connect(pane, &PlayWnd::sgnLeaveEvent, this, &VideoManager::OnPlayWndLeave);
        connect(pane, &PlayWnd::sgnSnapShot, this, &VideoManager::OnCheckSnapShot);
        connect(pane, &PlayWnd::sgnActionCliked, this, &VideoManager::OnMenuClicked);
        // The overlays are scaled to the picture, so a changed surface size is passed on under the
        // pane's index. With the view as context object the connection ends with the view.
        connect(pane, &PlayWnd::sgnSurfaceResized, this,
            [this](int index, QSize surface) { m_overlay.SetSurfaceSize(index, surface); });
        pane->installEventFilter(this);
        m_playWnds.insert(i, pane);

        m_bInstantReplayShown[i] = false;
        auto *bar = new QInstantReplayControl(pane);
        bar->SetWndID(i);
        bar->hide();
        m_pInstantReplayBars[i] = bar;
        BindInstantReplayBar(pane, bar); // instant replay

        PlayWndInfo info;
        info.recordSource = recordSource;
        m_playWndInfos.insert(i, info);
    }
    // The library sets itself up for native windows on its first player.
    if (PlayWnd *first = GetPlayWnd(0))
        DestroyVideoPlay(CreateVideoPlay(first->GetHwnd(), 0));
    return 0;
}

// Takes in a pane made by the caller under the index the pane itself reports. A null pane, an
// index out of range and an index already taken are refused without a message. Here just the
// surface size is connected; the pane's other signals remain the caller's concern.
void VideoManager::AdoptPlayWnd(PlayWnd *pane, const PlayWndInfo &info)
{
    const int index = pane ? pane->Index() : -1;
    if (index < 0 || index >= kMaxPanes || m_playWnds.contains(index))
        return;
    connect(pane, &PlayWnd::sgnSurfaceResized, this,
        [this](int paneIndex, QSize surface) { m_overlay.SetSurfaceSize(paneIndex, surface); });
    m_playWnds.insert(index, pane);
    m_playWndInfos.insert(index, info);
    // This is the highest index plus one, not a number of panes: adopting pane 5 first gives 6
    // while 0 to 4 are empty. Loops up to this value must therefore expect GetPlayWnd to return
    // null.
    m_nCreatedPanes = qMax(m_nCreatedPanes, index + 1);
}

// Hides the tool bar of panes whose player is not in state 3, the playing state. Pane 0 is left
// out, and a pane without a player is skipped as well.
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

// The area the panes share. For a view of 800 x 600 with the bar, the height first drops to 560
// and the margins then give left 1, top 1, width 798 and height 557, which leaves room for the
// border painted around the panes.
QRectF VideoManager::GetVideoAreaRect(bool withToolBar)
{
    QRect area = rect();
    if (withToolBar)
        area.setHeight(area.height() - kToolBarHeight);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

// Lays out the panes first and then the bar below them. In view mode 9 the view's own bar stays
// hidden and the bar given to SetRemoteDoorMode takes the same place.
void VideoManager::UpdateLayout(bool showBars)
{
    LayoutPlayWnds(GetVideoAreaRect(showBars), -1);
    const QRect widget = rect();
    if (m_pPlaybar) {
        // QRect::bottom() is the last row, not the height. With a height of 600 it is 599, so the
        // bar starts at 559 and needs 41 rows to reach the edge.
        m_pPlaybar->move(widget.left(), widget.bottom() - kToolBarHeight);
        m_pPlaybar->resize(widget.width(), kToolBarHeight + 1);
        m_pPlaybar->setVisible(showBars && m_nViewMode != 9);
    }
    if (m_pRemoteDoorBar) {
        m_pRemoteDoorBar->setGeometry(
            widget.left(), widget.bottom() - kToolBarHeight, widget.width(), kToolBarHeight + 1);
        m_pRemoteDoorBar->setVisible(showBars);
    }
}

// Puts a pane's replay bar over the lowest rows of that pane, if it is switched on. For a pane 200
// pixels high the last row is 199, so the bar begins at 199 - 19 = 180 and fills rows 180 to 199.
void VideoManager::PlaceInstantReplayBar(int pane, const QRect &paneRect)
{
    if (pane < 0 || pane >= kMaxPanes || !m_bInstantReplayShown[pane] || !m_pInstantReplayBars[pane])
        return;
    // The bar is a child of the pane: it covers the pane's own bottom rows.
    const QRect local(QPoint(0, 0), paneRect.size());
    QInstantReplayControl *bar = m_pInstantReplayBars[pane];
    bar->setGeometry(
        local.left(), local.bottom() - (kInstantReplayBarHeight - 1), local.width(), kInstantReplayBarHeight);
}

// Places the panes for the present mode. In grid mode each pane of the layout goes to its cell;
// otherwise one pane fills the area, the given one or, for -1, the active one. The argument 'pane'
// has no effect in grid mode. Panes left out are hidden and shrunk to one pixel, but their streams
// keep running.
void VideoManager::LayoutPlayWnds(const QRectF &area, int pane)
{
    const QRect box = area.toRect();
    const bool small = m_nPaneCount <= 4;
    if (m_nGridMode == 1) {
        // The second limit protects m_paneCells and the replay arrays, which are indexed by pane.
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
    // Must come after the panes were shown or hidden: players of hidden panes lose their drawing
    // window here, and those shown again get it back.
    FollowScreenWithDrawing();
}

void VideoManager::SetWndGeometry(int x, int y, int w, int h)
{
    // Kept because ToggleFullScreen needs this rectangle to put the view back in its parent.
    m_wndRect = QRect(x, y, w, h);
    setGeometry(m_wndRect);
}

// Translates a number of panes into a built-in entry: 1 gives entry 0, 9 gives 4 and 16 gives 6.
// Other numbers, 25 for example, fall back to entry 1.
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

// Tells the bar how many panes each slider position stands for, with 0 for an entry the store does
// not have. It has to run again after the custom layouts were edited.
void VideoManager::FillSplitCounts()
{
    if (!m_pPlaybar)
        return;
    for (int position = 0; position < kSliderPositions; ++position) {
        const WndSplitInfo *layout = WndSplitStore::Instance()->GetSplit(m_nSplitTable, kFirstSliderEntry + position);
        m_pPlaybar->SetSplitCount(position, layout ? layout->count : 0);
    }
    m_pPlaybar->UpdateSplitTips();
}

// Types 1 to 12 select entries 12 to 23, so type 4 becomes entry 15 at slider position 3. Types
// outside that range use entry 15. The layout is applied here directly and does not depend on the
// slider reporting a change.
int VideoManager::SetCustomSplit(int type, bool relayout)
{
    const int entry = (type >= 1 && type <= kSliderPositions) ? 11 + type : 15;
    FillSplitCounts();
    if (m_pPlaybar)
        m_pPlaybar->SetSplitValue(type - 1);
    return ApplySplit(entry, relayout);
}

// Makes a layout from the store the current one. An unknown entry returns -1 and changes nothing.
// The layout is copied, so an edit in the store takes effect when the entry is applied again.
// Without 'relayout' just the state changes and the caller has to lay out the panes. The active
// pane is not adjusted here; the slider's handlers do that.
int VideoManager::ApplySplit(int entry, bool relayout)
{
    const WndSplitInfo *layout = WndSplitStore::Instance()->GetSplit(m_nSplitTable, entry);
    if (!layout)
        return -1;
    m_nSplitEntry = entry;
    m_currentLayout = *layout;
    const QVector<int> cells = VideoGeometry::MapPanesToCells(m_currentLayout, m_currentLayout.count);
    // Clearing first removes the cells of a larger previous layout, which the shorter copy below
    // would leave in place. The copy relies on m_paneCells having room for the 64 entries
    // MapPanesToCells may return.
    std::fill(std::begin(m_paneCells), std::end(m_paneCells), 0);
    std::copy(cells.begin(), cells.end(), m_paneCells);
    m_nPaneCount = qBound(0, int(m_currentLayout.count), int(kMaxPanes));
    // A layout with one pane is shown in the single-pane mode, where the active pane fills the
    // view whatever its index.
    m_nGridMode = (m_nPaneCount != 1) ? 1 : 0;
    if (relayout) {
        LayoutPlayWnds(GetVideoAreaRect(m_bPlaybarVisible), -1);
        OnUpdateSplitWnd();
    }
    return 0;
}

// When the active pane lies outside the new grid, pane 0 takes over: with pane 7 active, a change
// to four panes selects 0. A change to a one-pane layout keeps 7 active, and it then fills the
// view.
void VideoManager::OnSlipChanged(int entry)
{
    ApplySplit(entry, true);
    update();
    if (m_nActiveWnd >= m_nPaneCount && m_nGridMode == 1)
        SetActiveWnd(0, true);
}

// Runs after the dialog saved or chose a layout. The counts are read again and the entry is
// applied even if it is the current one, since its cells may have been edited. The slider moves
// just for custom entries, because the others have no position on it.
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
    // Kept for more than the bar: SaveCoverPicture puts this name at the front of the still's file
    // name.
    m_strViewName = name;
    if (m_nViewMode != 9 && m_pPlaybar)
        m_pPlaybar->SetViewName(name);
}

// ---- active pane ----

void VideoManager::SetActiveWnd(int pane, bool notify)
{
    // A pane outside the layout is ignored without a message; SelectNextPane relies on this when
    // it has run past the last pane.
    if (pane < 0 || pane >= m_nPaneCount || !m_playWnds.contains(pane))
        return;
    // Only the borders that move are repainted: a whole view marked dirty here would be painted
    // again by every pane's next immediate repaint, sixty-four times over for a store list.
    const int previous = m_nActiveWnd;
    // In single-pane mode the active pane stays as it is once there is one. The repaint and the
    // notice below therefore use m_nActiveWnd and not 'pane': with pane 1 filling the view, a call
    // for pane 3 announces pane 1 again.
    if (m_nActiveWnd == -1) {
        m_nActiveWnd = pane;
    } else if (pane != m_nActiveWnd && m_nGridMode == 1) {
        m_nActiveWnd = pane;
    }
    if (previous >= 0 && previous != m_nActiveWnd)
        update(BorderRegion(previous));
    update(BorderRegion(m_nActiveWnd));
    NotifyWndSelected(m_nActiveWnd, notify);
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

// ---- view events and tool bar ----

void VideoManager::OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData)
{
    if (!wnd)
        return;
    // Any touch of the video closes the page's floating dialogs first.
    emit sgnHideWebDlg();
    const int pane = wnd->Index();
    switch (type) {
    case SmartWnd_Press:
        if (m_nModule == 0)
            emit sgnPlayWndMousePress(pane);
        // With one pane filling the view there is nothing to select, so a press changes the
        // selection in grid mode alone.
        if (m_nGridMode == 1)
            SetActiveWnd(pane, true);
        break;
    case SmartWnd_DoubleClick:
        // Switches between the grid and the single pane. Going to the single pane, -1 shows the
        // active pane, which the press before the double click has selected. Going back, the grid
        // is laid out first, because SetActiveWnd accepts a new pane in grid mode.
        if (m_nGridMode == 0) {
            m_nGridMode = 1;
            LayoutPlayWnds(GetVideoAreaRect(m_bPlaybarVisible), pane);
            SetActiveWnd(pane, true);
        } else {
            m_nGridMode = 0;
            LayoutPlayWnds(GetVideoAreaRect(m_bPlaybarVisible), -1);
        }
        OnUpdateSplitWnd();
        update();
        OnUpdateSplitWnd();
        break;
    case SmartWnd_Wheel:
        emit sgnOnMouseWheel(pane, userData.toInt());
        break;
    case SmartWnd_RangeMoving: {
        const QRect range = userData.toRect();
        emit sgnOnMouseMove(pane, range.left(), range.top(), range.right(), range.bottom());
        break;
    }
    // The end of a drag. The pane is made active first, so what listens to the selection already
    // refers to it when the range arrives.
    case SmartWnd_RangeSelected: {
        const QRect range = userData.toRect();
        SetActiveWnd(pane, true);
        emit sgnRangeSelect(pane, range.left(), range.top(), range.right(), range.bottom());
        break;
    }
    // Closing by the pane's own button also emits sgnCloseManual, which sets it apart from a close
    // asked for by the page.
    case SmartWnd_ToolClose:
        SetActiveWnd(pane, true);
        CloseVideo(pane, false, true, false);
        CloseInstantReplay(pane); // instant replay
        ResetInstantReplayButton(pane);
        emit sgnCloseManual(pane);
        if (m_nViewMode == 9)
            emit sgnCloseRemoteDoorPreview();
        break;
    case SmartWnd_ToolInstantReplay: {
        // instant replay: check state 2 is on; a refused entry unchecks the box again
        const bool on = userData.toInt() == 2;
        if (!SwitchInstantReplay(pane, on) && on)
            ResetInstantReplayButton(pane);
        break;
    }
    case SmartWnd_PlayButton:
        PauseResume(-1, false);
        if (HasPaneRecord(pane))
            wnd->SetPlayButtonPaused(PaneRecord(pane).paused);
        break;
    default:
        break;
    }
}

// Tells the page, the bar, the sound, the PTZ controls and the flip button about the selected
// pane. 'notify' concerns the page message alone; the rest follows in either case. A pane without
// a record is remembered as selected but not announced.
void VideoManager::NotifyWndSelected(int pane, bool notify)
{
    m_nLastSelectedWnd = pane;
    if (!HasPaneRecord(pane))
        return;
    // A copy, because the signals below run other code at once, and that code may close the pane
    // or change its record. All receivers see the same state this way.
    const PlayWndInfo info = PaneRecord(pane);
    const int state = info.pVideoPlay ? info.pVideoPlay->GetVideoState() : 0;
    if (m_reply.View() && notify) {
        QJsonObject params;
        params["wndID"] = pane;
        params["channelCode"] = info.channelCode;
        params["shopCode"] = info.shopCode;
        params["shopName"] = info.shopName;
        params["videoStatus"] = state;
        params["deviceId"] = info.deviceId;
        params["channelID"] = info.channel;
        params["module"] = m_nModule;
        m_reply.Notify("PlayWndSelected", params);
    }
    if (m_nViewMode == 9)
        emit sgnRemoteDoorAudioState(info);
    else if (m_pPlaybar)
        m_pPlaybar->UpdateState(info);
    FollowSelectionWithSound(info);

    emit sgnPlayWndSeclect(pane);
    emit sgnSetCurWndFishModel(info.fishMountMode, info.fishShowMode);
    emit sgnSetVideoInfo(
        pane, state, info.deviceId, info.channel, info.userName, info.password, m_strToken, info.accessSource);
    emit sgnVideoChangeToPtzManager(info.brand);
    // The controls are first hidden and enabled, so nothing stays over from the pane selected
    // before. Kind 1 then disables them. Otherwise they appear for access source 2 or 3, or for a
    // live stream whose abilities contain "PT" in module 0, 1 or 14. The same channel in module 7
    // with source 0 keeps them hidden.
    emit sgnPtzControShow(false);
    emit sgnSetPtzDisabled(false);
    if (info.playKind == 1) {
        emit sgnSetPtzDisabled(true);
    } else {
        const bool ptzModule = m_nModule == 0 || m_nModule == 1 || m_nModule == 14;
        if (info.accessSource == 2 || info.accessSource == 3
            || (info.playKind == 0 && info.chnAbility.contains("PT") && ptzModule))
            emit sgnPtzControShow(true);
    }
    // The flip button waits for the channel's flip state.
    if (m_nViewMode != 9 && m_pPlaybar)
        m_pPlaybar->SetOverTurnEnabled(false);
    OfferFrameReverse(m_nActiveWnd);
}

// Idle means a player that exists and is in state 0. A pane without a player does not count as
// idle.
bool VideoManager::PaneIdle(int pane) const
{
    const auto it = m_playWndInfos.constFind(pane);
    return it != m_playWndInfos.constEnd() && it->pVideoPlay && it->pVideoPlay->GetVideoState() == 0;
}

// Looks for an idle pane after the given one, then from pane 0 up to and including it, and
// otherwise takes the next index. With four panes and none idle, pane 1 leads to 2, while pane 3
// leads to 4, which SetActiveWnd ignores. An empty layout yields 0.
void VideoManager::SelectNextPane(int pane, bool notify)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    int target = -1;
    for (int i = pane + 1; i < m_nPaneCount && target < 0; ++i) {
        if (PaneIdle(i))
            target = i;
    }
    for (int i = 0; i <= pane && i < m_nPaneCount && target < 0; ++i) {
        if (PaneIdle(i))
            target = i;
    }
    if (target < 0)
        target = m_nPaneCount == 0 ? 0 : pane + 1;
    // A target past the layout leaves the active pane where it is.
    SetActiveWnd(target, notify);
}

// The border's rectangle. The geometry functions shrink a pane by one pixel on every side, and
// growing the result by one gives the full cell again, so the border lies where the pane's widget
// does not cover it.
QRect VideoManager::PaneCellRect(int pane)
{
    // The panes' own area: without the tool bar's strip in full screen.
    const QRect area = GetVideoAreaRect(m_bPlaybarVisible).toRect();
    const QRect paneRect = m_nGridMode == 1 ? VideoGeometry::PaneRect(area, m_currentLayout, GetPaneCell(pane))
                                            : VideoGeometry::FullPaneRect(area);
    return paneRect.adjusted(-1, -1, 1, 1);
}

// A ring around the pane to be repainted when its border comes or goes. The inner rectangle lies
// wholly in the outer one, so the exclusive-or leaves just the difference, and the pane's picture
// is not marked for repainting. The two extra pixels outside cover the pen, which draws one pixel
// beyond the rectangle at the right and bottom. A negative pane means the whole view.
QRegion VideoManager::BorderRegion(int pane)
{
    if (pane < 0)
        return QRegion(rect());
    const QRect cell = PaneCellRect(pane);
    return QRegion(cell.adjusted(-2, -2, 2, 2)).xored(QRegion(cell.adjusted(1, 1, -1, -1)));
}

QColor VideoManager::BorderColour(const QString &program)
{
    if (program == "NimbrelCommunity")
        return QColor(61, 126, 255);
    if (program == "NimbrelSeravo")
        return QColor(242, 56, 56);
    return QColor(43, 88, 249);
}

// Paints just the background and the active pane's border; the panes are child widgets and paint
// themselves. Modules 8 and 11 show no border.
void VideoManager::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(32, 34, 39));
    if (m_nActiveWnd < 0 || m_nModule == 8 || m_nModule == 11)
        return;
    painter.setPen(QPen(BorderColour(LocalConfig::Instance()->GetProgram()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(PaneCellRect(m_nActiveWnd));
}

// The tool bar is hidden in full screen, so Escape has to lead out of it. Other keys, and Escape
// in the normal view, go to the base class.
void VideoManager::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        ToggleFullScreen();
        return;
    }
    QCustomWidget::keyPressEvent(event);
}

// The bar's flag changes before the window calls, since these can trigger resizeEvent, which lays
// out by that flag. setWindowFlags hides the widget, so a show call must follow it; hideEvent and
// showEvent run on the way and take the players' drawing windows away and give them back. The
// normal position comes from SetWndGeometry.
void VideoManager::ToggleFullScreen()
{
    if (isFullScreen()) {
        m_bPlaybarVisible = true;
        setWindowFlags(Qt::SubWindow);
        showNormal();
        setGeometry(m_wndRect);
    } else {
        m_bPlaybarVisible = false;
        setWindowFlags(Qt::Window);
        showFullScreen();
        setAttribute(Qt::WA_Mapped);
    }
    // The bar and the panes follow the new mode now: the window system may keep the size (a
    // view already as large as the screen, or no window manager to grant full screen).
    UpdateLayout(m_bPlaybarVisible);
    emit sgnSizeChange();
}

// Gives the players their windows back and resumes the active pane's sound. The sound is opened
// again just when it was on, the stream still plays and no talk is running, since a talk has the
// sound to itself.
void VideoManager::showEvent(QShowEvent *event)
{
    QCustomWidget::showEvent(event);
    SetOnScreen(true);
    if (!HasPaneRecord(m_nActiveWnd))
        return;
    for (PlayWnd *wnd : qAsConst(m_playWnds))
        wnd->ShowPtzOverlay(true);
    const PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    if (!IsTalkRunning() && info.soundOpen && info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3) {
        info.pVideoPlay->OpenAudio();
        CGlobalPlayInfo::Instance()->SetAudioPlay(m_nModule, info.pVideoPlay);
    }
}

// The counterpart of showEvent: the streams keep running but draw nowhere, and the sound is
// silenced.
void VideoManager::hideEvent(QHideEvent *event)
{
    QCustomWidget::hideEvent(event);
    SetOnScreen(false);
    if (!HasPaneRecord(m_nActiveWnd))
        return;
    for (PlayWnd *wnd : qAsConst(m_playWnds)) {
        wnd->ShowPtzOverlay(false);
        if (m_nViewMode != 9)
            wnd->ShowToolBar(false);
    }
    const PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    // soundOpen stays true in the record on purpose: showEvent reads it to know that the sound has
    // to come back.
    if (info.soundOpen && info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3) {
        CGlobalPlayInfo::Instance()->CloseOtherAudio();
        CGlobalPlayInfo::Instance()->Reset();
    }
}

// Shows the pane's tool bar when the stream plays, or regardless of that in view mode 9. Module 8
// has no such bar; it gets a play button if the pane has recordings, marked paused when there is
// no player. With a player that is not in the playing state the button's look is left as it was.
void VideoManager::OnPlayWndEnter(int nWndID)
{
    PlayWnd *wnd = GetPlayWnd(nWndID);
    if (!wnd || !HasPaneRecord(nWndID))
        return;
    const PlayWndInfo &info = PaneRecord(nWndID);
    const bool playing = info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3;
    if (!playing && m_nViewMode != 9)
        wnd->ShowToolBar(false);
    else if (m_nModule != 8)
        wnd->ShowToolBar(true);
    if (m_nModule == 8 && !info.recordMap.isEmpty()) {
        wnd->ShowPlayButton(true);
        if (!info.pVideoPlay)
            wnd->SetPlayButtonPaused(true);
        else if (playing)
            wnd->SetPlayButtonPaused(info.paused);
    }
}

void VideoManager::OnPlayWndLeave(int nWndID)
{
    PlayWnd *wnd = GetPlayWnd(nWndID);
    if (!wnd || !HasPaneRecord(nWndID))
        return;
    wnd->ShowToolBar(m_nViewMode == 9);
    if (m_nModule == 8)
        wnd->ShowPlayButton(false);
}

void VideoManager::OnCheckSnapShot(int pane)
{
    if (!m_reply.View())
        return;
    QJsonObject params;
    params["wndID"] = pane;
    params["requesType"] = 1;
    params["module"] = 0;
    m_reply.Notify("GetAppraisalShopInfo", params);
}

// The signal carries the menu entry but no pane, so the entries act on the active pane and not
// necessarily on the sender.
void VideoManager::OnMenuClicked(Video_MenuType_t type)
{
    switch (type) {
    case Video_Menu_CloseVideo:
        CloseVideo(m_nActiveWnd, false, true, false);
        CloseInstantReplay(m_nActiveWnd); // instant replay
        break;
    case Video_Menu_CloseAll:
        CloseAllVideo("");
        break;
    case Video_Menu_VideoAdjust:
        if (m_pColorAdjust && HasPaneRecord(m_nActiveWnd)) {
            const PlayWndInfo &info = PaneRecord(m_nActiveWnd);
            // The dialog is shared by the panes, so it must be loaded from the active pane's
            // record before it is shown. Its changes come back through OnColorValueChange.
            m_pColorAdjust->SetValues(info.brightness, info.contrast, info.saturation, info.hue);
            m_pColorAdjust->show();
            m_pColorAdjust->activateWindow();
        }
        break;
    case Video_Menu_PlaySync:
        SynchroPlay(m_nActiveWnd);
        break;
    case Video_Menu_Replay:
        ReOpenVideo(m_nActiveWnd);
        break;
    default:
        break;
    }
}

// Maps the bar's button numbers to actions; -1 stands for the active pane.
// OnRemoteDoorToolBarClicked sends the same numbers, so a change here affects both bars.
void VideoManager::OnToolBarClicked(int id)
{
    switch (id) {
    case 0:
        Record(-1, false, false);
        break;
    case 2:
        OpenAudio(-1, false, true);
        break;
    case 3:
        Talk(-1, false);
        break;
    case 4:
        SwitchStreamType(-1, 1);
        break;
    case 10:
        SnapPictrue(m_nActiveWnd);
        break;
    case 22:
        ToggleFrameReverse();
        break;
    case 5:
        ToggleFullScreen();
        break;
    case 6:
        CloseAllVideo("");
        emit sgnCloseAllVideo();
        break;
    case 7:
        PauseResume(-1, false);
        break;
    case 8:
        CloseVideo(m_nActiveWnd, false, true, false);
        emit sgnCloseManual(m_nActiveWnd);
        break;
    case 12:
        emit sgnHideWebDlg();
        break;
    case 18:
        ShowAspectMenu();
        break;
    case 19:
        if (m_pCustomSplitDlg) {
            // The store may have changed since the dialog was built. exec() waits in its own event
            // loop, and a chosen layout arrives through OnCustomSplitChanged meanwhile.
            m_pCustomSplitDlg->Reload();
            m_pCustomSplitDlg->exec();
        }
        break;
    case 20:
        emit sgnPrePageChannels();
        break;
    case 21:
        emit sgnNextPageChannels();
        break;
    default:
        break;
    }
}

void VideoManager::OnRemoteDoorToolBarClicked(int id)
{
    // The door bar's buttons do what the tool bar's sound, talk, definition, snapshot and aspect do.
    static const int kToolBarIds[] = { 2, 3, 4, 10, 18 };
    // Numbers 0 to 4 index the table: button 3 becomes 10 and takes a snapshot. Other numbers are
    // ignored.
    if (id >= 0 && id < 5)
        OnToolBarClicked(kToolBarIds[id]);
}

// Modules 7 and 8 keep their own bar mode whatever is asked for: in module 8 a request for mode 2
// still sets 8.
void VideoManager::OnSetMode(int mode)
{
    if (m_nViewMode == 9 || !m_pPlaybar)
        return;
    if (m_nModule == 7 || m_nModule == 8)
        mode = m_nModule;
    m_pPlaybar->SetMode(mode);
}

// Switches the view to mode 9 and uses the given bar in place of its own. The change becomes
// visible with the next UpdateLayout. The bar is known here just as a QWidget, so the connection
// goes by the signal's text and is checked at run time; its signature must stay
// sgnButtonClicked(int).
void VideoManager::SetRemoteDoorMode(QWidget *bar)
{
    m_nViewMode = 9;
    m_pRemoteDoorBar = bar;
    if (bar)
        connect(bar, SIGNAL(sgnButtonClicked(int)), this, SLOT(OnRemoteDoorToolBarClicked(int)));
}

void VideoManager::ShowAspectMenu()
{
    QWidget *anchor = m_nViewMode == 9 ? m_pRemoteDoorBar : m_pPlaybar;
    if (!anchor)
        return;
    QMenu menu(this);
    QFont menuFont = font();
    menuFont.setPixelSize(12);
    menu.setFont(menuFont);
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint);
    for (const QString &text : { tr("full"), QString("1:1"), QString("4:3"), QString("3:4"), QString("5:4"),
             QString("4:5"), QString("16:9"), QString("9:16") })
        menu.addAction(text)->setData(text);
    // The menu opens upwards: a menu 180 pixels high gets the offset -180 from the top of its
    // button or bar, so its lower edge meets that top.
    const QPoint origin(0, -menu.sizeHint().height());
    QPoint at;
    if (m_nViewMode == 9) {
        QWidget *button = m_pRemoteDoorBar->findChild<QWidget *>("btnResolution");
        at = (button ? button : m_pRemoteDoorBar)->mapToGlobal(origin);
    } else {
        at = m_pPlaybar->MapToGlobal(origin);
    }
    // A null result means the menu was dismissed, and the ratio stays as it is.
    const QAction *chosen = menu.exec(at);
    if (chosen)
        ApplyAspect(chosen->data().toString());
}

// Sets the ratio on all panes created so far, not just the active one. The pair 0 and 0 lets the
// picture fill the whole pane. The text must be a key of the table filled in InitMembers.
void VideoManager::ApplyAspect(const QString &text)
{
    static const int kRatios[][2]
        = { { 0, 0 }, { 1, 1 }, { 4, 3 }, { 3, 4 }, { 5, 4 }, { 4, 5 }, { 16, 9 }, { 9, 16 } };
    const int index = m_aspectTable.value(text, 0);
    if (index < 1 || index > 8)
        return;
    for (int pane = 0; pane < m_nCreatedPanes; ++pane) {
        if (PlayWnd *wnd = GetPlayWnd(pane))
            wnd->SetAspectRatio(kRatios[index - 1][0], kRatios[index - 1][1]);
    }
    if (m_nViewMode == 9)
        emit sgnRemoteDoorStreamText(text);
    else if (m_pPlaybar)
        m_pPlaybar->SetResolutionText(text);
}

void VideoManager::SetToolButtonEnabled(const QString &objectName, bool enabled)
{
    if (!m_pPlaybar)
        return;
    if (QPushButton *button = m_pPlaybar->findChild<QPushButton *>(objectName))
        button->setEnabled(enabled);
}

// A missing entry counts as 0 panes, so the searches for a larger layout pass over it.
int VideoManager::GetSplitCount(int entry)
{
    const WndSplitInfo *layout = WndSplitStore::Instance()->GetSplit(m_nSplitTable, entry);
    return layout ? layout->count : 0;
}

// Moves the slider to the first entry after 'start' that adds at least 'needed' panes. With 4
// panes and 3 needed, the first entry with 7 or more is taken. If none is large enough, the last
// slider position is used.
void VideoManager::GrowSplitFor(int needed, int start)
{
    if (!m_pPlaybar)
        return;
    for (int entry = start + 1; entry < WndSplitStore::kEntries; ++entry) {
        if (GetSplitCount(entry) - m_nPaneCount >= needed) {
            m_pPlaybar->SetSplitValue(entry - kFirstSliderEntry);
            return;
        }
    }
    m_pPlaybar->SetSplitValue(kSliderPositions - 1);
}

void VideoManager::OnPtzBtnClick(int nCmd, int nStatus, int nStep)
{
    const auto it = m_playWndInfos.constFind(m_nActiveWnd);
    // A PTZ command makes sense just while the active pane plays, since device and channel are
    // taken from its record.
    if (it == m_playWndInfos.constEnd() || !it->pVideoPlay || it->pVideoPlay->GetVideoState() != 3 || !m_pPtzControl)
        return;
    const PtzStep step = PtzStep::For(nCmd, nStatus, nStep);
    Fluxar::PtzParam param;
    param.deviceId = it->deviceId.toStdString();
    param.token = LoginSession::Instance()->GetZylToken().toStdString();
    param.channel = it->channel;
    param.operation = "move";
    param.x = step.x;
    param.y = step.y;
    param.zoom = 1.0;
    param.duration = step.duration.toStdString();
    m_pPtzControl->PtzControl(param);
}

int VideoManager::OnZoomWheel(int wndID, int steps)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !m_pDisplayZoom)
        return -1;
    // The sign alone counts: one event is one zoom step, however large 'steps' is.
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

// The final range of a drag goes to Commit, while the ranges reported during it go to Move. A pane
// or a zoom object that is missing gives -1.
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
        // The lookup creates a record that is missing, so afterwards the indices 0 to kMaxPanes -
        // 1 all have one.
        PlayWndInfo &info = m_playWndInfos[i];
        info.cruising = false;
        info.cruiseCode = 0;
        info.userName.clear();
        info.password.clear();
        info.platForm = 0;
        info.brightness = info.contrast = info.saturation = info.hue = 64;
        info.brand = "general";
        info.channel = 0;
        // The pointer is dropped without stopping or destroying the player, so the players must be
        // gone before this method is called. The pre-opened player, the shop's name and code, and
        // the access source are not reset.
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
        ShowRecordOnBar(info, true);
    }
}

PlayWndInfo VideoManager::GetCurrentPlayWndInfo() const { return m_playWndInfos.value(m_nActiveWnd); }

// Returns a copy, and a default record for an unknown pane; changes to it have no effect until
// SetPlayWndInfo is called.
PlayWndInfo VideoManager::GetPlayWndInfo(int pane) const { return m_playWndInfos.value(pane); }

// Replaces the whole record, including its player pointer. A copy taken before a close or open
// must not be written back, or it would restore a player that no longer exists.
void VideoManager::SetPlayWndInfo(int pane, const PlayWndInfo &info) { m_playWndInfos.insert(pane, info); }

// Finds the pane whose main player has this handle. The test for a player matters because idle
// records hold the handle -1, and a search for -1 must not match them. The loop expects the
// records' keys to run from 0 without gaps.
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

// 0 means either that there is no player or that its state is 0; the caller cannot tell the two
// apart.
int VideoManager::GetCurrentVideoState() const
{
    Fluxar::VideoPlay *player = m_playWndInfos.value(m_nActiveWnd).pVideoPlay;
    return player ? player->GetVideoState() : 0;
}

int VideoManager::GetPreOpenVideoState(int pane) const
{
    Fluxar::VideoPlay *player = m_playWndInfos.value(pane).pPreOpenVideoPlay;
    return player ? player->GetVideoState() : 0;
}

// An empty brand or "general" is reported as 4 whatever platForm holds; other brands report
// platForm. Without a record the result is 0.
int VideoManager::GetCurrentPlatformKind() const
{
    const auto it = m_playWndInfos.constFind(m_nActiveWnd);
    if (it == m_playWndInfos.constEnd())
        return 0;
    return it->brand.isEmpty() || it->brand == QLatin1String("general") ? 4 : it->platForm;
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

// ---- live streams ----

namespace {

// GrowLayoutFor looks for the current layout among the entries 12 to 22 and may choose up to 23,
// so an entry above the current one exists in the search range.
constexpr int kStoreFirstEntry = 12;
constexpr int kStoreLastEntry = 22;
constexpr int kStoreMaxEntry = 23;

void Toast(const QString &text)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

// The result is a temporary when used inside a call: a pointer from constData() holds until the
// end of that statement and must not be kept.
QByteArray Utf8(const QString &text) { return text.toUtf8(); }

} // namespace

// Limits memory in a 32-bit system; a 64-bit one is not checked. A measuring function set in
// m_workingSetMiB replaces the system's figure. Bytes are shifted to MiB: 1610612736 >> 20 is
// 1536. A negative reading means unknown and does not block an opening.
bool VideoManager::IsMemoryExhausted()
{
    if (m_b64BitOs)
        return false;
    long used = -1;
    if (m_workingSetMiB)
        used = m_workingSetMiB();
    else if (const qint64 bytes = platform::ProcessWorkingSetBytes(); bytes >= 0)
        used = static_cast<long>(bytes >> 20);
    return used >= 0 && used > m_nMemoryLimitMiB;
}

// Called between creating a player and starting it. The settings are read afresh, so a change
// applies to the next stream opened. Hardware decoding is just switched on here; with another
// decoding type the player keeps its own default.
void VideoManager::ApplyPlayOptions(Fluxar::VideoPlay *player)
{
    if (!player)
        return;
    const VideoShowConfig show = UserSettings::Instance()->GetVideoShow();
    player->SetIvsOpenStatue(show.ivsDraw);
    player->SetOSDOpenStatue(LoginSession::Instance()->IsWaterMark());
    if (show.decodingType == 1)
        player->SetHardDecoding(true);
}

// Replaces what a pane shows with a new live stream. A result of 0 means that the start was
// accepted; whether a picture comes is reported later to OnVideoStatusNotify. Once the pane has
// been found, a refusal returns -1 and deletes the cover picture, so the caller must not use that
// file afterwards.
int VideoManager::OpenVideo(int pane, const QString &token, const QString &deviceId, int channel, int definitionMode,
    const QString &coverPicture)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    PlayWnd *wnd = GetPlayWnd(pane);
    // A player needs the pane's window to draw into, and only a pane with a widget can be closed.
    if (!HasPaneRecord(pane) || !wnd)
        return -1;
    // A still made for this open goes when the open fails at once, as after a failure reported later.
    const auto refused = [&coverPicture]() {
        if (!coverPicture.isEmpty())
            CCommonBasis::RemoveFile(coverPicture);
        return -1;
    };
    // Checked before anything in the pane changes, so a refusal for lack of memory leaves the
    // running stream alone.
    if (IsMemoryExhausted()) {
        Toast(tr("Client Memory Exhaustion!"));
        return refused();
    }
    // instant replay: a new stream ends the pane's replay
    if (m_bInstantReplayMode) {
        ResetInstantReplayButton(pane);
        CloseInstantReplay(pane);
    }
    wnd->SetLogoVisible(true);
    wnd->SetStatusText(QString());
    emit sgnStartOpenVideo(pane);
    if (m_nViewMode == 7)
        wnd->SetPosMode();
    if (m_nViewMode == 9)
        emit sgnRemoteDoorButtonsEnabled(0);

    // The close clears the device account; the new stream is of the same device.
    const PlayWndInfo &before = PaneRecord(pane);
    const QString userName = before.userName;
    const QString password = before.password;
    const QString brand = before.brand;
    const int platForm = before.platForm;
    // The close paints nothing at once: the pane is painted once, with its loading overlay, when
    // the GUI thread is free again, rather than once for each pane of a store list while the
    // players behind it wait to start.
    CloseVideo(pane, true, true, true);
    if (QWidget *surface = wnd->Surface())
        surface->update();
    // Looked up again, because CloseVideo emits signals whose receivers may change the records;
    // the earlier reference must not be used after it.
    PlayWndInfo &info = PaneRecord(pane);
    info.userName = userName;
    info.password = password;
    info.brand = brand;
    info.platForm = platForm;
    // The list of recordings found belongs to one channel of one device, so it is kept when the
    // same channel is opened again.
    if (info.deviceId != deviceId || info.channel != channel)
        info.queryList.clear();
    info.deviceId = deviceId;
    info.channel = channel;

    Fluxar::VideoPlay *player = CreateVideoPlay(wnd->GetHwnd(), 0);
    if (!player)
        return refused();
    ApplyPlayOptions(player);
    const bool special = info.accessSource == 2 || info.accessSource == 3;
    // A negative result is a failed start. The player is not in the record yet, so it has to be
    // destroyed here or nobody would.
    if (player->StartRealPlay(Utf8(token).constData(), Utf8(deviceId).constData(), channel, definitionMode, special)
        < 0) {
        DestroyVideoPlay(player);
        return refused();
    }
    if (m_nViewMode == 7)
        player->EnablePosInfo(true, &VideoManager::OnPosInfoCallback, wnd, this);
    // The player enters the record after a successful start, so a failed one leaves the pane
    // without a player. The handle is what later notices are matched by; they are delivered queued
    // to this thread and so are not handled before it is stored.
    PlayWndInfo &opened = PaneRecord(pane);
    opened.definitionMode = definitionMode;
    opened.pVideoPlay = player;
    opened.playHandle = player->GetObjectHandle();
    opened.coverPath = coverPicture;
    BindOverlay(pane, player);
    wnd->SetVideoLoading(true, coverPicture);
    return 0;
}

// Ends what runs in a pane and returns it to its idle state; a pane without a player is still
// reset and reported. 'quiet' skips the immediate repaint, 'resetDefinition' returns the stream
// choice to 1, and 'reopening' is passed to the listeners. Device, channel and token stay in the
// record, so that ReOpenVideo can use them.
int VideoManager::CloseVideo(int pane, bool quiet, bool resetDefinition, bool reopening)
{
    PlayWnd *wnd = GetPlayWnd(pane);
    if (!wnd || !HasPaneRecord(pane) || !m_pDisplayZoom)
        return -1;
    wnd->SetVideoStarted(false);
    // The zoom holds the player registered for this window, so it lets go of it before the player
    // is destroyed.
    m_pDisplayZoom->Unregister(wnd->GetHwnd());
    // Talk, recording and sound are ended while the record still has its player, because they work
    // through it. Talk does nothing unless the stream is playing, so StopPaneTalk also ends a talk
    // whose stream has failed or whose answer has not come. The sound follows the talk, since
    // OpenAudio refuses while one is running.
    Talk(pane, true);
    StopPaneTalk(pane);
    // Only a recording that ran is stopped: its listeners take every stop notice as a recording's end.
    if (PaneRecord(pane).recording)
        Record(pane, true, false);
    OpenAudio(pane, true, false);
    PauseResume(pane, true);

    PlayWndInfo &info = PaneRecord(pane);
    info.recording = false;
    if (info.cruising)
        emit sgnCloseCruise(info.deviceId, info.channel, info.cruiseCode);
    PlayWndInfo &record = PaneRecord(pane);
    if (record.pVideoPlay) {
        Fluxar::VideoPlay *player = record.pVideoPlay;
        // Player and handle leave the record before StopPlay, so a notice still queued for this
        // player finds no pane and is ignored.
        record.pVideoPlay = nullptr;
        record.playHandle = -1;
        player->StopPlay();
        DestroyVideoPlay(player);
        wnd->SetVideoLoading(false, QString());
    }
    if (resetDefinition)
        record.definitionMode = 1;
    record.playKind = 3;
    record.fishEye = false;
    if (!quiet)
        wnd->RefreshVideo();
    wnd->SetVideoUpdatesEnabled(true);
    wnd->RefitVideo();
    wnd->SetVideoState(3);
    wnd->OnClosePoscoverStatus();
    emit sgnCloseVideo(pane, reopening);
    PaneRecord(pane).speed = 1.0f;
    if (m_nViewMode == 9)
        emit sgnRemoteDoorButtonsEnabled(0);
    if (pane == m_nActiveWnd) {
        ShowRecordOnBar(PaneRecord(pane), true);
        if (m_nViewMode != 9) {
            if (m_pPlaybar)
                m_pPlaybar->SetOverTurnEnabled(false);
            wnd->ShowToolBar(false);
        }
    }

    // The copy keeps the account for this last signal, which reports state 0; the record itself is
    // cleared just below.
    const PlayWndInfo closed = PaneRecord(pane);
    emit sgnSetVideoInfo(
        pane, 0, closed.deviceId, closed.channel, closed.userName, closed.password, m_strToken, closed.accessSource);
    PlayWndInfo &cleared = PaneRecord(pane);
    cleared.cruising = false;
    cleared.cruiseCode = 0;
    cleared.userName.clear();
    cleared.password.clear();
    cleared.coverPath.clear();
    cleared.platForm = 0;
    cleared.brightness = cleared.contrast = cleared.saturation = cleared.hue = 64;
    SendVideoStatus(pane, 0);
    return 0;
}

// Reports a pane's state to the page along with what its record holds. A pane without a record is
// reported with the values of an empty one.
void VideoManager::SendVideoStatus(int pane, int status)
{
    static const PlayWndInfo none;
    const auto found = m_playWndInfos.constFind(pane);
    const PlayWndInfo &info = found != m_playWndInfos.constEnd() ? *found : none;
    const QJsonObject params { { "wndID", pane }, { "deviceID", info.deviceId }, { "channelID", info.channel },
        { "shopCode", info.shopCode }, { "definitionMode", info.definitionMode }, { "module", m_nModule },
        { "status", status } };
    m_reply.Notify(QStringLiteral("VideoStatusChanged"), params);
}

void VideoManager::CloseAllVideo(QString text)
{
    Q_UNUSED(text);
    // Goes through the created panes, including those the present layout hides, since their
    // streams keep running.
    for (int pane = 0; pane < m_nCreatedPanes; ++pane) {
        // Every pane goes back to its idle look: the status flag (its logo) on, no status text.
        if (PlayWnd *wnd = GetPlayWnd(pane)) {
            wnd->SetLogoVisible(true);
            wnd->SetStatusText(QString());
        }
        CloseVideo(pane, false, true, false);
        CloseInstantReplay(pane); // instant replay
        emit sgnCloseManual(pane);
    }
}

// Closes the playing panes that show the device; channel -1 means every channel of it. For device
// A and channel 2, a pane with channel 3 of A stays open. The message is set after the close,
// which puts the pane in its idle state.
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
        if (it->pVideoPlay->GetVideoState() != 3)
            continue;
        CloseVideo(pane, false, true, false);
        if (PlayWnd *wnd = GetPlayWnd(pane))
            wnd->SetStatusText(tr("Device disconnected,playback failed!"));
    }
}

// Opens the pane's last stream again. The stored token must not be empty, but the one used is the
// session's current token. The record is copied, because OpenVideo takes references and closes the
// pane while it still needs them.
int VideoManager::ReOpenVideo(int pane)
{
    const auto it = m_playWndInfos.constFind(pane);
    if (!GetPlayWnd(pane) || it == m_playWndInfos.constEnd() || it->token.isEmpty() || it->deviceId.isEmpty())
        return -1;
    const PlayWndInfo info = *it;
    return OpenVideo(pane, LoginSession::Instance()->GetZylToken(), info.deviceId, info.channel, info.definitionMode,
        info.coverPath);
}

// Changes between definition modes 0 and 1 by opening the same channel again. With retry set, a
// failure in mode 1 falls back once to mode 0 in OnStreamFailed. The device's id is copied first,
// as OpenVideo rewrites the record it comes from.
int VideoManager::SwitchStreamType(int pane, int unused)
{
    Q_UNUSED(unused);
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!HasPaneRecord(pane) || !m_pFluxar)
        return -1;
    PlayWndInfo &info = PaneRecord(pane);
    if (!info.pVideoPlay || info.pVideoPlay->GetVideoState() != 3)
        return -1;
    info.retry = true;
    const int mode = info.definitionMode == 0 ? 1 : 0;
    const QString deviceId = info.deviceId;
    const int channel = info.channel;
    return OpenVideo(pane, LoginSession::Instance()->GetZylToken(), deviceId, channel, mode, QString());
}

// Main and pre-opened players keep their handles in different fields of the record, and the notice
// says which kind it is about. Returns -1 when no pane holds the player.
int VideoManager::FindWndForParam(const Param &param) const
{
    if (param.isPreOpen != 1)
        return GetWndIDByPlayHandle(param.handle);
    for (auto it = m_playWndInfos.constBegin(); it != m_playWndInfos.constEnd(); ++it) {
        if (it->pPreOpenVideoPlay && it->preOpen.playHandle == param.handle)
            return it.key();
    }
    return -1;
}

void VideoManager::OnVideoStatusNotify(const Param &param)
{
    // A notification for a player no pane holds any more is stale.
    const int pane = FindWndForParam(param);
    PlayWnd *wnd = GetPlayWnd(pane);
    if (!wnd || !HasPaneRecord(pane))
        return;
    // Type 1 for the main player sets the pane back to kind 3, the value of a closed pane. The
    // same type for a pre-opened player has no effect, since the next test drops it.
    if (param.type == 1 && param.isPreOpen != 1) {
        wnd->SetVideoState(3);
        PaneRecord(pane).playKind = 3;
        return;
    }
    if (param.type != 0)
        return;
    switch (param.state) {
    case 3:
        OnStreamPlaying(pane, wnd);
        break;
    case 4:
        OnStreamFailed(pane, wnd, param);
        break;
    case 5:
        emit sgnPreVideoPlayComplete(pane);
        break;
    case 6: {
        // Must come before the handle is reset below: the report finds the pane by that handle and
        // reads the pre-opened stream's device from the record.
        appendVideoErrMsg(param);
        PlayWndInfo &info = PaneRecord(pane);
        Fluxar::VideoPlay *player = info.pPreOpenVideoPlay;
        info.pPreOpenVideoPlay = nullptr;
        info.preOpen.playHandle = -1;
        // A notice that names the pane's own player has no pre-opened player to release.
        if (player) {
            player->StopPlay();
            DestroyVideoPlay(player);
        }
        emit sgnPreVideoPlayFailed(pane);
        break;
    }
    default:
        break;
    }
}

void VideoManager::OnVideoEncChangeNotify(const Param &param) { Q_UNUSED(param); }

// The stream has its picture: the pane leaves the loading state, and the zoom is registered afresh
// so that no region of the previous player survives. The lower half, which updates the bar and the
// PTZ side, runs for the active pane alone.
void VideoManager::OnStreamPlaying(int pane, PlayWnd *wnd)
{
    wnd->SetVideoUpdatesEnabled(false);
    wnd->SetVideoState(0);
    wnd->SetVideoStarted(true);
    PlayWndInfo &info = PaneRecord(pane);
    if (m_pDisplayZoom) {
        m_pDisplayZoom->Unregister(wnd->GetHwnd());
        m_pDisplayZoom->Register(wnd->GetHwnd(), info.pVideoPlay);
    }
    info.playKind = 0;
    // Cleared so that a stream which has played and breaks off later is reported instead of being
    // opened again in the other mode.
    info.retry = false;
    wnd->SetVideoLoading(false, info.coverPath);
    SendVideoStatus(pane, 3);

    const PlayWndInfo playing = PaneRecord(pane);
    const QByteArray zylToken = Utf8(LoginSession::Instance()->GetZylToken());
    if (m_pFluxar)
        m_pFluxar->GetDeviceInfo(Utf8(playing.deviceId).constData(), zylToken.constData(), 0);
    // Asking for the device information leads to OnGetDeviceInfo, which registers the device with
    // the library; that is wanted for each playing pane, so it stands above this exit.
    if (pane != m_nActiveWnd)
        return;
    if (playing.userName.isEmpty() || playing.password.isEmpty())
        VBL_PROGRESS("VideoManager,deviceID[%s],channelID[%d] windowInformation is NULL",
            Utf8(playing.deviceId).constData(), playing.channel);
    else
        VBL_PROGRESS("VideoManager,deviceID[%s],channelID[%d] plays in the active pane",
            Utf8(playing.deviceId).constData(), playing.channel);
    emit sgnSetVideoInfo(pane, 3, playing.deviceId, playing.channel, playing.userName, playing.password, m_strToken,
        playing.accessSource);
    emit sgnVideoChangeToPtzManager(playing.brand);
    ShowRecordOnBar(playing, true);
    if (m_nViewMode == 9)
        emit sgnRemoteDoorButtonsEnabled(1);
    if (m_nViewMode != 9 && m_pPlaybar) {
        m_pPlaybar->SetOverTurnEnabled(false);
        OfferFrameReverse(pane);
    }
}

void VideoManager::OnGetDeviceInfo(const MediaParam &param)
{
    if (!m_pFluxar)
        return;
    // The device's credentials stay in memory: this text is never logged.
    const QJsonArray tunnels { QJsonObject { { "dstPort", 80 }, { "type", 0 } },
        QJsonObject { { "dstPort", 37777 }, { "type", 0 } } };
    // Turns a value into a quoted and escaped JSON string by writing it as an array of one and
    // cutting off the brackets: ab becomes ["ab"] and then "ab". A quotation mark in a password is
    // escaped on the way.
    const auto text = [](const std::string &value) {
        return QJsonDocument(QJsonArray { QString::fromStdString(value) })
            .toJson(QJsonDocument::Compact)
            .mid(1)
            .chopped(1);
    };
    // The library reads the keys in this order; a QJsonObject would sort them.
    const QByteArray json = "[{\"Sn\":" + text(param.deviceId) + ",\"Type\":1,\"Port\":"
        + QByteArray::number(param.port) + ",\"User\":" + text(param.user) + ",\"Pwd\":" + text(param.password)
        + ",\"extP2PInfo\":" + QJsonDocument(tunnels).toJson(QJsonDocument::Compact) + "}]";
    const QByteArray zylToken = Utf8(LoginSession::Instance()->GetZylToken());
    m_pFluxar->AddDevices(zylToken.constData(), json.constData());
    const std::string deviceId = param.deviceId;
    // The port is asked for two seconds after the device was added. The timer is bound to the view
    // and dies with it, but the library may have been released meanwhile, so it is tested again.
    // The id is copied, as 'param' is gone by then.
    QTimer::singleShot(2000, this, [this, deviceId]() {
        if (m_pFluxar)
            m_pFluxar->GetNetSdkP2pPort(
                Utf8(LoginSession::Instance()->GetZylToken()).constData(), deviceId.c_str(), -1, 0);
    });
}

// The state "normal" is stored as 0 and other texts as 1, under device and channel, so it holds
// for whichever pane shows that channel.
void VideoManager::OnModifyFrameReverseStatus(const MediaParam &param)
{
    FrameReverseRegistry::Instance()->SetState(
        QString::fromStdString(param.deviceId), param.channel, param.flipState == "normal" ? 0 : 1);
}

void VideoManager::OnFrameReverseStatus(const MediaParam &param)
{
    OnModifyFrameReverseStatus(param);
    const int pane = param.wndId;
    if (!m_pPlaybar || pane != m_nActiveWnd || !GetPlayWnd(pane) || !HasPaneRecord(pane))
        return;
    const PlayWndInfo &info = PaneRecord(pane);
    // The answer can come after the pane has been given another channel. The flip button is
    // enabled just when device and channel still match.
    if (info.deviceId == QString::fromStdString(param.deviceId) && info.channel == param.channel)
        m_pPlaybar->SetOverTurnEnabled(true);
}

// The device's answer to a talk started in Talk; the handle leads to the pane. After a yes the
// microphone is opened and then the sound. If a step fails, those before it are undone and the
// talk is stopped, so 'talking' stays true just for a complete talk.
void VideoManager::OnTalkStatusNotify(const TalkParam &param)
{
    const int pane = GetWndIDByPlayHandle(param.handle);
    if (pane < 0 || !m_pAudioTalk)
        return;
    PlayWndInfo &info = PaneRecord(pane);
    QString failure;
    if (param.result != 0) {
        VBL_PROGRESS("here in m_pAudiaTalk->OnTalkStatusNotify result -1");
        failure = tr("open talk fialed");
        if (info.accessSource == 2 && !info.soundOpen && info.pVideoPlay)
            info.pVideoPlay->CloseAudio();
        info.talking = false;
    } else {
        info.talking = true;
        // The calls report success differently: StartSampleAudio and OpenSound with 1, the
        // player's OpenAudio with 0.
        if (m_pAudioTalk->StartSampleAudio() != 1) {
            failure = tr("Failed to open talk,please check your micophone!");
            m_pAudioTalk->StopTalk();
            info.talking = false;
        } else {
            bool soundOk = true;
            // With access source 2 the sound of a talk comes through the stream's own player,
            // which needs opening just when the user has not switched it on. Other sources use the
            // talk object's sound.
            if (info.accessSource == 2) {
                if (!info.soundOpen && info.pVideoPlay)
                    soundOk = info.pVideoPlay->OpenAudio() == 0;
            } else {
                soundOk = m_pAudioTalk->OpenSound() == 1;
            }
            if (!soundOk) {
                failure = tr("talk open sound failed");
                m_pAudioTalk->StopSampleAudio();
                m_pAudioTalk->StopTalk();
                info.talking = false;
            }
        }
    }
    // The handle is forgotten with the failed talk; otherwise StopPaneTalk would take it for one
    // still waiting for its answer.
    if (!info.talking && param.handle == m_nTalkHandle)
        m_nTalkHandle = -1;
    // The bar shows the answer (a running talk's button offers to stop it), unless the microphone
    // or the sound failed after the device accepted.
    if (pane == m_nActiveWnd && (param.result != 0 || info.talking))
        ShowRecordOnBar(info, true);
    if (!failure.isEmpty()) {
        VBL_PROGRESS("Failed to open talk");
        Toast(failure);
    }
}

// Either tries the stream once more in mode 0 or shows the error. The failure is reported first,
// because the report finds the pane by the player's handle, which CloseVideo erases.
void VideoManager::OnStreamFailed(int pane, PlayWnd *wnd, const Param &param)
{
    appendVideoErrMsg(param);
    if (PaneRecord(pane).definitionMode == 0)
        emit sgnOpenVideoFailed(pane);
    // CloseVideo clears the account and the cover's path and resets the mode, so the decision and
    // the new attempt work from this copy.
    const PlayWndInfo kept = PaneRecord(pane);
    CloseVideo(pane, false, false, true);
    // In numbers: mode 1 with retry set leads to one attempt in mode 0. If that fails too, the
    // mode is 0 and retry is false, so the message appears.
    if (kept.definitionMode == 1 && kept.retry) {
        // One fallback to the main stream, without a message; no further retry follows.
        PlayWndInfo &info = PaneRecord(pane);
        info.retry = false;
        info.userName = kept.userName;
        info.password = kept.password;
        info.brand = kept.brand;
        info.platForm = kept.platForm;
        if (m_pFluxar) {
            info.definitionMode = 0;
            OpenVideo(pane, LoginSession::Instance()->GetZylToken(), kept.deviceId, kept.channel, 0, kept.coverPath);
        }
        return;
    }
    if (!kept.coverPath.isEmpty())
        CCommonBasis::RemoveFile(kept.coverPath);
    wnd->SetLogoVisible(false);
    const QString errorText = QString::fromStdString(param.errorText);
    wnd->SetStatusText(errorText == QLatin1String("open timeout") ? tr("Request timeout!")
                                                                  : GetVideoErrorText(errorText, param.errorNo));
}

// Puts code and number in brackets before the message: "11" with 1 gives "[11,1]" and the time-out
// text. Pairs without a text of their own take the message from the error table.
QString VideoManager::GetVideoErrorText(const QString &errorText, int errorNo)
{
    QString text = QStringLiteral("[%1,%2]").arg(errorText).arg(errorNo);
    if (errorText == QLatin1String("100") && errorNo == 0)
        text += tr("User information exception!");
    else if (errorText == QLatin1String("11") && errorNo == 1)
        text += tr("playback timeout!");
    else
        text += ErrorCodeTable::Instance()->GetShownMessage(errorText);
    return text;
}

// Collects a failure for the report list. State 4 describes the pane's main stream and state 6 the
// pre-opened one, so the device comes from different fields. The player must still be in the
// record, which means calling this before the pane is closed. Types other than 0 and 2 add no
// entry.
void VideoManager::appendVideoErrMsg(const Param &param)
{
    if (param.state != 4 && param.state != 6)
        return;
    const int pane = FindWndForParam(param);
    if (!GetPlayWnd(pane) || !HasPaneRecord(pane))
        return;
    const PlayWndInfo &info = PaneRecord(pane);
    ReportMsg msg;
    msg.success = false;
    // The time is in milliseconds but exact to the second: 1700000000 becomes 1700000000000.
    msg.startTime = QDateTime::currentSecsSinceEpoch() * 1000;
    msg.errorCode = QString::fromStdString(param.errorText);
    msg.streamUrl = QString::fromStdString(param.streamUrl);
    if (param.state == 4) {
        msg.deviceId = info.deviceId;
        msg.channelId = info.channel;
        msg.accessSource = info.accessSource;
    } else {
        msg.deviceId = info.preOpen.deviceId;
        msg.channelId = info.preOpen.channel;
        msg.accessSource = info.preOpen.accessSource;
    }
    if (param.type == 0) {
        msg.op = QStringLiteral("realPlay");
        CReportMsgManager::Instance()->AppendMsg(msg);
        VBL_PROGRESS("here append realPlayError");
    } else if (param.type == 2) {
        msg.op = QStringLiteral("recordPlay");
        if (info.pVideoPlay)
            msg.recordBeginTime = static_cast<qint32>(info.pVideoPlay->GetCurRecordBeginPlayTime());
        CReportMsgManager::Instance()->AppendMsg(msg);
        VBL_PROGRESS("here append RecordError");
    }
}

int VideoManager::openStoreVideoChannelList(const QJsonObject &params)
{
    // Without the store flag just the first channel is opened. An empty list passes an empty
    // object, which OpenVideoByClickDevice refuses because the required keys are missing.
    const bool isStore = PageCall::BoolOf(params, "isStore");
    if (!isStore) {
        const QJsonArray channels = params.value(QStringLiteral("channels")).toArray();
        OpenVideoByClickDevice(channels.isEmpty() ? QJsonObject() : channels.first().toObject(), true);
        return 0;
    }
    if (!params.contains(QStringLiteral("channels")))
        return 0;
    if (!params.value(QStringLiteral("channels")).isArray()) {
        VBL_PROGRESS("open video failed, channels is not array");
        return -1;
    }
    const QJsonArray channels = params.value(QStringLiteral("channels")).toArray();
    const int count = channels.size();
    // The layout grows first, because the limit below is taken from the pane count after it.
    // Channels beyond the last pane are not opened. Just the last one opened announces the
    // selection to the page, which spares it a message per channel.
    GrowLayoutFor(count);
    const int n = qMin(count, m_nPaneCount - m_nActiveWnd);
    for (int i = 0; i < n; ++i)
        OpenVideoByClickDevice(channels.at(i).toObject(), i == n - 1);
    return 0;
}

// Chooses a layout with room for 'count' streams from the active pane on, the active one included.
// With 9 panes, pane 4 active and 7 channels, 5 are free and 2 are lacking, so the first later
// entry with 11 or more panes is taken, or entry 23 if none has. A layout whose pane count matches
// no entry from 12 to 22 is left as it is.
void VideoManager::GrowLayoutFor(int count)
{
    const int free = m_nPaneCount - m_nActiveWnd;
    if (free >= count)
        return;
    const auto panesOf = [this](int entry) { return GetSplitCount(entry); };
    int current = -1;
    for (int entry = kStoreFirstEntry; entry <= kStoreLastEntry && current < 0; ++entry) {
        if (panesOf(entry) == m_nPaneCount)
            current = entry;
    }
    if (current < 0)
        return;
    int chosen = kStoreMaxEntry;
    for (int entry = current + 1; entry <= kStoreMaxEntry; ++entry) {
        if (panesOf(entry) - m_nPaneCount >= count - free) {
            chosen = entry;
            break;
        }
    }
    if (m_pPlaybar)
        m_pPlaybar->SetSplitValue(chosen - kStoreFirstEntry);
    else
        OnSlipChanged(chosen);
}

// Fills a pane's record from the page's channel description and opens the stream. Pane, device and
// channel must be present; a missing password is logged and the stream is opened all the same.
// 'last' decides whether the move to the next pane is announced to the page.
int VideoManager::OpenVideoByClickDevice(QJsonObject channel, bool last)
{
    if (!channel.contains(QStringLiteral("wndID")) || !channel.contains(QStringLiteral("deviceID"))
        || !channel.contains(QStringLiteral("channelID"))) {
        VBL_PROGRESS("open video param exception!");
        return -1;
    }
    using PageCall::IntOf;
    using PageCall::TextOf;
    int pane = IntOf(channel, "wndID");
    const QString deviceId = TextOf(channel, "deviceID");
    const int channelId = IntOf(channel, "channelID");
    QString userName;
    QString password;
    if (!channel.contains(QStringLiteral("password"))) {
        VBL_PROGRESS("get deviceID user or password is NULL");
    } else {
        userName = TextOf(channel, "account");
        password = TextOf(channel, "password");
        if (userName.isEmpty() || password.isEmpty())
            VBL_PROGRESS("get deviceId user or password is NULL");
    }
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!HasPaneRecord(pane))
        return -1;
    // Sent before the record is rewritten, so the message still names the device the pane has held
    // until now.
    SendVideoStatus(pane, 0);

    PlayWndInfo &info = PaneRecord(pane);
    info.channelCode = TextOf(channel, "channelCode");
    info.shopCode = TextOf(channel, "shopCode");
    if (info.deviceId != deviceId || info.channel != channelId)
        info.queryList.clear();
    info.deviceId = deviceId;
    info.channel = channelId;
    info.token = TextOf(channel, "token");
    info.channelName = TextOf(channel, "channelName");
    info.shopName = TextOf(channel, "shopName");
    info.devAbility = TextOf(channel, "devAbility");
    info.chnAbility = TextOf(channel, "chnAbility");
    info.deviceModel = TextOf(channel, "deviceModel");
    info.definitionMode = UserSettings::Instance()->GetStreamType();
    info.deviceName = TextOf(channel, "devName");
    // Allows OnStreamFailed one fallback from mode 1 to mode 0.
    info.retry = true;
    info.userName = userName;
    info.password = password;
    info.brand = TextOf(channel, "brand");
    info.platForm = IntOf(channel, "platForm");
    info.accessSource = IntOf(channel, "accessSource");
    info.devType = IntOf(channel, "devType");
    info.recordSource = UserSettings::Instance()->GetRecordConfig().recType == 1 ? 1 : 0;

    const int module = IntOf(channel, "module");
    // An offline channel in these modules is not opened live; the listeners of the signal take
    // over. The selection moves on just as after an opening, so the next channel finds its place.
    if ((module == 1 || module == 7) && IntOf(channel, "isOnline") == 0) {
        emit sgnCurrentDayQueryRecord(pane);
        SelectNextPane(-1, last);
        return 0;
    }
    // The still has to be taken while the old player runs, as OpenVideo closes it. The record is
    // copied for the call because OpenVideo takes references to texts that it also rewrites.
    const QString cover = SaveCoverPicture(pane);
    const PlayWndInfo opening = PaneRecord(pane);
    const int result = OpenVideo(pane, opening.token, opening.deviceId, opening.channel, opening.definitionMode, cover);
    SelectNextPane(-1, last);
    return result;
}

QString VideoManager::SaveCoverPicture(int pane) { return SnapPaneCover(pane, m_strViewName); }

// Saves the pane's present picture and returns its path, or an empty text when nothing plays or
// the folder or picture cannot be made. For pane 2 with a live stream and the name videoShop, the
// file begins with videoShop_video_wndID2_ and ends with the time to the second.
QString VideoManager::SnapPaneCover(int pane, const QString &name)
{
    const PlayWndInfo info = m_playWndInfos.value(pane);
    if (!info.pVideoPlay || info.pVideoPlay->GetVideoState() != 3)
        return QString();
    const QString folder = LocalMediaPaths::PaneStillFolder();
    if (!QDir().mkpath(folder))
        return QString();
    const QString kind
        = info.playKind == 0 ? QStringLiteral("video") : (info.playKind == 1 ? QStringLiteral("record") : QString());
    const QString path = QStringLiteral("%1/%2_%3_wndID%4_%5.jpg")
                             .arg(folder, name, kind)
                             .arg(pane)
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")));
    return info.pVideoPlay->SnapShot(path.toLocal8Bit().constData(), 1) == 0 ? path : QString();
}

// ---- sound, talk and local recording ----

int VideoManager::OpenAudio(int pane, bool forceClose, bool notify)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!GetPlayWnd(pane) || !HasPaneRecord(pane))
        return -1;
    // A talk uses the sound output, so the sound can be neither opened nor closed while one is
    // running.
    if (m_pAudioTalk && m_pAudioTalk->IsTalking()) {
        if (notify)
            Toast(tr("Can't operator audio during talking"));
        return -1;
    }
    PlayWndInfo &info = PaneRecord(pane);
    int result = -1;
    if (info.pVideoPlay) {
        // Works as a switch on soundOpen, while forceClose closes in either state. The flag
        // changes just when the player reports success with 0, so it keeps matching what is heard.
        if (info.soundOpen || forceClose) {
            result = info.pVideoPlay->CloseAudio();
            if (result == 0) {
                info.soundOpen = false;
                CGlobalPlayInfo::Instance()->Reset();
            }
        } else {
            result = info.pVideoPlay->OpenAudio();
            if (result == 0) {
                CGlobalPlayInfo::Instance()->SetAudioPlay(m_nModule, info.pVideoPlay);
                info.soundOpen = true;
            } else {
                Toast(tr("Failed to open audio!"));
            }
        }
    }
    if (pane == m_nActiveWnd)
        ShowRecordOnBar(PaneRecord(pane), true);
    return result;
}

void VideoManager::CloseActiveAudio() { OpenAudio(m_nActiveWnd, true, true); }

// Starts or stops a talk with the pane's device; with stopOnly it can just stop one. The pane has
// to be playing, otherwise the player's state is returned. Starting is a request: the device's
// answer comes to OnTalkStatusNotify, which opens microphone and sound.
int VideoManager::Talk(int pane, bool stopOnly)
{
    if (!m_pAudioTalk)
        return -1;
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!HasPaneRecord(pane))
        return -1;
    PlayWndInfo &info = PaneRecord(pane);
    if (!info.pVideoPlay)
        return -1;
    const int state = info.pVideoPlay->GetVideoState();
    if (state != 3)
        return state;
    if (info.talking) {
        m_pAudioTalk->StopSampleAudio();
        if (stopOnly || info.accessSource != 2)
            m_pAudioTalk->CloseSound();
        // If the stop fails, the record still says talking. CloseVideo therefore calls
        // StopPaneTalk afterwards, which ends it regardless.
        if (m_pAudioTalk->StopTalk() != 0)
            return 0;
        m_nTalkHandle = -1;
        PlayWndInfo &stopped = PaneRecord(pane);
        stopped.talking = false;
        if (!stopOnly && stopped.accessSource == 2) {
            if (!stopped.soundOpen)
                stopped.pVideoPlay->CloseAudio();
        } else if (stopped.soundOpen) {
            // The talk took the sound over; give it back to the stream.
            stopped.soundOpen = false;
            // OpenAudio switches by soundOpen, so the flag had to be cleared first; with it still
            // set this call would close the sound.
            OpenAudio(pane, false, true);
        }
        if (pane == m_nActiveWnd)
            ShowRecordOnBar(PaneRecord(pane), true);
        return 0;
    }
    if (stopOnly)
        return 0;
    if (m_pAudioTalk->IsTalking()) {
        Toast(tr("Other device is talking!"));
        return 0;
    }
    // -1 is sent unless the model contains "NVR" and either the channel has the ability
    // AudioTalkV1 or the talk setting is 1. Channel 3 of such a recorder is addressed as 3.
    int talkChannel = -1;
    if (info.deviceModel.contains(QLatin1String("NVR"))
        && (info.chnAbility.contains(QLatin1String("AudioTalkV1")) || UserSettings::Instance()->GetTalkType() == 1))
        talkChannel = info.channel;
    const int handle = info.pVideoPlay->GetObjectHandle();
    if (m_pAudioTalk->StartTalk(Utf8(LoginSession::Instance()->GetZylToken()).constData(),
            Utf8(info.deviceId).constData(), talkChannel, handle)
        == 0)
        m_nTalkHandle = handle;
    if (pane == m_nActiveWnd)
        ShowRecordOnBar(PaneRecord(pane), true);
    return 0;
}

// Ends the pane's talk whatever the state of the stream. It also covers a talk that was started
// but not answered yet: 'talking' is still false then, but the remembered handle is that of the
// pane's player. A talk of another pane is left alone.
void VideoManager::StopPaneTalk(int pane)
{
    if (!m_pAudioTalk || !HasPaneRecord(pane))
        return;
    PlayWndInfo &info = PaneRecord(pane);
    const bool started = m_nTalkHandle != -1 && info.pVideoPlay && info.playHandle == m_nTalkHandle;
    if (!info.talking && !started)
        return;
    m_pAudioTalk->StopSampleAudio();
    m_pAudioTalk->CloseSound();
    m_pAudioTalk->StopTalk();
    info.talking = false;
    m_nTalkHandle = -1;
}

// Starts or stops recording the pane's stream to a file. The signal reports 0 for started, 1 for a
// failed start, 2 for saved and 3 for a failed stop. 'quiet' suppresses the message about the
// saved file but not the signal.
int VideoManager::Record(int pane, bool forceStop, bool quiet)
{
    if (pane == -1)
        pane = m_nActiveWnd;
    if (!GetPlayWnd(pane) || !HasPaneRecord(pane))
        return -1;
    PlayWndInfo &info = PaneRecord(pane);
    if (!info.pVideoPlay) {
        if (pane == m_nActiveWnd)
            ShowRecordOnBar(info, false);
        return 0;
    }
    if (info.recording || forceStop) {
        const int result = info.pVideoPlay->StopRecord();
        // The pane counts as not recording even if the stop failed, so the next click starts a new
        // file.
        info.recording = false;
        m_overlay.SetRecording(pane, false, 0);
        const QString path = info.recordPath;
        if (result != 0) {
            emit sgnLocalRecordStatusNotify(pane, 3, m_nModule, path);
        } else {
            if (!quiet)
                VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddRecordNotification(
                    tr("Save Record Succeed"), path);
            emit sgnLocalRecordStatusNotify(pane, 2, m_nModule, path);
        }
        if (pane == m_nActiveWnd)
            ShowRecordOnBar(PaneRecord(pane), false);
        return 0;
    }
    const QString folder = LocalMediaPaths::MakeDatedFolder(
        UserSettings::Instance()->GetRecordConfig().recPath, info.shopName, info.channelName);
    // An empty folder means that it could not be made; no signal is sent in this case, since no
    // recording was tried.
    if (folder.isEmpty()) {
        Toast(tr("Failed to open record!"));
        return 0;
    }
    const QString file = folder + QLatin1Char('/') + LocalMediaPaths::TimedFileName(info.channelName, ".mp4");
    if (info.pVideoPlay->StartRecord(file.toLocal8Bit().constData()) != 0) {
        Toast(tr("Failed to open record!"));
        emit sgnLocalRecordStatusNotify(pane, 1, m_nModule, PaneRecord(pane).recordPath);
    } else {
        MarkRecordingStarted(pane, file);
        Toast(tr("Success to open record!"));
        emit sgnLocalRecordStatusNotify(pane, 0, m_nModule, file);
    }
    if (pane == m_nActiveWnd)
        ShowRecordOnBar(PaneRecord(pane), false);
    return 0;
}

// ---- settings ----

void VideoManager::SetMode(int mode) { emit sgnSetMode(mode); }

void VideoManager::ShowPaneOverlay(bool show)
{
    if (PlayWnd *wnd = GetPlayWnd(0))
        wnd->ShowBackToolBar(show);
}

void VideoManager::SetAspect916()
{
    PlayWnd *wnd = GetPlayWnd(m_nActiveWnd);
    if (!wnd)
        return;
    wnd->SetAspectRatio(9, 16);
    emit sgnRemoteDoorStreamText(QStringLiteral("9:16"));
}

int VideoManager::GetInstantReplayTime() const { return LocalConfig::Instance()->GetInstantReplayTime(); }

void VideoManager::onSoltPosCurrentWndID(int nWndNum, QString strPosInfo)
{
    Q_UNUSED(nWndNum);
    Q_UNUSED(strPosInfo);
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
    // The account stays in the record until the pane is closed; OpenVideo carries it over when it
    // replaces the stream.
    PlayWndInfo &info = PaneRecord(m_nActiveWnd);
    info.userName = user;
    info.password = password;
}

// A stop counts just for the cruise that is running: with cruise 3 active, a stop for 2 is
// ignored. CloseVideo uses these fields to end a cruise with the pane.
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
    // Dewarping acts on the active pane's playing player only.
    const auto it = m_playWndInfos.find(m_nActiveWnd);
    if (it == m_playWndInfos.end() || !it->pVideoPlay || it->pVideoPlay->GetVideoState() != 3)
        return;
    if (!bOpen) {
        it->pVideoPlay->CloseFisheye();
        it->fishEye = false;
        it->fishMountMode = 0;
        it->fishShowMode = 0;
        emit sgnSetCurWndFishModel(0, 0);
        return;
    }
    // Dewarping is started once per stream; later calls just change the parameters. The flag is
    // set after a successful start, so a refused channel is tried again next time.
    if (!it->fishEye) {
        // A channel that cannot dewarp keeps its plain picture, silently.
        if (!it->pVideoPlay->StartFisheyeEx(Fluxar::Fish_Type_Software))
            return;
        it->fishEye = true;
    }
    SetFishEyeParams(m_nActiveWnd, nMountMode, nShowMode);
}

// ---- events ----

void VideoManager::resizeEvent(QResizeEvent *event)
{
    QCustomWidget::resizeEvent(event);
    UpdateLayout(m_bPlaybarVisible);
    FitShadeToParent();
}

void VideoManager::moveEvent(QMoveEvent *event)
{
    QCustomWidget::moveEvent(event);
    FollowPanes();
}

// The view watches its ancestors as well as its panes. The event is passed on to the base class,
// so the widgets being watched still receive their moves.
bool VideoManager::eventFilter(QObject *watched, QEvent *event)
{
    // A move of a window or widget the view lies in moves the panes on the screen, and their
    // overlays are windows of their own. (The panes' own moves they follow themselves.)
    if (event->type() == QEvent::Move && watched->isWidgetType() && static_cast<QWidget *>(watched)->isAncestorOf(this))
        FollowPanes();
    return QCustomWidget::eventFilter(watched, event);
}

void VideoManager::FollowPanes()
{
    for (PlayWnd *wnd : qAsConst(m_playWnds))
        wnd->FollowScreenPosition();
    FitShadeToParent();
}

void VideoManager::closeEvent(QCloseEvent *event)
{
    // A view is never closed by the window system.
    event->ignore();
}

// Lets other parts of the page close a device's streams. A call that names a module is taken by
// that module alone; one without a module reaches each handler registered this way. The channel is
// read as text, so that a missing one becomes -1, which OnDeviceDisconnected takes as every
// channel, while "3" becomes 3.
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

// Connects the page's video calls of a module to a view. The view is asked for at each call, so it
// may be created or replaced after the registration, but view() must not return null when a call
// arrives.
void VideoManager::RegisterVideoCalls(
    PageRouter &router, PageModule module, std::function<VideoManager *()> view, int menuModule)
{
    router.Add({ "OpenVideo", "CloseVideo", "SetMask" }, module, [view, menuModule](const PageCall::Call &call) {
        VideoManager *target = view();
        target->RPCCallHandler(call.method, call.id, call.async, PageCall::ParamsWithoutModule(call));
        target->SetMenuModule(menuModule);
    });
}
