/*
 * Keeps a tree of regions, channels and maps in step with the organisation module. The module's
 * callbacks only emit signals, and the slots behind them read the current record from the module
 * and change the items. Status and data notices take a longer way: they are collected in buffers
 * and applied together when the refresh timer fires. One map per node kind leads from an id to its
 * item, and a further map lists the channel ids of each device; creating and removing items has to
 * keep these in step with the tree.
 */
#include "UICommonModule/TreeView/RegionTreeModel.h"

#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeModelSupport.h"
#include "UICommonModule/TreeView/TreeNodeItem.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/LogicPayload.h"

#include <QMimeData>

namespace KeltoModel {

namespace {

constexpr int kRegion = 1;
constexpr int kChannel = 2;
constexpr int kEmap = 3;
constexpr int kCamera = 1;
constexpr int kVideoChannel = 1;

} // namespace

const char *const RegionTreeModel::kMimeType = "RegionTree-DragDrop";

RegionTreeModel::RegionTreeModel(
    KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent, int refreshMs)
    : VogGUI::VogStandardItemModel(parent)
    , m_pOrganization(pOrganization)
    , m_nMode(nMode)
{
    // Has to come before the OnInsertRegion call below, which already gives icons to the items it
    // builds.
    InitTreeIcons();

    // Automatic connections: emitted here (while building) they run at once, emitted on the
    // module's thread they are queued to this one.
    connect(this, &RegionTreeModel::SignalInsertRegion, this, &RegionTreeModel::OnInsertRegion);
    connect(this, &RegionTreeModel::SignalRemoveRegion, this, &RegionTreeModel::OnRemoveRegion);
    connect(this, &RegionTreeModel::SignalModifyRegion, this, &RegionTreeModel::OnModifyRegion);
    connect(this, &RegionTreeModel::SignalMoveRegion, this, &RegionTreeModel::OnMoveRegion);
    connect(this, &RegionTreeModel::SignalModifyDevice, this, &RegionTreeModel::OnModifyDevice);
    connect(this, &RegionTreeModel::SignalRemoveDevice, this, &RegionTreeModel::OnRemoveDevice);
    connect(this, &RegionTreeModel::SignalRemoveChannel, this, &RegionTreeModel::OnRemoveChannel);
    connect(this, &RegionTreeModel::SignalModifyChannel, this, &RegionTreeModel::OnModifyChannel);
    connect(this, &RegionTreeModel::SignalMoveChannel, this, &RegionTreeModel::OnMoveChannel);
    connect(this, &RegionTreeModel::SignalInsertEmap, this, &RegionTreeModel::OnInsertEmap);
    connect(this, &RegionTreeModel::SignalRemoveEmap, this, &RegionTreeModel::OnRemoveEmap);
    connect(this, &RegionTreeModel::SignalModifyEmap, this, &RegionTreeModel::OnModifyEmap);
    connect(this, &RegionTreeModel::SignalMoveEmap, this, &RegionTreeModel::OnMoveEmap);
    connect(this, &RegionTreeModel::SignalDeviceStatusChanged, this, &RegionTreeModel::OnDeviceStatusChanged);
    connect(this, &RegionTreeModel::SignalDeviceDataUpdated, this, &RegionTreeModel::OnDeviceDataUpdated);
    connect(this, &RegionTreeModel::SignalChannelStatusChanged, this, &RegionTreeModel::OnChannelStatusChanged);

    m_pRefreshTimer = new QTimer(this);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &RegionTreeModel::OnRefreshTimeout);
    m_pRefreshTimer->start(refreshMs);

    // Registered first: an answer that comes while the tree is built is queued, not lost.
    if (m_pOrganization)
        m_pOrganization->AddObserver(this);
    // The id -1 stands for the level above the top regions, so this builds the whole tree before
    // the constructor returns. Without a module the slot returns at once and the model stays
    // empty.
    OnInsertRegion(-1);
}

RegionTreeModel::~RegionTreeModel()
{
    // The observer is removed before the maps are cleared, so that no new callback arrives for a
    // model being taken down. The maps only refer to items that the model owns; clearing them
    // deletes nothing.
    m_pExpander = nullptr;
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
    m_pOrganization = nullptr;
    m_regions.clear();
    m_channels.clear();
    m_emaps.clear();
    m_deviceChannels.clear();
}

