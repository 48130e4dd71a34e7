/*
 * Answers questions about a device's sub-controllers, their online states and the sync of their
 * offline logs. A query is journalled and posted to the library thread, where Answer fetches the
 * device's records, keeps the asked ones and lets a callback write them into the message. What a
 * test has set comes before what the device map says: a set record list replaces the map's, while
 * states are laid over the map's index by index. These settings are shared between the threads of
 * the tests and the library, so m_mutex guards them.
 */
#include "CAccessControlLogic.h"

#include "KeltoLogic/LogicPayload.h"
#include "Library.h"
#include "vbl/CallJournal.h"

#include <algorithm>

namespace KeltoLogicDetail {

using namespace KeltoLogic;
using vbl::sim::PointerArg;

namespace {

const char *const kCall = "KeltoLogic::IAccessControlLogic::";

// The journal lists a call under its full name: "AddObserver" becomes
// "KeltoLogic::IAccessControlLogic::AddObserver".
std::string Call(const char *name) { return std::string(kCall) + name; }

std::string IndexList(const std::vector<int> &indexes)
{
    // The indexes 1 and 3 give "{1, 3}", and an empty list gives "{}".
    std::string text = "{";
    for (std::size_t i = 0; i < indexes.size(); ++i)
        text += (i ? ", " : "") + std::to_string(indexes[i]);
    return text + "}";
}

bool Asked(const std::vector<int> &indexes, int index)
{
    // A -1 anywhere in the list asks for all, so {-1, 2} means the same as {-1}. An empty list
    // asks for none.
    return std::find(indexes.begin(), indexes.end(), -1) != indexes.end()
        || std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

SubControllerInfo_t ToRecord(const Devices::SubControllerEntry &entry)
{
    SubControllerInfo_t record;
    record.iIndex = entry.index;
    record.strName = entry.name;
    record.iFlag = entry.flag;
    for (const Devices::AccessDoorEntry &door : entry.doors) {
        SubControllerDoor_t item;
        item.iDoorNumber = door.door;
        item.vecNumbers = door.readers;
        record.vecDoors.push_back(item);
    }
    return record;
}

} // namespace

int CAccessControlLogic::AddObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("AddObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Add(pObserver);
}

int CAccessControlLogic::RemoveObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("RemoveObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Remove(pObserver);
}

bool CAccessControlLogic::Records(std::int64_t deviceId, std::vector<SubControllerInfo_t> *records)
{
    std::string address;
    int port = 0;
    bool online = false;
    Library &library = TheLibrary();
    // Records set by a test do not make a device known: it still has to be in the organisation and
    // on line. The organisation is asked before m_mutex is taken, so the two modules' locks are
    // not held together here.
    if (!library.organization.DeviceAddress(deviceId, &address, &port, &online) || !online)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto set = m_records.find(deviceId);
        if (set != m_records.end()) {
            *records = set->second;
            return true;
        }
    }
    Devices::AccessControlEntry entry;
    if (!library.decoders.AccessController(address, port, &entry))
        return false;
    records->clear();
    for (const Devices::SubControllerEntry &sub : entry.subControllers)
        records->push_back(ToRecord(sub));
    return true;
}

std::vector<SubControllerState_t> CAccessControlLogic::States(
    std::int64_t deviceId, const std::vector<SubControllerInfo_t> &records)
{
    // The map's own states, unless a test has set or reported others.
    std::map<int, int> states;
    std::string address;
    int port = 0;
    bool online = false;
    Devices::AccessControlEntry entry;
    Library &library = TheLibrary();
    if (library.organization.DeviceAddress(deviceId, &address, &port, &online)
        && library.decoders.AccessController(address, port, &entry)) {
        for (const Devices::SubControllerEntry &sub : entry.subControllers)
            states[sub.index] = sub.online ? 1 : 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set states win over the map's index by index. With 1 and 2 on line in the map and 2 set to
    // 0, the list shows 1 on line and 2 off line.
    const auto set = m_states.find(deviceId);
    if (set != m_states.end()) {
        for (const auto &state : set->second)
            states[state.first] = state.second;
    }
    std::vector<SubControllerState_t> list;
    for (const SubControllerInfo_t &record : records) {
        // An index that neither source knows counts as off line. A state whose index has no record
        // is not listed.
        const auto found = states.find(record.iIndex);
        list.push_back(SubControllerState_t { record.iIndex, found == states.end() ? 0 : found->second });
    }
    return list;
}

int CAccessControlLogic::Answer(const char *call, int code, std::int64_t deviceId, const std::vector<int> &indexes,
    std::function<void(LogicMessage &, const std::vector<SubControllerInfo_t> &)> fill)
{
    // The return value tells only whether the request was posted. Whether the device could answer
    // comes later, in the message's result.
    if (!Received(Call(call), std::to_string(deviceId) + ", " + IndexList(indexes)))
        return -1;
    LogicMessage answer;
    answer.code = code;
    answer.id = deviceId;
    const bool posted = TheLibrary().Request(
        LOGIC_MODULE_ACCESS_CONTROL, answer, [this, deviceId, indexes, fill](LogicMessage &message) {
            std::vector<SubControllerInfo_t> records;
            if (!Records(deviceId, &records))
                return false;
            // The answer follows the order of the records, not that of the request. An asked index
            // the device lacks is left out without failing the request, so the list may be empty.
            records.erase(std::remove_if(records.begin(), records.end(),
                              [&](const SubControllerInfo_t &record) { return !Asked(indexes, record.iIndex); }),
                records.end());
            fill(message, records);
            return true;
        });
    return posted ? 0 : -1;
}

int CAccessControlLogic::QuerySubControllerInfo(std::int64_t iDeviceId, const std::vector<int> &indexes)
{
    return Answer("QuerySubControllerInfo", LOGIC_CODE_SUBCONTROLLER_INFO, iDeviceId, indexes,
        [](LogicMessage &message, const std::vector<SubControllerInfo_t> &records) {
            Payload::WriteSubControllerInfos(message, records);
        });
}

int CAccessControlLogic::QuerySubControllerStates(std::int64_t iDeviceId, const std::vector<int> &indexes)
{
    // The states are looked up when the answer is made, not when the call comes in, so one set in
    // between already counts.
    return Answer("QuerySubControllerStates", LOGIC_CODE_SUBCONTROLLER_STATES, iDeviceId, indexes,
        [this, iDeviceId](LogicMessage &message, const std::vector<SubControllerInfo_t> &records) {
            Payload::WriteSubControllerStates(message, States(iDeviceId, records));
        });
}

int CAccessControlLogic::SyncSubControllerOfflineLog(std::int64_t iDeviceId, int nIndex)
{
    if (!Received(Call("SyncSubControllerOfflineLog"), std::to_string(iDeviceId) + ", " + std::to_string(nIndex)))
        return -1;
    // A sync ends well unless a test chose otherwise for this device and index. The outcome is
    // read at the call, so a later SetSyncOutcome does not alter a sync already started.
    sim::LogSyncOutcome outcome = sim::LOG_SYNC_ENDS;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_syncOutcomes.find({ iDeviceId, nIndex });
        if (found != m_syncOutcomes.end())
            outcome = found->second;
    }
    // The call is accepted but nothing is scheduled, so neither an answer nor an end event
    // follows.
    if (outcome == sim::LOG_SYNC_HANGS)
        return 0;
    Library &library = TheLibrary();
    if (outcome == sim::LOG_SYNC_REFUSED) {
        // Refused at once: the failure answer, and no end event.
        LogicMessage answer;
        answer.code = LOGIC_CODE_SUBCONTROLLER_LOG_SYNC;
        answer.id = iDeviceId;
        Payload::WriteSubControllerIndex(answer, nIndex);
        const bool posted = library.Request(LOGIC_MODULE_ACCESS_CONTROL, answer, [](LogicMessage &) { return false; });
        return posted ? 0 : -1;
    }
    // An accepted sync posts no answer here: its end shows only as an event after kSyncMs (50 ms),
    // with state 1 for success and 0 for an end without it.
    const bool posted = library.Schedule(kSyncMs, [iDeviceId, nIndex, outcome] {
        LogicMessage event;
        event.code = LOGIC_CODE_ACCESS_CONTROL_EVENT;
        event.id = iDeviceId;
        AccessControlEvent_t record;
        record.iKind = ACCESS_EVENT_OFFLINE_LOG_SYNC;
        record.iIndex = nIndex;
        record.iState = outcome == sim::LOG_SYNC_ENDS ? 1 : 0;
        Payload::WriteAccessControlEvent(event, record);
        TheLibrary().Notify(LOGIC_MODULE_ACCESS_CONTROL, event);
    });
    return posted ? 0 : -1;
}

void CAccessControlLogic::SetRecords(std::int64_t deviceId, const std::vector<SubControllerInfo_t> &records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records[deviceId] = records;
}

void CAccessControlLogic::SetStates(std::int64_t deviceId, const std::vector<SubControllerState_t> &states)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the indexes named here change; states set earlier for other indexes of the device stay.
    for (const SubControllerState_t &state : states)
        m_states[deviceId][state.iIndex] = state.iState;
}

