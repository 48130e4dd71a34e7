/*
 * Caches the sub-controllers and doors of access controllers and tells the tree models when to
 * rebuild or repaint. Module reports enter through ResponseEvent and NotifyEvent, which emit
 * signals; the slots connected in the constructor then change the cache. A timer requests the
 * sub-controller info of pending devices; a non-empty answer fills the cache and leads to a states
 * query, whose answer sets the online flags. Devices without doors are logged out and logged in
 * again some ticks later. Running offline-log syncs are kept per device in m_syncs under their own
 * mutex.
 */
#include "UICommonModule/TreeView/ACSTreeModelExpand.h"

#include "UICommonModule/TreeView/DeviceModelTable.h"

#include "KeltoLogic/IAccessControlLogic.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/LogicPayload.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

namespace KeltoModel {

namespace {

Q_LOGGING_CATEGORY(lcAccess, "nimbrel.tree.access", QtInfoMsg)

constexpr int kDoorKind = KeltoLogic::CHANNEL_KIND_DOOR;
// The device type that model groups 2 to 6 require, through MatchesPrefixes.
constexpr int kAccessHostType = 12;

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
// rfind from position 0 can match only at the start, so the rest of the text is not searched.
bool BeginsWith(const std::string &text, const std::string &part) { return text.rfind(part, 0) == 0; }

} // namespace

ACSTreeModelExpand::ACSTreeModelExpand(KeltoLogic::IOrganizationLogic *pOrganization,
    KeltoLogic::IAccessControlLogic *pAccessControl, KeltoLogic::IKeltoLogic *pThird, QObject *parent, int refreshMs)
    : QObject(parent)
    , m_pAccessControl(pAccessControl)
    , m_pOrganization(pOrganization)
    , m_pThird(pThird)
{
    // Argument types are registered so that the signals can also be queued, which Qt does when a
    // module reports from a thread other than the expander's.
    qRegisterMetaType<int64_t>("int64_t");
    connect(this, &ACSTreeModelExpand::SignalInsertDevice, this, &ACSTreeModelExpand::OnInsertDevice);
    connect(this, &ACSTreeModelExpand::SignalRemoveDevice, this, &ACSTreeModelExpand::OnRemoveDevice);
    connect(this, &ACSTreeModelExpand::SignalDeviceStatusChanged, this, &ACSTreeModelExpand::OnDeviceStatusChanged);
    connect(this, &ACSTreeModelExpand::SignalDeviceDataUpdated, this, &ACSTreeModelExpand::OnDeviceDataUpdated);
    connect(this, &ACSTreeModelExpand::SignalChangeSubControlName, this, &ACSTreeModelExpand::OnChangeSubControlName);
    qRegisterMetaType<std::vector<KeltoLogic::SubControllerInfo_t>>("std::vector<KeltoLogic::SubControllerInfo_t>");
    qRegisterMetaType<std::vector<KeltoLogic::SubControllerState_t>>("std::vector<KeltoLogic::SubControllerState_t>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    connect(this, &ACSTreeModelExpand::SignalGetSubControlInfo, this, &ACSTreeModelExpand::OnGetSubControlInfo);
    connect(
        this, &ACSTreeModelExpand::SignalGetSubControlStatusInfo, this, &ACSTreeModelExpand::OnGetSubControlStatusInfo);
    // Always queued: a stop that comes while a sync is being started waits until it has started.
    connect(this, &ACSTreeModelExpand::SignalStopSyncSubOfflineLog, this,
        &ACSTreeModelExpand::OnStopStopSyncSubOfflineLog, Qt::QueuedConnection);

    // The observers are added after the connections are made, so a report that comes at once
    // already finds its slot.
    if (m_pAccessControl)
        m_pAccessControl->AddObserver(this);
    if (m_pOrganization)
        m_pOrganization->AddObserver(this);
    if (m_pThird)
        m_pThird->AddObserver(this);

    // No parent: the expander stops and deletes it itself.
    m_pRefreshTimer = new QTimer;
    connect(m_pRefreshTimer, &QTimer::timeout, this, &ACSTreeModelExpand::OnRefreshTimeout);
    // This also sets the interval that the start without an argument in OnRefreshTimeout uses
    // again.
    m_pRefreshTimer->start(refreshMs);

    m_pendingInfo.clear();
    m_waiting.clear();
    // Marks the access controllers already known as pending, so the first tick asks for their
    // info.
    LoadDevices();
}

// The modules hold this object as an observer, so it leaves each list it joined before it is gone.
// The module pointers are used here once more and must therefore outlive the expander.
ACSTreeModelExpand::~ACSTreeModelExpand()
{
    m_pRefreshTimer->stop();
    delete m_pRefreshTimer;
    if (m_pAccessControl)
        m_pAccessControl->RemoveObserver(this);
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
    if (m_pThird)
        m_pThird->RemoveObserver(this);
    m_cache.clear();
    m_devices.clear();
    // The locker is released at the end of the body, before the mutex itself is destroyed as a
    // member.
    QMutexLocker lock(&m_syncLock);
    m_syncs.clear();
}

// ---- the cache ----

QString ACSTreeModelExpand::Key(int64_t deviceId, int index)
{
    // Device 12 with index 3 gives "12$3". Keys sort as text, so walks through the cache meet
    // index 10 ("12$10") before index 2 ("12$2").
    return QStringLiteral("%1$%2").arg(deviceId).arg(index);
}

QString ACSTreeModelExpand::Prefix(int64_t deviceId) { return QStringLiteral("%1$").arg(deviceId); }

// The pointers lead into the cache itself: use them at once and do not keep them across a change
// of the cache.
QList<const ACSTreeModelExpand::SubControlInfo *> ACSTreeModelExpand::Entries(int64_t deviceId) const
{
    // Keys are ordered, so the device's entries follow one another from its prefix on; device 12
    // never reaches device 112's ("112$" does not begin with "12$").
    const QString prefix = Prefix(deviceId);
    QList<const SubControlInfo *> entries;
    for (auto it = m_cache.lowerBound(prefix); it != m_cache.end() && it.key().startsWith(prefix); ++it)
        entries << &it.value();
    return entries;
}

// For callers that write to the entries, such as OnDeviceStatusChanged; the changes land in the
// cache. The same limit on keeping the pointers applies.
QList<ACSTreeModelExpand::SubControlInfo *> ACSTreeModelExpand::Entries(int64_t deviceId)
{
    const QString prefix = Prefix(deviceId);
    QList<SubControlInfo *> entries;
    for (auto it = m_cache.lowerBound(prefix); it != m_cache.end() && it.key().startsWith(prefix); ++it)
        entries << &it.value();
    return entries;
}

void ACSTreeModelExpand::EraseEntries(int64_t deviceId)
{
    const QString prefix = Prefix(deviceId);
    auto it = m_cache.lowerBound(prefix);
    while (it != m_cache.end() && it.key().startsWith(prefix))
        it = m_cache.erase(it);
}

QList<int64_t> ACSTreeModelExpand::GetACSDeviceIds() const { return m_devices; }

// Hands out copies, so the caller's list stays usable when the cache changes. What the list held
// before is dropped, and an unknown device leaves it empty.
void ACSTreeModelExpand::GetSubControlInfoList(int64_t iDeviceId, QList<SubControlInfo> &list) const
{
    list.clear();
    for (const SubControlInfo *entry : Entries(iDeviceId))
        list << *entry;
}

// On false, info is left as the caller passed it.
bool ACSTreeModelExpand::GetSubControlInfo(int64_t iDeviceId, int iIndex, SubControlInfo &info) const
{
    const auto found = m_cache.constFind(Key(iDeviceId, iIndex));
    if (found == m_cache.constEnd())
        return false;
    info = found.value();
    return true;
}

// The cached flag alone does not decide: an offline device makes each of its sub-controllers
// offline. An index that is not cached counts as offline too.
bool ACSTreeModelExpand::IsSubControlOnline(int64_t iDeviceId, int iIndex) const
{
    if (!m_pOrganization || !m_pOrganization->IsDeviceOnline(iDeviceId))
        return false;
    const auto found = m_cache.constFind(Key(iDeviceId, iIndex));
    return found != m_cache.constEnd() && found.value().online;
}

// Index 0 is listed only with bWithFirst; StartSyncOfflineLog leaves it out.
void ACSTreeModelExpand::GetOnlineSubControls(int64_t iDeviceId, QList<int> &list, bool bWithFirst) const
{
    list.clear();
    for (const SubControlInfo *entry : Entries(iDeviceId)) {
        if (entry->online && (bWithFirst || entry->index != 0))
            list << entry->index;
    }
}

// Returns the first entry in key order that lists the door. When found is given, it receives a
// pointer into the cache, and it is left unset if no entry matches.
const ACSTreeModelExpand::SubControlInfo *ACSTreeModelExpand::EntryOfDoor(
    int64_t deviceId, int door, const SubControlInfo::Door **found) const
{
    for (const SubControlInfo *entry : Entries(deviceId)) {
        for (const SubControlInfo::Door &record : entry->doors) {
            if (record.number == door) {
                if (found)
                    *found = &record;
                return entry;
            }
        }
    }
    return nullptr;
}

// -1 stands for no match, because 0 is an index in use.
int ACSTreeModelExpand::GetSubControlOfDoor(int64_t iDeviceId, int iDoor) const
{
    const SubControlInfo *entry = EntryOfDoor(iDeviceId, iDoor);
    return entry ? entry->index : -1;
}

bool ACSTreeModelExpand::HasDoor(int64_t iDeviceId, int iDoor) const { return EntryOfDoor(iDeviceId, iDoor); }

// The numbers are kept as text and compared as integers, so "07" matches 7. Checking ok matters
// for 0: toInt gives 0 for text that is no number, which would otherwise match a search for 0.
// bFirst tells whether the match stands first in its door's list, and it is false when the result
// is -1.
int ACSTreeModelExpand::GetSubControlOfReader(int64_t iDeviceId, int iNumber, bool &bFirst) const
{
    bFirst = false;
    for (const SubControlInfo *entry : Entries(iDeviceId)) {
        for (const SubControlInfo::Door &door : entry->doors) {
            for (int at = 0; at < door.numbers.size(); ++at) {
                bool ok = false;
                if (door.numbers.at(at).toInt(&ok) == iNumber && ok) {
                    bFirst = at == 0;
                    return entry->index;
                }
            }
        }
    }
    return -1;
}

// A door that no entry lists gives true, the same as an entry whose record had the flag 1.
bool ACSTreeModelExpand::GetDoorSubControlFlag(int64_t iDeviceId, int iDoor) const
{
    const SubControlInfo *entry = EntryOfDoor(iDeviceId, iDoor);
    return entry ? entry->secondFlag : true;
}

// Adds to numbers without clearing it first. Empty texts are skipped: "5", "" and "8" add 5 and 8.
// For an unknown door the list stays untouched.
bool ACSTreeModelExpand::GetDoorNumbers(int64_t iDeviceId, int iDoor, QList<int> &numbers) const
{
    const SubControlInfo::Door *door = nullptr;
    if (!EntryOfDoor(iDeviceId, iDoor, &door))
        return false;
    for (const QString &text : door->numbers) {
        if (!text.isEmpty())
            numbers << text.toInt();
    }
    return true;
}

// ---- which devices are access controllers ----

std::string ACSTreeModelExpand::Model(int64_t deviceId) const
{
    // A device obtained here has to be given back with Release, and the model is copied out before
    // that. An unknown device gives an empty string.
    KeltoLogic::IDevice *device = m_pOrganization ? m_pOrganization->GetDevice(deviceId) : nullptr;
    if (!device)
        return std::string();
    const std::string model = device->GetModel();
    device->Release();
    return model;
}

bool ACSTreeModelExpand::IsACSModel(int64_t iDeviceId) const
{
    return Contains(Model(iDeviceId), DeviceModels::kAccessController);
}

// Gives the device's door channels by door number. A non-zero return code counts as failure: for
// the id list it gives an empty map, for one channel it skips that channel. If two door channels
// share a number, the later one in the id list stays. The tree models call it with their own
// organisation pointer.
std::map<int, KeltoLogic::ChannelInfo_t> ACSTreeModelExpand::DoorMap(
    KeltoLogic::IOrganizationLogic *pOrganization, int64_t iDeviceId)
{
    std::map<int, KeltoLogic::ChannelInfo_t> doors;
    std::vector<int64_t> ids;
    if (!pOrganization || pOrganization->GetDeviceChannelIds(iDeviceId, ids) != 0)
        return doors;
    for (int64_t id : ids) {
        KeltoLogic::ChannelInfo_t channel;
        if (pOrganization->GetChannelInfo(id, channel) == 0 && channel.iKind == kDoorKind)
            doors[channel.iNumber] = channel;
    }
    return doors;
}

// Starts from the device's feature flag; an excluded model prefix then clears the result and an
// included one sets it. The order matters: a model that begins with prefixes from both lists
// matches, because the included list is applied last. A device that cannot be found matches as
// well.
bool ACSTreeModelExpand::MatchesModelGroup1(int64_t iDeviceId) const
{
    KeltoLogic::IDevice *device = m_pOrganization ? m_pOrganization->GetDevice(iDeviceId) : nullptr;
    if (!device)
        return true;
    bool matches = device->GetFeatureFlag();
    const std::string model = device->GetModel();
    device->Release();
    for (const std::string &name : DeviceModels::Group1Excluded()) {
        if (BeginsWith(model, name))
            matches = false;
    }
    for (const std::string &name : DeviceModels::Group1Included()) {
        if (BeginsWith(model, name))
            matches = true;
    }
    return matches;
}

// The parts are looked for anywhere in the model, not just at its start: "AB" matches "AB1" and
// "XAB1" alike. An empty model or an empty list gives false.
bool ACSTreeModelExpand::MatchesPrefixes(int64_t deviceId, const std::vector<std::string> &prefixes) const
{
    if (!m_pOrganization || m_pOrganization->GetDeviceType(deviceId) != kAccessHostType)
        return false;
    const std::string model = m_pOrganization->GetDeviceModel(deviceId);
    return !model.empty() && std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string &part) {
        return Contains(model, part);
    });
}

