/*
 * Drives Common::CNetWork against a loopback server and compares what a listener hears, callback
 * by callback, with what the server received. A typical test puts a reply on a route, gives the
 * exchange a listener and a URL, starts a GET or POST and turns the event loop until the listener
 * has ended. Further tests cover TLS trust, headers and signing, the separation of exchanges that
 * share one access manager, and the two time-out helpers on bare replies. The signing key lives in
 * one process-wide object, so it is reset before each test.
 */
#include "CommonModule/CNetWork.h"
#include "CommonModule/CNetWorkTimeOut.h"
#include "CommonModule/HttpsRequestFactory.h"
#include "CommonModule/QReplyTimeout.h"
#include "CommonModule/RequestSigner.h"
#include "LoopbackHttpServer.h"
#include "ProcessThreads.h"
#include "SigningOracle.h"
#include "vbl/Sim.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include <time.h>

namespace {

using Reply = LoopbackHttpServer::Reply;

// Records every callback in order, as short texts: "header", "data", "finished",
// "error <code> <text>".
class RecordingListener : public QObject, public Common::CNetWorkListener
{
    Q_OBJECT

public:
    // Filled in step with names, so equal indexes belong to the same callback. Tests that reuse a
    // listener clear only this list, after which the two no longer line up.
    QStringList events;
    QStringList names;
    // Grows over the listener's whole life, also across several requests; clearing events leaves
    // it as it is.
    QByteArray data;
    // Holds the pairs of the latest header callback only.
    QList<QPair<QByteArray, QByteArray>> headers;
    int lastErrorCode = 0;
    QString lastErrorText;

    // The bytes are stored before record() raises the signal, so whoever reacts to event() already
    // sees them.
    void onNetWorkDataCallBack(const QByteArray &bytes, const QString &requestName) override
    {
        data += bytes;
        record(QStringLiteral("data"), requestName);
    }
    void onNetWorkHeaderCallBack(const QList<QPair<QByteArray, QByteArray>> &pairs, const QString &requestName) override
    {
        headers = pairs;
        record(QStringLiteral("header"), requestName);
    }
    void onNetWorkFinishCallBack(const QString &requestName) override
    {
        record(QStringLiteral("finished"), requestName);
    }
    // Code 5 is Qt's OperationCanceledError and the negative codes are the exchange's own, so
    // their texts go into the event, as in "error -1001 onNetWorkTimeOut". A 404 is recorded as
    // the bare "error 203", and its text is found in lastErrorText.
    void onNetWorkError(int code, const QString &text, const QString &requestName) override
    {
        lastErrorCode = code;
        lastErrorText = text;
        // Texts of the network library carry the URL; the codes of our own are exact.
        record(code == 5 || code < 0 ? QStringLiteral("error %1 %2").arg(code).arg(text)
                                     : QStringLiteral("error %1").arg(code),
            requestName);
    }

    // A cancellation is not yet the end, because a time-out reports "error 5 Operation canceled"
    // first and -1001 after it. Any other error counts as the end, including -1000 for a TLS
    // error, although the handshake error still follows that one. Tests that expect both therefore
    // also wait for the number of events.
    bool ended() const
    {
        return events.contains(QStringLiteral("finished"))
            || std::any_of(events.begin(), events.end(), [](const QString &e) {
                   return e.startsWith(QLatin1String("error")) && e != "error 5 Operation canceled";
               });
    }

signals:
    void event();

private:
    void record(const QString &what, const QString &requestName)
    {
        events << what;
        names << requestName;
        emit event();
    }
};

// Holds for a while and reports whether a new callback arrived; used to show that nothing
// more comes (a time-out that must not fire, a finished call that must not follow).
bool nothingMoreWithin(RecordingListener &listener, int ms)
{
    // The spy hears only what comes after this point. wait() keeps the event loop turning, so
    // pending timers and network data still get their chance, and a passing check takes the full
    // time.
    QSignalSpy spy(&listener, &RecordingListener::event);
    return !spy.wait(ms);
}

QStringList repeated(const QStringList &pattern, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << pattern;
    return out;
}

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so a key set by one test never signs the
    // requests of the next.
    void init() { RequestSigner::Instance()->SetKey(QString()); }
    void cleanupTestCase() { RequestSigner::Instance()->SetKey(QString()); }

    // Each piece of the body is announced by a header callback, and a single finished closes the
    // sequence. The gate forces at least two pieces, which the interval between chunks alone could
    // not promise.
    void aBodyArrivesAsHeaderAndDataPairsThenFinished()
    {
        LoopbackHttpServer server;
        Reply reply;
        reply.headers = { { "X-Shop", "42" } };
        reply.chunks = { "{\"code\":", "0,\"data\":", "[1,2,3]}" };
        reply.chunkIntervalMs = 10;
        // The rest waits until the first chunk was handed over on its own.
        reply.gate = std::make_shared<LoopbackHttpServer::Gate>();
        reply.gateAt = 1;
        server.route("/gateway/list", reply);
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("VideoPlay"), 5000);
        net.setListener(&listener);
        net.setUrl(server.url("/gateway/list?page=1"));