// ---- finding and making items ----

RegionTreeModel::ItemMap *RegionTreeModel::MapOf(int kind)
{
    switch (kind) {
    case kRegion:
        return &m_regions;
    case kChannel:
        return &m_channels;
    case kEmap:
        return &m_emaps;
    default:
        return nullptr;
    }
}

QStandardItem *RegionTreeModel::FindItem(int nKind, int64_t iId) const
{
    // MapOf is not const because Forget erases through its result; here the map is only read.
    const ItemMap *map = const_cast<RegionTreeModel *>(this)->MapOf(nKind);
    if (!map)
        return nullptr;
    const auto found = map->find(iId);
    return found == map->end() ? nullptr : found->second;
}

TreeNodeItem *RegionTreeModel::CreateRegionItem(int64_t id)
{
    KeltoLogic::RegionInfo_t info;
    // Null means there is nothing to attach: -1 has no node of its own, an id already in the map
    // must not get a second item, and an id unknown to the module has no name to show.
    if (id == -1 || m_regions.count(id) || m_pOrganization->GetRegion(id, info) != 0)
        return nullptr;
    TreeNodeItem *item = NewTreeNode(kRegion, id, info.strName);
    item->setIcon(GetTreeIcon(TREE_ICON_REGION, 0, 0));
    // The item is registered before it has a parent. From here on FindItem returns it and a second
    // request for the same id is refused.
    m_regions[id] = item;
    return item;
}

TreeNodeItem *RegionTreeModel::CreateEmapItem(int64_t id)
{
    KeltoLogic::EmapInfo_t info;
    if (m_emaps.count(id) || m_pOrganization->GetEmap(id, info) != 0)
        return nullptr;
    TreeNodeItem *item = NewTreeNode(kEmap, id, info.strName);
    item->setIcon(GetTreeIcon(TREE_ICON_EMAP, 0, 0));
    m_emaps[id] = item;
    return item;
}

bool RegionTreeModel::ChannelName(const KeltoLogic::ChannelInfo_t &channel, int deviceType, std::string *name) const
{
    *name = channel.strName;
    if (deviceType != kCamera || channel.iKind != kVideoChannel)
        return true;
    // A camera with one video channel is the channel: it goes by the camera's name.
    KeltoLogic::DeviceInfo_t device;
    if (m_pOrganization->GetDeviceInfo(channel.iDeviceId, device) != 0)
        return false;
    // A camera named "Gate" whose only video channel is "Channel 1" shows "Gate". With two video
    // channels the count is 2 and each keeps its own name. A count of 0 also gives the camera's
    // name.
    if (m_pOrganization->GetChannelCount(channel.iDeviceId, kVideoChannel) <= 1)
        *name = device.strName;
    return true;
}

QIcon RegionTreeModel::ChannelIcon(const KeltoLogic::ChannelInfo_t &channel, int deviceType, int state) const
{
    return ChannelNodeIcon(m_pOrganization, m_nMode, channel, RegionChannelIconRow(deviceType, channel.iKind), state);
}

TreeNodeItem *RegionTreeModel::CreateChannelItem(int64_t id, int state)
{
    KeltoLogic::ChannelInfo_t channel;
    if (m_channels.count(id) || m_pOrganization->GetChannelInfo(id, channel) != 0)
        return nullptr;
    const int type = m_pOrganization->GetDeviceType(channel.iDeviceId);
    std::string name;
    if (!ChannelName(channel, type, &name))
        return nullptr;
    // A negative state asks for the icon state to be worked out from the device's connection.
    if (state < 0)
        state = m_pOrganization->IsDeviceOnline(channel.iDeviceId) ? TREE_ICON_ONLINE : TREE_ICON_OFFLINE;
    TreeNodeItem *item = NewTreeNode(kChannel, id, name);
    item->setIcon(ChannelIcon(channel, type, state));
    // Type and kind are stored on the item so that ApplyDeviceStatus can later choose the icon row
    // without asking the module.
    item->setData(type, TREE_ROLE_DEVICE_TYPE);
    item->setData(channel.iKind, TREE_ROLE_CHANNEL_KIND);
    m_channels[id] = item;
    NoteDeviceChannel(channel.iDeviceId, id);
    return item;
}

