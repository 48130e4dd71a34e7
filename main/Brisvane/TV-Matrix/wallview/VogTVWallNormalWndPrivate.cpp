/*
 * Translates between a screen's index and its object through one shared list, so both results hold
 * only until that list changes.
 */
#include "TV-Matrix/wallview/VogTVWallNormalWndPrivate.h"

#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"

namespace UICommonMdl {

VogTVWallNormalWndPrivate::VogTVWallNormalWndPrivate(VogTVWallNormalWnd *view)
    : QObject(view)
    , q(view)
{
}

VogTVWallNormalScreen *VogTVWallNormalWndPrivate::Screen(int index) const
{
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

int VogTVWallNormalWndPrivate::IndexOf(const QObject *screen) const
{
    for (int index = 0; index < screens.size(); ++index) {
        // The comparison is by address only, so an object that is not a listed screen ends in -1.
        if (static_cast<const QObject *>(screens.at(index)) == screen)
            return index;
    }
    return -1;
}

} // namespace UICommonMdl
