/*
 * Drives the tour of a RealVideoManager end to end, with a scripted web page in a CBrowser on one
 * side and the simulated Fluxar library playing coloured clips on the other. Calls from the page
 * travel from CBrowser::request through PageCall and PageRouter to the view, while tour steps go
 * in through the CircleDisplayEvent instance. Results are read back from pane data, signal spies,
 * the last picture drawn and the notices the page received. One view is set up before the tests
 * and shared by them all, so panes keep whatever an earlier test left in them.
 */
#include "FluxarClips.h"
#include "ScriptedWebPage.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageCall.h"
#include "Browser/PageRouter.h"
#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CirclePlanEditDlg.h"
#include "CircleDisplay/ItemsWidget.h"
#include "CircleDisplay/NonePlanTipsDlg.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VogGUI/Sim.h"

#include <QImage>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr int kLoadTimeoutMs = 60000;
constexpr int kStreamTimeoutMs = 20000;

// The page answers every "GetCircleDisplayConfig" with the same configuration, twice.
const char kPageScript[] = R"(
window.tourConfig = {"CircleDisplayTask":[{"id":"T1","name":"Doors","windowsum":5,"videoRoundTaskDetails":[
    {"windowSort":1,"videoSort":1,"stayTime":10,"channelId":"1","streamType":1,"deviceId":"RED","channelName":"A"}]}],
    "CircleDisplayPlan":[{"id":7,"name":"Day","type":2,"videoRoundPlanDetails":[{"sort":1,"taskId":"T1","stayTime":5}]}]};
window.configsSent = 0;
window.answers.GetCircleDisplayConfig = function () {
    var call = JSON.stringify({method: 'CircleDisplayConfig', id: 40, async: false, params: window.tourConfig});
    window.rpc(call);
    window.rpc(call);
    window.configsSent += 2;
};
)";

// Without a device the id stays null, but the names still become "-name" and "-device". The tests
// use these states: 0 opens now, 1 pre-opens, 2 swaps the pre-opened channel in, 3 cancels it, 4
// and 5 switch the loading mark on and off.
ChannelPlayParams_t Step(int window, int state, const QString &device = QString(), int channel = 0)
{
    ChannelPlayParams_t step;
    step.window = window;
    step.state = state;
    step.deviceId = device;
    step.channelId = channel;
    step.channelName = device + "-name";
    step.deviceName = device + "-device";
    return step;
}

// Several tests check the outcome on the very next line, so they rely on the step being handled
// before this call returns.
void Post(const ChannelPlayParams_t &step) { CircleDisplayEvent::Instance()->PostPreparePlayParams(step); }

} // namespace

// Qt Test runs the private slots in declaration order, between initTestCase and cleanupTestCase.
// Order matters here: a slot that is moved finds other streams, menu module and split entry than
// it does now.
class TestTourPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void configurationRoundTripRebuildsOnce();
    void openNowCoversWithTheLastPicture();
    void preOpenedChannelIsSwappedIn();
    void swapWaitsForThePreOpenAndCancelReleasesIt();
    void failedPreOpensReachTheHub();
    void marksAndStrayStepsOnPanes();
    void theTourEndsWithEveryPaneIdle();

private:
    QList<QJsonObject> Notices(const QString &method);
    // A playKind of 0 means the pane's stream is playing. The event loop runs while waiting, so
    // signals are delivered in the meantime.
    bool WaitPlaying(int pane)
    {
        return QTest::qWaitFor([&] { return Info(pane).playKind == 0; }, kStreamTimeoutMs);
    }
    // Returns a copy, so a result kept in a variable still holds the old player and handle after a
    // later step changes the pane.
    PlayWndInfo Info(int pane) const { return m_view->GetPlayWndInfo(pane); }
    // The pane's own player drew a picture of that colour into the pane's window, at its size.
    bool PaneShows(int pane, int r, int g, int b);

    // Members are destroyed in reverse order, so the program folder, declared first, outlives the
    // clips, the page and the host.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<QWidget> m_host;
    // The browser and the view are raw pointers that this class never deletes itself; both are
    // constructed with m_host and are not used once cleanup has reset it.
    CBrowser *m_browser = nullptr;
    RealVideoManager *m_view = nullptr;
    PageRouter m_router;
    std::unique_ptr<ModuleSlot<RealVideoManager>> m_slot;
    // Snapshot files the view wrote during the run, removed in cleanupTestCase.
    QStringList m_covers;
};

