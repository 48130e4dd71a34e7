#pragma once

// The arithmetic of the composition canvas and its cells, with no widget: the grid, the border
// zones of a cell, a border drag, the fuse tests and a wall screen's block of grid cells.

#include <QList>
#include <QPoint>
#include <QRect>

namespace CompositionGeometry {

constexpr int kCellWidth = 120; // one grid unit
constexpr int kCellHeight = 96;
constexpr int kMaxCanvasWidth = 4000; // the canvas never has to be this wide or wider
constexpr int kMaxCanvasHeight = 3000;
constexpr int kBorder = 10; // the width of a cell's border zones

// Border bits of a cell: 1 left, 2 top, 4 right, 8 bottom; corners are sums, 0 the body.
enum Edge
{
    EdgeLeft = 1,
    EdgeTop = 2,
    EdgeRight = 4,
    EdgeBottom = 8
};

// The nearest grid line at or below the half: exactly half a unit rounds down.
int SnapValue(int value, int unit);
QPoint SnapPoint(const QPoint &point);

// The eight border zones of a cell of geometry g, in the order they are tested.
QList<QPair<QRect, int>> BorderZones(const QRect &g);
// The edges of the first zone strictly containing the point; 0 for none.
int HitZone(const QRect &g, const QPoint &point);

// A border drag of a cell of geometry g by 'delta' with the edges held: the new geometry, and in
// 'applied' the part of the delta the pointer is taken to have moved (stopped where the cell
// stopped). The smallest cell is 121 x 97, one grid unit and its inclusive edge.
QRect ResizeRect(const QRect &g, int edges, const QPoint &delta, QPoint *applied);

// A group's rectangles moved so that the top-left of their bounding rectangle lies on the nearest
// grid point, each then sized to the nearest whole cells (one at least). Cells that were moved
// are whole already; a wall loaded from fractions comes a pixel short of them, and rounding
// down would lose a cell of every screen wider than one.
QList<QRect> SnapGroup(const QList<QRect> &rects);
// One rectangle with its four edges on the nearest grid lines (right and bottom as far edges).
QRect SnapEdges(const QRect &rect);
QRect Bounding(const QList<QRect> &rects);

// The fuse tests on the block's outer rectangle: every corner is the same corner of a cell and
// every cell has the size of the first; and a probe half a cell in, then one cell apart, that lies
// in no cell (true: a gap).
bool ShapeFits(const QRect &outer, const QList<QRect> &cells);
bool HasGap(const QRect &outer, const QList<QRect> &cells);

// Fractions of the canvas as pixels of a base rectangle (each fraction held to 0..1, a value that
// is not a number taken as 0), truncated.
QRect PixelRect(double left, double top, double width, double height, const QSize &base);
// A scale factor as loading takes it: not a number, or below 1, is 1; above 8 is 8.
double SaneScale(double factor);

// A wall screen's block on the grid: width and height of one physical screen in cells (from the
// last member), and its first and last column and row, all by integer division.
struct GridBlock
{
    int unitWidth = 0;
    int unitHeight = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
GridBlock BlockOf(const QList<QRect> &members);

} // namespace CompositionGeometry
