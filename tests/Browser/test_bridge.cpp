/*
 * Drives a real web socket bridge over loopback connections and checks what comes back: reply
 * texts, log lines, and which connections get closed. A new bridge on a free port, a main window
 * double and a log capture are set up before a test or data row and torn down after it. Tests
 * connect through joined pages or raw sockets, then usually send a sentinel call whose answer is
 * known, which shows that earlier messages on that connection have been handled. Error replies are
 * numbered across the whole bridge, so the expected ids also reveal replies that should not exist.
 * The later tests fill the bridge to its connection cap and check who has to make room.
 */
#include "BridgeTestSupport.h"
#include "WebChannelSocketPage.h"

#include "Browser/PageLog.h"
#include "Browser/TrilateralWebSocketClient.h"
#include "Browser/TrilateralWebSocketTransport.h"
#include "vbl/Sim.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kLongKeepAlive = 3600 * 1000; // keeps heartbeats out of tests that count replies
// Upper bound in milliseconds for a single wait. The QTRY macros return as soon as their condition
// holds, so a large value costs time only when a test fails.
constexpr int kWait = 10000;

using ChannelPage = WebChannelSocketPage;

// Builds the exact text of an error reply. Replies are compared as strings, so the key order and
// the missing spaces matter. The message is inserted as it is and must already be escaped for
// JSON. It is filled in last, so a percent sign inside it is not taken for a placeholder.
QString errorReply(int id, const QString &escapedMessage)
{
    return QStringLiteral(
        R"({"async":false,"id":%1,"method":"Tirlateral_ReplyError","params":{"code":-1,"message":"%2"},"result":true})")
        .arg(id)
        .arg(escapedMessage);
}

// A request whose answer is known, sent last: anything the page was sent before must already have arrived.
const QString kSentinel = QStringLiteral("[0]");
// The sentinel is valid JSON but an array, so it is refused on its format. The id is the number of
// error replies the bridge has sent so far, this one included, whichever page they went to.
QString sentinelReply(int id) { return errorReply(id, QStringLiteral("Json format error[[0]]")); }

} // namespace

class TestBridge : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void callArrivesUnchanged();
    void requests_data();
    void requests();
    void replyStaysWithTheAskingPage();
    void heartbeatReachesEveryPage();
    void origins_data();
    void origins();
    void framesThatAreNoObjectOnlyWarn();
    void oversizedMessageClosesTheConnection();
    void oversizedFrameHeaderClosesTheConnection();
    void closedPageIsDropped();
    void connectionsPastTheCapMakeRoom();
    void programsNeverPushAPageOff();
    void programFindsNoRoomAmongPages();
    void callsOfNoMethodNeverPushAPageInUseOff();
    void pagesInUseKeepTheirPlace_data();
    void pagesInUseKeepTheirPlace();
    void idleConnectionsMakeRoomForAPage();
    void occupiedPortLeavesBridgeClosed();

private:
    // Returns null when connecting or joining fails, so callers check the pointer before using it.
    // Without an argument the connection sends no Origin header, and the bridge then ranks it as a
    // program rather than a page.
    std::unique_ptr<ChannelPage> joinedPage(const QString &origin = QString());

    // Owned by the test, which deletes it by hand. The QPointer turns null on deletion, so tests
    // can replace the client and cleanup still works when opening failed.
    QPointer<TrilateralWebSocketClient> m_client;
    std::unique_ptr<MainWindowDouble> m_mainWindow;
    // Lines captured since the last clear. Tests that count lines clear it after their setup, so
    // that only the step under test is measured.
    QList<vbl::sim::LogLine> m_log;
};

// Runs before each test function and again for each data row, so reply ids start at 1 every time.
// The capture is installed before the client opens, so lines logged while opening are recorded
// too. Port 0 lets the system pick a free port, which keeps parallel runs from colliding.
void TestBridge::init()
{
    m_log.clear();
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) { m_log << line; });
    m_client = TrilateralWebSocketClient::Open(0, kLongKeepAlive);
    QVERIFY(m_client);
    QVERIFY(m_client->Port() != 0);
    m_mainWindow = std::make_unique<MainWindowDouble>(m_client);
    m_mainWindow->menus = { QStringLiteral("/basic/#/client/videoPlayBack") };
}

// The double was built on the client and goes first. The capture goes last because it writes into
// this object, and lines logged during the teardown still need a place to land.
void TestBridge::cleanup()
{
    m_mainWindow.reset();
    delete m_client.data();
    vbl::sim::SetLogCapture({});
}

std::unique_ptr<ChannelPage> TestBridge::joinedPage(const QString &origin)
{
    auto page = std::make_unique<ChannelPage>(origin);
    // Joining is tried only once the connection stands; a failure of either gives null, and the
    // half-open page is destroyed with the local pointer.
    if (!page->open(m_client->Port()) || !page->join())
        return nullptr;
    return page;
}

