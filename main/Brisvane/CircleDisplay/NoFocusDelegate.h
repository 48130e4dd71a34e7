#pragma once

#include <QStyledItemDelegate>

// Paints the plan bar's cells as the styled delegate does, without the focus rectangle.
class NoFocusDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
