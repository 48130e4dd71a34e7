/*
 * Runs the live and the record view against a simulated media library and a loopback HTTP server
 * that stands in for the platform. initTestCase builds what the tests share: the server, its
 * address in the settings file, the clips, the device list and a host window. A live test sets a
 * channel list, opens a pane and then watches the pane's text, its playKind and the number of
 * token requests. The record tests work around one recording of CAM1 whose start time is kept in
 * m_recordBegin. Requests and notifications are cleared before each test, because several tests
 * count or search them.
 */
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "AlarmManage/AlarmLink/AlarmRecordManager.h"
#include "AlarmManage/AlarmLink/AlarmVideoManager.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// An upper limit for polling. A wait ends as soon as its condition holds, so a large value slows
// down only failing tests.
constexpr int kStreamTimeoutMs = 20000;
// This token and the next must match the rejectTokens list written in initTestCase, or the library
// would accept them.
const char *const kExpired = "expired-token";
const char *const kExpiredToo = "expired-too";
const char *const kTokenPath = "/gateway/device/ombrik/getToken";

VideoInfo_t Channel(const QString &device, int channel)
{
    VideoInfo_t video;
    video.deviceId = device;
    video.channelId = channel;
    video.channelName = device;
    return video;
}

} // namespace

class TestAlarmViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refusedTokenIsRefreshedAndThePanePlays();
    void secondRefusalEndsTheSessionWithoutAskingAgain();
    void unusableTokenReplyReopensWithTheOldTokenAfterTheWait();
    void openTimeoutNeverAsksForAToken();
    void failedSubStreamFallsBackOnceQuietly();
    void moreChannelsThanPanesFillThePanes();
    void recordPlaysFromTheAlarmMomentPausesAndDownloads();
    void alarmAfterTheLastRecordingSaysSo();

private:
    // A live view of its own (its reopen waits 'waitMs').
    std::unique_ptr<AlarmVideoManager> MakeLiveView(int waitMs);
    QString PaneText(AlarmVideoManager &view, int pane) { return view.GetPlayWnd(pane)->Surface()->Text(); }
    bool WaitPlaying(AlarmVideoManager &view, int pane, int playKind);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<QWidget> m_host;
    // Not owned here: it comes from IFluxar::GetInstance() and is not deleted by the test.
    Fluxar::IFluxar *m_library = nullptr;
    QDateTime m_recordBegin; // the recording of CAM1, 60 s
};

void TestAlarmViews::initTestCase()
{
    m_folder.reset(new TempProgramFolder());
    splittest::InstallStandardLayouts();
    m_platform.reset(new LoopbackHttpServer());
    // The server has to exist already, because its address goes into this file. The check below
    // stops the setup if the views would send their token requests elsewhere.
    m_folder->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=" + m_platform->url(QString()).toUtf8() + "\n");
    QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), m_platform->url(QString()));

    m_clips.reset(new fluxartest::ClipFolder());
    QVERIFY(m_clips->SolidClip("live.mp4", "green", 30, 160, 120));
    // 4096 equal bytes are not a video, so opening this clip fails. CAM2 uses it as its
    // sub-stream.
    m_clips->WriteFile("broken.mp4", std::string(4096, '\x5a'));
    // A recording that ended a minute ago, so that the alarm's window lies wholly in the past.
    m_recordBegin = QDateTime::currentDateTime().addSecs(-120);
    // Drops the milliseconds. The clip's file name and the record texts hold whole seconds, so a
    // fraction left here would put the expected times out of step with them.
    m_recordBegin.setTime(
        QTime(m_recordBegin.time().hour(), m_recordBegin.time().minute(), m_recordBegin.time().second()));
    QVERIFY(QDir().mkpath(QString::fromStdString(m_clips->File("records"))));
    // The file name is what tells the recording's start: one begun at 10:00:00 on 1 June 2024
    // would be 20240601-100000.mp4. The clip lasts 60 seconds.
    QVERIFY(m_clips->SolidClip(
        "records/" + m_recordBegin.toString("yyyyMMdd-HHmmss").toStdString() + ".mp4", "blue", 60, 160, 120));
    // CAM1 has the recording, CAM2 has a good main stream and a broken sub-stream, and CAM3 has
    // just a live stream for the token tests.
    m_clips->WriteFile("Devices.json", R"({"rejectTokens": ["expired-token", "expired-too"], "devices":[
        {"deviceId":"CAM1","channels":[{"channel":1,"live":"live.mp4","records":"records"}]},
        {"deviceId":"CAM2","channels":[{"channel":0,"live":"live.mp4","liveSub":"broken.mp4"}]},
        {"deviceId":"CAM3","channels":[{"channel":0,"live":"live.mp4"}]}]})");
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
    LoginSession::Instance()->SetZylToken("cloud-token");

    m_host.reset(new QWidget());
    m_host->setGeometry(100, 100, 900, 700);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestAlarmViews::cleanupTestCase()
{
    m_host.reset();
    // Deferred deletions are posted events, and no event loop will run after this point to deliver
    // them, so they are sent by hand before the library is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
    Fluxar::sim::Reset();
}

