// A wall composed with the real main window's modules: the window's organisation module logs in a
// matrix decoder of the test's device map (its id beyond 32 bits); a composition canvas given the
// window's wall and organisation modules lays out a 2 x 2 wall with its top row fused, binds every
// screen by dropping the organisation tree's own drag data of the decoder's outputs and saves it.
// The wall module answers 1061, the decoder's memory (DecoderState.json) holds the wall with its
// outputs, and the local platform's decoder page shows it.

#include "BrisvaneTestAccess.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "SyntheticMouse.h"
#include "TempProgramFolder.h"

#include "DecoderPage.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include <QMimeData>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

const std::int64_t kMatrix = (std::int64_t(1) << 32) + 40;

bool Sent(int moduleId, int code, int result, std::int64_t id)
{
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
        if (message.moduleId == moduleId && message.code == code && message.result == result && message.id == id)
            return true;
    }
    return false;
}

} // namespace

class TestBrisvaneComposition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aComposedWallReachesTheDecoder();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneComposition::initTestCase()
{
    KeltoLogic::sim::Reset();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", R"({"devices":[
        {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"matrix-pw",
         "decoder":{"kind":8,"model":"MX-8800","outputs":["Output 1","Output 2","Output 3","Output 4"],
                    "freeWindows":true,"answerDelayMs":20}}]})");
    m_folder->writeFile("Organization/Organization.xml",
        "<Organization><Group id=\"1\" name=\"Demo Retail\"/><Device id=\"" + QByteArray::number(qint64(kMatrix))
            + "\" group=\"1\" name=\"Matrix\" address=\"127.0.0.12\" port=\"37777\" type=\"8\"/></Organization>");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelCompositionTest");
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Confirm);
}

void TestBrisvaneComposition::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeltoLogic::sim::Reset();
}

void TestBrisvaneComposition::aComposedWallReachesTheDecoder()
{
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    KeltoLogic::IVideoWallLogic *walls = A::m_pWallLogic(*m_window);
    QTRY_VERIFY_WITH_TIMEOUT(organization->GetDeviceType(kMatrix) == 8, 10000);
    // The account, as the decoder page's synchronisation gives it: the decoder logs in and its
    // outputs become channels.
    organization->ModifyDevice(kMatrix, "Matrix", "127.0.0.12", 37777, "admin", "matrix-pw", 1, 0);
    QTRY_VERIFY_WITH_TIMEOUT(organization->IsDeviceOnline(kMatrix)
            && organization->GetChannelCount(kMatrix, KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT) == 4,
        10000);

    QtMatrixWidgetCompostition canvas;
    canvas.SetLogic(walls, organization);
    canvas.resize(900, 700);
    canvas.show();
    canvas.CreateLayout(2, 2);
    SyntheticMouse(&canvas).press(QPoint(10, 10));
    QCOMPARE(canvas.CellIds(), (QList<int> { 0, 1, 2, 3 }));
    SyntheticMouse band(&canvas);
    band.press(QPoint(600, 20));
    band.move(QPoint(20, 30));
    band.release(QPoint(20, 30));
    canvas.Fuse();
    QCOMPARE(canvas.FusedScreens().size(), 1);

    // Each screen gets the output of its number, dragged from the organisation tree.
    canvas.SetBindStep(true);
    KeltoModel::GroupTreeModel tree(organization, 0);
    std::vector<std::int64_t> channels;
    organization->GetDeviceChannelIds(kMatrix, channels);
    for (std::int64_t channelId : channels) {
        KeltoLogic::ChannelInfo_t channel;
        organization->GetChannelInfo(channelId, channel);
        if (channel.iKind != KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT)
            continue;
        QStandardItem *item = tree.GetItem(KeltoModel::TREE_NODE_CHANNEL, channelId);
        QVERIFY(item);
        std::unique_ptr<QMimeData> data(tree.mimeData({ item->index() }));
        QWidget *cell = canvas.Cell(channel.iNumber);
        QDragEnterEvent enter(QPoint(60, 48), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &enter);
        QDropEvent drop(QPointF(60, 48), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &drop);
    }
    QVERIFY(canvas.FusedMembersBound());
    QCOMPARE(RecordText(canvas.Cell(3)->GetInfo()->szDeviceId), QString::number(kMatrix));

    KeltoLogic::sim::ClearSentMessages();
    QVERIFY(canvas.Save("Front wall", false, true));
    QTRY_VERIFY_WITH_TIMEOUT(
        Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_WALL_ADDED, 0, kMatrix), 10000);
    KeltoLogic::sim::FlushDecoderState();
    const QByteArray state = m_folder->readFile("DecoderState.json");
    QVERIFY(state.contains("\"Front wall\""));
    for (const char *output : { "\"Output 1\"", "\"Output 2\"", "\"Output 3\"", "\"Output 4\"" })
        QVERIFY2(state.contains(output), output);
    const KeltoLogic::sim::DecoderView view = KeltoLogic::sim::ReadDecoderState(kMatrix);
    QCOMPARE(view.walls.size(), std::size_t(1));
    QCOMPARE(view.walls[0].screens.size(), std::size_t(3));

    // The local platform's decoder page draws it from the same files.
    const QString page
        = QString::fromStdString(devplatform::DecoderPage(m_folder->filePath("Devices.json").toStdString()).Render());
    QVERIFY(page.contains("Front wall"));
    QVERIFY(page.contains("Output 2 (1)"));
}

QTEST_MAIN(TestBrisvaneComposition)
#include "test_brisvane_composition.moc"
