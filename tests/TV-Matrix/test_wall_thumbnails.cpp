// The wall cards and their strip over the logic library's simulated decoders: the wall record the
// composition dialog is opened with (tall walls, single-cell screens, screens named after the
// decoder, cells past their screen's outputs), the modal dialog itself, the delete question and
// the enable switch, which buttons each kind of decoder shows, clicks on the drawn layout, the
// strip's lookups, and walls that cannot be drawn.

#include "DecoderLogic.h"
#include "KitDriving.h"
#include "TempProgramFolder.h"

#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"
#include "TV-Matrix/VideoWall/TVThumbNail.h"
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"
#include "UICommonModule/PixmapButtonEx.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogSwitchButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// A matrix with a wall seven cells high beside two single-cell screens, one named after the
// decoder's address and one starting with it; an NVD without free windows and single-cell screens;
// two big-screen controllers, one of the model that cannot switch walls.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.21","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"model":"MX","outputs":["Chan-A","Chan-B","Chan-C","Chan-D"],"freeWindows":true,
              "answerDelayMs":5,
              "walls":[{"id":1,"name":"Tall wall","screens":[
                {"id":"1-1","name":"Block","unit":[1,1],"cells":[0,0,1,6],
                 "outputs":[{"name":"Out-A","number":0},{"name":"Out-B","number":1}]},
                {"id":"1-2","name":"Side-127.0.0.21#3","unit":[1,1],"cells":[2,0,2,0],
                 "outputs":[{"name":"Out-C","number":2}]},
                {"id":"1-3","name":"127.0.0.21 right","unit":[1,1],"cells":[3,0,3,0],
                 "outputs":[{"name":"Out-D","number":3}]}]},
                       {"id":2,"name":"Second","screens":[{"id":"2-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-NVD","address":"127.0.0.22","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"model":"N1","outputs":["H1","H2"],"splitCaps":[1,4],"answerDelayMs":5,
              "walls":[{"id":1,"name":"Row","screens":[
                {"id":"1-1","name":"L","cells":[0,0,0,0],"outputs":[{"name":"H1","number":0}]},
                {"id":"1-2","name":"R","cells":[1,0,1,0],"outputs":[{"name":"H2","number":1}]}]}]}},
  {"deviceId":"SER-BIG","address":"127.0.0.23","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"model":"Ravik1000","outputs":["B1"],"freeWindows":true,"answerDelayMs":5,
              "walls":[{"id":1,"name":"Big","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-BIG2","address":"127.0.0.24","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"model":"Ravik2000","outputs":["B1"],"freeWindows":true,"answerDelayMs":5,
              "walls":[{"id":1,"name":"Big two","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}}
]})";

// Each size is a whole cell over the canvas: six cells come to 720/721 and 576/577, just short of
// one. That makes 120/721 (about 0.16644) differ from 1/6 (about 0.16667), enough for QCOMPARE on
// doubles to tell a size in canvas cells from a position in sixths.
constexpr double kCellW = 120.0 / 721.0;
constexpr double kCellH = 96.0 / 577.0;

// The four edges are cell numbers and both ends count, so Screen(0, 0, 0, 0) covers one cell and
// Screen(1, 2, 2, 2) covers two. No outputs are added to vecMembers, so this suits tests of
// geometry, not of cell names.
KeltoLogic::VideoWallScreen_t Screen(int left, int top, int right, int bottom, int unitWidth = 1, int unitHeight = 1)
{
    KeltoLogic::VideoWallScreen_t screen;
    screen.strName = "S";
    screen.iLeft = left;
    screen.iTop = top;
    screen.iRight = right;
    screen.iBottom = bottom;
    screen.iUnitWidth = unitWidth;
    screen.iUnitHeight = unitHeight;
    return screen;
}

// The wall is not stored in the logic module. It works for BuildTVWallInfo and ScreenOutlines
// because both take the wall itself instead of looking it up by number.
KeltoLogic::VideoWallSingleWall_t Wall(const std::vector<KeltoLogic::VideoWallScreen_t> &screens)
{
    KeltoLogic::VideoWallSingleWall_t wall;
    wall.strName = "W";
    wall.vecScreens = screens;
    return wall;
}

} // namespace

// The tests share one running logic module and its four decoders, and Qt Test runs the slots in
// the order they are declared. Deletions last until the end of the run:
// deleteAsksFirstAndSwitchEnables removes wall 2 of MTX, and the last test removes wall 1 of BIG2,
// which buttonsFollowTheDecoderKind still needs. A new test that deletes or renames a wall has to
// fit into this order.
class TestWallThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tallWallRecord();
    void singleCellScreensKeepNoFusedScreens();
    void nameAndCutToTheField();
    void unknownDeviceOrBadWallEditsNothing();
    void outlinesOfTheDrawnLayout();
    void modifyOpensTheDialogOnTheWall();
    void deleteAsksFirstAndSwitchEnables();
    void buttonsFollowTheDecoderKind();
    void clickSelectsOnlyWhileEnabled();
    void stripLookups();
    void cardsPaintTheirSelection();
    void aCardGoneWhileAskedStillDeletesItsWall();

private:
    KeltoLogic::VideoWallSingleWall_t StoredWall(const QString &device, int wallId);
    TVWallInfo Record(const QString &device, int wallId);

    // Declared before m_logic so that it is destroyed after it, since the logic is started inside
    // this folder.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    // Ids by the short names given in initTestCase. A misspelled name does not fail here:
    // operator[] adds it with id 0, which shows up later as an unknown device.
    std::map<QString, qint64> m_ids;
};

void TestWallThumbnails::initTestCase()
{
    // QSignalSpy stores arguments by their registered type name. Without this it could not record
    // a signal argument spelled int64_t, and clickSelectsOnlyWhileEnabled reads one back with
    // value<int64_t>().
    qRegisterMetaType<int64_t>("int64_t");
    m_folder.reset(new TempProgramFolder);
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    VogGUI::SetSkinVersion("NimbrelBase");
    QVERIFY(m_logic.StartInFolder(*m_folder, kMap));
    // make_pair turns the string literals into plain pointers, so names of different lengths still
    // give one pair type and the braced list compiles. The addresses must match those in kMap.
    for (const auto &decoder : { std::make_pair("MTX", "127.0.0.21"), std::make_pair("NVD", "127.0.0.22"),
             std::make_pair("BIG", "127.0.0.23"), std::make_pair("BIG2", "127.0.0.24") }) {
        const qint64 id = m_logic.AddNamedDecoder(decoder.first, decoder.second);
        QVERIFY2(id > 0, decoder.first);
        m_ids[decoder.first] = id;
        // Walls arrive later, as each decoder in the map answers after a delay. Waiting for the
        // message here lets the tests call GetWall at once without waiting themselves.
        m_logic.Wall()->LoadDeviceWalls(id);
        QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_DEVICE_WALLS_LOADED, id));
    }
}

