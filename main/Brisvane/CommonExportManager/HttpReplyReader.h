#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QIODevice;

// The reply side of one HTTP/1.1 exchange, read from a device as far as its bytes have come: the
// head (status line and headers, at most kMaxHeadBytes), then a body framed by "Content-Length",
// chunked or ended by the close. It takes from the device only what it needs, line by line for
// the head and the chunk framing, and body bytes only as far as the caller asks, so a connection
// is read no faster than its body is written. Any reply that cannot be HTTP fails the read for
// good; nothing more is taken from the device then.
class HttpReplyReader
{
public:
    static constexpr int kMaxHeadBytes = 64 * 1024;

    enum class Framing
    {
        Head, // the head has not come yet
        Length, // Left() bytes of body remain
        Chunked, // Left() bytes of the current chunk remain; 0: a size line is next
        ToClose, // the body ends with the connection
        Done,
    };

    // A HEAD request: no body whatever the head says.
    void SetHeadOnly(bool headOnly) { m_headOnly = headOnly; }

    // Reads the head as far as it has come; true once it is whole.
    bool ReadHead(QIODevice &source);
    // Reads what frames the chunks (size lines, their ends, the trailer) as far as it has come;
    // nothing when no size line is due.
    void ReadChunkFraming(QIODevice &source);
    // Reads up to maxSize body bytes, across chunks; the number read.
    qint64 ReadBody(QIODevice &source, char *data, qint64 maxSize);
    // Body bytes that can be read now, of sourceAvailable bytes the device holds.
    qint64 BodyAvailable(qint64 sourceAvailable) const;

    Framing CurrentFraming() const { return m_framing; }
    bool Failed() const { return m_failed; }
    // The status of the reply, 0 until its head has come.
    int Status() const { return m_status; }
    // A header of the reply (the first of that name, in any letter case); null when absent.
    QByteArray RawHeader(const QByteArray &name) const;
    // "Content-Length" of the reply, -1 when it has none.
    qint64 ContentLength() const { return m_length; }

private:
    bool Fail();

    bool m_headOnly = false;
    bool m_failed = false;
    QByteArray m_head;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_length = -1;
    Framing m_framing = Framing::Head;
    qint64 m_left = 0;
    bool m_chunkEnd = false; // the CRLF after a chunk's data is next
    bool m_trailer = false; // the last chunk came: trailer lines up to an empty one
};
