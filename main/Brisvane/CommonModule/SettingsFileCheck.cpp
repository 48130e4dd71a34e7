#include "CommonModule/SettingsFileCheck.h"
#include "CommonModule/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Settings files are a few kilobytes; a look at the start finds a binary file.
const qint64 kInspectedBytes = 1 << 20;
} // namespace

QString SettingsFileCheck::FileFault(const QString &fileName, QSettings::Status status)
{
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (info.isDir())
        return QStringLiteral("is a folder");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    if (file.read(kInspectedBytes).contains('\0'))
        return QStringLiteral("holds binary data");
    if (status == QSettings::AccessError)
        return QStringLiteral("cannot be read");
    if (status == QSettings::FormatError)
        return QStringLiteral("is no valid INI text");
    return QString();
}

QString SettingsFileCheck::FileFaultLine(const QString &fileName, const QString &fault)
{
    return QStringLiteral("settings file[%1] %2; the built-in defaults apply").arg(fileName, fault);
}

QString SettingsFileCheck::ValueFaultLine(
    const QString &fileName, const QString &key, const QString &value, const QString &why, const QString &fallback)
{
    return QStringLiteral("settings file[%1] %2 value[%3] %4; %5 applies")
        .arg(fileName, key, value, why, fallback.isEmpty() ? QStringLiteral("the default") : fallback);
}

bool SettingsFileCheck::IsSingleFolderName(const QString &name)
{
    return !name.isEmpty() && SafePath::SafeFileName(name) == name;
}

bool SettingsFileCheck::StaysInsideWhenRelative(const QString &path)
{
    const QString native = QDir::fromNativeSeparators(path);
    if (native.isEmpty() || QDir::isAbsolutePath(native))
        return true;
    const QString cleaned = QDir::cleanPath(native);
    return cleaned != QLatin1String("..") && !cleaned.startsWith(QLatin1String("../"));
}
