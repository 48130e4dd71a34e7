// The wall wizard reached as a user reaches it: the real main window on a scripted page that
// switches to the video-wall page; the page's add action opens the wizard over its own modules.
// A 2 x 2 layout is placed with the mouse, the matrix decoder's four outputs are dropped from the
// wizard's own tree (its drag data) onto the screens, a type-7 decoder without free windows is
// refused on drop, and "Finish" sends the wall: the wall module answers 1061, the decoder's memory
// (DecoderState.json) holds it with its four outputs, and the local platform's decoder page shows it.

#include "BrisvaneTestAccess.h"
#include "KitDriving.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "DecoderPage.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/Composition/QTreeWidgetCtrlEx.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"
#include "TV-Matrix/Composition/QtMatrixCompositionBaseInfo.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "TV-Matrix/Composition/QtMatrixWndComposition.h"
#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "VogGUI/VogLineEdit.h"

#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

const std::int64_t kMatrix = (std::int64_t(1) << 32) + 40;
const std::int64_t kNvd = (std::int64_t(1) << 32) + 41;

bool Sent(int moduleId, int code, int result, std::int64_t id)
{
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
        if (message.moduleId == moduleId && message.code == code && message.result == result && message.id == id)
            return true;
    }
    return false;
}

QPushButton *ButtonOf(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The output channels of a decoder, by number.
QMap<int, std::int64_t> Outputs(KeltoLogic::IOrganizationLogic *organization, std::int64_t device)
{
    QMap<int, std::int64_t> outputs;
    std::vector<std::int64_t> channels;
    organization->GetDeviceChannelIds(device, channels);
    for (std::int64_t id : channels) {
        KeltoLogic::ChannelInfo_t channel;
        if (organization->GetChannelInfo(id, channel) == 0 && channel.iKind == KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT)
            outputs.insert(channel.iNumber, id);
    }
    return outputs;
}

// A drag of the tree's node onto the cell, as the tree view starts it: its own drag data.
void DropFromTree(KeltoModel::GroupTreeModel *tree, std::int64_t channel, QWidget *cell)
{
    QStandardItem *item = tree->GetItem(KeltoModel::TREE_NODE_CHANNEL, channel);
    QVERIFY(item);
    std::unique_ptr<QMimeData> data(tree->mimeData({ item->index() }));
    QDragEnterEvent enter(QPoint(60, 48), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    QDropEvent drop(QPointF(60, 48), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
}

// Whether the canvas shows a preset's block over that point: its shade darkens the empty canvas.
bool ShowsBlockAt(QWidget *canvas, QPoint at)
{
    const QColor empty(33, 34, 37);
    return canvas->grab().toImage().pixelColor(at) != empty;
}

} // namespace

class TestBrisvaneWallWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theVideoWallPageComposesAWallOnTheDecoder();

private:
    // What the user does in the wizard, from the name to "Finish".
    void Drive(QtMatrxiCompositionConfigDlg *wizard, VideoWallWidget *page);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneWallWizard::initTestCase()
{
    KeltoLogic::sim::Reset();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", R"({"devices":[
        {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"matrix-pw",
         "decoder":{"kind":8,"model":"MX-8800","outputs":["Output 1","Output 2","Output 3","Output 4"],
                    "freeWindows":true,"answerDelayMs":20}},
        {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"nvd-pw",
         "decoder":{"kind":7,"model":"N1","outputs":["HDMI 1"],"splitCaps":[1,4],"answerDelayMs":20}}]})");
    m_folder->writeFile("Organization/Organization.xml",
        "<Organization><Group id=\"1\" name=\"Demo Retail\"/><Device id=\"" + QByteArray::number(qint64(kMatrix))
            + "\" group=\"1\" name=\"Matrix\" address=\"127.0.0.12\" port=\"37777\" type=\"8\"/><Device id=\""
            + QByteArray::number(qint64(kNvd))
            + "\" group=\"1\" name=\"NVD\" address=\"127.0.0.11\" port=\"37777\" type=\"7\"/></Organization>");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelWallWizardTest");
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
}

void TestBrisvaneWallWizard::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeltoLogic::sim::Reset();
}

void TestBrisvaneWallWizard::theVideoWallPageComposesAWallOnTheDecoder()
{
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    QTRY_VERIFY_WITH_TIMEOUT(organization->GetDeviceType(kMatrix) == 8, 10000);
    // The accounts, as the decoder page's synchronisation gives them: both log in.
    organization->ModifyDevice(kMatrix, "Matrix", "127.0.0.12", 37777, "admin", "matrix-pw", 1, 0);
    organization->ModifyDevice(kNvd, "NVD", "127.0.0.11", 37777, "admin", "nvd-pw", 1, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        Outputs(organization, kMatrix).size() == 4 && Outputs(organization, kNvd).size() == 1, 10000);

    pagewindow::Rpc(
        *m_window, pagewindow::Call("NotifySwitchMoudle", { { "menuPath", "/device/#/client/videoWall" } }));
    VideoWallWidget *page = A::m_pVideoWallPage(*m_window);
    QTRY_VERIFY_WITH_TIMEOUT(page && page->isVisible(), 10000);

    bool driven = false;
    WhenModalShows<QtMatrxiCompositionConfigDlg>(this, [&](QtMatrxiCompositionConfigDlg *wizard) {
        driven = true;
        Drive(wizard, page);
        // A failed check above leaves the wizard open: close it so that the test ends.
        if (wizard->isVisible())
            wizard->reject();
    });
    page->OnAddVideoWallConfigBtnClicked();
    QVERIFY(driven);
    QVERIFY(!QTest::currentTestFailed());

    QTRY_VERIFY_WITH_TIMEOUT(
        Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_WALL_ADDED, 0, kMatrix), 10000);
    KeltoLogic::sim::FlushDecoderState();
    const QByteArray state = m_folder->readFile("DecoderState.json");
    QVERIFY(state.contains("\"Lobby wall\""));
    for (const char *output : { "\"Output 1\"", "\"Output 2\"", "\"Output 3\"", "\"Output 4\"" })
        QVERIFY2(state.contains(output), output);
    const KeltoLogic::sim::DecoderView view = KeltoLogic::sim::ReadDecoderState(kMatrix);
    QCOMPARE(view.walls.size(), std::size_t(1));
    QCOMPARE(view.walls[0].screens.size(), std::size_t(4));
    const QString decoders
        = QString::fromStdString(devplatform::DecoderPage(m_folder->filePath("Devices.json").toStdString()).Render());
    QVERIFY(decoders.contains("Lobby wall"));
    QVERIFY(decoders.contains("Output 4 (3)"));
}

