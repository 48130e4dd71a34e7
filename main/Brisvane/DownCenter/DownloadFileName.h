#pragma once

#include <QDateTime>
#include <QString>

// The name under which a recording is saved in the download folder: shop, channel, begin and end,
// "%1_%2_%3_%4.mp4". Shop and channel names come from the platform and may hold anything, so they
// are cleaned until the name is one plain file inside the folder.
class DownloadFileName
{
public:
    // Without the characters Windows refuses in a file name (":*?<>|", double quote, backslash),
    // without "/", without control characters and without leading dots.
    static QString CleanName(const QString &name);
    // "%04d%02d%02d%02d%02d%02d" of the local time: year, month, day, hour, minute, second.
    static QString CompactTime(const QDateTime &time);
    // Shop and channel are cleaned here; the placeholders are filled in one pass, so a name that
    // holds "%2" stays as it is.
    static QString Make(
        const QString &shopName, const QString &channelName, const QDateTime &begin, const QDateTime &end);
};
