#include "Browser/PageLog.h"

#include "Browser/PageCall.h"

#include "vbl/Redact.h"

#include <QStringList>

namespace PageLog {

namespace {

const QLatin1String kPassword("password");

QByteArray Bracketed(const char *prefix, const QString &text) { return QByteArray(prefix) + '[' + text.toUtf8() + ']'; }

} // namespace

QString RemoveDeviceIdentity(const QString &text, const QString &key)
{
    const int at = key.isEmpty() ? -1 : text.indexOf(key);
    if (at < 0)
        return text;
    QStringList pieces = text.mid(at).split(QLatin1Char(','));
    pieces.removeFirst();
    return text.left(at) + pieces.join(QLatin1Char(','));
}

QString Redact(const QString &text, const QString &deviceKey)
{
    const QString reduced = deviceKey.isEmpty() ? text : RemoveDeviceIdentity(text, deviceKey);
    return QString::fromStdString(vbl::RedactSecrets(reduced.toStdString()));
}

QString Excerpt(const QString &text)
{
    const QString masked = Redact(text);
    if (masked.size() <= kMaxExcerpt)
        return masked;
    return masked.left(kMaxExcerpt) + QStringLiteral("...");
}

std::optional<QByteArray> RequestLine(const QString &text, bool webDebug)
{
    if (text.size() > kMaxLoggedRequest)
        return QByteArray("this is a big data request");
    // An encrypted face picture travels with the device id that decrypts it: never log the pair.
    if (text.contains(QLatin1String("DecodePic")) || text.contains(QLatin1String("DecryptPictrue")))
        return QByteArray("request[picture decryption, picture and device withheld]");
    if (text.contains(QLatin1String("OpenVideo"))) {
        // Video calls carry the device identity and the account; only a debugging user sees
        // what is left of them.
        QString reduced;
        if (webDebug) {
            // Secrets are masked before the identity is cut out: the cut may part a secret
            // from its name, and then the masking would not know it.
            reduced = RemoveDeviceIdentity(Redact(text), QStringLiteral("deviceID"));
            const int account = reduced.indexOf(QLatin1String("account"));
            if (account >= 0)
                reduced.truncate(account);
            if (reduced.contains(kPassword))
                reduced = QStringLiteral("openVideo");
        }
        return Bracketed("request", Redact(reduced));
    }
    if (text.contains(QLatin1String("NotifyLoginSucc")))
        return QByteArray("client login success!");
    if (text.contains(QLatin1String("MsgToFlowCircle")))
        return QByteArray("this is a MsgToFlowCircle!");
    if (text.contains(kPassword))
        return QByteArray("no printf request string log!");
    return Bracketed("request", Redact(text));
}

std::optional<QByteArray> ResponseLine(const QString &text, bool webDebug)
{
    if (text.size() > kMaxLoggedResponse)
        return QByteArray("this face compare response");
    if (text.contains(QLatin1String("PicDecoded")))
        return QByteArray("response[PicDecoded, picture withheld]");
    const bool videoStatus = text.contains(QLatin1String("VideoStatusChanged"));
    if (videoStatus || text.contains(QLatin1String("PlayWndSelectedReply"))) {
        if (!webDebug)
            return std::nullopt;
        const QString reduced = RemoveDeviceIdentity(
            Redact(text), videoStatus ? QStringLiteral("deviceID") : QStringLiteral("deviceId"));
        // A password stays out of the log even for a debugging user.
        if (reduced.contains(kPassword))
            return std::nullopt;
        return Bracketed("response", Redact(reduced));
    }
    if (text.contains(QLatin1String("SaveDevPassword")))
        return QByteArray("response[this is SaveDevPassword!]");
    if (text.contains(kPassword))
        return std::nullopt;
    return Bracketed("response", Redact(text));
}

bool AcceptCall(const QString &text, QJsonObject &call, const char *file, int line, const char *function)
{
    QString parserError;
    vbl::DPrintLog *log = vbl::DPrintLog::instance();
    switch (PageCall::Parse(text, call, &parserError)) {
    case PageCall::Check::ParseError:
        log->Log(file, line, function, "", vbl::DPrintLog::LevelFailure, "Json error[%s]", parserError.toUtf8().constData());
        return false;
    case PageCall::Check::NotObject:
        log->Log(file, line, function, "", vbl::DPrintLog::LevelFailure, "Json format error[%s]",
            Redact(text).toUtf8().constData());
        return false;
    case PageCall::Check::MissingMember:
        log->Log(file, line, function, "", vbl::DPrintLog::LevelFailure, "Json context error[%s]",
            Redact(text).toUtf8().constData());
        return false;
    case PageCall::Check::Valid:
        break;
    }
    return true;
}

} // namespace PageLog
