// The video-wall page's wall manager behind the real main window, on a program folder whose
// device map holds a matrix decoder and whose organisation names it (with an id beyond 32 bits):
// the manager loads the wall file at start (1057), the decoder's walls load once it comes online
// (1059), and a second window started on the same folder finds the decoder's state and the wall
// file again. End to end, a new user without a password binds a channel from the page: the page
// is asked for the password, the kept request resumes and opens a window on the decoder's next
// free cell, and a second bind puts the channel and its title in the selected window; the
// password reaches neither the decoder's memory nor the log.

#include "BrisvaneTestAccess.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"

#include "DecoderPage.h"

#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "TV-Matrix/wallview/VogTVWallNormalScreen.h"
#include "TV-Matrix/wallview/VogTVWallNormalWindow.h"
#include "TV-Matrix/wallview/VogTVWallNormalWnd.h"
#include "vbl/Sim.h"

#include <QJsonArray>
#include <QPushButton>

#include <QtTest>

#include <memory>
#include <mutex>

using A = BrisvaneTestAccess;

namespace {

const std::int64_t kMatrix = (std::int64_t(1) << 32) + 30;

bool Sent(int moduleId, int code, int result, std::int64_t id = -2)
{
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
        if (message.moduleId == moduleId && message.code == code && message.result == result
            && (id == -2 || message.id == id))
            return true;
    }
    return false;
}

} // namespace

class TestBrisvaneVideoWall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theManagerLoadsTheWallFileAndTheWallsOfTheDecoderOnceOnline();
    void aSecondWindowFindsTheStateAndTheWallFileAgain();
    void aNewUserBindsAChannelAfterThePasswordPrompt();

private:
    // Starts a window and waits until its manager's wall file is loaded.
    void StartWindow();
    // Gives the decoder its account, as the decoder page's synchronisation does, and waits until
    // its walls are loaded.
    void BringDecoderOnline();

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneVideoWall::initTestCase()
{
    KeltoLogic::sim::Reset();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", R"({"devices":[
        {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"matrix-pw",
         "decoder":{"kind":8,"model":"MX-8800","outputs":["Output 1","Output 2"],"freeWindows":true,"answerDelayMs":20,
                    "walls":[{"id":1,"name":"Matrix wall","screens":[
                      {"id":"1-1","name":"Left","cells":[0,0,0,0],"outputs":[{"name":"Output 1","number":0}]},
                      {"id":"1-2","name":"Right","cells":[1,0,1,0],"outputs":[{"name":"Output 2","number":1}]}]}]}},
        {"deviceId":"SER-SHOP","address":"127.0.0.61","port":37777,"user":"shop-operator","password":"shop-secret",
         "decoder":{"kind":8,"model":"MX-8800","outputs":["O1","O2","O3","O4"],"freeWindows":true,"answerDelayMs":10,
                    "walls":[{"id":1,"name":"Shop wall","screens":[{"id":"1-1","name":"Front","cells":[0,0,1,1]}]}]}}]})");
    m_folder->writeFile("Organization/Organization.xml",
        "<Organization><Group id=\"1\" name=\"Demo Retail\"/><Device id=\"" + QByteArray::number(qint64(kMatrix))
            + "\" group=\"1\" name=\"Matrix\" address=\"127.0.0.12\" port=\"37777\" type=\"8\"/></Organization>");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(*m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelWallTest");
}

void TestBrisvaneVideoWall::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeltoLogic::sim::Reset();
}

void TestBrisvaneVideoWall::StartWindow()
{
    KeltoLogic::sim::ClearSentMessages();
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    VideoWallWidget *page = A::m_pVideoWallPage(*m_window);
    QVERIFY(page && page->WallManager());
    QCOMPARE(page->WallManager()->WallFilePath(), m_folder->path() + "/VideoWall.xml");
    QTRY_VERIFY_WITH_TIMEOUT(
        Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_WALL_FILE_LOADED, 0), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(Sent(KeltoLogic::LOGIC_MODULE_ORGANIZATION, KeltoLogic::LOGIC_CODE_RELOAD, 0), 10000);
}

void TestBrisvaneVideoWall::BringDecoderOnline()
{
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    QVERIFY(!organization->IsDeviceOnline(kMatrix));
    QVERIFY(!Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_DEVICE_WALLS_LOADED, 0, kMatrix));
    organization->ModifyDevice(kMatrix, "Matrix", "127.0.0.12", 37777, "admin", "matrix-pw", 1, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_DEVICE_WALLS_LOADED, 0, kMatrix), 10000);
    QVERIFY(organization->IsDeviceOnline(kMatrix));
}

