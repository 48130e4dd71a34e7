/*
 * Paints a cell from a copy of its option with the focus flag cleared.
 */
#include "CircleDisplay/NoFocusDelegate.h"

void NoFocusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}
