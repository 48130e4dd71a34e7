/*
 * Turns names into single path levels and builds the folders and file names of saved media from
 * them. Folder and file name pass the channel name through the same cleaning, so both spell it
 * alike. Nothing is kept between calls; day and time are read from the local clock each time.
 */
#include "VideoWnd/LocalMediaPaths.h"

#include "vbl/DPrintLog.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

QString LocalMediaPaths::SafeNameLevel(const QString &name)
{
    QString safe;
    for (const QChar c : name) {
        // Dropped, not replaced: "A/B" becomes "AB", so two different names can end up the same.
        if (c.unicode() < 0x20 || c == QChar(0x7f) || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        safe += c;
    }
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe;
}

QString LocalMediaPaths::MakeDatedFolder(const QString &root, const QString &shopName, const QString &channelName)
{
    const QString base = QDir::cleanPath(root);
    if (base.isEmpty() || !QDir().mkpath(base))
        return QString();
    QString folder = base;
    const auto descend = [&folder](const QString &level, const char *failure) {
        if (level.isEmpty())
            return true;
        folder += QLatin1Char('/') + level;
        // mkpath also succeeds on a folder that exists, so later calls on the same day reuse the
        // levels.
        if (QDir().mkpath(folder))
            return true;
        VBL_PROGRESS("%s", failure);
        return false;
    };
    if (!descend(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), "Create TimeDir failed!")
        || !descend(SafeNameLevel(shopName), "Create shopNameDir failed!")
        || !descend(SafeNameLevel(channelName), "Create ChannelNamedir failed!"))
        return QString();
    // The names were cleaned; the folder must still lie under the root.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    // The prefix ends in a slash because otherwise "/rec2" would pass as lying under "/rec".
    if (!QDir::cleanPath(folder).startsWith(prefix))
        return QString();
    return folder;
}

QString LocalMediaPaths::TimedFileName(const QString &channelName, const char *suffix)
{
    return SafeNameLevel(channelName) + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QLatin1String(suffix);
}

QString LocalMediaPaths::PaneStillFolder() { return QDir::current().absoluteFilePath(QStringLiteral("tmp")); }
