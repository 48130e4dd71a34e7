#pragma once

#include <cstdint>
#include <vector>

namespace KeltoLogic {

// Numbers of the logic modules (KeltoLogic::GetLogicMdl).
enum LogicModuleId
{
    LOGIC_MODULE_ORGANIZATION = 1,
    LOGIC_MODULE_VIDEOWALL = 4,
    LOGIC_MODULE_ACCESS_CONTROL = 6, // IAccessControlLogic: access controllers' sub-controllers
};

// Results carried by a LogicMessage.
enum LogicResult
{
    LOGIC_RESULT_OK = 0,
    LOGIC_RESULT_FAILED = 1,
    LOGIC_RESULT_UNAUTHORIZED = 4,
};

// Answer and event codes. Answers go to ResponseEvent, events to NotifyEvent; the payload of
// each is written and read with the functions of KeltoLogic/LogicPayload.h.
enum LogicCode
{
    LOGIC_CODE_RELOAD = 1002, // the organisation was (re)loaded
    LOGIC_CODE_GROUP_INSERTED = 1005,
    LOGIC_CODE_GROUP_REMOVED = 1006,
    LOGIC_CODE_GROUP_MODIFIED = 1007,
    LOGIC_CODE_GROUP_MOVED = 1008,
    LOGIC_CODE_REGION_INSERTED = 1009,
    LOGIC_CODE_REGION_REMOVED = 1010,
    LOGIC_CODE_REGION_MODIFIED = 1011,
    LOGIC_CODE_REGION_MOVED = 1012,
    LOGIC_CODE_DEVICE_INSERTED = 1017, // payload: DeviceAnswer_t
    LOGIC_CODE_DEVICE_REMOVED = 1018,
    LOGIC_CODE_DEVICE_MODIFIED = 1019, // payload: DeviceAnswer_t
    LOGIC_CODE_DEVICE_MOVED = 1020,
    LOGIC_CODE_FILTER_CHANGED = 1025,
    LOGIC_CODE_CHANNEL_MODIFIED = 1029,
    LOGIC_CODE_CHANNEL_MOVED = 1030,
    LOGIC_CODE_EMAP_INSERTED = 1032,
    LOGIC_CODE_EMAP_REMOVED = 1033,
    LOGIC_CODE_EMAP_MODIFIED = 1034,
    LOGIC_CODE_EMAP_MOVED = 1035, // payload: a flag byte, 1 moved to a group, 0 to a region
    LOGIC_CODE_DEVICE_ONLINE_STATE = 1037, // event; payload: OnlineState_t
    LOGIC_CODE_DEVICE_DATA = 1038, // event; payload: the IDevice, valid during the callback
    LOGIC_CODE_CHANNEL_STATUS = 1039, // event; payload: ChannelStatus_t
    LOGIC_CODE_ACCESS_CONTROL_EVENT = 1054, // event; payload: AccessControlEvent_t
    // The TV-wall module's answers and events: payload WallAdded_t (1061), WallModified_t (1063),
    // VideoWallAnswer_t for every other one (LogicPayload.h says which of its members each fills).
    LOGIC_CODE_WALL_FILE_LOADED = 1057,
    LOGIC_CODE_DEVICE_WALLS_LOADED = 1059,
    LOGIC_CODE_WALL_STATUS = 1060,
    LOGIC_CODE_WALL_ADDED = 1061,
    LOGIC_CODE_WALL_DELETED = 1062,
    LOGIC_CODE_WALL_MODIFIED = 1063,
    LOGIC_CODE_WALL_ENABLED = 1064,
    LOGIC_CODE_WALL_WINDOWS_CLEARED = 1069,
    LOGIC_CODE_SCENE = 1070,
    LOGIC_CODE_SPLIT_CAPS = 1071,
    LOGIC_CODE_SPLIT_MODE = 1072,
    LOGIC_CODE_WINDOWS_OPENED = 1073,
    LOGIC_CODE_WINDOW_CLOSED = 1074,
    LOGIC_CODE_WINDOW_MOVED = 1075,
    LOGIC_CODE_WINDOW_TOP = 1076,
    LOGIC_CODE_WINDOW_BOTTOM = 1077,
    LOGIC_CODE_WINDOW_SOURCE = 1078,
    LOGIC_CODE_WINDOW_SOURCES_CLEARED = 1079,
    LOGIC_CODE_WINDOW_SOURCE_LIST = 1080, // answers QueryWindowSourceList
    LOGIC_CODE_WINDOW_TOUR_SOURCES = 1081, // answers SetWindowTourSources
    LOGIC_CODE_WINDOW_TOUR_STATUS = 1083,
    LOGIC_CODE_SCHEME_NAMES = 1086,
    LOGIC_CODE_CURRENT_SCHEME = 1087,
    LOGIC_CODE_SCHEME_LOADED = 1088,
    LOGIC_CODE_SCHEME_SAVED = 1089,
    LOGIC_CODE_WINDOW_WORK_MODE = 1095,
    LOGIC_CODE_WINDOW_PLAYBACK = 1096,
    LOGIC_CODE_SCREEN_AUDIO = 1115,
    LOGIC_CODE_WINDOW_AUDIO = 1116,
    LOGIC_CODE_TOUR_SOURCE = 1117, // event: the source a touring window shows now
    LOGIC_CODE_CREDENTIAL = 1119, // event of the TV-wall module: whether the decoder binds with the credential
    LOGIC_CODE_SUBCONTROLLER_RENAMED = 1180,
    LOGIC_CODE_SUBCONTROLLER_INFO = 1181,
    LOGIC_CODE_SUBCONTROLLER_STATES = 1182,
    LOGIC_CODE_SUBCONTROLLER_LOG_SYNC = 1188,
};

// Why a device is offline: the error code of an online-state event (1037).
enum LoginError
{
    LOGIN_ERROR_NONE = 0,
    LOGIN_ERROR_PASSWORD = 1, // wrong password; the event tells the attempts left
    LOGIN_ERROR_USER = 2, // no such user on the device
    LOGIN_ERROR_TIMEOUT = 3, // the device does not answer
    LOGIN_ERROR_LOCKED = 5, // too many wrong passwords: locked for a while
    LOGIN_ERROR_NO_HOST = 9, // nothing at that address and port
    LOGIN_ERROR_NOT_SUPPORTED = 11, // the device is not one the library can log in to
};

// What an observer receives: the code, the result, the 64-bit object id and a payload whose
// layout depends on the code.
struct LogicMessage
{
    int code = 0;
    int result = LOGIC_RESULT_OK;
    std::int64_t id = 0;
    std::vector<char> payload;
};

// Observer of a logic module. Both calls run on the library's own thread and return 0.
class IKeltoLogicObserver
{
public:
    virtual ~IKeltoLogicObserver() = default;
    // Answer to a request.
    virtual int ResponseEvent(const LogicMessage &message) = 0;
    // Event the module reports by itself.
    virtual int NotifyEvent(const LogicMessage &message) = 0;
};

// Base of every logic module. Requests that change data return at once; their answers reach
// every registered observer.
class IKeltoLogic
{
public:
    // 0 on success; -1 for null or an observer already registered.
    virtual int AddObserver(IKeltoLogicObserver *pObserver) = 0;
    // 0 on success; -1 when not registered. After return no callback of this module runs on the
    // observer any more (unless removed from inside its own callback), so it may be destroyed.
    virtual int RemoveObserver(IKeltoLogicObserver *pObserver) = 0;

protected:
    virtual ~IKeltoLogic() = default;
};

} // namespace KeltoLogic
