// The page view with a real page in the embedded browser: the web channel both ways, export
// links, certificate errors, render-process crashes and drops.

#include "Browser/CBrowser.h"
#include "Browser/CWebChannelServer.h"
#include "Browser/WebPage.h"
#include "BrowserTestLog.h"
#include "LoopbackHttpServer.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"
#include "platform/Platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QtTest>

#include "DesktopRecorder.h"

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

// The same name stands as Program in the Localcfg.ini written by initTestCase(); the two have to
// change together.
const QString kProgram = QStringLiteral("NimbrelTest");
constexpr int kLoadTimeoutMs = 60000;


// Reaches the page's protected engine hooks the way the engine calls them.
struct PageHooks : QWebEnginePage
{
    // Naming the protected hook through PageHooks makes the access legal, yet the pointer has the
    // type of a QWebEnginePage member. The call through it is virtual, so the override in WebPage
    // runs although the page is no PageHooks. The hook is told of a link click in the main frame.
    static bool AcceptNavigation(QWebEnginePage *page, const QUrl &url)
    {
        return (page->*&PageHooks::acceptNavigationRequest)(url, NavigationTypeLinkClicked, true);
    }
    static bool CertificateError(QWebEnginePage *page, const QWebEngineCertificateError &error)
    {
        return (page->*&PageHooks::certificateError)(error);
    }
};

// A shown view with the page loaded and its channel up.
bool LoadPage(CBrowser &view, const ScriptedWebPage &page)
{
    // The spy is in place before load(), so a quick finish cannot slip past it.
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(page.url());
    if (!loaded.wait(kLoadTimeoutMs) || !loaded.first().first().toBool())
        return false;
    // A finished load does not mean the web channel is connected: its handshake runs on
    // afterwards, and a call made before it ends would find no server object.
    return WaitForJavaScript(view.page(), QStringLiteral("window.channelReady === true"));
}

} // namespace

// The tests build their own views but share the program folder, the engine's default profile and
// the desktop recorder. What one test leaves in these is seen by the next, so a test that counts
// opened links clears the recorder first, and one that swaps the URL handler puts it back.
class TestBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void construction();
    void acceptLanguage_data();
    void acceptLanguage();
    void webCacheFolder_data();
    void webCacheFolder();

    void channelRoundTrip();
    void consoleKeepsItsSourceAndThePagesOwnMethods();
    void exportLink_data();
    void exportLink();
    void exportLinkFromPageStaysOnPage();
    void certificateError();
    void certificateErrorOfRealServer();
    void renderProcessCrashReloads();
    void dropsOnlyWhenEnabled();
    void pageDeletingServerIsHarmless();

private:
    // Held by pointer so that the folder can be made in initTestCase() and removed in
    // cleanupTestCase(), not with the test object.
    std::unique_ptr<TempProgramFolder> m_folder;
    DesktopRecorder m_desktop;
};

void TestBrowser::initTestCase()
{
    // Without the registration the signal spy in renderProcessCrashReloads() could not store the
    // termination status it reads back later.
    qRegisterMetaType<QWebEnginePage::RenderProcessTerminationStatus>();
    m_folder.reset(new TempProgramFolder);
    // Later checks rest on these values: the host of PlatformUrl decides which export links are
    // accepted, and Language=en gives the Accept-Language that construction() expects. They have
    // to be on disk before the first view is built.
    m_folder->writeFile(QStringLiteral("Localcfg.ini"),
        "[URL]\nPlatformUrl=https://platform.test:8443/api\n"
        "[Type]\nLanguage=en\nProgram=NimbrelTest\n");
    // The zoom of 1.25 is checked twice, on a fresh view and on a loaded page.
    m_folder->writeFile(QStringLiteral("Config.ini"), "[WebInfo]\nZoomFactor=1.25\nIsDebug=false\n");
    // As start-up does: the program name names the folders the engine keeps its cache in.
    QCoreApplication::setOrganizationName(kProgram);
    QCoreApplication::setApplicationName(kProgram);
    // From here on QDesktopServices hands https links to the recorder's "open" slot, so no test
    // starts a desktop browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_desktop, "open");
}

