/*
 * Drives the frameless window helper with synthetic mouse events on a real top-level widget and
 * checks what a user would see: window geometry, cursor shape, rubber bands and whether the
 * widget's own press handler runs. Each test starts from a fresh widget at a fixed rectangle with
 * a helper attached. Points are written relative to that starting rectangle, turned into global
 * ones, and converted back to the window's current position just before an event is sent. The
 * later tests cover attaching, detaching and the order in which widget and helper are destroyed.
 */
#include "CommonModule/FramelessHelper.h"

#include <QApplication>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// QRect's right and bottom are the last pixels inside, so 100 + 300 - 1 = 399 and 100 + 200 - 1 =
// 299.
const QRect kStart(100, 100, 300, 200); // frame: left 100, top 100, right 399, bottom 299

// Counts the presses that get through to the widget itself; a count of 0 after a press means that
// the helper consumed it.
class RecordingWidget : public QWidget
{
public:
    explicit RecordingWidget(Qt::WindowFlags flags = Qt::FramelessWindowHint)
        : QWidget(nullptr, flags)
    {
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

// Finds a band among the top-level widgets, since the tests have no access to the helper's own. A
// hidden band counts as none, and null is returned then.
QRubberBand *visibleRubberBand()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *band = qobject_cast<QRubberBand *>(widget); band && band->isVisible())
            return band;
    }
    return nullptr;
}

} // namespace

// A window geometry that should change is polled with QTRY_COMPARE, because the window system may
// apply it later. Band geometry, and a window that should stay put, are compared at once.
class TestFrameless : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleStripMoves_data();
    void titleStripMoves();
    void edgesResize_data();
    void edgesResize();
    void minimumWidthKeepsEdge();
    void maximisedOrFullScreenShowsNoCursor_data();
    void maximisedOrFullScreenShowsNoCursor();
    void resizeRubberBandAppliesOnRelease();
    void moveRubberBandAppliesOnRelease();
    void withoutRubberBandsPressAndReleaseChangeNothing();
    void notMovableStillResizes();
    void notResizableStillMoves();
    void framedWidgetKeepsItsFrame();
    void leaveUnsetsCursorUnlessPressed();
    void borderWidth();
    void attachTwiceDetachOnce();
    void detachRestoresWidget();
    void widgetDestroyedBeforeHelper();
    void helperOwnedByItsWidget();

private:
    // The pointer is given in global coordinates: the window moves under it while it is dragged, and a release must
    // come where the last move left the pointer (a release elsewhere is preceded by a move of its own).
    QWindow *window() const { return m_widget->windowHandle(); }
    // The window position is read on each call. Global (290, 162) is local (190, 62) while the
    // window is at (100, 100), but (150, 32) once it has moved to (140, 130).
    QPoint local(const QPoint &global) const { return global - window()->position(); }
    void press(const QPoint &global) { QTest::mousePress(window(), Qt::LeftButton, {}, local(global)); }
    void move(const QPoint &global) { QTest::mouseMove(window(), local(global)); }
    void release(const QPoint &global)
    {
        // QTest reads the local point (0, 0) as "the window's centre"; after a drag of the top-left corner the pointer
        // sits exactly there, so that release goes in the way QTest would send it.
        if (!local(global).isNull()) {
            QTest::mouseRelease(window(), Qt::LeftButton, {}, local(global));
            return;
        }
        // QTest tracks the pressed buttons itself. Without clearing the flag here, later synthetic
        // moves would still be sent with the left button down.
        QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, false);
        qt_handleMouseEvent(window(), QPointF(0, 0), global, QTestPrivate::qtestMouseButtons, Qt::LeftButton,
            QEvent::MouseButtonRelease, Qt::NoModifier, ++QTest::lastMouseTimestamp);
        // Handles what is still pending, so that callers can check the geometry right after the
        // release.
        qApp->processEvents();
    }
    Qt::CursorShape cursorShape() const { return m_widget->cursor().shape(); }
    // The result does not follow the widget: at(2, 100) is global (102, 200) even after a drag.
    static QPoint at(int x, int y) { return kStart.topLeft() + QPoint(x, y); } // a point of the widget at its start

    std::unique_ptr<RecordingWidget> m_widget;
    std::unique_ptr<FramelessHelper> m_helper;
};

