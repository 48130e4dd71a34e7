/*
 * Serves scripted HTTP or HTTPS replies to the tests from a thread of its own. The constructor
 * starts that thread and has the listening object listen there, and each accepted socket then gets
 * a connection object which collects one request, records it, looks up the handler for its path
 * and plays the reply through timers and socket signals. The test's thread and the server's thread
 * meet only in the route table and request list, in the gates, and in blocking calls queued to the
 * server's thread. Stopping runs the shutdown on the server's thread while its event loop still
 * turns, and only then ends the thread.
 */
#include "LoopbackHttpServer.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// What the server thread shares with the test's thread.
struct SharedState
{
    // Guards both containers below; either thread holds it just long enough to read or change
    // them.
    mutable QMutex mutex;
    // Keyed by the UTF-8 bytes of the path and compared with the path as it came on the wire, so a
    // route for a path with a space has to be given with %20.
    QHash<QByteArray, LoopbackHttpServer::Handler> routes;
    QList<LoopbackHttpServer::Request> requests;
};

// One accepted connection: reads one request, records it and plays the scripted reply.
class Connection : public QObject
{
public:
    Connection(QTcpSocket *socket, SharedState *state, QObject *parent)
        : QObject(parent)
        , m_socket(socket)
        , m_state(state)
    {
        // The connection owns the socket, so deleting the connection also closes it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                m_socket->abort();
        });
    }

    // Cuts the signals first, because abort() emits disconnected and would call back into a
    // connection that shutdown() is about to delete.
    void drop()
    {
        m_socket->disconnect(this);
        m_socket->abort();
    }

