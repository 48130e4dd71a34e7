// Downloads from the playback view: which stored recordings a range holds and how many bytes it
// is estimated at, the download menu, a range cut on the real time bar reaching the download centre
// as one task, and the file dialog filled by a real record query.

#include "CommonModule/LoginSession.h"
#include "DownCenter/QAddFileDownload.h"
#include "DownCenter/QAddTimeDownload.h"
#include "DownCenter/QDownloadCenter.h"
#include "FluxarClips.h"
#include "ToastTexts.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/RecordStore.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogDateTimeCalendar.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace fluxartest;

namespace {
constexpr unsigned long long kMB = 1024ULL * 1024ULL;
const QDate kDay(2023, 3, 3);

// "d hh:mm[:ss]": a time on kDay plus d days.
QDateTime At(const QString &text)
{
    const QStringList parts = text.split(' ');
    if (parts.size() != 2)
        return QDateTime();
    const QString clock = parts.at(1).count(':') == 1 ? parts.at(1) + ":00" : parts.at(1);
    return QDateTime(kDay.addDays(parts.at(0).toInt()), QTime::fromString(clock, "HH:mm:ss"));
}

int Secs(const QString &text) { return int(At(text).toSecsSinceEpoch()); }

// The pane's store from "day|begin|end|size" entries: each recording under the day it is listed
// for; a time that does not read stays as written.
PlayWndInfo Store(const QStringList &entries)
{
    const auto text = [](const QString &time) {
        const QDateTime at = At(time);
        return (at.isValid() ? at.toString("yyyy-MM-dd HH:mm:ss") : time).toStdString();
    };
    PlayWndInfo info;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split('|');
        Fluxar::RecordInfo record;
        record.beginTime = text(parts.at(1));
        record.endTime = text(parts.at(2));
        record.size = parts.at(3).toULongLong();
        info.recordMap[kDay.addDays(parts.at(0).toInt())].append(record);
    }
    return info;
}

// Once the download menu pops up: its entries, and the entry with that item data is chosen (-1:
// the menu is closed without a choice).
struct MenuChoice
{
    QStringList entries;
    QPoint pos;
};
void ChooseInMenu(int data, MenuChoice *seen)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, data, seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        poll->deleteLater();
        for (QAction *action : menu->actions()) {
            seen->entries << (action->isSeparator() ? QString("-") : action->text());
            if (!action->isSeparator() && action->data().toInt() == data)
                menu->setActiveAction(action);
        }
        seen->pos = menu->pos();
        QTest::keyClick(menu, data < 0 ? Qt::Key_Escape : Qt::Key_Return);
    });
    poll->start();
}
} // namespace

