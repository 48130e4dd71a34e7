// The video-wall page's small dialogs on the offscreen platform: the window count's fields and
// their limits, the scheme name, and the screen switch over the logic library's simulated
// decoders, whose memory shows which physical screens are on.

#include "DecoderLogic.h"
#include "KitDriving.h"
#include "TV-Matrix/VideoWall/OpenWidgetDialog.h"
#include "TV-Matrix/VideoWall/SchemeSaveDlg.h"
#include "TV-Matrix/VideoWall/VideoWallScreenSwitch.h"
#include "TV-Matrix/VideoWall/VideoWallScreenSwitchDlg.h"
#include "TempProgramFolder.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/CallJournal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// A kind-7 decoder with free windows whose wall is two screens of 2 x 1 cells side by side; a
// kind-7 decoder that only splits, with a one-screen wall and a two-screen wall; a matrix without
// free windows.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-FREE","address":"127.0.0.21","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["A","B"],"freeWindows":true,"answerDelayMs":1,
              "walls":[{"id":1,"name":"Pair","screens":[
                {"id":"1-1","name":"Left","cells":[0,0,0,1]},
                {"id":"1-2","name":"Right","cells":[1,0,1,1]}]}]}},
  {"deviceId":"SER-SPLIT","address":"127.0.0.22","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["H1","H2"],"splitCaps":[1,4],"answerDelayMs":1,
              "walls":[{"id":1,"name":"One screen","screens":[{"id":"1-1","cells":[0,0,1,0]}]},
                       {"id":2,"name":"Two screens","screens":[{"id":"2-1","cells":[0,0,0,0]},
                                                              {"id":"2-2","cells":[1,0,1,0]}]}]}},
  {"deviceId":"SER-MTX","address":"127.0.0.23","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["M1","M2"],"answerDelayMs":1,
              "walls":[{"id":1,"name":"Matrix","screens":[{"id":"1-1","cells":[0,0,0,0]},
                                                         {"id":"1-2","cells":[1,0,1,0]}]}]}}
]})";

// 2^32 + 10 is 4294967306. An id cut to 32 bits would come out as 10, so a narrowing anywhere
// between the dialog and the logged request shows up as a wrong number.
const std::int64_t kLargeIds = (std::int64_t(1) << 32) + 10;
// Serves twice: as the key that selects the journal's entries, and through its length as the
// prefix that PowerRequests strips, so it must match the logged name character for character.
const char *const kPowerCall = "KeltoLogic::IVideoWallLogic::SetScreenPower";

// The power requests since the journal was cleared, as "screen id, tile, on", the device and wall
// left out.
QStringList PowerRequests()
{
    QStringList requests;
    for (const std::string &text : vbl::sim::JournalTexts(kPowerCall)) {
        // Drops the call's name with its opening bracket, then the closing one, and splits the
        // rest. A text ending in "(4294967306, 1, "1-2", 1, false)" gives five arguments; leaving
        // out the first two yields "1-2", 1, false, with the quotes round the screen id kept.
        const QStringList args = QString::fromStdString(text).mid(int(strlen(kPowerCall)) + 1).chopped(1).split(", ");
        requests << args.mid(2).join(", ");
    }
    return requests;
}

// Every tile's power on the decoder, screen by screen.
QList<std::vector<bool>> DecoderPower(std::int64_t device, int wallId)
{
    // One entry per screen in the order the simulator lists them, each holding one flag per tile.
    // A wall id that is not found gives an empty list, which fails the comparison with any
    // expected state that has screens.
    QList<std::vector<bool>> power;
    for (const KeltoLogic::sim::WallView &wall : KeltoLogic::sim::ReadDecoderState(device).walls) {
        if (wall.id == wallId) {
            for (const KeltoLogic::sim::ScreenView &screen : wall.screens)
                power << screen.power;
        }
    }
    return power;
}