private:
    // May run many times for one request, as bytes come in any split; the state gathered so far
    // stays in the members. After the request is complete, further input is read and thrown away,
    // so a second request on the same connection gets no answer.
    void onReadyRead()
    {
        if (m_answered) {
            m_socket->readAll();
            return;
        }
        m_buffer += m_socket->readAll();
        if (!m_haveHead && !parseHead())
            return;
        if (!readBody())
            return;
        // Set before the reply starts, since a delayed or gated reply returns to the event loop,
        // where more input would otherwise dispatch the request again.
        m_answered = true;
        dispatch();
    }

    // Returns false until the blank line that ends the head has arrived. It then cuts the head
    // off, so that m_buffer starts with the first body byte for readBody().
    bool parseHead()
    {
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);
        // For "GET /a?b=1 HTTP/1.1" the path becomes "/a" and the query "b=1". value() yields an
        // empty array for a missing word, so a broken request line does not index out of range.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        m_request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int question = target.indexOf('?');
        m_request.path = question < 0 ? target : target.left(question);
        m_request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
            const int colon = line.indexOf(':');
            // Skips lines with no colon or with nothing before it.
            if (colon <= 0)
                continue;
            m_request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        }
        m_haveHead = true;
        m_chunked = m_request.header("Transfer-Encoding").toLower().contains("chunked");
        // Without the header this is 0, which makes the request complete with an empty body.
        m_contentLength = m_request.header("Content-Length").toLongLong();
        // A client that sends this header may hold its body back until the interim reply arrives.
        if (sameName(m_request.header("Expect"), "100-continue"))
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return true;
    }

    // Returns false while more input is needed. Chunks already complete are moved from m_buffer to
    // the body, so the next call resumes after them. For "4\r\nabcd\r\n" lineEnd is 1 and the
    // chunk is taken once 1 + 2 + 4 + 2 = 9 bytes are there. The size is hexadecimal and anything
    // after a semicolon is ignored. Trailers after the zero chunk are not waited for;
    // onReadyRead() discards them if they come later.
    bool readBody()
    {
        if (!m_chunked) {
            if (m_buffer.size() < m_contentLength)
                return false;
            m_request.body = m_buffer.left(int(m_contentLength));
            return true;
        }
        // Chunked: consume complete chunks until the terminating zero-size one.
        forever
        {
            const int lineEnd = m_buffer.indexOf("\r\n");
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const int size = m_buffer.left(lineEnd).split(';').value(0).trimmed().toInt(&ok, 16);
            if (!ok)
                return true; // malformed: answer with what arrived
            if (size == 0)
                return true;
            if (m_buffer.size() < lineEnd + 2 + size + 2)
                return false;
            m_request.body += m_buffer.mid(lineEnd + 2, size);
            m_buffer.remove(0, lineEnd + 2 + size + 2);
        }
    }

    // Records the request before any reply is made, so a test can see it while the answer is still
    // delayed or gated.
    void dispatch()
    {
        LoopbackHttpServer::Handler handler;
        {
            // The lock ends before the handler runs, so a handler may itself call route() or
            // requests() without deadlocking on this mutex. It works on a copy of the handler,
            // which a later route() cannot replace midway.
            QMutexLocker lock(&m_state->mutex);
            m_state->requests.append(m_request);
            handler = m_state->routes.value(m_request.path);
        }
        LoopbackHttpServer::Reply reply;
        if (handler) {
            reply = handler(m_request);
        } else {
            reply.status = 404;
            reply.body = "no route";
        }
        m_gate = reply.gate;
        m_gateAt = reply.gateAt;
        // The delay runs out first and only then does the reply come to the gate. The timer is
        // bound to this object, so it does not fire once the connection is deleted.
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, this, [this, reply] { atPiece(0, [this, reply] { respond(reply); }); });
        else
            atPiece(0, [this, reply] { respond(reply); });
    }

    // Goes on with the piece of the reply at once, or when its gate opens if it waits there.
    void atPiece(int piece, const std::function<void()> &go)
    {
        if (!m_gate || piece != m_gateAt) {
            go();
            return;
        }
        // Counted even when the gate is already open.
        m_gate->arrive();
        // Both calls below run on this thread; the queued one is dropped if the connection goes first.
        auto done = std::make_shared<bool>(false);
        const auto once = [done, go] {
            if (!*done) {
                *done = true;
                go();
            }
        };
        // Connected before isOpen() is asked: in the other order, a gate opened between the two
        // steps would be missed and the reply would wait on. If both paths fire, the shared flag
        // lets the first one through. The connection is queued because open() may be called on
        // another thread, while the socket has to be used on this one.
        connect(m_gate.get(), &LoopbackHttpGate::opened, this, once, Qt::QueuedConnection);
        if (m_gate->isOpen())
            once();
    }

    // The first matching mode wins, in this order: close without reply, raw bytes, stream, chunks,
    // stall, trickle, plain body. Fields of the later modes are then ignored.
    void respond(const LoopbackHttpServer::Reply &reply)
    {
        if (reply.closeWithoutReply) {
            m_socket->abort();
            deleteLater();
            return;
        }
        if (!reply.raw.isNull()) {
            m_socket->write(reply.raw);
            // Closes only after the bytes queued by write() have gone out, unlike abort(), which
            // discards them.
            m_socket->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto &header : reply.headers)
            head += header.first + ": " + header.second + "\r\n";
        head += "Connection: close\r\n";
        if (reply.streamBytes >= 0) {
            m_socket->write(head + "\r\n" + reply.body);
            m_streamLeft = reply.streamBytes;
            m_streamBlock = QByteArray(256 * 1024, reply.streamFill);
            // The block holds whole repeats, so consecutive blocks join at a piece boundary. A
            // 100-byte piece is repeated 262144 / 100 = 2621 times, giving 262100 bytes; a piece
            // larger than 256 KiB is used once.
            if (!reply.streamPiece.isEmpty())
                m_streamBlock = reply.streamPiece.repeated(qMax(1, m_streamBlock.size() / reply.streamPiece.size()));
            m_streamEnd = reply.streamEnd;
            // Each time the socket has passed bytes on, the pump tops up its queue.
            connect(m_socket, &QIODevice::bytesWritten, this, &Connection::pumpStream);
            pumpStream();
            return;
        }
        if (!reply.chunks.isEmpty()) {
            head += "Transfer-Encoding: chunked\r\n\r\n";
            m_socket->write(head);
            sendChunk(reply.chunks, 0, reply.chunkIntervalMs);
            return;
        }
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        if (reply.stallAfterBytes >= 0) {
            // Hold the connection open with the rest of the body owed.
            m_socket->write(head + reply.body.left(reply.stallAfterBytes));
            return;
        }
        if (reply.trickleBytes > 0) {
            m_socket->write(head);
            trickle(reply.body, 0, reply.trickleBytes, reply.trickleIntervalMs);
            return;
        }
        m_socket->write(head + reply.body);
        m_socket->disconnectFromHost();
    }

    // Keeps a few blocks of the stream queued on the socket until it is all sent.
    void pumpStream()
    {
        // Stops adding at four queued blocks, so memory stays bounded however long the stream is;
        // a slow client slows the loop down.
        while (m_streamLeft > 0 && m_socket->state() == QAbstractSocket::ConnectedState
            && m_socket->bytesToWrite() < 4 * m_streamBlock.size()) {
            // The last block is cut to what is left, which can end in the middle of a piece.
            const qint64 size = qMin<qint64>(m_streamLeft, m_streamBlock.size());
            m_socket->write(m_streamBlock.constData(), size);
            m_streamLeft -= size;
        }
        if (m_streamLeft == 0 && m_socket->state() == QAbstractSocket::ConnectedState) {
            // Marks the stream as finished before the tail is written, because bytesWritten for
            // the tail leads back here and would otherwise send it again. A stream of 0 bytes
            // comes straight to this point.
            m_streamLeft = -1;
            m_socket->write(m_streamEnd);
            m_socket->disconnectFromHost();
        }
    }

    // The body from 'at' on, 'bytes' at a time, one piece every interval; the close after the last.
    void trickle(const QByteArray &body, int at, int bytes, int intervalMs)
    {
        // The client may have gone while the timer or the gate was pending.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        m_socket->write(body.mid(at, bytes));
        m_socket->flush();
        // With a 10-byte body and 4 bytes at a time, pieces start at 0, 4 and 8, and 8 + 4 >= 10
        // closes after the third.
        if (at + bytes >= body.size()) {
            m_socket->disconnectFromHost();
            return;
        }
        // The lambdas copy the body, since the caller's reply may be gone when they run. The next
        // piece's number is at / bytes + 1: after the piece at 4 with 4 bytes each, it is 2.
        QTimer::singleShot(intervalMs, this, [this, body, at, bytes, intervalMs] {
            atPiece(
                at / bytes + 1, [this, body, at, bytes, intervalMs] { trickle(body, at + bytes, bytes, intervalMs); });
        });
    }

    void sendChunk(const QList<QByteArray> &chunks, int index, int intervalMs)
    {
        const QByteArray &chunk = chunks.at(index);
        // An empty chunk is not written, because a size of 0 would end the body for the client. It
        // still takes up its interval and its number at the gate. Sizes are in hexadecimal: 16
        // bytes are announced as "10".
        if (!chunk.isEmpty())
            m_socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        if (index + 1 < chunks.size()) {
            m_socket->flush();
            QTimer::singleShot(intervalMs, this, [this, chunks, index, intervalMs] {
                atPiece(index + 1, [this, chunks, index, intervalMs] { sendChunk(chunks, index + 1, intervalMs); });
            });
            return;
        }
        m_socket->write("0\r\n\r\n");
        m_socket->disconnectFromHost();
    }

    QTcpSocket *m_socket;
    // Not owned; it belongs to the server's Private, which outlives the connections.
    SharedState *m_state;
    QByteArray m_buffer;
    LoopbackHttpServer::Request m_request;
    bool m_haveHead = false;
    bool m_chunked = false;
    qint64 m_contentLength = 0;
    bool m_answered = false;
    // -1 while no stream runs and after one has ended.
    qint64 m_streamLeft = -1;
    QByteArray m_streamBlock;
    QByteArray m_streamEnd;
    // Shared ownership keeps the gate alive for later pieces even if the test lets go of it.
    std::shared_ptr<LoopbackHttpGate> m_gate;
    int m_gateAt = 0;
};

