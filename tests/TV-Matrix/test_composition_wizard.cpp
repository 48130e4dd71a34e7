// The wall wizard over the logic library's simulated decoders: the rows and columns dialog, the
// name step's default names and character rules, the step switch with its checks in their order,
// the direct way of a type-7 decoder without free windows (whose name is checked before it is
// sent), the use-now box, reading the wizard out, the layout step's scale factors, the tree
// frame's decoders, and the wall-list entry's numbering around a real modal run.

#include "DecoderLogic.h"
#include "KitDriving.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "TV-Matrix/Composition/CompositionRecords.h"
#include "TV-Matrix/Composition/QTreeWidgetCtrlEx.h"
#include "TV-Matrix/Composition/QUserDefinedDlg.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"
#include "TV-Matrix/Composition/QtMatrixCompositionBaseInfo.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "TV-Matrix/Composition/QtMatrixWndComposition.h"
#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"
#include "TV-Matrix/Composition/QtMatrxiConfigMainDlg.h"
#include "UICommonModule/PixmapButtonEx.h"
#include "UICommonModule/TreeView/GroupTreeCtrl.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogCheckBox.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItem>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// The decoders the simulator plays. NVD is the one of kind 7 without freeWindows, which puts the
// wizard into its direct mode; NVDF has the same kind with free windows and does not. MTX stores
// walls named "Untitled 1" and "Untitled 2", so the wall list has to propose "Untitled 3". The
// output counts (2, 2, 4 and 2 without GONE) are summed up in the tree test, so a changed output
// list here changes the expected number there.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"model":"N1","outputs":["H1","H2"],"splitCaps":[1,4],"answerDelayMs":5,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-NVDF","address":"127.0.0.17","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"model":"N2","outputs":["F1","F2"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"model":"MX","outputs":["M1","M2","M3","M4"],"freeWindows":true,"answerDelayMs":5,
              "walls":[{"id":1,"name":"Untitled 1","screens":[{"id":"1-1","cells":[0,0,0,0]}]},
                       {"id":2,"name":"Untitled 2","screens":[{"id":"2-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-GONE","address":"127.0.0.19","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"model":"MX","outputs":["G1","G2"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-7U","address":"127.0.0.15","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"model":"7U","outputs":["B1","B2"],"freeWindows":true,"answerDelayMs":5}}
]})";

// Finds hidden buttons as well, which the visibility checks rely on. The text has to match
// exactly; with no match the result is nullptr, so a changed caption has to be changed in the
// tests too.
QPushButton *ButtonOf(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and the simulated decoders live
// through the whole run, so the order matters. The direct-mode test leaves NVD's wall renamed to
// "Hall", and the tree test has to come before the test that adds the GONE decoder, since it
// compares the exact set of devices. The wizard, by contrast, is made anew by the tests that need
// one and dropped in cleanup().
class TestCompositionWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rowsAndColumns_data();
    void rowsAndColumns();
    void defaultNames_data();
    void defaultNames();
    void nameEditKeepsForbiddenCharactersOut();
    void stepTwoChecksInOrder_data();
    void stepTwoChecksInOrder();
    void overlapIsReportedFirst();
    void stepsSwitchOnlyWhereTheyCan();
    void directModeChecksTheNameBeforeSending();
    void directModeChecksTheLayoutBeforeSending();
    void useNowBoxAndReadOut();
    void saveWallScaleFactors();
    void pictures();
    void treeFrameListsDecodersOutputs();
    void unknownOrRemovedDecoderLeavesTheWizardUsable();
    void wallListNumbersAndDefaultName();

private:
    // A new wizard for the device, shown.
    void NewWizard(qint64 device, bool edit, const QStringList &names = {});
    // Places a rows x columns layout at the canvas's origin with the mouse.
    void Place(int rows, int columns);

    // Declared before m_logic and so destroyed after it: the folder outlasts the logic that was
    // started in it.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    // Ids by the short names given in initTestCase, such as "MTX". Reading an unknown name with []
    // inserts 0, which is also the device the tests pass for a new wall, so a misspelt name does
    // not show up by itself.
    std::map<QString, qint64> m_ids;
    // Was given pointers to the wall and organisation logic, so it has to go before m_logic stops.
    std::unique_ptr<QtMatrxiCompositionConfigDlg> m_wizard;
};

// Prepares the skin and the logic once for the whole run. Each check here matters for what
// follows: when initTestCase fails, Qt Test does not run the test functions.
void TestCompositionWizard::initTestCase()
{
    // Qt finds the argument types of a queued signal by their name, so the alias needs its own
    // registration.
    qRegisterMetaType<int64_t>("int64_t");
    m_folder.reset(new TempProgramFolder);
    // The skin goes into the program folder first; the pictures test later loads the strips by a
    // path relative to it.
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    VogGUI::SetSkinVersion("NimbrelBase");
    QVERIFY(m_logic.StartInFolder(*m_folder, kMap));
    for (const auto &decoder : { std::make_pair("NVD", "127.0.0.11"), std::make_pair("NVDF", "127.0.0.17"),
             std::make_pair("MTX", "127.0.0.12"), std::make_pair("7U", "127.0.0.15") }) {
        // GONE is left out on purpose of this list: the removal test adds it itself, and until
        // then the tree must show four decoders.
        const qint64 id = m_logic.AddNamedDecoder(decoder.first, decoder.second);
        // The message names the decoder, as the loop would otherwise not tell which of the four
        // failed.
        QVERIFY2(id > 0, decoder.first);
        m_ids[decoder.first] = id;
    }
    // The stored walls reach the wall module.
    for (const char *decoder : { "MTX", "NVD" }) {
        // Cleared before each request, so that an earlier message cannot satisfy the wait below.
        KeltoLogic::sim::ClearSentMessages();
        m_logic.Wall()->LoadDeviceWalls(m_ids[decoder]);
        QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_DEVICE_WALLS_LOADED, m_ids[decoder]));
    }
}

