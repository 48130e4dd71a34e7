// The multi-document wall view's arithmetic with no widget, as tables: screens and windows in
// whole pixels, drawn rectangles, self-adaption, resizing by the frame, stacking, the overview
// map's click, and the on-screen labels' places, fonts, speeds and lines.

#include "ScaleRectChecks.h"

#include "TV-Matrix/wallview/WallDisplayGeometry.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"

#include <QtTest>

using namespace UICommonMdl;
using VogGUI::StructScaleRect;

namespace {

// Every character one pixel wide, a space as well: padding counts become character counts.
int CharWidth(const QString &text) { return text.size(); }

} // namespace

class TestWallDisplayGeometry : public QObject
{
    Q_OBJECT

private slots:
    void screenGeometry_data()
    {
        QTest::addColumn<StructScaleRect>("rect");
        QTest::addColumn<bool>("noGap");
        QTest::addColumn<QRect>("expected");
        // The right half of the top row: no gap at the wall's right edge, 4 pixels at the bottom.
        QTest::newRow("top right") << StructScaleRect(0.5, 0, 1, 0.5, 1) << false
                                   << QRect(QPoint(500, 0), QPoint(999, 295));
        QTest::newRow("top right, marked")
            << StructScaleRect(0.5, 0, 1, 0.5, 1) << true << QRect(QPoint(500, 0), QPoint(999, 299));
        QTest::newRow("top left") << StructScaleRect(0, 0, 0.5, 0.5, 1) << false
                                  << QRect(QPoint(0, 0), QPoint(495, 295));
        QTest::newRow("whole wall") << StructScaleRect(0, 0, 1, 1, 1) << false << QRect(0, 0, 1000, 600);
        // Thirds truncate: 333.33 starts at 333, 666.67 - 1 ends at 665, less the gap.
        QTest::newRow("middle third") << StructScaleRect(1.0 / 3, 0, 2.0 / 3, 1, 1) << false
                                      << QRect(QPoint(333, 0), QPoint(661, 599));
    }
    void screenGeometry()
    {
        QFETCH(StructScaleRect, rect);
        QFETCH(bool, noGap);
        QFETCH(QRect, expected);
        QCOMPARE(DisplayScreenGeometry(QRectF(0, 0, 1000, 600), rect, noGap), expected);
    }

    void windowGeometryRoundsEachTerm()
    {
        struct Case
        {
            QSize screen;
            StructScaleRect rect;
            QRect expected;
        };
        const Case cases[] = {
            { QSize(496, 296), StructScaleRect(0, 0, 1, 1, 1), QRect(0, 0, 496, 296) },
            // 0.25 * 497 = 124.25 -> 124; 0.5 * 497 = 248.5 -> 249 (width rounds on its own).
            { QSize(497, 301), StructScaleRect(0.25, 0.5, 0.75, 1, 1), QRect(124, 151, 249, 151) },
            { QSize(1000, 600), StructScaleRect(0.1, 0.1, 0.6, 0.6, 1), QRect(100, 60, 500, 300) },
        };
        for (const Case &c : cases)
            QCOMPARE(DisplayWindowGeometry(c.screen, c.rect), c.expected);
    }

    void drawnRectangleOpensOnlyBeyondTwoPixels()
    {
        struct Case
        {
            QPoint press, release;
            bool opens;
            StructScaleRect rect;
        };
        const Case cases[] = {
            { QPoint(10, 10), QPoint(12, 60), false, {} }, // 2 x 50: too narrow
            { QPoint(10, 10), QPoint(60, 12), false, {} }, // 50 x 2: too low
            { QPoint(10, 10), QPoint(13, 13), true, StructScaleRect(0.1, 0.1, 0.13, 0.13, 1) },
            // Drawn up and to the left: the same rectangle.
            { QPoint(60, 40), QPoint(10, 20), true, StructScaleRect(0.1, 0.2, 0.6, 0.4, 1) },
        };
        for (const Case &c : cases) {
            StructScaleRect out;
            QCOMPARE(DrawnWindowRect(c.press, c.release, QSize(100, 100), out), c.opens);
            if (c.opens)
                QVERIFY2(Same(out, c.rect), Text(out));
        }
        StructScaleRect out;
        QVERIFY(!DrawnWindowRect(QPoint(0, 0), QPoint(10, 10), QSize(0, 0), out));
    }

