// The wall operating widget on the offscreen platform, over the logic library's simulated
// decoders in a temporary program folder and the real wall view: drawing, dragging, splitting,
// clearing, closing and dropping become the decoder's requests, and the decoder's answers change
// the view, the wall manager's bindings and the signals. The rectangle rules and the snapping as
// tables without a widget.

#include "DecoderLogic.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "KeltoLogic/Sim.h"
#include "ScaleRectChecks.h"
#include "SyntheticMouse.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/WallWindowGeometry.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMenu.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/CallJournal.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <memory>

using KeltoLogic::VideoWallRect_t;
using KeltoLogic::VideoWallSource_t;
using VogGUI::StructScaleRect;
namespace Geo = WallWindowGeometry;

namespace {

// A matrix with a fused 2 x 2 screen and a one-cell screen and two local inputs; an NVD that
// splits; a big-screen controller of the model without volume control.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["O1","O2","O3","O4","O5"],"freeWindows":true,"videoInputs":2,"credential":true,
              "answerDelayMs":1,"walls":[{"id":1,"name":"Matrix wall","screens":[
                {"id":"1-1","name":"Fused","cells":[0,0,1,1]},
                {"id":"1-2","name":"Single","cells":[2,0,2,0]}]}]}},
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["H1"],"splitCaps":[1,4,9],"videoInputs":2,"answerDelayMs":1,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-BIG","address":"127.0.0.15","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"model":"Ravik1000","freeWindows":true,"answerDelayMs":1,
              "walls":[{"id":1,"name":"Big wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-UTF","address":"127.0.0.16","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["O1"],"freeWindows":true,"answerDelayMs":1,
              "walls":[{"id":1,"name":"Hall wall","screens":[{"id":"\u00c9cran-1","cells":[0,0,0,0]}]}]}}
]})";

// A camera with three streams.
const char *const kOrganization = R"(<Organization>
  <Device id="5" name="Door camera" address="10.0.0.5" port="37777" type="1" streams="3"/>
  <Channel id="6" device="5" name="Door" number="0" kind="1"/>
</Organization>)";

// The value is 4294967306, one past the 32-bit range by enough that a device id squeezed through a
// 32-bit integer would come out as 10. Comparing device ids in full in the journal and the signals
// therefore also proves that no step on the way narrows them.
const std::int64_t kLargeIds = (std::int64_t(1) << 32) + 10;

// Builds a valid source. The device id is made from the channel argument alone, so two sources
// with the same channel on different hosts share it. For a plain camera the tests put its port
// into the channel argument and its channel number into the index; for the other sources the index
// is -1.
VideoWallSource_t Source(const std::string &host, int channel, int index, const std::string &name = "Cam")
{
    VideoWallSource_t source;
    source.bValid = true;
    source.strHost = host;
    source.iChannel = channel;
    source.iChannelIndex = index;
    source.strDevName = name;
    source.strDeviceId = "CAM-" + std::to_string(channel);
    return source;
}

// Writes a rectangle the way the call journal does, such as [0 0 4096 4096], so a rectangle can be
// compared with a journaled request, and a failing comparison prints both sides in full.
QString RectText(const VideoWallRect_t &r)
{
    return QStringLiteral("[%1 %2 %3 %4]").arg(r.iLeft).arg(r.iTop).arg(r.iRight).arg(r.iBottom);
}

// Packs an answer as the library would deliver it: code, result and device id in the message
// itself, the screen, window, rectangle and sources in the payload. Tests hand the message to the
// simulator's post functions to bring about answers that no request of theirs asked for.
KeltoLogic::LogicMessage WallMessage(int code, int result, std::int64_t device, const KeltoLogic::VideoWallAnswer_t &a)
{
    KeltoLogic::LogicMessage message;
    message.code = code;
    message.result = result;
    message.id = device;
    KeltoLogic::Payload::WriteWallAnswer(message, a);
    return message;
}

} // namespace

// Each test runs between a fresh init and cleanup, and Qt Test repeats that pair for every data
// row, so no row sees windows, bindings or toasts of another. The usual pattern is to show a wall,
// open windows through the decoder, act on the widget, then compare the journaled calls, the view
// and the manager. Requests are journaled as they are made, so they can be checked before Settle;
// their effects can't.
class TestVideoWallOperate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rectangleRules_data();
    void rectangleRules();
    void nearRoundsAnExactHalfDown_data();
    void nearRoundsAnExactHalfDown();
    void snapToScreenCells_data();
    void snapToScreenCells();
    void cellsOfASmallViewAndSplitGrids();

    void showWallLaysOutTheScreensAndTheScene();
    void aDrawnRectangleOpensTheDecodersWindow();
    void drawingOnAFullOneCellScreenIsRefused();
    void aDragMovesTheWindowOnTheDecoder();
    void aRefusedMoveReturnsTheWindow();
    void answersArrivingWhileAMoveAnswerIsLaidOnTheViewAreKept();
    void aLayoutOnOneWindowNeedsItAlignedToTheCells();
    void nextCellWindowsFillTheScreenInOrder();
    void aViewNarrowerThanItsGridOpensNothing();
    void splitAnswers_data();
    void splitAnswers();
    void clearingTheWall();
    void theCloseButtonClosesSelectedWindowsOnly();
    void dropsOnFreeSpaceAndOnWindows();
    void menuStates_data();
    void menuStates();
    void streamTypesFollowTheSource_data();
    void streamTypesFollowTheSource();
    void chosenMenuItemsReachTheDecoderAndThePage();
    void aMenuActsOnItsWindowAfterAnotherClosed();
    void screenIdsGoToTheDecoderAsUtf8();
    void sourceAnswersAndTourEvents_data();
    void sourceAnswersAndTourEvents();
    void theVolumeButtonAndTheAudioAnswers();
    void theCredentialFlagTakesTheShownDecodersAnswer_data();
    void theCredentialFlagTakesTheShownDecodersAnswer();

private:
    void Settle();
    // Shows the device's wall 1 as the page does: the decoder's scene, then ShowWall.
    void Show(std::int64_t device);
    // Opens windows at those rectangles of the selected screen on the decoder and waits for them.
    void OpenOnDecoder(const std::vector<StructScaleRect> &rects);
    // Ignores whether the lookup succeeded, so check the window count first when the window may be
    // gone.
    StructScaleRect WindowRect(int screen, int window) const;
    // Follows the indices without checking them: the screen and window must exist. The window
    // belongs to the view, so don't keep the pointer past a close.
    UICommonMdl::VogTVWallNormalWindow *ViewWindow(int screen, int window) const;
    // Turns a point in a window's own coordinates into a viewport pixel for synthetic events. The
    // result holds for the window's present place only, so ask again after a move.
    QPoint At(int screen, int window, QPointF local) const;

    // Must outlive the running logic, which is started on files inside it; cleanup stops the logic
    // before removing the folder.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    // This pointer and the next are borrowed from m_logic, set anew by init once the logic has
    // started, and not to be deleted here.
    KeltoLogic::IOrganizationLogic *m_org = nullptr;
    KeltoLogic::IVideoWallLogic *m_wall = nullptr;
    // The widget is given a raw pointer to this manager, so the manager has to be created before
    // the widget and destroyed after it.
    std::unique_ptr<VideoWallManager> m_manager;
    std::unique_ptr<VideoWallOperateWidget> m_widget;
    std::int64_t m_matrix = -1, m_nvd = -1, m_big = -1;
};

void TestVideoWallOperate::init()
{
    // The notification and message box records are kept by the simulator outside this object, so
    // they have to be emptied here or a count would include boxes of an earlier test.
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", kMap);
    m_folder->writeFile("Organization/Organization.xml", kOrganization);
    QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    m_org = m_logic.Org();
    m_wall = m_logic.Wall();
    // Must come before the first AddDecoder, because the ids are handed out as decoders are added.
    // The check below confirms that the matrix got an id beyond 32 bits.
    KeltoLogic::sim::SetNextDeviceId(kLargeIds);
    m_matrix = m_logic.AddDecoder("127.0.0.12");
    m_nvd = m_logic.AddDecoder("127.0.0.11");
    m_big = m_logic.AddDecoder("127.0.0.15");
    QVERIFY(m_matrix >= kLargeIds && m_nvd > 0 && m_big > 0);

    m_manager.reset(new VideoWallManager);
    m_manager->Init(m_wall, m_org);
    m_widget.reset(new VideoWallOperateWidget);
    m_widget->SetLogic(m_wall, m_org);
    m_widget->SetWallManager(m_manager.get());
    m_widget->SetViewMode(0);
    m_widget->SetShowNum(false);
    // This size is part of the expected values: the matrix wall has 3 columns and 2 rows, so a
    // cell is 300 x 300 pixels, the fused screen covers x and y from 0 to 600, and the single
    // screen covers x from 600 to 900 and y from 0 to 300.
    m_widget->resize(900, 600);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    Settle();
    // Done last, so that calls made while the widget was being set up don't count in the tests.
    vbl::sim::ClearJournal();
}

