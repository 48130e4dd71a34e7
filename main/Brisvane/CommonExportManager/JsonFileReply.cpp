#include "CommonExportManager/JsonFileReply.h"

#include <QIODevice>

#include <array>
#include <cstring>

namespace {

// What a byte is inside the "data" text.
enum Kind : signed char
{
    // 0..63: a Base64 digit of that value.
    kOther = -1, // any other character: the text is no Base64
    kBlank = -2, // skipped between Base64 digits
    kPad = -3, // '='
    kEscape = -4, // '\\'
    kQuote = -5, // '"': the end of the text
    kControl = -6, // a raw control character: no JSON
};

std::array<signed char, 256> MakeKinds()
{
    std::array<signed char, 256> kinds {};
    kinds.fill(kOther);
    for (int c = 0; c < 0x20; ++c)
        kinds[size_t(c)] = kControl;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        kinds[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    kinds[' '] = kBlank;
    kinds['='] = kPad;
    kinds['\\'] = kEscape;
    kinds['"'] = kQuote;
    return kinds;
}

const std::array<signed char, 256> kKinds = MakeKinds();

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A recursive-descent reader over the body's bytes. Every function starts at the first byte of
// its token and leaves p after it; false means the text is no JSON.
class Reader
{
public:
    Reader(char *begin, char *end)
        : p(reinterpret_cast<unsigned char *>(begin))
        , m_begin(reinterpret_cast<unsigned char *>(begin))
        , m_end(reinterpret_cast<unsigned char *>(end))
    {
    }

    void SkipBlanks()
    {
        while (p < m_end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool AtEnd() const { return p == m_end; }
    bool Peek(unsigned char c) const { return p < m_end && *p == c; }

    bool Value(int depth)
    {
        if (p == m_end)
            return false;
        switch (*p) {
        case '{':
            return Object(depth + 1, nullptr);
        case '[':
            return Array(depth + 1);
        case '"':
            return String(nullptr);
        case 't':
            return Literal("true");
        case 'f':
            return Literal("false");
        case 'n':
            return Literal("null");
        default:
            return Number();
        }
    }

    // The members that matter of the top-level object.
    struct Top
    {
        bool success = false;
        bool hasData = false;
        bool dataIsFile = false;
        qint64 offset = 0;
        qint64 size = 0;
    };

    bool Object(int depth, Top *top)
    {
        if (depth > JsonFileReply::kMaxDepth)
            return false;
        ++p; // '{'
        SkipBlanks();
        if (Peek('}')) {
            ++p;
            return true;
        }
        for (;;) {
            if (!Peek('"'))
                return false;
            QByteArray key;
            if (!String(top ? &key : nullptr))
                return false;
            SkipBlanks();
            if (!Peek(':'))
                return false;
            ++p;
            SkipBlanks();
            if (top && key == "data" && Peek('"')) {
                top->hasData = true;
                if (!DataText(*top))
                    return false;
            } else {
                const unsigned char *value = p;
                if (!Value(depth))
                    return false;
                if (top && key == "data") {
                    top->hasData = true;
                    top->dataIsFile = false;
                } else if (top && key == "success") {
                    top->success = p - value == 4 && std::memcmp(value, "true", 4) == 0;
                }
            }
            SkipBlanks();
            if (Peek(',')) {
                ++p;
                SkipBlanks();
                continue;
            }
            if (Peek('}')) {
                ++p;
                return true;
            }
            return false;
        }
    }

private:
    bool Array(int depth)
    {
        if (depth > JsonFileReply::kMaxDepth)
            return false;
        ++p; // '['
        SkipBlanks();
        if (Peek(']')) {
            ++p;
            return true;
        }
        for (;;) {
            if (!Value(depth))
                return false;
            SkipBlanks();
            if (Peek(',')) {
                ++p;
                SkipBlanks();
                continue;
            }
            if (Peek(']')) {
                ++p;
                return true;
            }
            return false;
        }
    }

    bool Literal(const char *word)
    {
        const size_t length = std::strlen(word);
        if (size_t(m_end - p) < length || std::memcmp(p, word, length) != 0)
            return false;
        p += length;
        return true;
    }

    bool Digits()
    {
        const unsigned char *start = p;
        while (p < m_end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    }

    bool Number()
    {
        if (Peek('-'))
            ++p;
        if (Peek('0'))
            ++p;
        else if (!Digits())
            return false;
        if (Peek('.')) {
            ++p;
            if (!Digits())
                return false;
        }
        if (Peek('e') || Peek('E')) {
            ++p;
            if (Peek('+') || Peek('-'))
                ++p;
            if (!Digits())
                return false;
        }
        return true;
    }

    // After a backslash: the character the escape stands for (a code unit of \u, which may be
    // beyond ASCII), or -1 when the escape is no JSON.
    int Escape()
    {
        if (p == m_end)
            return -1;
        switch (*p++) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'u': {
            if (m_end - p < 4)
                return -1;
            int unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = HexValue(*p++);
                if (digit < 0)
                    return -1;
                unit = unit * 16 + digit;
            }
            return unit;
        }
        default:
            return -1;
        }
    }

    // A string; its text goes to 'text' when given (escapes of ASCII characters resolved, others
    // kept as written: only short ASCII keys are compared).
    bool String(QByteArray *text)
    {
        ++p; // '"'
        for (;;) {
            if (p == m_end)
                return false;
            const unsigned char c = *p++;
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                const unsigned char *escape = p - 1;
                const int unit = Escape();
                if (unit < 0)
                    return false;
                if (text && unit < 0x80)
                    text->append(char(unit));
                else if (text)
                    text->append(reinterpret_cast<const char *>(escape), int(p - escape));
                continue;
            }
            if (text && text->size() < 64)
                text->append(char(c));
        }
    }

    // The top-level "data" string: read as JSON and, while it is Base64, decoded over itself from
    // its opening quote on (3 bytes out for every 4 read, so the output never overtakes the input).
    bool DataText(Top &top)
    {
        unsigned char *const out = p;
        unsigned char *w = out;
        ++p; // '"'
        quint32 bits = 0;
        int digits = 0; // of the group being read
        int pads = 0;
        bool base64 = true;
        const auto digit = [&](int value) {
            if (pads)
                base64 = false;
            bits = (bits << 6) | quint32(value);
            if (++digits == 4) {
                w[0] = static_cast<unsigned char>(bits >> 16);
                w[1] = static_cast<unsigned char>(bits >> 8);
                w[2] = static_cast<unsigned char>(bits);
                w += 3;
                digits = 0;
                bits = 0;
            }
        };
        for (;;) {
            if (p == m_end)
                return false;
            const unsigned char c = *p++;
            const int kind = kKinds[c];
            if (kind >= 0) {
                digit(kind);
                continue;
            }
            switch (kind) {
            case kQuote: {
                if (digits == 1 || digits + pads > 4 || (pads && digits + pads != 4))
                    base64 = false;
                if (digits >= 2)
                    *w++ = static_cast<unsigned char>(bits >> (digits == 2 ? 4 : 10));
                if (digits == 3)
                    *w++ = static_cast<unsigned char>(bits >> 2);
                top.dataIsFile = base64;
                top.offset = out - m_begin;
                top.size = w - out;
                return true;
            }
            case kControl:
                return false;
            case kBlank:
                break;
            case kPad:
                ++pads;
                break;
            case kEscape: {
                const int unit = Escape();
                if (unit < 0)
                    return false;
                const int escaped = unit < 0x80 ? int(kKinds[size_t(unit)]) : int(kOther);
                if (escaped >= 0)
                    digit(escaped);
                else if (unit == '\n' || unit == '\r' || unit == '\t')
                    break; // line breaks of a wrapped Base64 text
                else if (escaped == kPad)
                    ++pads;
                else
                    base64 = false;
                break;
            }
            default:
                base64 = false;
            }
        }
    }

public:
    unsigned char *p;

private:
    unsigned char *m_begin;
    unsigned char *m_end;
};

} // namespace

qint64 JsonFileReply::Append(QByteArray &body, QIODevice &source, qint64 maxBytes)
{
    const qint64 available = source.bytesAvailable();
    if (available <= 0)
        return 0;
    if (body.size() + available > maxBytes)
        return -1;
    const int old = body.size();
    // QByteArray grows its capacity geometrically: appending chunk by chunk stays linear.
    body.resize(old + int(available));
    const qint64 read = source.read(body.data() + old, available);
    body.resize(old + int(qMax<qint64>(read, 0)));
    return qMax<qint64>(read, 0);
}

JsonFileReply::Result JsonFileReply::Decode(QByteArray &body)
{
    Result result;
    // Decoding writes into the body: it must be this array's own bytes.
    char *begin = body.data();
    Reader reader(begin, begin + body.size());
    reader.SkipBlanks();
    Reader::Top top;
    bool json = false;
    const bool object = reader.Peek('{');
    if (object)
        json = reader.Object(1, &top);
    else
        json = reader.Value(0);
    reader.SkipBlanks();
    if (!json || !reader.AtEnd()) {
        result.status = NotJson;
        return result;
    }
    if (!object) {
        result.status = NotObject;
        return result;
    }
    if (!top.success || !top.hasData || !top.dataIsFile) {
        result.status = NotAFile;
        return result;
    }
    result.status = Ok;
    result.offset = top.offset;
    result.size = top.size;
    return result;
}

QString JsonFileReply::ErrorText(Status status)
{
    switch (status) {
    case Ok:
        return QString();
    case NotJson:
        return QStringLiteral("data from server error！");
    case NotObject:
    case NotAFile:
        break;
    }
    return QStringLiteral("data jsonobject from server error！");
}
