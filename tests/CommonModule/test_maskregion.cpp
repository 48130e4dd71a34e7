/*
 * Checks the geometry of rounded mask regions and the bookkeeping of named rectangles.
 * RoundedEllipseBox and RoundedRegion are called without an object, on sizes from empty to several
 * thousand pixels. The other tests feed a WindowMaskRegion through SetMask, which adds or removes
 * one named entry and returns the region and shade flag of what is then held. That result is the
 * only view of the region used here, so some tests remove a name that is not held just to read it.
 */
#include "CommonModule/WindowMaskRegion.h"

#include <QtTest>

class MaskRegionTest : public QObject
{
    Q_OBJECT

private slots:
    void roundedRegionWorkedExample();
    void roundedRegionTooSmallForTheRadius_data();
    void roundedRegionTooSmallForTheRadius();
    void roundedRegionOfAWideWidget();

    void setMaskBookkeeping();
    void shadeIsTrueWhileAnyHeldEntryAsks();
    void radiusBelongsToEachCall();
    void overlappingRectanglesInAnyOrder();
};

// For 100 x 60 and radius 2 the ellipse's box sticks out by 11 px on the left and right (-11 + 122
// = 111) and by 17 px above and below (-17 + 94 = 77). The ellipse is larger than the rectangle,
// so intersecting the two takes away only the corners.
void MaskRegionTest::roundedRegionWorkedExample()
{
    const QRect rect(0, 0, 100, 60);
    QRect box;
    QVERIFY(WindowMaskRegion::RoundedEllipseBox(rect, 2, &box));
    QCOMPARE(box, QRect(-11, -17, 122, 94));

    const QRegion region = WindowMaskRegion::RoundedRegion(rect, 2);
    QCOMPARE(region, QRegion(box, QRegion::Ellipse).intersected(QRegion(rect)));
    // Cutting corners must not shrink the bounds: each edge still has pixels near its middle.
    QCOMPARE(region.boundingRect(), rect);
    // Each corner is cut, the middle of every edge stays.
    for (const QPoint &corner : { QPoint(0, 0), QPoint(99, 0), QPoint(0, 59), QPoint(99, 59) })
        QVERIFY2(!region.contains(corner), qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    for (const QPoint &edge : { QPoint(50, 0), QPoint(50, 59), QPoint(0, 30), QPoint(99, 30), QPoint(50, 30) })
        QVERIFY(region.contains(edge));

    QCOMPARE(WindowMaskRegion::RoundedRegion(rect, 0), QRegion(rect));
}

// A side is rounded only when half of it is more than half the radius. With radius 10 the limit is
// 5: a width of 10 gives 5 and stays plain, a width of 12 gives 6 and is rounded.
void MaskRegionTest::roundedRegionTooSmallForTheRadius_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("rounded");

    // With radius 2, a half side of 1 or less (3 px or less) leaves no ellipse: the plain rectangle.
    QTest::newRow("1 px wide") << QRect(10, 10, 1, 40) << 2 << false;
    QTest::newRow("2 px wide") << QRect(10, 10, 2, 40) << 2 << false;
    QTest::newRow("3 px wide") << QRect(10, 10, 3, 40) << 2 << false;
    QTest::newRow("3 px high") << QRect(10, 10, 40, 3) << 2 << false;
    QTest::newRow("4 x 4") << QRect(10, 10, 4, 4) << 2 << true;
    QTest::newRow("half side equal to half the radius") << QRect(0, 0, 10, 40) << 10 << false;
    QTest::newRow("half side just over half the radius") << QRect(0, 0, 12, 40) << 10 << true;
    QTest::newRow("empty rectangle") << QRect(5, 5, 0, 0) << 2 << false;
    // Right and bottom lie before left and top, so the size is negative. QRegion makes an empty
    // region of such a rectangle, and that is what the test then expects.
    QTest::newRow("inverted rectangle") << QRect(QPoint(20, 20), QPoint(5, 5)) << 2 << false;
    QTest::newRow("negative radius") << QRect(0, 0, 100, 60) << -2 << false;
}

void MaskRegionTest::roundedRegionTooSmallForTheRadius()
{
    QFETCH(QRect, rect);
    QFETCH(int, radius);
    QFETCH(bool, rounded);

    QRect box;
    // The yes or no of RoundedEllipseBox has to agree with what RoundedRegion does for the same
    // input: a cut corner, or the rectangle unchanged.
    QCOMPARE(WindowMaskRegion::RoundedEllipseBox(rect, radius, &box), rounded);
    const QRegion region = WindowMaskRegion::RoundedRegion(rect, radius);
    if (rounded) {
        QVERIFY(!region.isEmpty());
        QVERIFY(QRegion(rect).contains(region.boundingRect()));
        QVERIFY(!region.contains(rect.topLeft()));
    } else {
        QCOMPARE(region, QRegion(rect));
    }
}

