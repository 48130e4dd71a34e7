// The playback view's playback: opening a pane for playback, following and steering it, the
// calendar's picks, the tool bar of the playback mode and the way back to live video.

#include "VideoWnd/RecordManager.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/CGlobalPlayInfo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/PlaybackRules.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordStore.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFont>
#include <QMenu>
#include <QTimer>

#include <vector>

namespace {

// Opens, follows and steers playback in the panes, and leads them back to live video. OpenPlayback
// swaps the pane's player for a new one and enters it in the pane table once it has started. The
// player's notices are queued to the GUI thread, where OnVideoNotify finds the pane and sends
// playback notices on to OnPlaybackStatusNotify; a successful start ends in OnPlaybackSuccess,
// which starts the timer that moves the time-bar indicator. Gestures and calendar picks first look
// in the pane's record store or send a query. ConnectPlayback joins these steps and needs the time
// bar to exist.
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr int kIndicatorIntervalMs = 1000;
constexpr int kSkipSeconds = 15;
// ToggleTimeBar adds this height on expanding and takes the same amount off again on collapsing.
constexpr int kExpandedTimeBarGrowth = 130;

QDateTime Now() { return QDateTime::currentDateTime(); }

QDateTime DayStart(const QDate &day) { return QDateTime(day, QTime(0, 0)); }

// The last whole second of the day, so that a day's range does not reach into the next one.
QDateTime DayLast(const QDate &day) { return QDateTime(day, QTime(23, 59, 59)); }

// Mode 1 is the mode OpenPlayback creates its players with, and state 3 is the one a successful
// start reports. A null player gives false, so callers can pass a pane's pointer unchecked.
bool PlaysBack(Fluxar::VideoPlay *player)
{
    return player && player->GetPlayMode() == 1 && player->GetVideoState() == 3;
}

} // namespace

// Must run once per view: these connections are not unique, so a second run would make each
// handler act twice and would create a second timer.
void RecordManager::ConnectPlayback()
{
    QRecordTimeProgress *bar = m_pTimeProgress;
    connect(bar, &QRecordTimeProgress::sgnProgressBarDoubleClicked, this, &RecordManager::OnDbClickedProgressBar);
    // The lambda lets the slot's third parameter take its default, which a direct connection to
    // the member function cannot do.
    connect(bar, &QRecordTimeProgress::sgnProgressBarSeekVideo, this,
        [this](int wndID, int time) { OnPlayProgressVideoSeek(wndID, time); });
    connect(bar, &QRecordTimeProgress::sgnProgressBarQueryRecord, this, &RecordManager::OnProgressBarQueryRecord);
    connect(bar, &QRecordTimeProgress::sgnProgressBarCalendarBarTimeChanged, this,
        &RecordManager::OnCalendarBarTimeChanged);
    connect(bar, &QRecordTimeProgress::sgnProgressBarCalendarPopDialogTimeChanged, this,
        &RecordManager::OnCalendarPopDialogTimeChanged);
    connect(bar, &QRecordTimeProgress::sgnProgressBarRelease, this, &RecordManager::OnPlayProgressRelease);
    connect(bar, &QRecordTimeProgress::sgnStartRealPlay, this, &RecordManager::OnOpenRealPlay);
    connect(bar, &QRecordTimeProgress::sgnnCalendarbarPressed, this, &RecordManager::OnCalendarbarPressed);

    connect(this, &RecordManager::sgnQueryRecordInfo, this, &RecordManager::OnQueryRecordInfo);
    connect(this, &RecordManager::sgnPlaybackStatusNotify, this, &RecordManager::OnPlaybackStatusNotify);
    connect(this, &RecordManager::sgnPlaybackSuccess, this, &RecordManager::OnPlaybackSuccess);
    // The player's notices come on its thread; the pane table is read only here, on the GUI thread.
    connect(this, &RecordManager::sgnVideoNotifyQueued, this, &RecordManager::OnVideoNotify, Qt::QueuedConnection);

    // Created idle; OnPlaybackSuccess starts it when the first playback runs.
    m_pIndicatorTimer = new QTimer(this);
    connect(m_pIndicatorTimer, &QTimer::timeout, this, &RecordManager::OnTimeOut);
    if (QPlaybar *playbar = GetPlaybar())
        connect(playbar, &QPlaybar::sgnButtonClicked, this, &RecordManager::OnToolBarClickedEx);

    connect(this, &RecordManager::sgnCalendarBarVideoToSeek, this, &RecordManager::OnCalendarBarVideoSeek);
    connect(this, &RecordManager::sgnCalendarPopDialogVideoToSeek, this, &RecordManager::OnCalendarPopDialogVideoSeek);
    connect(this, &RecordManager::sgnOpenRealPlaySuccess, this, &RecordManager::OnOpenRealPlaySuccess);
    connect(this, &VideoManager::sgnStartOpenVideo, this, &RecordManager::OnStartOpenVideo);
    connect(this, &VideoManager::sgnCurrentDayQueryRecord, this, &RecordManager::OnCurrentDayQueryRecord);
    connect(this, &VideoManager::sgnCloseAllVideo, this, &RecordManager::ClearClosedRows);
}

