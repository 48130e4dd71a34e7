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

QByteArray WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool IsRequestFraming(const QByteArray &name)
{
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
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const QUrl url = request.url();
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QByteArray verb = method.isEmpty() ? QByteArray("GET") : method;
    m_headOnly = verb == "HEAD";

    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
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
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QByteArray HttpBodyStream::RawHeader(const QByteArray &name) const
{
    for (const auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

qint64 HttpBodyStream::bytesAvailable() const
{
    if (!m_socket || m_ended || m_framing == Framing::Head || m_framing == Framing::Done)
        return QIODevice::bytesAvailable();
    qint64 available = m_socket->bytesAvailable();
    if (m_framing == Framing::Length || m_framing == Framing::Chunked)
        available = qMin(available, m_left);
    return available + QIODevice::bytesAvailable();
}

qint64 HttpBodyStream::writeData(const char *data, qint64 size)
{
    Q_UNUSED(data);
    Q_UNUSED(size);
    return -1;
}

qint64 HttpBodyStream::readData(char *data, qint64 maxSize)
{
    qint64 total = 0;
    while (total < maxSize && !m_ended && m_framing != Framing::Head && m_framing != Framing::Done) {
        if (m_framing == Framing::Chunked && m_left == 0) {
            if (!ReadChunkFraming() || m_left == 0)
                break;
        }
        qint64 wanted = maxSize - total;
        if (m_framing != Framing::ToClose)
            wanted = qMin(wanted, m_left);
        const qint64 read = m_socket->read(data + total, wanted);
        if (read <= 0)
            break;
        total += read;
        if (m_framing == Framing::ToClose)
            continue;
        m_left -= read;
        if (m_left == 0 && m_framing == Framing::Length)
            m_framing = Framing::Done;
        else if (m_left == 0)
            m_chunkEnd = true;
    }
    // The next chunk's size, so that bytesAvailable counts its data.
    if (!m_ended && m_framing == Framing::Chunked && m_left == 0)
        ReadChunkFraming();
    if (!m_ended && m_framing == Framing::Done)
        End();
    else if (!m_ended && m_closed && m_socket->bytesAvailable() == 0)
        End(m_framing == Framing::ToClose ? QString() : ClosedError());
    return total;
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
    if (m_framing == Framing::Head && !ReadHead())
        return;
    if (m_framing == Framing::Chunked && m_left == 0 && !ReadChunkFraming())
        return;
    if (m_framing == Framing::Done) {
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
    if (m_framing == Framing::Head) {
        End(ClosedError());
        return;
    }
    if (bytesAvailable() > 0) {
        // The rest is read first; the end is found then.
        emit readyRead();
        return;
    }
    if (m_framing == Framing::Chunked && m_left == 0)
        ReadChunkFraming();
    if (m_ended)
        return;
    End(m_framing == Framing::ToClose || m_framing == Framing::Done ? QString() : ClosedError());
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
    End(texts.join(QStringLiteral("; ")));
}

bool HttpBodyStream::ReadHead()
{
    while (m_socket->canReadLine()) {
        const QByteArray line = WithoutLineEnd(m_socket->readLine());
        m_head += line;
        if (m_head.size() > kMaxHeadBytes) {
            End(HeadError());
            return false;
        }
        if (m_status == 0) {
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = line.split(' ');
            bool number = false;
            const int status = parts.value(1).toInt(&number);
            if (!line.startsWith("HTTP/1.") || !number || parts.value(1).size() != 3 || status < 100) {
                End(HeadError());
                return false;
            }
            m_status = status;
            continue;
        }
        if (!line.isEmpty()) {
            const int colon = line.indexOf(':');
            if (colon <= 0) {
                End(HeadError());
                return false;
            }
            // A header sent empty is there all the same: not null.
            QByteArray value = line.mid(colon + 1).trimmed();
            if (value.isNull())
                value = QByteArray("");
            m_headers.append({ line.left(colon).trimmed(), value });
            continue;
        }
        // The end of the head. An interim answer ("100 Continue") is followed by the real one.
        if (m_status < 200) {
            m_status = 0;
            m_headers.clear();
            m_head.clear();
            continue;
        }
        const QByteArray length = RawHeader("Content-Length");
        if (m_headOnly || m_status == 204 || m_status == 304) {
            m_framing = Framing::Done;
        } else if (RawHeader("Transfer-Encoding").toLower().contains("chunked")) {
            m_framing = Framing::Chunked;
            m_left = 0;
        } else if (!length.isNull()) {
            bool number = false;
            m_length = length.toLongLong(&number);
            if (!number || m_length < 0) {
                End(HeadError());
                return false;
            }
            m_left = m_length;
            m_framing = m_length == 0 ? Framing::Done : Framing::Length;
        } else {
            m_framing = Framing::ToClose;
        }
        return true;
    }
    // A line longer than any head: no HTTP.
    if (m_socket->bytesAvailable() > kMaxHeadBytes) {
        End(HeadError());
        return false;
    }
    return false;
}

bool HttpBodyStream::ReadChunkFraming()
{
    while (m_framing == Framing::Chunked && m_left == 0) {
        if (!m_socket->canReadLine()) {
            if (m_socket->bytesAvailable() > kMaxHeadBytes) {
                End(HeadError());
                return false;
            }
            return true;
        }
        const QByteArray line = WithoutLineEnd(m_socket->readLine()).trimmed();
        if (m_chunkEnd) {
            m_chunkEnd = false;
            if (!line.isEmpty()) {
                End(HeadError());
                return false;
            }
            continue;
        }
        if (m_trailer) {
            if (line.isEmpty())
                m_framing = Framing::Done;
            continue;
        }
        bool number = false;
        const qint64 size = line.split(';').value(0).trimmed().toLongLong(&number, 16);
        if (!number || size < 0) {
            End(HeadError());
            return false;
        }
        if (size == 0)
            m_trailer = true;
        else
            m_left = size;
    }
    return true;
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
    QMetaObject::invokeMethod(this, &HttpBodyStream::finished, Qt::QueuedConnection);
}
