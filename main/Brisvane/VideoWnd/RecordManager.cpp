/*
 * Drives the record playback view: it asks the media library for a pane's recordings, keeps the
 * answers in that pane's record, draws them on the time bar and opens playback or asks for a seek
 * where the query wanted it. Each record query carries an action number that decides what is done
 * with its answer. Record and bitmap answers pass OnMediaObserverNotify, which turns them into
 * queued signals. The view is built either in one go or by the short constructor followed by
 * InitView, and the time bar must exist before the answers are connected.
 */
#include "VideoWnd/RecordManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/FluxarMetaTypes.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordStore.h"

#include "Fluxar/Fluxar.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/QPlaybar.h"
#include "vbl/DPrintLog.h"

#include <QShowEvent>
#include <QTimer>

#include <cstdio>

namespace {
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString DayBegin(const QDate &day) { return QString("%1 00:00:00").arg(day.toString("yyyy-MM-dd")); }

QString DayEnd(const QDate &day) { return QString("%1 23:59:59").arg(day.toString("yyyy-MM-dd")); }
} // namespace

// Order matters in this constructor: the object name comes before the style sheet, which is looked
// up by it, and the time bar before ConnectRecordAnswers, which uses it without a test.
RecordManager::RecordManager(QWidget *parent, CBrowser *page, int module)
    : VideoManager(parent, page, module)
    , m_nViewModule(module)
{
    DownloadInfo::RegisterMetaType();
    SetViewName("recordBack");
    setObjectName("RecordManager");
    ApplySkinStyleSheet();
    if (GetPlaybar())
        GetPlaybar()->SetMode(3);
    CreateTimeBar(false);
    ConnectRecordAnswers();
    CreateDownloadDialogs();
}

// Builds the base view alone. InitView has to follow before the view has a time bar, record
// connections or download dialogs.
RecordManager::RecordManager(QWidget *parent, CBrowser *page)
    : VideoManager(parent, page, 11)
    , m_nViewModule(0)
{
    DownloadInfo::RegisterMetaType();
}

void RecordManager::CreateTimeBar(bool single)
{
    if (m_pTimeProgress)
        return;
    m_pTimeProgress = new QRecordTimeProgress(this);
    if (single)
        m_pTimeProgress->SetSingleMode();
    // Rows are made for the largest pane count at once, so a pane index finds its row whatever the
    // split is.
    m_pTimeProgress->CreateTimeAxes(kMaxPanes);
}

void RecordManager::SetCompactCalendar(int flag)
{
    m_nCompactCalendar = flag;
    if (m_pTimeProgress)
        m_pTimeProgress->SetCalendarCompact(flag);
}

// Call it once per view: a second run would connect the slots again and each answer would be
// handled twice.
void RecordManager::ConnectRecordAnswers()
{
    RegisterFluxarMetaTypes();
    if (m_nViewModule == 14) {
        // Shop inspection: the bar stays folded away until its button opens it.
        m_pTimeProgress->hide();
        m_pTimeProgress->SetVisibleRows(6);
        m_pTimeProgress->SetRealPlayButtonHidden(true);
    }
    connect(this, &VideoManager::sgnPlayWndSeclect, this, &RecordManager::OnPlayWndSeclect);
    connect(
        this, &RecordManager::sgnQueryRecordBitmap, this, &RecordManager::OnQueryRecordBitmap, Qt::QueuedConnection);
    connect(m_pTimeProgress, &QRecordTimeProgress::SgnCalendarShow, this, &RecordManager::OnCalendarShow);
    connect(
        m_pTimeProgress, &QRecordTimeProgress::sgnStartYearMonthChanged, this, &RecordManager::OnStartYearMonthChanged);
    // Answers come on the library's thread and are handled here on the GUI thread.
    connect(this, &RecordManager::sgnHandRecordInfoState, this, &RecordManager::OnHandRecordInfoState,
        Qt::QueuedConnection);
    ConnectPlayback();
}

