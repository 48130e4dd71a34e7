// The page helper: link toasts and the page's answer when one is clicked, bringing the main
// window forward, and handing only web addresses to the desktop.

#include "../Browser/BrowserTestLog.h"
#include "Browser/CBrowser.h"
#include "Browser/CWebChannelServer.h"
#include "PublicManager/CPublicManager.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "WebPageScripts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "DesktopRecorder.h"

#include <memory>

namespace {

// Calls CPublicManager the way the page does, through onRPCCall with a method name and parameters,
// and checks what comes out: toasts, a notification to the page, a signal to raise the main
// window, or a URL handed to the desktop. One page in one browser view is loaded before the first
// test and shared; init() empties the recorders and the page's list before each test. A click is
// imitated by emitting the toast service's signal, which reaches each helper alive at that moment,
// so tests keep their helpers local.
constexpr int kLoadTimeoutMs = 60000;


// The one toast service of the process. Emitting its click signal stands for the user clicking a
// link, without a toast having to be found on screen.
VogGUI::VogMessageNotify *Toasts() { return VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance(); }

// Text that is not a JSON object gives an empty object, so later lookups return defaults such as 0
// or an empty string and the comparison fails there.
QJsonObject Parse(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// The link id of the newest toast.
QString LastLinkId() { return VogGUI::sim::Notifications().last().second; }

} // namespace

// Qt Test runs the test slots in the order they are declared and calls init() before each one,
// including each data row.
class TestPublicManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void clickedLinkToastTellsThePage();
    void linkTableKeepsTheNewestTen();
    void clickIgnoredWhileModalOrWithoutView();
    void setClientVisableOnlyActivates();
    void unknownMethodDoesNothing();
    void openUrl_data();
    void openUrl();

private:
    void Notify(CPublicManager &helper, const QString &content, const QString &messageId);

    std::unique_ptr<TempProgramFolder> m_folder;
    // Serves the page that m_view shows. It is not released in cleanupTestCase, so it outlives the
    // view.
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<CBrowser> m_view;
    // Stands in for the desktop: URLs passed to QDesktopServices land in its list and no real
    // program is started.
    DesktopRecorder m_desktop;
    // Used both to register and to remove the handlers, so a scheme added here is covered at both
    // ends.
    const QStringList m_handledSchemes { "http", "https", "file", "javascript", "nimbrel-run", "ftp" };
};

// Brings up folder, page and view in that order and returns only when the page can receive
// notifications.
void TestPublicManager::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Localcfg.ini", "[Type]\nLanguage=en\nProgram=NimbrelTest\n");
    QCoreApplication::setOrganizationName("NimbrelTest");
    QCoreApplication::setApplicationName("NimbrelTest");
    // Every scheme the tests try has a handler, so a refusal is the helper's own.
    for (const QString &scheme : m_handledSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_desktop, "open");

    m_page.reset(new ScriptedWebPage);
    m_view.reset(new CBrowser(nullptr));
    m_view->resize(400, 300);
    m_view->show();
    // The spy is attached before load(), so the finished signal cannot be missed.
    QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
    m_view->load(m_page->url());
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
    QVERIFY(loaded.first().first().toBool());
    // A finished load does not mean the web channel is connected, because that happens
    // asynchronously in the page. Without this wait the first notifications could be lost.
    QVERIFY(WaitForJavaScript(m_view->page(), "window.channelReady === true"));
}

void TestPublicManager::init()
{
    VogGUI::sim::ClearNotifications();
    m_desktop.opened.clear();
    // Setting the length to 0 empties the existing array, so page code that holds a reference to
    // it keeps working. The trailing true gives the script a result to check.
    QVERIFY(EvaluateJavaScript(m_view->page(), "window.notified.length = 0; true").toBool());
}

void TestPublicManager::cleanupTestCase()
{
    for (const QString &scheme : m_handledSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
    // The view is destroyed before the program folder it was created with.
    m_view.reset();
    m_folder.reset();
    // The toast service outlives the application object: its toasts must not.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("VogMessageNotifyToast"))
            delete widget;
    }
}

