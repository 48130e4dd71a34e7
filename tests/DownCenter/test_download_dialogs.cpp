// The two download dialogs of a playback view: the day's recordings taken as file tasks, another
// day asked for, the time range confirmed or refused; and the names downloads are saved under.

#include "DownCenter/DownloadFileName.h"
#include "DownCenter/QAddFileDownload.h"
#include "DownCenter/QAddTimeDownload.h"
#include "EnglishTexts.h"
#include "ToastTexts.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "VogGUI/VogTableView.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {
// Builds one recording from times written as "yyyy-MM-dd HH:mm:ss". Device and channel are fixed,
// since the tests tell recordings apart by their times and sizes only.
Fluxar::RecordInfo Record(const QString &begin, const QString &end, unsigned long long size)
{
    Fluxar::RecordInfo record;
    record.beginTime = begin.toStdString();
    record.endTime = end.toStdString();
    record.deviceId = "DEV1";
    record.channel = 2;
    record.size = size;
    return record;
}

// Reads the text from the model, so it works for a dialog that isn't shown. item() returns null
// for a row that doesn't exist, so check rowCount() before asking for a cell.
QString Cell(const QAddFileDownload &dialog, int row, int column)
{
    return dialog.GetRecordModel()->item(row, column)->text();
}
} // namespace

// Qt Test runs the private slots in the order they are declared. init() comes before every test
// and every data row, cleanupTestCase() once after the last test, and fileNames_data() supplies
// the rows for fileNames(). Each test builds its own dialog, so no dialog state passes from one to
// the next.
class TestDownloadDialogs : public QObject
{
    Q_OBJECT
private slots:
    // The tests compare the whole list from ToastTexts(), not just its last entry, so each must
    // start without the notifications of the one before.
    void init() { VogGUI::sim::ClearNotifications(); }

    // Runs while the QApplication made by QTEST_MAIN still exists; widgets must not outlive it.
    void cleanupTestCase() { DeleteToastWidgets(); }

    void fileNames_data()
    {
        // The column names and types must match the QFETCH lines in fileNames(), and each row
        // streams its values in this order.
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("expected");
        // All rows share this tail because fileNames() uses one fixed range. Only the shop and
        // channel parts vary.
        const QString times = "_20230303080503_20230303090000.mp4";
        QTest::newRow("plain") << "S"
                               << "C"
                               << "S_C" + times;
        // Forbidden characters are dropped, not replaced: the C++ literal is the text Shop:A\B,
        // which becomes ShopAB with no gap where the colon and backslash stood.
        QTest::newRow("colon, backslash, asterisk") << "Shop:A\\B"
                                                    << "Cam*1"
                                                    << "ShopAB_Cam1" + times;
        QTest::newRow("quote and wildcards") << "\"Q\"?<>|"
                                             << "ch"
                                             << "Q_ch" + times;
        // The name stays one file inside the download folder.
        QTest::newRow("slashes") << "../../etc/x"
                                 << "a/b"
                                 << "etcx_ab" + times;
        // The null character is appended as a QChar because one inside the literal would end the
        // string there. Tab, line feed, 0x7f and 0x85 vanish as well, leaving "abc" and "d".
        QTest::newRow("control characters")
            << QString("a\nb\tc") + QChar(0x7f) + QChar(0x85) << QString("d") + QChar(0) << "abc_d" + times;
        // Placeholders in a name are text, not places for the next part.
        QTest::newRow("placeholders") << "50%2off"
                                      << "%1"
                                      << "50%2off_%1" + times;
        // The space in the channel name is also kept.
        QTest::newRow("non-Latin kept") << QString::fromUtf8("门店") << QString::fromUtf8("通道 1")
                                        << QString::fromUtf8("门店_通道 1") + times;
    }

    void fileNames()
    {
        QFETCH(QString, shop);
        QFETCH(QString, channel);
        QFETCH(QString, expected);
        // Single-digit month, day, hour, minute and second show the zero padding: 8:05:03 on 3
        // March must give 20230303080503.
        const QDateTime begin(QDate(2023, 3, 3), QTime(8, 5, 3));
        const QDateTime end(QDate(2023, 3, 3), QTime(9, 0, 0));
        QCOMPARE(DownloadFileName::Make(shop, channel, begin, end), expected);
    }

