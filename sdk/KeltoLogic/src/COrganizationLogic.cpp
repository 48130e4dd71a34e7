/*
 * Keeps the organisation (groups, regions, devices, channels and electronic maps) in m_store and
 * mirrors it in a file. Getters copy from the store under m_mutex on the caller's thread, and are
 * not journalled. Calls that change a node are journalled, copy their strings and go through
 * Request, which applies the change on the library thread, saves the file once the lock is
 * released and reports the outcome in the answer. A login runs from StartLogin to FinishLogin,
 * which asks the decoders, takes over what the device tells, informs the wall module and then
 * sends the events. The counts in m_logins make a login or repeat that has been overtaken stop by
 * itself.
 */
#include "COrganizationLogic.h"

#include "CDevice.h"
#include "KeltoLogic/LogicPayload.h"
#include "Library.h"
#include "OrganizationFile.h"
#include "XmlAttributes.h"
#include "vbl/CallJournal.h"
#include "vbl/DFile.h"
#include "vbl/DPrintLog.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace KeltoLogicDetail {

using namespace KeltoLogic;
using vbl::sim::PointerArg;
using vbl::sim::QuoteArg;

namespace {

const char *const kCall = "KeltoLogic::IOrganizationLogic::";

// Call("MoveGroup") gives "KeltoLogic::IOrganizationLogic::MoveGroup", the name the journal lists.
std::string Call(const char *name) { return std::string(kCall) + name; }

std::string Ids(std::int64_t first, std::int64_t second)
{
    return std::to_string(first) + ", " + std::to_string(second);
}

// A std::set is walked in ascending order, so the ids come out sorted.
template <class Set> std::vector<std::int64_t> ToVector(const Set &set)
{
    return std::vector<std::int64_t>(set.begin(), set.end());
}

// The children of a group or region, or the top level for -1; -1 for an unknown id.
template <class Node>
int ChildIds(const std::unordered_map<std::int64_t, Node> &nodes, const std::set<std::int64_t> &tops,
    std::set<std::int64_t> Node::*children, std::int64_t id, std::vector<std::int64_t> &ids)
{
    // -1 stands for the level above the top nodes and is answered from 'tops' without a look-up.
    // For an unknown id the caller's vector is left as it was.
    if (id == -1) {
        ids = ToVector(tops);
        return 0;
    }
    const auto found = nodes.find(id);
    if (found == nodes.end())
        return -1;
    ids = ToVector(found->second.*children);
    return 0;
}

// Renames a group or region, which then no longer shows a default name; false for an unknown id.
template <class Node>
bool Rename(std::unordered_map<std::int64_t, Node> &nodes, std::int64_t id, const std::string &name)
{
    const auto found = nodes.find(id);
    if (found == nodes.end())
        return false;
    // The flag has to fall together with the change of name: while it is set, Fill shows the
    // default name and the new one would stay hidden. The caller holds m_mutex, here through
    // Request.
    found->second.name = name;
    found->second.defaultName = false;
    return true;
}

bool IsDecoderType(int type)
{
    // An unknown type counts too, as a device keeps the type it was added with until a login
    // teaches its kind.
    return type == DEVICE_TYPE_UNKNOWN || type == DEVICE_TYPE_NVD || type == DEVICE_TYPE_MATRIX
        || type == DEVICE_TYPE_BIG_SCREEN;
}

} // namespace

