/*
 * A standard item model, created empty or with a given number of rows and columns.
 */
#include "VogGUI/VogStandardItemModel.h"

namespace VogGUI {

VogStandardItemModel::VogStandardItemModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

VogStandardItemModel::VogStandardItemModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{
}

} // namespace VogGUI
