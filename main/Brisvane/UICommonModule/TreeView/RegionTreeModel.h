#pragma once

#include "UICommonModule/TreeView/GroupTreeDragData.h"
#include "VogGUI/VogStandardItemModel.h"

namespace KeltoModel {

// The region tree's model: regions (kind 1), the channels they hold (2) and maps (3). So far the
// client uses only its drag data, which the composition cells read back; the tree itself comes
// with the region control.
class RegionTreeModel : public VogGUI::VogStandardItemModel
{
    Q_OBJECT
public:
    // The mime type of a dragged node's data.
    static const char *const kMimeType;

    explicit RegionTreeModel(QObject *parent = nullptr);

    // The item model's own data with the first node's drag data added.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    static int DecodeDragData(const QByteArray &bytes, GroupTreeDragData &data);
};

} // namespace KeltoModel