int COrganizationLogic::AddObserver(IKeltoLogicObserver *pObserver)
{
    // A refused call leaves the observers as they are.
    if (!Received(Call("AddObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Add(pObserver);
}

int COrganizationLogic::RemoveObserver(IKeltoLogicObserver *pObserver)
{
    if (!Received(Call("RemoveObserver"), PointerArg(pObserver)))
        return -1;
    return m_observers.Remove(pObserver);
}

int COrganizationLogic::SetDefaultName(const char *szKey, const char *szName)
{
    if (!Received(Call("SetDefaultName"), QuoteArg(szKey) + ", " + QuoteArg(szName)))
        return -1;
    // The key may be neither null nor empty, while a null name is stored as an empty one.
    if (!szKey || !*szKey)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = szKey;
    const std::string name = szName ? szName : "";
    // One entry per key, in the order the keys first came: setting a key to "A" and then to "B"
    // leaves a single entry with "B" in its old place. This runs on the caller's thread and sends
    // no answer.
    auto found = std::find_if(m_defaultNames.begin(), m_defaultNames.end(),
        [&](const std::pair<std::string, std::string> &entry) { return entry.first == key; });
    if (found != m_defaultNames.end())
        found->second = name;
    else
        m_defaultNames.emplace_back(key, name);
    return 0;
}

int COrganizationLogic::InitModule()
{
    if (!Received(Call("InitModule")))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only noted for ModuleInitialised; no other method here depends on it.
    m_moduleInitialised = true;
    return 0;
}

// ---- the organisation file ----

int COrganizationLogic::LoadOrganization(const char *szPath)
{
    if (!Received(Call("LoadOrganization"), QuoteArg(szPath)))
        return -1;
    if (!szPath || !*szPath)
        return -1;
    // Copied because the request runs later on another thread, when the caller's buffer may be
    // gone.
    const std::string path = szPath;
    LogicMessage answer;
    answer.code = LOGIC_CODE_RELOAD;
    // The file is read on the library thread, just before the answer.
    const bool posted = TheLibrary().Request(
        LOGIC_MODULE_ORGANIZATION, answer, [this, path](LogicMessage &) { return ReplaceOrganization(path); });
    return posted ? 0 : -1;
}

// Reads and parses into a store of its own and swaps it in under the lock, so a getter sees either
// the old organisation or the new one, never a half-read one. The result becomes the answer's
// result. When it is false the old organisation is gone all the same and an empty one has taken
// its place.
bool COrganizationLogic::ReplaceOrganization(const std::string &path)
{
    OrganizationStore store;
    std::string text, fault;
    // A missing file is a first start: the organisation begins empty.
    const FileRead read = ReadWholeFile(path, OrganizationFile::kMaxBytes, &text, &fault);
    // Three cases: a missing file leaves the new store empty and counts as success, a file that
    // was read must also parse, and any other outcome of the read is a failure.
    const bool readable = read == FileRead::Missing || (read == FileRead::Read && OrganizationFile::Parse(text, &store, &fault));
    std::string savePath = path;
    if (!readable) {
        // Kept aside for whoever wants to mend it or lets it be read again; the module starts empty
        // and writes a good file at its first change. A file that cannot be put aside is never
        // written over: this organisation is then not saved until a later load reads the file.
        const std::string aside = path + ".bad";
        // A parse that fails may already have filled part of the store, so it starts over empty.
        store = OrganizationStore();
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            VBL_WARNING("organisation file %s: %s; kept as %s", path.c_str(), fault.c_str(), aside.c_str());
        } else {
            VBL_WARNING("organisation file %s: %s; it cannot be put aside, so changes are not saved over it",
                path.c_str(), fault.c_str());
            // An empty path makes SaveFile return at once, which keeps the unreadable file as it
            // is.
            savePath.clear();
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_store = std::move(store);
    m_path = savePath;
    // The login counts belong to the devices of the organisation just replaced. Nothing here logs
    // the new devices in; that takes a LoginDevice call.
    m_logins.clear();
    m_lastWriteFault.clear();
    return readable;
}

// Must be called without m_mutex held, as it takes the lock itself, twice and briefly: first to
// copy the path, then to note how the write went. Does nothing while there is no path to write to.
void COrganizationLogic::SaveFile()
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_path.empty())
            return;
        path = m_path;
    }
    // The store changes only on the library thread, which this is: reading it here needs no lock,
    // so the getters of other threads never wait for a whole file's rendering (at 100,000 nodes
    // it takes longer than a frame).
    const std::string text = OrganizationFile::Render(m_store);
    std::string error;
    const bool written = vbl::DFile::WriteReplacing(path, text, &error);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (written) {
        m_lastWriteFault.clear();
    } else if (m_lastWriteFault != error) {
        // The same fault is logged once, not at each change: three saves that fail with one error
        // text give one warning. A successful write clears the memory, so a fault that comes back
        // is logged again.
        m_lastWriteFault = error;
        VBL_WARNING("organisation file %s not written: %s", path.c_str(), error.c_str());
    }
}

// The common way of a change. 'change' runs on the library thread with m_mutex held, so it must
// not call anything that takes the lock again, such as SendDeviceData or SaveFile. It has to check
// before it alters: when it returns false nothing is saved and the request counts as failed. The 0
// returned to the caller says only that the request was posted.
int COrganizationLogic::Request(int code, std::int64_t id, Change change, LogicMessage answer)
{
    answer.code = code;
    // An id of 0 means the caller did not set one, and the answer then names the node asked about.
    if (answer.id == 0)
        answer.id = id;
    const bool posted = TheLibrary().Request(LOGIC_MODULE_ORGANIZATION, answer, [this, change](LogicMessage &message) {
        bool applied = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            applied = change(message);
        }
        // After the block above, because SaveFile locks m_mutex itself and a std::mutex cannot be
        // locked twice by one thread.
        if (applied)
            SaveFile();
        return applied;
    });
    return posted ? 0 : -1;
}

// ---- groups and regions ----

std::string COrganizationLogic::DefaultName(const char *key) const
{
    // Called with m_mutex held. A key that was never set gives an empty name.
    for (const auto &entry : m_defaultNames) {
        if (entry.first == key)
            return entry.second;
    }
    return std::string();
}

void COrganizationLogic::Fill(const GroupNode &group, GroupInfo_t &info) const
{
    info.iId = group.id;
    info.iParentId = group.parent;
    // The default name is looked up at each read and not stored in the node, so a later
    // SetDefaultName shows at once in each group that has not been renamed.
    info.strName = group.defaultName ? DefaultName("DefaultGroup") : group.name;
    info.setChildGroupIds = group.groups;
    info.setDeviceIds = group.devices;
    info.setEmapIds = group.emaps;
}

void COrganizationLogic::Fill(const RegionNode &region, RegionInfo_t &info) const
{
    info.iId = region.id;
    info.iParentId = region.parent;
    // As with groups: a region without a name of its own follows the current default.
    info.strName = region.defaultName ? DefaultName("DefaultRegion") : region.name;
    info.setChildRegionIds = region.regions;
    info.setChannelIds = region.channels;
    info.setEmapIds = region.emaps;
}

int COrganizationLogic::GetGroup(std::int64_t iId, GroupInfo_t &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (iId == -1) {
        // The pseudo-group above the top groups.
        info = GroupInfo_t();
        // Only the child groups are filled; the other fields keep the defaults of a new
        // GroupInfo_t. The pseudo-group is not a node of the store, so ModifyGroup does not find
        // it.
        info.setChildGroupIds = m_store.topGroups;
        return 0;
    }
    const auto found = m_store.groups.find(iId);
    if (found == m_store.groups.end())
        return -1;
    Fill(found->second, info);
    return 0;
}