// The corners are cell indices and the right and bottom ones are included: 4, 1, 4, 1 is a single
// cell. The unit sets both width and height; passing 0 builds one of the faulty screens.
KeltoLogic::VideoWallScreen_t Screen(const char *id, int left, int top, int right, int bottom, int unit = 1)
{
    KeltoLogic::VideoWallScreen_t screen;
    screen.strId = id;
    screen.iLeft = left;
    screen.iTop = top;
    screen.iRight = right;
    screen.iBottom = bottom;
    screen.iUnitWidth = unit;
    screen.iUnitHeight = unit;
    return screen;
}

// Writes a layout as one text, such as "ok#0 10,10 501x251" for screen, tile number, position and
// size, so that a single comparison covers it and a failure prints the whole layout.
QString Places(const QList<VideoWallScreenSwitchDlg::TilePlace> &places)
{
    QStringList texts;
    for (const VideoWallScreenSwitchDlg::TilePlace &place : places)
        texts << QStringLiteral("%1#%2 %3,%4 %5x%6")
                     .arg(place.screenId)
                     .arg(place.number)
                     .arg(place.rect.x())
                     .arg(place.rect.y())
                     .arg(place.rect.width())
                     .arg(place.rect.height());
    return texts.join("; ");
}

// Collects the raw state numbers in tile order. In the lists the tests compare with, 1 is a
// checked tile and 2 an unchecked one.
QList<int> States(const QList<VideoWallScreenSwitch *> &tiles)
{
    QList<int> states;
    for (const VideoWallScreenSwitch *tile : tiles)
        states << tile->GetState();
    return states;
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// data row. Tests that need decoders call StartDecoders first and then OpenSwitch; the two small
// input dialogs do without both.
class TestWallDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs this slot with the test of the same name without "_data" and runs that test
    // once per row.
    void windowNumberFields_data();
    void windowNumberFields();
    void schemeNameMustNotBeEmpty();

    void tilesOfTwoScreensSideBySide();
    void pickingEveryTileChecksAllAndDroppingOneUnchecksIt();
    void allThenOpenAndCloseOnAFreeWindowDecoder();
    void powerRequests_data();
    void powerRequests();
    void faultyWallsLayOutNothingOfTheirFaultyScreens();

private:
    // The decoders of the map on line with their walls learned.
    void StartDecoders();
    // A dialog on the wall, shown and laid out.
    std::unique_ptr<VideoWallScreenSwitchDlg> OpenSwitch(std::int64_t device, int wallId);

    // Declared before the logic, so that the logic is destroyed first even without cleanup: its
    // configuration files lie in this folder.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<DecoderLogic> m_logic;
    // Filled in by StartDecoders; -1 stands for a decoder not added yet.
    std::int64_t m_free = -1, m_split = -1, m_matrix = -1;
};

void TestWallDialogs::init()
{
    // The journal and the list of shown boxes are global to the process, so entries of an earlier
    // test would otherwise be counted in this one.
    vbl::sim::ClearJournal();
    VogGUI::sim::ClearShownBoxes();
}

void TestWallDialogs::cleanup()
{
    // The logic goes before the folder that holds the files it was started from. The dialogs are
    // locals of the tests and so are already gone when the logic they were given is destroyed.
    m_logic.reset();
    m_folder.reset();
    VogGUI::sim::SetDefaultMessageBoxAnswer(0);
}

