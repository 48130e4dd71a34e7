#pragma once

#include "UICommonModule/TreeView/TreeProxyModel.h"

namespace KeltoModel {

// Decides which nodes of the region tree are shown and in which order: the type lists, the
// category and the availability tests apply to channels (through the channel's device), the
// search keeps a region whose descendant matches even where other rules hide that descendant;
// the root region comes first, then maps, channels and regions, channels by the preferred device
// type and their kind (sort mode 1, the default) and then by name.
class RegionTreeProxyModel : public TreeProxyModel
{
    Q_OBJECT
public:
    explicit RegionTreeProxyModel(QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;
    // Every descendant counts, whatever the other rules hide.
    bool CountsForSearch(const QModelIndex &child, const QModelIndex &parent) const override;
};

} // namespace KeltoModel