void TestFrameless::init()
{
    // Border width and title height are static and thus shared by all helpers. They are set again
    // here so that a value changed by one test, such as the border of 8 in borderWidth, does not
    // reach the next.
    FramelessHelper::SetBorderWidth(4);
    FramelessHelper::SetTitleHeight(33);
    m_widget = std::make_unique<RecordingWidget>();
    m_widget->setMinimumSize(100, 80);
    m_widget->setGeometry(kStart);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    m_helper = std::make_unique<FramelessHelper>();
    m_helper->AttachWidget(m_widget.get());
    // Park the pointer off the widget: a move to where the pointer already is would not be delivered.
    QTest::mouseMove(window(), QPoint(-50, -50));
}

void TestFrameless::cleanup()
{
    // The helper goes first, while its widget still exists. Tests that have already reset it leave
    // a null pointer, for which reset() does nothing.
    m_helper.reset();
    m_widget.reset();
}

void TestFrameless::titleStripMoves_data()
{
    // A title height of 33 covers rows 0 to 32, so 32 is the last row that drags the window and 33
    // the first that does not.
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::newRow("last row of the title strip") << 32 << true;
    QTest::newRow("first row below it") << 33 << false;
}

void TestFrameless::titleStripMoves()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);

    press(at(150, pressY));
    move(at(190, pressY + 30));
    const QRect expected = moves ? kStart.translated(40, 30) : kStart;
    QTRY_COMPARE(m_widget->geometry(), expected);
    release(at(190, pressY + 30));
    // The release must not shift the window again: the last move has already brought it to its
    // final place.
    QCOMPARE(m_widget->geometry(), expected);
    QCOMPARE(m_widget->presses, 0); // the helper keeps the widget's own handlers out of it
}

void TestFrameless::edgesResize_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QRect>("expected");

    // Frame at the start: left 100, top 100, right 399, bottom 299; an edge follows the pointer.
    auto rect
        = [](int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); };
    // The edge lands on the pointer itself and is not shifted by the distance dragged. Pressed at
    // x 102 and moved to 122, the left edge becomes 122, where adding the 20 pixels to 100 would
    // give 120.
    QTest::newRow("left") << at(2, 100) << at(22, 100) << int(Qt::SizeHorCursor) << rect(122, 100, 399, 299);
    QTest::newRow("left outwards") << at(0, 100) << at(-20, 100) << int(Qt::SizeHorCursor) << rect(80, 100, 399, 299);
    QTest::newRow("right") << at(298, 100) << at(278, 100) << int(Qt::SizeHorCursor) << rect(100, 100, 378, 299);
    QTest::newRow("top") << at(150, 2) << at(150, 22) << int(Qt::SizeVerCursor) << rect(100, 122, 399, 299);
    QTest::newRow("bottom") << at(150, 198) << at(150, 178) << int(Qt::SizeVerCursor) << rect(100, 100, 399, 278);
    // A corner moves two edges at once, each following its own coordinate: the pointer at (123,
    // 113) gives left 123 and top 113. The window's origin is then under the pointer, the case
    // that release() treats separately.
    QTest::newRow("top-left") << at(3, 3) << at(23, 13) << int(Qt::SizeFDiagCursor) << rect(123, 113, 399, 299);
    QTest::newRow("top-right") << at(298, 2) << at(278, 12) << int(Qt::SizeBDiagCursor) << rect(100, 112, 378, 299);
    QTest::newRow("bottom-left") << at(2, 198) << at(22, 178) << int(Qt::SizeBDiagCursor) << rect(122, 100, 399, 278);
    QTest::newRow("bottom-right") << at(298, 198) << at(278, 178) << int(Qt::SizeFDiagCursor)
                                  << rect(100, 100, 378, 278);
}