// Stops the logic first, then removes the folder it was started in.
void TestWallThumbnails::cleanupTestCase()
{
    m_logic.Stop();
    m_folder.reset();
}

// Returns the module's wall by value, so a test may edit it without changing what later tests
// read. QVERIFY cannot be used here because it returns without a value on failure; an unknown wall
// gives a warning and a default wall, and the caller's own comparisons then fail.
KeltoLogic::VideoWallSingleWall_t TestWallThumbnails::StoredWall(const QString &device, int wallId)
{
    KeltoLogic::VideoWallSingleWall_t wall;
    if (m_logic.Wall()->GetWall(m_ids[device], wallId, wall) != 0)
        qWarning("wall %d of %s is unknown", wallId, qPrintable(device));
    return wall;
}

// Builds the record the same way the card does for its dialog, from the stored wall and the
// organization logic. On failure it warns and returns the empty record.
TVWallInfo TestWallThumbnails::Record(const QString &device, int wallId)
{
    TVWallInfo info;
    if (!TVThumbNail::BuildTVWallInfo(m_ids[device], StoredWall(device, wallId), m_logic.Org(), info))
        qWarning("no record for wall %d of %s", wallId, qPrintable(device));
    return info;
}

// Cells are keyed by screen index times 100 plus the cell's number within the screen, counted row
// by row. The block gives keys 0 to 13 and the two single-cell screens give 100 and 200, sixteen
// in all.
void TestWallThumbnails::tallWallRecord()
{
    const TVWallInfo info = Record("MTX", 1);
    QCOMPARE(RecordText(info.szName), QString("Tall wall"));
    QCOMPARE(info.nEnable, 1);
    // Seven rows over six stretch the vertical scale to 7/6, while four columns do not shrink the
    // horizontal scale below 1. The literals are floats because QCOMPARE wants both sides of the
    // same type.
    QCOMPARE(info.scale.fVertical, 7.0f / 6.0f); // seven cells high
    QCOMPARE(info.scale.fHorizontal, 1.0f); // four wide
    QCOMPARE(info.mapScreens.size(), 14 + 1 + 1);

    // Cell (column 1, row 3) of the 2 x 7 block: number 7, past the block's two outputs.
    const QTSCREENTSHOW_INFO &inner = info.mapScreens.value(7);
    // Row 3 of a block two cells wide starts at 3 * 2 = 6, and column 1 makes it 7. If the key
    // were missing, value() would give a default record and the checks below would fail instead of
    // crashing.
    QCOMPARE(inner.nWndId, 7);
    QCOMPARE(inner.rcScale.dLeft, 1 / 6.0); // tall: positions by sixths on both axes
    QCOMPARE(inner.rcScale.dTop, 3 / 6.0);
    QCOMPARE(inner.rcScale.dWidth, kCellW); // sizes never by sixths
    QCOMPARE(inner.rcScale.dHeight, kCellH);
    // A cell with no output still gets a full record with its place, fused mark and device id.
    // What it lacks is the name, the channel name and the number, which stays at -1.
    QCOMPARE(RecordText(inner.szName), QString());
    QCOMPARE(inner.nChannel, -1);
    QCOMPARE(RecordText(inner.szChannelName), QString());
    QCOMPARE(inner.nFusedId, 1); // a matrix marks its cells fused
    // The record holds the id as decimal text after a cast to 32 bits, so the expected text goes
    // through the same cast.
    QCOMPARE(RecordText(inner.szDeviceId), QString::number(qint32(m_ids["MTX"])));

    // Cells 0 and 1 are the block's two outputs; the channel name is the decoder's own output.
    struct Expected
    {
        int key;
        QString name;
        int number;
        QString channel;
        int fused;
    };
    // The channel name comes from the output's number, used as an index into the decoder's own
    // outputs: number 2 gives Chan-C. Block cells carry their output's name, but the single-cell
    // screens here carry the screen's name, so Out-C and Out-D do not appear.
    const Expected cells[] = {
        { 0, "Out-A", 0, "Chan-A", 1 }, { 1, "Out-B", 1, "Chan-B", 1 },
        { 100, "Side", 2, "Chan-C", -1 }, // the separator before the address goes too
        { 200, "127.0.0.21 right", 3, "Chan-D", -1 }, // the address first: the whole name
    };
    for (const Expected &cell : cells) {
        // Checked first so that a missing key is reported by its number instead of as a puzzling
        // mismatch against a default record.
        QVERIFY2(info.mapScreens.contains(cell.key), qPrintable(QString::number(cell.key)));
        const QTSCREENTSHOW_INFO &screen = info.mapScreens[cell.key];
        QCOMPARE(RecordText(screen.szName), cell.name);
        QCOMPARE(screen.nChannel, cell.number);
        QCOMPARE(RecordText(screen.szChannelName), cell.channel);
        QCOMPARE(screen.nFusedId, cell.fused);
    }
    QCOMPARE(info.mapScreens[100].rcScale.dLeft, 2 / 6.0);

    // Only the screen with more than one cell becomes a fused entry. Its key is 0 although its
    // cells carry nFusedId 1, so that field is a mark and not a key into mapFused.
    QCOMPARE(info.mapFused.keys(), QList<int>({ 0 }));
    const QTCONNECTWND_INFO &block = info.mapFused[0];
    QCOMPARE(block.nMemberCount, 14);
    QCOMPARE(RecordText(block.szShowName), QString("Block"));
    QCOMPARE(block.rcScale.dLeft, 0.0);
    QCOMPARE(block.rcScale.dWidth, 2 * kCellW);
    // Seven cells of 96/577 come to 672/577, about 1.165. A height above one is expected on a tall
    // wall and goes with the vertical scale of 7/6.
    QCOMPARE(block.rcScale.dHeight, 7 * kCellH);
}