void TestCompositionWizard::cleanupTestCase()
{
    m_wizard.reset();
    m_logic.Stop();
}

void TestCompositionWizard::init()
{
    // Set again before each test and each data row, because the direct-mode test changes the
    // default answer to Ok. With the list of boxes emptied too, ShownBoxTexts() holds just what
    // the current row has caused.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
    VogGUI::sim::ClearShownBoxes();
}

void TestCompositionWizard::cleanup()
{
    m_wizard.reset();
    // Objects released with deleteLater() are destroyed here and now. Otherwise they could live on
    // into the next test and be deleted in the middle of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCompositionWizard::NewWizard(qint64 device, bool edit, const QStringList &names)
{
    m_wizard.reset(new QtMatrxiCompositionConfigDlg);
    m_wizard->Init(device, edit, m_logic.Wall(), m_logic.Org());
    // Existing names matter for a new wall, where they decide the proposed name and what counts as
    // taken.
    if (!edit)
        m_wizard->SetExistingNames(names);
    TVWallInfo record;
    // Enabled, but without any screens: a test starts on an empty canvas and adds its layout with
    // Place() or a record of its own.
    record.nEnable = 1;
    m_wizard->SetTVWallInfo(record, 1, true);
    m_wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
}

void TestCompositionWizard::Place(int rows, int columns)
{
    QtMatrixWidgetCompostition *canvas = m_wizard->LayoutStep()->Canvas();
    canvas->CreateLayout(rows, columns);
    // The press at the top left corner sets the layout down; the cells are counted after it, 81
    // for 9 x 9.
    SyntheticMouse(canvas).press(QPoint(1, 1));
    QCOMPARE(canvas->CellIds().size(), rows * columns);
}

// An empty refusal means that the input is accepted. expectedRows is compared in the accepted rows
// alone, so its value in the refused ones has no effect.
void TestCompositionWizard::rowsAndColumns_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("expectedRows");
    const QString row = "The row number must be between 1 and 20!";
    const QString column = "The column number must be between 1 and 20!";
    // Both fields are wrong here, yet one box is expected: the row is checked first and its
    // refusal ends the check.
    QTest::newRow("both empty: the row first") << ""
                                               << "" << row << 0;
    QTest::newRow("row 000") << "000"
                             << "1" << row << 0;
    QTest::newRow("row 21") << "21"
                            << "1" << row << 0;
    QTest::newRow("column empty") << "5"
                                  << "" << column << 5;
    QTest::newRow("column 21") << "5"
                               << "21" << column << 5;
    // The upper limit itself is accepted, in both fields.
    QTest::newRow("20 x 20") << "20"
                             << "20"
                             << "" << 20;
    // Read as decimal numbers, so "007" counts as 7, while the edit keeps the text as it was
    // entered.
    QTest::newRow("leading zeros") << "007"
                                   << "01"
                                   << "" << 7;
    // Eleven digits do not fit into a 32-bit int, whose maximum is 2147483647. Such a number has
    // to end in the same refusal as 21 and not wrap round into the range.
    QTest::newRow("too many digits to count") << "99999999999"
                                              << "1" << row << 0;
}

void TestCompositionWizard::rowsAndColumns()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QString, refusal);
    QFETCH(int, expectedRows);
    QUserDefinedDlg dialog;
    QCOMPARE(dialog.RowEdit()->text(), QString("1"));
    dialog.show();
    dialog.RowEdit()->setText(rows);
    dialog.ColumnEdit()->setText(columns);
    dialog.GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    QCOMPARE(ShownBoxTexts(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    // After a refusal the dialog stays open for another try.
    QCOMPARE(dialog.isVisible(), !refusal.isEmpty());
    // A dialog that was never closed also has the result Rejected, so the visibility above is what
    // tells a refusal from a cancelled dialog.
    QCOMPARE(dialog.result(), refusal.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.RowEdit()->text(), rows); // kept for correction
    // -1 is no valid count, so a GetSize() that wrote nothing could not pass for a real answer.
    int gotRows = -1;
    int gotColumns = -1;
    dialog.GetSize(gotRows, gotColumns);
    if (refusal.isEmpty())
        QCOMPARE(gotRows, expectedRows);

    // Only digits can be typed.
    dialog.RowEdit()->clear();
    // Four keys are sent and two arrive: the letter and the minus sign are dropped, the digits
    // around them stay.
    QTest::keyClicks(dialog.RowEdit(), "1a-2");
    QCOMPARE(dialog.RowEdit()->text(), QString("12"));
}

// The proposal takes the lowest number that is free, not the highest plus one: with "Untitled 2"
// alone the gap at 1 is filled. The comparison respects letter case, so "untitled 1" does not
// occupy "Untitled 1".
void TestCompositionWizard::defaultNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("none") << QStringList() << "Untitled 1";
    QTest::newRow("1 and 2 taken") << QStringList { "Untitled 2", "Untitled 1" } << "Untitled 3";
    QTest::newRow("only 2 taken") << QStringList { "Untitled 2" } << "Untitled 1";
    QTest::newRow("other letter case") << QStringList { "untitled 1", "UNTITLED 1" } << "Untitled 1";
}

