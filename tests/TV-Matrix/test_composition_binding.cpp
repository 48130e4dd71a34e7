// The composition canvas over the logic library's simulated decoders (kinds 6 to 9, screen-capable
// big-screen models and not): drops of the organisation and region trees' real drag data on the
// cells, the binding rules with their refusals, fusing bound screens, and saving a wall, which the
// wall module hands to the decoder (checked in the module and the decoder's memory).

#include "DecoderLogic.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "TV-Matrix/Composition/CompositionRecords.h"
#include "TV-Matrix/Composition/QTreeWidgetEx.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "TV-Matrix/Composition/TVWallTreeCtr.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/CallJournal.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItem>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// The decoders the logic library simulates for the whole run. The entries share a kind where the
// model or layout decides the outcome: NVD and NVDF are both kind 7, but NVD has split modes
// instead of free windows and starts with a wall of its own; 7U and Ravik1000 are both kind 9.
// Tests count on that stored wall, and the addresses must match the ones initTestCase adds.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-K6","address":"127.0.0.16","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":6,"model":"K6","outputs":["P1","P2"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"model":"N1","outputs":["H1","H2"],"splitCaps":[1,4],"answerDelayMs":5,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-NVDF","address":"127.0.0.17","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"model":"N2","outputs":["F1","F2"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"model":"MX","outputs":["M1","M2","M3","M4"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-7U","address":"127.0.0.15","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"model":"7U","outputs":["B1","B2"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-R1","address":"127.0.0.18","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"model":"Ravik1000","outputs":["R1","R2"],"freeWindows":true,"answerDelayMs":5}}
]})";

// 4294967306, just past 32 bits. An id cut to its low 32 bits would come out as 10, so a
// comparison with the full id shows the loss.
const qint64 kLargeIds = (qint64(1) << 32) + 10;

// A drop as a drag from a tree delivers it: the entry, then the drop.
void Drop(QWidget *cell, QMimeData *data)
{
    // Position is in the cell's own coordinates. sendEvent delivers at once, so the events can
    // live on the stack and the mime data stays the caller's. The drop follows whether or not the
    // cell accepted the entry.
    QDragEnterEvent enter(QPoint(60, 48), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    QDropEvent drop(QPointF(60, 48), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
}

} // namespace

// Drives the canvas with synthetic mouse, drop and menu input and checks its records, the message
// boxes shown and the state of the simulated decoders. The logic modules and device ids last for
// the whole run, while each test builds its own canvas. Walls saved by one test therefore remain
// for later ones, and Qt Test runs the slots in declaration order, so a new test that saves a wall
// can upset the counts in those after it.
class TestCompositionBinding : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase and cleanupTestCase once for the run, but init and cleanup around
    // every test function and every data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void treeDropsBindTheWholeDeviceId();
    void bindingRulesByKindAndModel_data();
    void bindingRulesByKindAndModel();
    void oneOutputOneScreenOneDecoderPerWall();
    void fusingMergesTheMembersBindings();
    void savingSendsTheWallToTheDecoder();
    void anEditedWallAsksOnlyWhenItChanged();
    void savingAndScreenIdsRefuseWhatTheDecoderCannotDo();

private:
    // The id of the device's output of that number.
    qint64 Output(qint64 device, int number) const;
    // A shown canvas with rows x columns screens at the origin, on the library's modules.
    void NewCanvas(int rows, int columns);
    // Binds a screen as a tree drop does.
    void Bind(int screen, qint64 device, int output);
    // Draws a selection band across the whole canvas, ready for Fuse.
    void SelectAll();

    // Members are destroyed in reverse order: the canvas goes before the logic it points to, and
    // the folder outlasts the logic that was started on its files.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    // Device ids by the name given to AddNamedDecoder; the same name shows up in the screen texts,
    // as in "MTX-M2".
    std::map<QString, qint64> m_ids;
    std::unique_ptr<QtMatrixWidgetCompostition> m_canvas;
};

