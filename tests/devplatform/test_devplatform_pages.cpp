// The stand-in platform's pages in a real page view with its web channel: the login page hands
// over the login, the main page answers what the client sends and its buttons send the page
// calls, the web-dialog page follows "ToRoute". The client side is only the page view here;
// the main window's handling of these calls is tested with the main window.

#include "Browser/CBrowser.h"
#include "Browser/PageListenerProbe.h"
#include "CommonModule/DataFormatTrans.h"
#include "DevPlatform.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"
#include "ZipEntries.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

using devplatform::DevPlatform;

namespace {

constexpr int kTimeoutMs = 60000;

QString ToQ(const std::string &text) { return QString::fromStdString(text); }

QString Envelope(const QString &method, const QJsonObject &params = QJsonObject())
{
    QJsonObject envelope { { "method", method }, { "id", 1 }, { "async", false }, { "result", true } };
    if (!params.isEmpty())
        envelope.insert("params", params);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

// A page of the platform in a page view, with every call the page makes.
class PlatformPage
{
public:
    explicit PlatformPage(const DevPlatform::Options &options = DevPlatform::Options())
        : platform(options)
    {
        QObject::connect(&view, &CBrowser::request, [this](CBrowser *, const QString &text) { calls.append(text); });
        view.resize(1000, 700);
        view.show();
    }

    bool Start() { return platform.Start(0); }

    bool Open(const QString &pathAndQuery)
    {
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl(ToQ(platform.Url(pathAndQuery.toStdString()))));
        if (!loaded.wait(kTimeoutMs) || !loaded.last().first().toBool())
            return false;
        return WaitForJavaScript(view.page(), QStringLiteral("!!window.devplatform && devplatform.ready === true"));
    }

    QVariant Js(const QString &script) { return EvaluateJavaScript(view.page(), script); }

    // Index of the first call of that method at or after 'from', waiting for it; -1 when none comes.
    int WaitForCall(const QString &method, int from = 0)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kTimeoutMs) {
            for (int i = from; i < calls.size(); ++i) {
                if (Call(i).value("method").toString() == method)
                    return i;
            }
            QTest::qWait(20);
        }
        return -1;
    }

    QJsonObject Call(int index) const { return QJsonDocument::fromJson(calls.at(index).toUtf8()).object(); }
    QJsonObject Params(int index) const { return Call(index).value("params").toObject(); }

    int CountCalls(const QString &method, int from = 0) const
    {
        int count = 0;
        for (int i = from; i < calls.size(); ++i)
            count += Call(i).value("method").toString() == method ? 1 : 0;
        return count;
    }

    // Logs in through the page's own function; the index of "NotifyLoginSucc".
    int LogIn()
    {
        if (!Open(QStringLiteral("/#/login?isFromC=1")))
            return -1;
        Js(QStringLiteral("devplatform.login('demo', 'demo')"));
        const int login = WaitForCall(QStringLiteral("NotifyLoginSucc"));
        return WaitForCall(QStringLiteral("NotifySwitchMoudle"), login) > login ? login : -1;
    }

    // Clicks the module's button of that label; false when there is none or it is disabled.
    bool Act(const QString &label)
    {
        return Js(QStringLiteral("(function () {"
                                 "  const b = Array.from(document.querySelectorAll('#moduleActions button'))"
                                 "      .filter(function (x) { return x.textContent === '%1'; })[0];"
                                 "  if (!b || b.disabled) return false;"
                                 "  b.click(); return true; })()")
                      .arg(QString(label).replace("'", "\\'")))
            .toBool();
    }

    // Goes to a module's page and waits for the shop's channels (a page that lists them).
    bool SwitchTo(const QString &route, bool channels = true)
    {
        Js(QStringLiteral("devplatform.switchModule('%1'); true").arg(route));
        return !channels
            || WaitForJavaScript(view.page(), "document.querySelectorAll('#deviceTree .channel').length === 9");
    }

    // Where the page has placed the client's view of the module, once that is settled: the
    // rectangle of the page's latest "SetWndRect" for the module when it is the one the page
    // would send now (a rectangle sent while the page was still filling in its blocks, or one an
    // earlier page sent late, is not); empty when it does not settle in time.
    QJsonObject SettledView(int module)
    {
        const QString settled = QStringLiteral(
            "(function () { const sent = devplatform.lastSent('SetWndRect'); const now = devplatform.nativePlacement();"
            "  return !!sent && !!now && now.method === 'SetWndRect' && sent.params.module === %1"
            "      && JSON.stringify(sent.params) === JSON.stringify(now.params); })()")
                                    .arg(module);
        if (!WaitForJavaScript(view.page(), settled))
            return QJsonObject();
        return QJsonObject::fromVariantMap(Js("devplatform.lastSent('SetWndRect').params").toMap());
    }

    // Goes to a module's page and returns where it placed the client's view once the page shows
    // that route with the shop's channels and the view has settled.
    QJsonObject PlacedView(const QString &route, int module)
    {
        Js(QStringLiteral("devplatform.switchModule('%1'); true").arg(route));
        const QString shown = QStringLiteral("document.getElementById('route').textContent === '%1'"
                                             " && document.querySelectorAll('#deviceTree .channel').length > 0")
                                  .arg(route);
        return WaitForJavaScript(view.page(), shown) ? SettledView(module) : QJsonObject();
    }

    // The text the user sees of an element (empty when it or a parent is hidden).
    QString Shown(const QString &selector)
    {
        return Js(QStringLiteral("(function () { const e = document.querySelector('%1');"
                                 "  return e && e.offsetParent !== null ? e.innerText : ''; })()")
                      .arg(selector))
            .toString();
    }

    DevPlatform platform;
    CBrowser view { nullptr };
    QStringList calls;
};

} // namespace

class test_devplatform_pages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void loginPageHandsOverTheLogin();
    void mainPageAnswersTheClient();
    void buttonsSendPageCalls_data();
    void buttonsSendPageCalls();
    void logoutReturnsToLogin();
    void dialogPageFollowsRoutes();
    void alarmPageShowsItsAlarmAndClosesTheDialog();
    void moduleRoutesMakeTheirPageCalls_data();
    void moduleRoutesMakeTheirPageCalls();
    void nativeRoutesPlaceTheClientView();
    void inspectionPageAnswersTheView();
    void faceDialogPageRelaysTheSnapshotList();
    void facesAndCallsAreTheShopsOwn();
    void tourScreenGetsTheDemoTours();
    void decoderPageListsShopsAndKeepsItsRecords();
    void badgesAndCountsKeepToOneLine();
    void developerToolsOnlyOnRequest();
    void inspectionConfirmsTheInspectedPane();
    void pagesKeepTheirOwnBlocks();
    void inspectionPictureShowsWholeAtTheTopRight();
    void whatTheUserNeedsIsOneSentenceByTheButtons();
    void downloadByTimeIsExplainedBesideTheDownloadButton();
    void everyPageSaysWhatItIsForAndOffersSomething();
    void accountPageAndUserGuide();
    void videoWallHandsTheShopsDecodersOnce();
    void anAlarmIsRaisedNowAndHandledInTheShopsOneList();
    void theMessageCentreListsTheShopsMessagesAndOpensThem();
    void listsAreDatedByTheClock();
    void receiptPageShowsTheLinkedReceipt();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

void test_devplatform_pages::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile(QStringLiteral("Localcfg.ini"), "[Type]\nLanguage=en\nProgram=NimbrelTest\n");
    QCoreApplication::setOrganizationName(QStringLiteral("NimbrelTest"));
    QCoreApplication::setApplicationName(QStringLiteral("NimbrelTest"));
}

void test_devplatform_pages::cleanupTestCase() { m_folder.reset(); }

void test_devplatform_pages::loginPageHandsOverTheLogin()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.Open(QStringLiteral("/#/login?isFromC=1")));
    QCOMPARE(page.Js(QStringLiteral("devplatform.view()")).toString(), QStringLiteral("login"));

    // Once the channel is up the page announces itself, in the page envelope.
    const int inited = page.WaitForCall(QStringLiteral("WebInited"));
    QCOMPARE(inited, 0);
    const QJsonObject envelope = page.Call(inited);
    QVERIFY(envelope.value("params").isObject());
    QVERIFY(envelope.value("id").isDouble());
    QVERIFY(envelope.value("async").isBool());

    // A wrong password: an error on the page, nothing for the client.
    page.Js(QStringLiteral("devplatform.login('demo', 'wrong')"));
    QVERIFY(WaitForJavaScript(page.view.page(), QStringLiteral("devplatform.loginState === 'failed'")));
    QVERIFY(!page.Js(QStringLiteral("document.getElementById('loginError').textContent")).toString().isEmpty());
    QCOMPARE(page.CountCalls(QStringLiteral("NotifyLoginSucc")), 0);

    // The form itself.
    page.Js(QStringLiteral("document.getElementById('password').value = 'demo';"
                           "devplatform.demoAlarmDelayMs = 200;"
                           "document.getElementById('loginButton').click(); true"));
    const int login = page.WaitForCall(QStringLiteral("NotifyLoginSucc"));
    QVERIFY(login > 0);
    const QJsonObject answer = page.Params(login);
    const auto logins = page.platform.Logins();
    QCOMPARE(logins.size(), size_t(1));
    QCOMPARE(answer.value("token").toString(), ToQ(logins.at(0).token));
    QCOMPARE(answer.value("zylToken").toString(), ToQ(logins.at(0).zylToken));
    QCOMPARE(answer.value("salt").toString(), ToQ(logins.at(0).salt));
    QCOMPARE(answer.value("userName").toString(), QStringLiteral("demo"));
    QCOMPARE(answer.value("menuList").toArray().size(), 14);
    QVERIFY(answer.value("noPossessPcBtnList").isArray());
    QVERIFY(answer.value("functionConfig").isObject());

    // Then the user information and the first page, in this order.
    const int info = page.WaitForCall(QStringLiteral("LoginUserInfo"), login);
    QVERIFY(info > login);
    QCOMPARE(page.Params(info).value("userName").toString(), QStringLiteral("demo"));
    QCOMPARE(page.Params(info).value("password").toString(), QStringLiteral("demo"));
    QVERIFY(!page.Params(info).value("productName").toString().isEmpty());
    const int first = page.WaitForCall(QStringLiteral("NotifySwitchMoudle"), info);
    QVERIFY(first > info);
    QCOMPARE(page.Params(first).value("menuPath").toString(), QStringLiteral("/client/firstPagePc"));
    QCOMPARE(page.Js(QStringLiteral("devplatform.route()")).toString(), QStringLiteral("/client/firstPagePc"));
    QCOMPARE(page.Js(QStringLiteral("devplatform.view()")).toString(), QStringLiteral("main"));
    QCOMPARE(page.Js(QStringLiteral("document.querySelectorAll('#menuList .menu').length")).toInt(), 14);

    // Shortly after a login on the page, one alarm for the message ball: spoken, and with its
    // moment in milliseconds, as text.
    const int pushed = page.WaitForCall(QStringLiteral("MsgToFlowCircle"), first);
    QVERIFY(pushed > first);
    const QJsonObject alarm = page.Params(pushed);
    QCOMPARE(alarm.value("msgType").toInt(), 1);
    QCOMPARE(alarm.value("fromMsgCenter").toBool(true), false);
    QCOMPARE(alarm.value("voiceEnable").toBool(), true);
    QVERIFY(!alarm.value("voiceContent").toString().isEmpty());
    QVERIFY(!alarm.value("channelName").toString().isEmpty());
    bool number = false;
    const qint64 moment = alarm.value("createTime").toString().toLongLong(&number);
    QVERIFY(number && qAbs(moment - QDateTime::currentMSecsSinceEpoch()) < 60000);
    QCOMPARE(alarm.value("messageId"), alarm.value("id"));
    // It opens the alarm linkage dialog with the shop's channels, a recording of today that lies
    // in the past, and pictures devplatform serves.
    const QJsonArray videos = alarm.value("videos").toArray();
    QVERIFY(!videos.isEmpty());
    QCOMPARE(videos.at(0).toObject().value("deviceId"), alarm.value("deviceID"));
    QVERIFY(videos.at(0).toObject().value("channelId").isString());
    const QJsonObject record = alarm.value("records").toArray().at(0).toObject();
    const qint64 recorded = record.value("beginTime").toString().toLongLong(&number);
    QVERIFY(number && recorded < QDateTime::currentMSecsSinceEpoch()
        && QDateTime::fromMSecsSinceEpoch(recorded).date() == QDate::currentDate());
    QVERIFY(record.value("recordTime").toInt() > 0);
    const QJsonArray pics = alarm.value("pics").toArray();
    QCOMPARE(pics.size(), 2);
    QVERIFY(pics.at(0).toObject().value("alarmUrl").toString().contains("/devplatform/snapshots/1.jpg"));

    // Ids grow call by call; the password never shows in the page's own traffic log.
    for (int i = 1; i < page.calls.size(); ++i)
        QVERIFY(page.Call(i).value("id").toInt() > page.Call(i - 1).value("id").toInt());
    const QString log = page.Js(QStringLiteral("document.getElementById('log').textContent")).toString();
    QVERIFY(!log.contains(QStringLiteral("\"password\":\"demo\"")));
    QVERIFY(log.contains(QStringLiteral("\"password\":\"***\"")));
}

