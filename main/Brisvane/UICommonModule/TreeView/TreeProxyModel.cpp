/*
 * Filters and sorts a tree for the proxies derived from it, which combine the tests here into
 * their own row rules. SetTreeModel binds a source; after that the rule setters store a value and
 * run the filter again, or sort again where the comparison changes. Nodes are read through Roles,
 * Name and CollationKey, from a TreeNodeItem's members where there is one and from data()
 * otherwise. During a search the row test also fills m_expand, which SetSearchText empties
 * beforehand and GetExpandIndexes reads afterwards.
 */
#include "UICommonModule/TreeView/TreeProxyModel.h"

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
    // Escaping and unescaping share this list. The backslash has to be in it, or a typed one would
    // escape the character after it.
    static const QString special = QStringLiteral("$^*()+[]\\{}|.?");
    return special;
}

} // namespace

TreeProxyModel::TreeProxyModel(int sortMode, QObject *parent)
    : VogGUI::VogSortFilterProxyModel(parent)
    , m_nSortMode(sortMode)
{
}

// The pointer is kept, not owned, and may be null: the category and availability tests then let
// everything pass. The filter is not run again here.
void TreeProxyModel::SetLogic(KeltoLogic::IOrganizationLogic *pOrganization) { m_pOrganization = pOrganization; }

void TreeProxyModel::SetTreeModel(QAbstractItemModel *pModel)
{
    if (m_pTreeModel) {
        disconnect(m_rowsInserted);
        disconnect(m_filterChanged);
        disconnect(m_sort);
    }
    m_pTreeModel = pModel;
    // Set before setSourceModel, because the row tests and comparisons that follow read nodes
    // through it. It is null for a model that is not a QStandardItemModel, and Node then finds
    // nothing.
    m_pItems = qobject_cast<QStandardItemModel *>(pModel);
    // These indexes point into the previous source.
    m_expand.clear();
    setSourceModel(pModel);
    Resort();
    if (!pModel)
        return;
    m_rowsInserted = connect(pModel, &QAbstractItemModel::rowsInserted, this, &TreeProxyModel::OnRowsInserted);
    // The tree models ask for a new filter and sort themselves; other models have no such signals.
    const QMetaObject *meta = pModel->metaObject();
    // Looked up by name because the model's class is not known here; connecting to a signal it
    // lacks would fail with a warning.
    if (meta->indexOfSignal("SignalFilterChanged()") >= 0)
        m_filterChanged = connect(pModel, SIGNAL(SignalFilterChanged()), this, SLOT(OnFilterChanged()));
    if (meta->indexOfSignal("SignalSort()") >= 0)
        m_sort = connect(pModel, SIGNAL(SignalSort()), this, SLOT(OnSort()));
}

void TreeProxyModel::SetSearchText(const QString &strText)
{
    QString escaped;
    escaped.reserve(strText.size() * 2);
    // A backslash goes before each special character, so "a.b(1)" becomes "a\.b\(1\)" and its dot
    // matches only a dot.
    for (const QChar character : strText) {
        if (SpecialCharacters().contains(character))
            escaped += QLatin1Char('\\');
        escaped += character;
    }
    m_bSearch = !escaped.isEmpty();
    // Emptied before the filter runs, since the row test collects the new search's entries while
    // it runs.
    m_expand.clear();
    // Kept before the filter runs: the row test reads it.
    m_expression = QRegExp(escaped, filterCaseSensitivity(), QRegExp::RegExp);
    setFilterRegExp(m_expression);
    // Rows the filter brings back are put in their places as they come: the order stands.
    sort(0, Qt::AscendingOrder);
}

QString TreeProxyModel::GetSearchText() const
{
    const QString pattern = filterRegExp().pattern();
    QString text;
    text.reserve(pattern.size());
    // Drops the backslash of each escaped pair and keeps the character after it. Stepping over
    // both keeps a typed backslash, stored as two, from being taken for the start of another pair.
    for (int at = 0; at < pattern.size(); ++at) {
        if (pattern.at(at) == QLatin1Char('\\') && at + 1 < pattern.size()
            && SpecialCharacters().contains(pattern.at(at + 1)))
            ++at;
        text += pattern.at(at);
    }
    return text;
}

