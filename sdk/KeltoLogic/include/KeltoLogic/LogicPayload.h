#pragma once

// The payload of a LogicMessage, by code. Numbers are written in the machine's own byte order,
// 4 bytes an int, 1 byte a flag; a text is its length (4 bytes) and its bytes. The layouts:
//   1017, 1019  DeviceAnswer_t: name, address, port, connection kind (0: reached by address and port)
//   1035        one flag byte: 1 the map moved to a group, 0 to a region
//   1037        OnlineState_t: online byte, error code (LoginError), attempts left
//   1038        an IDevice pointer, valid during the callback
//   1039        ChannelStatus_t: four ints, channel number, channel kind, old and new status
//   1061        WallAdded_t: wall id, enabled byte
//   1063        WallModified_t: the wall, then its two flag bytes
//   1057..1119  VideoWallAnswer_t (the other answers and events of the TV-wall module): every member
//               in order, the lists as a count and their items; which members an answer fills:
//     1057, 1059  nothing more (the device is the message's id)
//     1060        vecStatus: (wall id, enabled) of every wall of the decoder
//     1062, 1064  iWallId; iValue the wall's enabled flag (1064: as asked)
//     1069, 1086..1089  iWallId; 1086 vecNames, 1087..1089 strName (the scheme)
//     1070        iWallId, vecScenes
//     1071        strScreenId, vecIds (the split modes besides free windows)
//     1072        strScreenId, iValue (the split mode)
//     1073        strScreenId, vecIds (the replaced window ids as asked), vecWindows (first the windows
//                 that reuse the replaced ids, in the order asked, then the new ones)
//     1074        strScreenId, iWindowId
//     1075        strScreenId, iWindowId, stuRect (after a failure: the window's rectangle)
//     1076, 1077  strScreenId, iWindowId, vecOrder (the stacking of every window of the screen)
//     1078, 1117  strScreenId, iWindowId, stuSource
//     1079        strScreenId, iWindowId
//     1080, 1081  strScreenId, iWindowId, vecSources (the window's tour sources)
//     1083, 1095, 1096, 1116  strScreenId, iWindowId, iValue (tour running, work mode, audio)
//     1115        strScreenId, vecAudio
//     1119        iValue: the decoder binds sources with the platform's credential (1) or an account (0)
//   A request that fails still names what it asked for (wall, screen, window).
//   The access-control module's (the device is the message's id):
//   1180        SubControllerName_t: index, name (local code page)
//   1181        the list of SubControllerInfo_t: index, name, flag, second and third texts, doors
//               (door number, second int, the number texts)
//   1182        the list of SubControllerState_t: index, state
//   1188        the sub-controller's index
//   1054        AccessControlEvent_t: kind, then by kind: 5 the indexes and the online byte,
//               6 the sub-controller's index and the sync's state (1 done)
// Readers give false, and leave the record as it was, for a payload too short for the layout.

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <string>
#include <vector>

namespace KeltoLogic {

struct DeviceAnswer_t
{
    std::string strName;
    std::string strAddress;
    int iPort = 0;
    int iConnectKind = 0;
};

struct OnlineState_t
{
    bool bOnline = false;
    int iErrorCode = LOGIN_ERROR_NONE;
    int iAttemptsLeft = 0;
};

struct ChannelStatus_t
{
    int iNumber = 0;
    int iKind = 0;
    int iOldStatus = 0;
    int iNewStatus = 0;
};

struct WallAdded_t
{
    int iWallId = -1;
    bool bEnabled = false;
};

struct WallModified_t
{
    VideoWallSingleWall_t wall;
    bool bDeleteSchemes = false;
    bool bDeleteSuccess = false;
};

struct VideoWallAnswer_t
{
    int iWallId = -1;
    std::string strScreenId;
    int iWindowId = -1;
    int iValue = 0;
    std::string strName;
    VideoWallRect_t stuRect;
    VideoWallSource_t stuSource;
    std::vector<int> vecIds;
    std::vector<std::string> vecNames;
    std::vector<VideoWallLayoutStatus_t> vecStatus;
    std::vector<VideoWallScene_t> vecScenes;
    std::vector<VideoWallWindow_t> vecWindows;
    std::vector<VideoWallZOrder_t> vecOrder;
    std::vector<VideoWallSource_t> vecSources;
    std::vector<VideoWallAudio_t> vecAudio;
};

struct SubControllerName_t
{
    int iIndex = 0;
    std::string strName;
};

// Kinds of access-control events (1054).
enum AccessControlEventKind
{
    ACCESS_EVENT_SUBCONTROLLER_STATES = 5, // sub-controllers went on or off line
    ACCESS_EVENT_OFFLINE_LOG_SYNC = 6, // a sub-controller's offline-log sync ended
};

struct AccessControlEvent_t
{
    int iKind = 0;
    std::vector<int> vecIndexes; // kind 5
    bool bOnline = false; // kind 5
    int iIndex = -1; // kind 6
    int iState = 0; // kind 6: 1 done
};

namespace Payload {

void WriteDeviceAnswer(LogicMessage &message, const DeviceAnswer_t &answer);
bool ReadDeviceAnswer(const LogicMessage &message, DeviceAnswer_t *answer);

void WriteMoveFlag(LogicMessage &message, bool toGroup);
bool ReadMoveFlag(const LogicMessage &message, bool *toGroup);

void WriteOnlineState(LogicMessage &message, const OnlineState_t &state);
bool ReadOnlineState(const LogicMessage &message, OnlineState_t *state);

void WriteDevice(LogicMessage &message, IDevice *device);
// Null for a payload that carries no device.
IDevice *ReadDevice(const LogicMessage &message);

void WriteChannelStatus(LogicMessage &message, const ChannelStatus_t &status);
bool ReadChannelStatus(const LogicMessage &message, ChannelStatus_t *status);

void WriteWallAdded(LogicMessage &message, const WallAdded_t &added);
bool ReadWallAdded(const LogicMessage &message, WallAdded_t *added);

void WriteWallModified(LogicMessage &message, const WallModified_t &modified);
bool ReadWallModified(const LogicMessage &message, WallModified_t *modified);

void WriteWallAnswer(LogicMessage &message, const VideoWallAnswer_t &answer);
bool ReadWallAnswer(const LogicMessage &message, VideoWallAnswer_t *answer);

void WriteSubControllerName(LogicMessage &message, const SubControllerName_t &name);
bool ReadSubControllerName(const LogicMessage &message, SubControllerName_t *name);

void WriteSubControllerInfos(LogicMessage &message, const std::vector<SubControllerInfo_t> &infos);
bool ReadSubControllerInfos(const LogicMessage &message, std::vector<SubControllerInfo_t> *infos);

void WriteSubControllerStates(LogicMessage &message, const std::vector<SubControllerState_t> &states);
bool ReadSubControllerStates(const LogicMessage &message, std::vector<SubControllerState_t> *states);

void WriteSubControllerIndex(LogicMessage &message, int index);
bool ReadSubControllerIndex(const LogicMessage &message, int *index);

// A kind this reader does not know reads as its kind alone.
void WriteAccessControlEvent(LogicMessage &message, const AccessControlEvent_t &event);
bool ReadAccessControlEvent(const LogicMessage &message, AccessControlEvent_t *event);

} // namespace Payload

} // namespace KeltoLogic