void TestTourPage::initTestCase()
{
    m_folder.reset(new TempProgramFolder());
    splittest::InstallStandardLayouts();
    m_clips.reset(new fluxartest::ClipFolder());
    QVERIFY(m_clips->SolidClip("red.mp4", "red", 60, 160, 120));
    QVERIFY(m_clips->SolidClip("blue.mp4", "blue", 60, 160, 120));
    // Gives the device BAD a file that exists but cannot be decoded, which is a different failure
    // from a device absent from the map.
    m_clips->WriteFile("bad.mp4", std::string(4096, '\x5a'));
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"RED","channels":[{"channel":0,"live":"red.mp4"},{"channel":1,"live":"red.mp4"}]},
        {"deviceId":"BLUE","channels":[{"channel":0,"live":"blue.mp4"}]},
        {"deviceId":"BAD","channels":[{"channel":0,"live":"bad.mp4"}]}]})");
    Fluxar::sim::Reset();
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    library->InitApi("", 0, "", false);
    // The pre-open test expects exactly this token in the data of the waiting channel.
    LoginSession::Instance()->SetZylToken("cloud-token");

    m_page.reset(new ScriptedWebPage(kPageScript));
    m_host.reset(new QWidget());
    // Below the area the other screen-reading tests use.
    m_host->setGeometry(0, 560, 960, 500);
    m_browser = new CBrowser(m_host.get());
    m_browser->setGeometry(0, 0, 160, 100);
    m_browser->load(m_page->url());
    // The exchanges with the page need its channel, so nothing goes on until the page reports it
    // ready.
    QVERIFY(WaitForJavaScript(m_browser->page(), "window.channelReady === true", kLoadTimeoutMs));

    // The main window's way: the view is made on first need and the page's calls reach it
    // through the router.
    m_slot.reset(new ModuleSlot<RealVideoManager>(m_view, [this] {
        m_view = new RealVideoManager(m_host.get(), m_browser);
        // Starts where the browser ends: 160 plus a width of 800 fills the host's 960.
        m_view->setGeometry(160, 0, 800, 500);
        m_view->SetMediaLibrary(Fluxar::IFluxar::GetInstance(), 0);
        m_view->CreatePlayWnds(VideoManager::kMaxPanes, false);
        m_view->SetContextMenuPolicy();
        m_view->DisconnectPaneSignals();
        m_view->SetSplit(4, true);
    }));
    RealVideoManager::RegisterPageCalls(m_router, *m_slot);
    // Text that PageCall::Parse does not find valid is dropped here and never reaches the router.
    connect(m_browser, &CBrowser::request, this, [this](CBrowser *, const QString &text) {
        QJsonObject object;
        if (PageCall::Parse(text, object) == PageCall::Check::Valid)
            m_router.Route(PageCall::Take(object));
    });
    // Forces the view into existence now, since the tests use m_view without a null check.
    m_slot->Get();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestTourPage::cleanupTestCase()
{
    // Still null when initTestCase failed before the view was made, because Qt Test runs this
    // function even then.
    if (m_view)
        m_view->ReleaseMediaLibrary();
    m_host.reset();
    // Carries out pending deleteLater calls now, so those objects are gone before the simulation
    // is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fluxar::sim::Reset();
    for (const QString &cover : m_covers)
        QFile::remove(cover);
}

// Reads the page's list afresh on each call and keeps its order. Text that is not a JSON object
// parses to an empty one, whose method is an empty string, and so is left out.
QList<QJsonObject> TestTourPage::Notices(const QString &method)
{
    QList<QJsonObject> notices;
    for (const QString &text : EvaluateJavaScript(m_browser->page(), "window.notified").toStringList()) {
        const QJsonObject notice = QJsonDocument::fromJson(text.toUtf8()).object();
        if (notice.value("method").toString() == method)
            notices << notice;
    }
    return notices;
}