void test_devplatform_pages::mainPageAnswersTheClient()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);

    // "ExitApp" is answered with "CloseApp".
    int mark = page.calls.size();
    page.view.response(Envelope("ExitApp"));
    QVERIFY(page.WaitForCall("CloseApp", mark) >= mark);

    // A menu chosen in the client's title bar: the page goes there and reports the switch.
    mark = page.calls.size();
    page.view.response(Envelope("MenuClicked", { { "menuPath", "/basic/#/client/videoPlayBack" } }));
    const int switched = page.WaitForCall("NotifySwitchMoudle", mark);
    QVERIFY(switched >= mark);
    QCOMPARE(page.Params(switched).value("menuPath").toString(), QStringLiteral("/basic/#/client/videoPlayBack"));
    QCOMPARE(page.Js("devplatform.route()").toString(), QStringLiteral("/basic/#/client/videoPlayBack"));
    QCOMPARE(page.Js("document.querySelector('#menuList .menu.current').getAttribute('data-menu-path')").toString(),
        QStringLiteral("/basic/#/client/videoPlayBack"));

    // The unread counts, as texts.
    mark = page.calls.size();
    page.view.response(Envelope("SendGetUnReadMsgCmd", { { "getNum", true } }));
    const int unread = page.WaitForCall("GetUnreadMsg", mark);
    QVERIFY(unread >= mark);
    QCOMPARE(page.Params(unread), (QJsonObject { { "alarmNum", "2" }, { "eventNum", "1" }, { "reformNum", "0" } }));

    // The settings the client reported go back unchanged when saved.
    const QJsonObject settings { { "videoPath", "/tmp/rec" }, { "imgPath", "/tmp/pic" }, { "isOnDev", true },
        { "isOnChn", false }, { "isOnRate", true }, { "isOnIvs", false }, { "recordType", 1 },
        { "isOpenBallSwitch", true }, { "decodeType", 0 }, { "talkType", 2 }, { "streamType", 1 } };
    page.view.response(Envelope("GetLocalConfig", settings));
    QVERIFY(WaitForJavaScript(page.view.page(), "devplatform.countReceived('GetLocalConfig') === 1"));
    mark = page.calls.size();
    page.Js("document.getElementById('btnLocalConfigSave').click(); true");
    const int saved = page.WaitForCall("LocalConfig", mark);
    QVERIFY(saved >= mark);
    QJsonObject expected = settings;
    expected.insert("isRead", false);
    QCOMPARE(page.Params(saved), expected);

    // With the automatic answer off, "ExitApp" gets none. Notices are handled in order, so once
    // the next answer is there the "ExitApp" has been dealt with.
    page.Js("document.getElementById('chkAutoCloseApp').click(); true");
    QCOMPARE(page.Js("devplatform.autoCloseApp").toBool(), false);
    const int closes = page.CountCalls("CloseApp");
    mark = page.calls.size();
    page.view.response(Envelope("ExitApp"));
    page.view.response(QStringLiteral("this is not JSON"));
    page.view.response(Envelope("SendGetUnReadMsgCmd", { { "getNum", true } }));
    QVERIFY(page.WaitForCall("GetUnreadMsg", mark) >= mark);
    QCOMPARE(page.CountCalls("CloseApp"), closes);
    QCOMPARE(page.Js("devplatform.received.filter(function (e) { return e.message === null; }).length").toInt(), 1);
}

void test_devplatform_pages::buttonsSendPageCalls_data()
{
    QTest::addColumn<QString>("script"); // clicks a button
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");

    auto click = [](const char *id) { return QStringLiteral("document.getElementById('%1').click(); true").arg(id); };
    QTest::newRow("WebInited") << click("btnWebInited") << "WebInited" << QJsonObject();
    QTest::newRow("LocalConfig read") << click("btnLocalConfigRead") << "LocalConfig"
                                      << QJsonObject { { "isRead", true } };
    QTest::newRow("NewMessage") << click("btnNewMessage") << "NewMessage" << QJsonObject();
    QTest::newRow("CloseApp") << click("btnCloseApp") << "CloseApp" << QJsonObject();
    QTest::newRow("OpenUrl") << QStringLiteral("document.getElementById('openUrlInput').value = 'https://a.test/x';")
            + click("btnOpenUrl")
                             << "OpenUrl" << QJsonObject { { "url", "https://a.test/x" } };
    QTest::newRow("LinkMessageNotify") << click("btnLinkMessage") << "LinkMessageNotify"
                                       << QJsonObject { { "content", "New inspection report for Shop 1" },
                                              { "messageID", "msg-1" } };
    QTest::newRow("VogMessageNotify") << click("btnToast") << "VogMessageNotify"
                                      << QJsonObject { { "content", "Hello from the demo platform" } };
    QTest::newRow("menu") << click("menu-2") << "NotifySwitchMoudle"
                          << QJsonObject { { "menuPath", "/evaluation/#/client/videoShop" } };
    QTest::newRow("logout") << click("btnLogout") << "NotifyLoginOut" << QJsonObject();
}

void test_devplatform_pages::buttonsSendPageCalls()
{
    QFETCH(QString, script);
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);

    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const int mark = page.calls.size();
    QVERIFY(page.Js(script).toBool());
    const int call = page.WaitForCall(method, mark);
    QVERIFY(call >= mark);
    QCOMPARE(page.Params(call), params);
}

void test_devplatform_pages::logoutReturnsToLogin()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.Open(QStringLiteral("/#/login?isFromC=1")));
    const auto logInByTheForm = [&page](bool keep) {
        page.Js(QStringLiteral("document.getElementById('password').value = 'demo';"
                               "document.getElementById('keepPassword').checked = %1;"
                               "document.getElementById('loginButton').click(); true")
                    .arg(keep ? "true" : "false"));
        return WaitForJavaScript(page.view.page(), "devplatform.route() === '/client/firstPagePc'");
    };
    QVERIFY(logInByTheForm(false));
    const int mark = page.calls.size();
    page.Js("devplatform.logout()");
    QVERIFY(page.WaitForCall("NotifyLoginOut", mark) >= mark);
    QCOMPARE(page.Js("devplatform.view()").toString(), QStringLiteral("login"));
    QCOMPARE(page.Js("devplatform.route()").toString(), QStringLiteral("/#/login?isFromC=1"));
    QTRY_VERIFY_WITH_TIMEOUT(page.platform.Logins().at(0).loggedOut, kTimeoutMs);
    // The password goes with the log-out, unless the user asked to keep it.
    QCOMPARE(page.Js("document.getElementById('password').value").toString(), QString());
    QCOMPARE(page.Js("document.getElementById('userName').value").toString(), QStringLiteral("demo"));
    QVERIFY(logInByTheForm(true));
    page.Js("devplatform.logout()");
    QVERIFY(WaitForJavaScript(page.view.page(), "devplatform.view() === 'login'"));
    QCOMPARE(page.Js("document.getElementById('password').value").toString(), QStringLiteral("demo"));
    QVERIFY(page.Js("document.getElementById('keepPassword').checked").toBool());

    // Raw texts go out unchanged, also broken ones.
    page.Js("devplatform.sendRaw('{broken')");
    QTRY_VERIFY_WITH_TIMEOUT(page.calls.contains(QStringLiteral("{broken")), kTimeoutMs);
}

void test_devplatform_pages::alarmPageShowsItsAlarmAndClosesTheDialog()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.Open(QStringLiteral("/alarm/#/client/businessAlarmDialog")));
    QCOMPARE(page.Js("devplatform.view()").toString(), QStringLiteral("alarm"));
    page.view.response(Envelope("AlarmMessageParam",
        { { "messageId", "P-1" }, { "alarmTypeStr", "Help request" }, { "alarmContent", "<b>Fitting rooms</b>" } }));
    QVERIFY(WaitForJavaScript(page.view.page(), "!document.getElementById('alarmFacts').hidden"));
    // The alarm's texts are shown as text.
    QVERIFY(page.Js("document.getElementById('alarmFacts').textContent").toString().contains("<b>Fitting rooms</b>"));
    QCOMPARE(page.Js("document.querySelectorAll('#alarmFacts b').length").toInt(), 0);
    page.Js("document.getElementById('btnCloseAlarm').click()");
    QVERIFY(page.WaitForCall(QStringLiteral("CloseAlarmWebDlg")) >= 0);
    // The alarm page does not announce itself as the main page.
    QCOMPARE(page.CountCalls(QStringLiteral("WebInited")), 0);
}

void test_devplatform_pages::dialogPageFollowsRoutes()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.Open(QStringLiteral("/#/noPage")));
    QCOMPARE(page.Js("devplatform.view()").toString(), QStringLiteral("dialog"));
    page.view.response(Envelope("ToRoute", { { "route", "/alarm/#/client/msgCenter/msgList" } }));
    QVERIFY(WaitForJavaScript(page.view.page(), "devplatform.route() === '/alarm/#/client/msgCenter/msgList'"));
    page.view.response(Envelope("ReplyLoginOutSuccess"));
    QVERIFY(WaitForJavaScript(page.view.page(), "devplatform.countReceived('ReplyLoginOutSuccess') === 1"));
    // This page does not announce itself: calls arrive in order, so once a later one is there,
    // an announcement would have come before it.
    page.Js("devplatform.sendRaw('marker')");
    QTRY_VERIFY_WITH_TIMEOUT(page.calls.contains(QStringLiteral("marker")), kTimeoutMs);
    QCOMPARE(page.calls, QStringList { QStringLiteral("marker") });
    // Loading a route of a menu application straight away lands on the main page.
    QVERIFY(page.Open(QStringLiteral("/device/#/client/videoWall")));
    QCOMPARE(page.Js("devplatform.view()").toString(), QStringLiteral("main"));
}

