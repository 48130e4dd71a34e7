/*
 * Checks the JSON text of a page call and reads its members strictly by type. Parse refuses a text
 * that is no object with the four members, Take moves those members into a Call, and the readers
 * then fetch single parameters from it. Parse tests only that the members are present, so a wrong
 * type shows later, as the empty, zero or fallback value that Take or a reader gives.
 */
#include "Browser/PageCall.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <climits>
#include <cmath>

namespace PageCall {

Check Parse(const QString &text, QJsonObject &call, QString *parserError)
{
    // A NUL and what follows it would make the JSON parser fail, so an object followed by a NUL
    // and more text is judged by the object alone.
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
    // Written only here, so a refused text leaves the caller's object as it was.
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

QString TextFormOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return QString();
}

int IntOf(const QJsonValue &value)
{
    // Converting a double outside int's range is undefined, so the range is checked first.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // 3.0 passes and gives 3; 2.5 and 3000000000 both give 0, which a caller cannot tell from a 0
    // that was sent.
    if (!std::isfinite(number) || number < double(INT_MIN) || number > double(INT_MAX) || std::trunc(number) != number)
        return 0;
    return int(number);
}

QString TextOf(const QJsonObject &params, const char *name, const QString &fallback)
{
    const QJsonValue value = params.value(QLatin1String(name));
    return value.isString() ? value.toString() : fallback;
}

int IntOf(const QJsonObject &params, const char *name) { return IntOf(params.value(QLatin1String(name))); }

int IntIn(const QJsonObject &params, const char *name, int low, int high, int fallback)
{
    const QJsonValue value = params.value(QLatin1String(name));
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < double(low) || number > double(high))
        return fallback;
    return int(number);
}

int CoordinateOf(const QJsonObject &params, const char *name)
{
    // Far beyond any screen, and small enough that sums and differences of two stay in range.
    constexpr int kLimit = 1 << 20;
    // Two coordinates at the limit add up to 2097152, far inside int; a larger one such as 2000000
    // reads as 0 and is not clamped.
    return IntIn(params, name, -kLimit, kLimit, 0);
}

double NumberOf(const QJsonObject &params, const char *name, double fallback)
{
    const QJsonValue value = params.value(QLatin1String(name));
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : fallback;
}

bool BoolOf(const QJsonObject &params, const char *name, bool fallback)
{
    return params.value(QLatin1String(name)).toBool(fallback);
}

QJsonObject ObjectOf(const QJsonObject &params, const char *name)
{
    return params.value(QLatin1String(name)).toObject();
}

int ModuleOf(const Call &call) { return IntOf(call.params.toObject(), "module"); }

QJsonObject ParamsWithoutModule(const Call &call)
{
    // This object is a copy, so the call itself keeps its module for ModuleOf.
    QJsonObject params = call.params.toObject();
    params.remove(QStringLiteral("module"));
    return params;
}

} // namespace PageCall