void TestCompositionWizard::defaultNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, proposed);
    QtMatrixCompositionBaseInfo step;
    // No further call is needed before the name is read: the proposal is ready once the names are
    // handed over.
    step.SetExistingNames(existing);
    QCOMPARE(step.GetNameText(), proposed);
}

void TestCompositionWizard::nameEditKeepsForbiddenCharactersOut()
{
    QtMatrixCompositionBaseInfo step;
    step.show();
    VogGUI::VogLineEdit *edit = step.NameEdit();
    // Keys are filtered one by one, so the forbidden ones vanish and the rest of the input goes
    // on. Blanks are allowed and stay.
    QTest::keyClicks(edit, "A%&',;^$=?\"B c");
    QCOMPARE(edit->text(), QString("AB c"));
    // A pasted text with one of them is refused whole.
    QApplication::clipboard()->setText("Hall;1");
    edit->paste();
    QCOMPARE(edit->text(), QString("AB c"));
    QApplication::clipboard()->setText("Hall 1");
    // Selected first, so that the paste replaces the old text instead of adding to it.
    edit->selectAll();
    edit->paste();
    QCOMPARE(edit->text(), QString("Hall 1"));
    // 200 characters at most, four-byte ones included: the edit stops, the length check refuses.
    edit->clear();
    QTest::keyClicks(edit, QString(210, 'x'));
    QCOMPARE(edit->text().size(), 200);
    // Each of these characters takes two UTF-16 units and four bytes in UTF-8. Even if the edit
    // cuts the text to 200 units, 100 characters with 400 bytes remain, far over the 64 that the
    // check allows.
    edit->setText(QString::fromUcs4(U"\U0001F600").repeated(200));
    QVERIFY(!step.CheckNameLength());
    QCOMPARE(ShownBoxTexts(), QStringList { "The length of TVWall name is more than 64!" });
}

// The rows fix the order of the checks: first the layout (is there one, at most 80 screens), then
// the name (empty, too long, taken). Several rows break two rules at once, so that the single
// expected box shows which check came first.
void TestCompositionWizard::stepTwoChecksInOrder_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("fuseTopPair"); // fuse the two top left screens
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    const QString ok;
    QTest::newRow("no screen, no name: the layout first") << 0 << 0 << 0 << ""
                                                          << "Please draw the TVWall layout!";
    // The name is empty as well, but the screen count is reported.
    QTest::newRow("81 screens") << 9 << 9 << 0 << ""
                                << "The max num of screen is 80!";
    // Fusing two screens makes one of them, so 81 - 1 = 80 just meets the limit.
    QTest::newRow("81 less a fused pair") << 9 << 9 << 1 << "Hall" << ok;
    QTest::newRow("80 screens") << 8 << 10 << 0 << "Hall" << ok;
    // The length is measured without the outer blanks, so three spaces count as 0.
    QTest::newRow("spaces only") << 1 << 1 << 0 << "   "
                                 << "The length of TVWall name is 0!";
    // Exactly 64 is still accepted; the next row goes over the limit.
    QTest::newRow("64 bytes") << 1 << 1 << 0 << QString(64, 'a') << ok;
    // The limit counts UTF-8 bytes, not characters: 22 characters of three bytes each make 66.
    QTest::newRow("66 bytes in 22 characters") << 1 << 1 << 0 << QString::fromUtf8("\xe5\xa4\xa7").repeated(22)
                                               << "The length of TVWall name is more than 64!";
    QTest::newRow("taken") << 1 << 1 << 0 << "Taken"
                           << "The TVWall name is existed!";
    // Names that differ in letter case are different walls, as with the proposed default names.
    QTest::newRow("taken in other case") << 1 << 1 << 0 << "taken" << ok;
    // Looked up as typed; the stored name is the trimmed one.
    QTest::newRow("taken with a space") << 1 << 1 << 0 << " Taken" << ok;
}