    void pixelRectangleBack()
    {
        // Moved windows take their pixel rectangle back with the right and bottom pixels included.
        QVERIFY(
            Same(DisplayPixelRect(QRect(100, 60, 500, 300), QSize(1000, 600)), StructScaleRect(0.1, 0.1, 0.6, 0.6, 1)));
        QVERIFY(Same(DisplayPixelRect(QRect(0, 0, 10, 10), QSize(0, 0)), StructScaleRect(0, 0, 0, 0, 1)));
    }

    void selfAdaption()
    {
        struct Case
        {
            StructScaleRect rect;
            int rows, cols;
            StructScaleRect fitted;
        };
        const Case cases[] = {
            { StructScaleRect(0.1, 0.1, 0.6, 0.6, 1), 2, 2, StructScaleRect(0, 0, 1, 1, 1) },
            { StructScaleRect(0.1, 0.1, 0.4, 0.4, 1), 2, 2, StructScaleRect(0, 0, 0.5, 0.5, 1) },
            // A left edge within e, a top edge within 2e before a line snap to that line ...
            { StructScaleRect(0.4996, 0.4991, 1, 1, 1), 2, 2, StructScaleRect(0.5, 0.5, 1, 1, 1) },
            // ... columns take e only ...
            { StructScaleRect(0.4991, 0.4991, 1, 1, 1), 2, 2, StructScaleRect(0, 0.5, 1, 1, 1) },
            // ... and edges further off take in the cell they start in.
            { StructScaleRect(0.4994, 0.4989, 1, 1, 1), 2, 2, StructScaleRect(0, 0, 1, 1, 1) },
            // Any overshoot of a right or bottom edge takes in the next cell.
            { StructScaleRect(0, 0, 0.5009, 0.5, 1), 2, 2, StructScaleRect(0, 0, 1, 0.5, 1) },
            // A window already on the grid stays as it is.
            { StructScaleRect(0.5, 0, 1, 0.5, 1), 2, 2, StructScaleRect(0.5, 0, 1, 0.5, 1) },
        };
        for (const Case &c : cases) {
            const StructScaleRect fitted = SelfAdaptRect(c.rect, c.rows, c.cols);
            QVERIFY2(Same(fitted, c.fitted), Text(c.rect) + " -> " + Text(fitted));
        }
    }