int COrganizationLogic::GetChildGroupIds(std::int64_t iId, std::vector<std::int64_t> &ids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ChildIds(m_store.groups, m_store.topGroups, &GroupNode::groups, iId, ids);
}

int COrganizationLogic::ModifyGroup(std::int64_t iId, const char *szName)
{
    // The journal comes first in the condition, so a call with a null name is still listed before
    // it is refused with -1. The null check has to precede the copy below, as a std::string cannot
    // be made from null.
    if (!Received(Call("ModifyGroup"), std::to_string(iId) + ", " + QuoteArg(szName)) || !szName)
        return -1;
    const std::string name = szName;
    return Request(LOGIC_CODE_GROUP_MODIFIED, iId,
        [this, iId, name](LogicMessage &) { return Rename(m_store.groups, iId, name); });
}

int COrganizationLogic::MoveGroup(std::int64_t iId, std::int64_t iParentId)
{
    if (!Received(Call("MoveGroup"), Ids(iId, iParentId)))
        return -1;
    // The store decides whether the move is possible. When it returns false, the file is not
    // written and the answer reports the failure.
    return Request(LOGIC_CODE_GROUP_MOVED, iId,
        [this, iId, iParentId](LogicMessage &) { return m_store.MoveGroup(iId, iParentId); });
}

int COrganizationLogic::GetRegion(std::int64_t iId, RegionInfo_t &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (iId == -1) {
        // The same level above the top as in GetGroup, here with the top regions only.
        info = RegionInfo_t();
        info.setChildRegionIds = m_store.topRegions;
        return 0;
    }
    const auto found = m_store.regions.find(iId);
    if (found == m_store.regions.end())
        return -1;
    Fill(found->second, info);
    return 0;
}

int COrganizationLogic::GetChildRegionIds(std::int64_t iId, std::vector<std::int64_t> &ids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ChildIds(m_store.regions, m_store.topRegions, &RegionNode::regions, iId, ids);
}

int COrganizationLogic::ModifyRegion(std::int64_t iId, const char *szName)
{
    if (!Received(Call("ModifyRegion"), std::to_string(iId) + ", " + QuoteArg(szName)) || !szName)
        return -1;
    const std::string name = szName;
    return Request(LOGIC_CODE_REGION_MODIFIED, iId,
        [this, iId, name](LogicMessage &) { return Rename(m_store.regions, iId, name); });
}

int COrganizationLogic::MoveRegion(std::int64_t iId, std::int64_t iParentId)
{
    if (!Received(Call("MoveRegion"), Ids(iId, iParentId)))
        return -1;
    return Request(LOGIC_CODE_REGION_MOVED, iId,
        [this, iId, iParentId](LogicMessage &) { return m_store.MoveRegion(iId, iParentId); });
}

// ---- devices ----

void COrganizationLogic::Fill(const DeviceNode &device, DeviceInfo_t &info)
{
    info.iId = device.id;
    info.strName = device.name;
    info.strAddress = device.address;
    info.iPort = device.port;
    info.strUserName = device.user;
    info.strPassword = device.password;
    info.iProtocol = device.protocol;
    info.iCategory = device.category;
    info.iGroupId = device.group;
    info.iType = device.type;
    info.setChannelIds = device.channels;
}

int COrganizationLogic::AddDevice(std::int64_t iGroupId, int nType, const char *szName, const char *szAddress,
    int nPort, const char *szUserName, const char *szPassword, int nProtocol, int nCategory)
{
    // The account stays out of the journal.
    if (!Received(Call("AddDevice"),
            Ids(iGroupId, nType) + ", " + QuoteArg(szName) + ", " + QuoteArg(szAddress) + ", " + std::to_string(nPort)
                + ", " + std::to_string(nProtocol) + ", " + std::to_string(nCategory))
        || !szName || !szAddress || !szUserName || !szPassword)
        return -1;
    // The whole record is built now, from the caller's strings, and travels to the library thread
    // inside the request. Its id is given there.
    DeviceNode device;
    device.group = iGroupId;
    device.type = nType;
    device.name = szName;
    device.address = szAddress;
    device.port = nPort;
    device.user = szUserName;
    device.password = szPassword;
    device.protocol = nProtocol;
    device.category = nCategory;
    // This mark makes GetDecoderIds list the device whatever its type is.
    device.addedByAddress = true;
    LogicMessage answer;
    // No id exists yet, so a refused request answers with -1. The payload below still tells which
    // device was meant, by its name, address, port and category.
    answer.id = -1;
    Payload::WriteDeviceAnswer(answer, DeviceAnswer_t { device.name, device.address, device.port, device.category });
    return Request(
        LOGIC_CODE_DEVICE_INSERTED, -1,
        [this, device](LogicMessage &message) mutable {
            // The group must exist and the port lie in 0 to 65535, both ends included. Checking
            // before NewId means a refused request uses up no id.
            if (!m_store.groups.count(device.group) || device.port < 0 || device.port > 65535)
                return false;
            device.id = m_store.NewId();
            m_store.AddDevice(device);
            // The answer was prepared with -1; from here on it carries the new device's id.
            message.id = device.id;
            // Added whether or not the device answers; the login follows the answer.
            StartLogin(device.id);
            return true;
        },
        answer);
}

