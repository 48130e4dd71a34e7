/*
 * Builds a title bar whose label takes the spare width, leaving buttons added to the layout later
 * at its right, and paints its background inside a one-pixel margin.
 */
#include "TV-Matrix/wallview/VogTVWallDisplayTitleItem.h"

#include "UICommonModule/SkinFiles.h"
#include "UICommonModule/VogWindowTitleLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace UICommonMdl {

VogTVWallDisplayTitleItem::VogTVWallDisplayTitleItem(QWidget *parent)
    : QWidget(parent)
{
    m_title = new VogWindowTitleLabel(this);
    m_title->setObjectName(QStringLiteral("pTitleLabel"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    m_title->setSizePolicy(policy);
    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_title);
    LoadStyleSheet(this, QStringLiteral("TVWallOperateWnd"));
}

void VogTVWallDisplayTitleItem::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(102, 106, 110));
}

void VogTVWallDisplayTitleItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // A child without its own cursor shows its parent's, so the window's resize cursor would
    // otherwise remain over the title.
    setCursor(Qt::ArrowCursor);
}

} // namespace UICommonMdl
