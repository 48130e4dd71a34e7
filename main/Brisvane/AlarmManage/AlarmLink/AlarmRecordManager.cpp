/*
 * Searches the recordings around an alarm and plays the stretch that belongs to it.
 * OpenAlarmRecord notes its request in m_searches and sends the query; the answer arrives through
 * OnMediaObserverNotify, is checked against that note in OnHandRecordInfoState and, once a window
 * is found, goes on to PlaybackTimeToSeek. Playback reports from the library are turned into
 * signals, which set the pane's look, the bar's mode and the timer that ends cloud playback. The
 * pane's record carries device, token, recordings and player between these steps, so it must be
 * filled before playback starts.
 */
#include "AlarmManage/AlarmLink/AlarmRecordManager.h"

#include "AlarmManage/AlarmLink/AlarmRecordRules.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/IFluxar.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/CGlobalPlayInfo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/RecordStore.h"
#include "vbl/DPrintLog.h"

namespace {

const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// A setting other than 1 counts as 0, so the code below meets just two sources: 1 for the cloud
// and 0 for the device.
int RecordSourceSetting() { return UserSettings::Instance()->GetRecordConfig().recType == 1 ? 1 : 0; }

} // namespace

AlarmRecordManager::AlarmRecordManager(QWidget *parent, int module, int tokenWaitMs, int cloudCheckMs)
    : AlarmVideoManager(parent, module, 1, tokenWaitMs)
{
    // The base constructor has already built the bar, so it can be used here.
    m_pLinkBar->SetMode(3);
    // The signal with this type is emitted on a library thread and delivered queued; Qt can only
    // copy the argument into the event if the type is registered under its name.
    qRegisterMetaType<MediaParam>("MediaParam");
    connect(this, &AlarmRecordManager::sgnPlaybackSuccess, this, &AlarmRecordManager::OnPlaybackSuccess);
    connect(this, &AlarmRecordManager::sgnPlaybackStatusNotify, this, &AlarmRecordManager::OnPlaybackStatusNotify);
    connect(this, &AlarmRecordManager::sgnHandRecordInfoState, this, &AlarmRecordManager::OnHandRecordInfoState);
    SetViewName(QStringLiteral("alarmLink"));
    m_pSpanLabel = new QLabel(this);
    m_pSpanLabel->setObjectName(QStringLiteral("recordSpanLabel"));
    m_pSpanLabel->setStyleSheet(QStringLiteral("QLabel#recordSpanLabel{color:#c8ccd4;font-size:12px;}"));
    m_pSpanLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetPlaybarVisible(true);
    // Only the interval is set here. The timer starts when a cloud playback reports its start.
    m_cloudEndTimer.setInterval(cloudCheckMs);
    connect(&m_cloudEndTimer, &QTimer::timeout, this, &AlarmRecordManager::onCloudRecordPlayTimeOut);
    setObjectName(QStringLiteral("AlarmRecordManager"));
}

AlarmRecordManager::~AlarmRecordManager() { m_cloudEndTimer.stop(); }

// ---- layout and panes ----