void TestBrowser::cleanupTestCase()
{
    // The handler points at a member of this object, so it is taken off before that member goes
    // away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    m_folder.reset();
}

void TestBrowser::construction()
{
    // The capture starts before the view, because the cache path line checked at the end is logged
    // during construction.
    CapturedLog log;
    CBrowser view(nullptr);

    QCOMPARE(view.page()->profile(), QWebEngineProfile::defaultProfile());
    QCOMPARE(view.page()->profile()->httpAcceptLanguage(), QStringLiteral("en-US,en;q=0.9"));
    QCOMPARE(view.contextMenuPolicy(), Qt::NoContextMenu);
    // The alpha of 0 makes the page background fully transparent.
    QCOMPARE(view.page()->backgroundColor(), QColor(0, 0, 0, 0));
    QVERIFY(qobject_cast<WebPage *>(view.page()));
    QCOMPARE(view.zoomFactor(), 1.25);
    QVERIFY(!view.IsDropEnabled());
    QVERIFY(view.Server());
    // As a child of the view the server is destroyed with it; nobody else has to delete it.
    QCOMPARE(view.Server()->parent(), &view);
    // The registered name is part of the contract with the pages: they find the object in the
    // channel under "server".
    QCOMPARE(view.page()->webChannel()->registeredObjects().value(QStringLiteral("server")),
        static_cast<QObject *>(view.Server()));

    // The cache folder start-up removes on request: the engine's cache path up to the program name.
    const QString cachePath = view.page()->profile()->cachePath();
    QVERIFY2(cachePath.startsWith(m_folder->path()), qPrintable(cachePath));
    // Organization and application both carry the program name, so it stands twice in the engine's
    // path. Cutting before the last one leaves the folder's .cache/NimbrelTest/, and that is the
    // value stored for the user.
    QCOMPARE(platform::ReadUserValue(kProgram, QStringLiteral("cachePath")).toString(),
        QDir::toNativeSeparators(m_folder->path() + "/.cache/" + kProgram + "/"));
    QVERIFY(log.All().contains("cachePath[" + cachePath + "]"));
}

void TestBrowser::acceptLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("header");
    // Just the exact text "en" selects English. Another letter case, a region suffix, another
    // language or an empty setting falls back to the Chinese header.
    QTest::newRow("zh") << "zh"
                        << "zh-CN,zh;q=0.9";
    QTest::newRow("en") << "en"
                        << "en-US,en;q=0.9";
    QTest::newRow("EN is not en") << "EN"
                                  << "zh-CN,zh;q=0.9";
    QTest::newRow("en-US is not en") << "en-US"
                                     << "zh-CN,zh;q=0.9";
    QTest::newRow("fr") << "fr"
                        << "zh-CN,zh;q=0.9";
    QTest::newRow("empty") << ""
                           << "zh-CN,zh;q=0.9";
}

void TestBrowser::acceptLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, header);
    QCOMPARE(CBrowser::AcceptLanguageFor(language), header);
}

void TestBrowser::webCacheFolder_data()
{
    QTest::addColumn<QString>("cachePath");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    // The cut comes right before the last "Nimbrel": of
    // /home/u/.cache/Nimbrel/Nimbrel/QtWebEngine/Default the first one stays and
    // /home/u/.cache/Nimbrel/ is left, with its closing slash.
    QTest::newRow("last occurrence") << "/home/u/.cache/Nimbrel/Nimbrel/QtWebEngine/Default"
                                     << "Nimbrel"
                                     << "/home/u/.cache/Nimbrel/";
    QTest::newRow("name absent: whole path") << "/home/u/.cache/Other/QtWebEngine/Default"
                                             << "Nimbrel"
                                             << "/home/u/.cache/Other/QtWebEngine/Default";
    QTest::newRow("case-sensitive") << "/home/u/.cache/nimbrel/QtWebEngine/Default"
                                    << "Nimbrel"
                                    << "/home/u/.cache/nimbrel/QtWebEngine/Default";
    // An empty name cuts nothing off either, so the result is the full path, as for an absent
    // name.
    QTest::newRow("empty program name") << "/c/QtWebEngine/Default"
                                        << ""
                                        << "/c/QtWebEngine/Default";
}

