/*
 * Builds the organisation tree from the organisation module and keeps it up to date. Answers from
 * the module become signals, whose slots add, rename, move or remove rows on the model's thread.
 * Notices about status and data are only noted in m_buffers, and the refresh timer applies them
 * together. Items are found through one map per node kind, which holds bare pointers, so an item
 * is entered when made and must be forgotten when it goes. m_deviceChannels keeps the channel ids
 * under each device, and an expander may take over what hangs below a device.
 */
#include "UICommonModule/TreeView/GroupTreeModel.h"

#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeModelSupport.h"
#include "UICommonModule/TreeView/TreeNodeItem.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMimeData>

namespace KeltoModel {

namespace {

// The names of the groups as they are built; off unless asked for ("nimbrel.tree.debug=true").
Q_LOGGING_CATEGORY(lcTree, "nimbrel.tree", QtInfoMsg)

constexpr int kCamera = 1;
constexpr int kDoorStation = 10;
// A channel kind, not a device type, although its value equals that of kCamera. The two are never
// compared with each other.
constexpr int kVideoChannel = 1;


} // namespace

const char *const GroupTreeModel::kMimeType = "GroupTree-DragDrop";

GroupTreeModel::GroupTreeModel(
    KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent, int refreshMs)
    : VogGUI::VogStandardItemModel(parent)
    , m_pOrganization(pOrganization)
    , m_nMode(nMode)
{
    // Comes before the tree is built below, because each new item asks for its icon at once.
    InitTreeIcons();

    // Automatic connections: emitted here (while building) they run at once, emitted on the
    // module's thread they are queued to this one.
    connect(this, &GroupTreeModel::SignalInsertGroup, this, qOverload<int64_t>(&GroupTreeModel::OnInsertGroup));
    connect(this, &GroupTreeModel::SignalRemoveGroup, this, &GroupTreeModel::OnRemoveGroup);
    connect(this, &GroupTreeModel::SignalModifyGroup, this, &GroupTreeModel::OnModifyGroup);
    connect(this, &GroupTreeModel::SignalMoveGroup, this, &GroupTreeModel::OnMoveGroup);
    connect(this, &GroupTreeModel::SignalInsertDevice, this, &GroupTreeModel::OnInsertDevice);
    connect(this, &GroupTreeModel::SignalRemoveDevice, this, &GroupTreeModel::OnRemoveDevice);
    connect(this, &GroupTreeModel::SignalModifyDevice, this, &GroupTreeModel::OnModifyDevice);
    connect(this, &GroupTreeModel::SignalMoveDevice, this, &GroupTreeModel::OnMoveDevice);
    connect(this, &GroupTreeModel::SignalRemoveChannel, this, &GroupTreeModel::OnRemoveChannel);
    connect(this, &GroupTreeModel::SignalModifyChannel, this, &GroupTreeModel::OnModifyChannel);
    connect(this, &GroupTreeModel::SignalInsertEmap, this, &GroupTreeModel::OnInsertEmap);
    connect(this, &GroupTreeModel::SignalRemoveEmap, this, &GroupTreeModel::OnRemoveEmap);
    connect(this, &GroupTreeModel::SignalModifyEmap, this, &GroupTreeModel::OnModifyEmap);
    connect(this, &GroupTreeModel::SignalMoveEmap, this, &GroupTreeModel::OnMoveEmap);
    connect(this, &GroupTreeModel::SignalDeviceStatusChanged, this, &GroupTreeModel::OnDeviceStatusChanged);
    connect(this, &GroupTreeModel::SignalDeviceDataUpdated, this, &GroupTreeModel::OnDeviceDataUpdated);
    connect(this, &GroupTreeModel::SignalChannelStatusChanged, this, &GroupTreeModel::OnChannelStatusChanged);

    m_pRefreshTimer = new QTimer(this);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &GroupTreeModel::OnRefreshTimeout);
    // The timer fires only from the event loop, so the first pass cannot run before this
    // constructor has built the tree.
    m_pRefreshTimer->start(refreshMs);

    // The whole tree first, and only then the module's answers.
    OnInsertGroup(-1);
    if (m_pOrganization)
        m_pOrganization->AddObserver(this);
}