int COrganizationLogic::DeleteDevice(std::int64_t iId)
{
    if (!Received(Call("DeleteDevice"), std::to_string(iId)))
        return -1;
    return Request(LOGIC_CODE_DEVICE_REMOVED, iId, [this, iId](LogicMessage &) {
        // Deleting a device a second time therefore fails, as its id is no longer known.
        if (!m_store.devices.count(iId))
            return false;
        m_store.RemoveDevice(iId);
        // Drops the login count with the device, so m_logins keeps no entries for deleted ones. A
        // login still under way finds the device missing and stops.
        m_logins.erase(iId);
        return true;
    });
}

int COrganizationLogic::ModifyDevice(std::int64_t iId, const char *szName, const char *szAddress, int nPort,
    const char *szUserName, const char *szPassword, int nProtocol, int nCategory)
{
    if (!Received(Call("ModifyDevice"),
            std::to_string(iId) + ", " + QuoteArg(szName) + ", " + QuoteArg(szAddress) + ", " + std::to_string(nPort)
                + ", " + std::to_string(nProtocol) + ", " + std::to_string(nCategory))
        || !szName || !szAddress || !szUserName || !szPassword)
        return -1;
    // The call replaces all these fields together: a caller who wants to change one has to pass
    // the others as they are. An empty string is stored as such; only null is refused.
    const std::string name = szName, address = szAddress, user = szUserName, password = szPassword;
    LogicMessage answer;
    Payload::WriteDeviceAnswer(answer, DeviceAnswer_t { name, address, nPort, nCategory });
    return Request(
        LOGIC_CODE_DEVICE_MODIFIED, iId,
        [=](LogicMessage &) {
            const auto found = m_store.devices.find(iId);
            if (found == m_store.devices.end() || nPort < 0 || nPort > 65535)
                return false;
            DeviceNode &device = found->second;
            // Compared before the fields are overwritten. Only address, port, user and password
            // decide: a new port 8000 instead of 80 takes the device off line and logs it in
            // again, while a new name, protocol or category leaves the connection alone.
            const bool reconnect = device.address != address || device.port != nPort || device.user != user
                || device.password != password;
            device.name = name;
            device.address = address;
            device.port = nPort;
            device.user = user;
            device.password = password;
            device.protocol = nProtocol;
            device.category = nCategory;
            if (reconnect) {
                // A device reached in another way logs in anew.
                device.online = false;
                // The raised login count also stops a login or repeat still running for the old
                // address. No off-line event is sent here; observers hear the outcome of the new
                // login.
                StartLogin(iId);
            } else if (device.online) {
                // Scheduled and not called directly, because SendDeviceData takes m_mutex, which
                // Request holds around this change.
                TheLibrary().Schedule(0, [this, iId] { SendDeviceData(iId); });
            }
            return true;
        },
        answer);
}

int COrganizationLogic::MoveDevice(std::int64_t iId, std::int64_t iGroupId)
{
    if (!Received(Call("MoveDevice"), Ids(iId, iGroupId)))
        return -1;
    return Request(LOGIC_CODE_DEVICE_MOVED, iId,
        [this, iId, iGroupId](LogicMessage &) { return m_store.MoveDevice(iId, iGroupId); });
}

int COrganizationLogic::LoginDevice(std::int64_t iId)
{
    if (!Received(Call("LoginDevice"), std::to_string(iId)))
        return -1;
    const bool posted = TheLibrary().Schedule(0, [this, iId] {
        std::lock_guard<std::mutex> lock(m_mutex);
        // StartLogin expects a known device, so an unknown id is dropped here. The caller has then
        // got 0 and no event follows.
        if (m_store.devices.count(iId))
            StartLogin(iId);
    });
    return posted ? 0 : -1;
}

int COrganizationLogic::LogoutDevice(std::int64_t iId)
{
    if (!Received(Call("LogoutDevice"), std::to_string(iId)))
        return -1;
    // An error of "none" tells observers that the device went off line on request. The event also
    // goes out when the device was off line already.
    const bool posted = TheLibrary().Schedule(0, [this, iId] { GoOffline(iId, LOGIN_ERROR_NONE); });
    return posted ? 0 : -1;
}

void COrganizationLogic::GoOffline(std::int64_t id, int error)
{
    std::string address;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_store.devices.find(id);
        if (found == m_store.devices.end())
            return;
        // Raising the count cancels a login that is waiting for its answer and ends the repeated
        // device data of the last one.
        ++m_logins[id];
        found->second.online = false;
        // Address and port are copied so that the decoders are asked and the observers told after
        // the lock is released.
        address = found->second.address;
        port = found->second.port;
    }
    LogicMessage event;
    event.code = LOGIC_CODE_DEVICE_ONLINE_STATE;
    event.id = id;
    Payload::WriteOnlineState(event, OnlineState_t { false, error, TheLibrary().decoders.AttemptsLeft(address, port) });
    TheLibrary().Notify(LOGIC_MODULE_ORGANIZATION, event);
}

// The caller must hold m_mutex and know that the device exists, as at() throws for an unknown id.
// The device's answer delay passes on the library's schedule, so nothing waits here.
void COrganizationLogic::StartLogin(std::int64_t id)
{
    const DeviceNode &device = m_store.devices.at(id);
    // Each start makes the earlier ones void. Two calls in a row get the numbers 1 and 2; when the
    // first one's time comes, FinishLogin finds 2 in the map, returns, and only the second sends
    // an event.
    const unsigned generation = ++m_logins[id];
    const int delay = TheLibrary().decoders.AnswerDelayMs(device.address, device.port);
    TheLibrary().Schedule(delay, [this, id, generation] { FinishLogin(id, generation); });
}

