#pragma once

#include "TV-Matrix/wallview/WallDisplayPlacement.h"

#include <QObject>
#include <QPointer>

namespace UICommonMdl {

class VogTVWallDisplayEagleEye;
class VogTVWallDisplayWnd;
class VogTVWallNormalWnd;
class VogTVWallOperateWnd;

// What the wall view facade keeps: its view mode, the view of mode 0 and the view of mode 1 with
// its overview map (each null until its mode is chosen), and where the view of mode 1 lies.
class VogTVWallOperateWndPrivate : public QObject
{
    Q_OBJECT
public:
    explicit VogTVWallOperateWndPrivate(VogTVWallOperateWnd *facade);

    // The view the operations go to in mode 0; null in any other mode and before it exists.
    VogTVWallNormalWnd *NormalView() const;
    // The view the operations go to in mode 1.
    VogTVWallDisplayWnd *DisplayView() const;

    VogTVWallOperateWnd *q = nullptr;
    QPointer<VogTVWallNormalWnd> normalView;
    QPointer<VogTVWallDisplayWnd> displayView;
    QPointer<VogTVWallDisplayEagleEye> eagleEye;
    WallDisplayPlacement placement;
    int viewMode = 0;
};

} // namespace UICommonMdl
