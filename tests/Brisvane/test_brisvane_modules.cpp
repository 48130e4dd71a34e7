/*
 * Checks how the main window creates, wires, shows and places its module objects.
 * BrisvaneTestAccess opens the window's members to the tests, which drive it through its create
 * calls, route switches, emitted signals and the RPC calls a page would send, then read back
 * pointers, geometry and visibility. initTestCase has to run first, because it writes the
 * configuration and starts the local page that each window is built against; both then stay alive
 * for the whole run. Each test builds its own window through NewWindow, so modules made in one
 * test do not carry over to the next.
 */
#include "BrisvaneTestAccess.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "CommonModule/LocalConfig.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/QDownloadCenter.h"
#include "PublicManager/QMaskWidget.h"
#include "PublicManager/QWebDlg.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

// Sends a call straight into the RPC handler, with a null first argument. Malformed JSON does not
// fail here: fromJson gives a null document and object() an empty object, so a typo in a literal
// would reach the handler as a call without a method.
void Dispatch(Brisvane &window, const char *json)
{
    QJsonObject call = QJsonDocument::fromJson(json).object();
    window.RPCCallHandler(nullptr, call);
}

// The module widgets on show, by short name.
QStringList VisibleModules(Brisvane &w)
{
    QStringList visible;
    // Names are appended in the fixed order of the calls below, so expected lists must follow that
    // order: the playback route gives recordBackPtz before record.
    const auto note = [&visible](const char *name, bool shown) {
        if (shown)
            visible << QLatin1String(name);
    };
    // Members tested for null first may not have been made yet. The PTZ panels, download centre
    // and two TV pages are read without that test because they exist from construction. For the
    // widgets, isVisible() also needs visible ancestors, so the window itself must be on show.
    note("inspection", A::m_pInspectShopManager(w) && !A::m_pInspectShopManager(w)->IsVideoWndHidden());
    note("logistics", A::m_pLogisticsTraceManager(w) && !A::m_pLogisticsTraceManager(w)->IsHidden());
    note("videoTrace", A::m_pVideoTraceManager(w) && !A::m_pVideoTraceManager(w)->IsHidden());
    note("videoShopPtz", A::m_pVideoShopPtz(w)->isVisible());
    note("recordBackPtz", A::m_pRecordBackPtz(w)->isVisible());
    note("record", A::m_pRecordManager(w) && A::m_pRecordManager(w)->isVisible());
    note("realVideo", A::m_pRealVideoManager(w) && A::m_pRealVideoManager(w)->isVisible());
    note("download", A::m_pDownloadCenter(w)->isVisible());
    note("face", A::m_pFaceManager(w) && A::m_pFaceManager(w)->isVisible());
    note("wall", A::m_pVideoWallPage(w)->isVisible());
    note("decoder", A::m_pDecoderPage(w)->isVisible());
    note("kessor", A::m_pKessorManager(w) && A::m_pKessorManager(w)->isVisible());
    note("door", A::m_pRemoteDoorPreview(w) && A::m_pRemoteDoorPreview(w)->isVisible());
    note("fish", A::m_pFishWnd(w) && A::m_pFishWnd(w)->isVisible());
    return visible;
}

QRect Rect(int x, int y, int width, int height) { return QRect(x, y, width, height); }

} // namespace

// The main window's module objects: made on first need with their wiring, switched by route and
// placed by the page.
class TestBrisvaneModules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests, and a failed check in it stops them from running.
    void initTestCase();

    void modulesAreMadeOnceWithTheirWiring();
    void switchingShowsOnlyTheRoutesModule();
    void pageRectanglesPlaceTheViews();
    void ptzAndFishPanelsFollowTheirShowType();

private:
    // Returns null if the window never gets exposed, so callers must check the result before using
    // it.
    std::unique_ptr<Brisvane> NewWindow();

    // Held as members so that the configuration folder and the page outlive each window, which is
    // local to its test.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
};

