/*
 * Paints a picture, or else a title, centred on the parent widget rather than on the label itself.
 * paintEvent measures the content, ContentRect turns that width into a rectangle and alignment
 * flags, and the style draws with them.
 */
#include "UICommonModule/VogWindowTitleLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace UICommonMdl {

VogWindowTitleLabel::VogWindowTitleLabel(QWidget *parent)
    : QLabel(parent)
{
}

void VogWindowTitleLabel::SetTitle(const QString &title)
{
    m_strTitle = title;
    update();
}

QRect VogWindowTitleLabel::ContentRect(int contentWidth, int *flags) const
{
    const int m = margin();
    QRect area = contentsRect().adjusted(m, m, -m, -m);
    const bool rightToLeft = m_strTitle.isRightToLeft();
    int align = int(QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment()))
        | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    if ((alignment() & Qt::AlignHCenter) && contentWidth < area.width()) {
        const QWidget *parent = parentWidget();
        const int centre = parent ? mapFromParent(parent->rect().center()).x() : rect().center().x();
        const int half = contentWidth / 2;
        // In a label 200 wide at x 100 of a parent 500 wide, the parent's centre 249 maps to 149.
        // Content 60 wide gets 119 to 179; content 120 wide would reach 209, past the right edge
        // 199, so it is aligned right instead.
        if (centre > area.right() || centre + half > area.right()) {
            align = (align & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignRight;
        } else if (centre - half < area.left()) {
            align = (align & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
        } else {
            area.setLeft(centre - half);
            area.setRight(centre + half);
        }
    }
    if (flags)
        *flags = align;
    return area;
}

void VogWindowTitleLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A picture wins over the title. Its width is divided by the pixel ratio, so 200 pixels at
    // ratio 2 count as 100. With neither, not even the frame is drawn.
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    const bool hasPicture = !picture.isNull();
    int contentWidth = 0;
    if (hasPicture)
        contentWidth = int(picture.width() / qMax<qreal>(1, picture.devicePixelRatio()));
    else if (!m_strTitle.isEmpty())
        contentWidth = fontMetrics().horizontalAdvance(m_strTitle);
    else
        return;

    QPainter painter(this);
    drawFrame(&painter);
    int flags = 0;
    const QRect area = ContentRect(contentWidth, &flags);
    if (hasPicture) {
        style()->drawItemPixmap(&painter, area, flags, picture);
        return;
    }
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), m_strTitle, foregroundRole());
}

} // namespace UICommonMdl
