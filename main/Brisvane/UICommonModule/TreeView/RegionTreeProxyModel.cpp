/*
 * Decides, row by row, what the region tree shows and how siblings are ordered. The filter reads a
 * row's roles, applies the exclusions of its kind, asks the organisation module for a channel's
 * record where the device rules need it, and leaves what survives to the inherited search test.
 * The comparison works on the roles first and falls back to a collation key once they no longer
 * separate two rows.
 */
#include "UICommonModule/TreeView/RegionTreeProxyModel.h"

#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

namespace KeltoModel {

namespace {

constexpr int kRegion = 1;
constexpr int kChannel = 2;
constexpr int kEmap = 3;

} // namespace

RegionTreeProxyModel::RegionTreeProxyModel(QObject *parent)
    : TreeProxyModel(1, parent)
{
}

bool RegionTreeProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
    const NodeRoles node = Roles(index);
    if (m_bHideEmap && node.kind == kEmap)
        return false;
    if (node.kind == kChannel) {
        if (!PassesDeviceTypeLists(node))
            return false;
        // The channel's record, read once for the tests that go through its device.
        KeltoLogic::ChannelInfo_t channel;
        // Without a module, or when the call fails, this stays false: the category and
        // availability tests are then skipped and the channel is judged by its roles, the
        // exclusions and the search alone.
        const bool read = m_pOrganization && m_pOrganization->GetChannelInfo(node.id, channel) == 0;
        if (m_bCategoryFilter && read && !IsDeviceCategoryAccepted(channel.iDeviceId))
            return false;
        if (!PassesChannelKindLists(node) || m_excludedChannels.count(node.id))
            return false;
        if (read && !IsChannelAvailableFor(channel, node.deviceType))
            return false;
    } else if (node.kind == kEmap && m_excludedEmaps.count(node.id)) {
        return false;
    }
    return AcceptsBySearch(source_row, source_parent, index);
}

bool RegionTreeProxyModel::CountsForSearch(const QModelIndex &, const QModelIndex &) const { return true; }

bool RegionTreeProxyModel::lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const
{
    const NodeRoles left = Roles(source_left);
    const NodeRoles right = Roles(source_right);
    // The root region first.
    if (left.kind == kRegion && left.id == kTreeRootId)
        return true;
    if (right.kind == kRegion && right.id == kTreeRootId)
        return false;
    // Siblings by kind, the larger first: maps, channels, regions.
    if (left.kind != right.kind)
        return left.kind > right.kind;
    if (left.kind == kChannel && m_nSortMode == 1) {
        // Zero means no preference. With 5 preferred, a channel on type 5 sorts before one on type
        // 7, while types 7 and 9 are not separated here and go on to the channel kind.
        if (m_nPreferredDeviceType != 0 && left.deviceType != right.deviceType) {
            if (left.deviceType == m_nPreferredDeviceType)
                return true;
            if (right.deviceType == m_nPreferredDeviceType)
                return false;
        }
        if (left.channelKind != right.channelKind)
            return left.channelKind < right.channelKind;
    }
    return qstrcmp(CollationKey(source_left), CollationKey(source_right)) < 0;
}

} // namespace KeltoModel
