/*
 * Draws the bar across the top of a wall window and places the button items added to it. Each
 * geometry change of the window reaches OnGeometryChanged, which resizes the bar and then runs
 * LayoutButtons, as adding a button or switching button visibility does. Painting reads that
 * layout: TextRect ends the number text at the rightmost button while it shows, so the buttons
 * have to be placed before the text is drawn. The buttons are pixmap items that paint themselves.
 */
#include "TV-Matrix/wallview/VogTVWallNormalTitleItem.h"

#include "TV-Matrix/wallview/WallViewSkin.h"

#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QPixmap>

namespace UICommonMdl {

namespace {

// The title bar leaves room for the screen icon of the kit's own skin, wherever the client's skin is.
const char kTitleIconPath[] = "./Skin/VogGui/DustyBlue/TVWallOperateWnd/ScreenTitleIcon.png";

} // namespace

VogTVWallNormalTitleItem::VogTVWallNormalTitleItem(QGraphicsWidget *window)
    : QGraphicsWidget(window)
{
    m_iconWidth = WallSkinPixmap(QString::fromLatin1(kTitleIconPath)).width();
    if (window)
        connect(window, &QGraphicsWidget::geometryChanged, this, &VogTVWallNormalTitleItem::OnGeometryChanged);
    // The connection reports only later changes, so the present width is taken here.
    OnGeometryChanged();
}

void VogTVWallNormalTitleItem::SetText(const QString &text)
{
    m_text = text;
    update();
}

void VogTVWallNormalTitleItem::AddButton(QGraphicsPixmapItem *button)
{
    m_buttons.append(button);
    LayoutButtons();
}

void VogTVWallNormalTitleItem::SetShowNum(bool show)
{
    if (m_showNum == show)
        return;
    m_showNum = show;
    update();
}

void VogTVWallNormalTitleItem::SetButtonsVisible(bool visible)
{
    m_buttonsVisible = visible;
    LayoutButtons();
}

void VogTVWallNormalTitleItem::OnGeometryChanged()
{
    const QGraphicsWidget *window = parentWidget();
    const double right = window ? window->boundingRect().right() : 0.0;
    // With a window 200 wide the bar starts at (1, 1) and is 197 wide and 23 high, which leaves
    // the window's border uncovered.
    setGeometry(QRectF(QPointF(0, 0), QPointF(right, kHeight)).adjusted(1, 1, -2, 0));
    LayoutButtons();
}

void VogTVWallNormalTitleItem::LayoutButtons()
{
    const QRectF bar = rect();
    double x = bar.right();
    for (QGraphicsPixmapItem *button : qAsConst(m_buttons)) {
        const QSizeF size = button->boundingRect().size();
        // x moves left even when a button does not fit, so in a bar that is too narrow the buttons
        // after it are hidden too. On a bar 197 wide, two buttons 16 wide land at 178 and 159.
        x -= size.width() + kButtonGap;
        const double y = (bar.height() - size.height()) / 2;
        if (bar.contains(QRectF(QPointF(x, y), size))) {
            button->setPos(x, y);
            button->setVisible(m_buttonsVisible);
        } else {
            button->setVisible(false);
        }
    }
}

QRectF VogTVWallNormalTitleItem::TextRect() const
{
    const QRectF bar = boundingRect();
    // The text ends at the first button of the row (the rightmost) when it is shown.
    const double right
        = !m_buttons.isEmpty() && m_buttons.first()->isVisibleTo(this) ? m_buttons.first()->pos().x() : bar.right();
    return QRectF(QPointF(bar.left() + m_iconWidth + 5, bar.top()), QPointF(right, bar.bottom()));
}

void VogTVWallNormalTitleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const QRectF bar = boundingRect();
    painter->fillRect(bar, QColor(102, 106, 110));
    if (!m_showNum)
        return;
    const QRectF textRect = TextRect();
    if (textRect.width() <= 0)
        return;
    // The view does not save the painter's state between items: set everything this draws with.
    painter->setFont(font());
    painter->setPen(Qt::white);
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, int(textRect.width()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace UICommonMdl