// Lives on the server's thread and accepts connections there. A null identity means plain HTTP.
class ServerCore : public QTcpServer
{
public:
    ServerCore(SharedState *state, const TestCertificateAuthority::Identity *identity)
        : m_state(state)
        , m_identity(identity)
    {
    }

    // Has to run on the server's thread, as the sockets and timers belong to it. Listening ends
    // first so that no connection is added during the loop. Connections that already deleted
    // themselves show up as null pointers.
    void shutdown()
    {
        close();
        for (const QPointer<Connection> &connection : qAsConst(m_connections)) {
            if (connection) {
                connection->drop();
                delete connection.data();
            }
        }
        m_connections.clear();
    }

protected:
    // Takes the descriptor itself instead of leaving it to the base class, which would make a
    // plain QTcpSocket for HTTPS too.
    void incomingConnection(qintptr descriptor) override
    {
        if (!m_identity) {
            auto *socket = new QTcpSocket;
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            m_connections << new Connection(socket, m_state, this);
            return;
        }
        auto *socket = new QSslSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_identity->certificate);
        socket->setPrivateKey(m_identity->privateKey);
        socket->setProtocol(QSsl::TlsV1_2OrLater);
        // The client is not asked for a certificate of its own.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Created before the handshake starts, so that its error handler is in place for a
        // handshake that fails.
        m_connections << new Connection(socket, m_state, this);
        socket->startServerEncryption();
    }

