#pragma once

#include "CommonExportManager/HttpReplyReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QNetworkRequest>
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
    static constexpr int kMaxHeadBytes = HttpReplyReader::kMaxHeadBytes;

    explicit HttpBodyStream(QObject *parent = nullptr);
    ~HttpBodyStream() override;

    // Connects and sends; the address must be http or https. An empty method is "GET".
    void Start(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body);
    // Drops the connection; nothing more is signalled.
    void Abort();

    // The status of the reply, 0 until its head has come.
    int Status() const { return m_reply.Status(); }
    // A header of the reply (the first of that name, in any letter case); null when absent.
    QByteArray RawHeader(const QByteArray &name) const { return m_reply.RawHeader(name); }
    // "Content-Length" of the reply, -1 when it has none.
    qint64 ContentLength() const { return m_reply.ContentLength(); }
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
    void OnConnected();
    void OnReadyRead();
    void OnDisconnected();
    void OnSocketError();
    void OnSslErrors(const QList<QSslError> &errors);
    // Ends the exchange when the reply turned out not to be HTTP; true then.
    bool EndIfFailed();
    // The body is whole (or the exchange failed): finished, once, queued.
    void End(const QString &error = QString());

    QAbstractSocket *m_socket = nullptr;
    QByteArray m_outgoing;
    HttpReplyReader m_reply;
    bool m_closed = false;
    bool m_finished = false;
    bool m_ended = false;
    QString m_error;
};