void TestBrisvaneModules::initTestCase()
{
    // The configuration must be on disk before LocalConfig is first used. The page comes before
    // the file because its URL is written into it.
    m_folder.reset(new TempProgramFolder);
    m_page.reset(new ScriptedWebPage(QString(), "page"));
    const QByteArray url = m_page->url().toString().toUtf8();
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nLoginUrl=" + url + "\nWebDlgUrl=" + url + "\nAlarmUrl=" + url
            + "\nPlatformUrl=http://127.0.0.1:9\n"
              "[Type]\nLanguage=en\nProgram=NimbrelModulesTest\n");
    QCoreApplication::setOrganizationName("NimbrelModulesTest");
    QCoreApplication::setApplicationName("NimbrelModulesTest");
    // Proves that the settings come from the file just written; otherwise the windows would load
    // some other page.
    QCOMPARE(LocalConfig::Instance()->GetLoginUrl(), m_page->url().toString());
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
}

std::unique_ptr<Brisvane> TestBrisvaneModules::NewWindow()
{
    // The size given here is only a starting point. Expected geometry is worked out from
    // contentsRect() of the real window, not from 1280 by 1000.
    auto window = std::make_unique<Brisvane>(nullptr, OnScreen(QRect(0, 0, 1280, 1000)));
    window->show();
    // QVERIFY cannot be used in a function that returns a value, because it leaves with a plain
    // return. The failure is passed on as null and each test verifies the pointer.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Follows one window from construction through logged-out and logged-in creation. The order
// matters: the null checks must come before any create call, and the record manager must be made
// before the tokens are set.
void TestBrisvaneModules::modulesAreMadeOnceWithTheirWiring()
{
    std::unique_ptr<Brisvane> window = NewWindow();
    QVERIFY(window);
    Brisvane &w = *window;
    QWidget *central = A::m_pCentralWidget(w);
    CBrowser *page = A::m_pBrowser(w);

    // Made at construction: the pages, the download centre, the two PTZ panels, the message dialog.
    QCOMPARE(A::m_pDecoderPage(w)->parentWidget(), central);
    QCOMPARE(A::m_pVideoWallPage(w)->parentWidget(), central);
    QVERIFY(A::m_pDecoderPage(w)->isHidden() && A::m_pVideoWallPage(w)->isHidden());
    QCOMPARE(A::m_pVideoWallPage(w)->WallLogic(), A::m_pWallLogic(w));
    QCOMPARE(A::m_pVideoWallPage(w)->OrganizationLogic(), A::m_pOrgLogic(w));
    QCOMPARE(A::m_pDownloadCenter(w)->MediaLibrary(), A::m_pFluxar(w));
    QVERIFY(A::m_pDownloadCenter(w)->isHidden());
    QCOMPARE(A::m_pVideoShopPtz(w)->GetModuleName(), QStringLiteral("videoShop"));
    QCOMPARE(A::m_pRecordBackPtz(w)->GetModuleName(), QStringLiteral("recordBack"));
    QVERIFY(A::m_pMessageWebDlg(w));
    QVERIFY(A::m_pMessageWebDlg(w)->isHidden());
    // The casts give the list one element type, so a single loop can check unrelated classes. None
    // of these objects may exist right after construction.
    for (QObject *module :
        { static_cast<QObject *>(A::m_pInspectShopManager(w)), static_cast<QObject *>(A::m_pRecordManager(w)),
            static_cast<QObject *>(A::m_pRealVideoManager(w)), static_cast<QObject *>(A::m_pFaceManager(w)),
            static_cast<QObject *>(A::m_pKessorManager(w)), static_cast<QObject *>(A::m_pRemoteDoorPreview(w)),
            static_cast<QObject *>(A::m_pCarDetailDlg(w)), static_cast<QObject *>(A::m_pLogisticsTraceManager(w)),
            static_cast<QObject *>(A::m_pVideoTraceManager(w)) })
        QVERIFY(!module);

    // Calls that only reach existing objects make none.
    Dispatch(w, R"({"method":"StartLocalRecord","id":1,"async":false,"params":{}})");
    Dispatch(w, R"({"method":"SetWndRect","id":1,"async":false,"params":{"module":0,"left":1,"right":9}})");
    // The rectangle call above names module 0, the inspection view, but its route is not current,
    // so nothing is made.
    QVERIFY(!A::m_pInspectShopManager(w));

    // Logged out: a view gets no tokens.
    w.CreateRecordManager();
    RecordManager *record = A::m_pRecordManager(w);
    QVERIFY(record);
    QCOMPARE(record->parentWidget(), central);
    QCOMPARE(record->Browser(), page);
    QCOMPARE(record->GetModuleType(), 1);
    QCOMPARE(record->GetMenuModule(), 1);
    QCOMPARE(record->MediaLibrary(), A::m_pFluxar(w));
    QCOMPARE(record->GetCreatedPaneCount(), 64);
    // A new view waits outside the central widget with an empty size until a page rectangle places
    // it.
    QCOMPARE(record->WndGeometry(), Rect(-200, -200, 0, 0));
    QVERIFY(record->isHidden());
    QVERIFY(record->GetToken().isEmpty() && record->GetZylToken().isEmpty());
    // Creating the record manager also binds the playback PTZ panel to it.
    QCOMPARE(A::m_pRecordBackPtz(w)->GetVideoManager(), static_cast<VideoManager *>(record));
    // A repeated call must keep the existing object, since the panel and the signal connections
    // already refer to it.
    w.CreateRecordManager();
    QCOMPARE(A::m_pRecordManager(w), record);

    // The playback view hands over to the tour view and back.
    emit record->sgnRecordConverToCircle();
    // The signal is handled during the emit, so the tour view already exists here without running
    // the event loop.
    RealVideoManager *realVideo = A::m_pRealVideoManager(w);
    QVERIFY(realVideo);
    QCOMPARE(realVideo->parentWidget(), central);
    QCOMPARE(realVideo->Browser(), page);
    QCOMPARE(realVideo->GetCreatedPaneCount(), 64);
    QVERIFY(record->isHidden() && realVideo->isVisible());
    // Both views report menu module 10 while the tour is on show. Going back sets the playback
    // view to 1 again.
    QCOMPARE(record->GetMenuModule(), 10);
    QCOMPARE(realVideo->GetMenuModule(), 10);
    emit realVideo->sgnCircleConverToRecord();
    QVERIFY(record->isVisible() && realVideo->isHidden());
    QCOMPARE(record->GetMenuModule(), 1);

    // Download requests of a view reach the download centre.
    QSignalSpy downloads(A::m_pDownloadCenter(w), &QDownloadCenter::sgnAddDownloadTask);
    // The spies watch the download centre's own signals, so they count what arrives there and not
    // what was emitted by the view or the window.
    QSignalSpy pictures(A::m_pDownloadCenter(w), &QDownloadCenter::sgnAddPicDownloadTask);
    emit record->sgnAddDownloadTask(DownloadInfo());
    emit w.sgnAddPicDownloadTask(DownloadPicInfo());
    // CreateRecordManager ran twice above, so a count of one also shows that its connection was
    // not doubled.
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(pictures.size(), 1);

    // Logged in: every view made from now on gets both tokens at once.
    A::m_bTokenReady(w) = true;
    A::m_strToken(w) = QStringLiteral("platform-token");
    A::m_strZylToken(w) = QStringLiteral("cloud-token");

    w.CreateKessorManager();
    QCOMPARE(A::m_pKessorManager(w)->parentWidget(), central);
    QCOMPARE(A::m_pKessorManager(w)->Browser(), page);
    QCOMPARE(A::m_pKessorManager(w)->GetUserZylToken(), QStringLiteral("cloud-token"));
    QCOMPARE(A::m_pKessorManager(w)->GetCreatedPaneCount(), 64);

    w.CreateFaceManager();
    QCOMPARE(A::m_pFaceManager(w)->parentWidget(), central);
    QCOMPARE(A::m_pFaceManager(w)->GetModuleType(), 4);
    QCOMPARE(A::m_pFaceManager(w)->MediaLibrary(), A::m_pFluxar(w));

    w.CreateRemoteDoorPreview();
    QCOMPARE(A::m_pRemoteDoorPreview(w)->parentWidget(), central);
    QCOMPARE(A::m_pRemoteDoorPreview(w)->GetToken(), QStringLiteral("platform-token"));
    QCOMPARE(A::m_pRemoteDoorPreview(w)->GetZylToken(), QStringLiteral("cloud-token"));
    QVERIFY(A::m_pRemoteDoorPreview(w)->isHidden());

    w.CreateCarDetailDlg();
    QCOMPARE(A::m_pCarDetailDlg(w)->parent(), &w);
    QCOMPARE(A::m_pCarDetailDlg(w)->Browser(), page);
    QCOMPARE(A::m_pCarDetailDlg(w)->GetToken(), QStringLiteral("platform-token"));
    QCOMPARE(A::m_pCarDetailDlg(w)->GetZylToken(), QStringLiteral("cloud-token"));

    w.CreateLogisticsTraceManager();
    w.CreateVideoTraceManager();
    // The two traces are separate objects of one class, so one loop checks both. The inequality
    // after it catches both members pointing at the same object.
    for (LogisticsInfoTracingManager *trace : { A::m_pLogisticsTraceManager(w), A::m_pVideoTraceManager(w) }) {
        QVERIFY(trace);
        QCOMPARE(trace->parent(), &w);
        QCOMPARE(trace->GetZylToken(), QStringLiteral("cloud-token"));
        QVERIFY(trace->IsHidden());
    }
    QVERIFY(A::m_pLogisticsTraceManager(w) != A::m_pVideoTraceManager(w));

    w.CreateDeviceConfigure();
    QCOMPARE(A::m_pDeviceConfigure(w)->parent(), &w);
    QCOMPARE(A::m_pDeviceConfigure(w)->MediaLibrary(), A::m_pFluxar(w));

    w.CreateInspectShopManager();
    CVideoInspectShopManager *inspection = A::m_pInspectShopManager(w);
    QVERIFY(inspection);
    QCOMPARE(inspection->parent(), &w);
    QVERIFY(inspection->IsVideoWndHidden());
    // The inspection's record view is a child of the window itself, unlike the views above that
    // live in the central widget.
    QCOMPARE(inspection->GetRecordManager()->parentWidget(), &w);
    QCOMPARE(A::m_pVideoShopPtz(w)->GetVideoManager(), inspection->GetVideoManager());
    QFishWnd *fish = A::m_pFishWnd(w);
    QVERIFY(fish);
    QCOMPARE(fish->parentWidget(), central);
    // Collapsed, the fish-eye panel is 30 high and its lower edge is 30 above the bottom: with a
    // contents height of 1000 it starts at 940 and ends at 970.
    QCOMPARE(fish->geometry(), Rect(0, w.contentsRect().height() - 60, 205, 30));
    QVERIFY(fish->isHidden());
    // A second creation binds the panel again and makes nothing new.
    A::m_pVideoShopPtz(w)->SetVideoManager(nullptr);
    // The binding was cleared just before, so the last check below can pass only if this call sets
    // it again.
    w.CreateInspectShopManager();
    QCOMPARE(A::m_pInspectShopManager(w), inspection);
    QCOMPARE(A::m_pFishWnd(w), fish);
    QCOMPARE(A::m_pVideoShopPtz(w)->GetVideoManager(), inspection->GetVideoManager());

    // The grey cover follows the views' requests.
    emit inspection->sgnShowMaskWidget(true);
    QVERIFY(A::m_pMaskWidget(w) && A::m_pMaskWidget(w)->isVisible());
    // geometry() of a top-level window is in screen coordinates, so the cover lies exactly over
    // the window.
    QCOMPARE(A::m_pMaskWidget(w)->geometry(), w.geometry());
    // A different view takes the cover away: there is one cover for the window, shared by the
    // views, and here the latest request decides.
    emit A::m_pLogisticsTraceManager(w)->sgnShowMaskWidget(false);
    QVERIFY(A::m_pMaskWidget(w)->isHidden());

    // The alarm linkage dialog: its size limit from the screen, the platform token, the ball.
    A::Alarms(w)->CreateAlarmLinkDlg();
    QAlarmLinkDlg *alarm = A::m_pAlarmLinkDlg(w);
    QVERIFY(alarm);
    QCOMPARE(alarm->parent(), &w);
    QCOMPARE(alarm->MaxSize(), QSize(1280, 800));
    QCOMPARE(alarm->MainPage(), page);
    QCOMPARE(alarm->MediaLibrary(), A::m_pFluxar(w));
    QCOMPARE(alarm->GetToken(), QStringLiteral("platform-token"));
    // 744 wide unless its list, bar and event panel need more in the fonts it is shown in.
    QCOMPARE(alarm->size(), QSize(qMax(744, alarm->minimumWidth()), 436));
    QCOMPARE(A::m_pAlarmBall(w), CAlarmSuspendDlg::GetInstance());

    // The door preview reports it closed itself: it hides.
    A::m_pRemoteDoorPreview(w)->show();
    emit A::m_pRemoteDoorPreview(w)->sgnCloseRemoteDoorPreview();
    QVERIFY(A::m_pRemoteDoorPreview(w)->isHidden());
}

// Walks one window through a series of routes and compares the whole list of visible modules after
// most switches, so a module left on show by the previous route fails the test as well as a
// missing one.
void TestBrisvaneModules::switchingShowsOnlyTheRoutesModule()
{
    std::unique_ptr<Brisvane> window = NewWindow();
    QVERIFY(window);
    Brisvane &w = *window;
    // The area right of the first 206 pixels and below the top 60. Contents of 1280 by 1000 would
    // leave 1074 by 940.
    const QRect pageArea(206, 60, w.contentsRect().width() - 206, w.contentsRect().height() - 60);

    // The playback route builds both of its views the first time and shows them once the page
    // opens video; then the playback view comes with its PTZ panel.
    w.SwitchModule("/basic/#/client/videoPlayBack");
    QVERIFY(A::m_pRecordManager(w) && A::m_pRealVideoManager(w));
    QCOMPARE(VisibleModules(w), QStringList());
    // The first switch only made the views; the second switch to the same route finds them and
    // shows one. The face, kessor and inspection routes below are checked with the same two steps.
    w.SwitchModule("/basic/#/client/videoPlayBack");
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    // Lists with one name do not need them.
    QCOMPARE(VisibleModules(w), (QStringList { "recordBackPtz", "record" }));

    // After a change to the tour, the route shows the tour view.
    w.OnRecordConverToCircle();
    // Leaves the playback route and returns to it, to show that the change to the tour outlasts a
    // visit elsewhere.
    w.SwitchModule("/#/client/noPage");
    QCOMPARE(VisibleModules(w), QStringList { "download" });
    w.SwitchModule("/basic/#/client/videoPlayBack");
    // The tour view comes without the playback PTZ panel.
    QCOMPARE(VisibleModules(w), QStringList { "realVideo" });

    w.SwitchModule("/face/#/client/realTimeCompare");
    QVERIFY(A::m_pFaceManager(w));
    QCOMPARE(VisibleModules(w), QStringList());
    w.SwitchModule("/face/#/client/realTimeCompare");
    QCOMPARE(VisibleModules(w), QStringList { "face" });

    w.SwitchModule("/device/#/client/videoWall");
    // The wall and decoder pages exist from construction, so a single switch shows them.
    QCOMPARE(VisibleModules(w), QStringList { "wall" });
    QCOMPARE(A::m_pVideoWallPage(w)->geometry(), pageArea);
    w.SwitchModule("/device/#/client/decompilerManage");
    QCOMPARE(VisibleModules(w), QStringList { "decoder" });
    QCOMPARE(A::m_pDecoderPage(w)->geometry(), pageArea);

    w.SwitchModule("/passengerFlow/#/client/flowReport/flowOverView");
    QCOMPARE(VisibleModules(w), QStringList());
    // Dropping onto the browser is turned on by this route and off again by the next one. Neither
    // route shows a module.
    QVERIFY(A::m_pBrowser(w)->IsDropEnabled());
    w.SwitchModule("/some/#/client/page");
    QCOMPARE(VisibleModules(w), QStringList());
    QVERIFY(!A::m_pBrowser(w)->IsDropEnabled());

    w.SwitchModule("/device/#/client/cashRegister");
    QVERIFY(A::m_pKessorManager(w));
    QCOMPARE(VisibleModules(w), QStringList());
    w.SwitchModule("/device/#/client/cashRegister");
    QCOMPARE(VisibleModules(w), QStringList { "kessor" });

    w.SwitchModule("/evaluation/#/client/videoShop");
    QVERIFY(A::m_pInspectShopManager(w));
    QCOMPARE(VisibleModules(w), QStringList());
    w.SwitchModule("/evaluation/#/client/videoShop");
    QCOMPARE(VisibleModules(w), (QStringList { "inspection", "videoShopPtz" }));

    w.SwitchModule("/device/#/client/logisticsTrace");
    QVERIFY(A::m_pLogisticsTraceManager(w));
    w.SwitchModule("/device/#/client/videoTrace");
    QVERIFY(A::m_pVideoTraceManager(w));
    // Each trace route was switched to only once, so its manager is made but not yet shown. The
    // inspection view and its PTZ panel have also gone with their route.
    QCOMPARE(VisibleModules(w), QStringList());

    // The door preview is made on its route's first switch and shown at each one, active.
    w.SwitchModule("/community/#/client/accessControl");
    QVERIFY(A::m_pRemoteDoorPreview(w));
    QCOMPARE(VisibleModules(w), QStringList { "door" });
    w.SwitchModule("/face/#/client/realTimeCompare");
    // The face view was made earlier in this test, so one switch is enough now, and leaving the
    // door route hides the door preview.
    QCOMPARE(VisibleModules(w), QStringList { "face" });
    w.SwitchModule("/community/#/client/accessControl");
    QCOMPARE(VisibleModules(w), QStringList { "door" });
}

// Checks how the rectangle of a SetWndRect call becomes the geometry of each view, and which views
// it also makes and shows. The same rectangle is sent each time, so differences come from the
// module number, the current route and the download centre.
void TestBrisvaneModules::pageRectanglesPlaceTheViews()
{
    std::unique_ptr<Brisvane> window = NewWindow();
    QVERIFY(window);
    Brisvane &w = *window;
    // The views live in the central widget, inside the window's resize strip.
    const int W = w.contentsRect().width();
    const int H = w.contentsRect().height();
    // The page sends edges, not a size: left 10 to right 510 is 500 wide, and top 20 to bottom 420
    // is 400 high. The window adds 60 to the top, so views that take the full rectangle end up at
    // (10, 80, 500, 400).
    const auto rect = [&w](int module) {
        QJsonObject call { { "method", "SetWndRect" }, { "id", 1 }, { "async", false },
            { "params",
                QJsonObject {
                    { "left", 10 }, { "top", 20 }, { "right", 510 }, { "bottom", 420 }, { "module", module } } } };
        w.RPCCallHandler(nullptr, call);
    };

    rect(6);
    // The TV pages take only their corner from the rectangle. Their size comes from the window:
    // contents of 1280 by 1000 would give 1270 by 940.
    QCOMPARE(A::m_pDecoderPage(w)->geometry(), Rect(10, 80, W - 10, H - 60));
    rect(5);
    QCOMPARE(A::m_pVideoWallPage(w)->geometry(), Rect(10, 80, W - 10, H - 60));

    // The playback view is placed only while its route is current.
    rect(1);
    QVERIFY(!A::m_pRecordManager(w));
    // The route is written directly because SwitchModule would make the views itself. This way the
    // rectangle call alone has to make, place and show them.
    A::m_strCurrentMenuPath(w) = QStringLiteral("/basic/#/client/videoPlayBack");
    rect(1);
    QCOMPARE(A::m_pRecordManager(w)->WndGeometry(), Rect(10, 80, W - 10, H - 60));
    // The tour view takes the top from the rectangle but ignores its left edge and spans the full
    // width.
    QCOMPARE(A::m_pRealVideoManager(w)->WndGeometry(), Rect(0, 80, W, H - 60));
    QVERIFY(A::m_pRecordManager(w)->isVisible() && A::m_pRecordBackPtz(w)->isVisible());
    A::m_strCurrentMenuPath(w) = QStringLiteral("/elsewhere");
    rect(1);
    // With another route current, the same call hides the view that already exists.
    QVERIFY(A::m_pRecordManager(w)->isHidden());

    A::m_strCurrentMenuPath(w) = QStringLiteral("/evaluation/#/client/videoShop");
    // In the first test a call for module 0 made nothing without this route. With the route
    // current it makes the inspection manager, places its record view and shows it with the PTZ
    // panel.
    rect(0);
    QCOMPARE(A::m_pInspectShopManager(w)->GetRecordManager()->WndGeometry(), Rect(10, 80, 500, 400));
    QVERIFY(!A::m_pInspectShopManager(w)->IsVideoWndHidden() && A::m_pVideoShopPtz(w)->isVisible());

    // The video shop route stays current from here on, yet the face, trace, door and kessor
    // objects are still made and placed: their rectangles do not wait for their own route as the
    // playback view's does.
    rect(4);
    QCOMPARE(A::m_pFaceManager(w)->WndGeometry(), Rect(10, 80, 500, 400));
    QVERIFY(A::m_pFaceManager(w)->isVisible());
    rect(12);
    QCOMPARE(A::m_pLogisticsTraceManager(w)->GetRecordManager()->WndGeometry(), Rect(10, 80, 500, 400));
    QVERIFY(!A::m_pLogisticsTraceManager(w)->IsHidden());
    rect(15);
    QVERIFY(!A::m_pVideoTraceManager(w)->IsHidden());
    // The door panel's own placement: beside the 240-pixel menu.
    rect(9);
    // Left is 240 + 10 = 250; top and size follow the common rule.
    QCOMPARE(A::m_pRemoteDoorPreview(w)->geometry(), Rect(250, 80, 500, 400));
    // The rectangle only places the door preview. Showing it is left to the route switch.
    QVERIFY(A::m_pRemoteDoorPreview(w)->isHidden());

    // Over the download centre the views are placed but stay hidden.
    A::m_pDownloadCenter(w)->show();
    rect(7);
    QCOMPARE(A::m_pKessorManager(w)->WndGeometry(), Rect(10, 80, 500, 400));
    QVERIFY(A::m_pKessorManager(w)->isHidden());
}

// Checks the stacking at the lower left: PTZ panels stand on the bottom edge and the fish-eye
// panel is fitted above them. The steps build on each other, since the show types and the expanded
// state are kept in the window between signals.
void TestBrisvaneModules::ptzAndFishPanelsFollowTheirShowType()
{
    std::unique_ptr<Brisvane> window = NewWindow();
    QVERIFY(window);
    Brisvane &w = *window;
    // The fish-eye panel is made together with the inspection manager, so this call must come
    // before fish is read.
    w.CreateInspectShopManager();
    QPtzCtrlManager *videoShop = A::m_pVideoShopPtz(w);
    QPtzCtrlManager *recordBack = A::m_pRecordBackPtz(w);
    QFishWnd *fish = A::m_pFishWnd(w);
    QVERIFY(fish);
    int H = w.contentsRect().height();

    emit videoShop->sgnPtzControShowType(QPtzCtrl_Panel);
    QCOMPARE(A::m_nVideoShopPtzType(w), 2);
    // The height depends on the show type: 303 for the panel, 569 with more functions and 36 for
    // the bar. With H at 1000 the panel starts at 697 and the collapsed fish-eye panel, 30 high,
    // at 667.
    QCOMPARE(videoShop->geometry(), Rect(0, H - 303, 205, 303));
    QCOMPARE(fish->geometry(), Rect(0, H - 303 - 30, 205, 30));

    emit fish->sgnShow(true);
    QVERIFY(A::m_bFishPanelExpanded(w));
    // Expanding raises the height from 30 to 250 and puts the lower edge 30 above the bottom: with
    // H at 1000 it spans 720 to 970.
    QCOMPARE(fish->geometry(), Rect(0, H - 30 - 250, 205, 250));

    emit recordBack->sgnPtzControShowType(QPtzCtrl_Panel);
    QCOMPARE(A::m_nRecordBackPtzType(w), 2);
    // The next panel report places the fish-eye panel again, still expanded, on top of the
    // 303-high panel: 303 + 250 = 553, so it starts at 447 when H is 1000.
    QCOMPARE(fish->geometry(), Rect(0, H - 553, 205, 250));

    emit recordBack->sgnPtzControShowType(QPtzCtrl_PanelMoreFunc);
    QCOMPARE(recordBack->geometry(), Rect(0, H - 569, 205, 569));

    // A hidden panel is not moved; a report not from a panel changes nothing.
    const QRect recordBackRect = recordBack->geometry();
    // Hiding sets the stored type to 0 but leaves the old rectangle, which is why it was saved
    // just before.
    emit recordBack->sgnPtzControShowType(QPtzCtrl_Hide);
    QCOMPARE(A::m_nRecordBackPtzType(w), 0);
    QCOMPARE(recordBack->geometry(), recordBackRect);
    // Called directly and not through a signal, so there is no sending panel. The video shop type
    // stays 2 although the bar was passed.
    A::Ptz(w)->OnPtzWndShow(QPtzCtrl_Bar);
    QCOMPARE(A::m_nVideoShopPtzType(w), 2);

    // A resize places every panel again: the fish-eye panel above the panel placed last.
    emit recordBack->sgnPtzControShowType(QPtzCtrl_Bar);
    w.resize(1300, 900);
    // The new size may arrive only with later events, so the macro keeps processing them until the
    // height matches. H has to be read again after that, as the old value would spoil each
    // expectation below.
    QTRY_COMPARE(w.height(), 900);
    H = w.contentsRect().height();
    QCOMPARE(videoShop->geometry(), Rect(0, H - 303, 205, 303));
    QCOMPARE(recordBack->geometry(), Rect(0, H - 36, 205, 36));
    // The playback panel is placed last, so its 36 counts and not the 303 of the video shop panel.
    // With H at 900 the fish-eye panel starts at 614 and ends at 864, where the bar begins.
    QCOMPARE(fish->geometry(), Rect(0, H - 36 - 250, 205, 250));
    // The download centre follows the resize too, filling the full width below the top 60 pixels.
    QCOMPARE(A::m_pDownloadCenter(w)->geometry(), Rect(0, 60, w.contentsRect().width(), H - 60));
}

// The test class is declared in a .cpp with Q_OBJECT, so its moc file has to be included after the
// class; without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestBrisvaneModules)
#include "test_brisvane_modules.moc"