    // Pulling each part of the frame far inwards never makes the window smaller than 50 x 25;
    // pulling it far outwards stops at the screen.
    void resizeByFrame()
    {
        const QRect screen(0, 0, 400, 300);
        const QRect window(100, 100, 200, 100); // right 299, bottom 199
        struct Case
        {
            int zone;
            QPoint grab;
            QPoint mouse;
            QRect expected;
        };
        const Case cases[] = {
            // The grab point stays under the pointer: the left edge stops 50 + grab - 1 from the right.
            { HitLeft, QPoint(2, 50), QPoint(390, 150), QRect(QPoint(247, 100), QPoint(299, 199)) },
            { HitLeft, QPoint(2, 50), QPoint(-50, 150), QRect(QPoint(0, 100), QPoint(299, 199)) },
            { HitTopLeft, QPoint(2, 2), QPoint(390, 290), QRect(QPoint(247, 172), QPoint(299, 199)) },
            { HitTop, QPoint(100, 2), QPoint(150, 290), QRect(QPoint(100, 172), QPoint(299, 199)) },
            { HitTopRight, QPoint(198, 2), QPoint(0, 290), QRect(QPoint(100, 174), QPoint(150, 199)) },
            { HitTopRight, QPoint(198, 2), QPoint(900, -90), QRect(QPoint(100, 0), QPoint(399, 199)) },
            { HitRight, QPoint(198, 50), QPoint(0, 150), QRect(100, 100, 52, 100) },
            // The right-hand parts keep the grab distance, which counts the grabbed pixel: one short.
            { HitRight, QPoint(198, 50), QPoint(900, 150), QRect(QPoint(100, 100), QPoint(398, 199)) },
            { HitBottomRight, QPoint(198, 98), QPoint(0, 0), QRect(100, 100, 52, 27) },
            { HitBottom, QPoint(100, 98), QPoint(150, 0), QRect(100, 100, 200, 27) },
            { HitBottomLeft, QPoint(2, 98), QPoint(390, 0), QRect(QPoint(249, 100), QPoint(299, 125)) },
            { HitInside, QPoint(50, 50), QPoint(0, 0), window },
        };
        QStringList wrong;
        for (const Case &c : cases) {
            DisplayResizeGrip grip;
            grip.mouse = c.mouse;
            grip.screen = screen;
            grip.grab = c.grab;
            grip.window = window;
            grip.rightGrab = window.width() - c.grab.x();
            grip.bottomGrab = window.height() - c.grab.y();
            const QRect result = DisplayResizedGeometry(c.zone, grip);
            if (result != c.expected || result.width() < 50 || result.height() < 25)
                wrong << QString("zone %1: %2,%3 %4x%5")
                             .arg(c.zone)
                             .arg(result.x())
                             .arg(result.y())
                             .arg(result.width())
                             .arg(result.height());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    void zOrderReorderAndStacking()
    {
        struct Case
        {
            QList<int> before;
            int window, newZ;
            QList<int> after;
            QList<int> stack; // lowest first
        };
        const Case cases[] = {
            // Window 0 leaves z 2 for 5: those above 2 come down by one.
            { { 2, 3, 4, 1 }, 0, 5, { 5, 2, 3, 1 }, { 3, 1, 2, 0 } },
            // From z 0 nothing else moves.
            { { 0, 3, 4 }, 0, 9, { 9, 3, 4 }, { 1, 2, 0 } },
            // A negative z stops the pass: the window after it keeps its value.
            { { 1, 3, -1, 5 }, 0, 7, { 7, 2, -1, 5 }, { 2, 1, 3, 0 } },
            // Equal values: only the last of them takes part.
            { { 1, 2, 2 }, 0, 0, { 0, 1, 1 }, { 0, 2 } },
        };
        for (const Case &c : cases) {
            QList<int> z = c.before;
            const int oldZ = z[c.window];
            ReorderZValues(z, c.window, oldZ, c.newZ);
            QCOMPARE(z, c.after);
            QCOMPARE(StackingOrder(z), c.stack);
        }
        QList<int> z { 1, 2 };
        ReorderZValues(z, 5, 1, 3); // no such window
        QCOMPARE(z, (QList<int> { 1, 2 }));
    }

    void overviewLocation()
    {
        // A map of 208 x 128: the inner rectangle is 4 pixels in.
        const QRectF inner = QRectF(0, 0, 208, 128).adjusted(4, 4, -4, -4);
        QCOMPARE(OverviewLocation(inner, QPointF(104, 64), 0.5, 0.5), QPointF(0.25, 0.25));
        QCOMPARE(OverviewLocation(inner, QPointF(4, 4), 0.5, 0.5), QPointF(-0.25, -0.25));
        QCOMPARE(OverviewLocation(inner, QPointF(204, 124), 1, 1), QPointF(0.5, 0.5));
        QCOMPARE(OverviewLocation(QRectF(4, 4, -8, -8), QPointF(1, 1), 0.5, 0.5), QPointF(0, 0));
    }

    void osdLabelGeometryAndFont()
    {
        struct Case
        {
            QSize screen;
            int l, t, r, b;
            QRect expected;
            int lines, percent, pixelSize;
        };
        const Case cases[] = {
            { QSize(1920, 1080), 0, 0, 4096, 1024, QRect(0, 0, 960, 140), 2, 50, 33 },
            { QSize(1920, 1080), 0, 0, 4096, 1024, QRect(0, 0, 960, 140), 1, 100, 135 },
            // A narrow item: the width is the base.
            { QSize(1920, 1080), 0, 0, 40, 8192, QRect(0, 0, 9, 1085), 1, 100, 9 },
            // Outside input: inverted and out-of-range items shrink to the screen.
            { QSize(1920, 1080), 4096, 0, 1000, 9000, QRect(960, 0, 0, 1085), 1, 100, 1 },
            { QSize(1920, 1080), -100, -5, 100000, 1024, QRect(0, 0, 1920, 140), 1000, 50, 1 },
            { QSize(0, 0), 0, 0, 8192, 8192, QRect(0, 0, 0, 5), 1, 100, 1 },
        };
        for (const Case &c : cases) {
            const QRect geometry = OsdLabelGeometry(c.screen, c.l, c.t, c.r, c.b);
            QCOMPARE(geometry, c.expected);
            QCOMPARE(OsdFontPixelSize(geometry, c.lines, c.percent), c.pixelSize);
        }
    }

    void osdSpeeds()
    {
        const QList<QPair<int, int>> speeds { { 0, 0 }, { 1, 42 }, { 2, 20 }, { 3, 15 }, { 4, 13 }, { 5, 0 },
            { -1, 0 } };
        for (const auto &speed : speeds)
            QCOMPARE(OsdTickInterval(speed.first), speed.second);
    }

    void osdLines()
    {
        QCOMPARE(OsdTextLines("ab\r\ncd\r\nef"), (QStringList { "ab", "cd", "ef" }));
        // Lines ended by LF alone keep their last letter.
        QCOMPARE(OsdTextLines("ab\ncd\nef"), (QStringList { "ab", "cd", "ef" }));
        QCOMPARE(OsdTextLines("a\n\r\nb\n"), (QStringList { "a", "", "b", "" }));
        QString many;
        for (int i = 0; i < 5000; ++i)
            many += QString::number(i) + "\r\n";
        const QStringList lines = OsdTextLines(many);
        QCOMPARE(lines.size(), kOsdMaxLines);
        QCOMPARE(lines.last(), QString("19"));
    }

    void osdAlignment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("shown");
        // Centre: a two-character line under six gets two spaces on each side.
        QTest::newRow("centre even") << "abcdef\r\nab" << 1 << "abcdef\n  ab  ";
        // Three short: m = 3 becomes 4.
        QTest::newRow("centre odd") << "abcdef\r\nabc" << 1 << "abcdef\n  abc  ";
        QTest::newRow("right") << "abcdef\r\nab" << 2 << "abcdef\n     ab";
        QTest::newRow("left") << "abcdef\r\nab" << 0 << "abcdef\nab";
        QTest::newRow("empty lines dropped") << "\r\nabc\r\n\r\nx\r\n" << 0 << "abc\nx";
        QTest::newRow("longest is the first") << "abc\r\nxyz\r\nq" << 2 << "abc\nxyz\n   q";
        QTest::newRow("nothing") << "" << 1 << "";
    }
    void osdAlignment()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QString, shown);
        QCOMPARE(AlignOsdLines(text, alignment, CharWidth), shown);
    }

    void osdAlignmentWithoutSpaceWidthPadsNothing()
    {
        // A font whose space has no width must not divide by zero.
        const auto noSpace = [](const QString &text) { return QString(text).remove(' ').size(); };
        QCOMPARE(AlignOsdLines("abcdef\r\nab", 1, noSpace), QString("abcdef\nab"));
    }
};

QTEST_GUILESS_MAIN(TestWallDisplayGeometry)
#include "test_wall_display_geometry.moc"