bool TestTourPage::PaneShows(int pane, int r, int g, int b)
{
    Fluxar::sim::Picture picture;
    // The size and colour checks run only if the handle has a picture, so the structure is filled
    // in when they read it. The colour is averaged over the whole picture.
    return Fluxar::sim::LastPicture(Info(pane).playHandle, &picture)
        && QSize(picture.width, picture.height) == m_view->GetPlayWnd(pane)->GetVideoSize()
        && fluxartest::Near(fluxartest::Average(picture, 0, 0, picture.width, picture.height), r, g, b);
}

// Two showings with two answers each make four calls from the page, yet only one update may be
// signalled, because the content never changes.
void TestTourPage::configurationRoundTripRebuildsOnce()
{
    QSignalSpy updates(m_view, &RealVideoManager::sgnCircleConfigDataUpdate);
    QSignalSpy calls(m_browser, &CBrowser::request);
    // The tour view comes up twice; the page answers each time with the same configuration.
    for (int shown = 1; shown <= 2; ++shown) {
        m_view->ShowPlanBar();
        QVERIFY(WaitForJavaScript(
            m_browser->page(), QStringLiteral("window.configsSent >= %1").arg(2 * shown), kStreamTimeoutMs));
        // The page raises its counter when it sends, which can be before the call arrives here, so
        // arrival is awaited separately: 2 calls after the first showing, 4 after the second.
        QTRY_COMPARE_WITH_TIMEOUT(calls.count(), 2 * shown, kStreamTimeoutMs);
    }
    QCOMPARE(Notices("GetCircleDisplayConfig").size(), 2);
    QCOMPARE(updates.count(), 1);
    const auto config = updates.at(0).at(0).value<QSharedPointer<CircleDisplayConfig_t>>();
    QCOMPARE(config->tasks.value("T1").windowCount, 5);
    // Shared pointers compare by address, so this shows that the view holds the very object it
    // announced.
    QCOMPARE(config, m_view->CircleDisplayConfig());
    QCOMPARE(m_view->GetMenuModule(), 1);
    QVERIFY(m_view->GetPlanEditDlg()->isVisible());
    QVERIFY(!m_view->GetNonePlanTipsDlg()->isVisible());
    QCOMPARE(m_view->GetPlanEditDlg()->TaskList()->Count(), 1);

    m_view->GetPlanEditDlg()->ConfigButton()->click();
    QVERIFY(WaitForJavaScript(
        m_browser->page(), "window.notified.some(t => JSON.parse(t).method === 'MenuClicked')", kStreamTimeoutMs));
    const QJsonObject menu = Notices("MenuClicked").value(0);
    QCOMPARE(menu.value("params").toObject(), (QJsonObject { { "menuPath", "/basic/#/client/wheelPatrolConfig" } }));
    QCOMPARE(menu.value("result").toBool(), true);
    QCOMPARE(menu.value("async").toBool(), false);
    // The live page's own counter.
    const QList<QJsonObject> asks = Notices("GetCircleDisplayConfig");
    // Consecutive ids mean that no other numbered call went out between the two requests. The menu
    // notice only has to come later.
    QCOMPARE(asks[1].value("id").toInt(), asks[0].value("id").toInt() + 1);
    QVERIFY(menu.value("id").toInt() > asks[1].value("id").toInt());

    // The page's task of 5 windows, started: layout 2, pane 0 active, its row running.
    m_view->GetPlanEditDlg()->onTaskCtrlBtnclicked("T1", "start");
    // Moves the active pane away from 0 first; otherwise the check for pane 0 below could pass
    // without the start having done anything.
    m_view->SetActiveWnd(2, false);
    emit m_view->GetCircleDisplayManager()->sgnCircleMessage(
        PlanOrTaskMessage { 1, config->tasks.value("T1").windowCount, QString() });
    QCOMPARE(m_view->GetSplitEntry(), 2);
    QCOMPARE(m_view->GetActiveWnd(), 0);
    QCOMPARE(m_view->GetPlanEditDlg()->TaskItemState("T1"), int(CirclePlanEditDlg::Running));
    m_view->StopCircleDisplay();
    // Puts back the split entry chosen in initTestCase for the slots that follow.
    m_view->SetSplit(4, true);
}