void TestFrameless::edgesResize()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, moveTo);
    QFETCH(int, cursor);
    QFETCH(QRect, expected);

    // Starting from the body shows that the edge cursor comes from hovering alone, before any
    // button is pressed.
    move(at(150, 100));
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
    move(pressAt);
    QVERIFY(cursorShape() != Qt::ArrowCursor);
    QCOMPARE(int(cursorShape()), cursor);

    press(pressAt);
    move(moveTo);
    QTRY_COMPARE(m_widget->frameGeometry(), expected);
    release(moveTo);
    QCOMPARE(m_widget->frameGeometry(), expected);
    QCOMPARE(m_widget->presses, 0);
}

void TestFrameless::minimumWidthKeepsEdge()
{
    m_widget->setMinimumWidth(280);
    press(at(298, 100));
    move(at(288, 100)); // right edge to 388: width 289, still allowed
    QTRY_COMPARE(m_widget->geometry(), QRect(QPoint(100, 100), QPoint(388, 299)));
    move(at(250, 100)); // width 251 would be below the minimum: the edge stays where this step found it
    // The width is not clamped to the minimum of 280, which would put the right edge at 379; the
    // step is dropped and the edge stays at 388.
    QCOMPARE(m_widget->geometry(), QRect(QPoint(100, 100), QPoint(388, 299)));
    release(at(250, 100));
    QCOMPARE(m_widget->geometry(), QRect(QPoint(100, 100), QPoint(388, 299)));
}

void TestFrameless::maximisedOrFullScreenShowsNoCursor_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("maximised") << false;
    QTest::newRow("full screen") << true;
}

void TestFrameless::maximisedOrFullScreenShowsNoCursor()
{
    QFETCH(bool, fullScreen);

    // An edge cursor is set first, so the arrow expected later shows that the helper took it back
    // and not merely that none was ever set.
    move(at(2, 100));
    QVERIFY(cursorShape() != Qt::ArrowCursor);

    if (fullScreen)
        m_widget->showFullScreen();
    else
        m_widget->showMaximized();
    QTRY_VERIFY(fullScreen ? m_widget->isFullScreen() : m_widget->isMaximized());
    // Widget and window may learn of the new size at different times. The points below are
    // computed from the frame, so both have to agree first.
    QTRY_COMPARE(m_widget->frameGeometry(), window()->geometry());
    const QRect frame = m_widget->frameGeometry();
    QVERIFY(frame != kStart);
    // Two pixels in lies within the border of 4 and would give a resize cursor on a normal window;
    // the next point does the same for a corner.
    move(frame.topLeft() + QPoint(2, 150));
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
    move(frame.topLeft() + QPoint(1, 1));
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
}

void TestFrameless::resizeRubberBandAppliesOnRelease()
{
    m_helper->SetResizeRubberBand(true);
    press(at(298, 198));
    QRubberBand *band = visibleRubberBand();
    QVERIFY(band);
    // The band starts out covering the window exactly, before the pointer has moved.
    QCOMPARE(band->geometry(), kStart);

    const QRect resized(QPoint(100, 100), QPoint(378, 278));
    move(at(278, 178));
    QCOMPARE(band->geometry(), resized);
    QCOMPARE(m_widget->geometry(), kStart);
    // One more pixel down must move only the bottom edge of the band, from 278 to 279, which shows
    // that it follows every move and not just the first.
    move(at(278, 178) + QPoint(0, 1));
    QCOMPARE(band->geometry(), resized.adjusted(0, 0, 0, 1));

    // This is where the last move left the pointer, (278, 178) plus (0, 1); any other point would
    // add a move of its own.
    release(at(278, 179));
    QVERIFY(!visibleRubberBand());
    QTRY_COMPARE(m_widget->geometry(), resized.adjusted(0, 0, 0, 1));
}

void TestFrameless::moveRubberBandAppliesOnRelease()
{
    m_helper->SetMoveRubberBand(true);
    press(at(150, 10));
    QRubberBand *band = visibleRubberBand();
    QVERIFY(band);

    move(at(170, 50));
    // From (150, 10) to (170, 50) the pointer travels (20, 40), and the band is shifted by just
    // that while the window waits for the release.
    QCOMPARE(band->geometry(), kStart.translated(20, 40));
    QCOMPARE(m_widget->geometry(), kStart);

    release(at(170, 50));
    QVERIFY(!visibleRubberBand());
    QTRY_COMPARE(m_widget->geometry(), kStart.translated(20, 40));

    m_helper->SetMoveRubberBand(false);
    // The window is at (120, 140) by now, so the point is taken from its current position. at(150,
    // 10) would be global y 110, above the window.
    press(m_widget->pos() + QPoint(150, 10));
    QVERIFY(!visibleRubberBand());
    release(m_widget->pos() + QPoint(150, 10));
}

