#pragma once

#include "VogGUI/VogSortFilterProxyModel.h"

#include <QPersistentModelIndex>
#include <QRegExp>
#include <QSet>

#include <cstdint>
#include <set>

class QStandardItemModel;

namespace KeltoLogic {
class IOrganizationLogic;
}

namespace KeltoModel {

class TreeNodeItem;

// Decides which nodes of the organisation tree are shown (node kinds, device types, channel
// kinds, excluded ids, the device category, channel availability, and a literal name search that
// keeps the ancestors and descendants of its hits) and in which order siblings come (kind, device
// type, channel kind and number, or names in the platform's collation). Groups are never hidden
// but by the search.
class GroupTreeProxyModel : public VogGUI::VogSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GroupTreeProxyModel(QObject *parent = nullptr);

    void SetLogic(KeltoLogic::IOrganizationLogic *pOrganization);
    // Makes the model the source and follows its rows, its filter and its sort requests.
    void SetTreeModel(QAbstractItemModel *pModel);

    // Filters by names that contain the text literally; an empty text ends the search.
    void SetSearchText(const QString &strText);
    // The text the current filter expression was made from (empty without a search).
    QString GetSearchText() const;
    // What the last search wants opened: the ancestors of every hit and every node kept for a hit
    // below it (source indexes).
    QModelIndexList GetExpandIndexes() const;

    void SetHideChannel(bool bHide);
    void SetHideEmap(bool bHide);
    void SetDeviceCategoryFilter(bool bFilter);
    void SetExcludeDeviceIds(const std::set<int64_t> &ids);
    void SetExcludeChannelIds(const std::set<int64_t> &ids);
    void SetExcludeEmapIds(const std::set<int64_t> &ids);
    // Of each pair of lists one applies at a time: adding to one empties the other; removing the
    // last type of a list switches it off.
    void AddHideDeviceType(int nType);
    void RemoveHideDeviceType(int nType);
    void AddShowDeviceType(int nType);
    void RemoveShowDeviceType(int nType);
    void AddHideChannelType(int nKind);
    void RemoveHideChannelType(int nKind);
    void AddShowChannelType(int nKind);
    void RemoveShowChannelType(int nKind);
    // 0 by name, 1 devices by type, 2 channels by the length of their name's first part.
    void SetSortMode(int nMode);
    int GetSortMode() const { return m_nSortMode; }
    // A device type sorted before the others (0: none).
    void SetPreferredDeviceType(int nType);

public slots:
    void OnRowsInserted(const QModelIndex &iIndex, int iBegin, int iEnd);
    void OnFilterChanged();
    void OnSort();

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;

private:
    // One type list of a hide/show pair.
    struct TypeList
    {
        bool active = false;
        std::set<int> types;
    };
    static void AddType(TypeList &add, TypeList &other, int type);
    static void RemoveType(TypeList &list, int type);

    // Sorts again even where Qt thinks the order is known: the comparison itself has changed.
    void Resort();

    // What the filter and the sort read of a node.
    struct NodeRoles
    {
        int kind = 0;
        int64_t id = 0;
        int deviceType = 0;
        int channelKind = 0;
        int subIndex = 0;
    };
    const TreeNodeItem *Node(const QModelIndex &index) const;
    NodeRoles Roles(const QModelIndex &index) const;
    QString Name(const QModelIndex &index) const;

    bool IsDeviceTypeNotHidden(const NodeRoles &node) const;
    bool IsDeviceTypeShown(const NodeRoles &node) const;
    bool IsDeviceCategoryAccepted(const QModelIndex &index, int64_t id) const;
    bool IsChannelTypeNotHidden(const NodeRoles &node) const;
    bool IsChannelTypeShown(const NodeRoles &node) const;
    // Whether a video channel may be watched live (or played back); every other channel may.
    bool IsChannelAvailable(const QModelIndex &index, const NodeRoles &node, bool playback) const;
    bool IsChannelVisible(const QModelIndex &index, const NodeRoles &node, int deviceType) const;
    // The type lists and the category, which the descendant match applies as well.
    bool PassesListRules(const QModelIndex &index, const NodeRoles &node) const;
    bool Matches(const QModelIndex &index) const;
    bool IsAncestorMatched(const QModelIndex &index) const;
    bool IsDescendantMatched(const QModelIndex &index) const;
    bool ChannelNumberLess(int64_t left, int64_t right) const;
    QByteArray CollationKey(const QModelIndex &index) const;

    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    QAbstractItemModel *m_pTreeModel = nullptr;
    QStandardItemModel *m_pItems = nullptr; // the source's items, when it keeps QStandardItems
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_filterChanged;
    QMetaObject::Connection m_sort;

    bool m_bSearch = false;
    bool m_bHideChannel = false;
    bool m_bHideEmap = false;
    bool m_bCategoryFilter = false;
    std::set<int64_t> m_excludedDevices;
    std::set<int64_t> m_excludedChannels;
    std::set<int64_t> m_excludedEmaps;
    TypeList m_hideDeviceTypes;
    TypeList m_showDeviceTypes;
    TypeList m_hideChannelKinds;
    TypeList m_showChannelKinds;
    int m_nSortMode = 0;
    int m_nPreferredDeviceType = 0;
    // The search's expression, kept so that every row does not copy it out of the base.
    QRegExp m_expression;
    mutable QSet<QPersistentModelIndex> m_expand;
};

} // namespace KeltoModel
