#pragma once

// Plain records and enumerations exchanged with the media library.

#include <cstdint>
#include <string>

namespace Fluxar {

// A native window: the X window id on this system (what QWidget::winId gives), 0 for none.
using WindowHandle = std::uintptr_t;

// A rectangle in picture pixels; right and bottom are exclusive.
struct RECT
{
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

// States a player goes through (GetVideoState).
enum Video_State_e
{
    Video_State_Idle = 0,
    Video_State_Opening = 1,
    Video_State_Playing = 3,
    Video_State_PreOpened = 5,
};

// How a player is used (CreateVideoPlay).
enum EnumPlayMode
{
    PlayMode_Live = 0,
    PlayMode_Playback = 1,
};

// Picture formats of SnapShot.
enum PictureFormat_e
{
    PictureFormat_Jpeg = 1,
    PictureFormat_Bmp = 6,
};

// Dewarping kinds of StartFisheyeEx.
enum Fish_Type_e
{
    Fish_Type_None = 0,
    Fish_Type_Software = 1,
};

// Kinds of Param notifications.
enum NotifyType_e
{
    Notify_LiveStatus = 0,
    Notify_LiveClosed = 1,
    Notify_PlaybackStatus = 2,
    Notify_PlaybackEnd = 3,
    Notify_PlaybackClosed = 13, // the library closed the playback (its source went away)
    Notify_EncodingChange = 15,
};

// States of a type-0 (live) or type-2 (playback) notification.
enum NotifyState_e
{
    NotifyState_Playing = 3,
    NotifyState_OpenFailed = 4,
    NotifyState_PreOpened = 5,
    NotifyState_PreOpenFailed = 6,
};

// Kinds of MediaParam answers.
enum MediaType_e
{
    Media_RecordQuery = 1,
    Media_DeviceTunnel = 4, // GetNetSdkP2pPort: the device tunnel of a function module
    Media_WebTunnel = 5, // GetWebP2pPort: the tunnel to the device's web page
    Media_RecordBitmap = 7,
    Media_FrameReverseModified = 101,
    Media_FrameReverseStatus = 102,
    Media_DeviceInfo = 110,
    Media_DeviceInfoForWeb = 111, // GetDeviceInfo request type 1
    Media_DeviceInfoForSettings = 112, // GetDeviceInfo request type 2
};

// A record query (QueryRecord).
struct RecordParam
{
    int nWndId = 0; // pane index, passed back with the answer
    int nRecordSource = 0; // 0 device, 1 cloud
    std::string strDeviceId;
    std::string strBeginTime; // "yyyy-MM-dd HH:mm:ss", local time
    std::string strEndTime;
    std::string strToken; // consumer-cloud token
    int nChannel = 0;
    int nReserved1 = 0;
    int nReserved2 = 0;
    int nQueryKind = 0; // the caller's search purpose, passed back as the answer's action
    int nQueryTime = 0; // epoch seconds, passed back as the answer's anchor time
    int nReserved3 = 0;
    int nQueryMode = 1; // the caller's search tag, passed back as the answer's requester code
    int nAccessSource = 0; // the pane's access source
    int nSequence = -1; // passed back as the answer's sequence number
};

// The overlay text a player asks of its text callback, once per frame and kind.
struct PlayWndDrawFuncParam
{
    int kind = 0; // set by the library: 1 recording time, 2 stream information
    bool show = false;
    int width = 0; // window width
    int size = 0; // text size in pixels
    std::string text; // lines separated by '\n'
    int c1 = 0; // text height in pixels on a 600-pixel-high picture (scaled with the picture)
    int c2 = 0; // red
    int c3 = 0; // green
    int c4 = 0; // blue
};

// Sub-camera configuration of a fish-eye view.
struct Subordinate_CamConfigParam_Base
{
    int nWidth = 280;
    int nHeight = 280;
    int nMargin = 20;
    int nZoom = 100;
};

// A consumer-cloud PTZ request (PtzControlDll::PtzControl).
struct PtzParam
{
    std::string deviceId;
    std::string token;
    std::string operation; // "move"
    int channel = 0;
    double x = 0; // horizontal speed; positive turns right
    double y = 0; // vertical speed; positive turns up
    double zoom = 1.0;
    std::string duration; // milliseconds, decimal text
};

// A consumer-cloud lens request (PtzControlDll::PtzMoveControl).
struct PtzMoveParam
{
    std::string deviceId;
    std::string token;
    int channel = 0;
    int duration = 100; // milliseconds the lens keeps moving without a stop
    int operation = 10; // 8 zoom in, 9 zoom out, 10 stop
};

// A consumer-cloud go-to-preset request (PtzControlDll::PtzPrepointLocation).
struct PtzPrepointLocationParam
{
    std::string deviceId;
    std::string token;
    int channel = 0;
    std::string presetIndex; // the preset number, decimal text
    int accessSource = 0;
};

// A consumer-cloud 3D-positioning request: two corners in a 0..8192 space of the picture.
struct Ptz3DLocateParam
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string deviceId;
    std::string token;
    int channel = 0;
};

// Answer to a consumer-cloud PTZ request (IPtzControlObserver).
struct PtzControlParam
{
    int result = -1; // 0 done, -1 failed
    int kind = 0; // 0 move, 2 zoom, 3 3D positioning, 4 go to preset, 5..7 cruise
    std::string strErrorCode; // on failure
    std::string strDeviceId;
    std::string strOperation;
};

// State of a device's P2P tunnel (GetDevP2pPort).
struct PortState
{
    int port = 0;
    int state = 0; // 0 or 1 no tunnel, 2 not ready, otherwise usable when port > 0
};

// Per-frame callbacks of a player, called on the player's thread.
using DrawCallback = void (*)(int handle, void *deviceContext, void *reserved, void *user);
using DrawTextCallback = void (*)(int handle, WindowHandle window, PlayWndDrawFuncParam &param, void *user);
using PosInfoCallback = void (*)(void *userData, void *user, const char *text, int length);

} // namespace Fluxar
