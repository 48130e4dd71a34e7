#pragma once

#include "KeltoLogic/IAccessControlLogic.h"
#include "KeltoLogic/Sim.h"
#include "ObserverSet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace KeltoLogicDetail {

// The access-control module: the sub-controllers of the organisation's access controllers as the
// device map describes them (or as a test sets them), their online states, their renames and the
// sync of their offline logs. Requests run on the library thread; a device the organisation does
// not hold on line is answered with result 1.
class CAccessControlLogic : public KeltoLogic::IAccessControlLogic
{
public:
    static constexpr int kSyncMs = 50;

    int AddObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int RemoveObserver(KeltoLogic::IKeltoLogicObserver *pObserver) override;
    int QuerySubControllerInfo(std::int64_t iDeviceId, const std::vector<int> &indexes) override;
    int QuerySubControllerStates(std::int64_t iDeviceId, const std::vector<int> &indexes) override;
    int SyncSubControllerOfflineLog(std::int64_t iDeviceId, int nIndex) override;

    ObserverSet &Observers() { return m_observers; }

    // What the tests set (Sim.h).
    void SetRecords(std::int64_t deviceId, const std::vector<KeltoLogic::SubControllerInfo_t> &records);
    void SetStates(std::int64_t deviceId, const std::vector<KeltoLogic::SubControllerState_t> &states);
    void Rename(std::int64_t deviceId, int index, const std::string &name);
    void ReportStates(std::int64_t deviceId, const std::vector<int> &indexes, bool online);
    void SetSyncOutcome(std::int64_t deviceId, int index, KeltoLogic::sim::LogSyncOutcome outcome);
    void Clear();

private:
    // The device's records, or false when it is not an access controller the organisation holds
    // on line. Library thread.
    bool Records(std::int64_t deviceId, std::vector<KeltoLogic::SubControllerInfo_t> *records);
    // A query journalled under its call's name and answered with that code: the asked records
    // ({-1}: all) of the device written by 'fill', or result 1.
    int Answer(const char *call, int code, std::int64_t deviceId, const std::vector<int> &indexes,
        std::function<void(KeltoLogic::LogicMessage &, const std::vector<KeltoLogic::SubControllerInfo_t> &)> fill);
    std::vector<KeltoLogic::SubControllerState_t> States(
        std::int64_t deviceId, const std::vector<KeltoLogic::SubControllerInfo_t> &records);

    ObserverSet m_observers;
    std::mutex m_mutex;
    std::map<std::int64_t, std::vector<KeltoLogic::SubControllerInfo_t>> m_records;
    std::map<std::int64_t, std::map<int, int>> m_states;
    std::map<std::pair<std::int64_t, int>, KeltoLogic::sim::LogSyncOutcome> m_syncOutcomes;
};

} // namespace KeltoLogicDetail