void TestWallDialogs::StartDecoders()
{
    // A new folder per call, holding the device map and an organization without content; both
    // files must be written before Start is given their paths.
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", kMap);
    m_folder->writeFile("Organization/Organization.xml", "<Organization/>");
    m_logic.reset(new DecoderLogic);
    QVERIFY(m_logic->Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    QVERIFY(m_logic->Wall());
    // Ids beyond 32 bits, which the power requests must keep whole.
    KeltoLogic::sim::SetNextDeviceId(kLargeIds);
    // The addresses are those of the map's three entries. The first id is handed out here, which
    // is why the starting id has to be set before this line.
    m_free = m_logic->AddDecoder("127.0.0.21");
    m_split = m_logic->AddDecoder("127.0.0.22");
    m_matrix = m_logic->AddDecoder("127.0.0.23");
    QVERIFY(m_free >= kLargeIds && m_split >= kLargeIds && m_matrix >= kLargeIds);
    QCOMPARE(m_logic->Org()->GetDeviceType(m_split), 7);
    // Both decoders are of kind 7 and differ in the free window layout, so a difference between
    // their power requests cannot come from the kind.
    QVERIFY(m_logic->Org()->HasFreeWindowLayout(m_free) && !m_logic->Org()->HasFreeWindowLayout(m_split));
    // Adding the decoders may have left entries of its own; from here on the journal holds what
    // the test itself causes.
    vbl::sim::ClearJournal();
}

// Init hands over the logic's wall and organization interfaces before the dialog is shown, so the
// tiles can be inspected and clicked as soon as this returns. The caller owns the dialog and must
// let it go before m_logic is reset.
std::unique_ptr<VideoWallScreenSwitchDlg> TestWallDialogs::OpenSwitch(std::int64_t device, int wallId)
{
    std::unique_ptr<VideoWallScreenSwitchDlg> dialog(new VideoWallScreenSwitchDlg(device, wallId));
    dialog->Init(m_logic->Wall(), m_logic->Org());
    dialog->show();
    return dialog;
}

void TestWallDialogs::windowNumberFields_data()
{
    QTest::addColumn<QString>("rowKeys");
    QTest::addColumn<QString>("columnKeys");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("tip"); // shown on OK; empty when OK accepts

    // These are the texts of the refusal on OK, with the limit 35; the fields' own tooltips give
    // another number, which the test checks separately.
    const QString rowTip = "The row number must be between 1 and 35.";
    const QString columnTip = "The column number must be between 1 and 35.";
    // Keys typed into a field emptied first; "=" leaves the field as the dialog starts it.
    QTest::newRow("as it starts") << "="
                                  << "=" << 1 << 1 << 1 << QString();
    // The highest accepted value; the row with 36 below is the first refused one.
    QTest::newRow("35 rows") << "35"
                             << "=" << 1 << 35 << 1 << QString();
    QTest::newRow("35 columns") << "="
                                << "35" << 1 << 1 << 35 << QString();
    // The result is 0 because the test cancels after the refusal, yet the typed 36 is still
    // expected in the output.
    QTest::newRow("36 rows") << "36"
                             << "=" << 0 << 36 << 1 << rowTip;
    QTest::newRow("0 rows") << "0"
                            << "=" << 0 << 0 << 1 << rowTip;
    // An emptied field reads as 0 and is therefore refused in the same way as a typed 0.
    QTest::newRow("no rows") << ""
                             << "=" << 0 << 0 << 1 << rowTip;
    QTest::newRow("letters typed") << "a"
                                   << "=" << 0 << 0 << 1 << rowTip;
    // Characters that are not digits are dropped one by one while typing: "1a2" leaves 12 and "-3"
    // leaves 3, so both values are in range and OK accepts.
    QTest::newRow("letters among digits") << "1a2"
                                          << "-3" << 1 << 12 << 3 << QString();
    QTest::newRow("36 columns") << "="
                                << "36" << 0 << 1 << 36 << columnTip;
    QTest::newRow("0 columns") << "="
                               << "0" << 0 << 1 << 0 << columnTip;
    // Both fields read as 0, but a single tip is expected: the row is checked first and its
    // refusal hides that of the column.
    QTest::newRow("both wrong: rows first") << "0"
                                            << "" << 0 << 0 << 0 << rowTip;
}

void TestWallDialogs::windowNumberFields()
{
    QFETCH(QString, rowKeys);
    QFETCH(QString, columnKeys);
    QFETCH(int, result);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, tip);

    OpenWidgetDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Set Window Number"));
    auto *rowEdit = dialog.findChild<QLineEdit *>("lineEditRow");
    auto *columnEdit = dialog.findChild<QLineEdit *>("lineEditColumn");
    QVERIFY(rowEdit && columnEdit);
    // The tooltips say 36; the check stops at 35.
    QCOMPARE(rowEdit->toolTip(), QString("The row number must be between 1 and 36."));
    QCOMPARE(columnEdit->toolTip(), QString("The column number must be between 1 and 36."));

    bool refused = false;
    QString shownTip;
    QWidget *focused = nullptr;
    // Exec blocks until the dialog closes, so the user's part has to be arranged beforehand. It
    // runs inside Exec and hands its findings back through the captured locals.
    WhenModalShows<OpenWidgetDialog>(this, [&](OpenWidgetDialog *shown) {
        for (auto pair : { qMakePair(rowEdit, rowKeys), qMakePair(columnEdit, columnKeys) }) {
            if (pair.second == "=")
                continue;
            // The fields start with 1, so keys typed without clearing would be added to it: "35"
            // would not be read as 35.
            pair.first->clear();
            QTest::keyClicks(pair.first, pair.second);
        }
        QTest::mouseClick(shown->findChild<QPushButton *>("m_pOKBtn"), Qt::LeftButton);
        // Hidden after the click means OK accepted and Exec is about to return; there is no tip to
        // read and nothing to cancel.
        if (!shown->isVisible())
            return;
        refused = true;
        // Tip and focus are read before Cancel is clicked, because that click closes the dialog
        // and moves the focus itself. Without the Cancel, Exec would not return after a refusal.
        shownTip = QToolTip::text();
        focused = QApplication::focusWidget();
        QTest::mouseClick(shown->findChild<QPushButton *>("m_pCancelBtn"), Qt::LeftButton);
    });
    // -1 is a value no row expects, so an output that Exec leaves unwritten fails the comparison.
    int outRows = -1, outColumns = -1;
    QCOMPARE(dialog.Exec(outRows, outColumns), result);
    // Read whatever the user did.
    QCOMPARE(outRows, rows);
    QCOMPARE(outColumns, columns);
    QCOMPARE(refused, !tip.isEmpty());
    if (refused) {
        QCOMPARE(shownTip, tip);
        // The focus must be on the field the tip complains about, so the expected field is chosen
        // from the tip's first words.
        QCOMPARE(focused, tip.startsWith("The row") ? rowEdit : columnEdit);
    }
}

