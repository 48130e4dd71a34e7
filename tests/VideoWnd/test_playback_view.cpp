// The playback view's layouts: where the panes, the tool bar and the record time bar go, and the
// tool-bar mode a selected pane asks for.

#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "VogGUI/VogGui.h"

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

    // The tool-bar mode a started playback asks for: the form's own, else by access source.
    void playbackStartMode_data()
    {
        QTest::addColumn<int>("form"); // 0 page view, 1 dialog, 3 compact
        QTest::addColumn<int>("menuModule");
        QTest::addColumn<int>("accessSource");
        QTest::addColumn<int>("mode");
        QTest::newRow("dialog") << 1 << 12 << 2 << 8;
        QTest::newRow("compact") << 3 << 12 << 2 << 11;
        QTest::newRow("logistics") << 0 << 12 << 2 << 12;
        QTest::newRow("gateway 2") << 0 << 1 << 2 << 100;
        QTest::newRow("gateway 3") << 0 << 1 << 3 << 101;
        QTest::newRow("device") << 0 << 1 << 0 << 1;
    }

    void playbackStartMode()
    {
        QFETCH(int, form);
        QFETCH(int, menuModule);
        QFETCH(int, accessSource);
        QFETCH(int, mode);
        std::unique_ptr<RecordManager> view;
        if (form == 3) {
            view.reset(new RecordManager(nullptr, nullptr));
            view->InitEmbedded(2);
        } else {
            view.reset(new RecordManager(nullptr, nullptr, 1));
            if (form == 1)
                view->SetDialogMode();
        }
        view->CreatePlayWnds(4, false);
        view->SetMenuModule(menuModule);
        PlayWndInfo info = view->GetPlayWndInfo(1);
        info.accessSource = accessSource;
        info.deviceId = "D";
        view->SetPlayWndInfo(1, info);
        QSignalSpy modes(view.get(), &VideoManager::sgnSetMode);
        QSignalSpy ptzDisabled(view.get(), &VideoManager::sgnSetPtzDisabled);
        view->OnPlaybackSuccess(1);
        QVERIFY(!modes.isEmpty());
        QCOMPARE(modes.last().first().toInt(), mode);
        QCOMPARE(view->GetPlayWndInfo(1).playKind, 1);
        QCOMPARE(view->GetActiveWnd(), 1);
        QVERIFY(view->GetIndicatorTimer()->isActive());
        QCOMPARE(view->GetIndicatorTimer()->interval(), 1000);
        // No PTZ while the active pane plays back.
        QVERIFY(!ptzDisabled.isEmpty());
        QCOMPARE(ptzDisabled.last().first().toBool(), true);
    }

    // Button 16 asks first; 23 unfolds the shop inspection's time bar and folds it again, going
    // back to live video; 14 and 15 skip nothing on a paused pane.
    void toolBarButtons()
    {
        QWidget top;
        top.resize(800, 900);
        RecordManager *view = new RecordManager(&top, nullptr, 14);
        view->CreatePlayWnds(4, false);
        view->setGeometry(0, 0, 800, 600);
        top.show();
        QSignalSpy circle(view, &RecordManager::sgnRecordConverToCircle);
        VogGUI::sim::ClearShownBoxes();
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
        emit view->GetPlaybar()->sgnButtonClicked(16);
        QCOMPARE(circle.count(), 0);
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
        QCOMPARE(VogGUI::sim::ShownBoxes().first().title, QString("Notice"));
        QCOMPARE(VogGUI::sim::ShownBoxes().first().text,
            QString("this will go to Round robin view,would you like to continue"));
        QCOMPARE(VogGUI::sim::ShownBoxes().first().buttons, 1024 | 8192);
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        emit view->GetPlaybar()->sgnButtonClicked(16);
        QCOMPARE(circle.count(), 1);

        QRecordTimeProgress *bar = view->GetTimeProgress();
        QVERIFY(bar->isHidden());
        PlayWndInfo info = view->GetPlayWndInfo(0);
        info.deviceId = "D";
        view->SetPlayWndInfo(0, info);
        view->SelectFirstWnd();
        emit view->GetPlaybar()->sgnButtonClicked(23);
        QVERIFY(view->IsTimeBarExpanded());
        QCOMPARE(view->geometry(), QRect(0, 0, 800, 730));
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->y(), 729 - 130);
        QCOMPARE(view->GetPlaybar()->geometry(), QRect(0, 729 - 170, 800, 41));
        // Folding it goes back to live video on the panes with a device: the active one gets its
        // PTZ back.
        QSignalSpy ptzDisabled(view, &VideoManager::sgnSetPtzDisabled);
        emit view->GetPlaybar()->sgnButtonClicked(23);
        QVERIFY(!view->IsTimeBarExpanded());
        QCOMPARE(view->geometry(), QRect(0, 0, 800, 600));
        QVERIFY(bar->isHidden());
        QCOMPARE(ptzDisabled.count(), 1);
        QCOMPARE(ptzDisabled.first().first().toBool(), false);
    }

    // A day picked in the calendar: the pane's store is emptied and the row shows that day; a
    // future day is refused without a query, and so is any day for a pane without a camera, which
    // says so.
    void calendarPicksAndRecordSource()
    {
        RecordManager view(nullptr, nullptr, 1);
        view.CreatePlayWnds(4, false);
        PlayWndInfo info = view.GetPlayWndInfo(0);
        info.deviceId = "D";
        info.channel = 1;
        info.token = "t";
        info.recordSource = 0;
        info.recordMap.insert(QDate::currentDate(), {});
        view.SetPlayWndInfo(0, info);
        VogGUI::sim::ClearNotifications();
        const QDate tomorrow = QDate::currentDate().addDays(1);
        view.OnCalendarBarTimeChanged(0, QDateTime(tomorrow, QTime(0, 0)));
        QVERIFY(view.GetPlayWndInfo(0).recordMap.isEmpty());
        QCOMPARE(VogGUI::sim::Notifications().size(), 1);
        QCOMPARE(VogGUI::sim::Notifications().first().first, QString("No Video Record"));
        VogGUI::VogTimeAxis *axis = view.GetTimeProgress()->GetTimeAxis(0);
        QCOMPARE(axis->RangeBegin(), QDateTime(tomorrow, QTime(0, 0)).toMSecsSinceEpoch());
        QCOMPARE(axis->RangeEnd(), QDateTime(tomorrow, QTime(23, 59, 59)).toMSecsSinceEpoch());

        VogGUI::sim::ClearNotifications();
        const QDate yesterday = QDate::currentDate().addDays(-1);
        view.OnCalendarBarTimeChanged(1, QDateTime(yesterday, QTime(0, 0)));
        QCOMPARE(VogGUI::sim::Notifications().size(), 1);
        QCOMPARE(VogGUI::sim::Notifications().first().first,
            QString("The chosen pane shows no camera: open one in it, then pick the day again."));
        QVERIFY(view.GetPlayWndInfo(1).queryList.isEmpty());
        QCOMPARE(view.GetTimeProgress()->GetTimeAxis(1)->RangeBegin(),
            QDateTime(yesterday, QTime(0, 0)).toMSecsSinceEpoch());

        // Button 11 flips the active pane between device and cloud recordings.
        view.SelectFirstWnd();
        emit view.GetPlaybar()->sgnButtonClicked(11);
        QCOMPARE(view.GetPlayWndInfo(0).recordSource, 1);
        emit view.GetPlaybar()->sgnButtonClicked(11);
        QCOMPARE(view.GetPlayWndInfo(0).recordSource, 0);
    }

    // A record-linked view's pane: another channel forgets the queries in flight.
    void recordLinkInfo()
    {
        RecordManager view(nullptr, nullptr, 1);
        PlayWndInfo info;
        info.deviceId = "D";
        info.channel = 1;
        info.queryList = { 3, 4 };
        view.SetPlayWndInfo(2, info);
        RecordLinkInfo link;
        link.deviceId = "D";
        link.channel = 1;
        link.time = "2026-03-10 08:30:00";
        link.channelName = "Till";
        link.deviceName = "NVR";
        link.recordSource = 1;
        view.SetRecordLinkInfo(2, link, "tok");
        QCOMPARE(view.GetPlayWndInfo(2).queryList, QList<int>({ 3, 4 }));
        link.channel = 2;
        view.SetRecordLinkInfo(2, link, "tok");
        const PlayWndInfo linked = view.GetPlayWndInfo(2);
        QVERIFY(linked.queryList.isEmpty());
        QCOMPARE(linked.channel, 2);
        QCOMPARE(linked.token, QString("tok"));
        QCOMPARE(linked.channelName, QString("Till"));
        QCOMPARE(linked.recordSource, 1);
        QCOMPARE(linked.definitionMode, 1);
        QCOMPARE(linked.recordTime, QDateTime(QDate(2026, 3, 10), QTime(8, 30)));
    }
};

QTEST_MAIN(TestPlaybackView)
#include "test_playback_view.moc"