void TestWallThumbnails::singleCellScreensKeepNoFusedScreens()
{
    // A low wall places by the canvas's cells; an NVD leaves the fused mark alone.
    const TVWallInfo info = Record("NVD", 1);
    QCOMPARE(info.scale.fHorizontal, 1.0f);
    QCOMPARE(info.scale.fVertical, 1.0f);
    QVERIFY(info.mapFused.isEmpty());
    QCOMPARE(info.mapScreens.keys(), QList<int>({ 0, 100 }));
    // Column 1 lies at 120/721 here, where the tall wall would put it at 1/6. Positions and sizes
    // share one unit on a low wall.
    QCOMPARE(info.mapScreens[100].rcScale.dLeft, kCellW);
    QCOMPARE(info.mapScreens[100].rcScale.dTop, 0.0);
    // The name expected here is the output's, H2, and not the screen's own name R.
    QCOMPARE(RecordText(info.mapScreens[100].szName), QString("H2"));
    QCOMPARE(RecordText(info.mapScreens[100].szChannelName), QString("H2"));
    for (const QTSCREENTSHOW_INFO &cell : info.mapScreens)
        QCOMPARE(cell.nFusedId, -1);
}

void TestWallThumbnails::nameAndCutToTheField()
{
    // 127 two-byte characters and one more: the field keeps 254 bytes, never half a character.
    KeltoLogic::VideoWallSingleWall_t wall = StoredWall("NVD", 1);
    // As UTF-8 this is 256 bytes. A plain cut after 255 would keep the first byte of the 128th
    // character, so the cut has to step back to 254.
    const QString long2 = QString(128, QChar(0x00e9));
    wall.strName = long2.toStdString();
    // Indexing relies on the map giving this wall a first screen with an output. The same limit is
    // checked on the cell name as on the wall name.
    wall.vecScreens[0].vecMembers[0].strName = long2.toStdString();
    TVWallInfo info;
    QVERIFY(TVThumbNail::BuildTVWallInfo(m_ids["NVD"], wall, m_logic.Org(), info));
    QCOMPARE(RecordText(info.szName), QString(127, QChar(0x00e9)));
    QCOMPARE(RecordText(info.mapScreens[0].szName), QString(127, QChar(0x00e9)));
}

