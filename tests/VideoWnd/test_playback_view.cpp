// The playback view's layouts: where the panes, the tool bar and the record time bar go, and the
// tool-bar mode a selected pane asks for.

#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogDateTimeCalendar.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestPlaybackView : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data()
    {
        QTest::addColumn<int>("form"); // 0 page view, 1 dialog, 2 bare, 3 compact, 4 shop inspection
        QTest::addColumn<int>("paneHeight");
        QTest::addColumn<QRect>("toolBar");
        QTest::addColumn<QRect>("timeBar"); // null: hidden
        // An 800 x 600 view: bottom edge 599.
        QTest::newRow("page") << 0 << 460 - 3 << QRect(0, 459, 800, 41) << QRect(0, 499, 800, 100);
        QTest::newRow("dialog") << 1 << 560 - 3 << QRect(0, 559, 800, 41) << QRect();
        QTest::newRow("bare") << 2 << 560 - 3 << QRect(0, 542, 800, 40) << QRect();
        QTest::newRow("compact") << 3 << 543 - 3 << QRect(0, 542, 800, 40) << QRect(0, 582, 800, 17);
        QTest::newRow("shop inspection") << 4 << 560 - 3 << QRect(0, 559, 800, 41) << QRect();
    }

    void layouts()
    {
        QFETCH(int, form);
        QFETCH(int, paneHeight);
        QFETCH(QRect, toolBar);
        QFETCH(QRect, timeBar);
        std::unique_ptr<RecordManager> view;
        if (form == 2 || form == 3) {
            view.reset(new RecordManager(nullptr, nullptr));
            view->InitEmbedded(form == 2 ? 1 : 2);
        } else {
            view.reset(new RecordManager(nullptr, nullptr, form == 4 ? 14 : 1));
            if (form == 1)
                view->SetDialogMode();
        }
        view->resize(800, 600);
        view->UpdateLayout(true);
        QCOMPARE(view->GetVideoAreaRect(true), QRectF(1, 1, 798, paneHeight));
        QCOMPARE(view->GetPlaybar()->geometry(), toolBar);
        QRecordTimeProgress *bar = view->GetTimeProgress();
        QVERIFY(bar);
        QCOMPARE(bar->isHidden(), timeBar.isNull());
        // The bar keeps its own minimum height (its calendar and four rows) when the slot is lower.
        if (!timeBar.isNull())
            QCOMPARE(
                bar->geometry(), QRect(timeBar.topLeft(), QSize(800, qMax(timeBar.height(), bar->minimumHeight()))));
        // Without the tool bar the panes take the whole view.
        QCOMPARE(view->GetVideoAreaRect(false), QRectF(1, 1, 798, 597));
    }

    // A pane never played shows today in the calendar and asks for the idle mode.
    void selectingAPaneWithoutPlayer()
    {
        RecordManager view(nullptr, nullptr, 1);
        QSignalSpy modes(&view, &VideoManager::sgnSetMode);
        view.SetPlayWndInfo(3, PlayWndInfo());
        view.GetTimeProgress()->SetCalendarDate(QDateTime(QDate(2020, 5, 5), QTime(8, 0)));
        emit view.sgnPlayWndSeclect(3);
        QCOMPARE(view.GetTimeProgress()->GetSelectedWindow(), 3);
        QCOMPARE(view.GetTimeProgress()->GetCalendarDate(), QDate::currentDate());
        QCOMPARE(modes.count(), 1);
        QCOMPARE(modes.first().first().toInt(), 3);
        // A pane without a play record changes no mode.
        emit view.sgnPlayWndSeclect(9);
        QCOMPARE(modes.count(), 1);
    }

    // A "1" at position k marks day k + 1; a bitmap longer than its month marks only real days.
    void monthBitmapMarksDays()
    {
        RecordManager view(nullptr, nullptr, 1);
        QRecordTimeProgress *bar = view.GetTimeProgress();
        const QDate shown = bar->GetCalendar()->Calendar()->StartShownMonth();
        MediaParam bitmap;
        bitmap.type = 7;
        bitmap.year = shown.year();
        bitmap.month = shown.month();
        bitmap.monthBitmap = "001" + std::string(size_t(shown.daysInMonth() - 4), '0') + "1" + "1111";
        view.OnQueryRecordBitmap(bitmap);
        const QList<QDate> marks = bar->GetCalendar()->Calendar()->StartRecordDates();
        QCOMPARE(QSet<QDate>(marks.begin(), marks.end()),
            QSet<QDate>(
                { QDate(shown.year(), shown.month(), 3), QDate(shown.year(), shown.month(), shown.daysInMonth()) }));
    }
};

QTEST_MAIN(TestPlaybackView)
#include "test_playback_view.moc"
