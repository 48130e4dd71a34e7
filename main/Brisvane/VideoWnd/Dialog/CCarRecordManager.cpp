/*
 * Plays the recording of one vehicle stay on pane 0. ShowCarRecord sets the time axis and starts a
 * search, and OnHandRecordInfoState plays the answer if its sequence is in the pane's query list.
 * With record source 1 the search range is widened and the answer narrowed by the same two
 * constants, so both places must change together. Library notices are dropped while m_bHidden is
 * set, which the show and hide events control.
 */
#include "VideoWnd/Dialog/CCarRecordManager.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "VideoWnd/PlayWnd.h"

#include "Fluxar/Fluxar.h"

#include <QHideEvent>
#include <QShowEvent>

namespace {
// The form in which a search answer gives its begin and end times.
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr int kStayPane = 0;
} // namespace

CCarRecordManager::CCarRecordManager(QWidget *parent, CBrowser *page)
    : RecordManager(parent, page)
{
}

CCarRecordManager::~CCarRecordManager()
{
    // Before this part of the view goes, no library thread may reach its observer any more.
    if (MediaLibrary())
        MediaLibrary()->RemoveMediaObserver(this);
}

void CCarRecordManager::SetUserToken(const QString &token, const QString &zylToken)
{
    m_strToken = token;
    m_strZylToken = zylToken;
    SetTokens(token, zylToken);
}

void CCarRecordManager::ShowCarRecord(const CarRecord &record)
{
    m_carRecord = record;
    const QDateTime in = QDateTime::fromMSecsSinceEpoch(record.inTime);
    const QDateTime out = QDateTime::fromMSecsSinceEpoch(record.outTime);
    // The axis starts one stay's length before the entry: a stay from 10:00 to 12:00 gets an axis
    // from 08:00 to 12:00.
    SetTimeBarRange(kStayPane, QDateTime::fromMSecsSinceEpoch(record.inTime - (record.outTime - record.inTime)), out);

    RecordLinkInfo link;
    link.deviceId = record.deviceId;
    link.channel = record.channelId;
    QDateTime begin = in;
    QDateTime end = out;
    // With this source a stay from 10:00 to 12:00 is searched from 09:00 to 12:01.
    if (UserSettings::Instance()->GetRecordConfig().recType == 1) {
        link.recordSource = 1;
        begin = in.addSecs(-kCloudLeadSecs);
        end = out.addSecs(kCloudTrailSecs);
    }
    SetRecordLinkInfo(kStayPane, link, LoginSession::Instance()->GetZylToken());
    // Only this stay's answer plays: searches of an earlier stay no longer count.
    PaneRecord(kStayPane).queryList.clear();
    QueryRangeRecords(kStayPane, begin, end, 0);
}

void CCarRecordManager::OnMediaObserverNotify(const MediaParam &param)
{
    if (m_bHidden)
        return;
    RecordManager::OnMediaObserverNotify(param);
}

void CCarRecordManager::OnHandRecordInfoState(const MediaParam &param)
{
    const int wndID = param.wndId;
    // Decided before the base handler runs, so that nothing it does to the query list can change
    // the result. HasPaneRecord comes first because the pane number is taken from the answer.
    const bool ours = param.requesterCode == 1 && HasPaneRecord(wndID)
        && PaneRecord(wndID).queryList.contains(param.sequence);
    RecordManager::OnHandRecordInfoState(param);
    PlayWnd *wnd = GetPlayWnd(kStayPane);
    // Only the answer to the stay now shown plays, and only while the dialog is open.
    if (!wnd || !ours || m_bHidden)
        return;
    if (param.count < 1) {
        wnd->SetVideoLoading(false, QString());
        CCommonBasis::Toast(tr("No Video Record"));
        return;
    }
    QDateTime begin = QDateTime::fromString(QString::fromStdString(param.beginTime), kTimeFormat);
    QDateTime end = QDateTime::fromString(QString::fromStdString(param.endTime), kTimeFormat);
    // Takes the search margins off again: an answer from 09:00 to 12:01 plays from 10:00 to 12:00.
    if (param.recordSource == 1) {
        begin = begin.addSecs(kCloudLeadSecs);
        end = end.addSecs(-kCloudTrailSecs);
    }
    OpenPlayback(wndID, begin, end);
}

void CCarRecordManager::showEvent(QShowEvent *event)
{
    m_bHidden = false;
    RecordManager::showEvent(event);
}

void CCarRecordManager::hideEvent(QHideEvent *event)
{
    // Set before the base handles the event, so that new library notices are already turned away
    // by then.
    m_bHidden = true;
    RecordManager::hideEvent(event);
}
