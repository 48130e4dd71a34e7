#pragma once

#include <QSettings>
#include <QString>

// What the settings classes check in their files before they trust them. A file that cannot be used, and a
// path-like value that would lead outside where it belongs, leave the built-in default in place and one line that
// says why (start-up writes those lines to the log, or to the console when the file log is off).
class SettingsFileCheck
{
public:
    // Why the file cannot be used: it cannot be read, holds binary data or is no INI text. Empty for a usable file
    // and for a missing one (a missing file simply means the defaults).
    static QString FileFault(const QString &fileName, QSettings::Status status);

    // "settings file[<file>] <fault>; the built-in defaults apply"
    static QString FileFaultLine(const QString &fileName, const QString &fault);

    // "settings file[<file>] <key> value[<value>] <why>; <default> applies"
    static QString ValueFaultLine(
        const QString &fileName, const QString &key, const QString &value, const QString &why, const QString &fallback);

    // A name used as one folder of a path (the program name, the skin folder, the language): no separators, no
    // "." or "..", nothing a file name may not hold.
    static bool IsSingleFolderName(const QString &name);

    // An absolute path, or a relative one that stays inside the folder it is taken against (the program folder).
    static bool StaysInsideWhenRelative(const QString &path);
};