bool ACSTreeModelExpand::MatchesModelGroup2(int64_t iDeviceId) const
{
    return MatchesPrefixes(iDeviceId, DeviceModels::Group2Prefixes());
}

bool ACSTreeModelExpand::MatchesModelGroup3(int64_t iDeviceId) const
{
    return MatchesPrefixes(iDeviceId, DeviceModels::Group3Prefixes());
}

bool ACSTreeModelExpand::MatchesModelGroup4(int64_t iDeviceId) const
{
    return MatchesPrefixes(iDeviceId, { DeviceModels::kGroup4Family });
}

bool ACSTreeModelExpand::MatchesModelGroup5(int64_t iDeviceId) const
{
    return MatchesPrefixes(iDeviceId, DeviceModels::Group5Families());
}

bool ACSTreeModelExpand::MatchesModelGroup6(int64_t iDeviceId) const
{
    return MatchesPrefixes(iDeviceId, DeviceModels::Group6Models());
}

void ACSTreeModelExpand::LoadDevices()
{
    m_devices.clear();
    if (!m_pOrganization)
        return;
    std::vector<int64_t> ids;
    m_pOrganization->GetDecoderIds(ids);
    for (int64_t id : ids) {
        if (IsACSModel(id)) {
            m_devices << id;
            m_pendingInfo[id] = true;
        }
    }
}

