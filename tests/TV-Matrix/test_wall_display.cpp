// The wall view facade in view mode 1, the multi-document wall view, on the offscreen platform
// with the shipped skin: screens and windows placed on the wall, the user's gestures as synthetic
// mouse events on the real screens and windows (drawing, selecting, moving groups, resizing by
// the frame, maximising and self-adaption), zooming and panning through real wheel events and the
// overview map, and the screens' on-screen labels.

#include "ScaleRectChecks.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"

#include "TV-Matrix/wallview/QOSDShowLabel.h"
#include "TV-Matrix/wallview/VogTVWallDisplayEagleEye.h"
#include "TV-Matrix/wallview/VogTVWallDisplayFrame.h"
#include "TV-Matrix/wallview/VogTVWallDisplayScreen.h"
#include "TV-Matrix/wallview/VogTVWallDisplayTitleItem.h"
#include "TV-Matrix/wallview/VogTVWallDisplayVideo.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWindow.h"
#include "TV-Matrix/wallview/VogTVWallDisplayWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"
#include "VogGUI/VogGlobal.h"

#include <QAbstractEventDispatcher>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QTimerEvent>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace UICommonMdl;
using VogGUI::StructScaleRect;

namespace {

// A shown facade in mode 1 of the given size, the grid set.
struct DisplayWall
{
    DisplayWall(int rows, int cols, QSize size = QSize(1000, 600))
    {
        facade.resize(size);
        facade.SetViewMode(1);
        facade.SetRowCol(rows, cols);
        facade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&facade));
        view = facade.DisplayView();
    }

    VogTVWallDisplayScreen *Screen(int screen) const { return view->Screen(screen); }
    VogTVWallDisplayWindow *Window(int screen, int window) const { return view->Window(screen, window); }
    StructScaleRect Rect(int screen, int window) const
    {
        StructScaleRect rect;
        facade.GetWindowRect(screen, window, rect);
        return rect;
    }

    VogTVWallOperateWnd facade;
    VogTVWallDisplayWnd *view = nullptr;
};