bool RegionTreeModel::RefreshChannel(QStandardItem *item, const KeltoLogic::ChannelInfo_t &channel, bool fallBack)
{
    // When the device's record cannot be read, fallBack decides: false leaves the item entirely
    // unchanged and returns false, true goes on with the channel's own name.
    const int type = m_pOrganization->GetDeviceType(channel.iDeviceId);
    std::string name;
    if (!ChannelName(channel, type, &name)) {
        if (!fallBack)
            return false;
        name = channel.strName;
    }
    const int state = m_pOrganization->IsDeviceOnline(channel.iDeviceId) ? TREE_ICON_ONLINE : TREE_ICON_OFFLINE;
    SetNodeName(item, name);
    item->setIcon(ChannelIcon(channel, type, state));
    item->setData(type, TREE_ROLE_DEVICE_TYPE);
    return true;
}

void RegionTreeModel::NoteDeviceChannel(int64_t deviceId, int64_t channelId)
{
    // The id stays listed when RemoveNode takes the channel's item away, so readers of the list
    // must expect FindItem to return null. The contains test keeps the id single when the channel
    // is created again later.
    QList<int64_t> &list = m_deviceChannels[deviceId];
    if (!list.contains(channelId))
        list << channelId;
}

void RegionTreeModel::Attach(QStandardItem *parent, const QList<QStandardItem *> &items)
{
    AttachNodes(parent, items, [this](QStandardItem *item) { Forget(item); });
}

void RegionTreeModel::Forget(QStandardItem *item)
{
    ItemMap *map = MapOf(item->data(TREE_ROLE_KIND).toInt());
    if (!map)
        return;
    const auto found = map->find(item->data(TREE_ROLE_ID).toLongLong());
    // The id may meanwhile belong to a newer item. Only an entry that still points to this very
    // item is erased, or the newer one would be lost to FindItem.
    if (found != map->end() && found->second == item)
        map->erase(found);
}

void RegionTreeModel::RemoveNode(int kind, int64_t id)
{
    // Forget is passed along so that removed nodes also leave the maps. An entry left behind would
    // make FindItem return a deleted item and the create methods refuse that id.
    if (QStandardItem *item = FindItem(kind, id))
        RemoveNodeTree(this, item, [this](QStandardItem *node) { Forget(node); });
}

// ---- answers ----

void RegionTreeModel::OnInsertRegion(int64_t iUniqueID)
{
    KeltoLogic::RegionInfo_t info;
    if (!m_pOrganization || m_pOrganization->GetRegion(iUniqueID, info) != 0)
        return;

    // Null when the node is already there, which is the usual case in the recursion below: the
    // parent's pass made the node, and this call only goes on to its children.
    if (TreeNodeItem *item = CreateRegionItem(iUniqueID)) {
        if (info.iParentId == -1)
            appendRow(item);
        else
            Attach(FindItem(kRegion, info.iParentId), { item });
    }

    // Children are gathered and handed to Attach in one call instead of one by one. Under -1 the
    // child regions are appended as top rows and do not enter this list.
    QList<QStandardItem *> collected;
    for (int64_t child : info.setChildRegionIds) {
        if (TreeNodeItem *item = CreateRegionItem(child)) {
            if (iUniqueID == -1)
                appendRow(item);
            else
                collected << item;
        }
    }
    for (int64_t channelId : info.setChannelIds) {
        KeltoLogic::ChannelInfo_t channel;
        if (m_pOrganization->GetChannelInfo(channelId, channel) != 0)
            continue;
        // The expander's devices show their doors themselves.
        if (m_pExpander && m_pExpander->IsExpandDevice(channel.iDeviceId)) {
            m_pExpander->RefreshDoor(channelId);
            continue;
        }
        if (TreeNodeItem *item = CreateChannelItem(channelId))
            collected << item;
    }
    for (int64_t emap : info.setEmapIds) {
        if (TreeNodeItem *item = CreateEmapItem(emap))
            collected << item;
    }
    Attach(FindItem(kRegion, iUniqueID), collected);

    // Each runs its slot at once: the subtree is whole when this returns.
    for (int64_t child : info.setChildRegionIds)
        emit SignalInsertRegion(child);
    // The map nodes exist by now, so the slot only adds what lies inside them. For a region with
    // map 9, which holds map 12, node 9 was made above and this signal puts 12 under it.
    for (int64_t emap : info.setEmapIds)
        emit SignalInsertEmap(emap);
}

