#include "BrisvaneTestAccess.h"
#include "LoopbackHttpServer.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "CommonModule/CHeartBeartService.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/Sim.h"
#include "KeltoLogic/Sim.h"
#include "Orlimb/Sim.h"
#include "PublicManager/WaitLoadWidget.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "vbl/CallJournal.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <thread>

using A = BrisvaneTestAccess;

namespace {

constexpr int kLoadTimeoutMs = 60000;

// The login page answers "ExitApp" with "CloseApp" once the test sets window.answerExit.
const char kLoginPageScript[] = R"(
window.answerExit = false;
(function hook() {
    if (!window.server) { setTimeout(hook, 10); return; }
    window.server.RPCNotify.connect(function (text) {
        if (window.answerExit && JSON.parse(text).method === 'ExitApp')
            window.rpc(JSON.stringify({method: 'CloseApp', id: 9, async: false, params: {}}));
    });
})();
)";

// The library calls made on the GUI thread: the main window's own (and its pages' observer
// registrations), without the media library's set-up, which runs on the start thread.
std::vector<std::string> LibraryJournal()
{
    std::vector<std::string> calls;
    for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal()) {
        const std::string &call = entry.call;
        const bool library = call.rfind("Fluxar::", 0) == 0 || call.rfind("Vantel::", 0) == 0
            || call.rfind("KeltoLogic::", 0) == 0 || call.rfind("Pkr::", 0) == 0;
        if (library && entry.thread == std::this_thread::get_id())
            calls.push_back(entry.ToString());
    }
    return calls;
}

int GuiThreadCalls(const std::string &call)
{
    int count = 0;
    for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal())
        count += entry.call == call && entry.thread == std::this_thread::get_id();
    return count;
}

// The logout lines the heartbeat service posted to the server.
int LogoutLines(const LoopbackHttpServer &server)
{
    int count = 0;
    for (const LoopbackHttpServer::Request &request : server.requests())
        count += request.body.contains("op=logout");
    return count;
}

// Journal texts reduced to their call names, the arguments only where they are text.
std::vector<std::string> WithoutPointers(const std::vector<std::string> &calls)
{
    std::vector<std::string> reduced;
    for (std::string call : calls) {
        const size_t at = call.find("(0x");
        if (at != std::string::npos)
            call = call.substr(0, at) + "(ptr" + call.substr(call.find_first_of(",)", at));
        reduced.push_back(call);
    }
    return reduced;
}

QStringList Texts(const std::vector<std::string> &calls)
{
    QStringList texts;
    for (const std::string &call : calls)
        texts << QString::fromStdString(call);
    return texts;
}

} // namespace

class TestBrisvaneLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowSizeRule_data();
    void windowSizeRule();
    void startsAndReleasesTheOutsideLibrariesInOrder();
    void closeConversationWithThePage();
    void edgesResizeTheWindow();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_loginPage;
    std::unique_ptr<ScriptedWebPage> m_dialogPage;
};

void TestBrisvaneLifecycle::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_loginPage.reset(new ScriptedWebPage(kLoginPageScript, "login"));
    m_dialogPage.reset(new ScriptedWebPage(QString(), "dialog"));
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + m_loginPage->url().toString().toUtf8() + "\nWebDlgUrl="
            + m_dialogPage->url().toString().toUtf8() + "\nAlarmUrl=" + m_dialogPage->url().toString().toUtf8()
            + "\n[Type]\nLanguage=en\nProgram=NimbrelLifecycleTest\n");
    QCoreApplication::setOrganizationName("NimbrelLifecycleTest");
    QCoreApplication::setApplicationName("NimbrelLifecycleTest");
    QCOMPARE(LocalConfig::Instance()->GetLoginUrl(), m_loginPage->url().toString());
    // No real box may ever wait for a click.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
}

void TestBrisvaneLifecycle::cleanup()
{
    Fluxar::sim::HoldInitApi(false);
    Pkr::sim::Reset();
    VogGUI::sim::ClearShownBoxes();
}

void TestBrisvaneLifecycle::windowSizeRule_data()
{
    QTest::addColumn<int>("availableWidth");
    QTest::addColumn<QSize>("size");
    QTest::newRow("small screen") << 1024 << QSize(900, 600);
    QTest::newRow("one below") << 1279 << QSize(900, 600);
    QTest::newRow("exactly 1280") << 1280 << QSize(1280, 800);
    QTest::newRow("large screen") << 2560 << QSize(1280, 800);
}