RecordManager::~RecordManager()
{
    if (m_pIndicatorTimer)
        m_pIndicatorTimer->stop();
}

// Type 1 gives the bare layout without a tool bar, type 2 the compact one with a single-mode time
// bar; other values leave the layout flags as they are. It belongs to views made with the short
// constructor, as the other constructor has already connected the signals.
void RecordManager::InitView(int type)
{
    if (type == 1) {
        m_bBareLayout = true;
        m_bCompactLayout = false;
        SetPlaybarVisible(false);
    } else if (type == 2) {
        m_bBareLayout = false;
        m_bCompactLayout = true;
        SetPlaybarVisible(true);
    }
    if (GetPlaybar())
        GetPlaybar()->SetMode(11);
    CreateTimeBar(type == 2);
    ConnectRecordAnswers();
    CreateDownloadDialogs();
    SetViewName("recordBack");
    setObjectName("RecordManager");
    ApplySkinStyleSheet();
}

void RecordManager::ApplySkinStyleSheet()
{
    // Only a sheet the skin has: without one the view keeps what its parent gives it.
    const QString style = SkinStyleSheet::Read(objectName());
    if (!style.isEmpty())
        setStyleSheet(style);
}

void RecordManager::SetMediaLibrary(Fluxar::IFluxar *library) { VideoManager::SetMediaLibrary(library, 0); }

void RecordManager::EnterKessorMode()
{
    // The view module and the base's module type change together: CurrentLayout reads the first,
    // and OnHandRecordInfoState passes the second to Accept.
    m_nViewModule = 7;
    SetModuleType(7);
    SetPlaybarMode(7);
    SetPosMode();
}

void RecordManager::ResetTimeBar()
{
    if (m_pTimeProgress)
        m_pTimeProgress->ResetToToday();
}