// A question with a side effect: an access controller met for the first time joins the list and
// becomes pending, so the next tick requests its info. Devices already listed are answered without
// looking up their model.
bool ACSTreeModelExpand::IsExpandDevice(int64_t iDeviceId)
{
    if (m_devices.contains(iDeviceId))
        return true;
    if (!IsACSModel(iDeviceId))
        return false;
    m_devices << iDeviceId;
    m_pendingInfo[iDeviceId] = true;
    return true;
}

// The refresh goes out at once with whatever the cache holds, which may be nothing for a new
// device; a non-empty info answer emits it again.
void ACSTreeModelExpand::ExpandDevice(int64_t iDeviceId)
{
    if (IsExpandDevice(iDeviceId))
        emit SignalRefreshDeviceItem(iDeviceId);
}

void ACSTreeModelExpand::RefreshDoor(int64_t iChannelId) { emit SignalRefreshDoorItem(iChannelId); }

// ---- requests ----

void ACSTreeModelExpand::RequestSubControlInfo(int64_t iDeviceId)
{
    // The answer is not returned here; it arrives as a report that ResponseEvent turns into
    // SignalGetSubControlInfo.
    if (m_pAccessControl)
        m_pAccessControl->QuerySubControllerInfo(iDeviceId, { -1 });
}