void TestBrisvaneLifecycle::windowSizeRule()
{
    QFETCH(int, availableWidth);
    QFETCH(QSize, size);
    QCOMPARE(Brisvane::WindowSizeFor(availableWidth), size);
}

void TestBrisvaneLifecycle::startsAndReleasesTheOutsideLibrariesInOrder()
{
    const std::string cwd = QDir::currentPath().toStdString();
    Fluxar::sim::HoldInitApi(true);
    vbl::sim::ClearJournal();

    // Released before the window goes, also when a check fails: its destructor waits for the start.
    struct ReleaseHold
    {
        ~ReleaseHold() { Fluxar::sim::HoldInitApi(false); }
    };
    std::unique_ptr<Brisvane> window;
    ReleaseHold releaseHold;
    window = std::make_unique<Brisvane>(nullptr, OnScreen(QRect(0, 0, 1279, 700)));
    Brisvane &w = *window;

    // A screen 1279 wide gives the small window, centred without the area's offset.
    QCOMPARE(w.size(), QSize(900, 600));
    QCOMPARE(w.minimumSize(), QSize(900, 600));
    QCOMPARE(w.pos(), QPoint(1279 / 2 - 450, 700 / 2 - 300));
    QCOMPARE(w.objectName(), QStringLiteral("BrisvaneClass"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);

    const std::vector<std::string> startOrder = {
        "Fluxar::IFluxar::GetInstance()",
        "Vantel::VantelFactory::SetConfigPath(\"" + cwd + "/VantelConfig\")",
        "Vantel::VantelFactory::CreateSDKEntity()",
        "Vantel::IVantelEntity::GetModule(1)",
        "Vantel::IVantelEntity::GetModule(7)",
        "Vantel::IVantelEntity::Start(0)",
        "KeltoLogic::KeltoLogic::Instance()",
        "KeltoLogic::KeltoLogic::SetDeviceMap(\"./Devices.json\")", // the media library's map, before Init
        "KeltoLogic::KeltoLogic::Init(ptr, \"default\")",
        "KeltoLogic::KeltoLogic::GetLogicMdl(1)",
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"DefaultGroup\", \"DefaultGroup\")",
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"DefaultRegion\", \"DefaultRegion\")",
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"Alarm in\", \"Alarm In\")",
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"Alarm out\", \"Alarm Out\")",
        "KeltoLogic::IOrganizationLogic::SetDefaultName(\"Door\", \"Door\")",
        "KeltoLogic::IOrganizationLogic::InitModule()",
        "KeltoLogic::KeltoLogic::GetLogicMdl(4)",
        "KeltoLogic::IVideoWallLogic::SetOrganizationLogic(ptr)",
        "KeltoLogic::IOrganizationLogic::LoadOrganization(\"" + cwd + "/Organization/Organization.xml\")",
        "KeltoLogic::IOrganizationLogic::AddObserver(ptr)", // the decoder page
        "KeltoLogic::IVideoWallLogic::AddObserver(ptr)", // then the video-wall page
        "KeltoLogic::IVideoWallLogic::AddObserver(ptr)", // and its live wall
        // and its wall manager, which observes both before it hands over the wall file and the
        // plan file of the program folder
        "KeltoLogic::IOrganizationLogic::AddObserver(ptr)",
        "KeltoLogic::IVideoWallLogic::AddObserver(ptr)",
        "KeltoLogic::IVideoWallLogic::LoadWallFile(\"" + cwd + "/VideoWall.xml\")",
        "KeltoLogic::IVideoWallLogic::SetPlanFile(\"" + cwd + "/VideoWallPlan.xml\")",
        // the page's watch on the organisation's load, and its tour manager
        "KeltoLogic::IOrganizationLogic::AddObserver(ptr)",
        "KeltoLogic::IVideoWallLogic::AddObserver(ptr)",
        "Pkr::COrlimbInstance::COrlimbInstance()",
        "Pkr::COrlimbInstance::GetOrlimbInstance()",
        "Pkr::IOrlimbComponent::Init(ptr)",
    };
    QCOMPARE(Texts(WithoutPointers(LibraryJournal())), Texts(startOrder));
    QVERIFY(A::m_pOrlimbInstance(w) && A::m_pOrlimbComponent(w));

    // Until the media library reports, no page is loaded; a second start changes nothing.
    QVERIFY(A::m_pFluxarThread(w));
    QTRY_VERIFY(Fluxar::sim::InitApiWaiting());
    FluxarThread *thread = A::m_pFluxarThread(w);
    w.StartFluxar();
    QCOMPARE(A::m_pFluxarThread(w), thread);
    QCOMPARE(GuiThreadCalls("Fluxar::IFluxar::GetInstance"), 1);
    QVERIFY(A::m_pBrowser(w)->url().isEmpty());
    QVERIFY(!A::m_pWaitLoading(w));

    QSignalSpy loaded(A::m_pBrowser(w), &QWebEngineView::loadFinished);
    Fluxar::sim::HoldInitApi(false);
    QTRY_VERIFY(!A::m_pFluxarThread(w));
    // The report is taken once: the library is asked for again once, the login page loads.
    QCOMPARE(GuiThreadCalls("Fluxar::IFluxar::GetInstance"), 2);
    QVERIFY(A::m_pWaitLoading(w));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kLoadTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(A::m_pBrowser(w)->url(), m_loginPage->url(), kLoadTimeoutMs);
    QVERIFY(WaitForJavaScript(A::m_pBrowser(w)->page(), "window.channelReady === true", kLoadTimeoutMs));
    QTRY_VERIFY(!A::m_bLoadingPending(w));
    QVERIFY(A::m_pWaitLoading(w)->isHidden());
    QCOMPARE(GuiThreadCalls("Fluxar::IFluxar::GetInstance"), 2);

    // Files left in the backup folder go with the window; its folders stay.
    m_folder->writeFile("OrganizationBackup/Organization.xml", "<org/>");
    m_folder->writeFile("OrganizationBackup/2024/old.xml", "<org/>");
    m_folder->writeFile("OrganizationBackup/2024/deep/.hidden", "x");

    vbl::sim::ClearJournal();
    window.reset();

    const std::vector<std::string> releaseOrder = {
        "Fluxar::IFluxar::UnitDeviceControl()", // the two PTZ docks, before the library goes
        "Fluxar::IFluxar::UnitDeviceControl()",
        "Fluxar::IFluxar::UnitDownload()", // the download centre's recording downloads
        "Fluxar::IFluxar::UnitApi()",
        "Fluxar::IFluxar::ReleaseInstance()",
        "KeltoLogic::IOrganizationLogic::RemoveObserver(ptr)", // the video-wall page's load watch
        "KeltoLogic::IVideoWallLogic::RemoveObserver(ptr)", // the video-wall page
        "KeltoLogic::IVideoWallLogic::RemoveObserver(ptr)", // its tour manager
        "KeltoLogic::IVideoWallLogic::RemoveObserver(ptr)", // its live wall
        "KeltoLogic::IOrganizationLogic::RemoveObserver(ptr)", // its wall manager
        "KeltoLogic::IVideoWallLogic::RemoveObserver(ptr)",
        "KeltoLogic::IOrganizationLogic::RemoveObserver(ptr)", // the decoder page
        "Pkr::COrlimbInstance::~COrlimbInstance()",
        "Vantel::IVantelEntity::Stop()",
        "KeltoLogic::KeltoLogic::Instance()",
        "KeltoLogic::KeltoLogic::UnInit()",
        "KeltoLogic::KeltoLogic::UnInstance()",
        "Vantel::VantelFactory::ReleaseSDKEntity(ptr)",
    };
    QCOMPARE(Texts(WithoutPointers(LibraryJournal())), Texts(releaseOrder));
    // Nothing reached the logic library once it was released.
    QCOMPARE(vbl::sim::CallCount(KeltoLogic::sim::kRefusedAfterUnInstance), std::size_t(0));

    QVERIFY(QFileInfo(m_folder->filePath("OrganizationBackup/2024/deep")).isDir());
    QDirIterator files(
        m_folder->filePath("OrganizationBackup"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
}

void TestBrisvaneLifecycle::closeConversationWithThePage()
{
    QList<int> exitCodes;
    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000));
    collaborators.exitEventLoop = [&exitCodes](int code) { exitCodes << code; };
    // Without the client-initialisation component the window runs on, the component's pointers null.
    Pkr::sim::SetComponentAvailable(false);
    vbl::sim::ClearJournal();
    Brisvane w(nullptr, collaborators);
    QCOMPARE(w.size(), QSize(1280, 800));
    QVERIFY(!A::m_pOrlimbInstance(w));
    QVERIFY(!A::m_pOrlimbComponent(w));
    QCOMPARE(vbl::sim::CallCount("Pkr::IOrlimbComponent::Init"), size_t(0));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWebEnginePage *page = A::m_pBrowser(w)->page();
    QTRY_COMPARE_WITH_TIMEOUT(A::m_pBrowser(w)->url(), m_loginPage->url(), kLoadTimeoutMs);
    QVERIFY(WaitForJavaScript(page, "window.channelReady === true", kLoadTimeoutMs));

    // The heartbeat service reports to a loopback server.
    LoopbackHttpServer server;
    server.route("/heartbeat/upload", { 200, R"({"code":0})" });
    m_folder->writeFile("heartbeat.ini", "[HeartBeatUrl]\nUrl=" + server.url("/heartbeat/upload").toUtf8() + "\n");
    LocalConfig heartbeatConfig(m_folder->filePath("heartbeat.ini"));
    auto *heartbeat = new CHeartBeartService(heartbeatConfig, &w);
    heartbeat->Start(7, QStringLiteral("user-1"), QStringLiteral("token-1"));
    A::m_pHeartBeat(w) = heartbeat;

    // Logged out: the window closes at once, without a question or a logout line.
    QVERIFY(w.close());
    QVERIFY(VogGUI::sim::ShownBoxes().isEmpty());
    QCOMPARE(heartbeat->PendingReports(), 0);
    QCOMPARE(server.requestCount(), 0);
    QVERIFY(!A::m_pCloseTimer(w));
    w.show();

    // Logged in through the page.
    EvaluateJavaScript(page, R"(window.rpc(JSON.stringify({method: 'NotifyLoginSucc', id: 1, async: false,
                                   params: {userName: 'u'}})))");
    QTRY_VERIFY(A::m_bLoggedIn(w));
    // A playback view, so that its split count is saved on exit.
    w.SwitchModule(QStringLiteral("/basic/#/client/videoPlayBack"));
    QVERIFY(A::m_pRecordManager(w));

    // Anything but the confirm button leaves the window open and tells nobody.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    QVERIFY(!w.close());
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    const VogGUI::sim::ShownBox box = VogGUI::sim::ShownBoxes().first();
    QCOMPARE(box.title, QStringLiteral("Notice"));
    QCOMPARE(box.text, QStringLiteral("are you sure to exit application?"));
    QCOMPARE(box.buttons, 1024 | 8192);
    QVERIFY(w.isVisible());
    QCOMPARE(LogoutLines(server), 0);
    QVERIFY(!A::m_pCloseTimer(w));
    QVERIFY(!EvaluateJavaScript(page, "window.notified.some(t => JSON.parse(t).method === 'ExitApp')").toBool());

    // Confirmed while the page stays silent: "ExitApp" goes out, the logout line is posted, and
    // 1500 ms later the event loop is ended.
    VideoWndSplitConfig split = UserSettings::Instance()->GetVideoWndSplit();
    split.videoMonitor = 9;
    UserSettings::Instance()->SetVideoWndSplit(split);
    const int exitId = A::NextEnvelopeId(w);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(A::m_pCloseTimer(w));
    QVERIFY(A::m_pCloseTimer(w)->isActive());
    QVERIFY(A::m_pCloseTimer(w)->isSingleShot());
    QCOMPARE(A::m_pCloseTimer(w)->interval(), 1500);
    QCOMPARE(UserSettings::Instance()->GetVideoWndSplit().videoMonitor, A::m_pRecordManager(w)->GetSplitModule() + 1);
    QTRY_COMPARE(LogoutLines(server), 1);
    const QString findExit = "window.notified.filter(t => JSON.parse(t).method === 'ExitApp')";
    QVERIFY(WaitForJavaScript(page, findExit + ".length === 1"));
    const QJsonObject exitApp
        = QJsonDocument::fromJson(EvaluateJavaScript(page, findExit + "[0]").toString().toUtf8()).object();
    QCOMPARE(exitApp.value("method").toString(), QStringLiteral("ExitApp"));
    QCOMPARE(exitApp.value("id").toInt(), exitId);
    QCOMPARE(exitApp.value("async").toBool(), true);
    QCOMPARE(exitApp.value("params").toObject(), QJsonObject());

    QTRY_COMPARE_WITH_TIMEOUT(exitCodes, QList<int> { 0 }, 20000);
    QVERIFY(elapsed.elapsed() >= 1000);
    QVERIFY(w.isVisible());

    // Confirmed while the page answers: "CloseApp" closes the window at once, without a second
    // question, and the fallback timer is stopped.
    QVERIFY(EvaluateJavaScript(page, "window.answerExit = true").toBool());
    VogGUI::sim::ClearShownBoxes();
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    QVERIFY(!w.close());
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QVERIFY(A::m_bExitConfirmed(w));
    QVERIFY(!A::m_bLoggedIn(w));
    QVERIFY(!A::m_pCloseTimer(w)->isActive());
    QTRY_COMPARE(LogoutLines(server), 2);

    // The system asks the client to end: the exit steps run without a question.
    w.show();
    EvaluateJavaScript(page, R"(window.rpc(JSON.stringify({method: 'NotifyLoginSucc', id: 2, async: false,
                                   params: {userName: 'u'}})))");
    QTRY_VERIFY(A::m_bLoggedIn(w));
    VogGUI::sim::ClearShownBoxes();
    w.CloseOnSystemRequest();
    QVERIFY(VogGUI::sim::ShownBoxes().isEmpty());
    QTRY_VERIFY(!w.isVisible());
    QTRY_COMPARE(LogoutLines(server), 3);
}