void TestWallDialogs::schemeNameMustNotBeEmpty()
{
    QWidget page;
    SchemeSaveDlg dialog(&page);
    QCOMPARE(dialog.objectName(), QString("SchemeSaveDlg"));
    QCOMPARE(dialog.windowTitle(), QString("Save Scheme"));
    // Counts the save signals over the whole test; the later checks rely on the running total, not
    // on a fresh spy.
    QSignalSpy saved(&dialog, &SchemeSaveDlg::sgnSaveScheme);
    auto *name = dialog.findChild<QLineEdit *>("schemeName");
    auto *ok = dialog.findChild<QPushButton *>("btnOk");
    auto *cancel = dialog.findChild<QPushButton *>("btnCancel");
    QVERIFY(name && ok && cancel);

    dialog.ShowForNewName();
    QVERIFY(dialog.isVisible() && !dialog.isModal());
    // The answer has to be queued before the click that raises the message box, since the click
    // returns only once the box has been answered.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Notice"));
    QCOMPARE(boxes[0].text, QString("Scheme name cannot be empty!"));
    QCOMPARE(boxes[0].buttons, 1024);
    // An empty name sends no signal and leaves the dialog open, so the user can type a name and
    // press OK again, as the next step does.
    QCOMPARE(saved.size(), 0);
    QVERIFY(dialog.isVisible());

    QTest::keyClicks(name, "Evening");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0][0].toString(), QString("Evening"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // Opened again it asks afresh; Cancel saves nothing.
    dialog.ShowForNewName();
    // The field was left holding "Evening" by the accepted save; ShowForNewName must clear it, or
    // the old name would be offered for a new scheme.
    QCOMPARE(name->text(), QString());
    QCOMPARE(dialog.SchemeName(), QString());
    QTest::keyClicks(name, "Night");
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // Still the one save of "Evening": Cancel with "Night" typed in sends nothing, and raises no
    // message box either.
    QCOMPARE(saved.size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
}

void TestWallDialogs::tilesOfTwoScreensSideBySide()
{
    StartDecoders();
    KeltoLogic::VideoWallSingleWall_t wall;
    QCOMPARE(m_logic->Wall()->GetWall(m_free, 1, wall), 0);
    // The screens cover columns 0 and 1 and rows 0 and 1 with both ends included, hence a width
    // and height of 2.
    QCOMPARE(VideoWallScreenSwitchDlg::GetGridBounds(wall), QRect(0, 0, 2, 2));

    auto dialog = OpenSwitch(m_free, 1);
    QCOMPARE(dialog->windowTitle(), QString("Screen Switch"));
    QCOMPARE(dialog->size(), QSize(560, 360));
    // The tile area is 511 x 261: cells of 250.5 x 125.5 from (10, 10), sizes cut to whole pixels.
    const QList<QPair<QString, QList<QRect>>> expected {
        { "1-1", { QRect(10, 10, 250, 125), QRect(10, 135, 250, 125) } },
        { "1-2", { QRect(260, 10, 250, 125), QRect(260, 135, 250, 125) } },
    };
    // Both screens are one column wide and two rows high, so tile 0 lies above tile 1. The second
    // column starts at 10 + 250.5 = 260.5, cut to 260, and the second row at 10 + 125.5 = 135.5,
    // cut to 135.
    for (const auto &screen : expected) {
        const QList<VideoWallScreenSwitch *> tiles = dialog->Tiles(screen.first);
        QCOMPARE(tiles.size(), 2);
        for (int i = 0; i < tiles.size(); ++i) {
            QCOMPARE(tiles[i]->GetScreenId(), screen.first);
            QCOMPARE(tiles[i]->GetNumber(), i);
            QCOMPARE(tiles[i]->geometry(), screen.second[i]);
            QCOMPARE(tiles[i]->GetState(), int(VideoWallScreenSwitch::StateUnchecked));
            QCOMPARE(tiles[i]->GetText(), QString("Unchecked"));
            QVERIFY(tiles[i]->isVisible());
        }
    }

    // A tile hovered shows it; the states the dialog does not use take no hover.
    VideoWallScreenSwitch *tile = dialog->Tiles("1-1").first();
    // The events are sent straight to the tile, so the result does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(tile, &enter);
    QVERIFY(tile->IsHovered());
    QApplication::sendEvent(tile, &leave);
    QVERIFY(!tile->IsHovered());
    tile->SetState(VideoWallScreenSwitch::StateDeviceOffline);
    QCOMPARE(tile->GetText(), QString("Device Offline"));
    QApplication::sendEvent(tile, &enter);
    QVERIFY(!tile->IsHovered());
    // Nor does a press in such a state ask for anything.
    QSignalSpy asked(tile, &VideoWallScreenSwitch::sgnOnEnablePower);
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(asked.size(), 0);
    // The selection is checked as well as the signal: a press on an offline tile must not reach
    // the dialog's list of picked tiles.
    QVERIFY(dialog->Selection().isEmpty());

    // A wall the module does not know shows no tiles.
    auto unknown = OpenSwitch(m_free, 9);
    // Asking for a screen by id could come back empty while tiles still exist under other ids, so
    // the dialog's child widgets are searched too.
    QVERIFY(unknown->Tiles("1-1").isEmpty() && unknown->findChildren<VideoWallScreenSwitch *>().isEmpty());
}

void TestWallDialogs::pickingEveryTileChecksAllAndDroppingOneUnchecksIt()
{
    StartDecoders();
    auto dialog = OpenSwitch(m_free, 1);
    auto *all = dialog->findChild<QCheckBox *>("pcheckall");
    QVERIFY(all && !all->isChecked());
    const QList<VideoWallScreenSwitch *> left = dialog->Tiles("1-1"), right = dialog->Tiles("1-2");

    // Picked against the screens' order: "All" taking its own pick would reorder the selection.
    const QList<VideoWallScreenSwitch *> order { right[1], left[0], right[0], left[1] };
    for (int i = 0; i < order.size(); ++i) {
        // Checked before each of the four picks, so the box has to stay off with three tiles
        // picked and turn on with the fourth.
        QVERIFY(!all->isChecked());
        QTest::mouseClick(order[i], Qt::LeftButton);
        QCOMPARE(order[i]->GetState(), int(VideoWallScreenSwitch::StateChecked));
        QCOMPARE(order[i]->GetText(), QString("Checked"));
    }
    QVERIFY(all->isChecked());
    // The selection keeps the order of the clicks, not that of the screens; the power requests for
    // single tiles are later expected in this order.
    const QList<QPair<QString, int>> picked { { "1-2", 1 }, { "1-1", 0 }, { "1-2", 0 }, { "1-1", 1 } };
    QCOMPARE(dialog->Selection(), picked);

    // Dropping one tile turns "All" off as a consequence. That must take out this tile alone and
    // leave the other three in their order, unlike a click on the box itself, which clears them.
    QTest::mouseClick(left[0], Qt::LeftButton);
    QVERIFY(!all->isChecked());
    QCOMPARE(left[0]->GetState(), int(VideoWallScreenSwitch::StateUnchecked));
    QCOMPARE(dialog->Selection(), (QList<QPair<QString, int>> { { "1-2", 1 }, { "1-2", 0 }, { "1-1", 1 } }));
    QCOMPARE(States(right), (QList<int> { 1, 1 }));

    // Unchecking "All" drops the whole selection.
    QTest::mouseClick(left[0], Qt::LeftButton);
    // Picking the dropped tile again makes the selection complete, which turns the box back on and
    // prepares the click that unchecks it.
    QVERIFY(all->isChecked());
    QTest::mouseClick(all, Qt::LeftButton);
    QVERIFY(!all->isChecked());
    QVERIFY(dialog->Selection().isEmpty());
    QCOMPARE(States(left) + States(right), (QList<int> { 2, 2, 2, 2 }));
}

void TestWallDialogs::allThenOpenAndCloseOnAFreeWindowDecoder()
{
    StartDecoders();
    auto dialog = OpenSwitch(m_free, 1);
    auto *all = dialog->findChild<QCheckBox *>("pcheckall");
    QTest::mouseClick(all, Qt::LeftButton);
    QVERIFY(all->isChecked());
    QCOMPARE(States(dialog->Tiles("1-1")) + States(dialog->Tiles("1-2")), (QList<int> { 1, 1, 1, 1 }));
    // Picked through the box, the tiles are listed screen by screen and by number within a screen,
    // in contrast to tiles clicked one at a time.
    QCOMPARE(
        dialog->Selection(), (QList<QPair<QString, int>> { { "1-1", 0 }, { "1-1", 1 }, { "1-2", 0 }, { "1-2", 1 } }));

    // The decoder starts with every screen on: off first, then on again.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnCloseSelected"), Qt::LeftButton);
    // The simulated decoders answer after a delay, so the test waits for delivery before it looks
    // at the decoder's power.
    KeltoLogic::sim::WaitDelivered();
    // With the whole wall picked, this decoder gets one request for all four tiles: an empty
    // screen id and tile -1 stand for the entire wall.
    QCOMPARE(PowerRequests(), QStringList { "\"\", -1, false" });
    QCOMPARE(DecoderPower(m_free, 1), (QList<std::vector<bool>> { { false, false }, { false, false } }));

    // Leaves the journal with the Open request alone, which also makes entry 0 below that request
    // and not the earlier Close.
    vbl::sim::ClearJournal();
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnOpenSelected"), Qt::LeftButton);
    KeltoLogic::sim::WaitDelivered();
    QCOMPARE(PowerRequests(), QStringList { "\"\", -1, true" });
    QCOMPARE(DecoderPower(m_free, 1), (QList<std::vector<bool>> { { true, true }, { true, true } }));
    // The request names the whole device id, beyond 32 bits.
    const QString call = QString::fromStdString(vbl::sim::JournalTexts(kPowerCall).at(0));
    // PowerRequests leaves out device and wall, so the raw text is compared here: after the name
    // it must go on with the full id, for instance "(4294967306, 1, ".
    QVERIFY2(call.startsWith(kPowerCall + QString("(") + QString::number(m_free) + ", 1, "), qPrintable(call));
}

void TestWallDialogs::powerRequests_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<int>("wallId");
    QTest::addColumn<QStringList>("clicks"); // "all" or "screen#tile", in order
    QTest::addColumn<QStringList>("requests"); // of Close
    QTest::addColumn<QList<std::vector<bool>>>("power"); // after Close

    // The requests follow the clicks, so "1-2" comes first, while the power list follows the
    // wall's screens: "1-1" loses its tile 0 and "1-2" its tile 1.
    QTest::newRow("free windows, tiles picked")
        << "free" << 1 << QStringList { "1-2#1", "1-1#0" } << QStringList { "\"1-2\", 1, false", "\"1-1\", 0, false" }
        << QList<std::vector<bool>> { { false, true }, { true, false } };
    // Without free windows a decoder of kind 7 is not sent the whole-wall request; a fully picked
    // wall of one screen becomes one request that names the screen, with -1 for its tiles.
    QTest::newRow("split decoder, one screen, all")
        << "split" << 1 << QStringList { "all" } << QStringList { "\"1-1\", -1, false" }
        << QList<std::vector<bool>> { { false, false } };
    // Every tile picked one by one checks "All" as well.
    QTest::newRow("split decoder, one screen, every tile picked")
        << "split" << 1 << QStringList { "1-1#1", "1-1#0" } << QStringList { "\"1-1\", -1, false" }
        << QList<std::vector<bool>> { { false, false } };
    // With two screens the same decoder gets a request per tile, even though "All" is checked and
    // each screen is fully picked.
    QTest::newRow("split decoder, two screens, all")
        << "split" << 2 << QStringList { "all" } << QStringList { "\"2-1\", 0, false", "\"2-2\", 0, false" }
        << QList<std::vector<bool>> { { false }, { false } };
    QTest::newRow("split decoder, one tile of two screens")
        << "split" << 2 << QStringList { "2-2#0" } << QStringList { "\"2-2\", 0, false" }
        << QList<std::vector<bool>> { { true }, { false } };
    // The missing free windows alone do not rule out the whole-wall request: this kind 8 device
    // gets the empty screen id and -1, as the free window decoder does.
    QTest::newRow("matrix without free windows, all")
        << "matrix" << 1 << QStringList { "all" } << QStringList { "\"\", -1, false" }
        << QList<std::vector<bool>> { { false }, { false } };
    // Close with an empty selection sends no request, and in particular none for the whole wall,
    // so the decoder keeps its initial state with everything on.
    QTest::newRow("nothing picked") << "free" << 1 << QStringList() << QStringList()
                                    << QList<std::vector<bool>> { { true, true }, { true, true } };
}