        // 0 means that the request was started; the answer comes later through the event loop.
        QCOMPARE(net.getRequest(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(listener.events.contains("data"), 10000);
        reply.gate->open();
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        QCOMPARE(listener.data, QByteArray("{\"code\":0,\"data\":[1,2,3]}"));
        // Without the closing "finished", half of the events are pairs: five events make two. The
        // second and third chunk may arrive together, so two or three pairs are both right. A
        // missing or misplaced callback shows in the comparison with the repeated pattern.
        const int pairs = (listener.events.size() - 1) / 2;
        QVERIFY2(pairs >= 2, qPrintable(listener.events.join(',')));
        QCOMPARE(listener.events, repeated({ "header", "data" }, pairs) << "finished");
        QCOMPARE(listener.names, QStringList(repeated({ "VideoPlay" }, listener.events.size())));
        QVERIFY(listener.headers.contains({ "X-Shop", "42" }));
        QVERIFY(nothingMoreWithin(listener, 500));

        const auto received = server.requests();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).method, QByteArray("GET"));
        QCOMPARE(received.at(0).path, QByteArray("/gateway/list"));
        QCOMPARE(received.at(0).query, QByteArray("page=1"));
    }

    // With no body there is neither a header nor a data callback. The request is over long before
    // its span of 1500 ms, and the wait of 2500 ms goes past it, so a timer left running would
    // show up as -1001.
    void noBodyGivesOnlyFinishedAndNoLaterTimeOut()
    {
        LoopbackHttpServer server;
        server.route("/empty", Reply { 200, QByteArray() });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("PreparePlay"), 1500);
        net.setListener(&listener);
        net.setUrl(server.url("/empty"));
        net.getRequest();

        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        QVERIFY(nothingMoreWithin(listener, 2500)); // past the span
        QCOMPARE(listener.events, QStringList { "finished" });
    }

    // An error status does not hold back the body, which the caller may need for the server's
    // message. The error then takes the place of finished: one of the two ends an exchange, not
    // both.
    void notFoundDeliversTheBodyThenTheErrorWithoutFinished()
    {
        LoopbackHttpServer server;
        server.route("/missing", Reply { 404, "{\"msg\":\"no such thing\"}" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("requestPolicy"), 5000);
        net.setListener(&listener);
        net.setUrl(server.url("/missing"));
        net.getRequest();

        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        QVERIFY(nothingMoreWithin(listener, 300));
        QCOMPARE(listener.events,
            (QStringList { "header", "data", QStringLiteral("error %1").arg(QNetworkReply::ContentNotFoundError) }));
        QCOMPARE(listener.data, QByteArray("{\"msg\":\"no such thing\"}"));
        // The text is looked at here because record() leaves it out of the event for codes of the
        // network library.
        QVERIFY2(listener.lastErrorText.contains(QLatin1String("Not Found")), qPrintable(listener.lastErrorText));
    }

    // The answer is due after 30 s and the span is 300 ms, so the time-out wins by far. The
    // aborted reply reports its cancellation first, and the exchange's own code follows.
    void noAnswerWithinTheSpanCancelsThenTimesOut()
    {
        LoopbackHttpServer server;
        Reply slow { 200, "too late" };
        slow.delayMs = 30000;
        server.route("/slow", slow);
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("requestPolicy"), 300);
        net.setListener(&listener);
        net.setUrl(server.url("/slow"));
        net.postRequest(QStringLiteral("{}"));

        QTRY_VERIFY_WITH_TIMEOUT(listener.events.size() >= 2, 10000);
        QVERIFY(nothingMoreWithin(listener, 500));
        QCOMPARE(listener.events, (QStringList { "error 5 Operation canceled", "error -1001 onNetWorkTimeOut" }));
        QCOMPARE(listener.names, (QStringList { "requestPolicy", "requestPolicy" }));
        // The exchange does not send the request again after a time-out.
        QCOMPARE(server.requestCount(), 1);
    }

    // Silence fails a transfer, not its length: a steady stream longer than the span ends well,
    // one that stops after its first bytes fails a span after them.
    void aTransferFailsAfterASpanOfSilence()
    {
        LoopbackHttpServer server;
        Reply steady;
        // Eight chunks, 300 ms apart, take about 7 x 300 = 2100 ms, more than the span of 1500 ms,
        // while each gap stays well under it. The transfer can finish only if arriving data starts
        // the span anew.
        for (int i = 0; i < 8; ++i)
            steady.chunks << QByteArray(100, char('a' + i));
        steady.chunkIntervalMs = 300;
        server.route("/steady.mp4", steady);
        Reply stall { 200, QByteArray(4000, 'v') };
        stall.stallAfterBytes = 100;
        server.route("/video.mp4", stall);

        RecordingListener whole;
        Common::CNetWork steadyNet(QStringLiteral("VideoPlay"), 1500);
        steadyNet.setListener(&whole);
        steadyNet.setUrl(server.url("/steady.mp4"));
        steadyNet.getRequest();
        QTRY_VERIFY_WITH_TIMEOUT(whole.ended(), 10000);
        QCOMPARE(whole.events.last(), QStringLiteral("finished"));
        QCOMPARE(whole.data.size(), 800);

        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("VideoPlay"), 1500);
        net.setListener(&listener);
        net.setUrl(server.url("/video.mp4"));
        net.getRequest();
        QTRY_VERIFY_WITH_TIMEOUT(listener.events.contains("data"), 10000);
        QElapsedTimer silence;
        silence.start();
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        // The stopwatch starts when the poll notices the first bytes, a little after the exchange
        // began to count. The bound is therefore 1300 ms and not the full 1500.
        QVERIFY2(silence.elapsed() >= 1300, qPrintable(QString::number(silence.elapsed())));
        QCOMPARE(listener.data, QByteArray(100, 'v'));
        // Only the last two events are compared, as the first 100 bytes may come in more than one
        // header and data pair.
        QCOMPARE(listener.events.mid(listener.events.size() - 2),
            (QStringList { "error 5 Operation canceled", "error -1001 onNetWorkTimeOut" }));
        QVERIFY(nothingMoreWithin(listener, 300));
        QVERIFY(!listener.events.contains("finished"));
    }

    // The scheme of a URL is not case-sensitive, so no spelling of it may lead around the
    // certificate check.
    void anUnknownAuthorityIsRejected_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("https") << QStringLiteral("https");
        QTest::newRow("HTTPS") << QStringLiteral("HTTPS");
        QTest::newRow("Https") << QStringLiteral("Https");
    }

    void anUnknownAuthorityIsRejected()
    {
        QFETCH(QString, scheme);
        LoopbackHttpServer server(LoopbackHttpServer::Https); // its authority is never trusted
        server.route("/secret", Reply { 200, "must not arrive" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("requestAliOssFileURL"), 10000);
        net.setListener(&listener);
        net.setUrl(server.url("/secret").replace(QLatin1String("https"), scheme));
        net.postRequest(QStringLiteral("{}"));

        // The listener already counts as ended at -1000; the second condition waits for the
        // handshake error behind it.
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended() && listener.events.size() >= 2, 10000);
        QVERIFY(nothingMoreWithin(listener, 300));
        QCOMPARE(listener.events,
            (QStringList {
                "error -1000 onSSLError", QStringLiteral("error %1").arg(QNetworkReply::SslHandshakeFailedError) }));
        QCOMPARE(listener.data, QByteArray());
        // The handshake failed before any HTTP was sent, so the server has no request to record.
        QCOMPARE(server.requestCount(), 0);
    }

    void aTrustedAuthorityIsAcceptedWhateverTheSchemeCase_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("https") << QStringLiteral("https");
        QTest::newRow("HTTPS") << QStringLiteral("HTTPS");
    }

    void aTrustedAuthorityIsAcceptedWhateverTheSchemeCase()
    {
        QFETCH(QString, scheme);
        LoopbackHttpServer server(LoopbackHttpServer::Https);
        server.trustInDefaultConfiguration();
        server.route("/gateway/policy", Reply { 200, "{\"code\":0}" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("requestPolicy"), 10000);
        net.setListener(&listener);
        const QString url = server.url("/gateway/policy").replace(QLatin1String("https"), scheme);
        // Makes sure that the replacement took effect; otherwise the "HTTPS" row would quietly
        // test the lower-case scheme again.
        QVERIFY(url.startsWith(scheme + "://"));
        net.setUrl(url);
        net.postRequest(QStringLiteral("{\"a\":1}"));

        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        QCOMPARE(listener.events, (QStringList { "header", "data", "finished" }));
        QCOMPARE(listener.data, QByteArray("{\"code\":0}"));
        // Only a TLS server answers on that port, so the request did travel over TLS.
        QCOMPARE(server.requestCount(), 1);
    }

    // Without a key, nonce and timestamp are sent with empty values, while the digest and the
    // signature are left out altogether.
    void aPostBeforeLoginAddsDefaultsAndEmptySigningHeaders()
    {
        LoopbackHttpServer server;
        server.route("/gateway/upload", Reply { 200, "{}" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("requestPolicy"), 5000);
        net.setListener(&listener);
        net.setUrl(server.url("/gateway/upload"));
        // Characters outside ASCII show that the body travels as UTF-8.
        const QString body = QStringLiteral("{\"name\":\"门店 ✓\"}");
        net.postRequest(body);
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);

        QCOMPARE(server.requestCount(), 1);
        const LoopbackHttpServer::Request request = server.requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, body.toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
        QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
        QCOMPARE(request.headerCount("Accept-Language"), 1);
        QCOMPARE(request.header("timeOffset"), Common::CNetWork::TimeOffsetText().toUtf8());
        // An absent header and an empty one compare equal as byte arrays, so presence is checked
        // apart from the value, here and for the timestamp.
        QVERIFY(request.hasHeader("nonce"));
        QCOMPARE(request.header("nonce"), QByteArray(""));
        QVERIFY(request.hasHeader("timestamp"));
        QCOMPARE(request.header("timestamp"), QByteArray(""));
        QVERIFY(!request.hasHeader("Content-MD5"));
        QVERIFY(!request.hasHeader("Content-Signature"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    // The token comes from the page, and so may other values: one with a line break would add
    // headers of its own, or a whole request. Such a value is left out, and the defaults stand; a
    // tab inside a value is no such character.
    void headersTheCallerSetAreKept_data()
    {
        QTest::addColumn<QStringList>("values"); // content type, language, time offset, token
        QTest::addColumn<QList<QByteArray>>("sent"); // the same headers as sent; null: none
        QTest::newRow("as they are") << QStringList {
            "text/plain;charset=utf-8", "en-US", "-3600000", "platform-token-xyz"
        } << QList<QByteArray> { "text/plain;charset=utf-8", "en-US", "-3600000", "Bearer platform-token-xyz" };
        // HTTP allows a tab inside a value, as the replies' values are read.
        QTest::newRow("with a tab inside") << QStringList { "text/plain;\tcharset=utf-8", "en-US", "-3600000",
            "tok\ten" } << QList<QByteArray> { "text/plain;\tcharset=utf-8", "en-US", "-3600000", "Bearer tok\ten" };
        // Each of the four values holds a control character: a lone line feed, a 0x01, two full
        // line breaks and one. The first three headers fall back to their defaults. The token has
        // no default, so its null entry means that no Authorization header is sent.
        QTest::newRow("with line breaks")
            << QStringList { "text/plain\nX-Injected: yes", "en\x01", "0\r\n\r\nGET /smuggled HTTP/1.1\r\nHost: x",
                   "tok\r\nX-Injected: yes" }
            << QList<QByteArray> { HttpsRequestFactory::kJsonContentType, HttpsRequestFactory::kLanguage,
                   Common::CNetWork::TimeOffsetText().toUtf8(), QByteArray() };
    }

    void headersTheCallerSetAreKept()
    {
        QFETCH(QStringList, values);
        QFETCH(QList<QByteArray>, sent);
        LoopbackHttpServer server;
        server.route("/gateway/ptz", Reply { 200, "{}" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("ptz"), 5000);
        net.setListener(&listener);
        net.setUrl(server.url("/gateway/ptz"));
        net.setContentType(values.at(0));
        net.setAcceptLanguage(values.at(1));
        net.setTimeOffset(values.at(2));
        net.setAuthorization(values.at(3));
        net.postRequest(QStringLiteral("{}"));
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);

        QCOMPARE(server.requestCount(), 1);
        const LoopbackHttpServer::Request request = server.requests().value(0);
        const QList<QByteArray> names { "Content-Type", "Accept-Language", "timeOffset", "Authorization" };
        // The count is checked beside the value, so a default sent in addition to the caller's own
        // header would fail. A null entry in sent asks for a count of 0.
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(request.headerCount(names.at(i)), sent.at(i).isNull() ? 0 : 1);
            QCOMPARE(request.header(names.at(i)), sent.at(i));
        }
        QVERIFY(!request.hasHeader("X-Injected"));
        QCOMPARE(request.body, QByteArray("{}"));
    }

    // The same body is posted twice through one exchange: the nonce has to change, while
    // Content-MD5, which depends on key and body, stays the same.
    void aPostAfterLoginCarriesTheFourSigningValues()
    {
        // Key and body hold characters outside ASCII, so a wrong text encoding on the signing side
        // would give other digests than the oracle's.
        const QString key = QStringLiteral("salt-é-密钥");
        RequestSigner::Instance()->SetKey(key);
        LoopbackHttpServer server;
        server.route("/gateway/heartbeat", Reply { 200, "{}" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("heartbeat"), 5000);
        net.setListener(&listener);
        net.setUrl(server.url("/gateway/heartbeat"));

        QList<qint64> sentAt;
        for (const QString &body :
            { QStringLiteral("{\"shop\":\"一号店\"}"), QStringLiteral("{\"shop\":\"一号店\"}") }) {
            // Without this, ended() would be true at once because of the first round's "finished".
            listener.events.clear();
            sentAt << QDateTime::currentMSecsSinceEpoch();
            net.postRequest(body);
            QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
            QCOMPARE(listener.events.last(), QStringLiteral("finished"));
        }
        const qint64 done = QDateTime::currentMSecsSinceEpoch();

        const auto requests = server.requests();
        QCOMPARE(requests.size(), 2);
        for (int i = 0; i < requests.size(); ++i) {
            const LoopbackHttpServer::Request &request = requests.at(i);
            for (const QByteArray name : { "nonce", "timestamp", "Content-MD5", "Content-Signature" })
                QCOMPARE(request.headerCount(name), 1); // replaced on every send, never doubled
            const QString nonce = QString::fromLatin1(request.header("nonce"));
            const QString timestamp = QString::fromLatin1(request.header("timestamp"));
            QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(nonce).hasMatch(), qPrintable(nonce));
            // The time stamp is in milliseconds since the epoch and lies between the moment before
            // this send and the moment after both.
            QVERIFY(timestamp.toLongLong() >= sentAt.at(i) && timestamp.toLongLong() <= done);
            // Computed from the bytes that the server received, so the digest has to match what
            // really travelled.
            const QString md5 = SigningOracle::contentMd5(key, request.body);
            QCOMPARE(QString::fromLatin1(request.header("Content-MD5")), md5);
            QCOMPARE(request.header("Content-Signature"), SigningOracle::signature(key, nonce, timestamp, md5));
        }
        QVERIFY(requests.at(0).header("nonce") != requests.at(1).header("nonce"));
        QCOMPARE(requests.at(0).header("Content-MD5"), requests.at(1).header("Content-MD5"));
    }

    void aGetCarriesOnlyWhatWasSet()
    {
        // With a key set, the absence of signing headers below is due to the method and not to a
        // missing login.
        RequestSigner::Instance()->SetKey(QStringLiteral("salt"));
        LoopbackHttpServer server;
        server.route("/gateway/token", Reply { 200, "{}" });
        RecordingListener listener;
        Common::CNetWork net(QStringLiteral("token"), 5000);
        net.setListener(&listener);
        net.setUrl(server.url("/gateway/token"));
        net.setAuthorization(QStringLiteral("tok"));
        net.getRequest();
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);

        // value(0) gives a default request if the list is empty, so a lost request fails the next
        // comparison instead of reading past the end.
        const LoopbackHttpServer::Request get = server.requests().value(0);
        QCOMPARE(get.header("Authorization"), QByteArray("Bearer tok"));
        for (const QByteArray name :
            { "Content-Type", "timeOffset", "nonce", "timestamp", "Content-MD5", "Content-Signature" })
            QVERIFY2(!get.hasHeader(name), name.constData());
        // The HTTP stack names the system's language when nobody sets one; the platform's
        // default is for POSTs only.
        QVERIFY(get.header("Accept-Language") != QByteArray("zh-CN"));

        // Headers accumulate in the one request: a GET after a POST still carries the POST's.
        listener.events.clear();
        net.postRequest(QStringLiteral("{}"));
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        listener.events.clear();
        net.getRequest();
        QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        QCOMPARE(server.requestCount(), 3);
        const auto requests = server.requests();
        QCOMPARE(requests.at(2).method, QByteArray("GET"));
        // Equal nonces show that the GET was not signed anew: it repeats the header left by the
        // POST before it.
        QCOMPARE(requests.at(2).header("nonce"), requests.at(1).header("nonce"));
        QCOMPARE(requests.at(2).header("Content-Type"), QByteArray("application/json;charset=utf-8"));
    }

    // In a POSIX TZ string the sign is reversed, so "CST-8" lies eight hours east of UTC. That is
    // 8 x 3600 x 1000 = 28800000 ms, negated to -28800000; "IST-5:30" gives 5.5 x 3600000 =
    // 19800000, negated likewise.
    void timeOffsetIsTheNegatedZoneOffset_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC+8") << QByteArray("CST-8") << QStringLiteral("-28800000");
        QTest::newRow("UTC") << QByteArray("UTC0") << QStringLiteral("0");
        QTest::newRow("UTC-5") << QByteArray("EST5") << QStringLiteral("18000000");
        QTest::newRow("UTC+5:30") << QByteArray("IST-5:30") << QStringLiteral("-19800000");
    }

    void timeOffsetIsTheNegatedZoneOffset()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        const QByteArray previous = qgetenv("TZ");
        // qgetenv gives an empty value both for an unset and for an empty variable, so being set
        // is remembered separately.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        // The C library takes over a changed TZ with this call, and again after the old value is
        // back.
        tzset();
        const QString text = Common::CNetWork::TimeOffsetText();
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
        // Compared only after the zone is restored, because a failing QCOMPARE leaves the function
        // and would hand the changed zone to the tests after it.
        QCOMPARE(text, expected);
    }

    // The key and the token are put where an exchange handles them: in the signer, in the
    // Authorization header and, for the token, in the body of the failing answer. Then each
    // captured log line is searched for both.
    void secretsNeverReachTheLog()
    {
        const QString key = QStringLiteral("signing-key-0123456789");
        const QString token = QStringLiteral("platform-token-abcdef");
        RequestSigner::Instance()->SetKey(key);
        QStringList lines;
        vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) {
            lines << QString::fromStdString(line.function + " " + line.text);
        });

        LoopbackHttpServer server;
        server.route("/gateway/fail", Reply { 500, "{\"token\":\"platform-token-abcdef\"}" });
        // Its authority is not trusted, so the second round of the loop goes through the TLS error
        // path.
        LoopbackHttpServer tls(LoopbackHttpServer::Https);
        for (const QString &url : { server.url("/gateway/fail"), tls.url("/gateway/fail") }) {
            RecordingListener listener;
            Common::CNetWork net(QStringLiteral("requestPolicy"), 5000);
            net.setListener(&listener);
            net.setUrl(url);
            net.setAuthorization(token);
            net.postRequest(QStringLiteral("{\"password\":\"pw\"}"));
            QTRY_VERIFY_WITH_TIMEOUT(listener.ended(), 10000);
        }
        // The capture refers to the local list, so it has to be removed before the function
        // returns.
        vbl::sim::SetLogCapture({});

        // Shows that both error paths did write to the log; with nothing captured, the search
        // below would pass without proving anything.
        QVERIFY(lines.filter(QStringLiteral("here onError err[")).size() >= 1);
        QVERIFY(lines.filter(QStringLiteral("onSSLErrors [")).size() == 1);
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(key) && !line.contains(token), qPrintable(line));
        }
    }

    // Every exchange object kept an access manager of its own, and with it a network thread for
    // as long as it lived: the client keeps many (each window of a tour has two), and a long
    // session piled their threads up.
    void exchangesOfManyObjectsRunOnOneNetworkThread()
    {
        LoopbackHttpServer server;
        server.route("/gateway/list", Reply { 200, "{}" });
        std::vector<std::unique_ptr<RecordingListener>> listeners;
        // Declared after the listeners and so destroyed before them: no exchange outlives the
        // listener it points to.
        std::vector<std::unique_ptr<Common::CNetWork>> exchanges;
        for (int i = 0; i < 6; ++i) {
            listeners.emplace_back(new RecordingListener);
            exchanges.emplace_back(new Common::CNetWork(QStringLiteral("VideoPlay"), 5000));
            exchanges.back()->setListener(listeners.back().get());
            exchanges.back()->setUrl(server.url("/gateway/list"));
            // Even indexes post and odd ones get, so both kinds of request are seen to share the
            // thread.
            QCOMPARE(i % 2 ? exchanges.back()->getRequest() : exchanges.back()->postRequest("{}"), 0);
        }
        for (const auto &listener : listeners)
            QTRY_VERIFY_WITH_TIMEOUT(listener->ended(), 10000);
        for (const auto &listener : listeners)
            QCOMPARE(listener->events.last(), QStringLiteral("finished"));
        QCOMPARE(server.requestCount(), 6);
        // Managers of the functions before are gone; a thread just ended may still be listed.
        QTRY_COMPARE_WITH_TIMEOUT(ProcessThreads::Named(ProcessThreads::kQtNetwork), 1, 10000);
    }

    // Exchanges in flight at once on the one access manager, whose finished signal every request
    // raises: each hears its own reply and nothing of the other's, whichever ends first. One that
    // goes while its request runs still takes the request with it, as when the reply went with a
    // manager of its own, and hears nothing more.
    void eachExchangeHearsOnlyItsOwnReply()
    {
        LoopbackHttpServer server;
        const QStringList names
            = { QStringLiteral("VideoPlay"), QStringLiteral("PreparePlay"), QStringLiteral("requestPolicy") };
        std::vector<std::shared_ptr<LoopbackHttpServer::Gate>> gates;
        std::vector<std::unique_ptr<RecordingListener>> listeners;
        std::vector<std::unique_ptr<Common::CNetWork>> exchanges;
        for (const QString &name : names) {
            // The body is the exchange's own name, so data that reached the wrong listener would
            // be recognised.
            Reply held { 200, name.toUtf8() };
            held.gate = std::make_shared<LoopbackHttpServer::Gate>();
            gates.push_back(held.gate);
            server.route("/gateway/" + name, held);
            listeners.emplace_back(new RecordingListener);
            exchanges.emplace_back(new Common::CNetWork(name, 5000));
            exchanges.back()->setListener(listeners.back().get());
            exchanges.back()->setUrl(server.url("/gateway/" + name));
            // Only the second exchange posts; the other two send a GET.
            QCOMPARE(exchanges.size() == 2 ? exchanges.back()->postRequest("{}") : exchanges.back()->getRequest(), 0);
        }
        QVERIFY(server.waitForRequests(3));
        // All three answers have to be held at their gates before the next step, or the third
        // exchange might have ended before it is destroyed.
        for (const auto &gate : gates)
            QVERIFY(gate->waitForArrivals(1));

        // The running reply is found as a child of its exchange. The QPointer turns null as soon
        // as the reply is deleted, so the check right after reset() needs no event loop: a merely
        // scheduled deletion would fail it.
        QPointer<QNetworkReply> gone = exchanges[2]->findChild<QNetworkReply *>();
        QVERIFY(gone && gone->isRunning());
        exchanges[2].reset();
        QVERIFY(gone.isNull());
        // Opened only after the exchange is gone, so an answer to the abandoned request could now
        // reach a listener if one were still connected.
        gates[2]->open();

        // The later request is answered first.
        gates[1]->open();
        QTRY_VERIFY_WITH_TIMEOUT(listeners[1]->ended(), 10000);
        QCOMPARE(listeners[1]->events.last(), QStringLiteral("finished"));
        QCOMPARE(listeners[1]->data, QByteArray("PreparePlay"));
        QCOMPARE(listeners[1]->names.count(QStringLiteral("PreparePlay")), listeners[1]->names.size());
        // The second reply has finished on the shared manager while the first is still held, so
        // the first listener must have stayed silent.
        QVERIFY2(listeners[0]->events.isEmpty(), qPrintable(listeners[0]->events.join(' ')));

        gates[0]->open();
        QTRY_VERIFY_WITH_TIMEOUT(listeners[0]->ended(), 10000);
        QCOMPARE(listeners[0]->events.last(), QStringLiteral("finished"));
        QCOMPARE(listeners[0]->data, QByteArray("VideoPlay"));
        QCOMPARE(listeners[0]->names.count(QStringLiteral("VideoPlay")), listeners[0]->names.size());

        const int heard = listeners[1]->events.size();
        QVERIFY(nothingMoreWithin(*listeners[1], 300));
        QCOMPARE(listeners[1]->events.size(), heard);
        // The third listener outlives its exchange and has heard nothing, not even a cancellation.
        QVERIFY2(listeners[2]->events.isEmpty(), qPrintable(listeners[2]->events.join(' ')));
    }

    // Cookies of exchanges on the one access manager: each exchange sends back what its servers
    // set for it, as with a manager of its own, and nothing another exchange was given, also for
    // the same host and port.
    void eachExchangeKeepsItsOwnCookies()
    {
        // Both servers run on the same host and differ only in the port, which cookies do not take
        // into account. A shared cookie jar would therefore send the cookie of one server to the
        // other.
        LoopbackHttpServer platform;
        LoopbackHttpServer video;
        platform.route("/gateway/list", Reply { 200, "{}", { { "Set-Cookie", "plat=p-42; Path=/" } } });
        video.route("/record/clip.mp4", Reply { 200, "clip", { { "Set-Cookie", "vid=v-77; Path=/" } } });
        RecordingListener listener;
        // Sends one GET and waits for its end. The events are cleared first, as the one listener
        // serves all three exchanges and an earlier "finished" would end the wait at once.
        const auto send = [&listener](Common::CNetWork &net, const QString &url) {
            listener.events.clear();
            net.abortReply();
            net.setUrl(url);
            return net.getRequest() == 0 && QTest::qWaitFor([&listener] { return listener.ended(); }, 10000)
                && listener.events.last() == QLatin1String("finished");
        };
        Common::CNetWork gateway(QStringLiteral("VideoPlay"), 5000);
        Common::CNetWork download(QStringLiteral("download"), 5000);
        gateway.setListener(&listener);
        download.setListener(&listener);

        QVERIFY(send(gateway, platform.url("/gateway/list")));
        QVERIFY(send(download, video.url("/record/clip.mp4")));
        QVERIFY(send(gateway, platform.url("/gateway/list")));
        QVERIFY(send(download, video.url("/record/clip.mp4")));
        Common::CNetWork other(QStringLiteral("PreparePlay"), 5000);
        other.setListener(&listener);
        // A third exchange asks the same URL for which the first one holds a cookie; it must
        // arrive without one.
        QVERIFY(send(other, platform.url("/gateway/list")));

        QCOMPARE(platform.requestCount(), 3);
        QCOMPARE(video.requestCount(), 2);
        QVERIFY2(!video.requests().at(0).hasHeader("Cookie"), video.requests().at(0).header("Cookie").constData());
        // The second request of the first exchange brings back what its first answer set, so
        // cookies are kept apart and not just switched off.
        QCOMPARE(platform.requests().at(1).header("Cookie"), QByteArray("plat=p-42"));
        QCOMPARE(video.requests().at(1).header("Cookie"), QByteArray("vid=v-77"));
        QVERIFY2(
            !platform.requests().at(2).hasHeader("Cookie"), platform.requests().at(2).header("Cookie").constData());
    }

    // Credentials in one exchange's address answer its own server only: the one access manager
    // keeps them for the host and port, and another exchange's request there went out with them.
    void anExchangesCredentialsStayItsOwn()
    {
        LoopbackHttpServer server;
        // Answers 200 only to a request with an Authorization header and otherwise asks for Basic
        // credentials, so the outcome of an exchange shows whether it had any.
        server.route("/record/clip.mp4", [](const LoopbackHttpServer::Request &request) {
            return request.hasHeader("Authorization")
                ? Reply { 200, "clip" }
                : Reply { 401, "who", { { "WWW-Authenticate", "Basic realm=\"clips\"" } } };
        });
        RecordingListener owner;
        RecordingListener other;
        Common::CNetWork download(QString(), 5000);
        Common::CNetWork look(QStringLiteral("VideoPlay"), 5000);
        download.setListener(&owner);
        look.setListener(&other);
        // The user and password stand in the address itself, and only in that of the first
        // exchange.
        download.setUrl(server.url("/record/clip.mp4").replace("http://", "http://viewer:secret@"));
        QCOMPARE(download.getRequest(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended(), 10000);
        QCOMPARE(owner.events.last(), QStringLiteral("finished"));
        QCOMPARE(server.requests().last().header("Authorization"), QByteArray("Basic dmlld2VyOnNlY3JldA=="));

        const int before = server.requestCount();
        look.setUrl(server.url("/record/clip.mp4"));
        QCOMPARE(look.getRequest(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(other.ended(), 10000);
        QCOMPARE(other.events.last(), QStringLiteral("error %1").arg(int(QNetworkReply::AuthenticationRequiredError)));
        // Exactly one more request: the challenge was not answered with credentials remembered
        // from the other exchange, which would have taken a second one.
        QCOMPARE(server.requestCount(), before + 1);
        QVERIFY2(!server.requests().last().hasHeader("Authorization"),
            server.requests().last().header("Authorization").constData());
    }

    // The helper ends a reply that is still running after 300 ms and also sees to its deletion, so
    // the test does not delete the reply itself.
    void replyTimeoutAbortsARunningReply()
    {
        LoopbackHttpServer server;
        Reply slow { 200, "late" };
        slow.delayMs = 30000;
        server.route("/version", slow);
        QNetworkAccessManager manager;
        QPointer<QNetworkReply> reply = manager.get(QNetworkRequest(QUrl(server.url("/version"))));
        auto *timeout = new QReplyTimeout(reply, 300);
        QSignalSpy fired(timeout, &QReplyTimeout::timeout);
        QSignalSpy finished(reply.data(), &QNetworkReply::finished);

        QVERIFY(fired.wait(10000));
        // The abort has already raised finished by the time the wait for the time-out returns.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 10000); // released with the deferred deletion
    }

    // Both helpers are given a reply that has already ended. They must neither fire nor touch it,
    // although the wait of 500 ms is ten times their span.
    void timeoutsOfAFinishedReplyScheduleNothing()
    {
        LoopbackHttpServer server;
        server.route("/version", Reply { 200, "{}" });
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(server.url("/version"))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));

        auto *replyTimeout = new QReplyTimeout(reply, 50);
        QSignalSpy replyFired(replyTimeout, &QReplyTimeout::timeout);
        CNetWorkTimeOut exchangeTimeout(50);
        QSignalSpy exchangeFired(&exchangeTimeout, &CNetWorkTimeOut::timeout);
        exchangeTimeout.Start(reply);

        QVERIFY(!replyFired.wait(500));
        // Its timer would have run during the same wait, so the count needs no wait of its own.
        QCOMPARE(exchangeFired.count(), 0);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // Neither helper has deleted the reply, so it could still be read above and is released
        // here.
        delete reply;
    }

    void aTimeOutOfARunningReplyFiresOnce()
    {
        LoopbackHttpServer server;
        Reply slow { 200, "late" };
        slow.delayMs = 30000;
        server.route("/slow", slow);
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(server.url("/slow"))));
        CNetWorkTimeOut timeout(100);
        QSignalSpy fired(&timeout, &CNetWorkTimeOut::timeout);
        timeout.Start(reply);
        QVERIFY(fired.wait(10000));
        // Four more spans pass without a second signal, so the timer does not repeat.
        QVERIFY(!fired.wait(400));
        QCOMPARE(fired.count(), 1);
        // The reply still exists after the time-out, and here it is up to the test to end and
        // delete it.
        reply->abort();
        delete reply;
    }
};

// Runs the tests with an event loop but without a window system.
QTEST_GUILESS_MAIN(TestNetwork)
#include "test_network.moc"