// Sends the call as the page would. The parameter key is spelled "messageID", and the letter case
// matters in JSON.
void TestPublicManager::Notify(CPublicManager &helper, const QString &content, const QString &messageId)
{
    helper.onRPCCall(
        QJsonValue("LinkMessageNotify"), QJsonObject { { "content", content }, { "messageID", messageId } });
}

// Follows one message from the toast to the click and back to the page, then tries a repeated
// click and an unknown link.
void TestPublicManager::clickedLinkToastTellsThePage()
{
    CPublicManager helper(nullptr);
    helper.SetWebView(m_view.get());
    helper.SetWebView(nullptr); // keeps the view
    QSignalSpy activated(&helper, &CPublicManager::sgnActivateMainWindow);

    CapturedLog log;
    Notify(helper, "New alarm: Shop 北 door", "msg-1");
    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    QCOMPARE(VogGUI::sim::Notifications().first().first, QStringLiteral("New alarm: Shop 北 door"));
    const QString linkId = LastLinkId();
    // The link id is a UUID in braces, in groups of 8, 4, 4, 4 and 12 lower-case hex digits.
    QVERIFY2(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                 .match(linkId)
                 .hasMatch(),
        qPrintable(linkId));
    QVERIFY(log.All().contains(
        "CPublicManager::LinkMessageNotify Message####CPublicManager::LinkMessageNotify: New alarm: Shop 北 door"));
    // Showing a toast must not raise the main window; only the click does.
    QCOMPARE(activated.size(), 0);

    // The toast service reports the click; the page hears which message it was.
    emit Toasts()->sgnClickTextLink(linkId);
    QCOMPARE(activated.size(), 1);
    QVERIFY(log.All().contains("Message####CPublicManager::onReplyWebMessageNotifyClick: " + linkId));
    QVERIFY(WaitForJavaScript(m_view->page(), "window.notified.length === 1"));
    const QString text = EvaluateJavaScript(m_view->page(), "window.notified[0]").toString();
    // The number depends on how many replies were sent before, so it is read from the reply and
    // put into the expected text. A missing id would read as 0, which the next check rules out.
    const int id = Parse(text).value("id").toInt();
    QVERIFY(id >= 1);
    // Compared as raw text, which also fixes the compact form and the alphabetical key order that
    // QJsonDocument writes.
    QCOMPARE(text,
        QStringLiteral("{\"async\":false,\"id\":%1,\"method\":\"ReplyLinkMessageNotify\",\"params\":{\"messageID\":"
                       "\"msg-1\"},\"result\":true}")
            .arg(id));

    // The pair stays: a second click answers again, with the next id.
    emit Toasts()->sgnClickTextLink(linkId);
    QCOMPARE(activated.size(), 2);
    QVERIFY(WaitForJavaScript(m_view->page(), "window.notified.length === 2"));
    const QJsonObject again = Parse(EvaluateJavaScript(m_view->page(), "window.notified[1]").toString());
    QCOMPARE(again.value("id").toInt(), id + 1);
    QCOMPARE(again.value("params").toObject().value("messageID").toString(), QStringLiteral("msg-1"));

    // A link the helper never made answers with no message.
    emit Toasts()->sgnClickTextLink("{00000000-0000-0000-0000-000000000000}");
    // The window is raised and the page is answered even for an unknown link; only the message id
    // is empty.
    QCOMPARE(activated.size(), 3);
    QVERIFY(WaitForJavaScript(m_view->page(), "window.notified.length === 3"));
    const QJsonObject unknown = Parse(EvaluateJavaScript(m_view->page(), "window.notified[2]").toString());
    QCOMPARE(unknown.value("params").toObject(), (QJsonObject { { "messageID", "" } }));
}