void test_devplatform_pages::moduleRoutesMakeTheirPageCalls_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pick"); // the channel row clicked first ("" keeps the first on-line one)
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params"); // members the call must carry
    QTest::addColumn<QJsonObject>("channel"); // members of its first channel ("channels")
    QTest::addColumn<int>("channels"); // how many channels it carries (-1: no "channels")

    const QString live = QStringLiteral("/basic/#/client/videoPlayBack");
    const QJsonObject entrance { { "wndID", -1 }, { "deviceID", "DEMO0001" }, { "channelID", 1 },
        { "channelName", "Entrance" }, { "isOnline", 1 }, { "shopName", "Harbour Street" } };
    QJsonObject entranceLive = entrance;
    entranceLive.insert("module", 1);
    QTest::newRow("live: open the chosen channel")
        << live << ""
        << "Open live"
        << "OpenVideo" << QJsonObject { { "module", 1 }, { "isStore", false } } << entranceLive << 1;
    QTest::newRow("live: a clicked channel")
        << live << "DEMO0003_1"
        << "Open live"
        << "OpenVideo" << QJsonObject { { "module", 1 } }
        << QJsonObject { { "deviceID", "DEMO0003" }, { "channelName", "Car park" }, { "devName", "Car park camera" } }
        << 1;
    QTest::newRow("live: the whole shop, on-line cameras only")
        << live << ""
        << "Open whole shop"
        << "OpenVideo" << QJsonObject { { "module", 1 }, { "isStore", true } }
        << QJsonObject { { "deviceID", "DEMO0001" } } << 8; // five shop channels and the three PTZ domes
    QTest::newRow("live: today's recordings are queried, not streamed")
        << live << ""
        << "Today's recordings"
        << "OpenVideo" << QJsonObject { { "module", 1 } } << QJsonObject { { "isOnline", 0 }, { "module", 1 } } << 1;
    QTest::newRow("live: close") << live << ""
                                 << "Close pane"
                                 << "CloseVideo" << QJsonObject { { "module", 1 }, { "wndID", 0 } } << QJsonObject()
                                 << -1;
    QTest::newRow("live: the recording package of the chosen channel")
        << live << "DEMO0003_1"
        << "Download recording"
        << "ExportRetentionRecord"
        << QJsonObject { { "downloadUrl", "/gateway/device/record/DEMO0003/1" }, { "isRelativeUrl", true } }
        << QJsonObject() << -1;
    QTest::newRow("inspection") << "/evaluation/#/client/videoShop"
                                << ""
                                << "Inspect channel"
                                << "OpenVideo" << QJsonObject { { "module", 0 } }
                                << QJsonObject { { "deviceID", "DEMO0001" }, { "module", 0 } } << 1;
    QTest::newRow("inspection: capture") << "/evaluation/#/client/videoShop"
                                         << ""
                                         << "Capture picture"
                                         << "CaptureVideoImage" << QJsonObject() << QJsonObject() << -1;
    QTest::newRow("inspection: the whole shop") << "/evaluation/#/client/videoShop"
                                                << ""
                                                << "Inspect whole shop"
                                                << "OpenVideo" << QJsonObject { { "module", 0 }, { "isStore", true } }
                                                << QJsonObject { { "module", 0 }, { "appraisalShopName", "" } } << 8;
    QTest::newRow("inspection: record the chosen pane")
        << "/evaluation/#/client/videoShop"
        << ""
        << "Start recording"
        << "StartLocalRecord" << QJsonObject { { "wndID", -1 } } << QJsonObject() << -1;
    QTest::newRow("inspection: a question for the user")
        << "/evaluation/#/client/videoShop"
        << ""
        << "Ask to save a draft"
        << "CustomMessageToClient"
        << QJsonObject { { "type", "SwitchMenuAndSaveDraft" }, { "cancelButtonText", "Discard" },
               // The client's box shows OK and Cancel whatever the page names its buttons.
               { "msgPrompt",
                   "Save the inspection as a draft before leaving? OK saves it; Cancel leaves without saving it." } }
        << QJsonObject() << -1;
    // The page lists the shop's door station, not its cameras: its first row is the one chosen.
    QTest::newRow("access control: the door station")
        << "/community/#/client/accessControl"
        << ""
        << "Preview door station"
        << "OpenVideo"
        << QJsonObject { { "module", 9 }, { "deviceID", "DEMO0201" }, { "channelID", 1 },
               { "channelName", "Back door" }, { "devName", "Back door station" } }
        << QJsonObject() << -1;
    QTest::newRow("access control: close") << "/community/#/client/accessControl"
                                           << ""
                                           << "Close preview"
                                           << "CloseVideo" << QJsonObject { { "module", 9 } } << QJsonObject() << -1;
    QTest::newRow("face comparison") << "/face/#/client/realTimeCompare"
                                     << ""
                                     << "Watch channel"
                                     << "OpenVideo" << QJsonObject { { "module", 4 } }
                                     << QJsonObject { { "module", 4 } } << 1;
    QTest::newRow("face comparison: snapshots")
        << "/face/#/client/realTimeCompare"
        << ""
        << "Open snapshots"
        << "OpenSnapDialog" << QJsonObject { { "type", "snap" }, { "module", 4 }, { "id", 1 } } << QJsonObject() << -1;
    QTest::newRow("face comparison: matches")
        << "/face/#/client/realTimeCompare"
        << ""
        << "Open matches"
        << "OpenSnapDialog" << QJsonObject { { "type", "match" }, { "module", 4 } } << QJsonObject() << -1;
    // The client gives the match dialog the size its page asks for.
    QTest::newRow("face comparison: the matches' size")
        << "/face/#/client/realTimeCompare"
        << ""
        << "Open matches"
        << "SetSnapDialogSize" << QJsonObject { { "type", "match" }, { "width", 770 }, { "height", 300 } }
        << QJsonObject() << -1;
    QTest::newRow("intercom: the calls' video")
        << "/community/#/client/callRecord"
        << ""
        << "Play call videos"
        << "OpenVideoUrl" << QJsonObject { { "title", QString::fromUtf8("Intercom calls \u00b7 Harbour Street") } }
        << QJsonObject() << -1;
    // The till is the cash desk camera's, whatever channel is chosen.
    QTest::newRow("cash register") << "/device/#/client/cashRegister"
                                   << "DEMO0003_1"
                                   << "Watch till"
                                   << "OpenVideo" << QJsonObject { { "module", 7 } }
                                   << QJsonObject { { "module", 7 }, { "deviceID", "DEMO0001" }, { "channelID", 2 },
                                          { "channelName", "Cash desk" } }
                                   << 1;
    // The till's receipt names the cash desk camera, in the keys and types the client reads.
    QTest::newRow("cash register: a receipt") << "/device/#/client/cashRegister"
                                              << ""
                                              << "Link a receipt"
                                              << "PosTicketLinkVideoInfo"
                                              << QJsonObject { { "deviceid", "DEMO0001" }, { "channelid", "2" },
                                                     { "id", "R-10482" }, { "recordlinktime", "30" } }
                                              << QJsonObject() << -1;
    QTest::newRow("video wall") << "/device/#/client/videoWall"
                                << "DEMO0001_2"
                                << "Bind to wall"
                                << "BindVideotoVideoWall"
                                << QJsonObject { { "deviceID", "DEMO0001" }, { "channelID", 2 },
                                       { "channelName", "Cash desk" }, { "Online", 1 } }
                                << QJsonObject() << -1;
    QTest::newRow("alarm centre: a pushed alarm")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Push test alarm"
        << "MsgToFlowCircle"
        << QJsonObject { { "msgType", 1 }, { "fromMsgCenter", false }, { "deviceID", "DEMO0001" },
               { "channelName", "Entrance" }, { "voiceEnable", true },
               { "voiceContent", "Motion detected at Entrance" } }
        << QJsonObject() << -1;
    QTest::newRow("alarm centre: from the message centre")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Open alarm from message centre"
        << "MsgToFlowCircle" << QJsonObject { { "msgType", 1 }, { "fromMsgCenter", true }, { "deviceID", "DEMO0001" } }
        << QJsonObject() << -1;
    QTest::newRow("alarm centre: a page alarm")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Push page alarm"
        << "MsgToFlowCircle" << QJsonObject { { "msgType", 1000 }, { "fromMsgCenter", true } } << QJsonObject() << -1;
    QTest::newRow("alarm centre: an event")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Push test event"
        << "MsgToFlowCircle" << QJsonObject { { "msgType", 0 }, { "fromMsgCenter", false }, { "level", 1 } }
        << QJsonObject() << -1;
    QTest::newRow("alarm centre: a reform")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Push test reform"
        << "MsgToFlowCircle" << QJsonObject { { "msgType", 7 }, { "fromMsgCenter", false } } << QJsonObject() << -1;
    QTest::newRow("alarm centre: unread counts")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Send unread counts"
        << "GetUnreadMsg" << QJsonObject { { "alarmNum", "2" }, { "eventNum", "1" }, { "reformNum", "0" } }
        << QJsonObject() << -1;
    QTest::newRow("alarm centre: workbook")
        << "/alarm/#/client/infoCenter"
        << ""
        << "Export to Excel"
        << "ExportAlarmExcel" << QJsonObject { { "msgTypes", QJsonArray { 0, 1, 7 } } } << QJsonObject() << -1;
    QTest::newRow("alarm centre: clips") << "/alarm/#/client/infoCenter"
                                         << ""
                                         << "Play alarm clips"
                                         << "OpenVideoUrl"
                                         << QJsonObject { { "title",
                                                QString::fromUtf8("Alarm clips \u00b7 Harbour Street") } }
                                         << QJsonObject() << -1;
    const QString devices = QStringLiteral("/device/#/client/deviceConfig");
    // The three devices with accounts go in two pages; the first page is the first call.
    QTest::newRow("devices: time") << devices << ""
                                   << "Set time"
                                   << "SetDevNTPInfo"
                                   << QJsonObject { { "curIndex", 1 }, { "total", 2 }, { "enable", true },
                                          { "address", "time.harbour-street.example" } }
                                   << QJsonObject() << -1;
    QTest::newRow("devices: video stream")
        << devices << ""
        << "Set video stream"
        << "SetDevVideoEncodeInfo" << QJsonObject { { "curIndex", 1 }, { "total", 2 }, { "bitRate", 1024 } }
        << QJsonObject() << -1;
    QTest::newRow("devices: device page")
        << devices << "DEMO0003_1"
        << "Open device page"
        << "OpenDeviceWeb" << QJsonObject { { "deviceId", "DEMO0003" } } << QJsonObject() << -1;
    QTest::newRow("downloads: report") << "/#/client/noPage"
                                       << ""
                                       << "Download report"
                                       << "download"
                                       << QJsonObject { { "FileType", "xlsx" }, { "type", "post" },
                                              { "data", R"({"shopCode":"HS-0001"})" } }
                                       << QJsonObject() << -1;
    QTest::newRow("downloads: snapshots") << "/#/client/noPage"
                                          << ""
                                          << "Export snapshots"
                                          << "CommonExportFile"
                                          << QJsonObject { { "exportType", 0 }, { "requestType", "POST" },
                                                 { "requestUrl", "/gateway/patrolshop/export/snapshots" } }
                                          << QJsonObject() << -1;
    QTest::newRow("downloads") << "/#/client/noPage"
                               << ""
                               << "Download recording"
                               << "ExportRetentionRecord" << QJsonObject { { "isRelativeUrl", true } } << QJsonObject()
                               << -1;
}

void test_devplatform_pages::moduleRoutesMakeTheirPageCalls()
{
    QFETCH(QString, route);
    QFETCH(QString, pick);
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(QJsonObject, channel);
    QFETCH(int, channels);

    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    page.Js(QStringLiteral("devplatform.switchModule('%1'); true").arg(route));
    // The shop's cameras are listed once the platform has answered (on the pages that list them):
    // six channels of the shop cameras and one for each demo PTZ dome; the access-control page
    // lists the door station alone.
    const int rows = route == QLatin1String("/community/#/client/accessControl") ? 1 : 9;
    QVERIFY(WaitForJavaScript(page.view.page(),
        QStringLiteral("document.getElementById('devicePanel').hidden"
                       " || document.querySelectorAll('#deviceTree .channel').length === %1")
            .arg(rows)));
    if (!pick.isEmpty()) {
        page.Js(QStringLiteral("document.querySelector('#deviceTree .channel[data-channel=\"%1\"]').click(); true")
                    .arg(pick));
    }
    const int mark = page.calls.size();
    QVERIFY(page.Js(QStringLiteral("(function () {"
                                   "  const b = Array.from(document.querySelectorAll('#moduleActions button'))"
                                   "      .filter(function (x) { return x.textContent === '%1'; })[0];"
                                   "  if (!b || b.disabled) return false;"
                                   "  b.click(); return true; })()")
                        .arg(QString(button).replace("'", "\\'")))
                .toBool());
    const int call = page.WaitForCall(method, mark);
    QVERIFY(call >= mark);
    const QJsonObject sent = page.Params(call);
    for (auto it = params.begin(); it != params.end(); ++it)
        QVERIFY2(sent.value(it.key()) == it.value(), qPrintable(it.key()));
    if (channels < 0) {
        QVERIFY(!sent.contains("channels"));
        return;
    }
    const QJsonArray list = sent.value("channels").toArray();
    QCOMPARE(list.size(), channels);
    const QJsonObject first = list.first().toObject();
    for (auto it = channel.begin(); it != channel.end(); ++it)
        QVERIFY2(first.value(it.key()) == it.value(), qPrintable(it.key()));
    // Every channel names its device and channel, which the client requires.
    for (const QJsonValue &entry : list) {
        QVERIFY(entry.toObject().contains("deviceID"));
        QVERIFY(entry.toObject().contains("channelID"));
    }
}

