// The shared loopback server fixture: the parts that the HTTP exchange tests do not reach.

#include "LoopbackHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

// Each slot builds its own server on the stack, so routes and recorded requests of one test are
// out of reach of the next.
class TestLoopbackServer : public QObject
{
    Q_OBJECT

private:
    // A null body means GET; a body that is merely empty, such as QByteArray(""), would still be
    // posted. The result is null only when nothing ended within 10 s, so callers check the pointer
    // first. A reply that ended in an error is returned like any other.
    std::unique_ptr<QNetworkReply> send(
        QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &body = QByteArray())
    {
        std::unique_ptr<QNetworkReply> reply(body.isNull() ? manager.get(request) : manager.post(request, body));
        // Attaching the spy after the request was started loses nothing: the reply finishes
        // through the event loop, which first turns in wait().
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(10000))
            return nullptr;
        return reply;
    }

private slots:
    void aHandlerAnswersFromTheRequest()
    {
        LoopbackHttpServer server;
        server.route("/echo", [](const LoopbackHttpServer::Request &request) {
            return LoopbackHttpServer::Reply(201, request.method + " " + request.query + " " + request.body,
                { { "X-Seen", request.header("x-empty").isNull() ? "absent" : "empty" } });
        });
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(server.url("/echo?a=1&b=%20")));
        // The value is empty but not null, as Qt drops a header that is set to a null value. The
        // handler reports "empty" or "absent" to tell the two apart.
        request.setRawHeader("X-Empty", QByteArray(""));
        const auto reply = send(manager, request, "payload");
        QVERIFY(reply);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->readAll(), QByteArray("POST a=1&b=%20 payload"));
        QCOMPARE(reply->rawHeader("X-Seen"), QByteArray("empty"));

        const auto received = server.requests();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).path, QByteArray("/echo"));
        QVERIFY(received.at(0).hasHeader("x-empty"));
    }

    void unroutedPathsAndDroppedConnections()
    {
        LoopbackHttpServer server;
        LoopbackHttpServer::Reply drop;
        drop.closeWithoutReply = true;
        server.route("/drop", drop);
        QNetworkAccessManager manager;

        const auto missing = send(manager, QNetworkRequest(QUrl(server.url("/nowhere"))));
        QVERIFY(missing);
        QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

        const auto dropped = send(manager, QNetworkRequest(QUrl(server.url("/drop"))));
        QVERIFY(dropped);
        QVERIFY(dropped->error() != QNetworkReply::NoError);
        // No status line ever arrived, so the attribute is an invalid QVariant and not 0.
        QCOMPARE(dropped->attribute(QNetworkRequest::HttpStatusCodeAttribute), QVariant());
        // Qt sends an idempotent request once more when the connection drops unanswered.
        QCOMPARE(server.requests().last().path, QByteArray("/drop"));
        // One request for /nowhere and at least one for /drop; the repeated one may raise the
        // count to 3.
        QVERIFY(server.requestCount() >= 2);
    }

    void stopReleasesHeldConnections()
    {
        LoopbackHttpServer server;
        LoopbackHttpServer::Reply held(200, QByteArray(1000, 'x'));
        held.stallAfterBytes = 10;
        server.route("/held", held);

        // A plain socket, so that nothing between the test and the server retries or reconnects.
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(client.waitForConnected(10000));
        client.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray received;
        // The condition runs again on each poll and readAll() empties the socket, so the pieces
        // have to be added up in received. The blank line ends the header, and exactly ten of the
        // 1000 bytes follow it.
        QTRY_VERIFY_WITH_TIMEOUT((received += client.readAll()).endsWith("\r\n\r\n" + QByteArray(10, 'x')), 10000);
        QSignalSpy closed(&client, &QTcpSocket::disconnected);

        server.stop();

        // The disconnect may already have come during stop(), and wait() reports only new signals,
        // so the count is looked at first.
        QVERIFY(closed.count() == 1 || closed.wait(10000));
        QCOMPARE(received.count('x'), 10);
    }
};

QTEST_GUILESS_MAIN(TestLoopbackServer)
#include "test_loopback_server.moc"
