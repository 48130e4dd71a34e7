/*
 * Hands call texts to the dispatcher of a real main window and checks what each one changes: the
 * window's modules, its notifications, the log and the notices the page receives. The texts go in
 * three ways: straight into the browser object, through JavaScript in a scripted page, and over
 * the loopback bridge. One window, built in initTestCase, serves all tests, so what a test changes
 * stays for the next one. Log lines gather in m_log, which is emptied before each test, while
 * notices to the page gather in its window.notified array. Direct calls are checked at once;
 * whatever passes the channel or the bridge is waited for.
 */
#include "BrisvaneTestAccess.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Browser/TrilateralWebSocketClient.h"
#include "CommonModule/LocalConfig.h"
#include "PublicManager/CPublicManager.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "vbl/Sim.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QWebSocket>

#include "WebChannelSocketPage.h"
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

// An upper bound only: the waits that use it end as soon as the page has loaded or its channel is
// ready.
constexpr int kLoadTimeoutMs = 60000;

// A text that is no JSON object gives an empty object, so a wrong notice fails its comparison
// instead of stopping the helper.
QJsonObject Object(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }

// Every RPCNotify text of a bridge page but the keep-alive, as objects.
QList<QJsonObject> BridgeReplies(const WebChannelSocketPage &page)
{
    // The replies are parsed afresh on each call, so callers wait for the size first and index
    // afterwards. A text that is no object still counts, as an empty entry.
    QList<QJsonObject> result;
    for (const QString &text : page.replies())
        result << QJsonDocument::fromJson(text.toUtf8()).object();
    return result;
}

} // namespace

// The page-call dispatcher of one main window: calls handed to it directly and through the page.
class TestBrisvaneDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init and cleanup around each data row as well, so every malformed text starts
    // with an empty m_log.
    void init();
    void cleanup();

    // The tests run in this order on the same window. Modules made by one are still there for the
    // next, so later code creates a module only where the pointer is null.
    void malformedCallsAreDroppedWithoutSecrets_data();
    void malformedCallsAreDroppedWithoutSecrets();
    void textIsReadUpToItsFirstNul();
    void callsTheWindowWorksItself();
    void pageCallsThroughTheChannel();
    void noticesReachThePage();
    void bridgeRequestsReachTheWindow();

private:
    // Bypasses the page and its channel. Callers check the effect on the very next line, so they
    // count on the call being worked before request returns.
    void Dispatch(const QString &text) { A::m_pBrowser(*m_window)->request(A::m_pBrowser(*m_window), text); }
    QJsonObject Notified(int index) const;
    int NotifiedCount() const;

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_mainPage;
    std::unique_ptr<ScriptedWebPage> m_dialogPage;
    std::unique_ptr<Brisvane> m_window;
    QList<QObject *> Modules() const;
    // Declared after m_window, it would be destroyed before it. cleanupTestCase therefore removes
    // the capture that appends here and ends the window first.
    QList<vbl::sim::LogLine> m_log;
};

void TestBrisvaneDispatch::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_mainPage.reset(new ScriptedWebPage(QString(), "main"));
    m_dialogPage.reset(new ScriptedWebPage(QString(), "dialog"));
    // Both scripted pages must exist by now, since their addresses go into the file, and the file
    // must be written before LocalConfig is asked. The comparison below confirms that the login
    // address arrived before a window is built on it.
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + m_mainPage->url().toString().toUtf8() + "\nWebDlgUrl="
            + m_dialogPage->url().toString().toUtf8() + "\nAlarmUrl=" + m_dialogPage->url().toString().toUtf8()
            + "\nPlatformUrl=http://127.0.0.1:9\n"
              "[Type]\nLanguage=en\nProgram=NimbrelDispatchTest\n");
    // A default-constructed QSettings finds its storage by these two names, so the test's values
    // stay apart from those of an installed program.
    QCoreApplication::setOrganizationName("NimbrelDispatchTest");
    QCoreApplication::setApplicationName("NimbrelDispatchTest");
    QCOMPARE(LocalConfig::Instance()->GetLoginUrl(), m_mainPage->url().toString());
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);

    m_window.reset(new Brisvane(nullptr, OnScreen(QRect(0, 0, 1280, 1000))));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(A::m_pBrowser(*m_window)->url(), m_mainPage->url(), kLoadTimeoutMs);
    // The address alone is not enough: it can change before the page's scripts have run, and the
    // tests need the channel for calls and notices.
    QVERIFY(WaitForJavaScript(A::m_pBrowser(*m_window)->page(), "window.channelReady === true", kLoadTimeoutMs));

    // Installed last, so the lines of start-up are not collected. The lambda holds this test
    // object and has to be removed before the object goes.
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) { m_log.append(line); });
}