void TestCompositionBinding::initTestCase()
{
    // Qt looks up the argument types of queued signals by name, so int64_t has to be registered
    // before such a signal can carry one.
    qRegisterMetaType<int64_t>("int64_t");
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", kMap);
    m_folder->writeFile("Organization/Organization.xml", R"(<Organization><Group id="1" name="Shop"/></Organization>)");
    // Both files have to be written before this, since Start is given their paths.
    QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    QVERIFY(m_logic.Wall());
    // Must come before the first decoder is added, or the ids would be small and the tests for
    // whole ids would prove nothing.
    KeltoLogic::sim::SetNextDeviceId(kLargeIds);
    for (const auto &decoder : { std::make_pair("K6", "127.0.0.16"), std::make_pair("NVD", "127.0.0.11"),
             std::make_pair("NVDF", "127.0.0.17"), std::make_pair("MTX", "127.0.0.12"),
             std::make_pair("7U", "127.0.0.15"), std::make_pair("R1", "127.0.0.18") }) {
        const qint64 id = m_logic.AddNamedDecoder(decoder.first, decoder.second);
        // Covers a failed add as well as an id that did not start from the large base.
        QVERIFY2(id >= kLargeIds, decoder.first);
        m_ids[decoder.first] = id;
    }
    // The kinds must have been read from the devices by now, because the binding rules depend on
    // them.
    QCOMPARE(m_logic.Org()->GetDeviceType(m_ids["K6"]), 6);
    QCOMPARE(m_logic.Org()->GetDeviceType(m_ids["R1"]), 9);
    // Output number 3 is the fourth one, M4. Finding it shows that the matrix's channels are
    // loaded, as Output gives -1 otherwise.
    QVERIFY(Output(m_ids["MTX"], 3) > 0);
}

void TestCompositionBinding::cleanupTestCase()
{
    // The canvas was handed the logic's modules, so it has to go before they stop.
    m_canvas.reset();
    m_logic.Stop();
}

void TestCompositionBinding::init()
{
    // A box that has no queued answer is confirmed. Clearing the shown boxes lets each test and
    // data row compare the complete list from empty.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
    VogGUI::sim::ClearShownBoxes();
}