void TestAlarmViews::init()
{
    // Qt Test calls init before each test function, so request counts start from zero in each
    // test.
    m_platform->clearRequests();
    VogGUI::sim::ClearNotifications();
}

// The view is a child of m_host and is also held by the unique_ptr. It is destroyed when the test
// ends, while the host still lives, and leaves the host's child list then, so it is not deleted
// twice.
std::unique_ptr<AlarmVideoManager> TestAlarmViews::MakeLiveView(int waitMs)
{
    auto view = std::make_unique<AlarmVideoManager>(m_host.get(), 6, 0, waitMs);
    view->setGeometry(0, 0, 640, 480);
    view->SetMediaLibrary(m_library, 0);
    view->InitPlayWnds(16);
    view->SetSplit(1, true);
    // Two tokens are in play. This one goes into the Authorization header of the token request;
    // the one given to SetZylToken is for opening streams and is the one that gets replaced.
    view->SetToken("platform-token");
    view->show();
    return view;
}

// Polls with qWait so that events keep running meanwhile. In these tests playKind is 0 for a
// playing live pane, 1 for a playing recording and 3 after a failure.
bool TestAlarmViews::WaitPlaying(AlarmVideoManager &view, int pane, int playKind)
{
    QElapsedTimer waited;
    waited.start();
    while (view.GetPlayWndInfo(pane).playKind != playKind && waited.elapsed() < kStreamTimeoutMs)
        QTest::qWait(50);
    return view.GetPlayWndInfo(pane).playKind == playKind;
}

void TestAlarmViews::refusedTokenIsRefreshedAndThePanePlays()
{
    m_platform->route(kTokenPath, LoopbackHttpServer::Reply(200, R"({"code": 0, "data": "fresh-token"})"));
    std::unique_ptr<AlarmVideoManager> view = MakeLiveView(AlarmReopenRunner::kTokenWaitMs);
    QSignalSpy changed(view.get(), &AlarmVideoManager::sgnZylTokenChange);
    view->SetZylToken(kExpired);
    view->SetLinkChannels({ Channel("CAM3", 0) });
    // The call returns 0 even though the token will be refused, because the refusal arrives later.
    QCOMPARE(view->OpenVideo(0, kExpired, "CAM3", 0, 1, QString()), 0);

    // The cloud refuses the token: one request for a new one, then the pane opens with it long
    // before the runner's own wait is over.
    QVERIFY(m_platform->waitForRequests(1, kStreamTimeoutMs));
    const LoopbackHttpServer::Request request = m_platform->requests().at(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer platform-token"));
    QVERIFY(WaitPlaying(*view, 0, 0));
    QCOMPARE(view->GetZylToken(), QString("fresh-token"));
    QCOMPARE(changed.size(), 1);
    // No pane is left waiting to be reopened.
    QCOMPARE(view->ReopenPane(), -1);
    QCOMPARE(m_platform->requestCount(), 1);
}

void TestAlarmViews::secondRefusalEndsTheSessionWithoutAskingAgain()
{
    // The reply is usable, but its token is on the reject list too, so the reopened pane is
    // refused a second time. The code is text here, where the test above sends a number.
    m_platform->route(kTokenPath, LoopbackHttpServer::Reply(200, R"({"code": "0", "data": "expired-too"})"));
    std::unique_ptr<AlarmVideoManager> view = MakeLiveView(AlarmReopenRunner::kTokenWaitMs);
    view->SetZylToken(kExpired);
    view->SetLinkChannels({ Channel("CAM3", 0) });
    view->OpenVideo(0, kExpired, "CAM3", 0, 1, QString());

    // The comma is the full-width character. An ASCII comma would not match the text in the pane.
    const QString expired = "session exceed the time limit，please login again";
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(*view, 0), expired, kStreamTimeoutMs);
    QVERIFY(ToastTexts().contains(expired));
    // There is no event to wait for when nothing should happen, so a second request gets a fixed
    // time in which to show up.
    QTest::qWait(300);
    QCOMPARE(m_platform->requestCount(), 1);
    QCOMPARE(view->GetPlayWndInfo(0).playKind, 3);
}