void TestBrisvaneDispatch::cleanupTestCase()
{
    // Must come before the window is destroyed, so that lines logged during its teardown are no
    // longer appended to m_log.
    vbl::sim::SetLogCapture(nullptr);
    m_window.reset();
}

void TestBrisvaneDispatch::init() { m_log.clear(); }

void TestBrisvaneDispatch::cleanup()
{
    // Boxes and notifications are kept outside the window and would outlast the test.
    // callsTheWindowWorksItself expects exactly one notification after its first call, which holds
    // only if earlier ones are gone.
    VogGUI::sim::ClearShownBoxes();
    VogGUI::sim::ClearNotifications();
}

// The module objects the window makes on demand.
QList<QObject *> TestBrisvaneDispatch::Modules() const
{
    Brisvane &w = *m_window;
    // The fixed order lets two snapshots be compared pointer by pointer. A module not yet made is
    // a null entry, so making one shows as a difference.
    return { A::m_pInspectShopManager(w), A::m_pLogisticsTraceManager(w), A::m_pVideoTraceManager(w),
        A::m_pRecordManager(w), A::m_pRealVideoManager(w), A::m_pFaceManager(w), A::m_pKessorManager(w),
        A::m_pRemoteDoorPreview(w), A::m_pCarDetailDlg(w), A::m_pPublicManager(w) };
}

// An index past the end yields an empty object, so callers first wait until NotifiedCount has
// reached the number they need.
QJsonObject TestBrisvaneDispatch::Notified(int index) const
{
    const QString text
        = EvaluateJavaScript(A::m_pBrowser(*m_window)->page(), QStringLiteral("window.notified[%1]").arg(index))
              .toString();
    return Object(text);
}

int TestBrisvaneDispatch::NotifiedCount() const
{
    return EvaluateJavaScript(A::m_pBrowser(*m_window)->page(), "window.notified.length").toInt();
}

void TestBrisvaneDispatch::malformedCallsAreDroppedWithoutSecrets_data()
{
    // Each row pairs a text with the start of its log line. There are three kinds of refusal: text
    // that does not parse, a top level that parses but is no object, and an object lacking a
    // required member. The SECRET markers stand where a value must not reach the log.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    QTest::newRow("no JSON") << "NotifyLoginSucc {token: SECRET-1"
                             << "Json error[";
    QTest::newRow("empty") << ""
                           << "Json error[";
    QTest::newRow("array") << R"([{"method":"NotifyLoginSucc","params":{"token":"SECRET-1"}}])"
                           << "Json format error[";
    // A bare string counts as a parse failure here, whereas the array above parses and is refused
    // for its form.
    QTest::newRow("bare text") << R"("password=SECRET-2")"
                               << "Json error[";
    QTest::newRow("object in an array") << R"([{"password":"SECRET-2"}])"
                                        << "Json format error[";
    // This row and the next three each leave out exactly one of method, id, async and params,
    // which shows that all four are required.
    QTest::newRow("no async") << R"({"method":"NotifyLoginSucc","id":1,"params":{"token":"SECRET-1",)"
                                 R"("password":"SECRET-2","salt":"SECRET-3","zylToken":"SECRET-4"}})"
                              << "Json context error[";
    QTest::newRow("no params") << R"({"method":"OpenVideo","id":1,"async":false})"
                               << "Json context error[";
    QTest::newRow("no method") << R"({"id":1,"async":false,"params":{"password":"SECRET-2"}})"
                               << "Json context error[";
    QTest::newRow("no id") << R"({"method":"CloseApp","async":false,"params":{}})"
                           << "Json context error[";
}