void ACSTreeModelExpand::RequestSubControlStates(int64_t iDeviceId)
{
    if (m_pAccessControl)
        m_pAccessControl->QuerySubControllerStates(iDeviceId, { -1 });
}

// Starts one sync for each online sub-controller except index 0. Returns false when the device is
// no access controller, when a sync for it is still recorded, or when no such sub-controller is
// online.
bool ACSTreeModelExpand::StartSyncOfflineLog(int64_t iDeviceId)
{
    if (!IsExpandDevice(iDeviceId))
        return false;
    QList<int> indexes;
    {
        // The check and the entry share one lock, so two calls for the same device cannot both
        // start a sync.
        QMutexLocker lock(&m_syncLock);
        if (m_syncs.count(iDeviceId))
            return false;
        GetOnlineSubControls(iDeviceId, indexes, false);
        if (indexes.isEmpty())
            return false;
        m_syncs[iDeviceId] = indexes;
    }
    // The indexes are recorded before the requests go out, so a stop finds its entry however early
    // it is reported. The lock is already released and is not held across the module's calls.
    if (m_pAccessControl) {
        for (int index : indexes)
            m_pAccessControl->SyncSubControllerOfflineLog(iDeviceId, index);
    }
    return true;
}

// Takes one index off the device's running sync and reports the end with the last one. With 1 and
// 3 running, a stop for 1 leaves 3, and the stop for 3 erases the entry and emits the signal. A
// device without a recorded sync is reported as finished too. Success and failure are treated
// alike.
void ACSTreeModelExpand::OnStopStopSyncSubOfflineLog(int64_t iDeviceId, int iIndex, bool bSuccess)
{
    Q_UNUSED(bSuccess)
    bool finished = false;
    {
        QMutexLocker lock(&m_syncLock);
        const auto found = m_syncs.find(iDeviceId);
        if (found == m_syncs.end()) {
            finished = true;
        } else {
            found->second.removeOne(iIndex);
            if (found->second.isEmpty()) {
                m_syncs.erase(found);
                finished = true;
            }
        }
    }
    // Emitted after the lock is released, so a directly connected slot may call
    // StartSyncOfflineLog, which takes the same lock.
    if (finished)
        emit SignalSyncSubOfflineLogFinshed(iDeviceId);
}

