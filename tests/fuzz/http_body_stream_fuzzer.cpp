// Arbitrary bytes as the reply to a page-chosen download, read by the download connection's
// reply reader the way the connection reads it: the bytes arrive in arbitrary pieces and the body
// is taken in arbitrary amounts. The first two bytes choose the pieces, the amounts and whether
// the request was HEAD. The reader never holds more than a head's bound unread while it waits for
// a line, never gives more body than "Content-Length" announced, gives exactly the bytes a plain
// reference reader finds for a well-formed body (by length, chunked or to the close), and takes
// nothing more once it has failed.

#include "CommonExportManager/HttpReplyReader.h"

#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The connection's end of the network: bytes come in at the back and are read from the front.
class FeedDevice : public QIODevice
{
public:
    FeedDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void Feed(const QByteArray &bytes)
    {
        m_bytes.remove(0, m_at);
        m_at = 0;
        m_bytes += bytes;
    }
    qint64 Taken() const { return m_taken; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return m_bytes.indexOf('\n', m_at) >= 0 || QIODevice::canReadLine(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int count = int(qMin<qint64>(maxSize, m_bytes.size() - m_at));
        std::copy(m_bytes.constData() + m_at, m_bytes.constData() + m_at + count, data);
        m_at += count;
        m_taken += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    int m_at = 0;
    qint64 m_taken = 0;
};

// A line of a strict reader: up to LF, with an optional CR before it, no longer than a head may
// be; false when none is whole.
bool Line(const QByteArray &bytes, int *at, QByteArray *line)
{
    const int end = bytes.indexOf('\n', *at);
    if (end < 0 || end - *at >= HttpReplyReader::kMaxHeadBytes)
        return false;
    *line = bytes.mid(*at, end - *at);
    if (line->endsWith('\r'))
        line->chop(1);
    *at = end + 1;
    return true;
}

// The body of a well-formed chunked message: hex sizes (with an optional extension), their data
// each followed by a line end, the last chunk, trailer lines and an empty line. False for anything
// else, or when the body has not come whole.
bool ReferenceChunked(const QByteArray &bytes, QByteArray *body)
{
    int at = 0;
    QByteArray line;
    for (;;) {
        if (!Line(bytes, &at, &line))
            return false;
        const QByteArray digits = line.split(';').value(0);
        if (digits.isEmpty() || digits.size() > 12)
            return false;
        for (const char c : digits) {
            if (!QByteArray("0123456789abcdefABCDEF").contains(c))
                return false;
        }
        const qint64 size = digits.toLongLong(nullptr, 16);
        if (size == 0)
            break;
        if (bytes.size() - at < size)
            return false;
        *body += bytes.mid(at, int(size));
        at += int(size);
        if (!Line(bytes, &at, &line) || !line.isEmpty())
            return false;
    }
    do {
        if (!Line(bytes, &at, &line) || line.contains('\r'))
            return false;
    } while (!line.isEmpty());
    return true;
}

// The reply the input stands for: 0xfe and a count n repeat the byte before it n times 512 while
// the reply is under 80 KiB, so that short inputs reach past the head's bound; 0xfe 0x00 is 0xfe.
QByteArray Expanded(const char *data, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c != 0xfe || i + 1 == size) {
            bytes += char(c);
        } else if (data[++i] == 0) {
            bytes += char(c);
        } else if (bytes.size() < 80 * 1024) {
            const char repeated = bytes.isEmpty() ? 'x' : bytes.back();
            bytes += QByteArray(static_cast<unsigned char>(data[i]) * 512, repeated);
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned pieceSeed = data[0];
    const unsigned readSeed = data[1];
    const QByteArray input = Expanded(reinterpret_cast<const char *>(data) + 2, int(size - 2));

    HttpReplyReader reader;
    reader.SetHeadOnly(readSeed == 0xff);
    FeedDevice source;
    QByteArray body;
    qint64 bodyStart = -1; // where the body starts in the input, once the head is whole
    unsigned next = pieceSeed * 2654435761u + 1;
    const auto advance = [&next](unsigned seed) { return (next = next * 1103515245u + 12345u + seed) >> 8; };
    // Pieces from the network: mostly small, now and then a large one.
    const auto piece = [&] { return advance(pieceSeed) % 8 == 0 ? int(advance(pieceSeed) % 70000) + 1 : int(next % 17) + 1; };

    using Framing = HttpReplyReader::Framing;
    const auto step = [&] {
        if (reader.CurrentFraming() == Framing::Head) {
            reader.ReadHead(source);
            // Waiting for a line holds no more than a head.
            Check(reader.Failed() || reader.CurrentFraming() != Framing::Head
                || source.bytesAvailable() <= HttpReplyReader::kMaxHeadBytes);
            if (reader.CurrentFraming() == Framing::Head || reader.Failed())
                return;
            bodyStart = source.Taken();
            Check(reader.Status() >= 200 && reader.Status() <= 999);
        }
        reader.ReadChunkFraming(source);
        for (;;) {
            const qint64 before = source.bytesAvailable();
            const qint64 available = reader.BodyAvailable(before);
            Check(available >= 0 && available <= before);
            char buffer[8192];
            const qint64 read = reader.ReadBody(source, buffer, qint64(advance(readSeed) % sizeof buffer) + 1);
            Check(read >= 0);
            body.append(buffer, int(read));
            if (reader.ContentLength() >= 0 && reader.CurrentFraming() != Framing::Chunked)
                Check(body.size() <= reader.ContentLength());
            if (read == 0)
                break;
        }
        if (reader.CurrentFraming() == Framing::Chunked && !reader.Failed())
            Check(source.bytesAvailable() <= HttpReplyReader::kMaxHeadBytes || source.canReadLine()
                || reader.BodyAvailable(source.bytesAvailable()) > 0);
    };

    for (int at = 0; at < input.size();) {
        const int count = qMin(piece(), input.size() - at);
        source.Feed(input.mid(at, count));
        at += count;
        const qint64 taken = source.Taken();
        const bool failed = reader.Failed();
        step();
        // A failed read takes nothing more.
        if (failed)
            Check(source.Taken() == taken);
    }
    if (bodyStart < 0)
        return 0;
    const QByteArray rest = input.mid(int(bodyStart));
    const bool chunked = reader.RawHeader("Transfer-Encoding").toLower().contains("chunked");
    const bool bodiless = readSeed == 0xff || reader.Status() == 204 || reader.Status() == 304;
    // A well-formed chunked body is read whole, whatever the pieces it came in.
    if (chunked && !bodiless) {
        QByteArray expected;
        if (ReferenceChunked(rest, &expected)) {
            Check(!reader.Failed() && reader.CurrentFraming() == Framing::Done);
            Check(body == expected);
        }
    }
    if (reader.Failed())
        return 0;

    // The connection closed: what the body is depends on its framing alone.
    switch (reader.CurrentFraming()) {
    case Framing::ToClose:
        Check(body == rest);
        break;
    case Framing::Length:
        Check(rest.size() < reader.ContentLength() && body == rest);
        break;
    case Framing::Done:
        if (reader.ContentLength() > 0 && !chunked && !bodiless)
            Check(body == rest.left(int(reader.ContentLength())));
        break;
    default:
        break;
    }
    return 0;
}
