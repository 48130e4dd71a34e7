#pragma once

#include <QStyledItemDelegate>

// An item delegate that paints every item as if it had no focus: no focus frame on the current cell.
class QNoFocusItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QNoFocusItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
