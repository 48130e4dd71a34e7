#pragma once

#include <QString>

class QFile;

// Export files never replace one that is there: a clashing name gets "(n)", the lowest n that
// is free. The marker goes before the file's extension ("report(1).xlsx"), or at the end of a
// name that has none ("report(1)"); a dot in a folder name or a leading dot is no extension.
class ExportFileName
{
public:
    // The path with the marker n (n >= 1); the path itself for n = 0.
    static QString Numbered(const QString &path, int n);

    // Creates the file at the path, or at the first numbered path that does not exist yet, and
    // opens it for writing; the file object names the one made. Creating is the check, so two
    // exports at once never share a name. False when none could be made (after kMaxNumber).
    static bool CreateUnique(QFile &file, const QString &path);

    static constexpr int kMaxNumber = 9999;
};
