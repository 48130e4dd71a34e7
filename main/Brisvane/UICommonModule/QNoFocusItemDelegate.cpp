/*
 * Paints from a copy of the style option with the focus flag cleared, since the option passed in
 * is const.
 */
#include "UICommonModule/QNoFocusItemDelegate.h"

QNoFocusItemDelegate::QNoFocusItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void QNoFocusItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem unfocused(option);
    unfocused.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, unfocused, index);
}