void TestTourPage::openNowCoversWithTheLastPicture()
{
    // This number reappears as the leading "10_" of the cover's file name, and pane 1 as "wndID1".
    m_view->SetMenuModule(10);
    // A pane that does not play opens without a cover.
    Post(Step(1, 0, "RED"));
    QVERIFY(Info(1).pVideoPlay);
    QCOMPARE(Info(1).coverPath, QString());
    QCOMPARE(Info(1).retry, false);
    QVERIFY(WaitPlaying(1));
    // The cover is taken from what the pane shows, so a red picture has to be there before the
    // next channel is posted.
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(1, 255, 0, 0); }, kStreamTimeoutMs));

    // The next channel opens behind a snapshot of the red picture.
    Post(Step(1, 0, "BLUE"));
    const QString cover = Info(1).coverPath;
    // Recorded before the checks, so the file is removed even if one of them ends the test early.
    m_covers << cover;
    QVERIFY2(
        QRegularExpression(QStringLiteral("^%1/tmp/10_video_wndID1_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.jpg$")
                               .arg(QRegularExpression::escape(m_folder->path())))
            .match(cover)
            .hasMatch(),
        qPrintable(cover));
    const QImage snapshot(cover);
    QVERIFY(!snapshot.isNull());
    const QColor centre = snapshot.pixelColor(snapshot.width() / 2, snapshot.height() / 2);
    // JPEG is lossy, so the centre only has to be clearly red, not exactly 255, 0, 0.
    QVERIFY2(centre.red() > 200 && centre.green() < 60 && centre.blue() < 60, qPrintable(centre.name()));
    QVERIFY(m_view->GetPlayWnd(1)->Surface()->IsLoading());
    QVERIFY(WaitPlaying(1));
    QCOMPARE(Info(1).deviceId, QString("BLUE"));
    QCOMPARE(Info(1).deviceName, QString("BLUE-device"));
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(1, 0, 0, 255); }, kStreamTimeoutMs));

    // Only window 0 without a channel is refused; window 0 with a device opens.
    QCOMPARE(m_view->OpenVideoByCircleDisplay(Step(0, 0)), -1);
    QVERIFY(!Info(0).pVideoPlay);
    QCOMPARE(m_view->OpenVideoByCircleDisplay(Step(0, 0, "RED")), 0);
    QVERIFY(Info(0).pVideoPlay);
    QCOMPARE(m_view->OpenVideoByCircleDisplay(Step(64, 0, "RED")), -1);
}