void TestCompositionWizard::stepTwoChecksInOrder()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, fuseTopPair);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    NewWizard(0, false, { "Taken" });
    QCOMPARE(m_wizard->CurrentStep(), 1);
    // A row with 0 rows leaves the canvas empty, for the check that asks for a layout.
    if (rows)
        Place(rows, columns);
    QtMatrixWidgetCompostition *canvas = m_wizard->LayoutStep()->Canvas();
    if (fuseTopPair) {
        SyntheticMouse band(canvas);
        // Screens are 120 x 96 pixels here, so the band is drawn from the second screen of the top
        // row (x 200) back into the first (x 20). It selects the two although it runs from right
        // to left.
        band.press(QPoint(200, 40));
        band.move(QPoint(20, 30));
        band.release(QPoint(20, 30));
        canvas->Fuse();
        // The fused pair counts as one screen; this is the number that the limit of 80 is held
        // against.
        QCOMPARE(canvas->ScreenCount(), rows * columns - 1);
    }
    // Replaces the proposed name; without this the row with an empty name would test "Untitled 1"
    // instead.
    m_wizard->NameStep()->NameEdit()->setText(name);
    ButtonOf(m_wizard.get(), "Bind Config")->click();
    QCOMPARE(ShownBoxTexts(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    QCOMPARE(m_wizard->CurrentStep(), refusal.isEmpty() ? 2 : 1);
    // Step 2 shows the decoder tree in place of the name step and brings in Finish; after a
    // refusal the window has to look as before.
    QCOMPARE(m_wizard->TreeFrame()->isVisible(), refusal.isEmpty());
    QCOMPARE(m_wizard->NameStep()->isVisible(), !refusal.isEmpty());
    QCOMPARE(ButtonOf(m_wizard.get(), "Finish")->isVisible(), refusal.isEmpty());
    if (refusal.isEmpty())
        QCOMPARE(m_wizard->NameStep()->StoredName(), name.trimmed());
}

void TestCompositionWizard::overlapIsReportedFirst()
{
    // A stored wall of 81 screens, two of them on the same place: the overlap is said, not the count.
    NewWizard(0, false);
    QtMatrixWidgetCompostition *canvas = m_wizard->LayoutStep()->Canvas();
    const double width = canvas->width();
    const double height = canvas->height();
    TVWallInfo stored;
    for (int k = 0; k < 81; ++k) {
        QTSCREENTSHOW_INFO screen;
        // The first 80 screens fill 10 columns by 8 rows; the last one goes back to place 0 and
        // covers the first.
        const int cell = k == 80 ? 0 : k;
        // Position and size are stored as fractions of the canvas. For k = 13 the column is 3 and
        // the row 1, so the screen starts at 360 / width and 96 / height.
        screen.rcScale = { cell % 10 * 120 / width, cell / 10 * 96 / height, 120 / width, 96 / height };
        SetRecordText(screen.szName, QString("Screen%1").arg(k + 1));
        stored.mapScreens.insert(k, screen);
    }
    m_wizard->SetTVWallInfo(stored, 1, false);
    // Loading keeps both screens of the shared place, so the count alone would be refused too.
    QCOMPARE(canvas->CellIds().size(), 81);
    QVERIFY(canvas->HasOverlap());
    m_wizard->NameStep()->NameEdit()->setText("Hall");
    ButtonOf(m_wizard.get(), "Bind Config")->click();
    QCOMPARE(ShownBoxTexts(), QStringList { "Overlapped!" });
    QCOMPARE(m_wizard->CurrentStep(), 1);
}

void TestCompositionWizard::stepsSwitchOnlyWhereTheyCan()
{
    NewWizard(0, false);
    QPushButton *next = ButtonOf(m_wizard.get(), "NextStep");
    QPushButton *previous = ButtonOf(m_wizard.get(), "PreStep");
    QVERIFY(next && previous && next->isVisible() && !previous->isVisible());
    // The button of the step that is already open does nothing: no check runs, so there is no box
    // although the canvas is still empty.
    ButtonOf(m_wizard.get(), "Basic Config")->click();
    QCOMPARE(m_wizard->CurrentStep(), 1);
    QCOMPARE(ShownBoxTexts(), QStringList());
    Place(2, 2);
    // The name is left as proposed, so the name checks pass without any typing.
    next->click();
    QCOMPARE(m_wizard->CurrentStep(), 2);
    QVERIFY(!next->isVisible() && previous->isVisible());
    QVERIFY(ButtonOf(m_wizard.get(), "ScreenIDShow")->isVisible());
    QCOMPARE(m_wizard->LayoutStep()->Canvas()->State(), int(QtMatrixWidgetCompostition::StateIdle));
    // The canvas binds now: the tool bar is gone.
    QVERIFY(!m_wizard->LayoutStep()->findChild<QWidget *>("m_btnAdd4")->isVisible());
    ButtonOf(m_wizard.get(), "Bind Config")->click();
    QCOMPARE(m_wizard->CurrentStep(), 2);
    previous->click();
    QCOMPARE(m_wizard->CurrentStep(), 1);
    QVERIFY(m_wizard->LayoutStep()->findChild<QWidget *>("m_btnAdd4")->isVisible());
    QVERIFY(!m_wizard->TreeFrame()->isVisible());

    // Cancel asks; only OK discards.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    // The queued answer is used up by this one question; the next one needs its own.
    ButtonOf(m_wizard.get(), "Cancel")->click();
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(VogGUI::sim::ShownBoxes().last().text, QString("Are you sure to discard the current configuration?"));
    QCOMPARE(VogGUI::sim::ShownBoxes().last().buttons, VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    // Escape takes the same way as the Cancel button, question included, and does not close the
    // window past it.
    QTest::keyClick(m_wizard.get(), Qt::Key_Escape);
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(m_wizard->result(), int(QDialog::Rejected));
}

void TestCompositionWizard::directModeChecksTheNameBeforeSending()
{
    const qint64 nvd = m_ids["NVD"];
    NewWizard(nvd, true);
    QVERIFY(m_wizard->IsDirectMode());
    // Step 0 stands for the direct way, which has neither of the two steps; the name step and
    // Finish are shown together from the start.
    QCOMPARE(m_wizard->CurrentStep(), 0);
    QVERIFY(!ButtonOf(m_wizard.get(), "Basic Config")->isVisible());
    QVERIFY(!ButtonOf(m_wizard.get(), "Bind Config")->isVisible());
    QVERIFY(!m_wizard->TreeFrame()->isVisible());
    QVERIFY(ButtonOf(m_wizard.get(), "Finish")->isVisible());
    QVERIFY(m_wizard->NameStep()->isVisible());
    // Its stored wall, its one screen on the first output, as the page hands it over.
    TVWallInfo stored;
    QTSCREENTSHOW_INFO screen;
    // One screen of 120 x 96 on a canvas of 720 x 576, so a sixth of each side.
    screen.rcScale = { 0.0, 0.0, 120.0 / 720.0, 96.0 / 576.0 };
    SetRecordText(screen.szName, "Screen1");
    SetRecordText(screen.szDeviceId, QString::number(nvd));
    SetRecordText(screen.szDeviceName, "NVD");
    SetRecordText(screen.szChannelName, "H1");
    // Counted from 0, matching the first output "H1" above.
    screen.nChannel = 0;
    screen.nBindKind = 1;
    screen.nScreenRole = 2;
    stored.mapScreens.insert(0, screen);
    SetRecordText(stored.szName, "NVD wall");
    m_wizard->SetTVWallInfo(stored, 1, false);
    QCOMPARE(m_wizard->NameStep()->GetNameText(), QString("NVD wall"));
    QCOMPARE(m_wizard->LayoutStep()->Canvas()->CellIds().size(), 1);
    QCOMPARE(ShownBoxTexts(), QStringList());

    QPushButton *finish = ButtonOf(m_wizard.get(), "Finish");
    KeltoLogic::sim::ClearSentMessages();
    for (const auto &refused : { std::make_pair(QString("   "), QString("The length of TVWall name is 0!")),
             std::make_pair(QString(65, 'n'), QString("The length of TVWall name is more than 64!")) }) {
        // Emptied for each name, so that the list compared below holds one box and not those of
        // both rounds.
        VogGUI::sim::ClearShownBoxes();
        m_wizard->NameStep()->NameEdit()->setText(refused.first);
        finish->click();
        QCOMPARE(ShownBoxTexts(), QStringList { refused.second });
        QVERIFY(m_wizard->isVisible());
    }
    VogGUI::sim::ClearShownBoxes();
    // Long enough once trimmed; the check at the end expects "Hall" without the blanks. The
    // decoder keeps this name for the tests that follow.
    m_wizard->NameStep()->NameEdit()->setText("  Hall  ");
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Ok); // "modify the wall?"
    finish->click();
    QCOMPARE(m_wizard->result(), int(QDialog::Accepted));
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_MODIFIED, nvd, 0));
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    m_logic.Wall()->GetDeviceWalls(nvd, walls);
    // Still one wall: the stored one was changed, and no second one was added beside it.
    QCOMPARE(walls.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(walls[0].strName), QString("Hall"));
}

