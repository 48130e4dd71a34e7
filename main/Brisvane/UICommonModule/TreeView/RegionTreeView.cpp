/*
 * Tells the shared tree view which drag data the region tree uses and which of its nodes may be
 * dragged, judging each node by its kind and id roles.
 */
#include "UICommonModule/TreeView/RegionTreeView.h"

#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

namespace KeltoComponent {

RegionTreeView::RegionTreeView(QWidget *parent)
    : GroupTreeView(parent)
{
}

const char *RegionTreeView::MimeType() const { return KeltoModel::RegionTreeModel::kMimeType; }

bool RegionTreeView::IsMovable(const QModelIndex &index) const
{
    const qint64 id = index.data(KeltoModel::TREE_ROLE_ID).toLongLong();
    switch (index.data(KeltoModel::TREE_ROLE_KIND).toInt()) {
    case 1: // region
        return id != KeltoModel::kTreeRootId;
    case 2: // channel
        return true;
    case 3: { // emap
        KeltoLogic::EmapInfo_t info;
        // A parent id of -1 marks a map lying directly in its region; without a module or a
        // readable record the map cannot be dragged.
        return m_pOrganization && m_pOrganization->GetEmap(id, info) == 0 && info.iParentId == -1;
    }
    default:
        return false;
    }
}

} // namespace KeltoComponent
