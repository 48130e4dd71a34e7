/*
 * Tells how many bytes the volume holding a path has free, available or in total, each from a
 * fresh statvfs call. The path need not exist yet: its nearest existing parent is asked instead.
 * An empty path or a failed query gives -1.
 */
#include "platform/DiskSpace.h"

#include <QDir>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace platform {

namespace {

// The path itself, or the nearest parent that exists.
QString ExistingPath(const QString &path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(current)) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        // For "/data/a/b" with only "/data" present, this climbs to "/data/a", then "/data".
        current = parent;
    }
    return current;
}

bool Ask(const QString &path, struct statvfs *volume)
{
    if (path.isEmpty())
        return false;
    return statvfs(QFile::encodeName(ExistingPath(path)).constData(), volume) == 0;
}

} // namespace

qint64 VolumeFreeBytes(const QString &path)
{
    struct statvfs volume
    {
    };
    if (!Ask(path, &volume))
        return -1;
    // Counts blocks reserved for the superuser too; VolumeBytesAvailable leaves them out.
    return qint64(volume.f_bfree) * qint64(volume.f_frsize);
}

qint64 VolumeBytesAvailable(const QString &path)
{
    struct statvfs volume
    {
    };
    if (!Ask(path, &volume))
        return -1;
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

qint64 VolumeTotalBytes(const QString &path)
{
    struct statvfs volume
    {
    };
    if (!Ask(path, &volume))
        return -1;
    return qint64(volume.f_blocks) * qint64(volume.f_frsize);
}

} // namespace platform
