/*
 * Makes the names of the inspection's files, checks paths against the same form and empties a
 * folder of such files. One pattern decides in both ClientFilePath and EmptyFolder which files
 * count, so a change to NewFileName must keep its names matching it.
 */
#include "VideoInspectShop/InspectShopFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QRegularExpression &ClientNamePattern()
{
    // Hexadecimal digits are matched in lower case, as QUuid writes them. A name ending in ".png"
    // or ".JPG" does not match.
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}_"
        "[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.(jpg|mp4)$"));
    return pattern;
}

} // namespace

QString InspectShopFiles::NewFileName(const QString &extension)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + extension;
}

bool InspectShopFiles::IsClientFileName(const QString &name) { return ClientNamePattern().match(name).hasMatch(); }

QString InspectShopFiles::ClientFilePath(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return QString();
    // canonicalFilePath() gives an empty string for a path that does not exist, hence the test
    // below.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonical.isEmpty())
        return QString();
    // The folder is compared after links are resolved, so a link inside it that leads elsewhere is
    // refused.
    const QFileInfo resolved(canonical);
    if (!resolved.isFile() || resolved.absolutePath() != canonicalFolder || !IsClientFileName(resolved.fileName()))
        return QString();
    return canonical;
}

int InspectShopFiles::EmptyFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    const QDir dir(folder);
    int deleted = 0;
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Readable | QDir::Writable, QDir::Name)) {
        if (IsClientFileName(file.fileName()) && QFile::remove(dir.filePath(file.fileName())))
            ++deleted;
    }
    return deleted;
}