QRectF AlarmRecordManager::GetVideoAreaRect(bool withToolBar)
{
    // For a view of 800 x 600 with the tool bar and an inset of 200, the height drops to 460, the
    // left edge moves to 200, and after the margins the area starts at (201, 1) and measures 598 x
    // 457.
    QRect area = rect();
    if (withToolBar)
        area.setHeight(area.height() - kBandHeight);
    // An inset wider than the view stops at its right edge.
    area.setLeft(qMin(m_nPaneInset, area.right()));
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void AlarmRecordManager::UpdateLayout(bool withToolBar)
{
    LayoutPlayWnds(GetVideoAreaRect(withToolBar), -1);
    if (m_pLinkBar) {
        m_pLinkBar->setGeometry(0, height() - kBandHeight, width(), kBarHeight);
        m_pLinkBar->setVisible(withToolBar);
    }
    if (m_pSpanLabel) {
        // With a height of 600 the bar covers 460 to 501 and the line starts at 509. The width is
        // held at zero or more for views narrower than the two margins of 12.
        m_pSpanLabel->setGeometry(12, height() - kBandHeight + kBarHeight + 8, qMax(0, width() - 24), 24);
        m_pSpanLabel->setVisible(withToolBar);
    }
}

QString AlarmRecordManager::SpanText() const { return m_pSpanLabel ? m_pSpanLabel->text() : QString(); }

void AlarmRecordManager::SetPaneInset(int left)
{
    if (left == m_nPaneInset)
        return;
    m_nPaneInset = left;
    UpdateLayout(IsPlaybarVisible());
}

int AlarmRecordManager::CreatePlayWnds(int count, bool with3D)
{
    // A count outside the range is clamped: a negative one makes no panes, one above kMaxPanes
    // makes kMaxPanes.
    const int panes = qBound(0, count, int(kMaxPanes));
    for (int i = 0; i < panes; ++i) {
        MakeLinkPane(i, 13, with3D);
        // A search takes its source from the pane record and not from the settings, so the record
        // needs it from the start.
        PaneRecord(i).recordSource = RecordSourceSetting();
    }
    return 0;
}

void AlarmRecordManager::SetRecordMediaLibrary(Fluxar::IFluxar *library)
{
    if (!library)
        return;
    // The view's media observer takes the record searches' answers as well.
    SetMediaLibrary(library, 0);
}

void AlarmRecordManager::SetLinkRecords(const QList<RecordLinkInfo_t> &records)
{
    // A new alarm's recordings: the last one's line goes.
    if (m_pSpanLabel)
        m_pSpanLabel->clear();
    // The shorter of the two lists ends the loop: surplus records are left out, and surplus panes
    // keep what they had.
    for (int i = 0; i < records.size() && i < GetCreatedPaneCount(); ++i) {
        if (!HasPaneRecord(i))
            continue;
        const RecordLinkInfo_t &record = records.at(i);
        PlayWndInfo &info = PaneRecord(i);
        info.deviceName = record.deviceName;
        info.deviceId = record.deviceId;
        info.channel = record.channelId;
        info.channelName = record.channelName;
        info.token = GetZylToken();
        info.shopName = record.storeName;
        info.recordSource = RecordSourceSetting();
    }
}

// ---- the search ----

void AlarmRecordManager::OpenAlarmRecord(
    int wndID, const QDateTime &alarmTime, int seconds, const RecordLinkInfo_t &record)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return;
    QString cover;
    {
        const PlayWndInfo &info = PaneRecord(wndID);
        // The picture has to be taken before CloseVideo, which takes the player out of the pane.
        // State 3 is the one in which this class treats a player as running.
        if (info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3)
            cover = SnapPaneCover(wndID, QString::number(GetMenuModule()));
    }
    // Closing comes before the loading sign is put up, because CloseVideo switches loading off
    // when it stops a player.
    CloseVideo(wndID, false, true, false);
    wnd->SetLogoVisible(true);
    wnd->SetStatusText(QString());
    wnd->SetVideoLoading(true, cover);

    PlayWndInfo &info = PaneRecord(wndID);
    info.deviceId = record.deviceId;
    info.channel = record.channelId;
    info.token = GetZylToken();
    if (!MediaLibrary())
        return;
    // Recordings of the previous search must not get into the list that PlaybackTimeToSeek
    // collects.
    info.recordMap.clear();
    // For an alarm at 12:00:00 with 30 seconds, source 0 searches 11:59:30 to 12:00:30 and source
    // 1 searches 11:00:00 to 12:01:00. The line under the bar shows the first range in both cases.
    const AlarmRecordRules::Span span = AlarmRecordRules::SearchWindow(alarmTime, seconds, info.recordSource);
    if (m_pSpanLabel) {
        // What the pane plays: the alarm's own window, also where the cloud is searched wider.
        const AlarmRecordRules::Span played = AlarmRecordRules::SearchWindow(alarmTime, seconds, 0);
        m_pSpanLabel->setText(tr("%1: the recording from %2 to %3")
                                  .arg(record.channelName, played.begin.toString(kTimeFormat),
                                      played.end.toString(QStringLiteral("HH:mm:ss"))));
    }
    Fluxar::RecordParam query;
    query.nWndId = wndID;
    query.nRecordSource = info.recordSource;
    query.strDeviceId = info.deviceId.toStdString();
    query.strBeginTime = span.begin.toString(kTimeFormat).toStdString();
    query.strEndTime = span.end.toString(kTimeFormat).toStdString();
    query.strToken = info.token.toStdString();
    query.nChannel = info.channel;
    query.nReserved1 = 0;
    query.nReserved2 = seconds;
    // The answer carries this tag as its requesterCode, by which OnMediaObserverNotify picks it
    // out.
    query.nQueryMode = kAlarmSearchTag;
    query.nAccessSource = info.accessSource;
    // The note is stored before the query goes out, so it is there whenever the answer comes. A
    // new search in the same pane replaces the old note.
    m_searches.insert(wndID, { info.deviceId, info.channel, seconds, info.recordSource });
    MediaLibrary()->QueryRecord(query);
}

