// The message ball's menu on its own: the counts it shows and keeps, the rows the permissions
// allow, what its switches report, the pages its rows open (and the windows that make way for
// them), and its fade after the mouse has left.

#include "TempProgramFolder.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "VogGUI/Sim.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Drives the one menu instance through its setters, clicks and hand-sent events, then checks the
// label texts, emitted signals, window flags, visibility and opacity that result. The test
// functions reach the menu through Menu() and its widgets through Child(), which looks them up by
// object name. Qt Test runs cleanup() after each test function and each data row, so the instance
// is released every time and no counts, switches or permissions carry over. The temporary folder
// is made once, before the first test, and outlives those instances.
class TestAlarmMenu : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempProgramFolder> m_folder;

    static CAlarmMenuDlg *Menu() { return CAlarmMenuDlg::GetInstance(); }
    // The name must match the object name and T the widget's type: findChild returns null
    // otherwise, and the callers use the result directly.
    template <typename T = QWidget> static T *Child(const char *name) { return Menu()->findChild<T *>(name); }

private slots:
    void initTestCase() { m_folder.reset(new TempProgramFolder()); }

    void cleanup()
    {
        CAlarmMenuDlg::ReleaseInstance();
        // The permission test reads the last notification, so none may remain from an earlier
        // test.
        VogGUI::sim::ClearNotifications();
    }

    void countsShowCappedButKeepTheirValues_data()
    {
        QTest::addColumn<QList<int>>("counts"); // alarm, event, reform
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("unread");
        QTest::newRow("above the cap") << QList<int> { 120, 5, 0 } << QStringList { "99+", "5", "0" } << true;
        // The edges of the range: -3 shows as "0", 99 still shows in full and 100 is the first to
        // become "99+".
        QTest::newRow("at the cap and negative")
            << QList<int> { -3, 99, 100 } << QStringList { "0", "99", "99+" } << true;
        // A negative count does not make the menu unread, just as zero does not.
        QTest::newRow("nothing unread") << QList<int> { 0, -1, 0 } << QStringList { "0", "0", "0" } << false;
    }
    void countsShowCappedButKeepTheirValues()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, texts);
        QFETCH(bool, unread);
        Menu()->SetUnreadNum(counts[0], counts[1], counts[2]);
        QCOMPARE(
            QStringList({ Menu()->AlarmCountText(), Menu()->EvaluateCountText(), Menu()->RectifyCountText() }), texts);
        const QMap<QString, int> map = Menu()->GetUnreadMsgMap();
        // The map holds the raw numbers, not the label texts: the first row gives back 120
        // although its label says "99+", and the second gives back -3.
        QCOMPARE(map, (QMap<QString, int> { { "alarm", counts[0] }, { "event", counts[1] }, { "reform", counts[2] } }));
        QCOMPARE(Menu()->HasUnreadMessages(), unread);
        // The skin marks the counts waiting to be read.
        QCOMPARE(Child<QLabel>("alarmNumLab")->property("unread").toBool(), counts[0] > 0);
    }

    void permissionsChooseTheRows_data()
    {
        QTest::addColumn<bool>("infoCentre");
        QTest::addColumn<bool>("inspection");
        QTest::newRow("none") << false << false;
        QTest::newRow("information centre") << true << false;
        QTest::newRow("inspection") << false << true;
        QTest::newRow("both") << true << true;
    }
    void permissionsChooseTheRows()
    {
        QFETCH(bool, infoCentre);
        QFETCH(bool, inspection);
        Menu()->SetPermissions(infoCentre, inspection);
        // isHidden() reads the row's own flag. The menu is not shown in this test, so isVisible()
        // would be false for every row whatever the permissions.
        QCOMPARE(!Child("widget_3")->isHidden(), infoCentre);
        QCOMPARE(!Child("widget_4")->isHidden(), infoCentre);
        QCOMPARE(!Child("widget_6")->isHidden(), inspection);
    }

    void switchesReportAndExplainThemselves()
    {
        CAlarmMenuDlg *menu = Menu();
        QSignalSpy autoHide(menu, &CAlarmMenuDlg::sgnAutoHide);
        QSignalSpy onTop(menu, &CAlarmMenuDlg::sgnShowOnTop);
        QSignalSpy sound(menu, &CAlarmMenuDlg::sgnAlarmSound);
        QSignalSpy link(menu, &CAlarmMenuDlg::sgnAlarmLink);
        auto *edge = Child<QCheckBox>("AutoHideChk");
        // A tooltip names what the next click will do: "open" while the switch is off, "close"
        // while it is on.
        QCOMPARE(edge->toolTip(), QString("open edge concealment"));
        QCOMPARE(Child("hideBtn")->toolTip(), QString("hide"));

        // Only the switches that change report, with their new state.
        menu->SetCheckStates(true, false, true, false);
        QCOMPARE(autoHide.count(), 1);
        QCOMPARE(autoHide.at(0).at(0).toBool(), true);
        QCOMPARE(sound.count(), 1);
        // These two switches were already off and were set to off again, so neither signal may
        // fire.
        QCOMPARE(onTop.count() + link.count(), 0);
        QCOMPARE(edge->toolTip(), QString("close edge concealment"));
        QCOMPARE(Child("soundChk")->toolTip(), QString("close alarm sound"));
        QCOMPARE(Child("topChk")->toolTip(), QString("open Top level dispaly"));

        Child<QCheckBox>("linkChk")->click();
        QCOMPARE(link.count(), 1);
        QCOMPARE(link.at(0).at(0).toBool(), true);
        QCOMPARE(Child("linkChk")->toolTip(), QString("close alarm link"));
        edge->click();
        // SetCheckStates already recorded one signal with true, so the click's own report is the
        // last entry.
        QCOMPARE(autoHide.last().at(0).toBool(), false);
        QCOMPARE(edge->toolTip(), QString("open edge concealment"));
    }

    void onTopShowsTheMenuAgainExceptTheFirstTime()
    {
        CAlarmMenuDlg *menu = Menu();
        QSignalSpy onTop(menu, &CAlarmMenuDlg::sgnShowOnTop);
        menu->show();
        Child<QCheckBox>("topChk")->click();
        // Changing a visible window's flags makes Qt hide it, and after the first click the menu
        // stays hidden.
        QVERIFY(!menu->isVisible());
        QVERIFY(menu->windowFlags() & Qt::WindowStaysOnTopHint);
        // Shown again by hand, so that the second click starts from a visible menu and has to
        // bring it back itself.
        menu->show();
        Child<QCheckBox>("topChk")->click();
        QVERIFY(menu->isVisible());
        QVERIFY(!(menu->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(onTop.count(), 2);
        QCOMPARE(Child("topChk")->toolTip(), QString("open Top level dispaly"));
    }

    void rowsOpenPagesAndOtherWindowsMakeWay()
    {
        CAlarmMenuDlg *menu = Menu();
        QSignalSpy alarm(menu, &CAlarmMenuDlg::sgnOpenAlarmMessagePage);
        QSignalSpy rectify(menu, &CAlarmMenuDlg::sgnOpenRectifyMessagePage);
        QSignalSpy shown(menu, &CAlarmMenuDlg::sgnShowWindow);

        // Without the permission: the toast, and the main window is still asked for.
        menu->SetPermissions(true, false);
        // A press alone is sent, with no release: the row acts on the press.
        QTest::mousePress(Child("rectifysTextLab"), Qt::LeftButton);
        QCOMPARE(rectify.count(), 0);
        QCOMPARE(VogGUI::sim::Notifications().last().first, QString("No Inspection Records Permissions."));
        QCOMPARE(shown.count(), 1);

        QWidget mainWindow;
        mainWindow.setObjectName("BrisvaneClass");
        QWidget ball;
        ball.setObjectName("CAlarmSuspendDlg");
        // QPointer turns null when the dialog is destroyed, which lets the test check for deletion
        // without touching freed memory.
        QPointer<QDialog> closed(new QDialog);
        closed->setObjectName("QAlarmLinkDlg");
        closed->setAttribute(Qt::WA_DeleteOnClose);
        QWidget other;
        other.setObjectName("QWebDlg");
        for (QWidget *window :
            { &mainWindow, &ball, static_cast<QWidget *>(closed.data()), &other, static_cast<QWidget *>(menu) })
            window->show();
        // QDialog emits finished when it is closed, but not when it is merely hidden.
        QSignalSpy closing(closed.data(), &QDialog::finished);

        menu->SetPermissions(true, true);
        QTest::mousePress(Child("rectifysLab"), Qt::LeftButton);
        QCOMPARE(rectify.count(), 1);
        QCOMPARE(shown.count(), 2);
        QVERIFY(mainWindow.isVisible());
        QVERIFY(ball.isVisible());
        QVERIFY(menu->isVisible());
        // This window differs from mainWindow and ball only in its object name, so the name
        // decides which windows stay.
        QVERIFY(!other.isVisible());
        // The alarm linkage dialog is closed, not only hidden.
        QCOMPARE(closing.count(), 1);
        // WA_DeleteOnClose deletes through a deferred event, which must be delivered here because
        // the test has not returned to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!closed);

        QTest::mousePress(Child("widget_3"), Qt::LeftButton);
        QCOMPARE(alarm.count(), 1);
        QCOMPARE(shown.count(), 3);
    }

    void fadesAfterTheMouseLeavesUnlessItComesBack()
    {
        CAlarmMenuDlg *menu = Menu();
        menu->show();
        QEvent leave(QEvent::Leave);
        QEvent enter(QEvent::Enter);

        // Back within the delay: nothing fades.
        QCoreApplication::sendEvent(menu, &leave);
        // IsFading() is already true during the delay, before the opacity starts to drop.
        QVERIFY(menu->IsFading());
        QTest::qWait(300);
        QCoreApplication::sendEvent(menu, &enter);
        QVERIFY(!menu->IsFading());
        // Gives a timer that was still running the chance to fire, so a fade that was not
        // cancelled would show.
        QTest::qWait(500);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->windowOpacity(), 1.0);

        // Back while fading: fully shown again.
        QCoreApplication::sendEvent(menu, &leave);
        // Polls until the first drop in opacity, so the enter event arrives in the middle of the
        // fade.
        QTRY_VERIFY(menu->windowOpacity() < 1.0);
        QCoreApplication::sendEvent(menu, &enter);
        // Checked with no event loop in between: the enter handler itself must restore the
        // opacity.
        QCOMPARE(menu->windowOpacity(), 1.0);
        QTest::qWait(400);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->windowOpacity(), 1.0);

        // Gone for good: hidden, and opaque for the next time.
        QCoreApplication::sendEvent(menu, &leave);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(menu->windowOpacity(), 1.0);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAlarmMenu)
#include "test_alarm_menu.moc"