// A refused wall must leave the record empty, not half filled, so each case checks the name and
// both maps as well as the return value.
void TestWallThumbnails::unknownDeviceOrBadWallEditsNothing()
{
    const KeltoLogic::VideoWallSingleWall_t stored = StoredWall("NVD", 1);
    struct Case
    {
        const char *what;
        qint64 device;
        KeltoLogic::VideoWallSingleWall_t wall;
    };
    // The inverted columns come after a good first screen. That case shows that cells of the good
    // screen do not stay in the record when a later screen is refused.
    const Case cases[] = {
        { "unknown device", 987654, stored },
        { "zero unit width", m_ids["NVD"], Wall({ Screen(0, 0, 1, 1, 0, 1) }) },
        { "zero unit height", m_ids["NVD"], Wall({ Screen(0, 0, 1, 1, 1, 0) }) },
        { "inverted columns", m_ids["NVD"], Wall({ Screen(0, 0, 0, 0), Screen(3, 0, 1, 0) }) },
        { "inverted rows", m_ids["NVD"], Wall({ Screen(0, 4, 0, 2) }) },
    };
    for (const Case &c : cases) {
        TVWallInfo info;
        QVERIFY2(!TVThumbNail::BuildTVWallInfo(c.device, c.wall, m_logic.Org(), info), c.what);
        QVERIFY2(info.mapScreens.isEmpty() && info.mapFused.isEmpty(), c.what);
        QCOMPARE(RecordText(info.szName), QString());
        // ScreenOutlines takes no device, so the stored wall still gives its two outlines under
        // the unknown id. The malformed walls give none.
        QVERIFY2(TVThumbNail::ScreenOutlines(c.wall, 180, 90).size() == (c.device == 987654 ? 2 : 0), c.what);
    }
}