void TestBrisvaneDispatch::malformedCallsAreDroppedWithoutSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    Brisvane &w = *m_window;
    // Taken before the call, because the window is shared: the test asks whether anything changed,
    // not whether the modules are null.
    const int nextId = A::NextEnvelopeId(w);
    const int notified = NotifiedCount();
    const QList<QObject *> modules = Modules();

    A::m_pBrowser(w)->request(A::m_pBrowser(w), text);

    QList<vbl::sim::LogLine> failures;
    for (const vbl::sim::LogLine &logged : m_log) {
        // Every captured line is searched, whatever its level, so a secret in a mere trace line
        // fails the test too.
        QVERIFY2(!QString::fromStdString(logged.text).contains("SECRET"), logged.text.c_str());
        if (logged.level == 6)
            failures << logged;
    }
    QCOMPARE(failures.size(), 1);
    QVERIFY2(QString::fromStdString(failures[0].text).startsWith(line), failures[0].text.c_str());
    QCOMPARE(QString::fromStdString(failures[0].function), QStringLiteral("Brisvane::OnRPCcall"));

    // Dropped: no module made, nothing answered, nobody logged in, nothing closed.
    QCOMPARE(Modules(), modules);
    // Notices take their id from this counter. NotifiedCount below is read at once and could miss
    // a notice still on its way through the channel; an unchanged counter shows that none took an
    // id.
    QCOMPARE(A::NextEnvelopeId(w), nextId);
    QVERIFY(!A::m_bLoggedIn(w));
    QVERIFY(w.isVisible());
    QCOMPARE(NotifiedCount(), notified);
}

void TestBrisvaneDispatch::textIsReadUpToItsFirstNul()
{
    Brisvane &w = *m_window;
    // Cleared first, so that a set flag can only come from the call below.
    A::m_pTopToolbar(w)->SetNewMessage(false);
    QString text = R"({"method":"NewMessage","id":1,"async":false,"params":{}})";
    // The NUL is appended by itself because a QString made from a plain literal would end there.
    // Were the tail read as well, the whole text would fail to parse, the flag would stay clear
    // and a level 6 line would appear.
    text += QChar(0);
    text += QStringLiteral("{not json");
    Dispatch(text);
    QVERIFY(A::m_pTopToolbar(w)->HasNewMessage());
    for (const vbl::sim::LogLine &logged : m_log)
        QVERIFY2(logged.level != 6, logged.text.c_str());
    A::m_pTopToolbar(w)->SetNewMessage(false);
}

