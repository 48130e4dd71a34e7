#pragma once

#include <QSortFilterProxyModel>

namespace VogGUI {

// The kit's sort and filter proxy: a QSortFilterProxyModel that the kit's views take.
class VogSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit VogSortFilterProxyModel(QObject *parent = nullptr);
};

} // namespace VogGUI