void TestFrameless::withoutRubberBandsPressAndReleaseChangeNothing()
{
    // One point each for the title strip, the bottom-right corner and the body. Without a move in
    // between, a press and release must not apply any geometry.
    for (const QPoint &point : { at(150, 10), at(298, 198), at(150, 100) }) {
        press(point);
        QVERIFY(!visibleRubberBand());
        release(point);
        QCOMPARE(m_widget->geometry(), kStart);
    }
}

void TestFrameless::notMovableStillResizes()
{
    m_helper->SetMovable(false);
    press(at(150, 10));
    move(at(190, 40));
    release(at(190, 40));
    QCOMPARE(m_widget->geometry(), kStart);

    // The right edge lies outside the strip's drag behaviour, so resizing has to work although
    // moving is switched off.
    press(at(298, 100));
    move(at(278, 100));
    QTRY_COMPARE(m_widget->geometry(), QRect(QPoint(100, 100), QPoint(378, 299)));
    release(at(278, 100));
}

void TestFrameless::notResizableStillMoves()
{
    m_helper->SetResizable(false);
    move(at(2, 100));
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
    // With resizing on, this point would drag the left edge. With it off the title strip takes
    // over, and the whole window moves by (10, 10).
    press(at(2, 10)); // on the left edge and in the title strip
    move(at(12, 20));
    QTRY_COMPARE(m_widget->geometry(), kStart.translated(10, 10));
    release(at(12, 20));
}

void TestFrameless::framedWidgetKeepsItsFrame()
{
    // The helper is released before the widget it is attached to is replaced.
    m_helper.reset();
    m_widget = std::make_unique<RecordingWidget>(Qt::Window);
    m_widget->setGeometry(kStart);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    m_helper = std::make_unique<FramelessHelper>();
    m_helper->AttachWidget(m_widget.get());
    const QRect frame = m_widget->frameGeometry();
    const QRect inside = m_widget->geometry();

    // The press is 3 pixels inside the frame's right edge. As the edge goes to the pointer, a move
    // by 20 shrinks the frame by 3 + 20 = 23, and the move by 30 below makes it 33 in total.
    const QPoint rightEdge(frame.right() - 3, frame.center().y()); // inside the window, on the frame's edge zone
    press(rightEdge);
    move(rightEdge - QPoint(20, 0));
    QTRY_COMPARE(m_widget->frameGeometry(), frame.adjusted(0, 0, -23, 0));
    // A second step in the same drag shows that the frame's margins are not added or subtracted
    // again with each move.
    move(rightEdge - QPoint(30, 0));
    QTRY_COMPARE(m_widget->frameGeometry(), frame.adjusted(0, 0, -33, 0));
    release(rightEdge - QPoint(30, 0));
    // The client area has lost the same 33 pixels, so the margins around it are unchanged.
    QCOMPARE(m_widget->geometry(), inside.adjusted(0, 0, -33, 0));
}

void TestFrameless::leaveUnsetsCursorUnlessPressed()
{
    // The leave event is sent by hand and used twice, first with the button down and then after
    // the release, so that only the button state differs.
    QEvent leave(QEvent::Leave);
    move(at(298, 100));
    press(at(298, 100));
    QApplication::sendEvent(m_widget.get(), &leave);
    QCOMPARE(cursorShape(), Qt::SizeHorCursor); // a drag that leaves the window keeps its cursor
    release(at(298, 100));
    QApplication::sendEvent(m_widget.get(), &leave);
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
}