// The main page answers the client's "SnapListRequest" with its snapshots; the face dialogs' page
// (the address "Open snapshots" names) asks for them when told which snapshot to show, and hides
// its dialog when told the close button was pressed.
void test_devplatform_pages::faceDialogPageRelaysTheSnapshotList()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    int mark = page.calls.size();
    page.view.response(Envelope("SnapListRequest", { { "module", 4 }, { "type", "match" } }));
    const int put = page.WaitForCall("PutSnapList", mark);
    QVERIFY(put >= mark);
    QCOMPARE(page.Params(put).value("type").toString(), QString("match"));
    QCOMPARE(page.Params(put).value("module").toInt(), 4);
    QVERIFY(!page.Params(put).value("snapList").toArray().isEmpty());

    PlatformPage dialog;
    // Notices sent before the page's script listens would be lost.
    PageListenerProbe *probe = PageListenerProbe::Of(&dialog.view);
    dialog.view.load(QUrl(ToQ(page.platform.Url("/face/facedialog.html"))));
    QTRY_VERIFY_WITH_TIMEOUT(probe->IsListening(), kTimeoutMs);
    dialog.view.response(Envelope("GetSnapIndex", { { "module", 4 }, { "id", 3 }, { "type", "match" } }));
    const int list = dialog.WaitForCall("GetSnapList");
    QCOMPARE(dialog.Params(list), (QJsonObject { { "module", 4 }, { "type", "match" } }));
    dialog.view.response(Envelope("SnapListResponse",
        { { "module", 4 }, { "type", "match" }, { "snapList", page.Params(put).value("snapList") } }));
    // A match names whom of the shop's lists the face resembles.
    QVERIFY(WaitForJavaScript(dialog.view.page(), "document.querySelectorAll('#list tr').length === 2"));
    QVERIFY(WaitForJavaScript(dialog.view.page(), "document.querySelectorAll('#list tr.current').length === 1"));
    QCOMPARE(dialog.Shown("#title"), QStringLiteral("Matches"));
    QCOMPARE(dialog.Shown("#state"), QStringLiteral("2 matches with your lists"));
    QVERIFY2(dialog.Shown("#head").contains("Person"), qPrintable(dialog.Shown("#head")));
    QVERIFY2(dialog.Shown("#list").contains("Regular customers"), qPrintable(dialog.Shown("#list")));
    mark = dialog.calls.size();
    dialog.view.response(Envelope("MatchPicDlgHide", { { "IsHide", true } }));
    QVERIFY(dialog.WaitForCall("HideMatchPicDlg", mark) >= mark);
    mark = dialog.calls.size();
    dialog.view.response(Envelope("SnapPicDlgHide", { { "IsHide", true } }));
    QVERIFY(dialog.WaitForCall("HideSnapPicDlg", mark) >= mark);
}

// The faces keep the times they were seen at, in the snapshots and the matches alike, however
// late the dialogs open; the calls are those of the door stations Doors lists, with their video.
void test_devplatform_pages::facesAndCallsAreTheShopsOwn()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const auto faces = [&page](const char *type) {
        const int mark = page.calls.size();
        page.view.response(Envelope("SnapListRequest", { { "module", 4 }, { "type", type } }));
        const int put = page.WaitForCall(QStringLiteral("PutSnapList"), mark);
        return put >= mark ? page.Params(put).value("snapList").toArray() : QJsonArray();
    };
    const QJsonArray snapshots = faces("snap");
    QVERIFY(!snapshots.isEmpty());
    // Six minutes later by the page's clock.
    page.Js(
        "(function () { const real = Date.now; Date.now = function () { return real() + 360000; }; return true; })()");
    QCOMPARE(faces("snap"), snapshots);
    const QJsonArray matches = faces("match");
    QVERIFY(!matches.isEmpty());
    for (const QJsonValue &match : matches) {
        const QJsonObject face = match.toObject();
        const auto same = std::find_if(snapshots.begin(), snapshots.end(),
            [&face](const QJsonValue &snap) { return snap.toObject().value("snapId") == face.value("snapId"); });
        QVERIFY2(same != snapshots.end(), qPrintable(QJsonDocument(face).toJson()));
        for (const char *key : { "time", "channelName", "score" })
            QCOMPARE(face.value(key), same->toObject().value(key));
    }

    // The door stations Doors lists, by name and by channel.
    page.SwitchTo(QStringLiteral("/community/#/client/accessControl"), false);
    QVERIFY(WaitForJavaScript(page.view.page(),
        "devplatform.route() === '/community/#/client/accessControl'"
        " && document.querySelectorAll('#deviceTree .channel').length > 0"));
    const QStringList stations
        = page.Js("Array.from(document.querySelectorAll('#deviceTree .device-name')).map(e => e.innerText.trim())")
              .toStringList();
    const QStringList channels
        = page.Js("Array.from(document.querySelectorAll('#deviceTree .channel')).map(e => e.dataset.channel)")
              .toStringList();
    page.SwitchTo(QStringLiteral("/community/#/client/callRecord"), false);
    QVERIFY(WaitForJavaScript(page.view.page(),
        "devplatform.route() === '/community/#/client/callRecord'"
        " && document.querySelectorAll('#listBody tr').length > 1"));
    const QStringList callers
        = page.Js("Array.from(document.querySelectorAll('#listBody tr')).map(r => r.cells[1].innerText)")
              .toStringList();
    QCOMPARE(callers.size(), 2);
    for (const QString &caller : callers)
        QVERIFY2(stations.contains(caller), qPrintable(caller + " is none of " + stations.join(", ")));
    const int mark = page.calls.size();
    QVERIFY(page.Act(QStringLiteral("Play call videos")));
    const int played = page.WaitForCall(QStringLiteral("OpenVideoUrl"), mark);
    QVERIFY(played >= mark);
    const QJsonArray clips = page.Params(played).value("urlList").toArray();
    QCOMPARE(clips.size(), callers.size());
    // Each call's video is its door station's recording of the call.
    for (const QJsonValue &clip : clips) {
        const QString name = QUrl(clip.toString()).fileName();
        QVERIFY2(name.endsWith("-call.mp4") && channels.contains(QString(name).remove("-call.mp4").replace('-', '_')),
            qPrintable(name + " is the call recording of none of " + channels.join(", ")));
    }
}

void test_devplatform_pages::nativeRoutesPlaceTheClientView()
{
    // A module the client draws itself is told where its view lies: right of the device list,
    // below the module's head, in page coordinates.
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const int mark = page.calls.size();
    page.Js(QStringLiteral("devplatform.switchModule('/face/#/client/realTimeCompare'); true"));
    const int placed = page.WaitForCall(QStringLiteral("SetWndRect"), mark);
    QVERIFY(placed >= mark);
    const QJsonObject rect = page.Params(placed);
    QCOMPARE(rect.value("module").toInt(), 4);
    QVERIFY(rect.value("left").toInt() >= 206);
    QVERIFY(rect.value("top").toInt() > 0);
    QVERIFY(rect.value("right").toInt() <= page.view.width());
    QVERIFY(rect.value("bottom").toInt() <= page.view.height());
    QVERIFY(rect.value("right").toInt() > rect.value("left").toInt());

    // The inspection's and the point-of-sale view's panes keep the cameras' 16:9 under the view's
    // bars (the inspection's 40-pixel tool bar, the playback view's tool bar and time bar of 140),
    // whatever the window's size: the client fills each pane with its picture.
    struct Shaped
    {
        const char *route;
        int module;
        int bars;
    };
    for (const Shaped &shaped :
        { Shaped { "/evaluation/#/client/videoShop", 0, 40 }, Shaped { "/device/#/client/cashRegister", 7, 140 } }) {
        for (const QSize &window : { QSize(1000, 700), QSize(1500, 700), QSize(900, 900) }) {
            page.view.resize(window);
            const QJsonObject view = page.PlacedView(QString::fromLatin1(shaped.route), shaped.module);
            QVERIFY(!view.isEmpty());
            const int width = view.value("right").toInt() - view.value("left").toInt();
            const int videoHeight = view.value("bottom").toInt() - view.value("top").toInt() - shaped.bars;
            QVERIFY2(qAbs(width * 9 - videoHeight * 16) <= 16,
                qPrintable(QString("%1: %2 x %3").arg(shaped.route).arg(width).arg(videoHeight)));
            QVERIFY(view.value("left").toInt() >= 206);
            QVERIFY(view.value("right").toInt() <= window.width());
            QVERIFY(view.value("bottom").toInt() <= window.height());
            page.Js(QStringLiteral("devplatform.switchModule('/client/firstPagePc'); true"));
        }
    }
    page.view.resize(1000, 700);

    // The door station's panel counts from beside the client's 240-pixel menu.
    const int door = page.calls.size();
    page.Js(QStringLiteral("devplatform.switchModule('/community/#/client/accessControl'); true"));
    const int panel = page.WaitForCall(QStringLiteral("SetRemoteDoorPreviewHeight"), door);
    QVERIFY(panel >= door);
    const QJsonObject area = page.Params(panel);
    QCOMPARE(area.value("left").toInt(), rect.value("left").toInt() - 240);
    QVERIFY(area.value("right").toInt() - area.value("left").toInt() > 100);
    QVERIFY(area.value("bottom").toInt() > area.value("top").toInt());
    QVERIFY(!area.contains("module"));
    // The page's hint stands beside the panel, not under it.
    const int panelRight = area.value("right").toInt() + 240;
    QVERIFY2(page.Js("document.getElementById('nativeNote').getBoundingClientRect().left").toInt() >= panelRight,
        qPrintable(page.Js("String(document.getElementById('nativeNote').getBoundingClientRect().left)").toString()));

    // Home is the platform's own page: nothing to place. (A window whose size settles late is
    // told its view again; that is not what is looked at here.)
    const int home = page.calls.size();
    page.Js(QStringLiteral("devplatform.switchModule('/client/firstPagePc'); true"));
    QVERIFY(page.WaitForCall(QStringLiteral("NotifySwitchMoudle"), home) >= home);
    QCOMPARE(page.CountCalls(QStringLiteral("SetWndRect"), home), 0);
}

// The inspection page answers the client's view: pages of the shop's channels while there are
// more, the chosen pane and a failed stream with the shop it appraises.
void test_devplatform_pages::inspectionPageAnswersTheView()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    page.Js(QStringLiteral("devplatform.switchModule('/evaluation/#/client/videoShop'); true"));
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#deviceTree .channel').length === 9"));

    struct Paging
    {
        int order;
        int count; // channels of the answer
        QString first; // deviceID of its first channel
    };
    // Eight on-line channels, four panes: the next page, the one after (none), back to the first,
    // and before it (none).
    const QList<Paging> steps { { 1, 4, "DEMO0003" }, { 1, 0, "" }, { -1, 4, "DEMO0001" }, { -1, 0, "" } };
    for (const Paging &step : steps) {
        const int mark = page.calls.size();
        page.view.response(Envelope("requestNextPageChannels", { { "order", step.order }, { "wndCount", 4 } }));
        const int answer = page.WaitForCall("OpenVideo", mark);
        QVERIFY(answer >= mark);
        const QJsonObject params = page.Params(answer);
        QCOMPARE(params.value("module").toInt(), 0);
        QCOMPARE(params.value("isPage").toBool(), true);
        const QJsonArray channels = params.value("channels").toArray();
        QCOMPARE(channels.size(), step.count);
        if (step.count)
            QCOMPARE(channels.first().toObject().value("deviceID").toString(), step.first);
    }

    // Another shop's appraisal: the chosen pane and a failed stream are answered with it.
    page.Js(QStringLiteral("Array.from(document.querySelectorAll('#moduleActions button'))"
                           ".filter(b => b.textContent === 'Appraise another shop')[0].click(); true"));
    // (The user picks playing panes here: the page's own inspection is answered elsewhere.)
    int mark = page.calls.size();
    page.view.response(Envelope("PlayWndSelected",
        { { "module", 14 }, { "wndID", 2 }, { "videoStatus", 3 }, { "deviceId", "DEMO0001" },
            { "shopName", "Harbour Street" }, { "shopCode", "HS-0001" } }));
    const int selected = page.WaitForCall("PlayWndSelectedReply", mark);
    QVERIFY(selected >= mark);
    QCOMPARE(page.Params(selected),
        (QJsonObject { { "shopName", "Harbour Street" }, { "shopCode", "HS-0001" },
            { "appraisalShopName", "Quay Road" }, { "appraisalShopIsEdit", true }, { "wndID", 2 } }));
    // The client selects the confirmed pane, which tells of it once more: not answered again, while
    // the next choice is.
    mark = page.calls.size();
    const QJsonObject pane2 { { "module", 14 }, { "wndID", 2 }, { "videoStatus", 3 }, { "deviceId", "DEMO0001" },
        { "shopName", "Harbour Street" }, { "shopCode", "HS-0001" } };
    page.view.response(Envelope("PlayWndSelected", pane2));
    page.view.response(Envelope("PlayWndSelected",
        { { "module", 14 }, { "wndID", 1 }, { "videoStatus", 3 }, { "deviceId", "DEMO0003" },
            { "shopName", "Harbour Street" }, { "shopCode", "HS-0001" } }));
    const int next = page.WaitForCall("PlayWndSelectedReply", mark);
    QVERIFY(next >= mark);
    QCOMPARE(page.Params(next).value("wndID").toInt(), 1);
    page.view.response(Envelope("PlayWndSelected", pane2));
    QVERIFY(page.WaitForCall("PlayWndSelectedReply", next + 1) > next);
    mark = page.calls.size();
    page.view.response(Envelope("GetAppraisalShopInfo", { { "module", 0 }, { "wndID", 3 }, { "requesType", 0 } }));
    const int reply = page.WaitForCall("ReplyAppraisalShopInfo", mark);
    QVERIFY(reply >= mark);
    QCOMPARE(page.Params(reply).value("appraisalShopName").toString(), QString("Quay Road"));
    QCOMPARE(page.Params(reply).value("wndID").toInt(), 3);

    // Once the client drops the appraisal, the page opens without one.
    page.view.response(Envelope("ClearAppraisalShopInfo", { { "module", 0 }, { "isClear", true } }));
    QVERIFY(WaitForJavaScript(page.view.page(),
        "devplatform.received.some(r => r.message && "
        "r.message.method === 'ClearAppraisalShopInfo')"));
    mark = page.calls.size();
    page.Js(QStringLiteral("Array.from(document.querySelectorAll('#moduleActions button'))"
                           ".filter(b => b.textContent === 'Inspect whole shop')[0].click(); true"));
    const int open = page.WaitForCall("OpenVideo", mark);
    QVERIFY(open >= mark);
    QCOMPARE(page.Params(open).value("channels").toArray().first().toObject().value("appraisalShopName").toString(),
        QString());

    // An appraisal is the session's: after a log-out the pane choice the client's log-out makes is
    // answered without one (the client would ask again whether to drop it).
    page.Js(QStringLiteral("Array.from(document.querySelectorAll('#moduleActions button'))"
                           ".filter(b => b.textContent === 'Appraise another shop')[0].click(); true"));
    page.Js("devplatform.logout()");
    mark = page.calls.size();
    page.view.response(Envelope("PlayWndSelected",
        { { "module", 14 }, { "wndID", 0 }, { "videoStatus", 3 }, { "deviceId", "DEMO0001" },
            { "shopName", "Harbour Street" }, { "shopCode", "HS-0001" } }));
    const int afterLogout = page.WaitForCall("PlayWndSelectedReply", mark);
    QVERIFY(afterLogout >= mark);
    QCOMPARE(page.Params(afterLogout).value("appraisalShopIsEdit").toBool(), false);
    QCOMPARE(page.Params(afterLogout).value("appraisalShopName").toString(), QString());
}

