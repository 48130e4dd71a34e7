#pragma once

#include <QString>

// Where local recordings and snapshots go: root/yyyyMMdd/shop/channel/channel_time.ext, the shop
// and channel names coming from the page and made safe as single folder levels.
class LocalMediaPaths
{
public:
    // A name as one folder or file name level: no separators, no control or reserved characters,
    // no leading dots (so never "." or ".."), trimmed; may come out empty.
    static QString SafeNameLevel(const QString &name);
    // Creates root/yyyyMMdd/shop/channel (an empty name leaves its level out) and logs the level
    // that could not be made; empty on failure or when the folder would leave the root.
    static QString MakeDatedFolder(const QString &root, const QString &shopName, const QString &channelName);
    // channel_yyyy-MM-dd_hh-mm-ss followed by the suffix (".mp4", ".jpg").
    static QString TimedFileName(const QString &channelName, const char *suffix);
    // The "tmp" folder of the program folder (the working folder the client moves to at start),
    // where the stills of panes go: the cover of a replaced stream, the picture of an alarm.
    static QString PaneStillFolder();
};