void TestBrisvaneDispatch::callsTheWindowWorksItself()
{
    Brisvane &w = *m_window;

    Dispatch(R"({"method":"VogMessageNotify","id":1,"async":false,"params":{"content":"hello"}})");
    QCOMPARE(VogGUI::sim::Notifications().size(), 1);
    QCOMPARE(VogGUI::sim::Notifications().first().first, QStringLiteral("hello"));

    A::m_pTopToolbar(w)->SetNewMessage(false);
    Dispatch(R"({"method":"NewMessage","id":1,"async":false,"params":{}})");
    QVERIFY(A::m_pTopToolbar(w)->HasNewMessage());
    A::m_pTopToolbar(w)->SetNewMessage(false);

    if (!A::m_pInspectShopManager(w))
        w.CreateInspectShopManager();
    // Both windows are shown first; one that was hidden already would pass the checks without the
    // call doing anything.
    A::m_pInspectShopManager(w)->ShowVideoWnd();
    A::m_pVideoShopPtz(w)->show();
    Dispatch(R"({"method":"HideVideoManagerWidegt","id":1,"async":false,"params":{}})");
    QVERIFY(A::m_pInspectShopManager(w)->IsVideoWndHidden());
    QVERIFY(A::m_pVideoShopPtz(w)->isHidden());

    // Set by hand to the very path the call names, so that the empty path afterwards is the work
    // of CloseVideoShop.
    A::m_strCurrentMenuPath(w) = QStringLiteral("/evaluation/#/client/videoShop");
    Dispatch(
        R"({"method":"CloseVideoShop","id":1,"async":false,"params":{"menuPath":"/evaluation/#/client/videoShop"}})");
    QVERIFY(A::m_strCurrentMenuPath(w).isEmpty());

    // The public manager is made on the first of its calls and kept.
    const int links = VogGUI::sim::Notifications().size();
    Dispatch(R"({"method":"LinkMessageNotify","id":1,"async":false,"params":{"content":"new alarm","id":"m1"}})");
    QVERIFY(A::m_pPublicManager(w));
    CPublicManager *publicManager = A::m_pPublicManager(w);
    QCOMPARE(VogGUI::sim::Notifications().size(), links + 1);
    Dispatch(R"({"method":"OpenUrl","id":1,"async":false,"params":{"url":"file:///etc/passwd"}})");
    // A different method must reach the same manager object; a second one made for it would show
    // as another pointer.
    QCOMPARE(A::m_pPublicManager(w), publicManager);

    // The door station's picture opens afresh; the page's close closes it.
    Dispatch(R"({"method":"OpenVideo","id":13,"async":false,"params":{"module":9,"deviceID":"door"}})");
    QVERIFY(A::m_pRemoteDoorPreview(w));
    QVERIFY(A::m_pRemoteDoorPreview(w)->isVisible());
    QVERIFY(A::m_pRemoteDoorPreview(w)->GetVideoManager());
    Dispatch(R"({"method":"CloseVideo","id":14,"async":false,"params":{"module":9}})");
    // Closing hides the preview but keeps the object, which is why it can still be asked here. Its
    // video manager does not survive the close.
    QVERIFY(A::m_pRemoteDoorPreview(w)->isHidden());
    QVERIFY(!A::m_pRemoteDoorPreview(w)->GetVideoManager());

    // The decoder page takes the store the page chose.
    Dispatch(R"({"method":"DecoderInfo","id":1,"async":false,"params":{"storeID":"S1","storeName":"shop"}})");
    QCOMPARE(A::m_pDecoderPage(w)->StoreId(), QStringLiteral("S1"));
}

void TestBrisvaneDispatch::pageCallsThroughTheChannel()
{
    Brisvane &w = *m_window;
    QWebEnginePage *page = A::m_pBrowser(w)->page();
    // The spy has to exist before the page calls. These calls arrive through the event loop, hence
    // the waits where the direct tests compare at once.
    QSignalSpy switched(&w, &Brisvane::sgnSwitchMoudle);

    // The route loses its query; the face view is made for it.
    EvaluateJavaScript(page, R"(window.rpc(JSON.stringify({method: 'NotifySwitchMoudle', id: 1, async: false,
                               params: {menuPath: '/face/#/client/realTimeCompare?id=3'}})))");
    QTRY_COMPARE(switched.size(), 1);
    // The question mark stands behind the #, where a URL parser would count it as part of the
    // fragment. The expected path is the plain text cut at that mark, so "?id=3" is gone.
    QCOMPARE(switched[0][0].toString(), QStringLiteral("/face/#/client/realTimeCompare"));
    QCOMPARE(A::m_strCurrentMenuPath(w), QStringLiteral("/face/#/client/realTimeCompare"));
    QVERIFY(A::m_pFaceManager(w));

    // A path that begins with the question mark stores the empty path.
    EvaluateJavaScript(page, R"(window.rpc(JSON.stringify({method: 'NotifySwitchMoudle', id: 2, async: false,
                               params: {menuPath: '?x=1'}})))");
    // The signal is emitted for the empty path too: the cut at position 0 leaves nothing, yet the
    // switch count goes from 1 to 2.
    QTRY_COMPARE(switched.size(), 2);
    QCOMPARE(A::m_strCurrentMenuPath(w), QString());

    // A video call without a channel reaches the view of its module, which refuses it with its line.
    m_log.clear();
    EvaluateJavaScript(page, R"(window.rpc(JSON.stringify({method: 'OpenVideo', id: 42, async: true,
                               params: {module: 4, wndID: 2}})))");
    QTRY_VERIFY(std::any_of(m_log.cbegin(), m_log.cend(), [](const vbl::sim::LogLine &line) {
        return line.text == "open video param exception!";
    }));
    // The view has taken the module number from the call even though it refused the video.
    QCOMPARE(A::m_pFaceManager(w)->GetMenuModule(), 4);

    // A malformed text from the page is dropped with its log line.
    m_log.clear();
    // Sent without JSON.stringify, because the text has to arrive broken: its closing brace is
    // missing.
    EvaluateJavaScript(page, "window.rpc('{\"method\": \"OpenVideo\"')");
    QTRY_VERIFY(std::any_of(m_log.cbegin(), m_log.cend(),
        [](const vbl::sim::LogLine &line) { return line.level == 6 && line.text.rfind("Json error[", 0) == 0; }));
}