void CAccessControlLogic::Rename(std::int64_t deviceId, int index, const std::string &name)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto set = m_records.find(deviceId);
        if (set != m_records.end()) {
            for (SubControllerInfo_t &record : set->second) {
                if (record.iIndex == index)
                    record.strName = name;
            }
        }
    }
    LogicMessage answer;
    answer.code = LOGIC_CODE_SUBCONTROLLER_RENAMED;
    answer.id = deviceId;
    Payload::WriteSubControllerName(answer, SubControllerName_t { index, name });
    TheLibrary().Request(LOGIC_MODULE_ACCESS_CONTROL, answer, [](LogicMessage &) { return true; });
}

void CAccessControlLogic::ReportStates(std::int64_t deviceId, const std::vector<int> &indexes, bool online)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before the event is scheduled, so an observer that queries the states on hearing
        // it gets the new ones.
        for (int index : indexes)
            m_states[deviceId][index] = online ? 1 : 0;
    }
    TheLibrary().Schedule(0, [deviceId, indexes, online] {
        LogicMessage event;
        event.code = LOGIC_CODE_ACCESS_CONTROL_EVENT;
        event.id = deviceId;
        AccessControlEvent_t record;
        record.iKind = ACCESS_EVENT_SUBCONTROLLER_STATES;
        record.vecIndexes = indexes;
        record.bOnline = online;
        Payload::WriteAccessControlEvent(event, record);
        TheLibrary().Notify(LOGIC_MODULE_ACCESS_CONTROL, event);
    });
}

void CAccessControlLogic::SetSyncOutcome(std::int64_t deviceId, int index, sim::LogSyncOutcome outcome)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_syncOutcomes[{ deviceId, index }] = outcome;
}

void CAccessControlLogic::Clear()
{
    // The observers are dropped before m_mutex is taken, which guards the three maps below.
    m_observers.Clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    m_states.clear();
    m_syncOutcomes.clear();
}

} // namespace KeltoLogicDetail