// The client's tour screen asks for the tours; the main page answers with the demo tours, and the
// Tours page's button sends the same.
void test_devplatform_pages::tourScreenGetsTheDemoTours()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    int mark = page.calls.size();
    page.view.response(Envelope("GetCircleDisplayConfig"));
    const int answered = page.WaitForCall("CircleDisplayConfig", mark);
    QVERIFY(answered >= mark);
    const QJsonObject tours = page.Params(answered);

    // What the client makes of it: two tasks whose windows show two channels each for 10 to 20 s,
    // the off-line stock room among them, an immediate plan and a timed plan with a remaining task.
    DataFormatTrans parser;
    const std::unique_ptr<CircleDisplayConfig_t> config = parser.ParseCircleDisplayConfig(tours);
    QCOMPARE(config->tasks.size(), 2);
    bool stockRoom = false;
    for (const CircleDisplayTaskInfo_t &task : config->tasks) {
        QCOMPARE(task.windows.size(), task.windowCount);
        for (const QList<CircleDisplayChannel_t> &channels : task.windows) {
            QCOMPARE(channels.size(), 2);
            for (const CircleDisplayChannel_t &channel : channels) {
                QVERIFY(channel.stayTime >= 10 && channel.stayTime <= 20);
                stockRoom = stockRoom || channel.channel.deviceId == "DEMO0002";
            }
        }
    }
    QVERIFY(stockRoom);
    QStringList kinds;
    for (const CircleDisplayPlanInfo_t &plan : config->plans) {
        kinds << plan.kind;
        for (const CirclePlanStep_t &step : plan.steps)
            QVERIFY(config->tasks.contains(step.taskId));
        if (plan.kind == CircleDisplayPlanInfo_t::TimingPlan) {
            QCOMPARE(plan.remaining, 1);
            QVERIFY(config->tasks.contains(plan.taskId));
        }
    }
    kinds.sort();
    QCOMPARE(kinds, (QStringList { "immediatePlan", "timingPlan" }));

    page.Js("devplatform.switchModule('/basic/#/client/wheelPatrolConfig'); true");
    mark = page.calls.size();
    QVERIFY(page.Js("(function () {"
                    "  const b = Array.from(document.querySelectorAll('#moduleActions button'))"
                    "      .filter(function (x) { return x.textContent === 'Send tours to client'; })[0];"
                    "  if (!b) return false;"
                    "  b.click(); return true; })()")
                .toBool());
    const int sent = page.WaitForCall("CircleDisplayConfig", mark);
    QVERIFY(sent >= mark);
    QCOMPARE(page.Params(sent), tours);
    // The client does not answer the tours: the page says at once where they went.
    QVERIFY(page.Js("document.getElementById('actionNote').textContent").toString().startsWith("Tours sent:"));
}

// The decoder page: the shops in the 206 pixels the client's page leaves free, a pick hands the
// client that shop's decoders with their accounts, and what the client reports keeps the records.
void test_devplatform_pages::decoderPageListsShopsAndKeepsItsRecords()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    int mark = page.calls.size();
    page.Js("devplatform.switchModule('/device/#/client/decompilerManage'); true");
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#deviceTree .store').length === 2"));
    QCOMPARE(page.Js("document.getElementById('devicePanel').getBoundingClientRect().width").toInt(), 206);
    QCOMPARE(page.Js("document.getElementById('panelTitle').textContent").toString(), QString("Shops"));
    const int placed = page.WaitForCall("SetWndRect", mark);
    QVERIFY(placed >= mark);
    QCOMPARE(page.Params(placed).value("module").toInt(), 6);
    QCOMPARE(page.Params(placed).value("left").toInt(), 206);
    QCOMPARE(page.CountCalls("DecoderInfo"), 0);

    page.Js("document.querySelector('#deviceTree .store[data-store=\"HS-0001\"]').click(); true");
    const int info = page.WaitForCall("DecoderInfo", mark);
    QVERIFY(info >= mark);
    const QJsonObject shop = page.Params(info);
    QCOMPARE(shop.value("storeID").toString(), QString("HS-0001"));
    QCOMPARE(shop.value("storeName").toString(), QString("Harbour Street"));
    const QJsonArray list = shop.value("InfoList").toArray();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toObject(),
        (QJsonObject { { "id", "DEC-0001" }, { "strName", "Front NVD" }, { "ip", "127.0.0.11" }, { "port", 37777 },
            { "devUser", "admin" }, { "devPassword", "demo-nvd" } }));
    QCOMPARE(list.at(2).toObject().value("ip").toString(), QString("127.0.0.13"));

    // A decoder the client added gets its record and its id; the client may ask for an id again.
    mark = page.calls.size();
    page.view.response(Envelope("ReplyAddDecoderInfo",
        { { "strName", "Desk NVD" }, { "ip", "127.0.0.14" }, { "port", 37777 }, { "storeID", "HS-0001" },
            { "sSerialNumber", "SER-9" }, { "strChanNum", "N/A" }, { "strModel", "ND-1101" }, { "strDVRType", "NVD" },
            { "bState", true }, { "devUser", "admin" }, { "password", "x" } }));
    const int named = page.WaitForCall("webDataId", mark);
    QVERIFY(named >= mark);
    const QJsonObject id = page.Params(named);
    QCOMPARE(id.value("ip").toString(), QString("127.0.0.14"));
    QCOMPARE(id.value("port").toInt(), 37777);
    QCOMPARE(id.value("storeID").toString(), QString("HS-0001"));
    QVERIFY(id.value("id").toString().startsWith("DEC-") && id.value("id").toString() != "DEC-0001");
    mark = page.calls.size();
    page.view.response(
        Envelope("GetDecodeID", { { "ip", "127.0.0.12" }, { "port", 37777 }, { "storeID", "HS-0001" } }));
    const int again = page.WaitForCall("webDataId", mark);
    QVERIFY(again >= mark);
    QCOMPARE(page.Params(again).value("id").toString(), QString("DEC-0002"));

    // Changes and deletions the client reports change the records.
    page.view.response(Envelope("ReplyModifyDecoderDev",
        { { "id", "DEC-0001" }, { "strName", "Front NVD 2" }, { "ip", "127.0.0.11" }, { "port", 37777 },
            { "storeID", "HS-0001" }, { "sSerialNumber", "DEMO-NVD-01" }, { "strDVRType", "NVD" },
            { "strModel", "ND-4104" }, { "devUser", "admin" }, { "password", "demo-nvd" }, { "bState", true } }));
    page.view.response(Envelope("ReplyDelDecoderDev",
        { { "id", "DEC-0003" }, { "ip", "127.0.0.13" }, { "port", 37777 }, { "storeID", "HS-0001" },
            { "bState", true } }));
    QVERIFY(WaitForJavaScript(page.view.page(),
        "JSON.stringify(devplatform.decoderStores()[0].decoders.map(function (d) { return d.strName; }))"
        " === JSON.stringify(['Front NVD 2', 'Back office matrix', 'Desk NVD'])"));
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#deviceTree .records li').length === 3"));
}

// A badge in a list ("Immediate plan" among the tours) and a shop's count of decoders beside its
// name keep their words on one line, however narrow their column: both broke in two.
void test_devplatform_pages::badgesAndCountsKeepToOneLine()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    // Each shown element's text with the number of lines it takes.
    const auto lines = [&page](const QString &selector) {
        return page
            .Js(QStringLiteral("Array.from(document.querySelectorAll('%1'))"
                               "  .filter(function (e) { return e.offsetParent !== null; })"
                               "  .map(function (e) {"
                               "    const range = document.createRange(); range.selectNodeContents(e);"
                               "    const tops = Array.from(range.getClientRects()).map(function (r) {"
                               "      return Math.round(r.top); });"
                               "    return e.textContent + ': ' + new Set(tops).size; })")
                    .arg(selector))
            .toStringList();
    };
    page.Js("devplatform.switchModule('/basic/#/client/wheelPatrolConfig'); true");
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#listContent .tag').length === 4"));
    QCOMPARE(lines("#listContent .tag"), QStringList({ "Task: 1", "Task: 1", "Immediate plan: 1", "Timed plan: 1" }));
    page.Js("devplatform.switchModule('/device/#/client/decompilerManage'); true");
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#deviceTree .store').length === 2"));
    page.Js("document.querySelector('#deviceTree .store[data-store=\"HS-0001\"]').click(); true");
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#deviceTree .records li').length === 3"));
    QCOMPARE(lines("#deviceTree .store-name .state"), QStringList({ "3 decoders: 1", "0 decoders: 1" }));
}

void test_devplatform_pages::developerToolsOnlyOnRequest()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const QString shown = QStringLiteral("!document.getElementById('logPanel').hidden");
    QCOMPARE(page.Js(shown).toBool(), false);
    QCOMPARE(page.Js("document.getElementById('loginView').contains(document.getElementById('log'))").toBool(), false);

    // Ctrl+Shift+D switches the tools on and off.
    const QString keys = QStringLiteral(
        "window.dispatchEvent(new KeyboardEvent('keydown', {key: 'D', ctrlKey: true, shiftKey: true})); true");
    page.Js(keys);
    QCOMPARE(page.Js(shown).toBool(), true);
    page.Js(keys);
    QCOMPARE(page.Js(shown).toBool(), false);

    // So does "?debug=1" in the address, also on the login page.
    PlatformPage debug;
    QVERIFY(debug.Start());
    QVERIFY(debug.Open(QStringLiteral("/?debug=1#/login?isFromC=1")));
    QCOMPARE(debug.Js(QStringLiteral("devplatform.view()")).toString(), QStringLiteral("login"));
    QCOMPARE(debug.Js(shown).toBool(), true);
}