// ---- owners' operations ----

void RecordManager::SetPlaybarMode(int mode)
{
    // The mode is kept even without a tool bar, so GetPlaybarMode still answers with it.
    m_nPlaybarMode = mode;
    if (GetPlaybar())
        GetPlaybar()->SetMode(mode);
}

void RecordManager::SetTimeBarRange(int wndID, QDateTime begin, QDateTime end)
{
    if (m_pTimeProgress)
        m_pTimeProgress->InitTimeAxis(wndID, begin, end);
}

void RecordManager::SetChannelName(int wndID, const QString &name)
{
    if (m_pTimeProgress)
        m_pTimeProgress->SetChannelName(wndID, name);
}

void RecordManager::AddTimeInterval(int wndID, int level, int begin, int end)
{
    // Pane numbers outside 0 to kMaxPanes - 1 are dropped here and do not reach the time bar.
    if (wndID >= 0 && wndID < kMaxPanes && m_pTimeProgress)
        m_pTimeProgress->InsertTimeInterval(wndID, level, begin, end);
}

// Cuts five named connections between each pane and this view; other connections of the panes stay
// as they are.
void RecordManager::DisconnectPaneSignals()
{
    for (int pane = 0; pane < GetPaneCount(); ++pane) {
        PlayWnd *wnd = GetPlayWnd(pane);
        if (!wnd)
            continue;
        disconnect(wnd, &PlayWnd::sgnChildActive, this, &RecordManager::OnChildActive);
        disconnect(wnd, &PlayWnd::sgnEnterEvent, this, &RecordManager::OnPlayWndEnter);
        disconnect(wnd, &PlayWnd::sgnLeaveEvent, this, &RecordManager::OnPlayWndLeave);
        disconnect(wnd, &PlayWnd::sgnSnapShot, this, &RecordManager::OnCheckSnapShot);
        disconnect(wnd, &PlayWnd::sgnActionCliked, this, &RecordManager::OnMenuClicked);
    }
}

void RecordManager::OpenRealPlayAll()
{
    // The loop ends at the first pane without an entry, while a pane that has an entry but no
    // device is merely passed over.
    for (int pane = 0; HasPaneRecord(pane) && pane < m_playWndInfos.size(); ++pane) {
        if (!PaneRecord(pane).deviceId.isEmpty())
            OnOpenRealPlay(pane);
    }
}

void RecordManager::EmitPlaybackMode(const PlayWndInfo &info)
{
    // Access sources 2 and 3 have tool-bar modes of their own, 100 and 101; any other source uses
    // the plain playback mode 1.
    emit sgnSetMode(info.accessSource == 2 ? 100 : info.accessSource == 3 ? 101 : 1);
}

// ---- opening playback ----

QString RecordManager::SnapShotOfPane(int wndID, const QString &name) { return SnapPaneCover(wndID, name); }