// Follows one call all the way: the signal must carry the text exactly as sent, with its non-ASCII
// characters, escaped quotes and extra fields, and the window must then be shown once with the
// requested menu.
void TestBridge::callArrivesUnchanged()
{
    auto page = joinedPage();
    QVERIFY(page);
    QSignalSpy calls(m_client.data(), &TrilateralWebSocketClient::sgnRPCCall);
    const QString text = QStringLiteral(R"({"method":"Tirlateral_NotifySwitchModule",)"
                                        R"("params":{"menuPath":"/basic/#/client/videoPlayBack"},)"
                                        R"("id":7,"async":false,"note":"门店 \"A\""})");

    page->call(text);
    QTRY_COMPARE_WITH_TIMEOUT(page->answeredCalls, 1, kWait);

    QCOMPARE(calls.count(), 1);
    QCOMPARE(calls.at(0).at(0).toString(), text);
    QCOMPARE(m_mainWindow->shownCount, 1);
    QCOMPARE(m_mainWindow->openedMenus, QStringList { "/basic/#/client/videoPlayBack" });

    // A granted switch sends nothing back.
    page->call(kSentinel);
    // The sentinel gets id 1 although the request carried an id of 7: the granted switch used up
    // no reply number, and the bridge numbers replies by its own count.
    QTRY_COMPARE_WITH_TIMEOUT(page->replies().size(), 1, kWait);
    QCOMPARE(page->replies(), QStringList { sentinelReply(1) });
}

// One row per kind of request. Expected replies have id 1 throughout because a row runs on its own
// bridge. The last column counts how often the window is shown, which is once even for a menu that
// is then refused.
void TestBridge::requests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("reply"); // empty: nothing goes back
    QTest::addColumn<int>("shown");

    const QString menu = QStringLiteral("/basic/#/client/videoPlayBack");
    const QString valid = QStringLiteral(R"({"method":"Tirlateral_NotifySwitchModule","params":{"menuPath":"%1"}})");

    // A parse error answers with the JSON parser's own description.
    QTest::newRow("not JSON") << QStringLiteral("hello") << true << errorReply(1, QStringLiteral("illegal value")) << 0;
    QTest::newRow("cut-off JSON") << QStringLiteral(R"({"method":)") << true
                                  << errorReply(1, QStringLiteral("unterminated object")) << 0;
    QTest::newRow("JSON array") << QStringLiteral("[1,2]") << true
                                << errorReply(1, QStringLiteral("Json format error[[1,2]]")) << 0;
    // Inside the raw string the backslashes are literal: the request is quoted back within a JSON
    // string, so its quotes appear escaped in the reply.
    QTest::newRow("no params")
        << QStringLiteral(R"({"method":"Tirlateral_NotifySwitchModule"})") << true
        << errorReply(1, QStringLiteral(R"(Json context error[{\"method\":\"Tirlateral_NotifySwitchModule\"}])")) << 0;
    QTest::newRow("no method")
        << QStringLiteral(R"({"params":{"menuPath":"/a"},"id":3})") << true
        << errorReply(1, QStringLiteral(R"(Json context error[{\"params\":{\"menuPath\":\"/a\"},\"id\":3}])")) << 0;
    // This request lacks params and the user is not logged in either. The context error wins,
    // which fixes the order of the two checks.
    QTest::newRow("context checked before login")
        << QStringLiteral(R"({"method":"x"})") << false
        << errorReply(1, QStringLiteral(R"(Json context error[{\"method\":\"x\"}])")) << 0;
    QTest::newRow("not logged in") << valid.arg(menu) << false << errorReply(1, QStringLiteral("客户端未登录！")) << 0;
    QTest::newRow("menu not held") << valid.arg(QStringLiteral("/basic/#/client/tvWall")) << true
                                   << errorReply(1, QStringLiteral("用户没有菜单权限！")) << 1;
    // A missing menuPath passes the context check, since params itself is present, and is answered
    // like a menu the user does not hold.
    QTest::newRow("no menuPath") << QStringLiteral(R"({"method":"Tirlateral_NotifySwitchModule","params":{}})") << true
                                 << errorReply(1, QStringLiteral("用户没有菜单权限！")) << 1;
    // Both method and params are present, so the request passes the context check; a method that
    // is not handled gets no answer at all.
    QTest::newRow("other method") << QStringLiteral(R"({"method":"NotifySwitchMoudle","params":{}})") << true
                                  << QString() << 0;
    // The context check asks for the presence of method, not for its type: a number gets through
    // and is then ignored like an unknown name.
    QTest::newRow("method not a string") << QStringLiteral(R"({"method":5,"params":{}})") << true << QString() << 0;
    QTest::newRow("menu held") << valid.arg(menu) << true << QString() << 1;
}

// Sends the request and the sentinel on one connection, so their answers come in that order. With
// a reply expected, the list is that reply and sentinel 2; without one, it is sentinel 1 alone. A
// missing reply and a surplus one before the sentinel both fail the comparison.
void TestBridge::requests()
{
    QFETCH(QString, request);
    QFETCH(bool, loggedIn);
    QFETCH(QString, reply);
    QFETCH(int, shown);

    m_mainWindow->loggedIn = loggedIn;
    auto page = joinedPage();
    QVERIFY(page);

    page->call(request);
    // The format is checked before the login, so the sentinel is answered in the rows without a
    // login too.
    page->call(kSentinel);
    const QStringList expected
        = reply.isEmpty() ? QStringList { sentinelReply(1) } : QStringList { reply, sentinelReply(2) };
    QTRY_COMPARE_WITH_TIMEOUT(page->replies().size(), expected.size(), kWait);
    QCOMPARE(page->replies(), expected);
    QCOMPARE(m_mainWindow->shownCount, shown);
}

