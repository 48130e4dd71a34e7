/*
 * Parses the head of an HTTP reply one line at a time and keeps the status and headers of the
 * latest answer. Take moves m_expect from the status line to the header lines, then back to a
 * status line after an interim answer or on to trailers after the final one. Refuse latches
 * m_refused, so after one bad line each later one is refused too.
 */
#include "CommonExportManager/ReplyHead.h"

#include <cstring>

namespace {

// The characters of a header name (a token of HTTP).
bool IsNameCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsControl(char c)
{
    // Without the cast, a signed char would make bytes from 0x80 up negative and count them as
    // controls.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

} // namespace

bool ReplyHead::Refuse()
{
    m_refused = true;
    return false;
}

bool ReplyHead::Take(const char *line, qint64 size)
{
    if (m_refused)
        return false;
    // The total runs on over interim heads, the final head and trailers, so kMaxBytes bounds them
    // together.
    m_bytes += size;
    if (m_bytes > kMaxBytes || size < 2 || line[size - 2] != '\r' || line[size - 1] != '\n')
        return Refuse();
    const QByteArray text(line, int(size - 2));
    for (const char c : text) {
        if (IsControl(c))
            return Refuse();
    }

    if (m_expect == Expect::StatusLine) {
        // "HTTP/1.1 200 OK", "HTTP/2 200": libcurl has read it already; the status is what matters.
        const int space = text.indexOf(' ');
        const QByteArray code = space < 0 ? QByteArray() : text.mid(space + 1, 3);
        bool number = false;
        const int status = code.toInt(&number);
        if (!text.startsWith("HTTP/") || !number || code.size() != 3 || status < 100 || status > 599)
            return Refuse();
        m_status = status;
        m_final = status >= 200;
        m_headers.clear();
        m_expect = Expect::HeaderLine;
        return true;
    }
    if (text.isEmpty()) {
        // The end of a head: an interim answer is followed by another; the final one by its body,
        // then perhaps its trailers.
        if (m_expect == Expect::HeaderLine)
            m_expect = m_final ? Expect::Trailer : Expect::StatusLine;
        return true;
    }
    const int colon = text.indexOf(':');
    if (colon <= 0)
        return Refuse();
    for (int i = 0; i < colon; ++i) {
        if (!IsNameCharacter(text.at(i)))
            return Refuse();
    }
    // Trailers must be well formed but are not stored, so they cannot add to the headers.
    if (m_expect == Expect::Trailer)
        return true;
    const QByteArray name = text.left(colon);
    QByteArray value = text.mid(colon + 1).trimmed();
    // RawHeader answers null for an absent header, so a header with nothing after its colon is
    // stored as empty but not null.
    if (value.isNull())
        value = QByteArray("");
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        // A repeat must match byte for byte: 5 then 5 passes, 5 then 05 is refused.
        const QByteArray earlier = RawHeader(name);
        if (!earlier.isNull() && earlier != value)
            return Refuse();
    }
    m_headers.append({ name, value });
    return true;
}

QByteArray ReplyHead::RawHeader(const QByteArray &name) const
{
    for (const auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}
