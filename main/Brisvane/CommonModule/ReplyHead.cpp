#include "CommonModule/ReplyHead.h"

#include "CommonModule/HttpSyntax.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Named(const QByteArray &name, const char *wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; }

// A "Content-Length" as HTTP writes it (1*DIGIT), as its digits without leading zeros; null
// otherwise: a sign, a blank, a list, a fraction.
QByteArray LengthDigits(const QByteArray &value)
{
    if (value.isEmpty())
        return QByteArray();
    for (const char c : value) {
        if (c < '0' || c > '9')
            return QByteArray();
    }
    int first = 0;
    while (first < value.size() - 1 && value.at(first) == '0')
        ++first;
    return value.mid(first);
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
    m_bytes += size;
    if (m_bytes > kMaxBytes || size < 2 || line[size - 2] != '\r' || line[size - 1] != '\n')
        return Refuse();
    const QByteArray text(line, int(size - 2));
    for (const char c : text) {
        if (HttpSyntax::IsControlCharacter(c))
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
        m_folds = false;
        m_expect = Expect::HeaderLine;
        return true;
    }
    if (text.isEmpty()) {
        // The end of a head: an interim answer is followed by another; the final one by its body,
        // then perhaps its trailers.
        if (m_expect == Expect::HeaderLine)
            m_expect = m_final ? Expect::Trailer : Expect::StatusLine;
        m_folds = false;
        return true;
    }
    if (IsBlank(text.at(0)))
        return Unfold(text);
    const int colon = text.indexOf(':');
    if (colon <= 0)
        return Refuse();
    for (int i = 0; i < colon; ++i) {
        if (!HttpSyntax::IsTokenCharacter(text.at(i)))
            return Refuse();
    }
    m_folds = true;
    if (m_expect == Expect::Trailer)
        return true;
    const QByteArray name = text.left(colon);
    QByteArray value = text.mid(colon + 1).trimmed();
    if (value.isNull())
        value = QByteArray("");
    if (Named(name, "Content-Length")) {
        const QByteArray digits = LengthDigits(value);
        const QByteArray earlier = RawHeader(name);
        if (digits.isNull() || (!earlier.isNull() && LengthDigits(earlier) != digits))
            return Refuse();
    }
    m_headers.append({ name, value });
    return true;
}

// A line that begins with a blank goes on the header line before it (obs-fold).
bool ReplyHead::Unfold(const QByteArray &text)
{
    if (!m_folds)
        return Refuse();
    if (m_expect == Expect::Trailer)
        return true;
    auto &last = m_headers.last();
    if (Named(last.first, "Content-Length") || Named(last.first, "Transfer-Encoding"))
        return Refuse();
    const QByteArray more = text.trimmed();
    if (!more.isEmpty())
        last.second = last.second.isEmpty() ? more : last.second + ' ' + more;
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