GroupTreeModel::~GroupTreeModel()
{
    m_pExpander = nullptr;
    // From here on the module has no observer to call, so the members below can be emptied.
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
    m_pOrganization = nullptr;
    // Only the pointers are dropped here. The rows belong to the base model, which deletes them
    // after this body.
    m_groups.clear();
    m_devices.clear();
    m_channels.clear();
    m_emaps.clear();
    m_deviceChannels.clear();
}

// ---- finding and making items ----

GroupTreeModel::ItemMap *GroupTreeModel::MapOf(int kind)
{
    switch (kind) {
    case TREE_NODE_GROUP:
        return &m_groups;
    case TREE_NODE_DEVICE:
        return &m_devices;
    case TREE_NODE_CHANNEL:
        return &m_channels;
    case TREE_NODE_EMAP:
        return &m_emaps;
    default:
        // An unknown kind has no map. GetItem answers null for it and Forget does nothing.
        return nullptr;
    }
}

QStandardItem *GroupTreeModel::GetItem(int nKind, int64_t iId) const
{
    // The cast lets this const lookup share MapOf with the code that changes the maps; the map is
    // only read here.
    const ItemMap *map = const_cast<GroupTreeModel *>(this)->MapOf(nKind);
    if (!map)
        return nullptr;
    const auto found = map->find(iId);
    return found == map->end() ? nullptr : found->second;
}

int GroupTreeModel::DeviceState(int64_t deviceId)
{
    return m_pOrganization->IsDeviceOnline(deviceId) ? TREE_ICON_ONLINE : TREE_ICON_OFFLINE;
}

// True when the camera's own row stands for the channel, so that the channel gets no row. With one
// video channel the count is 1 and the channel is left out; with two, both get rows. Channels of
// other kinds are never left out.
bool GroupTreeModel::IsCameraOwnChannel(const KeltoLogic::ChannelInfo_t &channel, int deviceType)
{
    return deviceType == kCamera && channel.iKind == kVideoChannel
        && m_pOrganization->GetChannelCount(channel.iDeviceId, kVideoChannel) <= 1;
}

QIcon GroupTreeModel::DeviceIcon(int64_t id, int deviceType, int state)
{
    // Cameras and door stations can be shown by their own row alone, so that row also carries the
    // activity. In mode 1 monitoring, and in mode 2 playback, replaces the state passed in; other
    // modes show the plain state.
    if (deviceType == kCamera || deviceType == kDoorStation) {
        if (m_nMode == 1 && m_pOrganization->IsDeviceMonitoring(id))
            state = TREE_ICON_MONITOR;
        else if (m_nMode == 2 && m_pOrganization->IsDevicePlayingBack(id))
            state = TREE_ICON_PLAYBACK;
    }
    return GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(deviceType), state);
}

QIcon GroupTreeModel::ChannelIcon(const KeltoLogic::ChannelInfo_t &channel, int deviceType, int state)
{
    return ChannelNodeIcon(m_pOrganization, m_nMode, channel, ChannelIconRow(deviceType, channel.iKind), state);
}

TreeNodeItem *GroupTreeModel::CreateGroupItem(int64_t id)
{
    KeltoLogic::GroupInfo_t info;
    // Null means there is nothing to add: the id is -1, which stands for the invisible root, the
    // group already has an item, or the module does not know it. Because callers skip null,
    // inserting the same group twice makes no second row.
    if (id == -1 || m_groups.count(id) || m_pOrganization->GetGroup(id, info) != 0)
        return nullptr;
    TreeNodeItem *item = NewTreeNode(TREE_NODE_GROUP, id, info.strName);
    item->setIcon(GetTreeIcon(TREE_ICON_GROUP, 0, 0));
    m_groups[id] = item;
    return item;
}

TreeNodeItem *GroupTreeModel::CreateDeviceItem(int64_t id)
{
    KeltoLogic::DeviceInfo_t info;
    if (m_devices.count(id) || m_pOrganization->GetDeviceInfo(id, info) != 0)
        return nullptr;
    const int type = m_pOrganization->GetDeviceType(id);
    TreeNodeItem *item = NewTreeNode(TREE_NODE_DEVICE, id, info.strName);
    item->setIcon(DeviceIcon(id, type, DeviceState(id)));
    item->setData(type, TREE_ROLE_DEVICE_TYPE);
    // Entered before the expander is called, so that GetItem already finds the device. The item
    // has no parent yet at that moment; the caller attaches it after this returns.
    m_devices[id] = item;
    // The expander decides itself whether the device is one of its own.
    if (m_pExpander)
        m_pExpander->ExpandDevice(id);
    return item;
}

