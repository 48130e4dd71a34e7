#include "TempProgramFolder.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "VogGUI/Sim.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestAlarmBall : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempProgramFolder> m_folder;

    static QWidget *Panel() { return CAlarmSuspendDlg::GetInstance()->findChild<QWidget *>("messageWidget"); }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        m_folder->writeFile("Config.ini", "[AlarmSuspendBall]\nAutoHide=false\nTopOnWindow=false\n");
    }

    void cleanup()
    {
        CAlarmSuspendDlg::ReleaseInstance();
        VogGUI::sim::ClearNotifications();
    }

    void ballSeesOtherEventsThanMouseEvents()
    {
        // The ball's filter sees every event of its widget; only mouse events may be read as such (the sanitizer
        // build reports a wrong cast).
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        QWidget *circle = ball->findChild<QWidget *>("circularWidget");
        QVERIFY(circle);
        const QPoint before = ball->pos();
        for (QEvent::Type type : { QEvent::Enter, QEvent::Leave, QEvent::Polish, QEvent::ToolTipChange }) {
            QEvent event(type);
            QCoreApplication::sendEvent(circle, &event);
        }
        QResizeEvent resize(QSize(40, 40), QSize(32, 32));
        QCoreApplication::sendEvent(circle, &resize);
        QCOMPARE(ball->pos(), before);
    }

    void oneInstanceUntilReleased()
    {
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        QCOMPARE(CAlarmSuspendDlg::GetInstance(), ball);
        QCOMPARE(ball->objectName(), QString("CAlarmSuspendDlg"));
    }

    void pushedMessagesChooseIconAndHandAlarmsOn_data()
    {
        QTest::addColumn<int>("msgType");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("handedOn");
        QTest::newRow("event") << 0 << int(CAlarmSuspendDlg::IconEvent) << false;
        QTest::newRow("alarm") << 1 << int(CAlarmSuspendDlg::IconAlarm) << true;
        QTest::newRow("alarm page") << 1000 << int(CAlarmSuspendDlg::IconAlarm) << true;
        QTest::newRow("system") << 2 << int(CAlarmSuspendDlg::IconSystem) << false;
        QTest::newRow("reform") << 7 << int(CAlarmSuspendDlg::IconReform) << false;
        QTest::newRow("unknown kind keeps the icon") << 3 << int(CAlarmSuspendDlg::IconRead) << false;
    }
    void pushedMessagesChooseIconAndHandAlarmsOn()
    {
        QFETCH(int, msgType);
        QFETCH(int, icon);
        QFETCH(bool, handedOn);
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        QSignalSpy alarms(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessageDlg);
        QSignalSpy stopRotation(ball, &CAlarmSuspendDlg::sgnEndMessageTimer);
        const QJsonObject message { { "msgType", msgType }, { "id", "M1" }, { "messageId", "A1" } };
        ball->AddMessage(message);
        QCOMPARE(ball->MessageIcon(), icon);
        QCOMPARE(ball->CurrentMessageKind(), msgType);
        QCOMPARE(ball->CurrentMessageId(), QString("M1"));
        QCOMPARE(alarms.count(), handedOn ? 1 : 0);
        if (handedOn)
            QCOMPARE(alarms.at(0).at(0).toJsonObject().value("messageId").toString(), QString("A1"));
        QCOMPARE(stopRotation.count(), 1);
        QVERIFY(ball->IsExpanded());
    }

    void panelClicksOpenWhatThePermissionsAllow()
    {
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        QSignalSpy alarms(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessageDlg);
        QSignalSpy reforms(ball, &CAlarmSuspendDlg::sgnOpenReformMessageDlg);
        QSignalSpy shown(ball, &CAlarmSuspendDlg::sgnShowWindow);
        ball->SetCurrentMessage(1, "M2", QJsonObject { { "msgType", 1 }, { "messageId", "A2" } });

        QTest::mousePress(Panel(), Qt::LeftButton); // no information-centre permission
        QCOMPARE(alarms.count(), 0);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(VogGUI::sim::Notifications().last().first, QString("No Center Info Permissions."));

        ball->SetMenuState(true, false);
        QTest::mousePress(Panel(), Qt::LeftButton);
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(alarms.at(0).at(0).toJsonObject().value("clickMessage").toInt(), 1);
        QCOMPARE(shown.count(), 2);

        ball->SetCurrentMessage(7, "R1", QJsonObject { { "msgType", 7 } });
        QTest::mousePress(Panel(), Qt::LeftButton); // reform needs the inspection permission
        QCOMPARE(reforms.count(), 0);
        QCOMPARE(VogGUI::sim::Notifications().last().first, QString("No Inspection Records Permissions."));

        ball->SetCurrentMessage(3, "X", QJsonObject { { "msgType", 3 } });
        QTest::mousePress(Panel(), Qt::LeftButton); // other kinds open nothing
        QCOMPARE(shown.count(), 3);
    }

    void messageTipEndsInCollapseAndRestartsRotation()
    {
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        ball->AddMessage(QJsonObject { { "msgType", 0 }, { "id", "E1" } });
        QSignalSpy restart(ball, &CAlarmSuspendDlg::sgnStartMessageTimer);
        ball->OnHideHideMessageTip();
        QCOMPARE(restart.count(), 1);
        QVERIFY(!ball->IsExpanded());
        QCOMPARE(ball->CurrentMessageKind(), -1); // collapsing clears the message
        QCOMPARE(ball->MessageIcon(), int(CAlarmSuspendDlg::IconRead));
    }

    void unreadCountsShowOnTheBadge_data()
    {
        QTest::addColumn<QList<int>>("counts"); // alarm, event, reform
        QTest::addColumn<QString>("badge");
        QTest::newRow("nothing unread") << QList<int> { 0, 0, 0 } << QString();
        QTest::newRow("sum of the kinds") << QList<int> { 2, 1, 4 } << QString("7");
        QTest::newRow("above the cap") << QList<int> { 60, 40, 0 } << QString("99+");
        QTest::newRow("a negative count adds nothing") << QList<int> { -5, 3, 0 } << QString("3");
    }
    void unreadCountsShowOnTheBadge()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, badge);
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        ball->SetUnreadNum(counts[0], counts[1], counts[2]);
        QCOMPARE(ball->UnreadBadgeText(), badge);
        const QMap<QString, int> map = ball->GetUnreadMsgMap();
        QCOMPARE(map.value("alarm"), counts[0]);
        QCOMPARE(map.value("event"), counts[1]);
        QCOMPARE(map.value("reform"), counts[2]);

        // Logout clears the counts and the badge.
        ball->SetUnreadNum(0, 0, 0);
        QCOMPARE(ball->UnreadBadgeText(), QString());
    }

    void collapsedBallShowsUnreadIconWhileCountsRemain()
    {
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        ball->SetMenuState(true, true);
        ball->SetUnreadNum(1, 0, 0);
        ball->AddMessage(QJsonObject { { "msgType", 2 }, { "id", "S1" } });
        ball->OnHideHideMessageTip();
        QCOMPARE(ball->MessageIcon(), int(CAlarmSuspendDlg::IconUnread));
        // The rotation keeps the panel in while it has no lines to show.
        ball->RotateUnreadSummary();
        QVERIFY(!ball->IsExpanded());
        QCOMPARE(ball->UnreadBadgeText(), QString("1"));
    }

    void ballIsRoundAndItsPicturesShip()
    {
        // The window takes the icon's round shape (a square would show black corners without a
        // compositing window manager), and the panel's while it is out.
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        QVERIFY(ball->mask().contains(QPoint(32, 32)));
        QVERIFY(!ball->mask().contains(QPoint(1, 1)));
        // The badge sits on the icon's edge and is part of the shape while it shows.
        QWidget *badge = ball->findChild<QWidget *>("unreadBadge");
        const QPoint badgeCentre = badge->mapTo(ball, badge->rect().center());
        ball->SetUnreadNum(3, 0, 0);
        QVERIFY(ball->mask().contains(badgeCentre + QPoint(4, -4)));
        ball->SetUnreadNum(0, 0, 0);
        QVERIFY(!ball->mask().contains(badgeCentre + QPoint(4, -4)));
        ball->AddMessage(QJsonObject { { "msgType", 0 }, { "id", "E1" } });
        QVERIFY(ball->mask().contains(Panel()->geometry().center()));
        ball->OnHideHideMessageTip();
        QVERIFY(!ball->mask().contains(QPoint(1, 1)));

        // Every icon named by the ball's style sheet is in the skin beside the program: round,
        // with transparent corners.
        for (const char *name : { "read", "read-h", "noread", "noread-h", "eventMessage", "systemMessage",
                 "systemMessage-h", "alarmMessage", "alarmMessage-h", "reformMessage" }) {
            const QString file = QStringLiteral(NIMBREL_PROGRAM_DIR "/Skin/NimbrelBase/messageCenter/%1.png").arg(name);
            const QImage icon(file);
            QVERIFY2(!icon.isNull(), qPrintable(file));
            QCOMPARE(icon.size(), QSize(65, 65));
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(icon.pixel(32, 32)), 255);
        }
    }

    void hidingFromTheMenuIsRemembered()
    {
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        QSignalSpy hidden(ball, &CAlarmSuspendDlg::sgnCAlarmSuspendDlgHide);
        ball->show();
        ball->OnHide();
        QVERIFY(!ball->isVisible());
        QCOMPARE(hidden.count(), 1);
        QSettings file(m_folder->filePath("Config.ini"), QSettings::IniFormat);
        QCOMPARE(file.value("Alarm/AlarmSuspendBall").toString(), QString("false"));
    }
};

QTEST_MAIN(TestAlarmBall)
#include "test_alarm_ball.moc"
