/*
 * Turns shop, channel and times into one file name. Make cleans both names, writes each time as 14
 * digits and joins the four parts with underscores.
 */
#include "DownCenter/DownloadFileName.h"

#include <QRegularExpression>

QString DownloadFileName::CleanName(const QString &name)
{
    static const QRegularExpression refused(QStringLiteral("[:*?<>|]"));
    static const QRegularExpression control(QStringLiteral("\\p{Cc}"));
    QString cleaned = name;
    cleaned.remove(refused);
    cleaned.remove(QLatin1Char('"'));
    cleaned.remove(QLatin1Char('\\'));
    cleaned.remove(QLatin1Char('/'));
    // All removals come before the dots are counted, since they can bring a dot to the front:
    // "/..cam" becomes "..cam" here and then "cam". A name of nothing but dots ends up empty.
    cleaned.remove(control);
    // A name may not start the file as a hidden file or a way up out of the folder.
    int dots = 0;
    while (dots < cleaned.size() && cleaned.at(dots) == QLatin1Char('.'))
        ++dots;
    return cleaned.mid(dots);
}

QString DownloadFileName::CompactTime(const QDateTime &time)
{
    const QDate day = time.date();
    const QTime clock = time.time();
    return QString::asprintf(
        "%04d%02d%02d%02d%02d%02d", day.year(), day.month(), day.day(), clock.hour(), clock.minute(), clock.second());
}

QString DownloadFileName::Make(
    const QString &shopName, const QString &channelName, const QDateTime &begin, const QDateTime &end)
{
    return QStringLiteral("%1_%2_%3_%4.mp4")
        .arg(CleanName(shopName), CleanName(channelName), CompactTime(begin), CompactTime(end));
}
