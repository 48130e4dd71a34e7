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
// Readers give false, and leave the record as it was, for a payload too short for the layout.

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <string>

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

} // namespace Payload

} // namespace KeltoLogic
