#pragma once

#include <QStandardItemModel>

namespace UICommonMdl {

// A standard item model whose cells are centred: every column but the first always, the first
// too when centre-all is set (fixed at construction).
class VogStandardItemModelEx : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit VogStandardItemModelEx(bool centreAll, QObject *parent = nullptr);
    VogStandardItemModelEx(int rows, int columns, bool centreAll, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const bool m_bCentreAll;
};

} // namespace UICommonMdl