// Plays the pane's recordings from begin to end, replacing whatever the pane shows. Success here
// means just that the start call was accepted; the picture, or the error, follows later in
// OnPlaybackStatusNotify.
void RecordManager::OpenPlayback(int wndID, const QDateTime &begin, const QDateTime &end)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return;
    wnd->SetLogoVisible(true);
    wnd->SetStatusText(QString());
    if (m_nViewModule == 7)
        wnd->SetPosMode();
    // Tested before CloseVideo, so a refusal leaves the video that is running in place.
    if (IsMemoryExhausted()) {
        CCommonBasis::Toast(tr("Client Memory Exhaustion!"));
        return;
    }
    // The recordings, the sound choice and the picture are all taken before CloseVideo, while the
    // old player and its pane entry are still there.
    QList<Fluxar::RecordInfo> list;
    CollectRecordsFrom(wndID, begin, end, list);
    const bool soundOpen = PaneRecord(wndID).soundOpen;
    const QString snapshot = SnapShotOfPane(wndID, GetViewName());
    CloseVideo(wndID, true, true, false);
    // Put back after the close, because OnPlaybackSuccess reads this flag to decide whether to
    // open the sound of the new player.
    PaneRecord(wndID).soundOpen = soundOpen;

    Fluxar::VideoPlay *player = CreateVideoPlay(wnd->GetHwnd(), 1);
    if (!player)
        return;
    ApplyPlayOptions(player);
    // A copy, so the values for the start call do not depend on the pane table.
    const PlayWndInfo info = PaneRecord(wndID);
    // These arrays own the bytes that constData points to and have to live until the start call
    // has returned.
    const QByteArray token = LoginSession::Instance()->GetZylToken().toUtf8();
    const QByteArray deviceId = info.deviceId.toUtf8();
    const std::int64_t from = begin.toSecsSinceEpoch();
    const std::int64_t to = end.toSecsSinceEpoch();
    const std::vector<Fluxar::RecordInfo> records(list.begin(), list.end());
    // Starts as a failure, so a choice that matches no case below ends in destroying the player.
    int started = -1;
    // The rules choose between playing by file and by time, with or without the list of
    // recordings. The cloud call is the one that passes 1 as its first argument.
    switch (PlaybackRules::ChooseStartCall(info)) {
    case PlaybackRules::CloudByFile:
        started = player->StartPlaybackByFile(1, token.constData(), deviceId.constData(), from, to, records);
        break;
    case PlaybackRules::TimeWithList:
        started
            = player->StartPlaybackByTime(0, token.constData(), deviceId.constData(), info.channel, from, to, records);
        break;
    case PlaybackRules::DeviceByFile:
        started = player->StartPlaybackByFile(0, token.constData(), deviceId.constData(), from, to, records);
        break;
    case PlaybackRules::TimeWithoutList:
        started = player->StartPlaybackByTime(0, token.constData(), deviceId.constData(), info.channel, from, to);
        break;
    }
    // The pane table has not seen this player yet, so it can be destroyed without leaving a
    // pointer behind.
    if (started < 0) {
        DestroyVideoPlay(player);
        return;
    }
    // The handle has to be in the table before the first notice is handled, as notices are matched
    // to panes by it. That holds because they are queued and wait until this method has returned.
    PlayWndInfo &opened = PaneRecord(wndID);
    opened.pVideoPlay = player;
    opened.playHandle = player->GetObjectHandle();
    opened.coverPath = snapshot;
    wnd->SetVideoLoading(true, snapshot);
}

// Resumes where the pane's indicator stands: the rules compare it with the current time and choose
// playback from there up to now, or the base's reopening. The result 0 says that the pane was
// found, not that the video opened; -1 means there is no such pane.
int RecordManager::ReOpenVideo(int wndID)
{
    if (!GetPlayWnd(wndID) || !HasPaneRecord(wndID))
        return -1;
    const qint64 indicator = m_pTimeProgress ? m_pTimeProgress->GetPlayIndicatorTime(wndID) : 0;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(indicator);
    VBL_PROGRESS("OnPlayWndSeclect, current Wnd dateTime:%s", qPrintable(time.toString(kTimeFormat)));
    if (PlaybackRules::ReopensPlayback(indicator, QDateTime::currentMSecsSinceEpoch()))
        OpenPlayback(wndID, time, Now());
    else
        VideoManager::ReOpenVideo(wndID);
    return 0;
}

// Brings the other panes to the time of this one. Each other pane that has a player gets a record
// query with this pane's indicator time as its anchor; the pane itself is left alone.
void RecordManager::SynchroPlay(int wndID)
{
    if (!GetPlayWnd(wndID) || !HasPaneRecord(wndID) || !m_pTimeProgress)
        return;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(m_pTimeProgress->GetPlayIndicatorTime(wndID));
    VBL_PROGRESS("OnPlayWndSeclect, current Wnd dateTime:%s", qPrintable(time.toString(kTimeFormat)));
    // The indicator counts milliseconds, while the record queries count seconds.
    const int t = static_cast<int>(time.toSecsSinceEpoch());
    for (int pane = 0; pane < kMaxPanes; ++pane) {
        if (pane != wndID && HasPaneRecord(pane) && PaneRecord(pane).pVideoPlay)
            queryRecord(pane, t, t + 3600, 1, t);
    }
}

// ---- steering a playback ----

