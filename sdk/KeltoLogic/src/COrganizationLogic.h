#pragma once

#include "CDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/Sim.h"
#include "ObserverSet.h"
#include "OrganizationStore.h"

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Devices {
struct DeviceEntry;
}

namespace KeltoLogicDetail {

using KeltoLogic::LogicMessage;

// The organisation module: the organisation in memory, kept in its file, and the logins of its
// devices to the simulated decoders. Changes run on the library thread; getters read under the
// module's lock from any thread.
class COrganizationLogic : public KeltoLogic::IOrganizationLogic
{
public:
    int AddObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int RemoveObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int SetDefaultName(const char *szKey, const char *szName) override;
    int InitModule() override;
    int LoadOrganization(const char *szPath) override;

    int GetGroup(std::int64_t iId, KeltoLogic::GroupInfo_t &info) override;
    int GetChildGroupIds(std::int64_t iId, std::vector<std::int64_t> &ids) override;
    int ModifyGroup(std::int64_t iId, const char *szName) override;
    int MoveGroup(std::int64_t iId, std::int64_t iParentId) override;

    int GetRegion(std::int64_t iId, KeltoLogic::RegionInfo_t &info) override;
    int GetChildRegionIds(std::int64_t iId, std::vector<std::int64_t> &ids) override;
    int ModifyRegion(std::int64_t iId, const char *szName) override;
    int MoveRegion(std::int64_t iId, std::int64_t iParentId) override;

    int AddDevice(std::int64_t iGroupId, int nType, const char *szName, const char *szAddress, int nPort,
        const char *szUserName, const char *szPassword, int nProtocol, int nCategory) override;
    int DeleteDevice(std::int64_t iId) override;
    int ModifyDevice(std::int64_t iId, const char *szName, const char *szAddress, int nPort, const char *szUserName,
        const char *szPassword, int nProtocol, int nCategory) override;
    int MoveDevice(std::int64_t iId, std::int64_t iGroupId) override;
    int LoginDevice(std::int64_t iId) override;
    int LogoutDevice(std::int64_t iId) override;
    KeltoLogic::IDevice *GetDevice(std::int64_t iId) override;
    int GetDeviceInfo(std::int64_t iId, KeltoLogic::DeviceInfo_t &info) override;
    int GetDeviceType(std::int64_t iId) override;
    std::string GetDeviceModel(std::int64_t iId) override;
    bool IsDeviceOnline(std::int64_t iId) override;
    bool HasFreeWindowLayout(std::int64_t iId) override;
    int QueryNimbrelCredential(std::int64_t iId) override;
    int GetDeviceIds(std::vector<KeltoLogic::DeviceInfo_t> &devices) override;
    int GetDecoderIds(std::vector<std::int64_t> &ids) override;
    int GetDeviceChannelIds(std::int64_t iId, std::vector<std::int64_t> &ids) override;

    int GetChannelInfo(std::int64_t iId, KeltoLogic::ChannelInfo_t &info) override;
    int GetChannelCount(std::int64_t iDeviceId, int nKind) override;
    int ModifyChannel(std::int64_t iId, const char *szName) override;
    int MoveChannel(std::int64_t iId, std::int64_t iRegionId) override;
    bool HasChannelAvailability(std::int64_t iDeviceId) override;
    bool IsChannelMonitorAvailable(std::int64_t iDeviceId, int nChannel) override;
    bool IsChannelPlaybackAvailable(std::int64_t iDeviceId, int nChannel) override;
    bool IsDeviceMonitoring(std::int64_t iDeviceId) override;
    bool IsDevicePlayingBack(std::int64_t iDeviceId) override;
    bool IsChannelMonitoring(std::int64_t iDeviceId, int nChannel) override;
    bool IsChannelPlayingBack(std::int64_t iDeviceId, int nChannel) override;

    int GetEmap(std::int64_t iId, KeltoLogic::EmapInfo_t &info) override;
    int ModifyEmap(std::int64_t iId, const char *szName, const char *szPicture, const char *szRemark) override;
    int MoveEmap(std::int64_t iId, std::int64_t iGroupId) override;
    int MoveRegionEmap(std::int64_t iId, std::int64_t iRegionId) override;

    ObserverSet &Observers() { return m_observers; }
    // For the wall module: where the device is and whether it is logged in; false when unknown.
    bool DeviceAddress(std::int64_t iId, std::string *address, int *port, bool *online);
    std::vector<std::int64_t> DeviceIds();
    // The logged in devices at that address and port (a decoder the organisation holds twice).
    std::vector<std::int64_t> OnlineDevicesAt(const std::string &address, int port);
    // The device loses its connection: off line (1037) until it logs in again.
    void DropConnection(std::int64_t iId);
    // The device-data event (1038) now, for a known device.
    void AnnounceDevice(std::int64_t iId);
    // New nodes of the organisation loaded now get this id or a larger one.
    void CountIdsFrom(std::int64_t id);

    std::vector<std::pair<std::string, std::string>> DefaultNames();
    bool ModuleInitialised();
    std::string Path();
    KeltoLogic::sim::Organization Snapshot();
    // Forgets the organisation and every login (the library stops); the default names stay.
    void Unload();
    // Back to a new module.
    void Clear();

private:
    using Change = std::function<bool(LogicMessage &answer)>;

    // A request whose change runs under the module's lock on the library thread; a change that
    // took effect is written to the organisation file before the answer goes.
    int Request(int code, std::int64_t id, Change change, LogicMessage answer = LogicMessage());
    // Writes the organisation file. Library thread only: the one thread that changes the store.
    void SaveFile();
    // Reads the file into the module; false when it cannot be read or does not parse.
    bool ReplaceOrganization(const std::string &path);
    // Starts a login that answers after the decoder's delay; cancels one on its way. Under the lock.
    void StartLogin(std::int64_t id);
    void FinishLogin(std::int64_t id, unsigned generation);
    // Off line with that error (LoginError); a login on its way is dropped. Library thread.
    void GoOffline(std::int64_t id, int error);
    // The device-data event (1038), as the script for its code says unless told otherwise.
    void SendDeviceData(std::int64_t id, bool scripted = true, int result = KeltoLogic::LOGIC_RESULT_OK);
    void RepeatDeviceData(std::int64_t id, unsigned generation, int everyMs);
    // Takes what a decoder told at its login: type, model, outputs and alarm channels. True when
    // the organisation changed. Under the lock.
    bool Learn(DeviceNode &device, const Devices::DeviceEntry &entry);
    std::string DefaultName(const char *key) const;
    CDevice::Data DeviceData(const DeviceNode &device) const;
    void Fill(const GroupNode &group, KeltoLogic::GroupInfo_t &info) const;
    void Fill(const RegionNode &region, KeltoLogic::RegionInfo_t &info) const;
    static void Fill(const DeviceNode &device, KeltoLogic::DeviceInfo_t &info);
    static void Fill(const ChannelNode &channel, KeltoLogic::ChannelInfo_t &info);
    static void Fill(const EmapNode &emap, KeltoLogic::EmapInfo_t &info);

    ObserverSet m_observers;
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_defaultNames;
    bool m_moduleInitialised = false;
    std::string m_path;
    std::string m_lastWriteFault; // logged once until the next good write
    // Changed only on the library thread and under the lock (but for its id counter, which the
    // test surface may set and the file does not hold); read elsewhere under the lock.
    OrganizationStore m_store;
    // Per device: the login now on its way; an older one's answer is dropped.
    std::unordered_map<std::int64_t, unsigned> m_logins;
};

} // namespace KeltoLogicDetail