void RegionTreeModel::OnInsertEmap(int64_t iUniqueID)
{
    KeltoLogic::EmapInfo_t info;
    if (!m_pOrganization || m_pOrganization->GetEmap(iUniqueID, info) != 0)
        return;
    if (TreeNodeItem *item = CreateEmapItem(iUniqueID)) {
        // A map without a parent map hangs in its region, any other in the map named by iParentId.
        QStandardItem *parent
            = info.iParentId == -1 ? FindItem(kRegion, info.iRegionId) : FindItem(kEmap, info.iParentId);
        Attach(parent, { item });
    }
    QList<QStandardItem *> collected;
    for (int64_t child : info.setChildEmapIds) {
        if (TreeNodeItem *item = CreateEmapItem(child))
            collected << item;
    }
    Attach(FindItem(kEmap, iUniqueID), collected);
    for (int64_t child : info.setChildEmapIds)
        emit SignalInsertEmap(child);
}

void RegionTreeModel::OnRemoveRegion(int64_t iUniqueID) { RemoveNode(kRegion, iUniqueID); }
void RegionTreeModel::OnRemoveChannel(int64_t iUniqueID) { RemoveNode(kChannel, iUniqueID); }
void RegionTreeModel::OnRemoveEmap(int64_t iUniqueID) { RemoveNode(kEmap, iUniqueID); }

void RegionTreeModel::OnRemoveDevice(int64_t iUniqueID)
{
    const auto list = m_deviceChannels.find(iUniqueID);
    if (list == m_deviceChannels.end())
        return;
    // The loop runs over a copy, so it does not depend on the stored list while nodes are removed.
    // The entry is erased by its key only after the last channel is gone.
    const QList<int64_t> channels = list->second;
    for (int64_t channel : channels)
        OnRemoveChannel(channel);
    m_deviceChannels.erase(iUniqueID);
}

void RegionTreeModel::OnModifyDevice(int64_t iUniqueID)
{
    // Only a camera's channel shows something of its device (the name).
    if (!m_pOrganization || m_pOrganization->GetDeviceType(iUniqueID) != kCamera)
        return;
    const auto list = m_deviceChannels.find(iUniqueID);
    if (list == m_deviceChannels.end())
        return;
    const QList<int64_t> channels = list->second;
    for (int64_t channel : channels)
        OnModifyChannel(channel);
}

void RegionTreeModel::OnModifyRegion(int64_t iUniqueID)
{
    // Regions and maps are renamed in the same way; only the getter for the fresh record and the
    // item differ.
    RenameNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetRegion, FindItem(kRegion, iUniqueID),
        iUniqueID);
}

void RegionTreeModel::OnModifyChannel(int64_t iUniqueID)
{
    KeltoLogic::ChannelInfo_t channel;
    QStandardItem *item = FindItem(kChannel, iUniqueID);
    // The item is tested before the module is asked: a notice for a channel this tree does not
    // show ends here.
    if (!item || m_pOrganization->GetChannelInfo(iUniqueID, channel) != 0)
        return;
    // Without the device's record the channel keeps its present name and icon, and no sort is
    // requested.
    if (!RefreshChannel(item, channel, false))
        return;
    emit SignalSort();
}

void RegionTreeModel::OnModifyEmap(int64_t iUniqueID)
{
    RenameNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetEmap, FindItem(kEmap, iUniqueID), iUniqueID);
}

void RegionTreeModel::OnMoveRegion(int64_t iUniqueID)
{
    MoveNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetRegion, FindItem(kRegion, iUniqueID),
        iUniqueID, [this](const KeltoLogic::RegionInfo_t &info) {
            // A top region has no parent node, hence null; its siblings are rows of the model
            // itself.
            return info.iParentId == -1 ? nullptr : FindItem(kRegion, info.iParentId);
        });
}

