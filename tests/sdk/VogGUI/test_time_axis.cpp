#include "SyntheticMouse.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "VogGUI/VogTimeAxis.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <QtTest>

using VogGUI::VogTimeAxis;

namespace {
// A day without a clock change, on an axis 1,000 pixels wide: one pixel is 86.4 s.
const qint64 kDayBegin = QDateTime(QDate(2024, 3, 5), QTime(0, 0)).toMSecsSinceEpoch();
const qint64 kDayEnd = QDateTime(QDate(2024, 3, 6), QTime(0, 0)).toMSecsSinceEpoch();
const qint64 kMsPerPixel = 86400;
qint64 At(int x) { return kDayBegin + x * kMsPerPixel; }
QPoint Px(int x) { return QPoint(x, 8); }
} // namespace

class TestTimeAxis : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        VogTimeAxis axis;
        SyntheticMouse mouse { &axis };
        Fixture()
        {
            axis.resize(1000, 17);
            axis.Init(kDayBegin, kDayEnd, true);
        }
    };

private slots:
    void doubleClickReportsTheTimeUnderThePointer()
    {
        Fixture f;
        QSignalSpy clicked(&f.axis, &VogTimeAxis::sgnTimeDbClicked);
        QSignalSpy pressed(&f.axis, &VogTimeAxis::sgnMousePress);
        QSignalSpy released(&f.axis, &VogTimeAxis::sgnMouseRelease);
        QSignalSpy seek(&f.axis, &VogTimeAxis::sgnPlayIndicatorValueChanged);
        f.mouse.doubleClick(Px(500));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].toLongLong(), At(500));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed[0][0].toLongLong(), At(500));
        QCOMPARE(pressed[0][1].toLongLong(), At(500)); // the middle of the visible day
        QCOMPARE(released.size(), 2);
        QVERIFY(seek.isEmpty()); // clicking never moves the indicator
        QCOMPARE(f.axis.GetPlayIndicatorTime(), kDayBegin);
    }

    void draggingTheIndicatorSeeksOnRelease()
    {
        Fixture f;
        f.axis.UpdatePlayIndicator(At(100));
        QSignalSpy seek(&f.axis, &VogTimeAxis::sgnPlayIndicatorValueChanged);
        QSignalSpy moves(&f.axis, &VogTimeAxis::sgnMouseMove);
        f.mouse.press(Px(102)); // within reach of the indicator
        f.mouse.move(Px(250));
        f.axis.UpdatePlayIndicator(At(101)); // the player's report must not snatch it back
        f.mouse.move(Px(300));
        QVERIFY(seek.isEmpty());
        f.mouse.release(Px(300));
        QCOMPARE(seek.size(), 1);
        QCOMPARE(seek[0][0].toLongLong(), At(300));
        QCOMPARE(f.axis.GetPlayIndicatorTime(), At(300));
        QCOMPARE(moves.last()[0].toLongLong(), At(300));

        // Picking it up and putting it down in place is no seek.
        f.mouse.press(Px(300));
        f.mouse.release(Px(300));
        QCOMPARE(seek.size(), 1);
    }

    void pullingPastTheDaysEdgeAsksForTheNeighbouringDay_data()
    {
        QTest::addColumn<int>("indicatorX");
        QTest::addColumn<int>("fromX");
        QTest::addColumn<int>("toX");
        QTest::addColumn<int>("day"); // -1 the day before, 1 the day after, 0 none
        QTest::newRow("indicator out to the left") << 2 << 2 << -30 << -1;
        QTest::newRow("indicator out to the right") << 998 << 998 << 1040 << 1;
        QTest::newRow("pan a third to the right") << 0 << 400 << 800 << -1;
        QTest::newRow("pan a third to the left") << 0 << 600 << 200 << 1;
        QTest::newRow("short pan") << 0 << 400 << 600 << 0;
    }
    void pullingPastTheDaysEdgeAsksForTheNeighbouringDay()
    {
        QFETCH(int, indicatorX);
        QFETCH(int, fromX);
        QFETCH(int, toX);
        QFETCH(int, day);
        Fixture f;
        f.axis.UpdatePlayIndicator(At(indicatorX));
        QSignalSpy beyond(&f.axis, &VogTimeAxis::sgnProgressBarBeyondOneDay);
        QSignalSpy seek(&f.axis, &VogTimeAxis::sgnPlayIndicatorValueChanged);
        f.mouse.drag(Px(fromX), Px(toX));
        QVERIFY(seek.isEmpty());
        QCOMPARE(f.axis.GetPlayIndicatorTime(), At(indicatorX));
        if (day == 0) {
            QVERIFY(beyond.isEmpty());
            return;
        }
        QCOMPARE(beyond.size(), 1);
        const qint64 dayMs = kDayEnd - kDayBegin;
        QCOMPARE(beyond[0][0].toLongLong(), day < 0 ? kDayBegin - dayMs : kDayEnd);
        QCOMPARE(beyond[0][1].toLongLong(), day < 0 ? kDayBegin : kDayEnd + dayMs);
    }

    void cutAndMaskModesReportTheDraggedRange()
    {
        Fixture f;
        QSignalSpy cut(&f.axis, &VogTimeAxis::sgnCutInterval);
        QSignalSpy mask(&f.axis, &VogTimeAxis::sgnMaskInterval);
        QSignalSpy clicked(&f.axis, &VogTimeAxis::sgnTimeDbClicked);
        f.axis.EnterOperMode(VogTimeAxis::Mode_Cut);
        f.mouse.drag(Px(400), Px(200)); // dragged leftwards: still begin before end
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut[0][0].value<Interval>(), Interval(At(200), At(400)));
        QVERIFY(QMetaType::type("Interval") != QMetaType::UnknownType);
        QCOMPARE(f.axis.GetSelection(), Interval(At(200), At(400)));
        f.mouse.press(Px(600));
        f.mouse.release(Px(600)); // a click chooses nothing
        f.mouse.doubleClick(Px(600)); // and is no playback request here
        QCOMPARE(cut.size(), 1);
        QVERIFY(clicked.isEmpty());
        f.mouse.drag(Px(-50), Px(1200)); // beyond both ends: the whole day
        QCOMPARE(cut.last()[0].value<Interval>(), Interval(kDayBegin, kDayEnd));

        f.axis.EnterOperMode(VogTimeAxis::Mode_Mask);
        f.mouse.drag(Px(10), Px(20));
        QCOMPARE(mask.size(), 1);
        QCOMPARE(mask[0][0].toLongLong(), At(10));
        QCOMPARE(mask[0][1].toLongLong(), At(20));
        QCOMPARE(cut.size(), 2);

        f.axis.ExitOperMode();
        QCOMPARE(f.axis.GetSelection(), Interval());
        f.mouse.drag(Px(10), Px(20)); // a pan now
        QCOMPARE(mask.size(), 1);
    }

    void leavingIsReported()
    {
        Fixture f;
        QSignalSpy left(&f.axis, &VogTimeAxis::sgnMouseLeave);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&f.axis, &leave);
        QCOMPARE(left.size(), 1);
    }

    void zoomKeepsTheViewInsideTheDay()
    {
        Fixture f;
        f.axis.UpdatePlayIndicator(At(500));
        f.axis.SetTimeAxisScale(2);
        QCOMPARE(f.axis.VisibleEnd() - f.axis.VisibleBegin(), (kDayEnd - kDayBegin) / 4);
        QCOMPARE(f.axis.VisibleBegin(), At(500) - (kDayEnd - kDayBegin) / 8);
        QCOMPARE(f.axis.TimeAt(f.axis.PositionOf(At(500))), At(500));
        f.axis.UpdatePlayIndicator(kDayBegin + 1000); // the view follows the played time
        QCOMPARE(f.axis.VisibleBegin(), kDayBegin);
        f.axis.SetTimeAxisScale(99);
        QCOMPARE(f.axis.GetTimeAxisScale(), VogTimeAxis::kMaxScale);
        f.axis.UpdatePlayIndicator(kDayEnd + 5000); // clamped to the day
        QCOMPARE(f.axis.GetPlayIndicatorTime(), kDayEnd);
        QCOMPARE(f.axis.VisibleEnd(), kDayEnd);
    }

    void badRangesAndIntervalsAreRefused()
    {
        Fixture f;
        QVERIFY(!f.axis.Init(kDayEnd, kDayBegin, true));
        QVERIFY(!f.axis.Init(kDayBegin, kDayBegin, true));
        QCOMPARE(f.axis.RangeBegin(), kDayBegin);
        QCOMPARE(f.axis.RangeEnd(), kDayEnd);

        f.axis.InsertTimeInterval(0, Interval(At(30), At(20)));
        QVERIFY(f.axis.TimeList(0).isEmpty());
        f.axis.InsertTimeInterval(0, Interval(At(50), At(60)));
        f.axis.InsertTimeInterval(0, Interval(At(10), At(20)));
        f.axis.InsertTimeInterval(1, Interval(At(70), At(80)));
        QCOMPARE(f.axis.TimeList(0), (QVector<Interval> { Interval(At(10), At(20)), Interval(At(50), At(60)) }));
        f.axis.ClearTimeList(1);
        QVERIFY(f.axis.TimeList(1).isEmpty());
        QCOMPARE(f.axis.TimeList(0).size(), 2);
        f.axis.ClearTimeList(-1);
        QVERIFY(f.axis.TimeList(0).isEmpty());
    }

    void intervalsArePaintedInTheirLevelsColours()
    {
        Fixture f;
        f.axis.InsertLevelColor(0, { QColor(Qt::red), QColor(Qt::blue) });
        f.axis.InsertLevelColor(1, { QColor(Qt::green), QColor(Qt::yellow) });
        f.axis.InsertTimeInterval(0, Interval(At(100), At(200)));
        f.axis.InsertTimeInterval(1, Interval(At(150), At(160))); // a higher level lies on top
        f.axis.InsertIntelligentInterval(0, Interval(At(300), At(320)));
        f.axis.UpdatePlayIndicator(At(700));
        const QImage image = f.axis.grab().toImage();
        const int y = 10; // inside the record band, above the event band
        QCOMPARE(image.pixelColor(120, y), QColor(Qt::red));
        QCOMPARE(image.pixelColor(155, y), QColor(Qt::green));
        QVERIFY(image.pixelColor(250, y) != QColor(Qt::red));
        QCOMPARE(image.pixelColor(310, 16), QColor(Qt::blue));
        QVERIFY(image.pixelColor(310, y) != QColor(Qt::blue));
        QVERIFY(image.pixelColor(700, y) != image.pixelColor(650, y)); // the indicator
        f.axis.ClearTimeList(-1);
        QVERIFY(f.axis.grab().toImage().pixelColor(120, y) != QColor(Qt::red));
    }

    void smallTicksLeaveTheHourLabelsReadable()
    {
        // 1,000 pixels a day: small ticks every 10 min, a label every hour. The tick of 00:10
        // would run through "00:00"; the one of 00:50 lies clear of it.
        Fixture f;
        const QImage image = f.axis.grab().toImage();
        const auto tickPixels = [&image](int x) { // the tick colour in the two columns about x
            int found = 0;
            for (int column = x; column <= x + 1; ++column) {
                for (int y = 0; y < 3; ++y)
                    found += image.pixelColor(column, y) == QColor(120, 124, 130) ? 1 : 0;
            }
            return found;
        };
        QCOMPARE(tickPixels(int(10 * 60000 / kMsPerPixel)), 0); // 00:10, under the text
        QVERIFY(tickPixels(int(50 * 60000 / kMsPerPixel)) > 0); // 00:50, clear of it
    }

    // An hour text is drawn in a size that reads (a 7-pixel "00:00" stayed a faint grey smear
    // whose colon showed as a box), and on a device whose pixels are not the widget's (an image
    // of ratio 1.25, as a screen of 120 dots an inch) every tick stays one device pixel wide.
    void hourTextsReadAndTicksStayOnePixelWide()
    {
        Fixture f;
        f.axis.resize(611, 17); // a till view's row: a label every two hours, a tick every 15 min
        const QImage plain = f.axis.grab().toImage();
        // The rows where the strokes of "00:00" (from x 2, some 26 pixels wide) come near the
        // text's own colour rather than a blend of it with the ground.
        const int ground = QColor(43, 45, 49).lightness();
        const int text = QColor(170, 174, 180).lightness();
        int strokeRows = 0;
        for (int y = 0; y < plain.height(); ++y) {
            bool stroke = false;
            for (int x = 2; x < 28 && !stroke; ++x)
                stroke = plain.pixelColor(x, y).lightness() - ground > (text - ground) * 3 / 4;
            strokeRows += stroke ? 1 : 0;
        }
        QVERIFY2(strokeRows >= 4, qPrintable(QString("strokes on %1 rows").arg(strokeRows)));

        QImage scaled(QSize(611, 17) * 1.25, QImage::Format_RGB32);
        scaled.setDevicePixelRatio(1.25);
        f.axis.render(&scaled);
        // Along the top row only the ticks have the tick colour: each is one column wide.
        QStringList wide;
        int ticks = 0;
        for (int x = 0; x < scaled.width(); ++x) {
            int run = 0;
            while (x < scaled.width() && scaled.pixelColor(x, 0) == QColor(120, 124, 130)) {
                ++run;
                ++x;
            }
            ticks += run > 0 ? 1 : 0;
            if (run > 1)
                wide << QString("%1 pixels at %2").arg(run).arg(x - run);
        }
        QVERIFY2(ticks >= 40, qPrintable(QString::number(ticks)));
        QVERIFY2(wide.isEmpty(), qPrintable("ticks wider than a pixel: " + wide.join(", ")));
    }

    void calendarMarksOnlyDaysThatExist()
    {
        VogGUI::VogDateTimeCalendar calendar;
        QVERIFY(calendar.SetStartRecordDate(2023, 2, 28, true));
        QVERIFY(!calendar.SetStartRecordDate(2023, 2, 29, true));
        QVERIFY(!calendar.SetEndRecordDate(2023, 13, 1, true));
        QVERIFY(calendar.SetEndRecordDate(2024, 2, 29, true));
        QCOMPARE(calendar.StartRecordDates(), QList<QDate> { QDate(2023, 2, 28) });
        QCOMPARE(calendar.EndRecordDates(), QList<QDate> { QDate(2024, 2, 29) });
        QVERIFY(calendar.StartCalendar()->dateTextFormat(QDate(2023, 2, 28)).fontUnderline());
        calendar.SetStartRecordDate(2023, 2, 28, false);
        QVERIFY(calendar.StartRecordDates().isEmpty());
        calendar.ClearRecord();
        QVERIFY(calendar.EndRecordDates().isEmpty());
        QVERIFY(calendar.EndCalendar()->dateTextFormat().isEmpty());
    }

    void calendarPopUpChoosesAWholeDay()
    {
        VogGUI::VogDateTimeCalendar calendar;
        calendar.OnlyShowStartCalendar();
        calendar.SetSelDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
        QCOMPARE(calendar.StartShownMonth(), QDate(2024, 3, 1));
        QSignalSpy shown(&calendar, &VogGUI::VogDateTimeCalendar::SgnCalendarShow);
        QSignalSpy month(&calendar, &VogGUI::VogDateTimeCalendar::SgnEndYearMonthChanged);
        QList<QDateTime> queries; // a reference argument: QSignalSpy cannot hold it
        connect(&calendar, &VogGUI::VogDateTimeCalendar::SgnQueryRecord, this,
            [&queries](QDateTime &time) { queries.append(time); });
        calendar.click();
        QCOMPARE(shown.size(), 1);
        QVERIFY(calendar.isVogCalendarExVisible());
        calendar.StartCalendar()->showNextMonth();
        QCOMPARE(month.size(), 1);
        QCOMPARE(month[0][0].toInt(), 2024);
        QCOMPARE(month[0][1].toInt(), 4);
        QCOMPARE(calendar.EndShownMonth(), QDate(2024, 4, 1));
        emit calendar.StartCalendar()->clicked(QDate(2024, 4, 9));
        QCOMPARE(queries, QList<QDateTime> { QDateTime(QDate(2024, 4, 9), QTime(0, 0)) });
        QVERIFY(!calendar.isVogCalendarExVisible());
        QDateTime begin;
        QDateTime end;
        calendar.DateTimeRange(begin, end);
        QCOMPARE(end, QDateTime(QDate(2024, 4, 9), QTime(23, 59, 59)));
    }
};

QTEST_MAIN(TestTimeAxis)
#include "test_time_axis.moc"