void TestWallThumbnails::outlinesOfTheDrawnLayout()
{
    // A 2 x 1 screen of 1 x 1 units beside a 2 x 2 screen of one 2 x 2 unit, offset from the origin:
    // the bounding box is cells 1..4 by 2..3.
    const auto wall = Wall({ Screen(1, 2, 2, 2), Screen(3, 2, 4, 3, 2, 2) });
    // Four columns across 180 pixels and two rows across 90 make each cell 45 by 45. The first
    // screen gives two units at x 0 and 45; the second starts at column 3, so x is (3 - 1) * 45 =
    // 90, and its single 2 x 2 unit is 90 by 90.
    const QVector<QRect> outlines = TVThumbNail::ScreenOutlines(wall, 180, 90);
    QCOMPARE(outlines, QVector<QRect>({ QRect(0, 0, 45, 45), QRect(45, 0, 45, 45), QRect(90, 0, 90, 90) }));
    QVERIFY(TVThumbNail::ScreenOutlines(Wall({}), 180, 90).isEmpty());
    // A screen smaller than its unit holds no whole physical screen.
    QVERIFY(TVThumbNail::ScreenOutlines(Wall({ Screen(0, 0, 0, 0, 2, 2) }), 180, 90).isEmpty());
}

void TestWallThumbnails::modifyOpensTheDialogOnTheWall()
{
    VideoWallThumbnailWidget strip;
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    strip.AddThumbnail(m_ids["MTX"], 1, true);
    strip.show();
    // Values no real dialog would give, so a callback that did not run shows up in the comparisons
    // below.
    qint64 device = -1;
    int screens = -1;
    QString name;
    // Armed before the click, because the click does not return while the modal dialog is open.
    // The callback has to close the dialog, and it copies values out so that they are compared in
    // the test itself: a failed QCOMPARE inside the lambda would leave just the lambda.
    WhenModalShows<QtMatrxiCompositionConfigDlg>(this, [&](QtMatrxiCompositionConfigDlg *dialog) {
        device = dialog->DeviceId();
        TVWallInfo shown;
        dialog->GetTVWallInfo(shown);
        screens = shown.mapScreens.size();
        name = RecordText(shown.szName);
        dialog->reject();
    });
    strip.ThumbnailAt(0)->findChild<PixmapButtonEx *>("m_modify")->click();
    QCOMPARE(device, m_ids["MTX"]);
    QCOMPARE(screens, 16);
    QCOMPARE(name, QString("Tall wall"));
}

void TestWallThumbnails::deleteAsksFirstAndSwitchEnables()
{
    VideoWallThumbnailWidget strip;
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    strip.AddThumbnail(m_ids["MTX"], 2, false);
    TVThumbNail *card = strip.ThumbnailAt(0);
    auto *remove = card->findChild<PixmapButtonEx *>("m_deleteTv");
    // Shown boxes and sent messages are shared by the whole run, so leftovers from earlier tests
    // are cleared before counting.
    VogGUI::sim::ClearShownBoxes();
    KeltoLogic::sim::ClearSentMessages();

    // The answer is queued before the click because the question is asked inside it. As the checks
    // below show, 0x2000 keeps the wall and 0x400 deletes it.
    VogGUI::sim::QueueMessageBoxAnswer(0x2000);
    remove->click();
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes()[0].title, QString("Prompt"));
    QCOMPARE(VogGUI::sim::ShownBoxes()[0].text, QString("Are you sure to delete the video wall?"));
    QCOMPARE(VogGUI::sim::ShownBoxes()[0].buttons, 0x400 | 0x2000);
    // Proving that nothing was sent needs a wait longer than the decoder's answer delay; 300 ms
    // against 5 ms leaves ample room.
    QVERIFY(!DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_DELETED, m_ids["MTX"], DecoderLogic::kAny, 300));

    // The switch asks the module; the card changes only when the page passes the answer on.
    card->findChild<VogGUI::VogSwitchButton *>()->click();
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_ENABLED, m_ids["MTX"], 0));
    // Read again from the module, since the card was added as disabled and does not show the
    // change by itself.
    KeltoLogic::VideoWallSingleWall_t wall = StoredWall("MTX", 2);
    QVERIFY(wall.bEnabled);

    VogGUI::sim::QueueMessageBoxAnswer(0x400);
    remove->click();
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_DELETED, m_ids["MTX"], 0));
    QCOMPARE(strip.Count(), 1); // until the page removes it
    // A nonzero result means the module no longer knows the wall. Later tests use number 2 of this
    // decoder just as an id that matches no card.
    QVERIFY(m_logic.Wall()->GetWall(m_ids["MTX"], 2, wall) != 0);
}

