// Instant replay of a live pane: the pane's recordings of the last span seconds are queried, the
// pane plays them back with the replay bar along its bottom, and Close brings the live stream back.

#include "VideoWnd/VideoManager.h"

#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QInstantReplayControl.h"
#include "VogGUI/VogGui.h"

#include <QTimer>

namespace {

// Takes a pane from its live stream to a replay and back, with the pane's record carrying the
// state between the steps. SwitchInstantReplay derives the time window from the live picture and
// sends a query; the answer arrives later as a signal, and its handler replaces the live player
// with a playback player and fills the bar. Status notices then start the marker timer, report a
// failed start or end the replay. Turning the replay off, closing the bar and the end notice lead
// back to RestoreLiveVideo, which opens the live channel again.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

void Notify(const QString &text)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

// The span of the deployment setting, as the bar draws it.
int ReplaySpan() { return QInstantReplayControl::UsableSpan(LocalConfig::Instance()->GetInstantReplayTime()); }

int ToEpoch(const std::string &text)
{
    return static_cast<int>(QDateTime::fromString(QString::fromStdString(text), kTimeFormat).toSecsSinceEpoch());
}

} // namespace

void VideoManager::ConnectInstantReplay()
{
    // The default connection type matters here: a signal emitted on another thread is queued, and
    // its handler then runs on this object's thread, where the widgets may be touched.
    connect(this, &VideoManager::sgnHandInstantReplayRecordInfoState, this,
        &VideoManager::OnHandInstantReplayRecordInfoState);
    connect(this, &VideoManager::sgnInstantReplayPlaybackStatusNotify, this,
        &VideoManager::OndInstantReplayPlaybackStatusNotify);
    connect(this, &VideoManager::sgnInstantReplayPlaybackSuccess, this, &VideoManager::OnInstantReplayPlaybackSuccess);
    // The timer must already exist when this runs.
    connect(m_pInstantReplayTimer, &QTimer::timeout, this, &VideoManager::OnInstantReplayTimeout);
}

void VideoManager::BindInstantReplayBar(PlayWnd *pane, QInstantReplayControl *bar)
{
    pane->SetInstantReplayVisible(m_bInstantReplayMode);
    connect(bar, &QInstantReplayControl::sgnSeekInstantReplay, this, &VideoManager::OnSeekInstantReplay);
    connect(bar, &QInstantReplayControl::sgnResumeInstantReplay, this, &VideoManager::OnResumeInstantReplay);
    connect(bar, &QInstantReplayControl::sgnPauseInstantReplay, this, &VideoManager::OnPauseInstantReplay);
    connect(bar, &QInstantReplayControl::sgnCloseInstantReplay, this, &VideoManager::OnCloseInstantReplay);
}

// True means only that the query was sent; the replay starts later, in
// OnHandInstantReplayRecordInfoState. Turning the replay off also returns false, so false is not
// by itself an error.
bool VideoManager::SwitchInstantReplay(int pane, bool on)
{
    if (!HasPaneRecord(pane))
        return false;
    if (!on) {
        SetInstantReplayTimes(pane, 0);
        ShowInstantReplayControl(pane, false);
        RestoreLiveVideo(pane);
        return false;
    }
    PlayWndInfo &info = PaneRecord(pane);
    if (!info.pVideoPlay || info.pVideoPlay->GetVideoState() != 3)
        return false;
    // The window ends at the time the player reports for the live picture, not at this computer's
    // clock. A negative value counts as no time, and the replay is refused.
    const int64_t instant = info.pVideoPlay->GetRealPlayFrameTime();
    if (instant < 0) {
        Notify(tr("Failed to turn on instant playback!"));
        return false;
    }
    const QDateTime end = QDateTime::fromSecsSinceEpoch(instant);
    // With a span of 300 seconds and an instant of 1700000000, the window begins at 1699999700.
    const QDateTime begin = end.addSecs(-ReplaySpan());
    // Kept in the record because the answer handler needs it as the end of the playback and as the
    // bar's reference time.
    info.instantReplayInstant = static_cast<int>(instant);
    if (!QueryInstantReplayRecord(pane, begin, end)) {
        Notify(tr("Failed to turn on instant playback!"));
        return false;
    }
    return true;
}

