#pragma once

#include "TestCertificateAuthority.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

// Holds replies at a point of their sending until the test opens it: a test that must act
// before an answer comes, or between two chunks of it, gates the reply on what it checks
// rather than racing a delay, which a busy machine outruns. Shared by the test's thread and
// the server's. Once open it stays open, also for replies that reach it later.
//
//     auto gate = std::make_shared<LoopbackHttpServer::Gate>();
//     reply.gate = gate;               // before the first byte (reply.gateAt = 0)
//     ... client sends; the test checks the state while the answer is owed ...
//     gate->open();
class LoopbackHttpGate : public QObject
{
    Q_OBJECT
public:
    void open();
    bool isOpen() const;
    // How many replies came to the gate so far (those waiting and those let through).
    int arrivals() const;
    // Spins the caller's event loop until that many replies came to the gate.
    bool waitForArrivals(int count = 1, int timeoutMs = 10000) const;

    // The server's side: a reply comes to the gate, and waits for opened() unless it is open.
    void arrive();
signals:
    void opened();

private:
    mutable QMutex m_mutex;
    bool m_open = false;
    int m_arrivals = 0;
};

// A real HTTP or HTTPS server on 127.0.0.1 (a free port), served from a thread of its own so
// that it answers whatever the test's own thread is doing. Replies are scripted per path:
// status, headers, body, a delay before the first byte, a body sent in timed chunks, a body
// that stalls after some bytes, a body that trickles in a few bytes at a time, or a stream made
// as the client reads it. A reply may wait at a gate the test opens, before its first byte or
// before one of its chunks. Every request received is recorded, headers as sent (also those with
// an empty value), so a test checks what reached the server.
//
//     LoopbackHttpServer server(LoopbackHttpServer::Https);
//     server.trustInDefaultConfiguration();
//     server.route("/gateway/x", {200, R"({"code":0})"});
//     ... client sends to server.url("/gateway/x?a=1") ...
//     QVERIFY(server.waitForRequests(1));
//     QCOMPARE(server.requests().at(0).header("nonce"), QByteArray(""));
//
// Each response closes its connection. An https server has its own throw-away certificate
// authority and a certificate for 127.0.0.1 and localhost issued by it; a client accepts it
// only after trusting that authority (verification is never switched off).
class LoopbackHttpServer
{
public:
    enum Scheme
    {
        Http,
        Https
    };

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    using Gate = LoopbackHttpGate;

    struct Request
    {
        QByteArray method;
        QByteArray path; // as sent (percent-encoded), without the query
        QByteArray query; // after '?', empty when there is none
        Headers headers; // in the order received, names as sent
        QByteArray body; // chunked bodies are joined

        // Header lookups ignore the letter case of the name; value() is null when absent.
        bool hasHeader(const QByteArray &name) const;
        QByteArray header(const QByteArray &name) const;
        int headerCount(const QByteArray &name) const;
        // Those of the named headers that came, as sent, in the order they came.
        QList<QByteArray> headerOrder(const QList<QByteArray> &names) const;
    };

    struct Reply
    {
        Reply() = default;
        Reply(int status, const QByteArray &body = QByteArray(), const Headers &headers = Headers())
            : status(status)
            , body(body)
            , headers(headers)
        {
        }

        int status = 200;
        QByteArray body;
        Headers headers; // extra response headers ("Content-Length" is added)
        int delayMs = 0; // wait this long before the first byte of the response
        QList<QByteArray> chunks; // when set: sent chunked, one every chunkIntervalMs
        int chunkIntervalMs = 50;
        int stallAfterBytes = -1; // >= 0: announce the whole body, send this many bytes, then hold
        // > 0: announce the whole body and send this many bytes of it every trickleIntervalMs.
        int trickleBytes = 0;
        int trickleIntervalMs = 100;
        bool closeWithoutReply = false; // drop the connection unanswered (Qt retries a GET once)
        // >= 0: the body, then that many bytes of streamFill (or of streamPiece over and over, when
        // it is set: a chunk with its framing, say), written as fast as the client takes them and
        // never held whole, then streamEnd; no "Content-Length": the close ends the body.
        qint64 streamBytes = -1;
        char streamFill = '\0';
        QByteArray streamPiece;
        QByteArray streamEnd;
        // When set: these bytes instead of a reply, as they are (a broken server), then the close.
        QByteArray raw;
        // When set: the reply waits at the gate before its piece number gateAt, 0 being its first
        // byte (after delayMs) and n its n-th chunk or trickled piece after the first.
        std::shared_ptr<Gate> gate;
        int gateAt = 0;
    };

    // A streamBytes of zeros that ends only when the client goes.
    static constexpr qint64 kEndless = std::numeric_limits<qint64>::max();

    // Runs on the server's thread; must not touch the test's objects without its own locking.
    using Handler = std::function<Reply(const Request &)>;

    explicit LoopbackHttpServer(Scheme scheme = Http);
    // Listens on the given address and port (0: a free one), e.g. a loopback address of the
    // test's own for a client whose port is fixed. Throws when it cannot listen there.
    LoopbackHttpServer(Scheme scheme, const QHostAddress &address, quint16 port);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    // Routes match the path exactly (query ignored); a later route for a path replaces the
    // earlier one. An unrouted path gets 404 "no route".
    void route(const QString &path, const Reply &reply);
    void route(const QString &path, Handler handler);

    // "http://<address>:<port>" (or https) followed by the path and query given.
    QString url(const QString &pathAndQuery = QStringLiteral("/")) const;
    quint16 port() const;
    Scheme scheme() const;

    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();
    // Spins the caller's event loop until that many requests have been recorded.
    bool waitForRequests(int count, int timeoutMs = 10000) const;

    // The authority that issued the https certificate (null for plain http).
    QSslCertificate caCertificate() const;
    QByteArray caCertificatePem() const;
    void trustInDefaultConfiguration() const;

    // Stops listening and drops every connection, also delayed and stalled ones. The destructor
    // does this too.
    void stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
