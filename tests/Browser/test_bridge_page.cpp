#include "BridgeTestSupport.h"

#include "Browser/TrilateralWebSocketClient.h"
#include "vbl/Sim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 30000;

// A page of the given origin that joins the bridge with qwebchannel.js, asks to switch to a menu the user lacks and
// records everything RPCNotify brings in window.bridgeLog; window.bridgeState tells how far it got.
QString bridgePage(quint16 port, const QString &menuPath)
{
    // The script comes from Qt's own resources. If it cannot be opened the page is an empty
    // string, which a caller has to check for, since an empty page would only show up as a timeout
    // later.
    QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!script.open(QIODevice::ReadOnly))
        return QString();
    // Plain literals on purpose: moc does not read raw strings that hold quotes and "//".
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><script>%1</script><script>\n"
        "window.bridgeLog = [];\n"
        "window.bridgeState = 'connecting';\n"
        "var socket = new WebSocket('ws://127.0.0.1:%2');\n"
        "socket.onclose = function() { window.bridgeState = 'closed'; };\n"
        "socket.onopen = function() {\n"
        "    new QWebChannel(socket, function(channel) {\n"
        "        var server = channel.objects.TrilateralWebServer;\n"
        "        server.RPCNotify.connect(function(text) { window.bridgeLog.push(text); });\n"
        "        server.RPCCall(JSON.stringify({method: 'Tirlateral_NotifySwitchModule', params: {menuPath: '%3'},\n"
        "                                       id: 1, async: false}));\n"
        "        window.bridgeState = 'joined';\n"
        "    });\n"
        "};\n"
        "</script></head><body></body></html>");
    // Each arg() fills the lowest-numbered marker left, so the order script, port, menu path has
    // to match %1, %2, %3. An inserted text must hold no such marker itself, or the next call
    // would fill it.
    return page.arg(QString::fromUtf8(script.readAll())).arg(port).arg(menuPath);
}

// Turns the asynchronous runJavaScript into a plain call by running the event loop until the
// callback has come. After a timeout the result is an invalid QVariant, which reads as an empty
// string.
QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWait))
        qWarning("The page did not answer the script in time.");
    return result;
}

QStringList bridgeLog(QWebEnginePage &page)
{
    QStringList log;
    // The log travels as one JSON text. The "|| []" covers a page whose script has not run yet,
    // and an unanswered script parses to an empty array, so a polling caller simply tries again.
    const QJsonArray entries = QJsonDocument::fromJson(
        evaluate(page, QStringLiteral("JSON.stringify(window.bridgeLog || [])")).toString().toUtf8())
                                   .array();
    for (const QJsonValue &entry : entries)
        log << entry.toString();
    return log;
}

} // namespace

class TestBridgePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void localPageGetsItsReplyAndHeartbeat();
    void foreignPageIsRefused();
    void pageWithoutOriginOfItsOwnIsRefused();

private:
    QPointer<TrilateralWebSocketClient> m_client;
    std::unique_ptr<MainWindowDouble> m_mainWindow;
};

void TestBridgePage::init()
{
    m_client = TrilateralWebSocketClient::Open(0, 300);
    QVERIFY(m_client);
    m_mainWindow = std::make_unique<MainWindowDouble>(m_client);
    // The user has this menu only: tvWall, asked for by the local page, is therefore denied, while
    // videoPlayBack would be granted.
    m_mainWindow->menus = { QStringLiteral("/basic/#/client/videoPlayBack") };
}

void TestBridgePage::cleanup()
{
    // The window was built with the client's pointer, so it goes first. Deleting through the
    // QPointer does nothing if the client is already gone.
    m_mainWindow.reset();
    delete m_client.data();
}