void RecordManager::Seek(int seconds)
{
    const int wndID = GetActiveWnd();
    if (!HasPaneRecord(wndID))
        return;
    // A copy, because OpenPlayback below closes the pane and changes its entry.
    const PlayWndInfo info = PaneRecord(wndID);
    Fluxar::VideoPlay *player = info.pVideoPlay;
    if (!PlaysBack(player))
        return;
    const qint64 frame = player->GetFrameTime();
    const qint64 target = frame + seconds;
    const bool gateway = info.accessSource == 2 || info.accessSource == 3;
    // A playback by time can seek by an offset from its beginning. By-file playback and access
    // sources 2 and 3 have to work out the skip from the current record further down.
    if (player->IsPlayByTime() && !gateway) {
        // With a begin of 1000 and a frame at 1040, skipping -15 gives 25, a seek inside the
        // playback. With the frame at 1010 it gives -5, which lies before the beginning, so
        // playback is opened anew at 995.
        const qint64 offset = frame - player->GetRecordBeginTime() + seconds;
        VBL_PROGRESS("nOffset = %d", static_cast<int>(offset));
        if (offset > 0)
            player->Seek(static_cast<int>(offset));
        else
            OpenPlayback(wndID, QDateTime::fromSecsSinceEpoch(target), Now());
        return;
    }
    Fluxar::RecordInfo current;
    int index = 0;
    // Without a current record there is nothing to measure the skip from, and it is dropped
    // silently.
    if (!player->GetCurrentRecordInfo(current, index))
        return;
    // For access sources 2 and 3 the player supplies the begin time; otherwise it is read from the
    // record's text.
    const qint64 recordBegin = gateway ? player->GetCurRecordBeginPlayTime() : RecordStore::Seconds(current.beginTime);
    const PlaybackRules::Skip skip
        = PlaybackRules::SkipByFile(info, frame, recordBegin, RecordStore::Seconds(current.endTime), index, seconds);
    // The message does not depend on the kind of skip, so a toast and a move can both happen.
    if (skip.noRecords)
        CCommonBasis::Toast(tr("Sorry, no records found"));
    // The value has two meanings: for SeekBy it is the number handed to the player's Seek, for
    // OpenAt an epoch second. Any other kind leaves the playback where it is.
    if (skip.kind == PlaybackRules::Skip::SeekBy)
        player->Seek(static_cast<int>(skip.value));
    else if (skip.kind == PlaybackRules::Skip::OpenAt)
        OpenPlayback(wndID, QDateTime::fromSecsSinceEpoch(skip.value), Now());
}

void RecordManager::SetSpeed(float speed)
{
    const int wndID = GetActiveWnd();
    if (!HasPaneRecord(wndID))
        return;
    PlayWndInfo &info = PaneRecord(wndID);
    if (PlaysBack(info.pVideoPlay)) {
        // The speed is stored when the player accepts it and not otherwise, so a refused change
        // leaves the old value for the tool bar to show.
        if (info.pVideoPlay->SetPlaySpeed(speed) == 0)
            info.speed = speed;
        else
            CCommonBasis::Toast(tr("Failed to Speed!"));
    }
    // Runs after a failure too, which sets the tool bar back to the pane's stored state.
    if (GetPlaybar())
        GetPlaybar()->UpdateState(PaneRecord(wndID));
}

// Toggles pause on a playing pane, where -1 stands for the active one. With clearOnly the paused
// mark is removed without calling the player, and a pane that is not paused stays so.
void RecordManager::PauseResume(int wndID, bool clearOnly)
{
    if (wndID == -1)
        wndID = GetActiveWnd();
    if (!HasPaneRecord(wndID) || !PaneRecord(wndID).pVideoPlay)
        return;
    PlayWndInfo &info = PaneRecord(wndID);
    if (PlaysBack(info.pVideoPlay)) {
        if (info.paused || clearOnly) {
            const int resumed = clearOnly ? 0 : info.pVideoPlay->Resume();
            if (resumed == 0)
                info.paused = false;
            else
                CCommonBasis::Toast(tr("Failed to Resume!"));
        } else if (info.pVideoPlay->Pause() == 0) {
            info.paused = true;
        } else {
            CCommonBasis::Toast(tr("Failed to Pause!"));
        }
    }
    if (GetPlaybar())
        GetPlaybar()->UpdateState(PaneRecord(wndID));
}

void RecordManager::ShowSpeedMenu()
{
    if (!HasPaneRecord(GetActiveWnd()))
        return;
    // Built on first use and kept, so the connection below is made once.
    if (!m_pSpeedMenu) {
        m_pSpeedMenu = new QMenu(this);
        m_pSpeedMenu->setWindowFlags(m_pSpeedMenu->windowFlags() | Qt::FramelessWindowHint);
        const struct
        {
            const char *text;
            float value;
        } speeds[] = { { QT_TR_NOOP("1/4X"), 0.25f }, { QT_TR_NOOP("1/2X"), 0.5f }, { QT_TR_NOOP("1X"), 1.0f },
            { QT_TR_NOOP("2X"), 2.0f }, { QT_TR_NOOP("4X"), 4.0f }, { QT_TR_NOOP("6X"), 6.0f },
            { QT_TR_NOOP("8X"), 8.0f } };
        for (const auto &speed : speeds) {
            QAction *action = m_pSpeedMenu->addAction(tr(speed.text));
            action->setData(speed.value);
            if (m_pSpeedMenu->actions().size() == 1) {
                QFont font = action->font();
                font.setPixelSize(12);
                action->setFont(font);
            }
        }
        // The speed goes to the pane that is active at the click, which need not be the one that
        // was active when the menu opened.
        connect(m_pSpeedMenu, &QMenu::triggered, this, [this](QAction *action) { SetSpeed(action->data().toFloat()); });
    }
    // Not exec: the GUI thread keeps serving the players while the menu is open.
    m_pSpeedMenu->popup(QCursor::pos());
}

