#include "TV-Matrix/QReplaceEmptyWithNA.h"

QReplaceEmptyWithNA::QReplaceEmptyWithNA(QObject *parent)
    : QListSortFilterProxyModel(parent)
    , m_replacedColumns { 2, 1, 3, 4, 5, 6, 11 }
{
}

QVariant QReplaceEmptyWithNA::data(const QModelIndex &index, int role) const
{
    const QVariant value = QListSortFilterProxyModel::data(index, role);
    if (role != Qt::DisplayRole || !m_replacedColumns.contains(index.column()))
        return value;
    // A number (the port) is never empty; a cell without a value is.
    if (value.toString().isEmpty())
        return QStringLiteral("N/A");
    return value;
}
