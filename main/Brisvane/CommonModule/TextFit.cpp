#include "CommonModule/TextFit.h"

#include <QLabel>
#include <QWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace TextFit {

int ButtonWidth(QPushButton *button, int givenWidth, int leastTextGap)
{
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(0, 0, givenWidth, button->height());
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int needed = button->fontMetrics().horizontalAdvance(button->text());
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    return qMax(givenWidth, needed + qMax(givenWidth - contents.width(), 2 * leastTextGap));
}

int LabelWidth(QLabel *label, int givenWidth)
{
    label->ensurePolished();
    return qMax(givenWidth, label->sizeHint().width());
}

int LineHeight(const QWidget *widget) { return widget->fontMetrics().height(); }

} // namespace TextFit