void TestBrisvaneDispatch::noticesReachThePage()
{
    Brisvane &w = *m_window;
    // Emptied so that the indexes below count from 0, whatever earlier tests left in the array.
    EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified = []");

    // A menu click asks the page to switch; only the passenger-flow page takes file drops.
    int id = A::NextEnvelopeId(w);
    // The id was read beforehand because sending uses it up. Of the two paths only the second
    // appears in the notice.
    QCOMPARE(w.clickMenu("/a", "/passengerFlow/#/client/flowReport/flowOverView"), 0);
    QVERIFY(A::m_pBrowser(w)->IsDropEnabled());
    QTRY_COMPARE(NotifiedCount(), 1);
    QCOMPARE(Notified(0),
        Object(QStringLiteral(R"({"async":true,"id":%1,"method":"MenuClicked",)"
                              R"("params":{"menuPath":"/passengerFlow/#/client/flowReport/flowOverView"},)"
                              R"("result":true})")
                   .arg(id)));
    w.clickMenu("/a", "/basic/#/client/videoPlayBack");
    QVERIFY(!A::m_pBrowser(w)->IsDropEnabled());
    QTRY_COMPARE(NotifiedCount(), 2);

    // The wall page needs a device password.
    id = A::NextEnvelopeId(w);
    // Emitting the page's signal directly tests the window's reaction without working the wall
    // page itself.
    emit A::m_pVideoWallPage(w)->SignalPasswordNull();
    QTRY_COMPARE(NotifiedCount(), 3);
    QCOMPARE(Notified(2),
        Object(QStringLiteral(R"({"async":false,"id":%1,"method":"OpenPasswordInputDlg",)"
                              R"("params":{"module":5},"result":true})")
                   .arg(id)));

    // The door preview closed itself.
    if (!A::m_pRemoteDoorPreview(w))
        w.CreateRemoteDoorPreview();
    A::m_pRemoteDoorPreview(w)->show();
    m_log.clear();
    // The preview is hidden by the time the emit returns, so that is checked at once; the notice
    // has to cross the channel and is waited for.
    emit A::m_pRemoteDoorPreview(w)->sgnCloseRemoteDoorPreview();
    QVERIFY(A::m_pRemoteDoorPreview(w)->isHidden());
    QTRY_COMPARE(NotifiedCount(), 4);
    QCOMPARE(Notified(3).value("method").toString(), QStringLiteral("CloseRemoteDoorPreview"));
    QCOMPARE(Notified(3).value("params").toObject(), Object(R"({"bClosePreviewWnd":true})"));
    QVERIFY(std::any_of(m_log.cbegin(), m_log.cend(), [](const vbl::sim::LogLine &line) {
        return line.level == 4 && line.text == "1:Json_Method_CloseRemoteDoorPreview";
    }));
}