void TestCompositionBinding::cleanup()
{
    m_canvas.reset();
    // deleteLater normally waits for an event loop. Sending those events here ends such objects
    // now, so that none live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Looks through the device's channels for a decoder output with this number, counted from 0: for
// the matrix, 1 gives M2. Returns -1 when there is none, also when the channel list stays empty.
qint64 TestCompositionBinding::Output(qint64 device, int number) const
{
    std::vector<std::int64_t> channels;
    m_logic.Org()->GetDeviceChannelIds(device, channels);
    for (std::int64_t id : channels) {
        KeltoLogic::ChannelInfo_t info;
        // The kind is compared as well as the number, so a channel of another kind with the same
        // number is not taken for an output.
        if (m_logic.Org()->GetChannelInfo(id, info) == 0 && info.iKind == KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT
            && info.iNumber == number)
            return id;
    }
    return -1;
}

// Replaces any earlier canvas, so a test may call it again to start with unbound screens. The
// modules are set before the layout is made, and the press at (0, 0) puts the layout at the
// origin.
void TestCompositionBinding::NewCanvas(int rows, int columns)
{
    m_canvas.reset(new QtMatrixWidgetCompostition);
    m_canvas->SetLogic(m_logic.Wall(), m_logic.Org());
    m_canvas->resize(1000, 800);
    m_canvas->show();
    m_canvas->CreateLayout(rows, columns);
    SyntheticMouse(m_canvas.get()).press(QPoint(0, 0));
}

// Skips the drag events and calls the canvas's binding slot directly, with the names the
// organisation holds for the device and the output. Those names end up in the screen's text and in
// the saved wall.
void TestCompositionBinding::Bind(int screen, qint64 device, int output)
{
    KeltoLogic::ChannelInfo_t channel;
    m_logic.Org()->GetChannelInfo(Output(device, output), channel);
    KeltoLogic::DeviceInfo_t info;
    m_logic.Org()->GetDeviceInfo(device, info);
    m_canvas->OnBindDevice(
        screen, QString::fromStdString(info.strName), QString::fromStdString(channel.strName), long(device), output);
}

// Draws the band from the lower right corner to the upper left: on the 1000 x 800 canvas from
// (998, 798) to (1, 1), which takes in every screen.
void TestCompositionBinding::SelectAll()
{
    SyntheticMouse band(m_canvas.get());
    band.press(QPoint(m_canvas->width() - 2, m_canvas->height() - 2));
    band.move(QPoint(1, 1));
    band.release(QPoint(1, 1));
}

// Sends drag data made by the tree models themselves through the cells' event handling, so that
// the models' format and the cells' reading of it are tested together.
void TestCompositionBinding::treeDropsBindTheWholeDeviceId()
{
    NewCanvas(1, 3);
    // Set here ahead of the drops; direct calls through Bind also work without it, as other tests
    // show.
    m_canvas->SetBindStep(true);
    const qint64 matrix = m_ids["MTX"];
    // The organisation tree's own drag data of the matrix's second output.
    KeltoModel::GroupTreeModel tree(m_logic.Org(), 0);
    QStandardItem *output = tree.GetItem(KeltoModel::TREE_NODE_CHANNEL, Output(matrix, 1));
    QVERIFY(output);
    std::unique_ptr<QMimeData> channelData(tree.mimeData({ output->index() }));
    Drop(m_canvas->Cell(0), channelData.get());
    const QTSCREENTSHOW_INFO *bound = m_canvas->Cell(0)->GetInfo();
    QCOMPARE(RecordText(bound->szDeviceId), QString::number(matrix)); // beyond 32 bits, whole
    QCOMPARE(bound->nChannel, 1);
    // The screen text counts from 1 while cells count from 0, and the decoder and output names
    // follow on a second line.
    QCOMPARE(RecordText(bound->szName), QString("Screen1\nMTX-M2"));
    // A kind-8 decoder gives bind kind 3. Role 2 belongs to a single screen; a fused block of the
    // same matrix gets role 3.
    QCOMPARE(bound->nBindKind, 3);
    QCOMPARE(bound->nScreenRole, 2);

    // A device item ends the drop, even with region data of an output riding along.
    QStandardItem *device = tree.GetItem(KeltoModel::TREE_NODE_DEVICE, matrix);
    QVERIFY(device);
    std::unique_ptr<QMimeData> both(tree.mimeData({ device->index() }));
    KeltoModel::RegionTreeModel regions(nullptr, 1);
    // The region item is made by hand, with the output's id and the kind under the tree's roles.
    // appendRow hands it to the model, which deletes it.
    auto *regionOutput = new QStandardItem("M3");
    regionOutput->setData(Output(matrix, 2), KeltoModel::TREE_ROLE_ID);
    regionOutput->setData(2, KeltoModel::TREE_ROLE_KIND);
    regions.appendRow(regionOutput);
    std::unique_ptr<QMimeData> regionData(regions.mimeData({ regionOutput->index() }));
    both->setData(KeltoModel::RegionTreeModel::kMimeType, regionData->data(KeltoModel::RegionTreeModel::kMimeType));
    Drop(m_canvas->Cell(1), both.get());
    // An empty device id marks an unbound screen, so the drop has changed nothing here.
    QCOMPARE(m_canvas->Cell(1)->GetInfo()->szDeviceId[0], '\0');
    // The region data alone binds.
    Drop(m_canvas->Cell(1), regionData.get());
    QCOMPARE(m_canvas->Cell(1)->GetInfo()->nChannel, 2);
    // An id the organisation does not know asks for nothing.
    QSignalSpy asked(m_canvas->Cell(2), &QWidgetResize::sgnBindDevice);
    // The earlier mime data still holds the old id, so new data has to be made after this change.
    regionOutput->setData(qint64(987654321), KeltoModel::TREE_ROLE_ID);
    std::unique_ptr<QMimeData> unknown(regions.mimeData({ regionOutput->index() }));
    Drop(m_canvas->Cell(2), unknown.get());
    QCOMPARE(asked.count(), 0);
    QCOMPARE(ShownBoxTexts(), QStringList());
}

// cellKind is the bind kind expected on the cell, 0 after a refusal. The fusedKind and fusedRole
// columns are read only in rows with fused set; the zeros elsewhere are fillers.
void TestCompositionBinding::bindingRulesByKindAndModel_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("fused");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("cellKind");
    QTest::addColumn<int>("fusedKind");
    QTest::addColumn<int>("fusedRole");
    QTest::newRow("kind 6 on a screen") << "K6" << false << "" << 2 << 0 << 0;
    QTest::newRow("kind 7 freely laid out") << "NVDF" << false << "" << 1 << 0 << 0;
    QTest::newRow("kind 7 by split modes")
        << "NVD" << false << "The maximum VideoWall number of NVD is 1!" << 0 << 0 << 0;
    QTest::newRow("kind 8 on a screen") << "MTX" << false << "" << 3 << 0 << 0;
    QTest::newRow("kind 9 7U on a screen") << "7U" << false << "" << 4 << 0 << 0;
    // The same decoder is refused on a single screen here and accepted on a fused one in the last
    // row, so it is the target that decides for this model.
    QTest::newRow("kind 9 other model on a screen")
        << "R1" << false << "The ordinary screen cannot bind BigScreen!" << 0 << 0 << 0;
    QTest::newRow("kind 8 on a fused screen") << "MTX" << true << "" << 3 << 3 << 3;
    QTest::newRow("kind 9 other model on a fused screen") << "R1" << true << "" << 4 << 4 << 1;
}