void TestBrowser::webCacheFolder()
{
    QFETCH(QString, cachePath);
    QFETCH(QString, program);
    QFETCH(QString, folder);
    // The rows are written with forward slashes, so the expected text is brought to the platform's
    // separators before the comparison.
    QCOMPARE(CBrowser::WebCacheFolderOf(cachePath, program), QDir::toNativeSeparators(folder));
}

void TestBrowser::channelRoundTrip()
{
    CapturedLog log;
    CBrowser view(nullptr);
    view.resize(400, 300);
    view.show();
    QSignalSpy requests(&view, &CBrowser::request);
    // The token in this console line is there for the masking check at the end of the test.
    const ScriptedWebPage page(QStringLiteral("console.log('page ready token=s3cret');"));
    QVERIFY(LoadPage(view, page));
    // The configured zoom holds for the loaded page.
    QCOMPARE(EvaluateJavaScript(view.page(), QStringLiteral("window.devicePixelRatio")).toDouble(), 1.25);

    // Page to client: the exact text, with the view itself.
    const QString call
        = QStringLiteral(R"({"method":"Hello","params":{"name":"Zoë 监控 \"q\" 100%s"},"id":7,"async":false})");
    // The call is pasted into a single-quoted JavaScript literal. Backslashes are doubled first:
    // done after the quotes, that step would also double the backslash just put before a quote and
    // end the literal early. In this text \" becomes \\" and the page's parser turns it back into
    // \".
    const QString callLiteral = QString(call).replace('\\', "\\\\").replace('\'', "\\'");
    // An exception is returned as text, so a failing call shows its reason in the comparison below
    // instead of a bare empty result.
    const QVariant called
        = EvaluateJavaScript(view.page(), "try { window.rpc('" + callLiteral + "'); 'ok' } catch (e) { String(e) }");
    QCOMPARE(called.toString(), QStringLiteral("ok"));
    // The call may arrive while the script's answer is awaited: count, don't wait for a new one.
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, kLoadTimeoutMs);
    QCOMPARE(requests.first().at(0).value<CBrowser *>(), &view);
    // Accents, Chinese letters, escaped quotes and the "%s" must all arrive unchanged; a wrong
    // encoding or a use as format string would show here.
    QCOMPARE(requests.first().at(1).toString(), call);

    // Client to page, read back from the page.
    const QString reply
        = QStringLiteral(R"({"method":"Hello","id":7,"async":false,"result":true,"params":{"ok":"是"}})");
    view.response(reply);
    // The reply reaches the page asynchronously, so its arrival is polled for before the text is
    // read.
    QVERIFY(WaitForJavaScript(view.page(), QStringLiteral("window.notified.length === 1")));
    QCOMPARE(EvaluateJavaScript(view.page(), QStringLiteral("window.notified[0]")).toString(), reply);

    const QString all = log.All();
    QVERIFY2(all.contains("CWebChannelServer::RPCCall request[" + call + "]"), qPrintable(all));
    QVERIFY2(all.contains("CBrowser::response response[" + reply + "]"), qPrintable(all));
    // The page's console lands in the log, secrets masked.
    QVERIFY2(all.contains("WebPage::javaScriptConsoleMessage [JavaScript] Level[0], Console message[page ready "
                          "token=******],lineNumber["),
        qPrintable(all));
    // Covers the whole log, not just the console line, so no other component may have written the
    // token either.
    QVERIFY(!all.contains("s3cret"));
}