void RecordManager::ToggleTimeBar()
{
    // Flipped first, since the sign of the height change and the later test depend on the new
    // state. A view 600 high becomes 730 and then 600 again.
    m_bTimeBarExpanded = !m_bTimeBarExpanded;
    const QRect area = geometry();
    const int height = area.height() + (m_bTimeBarExpanded ? kExpandedTimeBarGrowth : -kExpandedTimeBarGrowth);
    // Stops the height from going negative when a view lower than 130 is collapsed.
    setGeometry(area.x(), area.y(), area.width(), qMax(0, height));
    UpdateLayout(IsPlaybarVisible());
    // Collapsing the time bar also returns the panes that have a device to live video.
    if (!m_bTimeBarExpanded)
        OpenRealPlayAll();
}

void RecordManager::OnToolBarClickedEx(int id)
{
    const int active = GetActiveWnd();
    // The two skip buttons do nothing while the active pane is paused.
    const bool paused = HasPaneRecord(active) && PaneRecord(active).paused;
    switch (id) {
    case 11:
        SwitchRecordSource();
        break;
    case 13:
        ShowSpeedMenu();
        break;
    case 14:
        if (!paused)
            Seek(-kSkipSeconds);
        break;
    case 15:
        if (!paused)
            Seek(kSkipSeconds);
        break;
    case 16:
        // The box waits for an answer, and the view changes on Ok alone.
        if (VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"),
                tr("this will go to Round robin view,would you like to continue"),
                VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
            == VogGUI::VogMessageBox::Ok)
            emit sgnRecordConverToCircle();
        break;
    case 23:
        ToggleTimeBar();
        break;
    default:
        // 12 (hide the web dialog) is the base's, which runs for every button too.
        break;
    }
}

// ---- notices of the players ----

void RecordManager::OnVideoObserverNotify(const Param &param)
{
    // Still on the library's thread, so neither the pane table nor a widget may be touched here.
    // Live and playback notices are queued, type 15 goes straight to the base, and other types are
    // dropped.
    switch (param.type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 13:
        emit sgnVideoNotifyQueued(param);
        break;
    case 15:
        VideoManager::OnVideoObserverNotify(param);
        break;
    default:
        break;
    }
}

void RecordManager::OnVideoNotify(const Param &param)
{
    const int wndID = FindWndForParam(param);
    // The notice waited in the queue, and its pane may have closed or changed its player
    // meanwhile; one that matches no pane is dropped.
    if (wndID == -1)
        return;
    // Types 0 and 1 are finished in this block; the remaining queued types belong to playback.
    if (param.type == 0 || param.type == 1) {
        emit sgnVideoStatusNotify(param);
        if (param.type == 1)
            emit sgnSetMode(3);
        // A live video has really started. A pre-opened one is reported above but sets off none of
        // the steps below.
        if (param.type == 0 && param.state == 3 && param.isPreOpen != 1) {
            emit sgnSetMode(3);
            emit sgnOpenRealPlaySuccess(wndID);
            // The row of a live pane shows today's recordings, except in the bare layout.
            if (!m_bBareLayout)
                emit sgnQueryRecordInfo(wndID, QDate::currentDate());
        }
        return;
    }
    emit sgnPlaybackStatusNotify(param);
}

// Finds the pane again by the player's handle and brings it in line with the notice: type 2
// reports the start, with state 3 for success and 4 for failure, type 3 resets the pane's marks
// but keeps its player, and type 13 closes the pane.
void RecordManager::OnPlaybackStatusNotify(const Param &param)
{
    const int wndID = GetWndIDByPlayHandle(param.handle);
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (wndID == -1 || !wnd)
        return;
    // Copied now, because the failure branch still works with the pane while its video is being
    // closed.
    const QString snapshot = PaneRecord(wndID).coverPath;
    if (param.type == 2 && param.state == 3) {
        wnd->SetVideoUpdatesEnabled(false);
        wnd->SetVideoState(1);
        wnd->SetVideoLoading(false, snapshot);
        emit sgnPlaybackSuccess(wndID);
    } else if (param.type == 2 && param.state == 4) {
        appendVideoErrMsg(param);
        wnd->SetVideoLoading(false, snapshot);
        CloseVideo(wndID, false, true, false);
        wnd->SetVideoUpdatesEnabled(true);
        wnd->SetLogoVisible(false);
        // Set after the close, so the reason for the failure is the last thing written to the
        // pane.
        wnd->SetStatusText(GetVideoErrorText(QString::fromStdString(param.errorText), param.errorNo));
    } else if (param.type == 3) {
        wnd->SetVideoUpdatesEnabled(true);
        wnd->SetVideoState(3);
        PlayWndInfo &info = PaneRecord(wndID);
        // Pause, recording and talk end with this notice, and the tool bar is refreshed from the
        // cleared marks.
        info.paused = false;
        info.recording = false;
        info.talking = false;
        if (GetPlaybar())
            GetPlaybar()->UpdateState(info);
    } else if (param.type == 13) {
        CloseVideo(wndID, false, true, false);
        wnd->SetVideoUpdatesEnabled(true);
    }
}