void TestWallThumbnails::buttonsFollowTheDecoderKind()
{
    struct Case
    {
        const char *device;
        bool switchShown;
        bool deleteShown;
    };
    const Case cases[] = {
        { "MTX", true, true },
        { "NVD", false, false }, // splits but has no free windows
        { "BIG", false, true }, // the model that cannot switch walls
        { "BIG2", true, true },
    };
    VideoWallThumbnailWidget strip;
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    for (const Case &c : cases) {
        strip.AddThumbnail(m_ids[c.device], 1, true);
        TVThumbNail *card = strip.ThumbnailAt(strip.Count() - 1);
        // The strip is not shown in this test, so isVisible() would be false for every button.
        // isHidden() reports what the card itself has hidden, and comparing it with != makes the
        // check hold when it is the opposite of the expected visibility.
        QVERIFY2(card->findChild<VogGUI::VogSwitchButton *>()->isHidden() != c.switchShown, c.device);
        QVERIFY2(card->findChild<PixmapButtonEx *>("m_deleteTv")->isHidden() != c.deleteShown, c.device);
        QVERIFY2(!card->findChild<PixmapButtonEx *>("m_modify")->isHidden(), c.device);
        // The tooltip of the drawn layout is the name the decoder was added under.
        QCOMPARE(card->findChild<QLabel *>("m_screenSplit")->toolTip(), QString(c.device));
    }
}

void TestWallThumbnails::clickSelectsOnlyWhileEnabled()
{
    KeltoLogic::sim::ClearSentMessages();
    // The holder must be declared before the strip. The strip is then destroyed first and leaves
    // its parent; the other way round, the holder would delete a strip that lives on the stack.
    QWidget holder;
    VideoWallThumbnailWidget strip(&holder);
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    strip.AddThumbnail(m_ids["MTX"], 1, true);
    strip.AddThumbnail(m_ids["NVD"], 1, true);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    QSignalSpy shown(&strip, &VideoWallThumbnailWidget::SignalTVWallShow);
    auto area = [&strip](int index) { return strip.ThumbnailAt(index)->findChild<QLabel *>("m_screenSplit"); };

    // Starting from the other card makes the click move the selection. The spy is already
    // listening, so the count of one below also shows that SelectAt does not emit the signal.
    strip.SelectAt(1);
    QTest::mouseClick(area(0), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0][0].value<int64_t>(), int64_t(m_ids["MTX"]));
    QCOMPARE(shown[0][1].toInt(), 1);
    QCOMPARE(shown[0][2].toString(), QString("Tall wall"));
    QVERIFY(strip.IsSelectedAt(0));
    QVERIFY(!strip.IsSelectedAt(1)); // the others are deselected
    QVERIFY(holder.isHidden()); // and the drop-down holding the strip closes

    // Another wall's answer changes nothing; this wall's disable makes the area deaf.
    holder.show();
    // The click above hid the holder and selected card 0. Both are undone so that the click on the
    // disabled card can be seen to select nothing.
    strip.ClearSelection();
    strip.SetThumbnailEnable(m_ids["MTX"], 2, false);
    QVERIFY(strip.IsEnabledAt(0));
    strip.SetThumbnailEnable(m_ids["MTX"], 1, false);
    QVERIFY(!strip.IsEnabledAt(0));
    QTest::mouseClick(area(0), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!strip.IsSelectedAt(0));
    strip.SetThumbnailEnable(m_ids["MTX"], 1, true);
    QTest::mouseClick(area(0), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    // Neither the card's own setup nor the page's answers ask the module to switch the wall.
    QVERIFY(!DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_ENABLED, DecoderLogic::kAny, DecoderLogic::kAny, 300));
}

