/*
 * Parses an HTTP/1.x reply in steps that can stop wherever the device runs dry and resume on the
 * next call. ReadHead must finish first: it picks the framing, and until then ReadBody and
 * ReadChunkFraming take nothing. ReadBody then hands out body bytes and calls ReadChunkFraming
 * between chunks, with m_framing, m_left, m_chunkEnd and m_trailer carrying the position from call
 * to call. A failure sets m_failed, which stays set and stops the other methods.
 */
#include "CommonExportManager/HttpReplyReader.h"

#include <QIODevice>

namespace {

QByteArray WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

// Returns false so that a bool method can fail and leave in one statement; callers of ReadHead
// need Failed() to tell this from a head still on its way.
bool HttpReplyReader::Fail()
{
    m_failed = true;
    return false;
}

QByteArray HttpReplyReader::RawHeader(const QByteArray &name) const
{
    for (const auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

qint64 HttpReplyReader::BodyAvailable(qint64 sourceAvailable) const
{
    // For a chunked body only the current chunk counts, since the device's bytes may include
    // framing: with 100 bytes held and m_left at 30 the answer is 30. With m_left at 0 it is 0
    // until ReadChunkFraming has read a size line.
    if (m_failed)
        return 0;
    switch (m_framing) {
    case Framing::Length:
    case Framing::Chunked:
        return qMin(sourceAvailable, m_left);
    case Framing::ToClose:
        return sourceAvailable;
    default:
        return 0;
    }
}

bool HttpReplyReader::ReadHead(QIODevice &source)
{
    if (m_failed || m_framing != Framing::Head)
        return !m_failed;
    while (source.canReadLine()) {
        const QByteArray line = WithoutLineEnd(source.readLine());
        m_head += line;
        // m_head gathers the lines without their ends, so line ends do not count towards the
        // limit.
        if (m_head.size() > kMaxHeadBytes)
            return Fail();
        if (m_status == 0) {
            // "HTTP/1.1 200 OK"
            const QList<QByteArray> parts = line.split(' ');
            bool number = false;
            // parts.value(1) gives an empty array when the line has no second word, so a short
            // line fails the number test instead of indexing past the list.
            const int status = parts.value(1).toInt(&number);
            if (!line.startsWith("HTTP/1.") || !number || parts.value(1).size() != 3 || status < 100)
                return Fail();
            m_status = status;
            continue;
        }
        if (!line.isEmpty()) {
            const int colon = line.indexOf(':');
            if (colon <= 0)
                return Fail();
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
        // The order of these tests matters: a reply without a body ends here even if it names a
        // length, and chunked framing wins over "Content-Length".
        if (m_headOnly || m_status == 204 || m_status == 304) {
            m_framing = Framing::Done;
        } else if (RawHeader("Transfer-Encoding").toLower().contains("chunked")) {
            m_framing = Framing::Chunked;
            m_left = 0;
        } else if (!length.isNull()) {
            // A header sent empty is not null, so it comes here and fails as no number.
            bool number = false;
            m_length = length.toLongLong(&number);
            if (!number || m_length < 0)
                return Fail();
            m_left = m_length;
            m_framing = m_length == 0 ? Framing::Done : Framing::Length;
        } else {
            m_framing = Framing::ToClose;
        }
        return true;
    }
    // A line longer than any head: no HTTP.
    if (source.bytesAvailable() > kMaxHeadBytes)
        return Fail();
    return false;
}

void HttpReplyReader::ReadChunkFraming(QIODevice &source)
{
    // One pass handles one line: the end of the previous chunk, a size line or a trailer line. A
    // size above 0 ends the loop, because data is next.
    while (!m_failed && m_framing == Framing::Chunked && m_left == 0) {
        if (!source.canReadLine()) {
            if (source.bytesAvailable() > kMaxHeadBytes)
                Fail();
            return;
        }
        const QByteArray line = WithoutLineEnd(source.readLine()).trimmed();
        if (m_chunkEnd) {
            m_chunkEnd = false;
            if (!line.isEmpty())
                Fail();
            continue;
        }
        if (m_trailer) {
            if (line.isEmpty())
                m_framing = Framing::Done;
            continue;
        }
        bool number = false;
        // The size is hexadecimal and may be followed by extensions after ';': "1a;x=1" gives 26.
        const qint64 size = line.split(';').value(0).trimmed().toLongLong(&number, 16);
        if (!number || size < 0) {
            Fail();
            return;
        }
        if (size == 0)
            m_trailer = true;
        else
            m_left = size;
    }
}

qint64 HttpReplyReader::ReadBody(QIODevice &source, char *data, qint64 maxSize)
{
    qint64 total = 0;
    while (total < maxSize && !m_failed && m_framing != Framing::Head && m_framing != Framing::Done) {
        if (m_framing == Framing::Chunked && m_left == 0) {
            ReadChunkFraming(source);
            if (m_failed || m_left == 0)
                break;
        }
        qint64 wanted = maxSize - total;
        // Capping at m_left keeps the read from running into the next chunk's framing or past the
        // stated length.
        if (m_framing != Framing::ToClose)
            wanted = qMin(wanted, m_left);
        const qint64 read = source.read(data + total, wanted);
        if (read <= 0)
            break;
        total += read;
        // A body ended by the close has no count to keep, so its framing does not become Done
        // here.
        if (m_framing == Framing::ToClose)
            continue;
        m_left -= read;
        if (m_left == 0 && m_framing == Framing::Length)
            m_framing = Framing::Done;
        else if (m_left == 0)
            m_chunkEnd = true;
    }
    // The next chunk's size, so that BodyAvailable counts its data.
    ReadChunkFraming(source);
    return total;
}