// Runs on a library thread, so an alarm search's answer is only re-emitted; panes and m_searches
// are touched in the queued slot on the GUI thread.
void AlarmRecordManager::OnMediaObserverNotify(const MediaParam &param)
{
    if (param.type == 1 && param.requesterCode == kAlarmSearchTag)
        emit sgnHandRecordInfoState(param);
    else
        VideoManager::OnMediaObserverNotify(param);
}

// Takes back the loading sign that OpenAlarmRecord put up, for an empty answer as well as for one
// with nothing in the alarm's window.
void AlarmRecordManager::NoRecord(int wndID)
{
    if (PlayWnd *wnd = GetPlayWnd(wndID))
        wnd->SetVideoLoading(false, QString());
    CCommonBasis::Toast(tr("No Video Record"));
}

void AlarmRecordManager::OnHandRecordInfoState(const MediaParam &param)
{
    const int pane = param.wndId;
    if (param.requesterCode != kAlarmSearchTag || !HasPaneRecord(pane) || !m_searches.contains(pane))
        return;
    // Taken as a copy, since the entry is removed below while its values are still needed.
    const Search search = m_searches.value(pane);
    // An answer for a channel the pane no longer searches is stale.
    if (QString::fromStdString(param.deviceId) != search.deviceId || param.channel != search.channel)
        return;
    // Each note serves one answer. A repeated answer finds no entry and is dropped by the check
    // above.
    m_searches.remove(pane);
    if (param.count <= 0 || param.records.empty()) {
        NoRecord(pane);
        return;
    }
    // The whole answer is stored under the day on which the search began, including recordings
    // that start after midnight. This must happen before PlaybackTimeToSeek, which collects its
    // list from the pane record.
    const QDate day = RecordStore::Day(param.beginTime);
    PaneRecord(pane).recordMap.insert(day, QVector<Fluxar::RecordInfo>(param.records.begin(), param.records.end()));
    qint64 begin = 0;
    qint64 end = 0;
    const int searchBegin = RecordStore::Seconds(param.beginTime);
    // Cloud example with the alarm at second 10000 and 30 seconds: the search began at 6400, so
    // the window is 9970 to 10030. If the only recording runs from 9980 to 10100, the begin moves
    // to 9980 and the end stays. A negative search begin counts as unreadable.
    if (searchBegin < 0
        || !AlarmRecordRules::PlaybackWindow(
            searchBegin, search.recordSource, search.seconds, param.records, &begin, &end)) {
        NoRecord(pane);
        return;
    }
    PlaybackTimeToSeek(pane, QDateTime::fromSecsSinceEpoch(begin), QDateTime::fromSecsSinceEpoch(end));
}

// ---- playback ----

