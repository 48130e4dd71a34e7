#pragma once

#include <QString>
#include <QVariant>

class QSettings;

// How the client's INI files spell their values. Both settings files share these rules, so a
// hand-edited "FALSE" or "0" means the same everywhere.
class IniValue
{
public:
    // Empty, "0" and "false" (any letter case) are false; every other text is true, blanks
    // included (" false" is true).
    static bool ToFlag(const QVariant &value);
    // A decimal number; a text that is no number reads as 0.
    static int ToInt(const QVariant &value);
    // A decimal fraction; a text that is no number reads as 0.
    static double ToDouble(const QVariant &value);
    // The text as written; a value the settings class split at commas is joined again.
    static QString ToText(const QVariant &value);
    // The client writes truth values as "true" and "false".
    static QString FlagText(bool flag);
    // Qt's settings writer encodes a file one UTF-16 unit at a time and so drops every character
    // beyond the basic plane (an emoji in a folder name, say). When a key or value of the settings
    // holds one, the file is written with the format's escapes instead, which its reader decodes
    // whatever the codec; other files keep their codec. Called after the last change, before the
    // settings object writes.
    static void KeepBeyondBasicPlane(QSettings &settings);
};