// Binds output 0 to the first screen and compares the boxes, the cell and, where fused, the block
// with the row.
void TestCompositionBinding::bindingRulesByKindAndModel()
{
    QFETCH(QString, device);
    QFETCH(bool, fused);
    QFETCH(QString, refusal);
    QFETCH(int, cellKind);
    QFETCH(int, fusedKind);
    QFETCH(int, fusedRole);
    NewCanvas(1, 2);
    // Fusing comes before binding, so the rule for a fused block applies;
    // fusingMergesTheMembersBindings takes the opposite order.
    if (fused) {
        SelectAll();
        m_canvas->Fuse();
        QCOMPARE(m_canvas->FusedScreens().size(), 1);
    }
    m_canvas->SetBindStep(true);
    Bind(0, m_ids[device], 0);
    QCOMPARE(ShownBoxTexts(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    const QTSCREENTSHOW_INFO *cell = m_canvas->Cell(0)->GetInfo();
    QCOMPARE(cell->nBindKind, cellKind);
    // A refusal must leave the cell without a device id, not half bound.
    QCOMPARE(RecordText(cell->szDeviceId), refusal.isEmpty() ? QString::number(m_ids[device]) : QString());
    if (fused) {
        const QTCONNECTWND_INFO block = m_canvas->FusedScreens().first();
        QCOMPARE(block.nBindKind, fusedKind);
        QCOMPARE(block.nScreenRole, fusedRole);
        QCOMPARE(RecordText(block.szDeviceId), QString::number(m_ids[device]));
    }
}

// Checks the limits that hold across a wall: an output serves one screen, and all screens share
// one decoder. Boxes add up within a test, so they are cleared between the steps.
void TestCompositionBinding::oneOutputOneScreenOneDecoderPerWall()
{
    NewCanvas(2, 2);
    const qint64 matrix = m_ids["MTX"];
    Bind(0, matrix, 2);
    Bind(0, matrix, 2); // the same screen again: nothing
    QCOMPARE(ShownBoxTexts(), QStringList());
    Bind(1, matrix, 2);
    QCOMPARE(ShownBoxTexts(), QStringList { "One decode device can only binded to one screen!" });
    QCOMPARE(m_canvas->Cell(1)->GetInfo()->szDeviceId[0], '\0');
    VogGUI::sim::ClearShownBoxes();
    // Output 0 of K6 is still free; it is refused because screen 0 already belongs to the matrix.
    Bind(1, m_ids["K6"], 0);
    QCOMPARE(ShownBoxTexts(), QStringList { "One video wall layout can only bind one decode device!" });

    // A fused block keeps its decoder while one of its members is still bound; the used big-screen
    // list refuses a kind-9 decoder for a block.
    VogGUI::sim::ClearShownBoxes();
    NewCanvas(1, 2);
    SelectAll();
    m_canvas->Fuse();
    Bind(0, matrix, 0);
    Bind(1, matrix, 1);
    // Menu action 4 removes the binding of the screen given as second argument, whose channel goes
    // back to -1.
    m_canvas->OnRightMenuAction(4, 0);
    QCOMPARE(m_canvas->Cell(0)->GetInfo()->nChannel, -1);
    QCOMPARE(RecordText(m_canvas->FusedScreens().first().szDeviceId), QString::number(matrix));
    // One unbound member is enough to make this false, although the block still carries the
    // matrix's id.
    QVERIFY(!m_canvas->FusedMembersBound());
    m_canvas->OnRightMenuAction(4, 1);
    QCOMPARE(m_canvas->FusedScreens().first().szDeviceId[0], '\0');
    QCOMPARE(m_canvas->FusedScreens().first().nBindKind, 0);
    // The list takes ids as text. The block is empty by now and would otherwise accept this model,
    // so the refusal that follows comes from the list alone.
    m_canvas->AddUsedBigScreen({ QString::number(m_ids["R1"]) });
    Bind(0, m_ids["R1"], 0);
    QCOMPARE(ShownBoxTexts(), QStringList { "This bigscreen has been binded to other TV wall's combined screen!" });
}

// Binds two screens first and fuses them afterwards. The outcome depends on the decoder: NVDF
// keeps the members' bindings but gives the block no kind, K6 loses them, and the matrix keeps
// them and passes kind 3 and role 3 to the block.
void TestCompositionBinding::fusingMergesTheMembersBindings()
{
    struct Case
    {
        QString device;
        bool kept;
        int fusedKind;
        int fusedRole;
    };
    for (const Case &c : QList<Case> { { "NVDF", true, 0, 0 }, { "K6", false, 0, 0 }, { "MTX", true, 3, 3 } }) {
        NewCanvas(1, 2);
        Bind(0, m_ids[c.device], 0);
        Bind(1, m_ids[c.device], 1);
        SelectAll();
        m_canvas->Fuse();
        QCOMPARE(m_canvas->FusedScreens().size(), 1);
        const QTSCREENTSHOW_INFO *member = m_canvas->Cell(1)->GetInfo();
        QCOMPARE(member->nChannel, c.kept ? 1 : -1);
        QCOMPARE(RecordText(member->szName),
            c.kept ? QString("Screen2\n%1-%2").arg(c.device, RecordText(member->szChannelName)) : QString("Screen2"));
        if (c.device != "MTX")
            QCOMPARE(member->nBindKind, 0);
        const QTCONNECTWND_INFO block = m_canvas->FusedScreens().first();
        QCOMPARE(block.nBindKind, c.fusedKind);
        QCOMPARE(block.nScreenRole, c.fusedRole);
    }
    // Boxes are not cleared between the cases, so this covers all three: even K6 loses its
    // bindings without a message.
    QCOMPARE(ShownBoxTexts(), QStringList());
}

// Follows one wall from the canvas to the record, the wall module, the decoder's state, its file
// and finally the TV-wall tree.
void TestCompositionBinding::savingSendsTheWallToTheDecoder()
{
    // A 2 x 2 wall of the matrix with its top row fused.
    NewCanvas(2, 2);
    const qint64 matrix = m_ids["MTX"];
    // Screen n gets output n, so M1 and M2 lie in the top row and M3 and M4 below.
    for (int screen = 0; screen < 4; ++screen)
        Bind(screen, matrix, screen);
    SyntheticMouse band(m_canvas.get());
    // The band stays between y 10 and 20 and so touches the top row only. Fusing then leaves one
    // block and two single screens, three in all.
    band.press(QPoint(500, 10));
    band.move(QPoint(10, 20));
    band.release(QPoint(10, 20));
    m_canvas->Fuse();
    QVERIFY(m_canvas->FusedMembersBound());
    QCOMPARE(m_canvas->ScreenCount(), 3);

    KeltoLogic::VideoWallSingleWall_t wall;
    qint64 device = 0;
    QVERIFY(m_canvas->BuildWallRecord("Shop wall", true, &wall, &device));
    QCOMPARE(device, matrix);
    QCOMPARE(wall.iDeviceId, matrix);
    QCOMPARE(wall.iReserved1, 42);
    QCOMPARE(wall.iReserved2, 44);
    QCOMPARE(wall.bFlag, false);
    QCOMPARE(wall.bEnabled, true);
    QCOMPARE(wall.vecScreens.size(), std::size_t(3));
    // The fused block comes first in the record, ahead of the single screens.
    const KeltoLogic::VideoWallScreen_t &top = wall.vecScreens[0];
    QCOMPARE(QString::fromStdString(top.strName), QString("FusedScreen1"));
    // Left, top, right and bottom count cells and include the last one: 0, 0, 1, 0 is two columns
    // wide and one row high. The single screen at the lower right is 1, 1, 1, 1.
    QCOMPARE(QList<int>({ top.iUnitWidth, top.iUnitHeight, top.iLeft, top.iTop, top.iRight, top.iBottom }),
        QList<int>({ 1, 1, 0, 0, 1, 0 }));
    QCOMPARE(top.vecMembers.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(top.vecMembers[1].strName), QString("M2"));
    QCOMPARE(top.vecMembers[1].iNumber, 1);
    const KeltoLogic::VideoWallScreen_t &last = wall.vecScreens[2];
    QCOMPARE(QList<int>({ last.iLeft, last.iTop, last.iRight, last.iBottom }), QList<int>({ 1, 1, 1, 1 }));
    QCOMPARE(last.vecMembers[0].iNumber, 3);

    // Old messages are dropped so that the wait below can only be met by this save.
    KeltoLogic::sim::ClearSentMessages();
    QVERIFY(m_canvas->Save("Shop wall", false, true));
    // The decoder answers with a delay, so its walls are read only after the message has come.
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_ADDED, matrix, 0));
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    QCOMPARE(m_logic.Wall()->GetDeviceWalls(matrix, walls), 0);
    QCOMPARE(walls.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(walls[0].strName), QString("Shop wall"));
    QCOMPARE(walls[0].vecScreens.size(), std::size_t(3));
    QCOMPARE(walls[0].vecScreens[0].vecMembers.size(), std::size_t(2));
    // Flushed first, so that both the view and DecoderState.json read below contain the new wall.
    KeltoLogic::sim::FlushDecoderState();
    const KeltoLogic::sim::DecoderView view = KeltoLogic::sim::ReadDecoderState(matrix);
    QVERIFY(view.found);
    QCOMPARE(view.walls.size(), std::size_t(1));
    QCOMPARE(view.walls[0].screens.size(), std::size_t(3));
    QVERIFY(m_folder->readFile("DecoderState.json").contains("\"M4\""));

    // The TV-wall tree lists it; its drag text keeps the low 32 bits of the decoder's id.
    TVWallTreeCtr tree;
    tree.SetLogic(m_logic.Wall());
    tree.Refresh();
    QCOMPARE(tree.Tree()->topLevelItemCount(), 1);
    const QTreeWidgetItem *root = tree.Tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QString("TV Wall"));
    // The count also relies on no earlier test having saved a wall.
    QCOMPARE(root->childCount(), 2); // the split NVD came with a wall of its own
    const QList<QTreeWidgetItem *> shop = tree.Tree()->findItems("Shop wall", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(shop.size(), 1);
    // The item itself keeps the whole id. Only the drag text shortens it: 4294967306 would become
    // 10 there.
    QCOMPARE(shop.first()->data(0, Qt::UserRole).toLongLong(), matrix);
    QCOMPARE(
        QTreeWidgetEx::DragText(shop.first()), QString("Shop wall\n%1\n%2").arg(quint32(matrix)).arg(walls[0].iWallId));
    // The root stands for no decoder and no wall, so both numbers are 0.
    QCOMPARE(QTreeWidgetEx::DragText(root), QString("TV Wall\n0\n0"));

    // A second wall of that name on the same matrix is refused.
    QVERIFY(!m_canvas->Save("Shop wall", false, true));
    QCOMPARE(ShownBoxTexts(), QStringList { "This name is already existed" });
}