void AlarmRecordManager::PlaybackTimeToSeek(int wndID, const QDateTime &begin, const QDateTime &end)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return;
    wnd->SetLogoVisible(true);
    wnd->SetStatusText(QString());
    // Checked before CloseVideo, so a refusal leaves the pane's player as it was.
    if (IsMemoryExhausted()) {
        CCommonBasis::Toast(tr("Client Memory Exhaustion!"));
        return;
    }
    const QList<Fluxar::RecordInfo> found = RecordStore::CollectRecordsFrom(&PaneRecord(wndID), begin);
    const std::vector<Fluxar::RecordInfo> list(found.begin(), found.end());
    // The sound mark is carried across CloseVideo, so that OnPlaybackSuccess can open the audio of
    // the new player.
    const bool sound = PaneRecord(wndID).soundOpen;
    CloseVideo(wndID, true, true, false);
    PaneRecord(wndID).soundOpen = sound;
    Fluxar::VideoPlay *player = CreateVideoPlay(wnd->GetHwnd(), 1);
    if (!player)
        return;
    const PlayWndInfo info = PaneRecord(wndID);
    const qint64 b = begin.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    // The consumer-cloud token stays out of the log.
    VBL_PROGRESS("alarm record: device[%s] pane[%d] from %lld to %lld", info.deviceId.toUtf8().constData(), wndID,
        static_cast<long long>(b), static_cast<long long>(e));
    ApplyPlayOptions(player);
    // These arrays keep the UTF-8 bytes alive while the start call reads them through plain
    // pointers.
    const QByteArray token = info.token.toUtf8();
    const QByteArray device = info.deviceId.toUtf8();
    int started = -1;
    // A file start gets the recording list and, as its first argument, 1 for the cloud or 0 for
    // the device; a time start gets the channel instead of a list. A device with access source 2
    // is started by time even if it announces playback by file name.
    switch (AlarmRecordRules::ChooseStartCall(info)) {
    case PlaybackRules::CloudByFile:
        started = player->StartPlaybackByFile(1, token.constData(), device.constData(), b, e, list);
        break;
    case PlaybackRules::DeviceByFile:
        started = player->StartPlaybackByFile(0, token.constData(), device.constData(), b, e, list);
        break;
    default:
        started = player->StartPlaybackByTime(0, token.constData(), device.constData(), info.channel, b, e);
        break;
    }
    // A cloud playback leaves the download range alone, since DownloadRecord turns cloud
    // recordings down.
    if (info.recordSource != 1) {
        m_nDownloadBegin = uint(b);
        m_nDownloadEnd = uint(e);
    }
    // A negative result means that nothing was started. The pane record has not taken the player
    // yet, so it has to be destroyed here.
    if (started < 0) {
        DestroyVideoPlay(player);
        return;
    }
    // From here on the pane record holds the player and CloseVideo destroys it. The handle is what
    // leads later reports back to this pane.
    PlayWndInfo &opened = PaneRecord(wndID);
    opened.pVideoPlay = player;
    opened.playHandle = player->GetObjectHandle();
    // The cloud end check compares the frame time with this value.
    m_playbackEnd.insert(wndID, e);
}

// Called on a library thread, so it does nothing but emit. Types 0 and 1 go to the stream handling
// of the base class, types 2, 3 and 13 to OnPlaybackStatusNotify.
void AlarmRecordManager::OnVideoObserverNotify(const Param &param)
{
    switch (param.type) {
    case 0:
    case 1:
        emit sgnVideoStatusNotify(param);
        if (param.type == 1 || param.state == 3)
            emit sgnSetMode(3);
        break;
    case 2:
    case 3:
    case 13:
        emit sgnPlaybackStatusNotify(param);
        break;
    default:
        break;
    }
}

void AlarmRecordManager::OnPlaybackStatusNotify(const Param &param)
{
    // The report names only the player's handle. CloseVideo sets the pane's handle to -1, so a
    // report is matched with the player the pane holds now, and without a pane it is dropped.
    const int pane = GetWndIDByPlayHandle(param.handle);
    PlayWnd *wnd = GetPlayWnd(pane);
    if (!wnd || !HasPaneRecord(pane))
        return;
    if (param.type == 2 && param.state == 3) {
        wnd->SetVideoUpdatesEnabled(false);
        wnd->SetVideoState(1);
        wnd->SetVideoStarted(true);
        wnd->SetVideoLoading(false, PaneRecord(pane).coverPath);
        // Both ends live on the GUI thread, so OnPlaybackSuccess has run to its end before the
        // next line.
        emit sgnPlaybackSuccess(pane);
        if (PaneRecord(pane).recordSource == 1)
            m_cloudEndTimer.start();
    } else if (param.type == 2 && param.state == 4) {
        appendVideoErrMsg(param);
        wnd->SetVideoLoading(false, QString());
        CloseVideo(pane, false, true, false);
        wnd->SetVideoUpdatesEnabled(true);
        ShowPaneText(wnd, GetVideoErrorText(QString::fromStdString(param.errorText), param.errorNo));
        m_cloudEndTimer.stop();
    } else if (param.type == 3) {
        // The pane the ended player belongs to loses its marks.
        wnd->SetVideoUpdatesEnabled(true);
        // At this report the player stays in the pane and only the marks are reset, whereas type
        // 13 below closes the video as well.
        wnd->SetVideoState(3);
        PlayWndInfo &info = PaneRecord(pane);
        info.paused = false;
        info.recording = false;
        info.talking = false;
        RefreshBar(pane);
        m_cloudEndTimer.stop();
    } else if (param.type == 13) {
        CloseVideo(pane, false, true, false);
        wnd->SetVideoUpdatesEnabled(true);
        wnd->SetVideoLoading(false, QString());
        m_cloudEndTimer.stop();
    }
}