TreeNodeItem *GroupTreeModel::CreateChannelItem(int64_t id)
{
    KeltoLogic::ChannelInfo_t channel;
    if (m_channels.count(id) || m_pOrganization->GetChannelInfo(id, channel) != 0)
        return nullptr;
    const int type = m_pOrganization->GetDeviceType(channel.iDeviceId);
    // The caller gets null as for a channel that already has a row, so the id does not enter
    // m_deviceChannels either.
    if (IsCameraOwnChannel(channel, type))
        return nullptr;
    TreeNodeItem *item = NewTreeNode(TREE_NODE_CHANNEL, id, channel.strName);
    // The state passed in is the device's, since a channel counts as online or offline with its
    // device.
    item->setIcon(ChannelIcon(channel, type, DeviceState(channel.iDeviceId)));
    item->setData(type, TREE_ROLE_DEVICE_TYPE);
    item->setData(channel.iKind, TREE_ROLE_CHANNEL_KIND);
    m_channels[id] = item;
    return item;
}

TreeNodeItem *GroupTreeModel::CreateEmapItem(int64_t id)
{
    KeltoLogic::EmapInfo_t info;
    if (m_emaps.count(id) || m_pOrganization->GetEmap(id, info) != 0)
        return nullptr;
    TreeNodeItem *item = NewTreeNode(TREE_NODE_EMAP, id, info.strName);
    item->setIcon(GetTreeIcon(TREE_ICON_EMAP, 0, 0));
    m_emaps[id] = item;
    return item;
}

// Forget goes along so that AttachNodes can take an item out of the maps, which would otherwise
// keep a pointer to a node that never reached the tree.
void GroupTreeModel::Attach(QStandardItem *parent, const QList<QStandardItem *> &items)
{
    AttachNodes(parent, items, [this](QStandardItem *item) { Forget(item); });
}

void GroupTreeModel::Forget(QStandardItem *item)
{
    const int kind = item->data(TREE_ROLE_KIND).toInt();
    const int64_t id = item->data(TREE_ROLE_ID).toLongLong();
    ItemMap *map = MapOf(kind);
    if (!map)
        return;
    const auto found = map->find(id);
    // The pointer is compared as well as the id: if the map already holds another item under this
    // id, that newer entry stays.
    if (found != map->end() && found->second == item)
        map->erase(found);
    // The channel list is kept by device id outside the four item maps, so it has to be dropped
    // separately.
    if (kind == TREE_NODE_DEVICE)
        m_deviceChannels.erase(id);
}

void GroupTreeModel::ForgetSubtree(QStandardItem *item)
{
    ForgetBelow(item, [this](QStandardItem *node) { Forget(node); });
}

// ---- answers ----

void GroupTreeModel::OnInsertGroup() { OnInsertGroup(-1); }

void GroupTreeModel::OnInsertGroup(int64_t iUniqueID)
{
    KeltoLogic::GroupInfo_t info;
    if (!m_pOrganization || m_pOrganization->GetGroup(iUniqueID, info) != 0)
        return;
    qCDebug(lcTree) << "group" << iUniqueID << NodeText(info.strName);

    // Null here does not end the work. For the root, or for a group that already has its row, the
    // code goes on and adds whatever is still absent below it.
    if (TreeNodeItem *item = CreateGroupItem(iUniqueID)) {
        if (info.iParentId == -1)
            appendRow(item);
        else
            Attach(GetItem(TREE_NODE_GROUP, info.iParentId), { item });
    }

    QList<QStandardItem *> collected;
    for (int64_t child : info.setChildGroupIds) {
        if (TreeNodeItem *item = CreateGroupItem(child)) {
            // Top groups have no parent item, so they are appended to the model itself. Other
            // children are collected and attached in one step.
            if (iUniqueID == -1)
                appendRow(item);
            else
                collected << item;
        }
    }
    for (int64_t device : info.setDeviceIds) {
        if (TreeNodeItem *item = CreateDeviceItem(device))
            collected << item;
    }
    for (int64_t emap : info.setEmapIds) {
        if (TreeNodeItem *item = CreateEmapItem(emap))
            collected << item;
    }
    // This level is attached before the signals below go one level deeper, so each child finds its
    // parent already in place.
    Attach(GetItem(TREE_NODE_GROUP, iUniqueID), collected);

    // Each runs its slot at once: the subtree is whole when this returns.
    for (int64_t child : info.setChildGroupIds)
        emit SignalInsertGroup(child);
    // The device rows were made above. The signal leads to OnInsertDevice, where CreateDeviceItem
    // now returns null and only the channels are added.
    for (int64_t device : info.setDeviceIds)
        emit SignalInsertDevice(device);
    for (int64_t emap : info.setEmapIds)
        emit SignalInsertEmap(emap);
}

