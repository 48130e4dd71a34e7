// The composition canvas without a logic library: its records, its grid arithmetic as tables, and
// the canvas and its cells driven by synthetic mouse events on the offscreen platform (placing,
// moving, resizing, renaming, fusing, loading and reading out), with the kit's refusals read back
// from VogGUI's Sim.h.

#include "SyntheticMouse.h"
#include "ToastTexts.h"

#include "TV-Matrix/Composition/CompositionGeometry.h"
#include "TV-Matrix/Composition/CompositionRecords.h"
#include "TV-Matrix/Composition/QTreeWidgetEx.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "TV-Matrix/Composition/TVWallTreeCtr.h"

#include "VogGUI/Sim.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMenu.h"
#include "VogGUI/VogMessageBox.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTreeWidgetItem>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace G = CompositionGeometry;

namespace {

// Sends a single mouse event with keyboard modifiers straight to the widget. The handler has run
// when this returns, so its results can be checked at once.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Qt reports the buttons still held after the event: the pressed one for a press, none for a
    // release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Every test and data row gets a fresh canvas from init. Screens come from Place, which makes a
// layout and clicks it down; they get ids from 0, row by row, on a grid of 120 x 96 px. Select
// then marks cells with Ctrl clicks, and Fuse, Unfuse and the menu actions work on that selection.
// Results are read from the cells' records, from the map of fused screens and from the boxes the
// kit recorded.
class TestComposition : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordsStartWithTheirDefaultsAndCutTextsAtCharacters();
    void snappingRoundsHalfACellDown_data();
    void snappingRoundsHalfACellDown();
    void borderDragsKeepOneGridUnit_data();
    void borderDragsKeepOneGridUnit();
    void shapeAndGapTests_data();
    void shapeAndGapTests();

    void templatesArePushedInsideTheLimitOrDroppedOnOverlap();
    void aDraggedCellLandsOnTheNearestGridLine_data();
    void aDraggedCellLandsOnTheNearestGridLine();
    void cellPressesSelectOrResizeByWhereTheyLand();
    void aRefusedDragOrResizeGoesBack();
    void renamingKeepsTheBindingLineAndRefusesBadNames();
    void fusingRefusesWithItsMessagesInOrder();
    void aRefusedFuseKeepsTheFusedBlock();
    void fusingNamesAndCountsFusedScreens();
    void deletingAndClearingDissolveAndRecount();
    void loadingThenReadingOutKeepsTheFractions();
    void loadingBadWallsClampsAndNeverCrashes_data();
    void loadingBadWallsClampsAndNeverCrashes();

    void cellsNameTheirBindingAndOfferTheirMenu();
    void wallTreeDragTextKeepsItsThreeLines();
    void dropsOfWallTextsAndUnknownFormats();

private:
    // A shown canvas with rows x columns screens placed at the grid point.
    void Place(int rows, int columns, QPoint at);
    // Reads the rectangle in the cell's record, not the widget's geometry. The id must be on the
    // canvas, since the pointer is used unchecked.
    QRect Rect(int id) const { return m_canvas->Cell(id)->GetInfo()->rcWnd; }
    void Select(const QList<int> &ids);

    std::unique_ptr<QtMatrixWidgetCompostition> m_canvas;
};

void TestComposition::init()
{
    // Sets the answer message boxes get, so that a refusal does not hold up the test, and empties
    // the list of shown boxes, so that what a test reads there is its own.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
    VogGUI::sim::ClearShownBoxes();
    m_canvas.reset(new QtMatrixWidgetCompostition);
    m_canvas->resize(1000, 800);
    m_canvas->show();
}

void TestComposition::cleanup()
{
    m_canvas.reset();
    // Objects released with deleteLater would otherwise wait for an event loop; handling them here
    // keeps them out of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// CreateLayout only prepares templates; the press on the canvas turns them into screens, with the
// block's top left corner at that point. Where the block is refused, no screens are made.
void TestComposition::Place(int rows, int columns, QPoint at)
{
    m_canvas->CreateLayout(rows, columns);
    SyntheticMouse(m_canvas.get()).press(at);
}

void TestComposition::Select(const QList<int> &ids)
{
    // A press on empty canvas deselects everything; Ctrl clicks add cells one by one.
    SyntheticMouse(m_canvas.get()).press(QPoint(m_canvas->width() - 5, m_canvas->height() - 5));
    for (int id : ids) {
        QWidgetNormalWnd *cell = m_canvas->Cell(id);
        // The middle is clear of the borders, where a press would start a resize and select
        // nothing.
        const QPoint middle = cell->rect().center();
        SendMouse(cell, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::ControlModifier);
        SendMouse(cell, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::ControlModifier);
    }
}

void TestComposition::recordsStartWithTheirDefaultsAndCutTextsAtCharacters()
{
    const QTSCREENTSHOW_INFO screen;
    QCOMPARE(screen.nType, 1);
    QCOMPARE(screen.nFusedId, -1);
    QCOMPARE(screen.nChannel, -1);
    QCOMPARE(screen.nReserved, 1);
    QCOMPARE(QTCONNECTWND_INFO().nMemberCount, 0);
    QCOMPARE(QTCONNECTWND_INFO().nType, 2);
    TVWallInfo wall;
    QCOMPARE(wall.nId, -1);
    QCOMPARE(wall.scale.fHorizontal, 1.0f);
    QCOMPARE(wall.scale.fVertical, 1.0f);
    QCOMPARE(QSize(wall.nViewWidth, wall.nViewHeight), QSize(660, 500));
    QCOMPARE(QSize(wall.nCellWidth, wall.nCellHeight), QSize(33, 25));

    // A name of 300 bytes fits its 256-byte field cut and terminated; three-byte characters are
    // never cut in half (85 of them fill 255 bytes, 86 would need 258).
    QTSCREENTSHOW_INFO named;
    SetRecordText(named.szName, QString(300, 'n'));
    QCOMPARE(RecordText(named.szName).size(), 255);
    SetRecordText(named.szName, QString(86, QChar(0x4E2D)));
    QCOMPARE(RecordText(named.szName), QString(85, QChar(0x4E2D)));
    // Of 35 digits 31 remain, which together with the terminator makes 32 bytes, a shorter field
    // than the names have.
    SetRecordText(named.szDeviceId, "12345678901234567890123456789012345");
    QCOMPARE(RecordText(named.szDeviceId).size(), 31);
    named.nFusedId = 7;
    QTSCREENTSHOW_INFO copy;
    // Assignment to an existing record is tested, not copy construction; the copies further down
    // depend on it.
    copy = named;
    QCOMPARE(RecordText(copy.szName), RecordText(named.szName));
    QCOMPARE(copy.nFusedId, 7);
    // A field filled to its last byte by hand still copies terminated.
    std::memset(named.szChannelName, 'x', sizeof named.szChannelName);
    copy = named;
    QCOMPARE(RecordText(copy.szChannelName).size(), 255);

    // The map grows on a read with [] (what the canvas never does), and the scale survives assignment.
    QCOMPARE(wall.mapFused[3].nMemberCount, 0);
    QCOMPARE(wall.mapFused.size(), 1);
    TVWallInfo other;
    other.scale.fHorizontal = 2.5f;
    other.nId = 9;
    // Assignment takes over the id and the maps, so the entry made above is gone, but the target
    // keeps its own scale: 2.5 in the source, still 1.0 here.
    wall = other;
    QCOMPARE(wall.nId, 9);
    QCOMPARE(wall.mapFused.size(), 0);
    QCOMPARE(wall.scale.fHorizontal, 1.0f);
}

// A value exactly between two lines goes to the lower one, below zero as well: -60 lies between
// -120 and 0 and becomes -120, where rounding towards zero would give 0.
void TestComposition::snappingRoundsHalfACellDown_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("snapped");
    QTest::newRow("60 of 120 is half: down") << 60 << 120 << 0;
    QTest::newRow("61 of 120: up") << 61 << 120 << 120;
    QTest::newRow("48 of 96 is half: down") << 48 << 96 << 0;
    QTest::newRow("49 of 96: up") << 49 << 96 << 96;
    QTest::newRow("on the line") << 240 << 120 << 240;
    QTest::newRow("left of the origin") << -61 << 120 << -120;
    QTest::newRow("half left of the origin: down too") << -60 << 120 << -120;
}

