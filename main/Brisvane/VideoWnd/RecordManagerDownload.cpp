// Downloads from playback: the download menu of the tool bar, range marking on the time bar with
// its dialog, the file dialog of a day's recordings, and the task handed to the download centre.

#include "VideoWnd/RecordManager.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/LoginSession.h"
#include "DownCenter/DownloadFileName.h"
#include "DownCenter/QAddFileDownload.h"
#include "DownCenter/QAddTimeDownload.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordStore.h"

#include <QMenu>
#include <QPointer>

#include <set>
#include <utility>

namespace {
// Turns a pane's stored recordings into download requests. Tool-bar button 9 opens a menu with up
// to two paths: one puts the pane's time-bar row in cut mode, and the drag comes back through
// OnSelectBorn to the time dialog, whose confirmation emits a task for the range; the other fills
// the file dialog with the calendar day's recordings and asks for them if none are stored. Both
// paths end in sgnAddDownloadTask. CreateDownloadDialogs has to run first, since the handlers
// return without a word while the dialogs are null. The range and size calculations work on their
// arguments alone.
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Goes before FillRecordList in both callers, so the list that follows belongs to this pane's
// channel. The token is read from the session at the time of the call.
void PassChannel(QAddFileDownload *dialog, int pane, const PlayWndInfo &info)
{
    dialog->SetChannelInfo(pane, info.channel, info.channelName, info.shopName, info.deviceId,
        LoginSession::Instance()->GetZylToken(), info.devAbility, info.deviceModel, info.recordSource,
        info.accessSource);
}

// The share of a record's size that the part from x to y holds, rounded half up.
quint64 Part(const Fluxar::RecordInfo &record, qint64 b, qint64 e, qint64 x, qint64 y)
{
    // A record without length lies wholly in any range that meets it.
    if (e <= b)
        return record.size;
    // A record of 1000 bytes from 0 to 100 with the part 20 to 50 gives 1000 * 30 / 100 + 0.5 =
    // 300.5, which the final cast cuts to 300.
    const double share = double(record.size) * double(y - x) / double(e - b) + 0.5;
    // A negative double must not reach the cast to an unsigned type, where the result would be
    // undefined.
    if (!(share > 0))
        return 0;
    // The added half lifts a full share above the size, so a part as long as the record returns
    // the exact integer and not one rounded through double.
    if (share >= double(record.size))
        return record.size;
    return static_cast<quint64>(share);
}
} // namespace

void RecordManager::CreateDownloadDialogs()
{
    // One pointer stands for both dialogs: once it is set, a further call creates and connects
    // nothing.
    if (m_pFileDownload)
        return;
    m_pFileDownload = new QAddFileDownload(this);
    DownloadInfo::RegisterMetaType();
    m_pFileDownload->setModal(true);
    connect(m_pFileDownload, &QAddFileDownload::sgnAddDownloadTask, this, &RecordManager::sgnAddDownloadTask);
    // The dialog asks for a day's records through the view, and the answer returns by
    // FillFileDownload.
    connect(m_pFileDownload, &QAddFileDownload::sgnDownloadQueryRecord, this, &RecordManager::OnDownloadQueryRecord);

    m_pTimeDownload = new QAddTimeDownload(this);
    m_pTimeDownload->setModal(true);
    connect(m_pTimeDownload, &QAddTimeDownload::sgnAddDownloadTime, this, &RecordManager::OnAddDownloadTime);
    connect(m_pTimeDownload, &QAddTimeDownload::sgnCancel, this, &RecordManager::OnHandleCancelAddTime);

    // The time bar and tool bar are not created here, so they must exist by now or their signals
    // stay unconnected. UniqueConnection refuses a second identical connection.
    if (m_pTimeProgress)
        connect(m_pTimeProgress, &QRecordTimeProgress::sgnSelectBorn, this, &RecordManager::OnSelectBorn,
            Qt::UniqueConnection);
    if (QPlaybar *bar = GetPlaybar())
        connect(bar, &QPlaybar::sgnButtonClicked, this, &RecordManager::OnDownloadToolButton, Qt::UniqueConnection);
}

// Listens to the same signal as OnToolBarClickedEx, which leaves button 9 to its default branch.
void RecordManager::OnDownloadToolButton(int id)
{
    if (id == 9)
        ShowDownloadMenu();
}

