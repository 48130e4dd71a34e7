/*
 * Sends one HTTP request over its own socket and hands out the reply's body through QIODevice
 * reads. Start builds the request text and connects, OnConnected sends it, and the socket's
 * signals then move the HttpReplyReader through the head and the chunk framing. Body bytes wait in
 * the socket until a read reaches readData. An outcome goes through End, which acts once, whereas
 * Abort ends silently. After the peer closes, unread bytes may remain, so m_closed lets readData
 * find the end later.
 */
#include "CommonExportManager/HttpBodyStream.h"

#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

namespace {

QString ClosedError() { return QStringLiteral("Connection closed"); }
QString HeadError() { return QStringLiteral("invalid reply from the server"); }

bool IsRequestFraming(const QByteArray &name)
{
    // Start decides on these itself, so a caller's copy is dropped rather than sent beside its
    // own.
    for (const char *own : { "Host", "Content-Length", "Connection", "Transfer-Encoding" }) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

HttpBodyStream::HttpBodyStream(QObject *parent)
    : QIODevice(parent)
{
}

HttpBodyStream::~HttpBodyStream() { Abort(); }

void HttpBodyStream::Start(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body)
{
    if (m_socket)
        return;
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, which would work
    // against the limit set on the socket.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const QUrl url = request.url();
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QByteArray verb = method.isEmpty() ? QByteArray("GET") : method;
    // A reply to HEAD has no body even if it gives a Content-Length, so the reader must know.
    m_reply.SetHeadOnly(verb == "HEAD");

    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without brackets: "::1" on port 8080 becomes "[::1]:8080".
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = https ? 443 : 80;
    const int port = url.port(defaultPort);
    if (port != defaultPort)
        host += ':' + QByteArray::number(port);
    m_outgoing = verb + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const QByteArray &name : request.rawHeaderList()) {
        if (!IsRequestFraming(name))
            m_outgoing += name + ": " + request.rawHeader(name) + "\r\n";
    }
    // An empty POST or PUT still states a length of 0; other methods name one only with a body.
    if (!body.isEmpty() || verb == "POST" || verb == "PUT")
        m_outgoing += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    m_outgoing += "Connection: close\r\n\r\n" + body;

    if (https) {
        auto *socket = new QSslSocket(this);
        // Verified as every request of the client is, whatever the request was given.
        QSslConfiguration tls = request.sslConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket->setSslConfiguration(tls);
        // The request may go out only after the TLS handshake, so OnConnected hangs on encrypted
        // here, not on the bare TCP connected.
        connect(socket, &QSslSocket::encrypted, this, &HttpBodyStream::OnConnected);
        connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            &HttpBodyStream::OnSslErrors);
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, &HttpBodyStream::OnConnected);
    }
    m_socket->setReadBufferSize(kSocketBufferBytes);
    connect(m_socket, &QIODevice::readyRead, this, &HttpBodyStream::OnReadyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpBodyStream::OnDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpBodyStream::OnSocketError);
    if (https)
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(url.host(), quint16(port));
    else
        m_socket->connectToHost(url.host(), quint16(port));
}

void HttpBodyStream::Abort()
{
    m_ended = true;
    if (m_socket) {
        // Disconnected first, as abort can emit disconnected, which would come back into
        // OnDisconnected.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

qint64 HttpBodyStream::bytesAvailable() const
{
    if (!m_socket || m_ended)
        return QIODevice::bytesAvailable();
    return m_reply.BodyAvailable(m_socket->bytesAvailable()) + QIODevice::bytesAvailable();
}

qint64 HttpBodyStream::writeData(const char *data, qint64 size)
{
    Q_UNUSED(data);
    Q_UNUSED(size);
    return -1;
}

qint64 HttpBodyStream::readData(char *data, qint64 maxSize)
{
    if (m_ended)
        return 0;
    const qint64 total = m_reply.ReadBody(*m_socket, data, maxSize);
    if (EndIfFailed())
        return total;
    // After the close with nothing left unread, a body framed by the close itself is whole; one
    // that promised 100 bytes and brought 80 ends with ClosedError.
    if (m_reply.CurrentFraming() == HttpReplyReader::Framing::Done)
        End();
    else if (m_closed && m_socket->bytesAvailable() == 0)
        End(m_reply.CurrentFraming() == HttpReplyReader::Framing::ToClose ? QString() : ClosedError());
    return total;
}

bool HttpBodyStream::EndIfFailed()
{
    if (m_reply.Failed())
        End(HeadError());
    return m_ended;
}

void HttpBodyStream::OnConnected()
{
    m_socket->write(m_outgoing);
    m_outgoing.clear();
}

void HttpBodyStream::OnReadyRead()
{
    if (m_ended)
        return;
    using Framing = HttpReplyReader::Framing;
    // A false result means either a broken head or one not yet complete; EndIfFailed tells them
    // apart, and an incomplete one waits for the next readyRead.
    if (m_reply.CurrentFraming() == Framing::Head && !m_reply.ReadHead(*m_socket)) {
        EndIfFailed();
        return;
    }
    // The framing is read before the tests below, so that a reply already at its end is finished
    // here without waiting for a read.
    m_reply.ReadChunkFraming(*m_socket);
    if (EndIfFailed())
        return;
    if (m_reply.CurrentFraming() == Framing::Done) {
        End();
        return;
    }
    if (bytesAvailable() > 0)
        emit readyRead();
}

void HttpBodyStream::OnDisconnected()
{
    m_closed = true;
    if (m_ended)
        return;
    using Framing = HttpReplyReader::Framing;
    if (m_reply.CurrentFraming() == Framing::Head) {
        End(ClosedError());
        return;
    }
    if (bytesAvailable() > 0) {
        // The rest is read first; the end is found then.
        emit readyRead();
        return;
    }
    m_reply.ReadChunkFraming(*m_socket);
    if (EndIfFailed())
        return;
    const Framing framing = m_reply.CurrentFraming();
    End(framing == Framing::ToClose || framing == Framing::Done ? QString() : ClosedError());
}

void HttpBodyStream::OnSocketError()
{
    // A close is the end of the connection, handled there.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    End(m_socket->errorString());
}

void HttpBodyStream::OnSslErrors(const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts << error.errorString();
    // No error is ignored: End drops the connection, and m_ended keeps a later socket error from
    // replacing this text.
    End(texts.join(QStringLiteral("; ")));
}

void HttpBodyStream::End(const QString &error)
{
    if (m_ended)
        return;
    m_ended = true;
    m_error = error;
    m_finished = error.isEmpty();
    if (!error.isEmpty())
        setErrorString(error);
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // Queued, because End may run inside the reader's own read; the slots then run after that call
    // has returned.
    QMetaObject::invokeMethod(this, &HttpBodyStream::finished, Qt::QueuedConnection);
}
