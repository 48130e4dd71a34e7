// The stand-in platform's pages in a real page view with its web channel: the login page hands
// over the login, the main page answers what the client sends and its buttons send the page
// calls, the web-dialog page follows "ToRoute". The client side is only the page view here;
// the main window's handling of these calls is tested with the main window.

#include "Browser/CBrowser.h"
#include "DevPlatform.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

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
    PlatformPage()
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

    int CountCalls(const QString &method) const
    {
        int count = 0;
        for (int i = 0; i < calls.size(); ++i)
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
    QCOMPARE(answer.value("menuList").toArray().size(), 11);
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
    QCOMPARE(page.Js(QStringLiteral("document.querySelectorAll('#menuList .menu').length")).toInt(), 11);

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
    QVERIFY(page.LogIn() >= 0);
    const int mark = page.calls.size();
    page.Js("devplatform.logout()");
    QVERIFY(page.WaitForCall("NotifyLoginOut", mark) >= mark);
    QCOMPARE(page.Js("devplatform.view()").toString(), QStringLiteral("login"));
    QCOMPARE(page.Js("devplatform.route()").toString(), QStringLiteral("/#/login?isFromC=1"));
    QTRY_VERIFY_WITH_TIMEOUT(page.platform.Logins().at(0).loggedOut, kTimeoutMs);

    // Raw texts go out unchanged, also broken ones.
    page.Js("devplatform.sendRaw('{broken')");
    QTRY_VERIFY_WITH_TIMEOUT(page.calls.contains(QStringLiteral("{broken")), kTimeoutMs);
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

QTEST_MAIN(test_devplatform_pages)
#include "test_devplatform_pages.moc"