// The console's pace leaves the page's own console methods in its hands: a message shows the
// page's source, and a method the page sets is the page's.
void TestBrowser::consoleKeepsItsSourceAndThePagesOwnMethods()
{
    CapturedLog log;
    CBrowser view(nullptr);
    view.resize(400, 300);
    view.show();
    // The order in the script matters: the warning goes out through the engine's console first,
    // then the page puts its own function in place of console.log, and the last call must land in
    // that function alone.
    const ScriptedWebPage page(QStringLiteral("console.warn('before its own');"
                                              "console.log = function (text) { window.ownLog = text; };"
                                              "console.log('its own');"));
    QVERIFY(LoadPage(view, page));
    QCOMPARE(EvaluateJavaScript(view.page(), QStringLiteral("window.ownLog")).toString(), QStringLiteral("its own"));
    // Console messages arrive from the render process on their own time, so the first one is
    // awaited before the log is examined.
    QTRY_VERIFY_WITH_TIMEOUT(log.All().contains("Console message[before its own]"), kLoadTimeoutMs);
    const QString all = log.All();
    // The source has to be the page's own URL; a script wrapped around the console would put
    // itself there instead.
    QVERIFY2(all.contains("Console message[before its own],lineNumber[")
            && all.contains("sourceID[" + page.url().toString() + "]"),
        qPrintable(all));
    QVERIFY2(!all.contains("Console message[its own]"), qPrintable(all));
}

// The two flags describe three outcomes: handed to the desktop, refused (both false), or left to
// the engine as a normal navigation. No row has both set, as a link given to the desktop must not
// also replace the page.
void TestBrowser::exportLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("handedToDesktop");
    QTest::addColumn<bool>("navigates");

    // The platform is https://platform.test:8443/api.
    QTest::newRow("platform export") << "https://platform.test:8443/clientExport/report.zip" << true << false;
    // Host names carry no letter case, and QUrl lowers them when it parses, so PLATFORM.test
    // equals the configured host. The port is missing here and differs in the next row; neither
    // counts.
    QTest::newRow("host letter case") << "https://PLATFORM.test/x/clientExport?id=1" << true << false;
    QTest::newRow("other port, same host") << "https://platform.test:9443/clientExport/a" << true << false;

    // From here to the script row the word clientExport is present but some condition fails: the
    // scheme is not https, the host differs, or the word is outside the path. Such links are
    // refused, not navigated to.
    QTest::newRow("plain http") << "http://platform.test:8443/clientExport/report.zip" << false << false;
    QTest::newRow("other host") << "https://evil.test/clientExport/report.zip" << false << false;
    // The host must match as a whole. Here it merely begins with the platform's name, and in the
    // next row that name is just the user part before the @, with evil.test as the real host.
    QTest::newRow("platform as subdomain") << "https://platform.test.evil.test/clientExport" << false << false;
    QTest::newRow("platform as user name") << "https://platform.test@evil.test/clientExport" << false << false;
    QTest::newRow("mark in query only") << "https://platform.test/download?next=clientExport" << false << false;
    QTest::newRow("mark in fragment only") << "https://platform.test/page#clientExport" << false << false;
    QTest::newRow("mark in query of other host")
        << "https://evil.test/?u=https://platform.test/clientExport" << false << false;
    QTest::newRow("local file") << "file:///tmp/clientExport.sh" << false << false;
    QTest::newRow("other scheme") << "smb://platform.test/share/clientExport" << false << false;
    QTest::newRow("script") << "javascript:alert('clientExport')" << false << false;

    // Without the mark the link is no export link, so even a foreign host is left to the engine.
    QTest::newRow("no mark: ordinary navigation") << "https://evil.test/page" << false << true;
    QTest::newRow("mark is case-sensitive") << "https://platform.test/ClientExport/a" << false << true;
}

