/*
 * Draws the inner borders of a rows by cols grid as dashed lines one pixel wide; a count of one or
 * less draws none on that axis.
 */
#include "TV-Matrix/wallview/WallOverviewGrid.h"

#include <QPainter>

namespace UICommonMdl {

void PaintOverviewGrid(QPainter &painter, const QRectF &bounds, const QRectF &inner, int rows, int cols)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(77, 77, 80), 1, Qt::DashLine));
    for (int i = 1; i < rows; ++i) {
        // Adding 0.5 before truncating rounds to the nearest pixel: height 100 in 3 rows from top
        // 0 gives 33 and 67.
        const int y = int(inner.top() + i * inner.height() / rows + 0.5);
        painter.drawLine(QPointF(bounds.left() + 1, y), QPointF(bounds.left() + bounds.width() - 1, y));
    }
    for (int j = 1; j < cols; ++j) {
        const int x = int(inner.left() + j * inner.width() / cols + 0.5);
        painter.drawLine(QPointF(x, bounds.top() + 1), QPointF(x, bounds.top() + bounds.height() - 1));
    }
}

} // namespace UICommonMdl