QModelIndexList TreeProxyModel::GetExpandIndexes() const
{
    QModelIndexList indexes;
    indexes.reserve(m_expand.size());
    for (const QPersistentModelIndex &index : m_expand) {
        // A persistent index turns invalid when its row is removed from the source.
        if (index.isValid())
            indexes << index;
    }
    // The set has no order of its own. QModelIndex compares by row first, so a parent does not
    // necessarily come before its children.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void TreeProxyModel::SetHideEmap(bool bHide)
{
    m_bHideEmap = bHide;
    invalidateFilter();
}

void TreeProxyModel::SetDeviceCategoryFilter(bool bFilter)
{
    m_bCategoryFilter = bFilter;
    invalidateFilter();
}

void TreeProxyModel::SetExcludeChannelIds(const std::set<int64_t> &ids)
{
    m_excludedChannels = ids;
    invalidateFilter();
}

void TreeProxyModel::SetExcludeEmapIds(const std::set<int64_t> &ids)
{
    m_excludedEmaps = ids;
    invalidateFilter();
}

// Emptying the other list keeps the two from ever being active together: with 3 and 5 hidden,
// adding 7 to the show list leaves only "show 7", and 3 and 5 do not come back when 7 is removed.
void TreeProxyModel::AddType(TypeList &add, TypeList &other, int type)
{
    add.active = true;
    other.active = false;
    other.types.clear();
    add.types.insert(type);
}

void TreeProxyModel::RemoveType(TypeList &list, int type)
{
    list.types.erase(type);
    // An active show list without types would reject every row, so the last removal ends the
    // restriction instead.
    if (list.types.empty())
        list.active = false;
}

void TreeProxyModel::AddHideDeviceType(int nType)
{
    AddType(m_hideDeviceTypes, m_showDeviceTypes, nType);
    invalidateFilter();
}

void TreeProxyModel::RemoveHideDeviceType(int nType)
{
    RemoveType(m_hideDeviceTypes, nType);
    invalidateFilter();
}

void TreeProxyModel::AddShowDeviceType(int nType)
{
    AddType(m_showDeviceTypes, m_hideDeviceTypes, nType);
    invalidateFilter();
}

void TreeProxyModel::RemoveShowDeviceType(int nType)
{
    RemoveType(m_showDeviceTypes, nType);
    invalidateFilter();
}

void TreeProxyModel::AddHideChannelType(int nKind)
{
    AddType(m_hideChannelKinds, m_showChannelKinds, nKind);
    invalidateFilter();
}

void TreeProxyModel::RemoveHideChannelType(int nKind)
{
    RemoveType(m_hideChannelKinds, nKind);
    invalidateFilter();
}

void TreeProxyModel::AddShowChannelType(int nKind)
{
    AddType(m_showChannelKinds, m_hideChannelKinds, nKind);
    invalidateFilter();
}

void TreeProxyModel::RemoveShowChannelType(int nKind)
{
    RemoveType(m_showChannelKinds, nKind);
    invalidateFilter();
}

void TreeProxyModel::SetSortMode(int nMode)
{
    m_nSortMode = nMode;
    // The column and order stay the same while the comparison may differ, so a plain sort could be
    // skipped.
    Resort();
}

void TreeProxyModel::SetPreferredDeviceType(int nType)
{
    m_nPreferredDeviceType = nType;
    Resort();
}

// A plain sort is enough, as an insertion does not change how rows compare.
void TreeProxyModel::OnRowsInserted(const QModelIndex &, int, int) { sort(0, Qt::AscendingOrder); }

void TreeProxyModel::OnFilterChanged() { invalidateFilter(); }

void TreeProxyModel::OnSort() { Resort(); }

void TreeProxyModel::Resort()
{
    // Qt skips a sort by the column and order it already keeps; going through the source order
    // makes it compare again.
    if (sortColumn() == 0 && sortOrder() == Qt::AscendingOrder)
        sort(-1, Qt::AscendingOrder);
    sort(0, Qt::AscendingOrder);
}

// ---- what is read of a node ----

const TreeNodeItem *TreeProxyModel::Node(const QModelIndex &index) const
{
    if (!m_pItems)
        return nullptr;
    const QStandardItem *item = m_pItems->itemFromIndex(index);
    // The model may also hold items of other classes; the type() test is what makes the cast
    // valid.
    return item && item->type() == TreeNodeItem::Type ? static_cast<const TreeNodeItem *>(item) : nullptr;
}

TreeProxyModel::NodeRoles TreeProxyModel::Roles(const QModelIndex &index) const
{
    if (const TreeNodeItem *node = Node(index))
        return { node->Kind(), node->Id(), node->DeviceType(), node->ChannelKind(), node->SubIndex() };
    // A role that was never set converts to 0, the value a TreeNodeItem's members start with, so
    // both ways agree on an unset role.
    return { index.data(TREE_ROLE_KIND).toInt(), index.data(TREE_ROLE_ID).toLongLong(),
        index.data(TREE_ROLE_DEVICE_TYPE).toInt(), index.data(TREE_ROLE_CHANNEL_KIND).toInt(),
        index.data(TREE_ROLE_SUB_INDEX).toInt() };
}

QString TreeProxyModel::Name(const QModelIndex &index) const
{
    if (const TreeNodeItem *node = Node(index))
        return node->text();
    return index.data(Qt::DisplayRole).toString();
}

QByteArray TreeProxyModel::CollationKey(const QModelIndex &index) const
{
    if (const TreeNodeItem *node = Node(index))
        return node->CollationKey();
    // Nothing is cached on this path: the name is converted again for every call.
    return NameCollationKey(index.data(Qt::DisplayRole).toString());
}

// ---- the row rules ----

bool TreeProxyModel::PassesLists(const TypeList &hide, const TypeList &show, int value)
{
    // With 3 and 7 on the show list, 3 passes, 5 fails and 0 passes. A hide list gives 0 no such
    // exception: it is hidden if listed.
    if (hide.active && hide.types.count(value))
        return false;
    // A node whose type is not known yet (0) is shown while a show list applies.
    if (show.active && !show.types.count(value) && !(value == 0 && !show.types.empty()))
        return false;
    return true;
}

bool TreeProxyModel::PassesDeviceTypeLists(const NodeRoles &node) const
{
    return PassesLists(m_hideDeviceTypes, m_showDeviceTypes, node.deviceType);
}

bool TreeProxyModel::PassesChannelKindLists(const NodeRoles &node) const
{
    return PassesLists(m_hideChannelKinds, m_showChannelKinds, node.channelKind);
}

bool TreeProxyModel::IsDeviceCategoryAccepted(int64_t deviceId) const
{
    KeltoLogic::DeviceInfo_t info;
    // The category is read only after a lookup that returned 0, so info counts only when it was
    // filled. m_bCategoryFilter is not consulted here.
    return !(
        m_pOrganization && m_pOrganization->GetDeviceInfo(deviceId, info) == 0 && info.iCategory == kHiddenCategory);
}

bool TreeProxyModel::IsChannelAvailable(const KeltoLogic::ChannelInfo_t &channel, bool playback) const
{
    // Passes whatever cannot be judged: no logic set, a channel of another kind, or a device
    // without availability data.
    if (!m_pOrganization || channel.iKind != kVideoChannel
        || !m_pOrganization->HasChannelAvailability(channel.iDeviceId))
        return true;
    return playback ? m_pOrganization->IsChannelPlaybackAvailable(channel.iDeviceId, channel.iNumber)
                    : m_pOrganization->IsChannelMonitorAvailable(channel.iDeviceId, channel.iNumber);
}

bool TreeProxyModel::IsChannelAvailableFor(const KeltoLogic::ChannelInfo_t &channel, int deviceType) const
{
    // A video channel that can only be played back is therefore hidden under a PC recorder and
    // shown under any other device type.
    if (deviceType == kPcRecorder)
        return IsChannelAvailable(channel, false);
    return IsChannelAvailable(channel, false) || IsChannelAvailable(channel, true);
}

// ---- the search ----

bool TreeProxyModel::Matches(const QModelIndex &index) const { return m_expression.indexIn(Name(index)) != -1; }

bool TreeProxyModel::AcceptsBySearch(int sourceRow, const QModelIndex &sourceParent, const QModelIndex &index) const
{
    // Without a search the base class decides, and nothing is recorded for opening.
    if (!m_bSearch)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // The row's own name comes first, because only a hit records its ancestors. Take a group
    // "North" holding "Cam 7": searching "Cam" keeps both and records North, while searching
    // "North" keeps Cam 7 through its ancestor and records nothing for it.
    if (Matches(index)) {
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            m_expand.insert(above);
        return true;
    }
    if (IsAncestorMatched(index))
        return true;
    if (IsDescendantMatched(index)) {
        // Recorded here as well, since the rows below may not have been tested yet.
        m_expand.insert(index);
        return true;
    }
    return false;
}

bool TreeProxyModel::IsAncestorMatched(const QModelIndex &index) const
{
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (Matches(above))
            return true;
    }
    return false;
}

// Searches depth first and stops at the first hit; a node without children gives false. A child
// that does not count is skipped with its whole subtree, so a hit below it cannot keep this row.
bool TreeProxyModel::IsDescendantMatched(const QModelIndex &index) const
{
    const QAbstractItemModel *model = sourceModel();
    const int rows = model->rowCount(index);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model->index(row, 0, index);
        if (!CountsForSearch(child, index))
            continue;
        if (Matches(child) || IsDescendantMatched(child))
            return true;
    }
    return false;
}

} // namespace KeltoModel
