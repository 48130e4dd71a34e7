/*
 * A sort and filter proxy with plain QSortFilterProxyModel construction.
 */
#include "VogGUI/VogSortFilterProxyModel.h"

namespace VogGUI {

VogSortFilterProxyModel::VogSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

} // namespace VogGUI
