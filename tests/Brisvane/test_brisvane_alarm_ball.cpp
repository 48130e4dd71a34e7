// The message ball through the real main window and a real page: the page's unread counts and a
// pushed alarm with a voice text reach the ball, which shows the alarm's line and speaks it, opens
// the alarm's message page when its line is clicked, turns to the unread summary once the message
// tip is over, and falls silent when the alarm linkage dialog reports the alarm dealt with. The
// voice goes to a recording speech control handed to the window. On an X server of its own without
// a compositing manager, the ball's pixels over a light page, and its timed return to the top.

#include "BrisvaneTestAccess.h"
#include "PageWindowFixture.h"
#include "RecordingSpeechControl.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "XStacking.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "AlarmManage/AlarmMessageFlow.h"
#include "Animations.h"
#include "PublicManager/TranslucentWindow.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmMessageWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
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
    void ballOverALightPageAndBackOnTop();
    void ballKeepsItsPlaceAcrossALogoutAndLogin();

private:
    void Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }
    void LogIn();

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    std::shared_ptr<SpeechRecord> m_speech = std::make_shared<SpeechRecord>();
};

void TestBrisvaneAlarmBall::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    // The ball wears the skin's pictures.
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, std::string(), "NimbrelAlarmBallTest");
    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000));
    std::shared_ptr<SpeechRecord> speech = m_speech;
    collaborators.makeSpeechControl = [speech] { return std::make_unique<RecordingSpeechControl>(speech); };
    QVERIFY(pagewindow::StartWindow(m_window, *m_page, std::move(collaborators)));
    LogIn();
    QVERIFY(A::m_pAlarmBall(*m_window));
    QVERIFY(A::m_pAlarmLinkDlg(*m_window));
}

// A user of the alarm centre, whose service has long to run: no notice of its end slides the ball.
void TestBrisvaneAlarmBall::LogIn()
{
    const QJsonArray menus { QJsonObject { { "menuPath", "/alarm/#/client/infoCenter" } } };
    Rpc(Call("NotifyLoginSucc", { { "userName", "u" }, { "menuList", menus }, { "serviceTime", 365 } }));
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));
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

namespace {

QColor ScreenPixel(const QPoint &global)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

QString Described(const QColor &c) { return QString("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// A system message: the ball slides its panel out, and nothing else opens.
const QString kSystemMessage = Call("MsgToFlowCircle", { { "msgType", 2 }, { "fromMsgCenter", false } });

// The light page (243, 245, 248) the ball lies over, give or take the picture's edge.
bool IsPage(const QColor &c) { return c.isValid() && c.red() > 200 && c.green() > 200 && c.blue() > 200; }
// The unread icon's blue face.
bool IsBlueFace(const QColor &c) { return c.isValid() && c.blue() > c.red() + 100; }

// A light window of the page's colour over a rectangle of the screen, shown (with more flags, say,
// one that stays on top).
std::unique_ptr<QWidget> LightWindow(const QRect &global, Qt::WindowFlags more = Qt::WindowFlags())
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | more);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(243, 245, 248));
    window->setPalette(palette);
    window->setGeometry(global);
    window->show();
    return window;
}

class HideCounter : public QObject
{
public:
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        hides += event->type() == QEvent::Hide;
        return false;
    }
};

} // namespace