void RecordManager::RegisterPageCalls(PageRouter &router, ModuleSlot<RecordManager> &slot)
{
    RegisterVideoCalls(
        router, PageModule::Playback, [&slot]() -> VideoManager * { return slot.Get(); }, 1);
    RegisterDisconnectCall(router, PageModule::Playback, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
}

void RecordManager::showEvent(QShowEvent *event)
{
    // Cleared before the base handling, so that an answer arriving meanwhile is no longer dropped
    // by OnMediaObserverNotify.
    m_bViewHidden = false;
    VideoManager::showEvent(event);
}

void RecordManager::hideEvent(QHideEvent *event)
{
    m_bViewHidden = true;
    VideoManager::hideEvent(event);
}

// Record queries go out through here. The action steers OnHandRecordInfoState when recordings come
// back: 0 stores and draws them, 1 opens playback at the anchor, 2 and 3 ask for a seek to it, 4
// goes to FillFileDownload, and 5 also sets the axis to the day. The anchor is in seconds since
// the epoch, and 0 is passed where no moment is meant.
void RecordManager::SendRecordQuery(
    int wndID, const QString &begin, const QString &end, int action, int anchor, int requester)
{
    if (!m_pFluxar || !HasPaneRecord(wndID))
        return;
    PlayWndInfo &info = PaneRecord(wndID);
    Fluxar::RecordParam query;
    // The number is noted in the pane before the library is called, so an answer from its thread
    // cannot arrive ahead of it.
    query.nSequence = ++m_nQuerySequence;
    info.queryList.append(query.nSequence);
    query.nRecordSource = info.recordSource;
    query.nChannel = info.channel;
    query.nWndId = wndID;
    query.strDeviceId = info.deviceId.toStdString();
    // The session's token: the page's copy in the pane goes stale once the session refreshes it.
    query.strToken = LoginSession::Instance()->GetZylToken().toStdString();
    query.strBeginTime = begin.toStdString();
    query.strEndTime = end.toStdString();
    query.nQueryKind = action;
    query.nQueryTime = anchor;
    query.nQueryMode = requester;
    query.nAccessSource = info.accessSource;
    m_pFluxar->QueryRecord(query);
}

void RecordManager::ClearPaneRecords(int wndID)
{
    if (!HasPaneRecord(wndID))
        return;
    PaneRecord(wndID).recordMap.clear();
    OnClearTimeSection(wndID);
}

void RecordManager::ClearClosedRows()
{
    for (int pane = 0; pane < kMaxPanes; ++pane) {
        if (HasPaneRecord(pane))
            PaneRecord(pane).recordMap.clear();
        if (m_pTimeProgress) {
            m_pTimeProgress->ClearTimeList(pane);
            m_pTimeProgress->SetChannelName(pane, QString());
        }
    }
}

void RecordManager::OnQueryRecordInfo(int wndID, QDate day) { QueryDayRecords(wndID, day, 0, 1); }

void RecordManager::QueryDayRecords(int wndID, QDate day, int action, int requester)
{
    if (!m_pFluxar || !HasPaneRecord(wndID))
        return;
    ClearPaneRecords(wndID);
    SendRecordQuery(wndID, DayBegin(day), DayEnd(day), action, 0, requester);
}

// The begin of the range doubles as the anchor, so action 1 starts playback there.
void RecordManager::QueryRangeRecords(int wndID, QDateTime begin, QDateTime end, int action)
{
    if (!m_pFluxar || !HasPaneRecord(wndID))
        return;
    ClearPaneRecords(wndID);
    SendRecordQuery(wndID, begin.toString(kTimeFormat), end.toString(kTimeFormat), action,
        static_cast<int>(begin.toSecsSinceEpoch()), 1);
}

void RecordManager::PosLinkQueryRecordInfo(int wndID, QDateTime t, int action, int seconds)
{
    if (!m_pFluxar || !HasPaneRecord(wndID))
        return;
    ClearPaneRecords(wndID);
    // The window spans the given seconds on both sides: t at 1000 with 30 seconds asks for 970 to
    // 1030. The anchor is 970, the window's start and not t itself, so playback begins with the
    // lead-in.
    const qint64 anchor = t.toSecsSinceEpoch() - seconds;
    const QString begin = QDateTime::fromSecsSinceEpoch(anchor).toString(kTimeFormat);
    const QString end = QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch() + seconds).toString(kTimeFormat);
    qInfo("strBeginTime=%s,strEndTime=%s nQueryTime=%d.", qPrintable(begin), qPrintable(end), int(anchor));
    SendRecordQuery(wndID, begin, end, action, static_cast<int>(anchor), 5);
}

// Unlike QueryDayRecords it leaves the stored days in place while the query runs. The pane's token
// serves as a condition here; SendRecordQuery sends the session's.
void RecordManager::queryRecord(int wndID, int dayTime, int reserved, int action, int anchor)
{
    Q_UNUSED(reserved);
    if (!HasPaneRecord(wndID))
        return;
    const PlayWndInfo &info = PaneRecord(wndID);
    if (info.deviceId.isEmpty() || info.token.isEmpty())
        return;
    const QDate day = RecordStore::DayOf(dayTime);
    SendRecordQuery(wndID, DayBegin(day), DayEnd(day), action, anchor, 1);
}

void RecordManager::OnProgressBarQueryRecord(int wndID, int time, int reserved)
{
    Q_UNUSED(reserved);
    const QDate day = RecordStore::DayOf(time);
    // A stored day is not asked for again. An empty answer stores nothing, so a day without
    // recordings is asked for each time the bar wants it.
    if (!HasPaneRecord(wndID) || PaneRecord(wndID).recordMap.contains(day))
        return;
    SendRecordQuery(wndID, DayBegin(day), DayEnd(day), 0, 0, 1);
}

void RecordManager::OnDownloadQueryRecord(int wndID, QDate day)
{
    SendRecordQuery(wndID, DayBegin(day), DayEnd(day), 4, 0, 1);
}

int RecordManager::FindRecordAt(int wndID, int time) const
{
    const auto info = m_playWndInfos.constFind(wndID);
    // A pane without a record is passed on as null. OnHandRecordInfoState reads a result of 0 as a
    // record found for the time.
    return RecordStore::FindRecordAt(info == m_playWndInfos.constEnd() ? nullptr : &*info, time);
}