void GroupTreeModel::OnInsertDevice(int64_t iUniqueID)
{
    KeltoLogic::DeviceInfo_t info;
    if (!m_pOrganization || m_pOrganization->GetDeviceInfo(iUniqueID, info) != 0)
        return;
    if (TreeNodeItem *item = CreateDeviceItem(iUniqueID))
        Attach(GetItem(TREE_NODE_GROUP, info.iGroupId), { item });
    // An expander fills its own devices, so the ordinary channel rows are not made for them.
    if (m_pExpander && m_pExpander->IsExpandDevice(iUniqueID))
        return;

    QList<QStandardItem *> collected;
    QList<int64_t> ids;
    for (int64_t channel : info.setChannelIds) {
        // A channel that already has a row gives null, so its id is not noted a second time when a
        // device is inserted again.
        if (TreeNodeItem *item = CreateChannelItem(channel)) {
            collected << item;
            ids << channel;
        }
    }
    QStandardItem *device = GetItem(TREE_NODE_DEVICE, iUniqueID);
    // The ids are noted only for a device that has a row. ApplyChannelStatus later searches this
    // list to find the channel a notice means.
    if (device && !ids.isEmpty())
        m_deviceChannels[iUniqueID] << ids;
    Attach(device, collected);
}

void GroupTreeModel::OnInsertEmap(int64_t iUniqueID)
{
    KeltoLogic::EmapInfo_t info;
    if (!m_pOrganization || m_pOrganization->GetEmap(iUniqueID, info) != 0)
        return;
    if (TreeNodeItem *item = CreateEmapItem(iUniqueID)) {
        // A map with parent -1 lies directly in its group; any other lies in the map named by
        // iParentId.
        QStandardItem *parent = info.iParentId == -1 ? GetItem(TREE_NODE_GROUP, info.iGroupId)
                                                     : GetItem(TREE_NODE_EMAP, info.iParentId);
        Attach(parent, { item });
    }
    QList<QStandardItem *> collected;
    for (int64_t child : info.setChildEmapIds) {
        if (TreeNodeItem *item = CreateEmapItem(child))
            collected << item;
    }
    Attach(GetItem(TREE_NODE_EMAP, iUniqueID), collected);
    // Goes down through the nested maps. Their rows exist by now, so each call only adds the level
    // below.
    for (int64_t child : info.setChildEmapIds)
        emit SignalInsertEmap(child);
}

// An id without an item is ignored, so a repeated removal does no harm. Forget is passed along so
// that the nodes leave the maps before their pointers go stale.
void GroupTreeModel::RemoveNode(int kind, int64_t id)
{
    if (QStandardItem *item = GetItem(kind, id))
        RemoveNodeTree(this, item, [this](QStandardItem *node) { Forget(node); });
}

void GroupTreeModel::OnRemoveGroup(int64_t iUniqueID) { RemoveNode(TREE_NODE_GROUP, iUniqueID); }
void GroupTreeModel::OnRemoveDevice(int64_t iUniqueID) { RemoveNode(TREE_NODE_DEVICE, iUniqueID); }
void GroupTreeModel::OnRemoveChannel(int64_t iUniqueID) { RemoveNode(TREE_NODE_CHANNEL, iUniqueID); }
void GroupTreeModel::OnRemoveEmap(int64_t iUniqueID) { RemoveNode(TREE_NODE_EMAP, iUniqueID); }

void GroupTreeModel::OnModifyGroup(int64_t iUniqueID)
{
    RenameNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetGroup, GetItem(TREE_NODE_GROUP, iUniqueID),
        iUniqueID);
}