void TestBrisvaneVideoWall::theManagerLoadsTheWallFileAndTheWallsOfTheDecoderOnceOnline()
{
    StartWindow();
    KeltoLogic::IVideoWallLogic *wall = A::m_pWallLogic(*m_window);
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    std::vector<std::int64_t> devices;
    wall->GetAllWalls(walls, devices);
    QVERIFY(walls.empty()); // no file yet, and the decoder is off line

    BringDecoderOnline();
    wall->GetAllWalls(walls, devices);
    QCOMPARE(devices, std::vector<std::int64_t> { kMatrix });
    QCOMPARE(QString::fromStdString(walls.at(0).strName), QString("Matrix wall"));

    // A window with a source and a scheme on the decoder, and the manager's files.
    KeltoLogic::VideoWallSource_t source;
    source.bValid = true;
    source.strDevName = "Entrance";
    source.strDeviceId = "DEMO0001";
    source.iChannel = 1;
    source.strPassword = "camera-pw";
    wall->OpenWindow(kMatrix, "1-2", {}, { KeltoLogic::VideoWallRect_t { 0, 0, 4096, 4096 } });
    wall->SetWindowSource(kMatrix, "1-2", 1, source);
    wall->SaveScheme(kMatrix, 1, "Evening");
    VideoWallManager *manager = A::m_pVideoWallPage(*m_window)->WallManager();
    manager->SaveWallFile();
    manager->SavePlanFile();
    KeltoLogic::sim::WaitDelivered();
    QVERIFY(Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_SCHEME_SAVED, 0, kMatrix));
    QVERIFY(m_folder->readFile("VideoWall.xml").contains("name=\"Matrix wall\""));
    QVERIFY(m_folder->readFile("VideoWallPlan.xml").contains("name=\"Entrance\""));
}

void TestBrisvaneVideoWall::aSecondWindowFindsTheStateAndTheWallFileAgain()
{
    m_window.reset(); // the library writes what the decoder remembers
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QByteArray state = m_folder->readFile("DecoderState.json");
    QVERIFY(state.contains("\"Entrance\""));
    QVERIFY(!state.contains("camera-pw") && !state.contains("matrix-pw"));
    for (const char *file : { "VideoWall.xml", "VideoWallPlan.xml", "DecoderState.json" })
        QVERIFY2(!m_folder->readFile(file).contains("camera-pw"), file);

    StartWindow();
    // The wall file gives the decoder's walls before it is online.
    KeltoLogic::IVideoWallLogic *wall = A::m_pWallLogic(*m_window);
    KeltoLogic::VideoWallSingleWall_t stored;
    QCOMPARE(wall->GetWall(kMatrix, 1, stored), 0);
    QCOMPARE(QString::fromStdString(stored.strName), QString("Matrix wall"));
    QCOMPARE(stored.iDeviceId, kMatrix);

    // Online again, the decoder's scene is what it had, and the manager binds its window.
    BringDecoderOnline();
    VideoWallManager *manager = A::m_pVideoWallPage(*m_window)->WallManager();
    QSignalSpy scene(manager, &VideoWallManager::SignalGetScene);
    wall->QueryScene(kMatrix, 1);
    // The page asks for the scene of the wall it selects, too.
    QTRY_VERIFY_WITH_TIMEOUT(scene.count() >= 1, 10000);
    QCOMPARE(scene.at(0).at(1).value<qint64>(), qint64(kMatrix));
    const std::vector<WallWindowBinding> bindings = manager->Bindings();
    QCOMPARE(bindings.size(), std::size_t(1));
    QCOMPARE(bindings[0].strScreenId, QString("1-2"));
    QCOMPARE(QString::fromStdString(bindings[0].stuSource.strDevName), QString("Entrance"));
    QVERIFY(bindings[0].stuSource.strPassword.empty());
    wall->QueryCurrentSchemeName(kMatrix, 1);
    KeltoLogic::sim::WaitDelivered();
    QVERIFY(Sent(KeltoLogic::LOGIC_MODULE_VIDEOWALL, KeltoLogic::LOGIC_CODE_CURRENT_SCHEME, 0, kMatrix));
    QCOMPARE(KeltoLogic::sim::ReadDecoderState(kMatrix).walls.at(0).currentScheme, std::string("Evening"));
}

