// The wall view facade over its graphics view, on the offscreen platform with the shipped skin:
// the facade's defaults and forwarding, screens and windows through the facade, and the user's
// gestures as synthetic mouse events on the real view (drawing, double clicks, dragging groups,
// resizing by a corner, rubber bands, context menus, the wheel and the overview map).

#include "ScaleRectChecks.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"

#include "TV-Matrix/wallview/VogTVWallNormalEagleEye.h"
#include "TV-Matrix/wallview/VogTVWallNormalScene.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalTitleItem.h"
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TV-Matrix/wallview/VogTVWallOperateWnd.h"
#include "TV-Matrix/wallview/WallViewGeometry.h"
#include "VogGUI/VogGlobal.h"
#include "vbl/Sim.h"

#include <QContextMenuEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneEvent>
#include <QImage>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using namespace UICommonMdl;
using VogGUI::StructScaleRect;

namespace {

// Turns an index list into text such as "0,1", so that the table in facadeDefaults() can compare
// it like the other results. An empty list gives an empty text.
QString Join(const QList<int> &list)
{
    QStringList parts;
    for (int value : list)
        parts << QString::number(value);
    return parts.join(',');
}

// Event types the facade reported for one window, in order, but the hover moves the scene makes
// of every press and release.
QList<int> EventTypes(const QList<QPair<int, int>> &events, int window)
{
    QList<int> types;
    for (const auto &event : events) {
        if (event.first == window && event.second != QEvent::GraphicsSceneHoverMove)
            types << event.second;
    }
    return types;
}

// A shown facade of 800 x 600 in mode 0: the scene is the viewport, so view and scene points are one.
struct Wall
{
    // The order matters: a facade without a view still answers GetRows() with 0 after SetRowCol(),
    // so the view mode comes before the grid. The size is set first so that 800 x 600 is the base
    // of the pixel values in the tests.
    Wall(int rows, int cols)
    {
        facade.resize(800, 600);
        facade.SetViewMode(0);
        facade.SetRowCol(rows, cols);
        facade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&facade));
        view = facade.NormalView();
        QObject::connect(
            &facade, &VogTVWallOperateWnd::SignalWindowEvent, &facade, [this](int, int window, QEvent *event) {
                // Only the window index and the type are kept. The event belongs to its sender and
                // may be gone after the signal, and dropping the screen index is enough where a
                // test reads the events of one screen.
                events.append({ window, int(event->type()) });
            });
    }

    QWidget *Viewport() const { return view->viewport(); }
    // Neither index is checked here, so a caller must have added the screen and the window first.
    VogTVWallNormalWindow *Window(int screen, int window) const { return view->Screen(screen)->Window(window); }
    // Where a point of an item lies in the viewport.
    QPoint At(const QGraphicsItem *item, const QPointF &local) const
    {
        // Goes from the item over the scene to the viewport, so the result also holds for a zoomed
        // view. With a window at (80, 60) the local point (100, 150) becomes (180, 210).
        return view->mapFromScene(item->mapToScene(local));
    }
    // The edges are fractions of the screen and not of the wall. On the 400 x 300 screen, a left
    // edge at pixel 40 reads 0.1. A window that does not exist leaves the rectangle as
    // constructed.
    StructScaleRect Rect(int screen, int window) const
    {
        StructScaleRect rect;
        facade.GetWindowRect(screen, window, rect);
        return rect;
    }

    VogTVWallOperateWnd facade;
    // Owned by the facade. It is set once in the constructor and points to a deleted view after a
    // switch to mode 1, so code after such a switch asks the facade again.
    VogTVWallNormalWnd *view = nullptr;
    QList<QPair<int, int>> events;
};

} // namespace

// Most tests build their own Wall, so selection, zoom and windows start fresh in each. What they
// share is the skin folder. The helpers use Qt's checks, and a failed check there leaves the
// helper but not the test that called it.
class TestWallView : public QObject
{
    Q_OBJECT

private:
    // Holds the installed skin from initTestCase() to cleanupTestCase(), so the pictures can be
    // loaded in any test in between.
    std::unique_ptr<TempProgramFolder> m_folder;

    // Two 80 x 60 windows side by side at (40, 90) and (200, 90) on the top-left screen, in
    // multi-selection.
    static void TwoWindowsSideBySide(Wall &wall, int secondOperable)
    {
        TopLeftScreenWithWindows(
            wall, { StructScaleRect(0.1, 0.3, 0.3, 0.5, 1), StructScaleRect(0.5, 0.3, 0.7, 0.5, secondOperable) });
        // Mode 2 is multi-selection and mode 1 single selection. It is set after the windows are
        // open, so both start from the same state as in the other tests.
        wall.facade.SetOperateMode(2);
    }

