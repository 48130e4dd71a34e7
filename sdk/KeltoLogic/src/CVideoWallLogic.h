#pragma once

#include "DeviceMap/WallEntry.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "ObserverSet.h"

#include <mutex>
#include <string>

namespace KeltoLogicDetail {

// The TV-wall module: the walls the simulated decoders keep, reached through the organisation's
// devices.
class CVideoWallLogic : public KeltoLogic::IVideoWallLogic
{
public:
    int AddObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int RemoveObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int SetOrganizationLogic(KeltoLogic::IOrganizationLogic *pOrganization) override;

    int AddWall(std::int64_t iDeviceId, const KeltoLogic::VideoWallSingleWall_t &wall) override;
    int ModifyWall(std::int64_t iDeviceId, const KeltoLogic::VideoWallSingleWall_t &wall, bool bChanged) override;
    int GetWall(std::int64_t iDeviceId, int iWallId, KeltoLogic::VideoWallSingleWall_t &wall) override;
    int GetDeviceWalls(std::int64_t iDeviceId, std::vector<KeltoLogic::VideoWallSingleWall_t> &walls) override;
    int GetAllWalls(
        std::vector<KeltoLogic::VideoWallSingleWall_t> &walls, std::vector<std::int64_t> &deviceIds) override;
    int ShowScreenId(std::int64_t iDeviceId, bool bShow) override;

    ObserverSet &Observers() { return m_observers; }
    KeltoLogic::IOrganizationLogic *Organization();
    void Clear();

    // The two forms of a wall: the module's record and the decoder's own.
    static KeltoLogic::VideoWallSingleWall_t ToRecord(std::int64_t deviceId, const Devices::WallEntry &wall);
    // False for a wall no decoder would take: cells out of order or range, an output the decoder
    // lacks, too many screens or outputs.
    static bool ToEntry(const KeltoLogic::VideoWallSingleWall_t &record, int outputCount, Devices::WallEntry *wall);

private:
    // Where the organisation's device is, and whether it is logged in; false for an unknown one.
    static bool Locate(std::int64_t deviceId, std::string *address, int *port, bool *online);

    ObserverSet m_observers;
    std::mutex m_mutex;
    KeltoLogic::IOrganizationLogic *m_organization = nullptr;
};

} // namespace KeltoLogicDetail