// The direct way checks the layout as step 2 does: a wall of 81 screens is refused and not sent.
void TestCompositionWizard::directModeChecksTheLayoutBeforeSending()
{
    const qint64 nvd = m_ids["NVD"];
    NewWizard(nvd, true);
    QVERIFY(m_wizard->IsDirectMode());
    // The wizard was opened for an existing wall but got an empty record, so the 81 screens are
    // the whole layout.
    Place(9, 9);
    QCOMPARE(m_wizard->LayoutStep()->Canvas()->ScreenCount(), 81);
    m_wizard->NameStep()->NameEdit()->setText("Hall");
    KeltoLogic::sim::ClearSentMessages();
    VogGUI::sim::ClearShownBoxes();
    ButtonOf(m_wizard.get(), "Finish")->click();
    QCOMPARE(ShownBoxTexts(), QStringList { "The max num of screen is 80!" });
    QVERIFY(m_wizard->isVisible());
    // An absence means something only after a wait. The decoders of the map answer after 5 ms,
    // well within the 300 given here, and kAny lets any outcome of a modification count as a
    // failure.
    QVERIFY(!DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_MODIFIED, nvd, DecoderLogic::kAny, 300));
}

void TestCompositionWizard::useNowBoxAndReadOut()
{
    // A type-7 decoder with free windows that exists: hidden on step 2, keeping the record's state.
    for (const auto &device : { std::make_pair(QString("NVDF"), false), std::make_pair(QString("7U"), true) }) {
        m_wizard.reset(new QtMatrxiCompositionConfigDlg(nullptr, m_ids[device.first], 1));
        m_wizard->Init(m_ids[device.first], 1, m_logic.Wall(), m_logic.Org());
        TVWallInfo record;
        record.nId = 7;
        // Off, unlike the record in NewWizard, because the state has to come back unchanged even
        // where the box is hidden.
        record.nEnable = 0;
        SetRecordText(record.szName, "Front");
        SetRecordText(record.szDescription, "kept nowhere");
        m_wizard->SetTVWallInfo(record, 3, true);
        m_wizard->show();
        QVERIFY(!m_wizard->IsDirectMode());
        Place(1, 1);
        m_wizard->NameStep()->NameEdit()->setText(QString::fromUtf8("\xe5\xa4\xa7"));
        // Returns true when the checks of the layout and the name let the wizard pass.
        QVERIFY(m_wizard->SwitchStep(2));
        auto *useNow = m_wizard->findChild<VogGUI::VogCheckBox *>();
        QVERIFY(useNow);
        QCOMPARE(useNow->text(), QString("Using Right Now"));
        QCOMPARE(useNow->isVisible(), device.second);
        QVERIFY(!useNow->isChecked());

        TVWallInfo out;
        // Filled beforehand to show that reading out empties the description: neither this text
        // nor the one in the record may survive.
        SetRecordText(out.szDescription, "old");
        m_wizard->GetTVWallInfo(out);
        QCOMPARE(out.nId, 7);
        QCOMPARE(out.nEnable, 0);
        QCOMPARE(out.szDescription[0], '\0');
        // A name of one three-byte character has to come through the record's char array unharmed.
        QCOMPARE(RecordText(out.szName), QString::fromUtf8("\xe5\xa4\xa7"));
        QCOMPARE(out.mapScreens.size(), 1);
    }
}