void MaskRegionTest::roundedRegionOfAWideWidget()
{
    // Products of the half sides and the radius pass 2^31 here.
    const QRect rect(0, 0, 8000, 6000);
    const QRegion region = WindowMaskRegion::RoundedRegion(rect, 2);
    QCOMPARE(region.boundingRect(), rect);
    QVERIFY(!region.contains(QPoint(0, 0)));
    // The last pixel is one less than the size, as the rectangle starts at 0.
    QVERIFY(!region.contains(QPoint(7999, 5999)));
    QVERIFY(region.contains(QPoint(4000, 0)));
    QVERIFY(region.contains(QPoint(0, 3000)));
    QVERIFY(region.contains(QPoint(4000, 3000)));
}

// The third argument chooses between holding the rectangle under its name (true) and removing that
// name (false). The returned region is the union of what is held after the call.
void MaskRegionTest::setMaskBookkeeping()
{
    WindowMaskRegion masks;
    QVERIFY(!masks.HasMask());

    const QRect a(0, 0, 10, 10);
    const QRect b(100, 100, 20, 20);
    masks.SetMask(a, "a", true, false, 0);
    masks.SetMask(b, "b", true, false, 0);

    // Removing a name that is not held changes nothing.
    MaskRegionResult result = masks.SetMask(QRect(), "nobody", false, true, 0);
    QCOMPARE(result.region, QRegion(a) + QRegion(b));

    // The same name again keeps only the second rectangle.
    const QRect a2(30, 0, 10, 10);
    // The new rectangle replaces the old one under "a"; if both were kept, the region would still
    // cover 0,0.
    result = masks.SetMask(a2, "a", true, false, 0);
    QCOMPARE(result.region, QRegion(a2) + QRegion(b));

    // Names are compared exactly.
    result = masks.SetMask(QRect(), "A", false, false, 0);
    QCOMPARE(result.region, QRegion(a2) + QRegion(b));

    masks.SetMask(QRect(), "a", false, false, 0);
    result = masks.SetMask(QRect(), "b", false, false, 0);
    QVERIFY(result.region.isEmpty());
    QVERIFY(!result.shade);
    QVERIFY(!masks.HasMask());

    masks.SetMask(a, "a", true, true, 0);
    QVERIFY(masks.HasMask());
    masks.ClearMasks();
    QVERIFY(!masks.HasMask());
    // Removing an unknown name reads the region after ClearMasks without adding anything to it.
    QVERIFY(masks.SetMask(QRect(), "x", false, false, 0).region.isEmpty());
}

// The flag of the result is the OR over the held entries, not the flag of the last call. It stays
// true while "a" is held, although "b" and "c" were added with false, and drops once "a" goes.
void MaskRegionTest::shadeIsTrueWhileAnyHeldEntryAsks()
{
    WindowMaskRegion masks;
    QVERIFY(masks.SetMask(QRect(0, 0, 5, 5), "a", true, true, 0).shade);
    QVERIFY(masks.SetMask(QRect(10, 0, 5, 5), "b", true, false, 0).shade);
    QVERIFY(masks.SetMask(QRect(20, 0, 5, 5), "c", true, false, 0).shade);
    QVERIFY(!masks.SetMask(QRect(), "a", false, false, 0).shade);
    // A default-made entry asks for shade.
    QVERIFY(MaskRect().shade);
}

// The radius is not stored with an entry. Each call shapes the held rectangles with the radius it
// is given, so the last call here, with 0, turns both back into plain rectangles.
void MaskRegionTest::radiusBelongsToEachCall()
{
    WindowMaskRegion masks;
    const QRect a(0, 0, 100, 60);
    const QRect b(200, 0, 40, 40);
    masks.SetMask(a, "a", true, false, 2);
    const MaskRegionResult rounded = masks.SetMask(b, "b", true, false, 2);
    QCOMPARE(rounded.region, WindowMaskRegion::RoundedRegion(a, 2) + WindowMaskRegion::RoundedRegion(b, 2));
    QVERIFY(!rounded.region.contains(QPoint(0, 0)));

    const MaskRegionResult plain = masks.SetMask(QRect(), "none", false, false, 0);
    QCOMPARE(plain.region, QRegion(a) + QRegion(b));
}

// The region must not depend on which name came first.
void MaskRegionTest::overlappingRectanglesInAnyOrder()
{
    const QRect a(0, 0, 50, 50);
    const QRect b(25, 25, 50, 50);
    WindowMaskRegion first;
    first.SetMask(a, "a", true, false, 2);
    const QRegion ab = first.SetMask(b, "b", true, false, 2).region;
    WindowMaskRegion second;
    second.SetMask(b, "b", true, false, 2);
    const QRegion ba = second.SetMask(a, "a", true, false, 2).region;
    QCOMPARE(ab, ba);
    QCOMPARE(ab.boundingRect(), a.united(b));
    // This point lies inside the common bounds of 75 x 75 but in neither rectangle: the first ends
    // at x = 49, the second starts at y = 25. So the region is a true union and not its bounding
    // box.
    QVERIFY(ab.contains(QPoint(60, 10)) == false);
    // Covered by both rectangles, so the overlap is not cancelled out.
    QVERIFY(ab.contains(QPoint(40, 40)));
}

QTEST_MAIN(MaskRegionTest)
#include "test_maskregion.moc"