void TestBridge::replyStaysWithTheAskingPage()
{
    auto first = joinedPage();
    auto second = joinedPage();
    QVERIFY(first && second);

    first->call(QStringLiteral("[1,2]"));
    QTRY_COMPARE_WITH_TIMEOUT(first->replies().size(), 1, kWait);
    QCOMPARE(first->replies(), QStringList { errorReply(1, QStringLiteral("Json format error[[1,2]]")) });

    // Had the first reply gone to every page, it would reach the second page before that page's own reply.
    second->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(second->replies().size(), 1, kWait);
    // Id 2 on a page that has asked only once: the count runs across all pages of the bridge.
    QCOMPARE(second->replies(), QStringList { sentinelReply(2) });
    QCOMPARE(first->replies().size(), 1);
}

// Replaces the bridge with one that beats every 50 ms, because the interval set in init is far
// longer than any wait here. Two notifications per page show that the beat repeats and does not
// stop at the first page.
void TestBridge::heartbeatReachesEveryPage()
{
    delete m_client.data();
    m_client = TrilateralWebSocketClient::Open(0, 50);
    QVERIFY(m_client);

    auto first = joinedPage();
    auto second = joinedPage();
    QVERIFY(first && second);
    QTRY_VERIFY_WITH_TIMEOUT(first->notifications.size() >= 2 && second->notifications.size() >= 2, kWait);
    // The number of heartbeats must equal the number of all notifications, so any other kind fails
    // the test.
    for (const ChannelPage *page : { first.get(), second.get() })
        QCOMPARE(page->notifications.count(QStringLiteral("heartbeat")), page->notifications.size());
}

// Accepted are connections without the header, file pages, and http or https pages whose host is a
// loopback name or address, with any port. The refused rows include near misses that a prefix or
// substring comparison would let through.
void TestBridge::origins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");

    // A null string makes QWebSocket leave the Origin header out.
    QTest::newRow("no Origin header (local program)") << QString() << true;
    // Sandboxed frames and data: documents of any site send "null".
    QTest::newRow("null") << QStringLiteral("null") << false;
    QTest::newRow("file page") << QStringLiteral("file://") << true;
    QTest::newRow("qrc page of another program") << QStringLiteral("qrc://") << false;
    QTest::newRow("127.0.0.1 with port") << QStringLiteral("http://127.0.0.1:8080") << true;
    QTest::newRow("localhost") << QStringLiteral("http://localhost:3000") << true;
    QTest::newRow("localhost https") << QStringLiteral("https://localhost") << true;
    QTest::newRow("IPv6 loopback") << QStringLiteral("http://[::1]:8080") << true;
    QTest::newRow("platform site") << QStringLiteral("https://cloud.example.com") << false;
    // The host begins with a loopback address but is an ordinary domain name, so the whole host
    // has to be compared.
    QTest::newRow("loopback-looking domain") << QStringLiteral("http://127.0.0.1.example.com") << false;
    QTest::newRow("localhost subdomain") << QStringLiteral("http://localhost.example.com") << false;
    // Logged as every address is, without its user part.
    QTest::newRow("user info trick") << QStringLiteral("http://127.0.0.1@example.com") << false;
    QTest::newRow("LAN address") << QStringLiteral("http://192.168.1.10") << false;
    QTest::newRow("extension") << QStringLiteral("chrome-extension://abcdef") << false;
}

// Uses a bare socket because a refused handshake never reaches the connected state. Waiting for
// either signal ends the wait in both outcomes, and the branches then check that it was the right
// one.
void TestBridge::origins()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);

    QSignalSpy joined(m_client.data(), &TrilateralWebSocketClient::clientConnected);
    QWebSocket socket(origin);
    QSignalSpy connected(&socket, &QWebSocket::connected);
    QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_client->Port())));
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() + disconnected.count() > 0, kWait);

    if (accepted) {
        QCOMPARE(connected.count(), 1);
        // The client side may see the handshake finish before the bridge announces the connection,
        // so this is waited for rather than checked at once.
        QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, kWait);
        QCOMPARE(m_log.size(), 0);
        return;
    }
    QCOMPARE(connected.count(), 0);
    QCOMPARE(joined.count(), 0);
    QCOMPARE(m_log.size(), 1);
    QCOMPARE(QString::fromStdString(m_log.at(0).text),
        QStringLiteral("Refused a web socket connection from origin %1.")
            .arg(QString(origin).replace(QStringLiteral("127.0.0.1@"), QStringLiteral("******@"))));
}

