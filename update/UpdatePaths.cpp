/*
 * Derives the names and paths an update package uses and prepares its unpack folder. Apart from
 * MakeUnpackDir, which deletes and creates folders, and FindFirstExe, which lists one, the
 * functions only build or test strings. The program folder must already be the current directory,
 * because the paths are built from it on each call.
 */
#include "UpdatePaths.h"

#include "VogGUI/VogDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Update {

QString GetPackageName(const QString &url)
{
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    QString name = url.mid(slash + 1);
    // A leading dot is kept, so ".1.zip" comes back whole and IsUsablePackageName refuses it; an
    // address ending in "/" gives an empty name, refused as well.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

bool IsUsablePackageName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\'));
}

QString GetDownloadDir()
{
    return VogGUI::VogDir::GetCurrentPath() + QLatin1String("/UpdateDownload");
}

QString GetPackagePath(const QString &name, const QString &extension)
{
    return QStringLiteral("%1/%2.%3").arg(GetDownloadDir(), name, extension);
}

QString GetPackageDir(const QString &name)
{
    return QStringLiteral("%1/%2").arg(VogGUI::VogDir::GetCurrentPath(), name);
}

QString MakeUnpackDir()
{
    const QString current = VogGUI::VogDir::GetCurrentPath();
    // System and Hidden also bring in broken links and hidden entries, which a plain listing would
    // leave behind.
    const QFileInfoList earlier = QDir(current).entryInfoList({ QStringLiteral("UpdatePackage-*") },
        QDir::Dirs | QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : earlier) {
        // A link is removed itself, never what it points at.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.filePath());
        else
            QDir(entry.filePath()).removeRecursively();
    }
    QTemporaryDir fresh(current + QStringLiteral("/UpdatePackage-XXXXXX"));
    if (!fresh.isValid())
        return QString();
    // QTemporaryDir deletes its folder when destroyed, so without this the returned path would no
    // longer exist. The next call removes the folder instead.
    fresh.setAutoRemove(false);
    return fresh.path();
}

QString GetInstallerPath(const QString &a, const QString &b, bool directInstaller)
{
    if (directInstaller)
        return QStringLiteral("%1/UpdateDownload/%2.exe").arg(a, b);
    return QStringLiteral("%1/%2").arg(GetPackageDir(a), b);
}

QString FindFirstExe(const QString &folder)
{
    const QStringList found
        = QDir(folder).entryList({ QStringLiteral("*.exe") }, QDir::Files | QDir::Hidden, QDir::Name);
    return found.isEmpty() ? QString() : found.first();
}

} // namespace Update