// Runs without m_mutex held and takes it twice: to copy the account, and to store the outcome. The
// login itself lies between the two, so getters do not wait for it.
void COrganizationLogic::FinishLogin(std::int64_t id, unsigned generation)
{
    std::string address, user, password;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_store.devices.find(id);
        // A missing entry is created as 0, which matches no login, since StartLogin counts from 1.
        if (found == m_store.devices.end() || m_logins[id] != generation)
            return; // deleted, logged out or logging in anew meanwhile
        address = found->second.address;
        port = found->second.port;
        user = found->second.user;
        password = found->second.password;
    }
    const LoginOutcome outcome = TheLibrary().decoders.Login(address, port, user, password);
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DeviceNode &device = m_store.devices.at(id);
        device.online = outcome.online;
        // Learn is called only for a device that is on line, and while the lock is held, as it
        // changes channels of the store. Saving waits until the lock is free.
        if (outcome.online)
            changed = Learn(device, outcome.entry);
    }
    if (changed)
        SaveFile();
    // The wall module learns the decoder's walls before anyone hears it is online.
    if (outcome.online)
        TheLibrary().wall.LearnWalls(id);
    LogicMessage event;
    event.code = LOGIC_CODE_DEVICE_ONLINE_STATE;
    event.id = id;
    Payload::WriteOnlineState(event, OnlineState_t { outcome.online, outcome.error, outcome.attemptsLeft });
    TheLibrary().Notify(LOGIC_MODULE_ORGANIZATION, event);
    if (!outcome.online)
        return; // no retry by itself
    // The device data follow the online event, so an observer already knows the device is on line
    // when they come.
    SendDeviceData(id);
    // An interval of 0 means the data are sent this once only.
    if (outcome.entry.decoder && outcome.entry.decoder->infoEveryMs > 0)
        RepeatDeviceData(id, generation, outcome.entry.decoder->infoEveryMs);
}

// Each run sends the data and schedules the next one. The chain ends when the device is deleted,
// goes off line or starts a new login, and since a new login brings its own chain, the generation
// check keeps two from running side by side.
void COrganizationLogic::RepeatDeviceData(std::int64_t id, unsigned generation, int everyMs)
{
    TheLibrary().Schedule(everyMs, [this, id, generation, everyMs] {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_store.devices.find(id);
            if (found == m_store.devices.end() || !found->second.online || m_logins[id] != generation)
                return;
        }
        // Outside the block above, because SendDeviceData locks m_mutex itself.
        SendDeviceData(id);
        RepeatDeviceData(id, generation, everyMs);
    });
}

// Takes over what a device tells at login; the caller holds m_mutex. The result says whether the
// file needs writing, and only a new type or an added or removed channel counts for that. A
// changed model, serial number or set of inputs alone gives false.
bool COrganizationLogic::Learn(DeviceNode &device, const Devices::DeviceEntry &entry)
{
    if (entry.accessControl && !entry.decoder) {
        // An access controller tells its model; its doors are the organisation's own channels.
        device.model = entry.accessControl->model;
        device.serial = entry.deviceId;
        return false;
    }
    if (!entry.decoder)
        return false;
    const Devices::DecoderEntry &decoder = *entry.decoder;
    // Compared before the type is overwritten in the next line.
    bool changed = device.type != decoder.kind;
    device.type = decoder.kind;
    device.model = decoder.model;
    device.serial = entry.deviceId;
    device.videoInputs = decoder.videoInputs;
    device.present = decoder.present;
    device.freeWindows = decoder.freeWindows;

    // The decoder's outputs and alarm channels become channels of the device; a name the user
    // gave one stays.
    std::map<std::pair<int, int>, std::string> wanted;
    for (std::size_t i = 0; i < decoder.outputs.size(); ++i)
        wanted[{ CHANNEL_KIND_DECODER_OUTPUT, int(i) }] = decoder.outputs[i];
    // Channel numbers start at 0 and the names at 1: two alarm inputs get the numbers 0 and 1 and
    // names ending in 1 and 2.
    for (int i = 0; i < decoder.alarmInputs; ++i)
        wanted[{ CHANNEL_KIND_ALARM_INPUT, i }] = DefaultName("Alarm in") + " " + std::to_string(i + 1);
    for (int i = 0; i < decoder.alarmOutputs; ++i)
        wanted[{ CHANNEL_KIND_ALARM_OUTPUT, i }] = DefaultName("Alarm out") + " " + std::to_string(i + 1);
    // Walks over a copy of the set, as removing a channel may change the device's own one during
    // the loop.
    for (std::int64_t channelId : std::set<std::int64_t>(device.channels)) {
        const ChannelNode &channel = m_store.channels.at(channelId);
        const bool learned = channel.kind == CHANNEL_KIND_DECODER_OUTPUT || channel.kind == CHANNEL_KIND_ALARM_INPUT
            || channel.kind == CHANNEL_KIND_ALARM_OUTPUT;
        // Channels of other kinds are not the decoder's to tell and are left alone.
        if (!learned)
            continue;
        // The erase does two things. A channel still wanted is struck off the list, so it stays
        // with its name and is not added again below; one not on the list is removed. With outputs
        // 0, 1 and 2 stored and only two told now, 0 and 1 stay and 2 goes.
        if (wanted.erase({ channel.kind, channel.number }) == 0) {
            m_store.RemoveChannel(channelId);
            changed = true;
        }
    }
    // What is left in 'wanted' has no channel yet. New ones start in the root region, from where
    // MoveChannel can take them elsewhere.
    for (const auto &missing : wanted) {
        ChannelNode channel;
        channel.id = m_store.NewId();
        channel.device = device.id;
        channel.region = OrganizationStore::kRootId;
        channel.kind = missing.first.first;
        channel.number = missing.first.second;
        channel.name = missing.second;
        m_store.AddChannel(channel);
        changed = true;
    }
    return changed;
}

