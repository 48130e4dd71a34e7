/*
 * Turns drags, loose rectangles and loaded fractions into cell geometry on the grid, and tests
 * whether cells fill a block. The functions keep no state and work on their arguments alone.
 * SnapValue is the rounding beneath SnapPoint, SnapGroup and SnapEdges, while HitZone searches
 * BorderZones and returns the edge bits that ResizeRect understands. QRect's right() and bottom()
 * are inclusive, left + width - 1, which explains the ones added and taken off here.
 */
#include "TV-Matrix/Composition/CompositionGeometry.h"

#include <QPair>
#include <QSize>

#include <cmath>

namespace CompositionGeometry {

// The unit must be positive. With unit 120, 60 gives 0 and 61 gives 120; -59 gives 0 and -60 gives
// -120.
int SnapValue(int value, int unit)
{
    // Floor division, so that points left of or above the origin snap the same way.
    int q = value / unit;
    if (value % unit != 0 && value < 0)
        --q;
    const int rest = value - q * unit;
    return 2 * rest <= unit ? q * unit : (q + 1) * unit;
}

QPoint SnapPoint(const QPoint &point)
{
    return QPoint(SnapValue(point.x(), kCellWidth), SnapValue(point.y(), kCellHeight));
}

QList<QPair<QRect, int>> BorderZones(const QRect &g)
{
    const int l = g.left(), t = g.top(), r = g.right(), b = g.bottom();
    const int w = g.width(), h = g.height();
    const int z = kBorder;
    return {
        { QRect(l + z, t, w - 2 * z, z), EdgeTop },
        { QRect(r - z, t, z, z), EdgeTop | EdgeRight },
        { QRect(r - z, t + z, z, h - 2 * z), EdgeRight },
        { QRect(r - z, b - z, z, z), EdgeRight | EdgeBottom },
        { QRect(l + z, b - z, w - 2 * z, z), EdgeBottom },
        { QRect(l, b - z, z, z), EdgeLeft | EdgeBottom },
        { QRect(l, t + z, z, h - 2 * z), EdgeLeft },
        { QRect(l, t, z, z), EdgeLeft | EdgeTop },
    };
}

int HitZone(const QRect &g, const QPoint &point)
{
    for (const QPair<QRect, int> &zone : BorderZones(g)) {
        // Strict containment leaves out a zone's own edge pixels: a left zone spanning x 0 to 9
        // answers for 1 to 8.
        if (zone.first.contains(point, true))
            return zone.second;
    }
    return 0;
}

QRect ResizeRect(const QRect &g, int edges, const QPoint &delta, QPoint *applied)
{
    // Half a cell is the limit at which the reported delta stops; the rectangle itself is brought
    // up to a full grid unit further down. Dragging the right edge of a cell spanning 0 to 239 by
    // -200 reports -180, and the cell ends at 120.
    const int minWidth = kCellWidth / 2, minHeight = kCellHeight / 2;
    int dx = delta.x(), dy = delta.y();
    QRect r = g;
    if (edges & EdgeLeft) {
        r.setLeft(g.left() + dx);
        if (r.width() < minWidth) {
            r.setLeft(r.right() - minWidth);
            dx = g.width() - minWidth;
        }
    }
    if (edges & EdgeTop) {
        r.setTop(g.top() + dy);
        if (r.height() < minHeight) {
            r.setTop(r.bottom() - minHeight);
            dy = g.height() - minHeight;
        }
    }
    if (edges & EdgeRight) {
        r.setRight(g.right() + dx);
        if (r.width() < minWidth) {
            r.setRight(r.left() + minWidth);
            dx = minWidth - g.width();
        }
    }
    if (edges & EdgeBottom) {
        r.setBottom(g.bottom() + dy);
        if (r.height() < minHeight) {
            r.setBottom(g.top() + minHeight);
            dy = minHeight - g.height();
        }
    }
    // A cell of exactly one unit passes untouched; a smaller one becomes a pixel larger than the
    // unit. Growing up or left needs room, so that the new edge does not fall below coordinate 0.
    if (r.bottom() - r.top() < kCellHeight - 1) {
        if ((edges & EdgeTop) && g.bottom() >= kCellHeight)
            r.setTop(g.bottom() - kCellHeight);
        else if (edges & EdgeBottom)
            r.setBottom(g.top() + kCellHeight);
    }
    if (r.right() - r.left() < kCellWidth - 1) {
        if (edges & EdgeRight)
            r.setRight(g.left() + kCellWidth);
        else if ((edges & EdgeLeft) && g.right() >= kCellWidth)
            r.setLeft(g.right() - kCellWidth);
    }
    if (applied)
        *applied = QPoint(dx, dy);
    return r;
}

QRect Bounding(const QList<QRect> &rects)
{
    // Stays null for an empty list.
    QRect bounds;
    for (const QRect &rect : rects)
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    return bounds;
}

QList<QRect> SnapGroup(const QList<QRect> &rects)
{
    const QRect bounds = Bounding(rects);
    // One offset serves the whole group, so the members' top-left corners keep their distances:
    // bounds starting at (130, 100) move everything by (-10, -4).
    const QPoint offset = SnapPoint(bounds.topLeft()) - bounds.topLeft();
    QList<QRect> snapped;
    for (const QRect &rect : rects) {
        // A width of 239 becomes 240, and one of 50, which would snap to 0, is held at 120.
        const int width = qMax(kCellWidth, SnapValue(rect.width(), kCellWidth));
        const int height = qMax(kCellHeight, SnapValue(rect.height(), kCellHeight));
        snapped << QRect(rect.topLeft() + offset, QSize(width, height));
    }
    return snapped;
}

QRect SnapEdges(const QRect &rect)
{
    const QPoint topLeft = SnapPoint(rect.topLeft());
    // Adding 1 makes the inclusive edge a far edge that can lie on a grid line, and the return
    // takes it off again: x 5 to 234 becomes 0 to 239.
    int right = SnapValue(rect.right() + 1, kCellWidth);
    int bottom = SnapValue(rect.bottom() + 1, kCellHeight);
    right = qMax(right, topLeft.x() + kCellWidth);
    bottom = qMax(bottom, topLeft.y() + kCellHeight);
    return QRect(topLeft, QPoint(right - 1, bottom - 1));
}

bool ShapeFits(const QRect &outer, const QList<QRect> &cells)
{
    if (cells.isEmpty())
        return false;
    // One cell may supply several corners, so a single cell equal to the outer rectangle fits. A
    // hole in the middle goes unnoticed here; HasGap is the test for that.
    bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;
    for (const QRect &cell : cells) {
        topLeft = topLeft || cell.topLeft() == outer.topLeft();
        topRight = topRight || cell.topRight() == outer.topRight();
        bottomLeft = bottomLeft || cell.bottomLeft() == outer.bottomLeft();
        bottomRight = bottomRight || cell.bottomRight() == outer.bottomRight();
        if (cell.size() != cells.first().size())
            return false;
    }
    return topLeft && topRight && bottomLeft && bottomRight;
}

bool HasGap(const QRect &outer, const QList<QRect> &cells)
{
    // Probing cell centres keeps clear of shared borders: a block of 240 x 96 at the origin is
    // probed at (60, 48) and (180, 48).
    for (int y = outer.top() + kCellHeight / 2; y < outer.bottom(); y += kCellHeight) {
        for (int x = outer.left() + kCellWidth / 2; x < outer.right(); x += kCellWidth) {
            bool covered = false;
            for (const QRect &cell : cells) {
                if (cell.contains(QPoint(x, y))) {
                    covered = true;
                    break;
                }
            }
            if (!covered)
                return true;
        }
    }
    return false;
}

QRect PixelRect(double left, double top, double width, double height, const QSize &base)
{
    // Not-a-number needs its own test, because it compares false with both bounds. Truncation can
    // cost a pixel: 0.333 of 720 is 239, which SnapGroup takes back to 240.
    const auto fraction = [](double value) { return std::isnan(value) ? 0.0 : qBound(0.0, value, 1.0); };
    return QRect(int(base.width() * fraction(left)), int(base.height() * fraction(top)),
        int(base.width() * fraction(width)), int(base.height() * fraction(height)));
}

double SaneScale(double factor)
{
    // A wall never needs more than a few times the visible area; a larger factor (an infinite one
    // among them) would only overflow the canvas's size.
    constexpr double kLargest = 8.0;
    return std::isnan(factor) || factor < 1.0 ? 1.0 : qMin(factor, kLargest);
}

GridBlock BlockOf(const QList<QRect> &members)
{
    GridBlock block;
    if (members.isEmpty())
        return block;
    // Each minimum starts at the canvas limit and each maximum at 0, so members inside the canvas
    // replace them.
    int smallestLeft = kMaxCanvasWidth, smallestTop = kMaxCanvasHeight, largestRight = 0, largestBottom = 0;
    for (const QRect &member : members) {
        smallestLeft = qMin(smallestLeft, member.left());
        smallestTop = qMin(smallestTop, member.top());
        largestRight = qMax(largestRight, member.right());
        largestBottom = qMax(largestBottom, member.bottom());
    }
    block.unitWidth = members.last().width() / kCellWidth;
    block.unitHeight = members.last().height() / kCellHeight;
    block.right = largestRight / kCellWidth;
    // The first column is counted back from the last by the span: x 120 to 359 gives right 2, a
    // span of 239 / 120 = 1, and so left 1.
    block.left = block.right - (largestRight - smallestLeft) / kCellWidth;
    block.bottom = largestBottom / kCellHeight;
    block.top = block.bottom - (largestBottom - smallestTop) / kCellHeight;
    return block;
}

} // namespace CompositionGeometry