void TestBrowser::exportLink()
{
    QFETCH(QString, url);
    QFETCH(bool, handedToDesktop);
    QFETCH(bool, navigates);

    // The view is built before the capture starts, so that lines logged by its constructor do not
    // spoil the counts below.
    CBrowser view(nullptr);
    m_desktop.opened.clear();
    CapturedLog log;
    // The hook's return value is the engine's go-ahead: true lets the navigation happen, false
    // drops it.
    QCOMPARE(PageHooks::AcceptNavigation(view.page(), QUrl(url)), navigates);
    QCOMPARE(m_desktop.opened.size(), handedToDesktop ? 1 : 0);
    if (handedToDesktop) {
        QCOMPARE(m_desktop.opened.first(), QUrl(url));
        QVERIFY(log.All().contains("WebPage::acceptNavigationRequest download url[" + QUrl(url).toString() + "]"));
    } else if (url.contains(QLatin1String("clientExport"))) {
        // A refusal leaves exactly one line, at level 5, so that it can be told from the download
        // line of an accepted link.
        const QList<CapturedLog::Line> lines = log.LinesOf(QStringLiteral("WebPage::acceptNavigationRequest"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().level, 5);
        QVERIFY(lines.first().text.startsWith(QLatin1String("refused export url[")));
    } else {
        // An ordinary navigation leaves no trace in the log.
        QCOMPARE(log.Lines().size(), 0);
    }
}

void TestBrowser::exportLinkFromPageStaysOnPage()
{
    CapturedLog log;
    CBrowser view(nullptr);
    view.resize(400, 300);
    view.show();
    // The marker lives in the document's window, so a navigation or reload would wipe it.
    const ScriptedWebPage page(QStringLiteral("window.marker = 42;"),
        QStringLiteral("<a id='x' href='https://platform.test/clientExport/r.xlsx?token=s3cret'>x</a>"));
    QVERIFY(LoadPage(view, page));
    m_desktop.opened.clear();

    // The click only starts the navigation request; the hook runs later, hence the polling for the
    // opened link.
    QVERIFY(EvaluateJavaScript(view.page(), QStringLiteral("document.getElementById('x').click(); true")).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.opened.size(), 1, kLoadTimeoutMs);
    // The desktop needs the real token to fetch the file, while the log below may show it only
    // masked.
    QCOMPARE(m_desktop.opened.first(), QUrl(QStringLiteral("https://platform.test/clientExport/r.xlsx?token=s3cret")));
    // The page stays where it was, state and all.
    QCOMPARE(EvaluateJavaScript(view.page(), QStringLiteral("window.marker")).toInt(), 42);
    QCOMPARE(view.url(), page.url());
    QVERIFY(log.All().contains("download url[https://platform.test/clientExport/r.xlsx?token=******]"));
    QVERIFY(!log.All().contains("s3cret"));

    // A desktop that cannot open it leaves the decision to the engine.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_desktop, "noSuchMethod");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
    QVERIFY(PageHooks::AcceptNavigation(view.page(), QUrl(QStringLiteral("https://platform.test/clientExport/a"))));
    // Put back for the tests that follow, which share the handler.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_desktop, "open");
}

void TestBrowser::certificateError()
{
    const QWebEngineCertificateError error(
        -202, QUrl(QStringLiteral("https://platform.test/")), true, QStringLiteral("The certificate is not trusted"));
    CBrowser view(nullptr);

    // No owner answering: refused.
    {
        CapturedLog log;
        QVERIFY(!PageHooks::CertificateError(view.page(), error));
        const QList<CapturedLog::Line> lines = log.LinesOf(QStringLiteral("WebPage::certificateError"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().text, QStringLiteral("CertificateError = [The certificate is not trusted]"));
    }

    // The owner's answer travels back to the engine, through the view's signal.
    QList<QUrl> seen;
    bool answer = true;
    // The lambda's return value is the answer. It can reach the emitter only because view and
    // receiver live in one thread and the slot is called directly; a queued connection would lose
    // it.
    connect(&view, &CBrowser::sgnCertificateErrorHandler, &view, [&](const QWebEngineCertificateError &e) {
        seen.append(e.url());
        return answer;
    });
    QVERIFY(PageHooks::CertificateError(view.page(), error));
    answer = false;
    QVERIFY(!PageHooks::CertificateError(view.page(), error));
    // The refusal at the start came before the handler was connected, so two questions are
    // counted, not three.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.first(), error.url());
}

void TestBrowser::certificateErrorOfRealServer()
{
    // The engine does not know this server's authority: every load asks the owner.
    LoopbackHttpServer server(LoopbackHttpServer::Https);
    LoopbackHttpServer::Reply reply;
    reply.body = "<html><body>secure</body></html>";
    reply.headers = { { "Content-Type", "text/html" } };
    server.route(QStringLiteral("/page"), reply);
    CapturedLog log;
    CBrowser view(nullptr);
    view.resize(400, 300);
    view.show();

    // No handler: refused, the page never asked for.
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl(server.url(QStringLiteral("/page"))));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
    QVERIFY(!loaded.first().first().toBool());
    // The refusal falls in the TLS handshake, before any HTTP request is sent.
    QCOMPARE(server.requestCount(), 0);
    const QList<CapturedLog::Line> lines = log.LinesOf(QStringLiteral("WebPage::certificateError"));
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.first().text.startsWith(QLatin1String("CertificateError = [")), qPrintable(lines.first().text));

    // An owner that accepts it lets the page load.
    int asked = 0;
    connect(&view, &CBrowser::sgnCertificateErrorHandler, &view, [&asked](const QWebEngineCertificateError &) {
        ++asked;
        return true;
    });
    loaded.clear();
    view.load(QUrl(server.url(QStringLiteral("/page"))));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
    QVERIFY(loaded.first().first().toBool());
    QCOMPARE(asked, 1);
    // The browser may ask for more than the page, such as an icon, so only a lower bound holds.
    QVERIFY(server.requestCount() >= 1);
}

