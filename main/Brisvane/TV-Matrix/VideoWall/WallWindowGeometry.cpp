/*
 * Converts between fractional rectangles, a wall's integer grid and the decoder's integer space,
 * with free functions that keep no state between calls. GetWallBounds has to run first for a wall,
 * because ScreenPlacement and ScreenNumber measure from its first column and row. The fractional
 * rectangle of a screen can then go to CellColumns and CellRows, which give SnapToScreenCells its
 * cell size, or to CountScreenCells for a view measured in pixels. Grid edges are inclusive cell
 * indexes while fractional edges are boundaries, so a right or bottom edge gains one cell on the
 * way.
 */
#include "TV-Matrix/VideoWall/WallWindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace WallWindowGeometry {

namespace {

// Rounds to the nearest unit for values from 0 up: 1/3 gives 2730.67, so 2731 here but 2730 in
// MoveEdge.
int OpenEdge(double value) { return int(kWallSpace * value + 0.5); }
int MoveEdge(double value) { return int(kWallSpace * value); }

// Each edge is converted by itself, not as a position plus a size, so two windows that share an
// edge value get the same integer and neither overlap nor leave a gap.
KeltoLogic::VideoWallRect_t ToWallRect(const VogGUI::StructScaleRect &rect, int (*edge)(double))
{
    KeltoLogic::VideoWallRect_t out;
    out.iLeft = edge(rect.dLeft);
    out.iTop = edge(rect.dTop);
    out.iRight = edge(rect.dRight);
    out.iBottom = edge(rect.dBottom);
    return out;
}

// Exact comparison of edges that were computed the same way on both sides.
bool SameEdge(double a, double b) { return std::fabs(a - b) < 1e-9; }

} // namespace

KeltoLogic::VideoWallRect_t ToOpenRect(const VogGUI::StructScaleRect &rect) { return ToWallRect(rect, OpenEdge); }

KeltoLogic::VideoWallRect_t ToMoveRect(const VogGUI::StructScaleRect &rect) { return ToWallRect(rect, MoveEdge); }

VogGUI::StructScaleRect FromWallRect(const KeltoLogic::VideoWallRect_t &rect, int operable)
{
    // The cast to double prevents integer division, which would turn 4096 / 8192 into 0 instead of
    // 0.5. Dividing by a power of two adds no rounding error, so truncating in ToMoveRect gives
    // the same integers back.
    return VogGUI::StructScaleRect(rect.iLeft / double(kWallSpace), rect.iTop / double(kWallSpace),
        rect.iRight / double(kWallSpace), rect.iBottom / double(kWallSpace), operable);
}

bool IsEmptyScaleRect(const VogGUI::StructScaleRect &rect)
{
    return rect.dLeft == 0.0 && rect.dTop == 0.0 && rect.dRight == 0.0 && rect.dBottom == 0.0;
}

bool IsEmptyWallRect(const KeltoLogic::VideoWallRect_t &rect)
{
    return rect.iLeft == 0 && rect.iTop == 0 && rect.iRight == 0 && rect.iBottom == 0;
}

int Near(float x)
{
    // 2.5 gives 2 and 2.6 gives 3. A negative x is merely truncated toward zero, since its
    // fraction is never above one half.
    const int whole = int(x);
    return x - float(whole) > 0.5f ? whole + 1 : whole;
}

WallBounds GetWallBounds(const std::vector<KeltoLogic::VideoWallScreen_t> &screens)
{
    WallBounds bounds;
    if (screens.empty())
        return bounds;
    // Starting from a real screen rather than from 0 keeps the origin right for a wall whose first
    // column or row is not 0.
    int left = screens.front().iLeft, top = screens.front().iTop;
    int right = screens.front().iRight, bottom = screens.front().iBottom;
    for (const KeltoLogic::VideoWallScreen_t &screen : screens) {
        left = std::min(left, screen.iLeft);
        top = std::min(top, screen.iTop);
        right = std::max(right, screen.iRight);
        bottom = std::max(bottom, screen.iBottom);
    }
    bounds.firstColumn = left;
    bounds.firstRow = top;
    // Both ends are inclusive: screens over columns 0..1 and 2..3 give 3 - 0 + 1 = 4 columns.
    bounds.cols = right - left + 1;
    bounds.rows = bottom - top + 1;
    return bounds;
}