void TestComposition::snappingRoundsHalfACellDown()
{
    QFETCH(int, value);
    QFETCH(int, unit);
    QFETCH(int, snapped);
    QCOMPARE(G::SnapValue(value, unit), snapped);
}

void TestComposition::borderDragsKeepOneGridUnit_data()
{
    QTest::addColumn<QRect>("geometry");
    // Bit flags for the dragged borders: 1 is left, 4 right and 8 bottom, so 12 is the bottom
    // right corner.
    QTest::addColumn<int>("edges");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("resized");
    // The width of 121 is already the smallest allowed, one pixel more than a grid cell, so
    // pulling the left edge inwards changes nothing.
    QTest::newRow("left edge of 121 further right")
        << QRect(200, 0, 121, 97) << 1 << QPoint(30, 0) << QRect(200, 0, 121, 97);
    // The right edge stays where it is: the left moves from 200 to 0 and the width grows from 121
    // to 321.
    QTest::newRow("left edge 200 left") << QRect(200, 0, 121, 97) << 1 << QPoint(-200, 0) << QRect(0, 0, 321, 97);
    // 240 - 200 would leave 40 px, so the width stops at 121.
    QTest::newRow("right edge in past the minimum")
        << QRect(0, 0, 240, 96) << 4 << QPoint(-200, 0) << QRect(0, 0, 121, 96);
    // 192 - 150 would leave 42 px; the smallest height is 97, again one pixel above the cell.
    QTest::newRow("bottom edge up") << QRect(0, 0, 120, 192) << 8 << QPoint(0, -150) << QRect(0, 0, 120, 97);
    QTest::newRow("corner out") << QRect(0, 0, 120, 96) << 12 << QPoint(120, 96) << QRect(0, 0, 240, 192);
}

void TestComposition::borderDragsKeepOneGridUnit()
{
    QFETCH(QRect, geometry);
    QFETCH(int, edges);
    QFETCH(QPoint, delta);
    QFETCH(QRect, resized);
    QCOMPARE(G::ResizeRect(geometry, edges, delta, nullptr), resized);
}

void TestComposition::shapeAndGapTests_data()
{
    QTest::addColumn<QList<QRect>>("cells");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("gap");
    // Grid position to pixels: cell(1, 2) is the rectangle at (120, 192) with a size of 120 x 96.
    const auto cell
        = [](int column, int row, int columns = 1) { return QRect(column * 120, row * 96, columns * 120, 96); };
    QTest::newRow("2 x 3 block") << QList<QRect> { cell(0, 0), cell(1, 0), cell(0, 1), cell(1, 1), cell(0, 2),
        cell(1, 2) } << true << false;
    // Three cells in a box of 240 x 192 that has room for four: the top right place is empty, so
    // both tests object.
    QTest::newRow("L shape") << QList<QRect> { cell(0, 0), cell(0, 1), cell(1, 1) } << false << true;
    // One cell is 240 wide, the other 120. They fill their box without a hole, so the shape test
    // alone refuses them.
    QTest::newRow("different sizes") << QList<QRect> { cell(0, 0, 2), cell(2, 0) } << false << false;
    // The cells are of one size and sit in all corners of a 360 x 288 box, which satisfies the
    // shape test. The five empty places between them are found by the gap test alone, so both
    // tests are needed.
    QTest::newRow("corners but a hole") << QList<QRect> { cell(0, 0), cell(2, 0), cell(0, 2), cell(2, 2) } << true
                                        << true;
}

void TestComposition::shapeAndGapTests()
{
    QFETCH(QList<QRect>, cells);
    QFETCH(bool, fits);
    QFETCH(bool, gap);
    const QRect outer = G::Bounding(cells);
    QCOMPARE(G::ShapeFits(outer, cells), fits);
    QCOMPARE(G::HasGap(outer, cells), gap);
}

