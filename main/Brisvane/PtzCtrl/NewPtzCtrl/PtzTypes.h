#pragma once

// The records and codes that travel between the PTZ panel, the dock, the handler manager and
// the handlers: plain values, copied on assignment.

#include "Fluxar/FluxarTypes.h"
#include "VideoWnd/PlayWndTypes.h"

#include <QMap>
#include <QMetaType>
#include <QString>

// The channel of the active pane: which camera a handler serves and how to reach it.
struct PtzChannelInfo
{
    QString strChnAbility; // tested for "PT", "PTZ", "Directly", "CollectionPoint", "TimedCruise"
    int nAccessSource = 0; // 0 P2P device, 1 consumer cloud, 2 and 3 platform gateway
    QString strDeviceId;
    int nChannelId = 0; // -1 when the view has no information for its active pane
    QString strToken; // the platform's bearer token
    QString strPassWord;
    QString strUser;
};

// One preset.
struct Prepoint_Info_t
{
    int id = 0; // the platform's record id; -1 for a preset read from the camera only
    QString pointName;
    QString pointCode; // the preset number 1..255 as text; presets are matched by it
    QString deviceId;
    int channelId = 0;
    int nReserved = 10;
    int position = 0; // 1-based place inside a cruise
    int editState = 0;
    int nReserved2 = 1;
    // Presets: the name stored before a rename or an overwrite, put back when the new one cannot be stored.
    QString previousName;
};

// One cruise: a tour over presets.
struct Cruiset_Info_t
{
    int id = 0;
    QString name;
    QString number; // 0..7 as text
    QString deviceId;
    int channelId = 0;
    QMap<int, Prepoint_Info_t> presets; // by preset id
    bool running = false;
};

// Device command codes.
enum Quor_PTZ_ControlType
{
    PTZ_UP = 0,
    PTZ_DOWN = 1,
    PTZ_LEFT = 2,
    PTZ_RIGHT = 3,
    PTZ_ZOOM_IN = 4,
    PTZ_ZOOM_OUT = 5,
    PTZ_FOCUS_NEAR = 6,
    PTZ_FOCUS_FAR = 7,
    PTZ_IRIS_OPEN = 8,
    PTZ_IRIS_CLOSE = 9,
    PTZ_PREPOINT_GOTO = 10,
    PTZ_PREPOINT_SET = 11,
    PTZ_PREPOINT_CLEAR = 12,
    PTZ_CRUISE = 13,
    PTZ_UP_LEFT = 32,
    PTZ_UP_RIGHT = 33,
    PTZ_DOWN_LEFT = 34,
    PTZ_DOWN_RIGHT = 35,
    PTZ_CRUISE_ADD_POINT = 36,
    PTZ_CRUISE_CLEAR = 38,
    PTZ_3D_LOCATION = 51,
};

// The direction pad's codes and actions (not device codes).
enum PtzDirection
{
    PtzDirUp = 0,
    PtzDirDown,
    PtzDirLeft,
    PtzDirRight,
    PtzDirUpLeft,
    PtzDirDownLeft,
    PtzDirUpRight,
    PtzDirDownRight,
};
enum PtzDirAction
{
    PtzActionStart = 1,
    PtzActionStop = 2
};

// The consumer cloud's PTZ result.
using PtzControlParam = Fluxar::PtzControlParam;

Q_DECLARE_METATYPE(Fluxar::PtzControlParam)
Q_DECLARE_METATYPE(Quor_PTZ_ControlType)

// Registers "PtzControlParam" for queued signals; safe to call repeatedly.
void RegisterPtzMetaTypes();

// The access sources whose direction requests go to the platform gateway.
inline bool IsGatewayAccess(int accessSource) { return accessSource == 2 || accessSource == 3; }
