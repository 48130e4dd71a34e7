/*
 * Computes the layout and zoom arithmetic of the video panes as functions that keep no state.
 * MapPanesToCells gives each pane a cell of the split layout, and PaneRect turns such a cell into
 * pixels. Further functions fit the picture and place the overlays inside a surface. ZoomLevels
 * supplies the region sizes that ZoomStep moves between, and ZoomDrag shifts a region without
 * resizing it. QRect counts its right and bottom edges as inside, which is why many sizes here are
 * taken as width or height minus 1.
 */
#include "VideoWnd/VideoGeometry.h"

#include "VideoWnd/WndSplitStore.h"

#include <QtGlobal>

#include <algorithm>

namespace VideoGeometry {

namespace {

constexpr int kMaxPanes = 64;
constexpr int kPlayButtonSide = 66;

// Boundary k of n cells over 'length' pixels starting at 'origin'.
int Boundary(int origin, int length, int cells, int k)
{
    // The remainder goes one pixel each to the first cells, so boundary n falls exactly on the
    // last pixel. For 101 pixels and 3 cells, step is 33 and extra is 1, giving 0, 34, 67 and 100.
    const int step = (length - 1) / cells;
    const int extra = (length - 1) % cells;
    return origin + k * step + std::min(k, extra);
}

// Keeps [low, low + span] inside [0, limit]: a start at or before 0 snaps to 0, else an end at
// or beyond the limit snaps to the limit.
void KeepInside(int &low, int &high, int span, int limit)
{
    // Both edges are rewritten together, so the span survives the shift: 70 to 120 with span 50
    // and limit 100 becomes 50 to 100.
    if (low <= 0) {
        low = 0;
        high = span;
    } else if (high >= limit) {
        high = limit;
        low = limit - span;
    }
}

} // namespace

QVector<int> MapPanesToCells(const WndSplitInfo &layout, int count)
{
    count = qBound(0, count, kMaxPanes);
    QVector<int> cells(count, 0);
    const int total = std::min(std::max(layout.row, 0) * std::max(layout.col, 0), int(WndSplitInfo::kMaxCells));
    // Pane 0 keeps cell 0, and each later pane takes the next enabled cell after its
    // predecessor's. A pane that finds none gets cell 0, so the search for the one after it starts
    // again at cell 1.
    for (int pane = 1; pane < count; ++pane) {
        int found = 0;
        for (int c = cells[pane - 1] + 1; c < total; ++c) {
            if (layout.cell[c].enable) {
                found = c;
                break;
            }
        }
        cells[pane] = found;
    }
    return cells;
}

QRect PaneRect(const QRect &area, const WndSplitInfo &layout, int cell)
{
    const int rows = layout.row;
    const int cols = layout.col;
    // The side limits are tested before rows * cols is formed and before the cell array is
    // indexed.
    if (rows <= 0 || cols <= 0 || rows > WndSplitInfo::kMaxSide || cols > WndSplitInfo::kMaxSide)
        return QRect();
    if (cell < 0 || cell >= rows * cols || area.width() <= 0 || area.height() <= 0)
        return QRect();
    const WndSplitCell &c = layout.cell[cell];
    const int x1 = qBound(0, c.x1, cols);
    const int x2 = qBound(0, c.x2, cols);
    const int y1 = qBound(0, c.y1, rows);
    const int y2 = qBound(0, c.y2, rows);
    const QPoint topLeft(Boundary(area.left(), area.width(), cols, x1), Boundary(area.top(), area.height(), rows, y1));
    const QPoint bottomRight(
        Boundary(area.left(), area.width(), cols, x2), Boundary(area.top(), area.height(), rows, y2));
    // Adjacent cells share a boundary pixel, and the inset keeps both off it. Two columns over 101
    // pixels cover 1 to 49 and 51 to 99.
    return QRect(topLeft, bottomRight).adjusted(1, 1, -1, -1);
}

QRect FullPaneRect(const QRect &area) { return area.adjusted(1, 1, -1, -1); }

QRect FitSurface(const QSize &pane, int ratioW, int ratioH)
{
    if (ratioW <= 0 || ratioH <= 0)
        return QRect(QPoint(0, 0), pane);
    const qint64 w = pane.width();
    const qint64 h = pane.height();
    qint64 fitW = w;
    // Full width is tried first, and full height takes over if the result is too tall. At 16:9 a
    // 400x400 pane gives 400x225, while an 800x300 pane would need a height of 450 and so gets
    // 533x300.
    qint64 fitH = w * ratioH / ratioW;
    if (fitH > h) {
        fitH = h;
        fitW = h * ratioW / ratioH;
    }
    return QRect(int((w - fitW) / 2), int((h - fitH) / 2), int(fitW), int(fitH));
}

QRect LogoRect(const QSize &surface)
{
    const double scale = std::min(surface.width(), surface.height()) / 284.0;
    const int side = int(66 * scale);
    return QRect((surface.width() - side) / 2, (surface.height() - side) / 2, side, side);
}

QRect TextRect(const QSize &surface)
{
    return QRect(int(0.1 * surface.width()), 0, int(0.8 * surface.width()), surface.height());
}

int TextPixelSize(const QSize &surface, int minimumSize)
{
    // A surface 1000 wide has a text area of 800 and so a size of 40. The result is at least 1
    // even without a usable minimum.
    return std::max(TextRect(surface).width() / 20, minimumSize > 0 ? minimumSize : 1);
}

QSize LoadingSize(const QSize &surface)
{
    // The cap at 1.0 means the size shrinks with the surface but never exceeds 290x101. A longer
    // side of 352 halves it to 145x50.
    const double scale = std::min(1.0, std::max(surface.width(), surface.height()) / 704.0);
    return QSize(int(290 * scale), int(101 * scale));
}

int ToolBarHeight(int kind) { return (kind == 13 || kind == 9) ? 32 : 24; }

QPoint PlayButtonPos(const QSize &pane)
{
    return QPoint(pane.width() / 2 - kPlayButtonSide / 2, pane.height() / 2 - kPlayButtonSide / 2);
}

ToolBarButtons ToolBarButtonPositions(int width, int kind)
{
    ToolBarButtons b;
    b.close = kind == 13 ? QPoint(8, 6) : QPoint(width - 28, 2);
    b.download = QPoint(width - 28, 6);
    b.record = QPoint(width - 56, 6);
    b.check = QPoint(width - 48, 2);
    b.back = QPoint(23, 6);
    return b;
}

bool Make3DLocation(const QRect &pane, const QPoint &start, const QPoint &end, PTZ3DLocationParam *param)
{
    const qint64 w = pane.width();
    const qint64 h = pane.height();
    const qint64 x1 = start.x(), y1 = start.y(), x2 = end.x(), y2 = end.y();
    // A drag without width or height is refused, since its area is a divisor below.
    if (w <= 0 || h <= 0 || x1 == x2 || y1 == y2)
        return false;
    const qint64 centreX = (pane.left() + pane.right()) / 2;
    const qint64 centreY = (pane.top() + pane.bottom()) / 2;
    qint64 zoom = (w * h) / ((x2 - x1) * (y2 - y1));
    // Both drag extents are signed, and this flip cancels the horizontal sign. The zoom is
    // therefore positive for a downward drag and negative for an upward one, whichever way it runs
    // sideways. A 100x100 drag in a 400x300 pane gives 12 or -12.
    if (x2 < x1)
        zoom = -zoom;
    // The centre is an offset from the pane's middle at 16384 units per pane width or height, so a
    // quarter of the width to the right is 4096. The corners below use 8192 units and are measured
    // from the coordinate origin.
    param->nCenterX = int(((x1 + x2) / 2 - centreX) * 16384 / w);
    param->nCenterY = int(((y1 + y2) / 2 - centreY) * 16384 / h);
    param->nZoom = int(zoom);
    param->nLeft = int(x1 * 8192 / w);
    param->nTop = int(y1 * 8192 / h);
    param->nRight = int(x2 * 8192 / w);
    param->nBottom = int(y2 * 8192 / h);
    return true;
}

QVector<QRect> ZoomLevels(int pictureW, int pictureH)
{
    QVector<QRect> levels;
    for (int k = 0; k < 10; ++k) {
        // The second point is an inclusive corner, so a level's width() is one more than the
        // scaled picture width; ZoomStep takes that 1 off again.
        const QRect level(QPoint(0, 0), QPoint((10 - k) * pictureW / 10, (10 - k) * pictureH / 10));
        levels.append(level);
        // Stops once rounding makes two neighbouring levels equally wide. A picture 5 wide yields
        // corners 5, 4 and 4, the repeated level being kept.
        if (k > 0 && level.width() == levels[k - 1].width())
            break;
    }
    return levels;
}

bool ZoomStep(const QRect &region, const QRect &level, bool zoomIn, const QPoint &cursor, const QSize &surface,
    const QSize &picture, QRect *result)
{
    // The divisors are the surface sides minus 1, so a side of 1 would divide by zero.
    if (surface.width() < 2 || surface.height() < 2)
        return false;
    const int lw = level.width() - 1;
    const int lh = level.height() - 1;
    const int rw = region.width() - 1;
    const int rh = region.height() - 1;
    const float spanX = float(surface.width() - 1);
    const float spanY = float(surface.height() - 1);
    int left;
    int top;
    if (zoomIn) {
        // The size difference is split in proportion to the cursor position, which keeps the
        // picture point under the cursor in place. Going from 1000 to 900 with the cursor midway
        // moves the left edge by 50. The 0.5 rounds to the nearest pixel.
        left = int(double(region.left()) + double(float(rw - lw) * float(cursor.x()) / spanX) + 0.5);
        top = int(double(region.top()) + double(float(rh - lh) * float(cursor.y()) / spanY) + 0.5);
    } else {
        left = int(double(region.left()) - (double(float(lw - rw) * float(cursor.x()) / spanX) - 0.5));
        top = int(double(region.top()) - (double(float(lh - rh) * float(cursor.y()) / spanY) - 0.5));
    }
    // The far edges follow from the rounded near ones, so the region has exactly the level's size.
    int right = left + lw;
    int bottom = top + lh;
    KeepInside(left, right, lw, picture.width());
    KeepInside(top, bottom, lh, picture.height());
    *result = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

bool ZoomDrag(const QRect &region, int left, int top, int right, int bottom, const QSize &surface, const QSize &picture,
    QRect *result)
{
    if (surface.width() <= 0 || surface.height() <= 0)
        return false;
    const int rw = region.width() - 1;
    const int rh = region.height() - 1;
    const qint64 pw = picture.width();
    const qint64 ph = picture.height();
    // The region moves against the drag, so the picture follows the pointer. The scale is the
    // whole picture's, whatever the region's size: 40 pixels to the right on a 400 wide surface
    // move a 1600 wide picture's region 160 to the left.
    int newLeft = right > left ? int(region.left() - qint64(right - left) * pw / surface.width())
                               : int(region.left() + qint64(left - right) * pw / surface.width());
    int newTop = bottom > top ? int(region.top() - qint64(bottom - top) * ph / surface.height())
                              : int(region.top() + qint64(top - bottom) * ph / surface.height());
    int newRight = newLeft + rw;
    int newBottom = newTop + rh;
    KeepInside(newLeft, newRight, rw, picture.width());
    KeepInside(newTop, newBottom, rh, picture.height());
    *result = QRect(QPoint(newLeft, newTop), QPoint(newRight, newBottom));
    return true;
}

} // namespace VideoGeometry