void TestBrowser::renderProcessCrashReloads()
{
    CBrowser view(nullptr);
    view.resize(400, 300);
    view.show();
    const ScriptedWebPage page;
    QVERIFY(LoadPage(view, page));
    QVERIFY(EvaluateJavaScript(view.page(), QStringLiteral("window.marker = 1; true")).toBool());

    // The spies are made after the first load, so what they count belongs to the terminations
    // below.
    QSignalSpy loadStarted(&view, &QWebEngineView::loadStarted);
    QSignalSpy loadFinished(&view, &QWebEngineView::loadFinished);
    CapturedLog log;

    // A normal end of the render process is only logged.
    view.OnRenderProcessTerminated(QWebEnginePage::NormalTerminationStatus, 0);
    QCOMPARE(log.Lines().size(), 1);
    QCOMPARE(
        log.Lines().first().text, QStringLiteral("QtWebEngineProcess.exe is crash : terminationStatus[0],exitCode[0]"));
    QTest::qWait(2500); // longer than the reload delay: nothing may start
    QCOMPARE(loadStarted.size(), 0);

    // A killed render process: logged, and the page comes back from its URL after a second.
    const qint64 pid = view.page()->renderProcessPid();
    QVERIFY(pid > 0);
    QSignalSpy terminated(&view, &QWebEngineView::renderProcessTerminated);
    QElapsedTimer clock;
    // Started before the kill, so the measured time includes the full reload delay. The limit of
    // 900 ms leaves some slack below the nominal second, since timers may fire slightly early.
    clock.start();
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(terminated.size(), 1, kLoadTimeoutMs);
    QVERIFY(terminated.first().first().value<QWebEnginePage::RenderProcessTerminationStatus>()
        != QWebEnginePage::NormalTerminationStatus);
    const QList<CapturedLog::Line> lines = log.LinesOf(QStringLiteral("CBrowser::OnRenderProcessTerminated"));
    // One line from the direct call above and one from the kill.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.last().text.startsWith(QStringLiteral("QtWebEngineProcess.exe is crash : terminationStatus[")),
        qPrintable(lines.last().text));
    QVERIFY(!lines.last().text.contains(QLatin1String("terminationStatus[0]")));

    QTRY_VERIFY_WITH_TIMEOUT(loadFinished.size() >= 1, kLoadTimeoutMs);
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(loadFinished.last().first().toBool());
    QCOMPARE(view.url(), page.url());
    QVERIFY(WaitForJavaScript(view.page(), QStringLiteral("window.channelReady === true")));
    // The marker set before the kill is gone, which proves that a new document was loaded rather
    // than the old one kept.
    QCOMPARE(EvaluateJavaScript(view.page(), QStringLiteral("typeof window.marker")).toString(),
        QStringLiteral("undefined"));

    // The channel works again on the new page.
    QSignalSpy requests(&view, &CBrowser::request);
    QVERIFY(EvaluateJavaScript(view.page(), QStringLiteral("window.rpc('{\"method\":\"Again\"}'); true")).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, kLoadTimeoutMs);
    QCOMPARE(requests.first().at(1).toString(), QStringLiteral("{\"method\":\"Again\"}"));
}