bool VideoManager::QueryInstantReplayRecord(int pane, const QDateTime &begin, const QDateTime &end)
{
    if (!HasPaneRecord(pane) || !m_pFluxar)
        return false;
    PlayWndInfo &info = PaneRecord(pane);
    info.recordMap.clear();
    Fluxar::RecordParam query;
    query.nWndId = pane;
    query.nRecordSource = info.recordSource;
    query.strDeviceId = info.deviceId.toStdString();
    query.strBeginTime = begin.toString(kTimeFormat).toStdString();
    query.strEndTime = end.toString(kTimeFormat).toStdString();
    query.strToken = LoginSession::Instance()->GetZylToken().toStdString();
    query.nChannel = info.channel;
    query.nQueryMode = 0; // the instant-replay tag; other queries of the view use 1
    // Stored before the query goes out, so the answer handler and the marker timer find the window
    // in the record.
    info.instantReplayBegin = static_cast<int>(begin.toSecsSinceEpoch());
    info.instantReplayEnd = static_cast<int>(end.toSecsSinceEpoch());
    m_pFluxar->QueryRecord(query);
    return true;
}

void VideoManager::OnHandInstantReplayRecordInfoState(const MediaParam &param)
{
    // Every view hears every record answer: only the live views' replay queries are ours.
    if (!m_bInstantReplayMode || objectName() != QLatin1String("VideoManager") || param.requesterCode != 0)
        return;
    const int pane = param.wndId;
    if (!HasPaneRecord(pane))
        return;
    // Nothing on this path has closed the live player, so without recordings it is enough to set
    // the button back and tell the user.
    if (param.count <= 0) {
        ResetInstantReplayButton(pane);
        Notify(tr("Failed to turn on instant playback!"));
        return;
    }
    PlayWndInfo &info = PaneRecord(pane);
    info.instantReplayRecords.clear();
    for (const Fluxar::RecordInfo &record : param.records)
        info.instantReplayRecords.append(qMakePair(ToEpoch(record.beginTime), ToEpoch(record.endTime)));
    // Taken as copies before StartInstantReplay, so the bar calls after it do not depend on what
    // CloseVideo leaves in the record.
    const int begin = info.instantReplayBegin;
    const int instant = info.instantReplayInstant;
    const QVector<QPair<int, int>> records = info.instantReplayRecords;
    ShowInstantReplayControl(pane, true);
    StartInstantReplay(pane, static_cast<uint64_t>(begin), static_cast<uint64_t>(instant));
    // The marker first stands at the instant, the end of the window; the timer moves it to the
    // played position once frames report a time.
    SetInstantReplayTimes(pane, static_cast<uint64_t>(instant));
    SetInstantReplayRecords(pane, records);
}

// Serves both the first start and each seek by closing what the pane plays and opening a new
// playback player. Each path returns 0, so the outcome is known from the status notices and not
// from the result. Only the low 32 bits of the two times, in seconds since the epoch, reach the
// player.
int VideoManager::StartInstantReplay(int pane, uint64_t begin, uint64_t end)
{
    PlayWnd *wnd = GetPlayWnd(pane);
    if (!wnd || !HasPaneRecord(pane))
        return 0;
    wnd->SetLogoVisible(true);
    wnd->SetStatusText(QString());
    // Tested before CloseVideo, so that a shortage of memory leaves the running player open.
    if (IsMemoryExhausted()) {
        Notify(tr("Client Memory Exhaustion!"));
        return 0;
    }
    // The replay keeps the pane's sound setting across the close.
    const bool sound = PaneRecord(pane).soundOpen;
    CloseVideo(pane, true, true, false);
    PaneRecord(pane).soundOpen = sound;

    Fluxar::VideoPlay *player = CreateVideoPlay(wnd->GetHwnd(), 1);
    if (!player)
        return 0;
    const PlayWndInfo &info = PaneRecord(pane);
    // The query asked the pane's own record source; the playback always reads the device's.
    const int started = player->StartPlaybackByTime(0, LoginSession::Instance()->GetZylToken().toUtf8().constData(),
        info.deviceId.toUtf8().constData(), info.channel, static_cast<int64_t>(begin & 0xffffffffu),
        static_cast<int64_t>(end & 0xffffffffu));
    // The player enters the record only after a successful start, so it can be destroyed here
    // without leaving a pointer to it behind.
    if (started < 0) {
        DestroyVideoPlay(player);
        return 0;
    }
    PlayWndInfo &playing = PaneRecord(pane);
    playing.pVideoPlay = player;
    playing.playHandle = player->GetObjectHandle();
    return 0;
}

