/*
 * Drives a CPixmapButtonEx with synthetic mouse, enter and leave events and counts the signals it
 * emits. Each test builds its own button and attaches its spies before the first event, because a
 * spy records only what is emitted after it exists. Counts add up within a test, so a later check
 * includes the earlier presses.
 */
#include "SyntheticMouse.h"
#include "VideoWnd/CPixmapButtonEx.h"

#include <QSignalSpy>
#include <QtTest>

class TestPixmapButton : public QObject
{
    Q_OBJECT
private slots:
    void pressesByButton()
    {
        CPixmapButtonEx button;
        button.resize(40, 20);
        QCOMPARE(button.focusPolicy(), Qt::ClickFocus);
        QSignalSpy left(&button, &CPixmapButtonEx::sgnLeftClicked);
        QSignalSpy right(&button, &CPixmapButtonEx::sgnRightClicked);
        QSignalSpy moves(&button, &CPixmapButtonEx::sgnMove);
        SyntheticMouse mouse(&button);

        mouse.press({ 10, 10 }, Qt::MiddleButton); // anything but the right button counts as left
        mouse.release({ 10, 10 }, Qt::MiddleButton);
        QCOMPARE(left.count(), 1);
        QCOMPARE(right.count(), 0);

        mouse.press({ 10, 10 }, Qt::RightButton);
        // The point is still inside the 40 x 20 button, so the release counts as a right click.
        mouse.move({ 30, 10 }); // only the right button held: no drag
        mouse.release({ 30, 10 }, Qt::RightButton);
        QCOMPARE(right.count(), 1);
        QCOMPARE(left.count(), 1);
        QCOMPARE(moves.count(), 0);
    }

    void dragOutReleasesWithoutClick()
    {
        CPixmapButtonEx button;
        button.resize(40, 20);
        QSignalSpy released(&button, &CPixmapButtonEx::sgnReleased);
        QSignalSpy moves(&button, &CPixmapButtonEx::sgnMove);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        SyntheticMouse mouse(&button);

        mouse.press({ 10, 10 });
        // Far outside the button: the left drag reports a move, and the release there gives
        // sgnReleased but no click.
        mouse.move({ 200, 100 });
        mouse.release({ 200, 100 });
        QCOMPARE(moves.count(), 1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(clicked.count(), 0);

        mouse.press({ 10, 10 }); // an ordinary click still clicks
        mouse.release({ 12, 10 });
        // One release from the drag and one from this click, while clicked counts only the latter.
        QCOMPARE(released.count(), 2);
        QCOMPARE(clicked.count(), 1);
    }

    void enterAndLeave()
    {
        CPixmapButtonEx button;
        QSignalSpy enter(&button, &CPixmapButtonEx::sgnEnter);
        QSignalSpy leave(&button, &CPixmapButtonEx::sgnLeave);
        // Plain events are enough here, as only their type is set.
        QEvent in(QEvent::Enter), out(QEvent::Leave);
        QApplication::sendEvent(&button, &in);
        QApplication::sendEvent(&button, &out);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(leave.count(), 1);
    }
};

QTEST_MAIN(TestPixmapButton)
#include "test_pixmap_button.moc"