void TestBrowser::dropsOnlyWhenEnabled()
{
    CBrowser view(nullptr);
    view.resize(400, 300);
    view.show();
    // In HTML a drop is delivered only where the page cancels dragover, so the first listener is
    // needed for the second one to fire.
    const ScriptedWebPage page(
        QStringLiteral("window.drops = 0;"
                       "document.addEventListener('dragover', function (e) { e.preventDefault(); });"
                       "document.addEventListener('drop', function (e) { e.preventDefault(); window.drops++; });"),
        QStringLiteral("<div style='width:100%;height:280px'>drop here</div>"));
    QVERIFY(LoadPage(view, page));

    // Plays the sequence a window system would send: enter, move, drop. sendEvent() returns after
    // the event is handled, so events and data can live on the stack.
    auto dropText = [&view]() {
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drop);
        return drop.isAccepted();
    };

    QVERIFY(!dropText());
    view.SetDropEnabled(true);
    QVERIFY(dropText());
    // The view accepts the drop at once, but the page hears of it later in its own process.
    QVERIFY(WaitForJavaScript(view.page(), QStringLiteral("window.drops > 0")));
    // Only the drop made while enabled reached the page.
    QCOMPARE(EvaluateJavaScript(view.page(), QStringLiteral("window.drops")).toInt(), 1);
    QCOMPARE(view.url(), page.url());
}

void TestBrowser::pageDeletingServerIsHarmless()
{
    // QObject's public slots are reachable from the page; a page that asks to delete the
    // object must not take the channel or the view down with it.
    std::unique_ptr<CBrowser> view(new CBrowser(nullptr));
    view->resize(400, 300);
    view->show();
    const ScriptedWebPage page;
    QVERIFY(LoadPage(*view, page));
    QSignalSpy requests(view.get(), &CBrowser::request);
    // QWebChannel deletes only objects it wrapped itself. For a registered one it prints this
    // warning and goes on, and the warning is required here.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not deleting non-wrapped object"));
    // Both messages come from one script and travel in order, so once 'after' has arrived the
    // delete request has been dealt with.
    QVERIFY(EvaluateJavaScript(view->page(), QStringLiteral("window.server.deleteLater(); window.rpc('after'); true"))
                .toBool());
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, kLoadTimeoutMs);
    QVERIFY(view->Server());
    // The other direction is checked too: the page's connection to RPCNotify must have survived.
    view->response(QStringLiteral("still here"));
    QVERIFY(WaitForJavaScript(view->page(), QStringLiteral("window.notified[0] === 'still here'")));
    // Destroyed by hand, so that the view goes before the scripted page it shows; at the end of
    // the scope the order would be reversed.
    view.reset();
}

QTEST_MAIN(TestBrowser)
#include "test_browser.moc"