void TestWallThumbnails::stripLookups()
{
    VideoWallThumbnailWidget strip;
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    QSignalSpy added(&strip, &VideoWallThumbnailWidget::SignalBtnAddVideoWallClicked);
    strip.AddButton()->click();
    QCOMPARE(added.size(), 1);

    const qint64 mtx = m_ids["MTX"], nvd = m_ids["NVD"];
    // The odd starting values show that a lookup which finds nothing leaves its output arguments
    // alone. The strip's interface uses int64_t, which may be a different type from qint64 of the
    // same size, hence the casts in the comparisons.
    int64_t device = 77;
    int wall = 88;
    QString name = "kept";
    strip.GetSelectedWall(device, wall);
    QCOMPARE(device, int64_t(77));
    QCOMPARE(wall, 88);
    QVERIFY(!strip.GetSelectedWallInfo(device, wall, name));
    QVERIFY(!strip.GetEnabledWall(device, wall, name));
    QVERIFY(!strip.IsSelectedWallEnabled());

    strip.AddThumbnail(mtx, 1, false);
    strip.AddThumbnail(nvd, 1, true);
    strip.AddThumbnail(mtx, 42, true); // a wall the module does not know: an empty card
    QCOMPARE(strip.Count(), 3);
    // Pins the order of the row: the add button, the cards in the order they were added, then the
    // spacer. A card appended after the spacer would break it.
    auto *row = strip.findChild<QHBoxLayout *>("layoutTVWallThumbnail");
    QCOMPARE(row->itemAt(0)->widget(), static_cast<QWidget *>(strip.AddButton()));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(row->itemAt(i + 1)->widget(), static_cast<QWidget *>(strip.ThumbnailAt(i)));
    QVERIFY(row->itemAt(4)->spacerItem());

    // An unknown wall and an index past the end both give an empty name, so the name alone cannot
    // tell them apart.
    QCOMPARE(strip.WallNameAt(0), QString("Tall wall"));
    QCOMPARE(strip.WallNameAt(2), QString());
    QCOMPARE(strip.WallNameAt(3), QString());
    QVERIFY(strip.HasThumbnail(nvd, 1));
    // Number 42 is in the strip, but under the other decoder. Wall numbers repeat between
    // decoders, so a match needs both the device and the number.
    QVERIFY(!strip.HasThumbnail(nvd, 42));
    // The 9 shows that ids are appended and the list is not cleared first.
    QList<int> ids { 9 };
    strip.GetDeviceWallIds(mtx, ids);
    QCOMPARE(ids, QList<int>({ 9, 1, 42 }));
    // Card 0 was added disabled and is passed over. Card 2 was added enabled too, but it comes
    // later in the strip.
    QVERIFY(strip.GetEnabledWall(device, wall, name));
    QCOMPARE(std::make_pair(qint64(device), wall), std::make_pair(nvd, 1));
    QCOMPARE(name, QString("Row"));
    QVERIFY(strip.GetWallAt(2, device, wall));
    QCOMPARE(wall, 42);
    QVERIFY(!strip.GetWallAt(3, device, wall));
    QVERIFY(!strip.IsEnabledAt(0) && strip.IsEnabledAt(1) && !strip.IsEnabledAt(3));

    strip.SelectWall(nvd, 1);
    QVERIFY(strip.IsWallSelected(nvd, 1) && !strip.IsWallSelected(mtx, 1) && !strip.IsWallSelected(nvd, 42));
    QVERIFY(strip.IsSelectedWallEnabled());
    QVERIFY(strip.GetSelectedWallInfo(device, wall, name));
    QCOMPARE(name, QString("Row"));
    strip.SelectAt(3); // past the end: nothing changes
    QVERIFY(strip.IsSelectedAt(1));
    strip.SelectAt(0);
    QVERIFY(strip.IsSelectedAt(0) && !strip.IsSelectedAt(1));
    // Selection and enabling are independent: card 0 can be selected from code while disabled, and
    // this query then answers false.
    QVERIFY(!strip.IsSelectedWallEnabled());
    strip.ClearSelection();
    QVERIFY(!strip.IsSelectedAt(0));

    // The card keeps the full name apart from the label's text, so lookups and the tooltip are not
    // affected by the shortening.
    strip.SetWallName(mtx, 1, "Renamed wall with a long name");
    QCOMPARE(strip.WallNameAt(0), QString("Renamed wall with a long name"));
    auto *label = strip.ThumbnailAt(0)->findChild<QLabel *>("m_tvwallName");
    QCOMPARE(label->toolTip(), QString("Renamed wall with a long name"));
    QVERIFY(label->text().endsWith(QChar(0x2026))); // elided to the label

    // The remaining cards move down by one, so an index held from before a removal points to
    // another card. The decoder's other card, wall 42, stays.
    strip.RemoveThumbnail(mtx, 1);
    QCOMPARE(strip.Count(), 2);
    QVERIFY(!strip.HasThumbnail(mtx, 1));
    QCOMPARE(strip.WallNameAt(0), QString("Row"));
    strip.RemoveThumbnail(mtx, 1); // gone already
    QCOMPARE(strip.Count(), 2);
}

