/*
 * Checks the bar of record time rows under the playback view: how many rows it makes, where they
 * lie, how they scroll and what it reports. Calls on the bar are checked on its axes, labels,
 * scroll bar and calendar; in the other direction, signals or mouse events on an axis or the
 * calendar must come out of the bar with the right row. The axes count in milliseconds, while most
 * signals and interval calls of the bar use whole seconds, so several tests follow a value across
 * that change. Tests build their bars through the Bar helper, which creates the rows before it
 * sizes and shows the widget.
 */
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogVerScrollBar.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using VogGUI::VogTimeAxis;

namespace {
// A bar as the playback view builds it, sized so every visible row is laid out.
struct Bar
{
    QRecordTimeProgress bar;
    // The steps depend on each other: single mode is set before the rows are made, and the minimum
    // height is read after both. It is 102 pixels for a normal bar and 17 for a single one.
    explicit Bar(int rows, bool single = false)
    {
        if (single)
            bar.SetSingleMode();
        bar.CreateTimeAxes(rows);
        bar.resize(800, bar.minimumHeight());
        bar.show(); // a hidden widget gets its resize only when shown
    }
};

// A label whose property was not set counts as not selected, because an invalid QVariant converts
// to false.
bool Selected(QLabel *label) { return label->property("isSelected").toBool(); }
} // namespace

