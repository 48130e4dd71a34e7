#pragma once

#include "UICommonModule/TreeView/TreeProxyModel.h"

#include <cstdint>
#include <set>

namespace KeltoModel {

// Decides which nodes of the organisation tree are shown (node kinds, device types, channel
// kinds, excluded ids, the device category, channel availability, and a literal name search that
// keeps the ancestors and descendants of its hits) and in which order siblings come (kind, device
// type, channel kind and number, or names in the platform's collation). Groups are never hidden
// but by the search.
class GroupTreeProxyModel : public TreeProxyModel
{
    Q_OBJECT
public:
    // Sort modes: 0 by name, 1 devices by type, 2 channels by the length of their name's first
    // part; a new proxy sorts by name.
    explicit GroupTreeProxyModel(QObject *parent = nullptr);

    void SetHideChannel(bool bHide);
    void SetExcludeDeviceIds(const std::set<int64_t> &ids);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;
    // Hidden channels and maps and excluded nodes count: a hit among them keeps its ancestors in
    // view; the type lists and the category still apply.
    bool CountsForSearch(const QModelIndex &child, const QModelIndex &parent) const override;

private:
    bool IsChannelVisible(const QModelIndex &index, const NodeRoles &node, int deviceType) const;
    // The type lists and the category, which the descendant match applies as well.
    bool PassesListRules(const NodeRoles &node) const;
    bool ChannelNumberLess(int64_t left, int64_t right) const;

    bool m_bHideChannel = false;
    std::set<int64_t> m_excludedDevices;
};

} // namespace KeltoModel