// The data of an entry is its meaning for ShowDownloadMenu: 1 starts the range marking, 0 opens
// the file dialog. The separator counts as an action too, so the menu has either three actions or
// one, and DownloadMenuPos tells the two forms apart by that.
QMenu *RecordManager::CreateDownloadMenu()
{
    const int pane = GetActiveWnd();
    if (!HasPaneRecord(pane))
        return nullptr;
    auto *menu = new QMenu(this);
    QFont font = this->font();
    font.setPixelSize(12);
    menu->setFont(font);
    menu->setObjectName("DownTypeMenu");
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    const PlayWndInfo &info = PaneRecord(pane);
    // Cutting a range needs the device's own recordings.
    if (info.recordSource == 0 && info.accessSource != 3) {
        menu->addAction(tr("Download by time"))->setData(1);
        menu->addSeparator();
    }
    menu->addAction(tr("Download by file"))->setData(0);
    return menu;
}

QPoint RecordManager::DownloadMenuPos(const QMenu *menu) const
{
    const QPoint button = GetPlaybar() ? GetPlaybar()->GetDownloadButtonPos() : mapToGlobal(QPoint(0, 0));
    // With the button at (500, 800), the three-action menu opens at (465, 730) and the single
    // entry at (500, 755).
    return menu && menu->actions().size() > 2 ? button - QPoint(35, 70) : button - QPoint(0, 45);
}

void RecordManager::ShowDownloadMenu()
{
    QPointer<QMenu> menu = CreateDownloadMenu();
    if (!menu)
        return;
    // The menu's exec runs its own event loop, in which the view can be destroyed. The menu is the
    // view's child and would go with it, hence a guarded pointer for both.
    const QPointer<RecordManager> self(this);
    QAction *chosen = menu->exec(DownloadMenuPos(menu));
    if (!self)
        return;
    // Read before the menu is deleted, because the action belongs to it. A dismissed menu gives
    // -1, since 0 already means download by file.
    const int entry = chosen ? chosen->data().toInt() : -1;
    delete menu.data();
    if (entry == 1)
        StartTimeSelection();
    else if (entry == 0)
        ShowFileDownload();
}

void RecordManager::StartTimeSelection()
{
    const int pane = GetActiveWnd();
    if (!m_pTimeProgress || !m_pTimeProgress->EnterOperMode(pane, VogGUI::VogTimeAxis::Mode_Cut))
        return;
    // Nothing else changes on the screen until the drag: the user learns where to make it.
    m_pTimeProgress->SetSelectedWindow(pane);
    CCommonBasis::Toast(tr("Drag along row %1 of the time bar to choose the stretch to download.").arg(pane + 1));
}

// End of the cut drag. The row is not taken out of cut mode here; that happens when the dialog is
// confirmed or cancelled.
void RecordManager::OnSelectBorn(int wndID, int begin, int end)
{
    if (!m_pTimeDownload || !HasPaneRecord(wndID))
        return;
    const PlayWndInfo &info = PaneRecord(wndID);
    m_pTimeDownload->SetLabels(info.channelName, info.deviceName);
    m_pTimeDownload->SetRecordTimeMap(info.recordMap);
    m_pTimeDownload->SetTimeRange(wndID, begin, end);
    m_pTimeDownload->show();
    m_pTimeDownload->raise();
}

void RecordManager::OnHandleCancelAddTime(int wndID)
{
    if (m_pTimeProgress)
        m_pTimeProgress->EnterOperMode(wndID, VogGUI::VogTimeAxis::Mode_Normal);
}

void RecordManager::OnAddDownloadTime(int wndID, int begin, int end)
{
    // The row returns to normal before the checks, so it does not stay in cut mode when one of
    // them ends the method early.
    if (m_pTimeProgress)
        m_pTimeProgress->EnterOperMode(wndID, VogGUI::VogTimeAxis::Mode_Normal);
    if (!HasPaneRecord(wndID))
        return;
    const PlayWndInfo &info = PaneRecord(wndID);
    const QList<Fluxar::RecordInfo> records = RecordsInRange(info, begin, end);
    if (records.isEmpty()) {
        CCommonBasis::Toast(tr("no video In the time!"));
        return;
    }
    emit sgnAddDownloadTask(RangeDownloadTask(info, begin, end, records, LoginSession::Instance()->GetZylToken()));
}

// Makes one task for the whole range, gaps included; the recordings serve the size estimate alone.
// B and E are epoch seconds, and the task's begin and end texts are in local time.
DownloadInfo RecordManager::RangeDownloadTask(
    const PlayWndInfo &info, int B, int E, const QList<Fluxar::RecordInfo> &records, const QString &token)
{
    const QDateTime from = QDateTime::fromSecsSinceEpoch(B);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(E);
    DownloadInfo task;
    task.downloadByTime = 1;
    task.recordSource = info.recordSource;
    // The lists show the names as the pane has them; only the file name is cleaned.
    task.channelName = info.channelName;
    task.shopName = info.shopName;
    task.deviceId = info.deviceId;
    task.channelId = info.channel;
    task.token = token;
    task.fileName = DownloadFileName::Make(info.shopName, info.channelName, from, to);
    task.deviceAbility = info.devAbility;
    task.deviceModel = info.deviceModel;
    task.record.beginTime = from.toString(kTimeFormat).toStdString();
    task.record.endTime = to.toString(kTimeFormat).toStdString();
    task.record.channel = info.channel;
    task.record.size = EstimateDownloadSize(B, E, records);
    return task;
}