int RecordManager::GetDayFirstRecordTime(int wndID, int time, int &out) const
{
    const auto info = m_playWndInfos.constFind(wndID);
    return RecordStore::GetDayFirstRecordTime(info == m_playWndInfos.constEnd() ? nullptr : &*info, time, out);
}

void RecordManager::CollectRecordsFrom(int wndID, QDateTime from, QDateTime to, QList<Fluxar::RecordInfo> &out) const
{
    Q_UNUSED(to);
    const auto info = m_playWndInfos.constFind(wndID);
    out.append(RecordStore::CollectRecordsFrom(info == m_playWndInfos.constEnd() ? nullptr : &*info, from));
}

void RecordManager::PaintRecords(int wndID)
{
    if (!HasPaneRecord(wndID) || !m_pTimeProgress)
        return;
    // Emptying the row first makes the redraw repeatable: painting twice gives the same row as
    // painting once.
    m_pTimeProgress->ClearTimeList(wndID);
    for (const QVector<Fluxar::RecordInfo> &day : PaneRecord(wndID).recordMap) {
        for (const Fluxar::RecordInfo &record : day)
            AddTimeInterval(wndID, 0, RecordStore::Seconds(record.beginTime), RecordStore::Seconds(record.endTime));
    }
}

void RecordManager::OnClearTimeSection(int wndID)
{
    if (m_pTimeProgress) {
        m_pTimeProgress->ClearTimeList(wndID);
        m_pTimeProgress->SetChannelName(wndID, HasPaneRecord(wndID) ? PaneRecord(wndID).channelName : QString());
    }
}

void RecordManager::ShowEmptyDay(int wndID, const QDate &day)
{
    if (m_pTimeProgress)
        m_pTimeProgress->InitTimeAxis(wndID, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)));
}

void RecordManager::OnMediaObserverNotify(const MediaParam &param)
{
    // While the view is hidden all notifications are dropped here, those for the base class
    // included.
    if (m_bViewHidden)
        return;
    switch (param.type) {
    case 1:
        emit sgnHandRecordInfoState(param);
        break;
    case 7:
        emit sgnQueryRecordBitmap(param);
        break;
    case 101:
    case 102:
        VideoManager::OnMediaObserverNotify(param);
        break;
    default:
        break;
    }
}

