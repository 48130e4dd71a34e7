/*
 * Converts between rectangles given as fractions of their parent and pixel rectangles, and works
 * out hits, resizes, drags and zoom steps from plain values. Nothing here keeps state: a caller
 * passes in the geometry and applies the result itself. For a resize, the zone number from HitZone
 * selects the cursor in HandleCursor and the formula in ResizedGeometry, so these three have to
 * agree on the meaning of each WallHitZone value.
 */
#include "TV-Matrix/wallview/WallViewGeometry.h"

#include <QFontMetrics>
#include <QStringList>
#include <QtGlobal>

#include <cmath>

namespace UICommonMdl {

bool NormalizeScaleRect(VogGUI::StructScaleRect &rect)
{
    double *edges[] = { &rect.dLeft, &rect.dTop, &rect.dRight, &rect.dBottom };
    // The finite check covers the four edges before the first one is clamped, so a rectangle
    // refused here is unchanged, while one refused as inverted comes back clamped.
    for (double *edge : edges) {
        if (!std::isfinite(*edge))
            return false;
    }
    for (double *edge : edges)
        *edge = qBound(0.0, *edge, 1.0);
    // Equal edges pass, so a rectangle lying wholly beyond the range is accepted with no width:
    // 1.2 to 1.5 becomes 1 to 1.
    return rect.dLeft <= rect.dRight && rect.dTop <= rect.dBottom;
}

bool SameScaleRect(const VogGUI::StructScaleRect &a, const VogGUI::StructScaleRect &b, double tolerance)
{
    return std::fabs(a.dLeft - b.dLeft) <= tolerance && std::fabs(a.dTop - b.dTop) <= tolerance
        && std::fabs(a.dRight - b.dRight) <= tolerance && std::fabs(a.dBottom - b.dBottom) <= tolerance;
}

// Rounding absorbs inexact fractions: 3 columns from 0 to 0.333 give 0.999, which counts as 1 and
// would be 0 if only truncated.
int ScreenSpan(int count, double from, double to) { return int(count * (to - from) + 0.5); }

QRectF ScreenGeometry(const QRectF &sceneRect, const VogGUI::StructScaleRect &rect)
{
    const QPointF topLeft(
        int(sceneRect.x() + sceneRect.width() * rect.dLeft), int(sceneRect.y() + sceneRect.height() * rect.dTop));
    // With the left edge truncated and the right one rounded, neighbours sharing an edge may
    // overlap by a pixel but leave no gap. On a scene 1000 wide from 0, an edge at 0.6667 is 667
    // as a right edge and 666 as a left one.
    const QPointF bottomRight(int(sceneRect.x() + 0.5 + sceneRect.width() * rect.dRight),
        int(sceneRect.y() + 0.5 + sceneRect.height() * rect.dBottom));
    return QRectF(topLeft, bottomRight);
}

QRectF WindowGeometry(const QSizeF &screen, const VogGUI::StructScaleRect &rect)
{
    return QRectF(screen.width() * rect.dLeft, screen.height() * rect.dTop, screen.width() * (rect.dRight - rect.dLeft),
        screen.height() * (rect.dBottom - rect.dTop));
}

namespace {

// The first and the last grid line a window's edges reach out to, in cells of one axis.
void FitAxis(double from, double to, int cells, double tolerance, double &fitFrom, double &fitTo)
{
    const int first = int(cells * from + tolerance);
    int last = int(cells * to - tolerance);
    // Rounds up to the next line unless the edge is already on one. With 4 cells and 0.01, an end
    // at 0.501 is 2.004, which truncates to 1 after the tolerance and steps up to 2 (0.5); an end
    // at 0.6 goes to 3 (0.75).
    if (cells * to > last)
        ++last;
    fitFrom = double(first) / cells;
    fitTo = double(last) / cells;
}

} // namespace

VogGUI::StructScaleRect FitToCellsRect(const VogGUI::StructScaleRect &rect, int rows, int columns, double tolerance)
{
    return FitToCellsRect(rect, rows, columns, tolerance, tolerance);
}

VogGUI::StructScaleRect FitToCellsRect(
    const VogGUI::StructScaleRect &rect, int rows, int columns, double columnTolerance, double rowTolerance)
{
    // Copying first carries over the fields that the fit does not touch, such as the operable
    // flag.
    VogGUI::StructScaleRect fitted = rect;
    // The lower limit of 1 also keeps FitAxis from dividing by zero.
    FitAxis(rect.dLeft, rect.dRight, qMax(1, columns), columnTolerance, fitted.dLeft, fitted.dRight);
    FitAxis(rect.dTop, rect.dBottom, qMax(1, rows), rowTolerance, fitted.dTop, fitted.dBottom);
    return fitted;
}

bool RelativeScaleRect(const QRectF &rect, double width, double height, int operable, VogGUI::StructScaleRect &out)
{
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(width > 0) || !(height > 0))
        return false;
    out = VogGUI::StructScaleRect(
        rect.left() / width, rect.top() / height, rect.right() / width, rect.bottom() / height, operable);
    return true;
}