void TestBrisvaneVideoWall::aNewUserBindsAChannelAfterThePasswordPrompt()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TempProgramFolder &folder = *m_folder;
    const char *const password = "typed-wall-pw";
    std::mutex logMutex;
    QStringList log;
    vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) {
        std::lock_guard<std::mutex> lock(logMutex);
        log << QString::fromStdString(line.text);
    });
    StartWindow();
    Brisvane &w = *m_window;
    pagewindow::Rpc(w, pagewindow::Call("LoginUserInfo", { { "userName", "wall-user" }, { "password", "" } }));
    pagewindow::Rpc(w, pagewindow::Call("NotifySwitchMoudle", { { "menuPath", "/device/#/client/videoWall" } }));
    VideoWallWidget *wallPage = A::m_pVideoWallPage(w);
    QTRY_VERIFY_WITH_TIMEOUT(wallPage->isVisible(), 10000);
    pagewindow::Rpc(w,
        pagewindow::Call("DecoderInfo",
            { { "storeID", "HS-1" }, { "storeName", "Harbour Street" },
                { "InfoList",
                    QJsonArray { QJsonObject { { "id", "rec-shop" }, { "strName", "Shop matrix" },
                        { "ip", "127.0.0.61" }, { "port", 37777 }, { "devUser", "shop-operator" },
                        { "devPassword", "shop-secret" } } } } }));
    // The decoder comes online and the page shows its wall by itself.
    VideoWallOperateWidget *view = wallPage->Form().pTVWallOperateWnd;
    QTRY_VERIFY_WITH_TIMEOUT(wallPage->CurrentDevice() > 0 && view->GetScreenCount() == 1, 20000);
    const std::int64_t device = wallPage->CurrentDevice();
    QCOMPARE(wallPage->Form().btnVideoWall->toolTip(), QString("Shop wall"));

    // No password: the page is asked for one, and its answer resumes the binding, which opens
    // a window on the first free cell.
    const QJsonObject bind { { "deviceID", "CAM-0001" }, { "channelName", "Shop door" }, { "channelID", 1 },
        { "definitionMode", 1 }, { "Online", true } };
    int mark = EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified.length").toInt();
    pagewindow::Rpc(w, pagewindow::Call("BindVideotoVideoWall", bind));
    QTRY_COMPARE_WITH_TIMEOUT(pagewindow::Notices(w, mark, "OpenPasswordInputDlg").size(), 1, 10000);
    QCOMPARE(pagewindow::Notices(w, mark, "OpenPasswordInputDlg").first().value("params").toObject(),
        (QJsonObject { { "module", 5 } }));
    QVERIFY(KeltoLogic::sim::ReadDecoderState(device).walls.at(0).screens.at(0).windows.empty());
    pagewindow::Rpc(w,
        pagewindow::Call("PasswordInputFinished", { { "module", 5 }, { "password", password }, { "credential", "" } }));
    QTRY_COMPARE_WITH_TIMEOUT(
        KeltoLogic::sim::ReadDecoderState(device).walls.at(0).screens.at(0).windows.size(), std::size_t(1), 10000);
    const KeltoLogic::VideoWallRect_t cell
        = KeltoLogic::sim::ReadDecoderState(device).walls.at(0).screens.at(0).windows.at(0).window.stuRect;
    QCOMPARE(cell.iLeft, 0);
    QCOMPARE(cell.iTop, 0);
    QCOMPARE(cell.iRight, 4096);
    QCOMPARE(cell.iBottom, 4096);
    QTRY_COMPARE_WITH_TIMEOUT(view->GetWindowCount(0), 1, 10000);

    // With the window selected, the channel goes into it with its title.
    view->SelectScreen(0);
    view->SelectWindow(0, 0, true);
    mark = EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified.length").toInt();
    pagewindow::Rpc(w, pagewindow::Call("BindVideotoVideoWall", bind));
    QTRY_COMPARE_WITH_TIMEOUT(
        KeltoLogic::sim::ReadDecoderState(device).walls.at(0).screens.at(0).windows.at(0).window.stuSource.strDevName,
        std::string("Shop door"), 10000);
    const KeltoLogic::VideoWallSource_t bound
        = KeltoLogic::sim::ReadDecoderState(device).walls.at(0).screens.at(0).windows.at(0).window.stuSource;
    QCOMPARE(bound.strHost, std::string("127.0.0.1:9"));
    QCOMPARE(bound.iChannel, 1);
    QCOMPARE(bound.strDeviceId, std::string("CAM-0001"));
    QVERIFY(pagewindow::Notices(w, mark, "OpenPasswordInputDlg").isEmpty());
    QCOMPARE(view->NormalView()->Screen(0)->Window(0)->GetWindowText(), QString("Shop door\nChannel 1\nMain Stream"));
    // The local platform's decoder page shows what the decoder remembers.
    KeltoLogic::sim::FlushDecoderState();
    QVERIFY(QString::fromStdString(devplatform::DecoderPage(folder.filePath("Devices.json").toStdString()).Render())
                .contains("Shop door"));

    // The password stays in memory.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vbl::sim::SetLogCapture(nullptr);
    QVERIFY(folder.readFile("DecoderState.json").contains("\"Shop door\""));
    for (const char *file : { "DecoderState.json", "VideoWall.xml", "VideoWallPlan.xml" })
        QVERIFY2(!folder.readFile(file).contains(password), file);
    std::lock_guard<std::mutex> lock(logMutex);
    QVERIFY(!log.isEmpty());
    QVERIFY(log.filter(password).isEmpty());
}

QTEST_MAIN(TestBrisvaneVideoWall)
#include "test_brisvane_video_wall.moc"