void TestAlarmViews::unusableTokenReplyReopensWithTheOldTokenAfterTheWait()
{
    // An error reply, a reply without a token, no JSON: none of them wakes the reopen.
    const QList<QByteArray> replies { R"({"code": 401, "data": "stolen"})", R"({"code": 0, "data": ""})", "<html>" };
    for (const QByteArray &body : replies) {
        // init does not run between the bodies of this loop. Without clearing, the request of the
        // previous body would satisfy the wait below at once.
        m_platform->clearRequests();
        m_platform->route(kTokenPath, LoopbackHttpServer::Reply(200, body));
        // None of these replies shortens the wait, so it is set to 800 ms to keep the test quick.
        std::unique_ptr<AlarmVideoManager> view = MakeLiveView(800);
        view->SetZylToken(kExpired);
        view->SetLinkChannels({ Channel("CAM3", 0) });
        view->OpenVideo(0, kExpired, "CAM3", 0, 1, QString());
        QVERIFY(m_platform->waitForRequests(1, kStreamTimeoutMs));
        QElapsedTimer waited;
        waited.start();
        // The old token is refused again: the session is over.
        QTRY_COMPARE_WITH_TIMEOUT(
            PaneText(*view, 0), QString("session exceed the time limit，please login again"), kStreamTimeoutMs);
        // The clock starts when the request is seen, which can be a little after the runner began
        // its 800 ms, so the limit is 600.
        QVERIFY2(waited.elapsed() >= 600, body.constData());
        // The data of the error reply must not be taken over as a token.
        QCOMPARE(view->GetZylToken(), QString(kExpired));
    }
}

void TestAlarmViews::openTimeoutNeverAsksForAToken()
{
    Fluxar::sim::Outcome outcome;
    outcome.errorText = "open timeout";
    // A pane filled by SetLinkChannels tries once more by itself after a failure. Both opens have
    // to fail for the text to appear.
    outcome.times = 2;
    Fluxar::sim::ScriptOutcome("CAM1", 1, outcome);
    std::unique_ptr<AlarmVideoManager> view = MakeLiveView(AlarmReopenRunner::kTokenWaitMs);
    view->SetLinkChannels({ Channel("CAM1", 1) });
    view->OpenVideo(0, "cloud-token", "CAM1", 1, 1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(*view, 0), QString("Request timeout!"), kStreamTimeoutMs);
    QTest::qWait(300);
    QCOMPARE(m_platform->requestCount(), 0);
    QCOMPARE(view->ReopenPane(), -1);
}

void TestAlarmViews::failedSubStreamFallsBackOnceQuietly()
{
    std::unique_ptr<AlarmVideoManager> view = MakeLiveView(AlarmReopenRunner::kTokenWaitMs);
    view->SetLinkChannels({ Channel("CAM2", 0) });
    // SetLinkChannels arms the one automatic retry, and the fallback below uses it up.
    QVERIFY(view->GetPlayWndInfo(0).retry);
    view->OpenVideo(0, "cloud-token", "CAM2", 0, 1, QString());
    QVERIFY(WaitPlaying(*view, 0, 0));
    // The open asked for 1, the broken sub-stream; 0 is the main stream it fell back to.
    QCOMPARE(view->GetPlayWndInfo(0).definitionMode, 0);
    QVERIFY(!view->GetPlayWndInfo(0).retry);
    QCOMPARE(PaneText(*view, 0), QString());

    // Without the flag a failure shows its text.
    view->SetAutoReopen(0, false);
    view->OpenVideo(0, "cloud-token", "CAM2", 0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!PaneText(*view, 0).isEmpty(), kStreamTimeoutMs);
    QCOMPARE(view->GetPlayWndInfo(0).playKind, 3);
    QCOMPARE(m_platform->requestCount(), 0);
}