void VideoManager::OndInstantReplayPlaybackStatusNotify(const Param &param)
{
    if (!m_bInstantReplayMode)
        return;
    // The pane is found through the handle in the notice; a notice whose handle belongs to no pane
    // is dropped.
    const int pane = GetWndIDByPlayHandle(param.handle);
    PlayWnd *wnd = GetPlayWnd(pane);
    if (pane < 0 || !wnd)
        return;
    // Only the surface stops painting while the player draws: the bar above it keeps moving.
    switch (param.type) {
    case 2:
        if (param.state == 3) {
            wnd->SetVideoUpdatesEnabled(false);
            // Leads to OnInstantReplayPlaybackSuccess, which starts the marker timer.
            emit sgnInstantReplayPlaybackSuccess(pane);
        } else if (param.state == 4) {
            CloseVideo(pane, false, true, false);
            // Painting comes back on because the closed player no longer draws the surface.
            wnd->SetVideoUpdatesEnabled(true);
            const QString text = GetVideoErrorText(QString::fromStdString(param.errorText), param.errorNo);
            wnd->SetLogoVisible(false);
            wnd->SetStatusText(text);
        }
        break;
    case 3:
        wnd->SetVideoUpdatesEnabled(true);
        wnd->SetVideoState(3);
        break;
    case 13:
        CloseVideo(pane, false, true, false);
        wnd->SetVideoUpdatesEnabled(true);
        // The off path clears and hides the bar and reopens the live stream, so the end of a
        // replay needs no action from the user.
        SwitchInstantReplay(pane, false);
        break;
    default:
        break;
    }
}

void VideoManager::OnInstantReplayPlaybackSuccess(int pane)
{
    Q_UNUSED(pane);
    // One timer serves the panes together. Calling start() on a running QTimer would restart its
    // interval and delay the next marker step of panes already replaying.
    if (m_bInstantReplayMode && !m_pInstantReplayTimer->isActive())
        m_pInstantReplayTimer->start();
}

void VideoManager::OnInstantReplayTimeout()
{
    if (!m_bInstantReplayMode)
        return;
    for (int pane = 0; pane < kMaxPanes; ++pane) {
        // constFind only looks: a pane without a record is skipped and gets none from this loop.
        const auto it = m_playWndInfos.constFind(pane);
        if (it == m_playWndInfos.constEnd() || !it->pVideoPlay || it->pVideoPlay->GetVideoState() != 3)
            continue;
        const int64_t frame = it->pVideoPlay->GetFrameTime();
        if (frame <= 0 || !m_pInstantReplayBars[pane])
            continue;
        // For a window from 1000 to 1300, a frame time of 1200 is shown as it is, while 1301 puts
        // the marker at 1000.
        const uint64_t time = static_cast<uint64_t>(frame) & 0xffffffffu;
        // Past the end of the replay the marker goes back to the beginning.
        const uint64_t current
            = int64_t(it->instantReplayEnd) >= int64_t(time) ? time : uint64_t(it->instantReplayBegin);
        m_pInstantReplayBars[pane]->SetTimeCurrent(current);
    }
}

void VideoManager::OnSeekInstantReplay(int pane, uint64_t time, uint64_t instant)
{
    // A seek sends no new query: it plays from the chosen time up to the instant the bar passes
    // along.
    if (m_bInstantReplayMode && GetPlayWnd(pane))
        StartInstantReplay(pane, time, instant);
}