// Slots ending in _data fill the table for the test of the same name, which runs once per row.
// Each test makes its own bars; only the skin version is global and has to be put back.
class TestRecordTimeBar : public QObject
{
    Q_OBJECT
private slots:
    void rowCountIsLimited_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrollMaximum");
        // The count is held between 1 and 64, and the scroll maximum is the rows that do not fit
        // into the four visible ones: 64 - 4 = 60, and 0 for 3 rows rather than -1.
        QTest::newRow("none asked") << 0 << 1 << 0;
        QTest::newRow("negative") << -5 << 1 << 0;
        QTest::newRow("fewer than visible") << 3 << 3 << 0;
        QTest::newRow("all") << 64 << 64 << 60;
        QTest::newRow("too many") << 100 << 64 << 60;
    }
    void rowCountIsLimited()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, scrollMaximum);
        Bar b(count);
        QCOMPARE(b.bar.GetWindowCount(), rows);
        // The last row must exist and the one after it must give null, which pins the count from
        // both sides. Labels count from 1, so row index 63 shows "64".
        QVERIFY(b.bar.GetTimeAxis(rows - 1));
        QVERIFY(!b.bar.GetTimeAxis(rows));
        QCOMPARE(b.bar.GetNumberLabel(rows - 1)->text(), QString::number(rows));
        QCOMPARE(b.bar.GetScrollBar()->minimum(), 0);
        QCOMPARE(b.bar.GetScrollBar()->maximum(), scrollMaximum);
        QCOMPARE(b.bar.GetScrollBar()->pageStep(), 1);
        // A new axis covers today.
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        // The range runs from local midnight to the next local midnight, in milliseconds.
        QCOMPARE(b.bar.GetTimeAxis(0)->RangeBegin(), today.toMSecsSinceEpoch());
        QCOMPARE(b.bar.GetTimeAxis(0)->RangeEnd(), today.addDays(1).toMSecsSinceEpoch());
    }

    void axisTimesBecomeSecondsWithTheSendersRow_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("seconds");
        QTest::newRow("truncated") << qint64(1234567) << 1234;
        // Division drops the fraction toward zero instead of rounding down: -1500 ms becomes -1,
        // not -2, and -999 ms becomes 0.
        QTest::newRow("negative toward zero") << qint64(-1500) << -1;
        QTest::newRow("just below zero") << qint64(-999) << 0;
        QTest::newRow("a real day") << qint64(1709596800999) << 1709596800;
    }
    void axisTimesBecomeSecondsWithTheSendersRow()
    {
        QFETCH(qint64, ms);
        QFETCH(int, seconds);
        Bar b(8);
        // Row 5 is outside the four rows shown at first. A hidden axis must still be recognised as
        // the sender and reported with its own index.
        VogTimeAxis *axis = b.bar.GetTimeAxis(5);
        QSignalSpy dbl(&b.bar, &QRecordTimeProgress::sgnProgressBarDoubleClicked);
        QSignalSpy seek(&b.bar, &QRecordTimeProgress::sgnProgressBarSeekVideo);
        QSignalSpy query(&b.bar, &QRecordTimeProgress::sgnProgressBarQueryRecord);
        QSignalSpy move(&b.bar, &QRecordTimeProgress::sgnProgressBarMouseMove);
        QSignalSpy cut(&b.bar, &QRecordTimeProgress::sgnSelectBorn);
        QSignalSpy leave(&b.bar, &QRecordTimeProgress::sgnProgressBarMouseLeave);
        emit axis->sgnTimeDbClicked(ms);
        emit axis->sgnPlayIndicatorValueChanged(ms);
        // The second argument lies one day later, 86400000 ms. For 1234567 the sum is 87634567, so
        // the bar reports 1234 and 87634 seconds.
        emit axis->sgnProgressBarBeyondOneDay(ms, ms + 86400000);
        emit axis->sgnMouseMove(ms);
        emit axis->sgnCutInterval(Interval(ms, ms + 2000));
        emit axis->sgnMouseLeave();
        const QList<QVariant> two { 5, seconds };
        QCOMPARE(dbl.takeFirst(), two);
        QCOMPARE(seek.takeFirst(), two);
        QCOMPARE(move.takeFirst(), two);
        QCOMPARE(query.takeFirst(), (QList<QVariant> { 5, seconds, QRecordTimeProgress::ToSeconds(ms + 86400000) }));
        // Each end is converted by itself. For -1500 ms the interval ends at 500 ms, and the bar
        // reports -1 and 0.
        QCOMPARE(cut.takeFirst(), (QList<QVariant> { 5, seconds, QRecordTimeProgress::ToSeconds(ms + 2000) }));
        QCOMPARE(leave.takeFirst(), QList<QVariant> { 5 });
    }

    void dateTimeSignalsCarryTheMilliseconds()
    {
        Bar b(4);
        QList<QVariantList> got;
        // These signals pass QDateTime by non-const reference, so a lambda copies the values into
        // variants while the signal is being delivered. The connections are direct, and the list
        // is full once the emits return.
        auto record = [&got](int row, QDateTime &a, QDateTime &bTime) { got.append({ row, a, bTime }); };
        connect(&b.bar, &QRecordTimeProgress::sgnProgressBarMaskVideo, this, record);
        connect(&b.bar, &QRecordTimeProgress::sgnProgressBarPress, this, record);
        connect(&b.bar, &QRecordTimeProgress::sgnProgressBarRelease, this, record);
        VogTimeAxis *axis = b.bar.GetTimeAxis(2);
        emit axis->sgnMaskInterval(1500, 2500);
        emit axis->sgnMousePress(3500, 4500);
        emit axis->sgnMouseRelease(5500, 6500);
        QCOMPARE(got.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(got[i][0].toInt(), 2);
            // The pairs were emitted in the order mask, press, release, each 2000 ms after the one
            // before: i = 2 expects 5500 and 6500. The half seconds would be lost if these signals
            // went through whole seconds.
            QCOMPARE(got[i][1].toDateTime().toMSecsSinceEpoch(), qint64(1500 + 2000 * i));
            QCOMPARE(got[i][2].toDateTime().toMSecsSinceEpoch(), qint64(2500 + 2000 * i));
        }
    }

    void realMouseOnARowReachesThePlaybackView()
    {
        Bar b(4);
        VogTimeAxis *axis = b.bar.GetTimeAxis(1);
        SyntheticMouse mouse(axis);
        QSignalSpy dbl(&b.bar, &QRecordTimeProgress::sgnProgressBarDoubleClicked);
        QSignalSpy cut(&b.bar, &QRecordTimeProgress::sgnSelectBorn);
        const int x = axis->width() / 2;
        mouse.doubleClick(QPoint(x, 8));
        QCOMPARE(dbl.size(), 1);
        QCOMPARE(dbl[0][0].toInt(), 1);
        // The expected time comes from the axis itself, through TimeAt at the clicked x, so the
        // check holds for any width and for whatever day the test runs on.
        QCOMPARE(dbl[0][1].toInt(), QRecordTimeProgress::ToSeconds(axis->TimeAt(x)));

        // In cut mode a drag selects an interval and the bar reports it once, with the times under
        // x = 10 and x = 60.
        QVERIFY(b.bar.EnterOperMode(1, VogTimeAxis::Mode_Cut));
        mouse.drag(QPoint(10, 8), QPoint(60, 8));
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut[0],
            (QList<QVariant> { 1, QRecordTimeProgress::ToSeconds(axis->TimeAt(10)),
                QRecordTimeProgress::ToSeconds(axis->TimeAt(60)) }));
        // No row is passed: the bar has to bring the axis in cut mode back to normal by itself.
        b.bar.ExitOperMode();
        QCOMPARE(axis->GetOperMode(), VogTimeAxis::Mode_Normal);
    }

    void rightReleaseReportsNoRow()
    {
        Bar several(4);
        Bar single(1, true);
        QSignalSpy severalSpy(&several.bar, &QRecordTimeProgress::sgnProgressBarRightClicked);
        QSignalSpy singleSpy(&single.bar, &QRecordTimeProgress::sgnProgressBarRightClicked);
        // The right button's release is handled by the bar and not by an axis, so with several
        // rows there is no row to name and it reports -1. A single bar has just one row and
        // reports 0.
        SyntheticMouse(&several.bar).release(QPoint(5, 5), Qt::RightButton);
        // Released over an axis, the event passes up to the bar: still no sender.
        SyntheticMouse(several.bar.GetTimeAxis(0)).release(QPoint(5, 5), Qt::RightButton);
        SyntheticMouse(&single.bar).release(QPoint(5, 5), Qt::RightButton);
        // The left button must add nothing; the count of 2 below comes from the two right releases
        // alone.
        SyntheticMouse(&several.bar).release(QPoint(5, 5), Qt::LeftButton);
        QCOMPARE(severalSpy.size(), 2);
        QCOMPARE(severalSpy[0][0].toInt(), -1);
        QCOMPARE(severalSpy[1][0].toInt(), -1);
        QCOMPARE(singleSpy.size(), 1);
        QCOMPARE(singleSpy[0][0].toInt(), 0);
        QCOMPARE(several.bar.IndexOfTimeAxis(nullptr), -1);
        QCOMPARE(several.bar.IndexOfTimeAxis(several.bar.GetTimeAxis(3)), 3);
        // An axis of another bar is not found, even though it has index 0 there.
        QCOMPARE(several.bar.IndexOfTimeAxis(single.bar.GetTimeAxis(0)), -1);
    }

    void rowsNotCreatedDoNothing()
    {
        Bar b(8);
        const QDateTime now = QDateTime::currentDateTime();
        // With 8 rows, 8 is the first index too many, 63 the last that a full bar could have, 64
        // the row limit and 1000 far outside. Each call must return its failure value or do
        // nothing, without touching memory beyond the rows.
        for (int row : { 8, 63, 64, 1000 }) {
            QCOMPARE(b.bar.InsertTimeInterval(row, 0, 100, 200), -1);
            QCOMPARE(b.bar.GetPlayIndicatorTime(row), qint64(0));
            QVERIFY(!b.bar.SetQueryStartTime(row, now));
            QVERIFY(!b.bar.EnterOperMode(row, VogTimeAxis::Mode_Cut));
            b.bar.SetChannelName(row, "nobody");
            b.bar.InitTimeAxis(row, now, now.addDays(1));
            b.bar.UpdatePlayIndicator(row, now);
            b.bar.ClearTimeList(row);
            b.bar.InsertLevelColor(row, 0, { Qt::red });
            b.bar.SetSelectedWindow(row);
        }
        // The calls without a result are checked through their effect: the failed selections
        // changed neither the selected row nor the scroll position.
        QCOMPARE(b.bar.GetSelectedWindow(), 0);
        QCOMPARE(b.bar.GetFirstVisibleRow(), 0);

        Bar single(1, true);
        QCOMPARE(single.bar.InsertTimeInterval(1, 0, 100, 200), -1);
        QVERIFY(!single.bar.EnterOperMode(1, VogTimeAxis::Mode_Cut));
        QCOMPARE(single.bar.InsertTimeInterval(0, 0, 100, 200), 0);
        // In single mode the lookup answers 0 even for null, where a bar with several rows answers
        // -1.
        QCOMPARE(single.bar.IndexOfTimeAxis(nullptr), 0);
    }

    void intervalsReachTheAxisInMilliseconds()
    {
        Bar b(4);
        // Row 2, list 1, from 100 to 200 seconds: the axis must hold 100000 to 200000 ms in that
        // list, and its neighbour, row 1, must stay empty. Negative seconds keep their sign, so -3
        // becomes -3000.
        QCOMPARE(b.bar.InsertTimeInterval(2, 1, 100, 200), 0);
        b.bar.InsertIntelligentInterval(2, 0, -3, 7);
        QCOMPARE(b.bar.GetTimeAxis(2)->TimeList(1), QVector<Interval> { Interval(100000, 200000) });
        QCOMPARE(b.bar.GetTimeAxis(2)->IntelligentList(0), QVector<Interval> { Interval(-3000, 7000) });
        QVERIFY(b.bar.GetTimeAxis(1)->TimeList(1).isEmpty());
        b.bar.ClearTimeList(2);
        QVERIFY(b.bar.GetTimeAxis(2)->TimeList(1).isEmpty());

        const QDateTime begin(QDate(2024, 3, 5), QTime(0, 0));
        b.bar.InitTimeAxis(3, begin, begin.addDays(1));
        b.bar.UpdatePlayIndicator(3, begin.addSecs(3600));
        QCOMPARE(b.bar.GetPlayIndicatorTime(3), begin.addSecs(3600).toMSecsSinceEpoch());

        // With true, level 0 is left with two colours, as many as the skin gives each level; with
        // false it is left with none.
        b.bar.ClearColor(3, 0, true);
        QCOMPARE(b.bar.GetTimeAxis(3)->LevelColor(0).size(), 2);
        b.bar.ClearColor(3, 0, false);
        QVERIFY(b.bar.GetTimeAxis(3)->LevelColor(0).isEmpty());
    }

    void selectingScrollsTheRowIntoView_data()
    {
        QTest::addColumn<int>("firstVisible");
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("expectedFirst");
        // Scrolling moves no further than needed. Row 10 becomes the last of four visible rows, so
        // the first is 10 - 3 = 7; row 2 above the view becomes the first; row 6 is already within
        // 5 to 8 and nothing moves.
        QTest::newRow("below the view") << 0 << 10 << 7;
        QTest::newRow("above the view") << 5 << 2 << 2;
        QTest::newRow("inside the view") << 5 << 6 << 5;
        QTest::newRow("last row") << 0 << 63 << 60;
    }
    void selectingScrollsTheRowIntoView()
    {
        QFETCH(int, firstVisible);
        QFETCH(int, select);
        QFETCH(int, expectedFirst);
        Bar b(64);
        b.bar.SetFirstVisibleRow(firstVisible);
        b.bar.SetSelectedWindow(select);
        QCOMPARE(b.bar.GetSelectedWindow(), select);
        QCOMPARE(b.bar.GetFirstVisibleRow(), expectedFirst);
        QCOMPARE(b.bar.GetScrollBar()->value(), expectedFirst);
        QVERIFY(Selected(b.bar.GetNumberLabel(select)));
        QVERIFY(Selected(b.bar.GetNameLabel(select)));
        // Selecting must clear the mark on row 0, which is selected at the start. The second
        // condition would excuse a case that selects row 0 itself.
        QVERIFY(!Selected(b.bar.GetNumberLabel(0)) || select == 0);
        for (int row = 0; row < 64; ++row) {
            // Exactly four rows from the expected first are shown; axis and name label of a row
            // must be hidden or shown together.
            const bool inView = row >= expectedFirst && row < expectedFirst + 4;
            QCOMPARE(b.bar.GetTimeAxis(row)->isHidden(), !inView);
            QCOMPARE(b.bar.GetNameLabel(row)->isHidden(), !inView);
        }
        QCOMPARE(b.bar.GetTimeAxis(expectedFirst)->y(), 33);
        // Rows are placed by their position in the view, not by their index: the fourth visible
        // one lies at 33 + 3 * 17 = 84, whichever row it is.
        QCOMPARE(b.bar.GetTimeAxis(expectedFirst + 3)->y(), 33 + 3 * 17);
        // A negative row stands for the first visible row, not the selected one.
        QCOMPARE(b.bar.GetTimeAxis(-1), b.bar.GetTimeAxis(expectedFirst));

        // Moves the selection to a row already in view. The old label must lose its mark, except
        // where both are the same row, as in "above the view", where each is 2.
        b.bar.SetSelectedWindow(expectedFirst);
        QVERIFY(!Selected(b.bar.GetNumberLabel(select)) || select == expectedFirst);
    }

    void scrollBarPagesThroughTheRows()
    {
        Bar b(10);
        b.bar.GetScrollBar()->setValue(6);
        QCOMPARE(b.bar.GetFirstVisibleRow(), 6);
        QVERIFY(b.bar.GetTimeAxis(5)->isHidden());
        QVERIFY(!b.bar.GetTimeAxis(9)->isHidden());
        QCOMPARE(b.bar.GetTimeAxis(6)->y(), 33);
        b.bar.GetScrollBar()->setValue(99);
        QCOMPARE(b.bar.GetFirstVisibleRow(), 6); // the range ends at 10 - 4

        // Indexes outside the rows are ignored, not clamped: 64 and -1 leave the first row at 6,
        // while 2 is taken.
        b.bar.SetFirstVisibleRow(64);
        b.bar.SetFirstVisibleRow(-1);
        QCOMPARE(b.bar.GetFirstVisibleRow(), 6);
        b.bar.SetFirstVisibleRow(2);
        QCOMPARE(b.bar.GetFirstVisibleRow(), 2);
        QCOMPARE(b.bar.GetTimeAxis(2)->y(), 33);
    }

    void geometryOfTheRows()
    {
        Bar b(8);
        // The calendar strip takes 33 pixels, four rows take 17 each and one pixel is left over:
        // 33 + 68 + 1 = 102.
        QCOMPARE(b.bar.minimumHeight(), 102);
        b.bar.resize(800, 102);
        QCOMPARE(b.bar.GetCalendar()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(b.bar.GetCalendar()->width(), 800);
        QCOMPARE(b.bar.GetNumberLabel(0)->geometry(), QRect(0, 33, 20, 16));
        QCOMPARE(b.bar.GetNameLabel(0)->geometry(), QRect(20, 33, 100, 16));
        // Number and name labels end at 120, five pixels before the axis. The axis ends at 125 +
        // 655 = 780, two pixels before the scroll bar, which fills the last 18 of the 800.
        QCOMPARE(b.bar.GetTimeAxis(0)->geometry(), QRect(125, 33, 655, 17));
        QCOMPARE(b.bar.GetTimeAxis(1)->geometry(), QRect(125, 50, 655, 17));
        QCOMPARE(b.bar.GetScrollBar()->geometry(), QRect(782, 33, 18, 69));
        QCOMPARE(b.bar.GetNumberLabel(0)->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

        b.bar.SetVisibleRows(6);
        // Two more rows add 34 pixels: 33 + 6 * 17 + 1 = 136. The later call with 3 changes
        // nothing, so the view does not shrink again.
        QCOMPARE(b.bar.minimumHeight(), 136);
        QCOMPARE(b.bar.GetVisibleRows(), 6);
        b.bar.SetVisibleRows(3);
        QCOMPARE(b.bar.minimumHeight(), 136);
        QCOMPARE(b.bar.GetVisibleRows(), 6);
        QCOMPARE(b.bar.GetScrollBar()->maximum(), 4); // set once, with 4 rows in view
        // The rows are laid out again on a resize. With six in view, row 5 is the last one shown.
        b.bar.resize(800, 136);
        QVERIFY(!b.bar.GetTimeAxis(5)->isHidden());
        QVERIFY(b.bar.GetTimeAxis(6)->isHidden());

        Bar single(1, true);
        QCOMPARE(single.bar.minimumHeight(), 17);
        single.bar.resize(640, 17);
        QCOMPARE(single.bar.GetTimeAxis(0)->geometry(), QRect(0, 0, 640, 17));
        QVERIFY(single.bar.GetNumberLabel(0)->isHidden());
        QVERIFY(single.bar.GetCalendar()->isHidden());
        // A single bar has no scroll bar at all, so callers have to expect null here.
        QVERIFY(!single.bar.GetScrollBar());
    }

    void channelNamesAreElidedWithTheFullNameAsTip()
    {
        Bar b(2);
        const QString name = "Warehouse loading dock, north gate camera 12";
        b.bar.SetChannelName(1, name);
        QLabel *label = b.bar.GetNameLabel(1);
        QCOMPARE(label->toolTip(), name);
        QVERIFY(label->text() != name);
        // U+2026 is the ellipsis, so the name was cut at its end and not in the middle.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // Rebuilds the font used for measuring, since the cut depends on family and pixel size.
        // The limit of 100 is the width of the name label; changing either font value in the bar
        // without this one makes the check meaningless.
        QFont measure = b.bar.font();
        measure.setFamily("Microsoft YaHei");
        measure.setPixelSize(10);
        QVERIFY(QFontMetrics(measure).horizontalAdvance(label->text()) <= 100);
        b.bar.SetChannelName(1, "Till");
        QCOMPARE(label->text(), QString("Till"));
    }

    void skinColoursGoToEveryLevelOfEveryAxis()
    {
        TempProgramFolder folder;
        const QString previousSkin = VogGUI::GetSkinVersion();
        // The skin is chosen before the first bar is built, because the bar picks up its style
        // sheet during construction.
        VogGUI::SetSkinVersion("TestSkin");
        folder.writeFile("Skin/TestSkin/QRecordTimeProgress.qss",
            "QRecordTimeProgress { qproperty-VogTimeAxisColor1: #102030; qproperty-VogTimeAxisColor2: #405060; }");
        {
            Bar b(3);
            const QVector<QColor> colors { QColor("#102030"), QColor("#405060") };
            QCOMPARE(b.bar.GetTimeAxisColor1(), colors[0]);
            for (int row = 0; row < 3; ++row)
                for (int level = 0; level < 3; ++level)
                    QCOMPARE(b.bar.GetTimeAxis(row)->LevelColor(level), colors);
        }
        QFile::remove(folder.filePath("Skin/TestSkin/QRecordTimeProgress.qss"));
        {
            // Built after the style sheet is gone. Both colours must be a valid, fully transparent
            // black; an invalid default QColor would not compare equal to it.
            Bar b(1);
            QCOMPARE(b.bar.GetTimeAxisColor1(), QColor(0, 0, 0, 0));
            QCOMPARE(b.bar.GetTimeAxis(0)->LevelColor(2), (QVector<QColor> { QColor(0, 0, 0, 0), QColor(0, 0, 0, 0) }));
        }
        VogGUI::SetSkinVersion(previousSkin);
    }

    void resetToTodayEmptiesEveryRow()
    {
        Bar b(3);
        const QDateTime other(QDate(2020, 1, 1), QTime(0, 0));
        // Gives each row another day, an interval and a name first, so that the reset has
        // something to clear in all of them.
        for (int row = 0; row < 3; ++row) {
            b.bar.InitTimeAxis(row, other, other.addDays(1));
            b.bar.InsertTimeInterval(row, 0, 10, 20);
            b.bar.SetChannelName(row, "Till");
        }
        // The calendar has to show the current month before a day is marked, as marks for other
        // months are ignored.
        b.bar.SetCalendarDate(QDateTime::currentDateTime());
        const QDate today = QDate::currentDate();
        b.bar.SetCalendarRecordDay(today.year(), today.month(), today.day(), true);
        QCOMPARE(b.bar.GetCalendar()->Calendar()->StartRecordDates().size(), 1);
        b.bar.ResetToToday();
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(b.bar.GetTimeAxis(row)->RangeBegin(), QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch());
            QVERIFY(b.bar.GetTimeAxis(row)->TimeList(0).isEmpty());
            QCOMPARE(b.bar.GetNameLabel(row)->text(), QString());
        }
        QVERIFY(b.bar.GetCalendar()->Calendar()->StartRecordDates().isEmpty());
    }

    void longMonthBitmapMarksOnlyRealDays()
    {
        Bar b(1);
        b.bar.SetCalendarDate(QDateTime(QDate(2023, 2, 10), QTime(12, 0)));
        QCOMPARE(b.bar.GetCalendarDate(), QDate(2023, 2, 10));
        const QString bitmap(31, QLatin1Char('1')); // longer than February
        // February 2023 has 28 days, so the calls for 29, 30 and 31 must be ignored and must not
        // spill over into March. The call for 1 March is ignored as well, which leaves 28 marks.
        for (int day = 1; day <= bitmap.size(); ++day)
            b.bar.SetCalendarRecordDay(2023, 2, day, bitmap.at(day - 1) == QLatin1Char('1'));
        b.bar.SetCalendarRecordDay(2023, 3, 1, true); // a month the calendar does not show
        const QList<QDate> marked = b.bar.GetCalendar()->Calendar()->StartRecordDates();
        QCOMPARE(marked.size(), 28);
        QCOMPARE(marked.first(), QDate(2023, 2, 1));
        QCOMPARE(marked.last(), QDate(2023, 2, 28));
        b.bar.ClearCalendarRecord();
        QVERIFY(b.bar.GetCalendar()->Calendar()->StartRecordDates().isEmpty());
    }

    void calendarSignalsCarryTheSelectedRow()
    {
        Bar b(8);
        b.bar.SetSelectedWindow(3);
        CalendarWidget *calendar = b.bar.GetCalendar();
        QSignalSpy realPlay(&b.bar, &QRecordTimeProgress::sgnStartRealPlay);
        QSignalSpy day(&b.bar, &QRecordTimeProgress::sgnProgressBarCalendarBarTimeChanged);
        QSignalSpy picked(&b.bar, &QRecordTimeProgress::sgnProgressBarCalendarPopDialogTimeChanged);
        QSignalSpy month(&b.bar, &QRecordTimeProgress::sgnStartYearMonthChanged);
        QSignalSpy shown(&b.bar, &QRecordTimeProgress::SgnCalendarShow);

        // The signal is emitted directly, so no real mouse press is needed; the bar adds row 3,
        // the selected one.
        calendar->findChild<QPushButton *>("backBtn")->pressed();
        QCOMPARE(realPlay.takeFirst(), QList<QVariant> { 3 });
        b.bar.SetRealPlayButtonHidden(true);
        QVERIFY(calendar->findChild<QPushButton *>("backBtn")->isHidden());

        b.bar.SetCalendarDate(QDateTime(QDate(2024, 1, 31), QTime(8, 0)));
        // One day forward from 31 January has to cross into the next month. The date changes at
        // once, while the bar's day signal follows later and therefore needs the polling compare.
        emit calendar->findChild<QPushButton *>("nextBtn")->pressed();
        QCOMPARE(b.bar.GetCalendarDate(), QDate(2024, 2, 1));
        QTRY_COMPARE(day.size(), 1); // the strip chooses the new month's day 100 ms later
        QCOMPARE(day.takeFirst(), (QList<QVariant> { 3, QDateTime(QDate(2024, 2, 1), QTime(0, 0)) }));
        QCOMPARE(calendar->findChild<QLabel *>("monthLabel")->text(), QString::fromUtf8("2月"));
        b.bar.SetCalendarDate(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        // One day back from 1 March 2024 is 29 February, as 2024 is a leap year.
        emit calendar->findChild<QPushButton *>("previousBtn")->pressed();
        QCOMPARE(b.bar.GetCalendarDate(), QDate(2024, 2, 29));

        VogGUI::VogDateTimeCalendar *popUp = calendar->Calendar();
        QCOMPARE(popUp->text(), QString("2024.02.29"));
        popUp->click();
        QCOMPARE(shown.size(), 1);
        // The pop-up shows February, so turning the page gives 2024 and 3. This signal carries
        // year and month but no row.
        popUp->StartCalendar()->showNextMonth();
        QCOMPARE(month.takeFirst(), (QList<QVariant> { 2024, 3 }));
        // While the pop-up is open the day moves but its selection stays.
        b.bar.SetCalendarDate(QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
        QCOMPARE(popUp->text(), QString("2024.02.29"));
        // A pick in the pop-up updates the strip's date and the pop-up's text. It is reported as
        // row 3 and the seconds of local midnight on the chosen day.
        emit popUp->StartCalendar()->clicked(QDate(2024, 3, 9));
        const QDateTime chosen(QDate(2024, 3, 9), QTime(0, 0));
        QCOMPARE(picked.takeFirst(), (QList<QVariant> { 3, int(chosen.toSecsSinceEpoch()) }));
        QCOMPARE(b.bar.GetCalendarDate(), QDate(2024, 3, 9));
        QCOMPARE(popUp->text(), QString("2024.03.09"));
    }
};

// Starts the tests with a QApplication, without which no widget can be created. The moc include
// must stay in the file because the Q_OBJECT class is defined here.
QTEST_MAIN(TestRecordTimeBar)
#include "test_record_time_bar.moc"
