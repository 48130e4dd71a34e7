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

} // namespace PageCall