void TestVideoWallOperate::cleanup()
{
    // The order is the reverse of init: the widget goes before the manager it points to, and both
    // go before the logic whose interfaces they were given. The message box answer is reset as
    // well, since it is simulator state that would carry over to the next test.
    m_widget.reset();
    m_manager.reset();
    m_logic.Stop();
    m_folder.reset();
    VogGUI::sim::SetDefaultMessageBoxAnswer(0);
    DeleteToastWidgets();
}

// Spies on signals the library's thread emits are read only after this: the library has delivered
// everything (so the spies have it) and the queued slots have run.
void TestVideoWallOperate::Settle()
{
    // One pass is not enough. A slot run by processEvents can send a further request, whose answer
    // has to be delivered and processed in turn, so four passes allow for a short chain of request
    // and answer.
    for (int round = 0; round < 4; ++round) {
        KeltoLogic::sim::WaitDelivered();
        QCoreApplication::processEvents();
    }
}

void TestVideoWallOperate::Show(std::int64_t device)
{
    // The scene takes the same road as in the program: the decoder's answer reaches the manager,
    // and the manager's signal carries the scenes as its fourth argument, which is then handed to
    // the widget. Asking through the manager also gives it the wall's bindings.
    QSignalSpy scene(m_manager.get(), &VideoWallManager::SignalGetScene);
    m_wall->QueryScene(device, 1);
    Settle();
    // Guards the at(0) below. A failed check leaves only this helper, not the calling test, which
    // then goes on and fails at its own comparisons.
    QCOMPARE(scene.count(), 1);
    m_widget->ShowWall(device, 1, scene.at(0).at(3).value<std::vector<KeltoLogic::VideoWallScene_t>>());
    Settle();
    // Drops the scene query and whatever the widget asked for while showing the wall, so a test's
    // journal begins with its own first action.
    vbl::sim::ClearJournal();
}

void TestVideoWallOperate::OpenOnDecoder(const std::vector<StructScaleRect> &rects)
{
    QSignalSpy opened(m_widget.get(), &VideoWallOperateWidget::SignalOpenWindow);
    // The rectangles are fractions of the selected screen, not of the wall, so call SelectScreen
    // first when the windows belong elsewhere. All of them go out in one request, which is why a
    // single open signal is expected below however many rectangles were given.
    m_widget->OpenWindowsOnScreen(m_widget->ShownDevice(), rects);
    Settle();
    QCOMPARE(opened.count(), 1);
    Settle();
}

StructScaleRect TestVideoWallOperate::WindowRect(int screen, int window) const
{
    StructScaleRect rect;
    m_widget->GetWindowRect(screen, window, rect);
    return rect;
}

UICommonMdl::VogTVWallNormalWindow *TestVideoWallOperate::ViewWindow(int screen, int window) const
{
    return m_widget->NormalView()->Screen(screen)->Window(window);
}

QPoint TestVideoWallOperate::At(int screen, int window, QPointF local) const
{
    // The mapping runs from window to scene to viewport; synthetic events are sent to the
    // viewport, so its pixels are the ones needed.
    return m_widget->NormalView()->mapFromScene(ViewWindow(screen, window)->mapToScene(local));
}

// ---- The arithmetic ----

void TestVideoWallOperate::rectangleRules_data()
{
    // Both conversions scale by 8192 but end differently: opening rounds to the nearest whole
    // number, moving cuts the fraction off. A third gives 2730.67, hence 2731 and 2730; 0.99999
    // gives 8191.92, hence 8192 and 8191.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("moved");
    QTest::newRow("a half") << 0.5 << 4096 << 4096;
    QTest::newRow("the whole") << 1.0 << 8192 << 8192;
    QTest::newRow("just short of the whole") << 0.99999 << 8192 << 8191;
    QTest::newRow("a third") << 1.0 / 3 << 2731 << 2730;
    QTest::newRow("nothing") << 0.0 << 0 << 0;
}

void TestVideoWallOperate::rectangleRules()
{
    QFETCH(double, value);
    QFETCH(int, opened);
    QFETCH(int, moved);
    // The same value on all four sides lets one row check every component of the result, at the
    // price of a rectangle without area, which the conversions must pass through unchanged in
    // shape.
    const StructScaleRect rect(value, value, value, value, 1);
    QCOMPARE(RectText(Geo::ToOpenRect(rect)), RectText({ opened, opened, opened, opened }));
    QCOMPARE(RectText(Geo::ToMoveRect(rect)), RectText({ moved, moved, moved, moved }));
    // Back from the decoder: a component over 8192, and all-zero is the empty rectangle.
    const StructScaleRect back = Geo::FromWallRect({ opened, 0, opened, 8192 }, 0);
    QCOMPARE(back.dLeft, opened / 8192.0);
    QCOMPARE(back.dBottom, 1.0);
    QCOMPARE(back.iOperable, 0);
    // Only all four components being zero counts as empty. The other rows give rectangles without
    // width or height too, for instance 4096 on all sides, and those must not be taken for empty.
    QCOMPARE(Geo::IsEmptyScaleRect(Geo::FromWallRect({ opened, opened, opened, opened }, 1)), opened == 0);
}

void TestVideoWallOperate::nearRoundsAnExactHalfDown_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("near");
    // Ordinary rounding would give 3 here. The rule is that a value goes up only when it lies
    // above the half, so 2.5 gives 2 while 2.51 gives 3.
    QTest::newRow("exact half") << 2.5f << 2;
    QTest::newRow("above half") << 2.51f << 3;
    QTest::newRow("below half") << 1.49f << 1;
    QTest::newRow("whole") << 3.0f << 3;
    // A double just above the half is the half itself in single precision.
    QTest::newRow("single precision") << float(2.5000001) << 2;
}

void TestVideoWallOperate::nearRoundsAnExactHalfDown()
{
    QFETCH(float, x);
    QFETCH(int, near);
    QCOMPARE(Geo::Near(x), near);
}

void TestVideoWallOperate::snapToScreenCells_data()
{
    QTest::addColumn<StructScaleRect>("bounds");
    QTest::addColumn<StructScaleRect>("screen");
    QTest::addColumn<StructScaleRect>("snapped");
    QTest::addColumn<int>("cols");
    // A fused screen of 2 x 2 cells on a wall of 2 x 2 cells.
    const StructScaleRect whole(0, 0, 1, 1, 1);
    QTest::newRow("one cell exactly") << StructScaleRect(0, 0, 0.5, 0.5, 1) << whole
                                      << StructScaleRect(0, 0, 0.5, 0.5, 1) << 2;
    // The window's edges are fractions of the screen, whose cell lines here lie at 0, 0.5 and 1.
    // The right edge at 0.497 falls short of its line and is moved out to 0.5.
    QTest::newRow("0.003 narrower grows to the cell")
        << StructScaleRect(0, 0, 0.497, 0.5, 1) << whole << StructScaleRect(0, 0, 0.5, 0.5, 1) << 2;
    QTest::newRow("overshoot within the tolerance stays")
        << StructScaleRect(0.501, 0.5, 1, 1, 1) << whole << StructScaleRect(0.5, 0.5, 1, 1, 1) << 2;
    // The right edge lies 0.01 past the line at 0.5, more than the 0.002 the test allows, so the
    // window is held to reach into the second column and grows to 1. In the row above, the left
    // edge is off by only 0.001.
    QTest::newRow("overshoot beyond it takes the next cell")
        << StructScaleRect(0, 0, 0.51, 0.5, 1) << whole << StructScaleRect(0, 0, 1, 0.5, 1) << 2;
    // Left and top go back to the line before them, right and bottom on to the line after them:
    // 0.3 and 0.1 become 0, 0.7 becomes 1 and 0.4 becomes 0.5.
    QTest::newRow("left inside a cell goes to its line")
        << StructScaleRect(0.3, 0.1, 0.7, 0.4, 1) << whole << StructScaleRect(0, 0, 1, 0.5, 1) << 2;
    // A screen of one cell on a wall of 3 x 2: one cell of it is all of it.
    QTest::newRow("one-cell screen") << StructScaleRect(0.2, 0.2, 0.6, 0.6, 1) << StructScaleRect(2.0 / 3, 0, 1, 0.5, 1)
                                     << StructScaleRect(0, 0, 1, 1, 1) << 3;
}

void TestVideoWallOperate::snapToScreenCells()
{
    QFETCH(StructScaleRect, bounds);
    QFETCH(StructScaleRect, screen);
    QFETCH(StructScaleRect, snapped);
    QFETCH(int, cols);
    // The wall has 2 rows in all cases; only the columns vary. The results come from divisions in
    // floating point, so they are compared within 1e-6 rather than exactly.
    const StructScaleRect result = Geo::SnapToScreenCells(bounds, screen, 2, cols, 0.002);
    QVERIFY2(Geo::EdgesWithin(result, snapped, 1e-6), Text(result).constData());
}