void TestWallDialogs::powerRequests()
{
    QFETCH(QString, decoder);
    QFETCH(int, wallId);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, requests);
    QFETCH(QList<std::vector<bool>>, power);

    StartDecoders();
    const std::int64_t device = decoder == "free" ? m_free : decoder == "split" ? m_split : m_matrix;
    auto dialog = OpenSwitch(device, wallId);
    // The clicks are replayed in the row's order, because the order of the expected requests
    // depends on it.
    for (const QString &click : clicks) {
        if (click == "all") {
            QTest::mouseClick(dialog->findChild<QCheckBox *>("pcheckall"), Qt::LeftButton);
            continue;
        }
        const QStringList parts = click.split('#');
        const QList<VideoWallScreenSwitch *> tiles = dialog->Tiles(parts[0]);
        // A tile number the screen does not have fails the test here instead of indexing past the
        // end of the list.
        QVERIFY(parts[1].toInt() < tiles.size());
        QTest::mouseClick(tiles[parts[1].toInt()], Qt::LeftButton);
    }
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnCloseSelected"), Qt::LeftButton);
    KeltoLogic::sim::WaitDelivered();
    // Requests and effect are compared separately: the first shows how the dialog words its order,
    // the second that the decoder switched exactly the tiles meant.
    QCOMPARE(PowerRequests(), requests);
    QCOMPARE(DecoderPower(device, wallId), power);
}