void TestCompositionBinding::anEditedWallAsksOnlyWhenItChanged()
{
    // A stored wall of the 7U big screen (a screen-capable model), read back for editing.
    NewCanvas(1, 2);
    const qint64 big = m_ids["7U"];
    Bind(0, big, 0);
    Bind(1, big, 1);
    KeltoLogic::sim::ClearSentMessages();
    QVERIFY(m_canvas->Save("Lobby", false, true));
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_ADDED, big, 0));
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    m_logic.Wall()->GetDeviceWalls(big, walls);
    QCOMPARE(walls.size(), std::size_t(1));
    TVWallInfo stored;
    // Taken from the canvas that has just saved the wall; each edited canvas below is filled from
    // this copy.
    m_canvas->GetTVWallInfo(stored);

    // Opens the stored wall in a fresh canvas under its wall id. SetTVWallInfo brings the screens
    // with it, so no layout is created. Each call discards the changes made on the previous
    // canvas.
    const auto edited = [&]() {
        m_canvas.reset(new QtMatrixWidgetCompostition);
        m_canvas->SetLogic(m_logic.Wall(), m_logic.Org());
        m_canvas->resize(1000, 800);
        m_canvas->SetTVWallInfo(stored, walls[0].iWallId);
    };
    edited();
    QCOMPARE(RecordText(m_canvas->Cell(1)->GetInfo()->szName), QString("Screen2\n7U-B2"));
    vbl::sim::ClearJournal();
    QVERIFY(m_canvas->Save("Lobby", false, true));
    QCOMPARE(ShownBoxTexts(), QStringList());
    // An unchanged wall is still sent to ModifyWall, but without a question and with false as the
    // last argument. The journal was cleared just before, so entry 0 is this save's call.
    QVERIFY(QString::fromStdString(vbl::sim::JournalTexts("KeltoLogic::IVideoWallLogic::ModifyWall").at(0))
                .endsWith(", false)"));

    // Only an output's name changed: asked; Cancel sends nothing, OK sends changed = true.
    edited();
    // The screen is unbound first because binding the same output to its own screen again does
    // nothing, and the new name would not be taken. Device and output number stay the same.
    m_canvas->OnRightMenuAction(4, 1);
    m_canvas->OnBindDevice(1, "7U", "Renamed", long(big), 1);
    vbl::sim::ClearJournal();
    // The queued answer goes to the next box, ahead of the default one.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    QVERIFY(!m_canvas->Save("Lobby", false, true));
    QCOMPARE(VogGUI::sim::ShownBoxes().last().text, QString("Are you sure to modify the video wall?"));
    QCOMPARE(VogGUI::sim::ShownBoxes().last().buttons, VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    QVERIFY(vbl::sim::JournalTexts("KeltoLogic::IVideoWallLogic::ModifyWall").empty());
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    // Cancel left the canvas as it was, so the same change is saved again without a rebuild.
    QVERIFY(m_canvas->Save("Lobby", false, true));
    QVERIFY(QString::fromStdString(vbl::sim::JournalTexts("KeltoLogic::IVideoWallLogic::ModifyWall").at(0))
                .endsWith(", true)"));
    // A successful save ends the editing.
    QVERIFY(!m_canvas->IsEditMode());
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_MODIFIED, big, 0));
}

