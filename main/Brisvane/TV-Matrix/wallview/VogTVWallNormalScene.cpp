/*
 * Paints the dashed lines between the wall's rows and columns behind the items and swallows wheel
 * events.
 */
#include "TV-Matrix/wallview/VogTVWallNormalScene.h"

#include <QGraphicsSceneWheelEvent>
#include <QPainter>

namespace UICommonMdl {

VogTVWallNormalScene::VogTVWallNormalScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

void VogTVWallNormalScene::SetRowCol(int rows, int cols)
{
    m_rows = rows;
    m_cols = cols;
    update();
}

void VogTVWallNormalScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (m_rows <= 0 || m_cols <= 0)
        return;
    QPen pen(QColor(255, 255, 255, 50), 1);
    pen.setDashPattern({ 5, 10, 5, 10, 5, 10 });
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRect r = sceneRect().toRect();
    for (int i = 1; i <= m_rows; ++i) {
        // Multiplying before dividing keeps the rounding from adding up: 3 rows in a height of
        // 1000 give 333, 666 and 1000.
        const int y = r.top() + i * r.height() / m_rows;
        painter->drawLine(r.left(), y, r.right(), y);
    }
    for (int j = 1; j <= m_cols; ++j) {
        const int x = r.left() + j * r.width() / m_cols;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
}

// Accepted without being offered to an item, which also keeps the view from scrolling its bars.
void VogTVWallNormalScene::wheelEvent(QGraphicsSceneWheelEvent *event) { event->accept(); }

} // namespace UICommonMdl