void TestWallDialogs::faultyWallsLayOutNothingOfTheirFaultyScreens()
{
    // The same size as the dialog's tile area, so the margins and cell sizes can be compared with
    // those of the shown dialog.
    const QSize area(511, 261);
    KeltoLogic::VideoWallSingleWall_t wall;
    // Inverted cells, units of zero and cells beyond the grid are left out; the rest is laid out
    // as if they were not there.
    wall.vecScreens = { Screen("bad-1", 3, 0, 2, 0), Screen("ok", 4, 1, 4, 1), Screen("bad-2", 0, 0, 0, 0, 0),
        Screen("bad-3", 0, 0, 10000, 0), Screen("bad-4", -1, 0, 0, 0) };
    // Were a faulty screen counted, the bounds would reach to column 0, -1 or 10000. With "ok"
    // alone the grid is its one cell at column 4, row 1, and the layout starts there: the tile
    // gets the full 511 - 10 by 261 - 10 pixels.
    QCOMPARE(VideoWallScreenSwitchDlg::GetGridBounds(wall), QRect(4, 1, 1, 1));
    QCOMPARE(Places(VideoWallScreenSwitchDlg::LayoutTiles(wall, area)), QString("ok#0 10,10 501x251"));

    // With no valid screen left the bounds are empty, so there is no grid to divide the area by,
    // and the layout must come back empty as it does for a wall without screens.
    wall.vecScreens = { Screen("bad-1", 3, 0, 2, 0), Screen("bad-2", 0, 0, 0, 0, 0) };
    QVERIFY(VideoWallScreenSwitchDlg::GetGridBounds(wall).isEmpty());
    QVERIFY(VideoWallScreenSwitchDlg::LayoutTiles(wall, area).isEmpty());
    wall.vecScreens.clear();
    QVERIFY(VideoWallScreenSwitchDlg::LayoutTiles(wall, area).isEmpty());

    // The largest grid there is gets a bounded number of tiles, at once.
    wall.vecScreens = { Screen("huge", 0, 0, 9999, 9999) };
    QElapsedTimer timer;
    timer.start();
    const QList<VideoWallScreenSwitchDlg::TilePlace> places = VideoWallScreenSwitchDlg::LayoutTiles(wall, area);
    // The screen has 10000 x 10000 cells, a hundred million; the layout stops at 4096 tiles,
    // numbered 0 to 4095.
    QCOMPARE(places.size(), 4096);
    QCOMPARE(places.last().number, 4095);
    // A generous limit that does not measure speed closely but catches a layout that creates a
    // tile for each cell before cutting the list.
    QVERIFY(timer.elapsed() < 5000);
}

QTEST_MAIN(TestWallDialogs)
#include "test_wall_dialogs.moc"