void TestVideoWallOperate::cellsOfASmallViewAndSplitGrids()
{
    const StructScaleRect screen(0, 0, 2.0 / 3, 1, 1);
    // The screen is 600 x 600 pixels of the 900 x 600 view and a wall cell is 300 x 300, which
    // makes 2 columns and 2 rows.
    const Geo::ScreenCells cells = Geo::CountScreenCells(screen, 900, 600, 2, 3);
    QVERIFY(cells.valid);
    QCOMPARE(cells.columns, 2);
    QCOMPARE(cells.rows, 2);
    // Narrower than its grid: no whole pixel a cell, no cell at all.
    QVERIFY(!Geo::CountScreenCells(screen, 2, 600, 2, 3).valid);
    // A wall without rows has no cell height to divide by and has to be reported as invalid as
    // well.
    QVERIFY(!Geo::CountScreenCells(screen, 900, 600, 0, 3).valid);
    // A point beyond the last cell counts as the first.
    QCOMPARE(Geo::CellAt(299, 300, 2), 0);
    // A cell's first pixel is its own: 299 / 300 gives cell 0 and 300 / 300 gives cell 1. For 650
    // the division gives 2, which is beyond the two cells, so the answer falls back to 0.
    QCOMPARE(Geo::CellAt(300, 300, 2), 1);
    QCOMPARE(Geo::CellAt(650, 300, 2), 0);

    // The grid runs row by row: index 1 is the top right quarter and index 2 the bottom left. Its
    // rectangles carry 0 as the operable flag, because windows of a split are placed by the
    // decoder and not by the user.
    const std::vector<StructScaleRect> four = Geo::SplitGrid(4);
    QCOMPARE(int(four.size()), 4);
    QVERIFY(Same(four[1], StructScaleRect(0.5, 0, 1, 0.5, 0)));
    QVERIFY(Same(four[2], StructScaleRect(0, 0.5, 0.5, 1, 0)));
    QCOMPARE(four[3].iOperable, 0);
    // A grid needs as many rows as columns, so 6 and 8 give no rectangles, and neither do zero or
    // a negative count. Callers have to handle an empty list.
    for (int count : { 0, 6, 8, -4 })
        QVERIFY2(Geo::SplitGrid(count).empty(), qPrintable(QString::number(count)));
}

// ---- The wall on the decoders ----

void TestVideoWallOperate::showWallLaysOutTheScreensAndTheScene()
{
    // A window the decoder already shows, with a source.
    std::vector<KeltoLogic::VideoWallRect_t> rects { { 0, 0, 4096, 4096 } };
    // Sent straight to the logic before the wall is shown, so that the window reaches the view
    // through the scene and not through an open answer. The coordinates run to 8192 over the
    // screen, so 4096 is half of it: one cell of the fused screen.
    m_wall->OpenWindow(m_matrix, "1-1", {}, rects);
    m_wall->SetWindowSource(m_matrix, "1-1", 1, Source("platform.example", 4, -1, "Gate"));
    Settle();
    Show(m_matrix);
    QCOMPARE(m_widget->ShownDevice(), m_matrix);
    QCOMPARE(m_widget->GetRows(), 2);
    QCOMPARE(m_widget->GetCols(), 3);
    QCOMPARE(m_widget->GetScreenCount(), 2);
    QCOMPARE(m_widget->GetScreenIdText(1), QStringLiteral("1-2"));
    QCOMPARE(m_widget->FindScreenIndex("1-2"), 1);
    // Only a whole id matches; the beginning of one gives -1.
    QCOMPARE(m_widget->FindScreenIndex("1-"), -1);
    StructScaleRect screen;
    // The screen lies in column 2 and row 0 of a wall of 3 columns and 2 rows, so its left edge is
    // 2/3 and its bottom edge 1/2 of the wall.
    QVERIFY(m_widget->GetScreenRect(1, screen));
    QVERIFY2(Same(screen, StructScaleRect(2.0 / 3, 0, 1, 0.5, 1)), Text(screen).constData());
    QVERIFY(m_widget->IsFusedScreen(0));
    QCOMPARE(m_widget->GetWindowCount(0), 1);
    QCOMPARE(m_widget->FindWindowIndex(0, 1), 0);
    QCOMPARE(m_widget->FindWindowIndex(0, 2), -1);
    QVERIFY(Same(WindowRect(0, 0), StructScaleRect(0, 0, 0.5, 0.5, 1)));
    QCOMPARE(ViewWindow(0, 0)->GetWindowText(), QStringLiteral("Gate\nChannel 4\nMain Stream"));
    QCOMPARE(m_widget->GetSelectedScreen(), 0);
    // The matrix is asked for its credential flag; a wall that is not there leaves the view empty.
    QTRY_VERIFY(m_widget->GetCredentialFlag());
    m_widget->ShowWall(m_matrix, 7, {});
    QCOMPARE(m_widget->GetScreenCount(), 0);
    // The request for wall 7 empties the view but does not replace the number of the wall shown
    // last, so this number alone doesn't tell whether anything is on the view.
    QCOMPARE(m_widget->ShownWall(), 1);
}

void TestVideoWallOperate::aDrawnRectangleOpensTheDecodersWindow()
{
    Show(m_matrix);
    QSignalSpy opened(m_widget.get(), &VideoWallOperateWidget::SignalOpenWindow);
    // The fused screen fills 600 x 600 of the 900 x 600 view.
    SyntheticMouse mouse(m_widget->NormalView()->viewport());
    // Both points lie inside the first 300 pixel cell of the fused screen, at 30 / 600 = 0.05 and
    // 270 / 600 = 0.45 of its width and height.
    mouse.press(QPoint(30, 30));
    mouse.move(QPoint(270, 270));
    mouse.release(QPoint(270, 270));
    QCOMPARE(WallCalls("OpenWindow").size(), 1);
    // The empty list in the request holds the ids of windows to be replaced: a drawn window
    // replaces none. The rectangle is left out of the comparison, as it follows from the drawing;
    // it is checked below against what the decoder kept.
    QVERIFY(WallCalls("OpenWindow").first().startsWith(QString("OpenWindow(%1, \"1-1\", [], [").arg(m_matrix)));
    Settle();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(1).value<qint64>(), qint64(m_matrix));
    Settle();
    // The state is written out first, so that the read below sees the window just opened.
    KeltoLogic::sim::FlushDecoderState();
    const KeltoLogic::sim::DecoderView decoder = KeltoLogic::sim::ReadDecoderState(m_matrix);
    QVERIFY(decoder.found);
    const KeltoLogic::sim::ScreenView &fused = decoder.walls.at(0).screens.at(0);
    QCOMPARE(int(fused.windows.size()), 1);
    const int id = fused.windows.front().window.iWindowId;
    QCOMPARE(m_widget->GetWindowCount(0), 1);
    // The decoder chooses the window id. The view stores it as the window's data, which is how
    // later answers, naming an id, find the window's index.
    QCOMPARE(m_widget->GetWindowData(0, 0).toInt(), id);
    // The view must hold the decoder's rectangle in whole steps of 1/8192, not the finer one the
    // mouse drew, or view and decoder would drift apart.
    QVERIFY(Same(WindowRect(0, 0), Geo::FromWallRect(fused.windows.front().window.stuRect, 1)));
    // The wall manager binds the new window.
    const std::vector<WallWindowBinding> bindings = m_manager->Bindings();
    QCOMPARE(int(bindings.size()), 1);
    QCOMPARE(bindings.front().iDeviceId, m_matrix);
    QCOMPARE(bindings.front().iWindowId, id);
}

void TestVideoWallOperate::drawingOnAFullOneCellScreenIsRefused()
{
    Show(m_matrix);
    m_widget->SelectScreen(1);
    // Four quarter windows fill the screen of one cell up to its limit, all in one request.
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 }, { 0.5, 0, 1, 0.5, 1 }, { 0, 0.5, 0.5, 1, 1 }, { 0.5, 0.5, 1, 1, 1 } });
    QCOMPARE(m_widget->GetWindowCount(1), 4);
    vbl::sim::ClearJournal();
    // Emitting the widget's own signal stands in for the mouse: it is what reports a drawn area.
    // This would be the fifth window, so it has to be turned down before any request goes out.
    emit m_widget->SignalDrawAreaOpenWindow(1, StructScaleRect(0.1, 0.1, 0.2, 0.2, 1));
    QCOMPARE(WallCalls("OpenWindow").size(), 0);
    QCOMPARE(ToastTexts(), QStringList { "Failed to open window!maxNum 4" });
    // A fused screen has no such limit.
    m_widget->SelectScreen(0);
    // The windows are opened one at a time, side by side in the top row, at 0 to 0.1, 0.1 to 0.2
    // and so on, and leave free the spot drawn on below.
    for (int i = 0; i < 4; ++i)
        OpenOnDecoder({ { 0.1 * i, 0, 0.1 * i + 0.1, 0.1, 1 } });
    QCOMPARE(m_widget->GetWindowCount(0), 4);
    vbl::sim::ClearJournal();
    emit m_widget->SignalDrawAreaOpenWindow(0, StructScaleRect(0.6, 0.6, 0.7, 0.7, 1));
    QCOMPARE(WallCalls("OpenWindow").size(), 1);
}