void TestBrisvaneLifecycle::edgesResizeTheWindow()
{
    Brisvane w(nullptr, OnScreen(QRect(0, 0, 1280, 1000)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow *window = w.windowHandle();
    const QRect start = w.geometry();
    QCOMPARE(start.size(), QSize(1280, 800));
    // It may shrink below its starting size, down to the small-screen size.
    QCOMPARE(w.minimumSize(), QSize(900, 600));

    // The strip along the edges belongs to the window itself, not to the title bar or the page.
    for (const QPoint &edge : { QPoint(1, 400), QPoint(1278, 400), QPoint(640, 1), QPoint(640, 798) })
        QVERIFY2(!w.childAt(edge), qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
    // Inside it, the title bar and the page are where they were: the title bar runs the full width.
    QCOMPARE(A::m_pTopToolbar(w)->width(), w.contentsRect().width());

    // The right edge, dragged 100 px outward, widens the window; the left side stays. The X
    // server is the whole test run's: other programs' windows come and go under its pointer and
    // tell this one, at any moment, that the pointer left it, which takes the edge's cursor
    // away. Each try comes to the edge again from inside (a move to where the pointer is already
    // is no move).
    const auto hoverRightEdge = [&] {
        QTest::mouseMove(window, QPoint(640, 400));
        QTest::mouseMove(window, QPoint(1278, 400));
        return w.cursor().shape();
    };
    QTRY_COMPARE(hoverRightEdge(), Qt::SizeHorCursor);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(1278, 400));
    QTest::mouseMove(window, QPoint(1378, 400));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(1378, 400));
    QTRY_COMPARE(w.geometry(), QRect(start.topLeft(), QSize(1379, 800)));
    QCOMPARE(A::m_pTopToolbar(w)->width(), w.contentsRect().width());

    // The bottom-left corner, dragged inward, shrinks both ways down to the least size; the
    // step past it keeps the edge where it was.
    const QRect wide = w.geometry();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(1, 798));
    QTest::mouseMove(window, QPoint(301, 698));
    QTRY_COMPARE(w.geometry(), QRect(wide.left() + 301, wide.top(), 1078, 699));
    QTest::mouseMove(window, QPoint(600, 698 - 300));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(600, 398));
    QCOMPARE(w.geometry(), QRect(wide.left() + 301, wide.top(), 1078, 699));
}

QTEST_MAIN(TestBrisvaneLifecycle)
#include "test_brisvane_lifecycle.moc"