void RegionTreeModel::OnMoveChannel(int64_t iUniqueID)
{
    // The record is read after the move, so iRegionId already names the new region.
    MoveNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetChannelInfo, FindItem(kChannel, iUniqueID),
        iUniqueID, [this](const KeltoLogic::ChannelInfo_t &channel) { return FindItem(kRegion, channel.iRegionId); });
}

void RegionTreeModel::OnMoveEmap(int64_t iUniqueID)
{
    // A moved map hangs directly in its region, whatever map it lay in.
    MoveNode(this, m_pOrganization, &KeltoLogic::IOrganizationLogic::GetEmap, FindItem(kEmap, iUniqueID), iUniqueID,
        [this](const KeltoLogic::EmapInfo_t &info) { return FindItem(kRegion, info.iRegionId); });
}

// ---- notices and the refresh pass ----

void RegionTreeModel::OnDeviceStatusChanged(int64_t iUniqueID, bool bOnline) { m_buffers.NoteOnline(iUniqueID, bOnline); }

void RegionTreeModel::OnDeviceDataUpdated(int64_t iUniqueID) { m_buffers.NoteData(iUniqueID); }

void RegionTreeModel::OnChannelStatusChanged(int64_t iUniqueID, int iNo, int iType, int iOldStatus, int iNewStatus)
{
    // Notices are only noted here. Items change in OnRefreshTimeout, so a burst of notices between
    // two ticks costs one pass.
    m_buffers.NoteChannel(iUniqueID, iNo, iType, iOldStatus, iNewStatus);
}

void RegionTreeModel::OnRefreshTimeout()
{
    // The order matters. An offline device first greys its channels, then device data creates
    // missing channel nodes, and the channels' own statuses come last: they can reach the new
    // nodes and have the final say on an icon when both kinds of notice fall into one pass.
    RunRefreshPass(this, m_buffers, m_pOrganization, [this](const TreeStatusBuffers &taken) {
        ApplyDeviceStatus(taken.online);
        ApplyDeviceData(taken.data);
        ApplyChannelStatus(taken.channels);
    });
}

void RegionTreeModel::ApplyDeviceStatus(const std::map<int64_t, bool> &online)
{
    for (const auto &entry : online) {
        // Coming online leaves the channels as they are; the channels' own notices repaint them.
        if (entry.second)
            continue;
        const auto list = m_deviceChannels.find(entry.first);
        if (list == m_deviceChannels.end())
            continue;
        for (int64_t channelId : list->second) {
            QStandardItem *item = FindItem(kChannel, channelId);
            if (!item)
                continue;
            const int row = RegionChannelIconRow(
                item->data(TREE_ROLE_DEVICE_TYPE).toInt(), item->data(TREE_ROLE_CHANNEL_KIND).toInt());
            item->setIcon(GetTreeIcon(TREE_ICON_CHANNEL, row, TREE_ICON_OFFLINE));
        }
    }
}

void RegionTreeModel::ApplyDeviceData(const std::map<int64_t, bool> &updated)
{
    for (const auto &entry : updated) {
        const int64_t id = entry.first;
        // The callback lets the helper remove channel nodes before the device's current channels
        // are walked. This step also runs for the expander's devices, which are skipped only
        // afterwards.
        const KeltoLogic::DeviceInfo_t info = DeviceAfterData(
            m_pOrganization, m_deviceChannels, id, [this](int64_t channel) { OnRemoveChannel(channel); });
        if (m_pExpander && m_pExpander->IsExpandDevice(id))
            continue;

        // The channels of one device may lie in different regions, so new nodes are grouped by
        // region. New channels 1 and 2 in region 10 and 3 in region 20 lead to two Attach calls,
        // with two nodes and one.
        std::map<int64_t, QList<QStandardItem *>> gathered;
        for (int64_t channelId : info.setChannelIds) {
            KeltoLogic::ChannelInfo_t channel;
            if (m_pOrganization->GetChannelInfo(channelId, channel) != 0)
                continue;
            // A node already shown is refreshed even when the device's record cannot be read; it
            // then falls back to the channel's own name.
            if (QStandardItem *item = FindItem(kChannel, channelId))
                RefreshChannel(item, channel, true);
            else if (TreeNodeItem *made = CreateChannelItem(channelId))
                gathered[channel.iRegionId] << made;
        }
        for (const auto &region : gathered)
            Attach(FindItem(kRegion, region.first), region.second);
    }
}