// A drag with the left button on a widget: press, a few moves on the way, release. The points
// are where they were on screen when the button went down, as the system's mouse gives them, also
// for a widget that moves under the pointer.
void Drag(QWidget *widget, QPoint from, QPoint to)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPoint global = origin + at;
        QMouseEvent event(type, widget->mapFromGlobal(global), global,
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

class TestWallDisplay : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_folder;

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        QVERIFY(m_folder->installSkin(QStringLiteral(NIMBREL_SHIPPED_SKIN)));
        VogGUI::SetSkinVersion(QStringLiteral("NimbrelBase"));
        qRegisterMetaType<StructScaleRect>();
        qRegisterMetaType<QEvent *>();
    }

    void cleanupTestCase() { m_folder.reset(); }

    // Indices that name nothing give the table's defaults; no grid, no screen.
    void defaultsWithoutScreenOrWindow()
    {
        VogTVWallOperateWnd bare;
        bare.SetViewMode(1);
        QCOMPARE(bare.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), -1);

        DisplayWall wall(2, 2);
        VogTVWallOperateWnd &f = wall.facade;
        QCOMPARE(f.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        QCOMPARE(f.OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5, 1), 7), 0);
        struct Check
        {
            const char *name;
            std::function<QString()> call;
            QString expected;
        };
        StructScaleRect out;
        const QList<Check> checks = {
            { "CloseWindow(count)", [&] { return QString::number(f.CloseWindow(0, 1)); }, "0" },
            { "CloseWindow(-1)", [&] { return QString::number(f.CloseWindow(0, -1)); }, "0" },
            { "OpenWindow(no screen)",
                [&] { return QString::number(f.OpenWindow(3, StructScaleRect(0, 0, 1, 1, 1), 0)); }, "-1" },
            { "OpenWindow(inverted)",
                [&] { return QString::number(f.OpenWindow(0, StructScaleRect(0.9, 0, 0.1, 1, 1), 0)); }, "-1" },
            { "GetScreenRect", [&] { return QString::number(f.GetScreenRect(2, out)); }, "0" },
            { "GetWindowRect", [&] { return QString::number(f.GetWindowRect(0, 4, out)); }, "0" },
            { "SetWindowRect", [&] { return QString::number(f.SetWindowRect(1, 0, out)); }, "0" },
            { "GetWindowZOrder", [&] { return QString::number(f.GetWindowZOrder(0, 9)); }, "-1" },
            { "GetTopZOrder", [&] { return QString::number(f.GetTopZOrder(9)); }, "1" },
            { "GetWindowCount", [&] { return QString::number(f.GetWindowCount(9)); }, "0" },
            { "GetWindowData", [&] { return QString::number(f.GetWindowData(0, 9).isValid()); }, "0" },
            { "GetScreenData", [&] { return QString::number(f.GetScreenData(9).isValid()); }, "0" },
            { "CreateWindowVideo", [&] { return QString::number(f.CreateWindowVideo(0, 9)); }, "0" },
            { "SetScreenColor", [&] { return QString::number(f.SetScreenColor(9, Qt::red, true)); }, "0" },
            { "SetScreenOSD", [&] { return QString::number(f.SetScreenOSD(9, {})); }, "0" },
            { "SetScreenPicture", [&] { return QString::number(f.SetScreenPicture(9, "x.png", true)); }, "0" },
            { "SetScreenTitle", [&] { return QString::number(f.SetScreenTitle(0, "t")); }, "1" },
            { "GetSelectedWindows", [&] { return QString::number(f.GetSelectedWindows().size()); }, "0" },
            { "GetPrecision", [&] { return QString::number(f.GetPrecision()); }, "0.001" },
            { "GetWindowData", [&] { return f.GetWindowData(0, 0).toString(); }, "7" },
        };
        for (const Check &check : checks) {
            const QString result = check.call();
            QVERIFY2(result == check.expected, qPrintable(QString("%1: %2").arg(check.name, result)));
        }
        // The operations without a result do nothing either.
        f.SelectWindow(5, 0, true);
        f.SetWindowAudio(0, 5, true);
        f.DestroyWindowVideo(0, 5);
        f.SetWindowVideoText(0, 0, "no area yet");
        f.SetWindowVideoUpdates(0, 0, false);
        f.CloseScreenWindows(9);
        QCOMPARE(f.GetWindowCount(0), 1);
    }

    void screensAndWindowsOnTheWall()
    {
        DisplayWall wall(2, 2);
        QCOMPARE(wall.facade.GetViewRect(), QRect(0, 0, 1000, 600));
        QCOMPARE(wall.facade.AddScreen(StructScaleRect(0.5, 0, 1, 0.5, 1)), 0);
        VogTVWallDisplayScreen *screen = wall.Screen(0);
        QCOMPARE(screen->RowSpan(), 1);
        QCOMPARE(screen->ColSpan(), 1);
        QCOMPARE(screen->geometry(), QRect(QPoint(500, 0), QPoint(999, 295)));
        wall.facade.SetScreensMark(true);
        QCOMPARE(screen->geometry(), QRect(QPoint(500, 0), QPoint(999, 299)));
        wall.facade.SetScreensMark(false);

        // Windows lie on their screen; numbers show on windows opened after SetShowNum.
        wall.facade.SetShowNum(true);
        QCOMPARE(wall.facade.OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5, 1), QVariant()), 0);
        QCOMPARE(wall.facade.OpenWindow(0, StructScaleRect(0.25, 0.5, 0.75, 1, 1), QVariant()), 1);
        QCOMPARE(wall.Window(0, 0)->geometry(), QRect(0, 0, 250, 148));
        QCOMPARE(wall.Window(0, 1)->geometry(), QRect(125, 148, 250, 148));
        QVERIFY(wall.Window(0, 1)->TitleItem()->isVisible());

        // The wall grows: screens and windows follow.
        wall.facade.resize(2000, 1200);
        QCOMPARE(screen->geometry(), QRect(QPoint(1000, 0), QPoint(1999, 595)));
        QCOMPARE(wall.Window(0, 1)->geometry(), QRect(250, 298, 500, 298));
        // A wall without area keeps its screens without a negative size.
        wall.facade.resize(0, 0);
        QVERIFY(screen->width() >= 0 && screen->height() >= 0);
    }

    void drawingOpensOnlyBeyondTwoPixels()
    {
        DisplayWall wall(1, 1);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        QSignalSpy drawn(&wall.facade, &VogTVWallOperateWnd::SignalDrawAreaOpenWindow);
        QSignalSpy selected(&wall.facade, &VogTVWallOperateWnd::SignalScreenSelectedChanged);
        QWidget *area = wall.Screen(0)->viewport();
        Drag(area, QPoint(100, 100), QPoint(102, 150));
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(wall.facade.GetSelectedScreen(), 0);
        SyntheticMouse mouse(area);
        mouse.press(QPoint(100, 100));
        mouse.move(QPoint(200, 130));
        QVERIFY(wall.Screen(0)->DrawFrame()->isVisible());
        QCOMPARE(wall.Screen(0)->DrawFrame()->geometry(), QRect(QPoint(100, 100), QPoint(200, 130)));
        mouse.release(QPoint(103, 103));
        QVERIFY(wall.Screen(0)->DrawFrame()->isHidden());
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(drawn.at(0).at(0).toInt(), 0);
        QVERIFY(
            Same(drawn.at(0).at(1).value<StructScaleRect>(), StructScaleRect(0.1, 100.0 / 600, 0.103, 103.0 / 600, 1)));

        // The context menu of the free area is the screen's; that of a window is the window's event.
        wall.facade.OpenWindow(0, StructScaleRect(0.5, 0.5, 1, 1, 1), QVariant());
        QSignalSpy rightClick(&wall.facade, &VogTVWallOperateWnd::SignalScreenRightClick);
        QSignalSpy windowEvents(&wall.facade, &VogTVWallOperateWnd::SignalWindowEvent);
        QSignalSpy screenEvents(&wall.facade, &VogTVWallOperateWnd::SignalScreenEvent);
        QContextMenuEvent onArea(QContextMenuEvent::Mouse, QPoint(50, 50), area->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(area, &onArea);
        QCOMPARE(rightClick.count(), 1);
        QCOMPARE(rightClick.at(0).at(0).toInt(), 0);
        QContextMenuEvent onWindow(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(0, 0));
        QApplication::sendEvent(wall.Window(0, 0), &onWindow);
        QCOMPARE(rightClick.count(), 1);
        QCOMPARE(windowEvents.count(), 1);
        QCOMPARE(windowEvents.at(0).at(1).toInt(), 0);
        // A drag entering the free area is the screen's event.
        QMimeData mime;
        mime.setText("camera");
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        QCOMPARE(screenEvents.count(), 1);
    }

    void selfAdaptionAndMaximise()
    {
        DisplayWall wall(2, 2);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        QCOMPARE(wall.Screen(0)->RowSpan(), 2);
        wall.facade.OpenWindow(0, StructScaleRect(0.1, 0.1, 0.6, 0.6, 1), QVariant());
        wall.facade.OpenWindow(0, StructScaleRect(0, 0.5, 0.5, 1, 1), QVariant());
        VogTVWallDisplayWindow *window = wall.Window(0, 0);
        QSignalSpy geo(&wall.facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);

        window->SelfAdaptionButton()->click();
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 1, 1, 1)));
        QCOMPARE(window->SelfAdaptionButton()->toolTip(), QString("Restore"));
        window->SelfAdaptionButton()->click();
        QVERIFY2(Same(wall.Rect(0, 0), StructScaleRect(0.1, 0.1, 0.6, 0.6, 1)), Text(wall.Rect(0, 0)));
        QCOMPARE(window->SelfAdaptionButton()->toolTip(), QString("SelfAdaption"));
        QCOMPARE(geo.count(), 2);

        // A window on the monitor grid already stays as it is.
        VogTVWallDisplayWindow *onGrid = wall.Window(0, 1);
        onGrid->SelfAdaptionButton()->click();
        QVERIFY(Same(wall.Rect(0, 1), StructScaleRect(0, 0.5, 0.5, 1, 1)));
        QCOMPARE(onGrid->SelfAdaptionButton()->toolTip(), QString("SelfAdaption"));
        QCOMPARE(geo.count(), 2);

        // Maximised, a drag inside moves nothing and keeps the flag ...
        window->MaxButton()->click();
        QVERIFY(window->IsMaximised());
        QCOMPARE(window->MaxButton()->toolTip(), QString("Restore"));
        QCOMPARE(window->geometry(), QRect(0, 0, 1000, 600));
        Drag(window, QPoint(500, 300), QPoint(300, 200));
        QCOMPARE(window->geometry(), QRect(0, 0, 1000, 600));
        QVERIFY(window->IsMaximised());
        // ... a drag of its right edge shrinks it and clears the flag.
        Drag(window, QPoint(997, 300), QPoint(797, 300));
        QVERIFY(!window->IsMaximised());
        QCOMPARE(window->MaxButton()->toolTip(), QString("Max"));
        QVERIFY2(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 0.8, 1, 1)), Text(wall.Rect(0, 0)));

        // A double click fits an operable window as the button does and selects it.
        QSignalSpy selection(&wall.facade, &VogTVWallOperateWnd::SignalWindowSelectedChanged);
        SyntheticMouse(window).doubleClick(QPoint(100, 100));
        QVERIFY(window->IsFitted());
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 1, 1, 1)));
        QVERIFY(window->IsSelected());
        QVERIFY(selection.count() >= 1);
    }

    // Pulling every part of the frame far inwards stops at 50 x 25 pixels.
    void resizingKeepsTheMinimum()
    {
        DisplayWall wall(1, 1);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        const StructScaleRect start(0.2, 0.2, 0.6, 0.6, 1); // 400 x 240 at (200, 120)
        struct Grip
        {
            QPoint at; // inside the window
            QPoint pull; // how far the mouse goes
        };
        const QList<Grip> grips = {
            { QPoint(2, 120), QPoint(900, 0) }, // left edge
            { QPoint(2, 2), QPoint(900, 900) }, // top-left
            { QPoint(200, 2), QPoint(0, 900) }, // top edge
            { QPoint(397, 2), QPoint(-900, 900) }, // top-right
            { QPoint(397, 120), QPoint(-900, 0) }, // right edge
            { QPoint(397, 237), QPoint(-900, -900) }, // bottom-right
            { QPoint(200, 237), QPoint(0, -900) }, // bottom edge
            { QPoint(2, 237), QPoint(900, -900) }, // bottom-left
        };
        for (int i = 0; i < grips.size(); ++i) {
            const int index = wall.facade.OpenWindow(0, start, QVariant());
            VogTVWallDisplayWindow *window = wall.Window(0, index);
            Drag(window, grips[i].at, grips[i].at + grips[i].pull);
            const QSize size = window->size();
            QVERIFY2(size.width() >= 50 && size.height() >= 25 && (size.width() < 60 || size.height() < 35),
                qPrintable(QString("grip %1: %2 x %3").arg(i).arg(size.width()).arg(size.height())));
            // The new rectangle is stored at the release.
            QVERIFY(Same(wall.Rect(0, index),
                StructScaleRect(window->x() / 1000.0, window->y() / 600.0, (window->x() + size.width()) / 1000.0,
                    (window->y() + size.height()) / 600.0, 1)));
            wall.facade.CloseWindow(0, index);
        }
    }

    void twoWindowsMoveAgainstTheLeftEdge()
    {
        DisplayWall wall(1, 1);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        wall.facade.SetOperateMode(2);
        wall.facade.OpenWindow(0, StructScaleRect(0.1, 0.5, 0.3, 0.7, 1), QVariant()); // x 100
        wall.facade.OpenWindow(0, StructScaleRect(0.4, 0.1, 0.6, 0.3, 1), QVariant()); // x 400
        SyntheticMouse(wall.Window(0, 0)).press(QPoint(50, 50));
        SyntheticMouse(wall.Window(0, 0)).release(QPoint(50, 50));
        SyntheticMouse(wall.Window(0, 1)).press(QPoint(50, 50));
        SyntheticMouse(wall.Window(0, 1)).release(QPoint(50, 50));
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 0, 1 }));
        // Dragging the right one 600 pixels to the left: the left one stops at x = 0.
        Drag(wall.Window(0, 1), QPoint(50, 50), QPoint(-550, 60));
        QCOMPARE(wall.Window(0, 0)->x(), 0);
        QCOMPARE(wall.Window(0, 1)->x(), 300);
        QCOMPARE(wall.Window(0, 1)->y(), 70);
        QVERIFY2(Same(wall.Rect(0, 0), StructScaleRect(0, 310.0 / 600, 0.2, 430.0 / 600, 1)), Text(wall.Rect(0, 0)));
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 0, 1 }));
    }

    void selectionByOperateMode()
    {
        DisplayWall wall(1, 1);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        wall.facade.OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5, 1), QVariant());
        wall.facade.OpenWindow(0, StructScaleRect(0.5, 0.5, 1, 1, 1), QVariant());
        QSignalSpy changed(&wall.facade, &VogTVWallOperateWnd::SignalWindowSelectedChanged);
        QSignalSpy clicked(&wall.facade, &VogTVWallOperateWnd::SignalWindowClicked);
        QSignalSpy events(&wall.facade, &VogTVWallOperateWnd::SignalWindowEvent);
        const auto click = [&](int window, Qt::MouseButton button) {
            SyntheticMouse mouse(wall.Window(0, window));
            mouse.press(QPoint(40, 40), button);
            mouse.release(QPoint(40, 40), button);
        };

        // Mode 2: every click toggles.
        wall.facade.SetOperateMode(2);
        click(0, Qt::LeftButton);
        click(1, Qt::LeftButton);
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 0, 1 }));
        click(0, Qt::LeftButton);
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 1 }));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(clicked.count(), 0);

        // Mode 1 deselects at once; a click selects one window alone, a second click only reports it.
        wall.facade.SetOperateMode(1);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>());
        click(0, Qt::LeftButton);
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 0 }));
        QCOMPARE(changed.count(), 5);
        click(0, Qt::LeftButton);
        QCOMPARE(changed.count(), 5);
        QCOMPARE(clicked.count(), 1);
        // A right click on the selected window changes nothing and reports no click ...
        click(0, Qt::RightButton);
        QCOMPARE(changed.count(), 5);
        QCOMPARE(clicked.count(), 1);
        // ... on another one it selects that one.
        click(1, Qt::RightButton);
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 1 }));
        QCOMPARE(changed.count(), 6);
        // Presses and releases of operable windows are reported with their indices.
        QVERIFY(events.count() >= 12);
        QCOMPARE(events.last().at(1).toInt(), 1);

        // SelectWindow selects one alone and reports it; false deselects silently.
        wall.facade.SelectWindow(0, 0, true);
        QCOMPARE(wall.facade.GetSelectedWindows(), (QList<int> { 0 }));
        QCOMPARE(changed.count(), 7);
        wall.facade.SelectWindow(0, 0, false);
        QCOMPARE(wall.facade.GetUnselectedWindows(), (QList<int> { 0, 1 }));
        QCOMPARE(changed.count(), 7);

        // Closing a selected window reports the change.
        wall.facade.SelectWindow(0, 1, true);
        QVERIFY(wall.facade.CloseWindow(0, 1));
        QCOMPARE(changed.count(), 9);
        QCOMPARE(wall.facade.GetWindowCount(0), 1);
    }

    void volumeStateAndStacking()
    {
        DisplayWall wall(1, 1);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        for (int i = 0; i < 4; ++i)
            wall.facade.OpenWindow(0, StructScaleRect(0.1 * i, 0.1 * i, 0.5 + 0.1 * i, 0.5 + 0.1 * i, 1), QVariant());
        QToolButton *volume = wall.Window(0, 0)->VolumeButton();
        QCOMPARE(volume->objectName(), QString("pWindowVolumeOffBtn"));
        wall.facade.SetWindowAudio(0, 0, true);
        QVERIFY(wall.facade.GetWindowAudio(0, 0));
        QCOMPARE(volume->objectName(), QString("pWindowVolumeOnBtn"));
        QCOMPARE(volume->toolTip(), QString("Close Volume"));
        wall.facade.SetWindowAudio(0, 0, false);
        QCOMPARE(volume->objectName(), QString("pWindowVolumeOffBtn"));
        QCOMPARE(volume->toolTip(), QString("Open Volume"));

        // Stacking values 1..4, then window 0 goes from 1 to the top (5): the others come down.
        for (int i = 0; i < 4; ++i)
            QVERIFY(wall.facade.SetWindowZOrder(0, i, i + 1, true));
        QVERIFY(wall.facade.SetWindowZOrder(0, 0, 5, true));
        QList<int> z;
        for (int i = 0; i < 4; ++i)
            z << wall.facade.GetWindowZOrder(0, i);
        QCOMPARE(z, (QList<int> { 5, 1, 2, 3 }));
        QCOMPARE(wall.facade.GetTopZOrder(0), 5);
        const QList<QMdiSubWindow *> stacked = wall.Screen(0)->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stacked.last(), wall.Window(0, 0));
        QVERIFY(stacked.indexOf(wall.Window(0, 3)) > stacked.indexOf(wall.Window(0, 2)));
    }

    void videoAreaAndTexts()
    {
        DisplayWall wall(1, 1);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        wall.facade.OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5, 1), QVariant());
        VogTVWallDisplayWindow *window = wall.Window(0, 0);
        wall.facade.SetWindowText(0, 0, "Camera 1");
        QCOMPARE(window->toolTip(), QString("Camera 1"));
        const int handle = wall.facade.CreateWindowVideo(0, 0);
        QVERIFY(handle != 0);
        VogTVWallDisplayVideo *video = window->Video();
        QVERIFY(video);
        QVERIFY(!video->updatesEnabled());
        QCOMPARE(int(video->internalWinId()), handle);
        QCOMPARE(wall.facade.CreateWindowVideo(0, 0), handle);
        // Not selected: the area fills the window but its frame.
        QCOMPARE(video->geometry(), QRect(1, 2, 496, 296));
        wall.facade.SelectWindow(0, 0, true);
        QCOMPARE(video->geometry(), QRect(1, 22, 496, 276));
        wall.facade.SetWindowVideoUpdates(0, 0, true);
        QVERIFY(video->updatesEnabled());
        wall.facade.SetWindowVideoText(0, 0, "No signal");
        QCOMPARE(video->Text(), QString("No signal"));
        QPointer<VogTVWallDisplayVideo> gone = video;
        wall.facade.DestroyWindowVideo(0, 0);
        QVERIFY(gone.isNull());
        QVERIFY(!window->Video());
    }

    void zoomByTheWheel()
    {
        DisplayWall wall(2, 2);
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        VogTVWallDisplayWnd *view = wall.view;
        QWidget *area = wall.Screen(0)->viewport();
        // Real wheel events on a screen reach the wall and the facade zooms about the pointer.
        for (int width : { 1500, 2250, 3375 }) {
            SyntheticMouse(area).wheel(QPoint(0, 0), 120);
            QCOMPARE(view->width(), width);
            QCOMPARE(view->pos(), QPoint(0, 0));
        }
        QCOMPARE(view->height(), 2025);
        const QRectF visible = wall.facade.EagleEye()->Area();
        // The map keeps floats.
        QVERIFY(qAbs(visible.x()) < 1e-6 && qAbs(visible.y()) < 1e-6);
        QVERIFY(qAbs(visible.width() - 1000.0 / 3375) < 1e-6 && qAbs(visible.height() - 600.0 / 2025) < 1e-6);
        for (int i = 0; i < 10; ++i)
            SyntheticMouse(area).wheel(QPoint(0, 0), 120);
        QCOMPARE(view->size(), QSize(10000, 6000));
        for (int i = 0; i < 12; ++i)
            SyntheticMouse(area).wheel(QPoint(0, 0), -120);
        QCOMPARE(view->size(), QSize(1000, 600));

        // At the bottom-right corner the corner stays where it is.
        const QPoint corner(990, 590);
        SyntheticMouse(area).wheel(area->mapFrom(view, corner), 120);
        QCOMPARE(view->size(), QSize(1500, 900));
        const QPoint scaled(int(corner.x() * 1.5), int(corner.y() * 1.5));
        QVERIFY(qAbs(view->mapTo(&wall.facade, scaled).x() - corner.x()) <= 1);
        QVERIFY(qAbs(view->mapTo(&wall.facade, scaled).y() - corner.y()) <= 1);
        // The facade grows: the view keeps its zoom and still covers it.
        wall.facade.resize(2000, 1200);
        QCOMPARE(view->size(), QSize(3000, 1800));
        QVERIFY(view->x() <= 0 && view->x() + view->width() >= 2000);
    }

    void overviewMap()
    {
        DisplayWall wall(2, 2);
        VogTVWallDisplayEagleEye *map = wall.facade.EagleEye();
        QVERIFY(map && map->isVisible());
        QVERIFY(map->IsCollapsed());
        QCOMPARE(map->size(), QSize(20, 20));
        QCOMPARE(map->pos(), QPoint(980, 580));
        QSignalSpy area(map, &VogTVWallDisplayEagleEye::SignalAreaChanged);
        QSignalSpy located(map, &VogTVWallDisplayEagleEye::SignalLocated);

        SyntheticMouse(map).release(QPoint(2, 2)); // outside the corner triangle
        QVERIFY(map->IsCollapsed());
        SyntheticMouse(map).release(QPoint(15, 15));
        QVERIFY(!map->IsCollapsed());
        QCOMPARE(area.count(), 1);
        QCOMPARE(map->size(), QSize(192, 108));
        QCOMPARE(map->pos(), QPoint(808, 492));

        // Zoomed to twice the facade: a click at the map's centre shows the wall's middle.
        for (int i = 0; i < 2; ++i)
            SyntheticMouse(wall.view).wheel(QPoint(0, 0), 120);
        map->SetArea(0, 0, 0.5, 0.5);
        SyntheticMouse(map).release(QPoint(96, 54));
        QCOMPARE(located.count(), 1);
        QCOMPARE(located.at(0).at(0).toFloat(), 0.25f);
        QCOMPARE(located.at(0).at(1).toFloat(), 0.25f);
        QCOMPARE(wall.view->pos(), QPoint(-562, -337)); // a quarter of 2250 x 1350, rounded up
        QCOMPARE(map->Area().x(), 0.25);

        // A drag into the shrink corner collapses it once.
        SyntheticMouse mouse(map);
        mouse.press(QPoint(40, 40));
        mouse.move(QPoint(100, 60));
        mouse.move(QPoint(188, 104));
        QVERIFY(map->IsCollapsed());
        mouse.move(QPoint(15, 15)); // collapsed: moves do nothing
        mouse.release(QPoint(3, 3)); // outside the expand corner
        QVERIFY(map->IsCollapsed());
        QCOMPARE(area.count(), 2);
        QCOMPARE(map->pos(), QPoint(980, 580));

        // Back to mode 0: the view and its map go.
        QPointer<VogTVWallDisplayWnd> view = wall.view;
        QPointer<VogTVWallDisplayEagleEye> gone = map;
        wall.facade.SetViewMode(0);
        QVERIFY(view.isNull() && gone.isNull());
        QVERIFY(wall.facade.NormalView());
    }

    void onScreenLabels()
    {
        DisplayWall wall(1, 1, QSize(1920, 1080));
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        VogTVWallDisplayScreen *screen = wall.Screen(0);
        QCOMPARE(screen->size(), QSize(1920, 1080));
        const auto item = [](int speed, const char *font, const QByteArray &text) {
            WallScreenOsdItem osd;
            osd.right = 4096;
            osd.bottom = 1024;
            osd.speed = static_cast<unsigned char>(speed);
            osd.fontSize = 50;
            osd.alignment = 1;
            osd.text = text;
            osd.fontName = font;
            osd.textRed = 10;
            osd.textGreen = 0;
            osd.textBlue = 0;
            osd.backRed = 0;
            osd.backGreen = 0;
            osd.backBlue = 200;
            return osd;
        };
        QList<WallScreenOsdItem> items;
        items << item(3, "simKai", "rolling") << item(0, "simHei", "two\r\nlines") << item(0, "other", "one");
        // Ten more static ones: the screen has eight labels of a kind.
        for (int i = 0; i < 10; ++i)
            items << item(0, "other", QByteArray::number(i));
        QVERIFY(wall.facade.SetScreenOSD(0, items));

        QLabel *first = screen->StaticLabel(0);
        QVERIFY(first->isVisible());
        QCOMPARE(first->geometry(), QRect(0, 0, 960, 140));
        QCOMPARE(first->text(), QString("two\r\nlines"));
        QVERIFY(first->styleSheet().contains("font-size: 33px"));
        QVERIFY(first->styleSheet().contains("color: rgb(10, 0, 0)"));
        QVERIFY(first->styleSheet().contains("background-color: rgb(0, 0, 200)"));
        QVERIFY(first->font().bold());
        QCOMPARE(first->alignment(), Qt::AlignCenter);
        QCOMPARE(screen->StaticLabel(1)->objectName(), QString("SongStyle"));
        QCOMPARE(screen->StaticLabel(7)->text(), QString("5"));
        QOSDShowLabel *rolling = screen->RollingLabel(0);
        QVERIFY(rolling->isVisible());
        QCOMPARE(rolling->objectName(), QString("KaiStyle"));
        QCOMPARE(rolling->Speed(), 3);
        QVERIFY(rolling->TimerId() != 0);
        QVERIFY(rolling->styleSheet().contains("font-size: 67px"));
        QVERIFY(screen->RollingLabel(1)->isHidden());

        // While the labels are on, the mouse leaves the windows alone.
        wall.facade.OpenWindow(0, StructScaleRect(0.5, 0.5, 0.75, 0.75, 1), QVariant());
        QVERIFY(wall.facade.SetScreenColor(0, Qt::black, true));
        const QRect before = wall.Window(0, 0)->geometry();
        Drag(wall.Window(0, 0), QPoint(100, 100), QPoint(300, 300));
        QCOMPARE(wall.Window(0, 0)->geometry(), before);
        QVERIFY(!wall.Window(0, 0)->IsSelected());
        // Off: all sixteen labels hide, and stay hidden when the screen changes size.
        QVERIFY(wall.facade.SetScreenColor(0, Qt::black, false));
        for (int i = 0; i < 8; ++i)
            QVERIFY(screen->StaticLabel(i)->isHidden() && screen->RollingLabel(i)->isHidden());
        QCOMPARE(rolling->TimerId(), 0);
        wall.facade.resize(1280, 720);
        QVERIFY(first->isHidden());
        // And the windows move again.
        const QPoint start = wall.Window(0, 0)->pos();
        Drag(wall.Window(0, 0), QPoint(100, 100), QPoint(200, 150));
        QCOMPARE(wall.Window(0, 0)->pos(), start + QPoint(100, 50));
    }

    // A resize (or a zoom, which resizes the screens) fits a rolling label to its new size without
    // starting its scroll over: the tick due next stays due, the offset stays.
    void aResizeKeepsTheRollingLabelGoing()
    {
        DisplayWall wall(1, 1, QSize(1920, 1080));
        wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        VogTVWallDisplayScreen *screen = wall.Screen(0);
        WallScreenOsdItem osd;
        osd.right = 4096;
        osd.bottom = 1024;
        osd.speed = 1; // a tick every 42 ms
        osd.fontSize = 50;
        osd.direction = 1;
        osd.text = "rolling";
        osd.fontName = "other";
        QVERIFY(wall.facade.SetScreenOSD(0, { osd }));
        QOSDShowLabel *rolling = screen->RollingLabel(0);
        QVERIFY(rolling->TimerId() != 0);
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        const auto dueIn = [&] { return dispatcher->remainingTime(rolling->TimerId()); };
        QElapsedTimer waited;
        waited.start();
        while (!(dueIn() >= 0 && dueIn() <= 15) && waited.elapsed() < 3000)
            QTest::qWait(1);
        QVERIFY(dueIn() >= 0 && dueIn() <= 15);
        const int offset = rolling->ScrollOffset();
        const int width = rolling->width();
        screen->resize(screen->width() / 2, screen->height() / 2);
        QCOMPARE(rolling->width(), width / 2);
        QVERIFY2(dueIn() <= 15, qPrintable(QString::number(dueIn())));
        QCOMPARE(rolling->ScrollOffset(), offset);
        QCOMPARE(rolling->Speed(), 1);
    }

    void rollingLabelScrolls()
    {
        QWidget host;
        host.resize(300, 40);
        QOSDShowLabel label(&host, 3);
        label.setGeometry(0, 0, 300, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(label.Index(), 3);
        label.SetContent("abc", Qt::white, Qt::black, 3, 0, 1);
        // A short text is filled with spaces out to the label.
        QVERIFY(label.DisplayText().startsWith("abc "));
        const int width = label.fontMetrics().horizontalAdvance(label.DisplayText());
        QVERIFY(width >= 300 - label.fontMetrics().horizontalAdvance(' '));
        QVERIFY(label.TimerId() != 0);
        for (int tick = 1; tick < width; ++tick) {
            QTimerEvent event(label.TimerId());
            QCoreApplication::sendEvent(&label, &event);
        }
        QCOMPARE(label.ScrollOffset(), width - 1);
        QTimerEvent last(label.TimerId());
        QCoreApplication::sendEvent(&label, &last);
        QCOMPARE(label.ScrollOffset(), 0);
        // Speed 3 ticks every 15 ms: a few real ticks move it.
        QTRY_VERIFY_WITH_TIMEOUT(label.ScrollOffset() >= 3, 2000);
        label.hide();
        QCOMPARE(label.TimerId(), 0);
        label.show();
        QVERIFY(label.TimerId() != 0);
        // Speed 0 stands still at offset 0.
        label.SetContent("abc", Qt::white, Qt::black, 0, 0, 1);
        QCOMPARE(label.TimerId(), 0);
        QCOMPARE(label.ScrollOffset(), 0);
        // A text of thousands of lines keeps twenty.
        QString many;
        for (int i = 0; i < 3000; ++i)
            many += "line\r\n";
        label.SetContent(many, Qt::white, Qt::black, 1, 1, 0);
        QCOMPARE(label.DisplayText().count('\n'), 19);
        QImage image(label.size(), QImage::Format_ARGB32);
        label.render(&image);
    }
};

QTEST_MAIN(TestWallDisplay)
#include "test_wall_display.moc"