void TestCompositionWizard::saveWallScaleFactors()
{
    QtMatrixWndComposition step(nullptr, 0);
    step.Init(m_logic.Wall(), m_logic.Org());
    // 20 pixels above the view, 600 for the view, and the tool bar below it, so the scroll area
    // must come out as 760 x 600.
    step.resize(760, 20 + 600 + QtMatrixWndComposition::kToolbarHeight);
    step.show();
    QVERIFY(QTest::qWaitForWindowExposed(&step));
    QCOMPARE(step.ScrollArea()->geometry(), QRect(0, 20, 760, 600));
    QCOMPARE(
        step.findChild<QWidget *>("m_btnAdd1")->geometry().topLeft(), QPoint(170, 619 + 8)); // 8 under the bottom edge
    // A preset button is 21 wide and is followed by a gap of 10, so the next one starts 31 further
    // on.
    QCOMPARE(step.findChild<QWidget *>("m_btnAdd4")->x(), 170 + 21 + 10);
    // Three steps of 31 lead from 170 to 263; the remaining widths and gaps add up to x = 390.
    QCOMPARE(step.findChild<QWidget *>("m_btnClearAll")->x(), 170 + 3 * 31 + 21 + 15 + 21 + 70);

    // The canvas fits: exactly 1.
    TVWallInfo fits;
    step.SaveWall(fits);
    QCOMPARE(fits.scale.fHorizontal, 1.0f);
    QCOMPARE(fits.scale.fVertical, 1.0f);
    QCOMPARE(fits.nViewWidth, 760);
    QCOMPARE(fits.nViewHeight, 600);

    // 1441 pixels in a 760-pixel view: its right edge (not its width) over the view's width.
    step.Canvas()->setMinimumSize(1441, 100);
    // The scroll area may apply the new minimum size later, through the event loop, so the width
    // is polled.
    QTRY_COMPARE(step.Canvas()->width(), 1441);
    TVWallInfo wide;
    step.SaveWall(wide);
    // The right edge of a canvas 1441 wide is at 1440, which gives about 1.8947; the width itself
    // would give about 1.8961. The minimum height of 100 lies below the view's 600, so the
    // vertical factor stays 1.
    QCOMPARE(wide.scale.fHorizontal, float(1440.0 / 760.0));
    QCOMPARE(wide.scale.fVertical, 1.0f);

    // A stored wall sizes the canvas from its view and scale.
    TVWallInfo stored;
    stored.nViewWidth = 700;
    stored.nViewHeight = 500;
    stored.scale.fHorizontal = 1.5f;
    stored.scale.fVertical = 1.25f;
    step.LoadWall(stored, 4);
    // View times scale: 700 x 1.5 = 1050 across and 500 x 1.25 = 625 down. The canvas may be
    // larger, but never smaller than the stored wall.
    QVERIFY(step.Canvas()->minimumWidth() >= 1050);
    QVERIFY(step.Canvas()->minimumHeight() >= 625);
}