// "Inspect channel" opens the channel in the view's active pane; the view then moves on to the next
// empty pane, as the live views do. The page confirms the pane it inspected, once the client plays
// the channel there, so that capture and recording take that channel; the client's repeat of the
// confirmed choice is not answered, a later choice of the user is.
void test_devplatform_pages::inspectionConfirmsTheInspectedPane()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    QVERIFY(page.SwitchTo(QStringLiteral("/evaluation/#/client/videoShop")));
    const auto choice = [](int wndID, int status, const QString &device) {
        const bool played = !device.isEmpty();
        return QJsonObject { { "module", 14 }, { "wndID", wndID }, { "videoStatus", status }, { "deviceId", device },
            { "shopName", played ? "Harbour Street" : "" }, { "shopCode", played ? "HS-0001" : "" } };
    };
    const auto status = [](int wndID, int state, const QString &device, int channel) {
        return QJsonObject { { "module", 14 }, { "wndID", wndID }, { "status", state }, { "deviceID", device },
            { "channelID", channel } };
    };
    const auto inspect = [&page](const QString &channel) {
        page.Js(QStringLiteral("document.querySelector('#deviceTree .channel[data-channel=\"%1\"]').click(); true")
                    .arg(channel));
        const int mark = page.calls.size();
        return page.Act(QStringLiteral("Inspect channel"))
            && page.WaitForCall(QStringLiteral("OpenVideo"), mark) >= mark;
    };

    // As the client tells it: pane 1 opening, the move to the empty pane 2, another channel playing
    // elsewhere, then the inspected channel playing in pane 1.
    QVERIFY(inspect(QStringLiteral("DEMO0001_2")));
    int mark = page.calls.size();
    page.view.response(Envelope("VideoStatusChanged", status(0, 0, QString(), 0)));
    page.view.response(Envelope("PlayWndSelected", choice(1, 0, QString())));
    page.view.response(Envelope("VideoStatusChanged", status(3, 3, "DEMO0003", 1)));
    page.view.response(Envelope("VideoStatusChanged", status(0, 3, "DEMO0001", 2)));
    const int confirmed = page.WaitForCall(QStringLiteral("PlayWndSelectedReply"), mark);
    QVERIFY(confirmed >= mark);
    QCOMPARE(page.Params(confirmed),
        (QJsonObject { { "shopName", "Harbour Street" }, { "shopCode", "HS-0001" }, { "appraisalShopName", "" },
            { "appraisalShopIsEdit", false }, { "wndID", 0 } }));
    // The client selects pane 1 and tells of it: no answer. The user then picks pane 3: answered.
    page.view.response(Envelope("PlayWndSelected", choice(0, 3, "DEMO0001")));
    page.view.response(Envelope("PlayWndSelected", choice(2, 0, QString())));
    const int picked = page.WaitForCall(QStringLiteral("PlayWndSelectedReply"), confirmed + 1);
    QVERIFY(picked > confirmed);
    QCOMPARE(page.Params(picked).value("wndID").toInt(), 2);
    QCOMPARE(page.CountCalls(QStringLiteral("PlayWndSelectedReply"), mark), 2);

    // A channel that plays at once, before the view has moved on: the move is answered with its pane.
    QVERIFY(inspect(QStringLiteral("DEMO0001_3")));
    mark = page.calls.size();
    page.view.response(Envelope("VideoStatusChanged", status(2, 3, "DEMO0001", 3)));
    page.view.response(Envelope("PlayWndSelected", choice(3, 0, QString())));
    const int at = page.WaitForCall(QStringLiteral("PlayWndSelectedReply"), mark);
    QVERIFY(at >= mark);
    QCOMPARE(page.Params(at).value("wndID").toInt(), 2);
    QCOMPARE(page.Params(at).value("shopCode").toString(), QStringLiteral("HS-0001"));
}

namespace {

QString SmallJpegBase64()
{
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return QString::fromLatin1(bytes.toBase64());
}

// Every page of the demo a user can open from the title bar.
const QStringList kRoutes { "/client/firstPagePc", "/basic/#/client/videoPlayBack", "/basic/#/client/wheelPatrolConfig",
    "/evaluation/#/client/patrolRecord", "/face/#/client/realTimeCompare", "/device/#/client/cashRegister",
    "/device/#/client/deviceConfig", "/community/#/client/callRecord", "/community/#/client/accessControl",
    "/alarm/#/client/infoCenter" };

} // namespace

// After an inspection recording its title picture shows on the inspection page only, at its top
// right: no other page shows it, and the views the client lays over the pages keep their size.
void test_devplatform_pages::pagesKeepTheirOwnBlocks()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const QJsonObject face = page.PlacedView(QStringLiteral("/face/#/client/realTimeCompare"), 4);
    const QJsonObject till = page.PlacedView(QStringLiteral("/device/#/client/cashRegister"), 7);
    const QJsonObject inspection = page.PlacedView(QStringLiteral("/evaluation/#/client/videoShop"), 0);
    QVERIFY(!face.isEmpty() && !till.isEmpty() && !inspection.isEmpty());
    // Where each of the inspection's buttons lies, and how wide: a second click where the first
    // one went lands on the same button.
    const QString buttons
        = QStringLiteral("Array.from(document.querySelectorAll('#moduleActions button')).map(b => {"
                         "  const r = b.getBoundingClientRect();"
                         "  return b.textContent + '@' + Math.round(r.top) + '/' + Math.round(r.width);"
                         "}).join(', ')");
    const QString placed = page.Js(buttons).toString();

    page.view.response(Envelope("StartLocalRecordReply",
        { { "module", 0 }, { "status", true }, { "wndID", 0 }, { "titlePic", SmallJpegBase64() }, { "id", "rec-1" } }));
    QVERIFY(WaitForJavaScript(page.view.page(), "!document.getElementById('captureCard').hidden"));
    QCOMPARE(page.Shown("#captureTitle"), QStringLiteral("Recording title picture"));
    QCOMPARE(page.Js(buttons).toString(), placed);
    QVERIFY(
        page.Js("document.getElementById('moduleHead').contains(document.getElementById('captureCard'))").toBool());
    // The picture in the head, in the place kept for it, leaves the view where it was.
    QCOMPARE(page.SettledView(0), inspection);

    for (const QString &route : kRoutes) {
        page.SwitchTo(route, false);
        QVERIFY(WaitForJavaScript(page.view.page(), QStringLiteral("devplatform.route() === '%1'").arg(route)));
        QVERIFY2(page.Shown("#captureCard").isEmpty(), qPrintable(route));
        QVERIFY2(!page.Js("document.getElementById('mainView').innerText").toString().contains("title picture"),
            qPrintable(route));
    }
    QCOMPARE(page.PlacedView(QStringLiteral("/face/#/client/realTimeCompare"), 4), face);
    QCOMPARE(page.PlacedView(QStringLiteral("/device/#/client/cashRegister"), 7), till);
    QCOMPARE(page.PlacedView(QStringLiteral("/evaluation/#/client/videoShop"), 0), inspection);
    QVERIFY(!page.Shown("#captureCard").isEmpty());
}

// At the size of the client's window at its first start on a 1600 x 1000 screen, the inspection
// page's column of channels and buttons has no scroll bar of its own (its list of channels scrolls
// alone and shows most of them), and a captured picture shows whole where the page says, at its
// top right, above the client's view.
void test_devplatform_pages::inspectionPictureShowsWholeAtTheTopRight()
{
    PlatformPage page;
    page.view.resize(1335, 774);
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const QJsonObject view = page.PlacedView(QStringLiteral("/evaluation/#/client/videoShop"), 0);
    QVERIFY(!view.isEmpty());
    const QVariantList column = page.Js("(function () { const p = document.getElementById('devicePanel');"
                                        "  const list = document.getElementById('deviceTree');"
                                        "  return [p.scrollHeight, p.clientHeight, list.clientHeight,"
                                        "      list.querySelector('.channel').offsetHeight]; })()")
                                    .toList();
    QCOMPARE(column.size(), 4);
    QVERIFY2(column[0].toInt() <= column[1].toInt(),
        qPrintable(QString("the column is %1 pixels high in %2").arg(column[0].toInt()).arg(column[1].toInt())));
    QVERIFY2(column[2].toInt() >= 6 * column[3].toInt(),
        qPrintable(QString("the list is %1 pixels high, a row %2").arg(column[2].toInt()).arg(column[3].toInt())));

    page.view.response(Envelope("ReturnCaptureVideoImage",
        { { "module", 0 }, { "channelName", "Cash desk" }, { "picData", SmallJpegBase64() } }));
    QVERIFY(WaitForJavaScript(page.view.page(), "!document.getElementById('captureCard').hidden"));
    QCOMPARE(page.Shown("#actionNote"), QStringLiteral("Picture of Cash desk captured; it shows at the page's top right."));
    const QVariantList card = page.Js("(function () { const r = document.getElementById('capturePicture')"
                                      "  .getBoundingClientRect();"
                                      "  return [r.left, r.top, r.right, r.bottom, r.width, r.height]; })()")
                                  .toList();
    QCOMPARE(card.size(), 6);
    const QString where = QString("picture at %1,%2 to %3,%4; view from %5,%6")
                              .arg(card[0].toInt())
                              .arg(card[1].toInt())
                              .arg(card[2].toInt())
                              .arg(card[3].toInt())
                              .arg(view.value("left").toInt())
                              .arg(view.value("top").toInt());
    QVERIFY2(card[4].toInt() >= 100 && card[5].toInt() >= 56, qPrintable(where));
    QVERIFY2(card[0].toInt() >= 0 && card[1].toInt() >= 0 && card[2].toInt() <= page.view.width(), qPrintable(where));
    QVERIFY2(card[3].toInt() <= view.value("top").toInt(), qPrintable(where));
    QVERIFY2(card[0].toInt() > (view.value("left").toInt() + view.value("right").toInt()) / 2, qPrintable(where));
    QCOMPARE(page.SettledView(0), view);
}

// The pages carry no log of method names: what a user needs to know of what a button led to (a
// file saved and where, an upload done, a refusal) is one sentence beside the buttons, on the page
// of the button. The developer tools keep the whole activity.
void test_devplatform_pages::whatTheUserNeedsIsOneSentenceByTheButtons()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    QVERIFY(page.SwitchTo(QStringLiteral("/evaluation/#/client/videoShop")));
    QVERIFY(!page.Js("document.getElementById('mainView').contains(document.getElementById('activity'))").toBool());
    QVERIFY(page.Shown("#activity").isEmpty());

    const QString note = QStringLiteral("#actionNote");
    const auto says = [&page, &note](const QString &text) {
        return WaitForJavaScript(page.view.page(),
            QStringLiteral("document.querySelector('%1').innerText === %2")
                .arg(note,
                    QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
                        .mid(1)
                        .chopped(1)));
    };
    int mark = page.calls.size();
    QVERIFY(page.Act(QStringLiteral("Stop recording")));
    QVERIFY(page.WaitForCall(QStringLiteral("StopLocalRecord"), mark) >= mark);
    page.view.response(Envelope("LocalRecordFinishedStartUpload",
        { { "module", 0 }, { "id", "rec-2" },
            { "fileLocalPath", "/home/shop/Nimbrel/VideoShopTemporaryFolder/1f2e_2026-05-04_10-11-12.mp4" } }));
    QVERIFY(
        says(QStringLiteral("Clip 1f2e_2026-05-04_10-11-12.mp4 saved in /home/shop/Nimbrel/VideoShopTemporaryFolder; "
                            "uploading it to the platform.")));
    page.view.response(Envelope("FileUploadResultNotify",
        { { "module", 0 }, { "id", "rec-2" }, { "result", true }, { "fileURL", "https://127.0.0.1/oss/object/1" } }));
    QVERIFY(says(QStringLiteral("Upload done: the clip is in the platform's storage.")));
    QCOMPARE(page.Js("document.querySelector('#actionNote').classList.contains('refused')").toBool(), false);
    page.view.response(Envelope("StartLocalRecordReply", { { "module", 0 }, { "status", false }, { "wndID", 1 } }));
    QVERIFY(says(QStringLiteral("The client could not record pane 2.")));
    QCOMPARE(page.Js("document.querySelector('#actionNote').classList.contains('refused')").toBool(), true);
    // The user's answer to the page's question about a draft.
    QVERIFY(page.Act(QStringLiteral("Ask to save a draft")));
    page.view.response(Envelope("CustomMessageToWeb", { { "state", 1 }, { "type", "SwitchMenuAndSaveDraft" } }));
    QVERIFY(says(QStringLiteral("The inspection was saved as a draft: it waits here for you.")));
    page.view.response(Envelope("StartLocalRecordReply", { { "module", 0 }, { "status", false }, { "wndID", 1 } }));

    // The sentence belongs to its page. The till's says when the register's text shows, which the
    // view's first layout of eight panes does not, and leaves the view where it was in the window
    // of the client's first start.
    page.view.resize(1335, 774);
    const QJsonObject till = page.PlacedView(QStringLiteral("/device/#/client/cashRegister"), 7);
    QVERIFY(!till.isEmpty());
    QVERIFY(page.Shown(note).isEmpty());
    QVERIFY(page.Act(QStringLiteral("Watch till")));
    QVERIFY(says(
        QStringLiteral("What the till rings up shows at the picture's top right with 1 or 4 panes, or double-click it.")));
    QCOMPARE(page.SettledView(7), till);
    QVERIFY(page.SwitchTo(QStringLiteral("/face/#/client/realTimeCompare")));
    QVERIFY(page.Shown(note).isEmpty());
    QVERIFY(page.SwitchTo(QStringLiteral("/evaluation/#/client/videoShop")));
    QCOMPARE(page.Shown(note), QStringLiteral("The client could not record pane 2."));

    // No method name anywhere on the page the user sees; the developer tools list them.
    const QString seen = page.Js("document.getElementById('mainView').innerText").toString();
    for (const char *word : { "StopLocalRecord", "StartLocalRecordReply", "→", "Client:", "Activity" })
        QVERIFY2(!seen.contains(QString::fromUtf8(word)), word);
    page.Js(QStringLiteral(
        "window.dispatchEvent(new KeyboardEvent('keydown', {key: 'D', ctrlKey: true, shiftKey: true})); true"));
    QVERIFY(page.Shown("#activity").contains(QStringLiteral("Stop recording → StopLocalRecord")));
}

