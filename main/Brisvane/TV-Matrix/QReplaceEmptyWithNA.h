#pragma once

#include "UICommonModule/QListSortFilterProxyModel.h"

#include <QList>

// The decoder table's proxy: the kit's sortable list proxy that shows "N/A" in the empty text
// cells of the columns whose value may not be known yet (name, address, kind, model, port,
// channels, serial number).
class QReplaceEmptyWithNA : public QListSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit QReplaceEmptyWithNA(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<int> m_replacedColumns;
};
