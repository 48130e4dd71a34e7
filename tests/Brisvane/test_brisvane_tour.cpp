// The video tour end to end through the main window: a page hands the live page a tour, the user
// goes from the playback view to the tour screen with its tour button and starts a task from its
// tile; the channel look-ups reach a loopback platform, the panes play clips made at test time and
// switch to their pre-opened channels at the end of each stay. The playback view's camera, hidden
// behind the tour screen, keeps its stream without drawing until the user comes back.

#include "BrisvaneTestAccess.h"
#include "ChannelQueryPlatform.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "ProcessThreads.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CirclePlanEditDlg.h"
#include "CircleDisplay/ItemsWidget.h"
#include "CircleDisplay/NonePlanTipsDlg.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QPushButton>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

constexpr int kStreamTimeoutMs = 30000;
constexpr int kStaySeconds = 4;

// The page answers the tour screen's "GetCircleDisplayConfig" with window.tourConfig.
const char kPageScript[] = R"(
function detail(window, position, device) {
    return {windowSort: window, videoSort: position, stayTime: %1, channelId: "1", streamType: 1, deviceId: device,
            accessSource: 0, channelName: device + " configured"};
}
window.tourConfig = {
    CircleDisplayTask: [{id: "T1", name: "Front of shop", windowsum: 2, createTime: 5, videoRoundTaskDetails: [
        detail(1, 1, "RED"), detail(1, 2, "BLUE"), detail(2, 1, "GREEN"), detail(2, 2, "OFF"), detail(2, 3, "BLUE")]}],
    CircleDisplayPlan: []};
window.answers.GetCircleDisplayConfig = function () {
    window.rpc(JSON.stringify({method: 'CircleDisplayConfig', id: 40, async: false, params: window.tourConfig}));
};
)";

// One swap the hub carried, as the pane stood right after the live page made it.
struct Swap
{
    int window = -1;
    bool loading = true;
    QString device;
    Fluxar::VideoPlay *player = nullptr;
};

} // namespace

class TestBrisvaneTour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tourRunsFromItsTileAndSwitchesPreOpenedChannels();
    void configurationButtonAndNoTourTips();
    void backToThePlaybackViewItsCameraDrawsAgain();

private:
    RealVideoManager *View() const { return A::m_pRealVideoManager(*m_window); }
    PlayWndInfo Info(int pane) const { return View()->GetPlayWndInfo(pane); }
    // The pane's own player drew a picture of that colour into the pane's window, at its size.
    bool PaneShows(int pane, int r, int g, int b) const;
    static bool Paints(int handle, bool expected)
    {
        return fluxartest::PaintsWhileDecoding(handle, expected, [](int ms) { QTest::qWait(ms); });
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<ChannelQueryPlatform> m_platform;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneTour::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    m_clips.reset(new fluxartest::ClipFolder);
    for (const char *colour : { "red", "blue", "lime" })
        QVERIFY(m_clips->SolidClip(std::string(colour) + ".mp4", colour, 60, 160, 120));
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"RED","channels":[{"channel":1,"live":"red.mp4"}]},
        {"deviceId":"BLUE","channels":[{"channel":1,"live":"blue.mp4"}]},
        {"deviceId":"GREEN","channels":[{"channel":1,"live":"lime.mp4"}]},
        {"deviceId":"OFF","channels":[{"channel":1,"live":"red.mp4"}]}]})");
    m_server.reset(new LoopbackHttpServer);
    m_platform.reset(new ChannelQueryPlatform(*m_server));
    m_platform->Offline("OFF");
    m_page.reset(new ScriptedWebPage(QString::fromLatin1(kPageScript).arg(kStaySeconds), "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelTourTest", m_server->url(QString()).toUtf8());
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneTour::cleanupTestCase()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    m_server.reset();
}

bool TestBrisvaneTour::PaneShows(int pane, int r, int g, int b) const
{
    Fluxar::sim::Picture picture;
    return Fluxar::sim::LastPicture(Info(pane).playHandle, &picture)
        && QSize(picture.width, picture.height) == View()->GetPlayWnd(pane)->GetVideoSize()
        && fluxartest::Near(fluxartest::Average(picture, 0, 0, picture.width, picture.height), r, g, b);
}

