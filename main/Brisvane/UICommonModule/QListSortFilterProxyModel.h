#pragma once

#include <QSortFilterProxyModel>

// The kit's proxy for flat tables. Rows sort by the list of sort keys each item carries:
// SortKeyCountRole gives their number n, the keys are texts at FirstSortKeyRole + i (i < n).
// Items marked "IP" under SortKindRole compare keys holding an IPv4 address by its four numbers
// (an address before a text without one); other keys compare as names, by their bytes in the
// base library's code page 5. Rows whose key counts differ, or whose keys are all equal, keep
// their order. Every cell is centred, and asking for a cell's tool tip shows its text at the
// mouse cursor.
class QListSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum SortRole
    {
        SortKeyCountRole = Qt::UserRole + 10,
        FirstSortKeyRole = Qt::UserRole + 11,
        SortKindRole = Qt::UserRole + 20
    };

    explicit QListSortFilterProxyModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
