/*
 * Tests the strip of a month's days and the row around it, from the number of cells to the painted
 * pixels. A date given to the row makes the strip's cells; they get their rectangles, and the
 * date's day is chosen, when the delayed layout runs. A choice then goes from the strip's signal
 * through the row to the time bar, but only if the strip's notify flag was armed. Tests on a bare
 * strip run the layout by hand, while those on a shown row wait for it.
 */
#include "VideoWnd/CalendarBar.h"
#include "VideoWnd/CalendarWidget.h"
#include "VogGUI/VogDateTimeCalendar.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A strip laid out at a known width, as it is once its 100-ms resize has run.
struct Strip
{
    CalendarBar bar;
    Strip(const QDate &date, int width = 500)
    {
        bar.setSmallScreen(false);
        bar.resize(width, 30);
        bar.setDate(date);
        // Runs the layout at once and comes last: the cells made for the date have no rectangles
        // before it.
        bar.resizeSlot();
    }
};

// What the strip chose and what the row told the time bar, from a given moment on.
struct Trace
{
    QStringList items;
    QStringList days;
    // The connections last as long as the row, not the Trace, and hold a pointer to it, so a Trace
    // must outlive the last announcement of its row. An item reads "2 03" (index, then text), a
    // day "2024-05-03T00:00:00".
    explicit Trace(CalendarWidget &row)
    {
        QObject::connect(row.Bar(), &CalendarBar::currentItemChanged, &row,
            [this](int index, const QString &item) { items << QStringLiteral("%1 %2").arg(index).arg(item); });
        QObject::connect(&row, &CalendarWidget::sgncalendarBarTimeChanged, &row,
            [this](const QDateTime &date) { days << date.toString(Qt::ISODate); });
    }
};

// Each colour fills one channel only, so blended text pixels can still be told apart by their
// channels.
const QRgb kNormal = qRgb(255, 0, 0);
const QRgb kFuture = qRgb(0, 0, 255);
const QRgb kMarker = qRgb(0, 255, 0);
} // namespace

