#pragma once

// The wall operating widget's arithmetic, apart from any widget: the conversions between the
// view's relative rectangles and the decoder's 0..8192 rectangles, where a wall's screens lie on
// its grid, the snapping of a selection to a screen's cells, the cells a screen spans and the cell
// under a point, the grid of a split and which unit of a wall screen a screen is.

#include "KeltoLogic/KeltoLogicTypes.h"
#include "VogGUI/StructScaleRect.h"

#include <vector>

namespace WallWindowGeometry {

// The decoder's coordinate space of a screen.
constexpr int kWallSpace = 8192;

// A window to open (layouts, drawn rectangles, cells, drops): each edge int(8192 * v + 0.5).
KeltoLogic::VideoWallRect_t ToOpenRect(const VogGUI::StructScaleRect &rect);
// A window the user moved or resized: each edge int(8192 * v), truncated.
KeltoLogic::VideoWallRect_t ToMoveRect(const VogGUI::StructScaleRect &rect);
// The decoder's rectangle relative to its screen (each edge / 8192), with that operable flag.
VogGUI::StructScaleRect FromWallRect(const KeltoLogic::VideoWallRect_t &rect, int operable);
// All four edges exactly 0.
bool IsEmptyScaleRect(const VogGUI::StructScaleRect &rect);
bool IsEmptyWallRect(const KeltoLogic::VideoWallRect_t &rect);

// int(x), plus 1 when the fraction is above one half: worked in single precision, so that an exact
// half rounds down.
int Near(float x);

// The grid a wall's screens cover: the first column and row, and how many columns and rows.
struct WallBounds
{
    int firstColumn = 0;
    int firstRow = 0;
    int cols = 0;
    int rows = 0;
};
// All zero for a wall without screens.
WallBounds GetWallBounds(const std::vector<KeltoLogic::VideoWallScreen_t> &screens);
// Where a screen lies relative to the wall (operable), and its number, counted row by row.
VogGUI::StructScaleRect ScreenPlacement(const KeltoLogic::VideoWallScreen_t &screen, const WallBounds &bounds);
int ScreenNumber(const KeltoLogic::VideoWallScreen_t &screen, const WallBounds &bounds);

// The smallest rectangle holding all the given window rectangles, in single precision: starts at
// (1, 1, 0, 0), so no rectangle gives that inverted one.
VogGUI::StructScaleRect SelectionBounds(const std::vector<VogGUI::StructScaleRect> &rects);

// The grid cells a screen of that relative rectangle covers on a wall of rows x cols cells:
// int(cols * width + 0.5) and int(rows * height + 0.5).
int CellColumns(const VogGUI::StructScaleRect &screen, int cols);
int CellRows(const VogGUI::StructScaleRect &screen, int rows);

// 'bounds' widened outward to whole cells of the screen (rows x cols on the wall, the screen's
// rectangle relative to it); an edge within the tolerance of a cell line stays on that line. A
// screen that spans less than one cell counts as one.
VogGUI::StructScaleRect SnapToScreenCells(
    const VogGUI::StructScaleRect &bounds, const VogGUI::StructScaleRect &screen, int rows, int cols, double tolerance);

// Every edge of a within the tolerance of the same edge of b.
bool EdgesWithin(const VogGUI::StructScaleRect &a, const VogGUI::StructScaleRect &b, double tolerance);

// Layout rectangle 'part' (relative to its whole) placed inside 'outer'.
VogGUI::StructScaleRect PlaceInside(const VogGUI::StructScaleRect &outer, const VogGUI::StructScaleRect &part);

// The cells a screen offers on a view of that size: cell width and height in whole pixels
// (view / grid), and the columns and rows of the screen's rectangle. 'valid' is false on a grid
// without rows or columns, or a view too small for one pixel a cell.
struct ScreenCells
{
    bool valid = false;
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int rows = 0;
};
ScreenCells CountScreenCells(const VogGUI::StructScaleRect &screen, int viewWidth, int viewHeight, int rows, int cols);
// Cell (column, row) of 'columns' x 'rows' as a rectangle relative to its screen.
VogGUI::StructScaleRect CellRect(int column, int row, int columns, int rows);
// The cell a coordinate falls in: the last cell line before it (0 beyond the last cell).
int CellAt(double coordinate, int cellSize, int count);

// The windows of a split into 'count' windows, in row order, not operable; empty when the count
// is not a square (the grid would not hold them).
std::vector<VogGUI::StructScaleRect> SplitGrid(int count);

// Whether the screen rectangle is exactly one unit (one physical screen's block) of a wall screen
// that holds one unit alone.
bool IsSingleUnitScreen(const KeltoLogic::VideoWallSingleWall_t &wall, const VogGUI::StructScaleRect &screen);

} // namespace WallWindowGeometry