void TestCompositionWizard::pictures()
{
    // The tool bar's looks are cut from the skin's strips, the presets' fourth frame at x 65.
    QtMatrixWndComposition step(nullptr, 0);
    step.Init(m_logic.Wall(), m_logic.Org());
    const auto frame = [](const QString &file, int x, const QSize &size) {
        QPixmap strip(QString("Skin/NimbrelBase/TV-Matrix/wideoWallPostion/") + file);
        // A missing file gives a null image and not a piece of an empty picture.
        return strip.isNull() ? QImage() : strip.copy(QRect(QPoint(x, 0), size)).toImage();
    };
    const auto look = [&step](const char *button, PixmapButtonEx::Look which) {
        return step.findChild<PixmapButtonEx *>(button)->GetPixmap(which).toImage();
    };
    const QSize preset(21, 17);
    const QSize tool(18, 18);
    // Two null images compare equal, so the picture has to be there before the comparison with it
    // proves anything.
    QVERIFY(!frame("Win1.png", 65, preset).isNull());
    QCOMPARE(look("m_btnAdd1", PixmapButtonEx::DisabledLook), frame("Win1.png", 65, preset));
    // Three frames of 21 would put the fourth at 63. This makes sure that the picture differs
    // between the two places, so the check above can tell them apart.
    QVERIFY(look("m_btnAdd1", PixmapButtonEx::DisabledLook) != frame("Win1.png", 63, preset));
    QCOMPARE(look("m_btnAdd16", PixmapButtonEx::PressedLook), frame("Win16.png", 42, preset));
    QCOMPARE(look("m_btnAddUserDefine", PixmapButtonEx::SelectedLook), frame("WinUser.png", 21, preset));
    // The fuse button takes the strip named Separate and the unfuse button the one named ADD; the
    // pairing goes by button, not by file name.
    QCOMPARE(look("m_btnFuse", PixmapButtonEx::NormalLook), frame("ToolbarScreenSeparate.png", 0, tool));
    // The tool strips have no extra offset: the fourth frame is at 3 x 18 = 54.
    QCOMPARE(look("m_btnUnfuse", PixmapButtonEx::DisabledLook), frame("ToolbarScreenADD.png", 54, tool));
    QCOMPARE(look("m_btnClearAll", PixmapButtonEx::HoverLook), frame("ToolbarScreenClean.png", 18, tool));
    QCOMPARE(step.findChild<QWidget *>("m_btnFuse")->toolTip(), QString("Fuse"));

    // The step numbers: the active frame at x 24 on step 1's label, the inactive one on step 2's.
    NewWizard(0, false);
    QList<QLabel *> labels;
    for (QLabel *label : m_wizard->findChildren<QLabel *>()) {
        // The number labels are told from the other labels by their size and by sitting directly
        // in the wizard, not in one of its steps.
        if (label->parentWidget() == m_wizard.get() && label->size() == QSize(24, 24))
            labels << label;
    }
    QCOMPARE(labels.size(), 2);
    const QPixmap one("Skin/NimbrelBase/TV-Matrix/Num1.png");
    // Two frames of 24 side by side: the inactive one at 0, the active one at 24.
    QCOMPARE(one.size(), QSize(48, 24));
    QCOMPARE(labels[0]->pixmap(Qt::ReturnByValue).toImage(), one.copy(24, 0, 24, 24).toImage());
}

void TestCompositionWizard::treeFrameListsDecodersOutputs()
{
    // Returns the ids of the listed decoders and the number of outputs under them. The ids are
    // kept in a set, so the order in the tree does not matter.
    const auto listed = [](QTreeWidgetCtrlEx &frame) {
        QList<QStandardItem *> items;
        frame.TreeCtrl()->GetAllItems(items);
        QSet<qint64> devices;
        int outputs = 0;
        for (QStandardItem *item : items) {
            const int kind = item->data(KeltoModel::TREE_ROLE_KIND).toInt();
            if (kind == KeltoModel::TREE_NODE_DEVICE)
                devices.insert(item->data(KeltoModel::TREE_ROLE_ID).toLongLong());
            else if (kind == KeltoModel::TREE_NODE_CHANNEL)
                ++outputs;
        }
        return qMakePair(devices, outputs);
    };
    // Device 0 without the restriction lists each decoder that the organisation knows; the frame
    // further down is tied to MTX and must leave the others out.
    QTreeWidgetCtrlEx every(nullptr, 0, false, m_logic.Org());
    every.InitTree(1);
    every.show();
    // Polled, as the tree need not be filled yet when show() returns.
    QTRY_COMPARE(listed(every).first, (QSet<qint64> { m_ids["NVD"], m_ids["NVDF"], m_ids["MTX"], m_ids["7U"] }));
    QCOMPARE(listed(every).second, 2 + 2 + 4 + 2);

    QTreeWidgetCtrlEx own(nullptr, m_ids["MTX"], true, m_logic.Org());
    own.InitTree(1);
    own.show();
    QTRY_COMPARE(listed(own).first, QSet<qint64> { m_ids["MTX"] });
    QCOMPARE(listed(own).second, 4);
}