void TestBridgePage::localPageGetsItsReplyAndHeartbeat()
{
    QSignalSpy calls(m_client.data(), &TrilateralWebSocketClient::sgnRPCCall);
    QWebEnginePage page;
    const QString html = bridgePage(m_client->Port(), QStringLiteral("/basic/#/client/tvWall"));
    QVERIFY(!html.isEmpty());
    page.setHtml(html, QUrl(QStringLiteral("http://127.0.0.1/bridge.html")));

    QTRY_VERIFY_WITH_TIMEOUT(calls.count() == 1, kWait);
    QCOMPARE(calls.at(0).at(0).toString(),
        QStringLiteral(R"({"method":"Tirlateral_NotifySwitchModule",)"
                       R"("params":{"menuPath":"/basic/#/client/tvWall"},"id":1,"async":false})"));
    // The window is shown once even though the menu itself is denied.
    QCOMPARE(m_mainWindow->shownCount, 1);

    const QString reply = QStringLiteral(R"({"async":false,"id":1,"method":"Tirlateral_ReplyError",)"
                                         R"("params":{"code":-1,"message":"用户没有菜单权限！"},"result":true})");
    QTRY_VERIFY_WITH_TIMEOUT(bridgeLog(page).contains(reply), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(bridgeLog(page).contains(QStringLiteral("heartbeat")), kWait);
    // Heartbeats keep coming, so both counts are taken from one snapshot: with three heartbeats
    // the size must be 3 + 1, the one being the reply.
    const QStringList log = bridgeLog(page);
    QCOMPARE(log.count(reply), 1);
    QCOMPARE(log.size(), log.count(QStringLiteral("heartbeat")) + 1);
}

void TestBridgePage::foreignPageIsRefused()
{
    QStringList log;
    vbl::sim::SetLogCapture([&log](const vbl::sim::LogLine &line) { log << QString::fromStdString(line.text); });
    QSignalSpy joined(m_client.data(), &TrilateralWebSocketClient::clientConnected);
    QSignalSpy calls(m_client.data(), &TrilateralWebSocketClient::sgnRPCCall);
    QWebEnginePage page;
    // This page asks for a menu the user does have, so a missing call or window can only come from
    // the refused connection.
    page.setHtml(bridgePage(m_client->Port(), QStringLiteral("/basic/#/client/videoPlayBack")),
        QUrl(QStringLiteral("http://shop.example.com/bridge.html")));

    // A browser also fires onclose when the handshake fails, so the state goes from 'connecting'
    // straight to 'closed'.
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page, QStringLiteral("window.bridgeState")).toString(), QStringLiteral("closed"), kWait);
    QCOMPARE(joined.count(), 0);
    QCOMPARE(calls.count(), 0);
    QCOMPARE(m_mainWindow->shownCount, 0);
    // The browser named the foreign page in its handshake: a cross-site web socket never comes without an Origin.
    vbl::sim::SetLogCapture({});
    QCOMPARE(log, QStringList { "Refused a web socket connection from origin http://shop.example.com." });
}

void TestBridgePage::pageWithoutOriginOfItsOwnIsRefused()
{
    // A data: document (as any site can open) has no origin of its own; the browser sends "null".
    QStringList log;
    vbl::sim::SetLogCapture([&log](const vbl::sim::LogLine &line) { log << QString::fromStdString(line.text); });
    QSignalSpy joined(m_client.data(), &TrilateralWebSocketClient::clientConnected);
    QWebEnginePage page;
    const QString html = QStringLiteral("<script>window.bridgeState = 'connecting';"
                                        "var s = new WebSocket('ws://127.0.0.1:%1');"
                                        "s.onopen = function() { window.bridgeState = 'open'; };"
                                        "s.onclose = function() { window.bridgeState = 'closed'; };</script>")
                             .arg(m_client->Port());
    // Percent-encoding keeps the quotes, spaces and angle brackets of the page from being read as
    // URL syntax.
    page.setUrl(QUrl(QStringLiteral("data:text/html;charset=utf-8,") + QString::fromLatin1(QUrl::toPercentEncoding(html))));

    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page, QStringLiteral("window.bridgeState")).toString(), QStringLiteral("closed"), kWait);
    vbl::sim::SetLogCapture({});
    // The state alone would not tell a refusal from a socket that opened and then closed; no
    // clientConnected signal does.
    QCOMPARE(joined.count(), 0);
    QCOMPARE(log, QStringList { "Refused a web socket connection from origin null." });
}

QTEST_MAIN(TestBridgePage)
#include "test_bridge_page.moc"