void RecordManager::ShowFileDownload()
{
    const int pane = GetActiveWnd();
    if (!m_pFileDownload || !HasPaneRecord(pane))
        return;
    const QDate day = m_pTimeProgress ? m_pTimeProgress->GetCalendarDate() : QDate::currentDate();
    const PlayWndInfo &info = PaneRecord(pane);
    // A day that is not in the store yields an empty vector, and the lookup adds no entry for it.
    const QVector<Fluxar::RecordInfo> stored = info.recordMap.value(day);
    const QList<Fluxar::RecordInfo> records(stored.cbegin(), stored.cend());
    PassChannel(m_pFileDownload, pane, info);
    if (!m_strProductName.isEmpty())
        m_pFileDownload->SetProductName(m_strProductName);
    m_pFileDownload->FillRecordList(day, records);
    m_pFileDownload->show();
    m_pFileDownload->raise();
    // An empty list may just mean that the day has not been looked up yet, so the dialog opens
    // empty and the records are requested afterwards.
    if (records.isEmpty())
        m_pFileDownload->RequestRecordQuery(day);
}

void RecordManager::FillFileDownload(const MediaParam &param)
{
    const QList<Fluxar::RecordInfo> records(param.records.begin(), param.records.end());
    // The pane that asked, whose channel the records belong to, even if another pane became
    // active while the answer was on its way.
    const int pane = param.wndId;
    if (!m_pFileDownload || !HasPaneRecord(pane))
        return;
    PassChannel(m_pFileDownload, pane, PaneRecord(pane));
    // The day comes from the answer itself, as the calendar may have moved on since the question.
    m_pFileDownload->FillRecordList(RecordStore::Day(param.beginTime), records);
}

bool RecordManager::RecordOverlaps(int b, int e, int B, int E)
{
    // For the range 100 to 200, a record 200 to 300 passes by its begin, 50 to 100 by its end and
    // 50 to 250 by covering it; 201 to 300 fails all three tests.
    return (B <= b && b <= E) || (B <= e && e <= E) || (b <= B && e >= E);
}

QList<Fluxar::RecordInfo> RecordManager::RecordsInRange(const PlayWndInfo &info, int B, int E)
{
    QList<Fluxar::RecordInfo> out;
    if (E < B)
        return out;
    // A recording across midnight is stored under both of its days; it is downloaded once.
    std::set<std::pair<int, int>> taken;
    for (const QVector<Fluxar::RecordInfo> &day : info.recordMap) {
        for (const Fluxar::RecordInfo &record : day) {
            const int b = RecordStore::Seconds(record.beginTime);
            const int e = RecordStore::Seconds(record.endTime);
            // An unreadable time reads as negative, so e < b also drops a bad end. The insert
            // stands last, so that just the records that pass are remembered; two with the same
            // begin and end count as one.
            if (b < 0 || e < b || !RecordOverlaps(b, e, B, E) || !taken.insert({ b, e }).second)
                continue;
            out.append(record);
        }
    }
    return out;
}

// Expects the records in ascending order, because it stops at the first one past E. For the range
// 100 to 200, records 50 to 120 (700 bytes), 120 to 180 (600) and 180 to 220 (400) add 200 + 600 +
// 200 = 1000.
quint64 RecordManager::EstimateDownloadSize(int B, int E, const QList<Fluxar::RecordInfo> &records)
{
    quint64 total = 0;
    bool met = false;
    for (const Fluxar::RecordInfo &record : records) {
        const qint64 b = RecordStore::Seconds(record.beginTime);
        const qint64 e = RecordStore::Seconds(record.endTime);
        if (!met) {
            if (b < B) {
                if (e < B)
                    continue;
                // This record covers the range to its end, so no later one can add to it.
                if (e >= E)
                    return Part(record, b, e, B, E);
                total = Part(record, b, e, B, e);
            } else {
                if (b >= E)
                    return 0;
                if (e >= E)
                    return e == E ? record.size : Part(record, b, e, b, E);
                total = record.size;
            }
            met = true;
            continue;
        }
        if (b > E)
            break;
        // The record that reaches E closes the sum: whole if it ends exactly there, otherwise just
        // its share up to E.
        if (e >= E) {
            total += e == E ? record.size : Part(record, b, e, b, E);
            break;
        }
        total += record.size;
    }
    return total;
}