private:
    SharedState *m_state;
    const TestCertificateAuthority::Identity *m_identity;
    QList<QPointer<Connection>> m_connections;
};

} // namespace

void LoopbackHttpGate::open()
{
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
    }
    // Emitted after the flag is set and the lock released: a reply that connects too late for the
    // signal finds the gate open, and a directly connected slot can call isOpen() without
    // deadlocking.
    emit opened();
}

bool LoopbackHttpGate::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

int LoopbackHttpGate::arrivals() const
{
    QMutexLocker lock(&m_mutex);
    return m_arrivals;
}

bool LoopbackHttpGate::waitForArrivals(int count, int timeoutMs) const
{
    // Processes events while waiting and gives false when the time runs out.
    return QTest::qWaitFor([this, count] { return arrivals() >= count; }, timeoutMs);
}

void LoopbackHttpGate::arrive()
{
    QMutexLocker lock(&m_mutex);
    ++m_arrivals;
}

bool LoopbackHttpServer::Request::hasHeader(const QByteArray &name) const { return headerCount(name) > 0; }

QByteArray LoopbackHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        // Turns a null value into an empty one, so that a header sent without a value differs from
        // an absent one, for which the result is null. Of repeated headers the first is returned.
        if (sameName(header.first, name))
            return header.second.isNull() ? QByteArray("") : header.second;
    }
    return QByteArray();
}

int LoopbackHttpServer::Request::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &header : headers)
        count += sameName(header.first, name) ? 1 : 0;
    return count;
}

// For headers Host, B, A and the names a, b the result is B, A. A header that came twice is listed
// twice, while a name given twice counts once.
QList<QByteArray> LoopbackHttpServer::Request::headerOrder(const QList<QByteArray> &names) const
{
    QList<QByteArray> order;
    for (const auto &header : headers) {
        for (const QByteArray &name : names) {
            if (sameName(header.first, name)) {
                order << header.first;
                break;
            }
        }
    }
    return order;
}