// Sends the device-data event, unless the device is unknown by then. 'scripted' is true for a
// fresh event, which uses up one script of its code; the delayed second call passes false and the
// result already taken, so that one event never uses two scripts.
void COrganizationLogic::SendDeviceData(std::int64_t id, bool scripted, int result)
{
    std::optional<::KeltoLogic::sim::ScriptedAnswer> script;
    if (scripted)
        script = TheLibrary().TakeScript(LOGIC_CODE_DEVICE_DATA);
    // A dropped event still uses up its script.
    if (script && script->drop)
        return;
    if (script && script->delayMs > 0) {
        // The device as it is when the event goes.
        const int result = script->result;
        TheLibrary().Schedule(script->delayMs, [this, id, result] { SendDeviceData(id, false, result); });
        return;
    }
    CDevice::Data data;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_store.devices.find(id);
        if (found == m_store.devices.end())
            return;
        // The data are copied under the lock and delivered after it is released, so that an
        // observer may call the getters from its callback.
        data = DeviceData(found->second);
    }
    IDevice *device = CDevice::Make(std::move(data));
    LogicMessage event;
    event.code = LOGIC_CODE_DEVICE_DATA;
    event.id = id;
    // Without a script this is the result passed in, which for a delayed event is the one its
    // script gave.
    event.result = script ? script->result : result;
    Payload::WriteDevice(event, device);
    TheLibrary().Deliver(LOGIC_MODULE_ORGANIZATION, event, false);
    // Make returns the object with one reference, which belongs to this method and is given up
    // once the event is delivered.
    device->Release();
}

// Gathers the copy a device object is built from; the caller holds m_mutex. Later changes to the
// store do not reach an object already handed out.
CDevice::Data COrganizationLogic::DeviceData(const DeviceNode &device) const
{
    CDevice::Data data;
    data.type = device.type;
    data.name = device.name;
    data.address = device.address;
    data.port = device.port;
    data.user = device.user;
    data.password = device.password;
    data.online = device.online;
    for (std::int64_t channel : device.channels) {
        const ChannelNode &node = m_store.channels.at(channel);
        // A kind met for the first time starts at 0 in the map, so kinds without channels have no
        // entry and the object reports 0 for them.
        ++data.counts[node.kind];
        data.channels.insert({ node.kind, node.number });
        if (node.kind == CHANNEL_KIND_VIDEO)
            data.present.insert(node.number);
    }
    // A decoder tells its video inputs itself: they are its own local inputs.
    if (device.videoInputs > 0) {
        // These replace the figures counted from the organisation's channels. With 4 inputs of
        // which 0 and 2 have a picture, the object counts 4 video channels, hands out 0 to 3 as
        // local inputs and calls 1 and 3 not present.
        data.counts[CHANNEL_KIND_VIDEO] = device.videoInputs;
        data.present = std::set<int>(device.present.begin(), device.present.end());
        data.localInputs = device.videoInputs;
    }
    data.streams = device.streams;
    data.serial = device.serial;
    data.model = device.model;
    return data;
}

// The caller owns one reference to the returned object and ends it with Release. An unknown id
// gives null.
IDevice *COrganizationLogic::GetDevice(std::int64_t iId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    if (found == m_store.devices.end())
        return nullptr;
    return CDevice::Make(DeviceData(found->second));
}

int COrganizationLogic::GetDeviceInfo(std::int64_t iId, DeviceInfo_t &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    if (found == m_store.devices.end())
        return -1;
    Fill(found->second, info);
    return 0;
}

int COrganizationLogic::GetDeviceType(std::int64_t iId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    return found == m_store.devices.end() ? -1 : found->second.type;
}

std::string COrganizationLogic::GetDeviceModel(std::int64_t iId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    // Empty for an unknown device as well as for one whose model is not known.
    return found == m_store.devices.end() ? std::string() : found->second.model;
}

bool COrganizationLogic::IsDeviceOnline(std::int64_t iId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    return found != m_store.devices.end() && found->second.online;
}

bool COrganizationLogic::HasFreeWindowLayout(std::int64_t iId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    // What the last login taught; it stays when the device goes off line.
    return found != m_store.devices.end() && found->second.freeWindows;
}

int COrganizationLogic::QueryNimbrelCredential(std::int64_t iId)
{
    if (!Received(Call("QueryNimbrelCredential"), std::to_string(iId)))
        return -1;
    const bool posted = TheLibrary().Schedule(0, [this, iId] {
        std::string address;
        int port = 0;
        bool online = false;
        Devices::DeviceEntry entry;
        // The order matters: the address must be filled in before the decoders are asked, and a
        // device that is off line is not asked at all.
        const bool answered = DeviceAddress(iId, &address, &port, &online) && online
            && TheLibrary().decoders.Decoder(address, port, &entry);
        VideoWallAnswer_t answer;
        // The entry's decoder is read only after a successful answer. The value says whether there
        // is a credential and the result whether the device could be asked, so a device off line
        // gives value 0 with a failed result.
        answer.iValue = answered && entry.decoder->credential ? 1 : 0;
        LogicMessage event;
        event.code = LOGIC_CODE_CREDENTIAL;
        event.id = iId;
        event.result = answered ? LOGIC_RESULT_OK : LOGIC_RESULT_FAILED;
        Payload::WriteWallAnswer(event, answer);
        // The wall widgets ask it and observe the wall module only.
        TheLibrary().Notify(LOGIC_MODULE_VIDEOWALL, event);
    });
    return posted ? 0 : -1;
}