// Shows that the table drops its oldest entry when an eleventh arrives.
void TestPublicManager::linkTableKeepsTheNewestTen()
{
    CPublicManager helper(nullptr);
    helper.SetWebView(m_view.get());
    QSignalSpy sent(m_view->Server(), &CWebChannelServer::RPCNotify);
    // Reads the reply from the server's signal, which saves the round trip through the page. "<no
    // reply>" keeps a missing answer apart from an answer with an empty message id, the sign of a
    // dropped link.
    auto clickedMessage = [&sent](const QString &linkId) {
        sent.clear();
        emit Toasts()->sgnClickTextLink(linkId);
        return sent.size() == 1
            ? Parse(sent.first().first().toString()).value("params").toObject().value("messageID").toString()
            : QStringLiteral("<no reply>");
    };

    Notify(helper, "first", "m1");
    const QString first = LastLinkId();
    // Empty content: no toast, but the pair takes a place.
    Notify(helper, "", "m2");
    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    Notify(helper, "third", "m3");
    const QString third = LastLinkId();
    // Adds m4 to m10, so with m1, m2 and m3 the table now holds exactly ten pairs.
    for (int i = 4; i <= 10; ++i)
        Notify(helper, QString("notice %1").arg(i), QString("m%1").arg(i));
    QCOMPARE(clickedMessage(first), QStringLiteral("m1"));

    // The eleventh pushes the first out.
    Notify(helper, "eleventh", "m11");
    // The first link was clicked just before and is still the one to go: age since adding counts,
    // not last use.
    QCOMPARE(clickedMessage(first), QString());
    QCOMPARE(clickedMessage(third), QStringLiteral("m3"));
    QCOMPARE(clickedMessage(LastLinkId()), QStringLiteral("m11"));

    // The empty-content pair was the second to go: the twelfth leaves the third in place.
    Notify(helper, "twelfth", "m12");
    QCOMPARE(clickedMessage(third), QStringLiteral("m3"));
    Notify(helper, "thirteenth", "m13");
    // The table now holds m4 to m13.
    QCOMPARE(clickedMessage(third), QString());
}

