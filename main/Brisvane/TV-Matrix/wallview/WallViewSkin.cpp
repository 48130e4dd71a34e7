/*
 * Loads skin pictures through Qt's application-wide pixmap cache, keyed by path; the two module
 * functions only build that path first.
 */
#include "TV-Matrix/wallview/WallViewSkin.h"

#include "UICommonModule/SkinFiles.h"

#include <QPixmapCache>

namespace UICommonMdl {

QPixmap WallSkinPixmap(const QString &path)
{
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    // A failed load is not cached, so the next call for that path tries again.
    if (pixmap.load(path))
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}

QPixmap WallWindowButtonPixmap(const QString &file)
{
    return WallSkinPixmap(GetSkinFilePath(QStringLiteral("TV-Matrix"), QStringLiteral("TVWallOperateWnd/") + file));
}

QPixmap WallOverviewPixmap(const QString &file)
{
    return WallSkinPixmap(
        GetSkinFilePath(QStringLiteral("UICommonModule"), QStringLiteral("TVWallOperateWnd/") + file));
}

} // namespace UICommonMdl