void RecordManager::OnPlaybackSuccess(int wndID)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return;
    wnd->SetVideoUpdatesEnabled(false);
    PlayWndInfo &info = PaneRecord(wndID);
    // Marks the pane as playing back; OnOpenRealPlaySuccess writes 0 for live video.
    info.playKind = 1;
    // The choice saved across OpenPlayback takes effect here. If the player is not running after
    // all, the sound mark is cleared as well, so that it does not claim a sound nobody hears.
    if (info.soundOpen) {
        if (info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3) {
            info.pVideoPlay->OpenAudio();
            CGlobalPlayInfo::Instance()->SetAudioPlay(GetModuleType(), info.pVideoPlay);
        } else {
            CGlobalPlayInfo::Instance()->CloseOtherAudio();
            CGlobalPlayInfo::Instance()->Reset();
            info.recording = false;
            info.soundOpen = false;
        }
    }
    const PlayWndInfo playing = PaneRecord(wndID);
    const QJsonObject params { { "wndID", wndID }, { "deviceID", playing.deviceId }, { "channelID", playing.channel },
        { "shopCode", playing.shopCode }, { "definitionMode", playing.definitionMode }, { "module", GetModuleType() },
        { "status", playing.pVideoPlay ? playing.pVideoPlay->GetVideoState() : 0 } };
    m_playbackReply.SetView(Browser());
    m_playbackReply.Notify(QStringLiteral("VideoStatusChanged"), params);

    // The pane becomes active before the tool bar's state and mode are set, since both describe
    // the active pane.
    SetActiveWnd(wndID, true);
    if (GetPlaybar())
        GetPlaybar()->UpdateState(PaneRecord(wndID));
    // The layout outranks the source: dialog first, then compact, then menu module 12. The pane's
    // access source decides just when none of these applies.
    if (m_bDialogLayout)
        emit sgnSetMode(8);
    else if (m_bCompactLayout)
        emit sgnSetMode(11);
    else if (GetMenuModule() == 12)
        emit sgnSetMode(12);
    else
        EmitPlaybackMode(PaneRecord(wndID));
    // One timer serves all panes, so a second playback must not restart it.
    if (!m_pIndicatorTimer->isActive())
        m_pIndicatorTimer->start(kIndicatorIntervalMs);
    // Camera control makes no sense on a recording; OnOpenRealPlay enables it again for the active
    // pane.
    if (wndID == GetActiveWnd()) {
        emit sgnPtzControShow(false);
        emit sgnSetPtzDisabled(true);
    }
}

void RecordManager::OnTimeOut()
{
    if (!m_pTimeProgress)
        return;
    for (int pane = 0; pane < kMaxPanes; ++pane) {
        if (!HasPaneRecord(pane))
            continue;
        Fluxar::VideoPlay *player = PaneRecord(pane).pVideoPlay;
        // Live panes are left out, so their indicator is not moved by this timer.
        if (!PlaysBack(player))
            continue;
        const qint64 frame = player->GetFrameTime();
        // Without a frame time yet, the indicator would jump to the start of the epoch.
        if (frame <= 0)
            continue;
        const QDateTime time = QDateTime::fromSecsSinceEpoch(frame);
        m_pTimeProgress->UpdatePlayIndicator(pane, time);
        // The calendar is shared by the rows, so it follows the active pane and no other.
        if (pane == GetActiveWnd())
            m_pTimeProgress->SetCalendarDate(time);
    }
}

// ---- time-bar gestures ----

void RecordManager::OnDbClickedProgressBar(int wndID, int time)
{
    // The result -2 means no recording at that time and gets a message; -1 is passed over
    // silently. Otherwise playback runs from the clicked second up to now.
    switch (FindRecordAt(wndID, time)) {
    case -2:
        CCommonBasis::Toast(tr("No Video Record"));
        break;
    case -1:
        break;
    default:
        OpenPlayback(wndID, QDateTime::fromSecsSinceEpoch(time), Now());
        break;
    }
}