void TestCompositionWizard::unknownOrRemovedDecoderLeavesTheWizardUsable()
{
    // A wall of a decoder the organisation does not know: no device in the tree, Finish refused.
    NewWizard(987654321, true);
    // Without a known decoder there is nothing to call for the direct way, so the wizard runs with
    // its two steps.
    QVERIFY(!m_wizard->IsDirectMode());
    Place(1, 1);
    m_wizard->NameStep()->NameEdit()->setText("Hall");
    QVERIFY(m_wizard->SwitchStep(2));
    QList<QStandardItem *> items;
    m_wizard->TreeFrame()->TreeCtrl()->GetAllItems(items);
    for (QStandardItem *item : items)
        QVERIFY(item->data(KeltoModel::TREE_ROLE_KIND).toInt() != KeltoModel::TREE_NODE_DEVICE);
    KeltoLogic::sim::ClearSentMessages();
    ButtonOf(m_wizard.get(), "Finish")->click();
    QCOMPARE(ShownBoxTexts(), QStringList { "First please bind decode device correctly!" });
    QVERIFY(m_wizard->isVisible());
    QVERIFY(!DecoderLogic::Sent(KeltoLogic::LOGIC_CODE_WALL_ADDED));

    // A decoder removed while its output is bound: it leaves the tree, and Finish sends nothing
    // for it; the wizard stays open and can still go back.
    const qint64 gone = m_logic.AddNamedDecoder("GONE", "127.0.0.19");
    QVERIFY(gone > 0);
    NewWizard(0, false);
    Place(1, 2);
    QVERIFY(m_wizard->SwitchStep(2));
    KeltoModel::GroupTreeModel *tree = m_wizard->TreeFrame()->TreeModel();
    std::vector<std::int64_t> channels;
    m_logic.Org()->GetDeviceChannelIds(gone, channels);
    QVERIFY(!channels.empty());
    QStandardItem *output = tree->GetItem(KeltoModel::TREE_NODE_CHANNEL, channels.front());
    QVERIFY(output);
    // mimeData() hands over a new object that belongs to the caller; it has to outlive both events
    // below, which just point to it.
    std::unique_ptr<QMimeData> data(tree->mimeData({ output->index() }));
    QWidget *cell = m_wizard->LayoutStep()->Canvas()->Cell(0);
    // The events are sent straight to the cell, without a real drag, in the order that Qt keeps:
    // enter first, then the drop. The point (60, 48) is the middle of a 120 x 96 cell.
    QDragEnterEvent enter(QPoint(60, 48), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    QDropEvent drop(QPointF(60, 48), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
    QCOMPARE(RecordText(m_wizard->LayoutStep()->Canvas()->Cell(0)->GetInfo()->szDeviceId), QString::number(gone));
    KeltoLogic::sim::ClearSentMessages();
    m_logic.Org()->DeleteDevice(gone);
    // The removal runs in two stages: first the logic reports it, then the tree follows, which is
    // why the next check is polled.
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_DEVICE_REMOVED, gone));
    QTRY_VERIFY(!tree->GetItem(KeltoModel::TREE_NODE_DEVICE, gone));
    // The box from the first half of the test is still on the list.
    VogGUI::sim::ClearShownBoxes();
    ButtonOf(m_wizard.get(), "Finish")->click();
    QCOMPARE(ShownBoxTexts(), QStringList { "First please bind decode device correctly!" });
    QVERIFY(m_wizard->isVisible());
    QVERIFY(!DecoderLogic::Sent(KeltoLogic::LOGIC_CODE_WALL_ADDED));
    ButtonOf(m_wizard.get(), "PreStep")->click();
    QCOMPARE(m_wizard->CurrentStep(), 1);
}

void TestCompositionWizard::wallListNumbersAndDefaultName()
{
    QtMatrxiConfigMainDlg list;
    list.SetLogic(m_logic.Wall(), m_logic.Org());
    QStringList names;
    list.GetWallNames(names);
    // These come from MTX's stored walls, which initTestCase loaded; the expected proposal below
    // builds on them.
    QVERIFY(names.contains("Untitled 1") && names.contains("Untitled 2"));

    // A cancelled wizard leaves the module alone and still takes number 0.
    QString proposed;
    // Has to be set up before AddTVWall(), which does not return until its modal wizard is closed.
    // The callback runs inside that call and ends it with Cancel.
    WhenModalShows<QtMatrxiCompositionConfigDlg>(this, [&proposed](QtMatrxiCompositionConfigDlg *wizard) {
        proposed = wizard->NameStep()->GetNameText();
        // Queued before the click, since the click opens the question and waits for the answer.
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        ButtonOf(wizard, "Cancel")->click();
    });
    KeltoLogic::sim::ClearSentMessages();
    QWidget parent;
    list.AddTVWall(&parent);
    QCOMPARE(proposed, QString("Untitled 3"));
    QVERIFY(!DecoderLogic::Sent(KeltoLogic::LOGIC_CODE_WALL_ADDED));
    // The cancelled wizard has used up 0, and each call moves the counter on by one.
    QCOMPARE(list.NextWallNumber(), 1);
    QCOMPARE(list.NextWallNumber(), 2);
    list.ClearLogic();
    QVERIFY(!list.WallLogic() && !list.OrganizationLogic());
}

// Brings in main() with an application object. The class with Q_OBJECT is defined in this .cpp, so
// its moc output has to be included below, or the meta-object code would be missing at link time.
QTEST_MAIN(TestCompositionWizard)
#include "test_composition_wizard.moc"