class TestCalendarBar : public QObject
{
    Q_OBJECT
private slots:
    void monthGivesItsDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("days");
        QTest::newRow("February 2000, divisible by 400") << QDate(2000, 2, 10) << 29;
        QTest::newRow("February 2024") << QDate(2024, 2, 1) << 29;
        QTest::newRow("February 2100, divisible by 100") << QDate(2100, 2, 28) << 28;
        QTest::newRow("February 2023") << QDate(2023, 2, 1) << 28;
        QTest::newRow("April") << QDate(2024, 4, 30) << 30;
        QTest::newRow("November") << QDate(2024, 11, 2) << 30;
        QTest::newRow("December") << QDate(2024, 12, 31) << 31;
    }
    void monthGivesItsDays()
    {
        QFETCH(QDate, date);
        QFETCH(int, days);
        CalendarWidget row;
        row.SetDate(date);
        const auto &cells = row.Bar()->items();
        QCOMPARE(int(cells.size()), days);
        QCOMPARE(cells.front().text, QString("01"));
        QCOMPARE(cells.at(8).text, QString("09"));
        QCOMPARE(cells.back().text, QString::number(days));
        // The texts are joined with semicolons, one fewer than there are days: 28 for 29 days.
        QCOMPARE(row.Bar()->getItems().count(';'), days - 1);
        QCOMPARE(row.GetDate(), date);
        QCOMPARE(
            row.findChild<QLabel *>("monthLabel")->text(), QString::number(date.month()) + QString::fromUtf8("月"));
        QCOMPARE(row.Calendar()->text(), date.toString("yyyy.MM.dd"));
    }

    // The first cell starts at x 10, so n cells of width w end at 10 + n * w. For 31 days on 1050
    // px, 33 px cells end at 1033 and fit; on 500 px, cells of 16 would end at 506, so they stay
    // at 15 and end at 475.
    void cellsShareTheStrip_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cellWidth");
        // A 31-day month's cells are a pixel wider where the 31st still ends inside the strip.
        QTest::newRow("31 days on 1050 px, one wider") << QDate(2024, 1, 1) << 1050 << 33;
        QTest::newRow("31 days on 500 px, one wider would end at 506") << QDate(2024, 1, 1) << 500 << 15;
        QTest::newRow("31 days on 590 px, one wider would end at 599") << QDate(2024, 12, 1) << 590 << 18;
        QTest::newRow("31 days on 1000 px, one wider would end at 1002") << QDate(2024, 3, 1) << 1000 << 31;
        QTest::newRow("30 days on 500 px") << QDate(2024, 6, 1) << 500 << 15;
        QTest::newRow("28 days on 500 px") << QDate(2023, 2, 1) << 500 << 16;
    }
    // Every row's date is the 1st of its month, which is why index 0 and "01" are expected
    // whatever the width.
    void cellsShareTheStrip()
    {
        QFETCH(QDate, date);
        QFETCH(int, width);
        QFETCH(int, cellWidth);
        Strip s(date, width);
        const auto &cells = s.bar.items();
        QCOMPARE(cells.front().rect, QRectF(10, 0, cellWidth, 30));
        QCOMPARE(cells.back().rect, QRectF(cellWidth * (int(cells.size()) - 1) + 10, 0, cellWidth, 30));
        // QRectF::right() is x plus width, the true edge, not one pixel less as with QRect.
        QVERIFY2(cells.back().rect.right() <= width, qPrintable(QString::number(cells.back().rect.right())));
        // The resize chose the date's day, silently.
        QCOMPARE(s.bar.getCurrentIndex(), 0);
        QCOMPARE(s.bar.getCurrentItem(), QString("01"));
    }

    // The notify flag works once: a press or armNotify() sets it, and the next choice that finds a
    // cell announces itself and clears it. Index and date follow a choice whether or not it is
    // announced.
    void onlyAnArmedSelectionIsAnnounced()
    {
        Strip s(QDate(2024, 1, 15));
        QSignalSpy changed(&s.bar, &CalendarBar::currentItemChanged);
        QSignalSpy pressed(&s.bar, &CalendarBar::mousePreseeed);

        // Nothing has armed the flag yet, so this move and the three after it change the day
        // without a signal.
        s.bar.setCurrentIndex(4);
        QCOMPARE(s.bar.getCurrentItem(), QString("05"));
        QCOMPARE(s.bar.getDate(), QDate(2024, 1, 5));
        s.bar.moveNext();
        s.bar.moveLast();
        s.bar.setCurrentItem("12");
        QCOMPARE(s.bar.getDate(), QDate(2024, 1, 12));
        QVERIFY(changed.isEmpty());

        // Out of range, a text no cell has, or before the day is known: nothing moves.
        s.bar.moveTo(-1);
        // January's indices run from 0 to 30, so 31 is the first one past the end.
        s.bar.moveTo(31);
        s.bar.moveTo(QString("32"));
        QCOMPARE(s.bar.getCurrentIndex(), 11);

        // A press beside every cell only tells of the press, and leaves the flag armed.
        QTest::mousePress(&s.bar, Qt::LeftButton, {}, QPoint(3, 15));
        QCOMPARE(pressed.size(), 1);
        QVERIFY(changed.isEmpty());
        QCOMPARE(s.bar.getCurrentIndex(), 11);
        s.bar.setCurrentIndex(2);
        QCOMPARE(changed.takeFirst(), (QList<QVariant> { 2, QString("03") }));
        // The announcement for index 2 used up the flag, so this step back stays silent.
        s.bar.movePrevious();
        QVERIFY(changed.isEmpty());

        // The point is x = 10 + 144 + 5 = 159. Cells are 15 px wide at this width, so index 9
        // covers 145 to 160 and the press lands just inside the 10th's right edge; a change of
        // strip width or margin moves it to another day.
        QTest::mousePress(&s.bar, Qt::LeftButton, {}, QPoint(10 + 16 * 9 + 5, 15));
        QCOMPARE(pressed.size(), 2);
        QCOMPARE(changed.takeFirst(), (QList<QVariant> { 9, QString("10") }));
        QCOMPARE(s.bar.getDate(), QDate(2024, 1, 10));

        // New cells have no place until the strip is laid out again: a choice finds none of them.
        s.bar.armNotify();
        s.bar.setItems("01;02;;04");
        // The empty text between two semicolons makes a cell too.
        QCOMPARE(int(s.bar.items().size()), 4);
        s.bar.setCurrentItem("02");
        s.bar.setCurrentIndex(1);
        QVERIFY(changed.isEmpty());
        QCOMPARE(s.bar.getDate(), QDate(2024, 1, 10));
        // A choice that finds no cell does not use up the flag.
        QVERIFY(s.bar.isNotifyArmed());
    }

    // Going forward lands on the 1st and going back on the last day of the month, whatever day was
    // chosen before. The rows cross the year in both directions and reach February in a leap and a
    // common year.
    void monthButtonsChooseADayLater_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("to");
        QTest::newRow("next from 31 January") << QDate(2024, 1, 31) << "nextBtn" << QDate(2024, 2, 1);
        QTest::newRow("next from December") << QDate(2024, 12, 15) << "nextBtn" << QDate(2025, 1, 1);
        QTest::newRow("previous from 1 March, leap") << QDate(2024, 3, 1) << "previousBtn" << QDate(2024, 2, 29);
        QTest::newRow("previous from 1 March") << QDate(2023, 3, 1) << "previousBtn" << QDate(2023, 2, 28);
        QTest::newRow("previous from January") << QDate(2024, 1, 31) << "previousBtn" << QDate(2023, 12, 31);
    }
    // A month button changes the row's date and label at once. The strip's choice, and with it the
    // announcement to the time bar, follows with the delayed layout, so the test checks before and
    // after it.
    void monthButtonsChooseADayLater()
    {
        QFETCH(QDate, from);
        QFETCH(QString, button);
        QFETCH(QDate, to);
        CalendarWidget row;
        row.resize(800, 30);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        Trace trace(row);

        // The time bar setting the day is not a choice: nothing is announced.
        row.SetDate(from);
        QTRY_COMPARE(row.Bar()->getCurrentIndex(), from.day() - 1);
        // Outlasts the strip's 100 ms delay, so an announcement that came late would be caught as
        // well.
        QTest::qWait(150);
        QCOMPARE(trace.items + trace.days, QStringList());

        emit row.findChild<QPushButton *>(button)->pressed();
        QCOMPARE(row.GetDate(), to);
        QCOMPARE(row.findChild<QLabel *>("monthLabel")->text(), QString::number(to.month()) + QString::fromUtf8("月"));
        QCOMPARE(trace.items + trace.days, QStringList()); // the strip chooses 100 ms later
        QTRY_COMPARE(trace.days, QStringList { QDateTime(to, QTime(0, 0)).toString(Qt::ISODate) });
        // The text is padded to two digits: 1 February gives "0 01" and 29 February "28 29".
        QCOMPARE(
            trace.items, QStringList { QStringLiteral("%1 %2").arg(to.day() - 1).arg(to.day(), 2, 10, QChar('0')) });
        QCOMPARE(row.Bar()->getCurrentIndex(), to.day() - 1);
        QCOMPARE(row.Calendar()->text(), to.toString("yyyy.MM.dd"));
        QDateTime begin, end;
        row.Calendar()->DateTimeRange(begin, end);
        QCOMPARE(begin, QDateTime(to, QTime(0, 0)));
        QCOMPARE(end, QDateTime(to, QTime(23, 59, 59)));
    }

    void pressedDayIsSearched()
    {
        CalendarWidget row;
        row.resize(800, 30);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        row.SetDate(QDate(2024, 5, 20));
        // Index 19 is the 20th. Once it is chosen the strip has been laid out, and its cells have
        // rectangles to aim at.
        QTRY_COMPARE(row.Bar()->getCurrentIndex(), 19);
        QSignalSpy pressed(&row, &CalendarWidget::sgnTimerBarPressed);
        Trace trace(row);
        const QRectF third = row.Bar()->items().at(2).rect;
        QTest::mousePress(row.Bar(), Qt::LeftButton, {}, third.center().toPoint());
        // No waiting from here on: the press arms the flag, chooses the day and reaches the time
        // bar before mousePress returns.
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(trace.items, QStringList { "2 03" });
        QCOMPARE(trace.days, QStringList { "2024-05-03T00:00:00" });
        QCOMPARE(row.GetDate(), QDate(2024, 5, 3));
    }

    void daysToComeAreGreyedOut_data()
    {
        QTest::addColumn<QDate>("date");
        const QDate today = QDate::currentDate();
        // addMonths and addYears cut the day to the month's length (31 March less a month is the
        // last of February), so each row holds a valid date on whatever day the test runs.
        QTest::newRow("previous month") << today.addMonths(-1);
        QTest::newRow("this month") << today;
        QTest::newRow("next month") << today.addMonths(1);
        QTest::newRow("same month next year") << today.addYears(1);
        QTest::newRow("same month last year") << today.addYears(-1);
    }
    // Paints the strip in pure colours and looks in each cell for text of the normal or the future
    // colour.
    void daysToComeAreGreyedOut()
    {
        QFETCH(QDate, date);
        Strip s(date, 800);
        s.bar.setBgColorStart(Qt::black);
        s.bar.setBgColorEnd(Qt::black);
        s.bar.setBarColorStart(kMarker);
        s.bar.setBarColorEnd(kMarker);
        s.bar.setTextNormalColor(kNormal);
        // The same as the normal colour, so the chosen day needs no case of its own below.
        s.bar.setTextSelectColor(kNormal);
        s.bar.setTextFutureColor(kFuture);
        // RGB32 pixels are opaque, so they compare directly with qRgb values.
        const QImage image = s.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QDate today = QDate::currentDate();
        const auto &cells = s.bar.items();
        for (int i = 0; i < int(cells.size()); ++i) {
            bool normal = false;
            bool future = false;
            const QRect cell = cells[i].rect.toRect();
            // Below the marker's top half, where only the text is.
            for (int y = 8; y < 24; ++y) {
                // Leaves out the outermost pixel columns, where a neighbour's text could reach in.
                for (int x = cell.left() + 1; x < cell.right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Over black, text covering half a pixel or more passes. Over the green marker
                    // it must cover about three quarters, as green has to drop below 64.
                    normal |= qRed(pixel) > 128 && qGreen(pixel) < 64;
                    future |= qBlue(pixel) > 128 && qGreen(pixel) < 64;
                }
            }
            // Today itself is not a day to come.
            const bool toCome = QDate(date.year(), date.month(), i + 1) > today;
            // Exactly one of the two colours must turn up in a cell; finding both or neither
            // fails.
            QVERIFY2(future == toCome && normal != toCome, qPrintable(cells[i].text));
        }
        // The round marker sits under the chosen day only, from the first paint on.
        const int chosen = date.day() - 1;
        // Any cell but the chosen one will do: the first, or the second when the 1st is chosen.
        const int other = chosen == 0 ? 1 : 0;
        // y 6 lies above the rows scanned for text, so the marker's plain colour is expected here.
        QCOMPARE(image.pixel(QPointF(cells.at(chosen).rect.center().x(), 6).toPoint()), kMarker);
        QCOMPARE(image.pixel(QPointF(cells.at(other).rect.center().x(), 6).toPoint()), qRgb(0, 0, 0));
    }

    void rowColoursAndFlatStrip()
    {
        CalendarWidget row;
        CalendarBar *bar = row.Bar();
        QCOMPARE(bar->getTextFutureColor(), QColor("#a0a2a4"));
        QCOMPARE(bar->getTextNormalColor(), QColor("#2E2C2C"));
        QCOMPARE(bar->getTextSelectColor(), QColor(Qt::white));
        QCOMPARE(bar->getBgColorStart(), QColor(Qt::white));
        QCOMPARE(bar->getBarColorStart(), QColor("#2b58f9")); // no deployment file: the base program

        CalendarBar strip;
        const QColor bgEnd = strip.getBgColorEnd();
        const QColor barEnd = strip.getBarColorEnd();
        // Flat ends both gradients in their start colours; switching it off has to bring the
        // earlier end colours back, which is why they are read first.
        strip.setFlat(true);
        QCOMPARE(strip.getBgColorEnd(), strip.getBgColorStart());
        QCOMPARE(strip.getBarColorEnd(), strip.getBarColorStart());
        strip.setFlat(false);
        QCOMPARE(strip.getBgColorEnd(), bgEnd);
        QCOMPARE(strip.getBarColorEnd(), barEnd);
        QCOMPARE(strip.sizeHint(), QSize(500, 30));
        QCOMPARE(strip.minimumSizeHint(), QSize(30, 30));
    }

    // Of the six calls only 3 May leaves a mark: the 4th is taken back, two fall in another month
    // or year, and May has no 32nd.
    void recordMarksOnlyInTheCalendarsMonth()
    {
        CalendarWidget row;
        row.SetDate(QDate(2024, 5, 10));
        row.SetRecordDate(2024, 5, 3, true);
        row.SetRecordDate(2024, 5, 4, true);
        row.SetRecordDate(2024, 5, 4, false);
        row.SetRecordDate(2024, 6, 3, true);
        row.SetRecordDate(2023, 5, 3, true);
        row.SetRecordDate(2024, 5, 32, true);
        QCOMPARE(row.Calendar()->StartRecordDates(), QList<QDate> { QDate(2024, 5, 3) });
        row.ClearRecord();
        QVERIFY(row.Calendar()->StartRecordDates().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code must be
// included below.
QTEST_MAIN(TestCalendarBar)
#include "test_calendar_bar.moc"
