#pragma once

#include <QStandardItemModel>

namespace VogGUI {

// The kit's item model: a QStandardItemModel that the kit's views and proxies take.
class VogStandardItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit VogStandardItemModel(QObject *parent = nullptr);
    VogStandardItemModel(int rows, int columns, QObject *parent = nullptr);
};

} // namespace VogGUI