void VideoManager::OnResumeInstantReplay(int pane)
{
    if (!m_bInstantReplayMode || !GetPlayWnd(pane) || !HasPaneRecord(pane))
        return;
    Fluxar::VideoPlay *player = PaneRecord(pane).pVideoPlay;
    // Pause and Resume both ask for state 3, so a paused player has to keep reporting that state
    // for Resume to reach it.
    if (player && player->GetVideoState() == 3)
        player->Resume();
}

void VideoManager::OnPauseInstantReplay(int pane)
{
    if (!m_bInstantReplayMode || !GetPlayWnd(pane) || !HasPaneRecord(pane))
        return;
    Fluxar::VideoPlay *player = PaneRecord(pane).pVideoPlay;
    if (player && player->GetVideoState() == 3)
        player->Pause();
}

void VideoManager::OnCloseInstantReplay(int pane)
{
    if (!m_bInstantReplayMode)
        return;
    // The live stream is reopened first; CloseInstantReplay then resets the bar's times and hides
    // it, provided it is still marked as shown.
    RestoreLiveVideo(pane);
    CloseInstantReplay(pane);
}

void VideoManager::RestoreLiveVideo(int pane)
{
    if (!HasPaneRecord(pane) || !GetPlayWnd(pane))
        return;
    Fluxar::VideoPlay *player = PaneRecord(pane).pVideoPlay;
    if (player && player->GetVideoState() == 3)
        CloseVideo(pane, false, true, false);
    ResetInstantReplayButton(pane);
    PlayWndInfo &info = PaneRecord(pane);
    info.retry = true;
    // Copied because OpenVideo works on the same pane: references into the record could change
    // while it runs.
    const QString deviceId = info.deviceId;
    const int channel = info.channel;
    OpenVideo(pane, LoginSession::Instance()->GetZylToken(), deviceId, channel, 1, QString());
}

void VideoManager::ShowInstantReplayControl(int pane, bool show)
{
    if (pane < 0 || pane >= kMaxPanes || !m_pInstantReplayBars[pane])
        return;
    QInstantReplayControl *bar = m_pInstantReplayBars[pane];
    // CloseInstantReplay relies on this flag, so it has to be set on both the show and the hide
    // path.
    m_bInstantReplayShown[pane] = show;
    if (!show) {
        bar->hide();
        return;
    }
    bar->ResetButtons();
    if (const QWidget *wnd = bar->parentWidget())
        PlaceInstantReplayBar(pane, wnd->rect());
    // The player's surface is a native window: the bar needs one of its own above it.
    bar->winId();
    bar->raise();
    bar->show();
}

// An instant of 0 clears the bar when a replay ends; otherwise it is the end of the queried
// window.
void VideoManager::SetInstantReplayTimes(int pane, uint64_t instant)
{
    QInstantReplayControl *bar = GetInstantReplayBar(pane);
    if (!bar)
        return;
    bar->SetTimeInstant(instant);
    bar->SetTimeCurrent(instant);
    // The same ReplaySpan sizes the query, so bar and window cover equal lengths as long as the
    // setting stays unchanged.
    bar->SetTimeSpan(ReplaySpan());
}

void VideoManager::SetInstantReplayRecords(int pane, const QVector<QPair<int, int>> &records)
{
    if (QInstantReplayControl *bar = GetInstantReplayBar(pane); bar && HasPaneRecord(pane))
        bar->SetRecordList(records);
}

void VideoManager::CloseInstantReplay(int pane)
{
    // Returns early when the bar is not marked as shown, so a second close does nothing.
    if (pane < 0 || pane >= kMaxPanes || !m_bInstantReplayMode || !m_bInstantReplayShown[pane])
        return;
    SetInstantReplayTimes(pane, 0);
    ShowInstantReplayControl(pane, false);
}

void VideoManager::ResetInstantReplayButton(int pane)
{
    // The range is tested before GetPlayWnd is asked, so a pane number out of range ends as a null
    // window and is ignored.
    if (PlayWnd *wnd = (pane >= 0 && pane < kMaxPanes) ? GetPlayWnd(pane) : nullptr)
        wnd->ResetInstantReplayCheck();
}
