#pragma once

#include "UICommonModule/TreeView/GroupTreeView.h"

namespace KeltoComponent {

// The region tree's view: the organisation tree's view with the region tree's drag data
// ("RegionTree-DragDrop"), where regions but the root region, channels, and maps lying directly
// in a region may be dragged inside the tree.
class RegionTreeView : public GroupTreeView
{
    Q_OBJECT
public:
    explicit RegionTreeView(QWidget *parent = nullptr);

protected:
    const char *MimeType() const override;
    bool IsMovable(const QModelIndex &index) const override;
};

} // namespace KeltoComponent