void TestComposition::templatesArePushedInsideTheLimitOrDroppedOnOverlap()
{
    QSignalSpy shown(m_canvas.get(), &QtMatrixWidgetCompostition::sgnPointPosNeedToShow);
    QSignalSpy changed(m_canvas.get(), &QtMatrixWidgetCompostition::sgnScreenInfoChanged);
    // A 4 x 4 block clicked with its right edge at 4100 is pushed left to end at 4000 (the corner
    // the canvas shows); each screen made then lies on the nearest grid line.
    m_canvas->CreateLayout(4, 4);
    QCOMPARE(m_canvas->State(), int(QtMatrixWidgetCompostition::StatePlacing));
    QCOMPARE(m_canvas->CellIds().size(), 0); // nothing before the click
    // The block is 480 px wide and would end at 4100. The position lies far outside the visible
    // canvas, which works because the event is delivered directly.
    SyntheticMouse(m_canvas.get()).press(QPoint(4100 - 480, 0));
    QCOMPARE(m_canvas->CellIds().size(), 16);
    QCOMPARE(m_canvas->State(), int(QtMatrixWidgetCompostition::StateIdle));
    QCOMPARE(shown.at(0).first().toPoint(), QPoint(3999, 383));
    // Pushed 100 px left, from 3620 to 3520; the first signal gave the bottom right pixel, this
    // one the top left.
    QCOMPARE(shown.at(1).first().toPoint(), QPoint(3520, 0));
    // 3520 is 40 px past the grid line at 3480, less than half a cell, so the screens settle on
    // 3480 and the block ends at 3960.
    QCOMPARE(G::Bounding({ Rect(0), Rect(15) }), QRect(3480, 0, 480, 384));
    // One signal for the whole block, not one for each of its 16 screens.
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_canvas->minimumWidth() >= 4000);
    // The number in a name is the id plus one.
    QCOMPARE(RecordText(m_canvas->Cell(15)->GetInfo()->szName), QString("Screen16"));

    // A block overlapping a screen is dropped: nothing placed, the templates gone.
    m_canvas->CreateLayout(1, 2);
    // The two screens would cover 3400 to 3640, and the placed block begins at 3480.
    SyntheticMouse(m_canvas.get()).press(QPoint(3400, 0));
    QCOMPARE(m_canvas->CellIds().size(), 16);
    QCOMPARE(m_canvas->TemplateCount(), 0);
    QCOMPARE(m_canvas->State(), int(QtMatrixWidgetCompostition::StateIdle));
    // A right press cancels; a block that can never fit is never offered; 20 x 20 fits.
    m_canvas->CreateLayout(2, 2);
    SyntheticMouse(m_canvas.get()).press(QPoint(10, 10), Qt::RightButton);
    QCOMPARE(m_canvas->CellIds().size(), 16);
    // 40 rows of 96 px would stand 3840 px high. The layout is refused when it is asked for, so
    // there are no templates that a later click could place.
    m_canvas->CreateLayout(40, 1);
    QCOMPARE(m_canvas->TemplateCount(), 0);
    m_canvas->CreateLayout(0, 3);
    QCOMPARE(m_canvas->State(), int(QtMatrixWidgetCompostition::StateIdle));
    // Without clearing, the 16 screens at 3480 would be counted along with the 400 that follow.
    m_canvas->ClearAll();
    Place(20, 20, QPoint(0, 0));
    QCOMPARE(m_canvas->CellIds().size(), 400);
    QCOMPARE(m_canvas->ScreenCount(), 400);
    QVERIFY(!m_canvas->HasOverlap());
}

void TestComposition::aDraggedCellLandsOnTheNearestGridLine_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("left");
    QTest::newRow("60 px lands back on the line") << 60 << 0;
    // One pixel past the middle between 0 and 120 is enough for the next line.
    QTest::newRow("61 px lands one cell on") << 61 << 120;
    // 181 is 61 px past the line at 120, again just over half a cell.
    QTest::newRow("181 px two cells on") << 181 << 240;
}

void TestComposition::aDraggedCellLandsOnTheNearestGridLine()
{
    QFETCH(int, dx);
    QFETCH(int, left);
    Place(1, 1, QPoint(0, 0));
    QWidgetNormalWnd *cell = m_canvas->Cell(0);
    SyntheticMouse mouse(cell);
    // 40 px in from the left, clear of the border zone, so the press starts a move and not a
    // resize.
    mouse.press(QPoint(40, 48));
    mouse.move(QPoint(40 + dx, 48));
    QCOMPARE(Rect(0).left(), dx); // the canvas moves it with the pointer
    // The same local point as at the press: the cell has travelled with the pointer, so in the
    // cell's own coordinates the pointer is back at 40.
    mouse.release(QPoint(40, 48));
    QCOMPARE(Rect(0), QRect(left, 0, 120, 96));
    // After snapping, the widget and its record must agree, since the rest of the canvas works
    // from the record.
    QCOMPARE(cell->geometry(), Rect(0));
}