void TestBrisvaneTour::tourRunsFromItsTileAndSwitchesPreOpenedChannels()
{
    Brisvane &window = *m_window;
    pagewindow::Rpc(window,
        pagewindow::Call("NotifyLoginSucc",
            { { "userName", "u" }, { "token", "platform-token" }, { "zylToken", "z" },
                // The tour button shows for a user with the tour configuration menu.
                { "menuList",
                    QJsonArray { QJsonObject { { "menuName", "Tours" },
                        { "menuPath", "/basic/#/client/wheelPatrolConfig" }, { "menuNavigation", false } } } } }));
    QTRY_VERIFY(A::m_bLoggedIn(window));
    pagewindow::Rpc(
        window, pagewindow::Call("NotifySwitchMoudle", { { "menuPath", "/basic/#/client/videoPlayBack" } }));
    pagewindow::Rpc(window,
        pagewindow::Call(
            "SetWndRect", { { "module", 1 }, { "left", 0 }, { "top", 0 }, { "right", 1200 }, { "bottom", 800 } }));
    QTRY_VERIFY_WITH_TIMEOUT(
        A::m_pRecordManager(window) && A::m_pRecordManager(window)->isVisible(), pagewindow::kLoadTimeoutMs);

    // A camera playing in the playback view before the tour.
    RecordManager *playback = A::m_pRecordManager(window);
    pagewindow::Rpc(window,
        pagewindow::Call("OpenVideo",
            { { "module", 1 },
                { "channels",
                    QJsonArray { QJsonObject { { "wndID", 0 }, { "deviceID", "RED" }, { "channelID", 1 },
                        { "token", "z" }, { "shopCode", "S1" }, { "module", 1 }, { "isOnline", 1 } } } } }));
    QTRY_VERIFY_WITH_TIMEOUT(playback->GetPlayWndInfo(0).pVideoPlay
            && Fluxar::sim::FramesPainted(playback->GetPlayWndInfo(0).playHandle) > 0,
        kStreamTimeoutMs);
    const int behind = playback->GetPlayWndInfo(0).playHandle;

    // The playback view's tour button, confirmed: the tour screen asks the page for its tours.
    auto *tourButton = A::m_pRecordManager(window)->GetPlaybar()->findChild<QAbstractButton *>("btnCirclePlayEdit");
    QVERIFY(tourButton && tourButton->isVisible());
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    tourButton->click();
    QTRY_VERIFY(View() && View()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(View()->GetPlanEditDlg()->TaskList()->Item("T1"), kStreamTimeoutMs);
    QVERIFY(View()->GetPlanEditDlg()->isVisible());
    QVERIFY(!View()->GetNonePlanTipsDlg()->isVisible());
    // Behind the tour screen the playback view's camera keeps its stream and draws nothing.
    QVERIFY(!playback->isVisible());
    QVERIFY(Paints(behind, false));

    QList<ChannelPlayParams_t> steps;
    QList<Swap> swaps;
    // Connected after the live page: each step arrives here once the pane has acted on it. The
    // tour outlives this function: the receiver is its own, so that no later step reaches its locals.
    QObject receiver;
    QMetaObject::Connection watch = connect(CircleDisplayEvent::Instance(),
        &CircleDisplayEvent::sgnPreparePlayParamsMsg, &receiver, [&](const ChannelPlayParams_t &step) {
            steps << step;
            if (step.state == 2) {
                const PlayWndInfo info = Info(step.window);
                swaps << Swap { step.window, View()->GetPlayWnd(step.window)->Surface()->IsLoading(), info.deviceId,
                    info.pVideoPlay };
            }
        });

    ItemWidget *tile = View()->GetPlanEditDlg()->TaskList()->Item("T1");
    QVERIFY(tile->isVisible());
    // The login's heartbeat and token request went out on access managers of their own, which
    // live with the main window.
    const int networkThreads = ProcessThreads::Named(ProcessThreads::kQtNetwork);
    QTest::mouseClick(tile, Qt::LeftButton);
    QCOMPARE(tile->State(), int(ItemWidget::Running));
    QCOMPARE(View()->GetCircleDisplayManager()->GetCurrentRunning().name, QString("T1"));

    // Each window's first channel is looked up on the platform, exactly as it wants it.
    QTRY_VERIFY_WITH_TIMEOUT(m_platform->QueriedDevices().count() >= 2, kStreamTimeoutMs);
    bool redAsked = false;
    for (const LoopbackHttpServer::Request &request : m_server->requests()) {
        if (request.body == R"({"channelId":1,"deviceId":"RED","isRecursion":1,"orgCode":"001"})") {
            redAsked = true;
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer platform-token"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
        }
    }
    QVERIFY(redAsked);

    // Both panes play their first channel, with the platform's names.
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(0, 255, 0, 0) && PaneShows(1, 0, 255, 0); }, kStreamTimeoutMs));
    QCOMPARE(Info(0).channelName, QString("RED cam"));
    QCOMPARE(Info(1).deviceName, QString("GREEN recorder"));

    // At the end of the stay both windows swap in their pre-opened channel, without a loading
    // picture; window 2 skips its offline channel and goes straight to BLUE.
    QTRY_VERIFY_WITH_TIMEOUT(swaps.size() >= 2, kStreamTimeoutMs);
    for (const Swap &swap : swaps.mid(0, 2)) {
        QVERIFY2(!swap.loading, qPrintable(QString::number(swap.window)));
        QCOMPARE(swap.device, QString("BLUE"));
        QVERIFY(swap.player);
    }
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(0, 0, 0, 255) && PaneShows(1, 0, 0, 255); }, kStreamTimeoutMs));
    QVERIFY(m_platform->QueriedDevices().contains("OFF"));
    for (const ChannelPlayParams_t &step : steps)
        QVERIFY2(step.deviceId != "OFF" || step.state == 2 || step.state == 3, qPrintable(QString::number(step.state)));

    // The next round wraps: RED again in window 1, GREEN in window 2.
    QTRY_VERIFY_WITH_TIMEOUT(swaps.size() >= 4, kStreamTimeoutMs);
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(0, 255, 0, 0) && PaneShows(1, 0, 255, 0); }, kStreamTimeoutMs));
    QVERIFY(!swaps[2].loading && !swaps[3].loading);

    // The tile's stop button closes every pane of the tour, pre-opened streams included.
    QVERIFY(tile->StopButton()->isVisible());
    QTest::mouseClick(tile->StopButton(), Qt::LeftButton);
    QCOMPARE(View()->GetCircleDisplayManager()->GetCurrentRunning().kind, 0);
    QCOMPARE(tile->State(), int(ItemWidget::Idle));
    for (int pane = 0; pane < 4; ++pane) {
        QVERIFY(!Info(pane).pVideoPlay);
        QVERIFY(!Info(pane).pPreOpenVideoPlay);
    }
    const int stepsAtStop = steps.size();
    QTest::qWait(kStaySeconds * 1000 + 500);
    for (const ChannelPlayParams_t &step : steps.mid(stepsAtStop))
        QVERIFY2(step.state == 3, qPrintable(QString::number(step.state)));
    QVERIFY(!Info(0).pVideoPlay && !Info(1).pVideoPlay);
    disconnect(watch);
    // A stopped tour leaves the tour screen with its panes closed.
    QVERIFY(View()->isVisible() && !playback->isVisible());

    // The look-ups of both windows, round after round, went out on the access manager the client's
    // views share: at most its one network thread more, not one for every window that sent (a
    // thread that has just ended may still be listed for a moment).
    QVERIFY(m_server->requestCount() > 4);
    int now = 0;
    QTRY_VERIFY2_WITH_TIMEOUT((now = ProcessThreads::Named(ProcessThreads::kQtNetwork)) <= networkThreads + 1,
        qPrintable(QStringLiteral("%1 network threads, %2 before the tour").arg(now).arg(networkThreads)), 10000);
}

