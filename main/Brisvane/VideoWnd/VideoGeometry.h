#pragma once

#include "VideoWnd/PlayWndTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

struct WndSplitInfo;

// The geometry of the video views as pure functions over integers and rectangles: the pane
// grid, the fitted surface and what it draws, the overlay positions, the 3D-positioning request
// and the digital-zoom steps. Kept apart from the widgets so each can be checked as a table.
namespace VideoGeometry {

// ---- pane grid ----

// The grid cell of each of the first 'count' panes of a layout (at most 64): pane 0 in cell 0,
// each next pane in the next enabled cell after the previous pane's, cell 0 when none is left.
QVector<int> MapPanesToCells(const WndSplitInfo &layout, int count);

// The rectangle of the pane whose head cell is 'cell', inside 'area': the area is divided into
// col x row cells whose first (W - 1) mod col columns and (H - 1) mod row rows are one pixel
// larger, and the pane's cell span is shrunk by one pixel on every side. Empty when the layout
// has no rows or columns or the cell lies outside it.
QRect PaneRect(const QRect &area, const WndSplitInfo &layout, int cell);

// The whole area shrunk by one pixel on every side (one pane filling the view).
QRect FullPaneRect(const QRect &area);

// ---- video surface ----

// The surface inside a pane of the given size fitted to the ratio w:h and centred; (0, 0) or a
// pair with a 0 gives the whole pane.
QRect FitSurface(const QSize &pane, int ratioW, int ratioH);

// The idle logo's square, centred: side 66 x min(width, height) / 284.
QRect LogoRect(const QSize &surface);

// The status text's rectangle (the middle eight tenths of the width, full height) and its pixel
// size: a twentieth of that width, at least the minimum (at least 1 when the minimum is 0).
QRect TextRect(const QSize &surface);
int TextPixelSize(const QSize &surface, int minimumSize);

// The loading animation's size: 290 x 101 scaled by min(1, larger side / 704).
QSize LoadingSize(const QSize &surface);

// ---- overlays ----

// The pane tool bar's height for a pane kind (13 and 9: 32, others 24).
int ToolBarHeight(int kind);
// The play button's top-left in pane coordinates: its 66 x 66 square centred on the pane.
QPoint PlayButtonPos(const QSize &pane);

// Where the tool bar's buttons sit on a bar of width W (each 20 x 20).
struct ToolBarButtons
{
    QPoint close;
    QPoint download;
    QPoint record;
    QPoint check;
    QPoint back;
};
ToolBarButtons ToolBarButtonPositions(int width, int kind);

// ---- 3D positioning ----

// The request for a rectangle from (x1, y1) to (x2, y2) in pane coordinates on a pane whose
// rectangle is 'pane'. False (nothing to send) for an empty pane or a rectangle without width
// or height.
bool Make3DLocation(const QRect &pane, const QPoint &start, const QPoint &end, PTZ3DLocationParam *param);

// ---- digital zoom ----

// The region size of each zoom level of a picture: level k spans (10 - k) tenths of each side,
// k = 0..9; building stops after the first level as wide as the one before.
QVector<QRect> ZoomLevels(int pictureW, int pictureH);

// One wheel step from 'region' to the level rectangle 'level', keeping the picture point under
// the cursor (cursor relative to the surface's top-left, surface of the given size) in place,
// then kept inside the picture. Single-precision products, double sum, truncated. False when
// the surface is too small to place a cursor on.
bool ZoomStep(const QRect &region, const QRect &level, bool zoomIn, const QPoint &cursor, const QSize &surface,
    const QSize &picture, QRect *result);

// One drag step: the region moved against the drag (left, top, right, bottom in surface pixels)
// scaled from the surface to the picture, then kept inside the picture. False when the surface
// is empty.
bool ZoomDrag(const QRect &region, int left, int top, int right, int bottom, const QSize &surface, const QSize &picture,
    QRect *result);

} // namespace VideoGeometry
