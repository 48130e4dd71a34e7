#pragma once

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KeltoLogic {

// Organisation module (number 1): groups, regions, devices, channels and electronic maps.
//
// Requests that change something return at once (0, or -1 for a null text) and take effect on the
// library's thread just before their one answer reaches the observers, in the order they were
// made; an unknown id is answered with result 1. Getters answer at once from the module's current
// state: 0 for a known id (-1 otherwise), ids in ascending order. Group -1 and region -1 stand for
// the top level. Device passwords are kept in memory only, never in the organisation file.
class IOrganizationLogic : public IKeltoLogic
{
public:
    // Display name (UTF-8) for one of the module's built-in items ("DefaultGroup", "DefaultRegion",
    // "Alarm in", "Alarm out", "Door"). 0 on success, -1 for a null or empty key.
    virtual int SetDefaultName(const char *szKey, const char *szName) = 0;
    // Prepares the module after its default names are set. 0 on success.
    virtual int InitModule() = 0;
    // Loads the organisation file (8-bit path) and keeps it up to date after every change from then
    // on. Returns 0 when the request is accepted (-1 for a null or empty path); the outcome reaches
    // the observers as answer LOGIC_CODE_RELOAD. A missing file is an empty organisation.
    virtual int LoadOrganization(const char *szPath) = 0;

    // Groups (answers 1007, 1008).
    virtual int GetGroup(std::int64_t iId, GroupInfo_t &info) = 0;
    virtual int GetChildGroupIds(std::int64_t iId, std::vector<std::int64_t> &ids) = 0;
    virtual int ModifyGroup(std::int64_t iId, const char *szName) = 0;
    virtual int MoveGroup(std::int64_t iId, std::int64_t iParentId) = 0;

    // Regions (answers 1011, 1012).
    virtual int GetRegion(std::int64_t iId, RegionInfo_t &info) = 0;
    virtual int GetChildRegionIds(std::int64_t iId, std::vector<std::int64_t> &ids) = 0;
    virtual int ModifyRegion(std::int64_t iId, const char *szName) = 0;
    virtual int MoveRegion(std::int64_t iId, std::int64_t iParentId) = 0;

    // Devices. AddDevice (answer 1017) puts a device into a group; a device of type 0 learns its
    // type at its first login, which follows the answer. ModifyDevice answers 1019, DeleteDevice
    // 1018, MoveDevice 1020. LoginDevice and LogoutDevice have no answer: the online-state event
    // (1037) and, once logged in, the device-data event (1038) tell the outcome.
    virtual int AddDevice(std::int64_t iGroupId, int nType, const char *szName, const char *szAddress, int nPort,
        const char *szUserName, const char *szPassword, int nProtocol, int nCategory)
        = 0;
    virtual int DeleteDevice(std::int64_t iId) = 0;
    virtual int ModifyDevice(std::int64_t iId, const char *szName, const char *szAddress, int nPort,
        const char *szUserName, const char *szPassword, int nProtocol, int nCategory)
        = 0;
    virtual int MoveDevice(std::int64_t iId, std::int64_t iGroupId) = 0;
    virtual int LoginDevice(std::int64_t iId) = 0;
    virtual int LogoutDevice(std::int64_t iId) = 0;
    // A copy of the device for the caller to Release, or null for an unknown id.
    virtual IDevice *GetDevice(std::int64_t iId) = 0;
    virtual int GetDeviceInfo(std::int64_t iId, DeviceInfo_t &info) = 0;
    // The device type (DeviceType), -1 for an unknown id.
    virtual int GetDeviceType(std::int64_t iId) = 0;
    virtual std::string GetDeviceModel(std::int64_t iId) = 0;
    virtual bool IsDeviceOnline(std::int64_t iId) = 0;
    // Whether a decoder lays its windows out freely rather than in split modes.
    virtual bool HasFreeWindowLayout(std::int64_t iId) = 0;
    // Asks the decoder whether it binds sources with the platform's credential rather than an
    // account: the answer is event 1119 of the TV-wall module (VideoWallAnswer_t::iValue; result
    // 1 for a device that is unknown, off line or no decoder).
    virtual int QueryNimbrelCredential(std::int64_t iId) = 0;
    // One record per device.
    virtual int GetDeviceIds(std::vector<DeviceInfo_t> &devices) = 0;
    // The decoders: devices added with AddDevice, and devices of types 0, 7, 8 and 9.
    virtual int GetDecoderIds(std::vector<std::int64_t> &ids) = 0;
    virtual int GetDeviceChannelIds(std::int64_t iId, std::vector<std::int64_t> &ids) = 0;

    // Channels (answers 1029, 1030).
    virtual int GetChannelInfo(std::int64_t iId, ChannelInfo_t &info) = 0;
    // The device's channels of a kind (ChannelKind); 0 for an unknown device.
    virtual int GetChannelCount(std::int64_t iDeviceId, int nKind) = 0;
    virtual int ModifyChannel(std::int64_t iId, const char *szName) = 0;
    virtual int MoveChannel(std::int64_t iId, std::int64_t iRegionId) = 0;
    // Whether the device's video channels are subject to the two availability tests below.
    virtual bool HasChannelAvailability(std::int64_t iDeviceId) = 0;
    virtual bool IsChannelMonitorAvailable(std::int64_t iDeviceId, int nChannel) = 0;
    virtual bool IsChannelPlaybackAvailable(std::int64_t iDeviceId, int nChannel) = 0;
    virtual bool IsDeviceMonitoring(std::int64_t iDeviceId) = 0;
    virtual bool IsDevicePlayingBack(std::int64_t iDeviceId) = 0;
    virtual bool IsChannelMonitoring(std::int64_t iDeviceId, int nChannel) = 0;
    virtual bool IsChannelPlayingBack(std::int64_t iDeviceId, int nChannel) = 0;

    // Electronic maps (answers 1034, 1035). MoveEmap puts a map into a group (1035 with flag 1),
    // MoveRegionEmap into a region (flag 0); the map and the maps below it then hang directly there.
    virtual int GetEmap(std::int64_t iId, EmapInfo_t &info) = 0;
    virtual int ModifyEmap(std::int64_t iId, const char *szName, const char *szPicture, const char *szRemark) = 0;
    virtual int MoveEmap(std::int64_t iId, std::int64_t iGroupId) = 0;
    virtual int MoveRegionEmap(std::int64_t iId, std::int64_t iRegionId) = 0;
};

} // namespace KeltoLogic
