// The pane grid of a view, its panes' mouse gestures and menus, the surface's drawing sizes, the
// overlays' buttons and the digital zoom, on the offscreen platform.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "ProcessThreads.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "VideoWnd/CVideoWndToolBar.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QDisplayZoom.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/VideoGeometry.h"
#include "VideoWnd/VideoManager.h"
#include "VideoWnd/VideoPlayBtn.h"
#include "VideoWnd/VideoWndPtz.h"
#include "VogGUI/VogGlobal.h"
#include "vbl/CallJournal.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using splittest::Grid;

// Puts WndSplitInfo into QVariant's type system, which addColumn and QFETCH in the pane rectangle
// test need; the macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WndSplitInfo)

namespace {

// One sgnChildActive emission cut down to its second and third arguments; the first is dropped.
struct Activation
{
    // Kept as an int so that lists of types compare directly in QCOMPARE.
    int type;
    // What it holds depends on the type: the tests read a QRect from range activations, a QPoint
    // from clicks and an int from presses, wheel steps and the instant replay check.
    QVariant data;
};

// Every activation a pane raised, in order.
QList<Activation> Activations(const QSignalSpy &spy)
{
    QList<Activation> list;
    for (const QList<QVariant> &args : spy)
        list.append({ args.at(1).value<SmartWnd_ActiveType>(), args.at(2) });
    return list;
}

// Reduces the spy to the order of activation types, so that one comparison catches a missing,
// extra or misplaced activation.
QList<int> Types(const QSignalSpy &spy)
{
    QList<int> types;
    for (const Activation &a : Activations(spy))
        types.append(a.type);
    return types;
}

// Sends the event straight to the widget, and its handlers have run by the time this returns, so
// the spies can be read at once. 'button' is the one that changed, 'buttons' those held
// afterwards: a move passes NoButton with the left button held.
void Mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position comes from the same local point, so handlers that read either one agree.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Press at 'from', move through 'path' with the left button held, release at the last point.
void Drag(QWidget *w, QPoint from, const QList<QPoint> &path)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &p : path)
        Mouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    // With an empty path the release falls on the press point, which makes the gesture a plain
    // click. The left button is no longer in the held set.
    Mouse(w, QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton, Qt::NoButton);
}

