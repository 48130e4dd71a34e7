#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The one parse-and-check step of page calls: the text a page hands to "server" must be a JSON
// object with the four members "method", "id", "async" and "params" (members beyond these are
// ignored). Nothing here logs; the caller reports a rejected call in its own words.
namespace PageCall {

enum class Check
{
    Valid,
    ParseError, // the text is no JSON
    NotObject, // JSON, but not an object
    MissingMember // an object without "method", "id", "async" or "params"
};

// Checks the text, taken as UTF-8 up to its first NUL character. On Valid, 'call' holds the
// object; on ParseError, 'parserError' (when given) gets the parser's error text.
Check Parse(const QString &text, QJsonObject &call, QString *parserError = nullptr);

// One call taken apart, as its handler receives it.
struct Call
{
    QString method; // empty when "method" is no text
    int id = 0; // 0 when "id" is no integer in range
    bool async = false; // false when "async" is no boolean
    QJsonValue params; // as sent: an object, or an array for the array-valued calls
};

// Takes the four members out of a checked call object.
Call Take(QJsonObject &call);

// An integer member as the page protocol reads it: the value when it is an integral number
// within the range of int, otherwise 0.
int IntOf(const QJsonValue &value);
// The text form of a member that the page sends as a number or as text; empty for other types.
QString TextFormOf(const QJsonValue &value);

// The readers of a call's parameters; a member that is missing or of another type reads as the
// fallback (for IntOf as 0), never as a converted value.
QString TextOf(const QJsonObject &params, const char *name, const QString &fallback = QString());
int IntOf(const QJsonObject &params, const char *name);
// An integer within [low, high]; anything else (out of range, fractional, no number) is the fallback.
int IntIn(const QJsonObject &params, const char *name, int low, int high, int fallback);
// A pixel coordinate of a rectangle the page places a view by: an integer within +-2^20, else 0.
int CoordinateOf(const QJsonObject &params, const char *name);
// A finite number (page coordinates may be fractional); anything else is the fallback.
double NumberOf(const QJsonObject &params, const char *name, double fallback = 0);
bool BoolOf(const QJsonObject &params, const char *name, bool fallback = false);
QJsonObject ObjectOf(const QJsonObject &params, const char *name);

// The "module" member that routes a call, read with IntOf from the call's parameters (an array
// or any other value reads as 0).
int ModuleOf(const Call &call);
// The call's parameters as an object, without its "module" member.
QJsonObject ParamsWithoutModule(const Call &call);

} // namespace PageCall
