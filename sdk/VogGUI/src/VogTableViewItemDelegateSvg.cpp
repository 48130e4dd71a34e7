/*
 * Lets the base delegate paint the cell, then writes the display text to the right of the cell's
 * pixmap buttons, elided to the room left there. A cell without buttons or without text keeps just
 * the base painting.
 */
#include "VogGUI/VogTableViewItemDelegateSvg.h"

#include <QPainter>

namespace VogGUI {

namespace {
constexpr int kTextGap = 6;
}

VogTableViewItemDelegateSvg::VogTableViewItemDelegateSvg(QObject *parent)
    : VogBaseViewItemDelegate(parent)
{
}

void VogTableViewItemDelegateSvg::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    VogBaseViewItemDelegate::paint(painter, option, index);
    const QVector<PixmapButton> buttons = PixmapButtons(index, option.rect);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (buttons.isEmpty() || text.isEmpty())
        return;
    int right = option.rect.left();
    for (const PixmapButton &button : buttons)
        right = qMax(right, button.rect.right());
    // The text starts a gap after the rightmost button: one ending at x 40 puts it at 46. Buttons
    // that use up the cell leave no text.
    QRect area = option.rect;
    area.setLeft(right + kTextGap);
    if (area.width() <= 0)
        return;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->restore();
}

} // namespace VogGUI