void TestVideoWallOperate::aDragMovesTheWindowOnTheDecoder()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.25, 0.25, 1 } });
    m_widget->SelectWindow(0, 0, true);
    vbl::sim::ClearJournal();
    SyntheticMouse mouse(m_widget->NormalView()->viewport());
    // The window is 150 pixels wide and high, so the press at 70, 90 hits it. Both points are
    // worked out before the drag starts, from the window's old place, which makes the drag 100
    // pixels to the right and 50 down.
    mouse.drag(At(0, 0, QPointF(70, 90)), At(0, 0, QPointF(170, 140)));
    // The expected request is built from where the view put the window, not from the mouse
    // distance, because snapping may have changed the position on the way.
    const StructScaleRect moved = WindowRect(0, 0);
    const QStringList moves = WallCalls("MoveWindow");
    QCOMPARE(moves.size(), 1);
    QCOMPARE(
        moves.first(), QString("MoveWindow(%1, \"1-1\", 1, %2)").arg(m_matrix).arg(RectText(Geo::ToMoveRect(moved))));
    // The press brought it on top first.
    QCOMPARE(WallCalls("SetWindowTop").size(), 1);
    Settle();
    KeltoLogic::sim::FlushDecoderState();
    const VideoWallRect_t kept
        = KeltoLogic::sim::ReadDecoderState(m_matrix).walls.at(0).screens.at(0).windows.at(0).window.stuRect;
    QCOMPARE(RectText(kept), RectText(Geo::ToMoveRect(moved)));
    // The answer sets the rectangle without sending the move again.
    QCOMPARE(WallCalls("MoveWindow").size(), 1);

    // A move answer for a screen that is not selected changes nothing.
    KeltoLogic::VideoWallAnswer_t answer;
    // The window id is the same as that of the moved window but the screen is the other one. If
    // the answer were matched by window id alone, the window would jump to the full screen size.
    answer.strScreenId = "1-2";
    answer.iWindowId = 1;
    answer.stuRect = { 0, 0, 8192, 8192 };
    QVERIFY(KeltoLogic::sim::PostResponse(4, WallMessage(KeltoLogic::LOGIC_CODE_WINDOW_MOVED, 0, m_matrix, answer)));
    Settle();
    QVERIFY(Same(WindowRect(0, 0), moved));
}

void TestVideoWallOperate::aRefusedMoveReturnsTheWindow()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.25, 0.25, 1 } });
    const StructScaleRect before = WindowRect(0, 0);
    m_widget->SelectWindow(0, 0, true);
    // Scripts a refusal: the next answer of this code carries result 1. Later answers of the code
    // are ordinary again.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOW_MOVED, { 1, 0, false });
    QSignalSpy moved(m_widget.get(), &VideoWallOperateWidget::SignalMoveWindow);
    SyntheticMouse mouse(m_widget->NormalView()->viewport());
    mouse.drag(At(0, 0, QPointF(70, 90)), At(0, 0, QPointF(170, 140)));
    // The view follows the mouse at once and does not wait for the decoder, so until the refusal
    // arrives it shows a place the decoder never accepted.
    QVERIFY(!Same(WindowRect(0, 0), before));
    QTRY_COMPARE(ToastTexts(), QStringList { "Failed to move window!" });
    Settle();
    QCOMPARE(moved.count(), 1);
    // The signal reports where the window ended up. For a refusal that is the old rectangle, 0 0
    // 2048 2048 for a quarter, and not the one asked for.
    QCOMPARE(RectText(moved.at(0).at(3).value<VideoWallRect_t>()), RectText(Geo::ToOpenRect(before)));
    QVERIFY2(Same(WindowRect(0, 0), before), Text(WindowRect(0, 0)).constData());
    // Putting the window back is a change of the view only. A second request here would mean that
    // the correction is itself treated as a move by the user.
    QCOMPARE(WallCalls("MoveWindow").size(), 1);
}

void TestVideoWallOperate::answersArrivingWhileAMoveAnswerIsLaidOnTheViewAreKept()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.25, 0.25, 1 }, { 0.5, 0.5, 0.75, 0.75, 1 } });
    QCOMPARE(m_widget->GetWindowCount(0), 2);
    // While the move answer sets the first window's rectangle on the GUI thread, the library's
    // thread answers an open and a close.
    bool answered = false;
    // The window's geometry signal is the one moment at which the move answer is known to be half
    // applied. The lambda runs inside it on the GUI thread and waits for the library, so both
    // further answers arrive before the move answer has been dealt with.
    connect(ViewWindow(0, 0), &UICommonMdl::VogTVWallNormalWindow::SignalGeoChanged, m_widget.get(), [&] {
        if (answered)
            return;
        // Set before the calls, since the geometry signal can come more than once and the open and
        // close must be sent only one time.
        answered = true;
        m_wall->OpenWindow(m_matrix, "1-1", {}, { { 0, 4096, 2048, 6144 } });
        m_wall->CloseWindow(m_matrix, "1-1", 2);
        KeltoLogic::sim::WaitDelivered();
    });
    // Sent through the logic and not by dragging, so the view changes only when the answer
    // arrives. The rectangle is 0.25 to 0.5 across and 0 to 0.25 down.
    m_wall->MoveWindow(m_matrix, "1-1", 1, { 2048, 0, 4096, 2048 });
    Settle();
    QVERIFY(answered);
    QVERIFY(Same(WindowRect(0, 0), Geo::FromWallRect({ 2048, 0, 4096, 2048 }, 1)));
    KeltoLogic::sim::FlushDecoderState();
    const KeltoLogic::sim::DecoderView state = KeltoLogic::sim::ReadDecoderState(m_matrix);
    QStringList decoder, view;
    for (const KeltoLogic::sim::WindowView &window : state.walls.at(0).screens.at(0).windows)
        decoder << QString::number(window.window.iWindowId);
    for (const QVariant &data : m_widget->GetWindowDataList(0))
        view << data.toString();
    // The order of the windows is of no interest, only the set of ids. Window 2 was closed and one
    // was opened, so two ids remain, and an answer lost on the way would show as a missing or a
    // surplus one.
    decoder.sort();
    view.sort();
    QCOMPARE(view, decoder);
    QCOMPARE(view.size(), 2);
    QCOMPARE(WallCalls("MoveWindow").size(), 1);
}

void TestVideoWallOperate::aLayoutOnOneWindowNeedsItAlignedToTheCells()
{
    Show(m_matrix);
    // One window on exactly the top-left cell of the fused 2 x 2 screen, one 0.003 narrower than
    // the bottom-left cell.
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 }, { 0, 0.5, 0.497, 1, 1 } });
    // These fractions refer to the area being replaced, not to the screen. Laid on a window that
    // covers 0 to 4096, the second quarter becomes 2048 0 4096 2048.
    const std::vector<StructScaleRect> quarters { { 0, 0, 0.5, 0.5, 1 }, { 0.5, 0, 1, 0.5, 1 }, { 0, 0.5, 0.5, 1, 1 },
        { 0.5, 0.5, 1, 1, 1 } };
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
    // The view stays as it is for the cases below: the decoder does not answer.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOWS_OPENED, { 0, 0, true });
    // Two answers are held back because two of the three layouts below send a request: the aligned
    // window and the pair. The misaligned one is stopped before it sends anything and uses up
    // neither.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOWS_OPENED, { 0, 0, true });
    vbl::sim::ClearJournal();
    m_widget->SelectWindow(0, 0, true);
    m_widget->OpenWindowsByLayout(m_matrix, quarters);
    // The list in the middle names the window to be replaced, so the decoder closes window 1 and
    // opens the four in its place in one request.
    QCOMPARE(WallCalls("OpenWindow"),
        QStringList { QString("OpenWindow(%1, \"1-1\", [1], [[0 0 2048 2048] [2048 0 4096 2048] [0 2048 2048 4096] "
                              "[2048 2048 4096 4096]])")
                          .arg(m_matrix) });
    QVERIFY(VogGUI::sim::ShownBoxes().isEmpty());

    vbl::sim::ClearJournal();
    // At 0.497 this window ends short of the cell line at 0.5, which is enough to refuse the
    // layout: a prompt appears and no request is sent, even though the box is answered with
    // Confirm.
    m_widget->SelectWindow(0, 1, true);
    m_widget->OpenWindowsByLayout(m_matrix, quarters);
    QVERIFY(WallCalls("OpenWindow").isEmpty());
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().first().title, QStringLiteral("Prompt"));
    QCOMPARE(VogGUI::sim::ShownBoxes().first().text, QStringLiteral("Please take self-adaption action first!"));
    QCOMPARE(VogGUI::sim::ShownBoxes().first().buttons, 16384);

    // Two windows: their snapped union is split, both replaced, no alignment asked.
    m_widget->SetOperateMode(2);
    SyntheticMouse mouse(m_widget->NormalView()->viewport());
    mouse.press(At(0, 0, QPointF(50, 50)));
    mouse.release(At(0, 0, QPointF(50, 50)));
    // In this operate mode a click adds to the selection. Window 1 was selected by the call
    // further up, and the click has joined window 0 to it.
    QCOMPARE(m_widget->GetSelectedWindows().size(), 2);
    vbl::sim::ClearJournal();
    // The union covers the left half of the screen, with its right edge snapped to 0.5. Its upper
    // and lower halves are then 0 0 4096 4096 and 0 4096 4096 8192.
    m_widget->OpenWindowsByLayout(m_matrix, { { 0, 0, 1, 0.5, 1 }, { 0, 0.5, 1, 1, 1 } });
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    const QStringList sent = WallCalls("OpenWindow");
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.first().contains("[0 0 4096 4096] [0 4096 4096 8192]"), qPrintable(sent.first()));
    // The ids of the replaced windows may come in either order, as they follow the selection.
    QVERIFY2(sent.first().contains("[1 2]") || sent.first().contains("[2 1]"), qPrintable(sent.first()));
}