// Covers two reasons to ignore a click: an open modal dialog, and a helper that was never given a
// view.
void TestPublicManager::clickIgnoredWhileModalOrWithoutView()
{
    QSignalSpy sent(m_view->Server(), &CWebChannelServer::RPCNotify);
    {
        // The inner block destroys this helper before the second part. It would otherwise hear
        // that click too and answer for the helper under test.
        CPublicManager helper(nullptr);
        helper.SetWebView(m_view.get());
        QSignalSpy activated(&helper, &CPublicManager::sgnActivateMainWindow);
        Notify(helper, "alarm", "m1");
        const QString linkId = LastLinkId();

        {
            QDialog modal;
            modal.setModal(true);
            // show() is used because exec() would block here until the dialog is closed.
            modal.show();
            QCOMPARE(QApplication::activeModalWidget(), &modal);
            CapturedLog log;
            emit Toasts()->sgnClickTextLink(linkId);
            QCOMPARE(sent.size(), 0);
            QCOMPARE(activated.size(), 0);
            // Still logged, so a lost click can be traced.
            QVERIFY(log.All().contains("onReplyWebMessageNotifyClick: " + linkId));
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        emit Toasts()->sgnClickTextLink(linkId);
        // Exactly one reply: the click made during the modal dialog was dropped, not kept for
        // later, and the link still works.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(activated.size(), 1);
    }

    // A helper without a page view answers nobody and raises nothing.
    sent.clear();
    CPublicManager alone(nullptr);
    QSignalSpy activated(&alone, &CPublicManager::sgnActivateMainWindow);
    Notify(alone, "alarm", "m2");
    emit Toasts()->sgnClickTextLink(LastLinkId());
    QCOMPARE(activated.size(), 0);
    QCOMPARE(sent.size(), 0);
}

void TestPublicManager::setClientVisableOnlyActivates()
{
    CPublicManager helper(nullptr);
    helper.SetWebView(m_view.get());
    QSignalSpy activated(&helper, &CPublicManager::sgnActivateMainWindow);
    QSignalSpy sent(m_view->Server(), &CWebChannelServer::RPCNotify);
    // The method name must be spelled exactly like this for the helper to recognise it.
    helper.onRPCCall(QJsonValue("SetClientVisable"), QJsonObject());
    QCOMPARE(activated.size(), 1);
    QCOMPARE(sent.size(), 0);
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
}

void TestPublicManager::unknownMethodDoesNothing()
{
    CPublicManager helper(nullptr);
    helper.SetWebView(m_view.get());
    QSignalSpy activated(&helper, &CPublicManager::sgnActivateMainWindow);
    QSignalSpy sent(m_view->Server(), &CWebChannelServer::RPCNotify);
    // Holds usable values for both a toast and a URL, so a method name matched too loosely would
    // leave a visible trace.
    const QJsonObject params { { "content", "x" }, { "messageID", "m" }, { "url", "https://platform.test/" } };
    // A wrong first letter, a name the helper does not handle, a number and null all have to fall
    // through without effect.
    for (const QJsonValue &method :
        { QJsonValue("linkMessageNotify"), QJsonValue("OpenVideo"), QJsonValue(59), QJsonValue(QJsonValue::Null) })
        helper.onRPCCall(method, params);
    QCOMPARE(activated.size(), 0);
    QCOMPARE(sent.size(), 0);
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
    QVERIFY(m_desktop.opened.isEmpty());
}

void TestPublicManager::openUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened"); // empty: refused

    QTest::newRow("https") << "https://platform.test/help/index.html?lang=en#faq"
                           << "https://platform.test/help/index.html?lang=en#faq";
    QTest::newRow("http") << "http://shop.test:8080/a"
                          << "http://shop.test:8080/a";
    // QUrl lower-cases the scheme and the host, while the path keeps its letter case.
    QTest::newRow("scheme letter case") << "HTTPS://Platform.TEST/x"
                                        << "https://platform.test/x";
    QTest::newRow("tolerant parsing") << "https://platform.test/a b"
                                      << "https://platform.test/a%20b";

    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    // Parsed as a URL, the drive letter becomes the scheme "c", which is neither http nor https.
    QTest::newRow("windows path") << "C:/Windows/System32/calc.exe"
                                  << "";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
    QTest::newRow("custom scheme") << "nimbrel-run://start?cmd=calc"
                                   << "";
    QTest::newRow("ftp") << "ftp://files.test/a.zip"
                         << "";
    QTest::newRow("relative path") << "reports/a.html"
                                   << "";
    // Here a host is present but the scheme is missing, and there is no base page to take one
    // from.
    QTest::newRow("scheme-relative") << "//evil.test/x"
                                     << "";
    // The scheme alone is not enough. With a single slash, "/etc/passwd" is the path and the host
    // is empty.
    QTest::newRow("http without host") << "http:/etc/passwd"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

// Each row ends in one of two ways: the URL reaches the desktop and nothing is logged, or nothing
// is opened and one line is logged. The page gets no reply in either case.
void TestPublicManager::openUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, opened);

    CPublicManager helper(nullptr);
    helper.SetWebView(m_view.get());
    QSignalSpy sent(m_view->Server(), &CWebChannelServer::RPCNotify);
    CapturedLog log;
    helper.onRPCCall(QJsonValue("OpenUrl"), QJsonObject { { "url", url } });

    QCOMPARE(sent.size(), 0);
    if (opened.isEmpty()) {
        QVERIFY(m_desktop.opened.isEmpty());
        const QList<CapturedLog::Line> lines = log.LinesOf("CPublicManager::OpenUrl");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().level, 5);
        // The log keeps the text as the page sent it, so the empty row gives "refused url[]".
        QCOMPARE(lines.first().text, "refused url[" + url + "]");
    } else {
        QCOMPARE(m_desktop.opened.size(), 1);
        // FullyEncoded makes the comparison exact: a space in the path shows up as %20.
        QCOMPARE(m_desktop.opened.first().toString(QUrl::FullyEncoded), opened);
        QCOMPARE(log.Lines().size(), 0);
    }
}

QTEST_MAIN(TestPublicManager)
#include "test_public_manager.moc"