void TestBrisvaneAlarmBall::ballOverALightPageAndBackOnTop()
{
    if (QGuiApplication::platformName() != "xcb" || TranslucentWindow::Blended())
        QSKIP("needs an X server that blends no windows");
    Brisvane &window = *m_window;
    CAlarmSuspendDlg *ball = A::m_pAlarmBall(window);
    ball->UpdateBallLayout(false);
    FinishAnimations(ball);
    ball->SetMessageIcon(CAlarmSuspendDlg::IconUnread);
    ball->move(900, 700);
    ball->show();
    const QRect icon(ball->mapToGlobal(QPoint(0, 0)), QSize(65, 65));
    const auto page = LightWindow(icon.adjusted(-40, -40, 40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // The icon's disc on the page; around it, where its picture is see-through or only a faint
    // shadow, the page itself rather than black.
    const QPoint centre = icon.center();
    const QPoint face = centre + QPoint(19, 0); // beside the bell
    QTRY_VERIFY2((ball->raise(), IsBlueFace(ScreenPixel(face))), qPrintable(Described(ScreenPixel(face))));
    for (const QPoint &ring : { QPoint(0, -31), QPoint(31, 0), QPoint(0, 31), QPoint(22, 22), QPoint(-22, 22) }) {
        const QColor seen = ScreenPixel(centre + ring);
        QVERIFY2(IsPage(seen),
            qPrintable(QString("%1 at %2, %3 from the centre").arg(Described(seen)).arg(ring.x()).arg(ring.y())));
    }

    // A window over the ball: the timed return brings the ball back on top without taking it off
    // the screen, which under a window manager would lose it its stay-on-top state. The window
    // stays on top itself, as another program's can: under a window manager no other comes over
    // a ball that stays on top.
    const auto cover = LightWindow(icon.adjusted(-10, -10, 10, 10), Qt::WindowStaysOnTopHint);
    QVERIFY(QTest::qWaitForWindowExposed(cover.get()));
    // (Raised again until it shows: the main window's own timed return may lift the ball meanwhile.)
    QTRY_VERIFY2((cover->raise(), IsPage(ScreenPixel(face))), qPrintable(Described(ScreenPixel(face))));
    HideCounter counter;
    ball->installEventFilter(&counter);
    A::Alarms(window)->AutoShowAlarmSuspendDlg();
    QTRY_VERIFY2(IsBlueFace(ScreenPixel(face)), qPrintable(Described(ScreenPixel(face))));
    QCOMPARE(counter.hides, 0);
    ball->removeEventFilter(&counter);
}

// The ball left on the right half of the screen, as a drag leaves it, slides its panel out for a
// message and goes with the log-out, which slides the panel in out of sight. At the next log-in it
// shows where it was, and the next message slides the panel out from there, not from where the
// window system may have wrongly believed the ball to be.
void TestBrisvaneAlarmBall::ballKeepsItsPlaceAcrossALogoutAndLogin()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs an X server to read the ball's place from");
    Brisvane &window = *m_window;
    CAlarmSuspendDlg *ball = A::m_pAlarmBall(window);
    // No unread counts: the summary's rotation leaves the panel in.
    ball->SetUnreadNum(0, 0, 0);
    ball->UpdateBallLayout(false);
    FinishAnimations(ball);
    const QRect screen = ball->screen()->geometry();
    const QRect place(screen.right() - 300, screen.top() + 500, 65, 65);
    // The server's pixels of a rectangle of the screen, at the screen's scale (on a screen of more
    // dots an inch than most, the client scales its windows).
    const qreal scale = ball->devicePixelRatioF();
    const auto pixels = [scale, screen](const QRect &rect) {
        return QRect(screen.topLeft() + (rect.topLeft() - screen.topLeft()) * scale, rect.size() * scale);
    };
    ball->move(place.topLeft());
    ball->show();
    QTRY_COMPARE(XScreenRect(ball), pixels(place));
    // Out to the left, the icon where it was.
    const QRect expanded(place.x() - 149, place.y(), 214, 65);
    Rpc(kSystemMessage);
    QTRY_COMPARE(XScreenRect(ball), pixels(expanded));

    // A window that goes with the log-out after the ball, as the alarm linkage dialog does: the
    // window system then stacks it over the hidden ball, which the next show raises over it again.
    const auto other = LightWindow(QRect(screen.topLeft() + QPoint(100, 100), QSize(200, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(other.get()));
    Rpc(Call("NotifyLoginOut", {}));
    QTRY_VERIFY(!A::m_bLoggedIn(window));
    QVERIFY(ball->isHidden());
    other->hide();
    // The log-out's slide in ends out of sight; a window manager lets the other window go.
    QTRY_VERIFY_WITH_TIMEOUT(!ball->IsExpanded(), 5000);
    QTRY_VERIFY(!XWindowManagerRuns() || !XStackedWindows().contains(quint32(other->winId())));
    LogIn();
    const auto seen = [ball] {
        QString text;
        QDebug(&text) << "server" << XScreenRect(ball) << "widget" << ball->geometry() << "window"
                      << ball->windowHandle()->geometry() << "exposed" << ball->windowHandle()->isExposed()
                      << "expanded" << ball->IsExpanded();
        return text;
    };
    QTRY_VERIFY2(XScreenRect(ball) == pixels(place), qPrintable(seen()));
    QTRY_COMPARE(ball->geometry(), place);
    Rpc(kSystemMessage);
    QTRY_COMPARE(XScreenRect(ball), pixels(expanded));
}

QTEST_MAIN(TestBrisvaneAlarmBall)
#include "test_brisvane_alarm_ball.moc"