void TestVideoWallOperate::nextCellWindowsFillTheScreenInOrder()
{
    Show(m_matrix);
    QStringList expected;
    // The four cells of the fused screen in the order expected of the widget, left to right and
    // then down. No window is replaced, so the first list is empty.
    for (const char *rect : { "[0 0 4096 4096]", "[4096 0 8192 4096]", "[0 4096 4096 8192]", "[4096 4096 8192 8192]" })
        expected << QString("OpenWindow(%1, \"1-1\", [], [%2])").arg(m_matrix).arg(rect);
    // Four requests go out before any answer is processed, so the widget has to remember by itself
    // which cell comes next; counting the windows on the view would give the first cell four
    // times.
    const auto fill = [this] {
        for (int i = 0; i < 4; ++i)
            QVERIFY(m_widget->OpenNextCellWindow(0));
        QVERIFY(!m_widget->OpenNextCellWindow(0));
        // The second refusal shows that the sequence stays at its end and doesn't wrap round to
        // the first cell.
        QVERIFY(!m_widget->OpenNextCellWindow(0));
        Settle();
    };
    fill();
    QCOMPARE(WallCalls("OpenWindow"), expected);
    QCOMPARE(m_widget->GetWindowCount(0), 4);

    // A clear answer starts it again.
    QSignalSpy cleared(m_widget.get(), &VideoWallOperateWidget::SignalClearWindows);
    // Clearing goes through the decoder. The view is emptied and the cell sequence reset by the
    // answer, not by the click, hence the settling before the next fill.
    m_widget->OnClearAllOpenWindowBtnClicked();
    Settle();
    QCOMPARE(cleared.count(), 1);
    Settle();
    QCOMPARE(m_widget->GetWindowCount(0), 0);
    vbl::sim::ClearJournal();
    fill();
    QCOMPARE(WallCalls("OpenWindow"), expected);

    // So does the answer that closes the last window of the screen.
    for (const QVariant &id : m_widget->GetWindowDataList(0))
        m_wall->CloseWindow(m_matrix, "1-1", id.toInt());
    Settle();
    QCOMPARE(m_widget->GetWindowCount(0), 0);
    vbl::sim::ClearJournal();
    QVERIFY(m_widget->OpenNextCellWindow(0));
    QCOMPARE(WallCalls("OpenWindow"), QStringList { expected.first() });

    // Another screen index starts over with that screen's cells (one here); the window still
    // opens on the selected screen.
    vbl::sim::ClearJournal();
    QVERIFY(m_widget->OpenNextCellWindow(1));
    // The screen of this index has a single cell, so the sequence is used up after one window, and
    // that cell is the whole 0 to 8192.
    QVERIFY(!m_widget->OpenNextCellWindow(1));
    QCOMPARE(WallCalls("OpenWindow"),
        QStringList { QString("OpenWindow(%1, \"1-1\", [], [[0 0 8192 8192]])").arg(m_matrix) });
}

void TestVideoWallOperate::aViewNarrowerThanItsGridOpensNothing()
{
    Show(m_matrix);
    // Two pixels over three columns leave no whole pixel for a cell, and dividing a position by
    // that width must not happen. The events are processed so that the view has its new size
    // before it is used.
    m_widget->resize(2, 600);
    QCoreApplication::processEvents();
    QVERIFY(!m_widget->OpenNextCellWindow(0));
    m_widget->OpenWindowAtPoint(0, QPointF(0, 10));
    QVERIFY(WallCalls("OpenWindow").isEmpty());
}

void TestVideoWallOperate::splitAnswers_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("remaining"); // ids left on the view
    QTest::addColumn<bool>("scene"); // the scene is asked for
    QTest::addColumn<QString>("toast");
    const QList<int> six { 1, 2, 3, 4, 5, 6 };
    // Fewer cells than windows: the view can settle this alone by dropping windows 5 and 6 and
    // laying the other four on the grid.
    QTest::newRow("4 on 6 windows") << "nvd" << 4 << 0 << QList<int> { 1, 2, 3, 4 } << false << "";
    // Nine cells need three windows more than the view has, and only the decoder knows their ids,
    // so the windows are left alone and the scene is asked for.
    QTest::newRow("9 on 6 windows") << "nvd" << 9 << 0 << six << true << "";
    QTest::newRow("free windows") << "nvd" << 2000 << 0 << six << true << "";
    // A count that is no square has no grid to lay the windows on, so here too the decoder's scene
    // decides.
    QTest::newRow("6 is no square") << "nvd" << 6 << 0 << six << true << "";
    QTest::newRow("refused") << "nvd" << 4 << 1 << six << false << "Failed to open window!";
    // For a decoder with free windows a split answer has no meaning on the view: nothing is
    // changed, asked or reported.
    QTest::newRow("a free-window decoder") << "matrix" << 4 << 0 << six << false << "";
}

void TestVideoWallOperate::splitAnswers()
{
    QFETCH(QString, decoder);
    QFETCH(int, split);
    QFETCH(int, result);
    QFETCH(QList<int>, remaining);
    QFETCH(bool, scene);
    QFETCH(QString, toast);
    const std::int64_t device = decoder == "nvd" ? m_nvd : m_matrix;
    Show(device);
    // Six windows on the view, each bound in the wall manager.
    m_widget->CloseAllWindows();
    // The windows are put on the view only and the bindings into the manager only. The decoder
    // knows none of them, which is why the answer below is handed to its slot directly.
    for (int id = 1; id <= 6; ++id) {
        m_widget->OpenWindow(0, StructScaleRect(0.1 * id, 0.1, 0.1 * id + 0.05, 0.2, 1), QVariant(id));
        WallWindowBinding binding;
        binding.iDeviceId = device;
        binding.strScreenId = "1-1";
        binding.iWindowId = id;
        m_manager->AddBinding(binding);
    }
    vbl::sim::ClearJournal();
    m_widget->OnDealWithSetSplitMode(result, device, "1-1", split);
    QList<int> ids;
    for (const QVariant &data : m_widget->GetWindowDataList(0))
        ids << data.toInt();
    QCOMPARE(ids, remaining);
    QCOMPARE(WallCalls("QueryScene"), scene ? QStringList { QString("QueryScene(%1, 1)").arg(device) } : QStringList());
    QCOMPARE(ToastTexts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    // The first row is the only one that leaves four windows. Its last window must now be the
    // bottom right quarter and fixed in place, the screen no longer operable, and the bindings of
    // windows 5 and 6 gone with the windows.
    if (remaining.size() == 4) {
        QVERIFY(Same(WindowRect(0, 3), StructScaleRect(0.5, 0.5, 1, 1, 0)));
        QVERIFY(!m_widget->IsScreenOperable(0));
        QCOMPARE(int(m_manager->Bindings().size()), 4);
    }
}

void TestVideoWallOperate::clearingTheWall()
{
    // A free-window decoder closes its windows.
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 }, { 0.5, 0, 1, 0.5, 1 } });
    QSignalSpy scene(m_manager.get(), &VideoWallManager::SignalGetScene);
    m_wall->QueryScene(m_matrix, 1); // the manager keeps the bindings of the wall last asked for
    Settle();
    QCOMPARE(scene.count(), 1);
    QCOMPARE(int(m_manager->Bindings().size()), 2);
    vbl::sim::ClearJournal();
    m_widget->OnClearAllOpenWindowBtnClicked();
    QCOMPARE(WallCalls(), QStringList { QString("ClearWallWindows(%1, 1)").arg(m_matrix) });
    Settle();
    QCOMPARE(m_widget->GetWindowCount(0), 0);
    QVERIFY(m_manager->Bindings().empty());

    // A split decoder keeps its windows and clears their sources: a touring window stops, is
    // cleared and cleared again; a window with one source has it taken away.
    m_wall->SetSplitMode(m_nvd, "1-1", 4);
    Settle();
    Settle();
    Show(m_nvd);
    QCOMPARE(m_widget->GetWindowCount(0), 4);
    // Window 1 gets a tour of two sources and window 2 below a single source, while windows 3 and
    // 4 stay empty, so that one clear meets all three cases.
    m_wall->SetWindowTourSources(m_nvd, "1-1", 1, { Source("h", 1, -1), Source("h", 2, -1) });
    m_wall->EnableWindowTour(m_nvd, "1-1", 1, true);
    // The clear decides by the tour status held in the manager, so the status is queried here to
    // bring it there before the button is clicked.
    m_wall->QueryWindowTourStatus(m_nvd, "1-1", 1);
    m_widget->BindWindowSource("1-1", 2, Source("h", 3, -1));
    Settle();
    std::vector<VideoWallSource_t> touring;
    m_manager->GetTourSources(m_nvd, "1-1", 1, touring);
    QCOMPARE(int(touring.size()), 2);
    QVERIFY(m_manager->GetTourStatus(m_nvd, "1-1", 1));
    vbl::sim::ClearJournal();
    m_widget->OnClearAllOpenWindowBtnClicked();
    const QString at = QString("%1, \"1-1\", ").arg(m_nvd);
    // The tour is stopped before its sources are cleared. Windows 3 and 4 have nothing to clear
    // and get no request, so the whole list is compared, not just the calls of one name.
    QCOMPARE(WallCalls(),
        QStringList({ "EnableWindowTour(" + at + "1, false)", "ClearWindowSources(" + at + "1)",
            "ClearWindowSources(" + at + "1)", "SetWindowSource(" + at + "2, {})" }));
    Settle();
    QCOMPARE(m_widget->GetWindowCount(0), 4);
}

