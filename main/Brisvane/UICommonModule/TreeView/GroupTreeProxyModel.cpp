#include "UICommonModule/TreeView/GroupTreeProxyModel.h"

#include "UICommonModule/TreeView/TreeNodeItem.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QStandardItemModel>

namespace KeltoModel {

namespace {

constexpr int kVideoChannel = 1;
constexpr int kPcRecorder = 14;
constexpr int kHiddenCategory = 19;

// The characters a search text is matched literally through.
const QString &SpecialCharacters()
{
    static const QString special = QStringLiteral("$^*()+[]\\{}|.?");
    return special;
}

// A channel name's first part: what comes before its first "-", the whole name without one.
int PrefixLength(const QString &name)
{
    const int dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? name.size() : dash;
}

} // namespace

GroupTreeProxyModel::GroupTreeProxyModel(QObject *parent)
    : VogGUI::VogSortFilterProxyModel(parent)
{
}

void GroupTreeProxyModel::SetLogic(KeltoLogic::IOrganizationLogic *pOrganization) { m_pOrganization = pOrganization; }

void GroupTreeProxyModel::SetTreeModel(QAbstractItemModel *pModel)
{
    if (m_pTreeModel) {
        disconnect(m_rowsInserted);
        disconnect(m_filterChanged);
        disconnect(m_sort);
    }
    m_pTreeModel = pModel;
    m_pItems = qobject_cast<QStandardItemModel *>(pModel);
    m_expand.clear();
    setSourceModel(pModel);
    Resort();
    if (!pModel)
        return;
    m_rowsInserted = connect(pModel, &QAbstractItemModel::rowsInserted, this, &GroupTreeProxyModel::OnRowsInserted);
    // The tree models ask for a new filter and sort themselves; other models have no such signals.
    const QMetaObject *meta = pModel->metaObject();
    if (meta->indexOfSignal("SignalFilterChanged()") >= 0)
        m_filterChanged = connect(pModel, SIGNAL(SignalFilterChanged()), this, SLOT(OnFilterChanged()));
    if (meta->indexOfSignal("SignalSort()") >= 0)
        m_sort = connect(pModel, SIGNAL(SignalSort()), this, SLOT(OnSort()));
}

void GroupTreeProxyModel::SetSearchText(const QString &strText)
{
    QString escaped;
    escaped.reserve(strText.size() * 2);
    for (const QChar character : strText) {
        if (SpecialCharacters().contains(character))
            escaped += QLatin1Char('\\');
        escaped += character;
    }
    m_bSearch = !escaped.isEmpty();
    m_expand.clear();
    // Kept before the filter runs: the row test reads it.
    m_expression = QRegExp(escaped, filterCaseSensitivity(), QRegExp::RegExp);
    setFilterRegExp(m_expression);
    // Rows the filter brings back are put in their places as they come: the order stands.
    sort(0, Qt::AscendingOrder);
}

QString GroupTreeProxyModel::GetSearchText() const
{
    const QString pattern = filterRegExp().pattern();
    QString text;
    text.reserve(pattern.size());
    for (int at = 0; at < pattern.size(); ++at) {
        if (pattern.at(at) == QLatin1Char('\\') && at + 1 < pattern.size()
            && SpecialCharacters().contains(pattern.at(at + 1)))
            ++at;
        text += pattern.at(at);
    }
    return text;
}

QModelIndexList GroupTreeProxyModel::GetExpandIndexes() const
{
    QModelIndexList indexes;
    indexes.reserve(m_expand.size());
    for (const QPersistentModelIndex &index : m_expand) {
        if (index.isValid())
            indexes << index;
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void GroupTreeProxyModel::SetHideChannel(bool bHide)
{
    m_bHideChannel = bHide;
    invalidateFilter();
}

void GroupTreeProxyModel::SetHideEmap(bool bHide)
{
    m_bHideEmap = bHide;
    invalidateFilter();
}

void GroupTreeProxyModel::SetDeviceCategoryFilter(bool bFilter)
{
    m_bCategoryFilter = bFilter;
    invalidateFilter();
}

void GroupTreeProxyModel::SetExcludeDeviceIds(const std::set<int64_t> &ids)
{
    m_excludedDevices = ids;
    invalidateFilter();
}

void GroupTreeProxyModel::SetExcludeChannelIds(const std::set<int64_t> &ids)
{
    m_excludedChannels = ids;
    invalidateFilter();
}

void GroupTreeProxyModel::SetExcludeEmapIds(const std::set<int64_t> &ids)
{
    m_excludedEmaps = ids;
    invalidateFilter();
}

void GroupTreeProxyModel::AddType(TypeList &add, TypeList &other, int type)
{
    add.active = true;
    other.active = false;
    other.types.clear();
    add.types.insert(type);
}

void GroupTreeProxyModel::RemoveType(TypeList &list, int type)
{
    list.types.erase(type);
    if (list.types.empty())
        list.active = false;
}

void GroupTreeProxyModel::AddHideDeviceType(int nType)
{
    AddType(m_hideDeviceTypes, m_showDeviceTypes, nType);
    invalidateFilter();
}

void GroupTreeProxyModel::RemoveHideDeviceType(int nType)
{
    RemoveType(m_hideDeviceTypes, nType);
    invalidateFilter();
}

void GroupTreeProxyModel::AddShowDeviceType(int nType)
{
    AddType(m_showDeviceTypes, m_hideDeviceTypes, nType);
    invalidateFilter();
}

void GroupTreeProxyModel::RemoveShowDeviceType(int nType)
{
    RemoveType(m_showDeviceTypes, nType);
    invalidateFilter();
}

void GroupTreeProxyModel::AddHideChannelType(int nKind)
{
    AddType(m_hideChannelKinds, m_showChannelKinds, nKind);
    invalidateFilter();
}

void GroupTreeProxyModel::RemoveHideChannelType(int nKind)
{
    RemoveType(m_hideChannelKinds, nKind);
    invalidateFilter();
}

void GroupTreeProxyModel::AddShowChannelType(int nKind)
{
    AddType(m_showChannelKinds, m_hideChannelKinds, nKind);
    invalidateFilter();
}

void GroupTreeProxyModel::RemoveShowChannelType(int nKind)
{
    RemoveType(m_showChannelKinds, nKind);
    invalidateFilter();
}

void GroupTreeProxyModel::SetSortMode(int nMode)
{
    m_nSortMode = nMode;
    Resort();
}

void GroupTreeProxyModel::SetPreferredDeviceType(int nType)
{
    m_nPreferredDeviceType = nType;
    Resort();
}

void GroupTreeProxyModel::OnRowsInserted(const QModelIndex &, int, int) { sort(0, Qt::AscendingOrder); }

void GroupTreeProxyModel::OnFilterChanged() { invalidateFilter(); }

void GroupTreeProxyModel::OnSort() { Resort(); }

void GroupTreeProxyModel::Resort()
{
    // Qt skips a sort by the column and order it already keeps; going through the source order
    // makes it compare again.
    if (sortColumn() == 0 && sortOrder() == Qt::AscendingOrder)
        sort(-1, Qt::AscendingOrder);
    sort(0, Qt::AscendingOrder);
}

// ---- what is read of a node ----

const TreeNodeItem *GroupTreeProxyModel::Node(const QModelIndex &index) const
{
    if (!m_pItems)
        return nullptr;
    const QStandardItem *item = m_pItems->itemFromIndex(index);
    return item && item->type() == TreeNodeItem::Type ? static_cast<const TreeNodeItem *>(item) : nullptr;
}

GroupTreeProxyModel::NodeRoles GroupTreeProxyModel::Roles(const QModelIndex &index) const
{
    if (const TreeNodeItem *node = Node(index))
        return { node->Kind(), node->Id(), node->DeviceType(), node->ChannelKind(), node->SubIndex() };
    return { index.data(TREE_ROLE_KIND).toInt(), index.data(TREE_ROLE_ID).toLongLong(),
        index.data(TREE_ROLE_DEVICE_TYPE).toInt(), index.data(TREE_ROLE_CHANNEL_KIND).toInt(),
        index.data(TREE_ROLE_SUB_INDEX).toInt() };
}

QString GroupTreeProxyModel::Name(const QModelIndex &index) const
{
    if (const TreeNodeItem *node = Node(index))
        return node->text();
    return index.data(Qt::DisplayRole).toString();
}

// ---- the row test ----

bool GroupTreeProxyModel::IsDeviceTypeNotHidden(const NodeRoles &node) const
{
    return !m_hideDeviceTypes.types.count(node.deviceType);
}

bool GroupTreeProxyModel::IsDeviceTypeShown(const NodeRoles &node) const
{
    // A device whose type is not known yet (0) is shown while any list applies.
    return m_showDeviceTypes.types.count(node.deviceType)
        || (node.deviceType == 0 && !m_showDeviceTypes.types.empty());
}

bool GroupTreeProxyModel::IsDeviceCategoryAccepted(const QModelIndex &index, int64_t id) const
{
    if (!index.isValid() || !m_pOrganization)
        return false;
    KeltoLogic::DeviceInfo_t info;
    return !(m_pOrganization->GetDeviceInfo(id, info) == 0 && info.iCategory == kHiddenCategory);
}

bool GroupTreeProxyModel::IsChannelTypeNotHidden(const NodeRoles &node) const
{
    return !m_hideChannelKinds.types.count(node.channelKind);
}

bool GroupTreeProxyModel::IsChannelTypeShown(const NodeRoles &node) const
{
    return m_showChannelKinds.types.count(node.channelKind)
        || (node.channelKind == 0 && !m_showChannelKinds.types.empty());
}

bool GroupTreeProxyModel::IsChannelAvailable(const QModelIndex &index, const NodeRoles &node, bool playback) const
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
    if (m_pOrganization->GetChannelInfo(node.id, channel) != 0 || channel.iKind != kVideoChannel
        || !m_pOrganization->HasChannelAvailability(channel.iDeviceId))
        return true;
    return playback ? m_pOrganization->IsChannelPlaybackAvailable(channel.iDeviceId, channel.iNumber)
                    : m_pOrganization->IsChannelMonitorAvailable(channel.iDeviceId, channel.iNumber);
}

bool GroupTreeProxyModel::IsChannelVisible(const QModelIndex &index, const NodeRoles &node, int deviceType) const
{
    // A PC-based recorder's channel shows only where it may be watched live.
    if (deviceType == kPcRecorder)
        return IsChannelAvailable(index, node, false);
    return IsChannelAvailable(index, node, false) || IsChannelAvailable(index, node, true);
}

bool GroupTreeProxyModel::PassesListRules(const QModelIndex &index, const NodeRoles &node) const
{
    if (node.kind == TREE_NODE_DEVICE) {
        if (m_hideDeviceTypes.active && !IsDeviceTypeNotHidden(node))
            return false;
        if (m_showDeviceTypes.active && !IsDeviceTypeShown(node))
            return false;
        if (m_bCategoryFilter && !IsDeviceCategoryAccepted(index, node.id))
            return false;
    } else if (node.kind == TREE_NODE_CHANNEL) {
        if (m_hideChannelKinds.active && !IsChannelTypeNotHidden(node))
            return false;
        if (m_showChannelKinds.active && !IsChannelTypeShown(node))
            return false;
    }
    return true;
}

bool GroupTreeProxyModel::Matches(const QModelIndex &index) const { return m_expression.indexIn(Name(index)) != -1; }

bool GroupTreeProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
    const NodeRoles node = Roles(index);
    if ((m_bHideChannel && node.kind == TREE_NODE_CHANNEL) || (m_bHideEmap && node.kind == TREE_NODE_EMAP))
        return false;
    if (!PassesListRules(index, node))
        return false;
    if ((node.kind == TREE_NODE_DEVICE && m_excludedDevices.count(node.id))
        || (node.kind == TREE_NODE_CHANNEL && m_excludedChannels.count(node.id))
        || (node.kind == TREE_NODE_EMAP && m_excludedEmaps.count(node.id)))
        return false;
    if (node.kind == TREE_NODE_CHANNEL && !IsChannelVisible(index, node, node.deviceType))
        return false;
    if (!m_bSearch)
        return QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);

