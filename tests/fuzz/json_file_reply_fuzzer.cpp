// Arbitrary bytes as the platform's Base64 JSON export reply. The reader stays inside the body,
// the append cap holds, and where the reply is plain JSON the reader agrees with Qt's JSON and
// Base64 readers: the same replies are objects, and a file it decodes is the file Qt's readers
// find in "data".

#include "CommonExportManager/JsonFileReply.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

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
// or exponent ("-.5", "1.", "2e+"): JSON allows none of these, and Qt takes them.
bool QtReadsTheSame(const QByteArray &bytes)
{
    const auto at = [&bytes](int i) { return i >= 0 && i < bytes.size() ? bytes.at(i) : '\0'; };
    const auto digit = [&at](int i) { return at(i) >= '0' && at(i) <= '9'; };
    bool inString = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));

    // Appending: the whole reply when it fits the cap, nothing when it would not.
    for (const qint64 cap : { qint64(size), qint64(size) - 1, qint64(size / 2) }) {
        QByteArray source = input;
        QBuffer device(&source);
        device.open(QIODevice::ReadOnly);
        QByteArray body("{", 1);
        const qint64 read = JsonFileReply::Append(body, device, cap + 1);
        if (cap >= qint64(size)) {
            Check(read == qint64(size) && body == "{" + input);
        } else {
            Check(read == (size == 0 ? 0 : -1) && body == "{" && device.bytesAvailable() == qint64(size));
        }
    }

    // Decoding: the file lies inside the body, which keeps its size.
    QByteArray body = input;
    body.detach();
    const JsonFileReply::Result result = JsonFileReply::Decode(body);
    Check(body.size() == input.size());
    if (result.status == JsonFileReply::Ok)
        Check(result.offset >= 0 && result.size >= 0 && result.offset + result.size <= body.size());
    Check(JsonFileReply::ErrorText(result.status).isEmpty() == (result.status == JsonFileReply::Ok));

    if (!QtReadsTheSame(input))
        return 0;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    const bool qtObject = error.error == QJsonParseError::NoError && document.isObject();
    const bool object = result.status == JsonFileReply::Ok || result.status == JsonFileReply::NotAFile;
    Check(object == qtObject);
    if (!qtObject)
        return 0;
    const QJsonObject reply = document.object();
    const QJsonValue file = reply.value(QStringLiteral("data"));
    bool strict = false;
    const QByteArray decoded = file.isString() ? StrictBase64(file.toString(), &strict) : QByteArray();
    const bool isFile = reply.value(QStringLiteral("success")) == QJsonValue(true) && file.isString() && strict;
    Check((result.status == JsonFileReply::Ok) == isFile);
    if (isFile)
        Check(QByteArray(body.constData() + result.offset, int(result.size)) == decoded);
    return 0;
}