void TestComposition::cellPressesSelectOrResizeByWhereTheyLand()
{
    Place(1, 2, QPoint(0, 0));
    QWidgetNormalWnd *cell = m_canvas->Cell(0);
    QSignalSpy handled(cell, &QWidgetResize::sgnHandleWnd);
    // The middle: a selecting press; with Ctrl and Shift, Ctrl counts as not held.
    SendMouse(cell, QEvent::MouseButtonPress, QPoint(60, 48), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(handled.count(), 1);
    QCOMPARE(handled.first().at(0).toInt(), 1);
    QCOMPARE(handled.first().at(1).toInt(), 0);
    QCOMPARE(handled.first().at(2).toPoint(), QPoint(60, 48));
    QCOMPARE(handled.first().at(3).toInt(), 0);
    QCOMPARE(handled.first().at(4).toBool(), false);
    QVERIFY(cell->GetInfo()->bSelected);
    SendMouse(cell, QEvent::MouseButtonRelease, QPoint(60, 48), Qt::LeftButton, Qt::NoModifier);

    // Widened to two cells, a press 5 px inside its right border starts a resize.
    Select({ 1 });
    m_canvas->OnRightMenuAction(1, 1); // delete the second screen
    QCOMPARE(m_canvas->CellIds(), QList<int> { 0 });
    SyntheticMouse border(cell);
    // The cell's last pixel is 119, so x = 114 lies inside its right border zone.
    border.press(QPoint(119 - 5, 48));
    QCOMPARE(cell->State(), int(QWidgetResize::StateResizing));
    QCOMPARE(cell->cursor().shape(), Qt::SizeHorCursor);
    // Still the one signal from the middle press: a press that begins a resize does not select.
    QCOMPARE(handled.count(), 1);
    border.move(QPoint(119 - 5 + 130, 48));
    // The pointer went from 114 to 244, so the width follows from 120 to 250 without snapping
    // while the button is down.
    QCOMPARE(cell->width(), 250);
    // Created after the move, so that it counts what the release sends.
    QSignalSpy moved(cell, &QWidgetResize::sgnMoveWnd);
    border.release(QPoint(244, 48));
    QCOMPARE(moved.count(), 1);
    // The first argument tells the kind of change: 2 after a resize, 1 after a drag, as the next
    // release shows.
    QCOMPARE(moved.first().at(0).toInt(), 2);
    QCOMPARE(Rect(0), QRect(0, 0, 240, 96)); // snapped: 250 px is two cells

    // In binding mode a drag sends no move request, but the release still goes.
    m_canvas->SetBindStep(true);
    moved.clear();
    SyntheticMouse mouse(cell);
    // The cell is 240 wide now, so x = 100 is well inside and the gesture is a drag.
    mouse.press(QPoint(100, 48));
    mouse.move(QPoint(200, 48));
    mouse.release(QPoint(200, 48));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(0).toInt(), 1);
    QCOMPARE(Rect(0).left(), 0);
    // And a border press of a cell that may not be resized does nothing at all.
    handled.clear();
    // 235 is again a few pixels inside the right border, the place that started a resize before
    // binding mode was on.
    SendMouse(cell, QEvent::MouseButtonPress, QPoint(235, 48), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(handled.count(), 0);
    QCOMPARE(cell->State(), int(QWidgetResize::StateIdle));
}

void TestComposition::aRefusedDragOrResizeGoesBack()
{
    Place(1, 2, QPoint(0, 0));
    // Dragged onto its neighbour: back where it was.
    SyntheticMouse mouse(m_canvas->Cell(0));
    mouse.press(QPoint(40, 48));
    // The cell is moved by 100 px, which would snap to 120, exactly where its neighbour stands.
    mouse.move(QPoint(140, 48));
    mouse.release(QPoint(140, 48));
    QCOMPARE(Rect(0), QRect(0, 0, 120, 96));
    // Resized over its neighbour: back to its size at the press.
    QWidgetNormalWnd *cell = m_canvas->Cell(0);
    // 65 px wider makes 185, which would snap to 240 and cover the neighbour.
    SyntheticMouse(cell).drag(QPoint(115, 48), QPoint(180, 48));
    QCOMPARE(Rect(0), QRect(0, 0, 120, 96));
    // Dragged so that the canvas would have to reach 4000 wide: back as well.
    SyntheticMouse second(m_canvas->Cell(1));
    second.press(QPoint(40, 48));
    // The left edge goes from 120 to 3920, so the 120 px wide cell would end at 4040.
    second.move(QPoint(40 + 3800, 48));
    second.release(QPoint(40 + 3800, 48));
    QCOMPARE(Rect(1), QRect(120, 0, 120, 96));
}

void TestComposition::renamingKeepsTheBindingLineAndRefusesBadNames()
{
    Place(1, 3, QPoint(0, 0));
    QWidgetNormalWnd *cell = m_canvas->Cell(0);
    cell->SetBinding("Matrix", "Output 1", 5, 0);
    // Binding adds a second line to the name. Renaming works on the first line and has to carry
    // the second one along.
    QCOMPARE(RecordText(cell->GetInfo()->szName), QString("Screen1\nMatrix-Output 1"));
    Select({ 0 });

    // One entry typed into the rename editor, with the message expected for it and the text the
    // editor must hold afterwards.
    struct Step
    {
        QString typed;
        QString message; // empty: accepted
        QString reopenedWith;
    };
    // The limit of 64 counts bytes, not characters: 22 three-byte characters make 66 and are
    // refused, while 64 letters pass. Blank input reopens with the old name, text that is too long
    // with what was typed. Messages are compared exactly, double blank included.
    const QList<Step> steps {
        { "   ", "The  screen name cannot be null!please rename this screen!", "Screen1" },
        { QString(65, 'a'), "The length of screen name is more than 64!", QString(65, 'a') },
        { QString(22, QChar(0x4E2D)), "The length of screen name is more than 64!", QString(22, QChar(0x4E2D)) },
        { QString(64, 'b'), QString(), QString() },
        { QString(5000, 'c'), "The length of screen name is more than 64!", QString(5000, 'c') },
    };
    // Action 2 opens the rename editor. After a refusal the canvas opens it again by itself, but
    // after an accepted name it stays closed, so the loop has to call this again.
    m_canvas->OnRightMenuAction(2, 0);
    for (const Step &step : steps) {
        // Fetched anew on each round, because a refusal reopens the editor and an older pointer
        // may no longer be valid.
        VogGUI::VogLineEdit *editor = m_canvas->RenameEditor();
        QVERIFY2(editor, qPrintable(step.typed.left(10)));
        QCOMPARE(cell->DisplayName(), QString()); // the caption is emptied while editing
        VogGUI::sim::ClearShownBoxes();
        editor->setText(step.typed);
        // setText does not send editingFinished, so the signal is sent by hand, as Enter would
        // cause it.
        emit editor->editingFinished();
        if (step.message.isEmpty()) {
            QCOMPARE(ShownBoxTexts(), QStringList());
            QVERIFY(!m_canvas->RenameEditor());
            // The new first line is joined to the old binding line, which the editor did not show.
            QCOMPARE(RecordText(cell->GetInfo()->szName), step.typed + "\nMatrix-Output 1");
            m_canvas->OnRightMenuAction(2, 0);
        } else {
            QCOMPARE(ShownBoxTexts(), QStringList { step.message });
            QCOMPARE(m_canvas->RenameEditor()->text(), step.reopenedWith);
        }
    }

    // Not offered for a screen and a member of a fused screen together.
    m_canvas->RenameEditor()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Select({ 1, 2 });
    m_canvas->Fuse();
    QCOMPARE(m_canvas->FusedScreens().size(), 1);
    // Screen 0 is single and screen 1 belongs to the fused pair, so the selection now mixes both
    // kinds.
    Select({ 0 });
    SendMouse(m_canvas->Cell(1), QEvent::MouseButtonPress, QPoint(60, 48), Qt::LeftButton, Qt::ControlModifier);
    SendMouse(m_canvas->Cell(1), QEvent::MouseButtonRelease, QPoint(60, 48), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(m_canvas->Cell(2)->GetInfo()->bSelected, true); // with the fused screen's other member
    m_canvas->OnRightMenuAction(2, 0);
    QVERIFY(!m_canvas->RenameEditor());
    // The fused screen alone: both of its names change, and no binding line rides along.
    Select({ 1 });
    // Id 1 is just a member; the editor still opens with the name of the fused screen.
    m_canvas->OnRightMenuAction(2, 1);
    QVERIFY(m_canvas->RenameEditor());
    QCOMPARE(m_canvas->RenameEditor()->text(), QString("FusedScreen1"));
    m_canvas->RenameEditor()->setText("Back wall");
    emit m_canvas->RenameEditor()->editingFinished();
    const QTCONNECTWND_INFO fused = m_canvas->FusedScreens().first();
    QCOMPARE(RecordText(fused.szName), QString("Back wall"));
    QCOMPARE(RecordText(fused.szShowName), QString("Back wall"));
}

void TestComposition::fusingRefusesWithItsMessagesInOrder()
{
    Place(3, 3, QPoint(0, 0)); // ids 0..8, row by row
    struct Case
    {
        QList<int> selected;
        QString message;
    };
    // The cases show which test speaks first. Screens 0, 1 and 3 form an L that the shape test
    // would refuse too, but their 2 x 2 area holds the unselected screen 4, and that is reported
    // first.
    const QList<Case> cases {
        { {}, "Please select screens!" },
        { { 4 }, "The single screen cannot combine!" },
        { { 0, 2 }, "The area of selected screens has unselected screen, cannot combine!" },
        { { 0, 1, 3 }, "The area of selected screens has unselected screen, cannot combine!" },
        { { 0, 4 }, "The area of selected screens has unselected screen, cannot combine!" },
    };
    for (const Case &c : cases) {
        Select(c.selected);
        // Cleared after selecting, so that the list holds just what Fuse shows.
        VogGUI::sim::ClearShownBoxes();
        m_canvas->Fuse();
        QCOMPARE(ShownBoxTexts(), QStringList { c.message });
        QCOMPARE(VogGUI::sim::ShownBoxes().first().title, QString("Prompt"));
        QCOMPARE(VogGUI::sim::ShownBoxes().first().buttons, int(VogGUI::VogMessageBox::Confirm));
        QCOMPARE(m_canvas->FusedScreens().size(), 0);
    }
    // An L without its fourth screen: the shape test.
    Select({ 4 });
    // With screen 4 deleted, the area of 0, 1 and 3 no longer holds an unselected screen, so the
    // same selection now gets as far as the shape test.
    m_canvas->OnRightMenuAction(1, 4);
    Select({ 0, 1, 3 });
    VogGUI::sim::ClearShownBoxes();
    m_canvas->Fuse();
    QCOMPARE(ShownBoxTexts(), QStringList { "The shape of selected combine screens is not regular, cannot combine!" });

    // Two cells of different sizes: the shape test.
    m_canvas->ClearAll();
    Place(1, 3, QPoint(0, 0));
    Select({ 1 });
    m_canvas->OnRightMenuAction(1, 1);
    QWidgetNormalWnd *wide = m_canvas->Cell(0);
    // Pulled 120 px wider, the first cell fills the place of the deleted one. The two left are
    // direct neighbours and differ only in width.
    SyntheticMouse(wide).drag(QPoint(115, 48), QPoint(235, 48)); // its right border
    QCOMPARE(Rect(0).width(), 240);
    Select({ 0, 2 });
    VogGUI::sim::ClearShownBoxes();
    m_canvas->Fuse();
    QCOMPARE(ShownBoxTexts(), QStringList { "The shape of selected combine screens is not regular, cannot combine!" });

    // Four corners with a hole: the gap test.
    m_canvas->ClearAll();
    Place(3, 3, QPoint(0, 0));
    // Deleting all but the corners leaves no unselected screen in the area and a shape that
    // passes, so the gap test is the one left to refuse.
    for (int id : { 1, 3, 4, 5, 7 }) {
        Select({ id });
        m_canvas->OnRightMenuAction(1, id);
    }
    Select({ 0, 2, 6, 8 });
    VogGUI::sim::ClearShownBoxes();
    m_canvas->Fuse();
    QCOMPARE(ShownBoxTexts(), QStringList { "The area of selected combin screens has interspace, cannot combine!" });

    // 401 selected: the 400 message before any geometry is looked at.
    m_canvas->ClearAll();
    Place(20, 20, QPoint(0, 0));
    m_canvas->CreateLayout(1, 1);
    // The 400 screens cover 2400 x 1920 px, so this point is free for the one that makes 401.
    SyntheticMouse(m_canvas.get()).press(QPoint(3000, 2500));
    SyntheticMouse band(m_canvas.get());
    // A rubber band drawn from the empty bottom right corner to the top left takes in all the
    // screens at once, without 401 Ctrl clicks.
    band.press(QPoint(m_canvas->width() - 2, m_canvas->height() - 2));
    band.move(QPoint(1, 1));
    band.release(QPoint(1, 1));
    VogGUI::sim::ClearShownBoxes();
    m_canvas->Fuse();
    QCOMPARE(ShownBoxTexts(), QStringList { "The max number of connected screen is 400!" });
}

// A fused 2 x 2 block and the column two cells to its right: the block's shape test passes, the
// unselected column between refuses, and the block stays whole with its binding.
void TestComposition::aRefusedFuseKeepsTheFusedBlock()
{
    Place(2, 4, QPoint(0, 0)); // ids 0..7, four a row
    Select({ 0, 1, 4, 5 });
    m_canvas->Fuse();
    QCOMPARE(m_canvas->FusedScreens().keys(), QList<int> { 8 });
    // A copy taken before the refused attempt, to compare with afterwards.
    const QTCONNECTWND_INFO block = m_canvas->FusedScreens().value(8);

    // Selects 0, 1, 4, 5, 3 and 7. The third column, screens 2 and 6, is left out and lies in the
    // middle of the area.
    Select({ 0, 3, 7 }); // a member selects its whole block
    VogGUI::sim::ClearShownBoxes();
    QSignalSpy changed(m_canvas.get(), &QtMatrixWidgetCompostition::sgnScreenInfoChanged);
    m_canvas->Fuse();
    QCOMPARE(ShownBoxTexts(), QStringList { "The area of selected screens has unselected screen, cannot combine!" });
    // A refusal must not report a change, or a listener would take the wall as edited.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_canvas->FusedScreens().keys(), QList<int> { 8 });
    QCOMPARE(m_canvas->FusedScreens().value(8).rcWnd, block.rcWnd);
    QCOMPARE(m_canvas->FusedScreens().value(8).nMemberCount, 4);
    // Each member must still name the block. Dissolving the old block before all tests have passed
    // would leave -1 here.
    for (int id : { 0, 1, 4, 5 })
        QCOMPARE(m_canvas->Cell(id)->GetInfo()->nFusedId, 8);
    for (int id : { 3, 7 })
        QCOMPARE(m_canvas->Cell(id)->GetInfo()->nFusedId, -1);
}

void TestComposition::fusingNamesAndCountsFusedScreens()
{
    Place(3, 4, QPoint(0, 0)); // ids 0..11, four a row
    // The two left columns over all three rows: 2 x 120 by 3 x 96 gives the 240 x 288 checked
    // below.
    Select({ 0, 1, 4, 5, 8, 9 });
    m_canvas->Fuse();
    QCOMPARE(ShownBoxTexts(), QStringList());
    QCOMPARE(m_canvas->FusedScreens().size(), 1);
    const QTCONNECTWND_INFO first = m_canvas->FusedScreens().first();
    QCOMPARE(first.nWndId, 12); // from the screens' counter
    QCOMPARE(first.nMemberCount, 6);
    QCOMPARE(RecordText(first.szName), QString("FusedScreen1"));
    QCOMPARE(RecordText(first.szShowName), QString("FusedScreen1"));
    QCOMPARE(first.rcWnd, QRect(0, 0, 240, 288));
    QCOMPARE(m_canvas->Cell(9)->GetInfo()->nFusedId, 12);
    // A fused block counts as one screen: 12 - 6 + 1 = 7.
    QCOMPARE(m_canvas->ScreenCount(), 7);

    Select({ 2, 3 });
    m_canvas->Fuse();
    // Ids and names count separately: the id goes on from the screens' counter to 13, the name is
    // the second fused one.
    QCOMPARE(RecordText(m_canvas->FusedScreens().value(13).szName), QString("FusedScreen2"));
    // All of the first block plus its neighbours: one larger block in place of the old one.
    Select({ 0, 2, 6, 10, 7, 11 }); // a member selects its whole block
    m_canvas->Fuse();
    // Both old blocks, 12 and 13, are gone and the new one has the next id.
    QCOMPARE(m_canvas->FusedScreens().keys(), QList<int> { 14 });
    QCOMPARE(m_canvas->FusedScreens().first().nMemberCount, 12);
    QCOMPARE(m_canvas->ScreenCount(), 1);

    // A member moves the whole block, whose rectangle follows.
    SyntheticMouse mouse(m_canvas->Cell(0));
    mouse.press(QPoint(60, 48));
    // One column right and one row down, exactly on the grid, so snapping does not change the
    // result.
    mouse.move(QPoint(60 + 120, 48 + 96));
    mouse.release(QPoint(60 + 120, 48 + 96));
    QCOMPARE(m_canvas->FusedScreens().first().rcWnd, QRect(120, 96, 480, 288));
    // Unfusing dissolves it.
    QSignalSpy changed(m_canvas.get(), &QtMatrixWidgetCompostition::sgnScreenInfoChanged);
    m_canvas->Unfuse();
    QCOMPARE(m_canvas->FusedScreens().size(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_canvas->Cell(5)->GetInfo()->nFusedId, -1);
}

void TestComposition::deletingAndClearingDissolveAndRecount()
{
    Place(2, 2, QPoint(120, 96));
    Select({ 0, 1 });
    m_canvas->Fuse();
    Select({ 0 }); // with its fused partner
    // Deleting works on the selection, so the fused partner goes too, and the fused screen that
    // has lost its members goes with it.
    m_canvas->OnRightMenuAction(1, 0);
    QCOMPARE(m_canvas->CellIds(), (QList<int> { 2, 3 }));
    QCOMPARE(m_canvas->FusedScreens().size(), 0);
    QVERIFY(m_canvas->HasScreens());
    m_canvas->ClearAll();
    QVERIFY(!m_canvas->HasScreens());
    Place(1, 1, QPoint(0, 0));
    QCOMPARE(m_canvas->CellIds(), QList<int> { 0 }); // the counters start again
}

void TestComposition::loadingThenReadingOutKeepsTheFractions()
{
    // A wall laid out here: six screens in a row of three and a 3 x 1 block fused below.
    Place(2, 3, QPoint(120, 96));
    Select({ 3, 4, 5 });
    m_canvas->Fuse();
    m_canvas->Cell(0)->SetBinding("Matrix", "Output 1", 5, 0);
    TVWallInfo out;
    m_canvas->GetTVWallInfo(out);
    QCOMPARE(out.nCellWidth, 120);
    QCOMPARE(out.nCellHeight, 96);
    QCOMPARE(out.mapScreens.size(), 6);
    QCOMPARE(out.mapFused.keys(), QList<int> { 6 });
    // The block starts at x = 120, so screen 1 begins at 240. Fractions are taken of the canvas
    // width.
    QCOMPARE(out.mapScreens.value(1).rcScale.dLeft, 240.0 / m_canvas->width());
    QCOMPARE(out.mapFused.value(6).rcScale.dWidth, 360.0 / m_canvas->width());

    // Loaded into a canvas of the same size and read out again: the same fractions and members.
    QtMatrixWidgetCompostition loaded;
    // The size has to match: fractions are turned back into pixels of this canvas, and with
    // another size they would fall on other positions.
    loaded.resize(m_canvas->size());
    loaded.SetTVWallInfo(out, 4);
    QVERIFY(loaded.IsEditMode());
    TVWallInfo again;
    loaded.GetTVWallInfo(again);
    QCOMPARE(again.mapScreens.keys(), out.mapScreens.keys());
    for (int id : out.mapScreens.keys()) {
        const QTSCALERECT a = out.mapScreens.value(id).rcScale, b = again.mapScreens.value(id).rcScale;
        // Compared as QRectF because its equality allows for the rounding of fractions that went
        // to pixels and back.
        QCOMPARE(QRectF(a.dLeft, a.dTop, a.dWidth, a.dHeight), QRectF(b.dLeft, b.dTop, b.dWidth, b.dHeight));
    }
    QCOMPARE(again.mapFused.size(), 1);
    const QTCONNECTWND_INFO fused = again.mapFused.first();
    QCOMPARE(fused.nMemberCount, 3);
    QCOMPARE(fused.rcWnd, out.mapFused.value(6).rcWnd);
    QCOMPARE(RecordText(fused.szShowName), QString("FusedScreen1"));

    // After screens 0-5 and fused screen 7 a new screen is 8, named Screen9.
    TVWallInfo numbered = out;
    numbered.mapFused.clear();
    // The record is filed under key 7, and the key is what counts on loading. Numbering must go on
    // after the highest id of both maps, so 8 follows here and not 6.
    numbered.mapFused.insert(7, out.mapFused.value(6));
    QtMatrixWidgetCompostition next;
    next.resize(m_canvas->size());
    next.SetTVWallInfo(numbered, 4);
    next.show();
    next.CreateLayout(1, 1);
    // Away from the loaded wall, which ends at 480 x 288, so the new screen is not dropped as an
    // overlap.
    SyntheticMouse(&next).press(QPoint(840, 600));
    QVERIFY(next.Cell(8));
    QCOMPARE(RecordText(next.Cell(8)->GetInfo()->szName), QString("Screen9"));
}

// Each row breaks one thing in an otherwise usable wall. The last column shows that no screen is
// dropped for it: as many cells come out as went in.
void TestComposition::loadingBadWallsClampsAndNeverCrashes_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("firstKey");
    QTest::addColumn<int>("fusedKey");
    QTest::addColumn<int>("cells");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("zero scale") << 0.0f << 0.1 << 2 << 0 << 5 << 2;
    QTest::newRow("negative scale") << -3.0f << 0.1 << 2 << 0 << 5 << 2;
    QTest::newRow("not-a-number scale") << nan << 0.1 << 2 << 0 << 5 << 2;
    QTest::newRow("infinite scale") << inf << 0.1 << 2 << 0 << 5 << 2;
    QTest::newRow("fraction below 0") << 1.0f << -4.0 << 2 << 0 << 5 << 2;
    QTest::newRow("fraction above 1") << 1.0f << 7.0 << 2 << 0 << 5 << 2;
    QTest::newRow("not-a-number fraction") << 1.0f << double(nan) << 2 << 0 << 5 << 2;
    // Keys -5 and -4 cannot stay as ids, since -1 stands for "none" in the records; the loaded
    // cells must get ids from 0 up.
    QTest::newRow("negative screen ids") << 1.0f << 0.1 << 2 << -5 << 9 << 2;
    // The fused screen has the key of the second screen, so one of the two needs another id.
    QTest::newRow("fused id of a screen") << 1.0f << 0.1 << 2 << 0 << 1 << 2;
    // More screens than the 400 that Fuse allows, all lying inside one fused rectangle.
    QTest::newRow("a block of 500 screens") << 1.0f << 0.0 << 500 << 0 << 600 << 500;
}

void TestComposition::loadingBadWallsClampsAndNeverCrashes()
{
    QFETCH(float, scale);
    QFETCH(double, fraction);
    QFETCH(int, screens);
    QFETCH(int, firstKey);
    QFETCH(int, fusedKey);
    QFETCH(int, cells);
    TVWallInfo wall;
    wall.scale.fHorizontal = scale;
    wall.scale.fVertical = scale;
    for (int i = 0; i < screens; ++i) {
        QTSCREENTSHOW_INFO screen;
        screen.nWndId = 77; // every screen claims the same id; the key counts
        screen.nFusedId = 123; // a fused screen that does not exist
        // Rows of 25 screens, each a twenty-fifth of the wall: number 26 lies in column 1 of row
        // 1, 0.04 right and 0.04 down.
        screen.rcScale = { fraction + (i % 25) * 0.04, fraction + (i / 25) * 0.04, 0.04, 0.04 };
        wall.mapScreens.insert(firstKey + i, screen);
    }
    QTCONNECTWND_INFO fused;
    fused.nMemberCount = 5000; // more than the array; not read
    // Covers the entire wall, so the rectangle itself leaves no screen out.
    fused.rcScale = { 0.0, 0.0, 1.0, 1.0 };
    SetRecordText(fused.szShowName, "Whole wall");
    wall.mapFused.insert(fusedKey, fused);

    QtMatrixWidgetCompostition canvas;
    canvas.SetTVWallInfo(wall, 3);
    QCOMPARE(canvas.CellIds().size(), cells);
    // Whatever scale was loaded, also zero, infinite or not a number, the width stays between 720
    // and 5760 px.
    QVERIFY(canvas.minimumWidth() <= 8 * 720 && canvas.minimumWidth() >= 720);
    QSet<int> ids;
    for (int id : canvas.CellIds()) {
        QVERIFY(id >= 0);
        ids.insert(id);
        const QRect rect = canvas.Cell(id)->GetInfo()->rcWnd;
        // Even with a fraction that is out of range or not a number, a cell is at least one grid
        // unit wide and does not start left of the canvas.
        QVERIFY(rect.left() >= 0 && rect.width() >= 120);
    }
    for (const QTCONNECTWND_INFO &made : canvas.FusedScreens()) {
        // Screens and fused screens share one range of ids, so no number may stand for both.
        QVERIFY(!ids.contains(made.nWndId));
        QVERIFY(made.nMemberCount <= QTCONNECTWND_INFO::kMaxMembers);
        // The link is checked from both sides: each listed member exists and its record names this
        // fused screen, not the 123 it was loaded with.
        for (int i = 0; i < made.nMemberCount; ++i)
            QCOMPARE(canvas.Cell(made.nMembers[i])->GetInfo()->nFusedId, made.nWndId);
    }
    TVWallInfo out;
    canvas.GetTVWallInfo(out);
    QCOMPARE(out.mapScreens.size(), cells);
}

void TestComposition::cellsNameTheirBindingAndOfferTheirMenu()
{
    Place(1, 1, QPoint(0, 0));
    QWidgetNormalWnd *cell = m_canvas->Cell(0);
    // The device id 4294967301 does not fit into 32 bits; it must reach the text field whole. The
    // value needs a 64-bit long.
    cell->SetBinding("D", "O", (long(1) << 32) + 5, 3);
    QCOMPARE(RecordText(cell->GetInfo()->szName), QString("Screen1\nD-O"));
    QCOMPARE(RecordText(cell->GetInfo()->szDeviceId), QString("4294967301"));
    QCOMPARE(cell->GetInfo()->nChannel, 3);
    // Takes away all that binding added: the second line, the device id and the channel, which
    // goes back to -1.
    cell->ClearBinding();
    QCOMPARE(RecordText(cell->GetInfo()->szName), QString("Screen1"));
    QCOMPARE(cell->GetInfo()->szDeviceId[0], '\0');
    QCOMPARE(cell->GetInfo()->nChannel, -1);

    // Names wrap at 0.9 of the width; a single character wider than that stays whole.
    const QFontMetrics metrics(cell->font());
    const QString wrapped = QWidgetResize::WrapName(QString(40, 'W'), metrics, 121);
    // The limit is 108.9 px. A line may exceed it by its last character at most, so the line
    // without that character is measured.
    for (const QString &line : wrapped.split('\n'))
        QVERIFY(line.size() == 1 || metrics.horizontalAdvance(line.left(line.size() - 1)) <= 0.9 * 121);
    // Taking out the line breaks, character 10, must give back the 40 letters W, character 87:
    // wrapping neither loses nor adds a letter.
    QCOMPARE(QString(wrapped).remove(QLatin1Char(10)), QString(40, QLatin1Char(87)));
    QCOMPARE(QWidgetResize::WrapName("W", metrics, 2), QString("W"));

    // Turns a menu into a list of texts and marks disabled entries with " (off)", so that entries,
    // order and state are compared in one go.
    const auto items = [](VogGUI::VogMenu *menu) {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text() + (action->isEnabled() ? "" : " (off)");
        return texts;
    };
    QCOMPARE(items(cell->CreateContextMenu()), (QStringList { "Delete", "Fuse" }));
    m_canvas->SetBindStep(true);
    // In binding mode the layout entries give way to this one. The cell's binding was cleared
    // above, and the entry is shown but disabled.
    QCOMPARE(items(cell->CreateContextMenu()), QStringList { "Cancel Bind (off)" });
    QSignalSpy menu(cell, &QWidgetNormalWnd::sgnWndRightMenu);
    cell->OnCancelBind();
    cell->OnCombineAction();
    // The signal carries the action number and the cell's id: 4 cancels the binding, 3 fuses.
    // Elsewhere in these tests 1 deletes and 2 renames.
    QCOMPARE(menu.at(0), (QList<QVariant> { 4, 0 }));
    QCOMPARE(menu.at(1), (QList<QVariant> { 3, 0 }));
}

void TestComposition::wallTreeDragTextKeepsItsThreeLines()
{
    QTreeWidgetItem hall;
    hall.setText(0, "Hall");
    hall.setData(0, Qt::UserRole, qint64(5));
    hall.setData(0, Qt::UserRole + 1, 2);
    QCOMPARE(QTreeWidgetEx::DragText(&hall), QString("Hall\n5\n2"));
    // A line break in the name would give the drag text a fourth line, which the receiving cell
    // does not accept, as the drop test shows; so it is taken out.
    hall.setText(0, "Back\nHall");
    // Just the low 32 bits are written: 4294967301 becomes 5.
    hall.setData(0, Qt::UserRole, (qint64(1) << 32) + 5);
    QCOMPARE(QTreeWidgetEx::DragText(&hall), QString("BackHall\n5\n2"));
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(QTreeWidgetEx::DragData(&hall));
    QCOMPARE(data->data("TVWallTree-DragDrop"), QByteArray("BackHall\n5\n2"));

    // The control's root drags as its text and two zeros; without a module it shows nothing.
    TVWallTreeCtr control;
    QCOMPARE(control.Tree()->topLevelItemCount(), 0);
    QCOMPARE(control.Tree()->objectName(), QString("m_tvwallTreeCtr"));
    QCOMPARE(control.Tree()->geometry(), QRect(18, 99, 211, 583));
    // An item without user data, like the root, gives 0 for both numbers.
    QTreeWidgetItem root;
    root.setText(0, "TV Wall");
    QCOMPARE(QTreeWidgetEx::DragText(&root), QString("TV Wall\n0\n0"));
}

void TestComposition::dropsOfWallTextsAndUnknownFormats()
{
    Place(1, 1, QPoint(0, 0));
    QWidgetNormalWnd *cell = m_canvas->Cell(0);
    QSignalSpy bind(cell, &QWidgetResize::sgnBindDevice);
    // Plays a drag entering the cell and dropping on it, and returns whether the drop was
    // accepted.
    const auto drop = [cell](const QByteArray &format, const QByteArray &bytes) {
        QMimeData data;
        data.setData(format, bytes);
        // A drop goes to the widget that took the drag's entry.
        QDragEnterEvent enter(QPoint(60, 48), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &enter);
        QDropEvent event(QPointF(60, 48), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &event);
        return event.isAccepted();
    };
    struct Case
    {
        QByteArray text;
        QString name;
        long first;
        long second;
    };
    // Three lines are required: with two or four the name is empty and both numbers are -1. A
    // number that cannot be read is another matter: "five" becomes 0 and the name is kept.
    const QList<Case> cases {
        { "W\n5\n2", "W", 5, 2 },
        { "W\n5", "", -1, -1 },
        { "W\n5\n2\n9", "", -1, -1 },
        { "W\nfive\n2", "W", 0, 2 },
        { "", "", -1, -1 },
    };
    for (const Case &c : cases) {
        bind.clear();
        QVERIFY(!drop("TVWallTree-DragDrop", c.text)); // read, but not taken as a tree drop
        // The signal is sent even for text that cannot be used; the receiver tells by the empty
        // name and the -1 values.
        QCOMPARE(bind.count(), 1);
        QCOMPARE(bind.first().at(0).toInt(), 0);
        QCOMPARE(bind.first().at(1).toString(), c.name);
        QCOMPARE(bind.first().at(2).toString(), QString("TVWall"));
        QCOMPARE(bind.first().at(3).value<long>(), c.first);
        QCOMPARE(bind.first().at(4).value<long>(), c.second);
    }
    bind.clear();
    // Neither format is known to the cell, so no binding is asked for, not even an empty one.
    drop("VideoWindow-Dragdrop", "x");
    drop("text/plain", "x");
    QCOMPARE(bind.count(), 0);
}

QTEST_MAIN(TestComposition)
#include "test_composition.moc"