void TestVideoWallOperate::theCloseButtonClosesSelectedWindowsOnly()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 }, { 0.5, 0, 1, 0.5, 1 } });
    // With a source bound, closing window 1 has to send two requests; a window without one would
    // not show the order checked below.
    m_widget->BindWindowSource("1-1", 1, Source("h", 1, -1));
    Settle();
    m_widget->SelectWindow(0, 0, true);
    vbl::sim::ClearJournal();
    // Not selected: nothing goes to the decoder.
    emit m_widget->SignalWindowCloseBtnClicked(0, 1);
    QVERIFY(WallCalls().isEmpty());
    emit m_widget->SignalWindowCloseBtnClicked(0, 0);
    const QString at = QString("%1, \"1-1\", 1").arg(m_matrix);
    // The source is taken away before the window is closed, while its id is still known to the
    // decoder.
    QCOMPARE(WallCalls(), QStringList({ "SetWindowSource(" + at + ", {})", "CloseWindow(" + at + ")" }));
    Settle();
    QCOMPARE(m_widget->GetWindowCount(0), 1);
    // The signal speaks in view indices and the decoder in ids: with window 1 gone, the window
    // with id 2 has moved to index 0.
    QCOMPARE(m_widget->GetWindowData(0, 0).toInt(), 2);
    // A refused close keeps the window and says so.
    m_widget->SelectWindow(0, 0, true);
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOW_CLOSED, { 1, 0, false });
    emit m_widget->SignalWindowCloseBtnClicked(0, 0);
    Settle();
    QCOMPARE(m_widget->GetWindowCount(0), 1);
    QCOMPARE(ToastTexts(), QStringList { "Failed to close window!" });
}

void TestVideoWallOperate::dropsOnFreeSpaceAndOnWindows()
{
    Show(m_matrix);
    QWidget *viewport = m_widget->NormalView()->viewport();
    // Plays a whole drag of that mime type: enter, move and drop at one point. The return value
    // tells whether the move was accepted. The drop is sent even when it was not, so a caller can
    // also check that an unwanted drop does nothing.
    const auto drop = [viewport](const QPoint &at, const char *type, const QByteArray &bytes) {
        QMimeData mime;
        mime.setData(type, bytes);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        const bool accepted = move.isAccepted();
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        return accepted;
    };
    QSignalSpy preview(m_widget.get(), &VideoWallOperateWidget::SignalScreenBindPreview);
    QSignalSpy windowPreview(m_widget.get(), &VideoWallOperateWidget::SignalBindPreview);
    // An unknown kind of drag is not taken.
    QVERIFY(!drop(QPoint(400, 400), "text/plain", "x"));
    QVERIFY(WallCalls("OpenWindow").isEmpty());
    // A video window dropped on the bottom-right cell of the fused screen; the open is refused once.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOWS_OPENED, { 1, 0, false });
    // The point 400, 400 lies in the second column and second row of 300 pixel cells, hence 4096
    // 4096 8192 8192. The bytes 7 are the number of the dragged video window, which must come back
    // in the preview signal.
    QVERIFY(drop(QPoint(400, 400), VideoWallOperateWidget::kVideoWindowMimeType, "7"));
    QCOMPARE(WallCalls("OpenWindow"),
        QStringList { QString("OpenWindow(%1, \"1-1\", [], [[4096 4096 8192 8192]])").arg(m_matrix) });
    Settle();
    QCOMPARE(ToastTexts(), QStringList { "Failed to open window!" });
    // The preview may be bound only once there is a window to bind it to, so a refused open must
    // not announce it.
    QCOMPARE(preview.count(), 0);
    // The drop is still pending: the next successful open takes it.
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    QCOMPARE(preview.count(), 1);
    QCOMPARE(preview.at(0).at(0).toInt(), 7);
    QCOMPARE(preview.at(0).at(1).toInt(), m_widget->FindWindowIndex(0, 1));
    // The pending drop was used up by the open before; a further window must not be given the same
    // preview again.
    OpenOnDecoder({ { 0.5, 0, 1, 0.5, 1 } });
    QCOMPARE(preview.count(), 1);

    // A tree item dropped on an unselected operable window selects it and brings it on top; on a
    // selected one it is only taken.
    m_widget->SelectWindow(0, 0, true);
    vbl::sim::ClearJournal();
    // The second window, at index 1, while window 0 is the selected one.
    const QPoint second = At(0, 1, QPointF(100, 100));
    QVERIFY(drop(second, KeltoModel::GroupTreeModel::kMimeType, "tree"));
    QCOMPARE(m_widget->GetSelectedWindows(), QList<int> { 1 });
    QCOMPARE(WallCalls("SetWindowTop"), QStringList { QString("SetWindowTop(%1, \"1-1\", 2)").arg(m_matrix) });
    vbl::sim::ClearJournal();
    QVERIFY(drop(second, VideoWallOperateWidget::kFavoriteMimeType, "fav"));
    QVERIFY(WallCalls("SetWindowTop").isEmpty());
    // A video window on a window only tells the page.
    drop(second, VideoWallOperateWidget::kVideoWindowMimeType, "3");
    // The signal names the dragged window first and the index of the target second.
    QCOMPARE(windowPreview.count(), 1);
    QCOMPARE(windowPreview.at(0).at(0).toInt(), 3);
    QCOMPARE(windowPreview.at(0).at(1).toInt(), 1);
    QVERIFY(WallCalls().isEmpty());
}

// ---- The window menu ----

void TestVideoWallOperate::menuStates_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("bound");
    // Enabled: "Clear Source", "Bottom", "Wall Mode", "Change StreamType".
    QTest::addColumn<QList<bool>>("enabled");
    using L = QList<bool>;
    QTest::newRow("matrix, one, bound") << "matrix" << 1 << true << L { true, true, true, true };
    // Without a source there is nothing to clear, play or switch, so only the item that changes
    // the stacking order stays enabled.
    QTest::newRow("matrix, one, unbound") << "matrix" << 1 << false << L { false, true, false, false };
    // Window 1 is bound here as well. The items are disabled because of the second selected window
    // alone: the menu acts on a single window.
    QTest::newRow("matrix, two, bound") << "matrix" << 2 << true << L { false, false, false, false };
    QTest::newRow("big screen, one, bound") << "big" << 1 << true << L { true, true, false, true };
    // Windows of a split don't overlap, so there is no order to change, and the wall mode is
    // disabled for this decoder too.
    QTest::newRow("split nvd, one, bound") << "nvd" << 1 << true << L { true, false, false, true };
}

void TestVideoWallOperate::menuStates()
{
    QFETCH(QString, decoder);
    QFETCH(int, selected);
    QFETCH(bool, bound);
    QFETCH(QList<bool>, enabled);
    const std::int64_t device = decoder == "nvd" ? m_nvd : decoder == "big" ? m_big : m_matrix;
    // The split has to be set before the wall is shown, so that the scene already brings the four
    // windows. That is also why the opening below is skipped for this decoder.
    if (device == m_nvd) {
        m_wall->SetSplitMode(m_nvd, "1-1", 4);
        Settle();
    }
    Show(device);
    if (device != m_nvd)
        OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 }, { 0.5, 0, 1, 0.5, 1 } });
    if (bound) {
        m_widget->BindWindowSource("1-1", 1, Source("platform.example", 1, -1));
        Settle();
    }
    m_widget->SelectWindow(0, 0, true);
    if (selected == 2) {
        m_widget->SetOperateMode(2);
        SyntheticMouse mouse(m_widget->NormalView()->viewport());
        mouse.press(At(0, 1, QPointF(30, 40)));
        mouse.release(At(0, 1, QPointF(30, 40)));
    }
    QCOMPARE(m_widget->GetSelectedWindows().size(), selected);
    // The caller owns the menu returned. The test only reads its items, so it is not executed and
    // needs no events.
    std::unique_ptr<VogGUI::VogMenu> menu(m_widget->CreateWindowMenu(0, 0));
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QStringList texts;
    QList<bool> states;
    for (QAction *action : actions) {
        texts << action->text();
        states << action->isEnabled();
        QVERIFY(action->isVisible());
    }
    QCOMPARE(texts, QStringList({ "Clear Source", "Bottom", "Wall Mode", "Change StreamType" }));
    QCOMPARE(states, enabled);
    // Without a work mode the window is in real time.
    const QList<QAction *> modes = actions.at(2)->menu()->actions();
    QCOMPARE(modes.at(0)->text(), QStringLiteral("Real Time"));
    QVERIFY(modes.at(0)->isChecked());
    QVERIFY(!modes.at(1)->isChecked());
}