// A drag on the row makes its pane active and then acts on the lookup. Unlike the double click, it
// answers -1 with a query.
void RecordManager::OnPlayProgressVideoSeek(int wndID, int time, bool unused)
{
    Q_UNUSED(unused);
    if (!HasPaneRecord(wndID) || PaneRecord(wndID).deviceId.isEmpty())
        return;
    SetActiveWnd(wndID, true);
    switch (FindRecordAt(wndID, time)) {
    case -1:
        // The wanted time travels along as the query's anchor, so the answer can be tied to the
        // place the user dragged to.
        queryRecord(wndID, time, 0, 1, time);
        break;
    case 0:
        OnDbClickedProgressBar(wndID, time);
        break;
    default:
        // There is nothing to play at the new place, so the old playback does not run on beside an
        // indicator that has moved.
        CloseVideo(wndID, false, true, false);
        CCommonBasis::Toast(tr("No Video Record"));
        break;
    }
}

void RecordManager::OnPlayProgressRelease(int wndID, QDateTime &releaseTime, QDateTime &midTime)
{
    Q_UNUSED(releaseTime);
    // The calendar takes the day in the middle of the row, and rows that are not selected do not
    // change it.
    if (wndID == m_nSelectedRow && m_pTimeProgress)
        m_pTimeProgress->SetCalendarDate(midTime);
}

void RecordManager::OnPlayProgressMouseMove(int wndID, int time)
{
    Q_UNUSED(wndID);
    Q_UNUSED(time);
}

// ---- back to live ----

void RecordManager::OnOpenRealPlay(int wndID)
{
    if (!HasPaneRecord(wndID))
        return;
    const PlayWndInfo info = PaneRecord(wndID);
    // The camera controls belong to the active pane, so opening live video in another pane leaves
    // them alone.
    if (wndID == GetActiveWnd()) {
        emit sgnSetPtzDisabled(false);
        if (IsPtzChannel(wndID)) {
            emit sgnVideoChangeToPtzManager(info.brand);
            emit sgnPtzControShow(true);
        } else {
            emit sgnPtzControShow(false);
        }
    }
    if (!m_pFluxar)
        return;
    // Taken before OpenVideo, while the pane still shows its old picture, which then covers the
    // loading.
    const QString snapshot = SnapShotOfPane(wndID, QString::number(GetMenuModule()));
    OpenVideo(
        wndID, LoginSession::Instance()->GetZylToken(), info.deviceId, info.channel, info.definitionMode, snapshot);
}

void RecordManager::OnOpenRealPlaySuccess(int wndID)
{
    if (PlayWnd *wnd = GetPlayWnd(wndID)) {
        wnd->SetVideoUpdatesEnabled(false);
        wnd->SetVideoState(0);
    }
    if (HasPaneRecord(m_nSelectedRow)) {
        PlayWndInfo &selected = PaneRecord(m_nSelectedRow);
        selected.playKind = 0;
        if (selected.pVideoPlay && selected.pVideoPlay->GetVideoState() == 3) {
            emit sgnSetMode(2);
            if (GetPlaybar())
                GetPlaybar()->UpdateState(PaneRecord(m_nSelectedRow));
        }
    }
    // Moves the indicator off any earlier playback time, because ReOpenVideo and SynchroPlay read
    // the pane's time from it.
    if (m_pTimeProgress)
        m_pTimeProgress->UpdatePlayIndicator(wndID, Now());
}

void RecordManager::OnStartOpenVideo(int wndID)
{
    // Live video is starting, so the calendar goes back to today, and the row takes the name of
    // the new channel.
    if (m_pTimeProgress)
        m_pTimeProgress->SetCalendarDate(Now());
    SetChannelName(wndID, GetPlayWndInfo(wndID).channelName);
}

// ---- calendar picks ----

void RecordManager::QueryPickedDay(int wndID, const QDateTime &time, int action)
{
    // The pane must have an entry, as it is used unchecked from here on. The store is emptied
    // first, so recordings of the day shown before do not answer lookups for the new one.
    PaneRecord(wndID).recordMap.clear();
    SetTimeBarRange(wndID, DayStart(time.date()), DayLast(time.date()));
    // Dates are compared, not times, so a later hour of today is still queried while tomorrow is
    // refused.
    if (time.date() > QDate::currentDate()) {
        CCommonBasis::Toast(tr("No Video Record"));
        CloseVideo(wndID, false, false, false);
        return;
    }
    // Without a camera there is nothing to look up, and the day would be picked without a word.
    if (PaneRecord(wndID).deviceId.isEmpty()) {
        CCommonBasis::Toast(tr("The chosen pane shows no camera: open one in it, then pick the day again."));
        return;
    }
    const int t = static_cast<int>(time.toSecsSinceEpoch());
    // The action keeps the two kinds of pick apart: 2 comes from the calendar bar, 3 from the
    // pop-up dialog.
    queryRecord(wndID, t, 0, action, t);
}