void GroupTreeModel::OnModifyDevice(int64_t iUniqueID)
{
    KeltoLogic::DeviceInfo_t info;
    QStandardItem *item = GetItem(TREE_NODE_DEVICE, iUniqueID);
    // Items are made only when there is an organisation module, so testing the item first also
    // covers a null module pointer.
    if (!item || m_pOrganization->GetDeviceInfo(iUniqueID, info) != 0)
        return;
    const int type = m_pOrganization->GetDeviceType(iUniqueID);
    SetNodeName(item, info.strName);
    item->setIcon(DeviceIcon(iUniqueID, type, DeviceState(iUniqueID)));
    item->setData(type, TREE_ROLE_DEVICE_TYPE);
    // Name and device type both count in sorting, so the row may now belong elsewhere.
    emit SignalSort();
}

void GroupTreeModel::OnModifyChannel(int64_t iUniqueID)
{
    KeltoLogic::ChannelInfo_t channel;
    QStandardItem *item = GetItem(TREE_NODE_CHANNEL, iUniqueID);
    if (!item || m_pOrganization->GetChannelInfo(iUniqueID, channel) != 0)
        return;
    const int type = m_pOrganization->GetDeviceType(channel.iDeviceId);
    SetNodeName(item, channel.strName);
    item->setIcon(ChannelIcon(channel, type, DeviceState(channel.iDeviceId)));
    item->setData(type, TREE_ROLE_DEVICE_TYPE);
    emit SignalSort();
}

void GroupTreeModel::OnModifyEmap(int64_t iUniqueID)
{
    RenameNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetEmap, GetItem(TREE_NODE_EMAP, iUniqueID),
        iUniqueID);
}

// MoveNode gets a function that finds the new parent from the group's current data. Null stands
// for the top level, where a group has no parent item.
void GroupTreeModel::OnMoveGroup(int64_t iUniqueID)
{
    MoveNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetGroup, GetItem(TREE_NODE_GROUP, iUniqueID),
        iUniqueID, [this](const KeltoLogic::GroupInfo_t &info) {
            return info.iParentId == -1 ? nullptr : GetItem(TREE_NODE_GROUP, info.iParentId);
        });
}

void GroupTreeModel::OnMoveDevice(int64_t iUniqueID)
{
    MoveNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetDeviceInfo,
        GetItem(TREE_NODE_DEVICE, iUniqueID), iUniqueID,
        [this](const KeltoLogic::DeviceInfo_t &info) { return GetItem(TREE_NODE_GROUP, info.iGroupId); });
}

void GroupTreeModel::OnMoveEmap(int64_t iUniqueID)
{
    // A moved map hangs directly in its group, whatever map it lay in.
    MoveNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetEmap, GetItem(TREE_NODE_EMAP, iUniqueID),
        iUniqueID, [this](const KeltoLogic::EmapInfo_t &info) { return GetItem(TREE_NODE_GROUP, info.iGroupId); });
}

// ---- notices and the refresh pass ----

void GroupTreeModel::OnDeviceStatusChanged(int64_t iUniqueID, bool bOnline) { m_buffers.NoteOnline(iUniqueID, bOnline); }

// Nothing in the tree changes yet. The notes are kept by device id, so ten updates of one device
// between two ticks lead to one pass over its channels.
void GroupTreeModel::OnDeviceDataUpdated(int64_t iUniqueID) { m_buffers.NoteData(iUniqueID); }

void GroupTreeModel::OnChannelStatusChanged(int64_t iUniqueID, int iNo, int iType, int iOldStatus, int iNewStatus)
{
    m_buffers.NoteChannel(iUniqueID, iNo, iType, iOldStatus, iNewStatus);
}

void GroupTreeModel::OnRefreshTimeout()
{
    // The order matters. The data step can make channel rows and sets their icons again, so
    // channel states come last: they find the new rows and are not painted over.
    RunRefreshPass(this, m_buffers, m_pOrganization, [this](const TreeStatusBuffers &taken) {
        ApplyDeviceStatus(taken.online);
        ApplyDeviceData(taken.data);
        ApplyChannelStatus(taken.channels);
    });
}

