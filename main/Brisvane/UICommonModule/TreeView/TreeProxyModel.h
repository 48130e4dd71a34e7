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
struct ChannelInfo_t;
} // namespace KeltoLogic

namespace KeltoModel {

class TreeNodeItem;

// What the organisation and region tree proxies share: the source model they follow, the
// literal name search that keeps the ancestors and descendants of its hits, the hide and show
// lists of device types and channel kinds, the excluded channels and maps, the device category,
// the channel availability tests, and the sort settings. Each tree's proxy decides with them
// which of its nodes are shown and in which order.
class TreeProxyModel : public VogGUI::VogSortFilterProxyModel
{
    Q_OBJECT
public:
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

    void SetHideEmap(bool bHide);
    void SetDeviceCategoryFilter(bool bFilter);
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
    void SetSortMode(int nMode);
    int GetSortMode() const { return m_nSortMode; }
    // A device type sorted before the others (0: none).
    void SetPreferredDeviceType(int nType);

public slots:
    void OnRowsInserted(const QModelIndex &iIndex, int iBegin, int iEnd);
    void OnFilterChanged();
    void OnSort();

protected:
    TreeProxyModel(int sortMode, QObject *parent);

    // One type list of a hide/show pair.
    struct TypeList
    {
        bool active = false;
        std::set<int> types;
    };
    // What the filter and the sort read of a node.
    struct NodeRoles
    {
        int kind = 0;
        int64_t id = 0;
        int deviceType = 0;
        int channelKind = 0;
        int subIndex = 0;
    };

    // Sorts again even where Qt thinks the order is known: the comparison itself has changed.
    void Resort();
    const TreeNodeItem *Node(const QModelIndex &index) const;
    NodeRoles Roles(const QModelIndex &index) const;
    QString Name(const QModelIndex &index) const;
    QByteArray CollationKey(const QModelIndex &index) const;

    // The type lists (the row's device type and channel kind) on a device or channel row.
    bool PassesDeviceTypeLists(const NodeRoles &node) const;
    bool PassesChannelKindLists(const NodeRoles &node) const;
    // False for a device of the hidden category (with the filter on); a device the module does
    // not know passes.
    bool IsDeviceCategoryAccepted(int64_t deviceId) const;
    // Whether a video channel may be watched live (or played back); every other channel may.
    bool IsChannelAvailable(const KeltoLogic::ChannelInfo_t &channel, bool playback) const;
    // A PC-based recorder's channel shows only where it may be watched live, any other where it
    // may be watched live or played back.
    bool IsChannelAvailableFor(const KeltoLogic::ChannelInfo_t &channel, int deviceType) const;
    // The search's part of the row test, once the other rules let the row pass: a hit records its
    // ancestors to open, a row below a hit passes, a row above one passes and is recorded.
    bool AcceptsBySearch(int sourceRow, const QModelIndex &sourceParent, const QModelIndex &index) const;
    // Whether a descendant's name matches, among the rows the rule lets count.
    virtual bool CountsForSearch(const QModelIndex &child, const QModelIndex &parent) const = 0;

    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    bool m_bSearch = false;
    bool m_bHideEmap = false;
    bool m_bCategoryFilter = false;
    std::set<int64_t> m_excludedChannels;
    std::set<int64_t> m_excludedEmaps;
    TypeList m_hideDeviceTypes;
    TypeList m_showDeviceTypes;
    TypeList m_hideChannelKinds;
    TypeList m_showChannelKinds;
    int m_nSortMode;
    int m_nPreferredDeviceType = 0;

private:
    static void AddType(TypeList &add, TypeList &other, int type);
    static void RemoveType(TypeList &list, int type);
    static bool PassesLists(const TypeList &hide, const TypeList &show, int value);
    bool Matches(const QModelIndex &index) const;
    bool IsAncestorMatched(const QModelIndex &index) const;
    bool IsDescendantMatched(const QModelIndex &index) const;

    QAbstractItemModel *m_pTreeModel = nullptr;
    QStandardItemModel *m_pItems = nullptr; // the source's items, when it keeps QStandardItems
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_filterChanged;
    QMetaObject::Connection m_sort;
    // The search's expression, kept so that every row does not copy it out of the base.
    QRegExp m_expression;
    mutable QSet<QPersistentModelIndex> m_expand;
};

} // namespace KeltoModel
