#include "UICommonModule/TreeView/GroupTreeProxyModel.h"

#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

namespace KeltoModel {

namespace {

constexpr int kVideoChannel = 1;

// A channel name's first part: what comes before its first "-", the whole name without one.
int PrefixLength(const QString &name)
{
    const int dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? name.size() : dash;
}

} // namespace

GroupTreeProxyModel::GroupTreeProxyModel(QObject *parent)
    : TreeProxyModel(0, parent)
{
}

void GroupTreeProxyModel::SetHideChannel(bool bHide)
{
    m_bHideChannel = bHide;
    invalidateFilter();
}

void GroupTreeProxyModel::SetExcludeDeviceIds(const std::set<int64_t> &ids)
{
    m_excludedDevices = ids;
    invalidateFilter();
}

// ---- the row test ----

bool GroupTreeProxyModel::IsChannelVisible(const QModelIndex &index, const NodeRoles &node, int deviceType) const
{
    // Without a module there is nothing to test against: the channel passes. Only a video channel
    // of a device with availability rules can be held back, so the record is read for those
    // alone (the node mirrors its kind and hangs under its device).
    if (!m_pOrganization || node.channelKind != kVideoChannel)
        return true;
    const QModelIndex parent = index.parent();
    const NodeRoles device = Roles(parent);
    if (parent.isValid() && device.kind == TREE_NODE_DEVICE && !m_pOrganization->HasChannelAvailability(device.id))
        return true;
    KeltoLogic::ChannelInfo_t channel;
    if (m_pOrganization->GetChannelInfo(node.id, channel) != 0)
        return true;
    return IsChannelAvailableFor(channel, deviceType);
}

bool GroupTreeProxyModel::PassesListRules(const NodeRoles &node) const
{
    if (node.kind == TREE_NODE_DEVICE) {
        if (!PassesDeviceTypeLists(node))
            return false;
        // Without a module the category cannot be told: such devices stay hidden.
        if (m_bCategoryFilter && !(m_pOrganization && IsDeviceCategoryAccepted(node.id)))
            return false;
    } else if (node.kind == TREE_NODE_CHANNEL) {
        if (!PassesChannelKindLists(node))
            return false;
    }
    return true;
}

bool GroupTreeProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
    const NodeRoles node = Roles(index);
    if ((m_bHideChannel && node.kind == TREE_NODE_CHANNEL) || (m_bHideEmap && node.kind == TREE_NODE_EMAP))
        return false;
    if (!PassesListRules(node))
        return false;
    if ((node.kind == TREE_NODE_DEVICE && m_excludedDevices.count(node.id))
        || (node.kind == TREE_NODE_CHANNEL && m_excludedChannels.count(node.id))
        || (node.kind == TREE_NODE_EMAP && m_excludedEmaps.count(node.id)))
        return false;
    if (node.kind == TREE_NODE_CHANNEL && !IsChannelVisible(index, node, node.deviceType))
        return false;
    return AcceptsBySearch(source_row, source_parent, index);
}

bool GroupTreeProxyModel::CountsForSearch(const QModelIndex &child, const QModelIndex &parent) const
{
    const NodeRoles node = Roles(child);
    return PassesListRules(node)
        && !(node.kind == TREE_NODE_CHANNEL && !IsChannelVisible(child, node, Roles(parent).deviceType));
}

// ---- the order ----

bool GroupTreeProxyModel::ChannelNumberLess(int64_t left, int64_t right) const
{
    if (!m_pOrganization)
        return false;
    KeltoLogic::ChannelInfo_t a;
    KeltoLogic::ChannelInfo_t b;
    const bool readA = m_pOrganization->GetChannelInfo(left, a) == 0;
    const bool readB = m_pOrganization->GetChannelInfo(right, b) == 0;
    if (readA && readB)
        return a.iNumber < b.iNumber;
    // A channel the module no longer knows goes after the known ones, by id.
    if (readA != readB)
        return readA;
    return left < right;
}

bool GroupTreeProxyModel::lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const
{
    const NodeRoles left = Roles(source_left);
    const NodeRoles right = Roles(source_right);
    // The root group first.
    if (left.kind == TREE_NODE_GROUP && left.id == kTreeRootId)
        return true;
    if (right.kind == TREE_NODE_GROUP && right.id == kTreeRootId)
        return false;
    // Then an expander's first sub-controller node.
    if (left.kind == TREE_NODE_SUB_CONTROLLER && left.subIndex == 0)
        return true;
    if (right.kind == TREE_NODE_SUB_CONTROLLER && right.subIndex == 0)
        return false;
    // Siblings by kind, the larger first: sub-controllers, maps, channels, devices, groups.
    if (left.kind != right.kind)
        return left.kind > right.kind;

    if (left.kind == TREE_NODE_DEVICE && m_nSortMode != 0) {
        if (m_nPreferredDeviceType != 0 && left.deviceType != right.deviceType) {
            if (left.deviceType == m_nPreferredDeviceType)
                return true;
            if (right.deviceType == m_nPreferredDeviceType)
                return false;
        }
        if (m_nSortMode == 1)
            return left.deviceType < right.deviceType; // equal types keep their order
    } else if (left.kind == TREE_NODE_CHANNEL) {
        if (left.channelKind != right.channelKind)
            return left.channelKind < right.channelKind;
        if (m_nSortMode != 2)
            return ChannelNumberLess(left.id, right.id);
        const int prefixLeft = PrefixLength(Name(source_left));
        const int prefixRight = PrefixLength(Name(source_right));
        if (prefixLeft != prefixRight)
            return prefixLeft < prefixRight;
    }
    return qstrcmp(CollationKey(source_left), CollationKey(source_right)) < 0;
}

} // namespace KeltoModel