void GroupTreeModel::ApplyDeviceStatus(const std::map<int64_t, bool> &online)
{
    for (const auto &entry : online) {
        QStandardItem *item = GetItem(TREE_NODE_DEVICE, entry.first);
        if (!item)
            continue;
        const int type = m_pOrganization->GetDeviceType(entry.first);
        // The state comes from the notice, not from asking the module again.
        const int state = entry.second ? TREE_ICON_ONLINE : TREE_ICON_OFFLINE;
        item->setIcon(DeviceIcon(entry.first, type, state));
        item->setData(type, TREE_ROLE_DEVICE_TYPE);
        if (state != TREE_ICON_OFFLINE)
            continue; // coming online leaves the channels as they are
        for (int row = 0; row < item->rowCount(); ++row) {
            QStandardItem *child = item->child(row);
            // Only channel rows carry this role. A missing child, or one without the role, gives 0
            // and keeps its icon.
            const int kind = child ? child->data(TREE_ROLE_CHANNEL_KIND).toInt() : 0;
            if (kind > 0)
                child->setIcon(GetTreeIcon(TREE_ICON_CHANNEL, ChannelIconRow(type, kind), TREE_ICON_OFFLINE));
        }
    }
}

void GroupTreeModel::ApplyDeviceData(const std::map<int64_t, bool> &updated)
{
    for (const auto &entry : updated) {
        const int64_t id = entry.first;
        if (m_pExpander && m_pExpander->IsExpandDevice(id))
            continue;
        // Channel rows to be dropped are handed to the function passed in, so that OnRemoveChannel
        // clears both the tree and the map.
        const KeltoLogic::DeviceInfo_t info = DeviceAfterData(
            m_pOrganization, m_deviceChannels, id, [this](int64_t channel) { OnRemoveChannel(channel); });

        QStandardItem *device = GetItem(TREE_NODE_DEVICE, id);
        if (!device)
            continue;
        KeltoLogic::IDevice *held = m_pOrganization->GetDevice(id);
        if (!held)
            continue;
        // GetDevice is used only to learn whether the device still exists. It returns a reference
        // that must be given back, and nothing below needs the object.
        held->Release();
        const int type = m_pOrganization->GetDeviceType(id);
        const int state = DeviceState(id);
        QList<QStandardItem *> collected;
        for (int64_t channelId : info.setChannelIds) {
            KeltoLogic::ChannelInfo_t channel;
            if (m_pOrganization->GetChannelInfo(channelId, channel) != 0)
                continue;
            QStandardItem *item = GetItem(TREE_NODE_CHANNEL, channelId);
            // A channel without a row may need one now. When a camera goes from one video channel
            // to two, neither has a row, the count is 2, and both are made in this pass.
            if (!item) {
                if (TreeNodeItem *made = CreateChannelItem(channelId)) {
                    collected << made;
                    m_deviceChannels[id] << channelId;
                }
            } else if (type == kCamera && channel.iKind == kVideoChannel
                && m_pOrganization->GetChannelCount(channel.iDeviceId, kVideoChannel) < 2) {
                // Back to one video channel: the camera's own row stands for it again.
                OnRemoveChannel(channelId);
                // Forget clears a device's whole list but not a single channel in it, so the id is
                // taken out here.
                m_deviceChannels[id].removeOne(channelId);
            } else {
                SetNodeName(item, channel.strName);
                item->setIcon(ChannelIcon(channel, type, state));
                item->setData(type, TREE_ROLE_DEVICE_TYPE);
            }
        }
        Attach(device, collected);
    }
}