// Follows one pane through pre-open, ready and swap, and shows that the waiting player itself is
// moved into place instead of the channel being opened again.
void TestTourPage::preOpenedChannelIsSwappedIn()
{
    Post(Step(2, 0, "BLUE"));
    QVERIFY(WaitPlaying(2));
    QSignalSpy complete(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreVideoPlayComplete);
    Post(Step(2, 1, "RED", 1));
    const PlayWndInfo waiting = Info(2);
    QVERIFY(waiting.pPreOpenVideoPlay);
    QCOMPARE(waiting.preOpen.deviceId, QString("RED"));
    QCOMPARE(waiting.preOpen.channel, 1);
    QCOMPARE(waiting.preOpen.token, QString("cloud-token"));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, kStreamTimeoutMs);
    QCOMPARE(complete.at(0).at(0).toInt(), 2);
    // State 5 is that of a pre-opened player that is ready. The zero frame count below confirms
    // that it has drawn nothing so far.
    QCOMPARE(Info(2).pPreOpenVideoPlay->GetVideoState(), 5);
    // Until the swap the pane keeps showing its own channel.
    QVERIFY(PaneShows(2, 0, 0, 255));
    QCOMPARE(Fluxar::sim::FramesDrawn(waiting.preOpen.playHandle), 0u);

    // The step names no device, so its own channel name is just "-name". The pane ends up with
    // "RED-name", which shows that the swap takes its data from the pre-open.
    Post(Step(2, 2));
    const PlayWndInfo swapped = Info(2);
    QCOMPARE(swapped.pVideoPlay, waiting.pPreOpenVideoPlay);
    QVERIFY(!swapped.pPreOpenVideoPlay);
    QCOMPARE(swapped.playHandle, waiting.preOpen.playHandle);
    QCOMPARE(swapped.deviceId, QString("RED"));
    QCOMPARE(swapped.channel, 1);
    QCOMPARE(swapped.channelName, QString("RED-name"));
    QCOMPARE(swapped.playKind, 0);
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(2, 255, 0, 0); }, kStreamTimeoutMs));
    QVERIFY(!m_view->GetPlayWnd(2)->Surface()->IsLoading());

    // A swapped-in stream that drops later is the pane's own: the pane hears of it.
    Fluxar::sim::Outcome drop;
    drop.dropAfterFrames = 30;
    drop.times = 1;
    // Scripted before the pre-open is posted, because the outcome has to be in place when the
    // stream opens.
    Fluxar::sim::ScriptOutcome("BLUE", 0, drop);
    Post(Step(2, 1, "BLUE"));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 2, kStreamTimeoutMs);
    Post(Step(2, 2));
    QCOMPARE(Info(2).deviceId, QString("BLUE"));
    QTRY_COMPARE_WITH_TIMEOUT(Info(2).playKind, 3, kStreamTimeoutMs);
    QCOMPARE(m_view->GetPlayWnd(2)->VideoState(), 3);
}

void TestTourPage::swapWaitsForThePreOpenAndCancelReleasesIt()
{
    Post(Step(3, 0, "BLUE"));
    QVERIFY(WaitPlaying(3));
    Fluxar::sim::Outcome slow;
    // The delay keeps the pre-open unfinished while the steps below run, as none of them waits.
    slow.delayMs = 3000;
    slow.times = 1;
    Fluxar::sim::ScriptOutcome("RED", 0, slow);
    Post(Step(3, 1, "RED"));
    QVERIFY(Info(3).pPreOpenVideoPlay);
    // Counted with the waiting player included, so the cancel must lower it by exactly one while
    // the pane's own stream lives on.
    const int players = Fluxar::sim::LivePlayers();

    // Not ready yet: the swap answers -1 and the pane keeps its stream.
    QCOMPARE(m_view->SwapPreOpenVideo(3), -1);
    Post(Step(3, 2));
    QCOMPARE(Info(3).deviceId, QString("BLUE"));
    QVERIFY(Info(3).pPreOpenVideoPlay);

    Post(Step(3, 3));
    QVERIFY(!Info(3).pPreOpenVideoPlay);
    QCOMPARE(Info(3).preOpen.playHandle, -1);
    QCOMPARE(Fluxar::sim::LivePlayers(), players - 1);
    QCOMPARE(Info(3).deviceId, QString("BLUE"));
    QCOMPARE(m_view->SwapPreOpenVideo(3), -1);
}

// Four causes of failure, each on its own pane so that the signal's argument tells them apart. The
// first two are reported some time later and are waited for; the last two must be reported before
// Post returns.
void TestTourPage::failedPreOpensReachTheHub()
{
    QSignalSpy failed(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreVideoPlayFailed);
    QSignalSpy complete(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreVideoPlayComplete);
    Post(Step(4, 1, "BAD")); // a clip that does not decode
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kStreamTimeoutMs);
    QCOMPARE(failed.at(0).at(0).toInt(), 4);
    QVERIFY(!Info(4).pPreOpenVideoPlay);
    Post(Step(5, 1, "NOWHERE")); // not in the device map
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, kStreamTimeoutMs);
    QCOMPARE(failed.at(1).at(0).toInt(), 5);
    Post(Step(6, 1)); // refused by the library at once
    QCOMPARE(failed.count(), 3);
    QCOMPARE(failed.at(2).at(0).toInt(), 6);
    // A 32-bit process out of memory opens nothing and says so.
    VogGUI::sim::ClearNotifications();
    m_view->Set64BitOs(false);
    m_view->SetWorkingSetQuery([] { return 4096L; });
    Post(Step(7, 1, "RED"));
    // Restored before the checks, since a failing check leaves the test at once and later tests
    // still have to open streams.
    m_view->Set64BitOs(true);
    QCOMPARE(failed.count(), 4);
    QCOMPARE(failed.at(3).at(0).toInt(), 7);
    QVERIFY(!Info(7).pPreOpenVideoPlay);
    QCOMPARE(VogGUI::sim::Notifications().value(0).first, QString("Client Memory Exhaustion!"));
    QCOMPARE(complete.count(), 0);
}

