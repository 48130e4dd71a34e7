/*
 * Builds numbered variants of a path and tries them in turn through platform::MoveFile, letting
 * the move itself decide whether a name is free.
 */
#include "CommonExportManager/ExportFileName.h"

#include "platform/MoveFile.h"

QString ExportFileName::Numbered(const QString &path, int n)
{
    if (n <= 0)
        return path;
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    int dot = path.lastIndexOf(QLatin1Char('.'));
    // For "/a.b/report" the last dot (2) lies before nameStart (5), and for "/a/.cfg" both are 3,
    // so the marker goes to the end.
    if (dot <= nameStart)
        dot = path.size();
    return path.left(dot) + QStringLiteral("(%1)").arg(n) + path.mid(dot);
}

bool ExportFileName::Place(const QString &from, const QString &path, QString *placed, QString *error)
{
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString candidate = Numbered(path, n);
        switch (platform::MoveFile(from, candidate, false, error)) {
        case platform::MoveResult::Moved:
            if (placed)
                *placed = candidate;
            return true;
        case platform::MoveResult::Taken:
            continue;
        case platform::MoveResult::Failed:
            return false;
        }
    }
    if (error)
        *error = QStringLiteral("every name is taken");
    return false;
}
