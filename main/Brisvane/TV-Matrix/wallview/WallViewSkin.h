#pragma once

// The pictures of the graphics-view wall view in the current skin, read once per path: a wall
// holds hundreds of windows with the same two title buttons.

#include <QPixmap>
#include <QString>

namespace UICommonMdl {

// The picture at that path, or a null picture when it cannot be read.
QPixmap WallSkinPixmap(const QString &path);

// The title-button pictures of a window, under the skin's "TV-Matrix" module.
QPixmap WallWindowButtonPixmap(const QString &file);
// The overview map's pictures, under the skin's "UICommonModule" module.
QPixmap WallOverviewPixmap(const QString &file);

} // namespace UICommonMdl