void TestVideoWallOperate::streamTypesFollowTheSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("items");
    const QStringList plain { "Main Stream", "Assist Stream1" };
    QTest::newRow("a platform channel") << "platform" << plain;
    QTest::newRow("a camera of three streams") << "camera" << (plain + QStringList { "Assist Stream2" });
}

void TestVideoWallOperate::streamTypesFollowTheSource()
{
    QFETCH(QString, source);
    QFETCH(QStringList, items);
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    const VideoWallSource_t bound
        = source == "camera" ? Source("10.0.0.5", 37777, 0) : Source("platform.example", 3, -1);
    m_widget->BindWindowSource("1-1", 1, bound);
    Settle();
    m_widget->SelectWindow(0, 0, true);
    std::unique_ptr<VogGUI::VogMenu> menu(m_widget->CreateWindowMenu(0, 0));
    QStringList texts;
    for (QAction *action : menu->actions().at(3)->menu()->actions())
        texts << action->text();
    QCOMPARE(texts, items);
    // A decoder's own inputs offer the preview stream on the shown matrix; on a split NVD only
    // while it is the one shown.
    QVERIFY(m_widget->IsPreviewSource(m_matrix, -1));
    QVERIFY(m_widget->IsPreviewSource(m_matrix, 1));
    // The matrix has two inputs, so 1 counts as one of them and 5 does not.
    QVERIFY(!m_widget->IsPreviewSource(m_matrix, 5));
    QVERIFY(!m_widget->IsLocalInputChannel(m_matrix, 0));
    QVERIFY(m_widget->IsLocalInputChannel(m_nvd, 1));
    QVERIFY(!m_widget->IsLocalInputChannel(m_nvd, 2));
    // The NVD does have this input, as the check above on the same channel shows, but it is the
    // matrix that is on display.
    QVERIFY(!m_widget->IsPreviewSource(m_nvd, 1));
}

void TestVideoWallOperate::chosenMenuItemsReachTheDecoderAndThePage()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    m_widget->BindWindowSource("1-1", 1, Source("platform.example", 3, -1));
    Settle();
    m_widget->SelectWindow(0, 0, true);
    QSignalSpy stream(m_widget.get(), &VideoWallOperateWidget::SignalChangeCurwndStream);
    QSignalSpy playBack(m_widget.get(), &VideoWallOperateWidget::SignalOpenPlayBack);
    // Picks the item of that path (a sub-menu's title, then its item) from the menu a right click
    // opens, with the keyboard as a user would.
    const auto choose = [this](const QStringList &path) {
        // Shared between copies of the timer's lambda, and kept alive by them. It counts how far
        // along the path the menu has been followed.
        auto step = std::make_shared<int>(0);
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, step, path] {
            // Looked up again at each tick, because after the right arrow key the active popup is
            // the sub-menu and no longer the menu itself.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->text() != path.at(*step))
                    continue;
                menu->setActiveAction(action);
                // At the last item the timer is stopped before Return is pressed, since that key
                // closes the menu and triggers the action, whose slots must not meet another tick.
                if (++*step == path.size()) {
                    poll->stop();
                    QTest::keyClick(menu, Qt::Key_Return);
                } else {
                    QTest::keyClick(menu, Qt::Key_Right);
                }
                return;
            }
        });
        // Started before the event is sent: the menu runs its own event loop inside sendEvent, so
        // nothing after that call happens until the timer has made the choice.
        poll->start(30);
        const QPoint at = At(0, 0, QPointF(60, 60));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_widget->NormalView()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_widget->NormalView()->viewport(), &event);
        delete poll;
    };
    vbl::sim::ClearJournal();
    choose({ "Bottom" });
    QCOMPARE(WallCalls("SetWindowBottom"), QStringList { QString("SetWindowBottom(%1, \"1-1\", 1)").arg(m_matrix) });
    choose({ "Change StreamType", "Assist Stream1" });
    QCOMPARE(stream.count(), 1);
    // Screen index 0, window index 0 and 1 for the second stream of the list.
    QCOMPARE(stream.at(0), QList<QVariant>({ 0, 0, 1 }));
    choose({ "Wall Mode", "Play Back" });
    QCOMPARE(playBack.count(), 1);
    QCOMPARE(playBack.at(0).at(0).value<qint64>(), qint64(m_matrix));
    vbl::sim::ClearJournal();
    choose({ "Clear Source" });
    QCOMPARE(WallCalls(), QStringList { QString("SetWindowSource(%1, \"1-1\", 1, {})").arg(m_matrix) });
}

// The menu runs its own event loop: a window closed meanwhile moves the other's index, and the
// chosen item still reaches the window the menu was opened on.
void TestVideoWallOperate::aMenuActsOnItsWindowAfterAnotherClosed()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 }, { 0.5, 0.5, 1, 1, 1 } });
    QCOMPARE(m_widget->GetWindowCount(0), 2);
    // Noted before the menu opens, since by the time of the check the window is found at another
    // index.
    const int second = m_widget->GetWindowData(0, 1).toInt();
    m_widget->SelectWindow(0, 1, true);
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped first, so that neither closing the window nor the key press below can bring on a
        // second round.
        poll->stop();
        // Closes the other window on the view while the menu is still open, which moves the menu's
        // window from index 1 to 0. An index remembered by the menu would now point past the end.
        QVERIFY(m_widget->CloseWindow(0, 0));
        for (QAction *action : menu->actions()) {
            if (action->text() == "Bottom") {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
    });
    poll->start(30);
    vbl::sim::ClearJournal();
    const QPoint at = At(0, 1, QPointF(60, 60));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_widget->NormalView()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_widget->NormalView()->viewport(), &event);
    delete poll;
    QCOMPARE(m_widget->GetWindowCount(0), 1);
    // The request must carry the id noted at the start, even though the index the menu was opened
    // with is no longer valid.
    QCOMPARE(WallCalls("SetWindowBottom"),
        QStringList { QString("SetWindowBottom(%1, \"1-1\", %2)").arg(m_matrix).arg(second) });
}

// A screen id beyond ASCII reaches the decoder as the module gave it, whatever the code page.
void TestVideoWallOperate::screenIdsGoToTheDecoderAsUtf8()
{
    const std::int64_t hall = m_logic.AddDecoder("127.0.0.16");
    QVERIFY(hall > 0);
    Show(hall);
    // The literal is split in two because a hex escape takes in all hex digits that follow it, and
    // the c of the next word would be read as one.
    QCOMPARE(m_widget->GetScreenIdText(0),
        QString::fromUtf8("\xc3\x89"
                          "cran-1"));
    // The codec is global to the process, so the old one is kept and put back right after the
    // open; left in place it would change text conversions in the tests that follow.
    QTextCodec *before = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    QTextCodec::setCodecForLocale(before);
    const KeltoLogic::sim::DecoderView view = KeltoLogic::sim::ReadDecoderState(hall);
    // In Latin-1 the first letter is the single byte C9, in UTF-8 the two bytes C3 89. An id sent
    // in the code page's bytes would name no screen of this decoder, and no window would be opened
    // there.
    QCOMPARE(view.walls.at(0).screens.at(0).windows.size(), std::size_t(1));
    QCOMPARE(m_widget->GetWindowCount(0), 1);
}

// ---- Answers and events ----