// Sends frames directly, without wrapping them in a channel call, so they fail before any request
// is seen. The bridge must log and drop them while the connection goes on working.
void TestBridge::framesThatAreNoObjectOnlyWarn()
{
    auto page = joinedPage();
    QVERIFY(page);

    const QString secret = QStringLiteral("Sup3rSecretPw");
    // The closing brace is left out so that parsing fails, and the 4000 filler characters make the
    // frame much longer than a log excerpt may be. The password sits near the front.
    const QString brokenWithSecret
        = QStringLiteral(R"({"method":"Login","params":{"password":"%1"},"note":"%2")").arg(secret, QString(4000, 'x'));
    page->sendRaw(QStringLiteral("hello"));
    page->sendRaw(QStringLiteral("[1,2]"));
    page->sendRaw(brokenWithSecret);

    // The connection stays open and in step: the next call is answered, and nothing was answered before it.
    page->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(page->replies().size(), 1, kWait);
    // Id 1 shows that the three dropped frames were not answered and used up no reply number.
    QCOMPARE(page->replies(), QStringList { sentinelReply(1) });
    QCOMPARE(page->socket().state(), QAbstractSocket::ConnectedState);

    // One warning per dropped frame in the client log: a short excerpt, its secrets masked.
    QCOMPARE(m_log.size(), 3);
    QCOMPARE(QString::fromStdString(m_log.at(0).text),
        QStringLiteral("Failed to parse text message as JSON object: [hello] (5 characters) Error is: illegal value"));
    QCOMPARE(QString::fromStdString(m_log.at(1).text),
        QStringLiteral("Received JSON message that is not an object: [[1,2]] (5 characters)"));
    const QString broken = QString::fromStdString(m_log.at(2).text);
    QVERIFY2(!broken.contains(secret), qPrintable(broken));
    // The 120 characters on top of the excerpt limit leave room for the fixed wording, the
    // character count and the parser's error text.
    QVERIFY2(broken.size() < PageLog::kMaxExcerpt + 120, qPrintable(broken));
    // The logged count is that of the whole frame, not of the shortened excerpt.
    QVERIFY(broken.contains(QStringLiteral("(%1 characters)").arg(brokenWithSecret.size())));
    for (const vbl::sim::LogLine &line : qAsConst(m_log))
        QCOMPARE(line.level, 5);
}

// The padding alone is 1 MiB, and the JSON around it pushes the message beyond that. The bridge
// must close the connection without passing the call on.
void TestBridge::oversizedMessageClosesTheConnection()
{
    auto page = joinedPage();
    QVERIFY(page);
    QSignalSpy calls(m_client.data(), &TrilateralWebSocketClient::sgnRPCCall);
    // The spy is set up before sending, so that a quick close is not missed.
    QSignalSpy closed(&page->socket(), &QWebSocket::disconnected);

    page->call(QStringLiteral(R"({"method":"x","params":{"pad":"%1"}})").arg(QString(1024 * 1024, 'a')));
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kWait);
    QCOMPARE(calls.count(), 0);
}

// Writes the protocol by hand on a plain TCP socket, because a QWebSocket would not send a header
// whose length does not match its payload.
void TestBridge::oversizedFrameHeaderClosesTheConnection()
{
    // A frame that announces 1 GiB is refused on its header; the server never waits for the payload.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_client->Port());
    QVERIFY(raw.waitForConnected(kWait));
    // The handshake carries no Origin header, so the bridge accepts it as a local program. The
    // empty line at the end completes the request.
    raw.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray handshake;
    // The macro evaluates its expression again on each try, so whatever has arrived is appended
    // until the empty line that ends the response headers is there.
    QTRY_VERIFY_WITH_TIMEOUT((handshake += raw.readAll()).contains("\r\n\r\n"), kWait);
    QVERIFY2(handshake.startsWith("HTTP/1.1 101"), handshake.constData());

    // FIN + text, masked, 64-bit length 2^30, the mask key, then only a few payload bytes.
    QByteArray frame("\x81\xff", 2);
    frame += QByteArray::fromHex("0000000040000000");
    frame += QByteArray("\x01\x02\x03\x04", 4);
    frame += QByteArray(16, 'a');
    QSignalSpy closed(&raw, &QTcpSocket::disconnected);
    raw.write(frame);
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kWait);
}

// Checks that the bridge frees both the transport and its server-side socket after a page closes.
// The guarded pointers turn null when the objects are deleted, which is what the wait looks for.
void TestBridge::closedPageIsDropped()
{
    QSignalSpy joined(m_client.data(), &TrilateralWebSocketClient::clientConnected);
    auto page = joinedPage();
    QVERIFY(page);
    QCOMPARE(joined.count(), 1);
    QPointer<TrilateralWebSocketTransport> transport = joined.at(0).at(0).value<TrilateralWebSocketTransport *>();
    QVERIFY(transport);
    // Has to be fetched while the transport still exists, before the page closes.
    QPointer<QWebSocket> socket = transport->Socket();

    page->socket().close();
    QTRY_VERIFY_WITH_TIMEOUT(!transport && !socket, kWait);
}

namespace {

// The expected log line for a connection that was closed to make room. The port is the page's
// local one, which the bridge sees as the peer port. The 16 is written out, so this text has to
// follow if the cap changes.
QString closedLine(quint16 port)
{
    return QStringLiteral("Closed the web socket connection from port %1 for a new one: 16 are connected already.")
        .arg(port);
}

} // namespace