VogGUI::StructScaleRect ScreenPlacement(const KeltoLogic::VideoWallScreen_t &screen, const WallBounds &bounds)
{
    if (bounds.cols <= 0 || bounds.rows <= 0)
        return VogGUI::StructScaleRect();
    const double cols = bounds.cols, rows = bounds.rows;
    // The + 1 moves the inclusive last cell to its far boundary. On 4 columns starting at 0, a
    // screen over columns 2..3 spans 0.5 to 1.0.
    return VogGUI::StructScaleRect((screen.iLeft - bounds.firstColumn) / cols, (screen.iTop - bounds.firstRow) / rows,
        (screen.iRight - bounds.firstColumn + 1) / cols, (screen.iBottom - bounds.firstRow + 1) / rows, 1);
}

int ScreenNumber(const KeltoLogic::VideoWallScreen_t &screen, const WallBounds &bounds)
{
    // Counts from the screen's top-left cell, so numbers have gaps after a screen wider than one
    // cell: on 4 columns, screens over 0..1 and 2..3 in the first row get 0 and 2.
    return (screen.iLeft - bounds.firstColumn) + (screen.iTop - bounds.firstRow) * bounds.cols;
}

VogGUI::StructScaleRect SelectionBounds(const std::vector<VogGUI::StructScaleRect> &rects)
{
    float left = 1, top = 1, right = 0, bottom = 0;
    for (const VogGUI::StructScaleRect &rect : rects) {
        left = std::min(left, float(rect.dLeft));
        top = std::min(top, float(rect.dTop));
        right = std::max(right, float(rect.dRight));
        bottom = std::max(bottom, float(rect.dBottom));
    }
    return VogGUI::StructScaleRect(left, top, right, bottom, 1);
}

int CellColumns(const VogGUI::StructScaleRect &screen, int cols)
{
    // The half absorbs division error: a third of 3 columns may come out just under 1, which plain
    // truncation would turn into 0.
    return int(cols * (screen.dRight - screen.dLeft) + 0.5);
}

int CellRows(const VogGUI::StructScaleRect &screen, int rows)
{
    return int(rows * (screen.dBottom - screen.dTop) + 0.5);
}

VogGUI::StructScaleRect SnapToScreenCells(
    const VogGUI::StructScaleRect &bounds, const VogGUI::StructScaleRect &screen, int rows, int cols, double tolerance)
{
    // The size of one cell as a fraction of the screen. The minimum of 1 also keeps this from
    // dividing by zero.
    const float u = 1.0f / float(std::max(1, CellColumns(screen, cols)));
    const float v = 1.0f / float(std::max(1, CellRows(screen, rows)));
    const float t = float(tolerance);
    // The tolerance counts in cells, not in fractions of the screen. With cells of 0.25 and a
    // tolerance of 0.1, an edge at 0.24 is 0.96 cells and moves to 0.25, while 0.20 is 0.8 cells
    // and drops to 0.
    const auto lower = [t](float edge, float cell) { return float(int(edge / cell + t)) * cell; };
    const auto upper = [t](float edge, float cell) {
        // With the same numbers, 0.52 is 2.08 cells: a is 1 and the edge returns to 0.5. At 0.55,
        // 2.2 cells, a is 2 and it widens to 0.75. The comparison below keeps an edge at 0 from
        // growing by a cell.
        const int a = int(edge / cell - t);
        return edge / cell > float(a) ? float(a + 1) * cell : float(a) * cell;
    };
    // Copying first carries over the operable flag; the four edges are then replaced.
    VogGUI::StructScaleRect snapped = bounds;
    snapped.dLeft = lower(float(bounds.dLeft), u);
    snapped.dTop = lower(float(bounds.dTop), v);
    snapped.dRight = upper(float(bounds.dRight), u);
    snapped.dBottom = upper(float(bounds.dBottom), v);
    return snapped;
}

bool EdgesWithin(const VogGUI::StructScaleRect &a, const VogGUI::StructScaleRect &b, double tolerance)
{
    return std::fabs(a.dLeft - b.dLeft) <= tolerance && std::fabs(a.dTop - b.dTop) <= tolerance
        && std::fabs(a.dRight - b.dRight) <= tolerance && std::fabs(a.dBottom - b.dBottom) <= tolerance;
}