class TestPlaybackDownloads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Recordings near noon of the last day whose noon recordings are over (today from 12:31,
        // else yesterday: the library answers none that starts later than now) and of the day
        // before, each a short clip named by its begin.
        const QDate today = QDate::currentDate();
        m_day = QDateTime::currentDateTime() >= QDateTime(today, QTime(12, 31)) ? today : today.addDays(-1);
        m_noon = QDateTime(m_day, QTime(12, 0)).toSecsSinceEpoch();
        m_yesterdayNoon = QDateTime(m_day.addDays(-1), QTime(12, 0)).toSecsSinceEpoch();
        const std::time_t begins[] = { m_noon, m_noon + 600, m_noon + 1800, m_yesterdayNoon, m_yesterdayNoon + 60 };
        mkdir(m_folder.File("rec").c_str(), 0755);
        for (std::time_t begin : begins)
            QVERIFY(m_folder.SolidClip("rec/" + LocalTimeText(begin, "%Y%m%d-%H%M%S") + ".mp4", "blue", 2));
        m_folder.WriteFile("Devices.json", R"({"devices":[{"deviceId":"NVR1","channels":[
            {"channel":2,"live":"none.mp4","records":"rec"}]}]})");
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_folder.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);
        LoginSession::Instance()->SetZylToken("zyl-token");
    }

    void init()
    {
        VogGUI::sim::ClearNotifications();
        m_view.reset(new RecordManager(nullptr, nullptr, 1));
        m_view->SetMediaLibrary(m_library);
        m_view->resize(1000, 700);
        m_view->show();
        m_view->UpdateLayout(true);
        PlayWndInfo info;
        info.deviceId = "NVR1";
        info.deviceName = "Front NVR";
        info.channel = 2;
        info.channelName = "Door*Cam";
        info.shopName = "Shop:1";
        info.token = "t";
        info.devAbility = "ability";
        info.deviceModel = "model";
        m_view->SetPlayWndInfo(0, info);
        m_center.reset(new QDownloadCenter);
        // As the main window wires its playback view.
        connect(m_view.get(), &RecordManager::sgnAddDownloadTask, m_center.get(), &QDownloadCenter::sgnAddDownloadTask);
    }

    void cleanup()
    {
        m_view.reset();
        m_center.reset();
    }

    void cleanupTestCase() { DeleteToastWidgets(); }

    // Both ends of a record and of the range count.
    void overlap()
    {
        const struct
        {
            int b, e, B, E;
            bool expected;
        } cases[] = { { 100, 200, 200, 300, true }, { 100, 200, 50, 100, true }, { 100, 200, 120, 150, true },
            { 100, 200, 50, 300, true }, { 100, 200, 201, 300, false }, { 100, 200, 0, 99, false },
            { 100, 100, 100, 100, true } };
        for (const auto &c : cases)
            QVERIFY2(RecordManager::RecordOverlaps(c.b, c.e, c.B, c.E) == c.expected,
                qPrintable(QString("[%1,%2] in [%3,%4]").arg(c.b).arg(c.e).arg(c.B).arg(c.E)));
    }

    void sizeEstimate_data()
    {
        QTest::addColumn<QStringList>("store");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("records");
        QTest::addColumn<qulonglong>("bytes");
        const QString hour = "0|0 10:00|0 11:00|629145600";
        const QString second = "0|0 11:10|0 11:40|314572800";
        QTest::newRow("inside one hour") << QStringList { hour } << "0 10:10"
                                         << "0 10:40" << 1 << 300 * kMB;
        QTest::newRow("ends at a record's end") << QStringList { hour, second } << "0 10:30"
                                                << "0 11:40" << 2 << 600 * kMB;
        QTest::newRow("first record ends at the end") << QStringList { hour, second } << "0 09:00"
                                                      << "0 11:00" << 1 << 600 * kMB;
        QTest::newRow("starts in a gap") << QStringList { hour, second } << "0 11:05"
                                         << "0 11:25" << 1 << 150 * kMB;
        QTest::newRow("starts before both") << QStringList { hour, second } << "0 09:30"
                                            << "0 11:25" << 2 << 750 * kMB;
        QTest::newRow("only a gap") << QStringList { hour, second } << "0 11:01"
                                    << "0 11:09" << 0 << 0ULL;
        QTest::newRow("two stored days") << QStringList { "0|0 22:00|0 23:00|629145600", "1|1 00:00|1 01:00|629145600" }
                                         << "0 22:30"
                                         << "1 00:30" << 2 << 600 * kMB;
        // A recording across midnight is stored under both days, and counted once.
        QTest::newRow("across midnight") << QStringList { "0|0 23:30|1 00:30|629145600", "1|0 23:30|1 00:30|629145600" }
                                         << "0 23:00"
                                         << "1 00:15" << 1 << 450 * kMB;
        QTest::newRow("rounded half up") << QStringList { "0|0 10:00:00|0 10:00:02|3" } << "0 10:00:01"
                                         << "0 10:00:05" << 1 << 2ULL;
        QTest::newRow("record without length") << QStringList { "0|0 10:00|0 10:00|100" } << "0 09:00"
                                               << "0 11:00" << 1 << 100ULL;
        QTest::newRow("unreadable and reversed records left out")
            << QStringList { "0|garbage|0 11:00|5", "0|0 11:00|0 10:00|7", hour } << "0 09:00"
            << "0 12:00" << 1 << 600 * kMB;
    }

    void sizeEstimate()
    {
        QFETCH(QStringList, store);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, records);
        QFETCH(qulonglong, bytes);
        const QList<Fluxar::RecordInfo> inRange = RecordManager::RecordsInRange(Store(store), Secs(from), Secs(to));
        QCOMPARE(inRange.size(), records);
        QCOMPARE(RecordManager::EstimateDownloadSize(Secs(from), Secs(to), inRange), quint64(bytes));
    }

    void downloadMenu_data()
    {
        QTest::addColumn<int>("recordSource");
        QTest::addColumn<int>("accessSource");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QPoint>("offset");
        const QStringList both { "Download by time", "-", "Download by file" };
        QTest::newRow("device") << 0 << 0 << both << QPoint(-35, -70);
        QTest::newRow("device, access source 2") << 0 << 2 << both << QPoint(-35, -70);
        QTest::newRow("device, access source 3") << 0 << 3 << QStringList { "Download by file" } << QPoint(0, -45);
        QTest::newRow("cloud") << 1 << 0 << QStringList { "Download by file" } << QPoint(0, -45);
    }

    void downloadMenu()
    {
        QFETCH(int, recordSource);
        QFETCH(int, accessSource);
        QFETCH(QStringList, entries);
        QFETCH(QPoint, offset);
        PlayWndInfo info = m_view->GetPlayWndInfo(0);
        info.recordSource = recordSource;
        info.accessSource = accessSource;
        m_view->SetPlayWndInfo(0, info);
        std::unique_ptr<QMenu> menu(m_view->CreateDownloadMenu());
        QVERIFY(menu);
        QStringList shown;
        for (QAction *action : menu->actions())
            shown << (action->isSeparator() ? QString("-") : action->text());
        QCOMPARE(shown, entries);
        QCOMPARE(menu->objectName(), QString("DownTypeMenu"));
        QCOMPARE(menu->font().pixelSize(), 12);
        QVERIFY(menu->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(menu->actions().last()->data().toInt(), 0);
        QCOMPARE(menu->actions().first()->data().toInt(), entries.size() > 1 ? 1 : 0);
        QCOMPARE(m_view->DownloadMenuPos(menu.get()), m_view->GetPlaybar()->GetDownloadButtonPos() + offset);

        // A pane without a play record gets no menu.
        RecordManager bare(nullptr, nullptr, 1);
        QVERIFY(!bare.CreateDownloadMenu());
    }

    // "Download by time", a range cut on the pane's row, "OK": one task in the download centre; the
    // row leaves range marking. A cancelled cut adds nothing and leaves it too. While the row takes
    // the drag, a toast says where to drag and the pointer over the row is a cross.
    void rangeCutReachesDownloadCentre()
    {
        QueryToday();
        QSignalSpy tasks(m_center.get(), &QDownloadCenter::sgnAddDownloadTask);
        VogGUI::VogTimeAxis *axis = m_view->GetTimeProgress()->GetTimeAxis(0);
        QAddTimeDownload *dialog = m_view->GetTimeDownloadDialog();

        const Interval cut = CutByMenu(m_noon - 3600, m_noon + 3600);
        const QString hint("Drag along row 1 of the time bar to choose the stretch to download.");
        QCOMPARE(ToastTexts(), QStringList({ hint }));
        QCOMPARE(axis->cursor().shape(), Qt::CrossCursor);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->GetWindowIndex(), 0);
        QCOMPARE(dialog->GetStartTimeEdit()->dateTime().toMSecsSinceEpoch(), cut.begin / 1000 * 1000);
        QCOMPARE(dialog->GetEndTimeEdit()->dateTime().toMSecsSinceEpoch(), cut.end / 1000 * 1000);
        dialog->findChild<QPushButton *>("btnOK")->click();

        QCOMPARE(tasks.count(), 1);
        QCOMPARE(axis->GetOperMode(), VogGUI::VogTimeAxis::Mode_Normal);
        QCOMPARE(axis->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(dialog->isHidden());
        const DownloadInfo task = tasks.first().first().value<DownloadInfo>();
        const QDateTime from = QDateTime::fromSecsSinceEpoch(cut.begin / 1000);
        const QDateTime to = QDateTime::fromSecsSinceEpoch(cut.end / 1000);
        QCOMPARE(task.downloadByTime, 1);
        QCOMPARE(task.recordSource, 0);
        QCOMPARE(task.deviceId, QString("NVR1"));
        QCOMPARE(task.channelId, 2);
        // The lists show the names as they are; only the file name is cleaned.
        QCOMPARE(task.channelName, QString("Door*Cam"));
        QCOMPARE(task.shopName, QString("Shop:1"));
        QCOMPARE(task.token, QString("zyl-token"));
        QCOMPARE(task.deviceAbility, QString("ability"));
        QCOMPARE(task.deviceModel, QString("model"));
        QCOMPARE(task.fileName,
            QString("Shop1_DoorCam_%1_%2.mp4").arg(from.toString("yyyyMMddHHmmss"), to.toString("yyyyMMddHHmmss")));
        QCOMPARE(QString::fromStdString(task.record.beginTime), from.toString("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(QString::fromStdString(task.record.endTime), to.toString("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(task.record.channel, 2);
        // The three recordings lie wholly inside the range: their sizes as stored.
        unsigned long long stored = 0;
        for (const Fluxar::RecordInfo &record : m_view->GetPlayWndInfo(0).recordMap.value(m_day))
            stored += record.size;
        QVERIFY(stored > 0);
        QCOMPARE(task.record.size, stored);

        // Cancelled: the row is back in mode 0 and nothing more is added.
        CutByMenu(m_noon - 600, m_noon + 600);
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton *>("btnCancel")->click();
        QCOMPARE(axis->GetOperMode(), VogGUI::VogTimeAxis::Mode_Normal);
        QCOMPARE(axis->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(tasks.count(), 1);

        // A range without recordings: the toast, no task.
        CutByMenu(m_noon - 7200, m_noon - 3600);
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton *>("btnOK")->click();
        QCOMPARE(tasks.count(), 1);
        QCOMPARE(ToastTexts(), QStringList({ hint, hint, hint, "no video In the time!" }));
        QCOMPARE(axis->GetOperMode(), VogGUI::VogTimeAxis::Mode_Normal);
    }

    // "Download by file" for a day the pane has not stored: the dialog asks, a real query (action 4)
    // fills it, and a taken row reaches the download centre through the view.
    void fileDialogFilledByQuery()
    {
        QSignalSpy tasks(m_center.get(), &QDownloadCenter::sgnAddDownloadTask);
        const QDate yesterday = m_day.addDays(-1);
        m_view->GetTimeProgress()->SetCalendarDate(QDateTime(yesterday, QTime(8, 0)));
        MenuChoice seen;
        ChooseInMenu(0, &seen);
        emit m_view->GetPlaybar()->sgnButtonClicked(9);
        QCOMPARE(seen.entries, QStringList({ "Download by time", "-", "Download by file" }));

        QAddFileDownload *dialog = m_view->GetFileDownloadDialog();
        QVERIFY(dialog->isVisible());
        QStandardItemModel *rows = dialog->GetRecordModel();
        QTRY_COMPARE(rows->rowCount(), 2);
        QCOMPARE(dialog->GetQueryDay(), yesterday);
        QCOMPARE(dialog->GetWindowIndex(), 0);
        const QString begin = QDateTime::fromSecsSinceEpoch(m_yesterdayNoon).toString("yyyyMMddHHmmss");
        QVERIFY2(rows->item(0, QAddFileDownload::ColFileName)->text().startsWith("Shop1_DoorCam_" + begin + "_"),
            qPrintable(rows->item(0, QAddFileDownload::ColFileName)->text()));
        QCOMPARE(rows->item(0, QAddFileDownload::ColBegin)->text(), QString("12:00:00"));
        QCOMPARE(rows->item(1, QAddFileDownload::ColBegin)->text(), QString("12:01:00"));
        // The file dialog's answers are not kept in the pane's store.
        QVERIFY(m_view->GetPlayWndInfo(0).recordMap.isEmpty());

        // Another day in the dialog: the three of the day after.
        emit dialog->GetCalendar()->StartCalendar()->clicked(m_day);
        QTRY_COMPARE(rows->rowCount(), 3);
        QCOMPARE(dialog->GetQueryDay(), m_day);

        rows->item(1, 0)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton *>("btnDownload")->click();
        QCOMPARE(tasks.count(), 1);
        const DownloadInfo task = tasks.first().first().value<DownloadInfo>();
        QCOMPARE(task.downloadByTime, 0);
        QCOMPARE(task.deviceId, QString("NVR1"));
        QCOMPARE(task.token, QString("zyl-token"));
        QCOMPARE(QString::fromStdString(task.record.beginTime),
            QDateTime::fromSecsSinceEpoch(m_noon + 600).toString("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(task.record.size > 0);

        // An answer belongs to the pane that asked, whichever pane is active.
        PlayWndInfo other = m_view->GetPlayWndInfo(0);
        other.channelName = "Back";
        m_view->SetPlayWndInfo(1, other);
        dialog->SetChannelInfo(1, 2, "Back", "Shop1", "NVR1", "", "", "", 0, 0);
        dialog->RequestRecordQuery(yesterday);
        QTRY_COMPARE(dialog->GetQueryDay(), yesterday);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(m_view->GetActiveWnd(), 0);
        QCOMPARE(dialog->GetWindowIndex(), 1);
        QVERIFY(rows->item(0, QAddFileDownload::ColFileName)->text().startsWith("Shop1_Back_"));
    }

private:
    void QueryToday()
    {
        QSignalSpy finished(m_view.get(), &RecordManager::sgnHandleRecordInfoStateFinish);
        m_view->queryRecord(0, int(m_noon), 0, 0, 0);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(m_view->GetPlayWndInfo(0).recordMap.value(m_day).size(), 3);
        m_view->SetTimeBarRange(0, QDateTime(m_day, QTime(0, 0)), QDateTime(m_day, QTime(23, 59, 59)));
    }

    // "Download by time" from the tool bar's menu, then a drag on row 0 from one time to the other;
    // the interval the axis cut.
    Interval CutByMenu(qint64 from, qint64 to)
    {
        VogGUI::VogTimeAxis *axis = m_view->GetTimeProgress()->GetTimeAxis(0);
        MenuChoice seen;
        ChooseInMenu(1, &seen);
        emit m_view->GetPlaybar()->sgnButtonClicked(9);
        if (axis->GetOperMode() != VogGUI::VogTimeAxis::Mode_Cut)
            return Interval();
        Interval cut;
        QObject::connect(axis, &VogGUI::VogTimeAxis::sgnCutInterval, axis, [&cut](const Interval &i) { cut = i; });
        const int y = axis->height() / 2;
        QTest::mousePress(axis, Qt::LeftButton, {}, QPoint(axis->PositionOf(from * 1000), y));
        QTest::mouseRelease(axis, Qt::LeftButton, {}, QPoint(axis->PositionOf(to * 1000), y));
        axis->disconnect(axis);
        return cut;
    }

    ClipFolder m_folder;
    Fluxar::IFluxar *m_library = nullptr;
    std::unique_ptr<RecordManager> m_view;
    std::unique_ptr<QDownloadCenter> m_center;
    QDate m_day; // the day of the noon recordings
    qint64 m_noon = 0;
    qint64 m_yesterdayNoon = 0;
};

QTEST_MAIN(TestPlaybackDownloads)
#include "test_playback_downloads.moc"