void AlarmRecordManager::OnPlaybackSuccess(int wndID)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return;
    wnd->SetVideoUpdatesEnabled(false);
    PlayWndInfo &info = PaneRecord(wndID);
    // Marks the pane as playing a recording; a live stream sets 0 and CloseVideo sets 3.
    info.playKind = 1;
    // The mark may come from the player before this one. If the new player is not running, it is
    // cleared, so the bar does not show sound that nobody plays.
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
    // Comes after the marks are settled, because the bar is given the record as it stands.
    RefreshBar(wndID);
    emit sgnSetMode(1);
}

// Runs at each tick while a cloud recording plays and closes pane 0 when the picture has reached
// the end of the alarm's window.
void AlarmRecordManager::onCloudRecordPlayTimeOut()
{
    if (!HasPaneRecord(0))
        return;
    Fluxar::VideoPlay *player = PaneRecord(0).pVideoPlay;
    if (!player || player->GetPlayMode() != 1 || player->GetVideoState() != 3)
        return;
    const qint64 frame = player->GetFrameTime();
    // With an end of 10030, a frame at 10029 plays on and one at 10030 closes the pane. A frame
    // time of 0 or less is no position and is ignored.
    if (frame > 0 && frame >= m_playbackEnd.value(0)) {
        CloseVideo(0, false, true, false);
        m_cloudEndTimer.stop();
    }
}

// The paused mark follows the player: it changes only after Pause or Resume has returned 0, so a
// failed call leaves it as it was and shows a message. With markOnly the player is not touched at
// all.
void AlarmRecordManager::PauseResume(int wndID, bool markOnly)
{
    if (wndID == -1)
        wndID = GetActiveWnd();
    if (!HasPaneRecord(wndID) || !PaneRecord(wndID).pVideoPlay)
        return;
    PlayWndInfo &info = PaneRecord(wndID);
    Fluxar::VideoPlay *player = info.pVideoPlay;
    if (player->GetVideoState() == 3 && player->GetPlayMode() == 1) {
        if (info.paused || markOnly) {
            if (markOnly) {
                info.paused = false;
            } else if (player->Resume() != 0) {
                CCommonBasis::Toast(tr("Failed to Resume!"));
            } else {
                info.paused = false;
            }
        } else if (player->Pause() != 0) {
            CCommonBasis::Toast(tr("Failed to Pause!"));
        } else {
            info.paused = true;
        }
    }
    // Refreshed after a failure too, so that the bar shows the mark that really holds.
    RefreshBar(wndID);
}

// ---- pane events and the download ----

void AlarmRecordManager::OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData)
{
    // MakeLinkPane connects the panes to the base slot, and virtual dispatch brings the call here.
    // The base version is not called, so an event without a case below ends at the default.
    Q_UNUSED(userData);
    emit sgnHideWebDlg();
    if (!wnd)
        return;
    const int pane = wnd->Index();
    switch (type) {
    case SmartWnd_ToolClose:
        SetActiveWnd(pane, false);
        CloseVideo(pane, false, true, false);
        wnd->ResetInstantReplayCheck();
        emit sgnCloseManual(pane);
        break;
    case SmartWnd_ToolRecord:
        Record(GetActiveWnd(), false, false);
        break;
    case SmartWnd_ToolDownload:
        DownloadRecord();
        break;
    default:
        break;
    }
}

void AlarmRecordManager::DownloadRecord()
{
    if (!HasPaneRecord(0))
        return;
    const PlayWndInfo &info = PaneRecord(0);
    // Cloud recordings and devices with access source 3 are refused before a range is looked up.
    if (info.recordSource == 1 || info.accessSource == 3) {
        CCommonBasis::Toast(tr("sorry! this record not support download"));
        return;
    }
    const int begin = int(m_nDownloadBegin);
    const int end = int(m_nDownloadEnd);
    // The range is the one PlaybackTimeToSeek noted for the last device playback; until then both
    // ends are 0.
    const QList<Fluxar::RecordInfo> records = RecordManager::RecordsInRange(info, begin, end);
    if (records.isEmpty()) {
        CCommonBasis::Toast(tr("no video In the time!"));
        return;
    }
    // Nothing is downloaded here: the task leaves by signal, with the pane's token in it.
    emit sgnAddDownloadTask(RecordManager::RangeDownloadTask(info, begin, end, records, info.token));
}
