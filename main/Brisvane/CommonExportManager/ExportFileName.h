#pragma once

#include <QString>

// Export files never replace one that is there: a clashing name gets "(n)", the lowest n that
// is free. The marker goes before the file's extension ("report(1).xlsx"), or at the end of a
// name that has none ("report(1)"); a dot in a folder name or a leading dot is no extension.
class ExportFileName
{
public:
    // The path with the marker n (n >= 1); the path itself for n = 0.
    static QString Numbered(const QString &path, int n);

    // Moves the finished file at 'from' (in the same folder) to the path, or to the first numbered
    // path where nothing is; the name taken goes into 'placed'. Taking the name is the check, so
    // two exports at once never share one and a file that comes meanwhile stays. False, with the
    // reason in the error, when the file could not be moved or every name up to kMaxNumber is
    // taken; the file at 'from' then stays where it is.
    static bool Place(const QString &from, const QString &path, QString *placed, QString *error);

    static constexpr int kMaxNumber = 9999;
};
