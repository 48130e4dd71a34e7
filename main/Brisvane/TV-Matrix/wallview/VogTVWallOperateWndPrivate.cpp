/*
 * Hands out a view only while its own mode is set, so one that still exists after a mode change is
 * not addressed, and QPointer turns a deleted one into null.
 */
#include "TV-Matrix/wallview/VogTVWallOperateWndPrivate.h"

#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"

namespace UICommonMdl {

VogTVWallOperateWndPrivate::VogTVWallOperateWndPrivate(VogTVWallOperateWnd *facade)
    : QObject(facade)
    , q(facade)
{
}

VogTVWallNormalWnd *VogTVWallOperateWndPrivate::NormalView() const
{
    return viewMode == 0 ? normalView.data() : nullptr;
}

VogTVWallDisplayWnd *VogTVWallOperateWndPrivate::DisplayView() const
{
    return viewMode == 1 ? displayView.data() : nullptr;
}

} // namespace UICommonMdl