struct LoopbackHttpServer::Private
{
    Scheme scheme = Http;
    SharedState state;
    std::unique_ptr<TestCertificateAuthority> authority;
    TestCertificateAuthority::Identity identity;
    QThread thread;
    // Deleted on its own thread when that finishes, so it must not be used after stop().
    ServerCore *core = nullptr;
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
    bool stopped = false;
};

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme)
    : LoopbackHttpServer(scheme, QHostAddress(QHostAddress::LocalHost), 0)
{
}

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme, const QHostAddress &address, quint16 port)
    : d(new Private)
{
    d->address = address;
    d->scheme = scheme;
    if (scheme == Https) {
        d->authority.reset(new TestCertificateAuthority);
        d->identity = d->authority->issueServerIdentity();
    }
    // Keeps a pointer to the identity, which is therefore filled in beforehand and stays in
    // Private for the server's lifetime.
    d->core = new ServerCore(&d->state, scheme == Https ? &d->identity : nullptr);
    d->core->moveToThread(&d->thread);
    QObject::connect(&d->thread, &QThread::finished, d->core, &QObject::deleteLater);
    d->thread.setObjectName(QStringLiteral("LoopbackHttpServer"));
    d->thread.start();
    bool listening = false;
    ServerCore *core = d->core;
    // Listens on the server's thread, where the socket's notifications have to be handled. The
    // blocking call makes it valid to capture the local flag by reference.
    QMetaObject::invokeMethod(
        core, [core, &listening, address, port] { listening = core->listen(address, port); },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        // The destructor does not run when this constructor throws, and destroying a QThread that
        // still runs ends the program.
        stop();
        throw std::runtime_error("loopback server: cannot listen on " + address.toString().toStdString());
    }
    // Kept here so that port() and url() need not reach into the other thread and still work after
    // stop(). When 0 was asked for, this is the port the system chose.
    d->port = d->core->serverPort();
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

// A second call does nothing, so the destructor may follow an explicit stop(). It must not be
// called from a handler: the blocking call would wait for the very thread it runs on.
void LoopbackHttpServer::stop()
{
    if (d->stopped)
        return;
    d->stopped = true;
    ServerCore *core = d->core;
    QMetaObject::invokeMethod(
        core, [core] { core->shutdown(); }, Qt::BlockingQueuedConnection);
    // Comes after the shutdown, which needs the event loop still running.
    d->thread.quit();
    d->thread.wait();
}

void LoopbackHttpServer::route(const QString &path, const Reply &reply)
{
    // Every request gets a copy of the same reply, and the copies share its gate.
    route(path, [reply](const Request &) { return reply; });
}

void LoopbackHttpServer::route(const QString &path, Handler handler)
{
    QMutexLocker lock(&d->state.mutex);
    d->state.routes.insert(path.toUtf8(), std::move(handler));
}

QString LoopbackHttpServer::url(const QString &pathAndQuery) const
{
    // The path goes in last, so that an escape such as %20 in it is not taken for a place marker
    // by a following arg().
    return QStringLiteral("%1://%2:%3%4")
        .arg(d->scheme == Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(d->address.toString())
        .arg(d->port)
        .arg(pathAndQuery);
}

quint16 LoopbackHttpServer::port() const { return d->port; }

LoopbackHttpServer::Scheme LoopbackHttpServer::scheme() const { return d->scheme; }

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    // The caller gets a copy made under the lock, which later requests do not change.
    QMutexLocker lock(&d->state.mutex);
    return d->state.requests;
}

int LoopbackHttpServer::requestCount() const
{
    QMutexLocker lock(&d->state.mutex);
    return d->state.requests.size();
}

void LoopbackHttpServer::clearRequests()
{
    QMutexLocker lock(&d->state.mutex);
    d->state.requests.clear();
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const
{
    // Counts from the last clearRequests(). True means the requests arrived, not that their
    // replies were sent.
    return QTest::qWaitFor([this, count] { return requestCount() >= count; }, timeoutMs);
}

QSslCertificate LoopbackHttpServer::caCertificate() const
{
    return d->authority ? d->authority->certificate() : QSslCertificate();
}

QByteArray LoopbackHttpServer::caCertificatePem() const
{
    return d->authority ? d->authority->certificatePem() : QByteArray();
}

void LoopbackHttpServer::trustInDefaultConfiguration() const
{
    // Does nothing for a plain HTTP server, so tests can call it for either scheme.
    if (d->authority)
        d->authority->trustInDefaultConfiguration();
}