int COrganizationLogic::GetDeviceIds(std::vector<DeviceInfo_t> &devices)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<std::int64_t> ids = OrganizationStore::SortedIds(m_store.devices);
    // Old contents of the caller's vector are discarded. The list holds whole records, not just
    // ids, in ascending id order.
    devices.assign(ids.size(), DeviceInfo_t());
    for (std::size_t i = 0; i < ids.size(); ++i)
        Fill(m_store.devices.at(ids[i]), devices[i]);
    return 0;
}

int COrganizationLogic::GetDecoderIds(std::vector<std::int64_t> &ids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ids.clear();
    for (const auto &entry : m_store.devices) {
        // A device added through AddDevice is listed even when its type is not a decoder's.
        if (entry.second.addedByAddress || IsDecoderType(entry.second.type))
            ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    return 0;
}

int COrganizationLogic::GetDeviceChannelIds(std::int64_t iId, std::vector<std::int64_t> &ids)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    if (found == m_store.devices.end())
        return -1;
    ids = ToVector(found->second.channels);
    return 0;
}

bool COrganizationLogic::DeviceAddress(std::int64_t iId, std::string *address, int *port, bool *online)
{
    // The three values are taken under one lock, so they belong to the same moment. For an unknown
    // device none of them is written.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iId);
    if (found == m_store.devices.end())
        return false;
    *address = found->second.address;
    *port = found->second.port;
    *online = found->second.online;
    return true;
}

std::vector<std::int64_t> COrganizationLogic::OnlineDevicesAt(const std::string &address, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::int64_t> ids;
    for (const auto &entry : m_store.devices) {
        // More than one device may be stored with the same address and port, hence a list.
        // Addresses are compared as text, so two spellings of one host do not match.
        if (entry.second.online && entry.second.address == address && entry.second.port == port)
            ids.push_back(entry.first);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void COrganizationLogic::DropConnection(std::int64_t iId)
{
    // The same path as a logout, but with the timeout error. The device stays off line until
    // something logs it in again.
    TheLibrary().Schedule(0, [this, iId] { GoOffline(iId, LOGIN_ERROR_TIMEOUT); });
}

void COrganizationLogic::CountIdsFrom(std::int64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The store is told the id before the wanted one: for 5000000000 it counts from 4999999999, so
    // the next new node gets 5000000000 or more. Loading another organisation replaces the store
    // and this setting with it.
    m_store.CountFrom(id - 1);
}

void COrganizationLogic::AnnounceDevice(std::int64_t iId)
{
    // Goes through the schedule so that observers are called on the library thread. The data are
    // those of the moment it runs.
    TheLibrary().Schedule(0, [this, iId] { SendDeviceData(iId); });
}

std::vector<std::int64_t> COrganizationLogic::DeviceIds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return OrganizationStore::SortedIds(m_store.devices);
}

// ---- channels ----

void COrganizationLogic::Fill(const ChannelNode &channel, ChannelInfo_t &info)
{
    info.iId = channel.id;
    info.iDeviceId = channel.device;
    info.strName = channel.name;
    info.iNumber = channel.number;
    info.iKind = channel.kind;
    info.iRegionId = channel.region;
}

int COrganizationLogic::GetChannelInfo(std::int64_t iId, ChannelInfo_t &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.channels.find(iId);
    if (found == m_store.channels.end())
        return -1;
    Fill(found->second, info);
    return 0;
}

int COrganizationLogic::GetChannelCount(std::int64_t iDeviceId, int nKind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.devices.find(iDeviceId);
    // An unknown device counts as one without channels, not as an error.
    if (found == m_store.devices.end())
        return 0;
    int count = 0;
    // Counts the organisation's channels only. A decoder's own video inputs are not among them,
    // unlike in the count of the object from GetDevice.
    for (std::int64_t channel : found->second.channels)
        count += m_store.channels.at(channel).kind == nKind ? 1 : 0;
    return count;
}

int COrganizationLogic::ModifyChannel(std::int64_t iId, const char *szName)
{
    if (!Received(Call("ModifyChannel"), std::to_string(iId) + ", " + QuoteArg(szName)) || !szName)
        return -1;
    const std::string name = szName;
    return Request(LOGIC_CODE_CHANNEL_MODIFIED, iId, [this, iId, name](LogicMessage &) {
        const auto found = m_store.channels.find(iId);
        if (found == m_store.channels.end())
            return false;
        // The name outlasts later logins, since Learn keeps a channel the decoder still has as it
        // is.
        found->second.name = name;
        return true;
    });
}

int COrganizationLogic::MoveChannel(std::int64_t iId, std::int64_t iRegionId)
{
    if (!Received(Call("MoveChannel"), Ids(iId, iRegionId)))
        return -1;
    return Request(LOGIC_CODE_CHANNEL_MOVED, iId,
        [this, iId, iRegionId](LogicMessage &) { return m_store.MoveChannel(iId, iRegionId); });
}

// No channel here is held back by a monitoring or playback right, and no view of this library
// plays a channel: the client's own views do.
bool COrganizationLogic::HasChannelAvailability(std::int64_t) { return false; }
// The answers are fixed and the arguments are not looked at, so an unknown id gets the same one.
bool COrganizationLogic::IsChannelMonitorAvailable(std::int64_t, int) { return true; }
bool COrganizationLogic::IsChannelPlaybackAvailable(std::int64_t, int) { return true; }
bool COrganizationLogic::IsDeviceMonitoring(std::int64_t) { return false; }
bool COrganizationLogic::IsDevicePlayingBack(std::int64_t) { return false; }
bool COrganizationLogic::IsChannelMonitoring(std::int64_t, int) { return false; }
bool COrganizationLogic::IsChannelPlayingBack(std::int64_t, int) { return false; }

// ---- electronic maps ----

void COrganizationLogic::Fill(const EmapNode &emap, EmapInfo_t &info)
{
    info.iId = emap.id;
    info.iParentId = emap.parent;
    info.iGroupId = emap.group;
    info.iRegionId = emap.region;
    info.strName = emap.name;
    info.strPicture = emap.picture;
    info.strRemark = emap.remark;
    info.setChildEmapIds = emap.emaps;
}

int COrganizationLogic::GetEmap(std::int64_t iId, EmapInfo_t &info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_store.emaps.find(iId);
    if (found == m_store.emaps.end())
        return -1;
    Fill(found->second, info);
    return 0;
}

int COrganizationLogic::ModifyEmap(std::int64_t iId, const char *szName, const char *szPicture, const char *szRemark)
{
    // Name, picture and remark are replaced together. A null in any of them refuses the call,
    // while an empty string clears the field.
    if (!Received(Call("ModifyEmap"),
            std::to_string(iId) + ", " + QuoteArg(szName) + ", " + QuoteArg(szPicture) + ", " + QuoteArg(szRemark))
        || !szName || !szPicture || !szRemark)
        return -1;
    const std::string name = szName, picture = szPicture, remark = szRemark;
    return Request(LOGIC_CODE_EMAP_MODIFIED, iId, [=](LogicMessage &) {
        const auto found = m_store.emaps.find(iId);
        if (found == m_store.emaps.end())
            return false;
        found->second.name = name;
        found->second.picture = picture;
        found->second.remark = remark;
        return true;
    });
}

int COrganizationLogic::MoveEmap(std::int64_t iId, std::int64_t iGroupId)
{
    if (!Received(Call("MoveEmap"), Ids(iId, iGroupId)))
        return -1;
    LogicMessage answer;
    // Moves to a group and to a region answer with the same code. The flag tells observers which
    // it was: true for a group, false for a region.
    Payload::WriteMoveFlag(answer, true);
    return Request(
        LOGIC_CODE_EMAP_MOVED, iId,
        [this, iId, iGroupId](LogicMessage &) { return m_store.MoveEmapToGroup(iId, iGroupId); }, answer);
}

int COrganizationLogic::MoveRegionEmap(std::int64_t iId, std::int64_t iRegionId)
{
    if (!Received(Call("MoveRegionEmap"), Ids(iId, iRegionId)))
        return -1;
    LogicMessage answer;
    Payload::WriteMoveFlag(answer, false);
    // Differs from MoveEmap in the flag and in the store's method, which puts the map under a
    // region.
    return Request(
        LOGIC_CODE_EMAP_MOVED, iId,
        [this, iId, iRegionId](LogicMessage &) { return m_store.MoveEmapToRegion(iId, iRegionId); }, answer);
}

// ---- what the tests see ----

std::vector<std::pair<std::string, std::string>> COrganizationLogic::DefaultNames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_defaultNames;
}