void RecordManager::OnHandRecordInfoState(const MediaParam &param)
{
    const int wndID = param.wndId;
    PlayWndInfo *info = HasPaneRecord(wndID) ? &PaneRecord(wndID) : nullptr;
    // A pane without a record gives a null info. The code below uses info without a test, so it
    // depends on Accept turning a null record away.
    if (RecordStore::Accept(info, param, GetModuleType()) != RecordStore::Accepted)
        return;
    const int action = param.action;
    if (action == 4) {
        FillFileDownload(param);
        return;
    }
    if (param.count < 1) {
        // The sources can differ when the pane was switched to another one after the query went
        // out; such an answer must not close what the pane shows now.
        if (info->recordSource != param.recordSource) {
            qWarning("Query record failed and Query record type not is same.");
        } else if (action == 1 || action == 2 || action == 3 || action == 5) {
            // A recorder that could not answer (off line, unknown) is named as such, not as empty.
            const QString failure
                = param.errorText.empty() ? QString() : GetVideoErrorText(QString::fromStdString(param.errorText), 0);
            CCommonBasis::Toast(failure.isEmpty() ? tr("No Video Record") : failure);
            CloseVideo(wndID, false, false, false);
            // The reason is written into the pane when there is a text for it; a plain empty day
            // gets the toast alone.
            if (PlayWnd *wnd = GetPlayWnd(wndID); wnd && !failure.isEmpty()) {
                wnd->SetLogoVisible(false);
                wnd->SetStatusText(failure);
            }
            const QDate day = action == 5 ? RecordStore::Day(param.beginTime) : RecordStore::DayOf(param.anchorTime);
            ShowEmptyDay(wndID, day);
            if (action == 1 && m_pTimeProgress)
                m_pTimeProgress->UpdatePlayIndicator(wndID, QDateTime::fromSecsSinceEpoch(param.anchorTime));
            PaintRecords(wndID);
        }
        emit sgnHandleRecordInfoStateFinish(param);
        return;
    }
    if (info->recordSource != param.recordSource) {
        qWarning("Query record type not is same.");
        emit sgnHandleRecordInfoStateFinish(param);
        return;
    }
    RecordStore::StoreAnswer(*info, param);
    // Redrawn from the store: a second answer for a stored day replaces its intervals instead of
    // drawing them twice.
    PaintRecords(wndID);
    if (action == 5) {
        ShowEmptyDay(wndID, RecordStore::Day(param.beginTime));
        PaintRecords(wndID);
    } else if (action == 2 || action == 3) {
        // With recordings found, actions 1, 2 and 3 return before the finish signal, and the open
        // or the seek signals take over; 0 and 5 go on to it.
        PaintRecords(wndID);
        if (action == 2)
            emit sgnCalendarBarVideoToSeek(wndID, param.anchorTime);
        else
            emit sgnCalendarPopDialogVideoToSeek(wndID, param.anchorTime);
        return;
    } else if (action == 1) {
        if (!HasPaneRecord(wndID) || PaneRecord(wndID).deviceId.isEmpty())
            return;
        // The answer can hold recordings and still have none for the anchor. A non-zero result
        // means that, so the pane is closed with the same toast as for an empty day.
        if (FindRecordAt(wndID, param.anchorTime) != 0) {
            CloseVideo(wndID, false, false, false);
            CCommonBasis::Toast(tr("No Video Record"));
            return;
        }
        OpenPlayback(wndID, QDateTime::fromSecsSinceEpoch(param.anchorTime),
            QDateTime::fromString(QString::fromStdString(param.endTime), kTimeFormat));
        return;
    }
    emit sgnHandleRecordInfoStateFinish(param);
}

// The first matching case wins, so the dialog layout overrides the compact and bare ones, and
// those override the module. Unfolding the bar in module 14 raises the pane cut from 40 to 170: in
// a view 800 rows high the video area shrinks from 757 rows to 627.
RecordManager::BarLayout RecordManager::CurrentLayout() const
{
    if (m_bDialogLayout)
        return { 40, 40, 41, 0, 0, true };
    if (m_bCompactLayout)
        return { 57, 57, 40, 17, 17, false };
    if (m_bBareLayout)
        return { 40, 57, 40, 0, 0, true };
    if (m_nViewModule == 14)
        return m_bTimeBarExpanded ? BarLayout { 170, 170, 41, 130, 130, false } : BarLayout { 40, 40, 41, 0, 0, true };
    return { 140, 140, 41, 100, 100, false };
}