// ---- the modules' reports ----

int ACSTreeModelExpand::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    // Failed answers are dropped, except for the log sync, where the failure is what counts. This
    // method changes no member itself: the signals move the work to the slots, which Qt runs in
    // the expander's thread.
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_DEVICE_INSERTED:
        if (ok)
            emit SignalInsertDevice(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_DEVICE_REMOVED:
        if (ok)
            emit SignalRemoveDevice(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_SUBCONTROLLER_RENAMED: {
        KeltoLogic::SubControllerName_t name;
        if (ok && KeltoLogic::Payload::ReadSubControllerName(message, &name))
            emit SignalChangeSubControlName(message.id, name.iIndex, QString::fromLocal8Bit(name.strName.c_str()));
        break;
    }
    case KeltoLogic::LOGIC_CODE_SUBCONTROLLER_INFO: {
        std::vector<KeltoLogic::SubControllerInfo_t> infos;
        if (ok && KeltoLogic::Payload::ReadSubControllerInfos(message, &infos))
            emit SignalGetSubControlInfo(message.id, infos);
        break;
    }
    case KeltoLogic::LOGIC_CODE_SUBCONTROLLER_STATES: {
        std::vector<KeltoLogic::SubControllerState_t> states;
        if (ok && KeltoLogic::Payload::ReadSubControllerStates(message, &states))
            emit SignalGetSubControlStatusInfo(message.id, states);
        break;
    }
    case KeltoLogic::LOGIC_CODE_SUBCONTROLLER_LOG_SYNC: {
        int index = -1;
        // Only a failed answer stops the sync here; otherwise the stop comes with the offline-log
        // event in NotifyEvent.
        if (!ok && KeltoLogic::Payload::ReadSubControllerIndex(message, &index))
            emit SignalStopSyncSubOfflineLog(message.id, index, false);
        break;
    }
    default:
        break;
    }
    return 0;
}