    // A 2 x 2 wall with its top-left screen (400 x 300 at the origin) and windows on it.
    static void TopLeftScreenWithWindows(Wall &wall, const QList<StructScaleRect> &windows)
    {
        // Half the wall in both directions is one cell of the 2 x 2 grid: 0.5 * 800 = 400 and 0.5
        // * 600 = 300. The pixel positions in the gesture tests are computed from this size.
        QCOMPARE(wall.facade.AddScreen(StructScaleRect(0, 0, 0.5, 0.5, 1)), 0);
        for (const StructScaleRect &rect : windows)
            QVERIFY(wall.facade.OpenWindow(0, rect, QVariant()) >= 0);
        QCOMPARE(wall.view->Screen(0)->geometry(), QRectF(0, 0, 400, 300));
    }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        QVERIFY(m_folder->installSkin(QStringLiteral(NIMBREL_SHIPPED_SKIN)));
        VogGUI::SetSkinVersion(QStringLiteral("NimbrelBase"));
        // A signal spy stores arguments as variants, so the rectangle type has to be registered
        // before a spy can record it from a signal.
        qRegisterMetaType<StructScaleRect>();
    }

    void cleanupTestCase() { m_folder.reset(); }

    // Before a view mode, and in modes without a view, every operation gives its default; once
    // mode 0 runs, a missing screen or window gives the graphics view's answer.
    void facadeDefaults()
    {
        // One row per operation. The results are compared as text so that numbers, flags and lists
        // fit in the same table, each with its answer without a view and its answer in mode 0.
        struct Check
        {
            const char *name;
            std::function<QString(VogTVWallOperateWnd &)> call;
            QString noView;
            QString missingInMode0;
        };
        const StructScaleRect whole(0, 0, 1, 1, 1);
        // The rows run in this order on one facade, and some depend on it. In mode 0 AddScreen
        // creates screen 0, so GetScreenCount then gives 1; after RemoveAllScreens,
        // CreateWindowVideo and SetScreenColor find no screen again.
        const QList<Check> checks = {
            { "GetRows", [](VogTVWallOperateWnd &f) { return QString::number(f.GetRows()); }, "0", "1" },
            { "GetViewRect",
                [](VogTVWallOperateWnd &f) { return QString(f.GetViewRect().isEmpty() ? "empty" : "set"); }, "empty",
                "set" },
            { "AddScreen", [&](VogTVWallOperateWnd &f) { return QString::number(f.AddScreen(StructScaleRect())); },
                "-1", "0" },
            { "GetScreenCount", [](VogTVWallOperateWnd &f) { return QString::number(f.GetScreenCount()); }, "0", "1" },
            { "GetScreenIndex", [](VogTVWallOperateWnd &f) { return QString::number(f.GetScreenIndex(42)); }, "0",
                "0" },
            { "GetScreenData",
                [](VogTVWallOperateWnd &f) { return QString(f.GetScreenData(7).isValid() ? "valid" : "invalid"); },
                "invalid", "invalid" },
            { "GetScreenRect",
                [](VogTVWallOperateWnd &f) {
                    StructScaleRect r;
                    return QString(f.GetScreenRect(7, r) ? "true" : "false");
                },
                "false", "false" },
            { "SetScreenTitle",
                [](VogTVWallOperateWnd &f) { return QString(f.SetScreenTitle(7, "x") ? "true" : "false"); }, "false",
                "false" },
            { "GetSelectedScreen", [](VogTVWallOperateWnd &f) { return QString::number(f.GetSelectedScreen()); }, "-1",
                "-1" },
            { "IsScreenOperable",
                [](VogTVWallOperateWnd &f) { return QString(f.IsScreenOperable(7) ? "true" : "false"); }, "true",
                "false" },
            { "IsFusedScreen", [](VogTVWallOperateWnd &f) { return QString(f.IsFusedScreen(0) ? "true" : "false"); },
                "false", "false" },
            { "OpenWindow", [&](VogTVWallOperateWnd &f) { return QString::number(f.OpenWindow(7, whole, 1)); }, "-1",
                "-1" },
            { "CloseWindow", [](VogTVWallOperateWnd &f) { return QString(f.CloseWindow(0, 3) ? "true" : "false"); },
                "false", "false" },
            { "GetWindowCount", [](VogTVWallOperateWnd &f) { return QString::number(f.GetWindowCount(7)); }, "0", "0" },
            { "GetWindows", [](VogTVWallOperateWnd &f) { return Join(f.GetWindows(7)); }, "", "" },
            { "GetSelectedWindows", [](VogTVWallOperateWnd &f) { return Join(f.GetSelectedWindows()); }, "", "" },
            { "GetPrecision", [](VogTVWallOperateWnd &f) { return QString::number(f.GetPrecision()); }, "0", "0.002" },
            { "SetWindowRect",
                [&](VogTVWallOperateWnd &f) { return QString(f.SetWindowRect(0, 3, whole) ? "true" : "false"); },
                "false", "false" },
            { "SetWindowZOrder",
                [](VogTVWallOperateWnd &f) { return QString(f.SetWindowZOrder(0, 3, 5, true) ? "true" : "false"); },
                "false", "false" },
            { "GetWindowZOrder", [](VogTVWallOperateWnd &f) { return QString::number(f.GetWindowZOrder(0, 3)); }, "0",
                "-1" },
            { "GetTopZOrder", [](VogTVWallOperateWnd &f) { return QString::number(f.GetTopZOrder(7)); }, "0", "1" },
            { "GetWindowAudio",
                [](VogTVWallOperateWnd &f) { return QString(f.GetWindowAudio(0, 3) ? "true" : "false"); }, "false",
                "false" },
            { "GetOperateMode", [](VogTVWallOperateWnd &f) { return QString::number(f.GetOperateMode()); }, "0", "1" },
            { "RemoveAllScreens",
                [](VogTVWallOperateWnd &f) { return QString(f.RemoveAllScreens() ? "true" : "false"); }, "false",
                "true" },
            { "CreateWindowVideo", [](VogTVWallOperateWnd &f) { return QString::number(f.CreateWindowVideo(0, 0)); },
                "0", "0" },
            { "SetScreenColor",
                [](VogTVWallOperateWnd &f) { return QString(f.SetScreenColor(0, Qt::red, true) ? "true" : "false"); },
                "false", "false" },
        };
        // Runs before the table on a facade without a view. The table then shows that nothing was
        // remembered: GetRows is still 0 after SetRowCol(2, 2), and GetOperateMode is 0 after two
        // changes of mode.
        const auto poke = [](VogTVWallOperateWnd &f) {
            // The operations without a result must not fail either.
            f.SetRowCol(2, 2);
            f.SetShowNum(true);
            f.SelectScreen(0);
            f.SelectWindow(0, 0, true);
            f.SetWindowText(0, 0, "x");
            f.SetWindowAudio(0, 0, true);
            f.CloseScreenWindows(0);
            f.CloseAllWindows();
            f.SetOperateMode(2);
            f.SetOperateMode(1);
            f.ResetZoom();
            f.SetAudioEnabled(false);
            f.resize(321, 123);
        };

        // -1 stands for a facade whose mode was not set at all, 5 for a mode that has no view.
        // Both have to give the same defaults.
        for (int mode : { -1, 5 }) {
            VogTVWallOperateWnd facade;
            // A resize before the first SetViewMode is harmless.
            facade.resize(640, 480);
            if (mode >= 0)
                facade.SetViewMode(mode);
            QVERIFY(!facade.NormalView());
            poke(facade);
            for (const Check &check : checks) {
                const QString result = check.call(facade);
                QVERIFY2(
                    result == check.noView, qPrintable(QString("mode %1, %2: %3").arg(mode).arg(check.name, result)));
            }
        }

        VogTVWallOperateWnd facade;
        facade.SetViewMode(0);
        QVERIFY(facade.NormalView());
        QCOMPARE(facade.GetScreenCount(), 0);
        QCOMPARE(facade.GetSelectedScreen(), -1);
        // The size changes after the view was made and before the facade is shown. The geometry
        // check below proves that the view follows its facade.
        facade.resize(640, 480);
        facade.show();
        QVERIFY(QTest::qWaitForWindowExposed(&facade));
        QCOMPARE(facade.NormalView()->geometry(), QRect(0, 0, 640, 480));
        // A 1 x 1 grid is what the table's mode 0 column assumes: GetRows gives 1 there, and
        // AddScreen succeeds with index 0.
        facade.SetRowCol(1, 1);
        for (const Check &check : checks) {
            const QString result = check.call(facade);
            QVERIFY2(result == check.missingInMode0, qPrintable(QString("mode 0, %1: %2").arg(check.name, result)));
        }
    }

    void facadeForwardsAndSwitchesViews()
    {
        Wall wall(1, 1);
        VogTVWallOperateWnd &facade = wall.facade;
        // Index, id and data of a screen are three things: this one has index 0, id 17 and the
        // data "screen-id". GetScreenIDs() returns ids, while GetScreenData() takes an index.
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1), QIcon(), "ignored", 17, "screen-id"), 0);
        QCOMPARE(facade.GetScreenData(0), QVariant("screen-id"));
        QCOMPARE(facade.GetScreenIDs(), QList<int> { 17 });
        const int window = facade.OpenWindow(0, StructScaleRect(0.1, 0.1, 0.5, 0.5, 1), 99);
        QCOMPARE(facade.GetWindowData(0, window), QVariant(99));

        // The stacking flag changes nothing in mode 0; the stacking value reads back truncated.
        QVERIFY(facade.SetWindowZOrder(0, window, 4, true));
        QCOMPARE(facade.GetWindowZOrder(0, window), 4);
        QVERIFY(facade.SetWindowZOrder(0, window, 4, false));
        QCOMPARE(facade.GetTopZOrder(0), 4);
        // The fraction is given to the view itself. The facade answers 3, not 4, so the value is
        // cut and not rounded, and since it was 4 before, the 3 also shows that the change
        // arrived.
        QVERIFY(wall.view->SetWindowZOrder(0, window, 3.7));
        QCOMPARE(facade.GetWindowZOrder(0, window), 3);

        // The view's signals are the facade's.
        QSignalSpy closed(&facade, &VogTVWallOperateWnd::SignalWindowCloseBtnClicked);
        // The window's signal has no arguments. On the way through the view to the facade the
        // screen and window indexes are added, which the checks below read.
        emit wall.Window(0, window)->SignalCloseBtnClicked();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toInt(), 0);
        QCOMPARE(closed.at(0).at(1).toInt(), window);

        // Mode 1 drops the graphics view with its screens; mode 0 again starts a new, empty one.
        QPointer<VogTVWallNormalWnd> first = wall.view;
        facade.SetViewMode(1);
        QVERIFY(first.isNull());
        QVERIFY(facade.DisplayView());
        QCOMPARE(facade.GetScreenCount(), 0);
        facade.SetViewMode(0);
        QVERIFY(facade.NormalView());
        QCOMPARE(facade.GetScreenCount(), 0);
        // The new view was made long after the facade got its size and was shown. It therefore has
        // to take over the size and become visible without a resize or show event from outside.
        QCOMPARE(facade.NormalView()->geometry(), QRect(0, 0, 800, 600));
        QVERIFY(facade.NormalView()->isVisible());
        // Any other mode keeps the view but answers with defaults; mode 0 finds it again.
        facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        facade.SetViewMode(5);
        QCOMPARE(facade.GetScreenCount(), 0);
        facade.SetViewMode(0);
        QCOMPARE(facade.GetScreenCount(), 1);
    }

    void windowTextLinesAreElidedEachOnItsOwn()
    {
        // A bound window reads name, channel and stream on three lines: a width that holds the
        // longest line shows them whole, a narrower one cuts only the lines that do not fit.
        const QFontMetrics metrics(QFont {});
        const QString text = QStringLiteral("Entrance camera\nChannel 1\nMain Stream");
        // The four extra pixels keep the longest line from being cut by a rounding difference. The
        // text must then come back unchanged, line breaks included.
        const int wide = metrics.horizontalAdvance(QStringLiteral("Entrance camera")) + 4;
        QCOMPARE(ElidedLines(metrics, text, wide), text);
        // "Main Stream" sets the width here, with two pixels to spare. "Entrance camera" no longer
        // fits and "Channel 1" is shorter, so exactly one of the three lines is cut.
        const QStringList narrow
            = ElidedLines(metrics, text, metrics.horizontalAdvance(QStringLiteral("Main Stream")) + 2).split('\n');
        // The number of lines is checked before they are read by index, and it shows that cutting
        // a line does not swallow its line break.
        QCOMPARE(narrow.size(), 3);
        // U+2026 is the single ellipsis character that Qt puts at the end of a cut text.
        QVERIFY(narrow[0].endsWith(QChar(0x2026)));
        QCOMPARE(narrow[1], QStringLiteral("Channel 1"));
        QCOMPARE(narrow[2], QStringLiteral("Main Stream"));
    }

    void screensLabelsAndLookups()
    {
        Wall wall(1, 1);
        VogTVWallOperateWnd &facade = wall.facade;
        // The default 1 x 1 grid: the whole wall is one screen of one cell.
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        QCOMPARE(wall.view->Screen(0)->GetRowSpan(), 1);
        QCOMPARE(wall.view->Screen(0)->GetColSpan(), 1);
        QVERIFY(!facade.IsFusedScreen(0));
        QVERIFY(facade.RemoveAllScreens());

        // Three columns and two rows. The first screen is 2/3 wide and full height, so it covers 2
        // x 2 cells and counts as fused. The other two cover one cell each in the last column.
        facade.SetRowCol(2, 3);
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 2.0 / 3, 1, 1), QIcon(), "", 5, QVariant()), 0);
        QCOMPARE(facade.AddScreen(StructScaleRect(2.0 / 3, 0, 1, 0.5, 0), QIcon(), "", 6, QVariant()), 1);
        QCOMPARE(facade.AddScreen(StructScaleRect(2.0 / 3, 0.5, 1, 1, 1), QIcon(), "", 7, QVariant()), 2);
        QVERIFY(facade.IsFusedScreen(0));
        QVERIFY(!facade.IsFusedScreen(1));
        QVERIFY(!facade.IsScreenOperable(1));
        QCOMPARE(facade.GetScreenIndex(7), 2);
        // An unknown id gives 0, which is also the index of the first screen. A caller cannot tell
        // the two cases apart by the result.
        QCOMPARE(facade.GetScreenIndex(8), 0);
        QStringList labels;
        for (int screen = 0; screen < facade.GetScreenCount(); ++screen)
            labels << wall.view->Screen(screen)->GetText();
        QCOMPARE(labels, QStringList({ "Screen 1", "Screen 2", "Screen 3" }));
        // A screen without windows answers 0, a screen that does not exist answers 1.
        QCOMPARE(facade.GetTopZOrder(0), 0);
        QCOMPARE(facade.GetTopZOrder(3), 1);

        // The screen last reported as selected is remembered across a reload.
        QSignalSpy selected(&facade, &VogTVWallOperateWnd::SignalScreenSelectedChanged);
        facade.SelectScreen(1);
        QCOMPARE(facade.GetSelectedScreen(), 1);
        QCOMPARE(selected.count(), 1);
        QVERIFY(facade.RemoveAllScreens());
        // The reload builds two screens where there were three. The remembered selection is an
        // index, so it still fits the new screen 1.
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 0.5, 1, 1)), 0);
        QCOMPARE(facade.AddScreen(StructScaleRect(0.5, 0, 1, 1, 1)), 1);
        QCOMPARE(wall.view->Screen(0)->GetText(), QString("Screen 1"));
        QCOMPARE(wall.view->Screen(1)->GetText(), QString("Screen 2"));
        facade.SelectScreen(1);
        // Screen 1 was the last one reported, before the reload, so selecting it again sends
        // nothing. Selecting screen 0 is a change and brings the count to 2.
        QCOMPARE(selected.count(), 1);
        facade.SelectScreen(0);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.last().at(0).toInt(), 0);
    }

    void screensNeedAGrid_data()
    {
        // Zero and negative numbers are both tried, and zero also in one direction at a time, so
        // that a check of just rows or just columns would be noticed.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("no rows") << 0 << 2;
        QTest::newRow("no columns") << 2 << 0;
        QTest::newRow("negative") << -1 << -3;
    }

    void screensNeedAGrid()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        Wall wall(rows, cols);
        QStringList lines;
        // The capture surrounds the one call under test. It refers to a local list, so it is taken
        // off again before the first check, which could leave the function early.
        vbl::sim::SetLogCapture(
            [&lines](const vbl::sim::LogLine &line) { lines << QString::fromStdString(line.text); });
        const int added = wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1));
        vbl::sim::SetLogCapture(nullptr);
        QCOMPARE(added, -1);
        QCOMPARE(wall.facade.GetScreenCount(), 0);
        // The whole list is compared, so exactly one line may be logged for the refused screen,
        // with the numbers that were passed to SetRowCol().
        QCOMPARE(lines,
            QStringList(
                QString("---VogGUI--- VogTVWallNormalWnd::AddScreen: iRows = %1, iCols = %2").arg(rows).arg(cols)));
        // Painting a wall without a grid draws no lines and divides by nothing.
        QImage image(wall.Viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        wall.Viewport()->render(&image);
    }

    void windowsOpenAndCloseInOrder()
    {
        Wall wall(1, 1);
        VogTVWallOperateWnd &facade = wall.facade;
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        for (const char *id : { "a", "b", "c" })
            facade.OpenWindow(0, StructScaleRect(0.1, 0.1, 0.3, 0.3, 1), id);
        // Each new window goes on top of the ones before it: the stacking values of the three are
        // 1, 2 and 3.
        QCOMPARE(facade.GetWindowZOrder(0, 2), 3);
        // Index 3 is one past the last window. The call is refused and the count stays as it was.
        QVERIFY(!facade.CloseWindow(0, 3));
        QCOMPARE(facade.GetWindowCount(0), 3);
        // Window 0 is selected before the spy starts, so the one signal counted below comes from
        // closing it: the selection changes when the selected window goes away.
        facade.SelectWindow(0, 0, false);
        QSignalSpy selection(&facade, &VogTVWallOperateWnd::SignalWindowSelectedChanged);
        QVERIFY(facade.CloseWindow(0, 0));
        QCOMPARE(selection.count(), 1);
        // The later windows move up: b and c now have indexes 0 and 1. Their titles are numbered
        // anew with them, so an index kept from before the close points to another window.
        QCOMPARE(facade.GetWindowDataList(0), QList<QVariant>({ "b", "c" }));
        QCOMPARE(wall.Window(0, 0)->GetTitle(), QString("Window 1"));
        QCOMPARE(wall.Window(0, 1)->GetTitle(), QString("Window 2"));
        QCOMPARE(facade.GetWindows(0), QList<int>({ 0, 1 }));
    }

    void windowRectanglesAndStates()
    {
        Wall wall(2, 2);
        VogTVWallOperateWnd &facade = wall.facade;
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        const StructScaleRect start(0.1, 0.1, 0.4, 0.6, 1);
        QCOMPARE(facade.OpenWindow(0, start, QVariant()), 0);
        // Fractions times the 800 x 600 screen: 0.1 * 800 = 80, 0.1 * 600 = 60, a width of 0.3 *
        // 800 = 240 and a height of 0.5 * 600 = 300.
        QCOMPARE(wall.Window(0, 0)->geometry(), QRectF(80, 60, 240, 300));
        QSignalSpy geo(&facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);

        // A change within the tolerance on every edge is none.
        QVERIFY(facade.SetWindowRect(0, 0, StructScaleRect(0.101, 0.101, 0.401, 0.601, 1)));
        QCOMPARE(geo.count(), 0);
        QVERIFY(Same(wall.Rect(0, 0), start));

        // Maximise, then restore: back where it was, reported both times.
        VogTVWallNormalWindow *window = wall.Window(0, 0);
        // The window remembers its rectangle here so that Restore() can bring it back. Both steps
        // change the geometry, hence the two signals below.
        window->Maximize();
        QVERIFY(window->IsMaximized());
        QCOMPARE(window->MaxButton()->toolTip(), QString("Restore"));
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 1, 1, 1)));
        window->Restore();
        QCOMPARE(geo.count(), 2);
        QVERIFY(Same(wall.Rect(0, 0), start));
        QCOMPARE(window->MaxButton()->toolTip(), QString("Max"));

        // A rectangle from outside ends the maximised and the fitted state.
        window->Maximize();
        QVERIFY(facade.SetWindowRect(0, 0, start));
        QVERIFY(!window->IsMaximized());
        // On the 2 x 2 grid the window spans 0.1 to 0.4 across, which lies in the left column, and
        // 0.1 to 0.6 down, which touches both rows. It grows to the cells it touches: 0 to 0.5
        // across and 0 to 1 down.
        window->FitToCells();
        QVERIFY(window->IsFitted());
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 0.5, 1, 1)));
        QVERIFY(facade.SetWindowRect(0, 0, StructScaleRect(0.2, 0.2, 0.3, 0.3, 1)));
        QVERIFY(!window->IsFitted());

        // A window opened over the whole screen and "maximised" has nothing smaller to go back to:
        // it stays whole instead of shrinking to nothing.
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(0, 0, 1, 1, 1), QVariant()), 1);
        wall.Window(0, 1)->Maximize();
        wall.Window(0, 1)->Restore();
        QVERIFY2(Same(wall.Rect(0, 1), StructScaleRect(0, 0, 1, 1, 1)), Text(wall.Rect(0, 1)));

        // The window's operable flag follows its screen, not the rectangles applied to it.
        QVERIFY(facade.SetWindowRect(0, 0, StructScaleRect(0.3, 0.3, 0.6, 0.6, 0)));
        QCOMPARE(wall.Rect(0, 0).iOperable, 1);
        facade.SetScreenOperable(0, false);
        QCOMPARE(wall.Rect(0, 0).iOperable, 0);
        QVERIFY(!facade.IsScreenOperable(0));

        // Audio: the picture and the tip follow the state on a window with a volume button; a
        // window without one (no audio on the wall, or locked) keeps the state alone.
        QGraphicsPixmapItem *volume = window->VolumeButton();
        // The button exists from the start but is hidden while the window has no sound to control.
        QVERIFY(volume && !volume->isVisible());
        const QImage off = volume->pixmap().toImage();
        facade.SetWindowAudio(0, 0, true);
        QVERIFY(facade.GetWindowAudio(0, 0));
        QCOMPARE(volume->toolTip(), QString("Close Volume"));
        // The check for a null picture matters: had the skin picture failed to load, a comparison
        // of two images would say little about the change of state.
        QVERIFY(!off.isNull() && volume->pixmap().toImage() != off);
        facade.SetWindowAudio(0, 0, false);
        QCOMPARE(volume->toolTip(), QString("Open Volume"));
        // The setting is made before the next window is opened, and that window comes without a
        // volume button. Its audio state can still be set and read.
        facade.SetAudioEnabled(false);
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(0.5, 0.5, 0.9, 0.9, 1), QVariant()), 2);
        QVERIFY(!wall.Window(0, 2)->VolumeButton());
        facade.SetWindowAudio(0, 2, true);
        QVERIFY(facade.GetWindowAudio(0, 2));
    }

    void titleBar_data()
    {
        // The title bar is shown when the window is operable or numbers are on. The buttons depend
        // on the operable state alone, so a locked window with numbers has a bar without buttons.
        QTest::addColumn<bool>("showNum");
        QTest::addColumn<int>("operable");
        QTest::addColumn<bool>("titleShown");
        QTest::addColumn<bool>("buttonsShown");
        QTest::newRow("operable, no numbers") << false << 1 << true << true;
        QTest::newRow("operable, numbers") << true << 1 << true << true;
        QTest::newRow("locked, no numbers") << false << 0 << false << false;
        QTest::newRow("locked, numbers") << true << 0 << true << false;
    }

    void titleBar()
    {
        QFETCH(bool, showNum);
        QFETCH(int, operable);
        QFETCH(bool, titleShown);
        QFETCH(bool, buttonsShown);
        Wall wall(1, 1);
        // Numbers are switched on before the screen and the window exist, so the window is created
        // with the setting already in place.
        wall.facade.SetShowNum(showNum);
        QCOMPARE(wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, operable)), 0);
        QCOMPARE(wall.facade.OpenWindow(0, StructScaleRect(0.1, 0.1, 0.6, 0.6, operable), QVariant()), 0);
        const VogTVWallNormalWindow *window = wall.Window(0, 0);
        QCOMPARE(window->TitleItem()->isVisible(), titleShown);
        QCOMPARE(window->TitleItem()->GetText(), QString("Window 1"));
        // The window is 0.5 * 800 = 400 pixels wide. The bar starts one pixel inside the frame and
        // is 397 wide, which is where the positions below are counted from.
        QCOMPARE(window->TitleItem()->geometry(), QRectF(1, 1, 397, 23));
        QCOMPARE(window->CloseButton()->isVisible(), buttonsShown);
        QCOMPARE(window->MaxButton()->isVisible(), buttonsShown);
        if (buttonsShown) {
            // From the right, 3 pixels apart, centred in the bar.
            QCOMPARE(window->CloseButton()->pos(), QPointF(397 - 19, 3.5));
            QCOMPARE(window->MaxButton()->pos(), QPointF(397 - 38, 3.5));
        }
        // The number text runs to the first button of the row when it is shown, else to the end.
        QCOMPARE(window->TitleItem()->TextRect().right(), buttonsShown ? 397.0 - 19 : 397.0);
    }

    // Over a window's edge the resize cursor shows on a selected screen only, not on a screen
    // that merely holds the selected window.
    void resizeCursorsOnASelectedScreenOnly()
    {
        Wall wall(2, 2);
        TopLeftScreenWithWindows(wall, { StructScaleRect(0.1, 0.3, 0.3, 0.5, 1) });
        VogTVWallNormalScreen *screen = wall.view->Screen(0);
        VogTVWallNormalWindow *window = wall.Window(0, 0);
        SyntheticMouse mouse(wall.Viewport());
        // Selecting through the screen's own method marks the window and leaves the screen
        // unselected, which is the state in which no resize cursor may appear.
        screen->SelectWindow(0);
        QVERIFY(window->isSelected() && !screen->isSelected());
        // The mouse enters the middle of the window first. The step to the edge is then a move
        // inside a window that is already hovered.
        mouse.move(wall.At(window, QPointF(40, 30)));
        mouse.move(wall.At(window, QPointF(2, 30)));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        screen->setSelected(true);
        // One pixel beside the previous point, so this is a real move, and still within the edge
        // zone. The left edge alone gives the horizontal cursor.
        mouse.move(wall.At(window, QPointF(3, 30)));
        QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
        // (2, 58) is near the left and the bottom edge of the 80 x 60 window, so the corner wins
        // over the single edges and gives the diagonal cursor.
        mouse.move(wall.At(window, QPointF(2, 58)));
        QCOMPARE(window->cursor().shape(), Qt::SizeBDiagCursor);
        mouse.move(wall.At(window, QPointF(40, 30)));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void narrowWindowsHideTheButtonsThatDoNotFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("max");
        // By the numbers in titleBar() the bar is 3 pixels narrower than the window and a button
        // takes 19. At 60 the bar is 57 and Max starts at 19. At 40 Max would start at -1 while
        // Close starts at 18. At 20 even Close would start at -2.
        QTest::newRow("both fit") << 60 << true << true;
        QTest::newRow("only Close") << 40 << true << false;
        QTest::newRow("neither") << 20 << false << false;
    }

    void narrowWindowsHideTheButtonsThatDoNotFit()
    {
        QFETCH(int, width);
        QFETCH(bool, close);
        QFETCH(bool, max);
        Wall wall(1, 1);
        QCOMPARE(wall.facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        // The screen is 800 pixels wide, so the division gives the fraction for the wanted pixel
        // width. It has to be a floating point division, since an integer one would give 0.
        QCOMPARE(wall.facade.OpenWindow(0, StructScaleRect(0, 0, width / 800.0, 0.5, 1), QVariant()), 0);
        QCOMPARE(wall.Window(0, 0)->CloseButton()->isVisible(), close);
        QCOMPARE(wall.Window(0, 0)->MaxButton()->isVisible(), max);
    }

    void drawInsideTheScreenOnly_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("opened");
        QTest::newRow("inside") << QPoint(120, 120) << true;
        // The screen reaches from 0 to 400 and from 0 to 300. Its far edge still belongs to it,
        // and the next two rows end one pixel beyond, to the right and below.
        QTest::newRow("to the right edge") << QPoint(400, 250) << true;
        QTest::newRow("one pixel out to the right") << QPoint(401, 250) << false;
        QTest::newRow("one pixel out below") << QPoint(350, 301) << false;
        // Ends above and to the left of the start point (20, 30), so the drawn corners have to be
        // put in order before they are reported.
        QTest::newRow("backwards") << QPoint(5, 10) << true;
    }

    void drawInsideTheScreenOnly()
    {
        QFETCH(QPoint, to);
        QFETCH(bool, opened);
        Wall wall(2, 2);
        TopLeftScreenWithWindows(wall, {});
        QSignalSpy drawn(&wall.facade, &VogTVWallOperateWnd::SignalDrawAreaOpenWindow);
        SyntheticMouse mouse(wall.Viewport());
        const QPoint from(20, 30);
        mouse.press(from);
        mouse.move(to);
        mouse.release(to);
        QCOMPARE(drawn.count(), opened ? 1 : 0);
        if (opened) {
            // A QRect made of two points includes both, so left + width - 1 is the right point
            // again. From (20, 30) to (120, 120) the expected fractions are 20/400, 30/300,
            // 120/400 and 120/300, that is 0.05, 0.1, 0.3 and 0.4.
            const QRect r = QRect(from, to).normalized();
            const StructScaleRect expected(r.left() / 400.0, r.top() / 300.0, (r.left() + r.width() - 1) / 400.0,
                (r.top() + r.height() - 1) / 300.0, 1);
            QCOMPARE(drawn.at(0).at(0).toInt(), 0);
            const auto rect = drawn.at(0).at(1).value<StructScaleRect>();
            QVERIFY2(Same(rect, expected), Text(rect));
        }
        // The drawn frame goes away in any case.
        const QList<QGraphicsItem *> frames = wall.view->Screen(0)->childItems();
        for (const QGraphicsItem *frame : frames)
            QVERIFY(!frame->isVisible());
    }

    void doubleClickFitsAndRestores()
    {
        Wall wall(2, 2);
        VogTVWallOperateWnd &facade = wall.facade;
        // One fused screen over the whole 2 x 2 grid.
        QCOMPARE(facade.AddScreen(StructScaleRect(0, 0, 1, 1, 1)), 0);
        const StructScaleRect start(0.1, 0.1, 0.4, 0.6, 1);
        QCOMPARE(facade.OpenWindow(0, start, QVariant()), 0);
        QSignalSpy geo(&facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);
        QSignalSpy selection(&facade, &VogTVWallOperateWnd::SignalWindowSelectedChanged);
        VogTVWallNormalWindow *window = wall.Window(0, 0);
        SyntheticMouse mouse(wall.Viewport());
        // The window lies at (80, 60), so this is the viewport point (180, 210). It is also inside
        // the fitted window, which covers the left half of the wall, so the second double click
        // hits the same window.
        const QPoint body = wall.At(window, QPointF(100, 150));

        mouse.doubleClick(body);
        QVERIFY(window->IsFitted());
        QVERIFY(window->isSelected());
        // The start rectangle touches the left column and both rows of the grid, so the window
        // fills the left half of the screen.
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 0.5, 1, 1)));
        QCOMPARE(geo.count(), 1);
        // The number of selection signals during a double click is left open; the test needs just
        // one.
        QVERIFY(selection.count() >= 1);
        mouse.doubleClick(body);
        QVERIFY(!window->IsFitted());
        QVERIFY(Same(wall.Rect(0, 0), start));
        QCOMPARE(geo.count(), 2);

        // The Max button maximises and restores.
        mouse.doubleClick(wall.At(window->MaxButton(), window->MaxButton()->boundingRect().center()));
        QVERIFY(window->IsMaximized());
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0, 1, 1, 1)));
        mouse.doubleClick(wall.At(window->MaxButton(), window->MaxButton()->boundingRect().center()));
        QVERIFY(Same(wall.Rect(0, 0), start));
        // Two changes from fitting and restoring, and two more from maximising and restoring with
        // the button.
        QCOMPARE(geo.count(), 4);

        // The Close button asks; the window stays until the caller closes it.
        QSignalSpy closing(&facade, &VogTVWallOperateWnd::SignalWindowCloseBtnClicked);
        mouse.doubleClick(wall.At(window->CloseButton(), window->CloseButton()->boundingRect().center()));
        // A double click on the button asks once, so a caller does not get a second request for a
        // window it has just closed.
        QCOMPARE(closing.count(), 1);
        QCOMPARE(facade.GetWindowCount(0), 1);

        // A locked window answers no double click.
        facade.SetScreenOperable(0, false);
        // The spies are emptied so that the changes made before the lock do not count.
        geo.clear();
        selection.clear();
        mouse.doubleClick(body);
        QCOMPARE(geo.count(), 0);
        QVERIFY(!window->IsFitted());
        // The edges are those of the start. The last field is 0 now because the flag follows the
        // locked screen.
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0.1, 0.1, 0.4, 0.6, 0)));
    }

    void draggedWindowsStopTogetherAtTheLeftEdge()
    {
        Wall wall(2, 2);
        TwoWindowsSideBySide(wall, 1);
        SyntheticMouse mouse(wall.Viewport());
        const QPoint a(80, 130);
        const QPoint b(240, 130);
        // Multi-selection: a click adds a window.
        mouse.press(a);
        mouse.release(a);
        mouse.press(b);
        mouse.release(b);
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 0, 1 }));

        QSignalSpy geo(&wall.facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);
        // The press is on a window that is already selected. It must not take the window out at
        // once, or the drag would move its neighbour alone.
        mouse.press(a);
        // The mouse asks for 150 pixels to the left, but the first window has just 40 until the
        // edge. Both windows move by 40, to 0 and to 200 - 40 = 160, so the distance between them
        // is kept.
        mouse.move(a - QPoint(150, 0));
        mouse.release(a - QPoint(150, 0));
        QCOMPARE(wall.Window(0, 0)->pos(), QPointF(0, 90));
        QCOMPARE(wall.Window(0, 1)->pos(), QPointF(160, 90));
        // One signal for each moved window, sent with the final place.
        QCOMPARE(geo.count(), 2);
        QVERIFY2(Same(wall.Rect(0, 0), StructScaleRect(0, 0.3, 0.2, 0.5, 1)), Text(wall.Rect(0, 0)));
        QVERIFY2(Same(wall.Rect(0, 1), StructScaleRect(0.4, 0.3, 0.6, 0.5, 1)), Text(wall.Rect(0, 1)));
        // Still both selected after the drag.
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 0, 1 }));
    }

    void aShortDragMovesNothing()
    {
        Wall wall(2, 2);
        TopLeftScreenWithWindows(wall, { StructScaleRect(0.1, 0.3, 0.3, 0.5, 1) });
        QSignalSpy geo(&wall.facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);
        SyntheticMouse mouse(wall.Viewport());
        mouse.press(QPoint(80, 130));
        // Two pixels are too few to count as a drag, so a slightly shaky click does not shift the
        // window.
        mouse.move(QPoint(82, 130));
        mouse.release(QPoint(82, 130));
        QCOMPARE(wall.Window(0, 0)->pos(), QPointF(40, 90));
        QCOMPARE(geo.count(), 0);
        // The move is not among the reported events either: the facade passes on the press and the
        // release of such a click.
        QCOMPARE(EventTypes(wall.events, 0),
            QList<int>({ QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease }));
    }

    void aCornerDraggedAboveTheTopKeepsTheLeastHeight()
    {
        Wall wall(2, 2);
        TopLeftScreenWithWindows(wall, { StructScaleRect(0.1, 0.3, 0.3, 0.5, 1) });
        VogTVWallNormalWindow *window = wall.Window(0, 0);
        QSignalSpy geo(&wall.facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);
        SyntheticMouse mouse(wall.Viewport());
        // The window covers (40, 90) to (120, 150), so this is the point (42, 148) in its lower
        // left corner.
        const QPoint corner = wall.At(window, QPointF(2, 58));
        mouse.press(corner);
        mouse.move(QPoint(10, 20));
        // The left edge follows the mouse to 10 while the right one stays at 120, which gives a
        // width of 110. The bottom edge would end above the top, so the height is held at 25 and
        // the top stays at 90. The geometry changes during the move already.
        QCOMPARE(window->geometry(), QRectF(10, 90, 110, 25));
        mouse.release(QPoint(10, 20));
        // The change is reported once, at the release, and not for the steps in between.
        QCOMPARE(geo.count(), 1);
        // Back to fractions of the 400 x 300 screen: the left edge is 10/400 and the bottom edge
        // is (90 + 25)/300.
        QVERIFY2(Same(wall.Rect(0, 0), StructScaleRect(10 / 400.0, 0.3, 0.3, 115 / 300.0, 1)), Text(wall.Rect(0, 0)));
    }

    void bandsAndClicksInMultiSelection()
    {
        Wall wall(2, 2);
        // A and B side by side, C below A.
        TopLeftScreenWithWindows(wall,
            { StructScaleRect(0.1, 0.3, 0.3, 0.5, 1), StructScaleRect(0.5, 0.3, 0.7, 0.5, 1),
                StructScaleRect(0.1, 2.0 / 3, 0.3, 13.0 / 15, 1) });
        wall.facade.SetOperateMode(2);
        QSignalSpy selection(&wall.facade, &VogTVWallOperateWnd::SignalWindowSelectedChanged);
        SyntheticMouse mouse(wall.Viewport());
        // A band over A and B, drawn from an empty corner of the screen.
        mouse.press(QPoint(300, 20));
        mouse.move(QPoint(60, 130));
        mouse.release(QPoint(60, 130));
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 0, 1 }));
        // The band reports one change of selection, not one for each window it caught.
        QCOMPARE(selection.count(), 1);

        // A left click takes a window out of the selection; a right click does not.
        const QPoint a(80, 130);
        const QPoint b(240, 130);
        mouse.press(b, Qt::RightButton);
        mouse.release(b, Qt::RightButton);
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 0, 1 }));
        mouse.press(a);
        mouse.release(a);
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 1 }));

        // A band that starts on the edge of an unselected window selects it and leaves no resize
        // behind: the next drag of a selected window moves it.
        const QPoint edge = wall.At(wall.Window(0, 0), QPointF(2, 30));
        // The press is at (42, 120) on A's left edge, where a drag of a selected window could
        // start a resize. A was just taken out of the selection, so a band starts instead. B stays
        // selected, because a band adds to the selection.
        mouse.press(edge);
        mouse.move(edge + QPoint(-20, 5));
        mouse.release(edge + QPoint(-20, 5));
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 0, 1 }));
        // B is pressed, and A has to come along: 200 + 50 = 250 and 40 + 50 = 90. Sizes stay at 80
        // x 60, so no resize was left over from the edge, and C keeps its place because it is not
        // selected.
        mouse.press(b);
        mouse.move(b + QPoint(50, 0));
        mouse.release(b + QPoint(50, 0));
        QCOMPARE(wall.Window(0, 1)->geometry(), QRectF(250, 90, 80, 60));
        QCOMPARE(wall.Window(0, 0)->geometry(), QRectF(90, 90, 80, 60));
        QCOMPARE(wall.Window(0, 2)->geometry(), QRectF(40, 200, 80, 60));

        // Back to single selection: what was selected on the screen goes.
        selection.clear();
        wall.facade.SetOperateMode(1);
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>());
        QCOMPARE(selection.count(), 1);
    }

    void aLockedWindowStaysOutOfAGroupDrag()
    {
        Wall wall(2, 2);
        // An operable window and, beside it, one opened locked.
        TwoWindowsSideBySide(wall, 0);
        SyntheticMouse mouse(wall.Viewport());
        // The band starts right of both windows at the top and ends inside the first one. It
        // selects the locked window too: a lock keeps a window from moving, not from being
        // selected.
        mouse.press(QPoint(390, 20));
        mouse.move(QPoint(60, 130));
        mouse.release(QPoint(60, 130));
        QCOMPARE(wall.facade.GetSelectedWindows(), QList<int>({ 0, 1 }));
        QSignalSpy geo(&wall.facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);
        mouse.press(QPoint(80, 130));
        // 70 pixels down: the operable window goes from 90 to 160. The locked one keeps its place
        // and does not hold the other back either.
        mouse.move(QPoint(80, 200));
        mouse.release(QPoint(80, 200));
        QCOMPARE(wall.Window(0, 0)->pos(), QPointF(40, 160));
        QCOMPARE(wall.Window(0, 1)->pos(), QPointF(200, 90));
        QVERIFY(Same(wall.Rect(0, 1), StructScaleRect(0.5, 0.3, 0.7, 0.5, 0)));
        // The locked window did not move, so it reports nothing and the count is 1, although two
        // windows are selected.
        QCOMPARE(geo.count(), 1);
    }

    void onlyTheTopWindowOpensAMenu()
    {
        Wall wall(2, 2);
        TopLeftScreenWithWindows(
            wall, { StructScaleRect(0.1, 0.3, 0.3, 0.5, 1), StructScaleRect(0.5, 0.3, 0.7, 0.5, 1) });
        SyntheticMouse mouse(wall.Viewport());
        // The two windows do not overlap. The second was opened later and so has the higher
        // stacking value, and the right clicks do not change that order.
        for (const QPoint &at : { QPoint(80, 130), QPoint(240, 130) }) {
            mouse.press(at, Qt::RightButton);
            mouse.release(at, Qt::RightButton);
            // The menu event is built and sent by hand, because a synthetic right button press
            // does not make the platform send one.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, wall.Viewport()->mapToGlobal(at));
            QApplication::sendEvent(wall.Viewport(), &menu);
        }
        // The lower window's press and release are reported, its menu is not.
        QCOMPARE(EventTypes(wall.events, 0),
            QList<int>({ QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease }));
        QCOMPARE(EventTypes(wall.events, 1),
            QList<int>({ QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease,
                QEvent::GraphicsSceneContextMenu }));
    }

    void wheelZoomAndTheOverviewMap()
    {
        Wall wall(2, 2);
        TopLeftScreenWithWindows(wall, {});
        VogTVWallNormalWnd *view = wall.view;
        VogTVWallNormalEagleEye *overview = view->EagleEye();
        // A high stacking value keeps the map above the screens and windows. The flag below keeps
        // its size in pixels the same while the wall is zoomed.
        QCOMPARE(overview->zValue(), 6500.0);
        QVERIFY(overview->flags() & QGraphicsItem::ItemIgnoresTransformations);
        const QSize folded = overview->boundingRect().size().toSize();
        QVERIFY(!folded.isEmpty());
        const QPoint foldedCorner = QPoint(800, 600) - QPoint(folded.width(), folded.height());
        // The map's position is a scene point, so it is mapped to the viewport before the
        // comparison: the lower right corner (800, 600) less the folded size.
        QCOMPARE(view->mapFromScene(overview->pos()), foldedCorner);

        SyntheticMouse mouse(wall.Viewport());
        // Over the overview's corner the wheel does nothing.
        mouse.wheel(QPoint(798, 598), 120);
        QCOMPARE(view->transform().m11(), 1.0);

        // Each step multiplies by 1.5. From 7.59375 the next step would give about 11.39 and is
        // held at 10, and one more step stays at 10.
        const QList<double> up = { 1.5, 2.25, 3.375, 5.0625, 7.59375, 10, 10 };
        for (double scale : up) {
            mouse.wheel(QPoint(400, 300), 120);
            QCOMPARE(view->transform().m11(), scale);
            QCOMPARE(view->transform().m22(), scale);
            // Glued to the corner at every zoom.
            QCOMPARE(view->mapFromScene(overview->pos()), foldedCorner);
        }
        // The map ignores the wheel in this direction too. It is tried at the greatest zoom, where
        // zooming out would be possible and therefore visible.
        mouse.wheel(QPoint(798, 598), -120);
        QCOMPARE(view->transform().m11(), 10.0);
        mouse.wheel(QPoint(400, 300), -120);
        // 10 / 1.5 is 6.67 when rounded. Comparing hundredths as whole numbers avoids an exact
        // comparison of a fraction that has no finite form.
        QCOMPARE(qRound(view->transform().m11() * 100), 667);

        // Unfold the map: it grows to its picture and stays in the corner.
        QSignalSpy area(overview, &VogTVWallNormalEagleEye::SignalAreaChanged);
        // Three pixels from the corner of the folded map. The unfolding is expected after a press
        // and a release at the same point.
        mouse.press(foldedCorner + QPoint(folded.width() - 3, folded.height() - 3));
        mouse.release(foldedCorner + QPoint(folded.width() - 3, folded.height() - 3));
        QVERIFY(!overview->IsCollapsed());
        QCOMPARE(area.count(), 1);
        const QSize open = overview->boundingRect().size().toSize();
        QVERIFY(open.width() > folded.width());
        // The map grew, so its upper left corner has to move for its lower right corner to stay in
        // the corner of the view. The wall is still zoomed here.
        QCOMPARE(view->mapFromScene(overview->pos()), QPoint(800, 600) - QPoint(open.width(), open.height()));
        // Drawing the viewport once runs the paint code of the open map; the picture itself is not
        // compared.
        QImage image(wall.Viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        wall.Viewport()->render(&image);
        // A click on the open map shows that part of the wall: a quarter across and down is the
        // scene point (200, 150).
        const QPoint mapPoint
            = QPoint(800, 600) - QPoint(open.width(), open.height()) + QPoint(open.width() / 4, open.height() / 4);
        mouse.press(mapPoint);
        mouse.release(mapPoint);
        const QPointF shown = view->mapToScene(wall.Viewport()->rect().center());
        // Two scene units are allowed, because the map point is found by an integer division and a
        // pixel of the map stands for more than one point of the wall.
        QVERIFY2(qAbs(shown.x() - 200) < 2 && qAbs(shown.y() - 150) < 2,
            qPrintable(QString("%1, %2").arg(shown.x()).arg(shown.y())));
        // A click on the picture moves the view and leaves the map open. ResetZoom() below is what
        // folds it.
        QVERIFY(!overview->IsCollapsed());

        // ResetZoom: the whole wall again and the map folded, reported once.
        wall.facade.ResetZoom();
        QVERIFY(view->transform().isIdentity());
        QVERIFY(overview->IsCollapsed());
        QCOMPARE(area.count(), 2);
        wall.facade.ResetZoom();
        // The map is folded already, so a second reset changes nothing and reports nothing.
        QCOMPARE(area.count(), 2);
        mouse.wheel(QPoint(400, 300), -120);
        // 1 is the smallest zoom: the whole wall fits the view there, and turning the wheel
        // further does not shrink it.
        QCOMPARE(view->transform().m11(), 1.0);
    }

    void badInputIsRefusedOrHeld()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        Wall wall(2, 2);
        VogTVWallOperateWnd &facade = wall.facade;
        // Two kinds of bad rectangles are told apart. A value that is not a number, or a left edge
        // right of the right edge, is refused with -1. Edges that are merely outside the wall are
        // moved to its border, as the screen after these two shows.
        QCOMPARE(facade.AddScreen(StructScaleRect(nan, 0, 1, 1, 1)), -1);
        QCOMPARE(facade.AddScreen(StructScaleRect(0.8, 0, 0.2, 1, 1)), -1);
        QCOMPARE(facade.AddScreen(StructScaleRect(-1, -1, 0.5, 0.5, 1)), 0);
        StructScaleRect held;
        QVERIFY(facade.GetScreenRect(0, held));
        QVERIFY(Same(held, StructScaleRect(0, 0, 0.5, 0.5, 1)));
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(0.5, 0.5, 0.1, 0.9, 1), QVariant()), -1);
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(0, 0, std::numeric_limits<double>::infinity(), 1, 1), 1), -1);
        // From -2 to 5 across is held at 0 to 1, while 0.2 and 0.4 are in range and stay. The
        // infinite edge just before is refused instead, although it also lies outside.
        QCOMPARE(facade.OpenWindow(0, StructScaleRect(-2, 0.2, 5, 0.4, 1), QVariant()), 0);
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0.2, 1, 0.4, 1)));
        // The refused rectangle leaves the window as it was: no edge of it is taken over, not even
        // the valid ones.
        QVERIFY(!facade.SetWindowRect(0, 0, StructScaleRect(0, nan, 1, 1, 1)));
        QVERIFY(Same(wall.Rect(0, 0), StructScaleRect(0, 0.2, 1, 0.4, 1)));
        // One screen exists, so 1 is the first index past the end. The largest int would overflow
        // in a check that adds one to it. The two calls without a result just have to return.
        for (int screen : { -1, 1, std::numeric_limits<int>::max() }) {
            facade.SelectWindow(screen, 0, true);
            facade.SetWindowText(screen, 0, "x");
            QCOMPARE(facade.GetWindowData(screen, 0), QVariant());
            QVERIFY(!facade.CloseWindow(screen, 0));
        }
        for (int window : { -1, 1, std::numeric_limits<int>::min() }) {
            facade.SetWindowAudio(0, window, true);
            QVERIFY(!facade.SetWindowZOrder(0, window, 3, false));
            // The volume call returns nothing, so the test sees no more than that it comes back. A
            // missing window's stacking value is -1.
            QCOMPARE(facade.GetWindowZOrder(0, window), -1);
        }

        // A screen of no size: gestures on it divide by nothing and report nothing.
        QCOMPARE(facade.AddScreen(StructScaleRect(0.75, 0.75, 0.75, 0.75, 1)), 1);
        QCOMPARE(facade.OpenWindow(1, StructScaleRect(0, 0, 1, 1, 1), QVariant()), 0);
        VogTVWallNormalScreen *flat = wall.view->Screen(1);
        QCOMPARE(flat->geometry().size(), QSizeF(0, 0));
        QSignalSpy drawn(&facade, &VogTVWallOperateWnd::SignalDrawAreaOpenWindow);
        QSignalSpy geo(&facade, &VogTVWallOperateWnd::SignalWindowGeoChanged);
        // Both items have no area, so a mouse event on the viewport could not hit them. The events
        // are made by hand and sent to the item through the scene, first for the screen and then
        // for its window.
        for (QGraphicsItem *item :
            { static_cast<QGraphicsItem *>(flat), static_cast<QGraphicsItem *>(flat->Window(0)) }) {
            QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
            press.setButton(Qt::LeftButton);
            press.setButtons(Qt::LeftButton);
            QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
            move.setButtons(Qt::LeftButton);
            // The move goes far from the item, so it is long enough to count as a drag. Turning it
            // into fractions would mean a division by a width of 0.
            move.setScenePos(QPointF(700, 500));
            move.setPos(QPointF(100, 100));
            QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
            release.setButton(Qt::LeftButton);
            wall.view->Scene()->sendEvent(item, &press);
            wall.view->Scene()->sendEvent(item, &move);
            wall.view->Scene()->sendEvent(item, &release);
        }
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(geo.count(), 0);
        // Fitting needs the size of a cell, which is 0 here. The call has nothing to report and
        // just has to come back.
        flat->Window(0)->FitToCells();

        // A facade of no size: the wall shrinks to a point, and painting the map still works.
        facade.resize(0, 0);
        // The view takes over the new size when its events are handled, so the check is repeated
        // for a while instead of being made once.
        QTRY_VERIFY(wall.view->Screen(0)->geometry().width() <= 1);
        // The map is unfolded so that drawing the scene also runs its paint code, with a wall of
        // almost no size to scale from.
        wall.view->EagleEye()->SetCollapsed(false);
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // The scene is drawn into a picture of its own, because the viewport has no size any more
        // and there would be nothing to draw on.
        wall.view->Scene()->render(&painter);
    }
};

QTEST_MAIN(TestWallView)
#include "test_wall_view.moc"
