#include "Browser/PageCall.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <climits>
#include <cmath>

namespace PageCall {

Check Parse(const QString &text, QJsonObject &call, QString *parserError)
{
    QByteArray bytes = text.toUtf8();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (parserError)
            *parserError = error.errorString();
        return Check::ParseError;
    }
    if (!document.isObject())
        return Check::NotObject;
    const QJsonObject object = document.object();
    for (const char *member : { "method", "id", "async", "params" }) {
        if (!object.contains(QLatin1String(member)))
            return Check::MissingMember;
    }
    call = object;
    return Check::Valid;
}

Call Take(QJsonObject &call)
{
    Call taken;
    taken.method = call.take(QStringLiteral("method")).toString();
    taken.params = call.take(QStringLiteral("params"));
    taken.id = IntOf(call.take(QStringLiteral("id")));
    taken.async = call.take(QStringLiteral("async")).toBool(false);
    return taken;
}

int IntOf(const QJsonValue &value)
{
    // Converting a double outside int's range is undefined, so the range is checked first.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < double(INT_MIN) || number > double(INT_MAX) || std::trunc(number) != number)
        return 0;
    return int(number);
}

} // namespace PageCall