// Fills the bridge with pages 0 to 15 and lets page 0 call again, so the order from longest quiet
// is 1, 2, 3 and on to 15, then 0. Three newcomers must therefore close pages 1, 2 and 3, in that
// order.
void TestBridge::connectionsPastTheCapMakeRoom()
{
    // A program that sets up the channel on every connection it opens fills the bridge with pages.
    QSignalSpy joined(m_client.data(), &TrilateralWebSocketClient::clientConnected);
    std::vector<std::unique_ptr<ChannelPage>> pages;
    for (int i = 0; i < TrilateralWebSocketClient::MaxConnections; ++i) {
        pages.push_back(joinedPage());
        QVERIFY(pages.back());
    }
    QCOMPARE(joined.count(), TrilateralWebSocketClient::MaxConnections);
    // The first asks something again: now the second is the one quiet longest. Subscribing again is no request:
    // the second stays the one quiet longest.
    pages.front()->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(pages.front()->replies(), QStringList { sentinelReply(1) }, kWait);
    QVERIFY(pages[1]->resubscribe());
    m_log.clear();

    // Each newcomer gets on, and the page quiet longest makes room, with a log line naming its port.
    QStringList expectedLog;
    for (size_t i = 1; i <= 3; ++i) {
        // The port is read while the page is still connected, since a closed socket no longer
        // reports it.
        expectedLog << closedLine(pages[i]->socket().localPort());
        auto extra = joinedPage();
        QVERIFY(extra);
        QTRY_COMPARE_WITH_TIMEOUT(pages[i]->socket().state(), QAbstractSocket::UnconnectedState, kWait);
        QCOMPARE(pages[i]->socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        pages.push_back(std::move(extra));
    }
    QCOMPARE(joined.count(), TrilateralWebSocketClient::MaxConnections + 3);
    QStringList log;
    for (const vbl::sim::LogLine &line : qAsConst(m_log))
        log << QString::fromStdString(line.text);
    QCOMPARE(log, expectedLog);
    // The vector now holds 19 pages. All but 1 to 3 must be open, which is again the cap of 16.
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool closed = i >= 1 && i <= 3;
        QCOMPARE(pages[i]->socket().state() == QAbstractSocket::ConnectedState, !closed);
    }
    pages.front()->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(pages.front()->replies(), QStringList({ sentinelReply(1), sentinelReply(2) }), kWait);
    pages.back()->call(kSentinel);
    // The front page's two sentinels took ids 1 and 2, so the newest page gets 3.
    QTRY_COMPARE_WITH_TIMEOUT(pages.back()->replies(), QStringList { sentinelReply(3) }, kWait);

    // A page that leaves makes room without closing another.
    m_log.clear();
    pages.back()->socket().close();
    QTRY_COMPARE_WITH_TIMEOUT(pages.back()->socket().state(), QAbstractSocket::UnconnectedState, kWait);
    // The last announced transport belongs to the page just closed. Its deletion is awaited
    // because until then the bridge may still count the place as taken, and the next page would
    // push another one off.
    QPointer<TrilateralWebSocketTransport> last = joined.last().at(0).value<TrilateralWebSocketTransport *>();
    QTRY_VERIFY_WITH_TIMEOUT(!last, kWait);
    QVERIFY(joinedPage());
    QVERIFY(m_log.isEmpty());
    // Page 4 is now the one quiet longest and would have been the next to go.
    QCOMPARE(pages[4]->socket().state(), QAbstractSocket::ConnectedState);
}

// Programs make room before pages do, even when the page has been quiet longer than all of them. A
// round adds one connection to a full bridge, and exactly one of the program's must go.
void TestBridge::programsNeverPushAPageOff()
{
    // The real page, quiet since it set up its channel, and fifteen connections of a program, without Origin, that
    // subscribe again and again; then one more connection of the program, ten times.
    auto page = joinedPage(QStringLiteral("http://localhost"));
    QVERIFY(page);
    std::vector<std::unique_ptr<ChannelPage>> programs;
    for (int i = 1; i < TrilateralWebSocketClient::MaxConnections; ++i) {
        programs.push_back(joinedPage());
        QVERIFY(programs.back());
    }
    m_log.clear();
    const auto open = [](const std::unique_ptr<ChannelPage> &program) {
        return program->socket().state() == QAbstractSocket::ConnectedState;
    };
    for (int round = 1; round <= 10; ++round) {
        std::vector<quint16> ports; // of those open, 0 for those closed
        for (const auto &program : programs) {
            // Ports are noted before the newcomer connects, because the one that gets closed can
            // no longer be asked for its port.
            ports.push_back(open(program) ? program->socket().localPort() : 0);
            if (!open(program))
                continue;
            QVERIFY(program->resubscribe());
        }
        // The newcomer is not yet in the vector while the open ones are counted: 15 were open, one
        // made room, so 14 remain. With the page and the newcomer that makes 16.
        auto extra = joinedPage();
        QVERIFY(extra);
        // One of the program's connections made room, not the page, and the log names its port.
        QTRY_COMPARE_WITH_TIMEOUT(int(std::count_if(programs.begin(), programs.end(), open)),
            TrilateralWebSocketClient::MaxConnections - 2, kWait);
        QVERIFY2(open(page), qPrintable(QStringLiteral("the page was closed for connection %1").arg(round)));
        QCOMPARE(m_log.size(), round);
        QStringList closedNow;
        for (size_t i = 0; i < programs.size(); ++i) {
            if (ports[i] != 0 && !open(programs[i]))
                closedNow << closedLine(ports[i]);
        }
        // Compares the whole list, so exactly one connection may have closed in this round, and
        // the newest log line must name it.
        QCOMPARE(closedNow, QStringList { QString::fromStdString(m_log.last().text) });
        programs.push_back(std::move(extra));
    }
    page->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(page->replies(), QStringList { sentinelReply(1) }, kWait);
}