// Each block here binds successfully and is then refused at a later step, by the screen numbers or
// by saving.
void TestCompositionBinding::savingAndScreenIdsRefuseWhatTheDecoderCannotDo()
{
    // Screen numbers: the first screen decides, bound or not.
    NewCanvas(1, 2);
    Bind(1, m_ids["MTX"], 0);
    m_canvas->ShowScreenId(true);
    QCOMPARE(ShownBoxTexts(), QStringList { "First please bind decode device correctly!" });
    VogGUI::sim::ClearShownBoxes();
    Bind(0, m_ids["MTX"], 1);
    m_canvas->ShowScreenId(true);
    QCOMPARE(ShownBoxTexts(), QStringList());
    // The command reaches the decoder with a delay, so its state is read repeatedly for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(KeltoLogic::sim::ReadDecoderState(m_ids["MTX"]).screenIds, 10000);

    // A big screen of another model: no screen numbers, no wall held back from use.
    NewCanvas(1, 2);
    // This model binds only to fused screens, so the block has to exist before the two bindings.
    SelectAll();
    m_canvas->Fuse();
    Bind(0, m_ids["R1"], 0);
    Bind(1, m_ids["R1"], 1);
    m_canvas->ShowScreenId(false);
    QCOMPARE(ShownBoxTexts(), QStringList { "Ravik1000/TorvaneS do not support showing/hiding screen ID!" });
    VogGUI::sim::ClearShownBoxes();
    // The last argument is false, which means the wall is not to be used at once; this model
    // refuses that.
    QVERIFY(!m_canvas->Save("Hall", false, false));
    QCOMPARE(ShownBoxTexts(),
        QStringList { "Ravik1000/TorvaneS do not support disable Video Wall,please choose 'Using Right Now'!" });

    // An NVD laid out by split modes that has a wall already takes no second one.
    VogGUI::sim::ClearShownBoxes();
    NewCanvas(1, 1);
    // Set on the cell directly, because the canvas's own binding would already refuse this decoder
    // and the check in Save would not be reached.
    m_canvas->Cell(0)->SetBinding("NVD", "1", long(m_ids["NVD"]), 0);
    vbl::sim::ClearJournal();
    QVERIFY(!m_canvas->Save("Second", false, true));
    QCOMPARE(ShownBoxTexts(), QStringList { "The maxinum VideoWall number of NVD is 1!" });
    // The refusal must come before the wall module is called at all.
    QVERIFY(vbl::sim::JournalTexts("KeltoLogic::IVideoWallLogic::AddWall").empty());
}

// Provides main with an application object, which widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCompositionBinding)
#include "test_composition_binding.moc"