// "Download by time" on the client's tool bar lets the user drag a stretch on the pane's row of the
// time bar, which nothing there says: the Video page says it beside its download button,
// in its own column, leaving the client's view where it was.
void test_devplatform_pages::downloadByTimeIsExplainedBesideTheDownloadButton()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    // The page as the client's window shows it at its first start on a 1600 x 1000 screen.
    page.view.resize(1335, 774);
    const int mark = page.calls.size();
    QVERIFY(page.SwitchTo(QStringLiteral("/basic/#/client/videoPlayBack")));
    const int placed = page.WaitForCall(QStringLiteral("SetWndRect"), mark);
    QVERIFY(placed >= mark);
    const QString hint
        = page.Js("(function () { const b = Array.from(document.querySelectorAll('#moduleActions button'))"
                  "  .filter(x => x.textContent === 'Download recording')[0];"
                  "  const h = b.nextElementSibling;"
                  "  return h && h.offsetParent !== null ? h.innerText : ''; })()")
              .toString();
    QVERIFY2(hint.contains(QStringLiteral("\"Download by time\"")) && hint.contains(QStringLiteral("drag"))
            && hint.contains(QStringLiteral("row of the time bar")),
        qPrintable(hint));
    const int hintRight
        = page.Js("Math.round(document.querySelector('.action-hint').getBoundingClientRect().right)").toInt();
    QVERIFY(hintRight <= page.Params(placed).value("left").toInt());
    // Seen without scrolling: the list scrolls on its own, the hint stays above the PTZ bar the
    // client lays over the panel's foot (36 pixels).
    const QVariantList room = page.Js("(function () { const p = document.getElementById('devicePanel');"
                                      "  const h = document.querySelector('#panelActions .action-hint');"
                                      "  return [Math.round(h.getBoundingClientRect().bottom),"
                                      "      Math.round(p.getBoundingClientRect().bottom - 36), p.scrollTop]; })()")
                                  .toList();
    QVERIFY(room.size() == 3);
    QVERIFY2(room[0].toInt() <= room[1].toInt() && room[2].toInt() == 0,
        qPrintable(QString("hint bottom %1, bar top %2, scrolled %3")
                       .arg(room[0].toInt())
                       .arg(room[1].toInt())
                       .arg(room[2].toInt())));
}

// The demo's alarms are raised while the recorder records: an alarm's moment, which it carries as
// its time, lies in the latest recording devplatform has made, with the seconds it links on each
// side recorded too; the alarm centre lists it at that time.
void test_devplatform_pages::anAlarmIsRaisedNowAndHandledInTheShopsOneList()
{
    // devplatform has the recordings reach each alarm's moment before the page pushes it.
    std::mutex asking;
    std::vector<std::time_t> asked;
    DevPlatform::Options options;
    options.recordUpTo = [&](std::time_t when) {
        std::lock_guard<std::mutex> lock(asking);
        asked.push_back(when);
        return true;
    };
    PlatformPage page(options);
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    QVERIFY(page.SwitchTo(QStringLiteral("/alarm/#/client/infoCenter")));
    const auto rows = [&page] {
        return page
            .Js("Array.from(document.querySelectorAll('#listBody tr')).map(r => Array.from(r.cells)"
                ".map(c => c.innerText).join(' | '))")
            .toStringList();
    };
    QTRY_COMPARE(rows().size(), 4);
    page.Js("document.querySelector('#deviceTree .channel[data-channel=\"DEMO0001_1\"]').click(); true");
    int mark = page.calls.size();
    const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(page.Act(QStringLiteral("Push test alarm")));
    const int pushed = page.WaitForCall(QStringLiteral("MsgToFlowCircle"), mark);
    QVERIFY(pushed >= mark);
    const QJsonObject alarm = page.Params(pushed);
    const QString id = alarm.value("messageId").toString();
    const QJsonObject record = alarm.value("records").toArray().at(0).toObject();

    // Raised when the button was pressed, not back-dated; its recording is searched around then.
    const qint64 moment = alarm.value("createTime").toString().toLongLong();
    QVERIFY2(moment >= pressed - 1000 && moment <= QDateTime::currentMSecsSinceEpoch(),
        qPrintable(QString::number(moment - pressed)));
    QCOMPARE(record.value("beginTime"), alarm.value("createTime"));
    QCOMPARE(record.value("recordTime").toInt(), 30);
    {
        std::lock_guard<std::mutex> lock(asking);
        QCOMPARE(asked, (std::vector<std::time_t> { std::time_t(moment / 1000) }));
    }
    const QString when = QDateTime::fromMSecsSinceEpoch(moment).toString(QStringLiteral("HH:mm"));
    QTRY_COMPARE(rows().value(0), when + " | Alarm | Entrance · motion | Unread | ");
    QCOMPARE(rows().size(), 5);

    // Home counts the same list.
    QVERIFY(page.SwitchTo(QStringLiteral("/client/firstPagePc"), false));
    QTRY_COMPARE(page.Shown("#statAlarms"), QStringLiteral("3"));

    // The client opened it in the linkage dialog, then the user handled it there: the list, the
    // counts the message ball gets and Home follow.
    mark = page.calls.size();
    page.view.response(Envelope("GetAlarmReadMsg", { { "messageId", id }, { "isRead", true } }));
    int counts = page.WaitForCall(QStringLiteral("GetUnreadMsg"), mark);
    QVERIFY(counts >= mark);
    QCOMPARE(page.Params(counts).value("alarmNum").toString(), QStringLiteral("2"));
    QJsonObject handled = alarm;
    handled.insert("status", 2);
    handled.insert("sendmessage", QStringLiteral("Door locked again"));
    handled.insert("alarmElimination", 0);
    mark = page.calls.size();
    page.view.response(Envelope("ReplyAlarmMessage", handled));
    counts = page.WaitForCall(QStringLiteral("GetUnreadMsg"), mark);
    QVERIFY(counts >= mark);
    QCOMPARE(page.Params(counts), (QJsonObject { { "alarmNum", "2" }, { "eventNum", "1" }, { "reformNum", "0" } }));
    QCOMPARE(page.Shown("#statAlarms"), QStringLiteral("2"));
    QVERIFY(page.SwitchTo(QStringLiteral("/alarm/#/client/infoCenter")));
    QTRY_COMPARE(rows().value(0), when + " | Alarm | Entrance · motion | Handled | Door locked again");
    const QStringList listed = rows();
    QCOMPARE(listed.size(), 5);

    // The export holds what the list holds, row for row.
    mark = page.calls.size();
    QVERIFY(page.Act(QStringLiteral("Export to Excel")));
    const int exported = page.WaitForCall(QStringLiteral("ExportAlarmExcel"), mark);
    QVERIFY(exported >= mark);
    QJsonObject filter = page.Params(exported);
    filter.remove("timeoffset");
    page.Js(QStringLiteral("window.exported = null; fetch('/gateway/messagecenter/message/export', { method: 'POST', "
                           "body: '%1' }).then(r => r.json()).then(j => { window.exported = j.data; }); true")
                .arg(QString::fromUtf8(QJsonDocument(filter).toJson(QJsonDocument::Compact))));
    QVERIFY(WaitForJavaScript(page.view.page(), "typeof window.exported === 'string'"));
    const QByteArray workbook = QByteArray::fromBase64(page.Js("window.exported").toString().toLatin1());
    const QString sheet = QString::fromUtf8(ZipEntry(workbook, "xl/worksheets/sheet1.xml"));
    const QString strings = QString::fromUtf8(ZipEntry(workbook, "xl/sharedStrings.xml"));
    QCOMPARE(sheet.count("<row "), listed.size() + 1);
    for (const char *text : { "Entrance · motion", "Door locked again", "Stock room · motion", "Inspection scored 92",
             "Cash desk · tamper", "Handled", "Unread" })
        QVERIFY2(strings.contains(text), qPrintable(text));
}

// The message centre the client drops down from its title bar shows the shop's one list: the alarms
// and also the test events and rectifications the Alarm Centre pushes, which devplatform raises in
// that list. A click asks the client to open the message; the main page shows it marked in the
// Alarm Centre when the client hands it over.
void test_devplatform_pages::theMessageCentreListsTheShopsMessagesAndOpensThem()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    QVERIFY(page.SwitchTo(QStringLiteral("/alarm/#/client/infoCenter")));
    QTRY_COMPARE(page.Js("document.querySelectorAll('#listBody tr').length").toInt(), 4);
    // The list loaded after the first push answers only after the one loaded after the second: the
    // older answer must not replace the newer list.
    page.Js("(function () {"
            "  const fetchNow = window.fetch; let held = null;"
            "  window.fetch = function (url, init) {"
            "    const answer = fetchNow(url, init);"
            "    if (url !== '/devplatform/alarms') return answer;"
            "    if (held === null) { held = answer; window.fetch = fetchNow; return new Promise(function (done) { "
            "held.release = done; }); }"
            "    return answer;"
            "  };"
            "  window.releaseHeld = function () {"
            "    held.then(function (reply) {"
            "      const read = reply.json.bind(reply);"
            "      reply.json = function () { return read().then(function (v) {"
            "        setTimeout(function () { window.heldRead = true; }, 0); return v; }); };"
            "      held.release(reply);"
            "    });"
            "  };"
            "})(); true");
    // Each goes to the ball after the new unread counts, which devplatform answered the raise with
    // (the list's load is held), so that the ball's summary and menu count it.
    const struct
    {
        const char *button;
        int msgType;
        QJsonObject counts;
    } pushes[] = {
        { "Push test event", 0, { { "alarmNum", "2" }, { "eventNum", "2" }, { "reformNum", "0" } } },
        { "Push test reform", 7, { { "alarmNum", "2" }, { "eventNum", "2" }, { "reformNum", "1" } } },
    };
    int mark = 0;
    for (const auto &push : pushes) {
        mark = page.calls.size();
        QVERIFY(page.Act(QString::fromLatin1(push.button)));
        const int message = page.WaitForCall(QStringLiteral("MsgToFlowCircle"), mark);
        QVERIFY2(message >= mark, push.button);
        QCOMPARE(page.Params(message).value("msgType").toInt(), push.msgType);
        const int counts = page.WaitForCall(QStringLiteral("GetUnreadMsg"), mark);
        QVERIFY2(counts >= mark && counts < message, push.button);
        QCOMPARE(page.Params(counts), push.counts);
    }
    // Both are the list's, by the ids devplatform gave them.
    QTRY_COMPARE(page.Js("document.querySelectorAll('#listBody tr').length").toInt(), 6);
    page.Js("window.releaseHeld(); true");
    QVERIFY(WaitForJavaScript(page.view.page(), "window.heldRead === true"));
    QCOMPARE(page.Js("document.querySelectorAll('#listBody tr').length").toInt(), 6);
    const QString kinds = page.Js("Array.from(document.querySelectorAll('#listBody tr')).slice(0, 2)"
                                  ".map(r => r.cells[1].innerText).join(',')")
                              .toString();
    QCOMPARE(kinds, QStringLiteral("Rectification,Event"));
    QCOMPARE(page.Js("devplatform.unreadCounts.reformNum").toString(), QStringLiteral("1"));
    QCOMPARE(page.Js("devplatform.unreadCounts.eventNum").toString(), QStringLiteral("2"));

    // The message centre's route on the web dialogs' page.
    QVERIFY(page.Open(QStringLiteral("/#/noPage")));
    page.view.response(Envelope("ToRoute", { { "route", "/alarm/#/client/msgCenter/msgList" } }));
    QVERIFY(WaitForJavaScript(page.view.page(),
        "devplatform.view() === 'dialog' && document.querySelectorAll('#messageList li').length === 6"));
    QCOMPARE(page.Js("document.querySelectorAll('#messageList li.unread').length").toInt(), 5);
    QVERIFY(page.Shown("#messageList").contains("Clear the fire exit in the stock room"));
    QCOMPARE(page.Shown("#messagesUnread"), QStringLiteral("5 unread"));
    mark = page.calls.size();
    page.Js("document.querySelector('#messageList li[data-message=\"M-3\"]').click(); true");
    const int asked = page.WaitForCall(QStringLiteral("MessageToClient"), mark);
    QVERIFY(asked >= mark);
    QCOMPARE(page.Params(asked), (QJsonObject { { "type", 1 }, { "id", "M-3" } }));

    // The main page, from Home: the client hands it the message.
    QVERIFY(page.Open(QStringLiteral("/client/firstPagePc")));
    page.view.response(Envelope("SendMessageToWeb", { { "type", 1 }, { "id", "M-3" } }));
    QVERIFY(WaitForJavaScript(page.view.page(),
        "devplatform.route() === '/alarm/#/client/infoCenter'"
        " && document.querySelectorAll('#listBody tr.picked').length === 1"));
    QVERIFY(page.Shown("#listBody tr.picked").contains("Entrance · after hours"));
    // The ball's "all alarms" names none.
    page.view.response(Envelope("SendMessageToWeb", { { "type", 1 }, { "id", "0" } }));
    QVERIFY(WaitForJavaScript(page.view.page(), "document.querySelectorAll('#listBody tr.picked').length === 0"));
}