    // A day's recordings as rows; the checked ones leave as one file task each, in table order.
    void fileDialogTakesCheckedRows()
    {
        QAddFileDownload dialog;
        QSignalSpy tasks(&dialog, &QAddFileDownload::sgnAddDownloadTask);
        // The shop and channel names carry forbidden characters so that the cells and tasks below
        // can show them cleaned. The other values are expected back unchanged in the task, the
        // closing 0 and 2 as recordSource and accessSource.
        dialog.SetChannelInfo(5, 2, "Cam*1", "Shop:A", "DEV1", "zyl", "ability", "model", 0, 2);
        const QDate day(2023, 3, 3);
        // The sizes are picked to reach three units. 629145600 is 600 * 1048576 and shows as
        // 600.0MB, 1000 is below 1024 and stays in bytes, and 2048 is exactly 2.0KB.
        dialog.FillRecordList(day,
            { Record("2023-03-03 08:05:03", "2023-03-03 09:00:00", 629145600),
                Record("2023-03-03 09:00:00", "2023-03-03 09:30:00", 1000),
                Record("2023-03-03 10:00:00", "2023-03-03 10:01:00", 2048) });
        dialog.show();
        QCOMPARE(dialog.GetQueryDay(), day);
        QCOMPARE(dialog.GetCalendar()->text(), QString("2023.03.03"));
        QCOMPARE(dialog.GetRecordModel()->rowCount(), 3);
        QCOMPARE(
            Cell(dialog, 0, QAddFileDownload::ColFileName), QString("ShopA_Cam1_20230303080503_20230303090000.mp4"));
        QCOMPARE(Cell(dialog, 0, QAddFileDownload::ColChannel), QString("Cam1"));
        QCOMPARE(Cell(dialog, 0, QAddFileDownload::ColShop), QString("ShopA"));
        QCOMPARE(Cell(dialog, 0, QAddFileDownload::ColBegin), QString("08:05:03"));
        QCOMPARE(Cell(dialog, 0, QAddFileDownload::ColEnd), QString("09:00:00"));
        QCOMPARE(Cell(dialog, 0, QAddFileDownload::ColSize), QString("600.0MB"));
        QCOMPARE(Cell(dialog, 1, QAddFileDownload::ColSize), QString("1000B"));
        QCOMPARE(Cell(dialog, 2, QAddFileDownload::ColSize), QString("2.0KB"));
        QVERIFY(dialog.findChild<QLabel *>("m_labelTip")->isHidden());

        // Nothing checked: a toast, no task.
        dialog.findChild<QPushButton *>("btnDownload")->click();
        QCOMPARE(tasks.count(), 0);
        QCOMPARE(ToastTexts(), QStringList({ "no record selected!" }));

        // Rows 0 and 2 are checked with an unchecked row between them. Taking row 0 out moves the
        // last row from index 2 to 1, so a removal that ignored the shift would take the wrong row
        // or miss one.
        dialog.GetRecordModel()->item(0, 0)->setCheckState(Qt::Checked);
        dialog.GetRecordModel()->item(2, 0)->setCheckState(Qt::Checked);
        dialog.findChild<QPushButton *>("btnDownload")->click();
        QCOMPARE(tasks.count(), 2);
        // The spy keeps a copy of the signal's arguments, so the task can be read after its row
        // has left the table. The first at() picks the emission, the second the argument.
        const DownloadInfo first = tasks.at(0).at(0).value<DownloadInfo>();
        QCOMPARE(first.downloadByTime, 0);
        QCOMPARE(first.fileName, QString("ShopA_Cam1_20230303080503_20230303090000.mp4"));
        QCOMPARE(first.shopName, QString("ShopA"));
        QCOMPARE(first.channelName, QString("Cam1"));
        QCOMPARE(first.deviceId, QString("DEV1"));
        QCOMPARE(first.channelId, 2);
        QCOMPARE(first.token, QString("zyl"));
        QCOMPARE(first.deviceAbility, QString("ability"));
        QCOMPARE(first.deviceModel, QString("model"));
        QCOMPARE(first.recordSource, 0);
        QCOMPARE(first.accessSource, 2);
        // The task carries the recording with its full date and time, although the table cell
        // shows only 08:05:03.
        QCOMPARE(first.record.beginTime, std::string("2023-03-03 08:05:03"));
        QCOMPARE(first.record.size, 629145600ULL);
        QCOMPARE(tasks.at(1).at(0).value<DownloadInfo>().record.beginTime, std::string("2023-03-03 10:00:00"));
        // The taken rows leave the list; the other stays unchecked.
        QCOMPARE(dialog.GetRecordModel()->rowCount(), 1);
        QCOMPARE(Cell(dialog, 0, QAddFileDownload::ColBegin), QString("09:00:00"));

        // The download icon of a row takes that recording alone.
        QTableView *table = dialog.GetRecordTable();
        // visualRect() answers in viewport coordinates, so the click has to go to the viewport and
        // not to the table. Row 0 is now the 09:00:00 recording, the only one left.
        const QRect icon = table->visualRect(dialog.GetRecordModel()->index(0, QAddFileDownload::ColOperation));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, icon.center());
        // The spy counts on from the two tasks above, so this click added exactly one.
        QCOMPARE(tasks.count(), 3);
        QCOMPARE(tasks.at(2).at(0).value<DownloadInfo>().record.beginTime, std::string("2023-03-03 09:00:00"));
        QCOMPARE(dialog.GetRecordModel()->rowCount(), 0);

