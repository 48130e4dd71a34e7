#pragma once

#include <QRectF>

class QPainter;

namespace UICommonMdl {

// The dashed monitor grid of a wall's overview map: a line at each inner row and column border of
// 'inner', across the whole map 'bounds' but a pixel at each end.
void PaintOverviewGrid(QPainter &painter, const QRectF &bounds, const QRectF &inner, int rows, int cols);

} // namespace UICommonMdl