void TestFrameless::borderWidth()
{
    // A width or height of 0 is ignored and the values set in init() stay in force.
    FramelessHelper::SetBorderWidth(0);
    QCOMPARE(FramelessHelper::BorderWidth(), 4);
    FramelessHelper::SetTitleHeight(0);
    QCOMPARE(FramelessHelper::TitleHeight(), 33);

    // Seven pixels in is inside the body with the default border, on the edge with a border of 8.
    move(at(7, 100));
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
    FramelessHelper::SetBorderWidth(8);
    // One pixel further down, because a move to the point where the pointer already is would not
    // be delivered and the new border would not be tried.
    move(at(7, 101));
    QCOMPARE(cursorShape(), Qt::SizeHorCursor);
}

// Attaching the same widget again must not add a second registration: a single detach has to be
// enough to give the widget its mouse events back.
void TestFrameless::attachTwiceDetachOnce()
{
    m_helper->AttachWidget(m_widget.get());
    press(at(150, 100));
    release(at(150, 100));
    QCOMPARE(m_widget->presses, 0);

    m_helper->DetachWidget(m_widget.get());
    press(at(150, 100));
    release(at(150, 100));
    // The press now reaches the widget's own handler, and the title strip drag that follows leaves
    // the window where it is.
    QCOMPARE(m_widget->presses, 1);
    press(at(150, 10));
    move(at(190, 40));
    release(at(190, 40));
    QCOMPARE(m_widget->geometry(), kStart);
}

void TestFrameless::detachRestoresWidget()
{
    const Qt::WindowFlags saved = m_widget->windowFlags();
    // Attaching has switched these on. Without mouse tracking a widget gets no moves while no
    // button is down, so there would be no edge cursor on hover.
    QVERIFY(m_widget->hasMouseTracking());
    QVERIFY(m_widget->testAttribute(Qt::WA_Hover));
    move(at(2, 100));
    QVERIFY(cursorShape() != Qt::ArrowCursor);

    m_helper->DetachWidget(m_widget.get());
    QVERIFY(!m_widget->hasMouseTracking());
    QVERIFY(!m_widget->testAttribute(Qt::WA_Hover));
    QCOMPARE(cursorShape(), Qt::ArrowCursor);
    QCOMPARE(m_widget->windowFlags(), saved);

    // Flags changed while attached come back on detach, and a shown widget stays shown.
    m_helper->AttachWidget(m_widget.get());
    m_widget->setWindowFlags(saved | Qt::WindowStaysOnTopHint);
    // setWindowFlags() hides a visible widget, so it is shown again here; otherwise the last check
    // would not tell whether detaching keeps it visible.
    m_widget->show();
    m_helper->DetachWidget(m_widget.get());
    QCOMPARE(m_widget->windowFlags(), saved);
    QVERIFY(m_widget->isVisible());
}

void TestFrameless::widgetDestroyedBeforeHelper()
{
    auto *other = new QWidget(nullptr, Qt::FramelessWindowHint);
    // The same helper now serves two widgets, and only this one is destroyed early; m_widget stays
    // attached and must come through unharmed.
    m_helper->AttachWidget(other);
    m_helper->SetResizeRubberBand(true);
    delete other;
    // The helper no longer knows the widget: band updates and its own end must not reach it.
    m_helper->SetResizeRubberBand(false);
    m_helper.reset();
    QVERIFY(m_widget->isVisible());
}

void TestFrameless::helperOwnedByItsWidget()
{
    // The users' set-up: the dialog is the helper's parent, so the helper ends inside the dialog's destruction.
    auto *dialog = new QWidget(nullptr, Qt::FramelessWindowHint);
    dialog->setGeometry(kStart);
    auto *helper = new FramelessHelper(dialog);
    helper->AttachWidget(dialog);
    helper->SetMoveRubberBand(true);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // QPointer turns null when its object is destroyed, which proves below that the helper really
    // ended together with the dialog.
    QPointer<FramelessHelper> guard(helper);
    delete dialog;
    QVERIFY(!guard);
    // The band belongs to no widget the test can reach, so a search of the top-level widgets shows
    // that none was left on screen.
    QVERIFY(!visibleRubberBand());
}

QTEST_MAIN(TestFrameless)
#include "test_frameless.moc"
