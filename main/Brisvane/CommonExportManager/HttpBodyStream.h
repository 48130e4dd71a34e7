#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

class QAbstractSocket;
class QSslError;

// One HTTP/1.1 exchange on a connection of its own, whose body is read as a device, for the
// downloads of the page: an address of the page's choosing may send without end and faster than
// the file is written, so the body is read from the socket only as fast as the reader takes it.
// The socket holds at most kSocketBufferBytes unread; past that the network waits (TCP's own
// flow control), and the process stays flat whatever the server sends. (The access manager's
// HTTP stack keeps reading from its socket whatever a reply's read buffer says.)
//
// What it does: http and https (verified with the request's TLS configuration, the same as
// HttpsRequestFactory gives every request; a TLS error ends the exchange), the request's own
// headers plus "Host", "Content-Length" of a body and "Connection: close"; a reply head of at
// most kMaxHeadBytes; a body framed by "Content-Length", chunked or ended by the close. No
// redirect is followed, nothing is retried, no content encoding is asked for.
//
// readyRead: body bytes can be read; finished (queued, once): the body is read whole or the
// exchange failed (errorString, then not empty). Lives on one thread, like a socket.
class HttpBodyStream : public QIODevice
{
    Q_OBJECT

public:
    static constexpr qint64 kSocketBufferBytes = qint64(1) << 20;
    static constexpr int kMaxHeadBytes = 64 * 1024;

    explicit HttpBodyStream(QObject *parent = nullptr);
    ~HttpBodyStream() override;

    // Connects and sends; the address must be http or https. An empty method is "GET".
    void Start(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body);
    // Drops the connection; nothing more is signalled.
    void Abort();

    // The status of the reply, 0 until its head has come.
    int Status() const { return m_status; }
    // A header of the reply (the first of that name, in any letter case); null when absent.
    QByteArray RawHeader(const QByteArray &name) const;
    // "Content-Length" of the reply, -1 when it has none.
    qint64 ContentLength() const { return m_length; }
    bool IsFinished() const { return m_finished; }
    bool HasError() const { return !m_error.isEmpty(); }
    QString ErrorText() const { return m_error; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

signals:
    void finished();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    enum class Framing
    {
        Head, // the head has not come yet
        Length, // m_left bytes of body remain
        Chunked, // m_left bytes of the current chunk remain; 0: a size line is next
        ToClose, // the body ends with the connection
        Done,
    };

    void OnConnected();
    void OnReadyRead();
    void OnDisconnected();
    void OnSocketError();
    void OnSslErrors(const QList<QSslError> &errors);
    // Reads the head from the socket; false when the reply cannot be HTTP.
    bool ReadHead();
    // Reads what frames the chunks (size lines, their ends, the trailer) as far as it has come.
    bool ReadChunkFraming();
    // The body is whole (or the exchange failed): finished, once, queued.
    void End(const QString &error = QString());

    QAbstractSocket *m_socket = nullptr;
    QByteArray m_outgoing;
    bool m_headOnly = false; // a HEAD request: no body whatever the head says
    QByteArray m_head;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_length = -1;
    Framing m_framing = Framing::Head;
    qint64 m_left = 0;
    bool m_chunkEnd = false; // the CRLF after a chunk's data is next
    bool m_trailer = false; // the last chunk came: trailer lines up to an empty one
    bool m_closed = false;
    bool m_finished = false;
    bool m_ended = false;
    QString m_error;
};
