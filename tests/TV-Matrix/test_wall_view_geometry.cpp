// The wall view's arithmetic with no widget: what counts as a rectangle, where screens and windows
// land, fitting to grid cells, handle zones, resizing by a handle, the limits of a dragged group,
// the wheel's zoom steps, and where the facade keeps a zoomed multi-document view.

#include "ScaleRectChecks.h"

#include "TV-Matrix/wallview/WallDisplayPlacement.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"
#include "VogGUI/StructScaleRect.h"

#include <QtTest>

#include <limits>

using namespace UICommonMdl;
using VogGUI::StructScaleRect;

namespace {

// Feeds plain rectangles, points and placements to the wall view's free functions and compares
// what they return, so a failure points at the arithmetic and not at painting or events. Qt Test
// calls the private slots. Where a slot has a twin ending in _data, the twin fills a table and the
// slot runs once per row, fetching the columns by name, so names and types must agree in both.
// Slots share no state; cases of several steps pass each returned value into the next call.
// Placement builds the input for the display cases from the facade's size, the view's size and the
// view's offset.
WallDisplayPlacement Placement(double fw, double fh, int vw, int vh, double x = 0, double y = 0)
{
    WallDisplayPlacement p;
    p.frameWidth = fw;
    p.frameHeight = fh;
    p.viewWidth = vw;
    p.viewHeight = vh;
    p.x = x;
    p.y = y;
    return p;
}

} // namespace

class TestWallViewGeometry : public QObject
{
    Q_OBJECT

private slots:
    // The fifth value is 1 by default while all four edges are 0, so a default rectangle has no
    // area.
    void defaultRectangleIsEmptyAndOperable()
    {
        const StructScaleRect r;
        QVERIFY(Same(r, StructScaleRect(0, 0, 0, 0, 1)));
    }