void TestVideoWallOperate::sourceAnswersAndTourEvents_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("listed"); // sources in the answer
    QTest::addColumn<bool>("readable"); // a payload at all
    QTest::addColumn<int>("tour"); // tour list held afterwards (it holds 2 before)
    QTest::addColumn<bool>("boundValid"); // the bound source afterwards (valid before)
    // Signals: BindSourceInfo, WndSourceTableView, SendDataToTableView, UpdateLeftPTZ, TourSourceInfo.
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("firstList"); // sources carried by the first table signal (-1: none)
    using L = QList<int>;
    // A successful single source replaces the tour of two by one entry, and the table signal
    // carries that one. A failure, in the next row, empties the tour and leaves the bound source
    // invalid.
    QTest::newRow("1078 ok") << 1078 << 0 << 0 << true << 1 << true << L { 1, 1, 0, 1, 0 } << 1;
    QTest::newRow("1078 failed") << 1078 << 1 << 0 << true << 0 << false << L { 1, 1, 0, 1, 0 } << 0;
    // Success empties the tour list but leaves the bound source valid; a failure changes neither
    // and sends no table.
    QTest::newRow("1079 ok") << 1079 << 0 << 0 << true << 0 << true << L { 1, 0, 1, 1, 0 } << 0;
    QTest::newRow("1079 failed") << 1079 << 1 << 0 << true << 2 << true << L { 1, 0, 0, 0, 0 } << -1;
    QTest::newRow("1080 ok") << 1080 << 0 << 3 << true << 3 << true << L { 0, 0, 1, 1, 0 } << 3;
    // The answer lists three sources, yet the result is a failure, so they are not taken over: the
    // manager keeps its two, and the table signal carries those two.
    QTest::newRow("1080 failed keeps the list") << 1080 << 1 << 3 << true << 2 << true << L { 0, 0, 1, 1, 0 } << 2;
    QTest::newRow("1081 ok") << 1081 << 0 << 3 << true << 3 << true << L { 1, 1, 0, 1, 0 } << 3;
    // Differs from the row of 1080 above: the manager keeps its two sources here as well, but the
    // table signal goes out with none.
    QTest::newRow("1081 failed keeps the list") << 1081 << 1 << 3 << true << 2 << true << L { 0, 1, 0, 1, 0 } << 0;
    // Success with an empty list still changes the tour, from two entries to one, although the
    // table signal carries none and the bound source is not announced.
    QTest::newRow("1081 ok and empty") << 1081 << 0 << 0 << true << 1 << true << L { 0, 1, 0, 1, 0 } << 0;
    // A tour event only reports the source now playing. The list of two stays as it is, and a
    // failed event makes the bound source invalid.
    QTest::newRow("1117 ok") << 1117 << 0 << 0 << true << 2 << true << L { 0, 0, 0, 0, 1 } << -1;
    QTest::newRow("1117 failed") << 1117 << 1 << 0 << true << 2 << false << L { 0, 0, 0, 0, 1 } << -1;
    // An answer that can't be read is dropped as a whole, even with result 0: no signal goes out
    // and the manager's data stays untouched.
    QTest::newRow("1078 without payload") << 1078 << 0 << 0 << false << 2 << true << L { 0, 0, 0, 0, 0 } << -1;
    QTest::newRow("1117 without payload") << 1117 << 0 << 0 << false << 2 << true << L { 0, 0, 0, 0, 0 } << -1;
}

void TestVideoWallOperate::sourceAnswersAndTourEvents()
{
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(int, listed);
    QFETCH(bool, readable);
    QFETCH(int, tour);
    QFETCH(bool, boundValid);
    QFETCH(QList<int>, emitted);
    QFETCH(int, firstList);
    // A window of the big-screen controller, bound to a source with a tour of two.
    Show(m_big);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    // The starting state is written straight into the manager, so that no answers of the decoder
    // to a binding are counted by the spies created below.
    m_manager->UpdateBoundSource(m_big, "1-1", 1, Source("h", 1, -1), false);
    m_manager->SetTourSources(m_big, "1-1", 1, { Source("h", 1, -1), Source("h", 2, -1) });

    QSignalSpy info(m_widget.get(), &VideoWallOperateWidget::SignalBindSourceInfo);
    QSignalSpy wndTable(m_widget.get(), &VideoWallOperateWidget::SignalWndSourceTableView);
    QSignalSpy table(m_widget.get(), &VideoWallOperateWidget::SignalSendDataToTableView);
    QSignalSpy ptz(m_widget.get(), &VideoWallOperateWidget::SignalUpdateLeftPTZ);
    QSignalSpy tourInfo(m_widget.get(), &VideoWallOperateWidget::SignalTourSourceInfo);
    KeltoLogic::VideoWallAnswer_t answer;
    answer.strScreenId = "1-1";
    answer.iWindowId = 1;
    // The single source has channel 9 and the listed ones channels from 10 on, while the sources
    // held before have 1 and 2, so the channel tells where a source came from.
    answer.stuSource = Source("h", 9, -1);
    for (int i = 0; i < listed; ++i)
        answer.vecSources.push_back(Source("h", 10 + i, -1));
    KeltoLogic::LogicMessage message = WallMessage(code, result, m_big, answer);
    // Clears only the payload; code, result and device id remain, so the message still reaches the
    // handler of its code.
    if (!readable)
        message.payload.clear();
    // Tour events are sent by the decoder of its own accord and arrive as notifications, the other
    // codes as responses to a request. The two are posted on different paths.
    if (code == KeltoLogic::LOGIC_CODE_TOUR_SOURCE)
        QVERIFY(KeltoLogic::sim::PostNotify(4, message));
    else
        QVERIFY(KeltoLogic::sim::PostResponse(4, message));
    Settle();

    QCOMPARE(QList<int>({ info.count(), wndTable.count(), table.count(), ptz.count(), tourInfo.count() }), emitted);
    std::vector<VideoWallSource_t> held;
    m_manager->GetTourSources(m_big, "1-1", 1, held);
    QCOMPARE(int(held.size()), tour);
    VideoWallSource_t bound;
    m_manager->GetBoundSource(m_big, "1-1", 1, bound);
    QCOMPARE(bound.bValid, boundValid);
    // No row emits both table signals, so taking the first that has a count picks the only one.
    // With neither, -1 is compared.
    QSignalSpy *first = wndTable.count() ? &wndTable : table.count() ? &table : nullptr;
    QCOMPARE(first ? int(first->at(0).at(3).value<std::vector<VideoWallSource_t>>().size()) : -1, firstList);
    if (first)
        QCOMPARE(first->at(0).at(0).value<qint64>(), qint64(m_big));
    if (tourInfo.count()) {
        QCOMPARE(tourInfo.at(0).at(1).value<qint64>(), qint64(m_big));
        // On success the signal carries the answer's source with channel 9. On failure it must
        // carry an empty source, so the channel is 0.
        QCOMPARE(tourInfo.at(0).at(4).value<VideoWallSource_t>().iChannel, result == 0 ? 9 : 0);
    }
}

void TestVideoWallOperate::theVolumeButtonAndTheAudioAnswers()
{
    Show(m_matrix);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    UICommonMdl::VogTVWallNormalWindow *window = ViewWindow(0, 0);
    QVERIFY(window->VolumeButton());
    vbl::sim::ClearJournal();
    // The click sends the opposite of the state held, which is off for a new window. The icon and
    // the manager change only once the answer has come.
    emit m_widget->SignalWindowVolumeBtnClicked(0, 0);
    QCOMPARE(WallCalls(), QStringList { QString("EnableWindowAudio(%1, \"1-1\", 1, true)").arg(m_matrix) });
    Settle();
    QVERIFY(m_manager->GetAudioStatus(m_matrix, "1-1", 1));
    QVERIFY(window->GetWindowAudio());
    // Now on: the next click switches it off, refused once.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOW_AUDIO, { 1, 0, false });
    emit m_widget->SignalWindowVolumeBtnClicked(0, 0);
    QCOMPARE(WallCalls().last(), QString("EnableWindowAudio(%1, \"1-1\", 1, false)").arg(m_matrix));
    Settle();
    QCOMPARE(ToastTexts(), QStringList { "Failed to close audio!" });
    // The decoder refused to switch off, so the sound is still on and the icon must go on saying
    // so.
    QVERIFY(window->GetWindowAudio());
    // An answer for another device leaves the icon alone.
    m_widget->OnDealWithEnableWindowAudioStatus(0, m_nvd, "1-1", 1, false);
    QVERIFY(window->GetWindowAudio());
    m_widget->OnDealWithUpdateWindowAudioStatus(1, m_matrix, "1-1");
    QCOMPARE(ToastTexts().last(), QStringLiteral("Failed to get window audio status!"));

    // The controllers without volume control get no volume button.
    Show(m_big);
    OpenOnDecoder({ { 0, 0, 0.5, 0.5, 1 } });
    // The model given for this decoder in the device list decides this, not its kind of windows:
    // the matrix opens free windows too and has the button.
    QVERIFY(!ViewWindow(0, 0)->VolumeButton());
}

void TestVideoWallOperate::theCredentialFlagTakesTheShownDecodersAnswer_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("flag");
    QTest::newRow("the shown decoder") << 0 << true << true;
    // The value in the answer is still 1 in this case. A failed result has to win over it, so the
    // flag ends up false.
    QTest::newRow("a failed answer") << 1 << true << false;
    QTest::newRow("another decoder") << 0 << false << false;
}

void TestVideoWallOperate::theCredentialFlagTakesTheShownDecodersAnswer()
{
    QFETCH(int, result);
    QFETCH(bool, shown);
    QFETCH(bool, flag);
    // The NVD binds with an account: its own answer clears the flag.
    Show(m_nvd);
    QSignalSpy answered(m_widget.get(), &VideoWallOperateWidget::SignalQueryNimbrelCredentialResponse);
    KeltoLogic::VideoWallAnswer_t answer;
    // All rows carry the same value, so only the result and the device can make the flag differ.
    answer.iValue = 1;
    QVERIFY(KeltoLogic::sim::PostNotify(
        4, WallMessage(KeltoLogic::LOGIC_CODE_CREDENTIAL, result, shown ? m_nvd : m_matrix, answer)));
    Settle();
    // The signal goes out for any decoder's answer, with its device id, and for a failed one as
    // well. Only the flag is reserved for the decoder on view.
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.at(0).at(1).value<qint64>(), qint64(shown ? m_nvd : m_matrix));
    QCOMPARE(m_widget->GetCredentialFlag(), flag);
}

QTEST_MAIN(TestVideoWallOperate)
#include "test_video_wall_operate.moc"
