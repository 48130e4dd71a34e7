/*
 * Converts between fractions of a wall or screen and whole pixels, and works out what drags,
 * restacking and on-screen label texts come to. No function keeps state: each works from its
 * arguments, so there is no order of calls to respect between separate operations. The label
 * functions do lean on each other: AlignOsdLines pads the lines OsdTextLines cuts, and
 * OsdFontPixelSize takes off the extra height OsdLabelGeometry adds.
 */
#include "TV-Matrix/wallview/WallDisplayGeometry.h"

#include "TV-Matrix/wallview/WallViewGeometry.h"

#include <QMap>
#include <QStringList>
#include <QtGlobal>

#include <cmath>

namespace UICommonMdl {

QRect DisplayScreenGeometry(const QRectF &wall, const VogGUI::StructScaleRect &rect, bool noGap)
{
    const int left = int(wall.x() + wall.width() * rect.dLeft);
    const int top = int(wall.y() + wall.height() * rect.dTop);
    // QRect's right edge is the last pixel inside, hence the - 1. On an 800 pixel wall from 0, a
    // screen over 0..0.5 ends at 399, or 395 with the gap, and its neighbour starts at 400.
    int right = int(wall.x() + wall.width() * rect.dRight - 1);
    int bottom = int(wall.y() + wall.height() * rect.dBottom - 1);
    if (!noGap) {
        // The compare is exact: an edge has to be 1.0 itself to stay flush with the wall.
        if (rect.dRight != 1.0)
            right -= kDisplayScreenGap;
        if (rect.dBottom != 1.0)
            bottom -= kDisplayScreenGap;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect DisplayWindowGeometry(const QSize &screen, const VogGUI::StructScaleRect &rect)
{
    const double w = screen.width();
    const double h = screen.height();
    // Width and height are rounded from the extents, not from the rounded edges, so moving a
    // window does not change its pixel size.
    return QRect(int(w * rect.dLeft + 0.5), int(h * rect.dTop + 0.5), int(w * (rect.dRight - rect.dLeft) + 0.5),
        int(h * (rect.dBottom - rect.dTop) + 0.5));
}

VogGUI::StructScaleRect DisplayPixelRect(const QRect &pixels, const QSize &screen)
{
    VogGUI::StructScaleRect out(0, 0, 0, 0, 1);
    // QRectF takes over the width and height, so its right edge lies one past the last pixel: 100
    // pixels from 0 reach to 100.
    RelativeScaleRect(QRectF(pixels), screen.width(), screen.height(), 1, out);
    return out;
}

bool DrawnWindowRect(const QPoint &press, const QPoint &release, const QSize &screen, VogGUI::StructScaleRect &out)
{
    // Both directions must pass: a drag of 3 by 3 pixels counts, one of 30 by 2 does not, so a
    // click with a slight slip opens nothing.
    if (qAbs(release.x() - press.x()) <= kDrawOpenThreshold || qAbs(release.y() - press.y()) <= kDrawOpenThreshold)
        return false;
    // QRect's own edges: the right and bottom ones are the last pixels inside.
    const QRect spanned = QRect(press, release).normalized();
    return RelativeScaleRect(
        QRectF(QPointF(spanned.topLeft()), QPointF(spanned.bottomRight())), screen.width(), screen.height(), 1, out);
}

VogGUI::StructScaleRect SelfAdaptRect(const VogGUI::StructScaleRect &rect, int rows, int columns)
{
    // Rows take twice the precision: monitors are wider than high, so a row edge is nearer.
    return FitToCellsRect(rect, rows, columns, kDisplayPrecision, 2 * kDisplayPrecision);
}

int DisplayTextPixelSize(const QSize &window)
{
    return window.width() > 60 ? window.height() / 10 : window.height() / 42;
}

QRect DisplayResizedGeometry(int zone, const DisplayResizeGrip &grip)
{
    const QPoint &m = grip.mouse;
    const QRect &s = grip.screen;
    const QPoint &g = grip.grab;
    const QPoint tl = grip.window.topLeft();
    const QPoint br = grip.window.bottomRight();
    const QPoint bl = grip.window.bottomLeft();
    const QPoint tr = grip.window.topRight();
    const int minW = int(kMinWindowWidth);
    const int minH = int(kMinWindowHeight);
    // Left and top parts keep the grab point under the pointer; right and bottom ones keep the
    // distance to the far edge, so that edge never leaves the screen.
    const int leftX = qMin(qMax(m.x(), s.x() + g.x()), br.x() - minW);
    const int topY = qMin(qMax(m.y(), s.y() + g.y()), br.y() - minH);
    const int rightX = qMin(m.x(), s.right() - grip.rightGrab);
    const int bottomY = qMin(m.y(), s.bottom() - grip.bottomGrab);
    // Adding the grab distance back keeps the window from jumping on the first move: 200 pixels
    // wide from x 100, pressed at 197 inside, gives 297 - 100 + 3 = 200.
    const int width = qMax(rightX - tl.x(), minW) + grip.rightGrab;
    const int height = qMax(bottomY - tl.y(), minH) + grip.bottomGrab;
    switch (zone) {
    case HitLeft:
        return QRect(QPoint(leftX - g.x(), tl.y()), br);
    case HitTopLeft:
        return QRect(QPoint(leftX - g.x(), topY - g.y()), br);
    case HitTop:
        return QRect(QPoint(tl.x(), topY - g.y()), br);
    // This corner and the bottom-left one ignore the grab offsets: the pointer itself, held to the
    // screen, becomes the corner, and the opposite corner stays fixed.
    case HitTopRight: {
        const int x = qMax(bl.x() + minW, qMin(m.x(), s.right()));
        const int y = qMin(bl.y() - minH, qMax(m.y(), s.top()));
        return QRect(QPoint(bl.x(), y), QPoint(x, bl.y()));
    }
    case HitRight:
        // The + 1 restores the old height, as QRect's bottom is the last pixel inside.
        return QRect(tl, QSize(width, br.y() - tr.y() + 1));
    case HitBottomRight:
        return QRect(tl, QSize(width, height));
    case HitBottom:
        return QRect(tl, QSize(tr.x() - tl.x() + 1, height));
    case HitBottomLeft: {
        const int x = qMin(tr.x() - minW, qMax(m.x(), s.left()));
        const int y = qMax(tr.y() + minH, qMin(m.y(), s.bottom()));
        return QRect(QPoint(x, tr.y()), QPoint(tr.x(), y));
    }
    default:
        return grip.window;
    }
}

void ReorderZValues(QList<int> &zValues, int window, int oldZ, int newZ)
{
    if (window < 0 || window >= zValues.size())
        return;
    zValues[window] = newZ;
    if (oldZ <= 0)
        return;
    // Closes the gap a window leaves when it goes to the top: {1, 2, 3} with window 0 going from 1
    // to 3 becomes {3, 1, 2}.
    for (int i = 0; i < zValues.size(); ++i) {
        if (i == window)
            continue;
        if (zValues[i] < 0)
            break;
        if (zValues[i] > oldZ)
            --zValues[i];
    }
}

QList<int> StackingOrder(const QList<int> &zValues)
{
    // QMap keeps its keys sorted, and a later window overwrites an earlier one of equal value: {2,
    // 1, 2} gives windows 1 and 2, without window 0.
    QMap<int, int> byValue;
    for (int i = 0; i < zValues.size(); ++i)
        byValue[zValues[i]] = i;
    return byValue.values();
}

QPointF OverviewLocation(const QRectF &inner, const QPointF &click, double areaWidth, double areaHeight)
{
    if (!(inner.width() > 0) || !(inner.height() > 0))
        return QPointF(0, 0);
    // Half the visible part is taken off to centre it: a click at 100 on a map 200 wide with half
    // the view visible starts at 0.25. Clicks near an edge give values outside the valid range,
    // which LocateDisplay limits.
    return QPointF((click.x() - inner.left() - inner.width() * areaWidth / 2) / inner.width(),
        (click.y() - inner.top() - inner.height() * areaHeight / 2) / inner.height());
}

QRect OsdLabelGeometry(const QSize &screen, int left, int top, int right, int bottom)
{
    const int w = qMax(0, screen.width());
    const int h = qMax(0, screen.height());
    // Items from outside: held to the screen, and an inverted one shrinks to nothing.
    left = qBound(0, left, kOsdSpace);
    top = qBound(0, top, kOsdSpace);
    // Needs left bounded first, since it is the lower limit here: 5000..3000 becomes 5000..5000.
    right = qBound(left, right, kOsdSpace);
    bottom = qBound(top, bottom, kOsdSpace);
    // 64-bit products: a screen of some thousand pixels times 8192 stays far from the limits.
    const auto scale = [](qint64 extent, qint64 value) { return int(extent * value / kOsdSpace); };
    // On a 1920 x 1080 screen the item (0, 0, 4096, 1024) becomes 960 wide and 135 + 5 high.
    return QRect(scale(w, left), scale(h, top), scale(w, qint64(right) - left), scale(h, qint64(bottom) - top) + 5);
}

int OsdFontPixelSize(const QRect &label, int lines, int percent)
{
    // Takes back the five pixels OsdLabelGeometry added. A label 140 high with 3 lines at 50
    // percent gives 135 / 3 = 45, then 22.
    const int itemHeight = label.height() - 5;
    const int lineHeight = itemHeight / qMax(1, lines);
    const int base = lineHeight < label.width() ? lineHeight : label.width();
    return qMax(1, base * percent / 100);
}

int OsdTickInterval(int speed)
{
    // Roughly 24, 50, 67 and 77 pixels a second.
    switch (speed) {
    case 1:
        return 42;
    case 2:
        return 20;
    case 3:
        return 15;
    case 4:
        return 13;
    default:
        return 0;
    }
}

QStringList OsdTextLines(const QString &text)
{
    QStringList lines;
    int start = 0;
    while (lines.size() < kOsdMaxLines) {
        const int lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            // The rest after the last LF is a line even when empty, so an empty text gives one
            // empty line. Text beyond the line limit is dropped.
            lines << text.mid(start);
            break;
        }
        QString line = text.mid(start, lf - start);
        // A line of an LF-only text keeps its last character; only the CR of a CR LF goes.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
        start = lf + 1;
    }
    return lines;
}

QString AlignOsdLines(const QString &text, int alignment, const std::function<int(const QString &)> &width)
{
    const QStringList lines = OsdTextLines(text);
    int longest = 0;
    // Longest by character count, not by pixels; the first one wins a tie.
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].size() > lines[longest].size())
            longest = i;
    }
    const int longestWidth = lines.isEmpty() ? 0 : width(lines[longest]);
    QStringList shown;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        QString padded = line;
        if (line.size() < lines[longest].size() && (alignment == 1 || alignment == 2)) {
            const int lineWidth = width(line);
            const int space = width(line + QLatin1Char(' ')) - lineWidth;
            // A line with fewer characters can still be wider in pixels, hence the floor at 0.
            // With a longest width of 100, a line of 60 and a space of 5, m is 8.
            int m = space > 0 ? qMax(0, (longestWidth - lineWidth) / space) : 0;
            if (alignment == 1) {
                // Made even so that both sides get the same number of spaces: 7 becomes 8, four on
                // each side.
                m += m % 2;
                padded = QString(m / 2, QLatin1Char(' ')) + line + QString(m / 2, QLatin1Char(' '));
            } else {
                padded = QString(m + 1, QLatin1Char(' ')) + line;
            }
        }
        shown << padded;
    }
    return shown.join(QLatin1Char('\n'));
}

} // namespace UICommonMdl