void TestTourPage::marksAndStrayStepsOnPanes()
{
    // No player was left in pane 7 by the failed pre-open, so the loading mark seen here comes
    // from the steps alone.
    PlayVideo *surface = m_view->GetPlayWnd(7)->Surface();
    Post(Step(7, 4));
    QVERIFY(surface->IsLoading());
    // Posted while the mark is on, so a state wrongly treated as 5 would show.
    Post(Step(7, 9)); // no such state
    QVERIFY(surface->IsLoading());
    Post(Step(7, 5));
    QVERIFY(!surface->IsLoading());

    // Steps for panes the page does not have open nothing.
    const int players = Fluxar::sim::LivePlayers();
    // Covers an index below the range, 64, which OpenVideoByCircleDisplay refuses, and one far
    // beyond. With six states each, 18 steps must leave the number of players unchanged.
    for (int window : { -1, 64, 1000 }) {
        for (int state : { 0, 1, 2, 3, 4, 5 })
            Post(Step(window, state, "RED"));
    }
    QCOMPARE(Fluxar::sim::LivePlayers(), players);
}

// When a task ends the page closes every pane, and each shows its idle logo without a text, also
// one whose channel a tour step swapped in and one whose stream failed.
void TestTourPage::theTourEndsWithEveryPaneIdle()
{
    Post(Step(0, 0, "RED"));
    QVERIFY(WaitPlaying(0));
    QSignalSpy complete(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreVideoPlayComplete);
    Post(Step(0, 1, "BLUE"));
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, kStreamTimeoutMs);
    Post(Step(0, 2));
    // Waits until the swapped-in channel is really on screen, so the stop below has to clear a
    // pane in use.
    QVERIFY(QTest::qWaitFor([&] { return PaneShows(0, 0, 0, 255); }, kStreamTimeoutMs));
    PlayVideo *swapped = m_view->GetPlayWnd(0)->Surface();
    QVERIFY(!swapped->IsLogoVisible());

    Post(Step(3, 0, "BAD"));
    PlayVideo *failed = m_view->GetPlayWnd(3)->Surface();
    // A failed stream leaves a text on its pane, which the stop must remove along with bringing
    // the logo back.
    QTRY_VERIFY_WITH_TIMEOUT(!failed->Text().isEmpty(), kStreamTimeoutMs);
    QVERIFY(!failed->IsLogoVisible());

    // The checks follow without returning to the event loop, so every pane has to be closed by the
    // time the emit returns.
    emit m_view->GetCircleDisplayManager()->sgnStopTask();
    for (int pane = 0; pane < VideoManager::kMaxPanes; ++pane) {
        PlayVideo *surface = m_view->GetPlayWnd(pane)->Surface();
        QVERIFY2(surface->IsLogoVisible() && surface->Text().isEmpty() && !surface->IsLoading(),
            qPrintable(QString("pane %1: logo %2, text \"%3\", loading %4")
                           .arg(pane)
                           .arg(surface->IsLogoVisible())
                           .arg(surface->Text())
                           .arg(surface->IsLoading())));
        QVERIFY(!Info(pane).pVideoPlay);
    }
}

// Supplies main() with the application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestTourPage)
#include "test_tour_page.moc"