void GroupTreeModel::ApplyChannelStatus(const std::map<int64_t, std::vector<ChannelStatus>> &statuses)
{
    const auto relevant = [this](const ChannelStatus &status) {
        return IsWatchedStatus(m_nMode, status.oldStatus, status.newStatus);
    };
    for (const auto &entry : statuses) {
        const int64_t id = entry.first;
        const int type = m_pOrganization->GetDeviceType(id);
        const int videoChannels = m_pOrganization->GetChannelCount(id, kVideoChannel);
        // The same rule as in IsCameraOwnChannel: below two video channels the camera has no row
        // for its video channel. A door station shows channel states on its own row whatever its
        // channel count.
        if ((type == kCamera && videoChannels < 2) || type == kDoorStation) {
            // The device's own row stands for its channel.
            QStandardItem *device = GetItem(TREE_NODE_DEVICE, id);
            if (!device)
                continue;
            // The states are applied in the order they were noted, so the last one that matters in
            // this mode decides the icon.
            for (const ChannelStatus &status : entry.second) {
                if (relevant(status))
                    device->setIcon(
                        GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(type), StatusIconState(status.newStatus)));
            }
            continue;
        }
        const auto list = m_deviceChannels.find(id);
        // No channel rows were noted for this device, so there is nothing to paint.
        if (list == m_deviceChannels.end())
            continue;
        for (const ChannelStatus &status : entry.second) {
            if (!relevant(status))
                continue;
            // A notice names the channel by number and kind, not by id, so the id is looked up
            // among the device's noted channels. A result without a row is skipped.
            const int64_t channelId = ChannelWith(m_pOrganization, list->second, status.number, status.kind);
            if (QStandardItem *item = GetItem(TREE_NODE_CHANNEL, channelId))
                item->setIcon(GetTreeIcon(
                    TREE_ICON_CHANNEL, ChannelIconRow(type, status.kind), StatusIconState(status.newStatus)));
        }
    }
}

// ---- the expander, drag data, the module's callbacks ----

void GroupTreeModel::SetDeviceExpander(DeviceExpander *pExpander)
{
    // The expander is not owned, so whoever sets it must keep it alive or set null before it goes.
    m_pExpander = pExpander;
    if (!m_pExpander || !m_pOrganization)
        return;
    std::vector<int64_t> ids;
    // The constructor builds the tree before an expander can be set, so devices already present
    // are offered to it now. Later ones reach it through CreateDeviceItem.
    m_pOrganization->GetDecoderIds(ids);
    for (int64_t id : ids) {
        if (m_pExpander->IsExpandDevice(id))
            m_pExpander->ExpandDevice(id);
    }
}

QMimeData *GroupTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // The base class is not asked when no nodes are dragged; AddTreeDragData then gets null and
    // returns null.
    return AddTreeDragData(indexes.isEmpty() ? nullptr : VogGUI::VogStandardItemModel::mimeData(indexes), indexes,
        kMimeType);
}

int GroupTreeModel::DecodeDragData(const QByteArray &bytes, GroupTreeDragData &data)
{
    return DecodeTreeDragData(bytes, data);
}

int GroupTreeModel::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_RELOAD:
        // Sent whatever the result. Nodes that already have rows are kept, because the functions
        // that make items return null for them, so a reload adds only what is absent.
        emit SignalInsertGroup(-1);
        break;
    case KeltoLogic::LOGIC_CODE_GROUP_INSERTED:
        if (ok)
            emit SignalInsertGroup(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_GROUP_REMOVED:
        if (ok)
            emit SignalRemoveGroup(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_GROUP_MODIFIED:
        if (ok)
            emit SignalModifyGroup(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_GROUP_MOVED:
        if (ok)
            emit SignalMoveGroup(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_DEVICE_INSERTED:
        if (ok)
            emit SignalInsertDevice(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_DEVICE_MOVED:
        if (ok)
            emit SignalMoveDevice(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_CHANNEL_MODIFIED:
        // A refused rename is told to the user through a message; other failures leave the row as
        // it is, without one.
        if (message.result == KeltoLogic::LOGIC_RESULT_UNAUTHORIZED)
            emit sgnOperaMsg(QCoreApplication::translate("QObject", "Unauthorized!"));
        else if (ok)
            emit SignalModifyChannel(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_EMAP_MOVED: {
        // Only a move into a group concerns this tree (flag 0 is a move into a region).
        bool toGroup = false;
        // The flag is read only from a successful answer, and toGroup stays false if it cannot be
        // read, so in doubt the map is not moved.
        if (ok && KeltoLogic::Payload::ReadMoveFlag(message, &toGroup) && toGroup)
            emit SignalMoveEmap(message.id);
        break;
    }
    default:
        // The remaining codes go to a shared helper, which gets this model to act on.
        RespondTreeEvent(this, message);
        break;
    }
    return 0;
}

int GroupTreeModel::NotifyEvent(const KeltoLogic::LogicMessage &message) { return NotifyTreeEvent(this, message); }

} // namespace KeltoModel