void RegionTreeModel::ApplyChannelStatus(const std::map<int64_t, std::vector<ChannelStatus>> &statuses)
{
    for (const auto &entry : statuses) {
        const auto list = m_deviceChannels.find(entry.first);
        if (list == m_deviceChannels.end())
            continue;
        const int type = m_pOrganization->GetDeviceType(entry.first);
        for (const ChannelStatus &status : entry.second) {
            if (!IsWatchedStatus(m_nMode, status.oldStatus, status.newStatus))
                continue;
            // The notice names a channel by number and kind, not by id, so the id is looked up
            // among the device's listed channels. If no node is found for it, nothing is
            // repainted.
            const int64_t channelId = ChannelWith(m_pOrganization, list->second, status.number, status.kind);
            if (QStandardItem *item = FindItem(kChannel, channelId))
                item->setIcon(GetTreeIcon(
                    TREE_ICON_CHANNEL, RegionChannelIconRow(type, status.kind), StatusIconState(status.newStatus)));
        }
    }
}

// ---- the expander, drag data, the module's callbacks ----

void RegionTreeModel::SetDeviceExpander(GroupTreeModel::DeviceExpander *pExpander)
{
    // Null takes the expander away, after which channels of its devices are created like any
    // others. A new expander is at once asked about the decoders the module knows now.
    m_pExpander = pExpander;
    if (!m_pExpander || !m_pOrganization)
        return;
    std::vector<int64_t> ids;
    m_pOrganization->GetDecoderIds(ids);
    for (int64_t id : ids) {
        if (m_pExpander->IsExpandDevice(id))
            m_pExpander->ExpandDevice(id);
    }
}

QMimeData *RegionTreeModel::mimeData(const QModelIndexList &indexes) const
{
    return AddTreeDragData(
        indexes.isEmpty() ? nullptr : VogGUI::VogStandardItemModel::mimeData(indexes), indexes, kMimeType);
}

int RegionTreeModel::DecodeDragData(const QByteArray &bytes, GroupTreeDragData &data)
{
    return DecodeTreeDragData(bytes, data);
}

int RegionTreeModel::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    // Answers may arrive on the module's thread, so the cases below touch no item; they only emit
    // signals, which are queued to the model's own thread when needed.
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_RELOAD:
        // Sent whatever the result says. The slot walks down from the top, keeps nodes that are
        // already in the maps and adds those that are missing.
        emit SignalInsertRegion(-1);
        break;
    case KeltoLogic::LOGIC_CODE_REGION_INSERTED:
        if (ok)
            emit SignalInsertRegion(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_REGION_REMOVED:
        if (ok)
            emit SignalRemoveRegion(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_REGION_MODIFIED:
        if (ok)
            emit SignalModifyRegion(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_REGION_MOVED:
        if (ok)
            emit SignalMoveRegion(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_CHANNEL_MODIFIED:
        // A refusal for want of rights is not shown here.
        if (ok)
            emit SignalModifyChannel(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_CHANNEL_MOVED:
        if (ok)
            emit SignalMoveChannel(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_EMAP_MOVED: {
        // Only a move into a region concerns this tree (flag 1 is a move into a group).
        bool toGroup = true;
        // An answer whose flag cannot be read is dropped, just like a move into a group.
        if (ok && KeltoLogic::Payload::ReadMoveFlag(message, &toGroup) && !toGroup)
            emit SignalMoveEmap(message.id);
        break;
    }
    default:
        RespondTreeEvent(this, message);
        break;
    }
    return 0;
}

int RegionTreeModel::NotifyEvent(const KeltoLogic::LogicMessage &message) { return NotifyTreeEvent(this, message); }

} // namespace KeltoModel