void TestBrisvaneWallWizard::Drive(QtMatrxiCompositionConfigDlg *wizard, VideoWallWidget *page)
{
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    QCOMPARE(wizard->parentWidget(), static_cast<QWidget *>(page));
    QCOMPARE(wizard->NameStep()->GetNameText(), QString("Untitled 1"));
    wizard->NameStep()->NameEdit()->setText("Lobby wall");
    // Four screens from the preset, placed where the user clicks on the canvas.
    QtMatrixWndComposition *layout = wizard->LayoutStep();
    QtMatrixWidgetCompostition *canvas = layout->Canvas();
    QTest::mouseClick(layout->findChild<QWidget *>("m_btnAdd4"), Qt::LeftButton);
    SyntheticMouse mouse(canvas);
    mouse.move(QPoint(12, 12));
    QVERIFY(ShowsBlockAt(canvas, QPoint(60, 48)));
    // Out of the canvas (towards "NextStep") the block stays at the last hover point; it is not
    // placed until a click on the canvas, and the wizard still asks for a layout.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    QVERIFY(ShowsBlockAt(canvas, QPoint(60, 48)));
    VogGUI::sim::ClearShownBoxes();
    QTest::mouseClick(ButtonOf(wizard, "NextStep"), Qt::LeftButton);
    QCOMPARE(ShownBoxTexts(), QStringList { "Please draw the TVWall layout!" });
    QCOMPARE(wizard->CurrentStep(), 1);
    QVERIFY(canvas->CellIds().isEmpty());
    mouse.move(QPoint(12, 12));
    mouse.press(QPoint(12, 12));
    mouse.release(QPoint(12, 12));
    QCOMPARE(canvas->CellIds(), (QList<int> { 0, 1, 2, 3 }));
    QTest::mouseClick(ButtonOf(wizard, "NextStep"), Qt::LeftButton);
    QCOMPARE(wizard->CurrentStep(), 2);
    QVERIFY(wizard->TreeFrame()->isVisible());

    KeltoModel::GroupTreeModel *tree = wizard->TreeFrame()->TreeModel();
    // The type-7 decoder without free windows takes no screen of a composed wall.
    VogGUI::sim::ClearShownBoxes();
    DropFromTree(tree, Outputs(organization, kNvd).value(0), canvas->Cell(0));
    QCOMPARE(ShownBoxTexts(), QStringList { "The maximum VideoWall number of NVD is 1!" });
    QCOMPARE(canvas->Cell(0)->GetInfo()->szDeviceId[0], '\0');
    const QMap<int, std::int64_t> outputs = Outputs(organization, kMatrix);
    for (int screen = 0; screen < 4; ++screen)
        DropFromTree(tree, outputs.value(screen), canvas->Cell(screen));
    QCOMPARE(RecordText(canvas->Cell(3)->GetInfo()->szDeviceId), QString::number(kMatrix));
    KeltoLogic::sim::ClearSentMessages();
    QTest::mouseClick(ButtonOf(wizard, "Finish"), Qt::LeftButton);
}

QTEST_MAIN(TestBrisvaneWallWizard)
#include "test_brisvane_wall_wizard.moc"