void RecordManager::OnCalendarBarTimeChanged(int wndID, QDateTime time) { QueryPickedDay(wndID, time, 2); }

void RecordManager::OnCalendarPopDialogTimeChanged(int wndID, int time)
{
    QueryPickedDay(wndID, QDateTime::fromSecsSinceEpoch(time), 3);
}

// A pick on the calendar bar names a day rather than a moment, so playback begins with the first
// recording found: if that starts at 08:15:00, the pane plays from 08:15:00 up to now.
void RecordManager::OnCalendarBarVideoSeek(int wndID, int time)
{
    if (!HasPaneRecord(wndID) || PaneRecord(wndID).deviceId.isEmpty())
        return;
    int first = 0;
    if (GetDayFirstRecordTime(wndID, time, first) != 0) {
        CloseVideo(wndID, false, false, false);
        CCommonBasis::Toast(tr("No Video Record"));
        return;
    }
    OpenPlayback(wndID, QDateTime::fromSecsSinceEpoch(first), Now());
}

// A pick in the pop-up dialog names an exact time, so a recording has to cover it; the method does
// not move on to another one.
void RecordManager::OnCalendarPopDialogVideoSeek(int wndID, int time)
{
    if (!HasPaneRecord(wndID) || PaneRecord(wndID).deviceId.isEmpty())
        return;
    const QDateTime picked = QDateTime::fromSecsSinceEpoch(time);
    if (FindRecordAt(wndID, time) < 0) {
        CloseVideo(wndID, false, false, false);
        CCommonBasis::Toast(tr("No Video Record"));
        // After a miss the row still changes to the picked day, and its stored recordings are
        // painted on the new range, so the user can see where there is something to play.
        SetTimeBarRange(wndID, DayStart(picked.date()), DayLast(picked.date()));
        PaintRecords(wndID);
        return;
    }
    OpenPlayback(wndID, picked, Now());
}

void RecordManager::OnCalendarDateitmeChangedToUpdateTimerBar(QDateTime time) { Q_UNUSED(time); }

void RecordManager::OnCalendarbarPressed() { emit sgnHideWebDlg(); }

void RecordManager::OnCurrentDayQueryRecord(int wndID)
{
    if (!HasPaneRecord(wndID))
        return;
    // The pane is closed and its row cleared before the query, so the answer meets an empty row.
    CloseVideo(wndID, false, false, false);
    OnClearTimeSection(wndID);
    const QDate today = QDate::currentDate();
    SendRecordQuery(wndID, DayStart(today).toString(kTimeFormat), DayLast(today).toString(kTimeFormat), 5, 0, 1);
}

void RecordManager::SwitchRecordSource()
{
    const int wndID = GetActiveWnd();
    if (!HasPaneRecord(wndID))
        return;
    PlayWndInfo &info = PaneRecord(wndID);
    // Switches between 0 and 1; any other source becomes 1.
    info.recordSource = info.recordSource == 1 ? 0 : 1;
    if (GetPlaybar())
        GetPlaybar()->UpdateState(info);
    // The recordings on the row come from the previous source and must not mix with those of the
    // new one.
    OnClearTimeSection(wndID);
    const QDate day = m_pTimeProgress ? m_pTimeProgress->GetCalendarDate() : QDate::currentDate();
    // Looks up the calendar's day again exactly as if it had been picked there, so the range, the
    // checks and the query are shared with that path.
    OnCalendarBarTimeChanged(wndID, DayStart(day));
}

// Fills the pane's entry from a linked record and opens nothing by itself. The pane must already
// have an entry.
void RecordManager::SetRecordLinkInfo(int wndID, const RecordLinkInfo &link, const QString &token)
{
    PlayWndInfo &info = PaneRecord(wndID);
    // Compared before the new values are written, because afterwards the two would always be equal
    // and the old channel's queries would stay in the list.
    if (info.deviceId != link.deviceId || info.channel != link.channel)
        info.queryList.clear();
    info.deviceId = link.deviceId;
    info.channel = link.channel;
    info.token = token;
    info.channelName = link.channelName;
    info.deviceName = link.deviceName;
    info.recordSource = link.recordSource;
    info.definitionMode = 1;
    // A text in another format gives an invalid time, which is stored as it is.
    info.recordTime = QDateTime::fromString(link.time, kTimeFormat);
    info.speed = 1.0f;
}
