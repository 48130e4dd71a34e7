// Arbitrary bytes as the platform's Base64 JSON export reply, read as it comes off the network.
// Wherever the reply is cut into pieces, the reader finds the same (its first byte chooses the
// cuts), and where the reply is plain JSON it agrees with Qt's JSON and Base64 readers: the same
// replies are objects, and a file it decodes is the file Qt's readers find in "data".

#include "CommonExportManager/JsonFileReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether Qt's JSON reader sees the same text: UTF-8 throughout (the reader does not check it),
// nested less deep than the reader's bound (Qt's is deeper), without raw control characters or
// unknown escapes inside strings and without numbers that lack digits around their sign, point
// or exponent ("-.5", "1.", "2e+"): JSON allows none of these, and Qt takes them. Nor numbers past
// the range of a double ("2e400", "1e-400"), which JSON allows and Qt refuses.
bool QtReadsTheSame(const QByteArray &bytes)
{
    const auto at = [&bytes](int i) { return i >= 0 && i < bytes.size() ? bytes.at(i) : '\0'; };
    const auto digit = [&at](int i) { return at(i) >= '0' && at(i) <= '9'; };
    const auto inNumber = [&at, &digit](int i) {
        return digit(i) || at(i) == '-' || at(i) == '+' || at(i) == '.' || at(i) == 'e' || at(i) == 'E';
    };
    bool inString = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
        if (!inString && (digit(i) || c == '-') && !inNumber(i - 1)) {
            int end = i;
            while (inNumber(end))
                ++end;
            const QByteArray number = bytes.mid(i, end - i);
            errno = 0;
            std::strtod(number.constData(), nullptr);
            if (errno == ERANGE)
                return false;
        }
        if (!inString && ((c == '-' && !digit(i + 1)) || (c == '.' && !(digit(i - 1) && digit(i + 1)))))
            return false;
        if (!inString && (c == 'e' || c == 'E') && digit(i - 1)
            && !(digit(i + 1) || ((at(i + 1) == '+' || at(i + 1) == '-') && digit(i + 2))))
            return false;
        if (inString && c < 0x20)
            return false;
        if (inString && c == '\\') {
            if (++i < bytes.size() && !QByteArray("\"\\/bfnrtu").contains(bytes.at(i)))
                return false;
        } else if (c == '"') {
            inString = !inString;
        }
    }
    // Nor one that names "data" or "success" more than once: past a few repeats of a key, Qt keeps
    // one of its values by no rule (of 21 "data" it kept the first), where the reader takes the last.
    if (bytes.count("\"data\"") > 1 || bytes.count("\"success\"") > 1)
        return false;
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    return bytes.count('[') + bytes.count('{') < JsonFileReply::kMaxDepth;
}

// The Base64 text of "data" as a strict reader takes it: blanks and line breaks dropped, and a
// last group of one digit (six bits, no byte) refused, which Qt's reader lets pass.
QByteArray StrictBase64(const QString &text, bool *ok)
{
    QByteArray digits = text.toLatin1();
    for (const char blank : { ' ', '\n', '\r', '\t' })
        digits.replace(blank, QByteArray());
    const auto result = QByteArray::fromBase64Encoding(digits, QByteArray::AbortOnBase64DecodingErrors);
    *ok = result.decodingStatus == QByteArray::Base64DecodingStatus::Ok && text.toLatin1() == text.toUtf8()
        && (digits.size() - digits.count('=')) % 4 != 1;
    return result.decoded;
}

// The reply fed in pieces: a piece of 1 + (seed mod 7) bytes, then the next seed. The file is what
// a writer keeps that empties it at every restart.
JsonFileReply::Status Streamed(const QByteArray &input, quint32 seed, QByteArray *file)
{
    JsonFileReply reply;
    file->clear();
    for (int at = 0; at < input.size();) {
        const int piece = qMin(int(1 + seed % 7), input.size() - at);
        seed = seed * 1103515245u + 12345u;
        QByteArray bytes;
        bool restart = false;
        const bool json = reply.Feed(input.constData() + at, piece, bytes, restart);
        // The file comes to at most three bytes for four read, and a few of a group begun before.
        Check(bytes.size() <= piece - piece / 4 + 8);
        if (restart)
            file->clear();
        *file += bytes;
        at += piece;
        if (!json) {
            QByteArray none;
            Check(!reply.Feed(input.constData() + at, input.size() - at, none, restart) && none.isEmpty());
            break;
        }
    }
    return reply.Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));

    QByteArray found;
    const JsonFileReply::Status status = JsonFileReply::Decode(input, &found);
    Check(JsonFileReply::ErrorText(status).isEmpty() == (status == JsonFileReply::Ok));
    Check(status == JsonFileReply::Ok || found.isEmpty());
    QByteArray streamed;
    Check(Streamed(input, size > 0 ? data[0] : 0u, &streamed) == status);
    if (status == JsonFileReply::Ok)
        Check(streamed == found);

    if (!QtReadsTheSame(input))
        return 0;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    const bool qtObject = error.error == QJsonParseError::NoError && document.isObject();
    const bool object = status == JsonFileReply::Ok || status == JsonFileReply::NotAFile;
    Check(object == qtObject);
    if (!qtObject)
        return 0;
    const QJsonObject reply = document.object();
    const QJsonValue file = reply.value(QStringLiteral("data"));
    bool strict = false;
    const QByteArray decoded = file.isString() ? StrictBase64(file.toString(), &strict) : QByteArray();
    const bool isFile = reply.value(QStringLiteral("success")) == QJsonValue(true) && file.isString() && strict;
    Check((status == JsonFileReply::Ok) == isFile);
    if (isFile)
        Check(found == decoded);
    return 0;
}
