// A device that refuses its stored account, in a view whose page is the platform's: a focus press
// asks for the account, the page is told to keep it, and the next press moves the lens. A page of
// another origin is told nothing, and no log line holds the password.
#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "CommonModule/LocalConfig.h"
#include "LoopbackHttpServer.h"
#include "PtzCameraStand.h"
#include "PtzCtrl/DevInfoDlg.h"
#include "PtzCtrl/PtzPanelDock.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "PtzCtrl/QPtzCtrlManager.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/Sim.h"
#include "WebPageScripts.h"
#include "vbl/CallJournal.h"
#include "vbl/DPrintLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Allows a full minute for each page load, because the load has to finish before the page's script
// channel can come up.
constexpr int kLoadTimeoutMs = 60000;
// Holds a quote and a backslash, both of which JSON must escape, so the comparison with the page's
// copy fails if any step on the way escapes twice or not at all. The tail has no such character
// and reads the same raw or escaped, which is why the log check at the end looks for the tail
// alone.
const char kPassword[] = "pa\"ss\\word-77";

// Sends press and release straight to the widget, so both handlers have run when this returns. The
// button state follows Qt's rule: left is held during the press and already gone in the release.
// The point (5, 5) must lie inside the widget, or a push button ignores the press.
void Click(QWidget *widget)
{
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace

class TestPtzAccountPage : public QObject
{
    Q_OBJECT
private slots:
    void refusedAccountGoesToThePlatformPage()
    {
        LoopbackHttpServer server;
        const LoopbackHttpServer::Headers html { { "Content-Type", "text/html; charset=utf-8" } };
        server.route("/client/record", { 200, ScriptedWebPage::Html(QString(), "record"), html });
        TempProgramFolder folder;
        folder.writeFile("Localcfg.ini", QStringLiteral("[URL]\nPlatformUrl=%1\n").arg(server.url("")).toUtf8());
        // Everything below depends on the page counting as the platform's, so the test stops here
        // if the configuration did not pick up the server's address.
        QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), server.url(""));
        VogGUI::sim::SetDefaultMessageBoxAnswer(1024);
        LogCapture log;

        CBrowser browser(nullptr);
        browser.resize(400, 300);
        browser.show();
        // The spy is attached before the load starts, so a fast load cannot finish unseen.
        QSignalSpy loaded(&browser, &QWebEngineView::loadFinished);
        browser.load(QUrl(server.url("/client/record")));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
        QVERIFY(WaitForJavaScript(browser.page(), "window.channelReady === true"));
        PtzCameraStand stand;
        // Prepare, not Start: the view is built with nothing playing, because the page itself
        // opens the camera below. The stand is declared after the browser it points to and is
        // therefore destroyed before it.
        QVERIFY(stand.Prepare("DEMO0101", "operator", kPassword, &browser));
        Fluxar::IFluxar *library = stand.Library();
        VideoManager *view = stand.View();
        // The page's calls reach the view as the window's router hands them on.
        connect(&browser, &CBrowser::request, view, [view](CBrowser *, const QString &text) {
            QJsonObject object;
            // Text that does not parse as a valid call is dropped here and never reaches the view.
            if (PageCall::Parse(text, object) != PageCall::Check::Valid)
                return;
            const PageCall::Call call = PageCall::Take(object);
            view->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        });

        auto dock = std::make_unique<QPtzCtrlManager>();
        dock->SetMediaLibrary(library);
        dock->InitUI();
        PtzPanelDock::ConnectPtzPanel(view, dock.get());
        dock->SetVideoManager(view);

        // The page opens the camera with an account the device does not take.
        const QJsonObject channel { { "wndID", 0 }, { "deviceID", "DEMO0101" }, { "channelID", 1 }, { "token", "tok" },
            { "channelName", "Dome" }, { "account", "admin" }, { "password", "stale" }, { "isOnline", 1 },
            { "accessSource", 0 } };
        const QJsonObject open { { "method", "OpenVideo" }, { "id", 3 }, { "async", false },
            { "params", QJsonObject { { "channels", QJsonArray { channel } } } } };
        const QString rpc = QString::fromUtf8(QJsonDocument(open).toJson(QJsonDocument::Compact));
        // A JSON document holds an array or an object, not a bare string, so the call is wrapped
        // in a one-element array and the two brackets are cut off again: ["{\"id\":3}"] becomes
        // "{\"id\":3}", a quoted and escaped literal that JavaScript takes as the argument.
        EvaluateJavaScript(browser.page(),
            QString("window.rpc(%1); true")
                .arg(QString::fromUtf8(QJsonDocument(QJsonArray { rpc }).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)));
        QTRY_VERIFY_WITH_TIMEOUT(view->GetCurrentVideoState() == 3, 20000);
        QTRY_COMPARE(dock->PtzPanel()->VideoStatus(), 3);
        QPtzControlEx2 *panel = dock->PtzPanel();

        // The view's stored account is not the device's: the device refuses it.
        auto *focus = panel->findChild<QPushButton *>("btnFocusUp");
        Click(focus);
        QTRY_VERIFY(panel->AccountDialog()->isVisible());
        panel->AccountDialog()->findChild<QLineEdit *>("userEdit")->setText("operator");
        auto *password = panel->AccountDialog()->findChild<QLineEdit *>("passwordEdit");
        password->setText(kPassword);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(password, &enter);
        QVERIFY(!panel->AccountDialog()->isVisible());

        // A script expression rather than a value: each use below appends ".length" or "[0]" and
        // evaluates it afresh in whichever page is loaded then.
        const QString saved = "window.notified.filter(t => t.includes('SaveDevPassword'))";
        QVERIFY(WaitForJavaScript(browser.page(), saved + ".length === 1"));
        const QString text = EvaluateJavaScript(browser.page(), saved + "[0]").toString();
        const QJsonObject expected { { "result", true }, { "id", 1 }, { "async", false },
            { "method", "SaveDevPassword" },
            { "params",
                QJsonObject { { "deviceID", "DEMO0101" }, { "devUsername", "operator" }, { "devPassword", kPassword },
                    { "module", 0 } } } };
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object(), expected);

        QCOMPARE(view->GetCurrentPlayWndInfo().password, QString(kPassword)); // the view keeps it too
        const int focusBefore = Fluxar::sim::CameraPosition("DEMO0101", 1).focus;
        Click(focus);
        QTRY_VERIFY(Fluxar::sim::CameraPosition("DEMO0101", 1).focus != focusBefore);
        QTRY_VERIFY(!Fluxar::sim::CameraPosition("DEMO0101", 1).moving);

        // A page of another origin in the same view hears nothing of the account.
        ScriptedWebPage foreign;
        loaded.clear();
        browser.load(foreign.url());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
        QVERIFY(WaitForJavaScript(browser.page(), "window.channelReady === true"));
        QString user("operator"), secret(kPassword);
        // The slot is called directly, without a refused login or the dialog, so the page's origin
        // is what decides whether the account is told.
        panel->OnSetDeviceInfo(user, secret);
        // A message that must not come cannot be waited for, so a wrong one gets 300 ms to arrive
        // before the count is read.
        QTest::qWait(300);
        QCOMPARE(EvaluateJavaScript(browser.page(), saved + ".length").toInt(), 0);

        dock.reset();
        stand.Stop();
        // Text() ends the capture, so it is read after the dock and the stand are gone and
        // includes what they log while closing.
        const QByteArray written = log.Text();
        // Shows that the account step was logged at all; without this, an empty log would pass the
        // password check below.
        QVERIFY(written.contains("SaveDevPassword") || written.contains("OnSetDeviceInfo"));
        QVERIFY(!written.contains("word-77"));
    }
};

QTEST_MAIN(TestPtzAccountPage)
#include "test_ptz_account_page.moc"