// A program without Origin cannot displace pages, even pages that have called nothing since
// joining, whereas a further page can.
void TestBridge::programFindsNoRoomAmongPages()
{
    std::vector<std::unique_ptr<ChannelPage>> pages;
    for (int i = 0; i < TrilateralWebSocketClient::MaxConnections; ++i) {
        pages.push_back(joinedPage(QStringLiteral("http://127.0.0.1:8080")));
        QVERIFY(pages.back());
    }
    m_log.clear();

    // A program finds no place it may take: it is closed itself.
    ChannelPage program;
    quint16 port = 0;
    // The bridge closes this connection soon after accepting it, so the port is taken in the
    // connected handler while the socket still knows it.
    connect(&program.socket(), &QWebSocket::connected, this, [&] { port = program.socket().localPort(); });
    // Opening succeeds all the same: the handshake completes first, and the lack of room shows as
    // a close afterwards.
    QVERIFY(program.open(m_client->Port()));
    QVERIFY(port != 0);
    QTRY_COMPARE_WITH_TIMEOUT(program.socket().state(), QAbstractSocket::UnconnectedState, kWait);
    QCOMPARE(program.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(m_log.size(), 1);
    QCOMPARE(QString::fromStdString(m_log.at(0).text),
        QStringLiteral("Refused a web socket connection without Origin from port %1, no room: the 16 connected are "
                       "pages or have called the client within 300 s.")
            .arg(port));
    for (const auto &page : pages)
        QCOMPARE(page->socket().state(), QAbstractSocket::ConnectedState);

    // Another page gets on: the page quiet longest makes room for it.
    auto page = joinedPage(QStringLiteral("http://localhost"));
    QVERIFY(page);
    // None of the pages has called since it joined, so the first one has been quiet longest and is
    // the one to go.
    QTRY_COMPARE_WITH_TIMEOUT(pages.front()->socket().state(), QAbstractSocket::UnconnectedState, kWait);
    page->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(page->replies(), QStringList { sentinelReply(1) }, kWait);
}

namespace {

// A program's connection that passes for a browser page (it sends a local page's Origin) and keeps calling a method
// the published object does not have. An init sent after its calls tells when the bridge has read them: the channel
// answers it in turn.
class NoMethodCaller : public QObject
{
public:
    NoMethodCaller()
        : m_socket(QStringLiteral("http://localhost"))
    {
        // Only responses count. The highest id is kept, and a message without a type or id yields
        // 0 and changes nothing.
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &frame) {
            const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
            if (message.value(QStringLiteral("type")).toInt() == 10)
                m_answered = std::max(m_answered, message.value(QStringLiteral("id")).toInt());
        });
    }

    // Sets up the channel, makes two calls and waits until they are read. On a new object the
    // first init has id 1, the calls 2 and 3, and the closing init 4, so the wait ends when 4 is
    // answered.
    bool open(quint16 port)
    {
        QSignalSpy connected(&m_socket, &QWebSocket::connected);
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        if (!connected.wait(kWait))
            return false;
        send(QJsonObject { { "type", 3 }, { "id", ++m_lastId } });
        call(2);
        // The wait also ends when the bridge closes the connection, so whether it is still open is
        // checked separately.
        return QTest::qWaitFor([this] { return read(); }, kWait) && isOpen();
    }

    // Sends the calls followed by one init that serves as a marker. It does not wait; callers poll
    // for the marker's answer.
    void call(int times)
    {
        for (int i = 0; i < times; ++i) {
            send(QJsonObject { { "type", 6 }, { "object", "TrilateralWebServer" }, { "method", 9999 },
                { "args", QJsonArray { QStringLiteral("[0]") } }, { "id", ++m_lastId } });
        }
        m_init = ++m_lastId;
        send(QJsonObject { { "type", 3 }, { "id", m_init } });
    }

    // Whether the bridge has read the calls, or closed the connection first.
    bool read() const { return m_answered >= m_init || !isOpen(); }

    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    quint16 port() const { return m_socket.localPort(); }

private:
    void send(const QJsonObject &message)
    {
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    QWebSocket m_socket;
    int m_lastId = 0;
    // Id of the latest marker init; until an id at least this high is answered, the calls before
    // it may still be unread.
    int m_init = 0;
    int m_answered = 0;
};

// Keeps the channel's warning for each call of a method the object lacks out of the test's output while it lives.
class NoMethodWarningsHidden
{
public:
    NoMethodWarningsHidden() { s_previous = qInstallMessageHandler(&filter); }
    ~NoMethodWarningsHidden() { qInstallMessageHandler(s_previous); }

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Drops just this one warning. Other messages, other warnings included, go on to the
        // previous handler.
        if (type != QtWarningMsg || !text.startsWith(QLatin1String("Cannot invoke method of unknown index")))
            s_previous(type, context, text);
    }
    // Static because a message handler is a plain function and has no object to read it from.
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

// Calls of a missing method must not count as use. The page makes one real call and then stays
// quiet, while the callers keep sending; still, in each of the twenty rounds one of the callers
// has to make room.
void TestBridge::callsOfNoMethodNeverPushAPageInUseOff()
{
    const NoMethodWarningsHidden hidden;
    // The real page asks for a menu, then a program fills the other fifteen places with connections that pass for
    // pages and call a method that does not exist, twice for every new connection it opens; twenty of those.
    auto page = joinedPage(QStringLiteral("http://localhost"));
    QVERIFY(page);
    page->call(QStringLiteral(R"({"method":"Tirlateral_NotifySwitchModule",)"
                              R"("params":{"menuPath":"/basic/#/client/videoPlayBack"}})"));
    QTRY_COMPARE_WITH_TIMEOUT(m_mainWindow->openedMenus.size(), 1, kWait);
    std::vector<std::unique_ptr<NoMethodCaller>> callers;
    for (int i = 1; i < TrilateralWebSocketClient::MaxConnections; ++i) {
        callers.push_back(std::make_unique<NoMethodCaller>());
        QVERIFY(callers.back()->open(m_client->Port()));
    }
    m_log.clear();
    QStringList expectedLog;
    const auto openCallers = [&callers] {
        return int(std::count_if(callers.begin(), callers.end(), [](const auto &c) { return c->isOpen(); }));
    };
    for (int round = 1; round <= 20; ++round) {
        std::vector<quint16> ports; // of those open, 0 for those closed
        for (const auto &caller : callers) {
            ports.push_back(caller->isOpen() ? caller->port() : 0);
            if (caller->isOpen())
                caller->call(2);
        }
        // The newcomer may connect only after the bridge has read these calls. Otherwise the
        // choice of who makes room could be made before they had any chance to count.
        QVERIFY(QTest::qWaitFor(
            [&callers] { return std::all_of(callers.begin(), callers.end(), [](const auto &c) { return c->read(); }); },
            kWait));
        // A closed caller also passes as having read, so the check that all 15 are still open is
        // made on its own.
        QCOMPARE(openCallers(), TrilateralWebSocketClient::MaxConnections - 1);
        callers.push_back(std::make_unique<NoMethodCaller>());
        QVERIFY2(callers.back()->open(m_client->Port()), qPrintable(QStringLiteral("connection %1").arg(round)));
        // Someone made room; it must not be the page.
        QTRY_COMPARE_WITH_TIMEOUT(openCallers() + (page->socket().state() == QAbstractSocket::ConnectedState),
            TrilateralWebSocketClient::MaxConnections, kWait);
        QVERIFY2(page->socket().state() == QAbstractSocket::ConnectedState,
            qPrintable(QStringLiteral("the page was closed for connection %1").arg(round)));
        // Runs over the noted ports, which leaves out the newcomer added after them.
        for (size_t i = 0; i < ports.size(); ++i) {
            if (ports[i] != 0 && !callers[i]->isOpen())
                expectedLog << closedLine(ports[i]);
        }
        QCOMPARE(expectedLog.size(), round);
    }
    QStringList log;
    for (const vbl::sim::LogLine &line : qAsConst(m_log))
        log << QString::fromStdString(line.text);
    QCOMPARE(log, expectedLog);
    // Id 1 shows that none of the callers' calls produced an error reply, although they carried
    // the sentinel text as their argument.
    page->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(page->replies(), QStringList { sentinelReply(1) }, kWait);
}

// The first row uses the client's regular time, which does not run out during the test. The second
// shortens it to 200 ms so that waiting it out is cheap.
void TestBridge::pagesInUseKeepTheirPlace_data()
{
    QTest::addColumn<int>("inUseTimeMs");
    QTest::newRow("all called within the time") << int(TrilateralWebSocketClient::InUseTimeMs);
    QTest::newRow("the time has passed since") << 200;
}

// Fills the bridge with pages that have all called. While their calls are recent a new page is
// turned away; once the time has passed, the page that called first gives up its place.
void TestBridge::pagesInUseKeepTheirPlace()
{
    QFETCH(int, inUseTimeMs);
    delete m_client.data();
    m_client = TrilateralWebSocketClient::Open(0, kLongKeepAlive, inUseTimeMs);
    QVERIFY(m_client);
    // The double from init was built on the deleted client, so a new one is made for this bridge.
    m_mainWindow = std::make_unique<MainWindowDouble>(m_client);

    std::vector<std::unique_ptr<ChannelPage>> pages;
    for (int i = 0; i < TrilateralWebSocketClient::MaxConnections; ++i) {
        pages.push_back(joinedPage(QStringLiteral("http://127.0.0.1:8080")));
        QVERIFY(pages.back());
    }
    // Waits for an answer before the next page calls, which fixes both the order of the calls and
    // the ids 1 to 16.
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i]->call(kSentinel);
        QTRY_COMPARE_WITH_TIMEOUT(pages[i]->replies(), QStringList { sentinelReply(int(i) + 1) }, kWait);
    }
    // Started after the last answer, so once it exceeds the time in use, the calls of all pages
    // are too old.
    QElapsedTimer sinceLastCall;
    sinceLastCall.start();
    m_log.clear();
    const bool passed = inUseTimeMs < TrilateralWebSocketClient::InUseTimeMs;
    if (passed)
        QVERIFY(QTest::qWaitFor([&] { return sinceLastCall.elapsed() > inUseTimeMs; }, kWait));

    const quint16 firstPort = pages.front()->socket().localPort();
    ChannelPage newcomer(QStringLiteral("http://localhost"));
    quint16 port = 0;
    connect(&newcomer.socket(), &QWebSocket::connected, this, [&] { port = newcomer.socket().localPort(); });
    QVERIFY(newcomer.open(m_client->Port()));
    if (passed) {
        // No longer in use: the page that called first makes room.
        QVERIFY(newcomer.join());
        QTRY_COMPARE_WITH_TIMEOUT(pages.front()->socket().state(), QAbstractSocket::UnconnectedState, kWait);
        QCOMPARE(m_log.size(), 1);
        QCOMPARE(QString::fromStdString(m_log.at(0).text), closedLine(firstPort));
        newcomer.call(kSentinel);
        // The sixteen pages used ids 1 to 16, so the newcomer's first reply is 17.
        QTRY_COMPARE_WITH_TIMEOUT(newcomer.replies(), QStringList { sentinelReply(17) }, kWait);
        return;
    }
    // Every place is held by a page in use: the newcomer is closed, and every page stays and is served.
    QTRY_COMPARE_WITH_TIMEOUT(newcomer.socket().state(), QAbstractSocket::UnconnectedState, kWait);
    QCOMPARE(newcomer.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(newcomer.socket().closeReason(), QStringLiteral("no room"));
    QCOMPARE(m_log.size(), 1);
    QCOMPARE(QString::fromStdString(m_log.at(0).text),
        QStringLiteral("Refused a web socket connection from port %1, no room: the 16 connected have all called the "
                       "client within 300 s.")
            .arg(port));
    for (size_t i = 0; i < pages.size(); ++i) {
        QCOMPARE(pages[i]->socket().state(), QAbstractSocket::ConnectedState);
        pages[i]->call(kSentinel);
        QTRY_COMPARE_WITH_TIMEOUT(pages[i]->replies().size(), 2, kWait);
    }
}

// A connection that does not ask for the published object in time loses its place, and it is also
// the first to go when someone needs room sooner. Sending the init alone does not protect it.
void TestBridge::idleConnectionsMakeRoomForAPage()
{
    // Sixteen connections fill the bridge: half of them silent, half sending only the channel's init, as a
    // program that wants to keep the pages out would. The second of them sets up the channel late, but within
    // its time.
    QSignalSpy joined(m_client.data(), &TrilateralWebSocketClient::clientConnected);
    // Started before the first connection opens, so the limit checked at the end covers the full
    // life of all of them.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<ChannelPage>> idle;
    for (int i = 0; i < TrilateralWebSocketClient::MaxConnections; ++i) {
        idle.push_back(std::make_unique<ChannelPage>());
        QVERIFY(idle.back()->open(m_client->Port()));
        if (i % 2 == 0)
            idle.back()->sendRaw(QStringLiteral(R"({"type":3})"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), TrilateralWebSocketClient::MaxConnections, kWait);

    // A page gets on at once: the oldest of them makes room.
    auto page = joinedPage();
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(idle.front()->socket().state(), QAbstractSocket::UnconnectedState, kWait);
    QCOMPARE(idle.front()->socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    page->call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(page->replies(), QStringList { sentinelReply(1) }, kWait);
    // The second connection joins here, while its setup time is still running; index 0 is already
    // closed, so the loop below starts at 2.
    ChannelPage &late = *idle[1];
    QVERIFY(late.join());

    // The others never asked anything of the published object: closed once their time is up, the init alone
    // does not count.
    for (size_t i = 2; i < idle.size(); ++i) {
        // The first of these waits can last almost the whole setup time, so that time has to stay
        // below the wait limit for the test to pass.
        QTRY_COMPARE_WITH_TIMEOUT(idle[i]->socket().state(), QAbstractSocket::UnconnectedState, kWait);
        QCOMPARE(idle[i]->socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    }
    // The 3000 ms are slack for opening the connections and for a slow machine.
    QVERIFY2(clock.elapsed() < TrilateralWebSocketClient::ChannelSetupTimeoutMs + 3000,
        qPrintable(QString::number(clock.elapsed())));
    // The one that set up its channel late stays and is served, and so is the page.
    QCOMPARE(late.socket().state(), QAbstractSocket::ConnectedState);
    QCOMPARE(page->socket().state(), QAbstractSocket::ConnectedState);
    late.call(kSentinel);
    QTRY_COMPARE_WITH_TIMEOUT(late.replies(), QStringList { sentinelReply(2) }, kWait);
}

// A plain server holds a loopback port for the length of the test, so opening the bridge there
// must fail: a null result and a single log line that names the function.
void TestBridge::occupiedPortLeavesBridgeClosed()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    m_log.clear();

    // The owning pointer frees the client if opening should succeed after all.
    std::unique_ptr<TrilateralWebSocketClient> client(TrilateralWebSocketClient::Open(holder.serverPort()));
    QVERIFY(!client);
    QCOMPARE(m_log.size(), 1);
    QCOMPARE(m_log.at(0).level, 4);
    QCOMPARE(QString::fromStdString(m_log.at(0).text), QStringLiteral("Failed to open web socket server."));
    QCOMPARE(QString::fromStdString(m_log.at(0).function), QStringLiteral("TrilateralWebSocketClient::Open"));
}

// Runs the tests with a core application, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestBridge)
#include "test_bridge.moc"