    if (Matches(index)) {
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            m_expand.insert(above);
        return true;
    }
    if (IsAncestorMatched(index))
        return true;
    if (IsDescendantMatched(index)) {
        m_expand.insert(index);
        return true;
    }
    return false;
}

bool GroupTreeProxyModel::IsAncestorMatched(const QModelIndex &index) const
{
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (Matches(above))
            return true;
    }
    return false;
}

bool GroupTreeProxyModel::IsDescendantMatched(const QModelIndex &index) const
{
    // Hidden channels and maps and excluded nodes count here: a hit among them keeps its
    // ancestors in view.
    const QAbstractItemModel *model = sourceModel();
    const int deviceType = Roles(index).deviceType;
    const int rows = model->rowCount(index);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model->index(row, 0, index);
        const NodeRoles node = Roles(child);
        if (!PassesListRules(child, node)
            || (node.kind == TREE_NODE_CHANNEL && !IsChannelVisible(child, node, deviceType)))
            continue;
        if (Matches(child) || IsDescendantMatched(child))
            return true;
    }
    return false;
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

QByteArray GroupTreeProxyModel::CollationKey(const QModelIndex &index) const
{
    if (const TreeNodeItem *node = Node(index))
        return node->CollationKey();
    return NameCollationKey(index.data(Qt::DisplayRole).toString());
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
