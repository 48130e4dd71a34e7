#pragma once

#include "TestCertificateAuthority.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

// A real HTTP or HTTPS server on 127.0.0.1 (a free port), served from a thread of its own so
// that it answers whatever the test's own thread is doing. Replies are scripted per path:
// status, headers, body, a delay before the first byte, a body sent in timed chunks, a body
// that stalls after some bytes, a body that trickles in a few bytes at a time, a stream made
// as the client reads it, or a reply that holds at a gate the test opens. Every request received is recorded, headers
// as sent (also those with an empty value), so a test checks what reached the server.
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

    // Where a reply waits until the test opens it: the server sends what comes before and holds
    // the rest, so that what comes after meets the state the test has made meanwhile, however
    // late the test's own thread comes.
    //
    //     auto gate = std::make_shared<LoopbackHttpServer::Gate>();
    //     reply.gate = gate;
    //     reply.gateChunk = 4;            // the first four chunks come at once
    //     ... the test makes its state ...
    //     gate->open();
    class Gate
    {
    public:
        void open() { m_open = true; }
        bool isOpen() const { return m_open; }
        // The reply has come to the gate: what lies before it is handed to the socket.
        bool reached() const { return m_reached; }
        void markReached() { m_reached = true; }

    private:
        std::atomic<bool> m_open { false };
        std::atomic<bool> m_reached { false };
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
        // >= 0: the body, then that many bytes of streamFill, written as fast as the client takes
        // them and never held whole, then streamEnd; no "Content-Length": the close ends the body.
        qint64 streamBytes = -1;
        char streamFill = '\0';
        QByteArray streamEnd;
        // When set: these bytes instead of a reply, as they are (a broken server), then the close.
        QByteArray raw;
        // When set, the reply holds at the gate until it is open: a chunked body before its chunk
        // gateChunk, a body with stallAfterBytes after those bytes (the rest follows), and any
        // other reply before its first byte.
        std::shared_ptr<Gate> gate;
        int gateChunk = 0;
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