void TestBrisvaneTour::configurationButtonAndNoTourTips()
{
    Brisvane &window = *m_window;
    QWebEnginePage *page = A::m_pBrowser(window)->page();
    int mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    View()->GetPlanEditDlg()->ConfigButton()->click();
    QVERIFY(WaitForJavaScript(
        page, QStringLiteral("window.notified.slice(%1).some(t => JSON.parse(t).method === 'MenuClicked')").arg(mark)));
    const QJsonObject menu = pagewindow::Notices(window, mark, "MenuClicked").value(0);
    QCOMPARE(menu.value("params").toObject(), (QJsonObject { { "menuPath", "/basic/#/client/wheelPatrolConfig" } }));

    // A configuration without a plan or a task: the tip frame instead of the bar, and its link
    // leads to the same page.
    pagewindow::Rpc(window,
        pagewindow::Call(
            "CircleDisplayConfig", { { "CircleDisplayTask", QJsonArray() }, { "CircleDisplayPlan", QJsonArray() } }));
    QTRY_VERIFY(View()->GetNonePlanTipsDlg()->isVisible());
    QVERIFY(!View()->GetPlanEditDlg()->isVisible());
    mark = EvaluateJavaScript(page, "window.notified.length").toInt();
    View()->GetNonePlanTipsDlg()->EnterButton()->click();
    QVERIFY(WaitForJavaScript(
        page, QStringLiteral("window.notified.slice(%1).some(t => JSON.parse(t).method === 'MenuClicked')").arg(mark)));
}

void TestBrisvaneTour::backToThePlaybackViewItsCameraDrawsAgain()
{
    // The tour screen's own tour button, confirmed, leads back to the camera left playing there.
    RecordManager *playback = A::m_pRecordManager(*m_window);
    const int behind = playback->GetPlayWndInfo(0).playHandle;
    QVERIFY(View()->isVisible() && behind >= 0);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    View()->GetPlaybar()->findChild<QAbstractButton *>("btnCirclePlayEdit")->click();
    QTRY_VERIFY(playback->isVisible() && !View()->isVisible());
    QVERIFY(Paints(behind, true));
}

QTEST_MAIN(TestBrisvaneTour)
#include "test_brisvane_tour.moc"
