#pragma once

#include <QMetaType>

// What a pane reports to its view with sgnChildActive, and the payload each kind carries.
enum SmartWnd_ActiveType
{
    SmartWnd_Press = 0, // int 0
    SmartWnd_Click = 1, // QPoint, surface coordinates
    SmartWnd_DoubleClick = 2, // QPoint, surface coordinates
    SmartWnd_Wheel = 8, // int, wheel steps
    SmartWnd_RangeSelected = 9, // QRect, the drag rectangle
    SmartWnd_ToolClose = 10, // int 0
    SmartWnd_ToolInstantReplay = 11, // int, check state
    SmartWnd_ToolRecord = 12, // int 0
    SmartWnd_ToolDownload = 13, // int 0
    SmartWnd_PlayButton = 100, // bool, the button's new toggle state
    SmartWnd_RangeMoving = 1024, // QRect, the drag rectangle
};

// The pane context menu's actions, and the bits of a pane's menu mask.
enum Video_MenuType_t
{
    Video_Menu_Disabled = 0x40, // mask bit only: no menu at all
    Video_Menu_CloseVideo = 0x400,
    Video_Menu_CloseAll = 0x2000,
    Video_Menu_VideoAdjust = 0x4000,
    Video_Menu_PlaySync = 0x10000,
    Video_Menu_Replay = 0x200000,
};

// A 3D-positioning request drawn on a pane, handed to the PTZ subsystem. Centre in units of
// 1/16384 of the pane from its centre, corners in units of 1/8192 of the pane.
struct PTZ3DLocationParam
{
    PTZ3DLocationParam();

    int nCenterX = 0;
    int nCenterY = 0;
    int nZoom = 0;
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
};

Q_DECLARE_METATYPE(SmartWnd_ActiveType)
Q_DECLARE_METATYPE(Video_MenuType_t)
Q_DECLARE_METATYPE(PTZ3DLocationParam)
