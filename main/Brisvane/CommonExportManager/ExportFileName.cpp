#include "CommonExportManager/ExportFileName.h"

#include <QFile>

QString ExportFileName::Numbered(const QString &path, int n)
{
    if (n <= 0)
        return path;
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= nameStart)
        dot = path.size();
    return path.left(dot) + QStringLiteral("(%1)").arg(n) + path.mid(dot);
}

bool ExportFileName::CreateUnique(QFile &file, const QString &path)
{
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString candidate = Numbered(path, n);
        if (QFile::exists(candidate))
            continue;
        file.setFileName(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // Taken in between by someone else: the next number. Anything else will not get better.
        if (!QFile::exists(candidate))
            return false;
    }
    return false;
}