VogGUI::StructScaleRect PlaceInside(const VogGUI::StructScaleRect &outer, const VogGUI::StructScaleRect &part)
{
    const double width = outer.dRight - outer.dLeft, height = outer.dBottom - outer.dTop;
    return VogGUI::StructScaleRect(outer.dLeft + width * part.dLeft, outer.dTop + height * part.dTop,
        outer.dLeft + width * part.dRight, outer.dTop + height * part.dBottom, part.iOperable);
}

ScreenCells CountScreenCells(const VogGUI::StructScaleRect &screen, int viewWidth, int viewHeight, int rows, int cols)
{
    ScreenCells cells;
    if (rows <= 0 || cols <= 0)
        return cells;
    cells.cellWidth = viewWidth / cols;
    cells.cellHeight = viewHeight / rows;
    // A view narrower or lower than its grid has no whole pixel a cell: it offers no cell at all.
    if (cells.cellWidth <= 0 || cells.cellHeight <= 0)
        return cells;
    cells.columns = Near(float((screen.dRight - screen.dLeft) * viewWidth / cells.cellWidth));
    cells.rows = Near(float((screen.dBottom - screen.dTop) * viewHeight / cells.cellHeight));
    cells.valid = cells.columns > 0 && cells.rows > 0;
    return cells;
}

VogGUI::StructScaleRect CellRect(int column, int row, int columns, int rows)
{
    return VogGUI::StructScaleRect(
        double(column) / columns, double(row) / rows, double(column + 1) / columns, double(row + 1) / rows, 1);
}

int CellAt(double coordinate, int cellSize, int count)
{
    for (int i = 0; i <= count; ++i) {
        if (coordinate < double(i) * cellSize)
            return std::max(0, i - 1);
    }
    return 0;
}

std::vector<VogGUI::StructScaleRect> SplitGrid(int count)
{
    std::vector<VogGUI::StructScaleRect> grid;
    // The root is truncated and then squared again to test it: 9 gives 3 and passes, 8 gives 2 and
    // fails because 4 is not 8.
    const int k = count > 0 ? int(std::sqrt(double(count))) : 0;
    if (k <= 0 || k * k != count)
        return grid;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j)
            grid.emplace_back(double(j) / k, double(i) / k, double(j + 1) / k, double(i + 1) / k, 0);
    }
    return grid;
}

bool IsSingleUnitScreen(const KeltoLogic::VideoWallSingleWall_t &wall, const VogGUI::StructScaleRect &screen)
{
    // The starting minimums assume grid positions below 10000. A wall without screens leaves them
    // unused, as the second loop then has nothing to visit.
    int left = 10000, top = 10000, right = 0, bottom = 0;
    for (const KeltoLogic::VideoWallScreen_t &entry : wall.vecScreens) {
        left = std::min(left, entry.iLeft);
        top = std::min(top, entry.iTop);
        right = std::max(right, entry.iRight);
        bottom = std::max(bottom, entry.iBottom);
    }
    const double width = right - left + 1, height = bottom - top + 1;
    for (const KeltoLogic::VideoWallScreen_t &entry : wall.vecScreens) {
        const int unitWidth = std::max(1, entry.iUnitWidth), unitHeight = std::max(1, entry.iUnitHeight);
        // Whole units that fit across the entry: columns 0..1 with a unit width of 2 give 1.
        // Entries holding several units, or less than one, are skipped below.
        const int across = (entry.iRight - entry.iLeft + 1) / unitWidth;
        const int down = (entry.iBottom - entry.iTop + 1) / unitHeight;
        if (across * down != 1)
            continue;
        for (int i = 0; i < across; ++i) {
            for (int j = 0; j < down; ++j) {
                // Unit edges become fractions of the wall's extent, the scale ScreenPlacement
                // uses, so the two can be compared. With a unit width of 2 on 4 columns, an entry
                // starting at column 2 gives 0.5 and 1.0.
                const double unitLeft = (entry.iLeft + unitWidth * i - left) / width;
                const double unitRight = (entry.iLeft + unitWidth * (i + 1) - left) / width;
                const double unitTop = (entry.iTop + unitHeight * j - top) / height;
                const double unitBottom = (entry.iTop + unitHeight * (j + 1) - top) / height;
                if (SameEdge(unitLeft, screen.dLeft) && SameEdge(unitRight, screen.dRight)
                    && SameEdge(unitTop, screen.dTop) && SameEdge(unitBottom, screen.dBottom))
                    return true;
            }
        }
    }
    return false;
}

} // namespace WallWindowGeometry