// What the pages list happened before the clock's time: the inspections (the same ones their
// export writes), the intercom's calls and the faces the cameras saw.
void test_devplatform_pages::listsAreDatedByTheClock()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    const QDateTime now = QDateTime::currentDateTime();
    const auto firstDates = [&page](const QString &route) {
        page.SwitchTo(route, false);
        WaitForJavaScript(page.view.page(),
            QStringLiteral("devplatform.route() === '%1' && document.querySelectorAll('#listBody tr').length > 1")
                .arg(route));
        return page.Js("Array.from(document.querySelectorAll('#listBody tr')).map(r => r.cells[0].innerText)")
            .toStringList();
    };
    // "09:12" of today, "Yesterday 23:40" or a date with its time.
    const auto when = [&now](const QString &text) {
        if (text.startsWith(QLatin1String("Yesterday ")))
            return QDateTime(now.date().addDays(-1), QTime::fromString(text.mid(10), "HH:mm"));
        if (text.size() == 5)
            return QDateTime(now.date(), QTime::fromString(text, "HH:mm"));
        return QDateTime::fromString(text, "yyyy-MM-dd HH:mm");
    };
    const QStringList inspections = firstDates(QStringLiteral("/evaluation/#/client/patrolRecord"));
    QCOMPARE(inspections.size(), 4);
    const QStringList calls = firstDates(QStringLiteral("/community/#/client/callRecord"));
    QCOMPARE(calls.size(), 2);
    for (const QString &text : inspections + calls) {
        const QDateTime dated = when(text);
        QVERIFY2(dated.isValid() && dated <= now, qPrintable(text));
    }
    // The faces the face dialogs list.
    for (const char *type : { "snap", "match" }) {
        const int mark = page.calls.size();
        page.view.response(Envelope("SnapListRequest", { { "module", 4 }, { "type", type } }));
        const int put = page.WaitForCall(QStringLiteral("PutSnapList"), mark);
        QVERIFY(put >= mark);
        const QJsonArray faces = page.Params(put).value("snapList").toArray();
        QVERIFY(!faces.isEmpty());
        for (const QJsonValue &face : faces) {
            const QString text = face.toObject().value("time").toString();
            const QDateTime dated = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
            QVERIFY2(dated.isValid() && dated <= now.addSecs(1), qPrintable(text));
        }
    }
}

// The page the client's ticket dialog loads beside the video: the receipt's lines and sums, at the
// time of the sale the cash register page linked.
void test_devplatform_pages::receiptPageShowsTheLinkedReceipt()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    QVERIFY(page.SwitchTo(QStringLiteral("/device/#/client/cashRegister")));
    const int mark = page.calls.size();
    QVERIFY(page.Act(QStringLiteral("Link a receipt")));
    const int linked = page.WaitForCall(QStringLiteral("PosTicketLinkVideoInfo"), mark);
    QVERIFY(linked >= mark);
    const QJsonValue sale = page.Params(linked).value("tickettime");
    QVERIFY(sale.isDouble());

    // The dialog's own view of the page, as the client's ticket dialog loads it.
    CBrowser dialog(nullptr);
    dialog.resize(312, 469);
    dialog.show();
    QSignalSpy loaded(&dialog, &QWebEngineView::loadFinished);
    dialog.load(QUrl(ToQ(page.platform.Url("/device/#/client/receiptDetail?id=R-10482"))));
    QVERIFY(loaded.wait(kTimeoutMs) && WaitForJavaScript(dialog.page(), "devplatform.view() === 'receipt'"));
    const auto shown = [&](const QString &selector) {
        return EvaluateJavaScript(dialog.page(),
            QStringLiteral("(function () { const e = document.querySelector('%1');"
                           "  return e && e.offsetParent !== null ? e.innerText : ''; })()")
                .arg(selector))
            .toString();
    };
    QCOMPARE(shown("#receiptNo"), QStringLiteral("Receipt R-10482"));
    QVERIFY(shown("#receiptWhere").contains(QStringLiteral("Cash desk")));
    const QString time = QDateTime::fromMSecsSinceEpoch(qint64(sale.toDouble())).toString(QStringLiteral("HH:mm:ss"));
    QVERIFY2(shown("#receiptTime").contains(time), qPrintable(shown("#receiptTime") + " / " + time));
    QCOMPARE(
        EvaluateJavaScript(dialog.page(),
            "Array.from(document.querySelectorAll('#receiptLines tr')).map(r => r.innerText.replace(/\\s+/g, ' '))")
            .toStringList(),
        (QStringList { "Milk 1L 1 × 1.20 1.20", "Bread 2 × 0.90 1.80", "Coffee 250g 1 × 4.50 4.50" }));
    QCOMPARE(shown("#receiptTotal"), QStringLiteral("7.50"));
    QCOMPARE(shown("#receiptChange"), QStringLiteral("2.50"));
    QVERIFY(shown("#mainView").isEmpty());

    // Another receipt in the same view is a change of its route only.
    EvaluateJavaScript(dialog.page(), "location.hash = '#/client/receiptDetail?id=R-1'; true");
    QTRY_COMPARE(shown("#receiptMissing"), QStringLiteral("There is no receipt R-1 on this platform."));
    QVERIFY(shown("#receiptSheet").isEmpty());
}

// Every page a user reaches (the account's modules and the title bar's user picture) names what it
// is for and gives something to do: a button of its own, a list to pick from, or the client's own
// view over it.
void test_devplatform_pages::everyPageSaysWhatItIsForAndOffersSomething()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    QStringList routes = page.Js("JSON.parse(localStorage.getItem('devplatform.session')).menuList"
                                 ".map(function (m) { return m.menuPath; })")
                             .toStringList();
    QCOMPARE(routes.size(), 14);
    routes << QStringLiteral("/#/client/showInfo");
    for (const QString &route : routes) {
        page.SwitchTo(route, false);
        QVERIFY(WaitForJavaScript(page.view.page(), QStringLiteral("devplatform.route() === '%1'").arg(route)));
        // The shop's devices arrive once: the pages that list them have them by now.
        QVERIFY(WaitForJavaScript(page.view.page(),
            "document.getElementById('devicePanel').hidden || document.querySelectorAll('#deviceTree li').length > 0"));
        const QString missing = page.Js(R"((function () {
            const title = document.getElementById('moduleTitle').textContent;
            const intro = document.getElementById('routeNote').textContent;
            if (!title || title === 'Page')
                return 'no title';
            if (!intro || intro === 'A page of the platform.')
                return 'no word of what it is for';
            const shown = function (e) { return e.offsetParent !== null; };
            const buttons = Array.from(document.querySelectorAll('#moduleActions button, #menuList button'))
                .filter(function (b) { return shown(b); });
            const stores = Array.from(document.querySelectorAll('#deviceTree .store')).filter(shown);
            const native = shown(document.getElementById('nativeArea'));
            return buttons.length || stores.length || native ? '' : 'nothing to do';
        })())")
                                    .toString();
        QVERIFY2(missing.isEmpty(), qPrintable(route + ": " + missing));
    }
}

// The user picture's page is the account: who is logged in, with the way out. The Help Centre's
// address is the user guide, which a browser shows without the client.
void test_devplatform_pages::accountPageAndUserGuide()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    page.SwitchTo(QStringLiteral("/#/client/showInfo"), false);
    QVERIFY(WaitForJavaScript(page.view.page(), "document.getElementById('moduleTitle').textContent === 'My account'"));
    const QString facts = page.Shown("#listContent");
    for (const char *fact : { "User name", "demo", "Shop owner", "Harbour Street", "138****0000" })
        QVERIFY2(facts.contains(fact), qPrintable(facts));
    QVERIFY2(!facts.contains("13800000000"), qPrintable(facts));
    const int mark = page.calls.size();
    QVERIFY(page.Act(QStringLiteral("Log out")));
    QVERIFY(page.WaitForCall(QStringLiteral("NotifyLoginOut"), mark) >= mark);
    QVERIFY(WaitForJavaScript(page.view.page(), "devplatform.view() === 'login'"));

    const QString help = page.Js("devplatform.lastSent('LoginUserInfo').params.instructionsUrl").toString();
    QCOMPARE(help, QStringLiteral("/help/#/client/userGuide"));
    PlatformPage guide;
    QVERIFY(guide.Start());
    QVERIFY(guide.Open(help));
    QCOMPARE(guide.Js("devplatform.view()").toString(), QStringLiteral("help"));
    const QString text = guide.Shown("#helpView");
    for (const char *part :
        { "Video", "Inspect", "Tours", "TV wall", "Doors", "Files", "Picture", "Record", "Download" })
        QVERIFY2(text.contains(part), part);
    QVERIFY(guide.Shown("#mainView").isEmpty() && guide.Shown("#loginView").isEmpty());
    QCOMPARE(guide.CountCalls(QStringLiteral("WebInited")), 0);
}

// The video wall shows the walls of the decoders the client holds: its page hands the client the
// shop's decoders as the decoder page does, once per login and again after another shop's were
// handed, so that the wall works first thing.
void test_devplatform_pages::videoWallHandsTheShopsDecodersOnce()
{
    PlatformPage page;
    QVERIFY(page.Start());
    QVERIFY(page.LogIn() >= 0);
    int mark = page.calls.size();
    QVERIFY(page.SwitchTo(QStringLiteral("/device/#/client/videoWall")));
    const int info = page.WaitForCall(QStringLiteral("DecoderInfo"), mark);
    QVERIFY(info >= mark);
    QCOMPARE(page.Params(info).value("storeID").toString(), QStringLiteral("HS-0001"));
    QCOMPARE(page.Params(info).value("InfoList").toArray().size(), 3);
    QVERIFY(!page.Shown("#panelActions .action-hint").isEmpty());

    page.SwitchTo(QStringLiteral("/client/firstPagePc"), false);
    QVERIFY(page.SwitchTo(QStringLiteral("/device/#/client/videoWall")));
    page.SwitchTo(QStringLiteral("/device/#/client/decompilerManage"), false);
    QVERIFY(
        WaitForJavaScript(page.view.page(), "document.querySelectorAll('#deviceTree .store.selected').length === 1"));
    QCOMPARE(page.CountCalls(QStringLiteral("DecoderInfo"), mark), 1);

    // Another shop picked on the decoder page (Quay Road has none) leaves the client without the
    // wall's decoders: the wall page hands them again.
    mark = page.calls.size();
    page.Js("document.querySelector('#deviceTree .store[data-store=\"QR-0002\"]').click(); true");
    const int quay = page.WaitForCall(QStringLiteral("DecoderInfo"), mark);
    QVERIFY(quay >= mark);
    QCOMPARE(page.Params(quay).value("storeID").toString(), QStringLiteral("QR-0002"));
    mark = page.calls.size();
    QVERIFY(page.SwitchTo(QStringLiteral("/device/#/client/videoWall")));
    const int again = page.WaitForCall(QStringLiteral("DecoderInfo"), mark);
    QVERIFY(again >= mark);
    QCOMPARE(page.Params(again).value("storeID").toString(), QStringLiteral("HS-0001"));
    QCOMPARE(page.CountCalls(QStringLiteral("DecoderInfo"), mark), 1);

    // A new login's client holds none.
    mark = page.calls.size();
    page.Js(QStringLiteral("devplatform.login('demo', 'demo'); true"));
    QVERIFY(page.WaitForCall(QStringLiteral("NotifySwitchMoudle"), mark) >= mark);
    QVERIFY(page.SwitchTo(QStringLiteral("/device/#/client/videoWall")));
    QVERIFY(page.WaitForCall(QStringLiteral("DecoderInfo"), mark) >= mark);
}

QTEST_MAIN(test_devplatform_pages)
#include "test_devplatform_pages.moc"