void TestBrisvaneDispatch::bridgeRequestsReachTheWindow()
{
    Brisvane &w = *m_window;
    // The bridge opened when the media library reported, unless another window of this network
    // namespace (another test of the run) held its port then: it opens once the port is free.
    QDeadlineTimer deadline(120000);
    // Counts rounds in a row in which the bridge stayed closed although its port could be taken.
    // One such round may be chance, the port having been freed between the attempt and the probe,
    // so a busy port sets the count back: free, free, busy gives 1, 2, 0. Only three in a row end
    // the loop as a failure.
    int freeButClosed = 0;
    while (!A::m_pTrilateral(w) && !deadline.hasExpired() && freeButClosed < 3) {
        A::OpenTrilateral(w);
        if (A::m_pTrilateral(w))
            break;
        QTcpServer probe;
        freeButClosed
            = probe.listen(QHostAddress::LocalHost, TrilateralWebSocketClient::DefaultPort) ? freeButClosed + 1 : 0;
        // The probe must let go of the port before the next round, or it would itself keep the
        // bridge from opening.
        probe.close();
        QTest::qWait(100);
    }
    QVERIFY2(freeButClosed < 3, "the bridge does not open, though its port on loopback is free");
    // Reached without a bridge only when the two minutes ran out while the port was not found free
    // three times running; that says nothing about the window, so the test is skipped.
    if (!A::m_pTrilateral(w))
        QSKIP("another program of this network namespace held the bridge's port on loopback for two minutes");
    WebChannelSocketPage bridge;
    QVERIFY(bridge.open(A::m_pTrilateral(w)->Port()) && bridge.join());
    const QString request
        = R"({"method":"Tirlateral_NotifySwitchModule","params":{"menuPath":"/basic/#/client/videoPlayBack"}})";

    // Logged out: refused, with an id from the window's own counter.
    int id = A::NextEnvelopeId(w);
    bridge.call(request);
    QTRY_COMPARE(BridgeReplies(bridge).size(), 1);
    QCOMPARE(BridgeReplies(bridge)[0].value("method").toString(), QStringLiteral("Tirlateral_ReplyError"));
    QCOMPARE(BridgeReplies(bridge)[0].value("id").toInt(), id);
    QCOMPARE(BridgeReplies(bridge)[0].value("params").toObject(),
        (QJsonObject { { "code", -1 }, { "message", QStringLiteral("客户端未登录！") } }));

    // Logged in without that menu: refused.
    A::m_bLoggedIn(w) = true;
    bridge.call(request);
    QTRY_COMPARE(BridgeReplies(bridge).size(), 2);
    QCOMPARE(BridgeReplies(bridge)[1].value("params").toObject().value("message").toString(),
        QStringLiteral("用户没有菜单权限！"));

    // With the menu: the main page is asked to open it and the bridge hears nothing.
    MenuInfo menu;
    menu.menuName = QStringLiteral("Playback");
    menu.menuPath = QStringLiteral("/basic/#/client/videoPlayBack");
    // The map is keyed by the menu path, the same text the request carries as menuPath.
    A::m_pTopToolbar(w)->LoadMainWindowInfo("user", "0", QString(), MenuInfoMap { { menu.menuPath, menu } }, false);
    EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified = []");
    bridge.call(request);
    QTRY_COMPARE(NotifiedCount(), 1);
    QCOMPARE(Notified(0).value("method").toString(), QStringLiteral("MenuClicked"));
    QCOMPARE(Notified(0).value("params").toObject().value("menuPath").toString(), menu.menuPath);
    // Compared after the page has its notice, when the request has been worked; the count is still
    // the two refusals from before.
    QCOMPARE(BridgeReplies(bridge).size(), 2);
    // Puts back the logged-out state that the malformed-call test expects of the shared window.
    A::m_bLoggedIn(w) = false;
}

QTEST_MAIN(TestBrisvaneDispatch)
#include "test_brisvane_dispatch.moc"
