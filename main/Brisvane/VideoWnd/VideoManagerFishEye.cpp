// Fish-eye dewarping of the active pane: the mount and show mode the panel asks for go to the
// pane's player, and the panel hears what the pane uses.

#include "VideoWnd/VideoManager.h"

#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"

int VideoManager::SetFishEyeParams(int wndID, int mount, int mode)
{
    PlayWnd *wnd = GetPlayWnd(wndID);
    if (!wnd || !HasPaneRecord(wndID))
        return -1;
    PlayWndInfo &info = PaneRecord(wndID);
    if (!info.pVideoPlay || info.pVideoPlay->GetVideoState() != 3)
        return -1;
    Fluxar::Subordinate_CamConfigParam_Base config;
    config.nWidth = m_fishSubCamConfig[0];
    config.nHeight = m_fishSubCamConfig[1];
    config.nMargin = m_fishSubCamConfig[2];
    config.nZoom = m_fishSubCamConfig[3];
    const QSize surface = wnd->GetVideoSize();
    // The library takes the record's three lens values second, third, first.
    const bool applied = info.pVideoPlay->SetFisheyeParams(mount, mode, surface.width(), surface.height(), info.lens[1],
        info.lens[2], info.lens[0], info.lensExtra[0], info.lensExtra[1], &config);
    if (!applied)
        return 0;
    info.fishMountMode = mount;
    info.fishShowMode = mode;
    emit sgnSetCurWndFishModel(mount, mode);
    return 1;
}