// The delta is in Qt's eighths of a degree, 120 to a usual wheel notch. The event is aimed at the
// widget's centre and carries no pixel delta, so handlers have the angle alone to go by.
void Wheel(QWidget *w, int delta)
{
    const QPoint at(w->width() / 2, w->height() / 2);
    QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// A pane of the given size in a shown window: a hidden widget gets its resize only when shown.
struct ShownPane
{
    ShownPane(int width, int height, bool with3D = false)
        : pane(0, &host, 0, with3D)
    {
        host.resize(width, height);
        pane.resize(width, height);
        host.show();
        // A timeout is reported but does not stop the test, whose own checks then decide.
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("pane window not exposed");
    }
    // Must be declared before the pane, which takes its address as parent. Members are destroyed
    // in reverse, so the pane leaves its parent first; the other way round the host would delete a
    // child that is not on the heap.
    QWidget host;
    PlayWnd pane;
};

// Asks each action for its own visible flag, so the menu need not be open. The texts keep the
// menu's order, and a visible separator would add an empty string.
QStringList VisibleActions(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data feeds its
// rows to the slot of the same name without that ending. The tests share the program folder, the
// split store and the simulated media library; those that bind the library reset it before and
// after use.
class TestVideoPanes : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, so that the folder and the standard layouts are in place
    // before a view asks for a split.
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        splittest::InstallStandardLayouts();
    }

    void defaultPaneRecord()
    {
        const PlayWndInfo info;
        QCOMPARE(info.brand, QString("general"));
        QCOMPARE(info.definitionMode, 1);
        QCOMPARE(info.speed, 1.0f);
        QCOMPARE(
            QList<int>({ info.brightness, info.contrast, info.saturation, info.hue }), QList<int>({ 64, 64, 64, 64 }));
        // A new record starts at 3, and the thread test waits for this field to turn 0 after
        // OpenVideo. The menu test's closed row uses state 3 as well.
        QCOMPARE(info.playKind, 3);
        QCOMPARE(info.devType, 1);
        QCOMPARE(info.playHandle, -1);
        QCOMPARE(info.preOpen.channel, -1);
        QCOMPARE(info.preOpen.playHandle, -1);
        // Both player pointers must start as null, because a view destroys the players its records
        // hold.
        QVERIFY(!info.pVideoPlay && !info.pPreOpenVideoPlay);
    }

    // ---- grid ----

    void paneRectangles_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<WndSplitInfo>("layout");
        QTest::addColumn<int>("pane");
        QTest::addColumn<QRect>("expected");
        // The last boundary lies on the area's last pixel, so 101 pixels share out 100 as 34 + 33
        // + 33. The single row runs from 0 to 49, which leaves 1 to 48 after the shrink.
        const QRect wide101(0, 0, 101, 50);
        // Boundaries 0, 34, 67, 100: the first column is one pixel wider; each pane shrunk by 1.
        QTest::newRow("101 wide, column 0") << wide101 << Grid(1, 3) << 0 << QRect(QPoint(1, 1), QPoint(33, 48));
        // Boundaries 34 and 67, each moved inwards by one, give 35 to 66.
        QTest::newRow("101 wide, column 1") << wide101 << Grid(1, 3) << 1 << QRect(QPoint(35, 1), QPoint(66, 48));
        QTest::newRow("101 wide, column 2") << wide101 << Grid(1, 3) << 2 << QRect(QPoint(68, 1), QPoint(99, 48));
        // 100 wide: boundaries 0, 33, 66, 99.
        QTest::newRow("100 wide, column 1")
            << QRect(0, 0, 100, 50) << Grid(1, 3) << 1 << QRect(QPoint(34, 1), QPoint(65, 48));
        // The same pane as column 2 above, moved by the area's origin: 68 to 99 becomes 78 to 109,
        // and 1 to 48 becomes 21 to 68.
        QTest::newRow("offset area") << QRect(10, 20, 101, 50) << Grid(1, 3) << 2
                                     << QRect(QPoint(78, 21), QPoint(109, 68));
        // 3 x 3 with the top-left 2 x 2 merged: boundaries 0, 30, 60, 90 on a 91 x 91 area.
        QTest::newRow("merged pane") << QRect(0, 0, 91, 91) << Grid(3, 3, 2) << 0
                                     << QRect(QPoint(1, 1), QPoint(59, 59));
        // The merged pane covers the first two columns, so pane 1 lies in the third: 60 to 90
        // across and 0 to 30 down, before the shrink.
        QTest::newRow("after the merge") << QRect(0, 0, 91, 91) << Grid(3, 3, 2) << 1
                                         << QRect(QPoint(61, 1), QPoint(89, 29));
        // Panes 0 to 3 take cells 0, 2, 5 and 6, as the merged pane swallows cells 1, 3 and 4.
        // Cell 6 is the first column of the third row.
        QTest::newRow("third row") << QRect(0, 0, 91, 91) << Grid(3, 3, 2) << 3 << QRect(QPoint(1, 61), QPoint(29, 89));
        WndSplitInfo noGrid;
        // Four panes are claimed while rows and columns keep their defaults; the expected null
        // rectangle shows that the count alone places nothing.
        noGrid.count = 4;
        QTest::newRow("count without rows or columns") << wide101 << noGrid << 0 << QRect();
        QTest::newRow("zero area") << QRect(0, 0, 0, 0) << Grid(2, 2) << 0 << QRect();
    }
    void paneRectangles()
    {
        QFETCH(QRect, area);
        QFETCH(WndSplitInfo, layout);
        QFETCH(int, pane);
        QFETCH(QRect, expected);
        // PaneRect takes a cell, not a pane number, and the two differ once cells are merged, so
        // the pane is mapped first.
        const QVector<int> cells = VideoGeometry::MapPanesToCells(layout, layout.count);
        // Falls back to cell 0 if the map is shorter than the pane number, so that a layout
        // without a grid still reaches PaneRect instead of reading past the vector.
        const int cell = pane < cells.size() ? cells[pane] : 0;
        QCOMPARE(VideoGeometry::PaneRect(area, layout, cell), expected);
    }

    void viewPlacesItsPanesByTheLayout()
    {
        QWidget host;
        host.resize(1000, 800);
        VideoManager view(&host, nullptr, 1);
        // All 64 panes exist from the start; the splits below only move, show or hide them.
        view.CreatePlayWnds(64, false);
        QCOMPARE(view.GetCreatedPaneCount(), 64);
        view.resize(803, 640);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QCOMPARE(view.SetSplit(9, true), 0);
        QCOMPARE(view.GetPaneCount(), 9);
        QCOMPARE(view.IsGridMode(), 1);
        // Measured once with the tool bar shown and used again further down, so it also proves
        // that the layout comes back to the same area after the bar was hidden and after grid mode
        // 0.
        const QRect area = view.GetVideoAreaRect(true).toRect();
        for (int pane = 0; pane < 9; ++pane) {
            const QRect expected = VideoGeometry::PaneRect(area, Grid(3, 3), pane);
            QCOMPARE(view.GetPlayWnd(pane)->geometry(), expected);
            QVERIFY(view.GetPlayWnd(pane)->isVisible());
        }
        // The first unused pane, one in the middle and the last: besides being hidden they are
        // shrunk to a single pixel.
        for (int pane : { 9, 40, 63 }) {
            QVERIFY(view.GetPlayWnd(pane)->isHidden());
            QCOMPARE(view.GetPlayWnd(pane)->size(), QSize(1, 1));
        }
        // The tool bar along the bottom, 41 px high over the last 40 px and the widget's last row.
        QCOMPARE(view.GetPlaybar()->geometry(), QRect(0, 639 - 40, 803, 41));
        QVERIFY(view.GetPlaybar()->isVisible());
        // Without the bar the video area is a different one, so the expected rectangle is worked
        // out from a newly asked area rather than the stored one.
        view.UpdateLayout(false);
        QVERIFY(view.GetPlaybar()->isHidden());
        QCOMPARE(view.GetPlayWnd(0)->geometry(),
            VideoGeometry::PaneRect(view.GetVideoAreaRect(false).toRect(), Grid(3, 3), 0));
        view.UpdateLayout(true);

        // Grid mode 0: the active pane fills the area, every other pane is hidden.
        view.SetActiveWnd(4, true);
        view.SetGridMode(0);
        // The geometry is checked only after UpdateLayout, which follows each SetGridMode here to
        // lay the panes out by the new mode.
        view.UpdateLayout(true);
        // The full-area pane keeps the same one pixel margin that PaneRect leaves around a grid
        // pane.
        QCOMPARE(view.GetPlayWnd(4)->geometry(), area.adjusted(1, 1, -1, -1));
        QVERIFY(view.GetPlayWnd(0)->isHidden());
        view.SetGridMode(1);
        view.UpdateLayout(true);
        QVERIFY(view.GetPlayWnd(0)->isVisible());
        QCOMPARE(view.GetPlayWnd(4)->geometry(), VideoGeometry::PaneRect(area, Grid(3, 3), 4));

        // One pane: grid mode 0, pane 0 over the whole area once it is the active pane.
        view.SelectFirstWnd();
        // Pane 4 was active until the line above. In grid mode 0 the active pane gets the area, so
        // without selecting the first one the check on pane 0 would not hold.
        QCOMPARE(view.SetSplit(1, true), 0);
        QCOMPARE(view.IsGridMode(), 0);
        QCOMPARE(view.GetPlayWnd(0)->geometry(), area.adjusted(1, 1, -1, -1));
        QVERIFY(view.GetPlayWnd(1)->isHidden());

        // The slider's layouts: the merged six-pane layout puts pane 1 beside the large pane.
        QSignalSpy slider(view.GetPlaybar(), &QPlaybar::sgnSlipChanged);
        // Slider positions count from one: position 3 is module 2 and entry 14. Entry 13 is module
        // 1 in the dialog test, so in both cases the module is the entry less 12.
        QCOMPARE(view.SetCustomSplit(3, true), 0);
        QCOMPARE(view.GetSplitEntry(), 14);
        QCOMPARE(slider.count(), 1);
        QCOMPARE(slider.first().at(0).toInt(), 14);
        QCOMPARE(view.GetSplitModule(), 2);
        QCOMPARE(view.GetPaneCount(), 6);
        // The large pane covers cells 0, 1, 3 and 4, which makes cell 2 the next free one.
        QCOMPARE(view.GetPaneCell(1), 2);
        // Positions of the bar's own table count from zero: the first has one pane, and the one at
        // index 11 has 64.
        QCOMPARE(view.GetPlaybar()->GetSplitCount(0), 1);
        QCOMPARE(view.GetPlaybar()->GetSplitCount(11), 64);
        QCOMPARE(view.GetPlayWnd(1)->geometry(), VideoGeometry::PaneRect(area, Grid(3, 3, 2), 2));
    }

    void layoutWithoutGridAndOutOfRangeEntriesChangeNothing()
    {
        QWidget host;
        VideoManager view(&host, nullptr, 1);
        view.CreatePlayWnds(4, false);
        view.resize(400, 300);
        view.SetSplit(4, true);
        const QRect before = view.GetPlayWnd(3)->geometry();
        WndSplitInfo broken;
        broken.count = 4;
        // The split store is shared by the whole process, so this broken entry would be seen by
        // views of later tests if it stayed.
        WndSplitStore::Instance()->SetRecordSplit(broken, 11);
        QCOMPARE(view.ApplySplit(11, true), 0); // laid out without dividing by zero
        // The split was accepted with 0, yet the panes keep the places the four-pane grid gave
        // them.
        QCOMPARE(view.GetPlayWnd(3)->geometry(), before);
        // Puts a usable grid back into the shared entry before going on.
        WndSplitStore::Instance()->SetRecordSplit(Grid(8, 8), 11);
        // Both entries are refused with -1, and the current entry stays at 11, the last one that
        // was accepted.
        QCOMPARE(view.ApplySplit(24, true), -1);
        QCOMPARE(view.ApplySplit(-1, true), -1);
        QCOMPARE(view.GetSplitEntry(), 11);
    }

    // Pane 12 is active in a sixteen-pane split and has no place in one of four, so the choice
    // from the dialog must bring the active pane back to 0.
    void customSplitDialogEntryResetsTheActivePane()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.CreatePlayWnds(16, false);
        view.SetSplit(16, false);
        view.SetActiveWnd(12, false);
        QCOMPARE(view.GetActiveWnd(), 12);
        view.OnCustomSplitChanged(13); // four panes
        QCOMPARE(view.GetSplitModule(), 1);
        QCOMPARE(view.GetPaneCount(), 4);
        QCOMPARE(view.GetActiveWnd(), 0);
    }

    void badPaneIndicesAreRefused()
    {
        VideoManager view(nullptr, nullptr, 1);
        view.CreatePlayWnds(4, false);
        view.SetSplit(4, false);
        QSignalSpy selected(&view, &VideoManager::sgnPlayWndSeclect);
        // With four panes created, 4 is the first index past the end; the others are below zero or
        // far beyond.
        for (int pane : { -1, 4, 64, 1000 }) {
            view.SetActiveWnd(pane, true);
            view.SetPaneFlags(pane, 0x40);
            view.SetWndToolBarShown(pane, true);
            QCOMPARE(view.OnZoomWheel(pane, 1), -1);
            QCOMPARE(view.OnZoomMove(pane, 0, 0, 10, 10), -1);
            QCOMPARE(view.OnZoomRangeSelect(pane, 0, 0, 10, 10), -1);
        }
        // The refused SetActiveWnd calls must not announce a selection either.
        QCOMPARE(selected.count(), 0);
        // A valid index as the counterpart, showing that the setter does reach the pane and that
        // the refusals above are not just a setter without effect.
        view.SetPaneFlags(2, 0x400);
        QCOMPARE(view.GetPlayWnd(2)->MenuFlags(), 0x400);
    }

    // This constructor, which takes a leading number, leaves the split module at -1 and these four
    // parts null, so code that works on such a view has to test the pointers first.
    void alarmFormHasNoToolBarOrParts()
    {
        VideoManager view(1, nullptr, nullptr, 0);
        QCOMPARE(view.GetSplitModule(), -1);
        QVERIFY(!view.GetPlaybar());
        QVERIFY(!view.GetDisplayZoom());
        QVERIFY(!view.GetCustomSplitDlg());
        QVERIFY(!view.GetColorAdjustCtrl());
        VideoManager full(nullptr, nullptr, 0);
        QVERIFY(full.GetPlaybar() && full.GetDisplayZoom() && full.GetCustomSplitDlg() && full.GetColorAdjustCtrl());
        // The name goes with the 0 passed as the last argument; most other views in these tests
        // pass 1.
        QCOMPARE(full.GetPlaybar()->GetViewName(), QString("videoShop"));
    }

    // ---- media library binding ----

    void viewObservesTheLibraryOnceAndNotAfterRelease()
    {
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->InitApi("", 0, "", false);
        fluxartest::Recorder witness;
        {
            // Held by pointer inside its own block, so that the destructor runs at the closing
            // brace while the library is still there to be checked afterwards.
            auto view = std::make_unique<VideoManager>(nullptr, nullptr, 1);
            view->SetMediaLibrary(library, 0);
            view->SetMediaLibrary(library, 0); // a second login binds again
            library->AddMediaObserver(&witness);
            QSignalSpy info(view.get(), &VideoManager::sgnGetDeviceInfo);
            library->GetDeviceInfo("DEV", "t", 0);
            // The answer does not come within the call, so the check keeps running the event loop
            // until the signal is seen.
            QTRY_COMPARE(info.count(), 1);
            MediaParam answer;
            // Waiting on the witness makes sure the answer has gone out. processEvents then
            // delivers what is queued for this thread, so a second binding would show up as a
            // count of 2.
            QVERIFY(witness.WaitMedia(110, &answer));
            QCoreApplication::processEvents();
            QCOMPARE(info.count(), 1); // observed once, not twice

            view->ReleaseMediaLibrary();
            QVERIFY(!view->MediaLibrary());
            // A recorder has to be taken off the library before it goes out of scope, or the
            // library would call a destroyed object.
            library->RemoveMediaObserver(&witness);
            fluxartest::Recorder second;
            library->AddMediaObserver(&second);
            library->GetDeviceInfo("DEV2", "t", 0);
            QVERIFY(second.WaitMedia(110, &answer));
            QCoreApplication::processEvents();
            // The second recorder did get its answer, so an unchanged count means the view was
            // left out, not that the answer is still on its way.
            QCOMPARE(info.count(), 1); // a released view is not called
            library->RemoveMediaObserver(&second);

            // The destructor unbinds a view that is still bound, and takes the players it holds
            // (a pane's and a pre-opened one) with it.
            view->SetMediaLibrary(library, 0);
            PlayWndInfo held;
            held.pVideoPlay = view->CreateVideoPlay(0, 0);
            held.pPreOpenVideoPlay = view->CreatePreOpenPlay();
            // No panes were created in this test: the view keeps its records apart from the pane
            // widgets. The two players now belong to the view, and nothing here destroys them by
            // hand.
            view->SetPlayWndInfo(3, held);
            // The pane's player and the pre-opened one both count as live, which gives the zero
            // after the block its meaning.
            QCOMPARE(Fluxar::sim::LivePlayers(), 2);
        }
        QCOMPARE(Fluxar::sim::LivePlayers(), 0);
        fluxartest::Recorder third;
        library->AddMediaObserver(&third);
        library->GetDeviceInfo("DEV3", "t", 0);
        MediaParam answer;
        QVERIFY(third.WaitMedia(110, &answer)); // would crash in a destroyed view before this
        library->RemoveMediaObserver(&third);
        Fluxar::sim::Reset();
    }

    // Creating the panes needs one player for a short while, however many panes there are; it must
    // be destroyed again before CreatePlayWnds returns.
    void creatingPanesMakesAndDropsOnePlayer()
    {
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->InitApi("", 0, "", false);
        VideoManager view(nullptr, nullptr, 1);
        view.SetMediaLibrary(library, 0);
        // Cleared after binding, so that the journal holds nothing but the calls made by
        // CreatePlayWnds.
        vbl::sim::ClearJournal();
        view.CreatePlayWnds(64, false);
        const std::vector<std::string> calls = vbl::sim::JournalCalls("Fluxar::IFluxar::");
        // A mismatch ends the test here, so the two index reads below never go past the vector.
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(QString::fromStdString(calls[0]), QString("Fluxar::IFluxar::CreateVideoPlay"));
        QCOMPARE(QString::fromStdString(calls[1]), QString("Fluxar::IFluxar::DestroyVideoPlay"));
        QCOMPARE(Fluxar::sim::LivePlayers(), 0);
        view.ReleaseMediaLibrary();
        Fluxar::sim::Reset();
    }

    // ---- pane gestures ----

    void pressAloneActivatesOnly()
    {
        ShownPane shown(400, 300, false);
        PlayWnd &pane = shown.pane;
        QSignalSpy spy(&pane, &PlayWnd::sgnChildActive);
        Drag(&pane, QPoint(100, 100), { QPoint(150, 120), QPoint(200, 140) });
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_Press }));
        QCOMPARE(spy.first().at(2).toInt(), 0);
    }

    void zoomedDragMovesThenSelects()
    {
        ShownPane shown(400, 300, false);
        PlayWnd &pane = shown.pane;
        pane.SetZoomed(true);
        QSignalSpy spy(&pane, &PlayWnd::sgnChildActive);
        // The last point lies outside the 400 x 300 pane, as happens when the button is held while
        // the cursor leaves it.
        Drag(&pane, QPoint(100, 100), { QPoint(150, 120), QPoint(200, 140), QPoint(500, 400) });
        QCOMPARE(Types(spy),
            QList<int>({ SmartWnd_Press, SmartWnd_RangeMoving, SmartWnd_RangeMoving, SmartWnd_RangeMoving,
                SmartWnd_RangeSelected }));
        // Each rectangle runs from the press point to the current point, not from one move to the
        // next.
        QCOMPARE(spy.at(1).at(2).toRect(), QRect(QPoint(100, 100), QPoint(150, 120)));
        // Clamped to the surface.
        QCOMPARE(spy.last().at(2).toRect(), QRect(QPoint(100, 100), QPoint(399, 299)));

        spy.clear();
        // A release without a move on a zoomed pane becomes a click, which carries the point
        // instead of a rectangle.
        Drag(&pane, QPoint(60, 70), {});
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_Press, SmartWnd_Click }));
        QCOMPARE(spy.last().at(2).toPoint(), QPoint(60, 70));
    }

    void dragFromALetterboxBandIsNoZoomDrag()
    {
        ShownPane shown(400, 200, false);
        PlayWnd &pane = shown.pane;
        // 200 * 4 / 3 is cut to 266, and the remaining 134 pixels leave a band of 67 on either
        // side.
        pane.SetAspectRatio(4, 3); // 266 x 200, centred: bands left and right
        QCOMPARE(pane.Surface()->geometry(), QRect(67, 0, 266, 200));
        pane.SetZoomed(true);
        QSignalSpy spy(&pane, &PlayWnd::sgnChildActive);
        // The press at x = 10 is in the left band. What counts is where the drag starts, so the
        // later points inside the picture do not turn it into a range.
        Drag(&pane, QPoint(10, 100), { QPoint(150, 100), QPoint(200, 120) });
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_Press }));
        pane.SetAspectRatio(0, 5); // one zero: unchanged
        QCOMPARE(pane.Surface()->geometry(), QRect(67, 0, 266, 200));
        // Two zeros drop the fixed ratio, and the surface fills the pane again.
        pane.SetAspectRatio(0, 0);
        QCOMPARE(pane.Surface()->geometry(), QRect(0, 0, 400, 200));
    }

    void doubleClickWithoutResizeDoesNotDeadenLaterDrags()
    {
        ShownPane shown(400, 300, false);
        PlayWnd &pane = shown.pane;
        pane.SetZoomed(true);
        QSignalSpy spy(&pane, &PlayWnd::sgnChildActive);
        // Qt's order for a double click is press, release, double click, release. The point starts
        // five pixels left of the pane to test the lower clamp as well.
        Mouse(&pane, QEvent::MouseButtonPress, QPoint(-5, 40), Qt::LeftButton, Qt::LeftButton);
        Mouse(&pane, QEvent::MouseButtonRelease, QPoint(-5, 40), Qt::LeftButton, Qt::NoButton);
        Mouse(&pane, QEvent::MouseButtonDblClick, QPoint(-5, 40), Qt::LeftButton, Qt::LeftButton);
        Mouse(&pane, QEvent::MouseButtonRelease, QPoint(-5, 40), Qt::LeftButton, Qt::NoButton);
        QVERIFY(Types(spy).contains(SmartWnd_DoubleClick));
        // Index 1 skips the press, which carries no point.
        QCOMPARE(Activations(spy).at(1).data.toPoint(), QPoint(0, 40)); // raised to 0
        // The one-pane view does not resize the pane; the next drag still pans the zoom.
        spy.clear();
        Drag(&pane, QPoint(100, 100), { QPoint(150, 100) });
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_Press, SmartWnd_RangeMoving, SmartWnd_RangeSelected }));
    }

    void wheelStepsAreWholeNotches_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("steps");
        QTest::newRow("notch") << 120 << 1;
        // 60 / 120 is cut to 0, yet the activation is still raised, so receivers must accept a
        // step count of zero.
        QTest::newRow("half notch") << 60 << 0;
        QTest::newRow("two back") << -240 << -2;
    }
    void wheelStepsAreWholeNotches()
    {
        QFETCH(int, delta);
        QFETCH(int, steps);
        ShownPane shown(400, 300, false);
        PlayWnd &pane = shown.pane;
        QSignalSpy spy(&pane, &PlayWnd::sgnChildActive);
        Wheel(&pane, delta);
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_Wheel }));
        QCOMPARE(spy.first().at(2).toInt(), steps);
    }

    // Enter and leave are sent by hand, while the cursor is placed separately, because the pane
    // judges a leave by where the cursor is and not by the event alone.
    void enterLeaveAndOverlayWheel()
    {
        ShownPane shown(400, 300, true);
        PlayWnd &pane = shown.pane;
        QSignalSpy entered(&pane, &PlayWnd::sgnEnterEvent);
        QSignalSpy left(&pane, &PlayWnd::sgnLeaveEvent);
        QSignalSpy active(&pane, &PlayWnd::sgnChildActive);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&pane, &enter);
        QCOMPARE(entered.count(), 1);
        // Onto the pane's own overlay (the cursor is still over the pane): not a leave.
        QCursor::setPos(pane.mapToGlobal(QPoint(200, 10)));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&pane, &leave);
        QCOMPARE(left.count(), 0);
        // The pane is 400 wide, so x = 450 is outside it, and the same leave event now counts.
        QCursor::setPos(pane.mapToGlobal(QPoint(450, 10)));
        QApplication::sendEvent(&pane, &leave);
        QCOMPARE(left.count(), 1);
        QCOMPARE(left.first().at(0).toInt(), 0);

        // A wheel over the 3D overlay window zooms like one over the pane, and stops there.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QVERIFY(QApplication::sendEvent(pane.PtzOverlay(), &wheel));
        // Exactly one activation: if the overlay handled the wheel and the pane beneath got it
        // too, there would be two.
        QCOMPARE(Types(active), QList<int>({ SmartWnd_Wheel }));
        QCOMPARE(active.first().at(2).toInt(), 1);
    }

    void rectangleDrawnFor3DPositioning()
    {
        ShownPane shown(400, 300, true);
        PlayWnd &pane = shown.pane;
        pane.SetVideoState(0);
        pane.SetVideoStarted(true);
        // The drag is meant as a 3D request here: the test sets the video state to 0, marks the
        // video as started and turns 3D positioning on before it begins.
        pane.Set3DPositioning(true);
        // The spy can store the signal's parameter only if its type is registered, so this comes
        // before the spy is made.
        qRegisterMetaType<PTZ3DLocationParam>();
        QSignalSpy tracked(&pane, &PlayWnd::sgnPtz3DTracked);
        Drag(&pane, QPoint(100, 100), { QPoint(300, 200) });
        QCOMPARE(tracked.count(), 1);
        const PTZ3DLocationParam p = tracked.first().at(0).value<PTZ3DLocationParam>();
        // The edges are fractions of the pane scaled to 8192 and cut: 100 / 400 gives 2048, 100 /
        // 300 gives 2730, 300 / 400 gives 6144 and 200 / 300 gives 5461. The zoom of 6 equals the
        // pane's area over the rectangle's, 120000 / 20000.
        QCOMPARE(QList<int>({ p.nCenterX, p.nCenterY, p.nZoom, p.nLeft, p.nTop, p.nRight, p.nBottom }),
            QList<int>({ 40, 54, 6, 2048, 2730, 6144, 5461 }));
        QVERIFY(pane.PtzOverlay()->IsCleared());

        // Narrower than 5 px: nothing is sent.
        Drag(&pane, QPoint(100, 100), { QPoint(104, 200) });
        // The rectangle was 4 pixels wide and 100 high, so the width alone is enough to drop it;
        // the count stays at the first request.
        QCOMPARE(tracked.count(), 1);
        // A zero-sized pane or a flat rectangle gives no request and no division by zero.
        PTZ3DLocationParam none;
        QVERIFY(!VideoGeometry::Make3DLocation(QRect(0, 0, 0, 300), QPoint(0, 0), QPoint(10, 10), &none));
        // Both points share x = 5, so the rectangle has no width to divide by.
        QVERIFY(!VideoGeometry::Make3DLocation(QRect(0, 0, 400, 300), QPoint(5, 5), QPoint(5, 90), &none));
        // Dragged up and left: negative zoom.
        QVERIFY(VideoGeometry::Make3DLocation(QRect(0, 0, 400, 300), QPoint(300, 200), QPoint(100, 100), &none));
        // The same rectangle size as in the first drag, so the amount stays 6 and only the sign
        // tells the direction.
        QCOMPARE(none.nZoom, -6);
    }

    void contextMenuByStateAndMask_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("shown"); // empty list with "none": no menu at all
        QTest::addColumn<bool>("menu");
        // A menu is built but nothing in it is visible, which is not the same as the row for state
        // 7, where no menu is returned.
        QTest::newRow("closed") << 3 << 0 << QStringList() << true;
        QTest::newRow("live") << 0 << 0 << QStringList({ "Close Video", "Close All", "VideoAdjust" }) << true;
        QTest::newRow("record") << 1 << 0 << QStringList({ "Close Video", "Close All", "PlaySynchronization" }) << true;
        QTest::newRow("other state") << 7 << 0 << QStringList() << false;
        // State 3 alone shows nothing; these mask bits bring out the two close entries regardless.
        QTest::newRow("mask") << 3 << (0x400 | 0x2000) << QStringList({ "Close Video", "Close All" }) << true;
        // Bit 0x40 empties the menu although state 0 would show three entries and 0x400 is set as
        // well.
        QTest::newRow("disabled bit wins") << 0 << (0x40 | 0x400) << QStringList() << false;
    }
    void contextMenuByStateAndMask()
    {
        QFETCH(int, state);
        QFETCH(int, mask);
        QFETCH(QStringList, shown);
        QFETCH(bool, menu);
        QWidget host;
        PlayWnd pane(0, &host, 0, false);
        pane.SetVideoState(state);
        pane.SetMenuFlags(mask);
        QMenu *built = pane.BuildContextMenu();
        // Compared before the early return, so a null menu passes only in the row that expects
        // one.
        QCOMPARE(built != nullptr, menu);
        if (!built)
            return;
        QCOMPARE(built->objectName(), QString("PlayWnd"));
        QCOMPARE(VisibleActions(built), shown);
        qRegisterMetaType<Video_MenuType_t>();
        QSignalSpy chosen(&pane, &PlayWnd::sgnActionCliked);
        // Runs in each row that has a menu, also where the entry is hidden, so the fourth action
        // must stay the synchronization entry whatever the state and mask. Inserting an action
        // before it breaks this.
        built->actions().at(3)->trigger();
        QCOMPARE(chosen.first().at(0).value<Video_MenuType_t>(), Video_Menu_PlaySync);
    }

    // ---- surface ----

    void surfaceDrawingSizes()
    {
        // Centred with the halves cut: (640 - 83) / 2 is 278 and (360 - 83) / 2 is 138.
        QCOMPARE(VideoGeometry::LogoRect(QSize(640, 360)), QRect(278, 138, 83, 83));
        // A tenth of the width stays free on each side, 64 of 640, and the full height is used.
        QCOMPARE(VideoGeometry::TextRect(QSize(640, 360)), QRect(64, 0, 512, 360));
        QCOMPARE(VideoGeometry::TextPixelSize(QSize(640, 360), 10), 25);
        QCOMPARE(VideoGeometry::TextPixelSize(QSize(200, 120), 10), 10);
        // The size never falls to 0 here, even for a tiny surface and a second argument of 0,
        // since a font needs a pixel size above zero.
        QCOMPARE(VideoGeometry::TextPixelSize(QSize(20, 12), 0), 1);
        QCOMPARE(VideoGeometry::LoadingSize(QSize(1280, 720)), QSize(290, 101));
        // Half the size of the row above, with 101 / 2 cut to 50.
        QCOMPARE(VideoGeometry::LoadingSize(QSize(352, 198)), QSize(145, 50));
        QCOMPARE(VideoGeometry::LoadingSize(QSize(0, 0)), QSize(0, 0));

        ShownPane shown(352, 198, false);
        PlayWnd &pane = shown.pane;
        pane.SetVideoLoading(true, QString());
        QVERIFY(pane.Surface()->IsLoading());
        // The 145 x 50 label centred on 352 x 198: 207 / 2 is cut to 103, and 148 / 2 is 74.
        QCOMPARE(pane.Surface()->LoadingLabel()->geometry(), QRect(103, 74, 145, 50));
        QVERIFY(pane.PlayButton()->isHidden());
    }

    // A pane shown loading again resumes its animation where it paused rather than reading the
    // file again from its first picture.
    void loadingAgainResumesTheAnimation()
    {
        QFile gif(NIMBREL_SKIN_DIR "/NimbrelBase/loading.gif");
        QVERIFY(gif.open(QIODevice::ReadOnly));
        // The picture has to lie in the temporary program folder, where the skin files are looked
        // up, before a pane is built.
        m_folder->writeFile("Skin/NimbrelBase/loading.gif", gif.readAll());
        const QString skin = VogGUI::GetSkinVersion();
        // Set before the pane is made, because the label's movie is expected to be there right
        // after construction. The old skin is put back once the pane is gone.
        VogGUI::SetSkinVersion("NimbrelBase");
        {
            ShownPane shown(352, 198, false);
            PlayWnd &pane = shown.pane;
            QMovie *movie = pane.Surface()->LoadingLabel()->movie();
            // With a single frame the wait below could never end, and a restart could not be told
            // from a resume.
            QVERIFY(movie && movie->isValid() && movie->frameCount() > 1);
            pane.SetVideoLoading(true, QString());
            QCOMPARE(movie->state(), QMovie::Running);
            // Moves off the first picture, so that an animation started afresh would show as frame
            // 0.
            QTRY_VERIFY(movie->currentFrameNumber() > 0);
            pane.SetVideoLoading(false, QString());
            QCOMPARE(movie->state(), QMovie::Paused);
            QVERIFY(pane.Surface()->LoadingLabel()->isHidden());
            const int frame = movie->currentFrameNumber();
            pane.SetVideoLoading(true, QString());
            QCOMPARE(movie->state(), QMovie::Running);
            // The event loop does not run between the resume and this line, so the movie cannot
            // have advanced: an equal frame number means it went on from where it paused.
            QCOMPARE(movie->currentFrameNumber(), frame);
            QVERIFY(pane.Surface()->LoadingLabel()->isVisible());
        }
        VogGUI::SetSkinVersion(skin);
    }

    void statusTextRepaintsOnlyWhenItChanges()
    {
        QWidget host;
        host.resize(400, 300);
        PlayWnd pane(0, &host, 0, false);
        pane.resize(400, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const int before = pane.Surface()->PaintCount();
        QCOMPARE(pane.SetStatusText("Device offline"), 0);
        // Read with no event loop in between, so the new text must be painted by the time
        // SetStatusText returns.
        const int once = pane.Surface()->PaintCount();
        QVERIFY(once > before);
        pane.SetStatusText("Device offline");
        // Setting the same text again must not paint; panes may be told their status over and
        // over.
        QCOMPARE(pane.Surface()->PaintCount(), once);
    }

    void endingTheLoadingDeletesOnlyTemporaryStills()
    {
        const QString tmp = m_folder->filePath("tmp");
        QVERIFY(QDir().mkpath(tmp));
        const QString still = tmp + "/pane-still.jpg";
        // A folder outside the program folder's tmp: where the file lies decides whether ending
        // the loading deletes it.
        QTemporaryDir elsewhere;
        const QString userFile = elsewhere.filePath("holiday.jpg");
        // Both files must really exist, or the checks on deletion would prove nothing.
        for (const QString &path : { still, userFile }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        ShownPane shown(320, 180, false);
        PlayWnd &pane = shown.pane;
        pane.SetVideoLoading(true, still);
        QVERIFY(pane.Surface()->PictureLabel()->isVisibleTo(pane.Surface()));
        pane.SetVideoLoading(false, still);
        QVERIFY(!QFile::exists(still));
        // Loading has already ended at this point, so a second end must also be accepted, and the
        // user's picture must survive it.
        pane.SetVideoLoading(false, userFile);
        QVERIFY(QFile::exists(userFile));
        pane.SetVideoLoading(false, QString());
        QVERIFY(!pane.Surface()->IsLoading());
        QVERIFY(pane.Surface()->LoadingLabel()->isHidden());
    }

    // ---- overlays ----

    void toolBarButtonPlaces_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPoint>("close");
        QTest::addColumn<QPoint>("download");
        QTest::addColumn<QPoint>("record");
        // The button sits 28 pixels from the right edge, 400 - 28. The other two points are
        // placeholders, as an ordinary bar has no such buttons.
        QTest::newRow("ordinary") << 0 << QPoint(372, 2) << QPoint() << QPoint();
        // Here the close button moves to the left, and the right side holds download at 372 and
        // record another 28 pixels before it.
        QTest::newRow("alarm record") << 13 << QPoint(8, 6) << QPoint(372, 6) << QPoint(344, 6);
    }
    void toolBarButtonPlaces()
    {
        QFETCH(int, kind);
        QFETCH(QPoint, close);
        QFETCH(QPoint, download);
        QFETCH(QPoint, record);
        CVideoWndToolBar bar(nullptr, kind);
        bar.resize(400, 24);
        // A hidden widget gets its resize only when shown, and the button places are read after
        // that.
        bar.show();
        QCOMPARE(bar.CloseButton()->pos(), close);
        QVERIFY(bar.CloseButton()->isVisibleTo(&bar));
        // The pointer is null for the ordinary kind, which is why the later uses are guarded by
        // the kind.
        QCOMPARE(bar.DownloadButton() != nullptr, kind == 13);
        if (kind == 13) {
            QCOMPARE(bar.DownloadButton()->pos(), download);
            QCOMPARE(bar.RecordButton()->pos(), record);
        }
        QSignalSpy clicked(&bar, &CVideoWndToolBar::sgnBtnClicked);
        bar.CloseButton()->click();
        if (kind == 13) {
            bar.DownloadButton()->click();
            bar.RecordButton()->click();
        }
        QList<int> ids;
        for (const auto &args : clicked)
            ids.append(args.at(0).toInt());
        // The ids follow the order of the clicks: close 0, download 1, record 2.
        QCOMPARE(ids, kind == 13 ? QList<int>({ 0, 1, 2 }) : QList<int>({ 0 }));
    }

    void backButtonAndInstantReplayCheck()
    {
        ShownPane shown(400, 300, false);
        PlayWnd &pane = shown.pane;
        QSignalSpy spy(&pane, &PlayWnd::sgnChildActive);
        CVideoWndToolBar *bar = pane.ToolBar();
        bar->InstantReplayCheck()->setChecked(true);
        bar->InstantReplayCheck()->setChecked(false);
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_ToolInstantReplay, SmartWnd_ToolInstantReplay }));
        // The data is the check state, 2 for checked and 0 for unchecked.
        QCOMPARE(spy.at(0).at(2).toInt(), 2);
        QCOMPARE(spy.at(1).at(2).toInt(), 0);
        bar->InstantReplayCheck()->setChecked(true);
        // Checking the box again raised an activation of its own, which must go before the silence
        // of the reset can be tested.
        spy.clear();
        pane.ResetInstantReplayCheck(); // silent
        QVERIFY(!bar->InstantReplayCheck()->isChecked());
        QCOMPARE(spy.count(), 0);

        pane.ShowBackToolBar(true);
        QCOMPARE(pane.Kind(), 9);
        QCOMPARE(bar->size(), QSize(400, 32));
        // One pixel taller than the size it already has, because setting an equal size would send
        // no resize event and the buttons would not be placed anew.
        bar->resize(400, 33);
        QVERIFY(!bar->CloseButton()->isVisibleTo(bar));
        QCOMPARE(bar->BackButton()->pos(), QPoint(23, 6));
        bar->BackButton()->click();
        // The back button reports the same activation as the close button would, so receivers need
        // no extra case for it.
        QCOMPARE(Types(spy), QList<int>({ SmartWnd_ToolClose }));
    }

    void playButtonTogglesAndFollowsThePauseMark()
    {
        VideoPlayBtn button(nullptr);
        QSignalSpy clicked(&button, &VideoPlayBtn::sgnPlayBtnClicked);
        button.Button()->click();
        button.Button()->click();
        // The signal carries the new state: true after the first click, false after the second.
        QCOMPARE(clicked.at(0).at(0).toBool(), true);
        QCOMPARE(clicked.at(1).at(0).toBool(), false);
        button.SetPaused(true);
        QVERIFY(button.Button()->styleSheet().contains("video_play.png"));
        button.Button()->click();
        // After two clicks the next would have given true. The pause mark counts as that state
        // already being reached, so this click gives false.
        QCOMPARE(clicked.last().at(0).toBool(), false);
    }

    void ptzRectangleKeepsItsDirection()
    {
        VideoWndPtz overlay(nullptr);
        overlay.SetStart(QPoint(200, 150));
        overlay.SetEnd(QPoint(120, 100));
        // 120 - 200 is -80. QRect's two-point constructor would give -79, so the rectangle must be
        // built from the plain difference of the points, without being normalized.
        QCOMPARE(overlay.DrawnRect().width(), -80);
        QCOMPARE(overlay.DrawnRect().height(), -50);
        overlay.Clear();
        // A null rectangle has zero width and height, which is why the end has to fall back onto
        // the start.
        QVERIFY(overlay.DrawnRect().isNull());
        QCOMPARE(overlay.End(), overlay.Start());
    }

    // ---- digital zoom ----

    void zoomLevelTable()
    {
        const QVector<QRect> levels = VideoGeometry::ZoomLevels(1920, 1080);
        QCOMPARE(levels.size(), 10);
        // Each level is a tenth of the picture smaller than the one before, 192 across and 108
        // down, and the last still shows a tenth.
        const int rights[] = { 1920, 1728, 1536, 1344, 1152, 960, 768, 576, 384, 192 };
        const int bottoms[] = { 1080, 972, 864, 756, 648, 540, 432, 324, 216, 108 };
        // The size is stored as the bottom-right corner, so width() gives one more than the
        // level's width; the player test subtracts that one again.
        for (int k = 0; k < 10; ++k)
            QCOMPARE(levels[k], QRect(QPoint(0, 0), QPoint(rights[k], bottoms[k])));
        // Very small pictures stop after the first level as wide as the one before.
        const QVector<QRect> tiny = VideoGeometry::ZoomLevels(5, 4);
        // Widths are cut: 5, then 4.5 to 4, then 4 again. The repeated width is kept and ends the
        // table.
        QCOMPARE(tiny.size(), 3);
        QCOMPARE(tiny.last().right(), 4);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        const QRect whole(QPoint(0, 0), QPoint(1920, 1080));
        // The step to 1728 x 972 frees 192 and 108 pixels. The cursor in the middle splits them
        // evenly, so the region starts at 96, 54.
        QTest::newRow("in at the centre")
            << whole << 1 << true << QPoint(960, 540) << QRect(QPoint(96, 54), QPoint(1824, 1026));
        QTest::newRow("in at the top-left")
            << whole << 1 << true << QPoint(0, 0) << QRect(QPoint(0, 0), QPoint(1728, 972));
        // At the far corner the freed 192 and 108 pixels all go to the left and top, so what is
        // under the cursor stays in view.
        QTest::newRow("in at the bottom-right")
            << whole << 1 << true << QPoint(1919, 1079) << QRect(QPoint(192, 108), QPoint(1920, 1080));
        QTest::newRow("back out to the whole picture")
            << QRect(QPoint(96, 54), QPoint(1824, 1026)) << 0 << false << QPoint(960, 540) << whole;
    }
    void zoomSteps()
    {
        QFETCH(QRect, region);
        QFETCH(int, level);
        QFETCH(bool, zoomIn);
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        QRect result;
        // Surface and picture have the same size here, so cursor positions are picture positions
        // with no scaling to take into account.
        QVERIFY(VideoGeometry::ZoomStep(region, VideoGeometry::ZoomLevels(1920, 1080)[level], zoomIn, cursor,
            QSize(1920, 1080), QSize(1920, 1080), &result));
        QCOMPARE(result, expected);
        // A surface without height is refused before the cursor is scaled by it.
        QVERIFY(!VideoGeometry::ZoomStep(region, region, zoomIn, cursor, QSize(1, 0), QSize(1920, 1080), &result));
    }

    void zoomDragFollowsTheCursor()
    {
        // The difference between left and right is 1228, and each drag below has to keep it.
        const QRect region(QPoint(500, 54), QPoint(1000 + 728, 1026));
        // Each call starts again from 'region', so the drags do not add up.
        QRect moved;
        // Half the surface to the right: the region moves left by half the picture, stopping at 0.
        QVERIFY(VideoGeometry::ZoomDrag(region, 100, 100, 100 + 480, 100, QSize(960, 540), QSize(1920, 1080), &moved));
        QCOMPARE(moved.left(), 0);
        QCOMPARE(moved.width(), region.width());
        QVERIFY(VideoGeometry::ZoomDrag(region, 150, 100, 100, 100, QSize(960, 540), QSize(1920, 1080), &moved));
        // 50 pixels to the left are 100 in the picture, and the region moves against the cursor.
        QCOMPARE(moved.left(), 500 + 100);
        // Further left than the picture allows: the region stops at the right edge.
        QVERIFY(VideoGeometry::ZoomDrag(region, 300, 100, 100, 100, QSize(960, 540), QSize(1920, 1080), &moved));
        // 200 pixels would carry the right edge from 1728 to 2128. It stops at 1920, and the left
        // edge follows to 692 so that the width is kept.
        QCOMPARE(moved.right(), 1920);
        QCOMPARE(moved.left(), 1920 - 1228);
        QVERIFY(!VideoGeometry::ZoomDrag(region, 0, 0, 1, 1, QSize(0, 540), QSize(1920, 1080), &moved));
    }

    void zoomRefusals()
    {
        Pkr::QDisplayZoom zoom;
        QCOMPARE(zoom.Wheel(42, true), -1);
        QCOMPARE(zoom.Move(42, 0, 0, 1, 1), -1);
        QCOMPARE(zoom.Commit(42, 0, 0, 1, 1), -1);
        QCOMPARE(zoom.Unregister(42), -1);
        // A window may be registered without a player, but only once; a second registration is
        // refused until it is unregistered.
        QCOMPARE(zoom.Register(42, nullptr), 0);
        QCOMPARE(zoom.Register(42, nullptr), -1);
        QCOMPARE(zoom.Wheel(42, true), -1); // no player
        QCOMPARE(zoom.Commit(42, 1, 1, 1, 1), -1);
        QCOMPARE(zoom.Commit(42, 0, 0, 5, 5), -1); // not zoomed
        QCOMPARE(zoom.Unregister(42), 0);
        QVERIFY(!zoom.IsRegistered(42));
    }

    void zoomOnARealPlayer()
    {
        fluxartest::ClipFolder clips;
        QVERIFY(clips.SolidClip("red.mp4", "red", 30, 320, 180));
        clips.WriteFile(
            "Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[{"channel":0,"live":"red.mp4"}]}]})");
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        // The device map is handed over before InitApi, as the stream opened below is found
        // through it.
        library->SetDeviceMap(clips.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);

        QWidget host;
        host.resize(800, 600);
        VideoManager view(&host, nullptr, 1);
        view.SetMediaLibrary(library, 0);
        view.CreatePlayWnds(4, false);
        view.resize(800, 600);
        view.SetSplit(4, true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        PlayWnd *pane = view.GetPlayWnd(1);
        Fluxar::VideoPlay *player = view.CreateVideoPlay(pane->GetHwnd(), 0);
        QVERIFY(player);
        QCOMPARE(player->StartRealPlay("t", "CAM1", 0, 0, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoState() == 3, 15000);
        long w = 0, h = 0;
        // The picture size is asked for repeatedly, since it may not be known at the moment the
        // state changes.
        QTRY_VERIFY(player->GetPictureSize(&w, &h));

        Pkr::QDisplayZoom *zoom = view.GetDisplayZoom();
        // The zoom is kept by window handle, and the view's zoom calls below reach this player
        // through the pane's handle.
        QCOMPARE(zoom->Register(pane->GetHwnd(), player), 0);
        // A drag before the first wheel step (a replaced stream) leaves the display alone.
        QCOMPARE(view.OnZoomMove(1, 10, 10, 60, 40), 0);
        QVERIFY(zoom->Region(pane->GetHwnd()).isNull());

        // The cursor over another pane: refused, and the zoom mark is cleared.
        pane->SetZoomed(true);
        QCursor::setPos(view.GetPlayWnd(0)->mapToGlobal(QPoint(5, 5)));
        // The refusal still returns 0, unlike a bad pane index, so callers must look at the zoom
        // mark or the level to see whether a step was taken.
        QCOMPARE(view.OnZoomWheel(1, 1), 0);
        QVERIFY(!pane->IsZoomed());
        QCOMPARE(zoom->Level(pane->GetHwnd()), 0);

        QCursor::setPos(pane->mapToGlobal(QPoint(pane->width() / 2, pane->height() / 2)));
        QCOMPARE(view.OnZoomWheel(1, 1), 0);
        QVERIFY(pane->IsZoomed());
        QCOMPARE(zoom->Level(pane->GetHwnd()), 1);
        // Nine tenths of 320 are 288; the extra pixel comes from counting both edges.
        QCOMPARE(zoom->Region(pane->GetHwnd()).width() - 1, 288);
        // One step back reaches level 0, where the region is the whole picture and the mark is
        // cleared, so drags no longer pan.
        view.OnZoomWheel(1, -1);
        QVERIFY(!pane->IsZoomed());
        QCOMPARE(zoom->Region(pane->GetHwnd()), QRect(QPoint(0, 0), QPoint(320, 180)));

        // The zoom still refers to the player, so it is unregistered before the player is stopped
        // and destroyed. The library is released last.
        QCOMPARE(zoom->Unregister(pane->GetHwnd()), 0);
        player->StopPlay();
        view.DestroyVideoPlay(player);
        view.ReleaseMediaLibrary();
        Fluxar::sim::Reset();
    }

    // Sixteen panes opened and closed ten times: every close gives its player back at once, and
    // the threads their sessions ran on end once they have waited a while for a new one.
    void closedPanesGiveBackTheirPlayersAndThreads()
    {
        fluxartest::ClipFolder clips;
        QVERIFY(clips.PatternClip("pattern.mp4", 30, 320, 180));
        // Sixteen channels of one device, all playing the same clip, so that each pane opens a
        // session of its own.
        std::string map = R"({"devices":[{"deviceId":"NVR","channels":[)";
        for (int channel = 0; channel < 16; ++channel)
            map += (channel ? "," : "") + std::string(R"({"channel":)") + std::to_string(channel)
                + R"(,"live":"pattern.mp4"})";
        clips.WriteFile("Devices.json", map + "]}]}");
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap(clips.File("Devices.json").c_str());
        library->InitApi("", 0, "", false);
        VideoManager view(nullptr, nullptr, 1);
        view.SetMediaLibrary(library, 0);
        view.CreatePlayWnds(16, false);
        view.resize(800, 600);
        view.SetSplit(16, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto threads = [] { return int(ProcessThreads::Listed().size()); };
        // Opens all panes first and waits afterwards, so that the sessions run side by side
        // instead of one after another.
        const auto openAll = [&](int panes) {
            for (int pane = 0; pane < panes; ++pane)
                QCOMPARE(view.OpenVideo(pane, "t", "NVR", pane, 1, QString()), 0);
            // The kind goes from its default of 3 to 0 once the pane is playing.
            for (int pane = 0; pane < panes; ++pane)
                QTRY_COMPARE_WITH_TIMEOUT(view.GetPlayWndInfo(pane).playKind, 0, 20000);
        };

        // One round first: what the library starts once (its answer thread) is there from then on.
        openAll(1);
        view.CloseAllVideo(QString());
        // Counted straight after the close, while the thread of the closed session is still
        // waiting for a new one.
        const int lingering = threads();
        int now = 0;
        // A falling count shows that this thread has ended. Taken earlier, the baseline below
        // would contain it and hide one thread left over from the rounds.
        QTRY_VERIFY2_WITH_TIMEOUT((now = threads()) < lingering,
            qPrintable(QString("%1 threads with the closed pane's, %2 since").arg(lingering).arg(now)), 20000);
        const ProcessThreads::Ids before = ProcessThreads::Listed();

        int most = 0;
        for (int round = 0; round < 10; ++round) {
            openAll(16);
            QCOMPARE(Fluxar::sim::LivePlayers(), 16);
            // Measured while all sixteen are open, as the closes below let the threads go.
            most = qMax(most, int(ProcessThreads::Since(before).size()));
            view.CloseAllVideo(QString());
            // Checked without waiting: the players must be gone when CloseAllVideo returns,
            // although their threads may linger.
            QCOMPARE(Fluxar::sim::LivePlayers(), 0);
        }
        // At least one thread for each open pane must have been seen, or finding none left at the
        // end would prove nothing.
        QVERIFY2(most >= 16, qPrintable(QString("at most %1 threads more than before the rounds").arg(most)));
        // The threads end by themselves after their wait, so the count is polled for up to 20
        // seconds.
        QTRY_VERIFY2_WITH_TIMEOUT((now = int(ProcessThreads::Since(before).size())) == 0,
            qPrintable(QString("%1 threads of the rounds left").arg(now)), 20000);
        view.ReleaseMediaLibrary();
        Fluxar::sim::Reset();
    }

private:
    // Made in initTestCase and kept until the test object goes, since the animation and still
    // picture tests write files into it.
    std::unique_ptr<TempProgramFolder> m_folder;
};

// Supplies a main with the QApplication that the widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestVideoPanes)
#include "test_video_panes.moc"