bool COrganizationLogic::ModuleInitialised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_moduleInitialised;
}

std::string COrganizationLogic::Path()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Empty before a load, and also after one whose unreadable file could not be put aside.
    return m_path;
}

::KeltoLogic::sim::Organization COrganizationLogic::Snapshot()
{
    // One lock covers all five lists, so the ids they use to refer to each other fit together.
    std::lock_guard<std::mutex> lock(m_mutex);
    ::KeltoLogic::sim::Organization organization;
    auto sorted = [](const auto &nodes) { return OrganizationStore::SortedIds(nodes); };
    for (std::int64_t id : sorted(m_store.groups)) {
        // Each record is appended empty and then filled in place; the id order comes from the
        // sorted list.
        organization.groups.emplace_back();
        Fill(m_store.groups.at(id), organization.groups.back());
    }
    for (std::int64_t id : sorted(m_store.regions)) {
        organization.regions.emplace_back();
        Fill(m_store.regions.at(id), organization.regions.back());
    }
    for (std::int64_t id : sorted(m_store.devices)) {
        organization.devices.emplace_back();
        Fill(m_store.devices.at(id), organization.devices.back());
    }
    for (std::int64_t id : sorted(m_store.channels)) {
        organization.channels.emplace_back();
        Fill(m_store.channels.at(id), organization.channels.back());
    }
    for (std::int64_t id : sorted(m_store.emaps)) {
        organization.emaps.emplace_back();
        Fill(m_store.emaps.at(id), organization.emaps.back());
    }
    return organization;
}

// Forgets the organisation without writing it. Clearing the path along with the store keeps a
// later SaveFile from putting the empty organisation over the file. Observers and default names
// stay.
void COrganizationLogic::Unload()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_store = OrganizationStore();
    m_path.clear();
    m_lastWriteFault.clear();
    m_logins.clear();
}

void COrganizationLogic::Clear()
{
    m_observers.Clear();
    // Before the lock below, because Unload takes m_mutex itself and a second lock by the same
    // thread would hang.
    Unload();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultNames.clear();
    m_moduleInitialised = false;
}

} // namespace KeltoLogicDetail