QRectF RecordManager::GetVideoAreaRect(bool withToolBar)
{
    QRect area = rect();
    if (withToolBar)
        area.setHeight(area.height() - CurrentLayout().paneCut);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void RecordManager::UpdateLayout(bool showBars)
{
    LayoutPlayWnds(GetVideoAreaRect(showBars), -1);
    const BarLayout layout = CurrentLayout();
    const QRect view = rect();
    if (QPlaybar *bar = GetPlaybar()) {
        bar->setGeometry(view.left(), view.bottom() - layout.toolBarOffset, view.width(), layout.toolBarHeight);
        bar->setVisible(showBars);
    }
    if (!m_pTimeProgress)
        return;
    // The slot starts at its offset; the bar keeps its own minimum height (calendar row and its
    // visible rows whole), reaching past the slot's foot when that is higher than the slot.
    if (layout.timeBarOffset > 0)
        m_pTimeProgress->setGeometry(view.left(), view.bottom() - layout.timeBarOffset, view.width(),
            qMax(layout.timeBarHeight, m_pTimeProgress->minimumHeight()));
    // In the compact layout the time bar's visibility is left alone, so switching the bars on or
    // off here does not touch it.
    if (layout.timeBarHidden)
        m_pTimeProgress->hide();
    else if (!m_bCompactLayout)
        m_pTimeProgress->setVisible(showBars);
}

void RecordManager::OnPlayWndSeclect(int index)
{
    if (!m_pTimeProgress)
        return;
    m_pTimeProgress->SetSelectedWindow(index);
    m_pTimeProgress->ExitOperMode();
    QDateTime t = QDateTime::fromMSecsSinceEpoch(m_pTimeProgress->GetPlayIndicatorTime(index));
    VBL_PROGRESS("OnPlayWndSeclect, current Wnd dateTime:%s", qPrintable(t.toString(kTimeFormat)));
    // A row never played reads the epoch: the calendar shows today instead.
    if (!t.isValid() || t.date() == QDate(1970, 1, 1))
        t = QDateTime::currentDateTime();
    m_pTimeProgress->SetCalendarDate(t);
    m_nSelectedRow = index;
    if (!HasPaneRecord(index))
        return;
    const PlayWndInfo &info = PaneRecord(index);
    // Picks the tool bar mode. A pane whose video is not in state 3 gets the idle mode: 3, or 11
    // in the compact layout. In state 3 with play mode 1 and access source 3 the full layout gives
    // 101 and the compact one 11; play mode 0 gives 2 in both.
    const int idle = m_bCompactLayout ? 11 : 3;
    int mode = idle;
    if (info.pVideoPlay && info.pVideoPlay->GetVideoState() == 3) {
        if (info.pVideoPlay->GetPlayMode() == 1)
            mode = m_bCompactLayout ? 11 : (info.accessSource == 2 ? 100 : info.accessSource == 3 ? 101 : 1);
        else if (info.pVideoPlay->GetPlayMode() == 0)
            mode = 2;
    }
    emit sgnSetMode(mode);
}

void RecordManager::OnCalendarShow()
{
    // OnQueryRecordBitmap sets marks and takes none away, so the old ones have to be wiped before
    // the month is asked for.
    m_pTimeProgress->ClearCalendarRecord();
    const QDate month = m_pTimeProgress->GetCalendarDate();
    OnStartYearMonthChanged(month.year(), month.month());
}

void RecordManager::OnStartYearMonthChanged(int year, int month)
{
    std::printf("year = %d, month = %d\n", year, month);
    std::fflush(stdout);
    // The pane the page was last told about, which is the one its calendar speaks of.
    const int pane = LastSelectedWnd();
    if (!m_pFluxar || pane < 0 || !HasPaneRecord(pane))
        return;
    const PlayWndInfo &info = PaneRecord(pane);
    // The page's token only tells that the page opened the pane; the query carries the session's.
    if (info.deviceId.isEmpty() || info.channel < 0 || info.token.isEmpty() || info.accessSource == 2
        || info.accessSource == 3)
        return;
    m_pFluxar->QueryRecordBitmap(info.recordSource, LoginSession::Instance()->GetZylToken().toUtf8().constData(),
        info.deviceId.toUtf8().constData(), info.channel, year, month);
}

void RecordManager::OnQueryRecordBitmap(const MediaParam &param)
{
    if (!m_pTimeProgress)
        return;
    // A bitmap longer than its month marks only the month's real days.
    const QDate first(param.year, param.month, 1);
    // An invalid year or month gives 0 days and so no marks; a bitmap shorter than the month
    // covers the days it has. The first character is day 1, hence k + 1: of 31 characters for a
    // 30-day month the last is not read.
    const int days = first.isValid() ? first.daysInMonth() : 0;
    const int count = std::min<int>(days, static_cast<int>(param.monthBitmap.size()));
    for (int k = 0; k < count; ++k) {
        if (param.monthBitmap[k] == '1')
            m_pTimeProgress->SetCalendarRecordDay(param.year, param.month, k + 1, true);
    }
}
