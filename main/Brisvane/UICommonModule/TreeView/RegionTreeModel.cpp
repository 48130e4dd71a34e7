#include "UICommonModule/TreeView/RegionTreeModel.h"

#include <QMimeData>

namespace KeltoModel {

const char *const RegionTreeModel::kMimeType = "RegionTree-DragDrop";

RegionTreeModel::RegionTreeModel(QObject *parent)
    : VogGUI::VogStandardItemModel(parent)
{
}

QMimeData *RegionTreeModel::mimeData(const QModelIndexList &indexes) const
{
    return AddTreeDragData(indexes.isEmpty() ? nullptr : VogGUI::VogStandardItemModel::mimeData(indexes), indexes,
        kMimeType);
}

int RegionTreeModel::DecodeDragData(const QByteArray &bytes, GroupTreeDragData &data)
{
    return DecodeTreeDragData(bytes, data);
}

} // namespace KeltoModel
