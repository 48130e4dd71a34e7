/*
 * Answers the alignment role itself and leaves the other roles to the standard model.
 */
#include "UICommonModule/VogStandardItemModelEx.h"

namespace UICommonMdl {

VogStandardItemModelEx::VogStandardItemModelEx(bool centreAll, QObject *parent)
    : QStandardItemModel(parent)
    , m_bCentreAll(centreAll)
{
}

VogStandardItemModelEx::VogStandardItemModelEx(int rows, int columns, bool centreAll, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
    , m_bCentreAll(centreAll)
{
}

QVariant VogStandardItemModelEx::data(const QModelIndex &index, int role) const
{
    // Decided before the items are asked, so an alignment stored on an item shows only in column 0
    // with centre-all off.
    if (role == Qt::TextAlignmentRole && (m_bCentreAll || index.column() != 0))
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    return QStandardItemModel::data(index, role);
}

} // namespace UICommonMdl
