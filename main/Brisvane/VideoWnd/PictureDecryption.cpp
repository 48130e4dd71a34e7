#include "VideoWnd/PictureDecryption.h"

#include "Browser/PageCall.h"
#include "ZylOpenSDK/ZylOpenSdk_Utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace PictureDecryption {

namespace {

// The page's template, kept as the page parses it today, gaps of six tabs included.
const char kTemplate[] = "{ \"async\" :%1,\"id\" :%2 ,\"method\" : \"%3\",\"params\" : {\"picData\":\"%4\","
                         "\"snapId\": %5,\"diviceId\" : \"%6\",\t\t\t\t\t\t\"module\" : %7,\"type\" :\"%8\"},"
                         "\"result\":true\t\t\t\t\t\t}";

// The text between the quotes of a JSON string holding 'text'.
QString JsonEscaped(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

// A whole number as decimal text; anything else (no number, a fraction, beyond what a double
// holds exactly) is 0. Snapshot ids may exceed the range of int.
QString WholeNumberText(const QJsonValue &value)
{
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != std::trunc(number) || std::fabs(number) > 9007199254740992.0)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(number));
}

QString MaskedDeviceId(const QString &deviceId) { return deviceId.isEmpty() ? QString() : QStringLiteral("******"); }

// The text with its "%s" replaced by the values in order.
QString Filled(const char *text, const QStringList &values = QStringList())
{
    QString line = QString::fromUtf8(text);
    int from = 0;
    for (const QString &value : values) {
        const int at = line.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        line.replace(at, 2, value);
        from = at + value.size();
    }
    return line;
}

} // namespace

int DecodePicture(const unsigned char *data, int length, const char *deviceId, unsigned char *output, int &outputLength)
{
    if (!data || length <= 0) {
        outputLength = 0;
        return 1;
    }
    outputLength = kMaxPictureBytes;
    return ZylOpenSdk_Utils::DecryptPic(data, length, deviceId, output, &outputLength);
}

void Answer(const QJsonObject &params, RpcEnvelopeCounter &counter, const LogTexts &texts,
    const std::function<void(const QString &line)> &log, const std::function<void(const QString &text)> &send)
{
    const QString snapId = WholeNumberText(params.value(QStringLiteral("snapId")));
    const QString deviceId = PageCall::TextOf(params, "diviceId");
    const QString module = QString::number(PageCall::IntOf(params, "module"));
    const QString type = PageCall::TextOf(params, "type");
    log(Filled(texts.received, { snapId, MaskedDeviceId(deviceId), module }));

    // Zeroed: whatever length the SDK reports, no stale memory reaches the page.
    QByteArray buffer(kMaxPictureBytes, '\0');
    const QByteArray::FromBase64Result source = QByteArray::fromBase64Encoding(
        PageCall::TextOf(params, "picData").toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray encrypted = source ? *source : QByteArray();
    log(Filled(texts.source));

    int length = 0;
    const int result = DecodePicture(reinterpret_cast<const unsigned char *>(encrypted.constData()), encrypted.size(),
        deviceId.toLocal8Bit().constData(), reinterpret_cast<unsigned char *>(buffer.data()), length);
    if (result != 0)
        log(Filled(texts.failed, { snapId, MaskedDeviceId(deviceId) }));
    log(Filled(texts.decrypted));

    // A failed decryption leaves no picture, whatever the SDK wrote or reported.
    const int pictureLength = result == 0 ? qBound(0, length, kMaxPictureBytes) : 0;
    const QByteArray picture = QByteArray::fromRawData(buffer.constData(), pictureLength).toBase64();
    log(Filled(texts.encoded));

    // One pass over the template: a value that holds "%n" is not taken for a place holder.
    const QString text = QString::fromLatin1(kTemplate).arg(QStringLiteral("0"), QString::number(counter.Next()),
        QStringLiteral("PicDecoded"), QString::fromLatin1(picture), snapId, JsonEscaped(deviceId), module,
        JsonEscaped(type));
    log(Filled(texts.made));
    send(text);
    log(Filled(texts.responded));
    buffer.fill('\0');
    buffer.clear();
    log(Filled(texts.released));
}

} // namespace PictureDecryption