    // For refused rows the "held" column is only a filler: the test compares it only when the
    // rectangle was accepted.
    void outsideRectanglesAreHeldOrRefused_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<StructScaleRect>("given");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<StructScaleRect>("held");
        QTest::newRow("inside") << StructScaleRect(0.1, 0.2, 0.3, 0.4, 0) << true
                                << StructScaleRect(0.1, 0.2, 0.3, 0.4, 0);
        QTest::newRow("outside 0..1") << StructScaleRect(-0.5, -1, 1.5, 3, 1) << true << StructScaleRect(0, 0, 1, 1, 1);
        // Here the left edge 0.6 lies beyond the right edge 0.4. Such a rectangle is refused, not
        // repaired by swapping its edges.
        QTest::newRow("inverted") << StructScaleRect(0.6, 0, 0.4, 1, 1) << false << StructScaleRect();
        QTest::newRow("inverted vertically") << StructScaleRect(0, 0.9, 1, 0.1, 1) << false << StructScaleRect();
        // Every ordered comparison with NaN is false, so a check for left > right alone would let
        // this through.
        QTest::newRow("not a number") << StructScaleRect(nan, 0, 1, 1, 1) << false << StructScaleRect();
        // Holding the edges to 0..1 would turn infinity into a plausible 1; the row demands
        // refusal instead.
        QTest::newRow("infinite") << StructScaleRect(0, 0, inf, 1, 1) << false << StructScaleRect();
        // Equal edges are accepted, so only a strictly inverted pair counts as wrong.
        QTest::newRow("empty") << StructScaleRect(0.5, 0.5, 0.5, 0.5, 1) << true
                               << StructScaleRect(0.5, 0.5, 0.5, 0.5, 1);
    }

    void outsideRectanglesAreHeldOrRefused()
    {
        QFETCH(StructScaleRect, given);
        QFETCH(bool, accepted);
        QFETCH(StructScaleRect, held);
        // The call changes its argument in place, so it has to run before the comparison with
        // "held".
        QCOMPARE(NormalizeScaleRect(given), accepted);
        if (accepted)
            QVERIFY2(Same(given, held), Text(given));
    }

    // The rows close in on the tolerance from both sides: 0.0019 still counts as the same, 0.0021
    // does not. The edge number indexes the pointer array in the test: 0 left, 1 top, 2 right, 3
    // bottom.
    void toleranceComparesEveryEdge_data()
    {
        QTest::addColumn<double>("shift");
        QTest::addColumn<int>("edge");
        QTest::addColumn<bool>("same");
        QTest::newRow("0.001 on the left") << 0.001 << 0 << true;
        QTest::newRow("0.0019 on the bottom") << 0.0019 << 3 << true;
        QTest::newRow("0.0021 on the top") << 0.0021 << 1 << false;
        QTest::newRow("-0.003 on the right") << -0.003 << 2 << false;
    }

    void toleranceComparesEveryEdge()
    {
        QFETCH(double, shift);
        QFETCH(int, edge);
        QFETCH(bool, same);
        const StructScaleRect base(0.25, 0.25, 0.5, 0.5, 1);
        StructScaleRect moved = base;
        // The pointers refer to the members of the copy, so the shift below moves one edge of it
        // and leaves the base alone. Their order must match the edge numbers in the table.
        double *edges[] = { &moved.dLeft, &moved.dTop, &moved.dRight, &moved.dBottom };
        *edges[edge] += shift;
        QCOMPARE(SameScaleRect(base, moved, kWallPrecision), same);
    }

    void screenSpansAndGeometry_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<StructScaleRect>("rect");
        QTest::addColumn<int>("rowSpan");
        QTest::addColumn<int>("colSpan");
        QTest::addColumn<QRectF>("geometry"); // in a 1000 x 600 scene
        QTest::newRow("whole 1 x 1 wall")
            << 1 << 1 << StructScaleRect(0, 0, 1, 1, 1) << 1 << 1 << QRectF(0, 0, 1000, 600);
        // Two of three columns end at 666.67 of 1000, which rounds to 667; the span is 3 * 2/3 =
        // 2.
        QTest::newRow("fused 2 x 2 of 2 x 3")
            << 2 << 3 << StructScaleRect(0, 0, 2.0 / 3, 1, 1) << 2 << 2 << QRectF(0, 0, 667, 600);
        QTest::newRow("one cell of 2 x 3")
            << 2 << 3 << StructScaleRect(0, 0, 1.0 / 3, 0.5, 1) << 1 << 1 << QRectF(0, 0, 333, 300);
        // Left and top truncated (123.4, 153.3); right and bottom rounded (555.6, 599.94).
        QTest::newRow("edges truncated and rounded") << 4 << 4 << StructScaleRect(0.1234, 0.2555, 0.5556, 0.9999, 1)
                                                     << 3 << 2 << QRectF(QPointF(123, 153), QPointF(556, 600));
        // The right edge 555.4 goes to 555 where 555.6 above went to 556. The spans are rounded to
        // the nearest count: 4 * (0.9999 - 0.2555) = 2.98 gives 3 rows, and 4 * (0.5554 - 0.1234)
        // = 1.73 gives 2 columns, where truncation would give 2 and 1.
        QTest::newRow("right edge rounded down") << 4 << 4 << StructScaleRect(0.1234, 0.2555, 0.5554, 0.9999, 1) << 3
                                                 << 2 << QRectF(QPointF(123, 153), QPointF(555, 600));
    }

    void screenSpansAndGeometry()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(StructScaleRect, rect);
        QFETCH(int, rowSpan);
        QFETCH(int, colSpan);
        QFETCH(QRectF, geometry);
        // The count and the two edges must belong to the same axis: rows go with top and bottom,
        // columns with left and right.
        QCOMPARE(ScreenSpan(rows, rect.dTop, rect.dBottom), rowSpan);
        QCOMPARE(ScreenSpan(cols, rect.dLeft, rect.dRight), colSpan);
        QCOMPARE(ScreenGeometry(QRectF(0, 0, 1000, 600), rect), geometry);
    }

    // Windows keep fractions of a pixel, unlike screens: 333 * 0.1 = 33.3 and 333 * (0.35 - 0.1) =
    // 83.25. The comparison is relative, because these products are not exact in binary; it would
    // not work against an expected value of 0, so none is used.
    void windowGeometryIsUnrounded()
    {
        const QRectF g = WindowGeometry(QSizeF(333, 201), StructScaleRect(0.1, 0.2, 0.35, 0.7, 1));
        QVERIFY(qFuzzyCompare(g.x(), 33.3));
        QVERIFY(qFuzzyCompare(g.y(), 40.2));
        QVERIFY(qFuzzyCompare(g.width(), 83.25));
        QVERIFY(qFuzzyCompare(g.height(), 100.5));
    }

    void fitToCells_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<StructScaleRect>("rect");
        QTest::addColumn<StructScaleRect>("fitted");
        // In units of cells the left edge is 0.2 and goes down to 0, the right edge is 0.8 and
        // goes up to 1, and the bottom is 1.2 and goes up to 2. Divided by 2 cells again, that is
        // 0, 0.5 and 1.
        QTest::newRow("2 x 2 grows outward")
            << 2 << 2 << StructScaleRect(0.1, 0.1, 0.4, 0.6, 1) << StructScaleRect(0, 0, 0.5, 1, 1);
        // 0.5005 * 2 = 1.001 cells. Rounding up strictly would take a second column for a
        // thousandth of a cell.
        QTest::newRow("overshoot within tolerance")
            << 2 << 2 << StructScaleRect(0.1, 0.1, 0.5005, 0.4, 1) << StructScaleRect(0, 0, 0.5, 0.5, 1);
        QTest::newRow("left edge just short of a line")
            << 2 << 2 << StructScaleRect(0.4995, 0.1, 0.9, 0.4, 0) << StructScaleRect(0.5, 0, 1, 0.5, 0);
        // 0.4985 is only 0.0015 from the line, a distance that SameScaleRect accepts with the same
        // constant. Measured in cells it is 0.003 (0.997 against 1), which is too far, so the edge
        // goes down to 0. The tolerance therefore applies after scaling by the cell count.
        QTest::newRow("left edge beyond the tolerance")
            << 2 << 2 << StructScaleRect(0.4985, 0.1, 0.9, 0.4, 1) << StructScaleRect(0, 0, 1, 0.5, 1);
        QTest::newRow("one cell: the whole screen")
            << 1 << 1 << StructScaleRect(0.3, 0.3, 0.6, 0.6, 1) << StructScaleRect(0, 0, 1, 1, 1);
        // 0.4 * 3 = 1.2 goes down to 1 and 0.6 * 3 = 1.8 goes up to 2, which leaves the middle
        // third.
        QTest::newRow("thirds") << 1 << 3 << StructScaleRect(0.4, 0, 0.6, 1, 1)
                                << StructScaleRect(1.0 / 3, 0, 2.0 / 3, 1, 1);
        // A screen too small to span a cell counts as one cell, not a division by zero.
        QTest::newRow("span of zero") << 0 << 0 << StructScaleRect(0.3, 0.3, 0.6, 0.6, 1)
                                      << StructScaleRect(0, 0, 1, 1, 1);
    }

    void fitToCells()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(StructScaleRect, rect);
        QFETCH(StructScaleRect, fitted);
        const StructScaleRect result = FitToCellsRect(rect, rows, cols, kWallPrecision);
        QVERIFY2(Same(result, fitted), Text(result));
    }

    // Zones run clockwise from the left edge, 1 to 8, with 0 for outside and 9 for the inside.
    // ResizedGeometry takes the same numbers, so both tables must change together.
    void hitZones_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("zone");
        // In a 100 x 60 window at (10, 20).
        QTest::newRow("outside right") << QPointF(110.5, 50) << 0;
        QTest::newRow("outside above") << QPointF(50, 19.9) << 0;
        QTest::newRow("left edge") << QPointF(13, 50) << 1;
        // The point is exactly 6 from the left and 6 from the top. It still belongs to the left
        // edge but no longer to the corner.
        QTest::newRow("left edge wins the corner line") << QPointF(16, 26) << 1;
        QTest::newRow("top-left corner") << QPointF(10, 20) << 2;
        QTest::newRow("top edge") << QPointF(60, 23) << 3;
        QTest::newRow("top-right corner") << QPointF(107, 23) << 4;
        QTest::newRow("right edge") << QPointF(107, 50) << 5;
        // The window ends at (110, 80), and a point exactly on its far corner still belongs to it.
        QTest::newRow("bottom-right corner") << QPointF(110, 80) << 6;
        QTest::newRow("bottom edge") << QPointF(60, 77) << 7;
        QTest::newRow("bottom-left corner") << QPointF(12, 78) << 8;
        QTest::newRow("inside") << QPointF(60, 50) << 9;
        // 6.5 from the left edge is past the margin, while the point 6 away above still hit the
        // edge.
        QTest::newRow("just inside the margin") << QPointF(16.5, 50) << 9;
    }

    void hitZones()
    {
        QFETCH(QPointF, point);
        QFETCH(int, zone);
        QCOMPARE(HitZone(QRectF(10, 20, 100, 60), point), zone);
    }

    // The pointer is in screen coordinates and the press in window coordinates. The gaps are what
    // remained from the press to the right and bottom edges, such as 200 - 198 = 2; rows for other
    // handles leave them at 0. In the first row the left edge goes to 60 - 3 = 57 while the right
    // edge stays at 300, so the width is 243.
    void resizeByHandle_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<double>("gapRight");
        QTest::addColumn<double>("gapBottom");
        QTest::addColumn<QRectF>("result");
        // A 200 x 100 window at (100, 50) on a 400 x 300 screen.
        QTest::newRow("left edge") << 1 << QPointF(60, 100) << QPointF(3, 50) << 0.0 << 0.0 << QRectF(57, 50, 243, 100);
        QTest::newRow("left edge stops at the screen")
            << 1 << QPointF(-20, 100) << QPointF(3, 50) << 0.0 << 0.0 << QRectF(0, 50, 300, 100);
        // The least size limits the pointer, not the finished edge: the pointer is held at 300 -
        // 50 = 250, then the press offset of 3 comes off, giving 247 and a width of 53.
        QTest::newRow("left edge keeps 50 wide")
            << 1 << QPointF(290, 100) << QPointF(3, 50) << 0.0 << 0.0 << QRectF(247, 50, 53, 100);
        QTest::newRow("top-left corner") << 2 << QPointF(80, 20) << QPointF(3, 3) << 0.0 << 0.0
                                         << QRectF(77, 17, 223, 133);
        // The same order vertically: held at 150 - 25 = 125, less 3 is 122, so the height is 28.
        QTest::newRow("top edge keeps 25 high")
            << 3 << QPointF(0, 200) << QPointF(100, 3) << 0.0 << 0.0 << QRectF(100, 122, 200, 28);
        // The top edge goes to the pointer's own y, 10, without taking off the press offset of 3
        // as the top-left corner does. The height is 150 - 10 = 140.
        QTest::newRow("top-right corner")
            << 4 << QPointF(350, 10) << QPointF(197, 3) << 0.0 << 0.0 << QRectF(100, 10, 250, 140);
        QTest::newRow("top-right corner stops at the screen")
            << 4 << QPointF(500, -40) << QPointF(197, 3) << 0.0 << 0.0 << QRectF(100, 0, 300, 150);
        // 250 plus the gap of 2 puts the right edge at 252, a width of 152. The pointer's y of 0
        // has no effect on this handle.
        QTest::newRow("right edge") << 5 << QPointF(250, 0) << QPointF(198, 50) << 2.0 << 50.0
                                    << QRectF(100, 50, 152, 100);
        QTest::newRow("right edge stops at the screen")
            << 5 << QPointF(500, 0) << QPointF(198, 50) << 2.0 << 50.0 << QRectF(100, 50, 300, 100);
        // The pointer is held at (150, 75) before the gaps are added, so the result is 52 by 28
        // and not 50 by 25.
        QTest::newRow("bottom-right keeps the least size")
            << 6 << QPointF(120, 60) << QPointF(198, 97) << 2.0 << 3.0 << QRectF(100, 50, 52, 28);
        QTest::newRow("bottom edge stops at the screen")
            << 7 << QPointF(0, 400) << QPointF(100, 97) << 100.0 << 3.0 << QRectF(100, 50, 200, 250);
        // The left edge goes to the pointer's x of 50 itself, and with a gap of 0 the height is
        // exactly the least, 25.
        QTest::newRow("bottom-left dragged above the top: 25 high")
            << 8 << QPointF(50, 10) << QPointF(3, 97) << 0.0 << 0.0 << QRectF(50, 50, 250, 25);
        QTest::newRow("the inside has no handle")
            << 9 << QPointF(0, 0) << QPointF(100, 50) << 0.0 << 0.0 << QRectF(100, 50, 200, 100);
    }

    void resizeByHandle()
    {
        QFETCH(int, zone);
        QFETCH(QPointF, pointer);
        QFETCH(QPointF, press);
        QFETCH(double, gapRight);
        QFETCH(double, gapBottom);
        QFETCH(QRectF, result);
        ResizeGrip grip;
        grip.pointer = pointer;
        grip.press = press;
        grip.screen = QRectF(0, 0, 400, 300);
        grip.geometry = QRectF(100, 50, 200, 100);
        grip.position = grip.geometry.topLeft();
        grip.gapRight = gapRight;
        grip.gapBottom = gapBottom;
        QCOMPARE(ResizedGeometry(zone, grip), result);
    }

    // The windows span 20 to 120 and 150 to 250, so the group is 230 wide and its left edge may go
    // no further than 400 - 230 = 170. Their left edges must stay 130 apart in every row.
    void draggedGroupStaysInsideAndKeepsItsGaps_data()
    {
        QTest::addColumn<QPointF>("travel");
        QTest::addColumn<double>("leftX");
        QTest::addColumn<double>("rightX");
        QTest::addColumn<double>("y");
        QTest::newRow("free") << QPointF(30, 20) << 50.0 << 180.0 << 70.0;
        // The left window would land at -30 and is held at 0. The right one would fit at 100 by
        // itself, but has to stop at 130 to keep the gap.
        QTest::newRow("against the left edge") << QPointF(-50, 0) << 0.0 << 130.0 << 50.0;
        QTest::newRow("against the right edge") << QPointF(200, 0) << 170.0 << 300.0 << 50.0;
        QTest::newRow("against the bottom") << QPointF(0, 500) << 20.0 << 150.0 << 220.0;
    }

    void draggedGroupStaysInsideAndKeepsItsGaps()
    {
        QFETCH(QPointF, travel);
        QFETCH(double, leftX);
        QFETCH(double, rightX);
        QFETCH(double, y);
        const QRectF screen(0, 0, 400, 300);
        const QRectF a(20, 50, 100, 80);
        const QRectF b(150, 50, 100, 80);
        const QRectF group = a | b;
        // Each window is limited by a call of its own. Passing the union of both is what gives
        // them the same correction.
        const QPointF movedA = LimitGroupPosition(a.topLeft() + travel, screen, a, group);
        const QPointF movedB = LimitGroupPosition(b.topLeft() + travel, screen, b, group);
        QCOMPARE(movedA, QPointF(leftX, y));
        QCOMPARE(movedB, QPointF(rightX, y));
    }

    // One wheel step of 120 multiplies or divides by 1.5, and the result is held to 1..10: 7.59375
    // * 1.5 = 11.39 becomes 10. The repeated last values check that a further step stays at the
    // limit.
    void wheelSteps()
    {
        const QList<double> up = { 1.5, 2.25, 3.375, 5.0625, 7.59375, 10, 10 };
        double scale = 1;
        for (double expected : up) {
            scale = WheelZoomScale(scale, 120);
            QCOMPARE(scale, expected);
        }
        // Continues from the 10 reached above. Only the comparison rounds to hundredths; the scale
        // itself carries on unrounded.
        const QList<double> down = { 6.67, 4.44, 2.96, 1.98, 1.32, 1, 1 };
        for (double expected : down) {
            scale = WheelZoomScale(scale, -120);
            QCOMPARE(qRound(scale * 100) / 100.0, expected);
        }
        // A delta of 0 counts as a step out, not as no step: 2.25 / 1.5 = 1.5.
        QCOMPARE(WheelZoomScale(2.25, 0), 1.5);
    }

    // The extent is held between the facade's size and ten times that size. With a facade of 0
    // both limits are 0, so the result is 0 whatever was asked for.
    void displayLimits_data()
    {
        QTest::addColumn<double>("candidate");
        QTest::addColumn<double>("frame");
        QTest::addColumn<double>("extent");
        QTest::newRow("below the facade") << 500.0 << 800.0 << 800.0;
        QTest::newRow("within") << 1200.0 << 800.0 << 1200.0;
        QTest::newRow("ten times") << 8000.0 << 800.0 << 8000.0;
        QTest::newRow("beyond ten times") << 9000.0 << 800.0 << 8000.0;
        QTest::newRow("a facade without size") << 500.0 << 0.0 << 0.0;
    }

    void displayLimits()
    {
        QFETCH(double, candidate);
        QFETCH(double, frame);
        QFETCH(double, extent);
        QCOMPARE(LimitDisplayExtent(candidate, frame), extent);
        // The offset never leaves the facade uncovered, nor shows anything left of the view.
        QCOMPARE(LimitDisplayOffset(10, 1200, 800), 0.0);
        // A view of 1200 in a facade of 800 can move left by at most 1200 - 800 = 400 before its
        // right edge would come inside the facade.
        QCOMPARE(LimitDisplayOffset(-500, 1200, 800), -400.0);
        QCOMPARE(LimitDisplayOffset(-100, 1200, 800), -100.0);
    }

    // The expected offset is the mouse's place less its fraction of the new width. For the middle
    // that is 400 - 0.5 * 1200 = -200, then 400 - 900 = -500, then 400 - 1350 = -950.
    void displayZoomKeepsThePointUnderTheMouse_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QList<int>>("widths"); // after each of three steps in
        QTest::addColumn<QList<double>>("xs");
        QTest::newRow("top-left corner") << QPointF(0, 0) << QList<int> { 1200, 1800, 2700 }
                                         << QList<double> { 0, 0, 0 };
        QTest::newRow("bottom-right corner")
            << QPointF(800, 450) << QList<int> { 1200, 1800, 2700 } << QList<double> { -400, -1000, -1900 };
        QTest::newRow("middle") << QPointF(400, 225) << QList<int> { 1200, 1800, 2700 }
                                << QList<double> { -200, -500, -950 };
    }

    void displayZoomKeepsThePointUnderTheMouse()
    {
        QFETCH(QPointF, at);
        QFETCH(QList<int>, widths);
        QFETCH(QList<double>, xs);
        // Each step under the same mouse: the point of the wall there (in the view's coordinates,
        // which grow with it) stays at the same place of the facade.
        const QList<int> heights = { 675, 1013, 1520 };
        WallDisplayPlacement p = Placement(800, 450, 800, 450);
        QPointF point = at;
        for (int step = 0; step < widths.size(); ++step) {
            // The fractions and the place in the facade must be taken before the zoom, which
            // overwrites the placement they are measured against.
            const double fx = point.x() / p.viewWidth;
            const double fy = point.y() / p.viewHeight;
            const double inFacade = p.x + point.x();
            p = ZoomDisplay(p, 120, point);
            QCOMPARE(p.viewWidth, widths.at(step));
            // Each step starts from the height already rounded: 450, 675, 1012.5 to 1013, then
            // 1519.5 to 1520. Multiplying the first height by 3.375 at once would give 1519.
            QCOMPARE(p.viewHeight, heights.at(step));
            QCOMPARE(p.x, xs.at(step));
            point = QPointF(fx * p.viewWidth, fy * p.viewHeight);
            QCOMPARE(p.x + point.x(), inFacade);
        }
    }

    void displayZoomStopsAtTheLimits()
    {
        WallDisplayPlacement p = Placement(800, 450, 800, 450);
        p = ZoomDisplay(p, -120, QPointF(100, 100));
        QCOMPARE(p.viewWidth, 800);
        // Six steps are enough to reach ten times the size, since 1.5 to the fifth is 7.59; the
        // other two must change nothing.
        for (int step = 0; step < 8; ++step)
            p = ZoomDisplay(p, 120, QPointF(0, 0));
        QCOMPARE(p.viewWidth, 8000);
        QCOMPARE(p.viewHeight, 4500);
        p = ZoomDisplay(p, 0, QPointF(0, 0));
        // The delta of 0 steps out here too: 8000 / 1.5 = 5333.33, rounded to 5333.
        QCOMPARE(p.viewWidth, 5333);
    }

    void displayAreaPlaceAndResize()
    {
        // Zoomed in at the middle: the visible part as fractions of the view.
        const WallDisplayPlacement zoomed = ZoomDisplay(Placement(800, 450, 800, 450), 120, QPointF(400, 225));
        // The offset here is (-200, -112.5): 225 - 0.5 * 675 = -112.5 keeps its half until a
        // widget position is needed.
        QCOMPARE(DisplayOverviewArea(zoomed), QRectF(200.0 / 1200, 112.5 / 675, 800.0 / 1200, 450.0 / 675));
        // Applied as trunc(value + 0.5): -199.5 goes to -199.
        QCOMPARE(DisplayViewPosition(zoomed), QPoint(-199, -112));
        // The overview sits in the facade's bottom-right corner: 800 - 192 = 608 and 450 - 108 =
        // 342.
        QCOMPARE(DisplayOverviewPosition(zoomed, QSize(192, 108)), QPoint(608, 342));

        // The facade halves: the view halves with it and the offset is held again.
        const WallDisplayPlacement halved = ResizeDisplayFrame(Placement(800, 450, 1200, 675, -400, -200), 400, 225);
        QCOMPARE(halved.viewWidth, 600);
        // The zoom of 1.5 is kept: 225 * 1.5 = 337.5, rounded to 338.
        QCOMPARE(halved.viewHeight, 338);
        QCOMPARE(halved.x, -200.0);
        // The old offset of -200 is not scaled, which would give -100, but held to the new limit,
        // 225 - 338 = -113.
        QCOMPARE(halved.y, -113.0);

        // The overview asks for the middle of a view twice the facade.
        const WallDisplayPlacement located = LocateDisplay(Placement(800, 450, 1600, 900), 0.5, 0.5);
        // The fractions name the point that goes to the facade's top-left corner: -0.5 * 1600 =
        // -800. That is also the limit, so 0.9 below, which asks for -1440, ends at the same
        // place.
        QCOMPARE(located.x, -800.0);
        QCOMPARE(located.y, -450.0);
        const WallDisplayPlacement tooFar = LocateDisplay(Placement(800, 450, 1600, 900), 0.9, 0.9);
        QCOMPARE(tooFar.x, -800.0);

        // A facade of no size: nothing divides by zero, and the first real size fills it.
        WallDisplayPlacement empty = ResizeDisplayFrame(WallDisplayPlacement(), 0, 0);
        QCOMPARE(empty.viewWidth, 0);
        // With no size to divide by, the whole view counts as visible.
        QCOMPARE(DisplayOverviewArea(empty), QRectF(0, 0, 1, 1));
        empty = ZoomDisplay(empty, 120, QPointF(10, 10));
        QCOMPARE(empty.viewWidth, 0);
        empty = ResizeDisplayFrame(empty, 800, 450);
        QCOMPARE(empty.viewWidth, 800);
        QCOMPARE(empty.viewHeight, 450);
    }
};

// No application object is created, which is enough for value types; a case with widgets or an
// event loop would need another main. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_APPLESS_MAIN(TestWallViewGeometry)
#include "test_wall_view_geometry.moc"