int HitZone(const QRectF &rect, const QPointF &point)
{
    if (!rect.contains(point))
        return HitOutside;
    const double m = kHitMargin;
    const double l = rect.left();
    const double t = rect.top();
    const double r = rect.right();
    const double b = rect.bottom();
    const double w = rect.width();
    const double h = rect.height();
    // The order must follow WallHitZone from HitLeft on, because the loop below turns the index
    // straight into the zone number.
    const QRectF zones[] = {
        QRectF(l, t + m, m, h - 2 * m), // left edge
        QRectF(l, t, m, m), // top-left corner
        QRectF(l + m, t, w - 2 * m, m), // top edge
        QRectF(r - m, t, m, m), // top-right corner
        QRectF(r - m, t + m, m, h - 2 * m), // right edge
        QRectF(r - m, b - m, m, m), // bottom-right corner
        QRectF(l + m, b - m, w - 2 * m, m), // bottom edge
        QRectF(l, b - m, m, m), // bottom-left corner
    };
    // Neighbouring zones share their border points, and the first match wins. For a window at 0,0
    // the point (3, 6) lies in both the left edge and the top-left corner, and gives HitLeft.
    for (int zone = HitLeft; zone <= HitBottomLeft; ++zone) {
        if (zones[zone - HitLeft].contains(point))
            return zone;
    }
    return HitInside;
}

bool HandleCursor(int zone, Qt::CursorShape &shape)
{
    switch (zone) {
    case HitLeft:
    case HitRight:
        shape = Qt::SizeHorCursor;
        return true;
    case HitTop:
    case HitBottom:
        shape = Qt::SizeVerCursor;
        return true;
    case HitTopLeft:
    case HitBottomRight:
        shape = Qt::SizeFDiagCursor;
        return true;
    case HitTopRight:
    case HitBottomLeft:
        shape = Qt::SizeBDiagCursor;
        return true;
    default:
        return false;
    }
}

QRectF ResizedGeometry(int zone, const ResizeGrip &grip)
{
    const QPointF &v = grip.pointer;
    const QPointF &d = grip.press;
    const QRectF &s = grip.screen;
    const QRectF &g = grip.geometry;
    const QPointF &p = grip.position;
    // The left and top handles keep the grab point under the pointer and stop at the screen's
    // edge and at the least size; the right and bottom ones keep the gap to the far edge.
    const double leftX = qMin(qMax(v.x(), s.left() + d.x()), g.right() - kMinWindowWidth);
    // The least size is applied last and so wins over the screen edge. It is measured from the
    // grab point: with bottom 100 and a press at y 2, a pointer at 90 is held to 75, so the top
    // edge lands on 73.
    const double topY = qMin(qMax(v.y(), s.top() + d.y()), g.bottom() - kMinWindowHeight);
    const double rightX = qMin(v.x(), s.right() - grip.gapRight);
    const double bottomY = qMin(v.y(), s.bottom() - grip.gapBottom);
    // Adding the gap back puts the edge, not the pointer, on the limit. With position 100, gap 4
    // and the screen ending at 400, a pointer at 450 is held to 396, giving width 296 + 4 = 300.
    const double width = qMax(rightX - p.x(), kMinWindowWidth) + grip.gapRight;
    const double height = qMax(bottomY - p.y(), kMinWindowHeight) + grip.gapBottom;
    switch (zone) {
    case HitLeft:
        return QRectF(QPointF(leftX - d.x(), p.y()), g.bottomRight());
    case HitTopLeft:
        return QRectF(QPointF(leftX - d.x(), topY - d.y()), g.bottomRight());
    case HitTop:
        return QRectF(QPointF(p.x(), topY - d.y()), g.bottomRight());
    // This corner and the bottom-left one ignore the grab offset: the corner itself goes to the
    // pointer, held to the screen and then to the least size.
    case HitTopRight: {
        const double x = qMax(g.left() + kMinWindowWidth, qMin(v.x(), s.right()));
        const double y = qMin(g.bottom() - kMinWindowHeight, qMax(v.y(), s.top()));
        return QRectF(QPointF(g.left(), y), QPointF(x, g.bottom()));
    }
    case HitRight:
        return QRectF(p, QSizeF(width, g.height()));
    case HitBottomRight:
        return QRectF(p, QSizeF(width, height));
    case HitBottom:
        return QRectF(p, QSizeF(g.width(), height));
    case HitBottomLeft: {
        const double x = qMin(g.right() - kMinWindowWidth, qMax(v.x(), s.left()));
        const double y = qMax(g.top() + kMinWindowHeight, qMin(v.y(), s.bottom()));
        return QRectF(QPointF(x, g.top()), QPointF(g.right(), y));
    }
    default:
        return g;
    }
}

QPointF LimitGroupPosition(const QPointF &wanted, const QRectF &screen, const QRectF &item, const QRectF &group)
{
    // Shifts the screen's edges by the item's offset within the group. With a screen of 0 to 1000,
    // a group of 100 to 500 and the item at 300, x may run from 200 to 800; at 800 the group ends
    // exactly at 1000.
    const QRectF bounds = screen.adjusted(
        item.x() - group.left(), item.y() - group.top(), item.x() - group.right(), item.y() - group.bottom());
    return QPointF(
        qBound(bounds.left(), wanted.x(), bounds.right()), qBound(bounds.top(), wanted.y(), bounds.bottom()));
}

double WheelZoomScale(double scale, int delta)
{
    if (delta > 0)
        return qMin(scale * kWheelZoomFactor, kMaxWheelZoom);
    // A delta of zero lands here as well. Steps up from 1 give 1.5, 2.25 and so on to 7.59, then
    // 10; since that last step is cut short, stepping down from 10 passes through other values,
    // 6.67 first.
    return qMax(scale / kWheelZoomFactor, 1.0);
}

QString ElidedLines(const QFontMetrics &metrics, const QString &text, int width)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

} // namespace UICommonMdl
