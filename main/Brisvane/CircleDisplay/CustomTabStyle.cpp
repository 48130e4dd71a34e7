/*
 * Gives every tab the same size and paints it as one flat cell in the label step, leaving the
 * shape step empty so that no frame of the base style shows. Other controls go to the base style
 * unchanged.
 */
#include "CircleDisplay/CustomTabStyle.h"

#include <QPainter>
#include <QStyleOptionTab>

QSize CustomTabStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    if (type == CT_TabBarTab)
        return QSize(kTabWidth, kTabHeight);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void CustomTabStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (element == CE_TabBarTabShape)
        return; // the label draws the whole tab
    if (element != CE_TabBarTabLabel) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab)
        return;
    const bool selected = tab->state & State_Selected;
    // An outline one pixel wide reaches one pixel past the rectangle on the right and bottom: a 90
    // x 47 cell gives 88 x 46, drawn over columns 1 to 89 and rows 0 to 46.
    const QRect area = tab->rect.adjusted(1, 0, -1, -1);
    painter->save();
    painter->setPen(selected ? QColor(0xEF, 0xEF, 0xEF) : QColor(0xEE, 0xEE, 0xEE));
    painter->setBrush(selected ? QColor(0xEF, 0xEF, 0xEF) : QColor(0xFF, 0xFF, 0xFF));
    painter->drawRect(area);
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setBold(selected);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(tab->rect, Qt::AlignCenter, tab->text);
    painter->restore();
}