void TestAlarmViews::moreChannelsThanPanesFillThePanes()
{
    std::unique_ptr<AlarmVideoManager> view = MakeLiveView(AlarmReopenRunner::kTokenWaitMs);
    view->SetZylToken("cloud-token");
    QList<VideoInfo_t> channels;
    for (int i = 0; i < 20; ++i)
        channels << Channel(QString("DEV%1").arg(i), i);
    // DEV0 to DEV15 take panes 0 to 15, and the last four channels get none. The token was set
    // before the list, and the panes take it over.
    view->SetLinkChannels(channels);
    QCOMPARE(view->GetCreatedPaneCount(), 16);
    QCOMPARE(view->GetPlayWndInfo(15).deviceId, QString("DEV15"));
    QCOMPARE(view->GetPlayWndInfo(15).token, QString("cloud-token"));
    QVERIFY(!view->GetPlayWnd(16));
    // A shorter list leaves the panes beyond it as they were.
    view->SetLinkChannels({ Channel("CAM3", 0) });
    QCOMPARE(view->GetPlayWndInfo(0).deviceId, QString("CAM3"));
    QCOMPARE(view->GetPlayWndInfo(1).deviceId, QString("DEV1"));
}

void TestAlarmViews::recordPlaysFromTheAlarmMomentPausesAndDownloads()
{
    AlarmRecordManager view(m_host.get(), 6);
    view.setGeometry(0, 0, 640, 480);
    view.SetRecordMediaLibrary(m_library);
    view.CreatePlayWnds(16, false);
    view.SetSplit(1, true);
    view.SetZylToken("cloud-token");
    view.show();
    QCOMPARE(view.GetPlayWnd(0)->Kind(), 13);

    RecordLinkInfo_t record;
    record.deviceId = "CAM1";
    record.channelId = 1;
    record.channelName = "Door";
    record.storeName = "Harbour";
    record.recordTime = 10;
    // The alarm lies 20 seconds into the 60-second recording. With 10 seconds to each side, the
    // played range is seconds 10 to 30, wholly inside it.
    const QDateTime alarm = m_recordBegin.addSecs(20);
    record.beginTime = alarm.toMSecsSinceEpoch();
    view.SetLinkRecords({ record });
    QSignalSpy success(&view, &AlarmRecordManager::sgnPlaybackSuccess);
    view.OpenAlarmRecord(0, alarm, record.recordTime, record);
    QVERIFY(success.wait(kStreamTimeoutMs));
    QCOMPARE(view.GetPlayWndInfo(0).playKind, 1);
    // From the alarm less its seconds.
    Fluxar::VideoPlay *player = view.GetPlayWndInfo(0).pVideoPlay;
    QVERIFY(player);
    // The frame time stays at 0 until something has been shown, so comparing earlier would say
    // nothing about where playback began.
    QTRY_VERIFY_WITH_TIMEOUT(player->GetFrameTime() > 0, kStreamTimeoutMs);
    // Playback moves on while the test polls, so two seconds of difference are allowed.
    QVERIFY(qAbs(player->GetFrameTime() - alarm.addSecs(-10).toSecsSinceEpoch()) <= 2);
    QCOMPARE(qint64(view.DownloadBegin()), alarm.addSecs(-10).toSecsSinceEpoch());
    QCOMPARE(qint64(view.DownloadEnd()), alarm.addSecs(10).toSecsSinceEpoch());

    view.PauseResume(0, false);
    QVERIFY(view.GetPlayWndInfo(0).paused);
    const qint64 pausedAt = player->GetFrameTime();
    QTest::qWait(600);
    QCOMPARE(player->GetFrameTime(), pausedAt);
    // The same call both pauses and resumes; which one it does depends on the pane's paused state.
    view.PauseResume(0, false);
    QVERIFY(!view.GetPlayWndInfo(0).paused);
    QTRY_VERIFY_WITH_TIMEOUT(player->GetFrameTime() > pausedAt, kStreamTimeoutMs);

    // The played range goes to the download centre, sized by the share of the recording in it.
    QSignalSpy download(&view, &AlarmRecordManager::sgnAddDownloadTask);
    view.DownloadRecord();
    QCOMPARE(download.size(), 1);
    const DownloadInfo task = download.at(0).at(0).value<DownloadInfo>();
    QCOMPARE(task.downloadByTime, 1);
    QCOMPARE(task.deviceId, QString("CAM1"));
    QCOMPARE(task.channelId, 1);
    QCOMPARE(task.shopName, QString("Harbour"));
    QCOMPARE(QString::fromStdString(task.record.beginTime), alarm.addSecs(-10).toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(QString::fromStdString(task.record.endTime), alarm.addSecs(10).toString("yyyy-MM-dd HH:mm:ss"));
    const Fluxar::RecordInfo whole = view.GetPlayWndInfo(0).recordMap.first().first();
    QVERIFY(whole.size > 0);
    // The length is taken from the end the library reports, as the clip need not last exactly 60
    // seconds.
    const qint64 length
        = QDateTime::fromString(QString::fromStdString(whole.endTime), "yyyy-MM-dd HH:mm:ss").toSecsSinceEpoch()
        - m_recordBegin.toSecsSinceEpoch();
    // The range is 20 seconds long, and adding 0.5 rounds to the nearest byte. A recording of
    // 100001 bytes over 60 seconds would give 33333.67, so 33334.
    QCOMPARE(task.record.size, quint64(double(whole.size) * 20 / length + 0.5));

    // The task keeps the names as the pane has them; only its file name is cleaned.
    PlayWndInfo named = view.GetPlayWndInfo(0);
    named.shopName = "A:B";
    named.channelName = "Door|1";
    view.SetPlayWndInfo(0, named);
    view.DownloadRecord();
    QCOMPARE(download.size(), 2);
    const DownloadInfo namedTask = download.at(1).at(0).value<DownloadInfo>();
    QCOMPARE(namedTask.shopName, QString("A:B"));
    QCOMPARE(namedTask.channelName, QString("Door|1"));
    // The colon and the bar, which Windows does not allow in file names, are removed, and the two
    // names are joined by an underscore.
    QVERIFY2(namedTask.fileName.startsWith("AB_Door1_"), qPrintable(namedTask.fileName));

    // Cloud recordings are not downloaded.
    PlayWndInfo cloud = view.GetPlayWndInfo(0);
    cloud.recordSource = 1;
    view.SetPlayWndInfo(0, cloud);
    view.DownloadRecord();
    // The count is still two: no task went out for the cloud recording, and a toast appeared
    // instead.
    QCOMPARE(download.size(), 2);
    QVERIFY(ToastTexts().contains("sorry! this record not support download"));
    view.ReleaseLinkMedia();
}

void TestAlarmViews::alarmAfterTheLastRecordingSaysSo()
{
    AlarmRecordManager view(m_host.get(), 6);
    view.SetRecordMediaLibrary(m_library);
    view.CreatePlayWnds(1, false);
    view.SetSplit(1, true);
    RecordLinkInfo_t record;
    record.deviceId = "CAM1";
    record.channelId = 1;
    // The alarm below is 90 seconds after the recording began, so with 5 seconds to each side the
    // window is seconds 85 to 95. The recording ended at second 60.
    record.recordTime = 5;
    view.SetLinkRecords({ record });
    // An alarm half a minute after the last recording ended.
    view.OpenAlarmRecord(0, m_recordBegin.addSecs(90), 5, record);
    QTRY_VERIFY_WITH_TIMEOUT(ToastTexts().contains("No Video Record"), kStreamTimeoutMs);
    // Finding nothing must leave the pane without a player and without its loading sign, which
    // would otherwise stay on with no stream to end it.
    QVERIFY(!view.GetPlayWndInfo(0).pVideoPlay);
    QVERIFY(!view.GetPlayWnd(0)->Surface()->IsLoading());
    view.ReleaseLinkMedia();
}

// The class with Q_OBJECT is defined in this source file, so the moc output included below is
// needed for its meta-object code to be built.
QTEST_MAIN(TestAlarmViews)
#include "test_alarm_views.moc"
