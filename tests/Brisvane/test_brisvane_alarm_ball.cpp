// The message ball through the real main window and a real page: the page's unread counts and a
// pushed alarm with a voice text reach the ball, which shows the alarm's line and speaks it, opens
// the alarm's message page when its line is clicked, turns to the unread summary once the message
// tip is over, and falls silent when the alarm linkage dialog reports the alarm dealt with. The
// voice goes to a recording speech control handed to the window.

#include "BrisvaneTestAccess.h"
#include "PageWindowFixture.h"
#include "RecordingSpeechControl.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmMessageWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"

#include <QJsonArray>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;
using pagewindow::Call;

class TestBrisvaneAlarmBall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pushedAlarmIsShownSpokenOpenedAndSilenced();

private:
    void Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    std::shared_ptr<SpeechRecord> m_speech = std::make_shared<SpeechRecord>();
};

void TestBrisvaneAlarmBall::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, std::string(), "NimbrelAlarmBallTest");
    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000));
    std::shared_ptr<SpeechRecord> speech = m_speech;
    collaborators.makeSpeechControl = [speech] { return std::make_unique<RecordingSpeechControl>(speech); };
    QVERIFY(pagewindow::StartWindow(m_window, *m_page, std::move(collaborators)));
    const QJsonArray menus { QJsonObject { { "menuPath", "/alarm/#/client/infoCenter" } } };
    Rpc(Call("NotifyLoginSucc", { { "userName", "u" }, { "menuList", menus } }));
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));
    QVERIFY(A::m_pAlarmBall(*m_window));
    QVERIFY(A::m_pAlarmLinkDlg(*m_window));
}

void TestBrisvaneAlarmBall::cleanupTestCase()
{
    m_window.reset();
    CAlarmSuspendDlg::ReleaseInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneAlarmBall::pushedAlarmIsShownSpokenOpenedAndSilenced()
{
    Brisvane &window = *m_window;
    CAlarmSuspendDlg *ball = A::m_pAlarmBall(window);
    const QDateTime raised(QDate(2024, 6, 1), QTime(8, 47, 3));
    const QJsonObject alarm { { "msgType", 1 }, { "fromMsgCenter", false }, { "id", "M-7" }, { "messageId", "A-7" },
        { "channelName", "Entrance" }, { "createTime", QString::number(raised.toMSecsSinceEpoch()) },
        { "alarmTypeStr", "Motion detected" }, { "voiceEnable", true }, { "voiceContent", "Alarm at the entrance" },
        { "loopNum", 1 }, { "videos", QJsonArray() } };

    Rpc(Call("GetUnreadMsg", { { "alarmNum", "120" }, { "eventNum", "5" }, { "reformNum", "0" } }));
    QTRY_COMPARE(ball->Menu()->AlarmCountText(), QString("99+"));
    Rpc(Call("MsgToFlowCircle", alarm));

    // The ball slides out with the alarm's line and speaks it once, after stopping any voice.
    QTRY_VERIFY(ball->IsExpanded());
    QCOMPARE(ball->UpperMessageLine()->GetTextEdit()->toPlainText(), QString("Entrance 08:47:03,Motion detected"));
    QCOMPARE(ball->MessageIcon(), int(CAlarmSuspendDlg::IconAlarm));
    const SpeechCall stop { QString(), 1, 1, "NULL" };
    QCOMPARE(m_speech->calls, (QList<SpeechCall> { stop, { "Alarm at the entrance", 1, 2, "NULL" } }));

    // A click on the alarm's line opens the message page of that alarm.
    const int mark = EvaluateJavaScript(A::m_pBrowser(window)->page(), "window.notified.length").toInt();
    QTest::mousePress(ball->UpperMessageLine()->findChild<QWidget *>("textCover"), Qt::LeftButton);
    QList<QJsonObject> opened;
    QTRY_VERIFY((opened = pagewindow::Notices(window, mark, "SendMessageToWeb")).size() == 1);
    QCOMPARE(opened.first().value("params").toObject(), (QJsonObject { { "type", 1 }, { "id", "A-7" } }));
    QVERIFY(!A::m_pAlarmLinkDlg(window)->isVisible());

    // Five seconds after the message the summary takes over: the alarm count in full on the ball,
    // capped in the menu.
    QTRY_COMPARE_WITH_TIMEOUT(ball->UpperMessageLine()->Text(),
        QString(R"(You have <font color = "#EE4949">120</font> alarmunread messages.)"), 10000);
    QVERIFY(ball->IsSummaryMode());
    QCOMPARE(ball->Menu()->AlarmCountText(), QString("99+"));
    QCOMPARE(ball->Menu()->EvaluateCountText(), QString("5"));

    // The linkage dialog deals with the alarm: its voice stops.
    m_speech->calls.clear();
    emit A::m_pAlarmLinkDlg(window)->sgnAlarmMessageDealed(QStringLiteral("A-7"));
    QCOMPARE(m_speech->calls, QList<SpeechCall> { stop });
}

QTEST_MAIN(TestBrisvaneAlarmBall)
#include "test_brisvane_alarm_ball.moc"