int ACSTreeModelExpand::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    // Unlike the answers in ResponseEvent, these events are taken without looking at
    // message.result. A payload that cannot be read drops the event.
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE: {
        KeltoLogic::OnlineState_t state;
        if (KeltoLogic::Payload::ReadOnlineState(message, &state))
            emit SignalDeviceStatusChanged(message.id, state.bOnline);
        break;
    }
    case KeltoLogic::LOGIC_CODE_DEVICE_DATA:
        emit SignalDeviceDataUpdated(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_ACCESS_CONTROL_EVENT: {
        KeltoLogic::AccessControlEvent_t event;
        if (!KeltoLogic::Payload::ReadAccessControlEvent(message, &event))
            break;
        if (event.iKind == KeltoLogic::ACCESS_EVENT_SUBCONTROLLER_STATES) {
            const QVector<int> indexes(event.vecIndexes.begin(), event.vecIndexes.end());
            emit SignalSubControlStatusChanged(message.id, indexes.size(), indexes, event.bOnline);
        } else if (event.iKind == KeltoLogic::ACCESS_EVENT_OFFLINE_LOG_SYNC) {
            emit SignalStopSyncSubOfflineLog(message.id, event.iIndex, event.iState == 1);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// ---- the slots ----

void ACSTreeModelExpand::OnInsertDevice(int64_t iDeviceId)
{
    // A device inserted while offline is left until its online state is reported.
    if (m_pOrganization && m_pOrganization->IsDeviceOnline(iDeviceId))
        OnDeviceStatusChanged(iDeviceId, true);
}

void ACSTreeModelExpand::OnDeviceDataUpdated(int64_t iDeviceId)
{
    // Takes the same path as coming online, because new data can bring the first doors or another
    // model. Each update of an online controller with doors makes it pending again.
    if (m_pOrganization && m_pOrganization->IsDeviceOnline(iDeviceId))
        OnDeviceStatusChanged(iDeviceId, true);
}

void ACSTreeModelExpand::OnRemoveDevice(int64_t iDeviceId) { EraseEntries(iDeviceId); }

void ACSTreeModelExpand::OnChangeSubControlName(int64_t iDeviceId, int iIndex, QString strName)
{
    // A rename for an index that is not cached is dropped; it does not create an entry.
    const auto found = m_cache.find(Key(iDeviceId, iIndex));
    if (found != m_cache.end())
        found.value().name = strName;
}

// Decides what to do with a device by its new state. Offline keeps the cached entries but marks
// them offline and cancels the pending info request. Online makes an access controller with doors
// pending, sends one without doors into the logout and login cycle, and takes a device of another
// model off the list.
void ACSTreeModelExpand::OnDeviceStatusChanged(int64_t iDeviceId, bool bOnline)
{
    if (!bOnline) {
        m_pendingInfo.erase(iDeviceId);
        for (SubControlInfo *entry : Entries(iDeviceId))
            entry->online = false;
        return;
    }
    if (!IsACSModel(iDeviceId)) {
        m_devices.removeAll(iDeviceId);
        return;
    }
    if (!m_devices.contains(iDeviceId))
        m_devices << iDeviceId;
    KeltoLogic::IDevice *device = m_pOrganization->GetDevice(iDeviceId);
    if (!device)
        return;
    // Read before Release, after which the device must not be used.
    const bool hasDoors = device->GetChannelCount(kDoorKind) != 0;
    device->Release();
    if (hasDoors) {
        m_pendingInfo[iDeviceId] = true;
        return;
    }
    // Without doors it has nothing to show yet: let go of it for a while and try again. The
    // device data that follows its online state finds it waiting already: one logout.
    if (m_waiting.count(iDeviceId))
        return;
    // Counts ticks from 0; OnRefreshTimeout raises it and logs the device in again when the wait
    // is over.
    m_waiting[iDeviceId] = 0;
    m_pOrganization->LogoutDevice(iDeviceId);
}

void ACSTreeModelExpand::OnGetSubControlInfo(int64_t iDeviceId, std::vector<KeltoLogic::SubControllerInfo_t> vecInfo)
{
    m_pendingInfo.erase(iDeviceId);
    // The old entries go first, so sub-controllers missing from the new answer disappear from the
    // cache.
    EraseEntries(iDeviceId);
    for (const KeltoLogic::SubControllerInfo_t &record : vecInfo) {
        SubControlInfo entry;
        entry.index = record.iIndex;
        entry.name = QString::fromLocal8Bit(record.strName.c_str());
        entry.text2 = QString::fromLatin1(record.strText2.c_str());
        entry.text3 = QString::fromLatin1(record.strText3.c_str());
        entry.doorCount = int(record.vecDoors.size());
        // The info record's state is not known yet, so each entry starts offline until the states
        // requested below arrive. The tree is therefore rebuilt with offline icons first and
        // repainted by OnGetSubControlStatusInfo.
        entry.online = false;
        entry.secondFlag = record.iFlag == 1;
        for (const KeltoLogic::SubControllerDoor_t &door : record.vecDoors) {
            SubControlInfo::Door copy;
            copy.number = door.iDoorNumber;
            copy.second = door.iReserved;
            for (const std::string &number : door.vecNumbers)
                copy.numbers << QString::fromLatin1(number.c_str());
            entry.doors << copy;
        }
        // A record whose index came before keeps the later record's data, as a cache would.
        m_cache.insert(Key(iDeviceId, record.iIndex), entry);
    }
    if (!vecInfo.empty()) {
        RequestSubControlStates(iDeviceId);
        emit SignalRefreshDeviceItem(iDeviceId);
        return;
    }
    // A controller without sub-controllers is asked again at the next tick, not at once: asking
    // at once would keep the module busy with a device that has nothing to tell.
    qCDebug(lcAccess) << "OnGetSubControlInfo 0" << iDeviceId;
    m_pendingInfo[iDeviceId] = true;
}

// Updates the online flags of cached entries; states for unknown indexes are ignored, and entries
// the answer does not name keep their flag. A state of 1 means online and other values offline.
// The repaint signal is emitted even when no flag changed.
void ACSTreeModelExpand::OnGetSubControlStatusInfo(
    int64_t iDeviceId, std::vector<KeltoLogic::SubControllerState_t> vecState)
{
    for (const KeltoLogic::SubControllerState_t &state : vecState) {
        const auto found = m_cache.find(Key(iDeviceId, state.iIndex));
        if (found != m_cache.end())
            found.value().online = state.iState == 1;
    }
    emit SignalRefreshDeviceStatusItem(iDeviceId);
}

void ACSTreeModelExpand::OnRefreshTimeout()
{
    // Stopped during the work and started again at the end, so the interval counts from the end of
    // one round to the next.
    m_pRefreshTimer->stop();
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        // The count is compared before it is raised: if kDoorWaitTicks were 3, three ticks would
        // bring it from 0 to 3 and the fourth would log the device in.
        if (it->second >= kDoorWaitTicks) {
            const int64_t id = it->first;
            // The id is copied out first, as erase invalidates the iterator. The entry goes before
            // the login, so a device that comes back still without doors is not taken for one
            // already waiting and gets another round.
            it = m_waiting.erase(it);
            if (m_pOrganization)
                m_pOrganization->LoginDevice(id);
        } else {
            ++it->second;
            ++it;
        }
    }
    // Copied: an answer cannot arrive during the loop, but a request must not see the set change.
    const std::map<int64_t, bool> pending = m_pendingInfo;
    // A device stays pending until an answer arrives or it goes offline, so an unanswered request
    // is repeated at each tick.
    for (const auto &entry : pending)
        RequestSubControlInfo(entry.first);
    m_pRefreshTimer->start();
}

} // namespace KeltoModel
