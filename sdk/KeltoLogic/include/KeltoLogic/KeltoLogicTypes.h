#pragma once

// Records of the logic modules. Texts are 8-bit strings holding UTF-8; ids are 64-bit; sets of
// ids ascend.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace KeltoLogic {

// Device types of the organisation module.
enum DeviceType
{
    DEVICE_TYPE_UNKNOWN = 0, // not learned yet: a device added by address before its first login
    DEVICE_TYPE_CAMERA = 1,
    DEVICE_TYPE_RECORDER = 2,
    DEVICE_TYPE_NVD = 7,
    DEVICE_TYPE_MATRIX = 8,
    DEVICE_TYPE_BIG_SCREEN = 9,
    DEVICE_TYPE_DOOR_STATION = 10,
    DEVICE_TYPE_PC_RECORDER = 14,
};

// Channel kinds.
enum ChannelKind
{
    CHANNEL_KIND_VIDEO = 1,
    CHANNEL_KIND_DECODER_OUTPUT = 2,
    CHANNEL_KIND_ALARM_INPUT = 3,
    CHANNEL_KIND_ALARM_OUTPUT = 4,
    CHANNEL_KIND_INDOOR_MONITOR = 5,
    CHANNEL_KIND_DOOR = 6,
};

struct GroupInfo_t
{
    std::int64_t iId = -1;
    std::int64_t iParentId = -1; // -1: a top group
    std::string strName;
    std::set<std::int64_t> setChildGroupIds;
    std::set<std::int64_t> setDeviceIds;
    std::set<std::int64_t> setEmapIds;
};

struct RegionInfo_t
{
    std::int64_t iId = -1;
    std::int64_t iParentId = -1; // -1: a top region
    std::string strName;
    std::set<std::int64_t> setChildRegionIds;
    std::set<std::int64_t> setChannelIds;
    std::set<std::int64_t> setEmapIds;
};

struct DeviceInfo_t
{
    std::int64_t iId = -1;
    std::string strName;
    std::string strAddress;
    int iPort = 0;
    std::string strUserName;
    std::string strPassword;
    int iProtocol = 1; // how the library talks to the device: 1 its own protocol
    int iCategory = 0; // 0 a device reached by address and port
    std::int64_t iGroupId = -1;
    int iType = DEVICE_TYPE_UNKNOWN;
    std::set<std::int64_t> setChannelIds;
};

struct ChannelInfo_t
{
    std::int64_t iId = -1;
    std::int64_t iDeviceId = -1;
    std::string strName;
    int iNumber = 0; // from 0, per kind
    int iKind = CHANNEL_KIND_VIDEO;
    std::int64_t iRegionId = -1;
};

struct EmapInfo_t
{
    std::int64_t iId = -1;
    std::int64_t iParentId = -1; // -1: the map lies directly in its group
    std::int64_t iGroupId = -1;
    std::int64_t iRegionId = -1;
    std::string strName;
    std::string strPicture; // the map's picture file
    std::string strRemark;
    std::set<std::int64_t> setChildEmapIds;
};

// One decoder output bound to a wall screen.
struct VideoWallMember_t
{
    std::string strName;
    int iNumber = -1;
};

// One screen of a wall: a block of grid cells made of physical screens of one unit size.
struct VideoWallScreen_t
{
    std::string strId; // given by the decoder; empty in a new wall
    std::string strName;
    int iUnitHeight = 1; // one physical screen, in grid cells
    int iUnitWidth = 1;
    int iLeft = 0; // inclusive grid cells
    int iTop = 0;
    int iRight = 0;
    int iBottom = 0;
    std::vector<VideoWallMember_t> vecMembers;
};

struct VideoWallSingleWall_t
{
    std::int64_t iDeviceId = -1;
    bool bFlag = false;
    int iWallId = -1; // given by the decoder when the wall is added
    bool bEnabled = true;
    std::string strName;
    int iReserved1 = 0;
    int iReserved2 = 0;
    std::vector<VideoWallScreen_t> vecScreens;
};

// A window's rectangle in the 0..8192 space of its screen (right and bottom are edges).
struct VideoWallRect_t
{
    int iLeft = 0;
    int iTop = 0;
    int iRight = 0;
    int iBottom = 0;
};

// A channel bound to a decoding window. The account (user name and password, or the platform's
// credential in both) goes to the decoder only: the decoder's answers carry it empty.
struct VideoWallSource_t
{
    static constexpr int kDeviceIdSize = 64;

    bool bValid = false; // false: no source
    std::string strHost; // the platform's host, without its scheme
    int iChannel = 0;
    int iChannelIndex = -1; // the channel's second number; -1: none
    int iStreamType = 0; // 0 main, 1 and 2 assist, 5 preview
    int iStayTime = 10; // seconds in a tour
    std::string strDevName; // the channel's name (UTF-8)
    std::string strDeviceId;
    std::string strUserName;
    std::string strPassword;
    int iParam1 = 0; // the client sends 1
    int iParam2 = 0; // the client sends 2
    char szDeviceId[kDeviceIdSize] = {}; // the device id again, zero-terminated, cut to the field
};

// A decoding window of a screen with what it shows.
struct VideoWallWindow_t
{
    int iWindowId = -1;
    int iZOrder = 0; // the larger one lies above
    VideoWallRect_t stuRect;
    VideoWallSource_t stuSource;
};

// One screen of a wall's current scene.
struct VideoWallScene_t
{
    std::string strScreenId;
    bool bOperable = false; // windows laid out freely (split mode 2000)
    std::vector<VideoWallWindow_t> vecWindows;
};

struct VideoWallZOrder_t
{
    int iWindowId = -1;
    int iZOrder = 0;
};

struct VideoWallLayoutStatus_t
{
    int iWallId = -1;
    bool bEnabled = false;
};

struct VideoWallAudio_t
{
    int iWindowId = -1;
    bool bEnabled = false;
};

// Access control: one door of a sub-controller.
struct SubControllerDoor_t
{
    int iDoorNumber = 0;
    int iReserved = 0;
    std::vector<std::string> vecNumbers; // decimal number texts (its readers)
};

struct SubControllerInfo_t
{
    int iIndex = 0;
    std::string strName; // local code page
    int iFlag = 0;
    std::string strText2; // Latin-1
    std::string strText3; // Latin-1
    std::vector<SubControllerDoor_t> vecDoors;
};

struct SubControllerState_t
{
    int iIndex = 0;
    int iState = 0; // 1 online
};

} // namespace KeltoLogic