void TestWallThumbnails::cardsPaintTheirSelection()
{
    VideoWallThumbnailWidget strip;
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    strip.resize(790, 169);
    strip.AddThumbnail(m_ids["MTX"], 1, true);
    strip.AddThumbnail(m_ids["NVD"], 1, true);
    strip.SelectAt(0);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    TVThumbNail *selected = strip.ThumbnailAt(0);
    QCOMPARE(selected->size(), QSize(190, 125));
    const QImage first = selected->grab().toImage();
    const QImage second = strip.ThumbnailAt(1)->grab().toImage();
    // The point lies on the card's left border, about halfway down: red when selected, grey when
    // not. The point checked near the bottom is the card's background.
    QCOMPARE(first.pixelColor(0, 60), QColor("#f23838"));
    QCOMPARE(second.pixelColor(0, 60), QColor("#d8d8d8"));
    QCOMPARE(second.pixelColor(100, 120), QColor(Qt::white));

    // The layout's outlines: the tall block's first cell starts at the area's corner.
    auto *area = selected->findChild<QLabel *>("m_screenSplit");
    const QImage drawn = area->grab().toImage();
    QCOMPARE(drawn.pixelColor(0, 0), QColor(19, 19, 20));
    // With four columns and seven rows, a cell is 45 pixels wide and about 13 high. Column 179 at
    // row 5 is the right edge of the screen in column 3, and row 89 at column 5 is the bottom edge
    // of the block's last row.
    QCOMPARE(drawn.pixelColor(179, 5), QColor(19, 19, 20)); // the outer edges stay inside the area
    QCOMPARE(drawn.pixelColor(5, 89), QColor(19, 19, 20));
    // The resting look of the edit button is the strip's last frame.
    const QPixmap strip4(QStringLiteral("./Skin/NimbrelBase/TV-Matrix/Setting.png"));
    // Without this, a missing file would give null images on the expected side, and they would
    // equal the button's looks if those had failed to load too. The path is relative, so the
    // installed skin must be under the current directory.
    QVERIFY(!strip4.isNull());
    auto *modify = selected->findChild<PixmapButtonEx *>("m_modify");
    QCOMPARE(modify->GetPixmap(PixmapButtonEx::NormalLook).toImage(), strip4.copy(54, 0, 18, 18).toImage());
    QCOMPARE(modify->GetPixmap(PixmapButtonEx::DisabledLook).toImage(), strip4.copy(0, 0, 18, 18).toImage());
}

// The card goes while its delete question is open (as its decoder going off line takes it): the
// answer still deletes the wall it asked about, and nothing reads the card after the question.
void TestWallThumbnails::aCardGoneWhileAskedStillDeletesItsWall()
{
    VideoWallThumbnailWidget strip;
    strip.SetLogic(m_logic.Wall(), m_logic.Org());
    const qint64 device = m_ids["BIG2"];
    strip.AddThumbnail(device, 1, true);
    // QPointer turns null when the card is destroyed, which is how the callback sees the removal.
    // The plain pointer to the button dangles after that, so it is not used again once the click
    // returns.
    QPointer<TVThumbNail> card = strip.ThumbnailAt(0);
    auto *remove = card->findChild<PixmapButtonEx *>("m_deleteTv");
    QVERIFY(remove && !remove->isHidden());
    KeltoLogic::sim::ClearSentMessages();
    VogGUI::sim::ClearShownBoxes();

    bool removedWhileAsked = false;
    // No answer is queued this time, so the question opens as a real dialog and the callback can
    // act while it waits.
    WhenModalShows<QDialog>(&strip, [&](QDialog *box) {
        strip.RemoveThumbnail(device, 1);
        // Null right after the call means the card is destroyed at once. With a deferred deletion
        // it would still exist here, and the case this test is about would not occur.
        removedWhileAsked = card.isNull();
        box->findChild<QPushButton *>("okButton")->click();
    });
    remove->click();
    QVERIFY(removedWhileAsked);
    QCOMPARE(strip.Count(), 0);
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes()[0].answer, 0x400);
    // The card is gone by now, so the device and wall number used for the deletion cannot have
    // been read from it after the answer.
    QVERIFY(DecoderLogic::WaitSent(KeltoLogic::LOGIC_CODE_WALL_DELETED, device, 0));
    KeltoLogic::VideoWallSingleWall_t wall;
    QVERIFY(m_logic.Wall()->GetWall(device, 1, wall) != 0);
}

QTEST_MAIN(TestWallThumbnails)
#include "test_wall_thumbnails.moc"
