#pragma once

#include <QString>

// Names and ids that a page hands over and that end up in a local file path. The page is not
// trusted with the file system: whatever it sends, the file lands inside the folder meant for it.
class SafePath
{
public:
    // The text made into a single file name: path separators, drive colons, the other characters
    // Windows refuses in names (* ? " < > |) and control characters become "_"; runs of dots
    // shrink to one, leading and trailing dots and blanks go, and a device name of Windows (CON,
    // NUL, COM1, ...) gets a leading "_". An ordinary name comes back unchanged; a name with
    // nothing usable left comes back empty.
    static QString SafeFileName(const QString &name);

    // The last path component of the text (after its last "/" or "\\") reduced by SafeFileName:
    // "../../a.zip" gives "a.zip". Empty when nothing usable is left.
    static QString LastFileName(const QString &name);

    // Whether the path, cleaned, lies strictly inside the folder (not the folder itself).
    static bool IsInside(const QString &folder, const QString &path);

    // folder + "/" + the name reduced by SafeFileName; empty when nothing usable is left of the
    // name or the result would not lie inside the folder.
    static QString JoinInside(const QString &folder, const QString &name);
};