        // Closing empties the list but keeps the day.
        dialog.FillRecordList(day, { Record("2023-03-03 11:00:00", "2023-03-03 11:10:00", 10) });
        dialog.findChild<QPushButton *>("btnClose")->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.GetRecordModel()->rowCount(), 0);
        QCOMPARE(dialog.GetQueryDay(), day);
    }

    // In English and the client's font, every column has its width and its title's room.
    void fileListColumnsInEnglish()
    {
        // Created before the dialog, so that the English texts are there when the dialog builds
        // its titles, and destroyed after it.
        const EnglishTexts english(NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm");
        QVERIFY(english.Loaded());
        QAddFileDownload dialog;
        dialog.show();
        // Sizes are read only once the window is on screen, when the header has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QHeaderView *header = dialog.GetRecordTable()->horizontalHeader();
        QCOMPARE(dialog.GetRecordModel()->headerData(QAddFileDownload::ColOperation, Qt::Horizontal).toString(),
            QString("Get"));
        // One width for each column, in column order.
        const QList<int> widths { 32, 140, 140, 140, 100, 100, 70, 45 };
        QList<int> shown;
        for (int column = 0; column < QAddFileDownload::ColCount; ++column) {
            shown << header->sectionSize(column);
            // The size hint is the room the title needs in the current font. Checking inside the
            // loop names the column that is too narrow, which the comparison of the whole list
            // below would not.
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                qPrintable(QString("\"%1\" needs %2 of %3")
                               .arg(dialog.GetRecordModel()->headerData(column, Qt::Horizontal).toString())
                               .arg(header->sectionSizeHint(column))
                               .arg(header->sectionSize(column))));
        }
        QCOMPARE(shown, widths);
    }

    // Files count to the nearest 0.1 MB one by one; the header's check box adds the exact bytes.
    void selectionSize()
    {
        QAddFileDownload dialog;
        dialog.SetChannelInfo(0, 1, "C", "S", "DEV1", "", "", "", 0, 0);
        // 1090519 / 1048576 is 1.04, which rounds to 1.0. Two files counted one by one give 1.0 +
        // 1.0 = 2.0MB, while their exact sum of 2181038 bytes is 2.08 and shows as 2.1MB. The size
        // is chosen so that the two ways of counting differ.
        const unsigned long long size = 1090519; // 1.04 MB
        dialog.FillRecordList(QDate(2023, 3, 3),
            { Record("2023-03-03 08:00:00", "2023-03-03 08:01:00", size),
                Record("2023-03-03 08:01:00", "2023-03-03 08:02:00", size) });
        dialog.show();
        QLabel *selected = dialog.findChild<QLabel *>("labelSelSize");
        QVERIFY(selected->isVisible());
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = dialog.GetRecordModel()->index(row, 0);
            dialog.GetRecordModel()->itemFromIndex(index)->setCheckState(Qt::Checked);
            // setCheckState() sends no click, so the signal is emitted by hand. The check state is
            // set first because the box has already changed when a real click is reported.
            emit dialog.GetRecordTable()->clicked(index);
        }
        QCOMPARE(selected->text(), QString("2.0MB"));

        QHeaderView *header = dialog.GetRecordTable()->horizontalHeader();
        // Five pixels in from the section's left and top edges lands inside the first column, in
        // the header viewport's coordinates.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
        // The first click of the header checks every row (they were already), and counts bytes.
        QCOMPARE(selected->text(), QString("2.1MB"));
        // With every row checked, the next click unchecks them all and the total returns to zero.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(selected->text(), QString("0.0MB"));
        QCOMPARE(dialog.GetRecordModel()->item(1, 0)->checkState(), Qt::Unchecked);

        // An empty day shows the tip instead.
        dialog.FillRecordList(QDate(2023, 3, 4), {});
        // isVisible() is true only if the dialog itself is shown too, which is why show() was
        // called earlier.
        QVERIFY(dialog.findChild<QLabel *>("m_labelTip")->isVisible());
    }

    // Another day in the calendar asks the view; the day shown asks nothing.
    void fileDialogAsksForAnotherDay()
    {
        QAddFileDownload dialog;
        QSignalSpy queries(&dialog, &QAddFileDownload::sgnDownloadQueryRecord);
        dialog.SetChannelInfo(7, 1, "C", "S", "DEV1", "", "", "", 0, 0);
        const QDate day(2023, 3, 3);
        dialog.FillRecordList(day, { Record("2023-03-03 08:00:00", "2023-03-03 08:01:00", 10) });
        QCalendarWidget *calendar = dialog.GetCalendar()->StartCalendar();

        // Emitting the calendar's signal stands in for the user's choice. The day equals the one
        // last filled in, so no query goes out and the row stays.
        emit calendar->clicked(day);
        QCOMPARE(queries.count(), 0);
        QCOMPARE(dialog.GetRecordModel()->rowCount(), 1);

        // The query carries the 7 given to SetChannelInfo() and the chosen day. The list is
        // emptied and the calendar text moves at once, without waiting for the answer.
        emit calendar->clicked(day.addDays(-1));
        QCOMPARE(queries.count(), 1);
        QCOMPARE(queries.first().at(0).toInt(), 7);
        QCOMPARE(queries.first().at(1).toDate(), day.addDays(-1));
        QCOMPARE(dialog.GetRecordModel()->rowCount(), 0);
        QCOMPARE(dialog.GetCalendar()->text(), QString("2023.03.02"));
        // Until the answer fills it, the day shown is still the query day: choosing it asks nothing.
        emit calendar->clicked(day);
        QCOMPARE(queries.count(), 1);
        QCOMPARE(dialog.GetCalendar()->text(), QString("2023.03.02"));

        // A direct request goes out even for the day that the calendar click just ignored: the
        // comparison of days belongs to the click, not to this method.
        dialog.RequestRecordQuery(day);
        QCOMPARE(queries.count(), 2);
        QCOMPARE(queries.last().at(1).toDate(), day);
    }

    // The range is shown as given; the edits keep it inside the days with recordings.
    void timeDialogKeepsRangeInRecordDays()
    {
        QAddTimeDownload dialog;
        QMap<QDate, QVector<Fluxar::RecordInfo>> store;
        // Indexing a QMap inserts the key with an empty list, and the days alone are enough here.
        // They allow times from 1 March 00:00:00 to 5 March 23:59:59, with no entry needed for the
        // days between.
        store[QDate(2023, 3, 1)];
        store[QDate(2023, 3, 5)];
        dialog.SetRecordTimeMap(store);
        dialog.SetLabels("Cam 1", "NVR");
        QCOMPARE(dialog.findChild<QLabel *>("labChn")->text(), QString("Cam 1"));
        QCOMPARE(dialog.findChild<QLabel *>("labDev")->text(), QString("NVR"));
        const QDateTime begin(QDate(2023, 2, 27), QTime(10, 0));
        const QDateTime end(QDate(2023, 3, 2), QTime(10, 0));
        // The begin lies before the first recording day on purpose, to show that a range set this
        // way is not corrected. Times pass as whole seconds since the epoch, and the edits must
        // turn them back into the same local times.
        dialog.SetTimeRange(3, int(begin.toSecsSinceEpoch()), int(end.toSecsSinceEpoch()));
        // Set without the edits' checks.
        QCOMPARE(dialog.GetStartTimeEdit()->dateTime(), begin);
        QCOMPARE(dialog.GetEndTimeEdit()->dateTime(), end);
        QVERIFY(ToastTexts().isEmpty());

        // Compared letter by letter with the toast, so it can change only together with the
        // dialog's text.
        const QString refused = "Please select the date of the highlighteh part of the Timeline";
        // 28 February is before the first recording day, so the edit jumps to the start of that
        // day and one toast appears.
        dialog.GetStartTimeEdit()->setDateTime(QDateTime(QDate(2023, 2, 28), QTime(9, 0)));
        QCOMPARE(dialog.GetStartTimeEdit()->dateTime(), QDateTime(QDate(2023, 3, 1), QTime(0, 0)));
        QCOMPARE(ToastTexts(), QStringList({ refused }));
        // 6 March is past the last day, so the end falls back to that day's last second. The toast
        // list grows to two because nothing clears it within a test.
        dialog.GetEndTimeEdit()->setDateTime(QDateTime(QDate(2023, 3, 6), QTime(9, 0)));
        QCOMPARE(dialog.GetEndTimeEdit()->dateTime(), QDateTime(QDate(2023, 3, 5), QTime(23, 59, 59)));
        QCOMPARE(ToastTexts().size(), 2);
        // A day between the first and the last is taken as it is.
        dialog.GetEndTimeEdit()->setDateTime(QDateTime(QDate(2023, 3, 3), QTime(9, 0)));
        QCOMPARE(dialog.GetEndTimeEdit()->dateTime(), QDateTime(QDate(2023, 3, 3), QTime(9, 0)));
        QCOMPARE(ToastTexts().size(), 2);
        // The begin's maximum follows the end itself.
        QCOMPARE(dialog.GetStartTimeEdit()->maximumDateTime(), QDateTime(QDate(2023, 3, 3), QTime(9, 0)));
    }

    // "OK" needs begin before end; a good range is added, then the marking is cancelled.
    void timeDialogConfirms()
    {
        QAddTimeDownload dialog;
        // Both signals write into one list, so the order between them can be checked; two separate
        // spies would show only the counts.
        QStringList heard;
        connect(&dialog, &QAddTimeDownload::sgnAddDownloadTime, this,
            [&](int wnd, int b, int e) { heard << QString("add %1 %2 %3").arg(wnd).arg(b).arg(e); });
        connect(&dialog, &QAddTimeDownload::sgnCancel, this, [&](int wnd) { heard << QString("cancel %1").arg(wnd); });
        const int begin = int(QDateTime(QDate(2023, 3, 3), QTime(10, 0)).toSecsSinceEpoch());
        dialog.SetTimeRange(4, begin, begin + 60);
        dialog.show();
        // A changed end lets the begin reach it, not pass it.
        dialog.GetEndTimeEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(begin + 30));
        // The changed end has set the begin's maximum to begin + 30, so asking for begin + 40 is
        // held at begin + 30 and the two become equal.
        dialog.GetStartTimeEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(begin + 40));
        QCOMPARE(dialog.GetStartTimeEdit()->dateTime().toSecsSinceEpoch(), begin + 30);
        // Equal times are refused, since the begin must be strictly earlier. The dialog stays open
        // and neither signal is sent.
        dialog.findChild<QPushButton *>("btnOK")->click();
        QVERIFY(heard.isEmpty());
        QCOMPARE(ToastTexts(), QStringList({ "Start time should be less than End time" }));
        QVERIFY(dialog.isVisible());

        // One second before the end is the shortest range that passes.
        dialog.GetStartTimeEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(begin + 29));
        dialog.findChild<QPushButton *>("btnOK")->click();
        QCOMPARE(heard, QStringList({ QString("add 4 %1 %2").arg(begin + 29).arg(begin + 30), "cancel 4" }));
        QVERIFY(dialog.isHidden());

        // Escape leaves like "Cancel".
        heard.clear();
        // A new number, 9 instead of 4, shows that the cancel signal uses the latest
        // SetTimeRange() call.
        dialog.SetTimeRange(9, begin, begin + 60);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(heard, QStringList({ "cancel 9" }));
        QVERIFY(dialog.isHidden());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestDownloadDialogs)
#include "test_download_dialogs.moc"
