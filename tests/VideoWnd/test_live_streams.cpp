/*
 * Drives a grid of video panes, its tool bars and an attached web page against a scripted media
 * library, and checks what reaches the page, the signals and the library's call journal. The
 * fixture is built once: clips and a device map first, then the library, the browser page and the
 * view, so settings, registries and the library outlive a single test. Before each test the panes
 * are closed and the layout and active pane are put back. A typical test opens a stream, waits for
 * the pane's playKind to become 0, acts on it, then compares notices, pane info and journal.
 */
#include "FluxarClips.h"
#include "ScriptedWebPage.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "CommonModule/CReportMsgManager.h"
#include "CommonModule/ErrorCodeTable.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/UserSettings.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "Fluxar/VideoPlay.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "UICommonModule/RemoteDoorPreview/QRemoteDoorPlayBar.h"
#include "VideoWnd/CGlobalPlayInfo.h"
#include "VideoWnd/FrameReverseRegistry.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/VideoManager.h"
#include "VideoWnd/XorLatin1String.h"
#include "VogGUI/Sim.h"
#include "vbl/CallJournal.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// Both are upper bounds in milliseconds. The waits that use them end as soon as their condition
// holds, so a large value costs time just when something fails.
constexpr int kLoadTimeoutMs = 60000;
constexpr int kStreamTimeoutMs = 20000;

// Builds one channel entry as the page would send it, complete enough to open a stream. Tests that
// need a variant take this object and overwrite single keys, such as isOnline, module or shopName,
// so the defaults here count for the rest.
QJsonObject Channel(int pane, const QString &device, int channel = 0)
{
    return QJsonObject { { "wndID", pane }, { "deviceID", device }, { "channelID", channel }, { "token", "tok" },
        { "shopCode", "S1" }, { "shopName", "Shop" }, { "channelName", "Door" }, { "account", "admin" },
        { "password", "pw" }, { "isOnline", 1 }, { "accessSource", 0 } };
}

// Reads the whole record configuration, changes the one path and writes it back, so the other
// fields keep their values. The setting outlives the test that made it, so a test that records
// sets its own root first.
void SetRecordRoot(const QString &root)
{
    RecordConfig config = UserSettings::Instance()->GetRecordConfig();
    config.recPath = root;
    UserSettings::Instance()->SetRecordConfig(config);
}

// Wraps a channel in the list form that the OpenVideo call takes, even for one channel.
QJsonObject Single(const QJsonObject &channel) { return QJsonObject { { "channels", QJsonArray { channel } } }; }

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. initTestCase and
// cleanupTestCase run once around them, init runs before each, and errorTexts_data supplies the
// rows of errorTexts.
class TestLiveStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void openFromThePageNoticesInOrder();
    void failedOpenFallsBackOnceThenReports();
    void openTimeoutShowsRequestTimeoutAndDropsCover();
    void errorTexts_data();
    void errorTexts();
    void closeStopsRecordingAndSoundAndAlwaysNotifies();
    void recordingFoldersStayUnderTheRoot();
    void toolBarSnapsAndRecordsTheActivePane();
    void overlayTextComesFromThePaneSnapshot();
    void storeListGrowsTheLayout();
    void offlineInPlaybackModuleQueriesRecords();
    void deviceDisconnectedClosesOnlyItsPlayingPanes();
    void flipStateIsAskedOncePerChannel();
    void xorKeepsEveryByte();
    void doorBarFollowsItsPane();
    void talkShowsOnTheBarAndEndsWithItsPane();
    void definitionSwitchAndReopen();
    void playingDevicePreparesItsTunnels();
    void coverOfARefusedOpenIsRemoved();
    void swappedInPaneKeepsItsTextAndHearsLater();

private:
    // Returns the status notices the page has received since position from, oldest first. It takes
    // what is there now and does not wait, so call WaitNotices first.
    QList<QJsonObject> StatusNotices(int from);
    // The current length of the page's notice list. Take it before the action under test: with a
    // mark of 12, a later slice starts at entry 12 and leaves out what earlier steps or tests
    // caused.
    int Mark() { return EvaluateJavaScript(m_browser->page(), "window.notified.length").toInt(); }
    bool WaitNotices(int from, int count);
    void WaitPlaying(int pane);
    // One line of the players' text callback for that player, asked on a thread of its own as the
    // library asks it.
    Fluxar::PlayWndDrawFuncParam OverlayLine(int handle, int kind);

    // Members are destroyed in reverse order, so the host goes before the page, the clips and the
    // folder it works with. The raw pointers below are not deleted here: browser and view are
    // built on m_host and go with it, and the library hands out its own instance.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<QWidget> m_host;
    CBrowser *m_browser = nullptr;
    VideoManager *m_view = nullptr;
    Fluxar::IFluxar *m_library = nullptr;
};

void TestLiveStreams::initTestCase()
{
    m_folder.reset(new TempProgramFolder());
    splittest::InstallStandardLayouts();
    m_clips.reset(new fluxartest::ClipFolder());
    QVERIFY(m_clips->SolidClip("good.mp4", "green", 60, 160, 120));
    // 4096 copies of one byte are no readable video, so a stream mapped to this clip fails when it
    // is opened. CAM2 uses it for the failure test.
    m_clips->WriteFile("bad.mp4", std::string(4096, '\x5a'));
    // CAM1 has two channels, CAM2 cannot play, and CAM4 belongs to the flip test alone because its
    // flip state must still be unknown there. CAM5 carries an account whose password decodes to
    // p"w\1, a quote and a backslash, so that escaping is exercised when it is written out as JSON
    // again.
    m_clips->WriteFile("Devices.json", R"({"devices":[
        {"deviceId":"CAM1","channels":[{"channel":0,"live":"good.mp4"},{"channel":1,"live":"good.mp4"}]},
        {"deviceId":"CAM2","channels":[{"channel":0,"live":"bad.mp4"}]},
        {"deviceId":"CAM3","channels":[{"channel":0,"live":"good.mp4"}]},
        {"deviceId":"CAM4","channels":[{"channel":0,"live":"good.mp4"}]},
        {"deviceId":"CAM5","user":"admin","password":"p\"w\\1","port":37777,
         "channels":[{"channel":0,"live":"good.mp4"}]}]})");
    // The simulation is reset before the library is taken and configured, so that the device map
    // and login given below are not wiped again.
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
    // Later tests expect this exact token in the library's calls, for example with the devices
    // added for tunnels.
    LoginSession::Instance()->SetZylToken("cloud-token");

    m_page.reset(new ScriptedWebPage());
    m_host.reset(new QWidget());
    // Clear of the top-left area where the screen-reading pane tests place their views.
    m_host->setGeometry(1000, 400, 1000, 700);
    m_browser = new CBrowser(m_host.get());
    m_browser->setGeometry(0, 0, 200, 100);
    m_browser->load(m_page->url());
    // The view reports to the page, and the tests read those reports from the page's list. The
    // channel has to be up before the view exists, or early notices could be lost.
    QVERIFY(WaitForJavaScript(m_browser->page(), "window.channelReady === true", kLoadTimeoutMs));

    m_view = new VideoManager(m_host.get(), m_browser, 1);
    m_view->setGeometry(200, 0, 800, 600);
    m_view->SetMediaLibrary(m_library, 0);
    // The panes are created up front to the maximum, while split 13 shows four of them. That is
    // why tests can address panes such as 5 or 9 that the current layout does not show.
    m_view->CreatePlayWnds(VideoManager::kMaxPanes, false);
    m_view->ApplySplit(13, true);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestLiveStreams::cleanupTestCase()
{
    // m_view is still null when initTestCase stopped at an earlier check. Otherwise the view lets
    // go of the library before the host, and the view with it, is destroyed.
    if (m_view)
        m_view->ReleaseMediaLibrary();
    m_host.reset();
    // No event loop runs between here and the end, so objects released with deleteLater would
    // linger. Sending the deferred deletes by hand destroys them before the simulation is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fluxar::sim::Reset();
}

void TestLiveStreams::init()
{
    // The memory check as the program has it, whatever an earlier test left.
    m_view->Set64BitOs(LoginSession::Instance()->Is64BitOS());
    m_view->SetWorkingSetQuery(nullptr);
    // The talk test leaves a delay of 400 behind; other tests expect an immediate answer.
    Fluxar::sim::SetTalkDelay(0);
    // Closing comes first and clearing last, because closing a pane that still records raises a
    // notification of its own. Cleared in the other order, the lists would start the test with
    // leftovers and exact counts would be off.
    m_view->CloseAllVideo(QString());
    m_view->ApplySplit(13, true);
    m_view->SetActiveWnd(0, false);
    VogGUI::sim::ClearNotifications();
    CReportMsgManager::Instance()->ClearMsgs();
}

// Fetches the page's list from that position as JSON texts and parses each one. Notices of other
// methods are dropped here, so the indexes in the result count status notices and not entries of
// the page's list.
QList<QJsonObject> TestLiveStreams::StatusNotices(int from)
{
    QList<QJsonObject> notices;
    const QStringList texts
        = EvaluateJavaScript(m_browser->page(), QStringLiteral("window.notified.slice(%1)").arg(from)).toStringList();
    for (const QString &text : texts) {
        const QJsonObject notice = QJsonDocument::fromJson(text.toUtf8()).object();
        if (notice.value("method").toString() == "VideoStatusChanged")
            notices << notice;
    }
    return notices;
}

// Counts in the page by a plain text match and returns false on timeout. It is satisfied by count
// or more, so a test that needs an exact number compares the size of StatusNotices afterwards.
bool TestLiveStreams::WaitNotices(int from, int count)
{
    return WaitForJavaScript(m_browser->page(),
        QStringLiteral("window.notified.slice(%1).filter(t => t.indexOf('VideoStatusChanged') >= 0).length >= %2")
            .arg(from)
            .arg(count),
        kStreamTimeoutMs);
}

// A playKind of 0 stands for a playing pane. The check is polled while events are processed, so
// the library's callbacks and queued signals can arrive in between.
void TestLiveStreams::WaitPlaying(int pane)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetPlayWndInfo(pane).playKind, 0, kStreamTimeoutMs);
}

Fluxar::PlayWndDrawFuncParam TestLiveStreams::OverlayLine(int handle, int kind)
{
    Fluxar::PlayWndDrawFuncParam param;
    param.kind = kind;
    // The thread is joined at once, so capturing the local param by reference is sound and the
    // filled-in values are complete when it is returned. The view is passed as the callback's user
    // pointer.
    std::thread([&]() { VideoManager::OnDrawTextCallback(handle, 0, param, m_view); }).join();
    return param;
}

void TestLiveStreams::openFromThePageNoticesInOrder()
{
    const int mark = Mark();
    m_view->RPCCallHandler("OpenVideo", 7, false, Single(Channel(1, "CAM1")));
    // One open into an idle pane gives three notices: the pane's old content goes (status 0, empty
    // device), the new device is reported as closed (status 0, CAM1), then it plays (status 3).
    // The size check below catches a fourth.
    QVERIFY(WaitNotices(mark, 3));
    const QList<QJsonObject> notices = StatusNotices(mark);
    QCOMPARE(notices.size(), 3);

    const QJsonObject replaced = notices[0].value("params").toObject();
    QCOMPARE(replaced.value("status").toInt(), 0);
    QCOMPARE(replaced.value("wndID").toInt(), 1);
    QCOMPARE(replaced.value("deviceID").toString(), QString());
    const QJsonObject closing = notices[1].value("params").toObject();
    QCOMPARE(closing.value("status").toInt(), 0);
    QCOMPARE(closing.value("deviceID").toString(), QString("CAM1"));
    QCOMPARE(closing.value("definitionMode").toInt(), 1);
    const QJsonObject playing = notices[2].value("params").toObject();
    // QJsonObject returns its keys sorted, so the expected list is in alphabetical order. The
    // comparison is exact: a key added to or removed from the notice fails here.
    QCOMPARE(playing.keys(),
        (QStringList { "channelID", "definitionMode", "deviceID", "module", "shopCode", "status", "wndID" }));
    QCOMPARE(playing.value("status").toInt(), 3);
    QCOMPARE(playing.value("shopCode").toString(), QString("S1"));
    QCOMPARE(playing.value("module").toInt(), 1);
    QCOMPARE(playing.value("definitionMode").toInt(), UserSettings::Instance()->GetStreamType());
    for (const QJsonObject &notice : notices) {
        QCOMPARE(notice.value("result").toBool(), true);
        QCOMPARE(notice.value("async").toBool(), false);
    }
    // The ids rise strictly, which shows the notices were numbered in the order in which the page
    // received them.
    QVERIFY(notices[0].value("id").toInt() < notices[1].value("id").toInt());
    QVERIFY(notices[1].value("id").toInt() < notices[2].value("id").toInt());

    const PlayWndInfo info = m_view->GetPlayWndInfo(1);
    QCOMPARE(info.playKind, 0);
    QVERIFY(!info.retry);
    QVERIFY(info.pVideoPlay);
    // The lookup from player handle back to pane must agree with the pane's own record, since the
    // library's callbacks identify a player by its handle.
    QCOMPARE(m_view->GetWndIDByPlayHandle(info.playHandle), 1);
    // The device is asked for its access data once the stream plays.
    QTRY_VERIFY(vbl::sim::CallCount("Fluxar::IFluxar::GetDeviceInfo") > 0);
    // The next pane became the active one.
    QCOMPARE(m_view->GetActiveWnd(), 1);
}

// The clip of CAM2 cannot be opened, so the first attempt fails, the other definition is tried
// once and fails too. The two attempts show up as two reports, but the failure signal comes a
// single time, after the second.
void TestLiveStreams::failedOpenFallsBackOnceThenReports()
{
    QSignalSpy failed(m_view, &VideoManager::sgnOpenVideoFailed);
    const int mark = Mark();
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(2, "CAM2")));
    QVERIFY(failed.wait(kStreamTimeoutMs));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), 2);
    QVERIFY(WaitNotices(mark, 5));

    const QList<QJsonObject> notices = StatusNotices(mark);
    QCOMPARE(notices.size(), 5);
    QList<int> modes;
    for (const QJsonObject &notice : notices) {
        QCOMPARE(notice.value("params").toObject().value("status").toInt(), 0);
        modes << notice.value("params").toObject().value("definitionMode").toInt();
    }
    // The last notice carries definition 0, the one the fallback ended on, and the pane's record
    // keeps the same value.
    QCOMPARE(modes.last(), 0);

    const PlayWndInfo info = m_view->GetPlayWndInfo(2);
    QCOMPARE(info.definitionMode, 0);
    QVERIFY(!info.pVideoPlay);
    // A failed pane keeps no account data, and its surface shows an error text in the
    // "[code,number]message" form that errorTexts checks.
    QVERIFY(info.userName.isEmpty() && info.password.isEmpty());
    QVERIFY(m_view->GetPlayWnd(2)->Surface()->Text().startsWith("["));

    const QList<ReportMsg> reports = CReportMsgManager::Instance()->Messages();
    QCOMPARE(reports.size(), 2);
    for (const ReportMsg &report : reports) {
        QCOMPARE(report.op, QString("realPlay"));
        QCOMPARE(report.deviceId, QString("CAM2"));
        QVERIFY(!report.success);
        // Start times are whole multiples of 1000, so 5000 would pass and 5250 would not.
        QCOMPARE(report.startTime % 1000, 0);
    }
    // No further open follows the second failure.
    QTest::qWait(200);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!m_view->GetPlayWndInfo(2).pVideoPlay);
}

void TestLiveStreams::openTimeoutShowsRequestTimeoutAndDropsCover()
{
    Fluxar::sim::Outcome outcome;
    outcome.errorText = "open timeout";
    outcome.errorNo = 7;
    // The scripted failure is meant for one open, so that later tests can play CAM3 normally.
    outcome.times = 1;
    Fluxar::sim::ScriptOutcome("CAM3", 0, outcome);
    const QString cover = m_folder->filePath("cover.jpg");
    // The cover must really exist for its removal to prove anything, and it is closed before the
    // open so that no handle of this test holds it.
    QFile file(cover);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpg");
    file.close();

    QSignalSpy failed(m_view, &VideoManager::sgnOpenVideoFailed);
    // The call itself returns 0, since it merely starts the open. The failure arrives later
    // through the signal, which is why the spy is set up before this line.
    QCOMPARE(m_view->OpenVideo(3, "tok", "CAM3", 0, 0, cover), 0);
    QVERIFY(failed.wait(kStreamTimeoutMs));
    QCOMPARE(m_view->GetPlayWnd(3)->Surface()->Text(), QString("Request timeout!"));
    QVERIFY(!QFile::exists(cover));
}

void TestLiveStreams::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    // Two pairs have a text of their own: 100 with 0, and 11 with 1. Any other pair tried here
    // takes the message of the code from the table; 100 with 1 shows that both parts must match.
    // Expected table texts are read from the table itself, so rewording a message there does not
    // break the rows.
    QTest::newRow("user information") << "100" << 0 << "[100,0]User information exception!";
    QTest::newRow("playback timeout") << "11" << 1 << "[11,1]playback timeout!";
    QTest::newRow("100 with another number") << "100" << 1 << "[100,1]" + ErrorCodeTable::Instance()->GetMessage("100");
    QTest::newRow("table") << "0" << 0 << "[0,0]" + ErrorCodeTable::Instance()->GetMessage("0");
}

void TestLiveStreams::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(int, number);
    QFETCH(QString, expected);
    QCOMPARE(VideoManager::GetVideoErrorText(code, number), expected);
}

void TestLiveStreams::closeStopsRecordingAndSoundAndAlwaysNotifies()
{
    // A pane without a player still resets its record and tells the page.
    int mark = Mark();
    QCOMPARE(m_view->CloseVideo(3, false, true, false), 0);
    QVERIFY(WaitNotices(mark, 1));
    QCOMPARE(StatusNotices(mark).first().value("params").toObject().value("status").toInt(), 0);
    // Pane 3 exists and is closed with 0 although it plays nothing; 70 names no pane and is
    // refused with -1.
    QCOMPARE(m_view->CloseVideo(70, false, true, false), -1);

    SetRecordRoot(m_folder->filePath("records"));
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1", 1)));
    WaitPlaying(0);
    // Closing (here to reopen) a pane that records nothing tells no recording's end.
    QSignalSpy nothingRecorded(m_view, &VideoManager::sgnLocalRecordStatusNotify);
    QCOMPARE(m_view->ReOpenVideo(0), 0);
    QCOMPARE(nothingRecorded.count(), 0);
    WaitPlaying(0);
    QCOMPARE(m_view->OpenAudio(0, false, true), 0);
    QVERIFY(m_view->GetPlayWndInfo(0).soundOpen);
    QCOMPARE(CGlobalPlayInfo::Instance()->Player(), m_view->GetPlayWndInfo(0).pVideoPlay);
    // Argument 1 of this signal is the status and argument 3 the file path. Across these tests the
    // status is 0 for a started recording, 1 for one that could not start, 2 for one that ended
    // and 3 for a stop the player refused.
    QSignalSpy recordStatus(m_view, &VideoManager::sgnLocalRecordStatusNotify);
    QCOMPARE(m_view->Record(0, false, false), 0);
    QCOMPARE(recordStatus.count(), 1);
    QCOMPARE(recordStatus.at(0).at(1).toInt(), 0);
    const QString file = recordStatus.at(0).at(3).toString();
    QVERIFY(m_view->GetPlayWndInfo(0).recording);
    QTest::qWait(1500); // a second of pictures in the file

    // Recording stops before the sound closes, both before the player stops.
    bool soundOpenAtRecordStop = false;
    // Connected after the recording has started, so it fires for the stop alone. The lambda refers
    // to a local variable and is therefore disconnected again before the test ends.
    connect(m_view, &VideoManager::sgnLocalRecordStatusNotify, this,
        [&]() { soundOpenAtRecordStop = m_view->GetPlayWndInfo(0).pVideoPlay->IsOpenAudio(); });
    vbl::sim::ClearJournal();
    mark = Mark();
    QCOMPARE(m_view->CloseVideo(0, false, true, false), 0);
    QCOMPARE(recordStatus.count(), 2);
    QCOMPARE(recordStatus.at(1).at(1).toInt(), 2);
    QCOMPARE(recordStatus.at(1).at(3).toString(), file);
    QVERIFY(QFileInfo(file).size() > 0);
    const std::vector<std::string> calls = vbl::sim::JournalCalls("Fluxar::VideoPlay::");
    // Gives the position of a call in the journal, or the journal's size if the call is missing.
    // The two checks below work together: StopPlay lies inside the journal, and StopRecord lies
    // before it, so both calls were made and in that order.
    const auto at = [&calls](const char *name) {
        return std::find(calls.begin(), calls.end(), std::string("Fluxar::VideoPlay::") + name) - calls.begin();
    };
    QVERIFY(at("StopRecord") < at("StopPlay"));
    QVERIFY(at("StopPlay") < qsizetype(calls.size()));
    QVERIFY(soundOpenAtRecordStop);
    disconnect(m_view, &VideoManager::sgnLocalRecordStatusNotify, this, nullptr);
    QVERIFY(VogGUI::sim::Notifications().size() >= 1);
    const PlayWndInfo info = m_view->GetPlayWndInfo(0);
    QVERIFY(!info.soundOpen && !info.recording && !info.pVideoPlay);
    // The close wipes the account but leaves the device id, which the pane needs if it is reopened
    // later.
    QCOMPARE(info.deviceId, QString("CAM1"));
    QVERIFY(info.userName.isEmpty());
    QVERIFY(!CGlobalPlayInfo::Instance()->Player());
    QVERIFY(WaitNotices(mark, 1));
}

void TestLiveStreams::recordingFoldersStayUnderTheRoot()
{
    const QString root = m_folder->filePath("hostile");
    SetRecordRoot(root);
    QJsonObject channel = Channel(0, "CAM1");
    // Names from the page become folder names, so they are given path steps, separators and a
    // control character. In the channel name the slashes, backslash, colon, star and the \x01 are
    // removed and the dots stay: a, "..", "..", b, c give "a....bc".
    channel["shopName"] = "../../..";
    channel["channelName"] = "a/../../b\\c:*\x01";
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(channel));
    WaitPlaying(0);
    QSignalSpy recordStatus(m_view, &VideoManager::sgnLocalRecordStatusNotify);
    QCOMPARE(m_view->Record(0, false, true), 0);
    QCOMPARE(recordStatus.count(), 1);
    QCOMPARE(recordStatus.at(0).at(1).toInt(), 0);
    const QString file = recordStatus.at(0).at(3).toString();
    // cleanPath resolves any ".." first, so a path that climbs out of the root loses the prefix.
    // The added slash keeps a sibling folder whose name merely begins like the root from matching.
    QVERIFY2(QDir::cleanPath(file).startsWith(QDir::cleanPath(root) + "/"), qPrintable(file));
    QCOMPARE(QFileInfo(file).dir().dirName(), QString("a....bc"));
    // With false as second argument Record toggles: the first call started the recording, this one
    // ends it. With true it asks for a stop whatever the state.
    QCOMPARE(m_view->Record(0, false, true), 0);
    QCOMPARE(recordStatus.at(1).at(1).toInt(), 2);
    // Stopping a pane that does not record still asks the player, which refuses: status 3.
    QCOMPARE(m_view->Record(0, true, true), 0);
    QCOMPARE(recordStatus.at(2).at(1).toInt(), 3);

    // Empty names leave their folder levels out: the file lies in the date folder.
    channel["shopName"] = "";
    channel["channelName"] = "";
    m_view->SetActiveWnd(0, false);
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(channel));
    WaitPlaying(0);
    QCOMPARE(m_view->Record(0, false, true), 0);
    QCOMPARE(recordStatus.last().at(1).toInt(), 0);
    const QFileInfo dated(recordStatus.last().at(3).toString());
    QCOMPARE(dated.dir().dirName(), QDate::currentDate().toString("yyyyMMdd"));
    QCOMPARE(QDir::cleanPath(dated.dir().absolutePath() + "/.."), QDir::cleanPath(root));
    // The file name begins with the channel name and an underscore, so an empty channel name
    // leaves the underscore in front.
    QVERIFY(dated.fileName().startsWith("_"));
    m_view->Record(0, true, true);
}

void TestLiveStreams::toolBarSnapsAndRecordsTheActivePane()
{
    SetRecordRoot(m_folder->filePath("records"));
    const QString pictures = m_folder->filePath("pictures");
    UserSettings::Instance()->SetPicturePath(pictures);
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    // Opening moves the active pane on to the next one. The tool bar acts on the active pane, so
    // pane 0 is selected again before a button is used.
    m_view->SetActiveWnd(0, false);
    const QString today = QDate::currentDate().toString("yyyyMMdd");

    // Snapshot button: a real picture in root/date/shop/channel, and the file notice.
    m_view->OnToolBarClicked(10);
    const QList<VogGUI::sim::FileNotice> files = VogGUI::sim::FileNotifications();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].kind, QString("file"));
    QCOMPARE(files[0].text, QString("Door Success to Snap "));
    const QFileInfo snap(files[0].path);
    QCOMPARE(QDir::cleanPath(snap.absolutePath()), QDir::cleanPath(pictures + "/" + today + "/Shop/Door"));
    QVERIFY(snap.fileName().startsWith("Door_") && snap.fileName().endsWith(".jpg"));
    // Loading the file as an image shows that it holds a decodable picture and not just a name
    // with the right ending.
    QVERIFY(!QImage(snap.filePath()).isNull());
    // The path form: the library's answer, -1 for a pane that plays nothing.
    const QString given = m_folder->filePath("given.jpg");
    QCOMPARE(m_view->SnapPictrue(given, 0), 0);
    QVERIFY(!QImage(given).isNull());
    QCOMPARE(m_view->SnapPictrue(given, 5), -1);
    QCOMPARE(m_view->SnapPictrue(5), -1);
    // The door bar's snapshot and sound buttons act the same way; its unknown ids do nothing.
    m_view->OnRemoteDoorToolBarClicked(3);
    QCOMPARE(VogGUI::sim::FileNotifications().size(), 2);
    m_view->OnRemoteDoorToolBarClicked(0);
    QVERIFY(m_view->GetPlayWndInfo(0).soundOpen);
    m_view->OnRemoteDoorToolBarClicked(0);
    QVERIFY(!m_view->GetPlayWndInfo(0).soundOpen);
    m_view->OnRemoteDoorToolBarClicked(7);
    m_view->OnRemoteDoorToolBarClicked(-1);
    QCOMPARE(VogGUI::sim::FileNotifications().size(), 2);

    // Sound of the active pane goes with the view hidden and comes back when it shows again.
    m_view->OnToolBarClicked(2);
    // The pointer is kept across hide and show on purpose: the same player is muted and opened
    // again, with no new stream in between.
    Fluxar::VideoPlay *player = m_view->GetPlayWndInfo(0).pVideoPlay;
    QVERIFY(player->IsOpenAudio());
    m_view->hide();
    QVERIFY(!player->IsOpenAudio());
    m_view->show();
    QVERIFY(player->IsOpenAudio());
    m_view->OnToolBarClicked(2);
    QVERIFY(!player->IsOpenAudio());

    // Record button: starts and stops, and the bar shows which.
    QPushButton *record = m_view->GetPlaybar()->findChild<QPushButton *>("btnRecord");
    QVERIFY(record);
    QSignalSpy status(m_view, &VideoManager::sgnLocalRecordStatusNotify);
    m_view->OnToolBarClicked(0);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status[0][1].toInt(), 0);
    QCOMPARE(record->toolTip(), QString::fromUtf8("停止录像"));
    QTest::qWait(1200);
    m_view->OnToolBarClicked(0);
    QCOMPARE(status[1][1].toInt(), 2);
    QCOMPARE(record->toolTip(), QString::fromUtf8("本地录像"));
    const QString saved = status[1][3].toString();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(saved).size() > 0, kStreamTimeoutMs);
    QVERIFY(m_clips->Duration(saved.toStdString()) > 0);

    // A file the player cannot open: status 1 with the previous recording's path, nothing recorded.
    m_view->StartLocalRecord(m_folder->filePath("missing/dir/x.mp4"), 0);
    QCOMPARE(status.count(), 3);
    QCOMPARE(status[2][1].toInt(), 1);
    QCOMPARE(status[2][3].toString(), saved);
    QVERIFY(!m_view->GetPlayWndInfo(0).recording);
    const QString given2 = m_folder->filePath("given.mp4");
    m_view->StartLocalRecord(given2, 0);
    // The spy now counts start (0), stop (1), refused file (2), start with a given path (3) and
    // stop (4). The last one shows that Record also ends a recording begun by StartLocalRecord.
    QCOMPARE(status[3][1].toInt(), 0);
    QCOMPARE(m_view->GetPlayWndInfo(0).recordPath, given2);
    QCOMPARE(m_view->Record(0, false, true), 0);
    QCOMPARE(status[4][1].toInt(), 2);
}

void TestLiveStreams::overlayTextComesFromThePaneSnapshot()
{
    // Kind 1 is the recording time and kind 2 the names. Either needs its line switched on, and
    // the time line also needs a running recording.
    SetRecordRoot(m_folder->filePath("records"));
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    const int handle = m_view->GetPlayWndInfo(0).playHandle;
    const auto line = [&](int kind) { return OverlayLine(handle, kind); };
    QVERIFY(!line(1).show);
    QVERIFY(!line(2).show);
    m_view->SetOsdLine1Visible(true);
    m_view->SetOsdLine2Visible(true);
    Fluxar::PlayWndDrawFuncParam info = line(2);
    QVERIFY(info.show);
    // Each name follows a line break and two spaces, device first, channel second. The channel
    // built here has no device name, which leaves the first of the two empty.
    QCOMPARE(QString::fromStdString(info.text), QString("\n  \n  Door"));
    const QSize surface = m_view->GetPlayWnd(0)->GetVideoSize();
    QCOMPARE(info.size, surface.height());
    QCOMPARE(info.width, surface.width());

    QCOMPARE(m_view->Record(0, false, true), 0);
    Fluxar::PlayWndDrawFuncParam time = line(1);
    QVERIFY(time.show);
    // The pattern allows 0 to 2 seconds, so a slow machine does not fail the check.
    QVERIFY(QRegularExpression("^ 00:00:0[0-2]$").match(QString::fromStdString(time.text)).hasMatch());
    // The text size follows the surface height and is cut to a whole number: a height of 300 gives
    // 300 * 5 * 1.8 / 600 = 4.5, so 4.
    QCOMPARE(time.size, int(surface.height() * 5 * 1.8 / 600));
    QCOMPARE(time.c2, 255);
    // A new surface size reaches the callback without it reading the widgets.
    m_view->GetPlayWnd(0)->SetAspectRatio(1, 1);
    const QSize square = m_view->GetPlayWnd(0)->GetVideoSize();
    QVERIFY(square != surface);
    QCOMPARE(line(1).width, square.width());
    m_view->GetPlayWnd(0)->SetAspectRatio(0, 0);
    m_view->Record(0, true, true);
    QVERIFY(!line(1).show);
    m_view->SetOsdLine1Visible(false);
    m_view->SetOsdLine2Visible(false);

    // A closed pane's player is forgotten: the callback leaves the line alone.
    m_view->CloseVideo(0, false, true, false);
    // The handle was taken while the pane played and no longer belongs to a player. The callback
    // must return with show still false and the text empty, as they were passed in.
    Fluxar::PlayWndDrawFuncParam stale = line(1);
    QVERIFY(!stale.show && stale.text.empty());
}

void TestLiveStreams::storeListGrowsTheLayout()
{
    // Starting at pane 2, six channels need panes 2 to 7. Four panes are too few, so the layout
    // grows to split 15 with eight.
    m_view->SetActiveWnd(2, false);
    QCOMPARE(m_view->GetPaneCount(), 4);
    QJsonArray channels;
    for (int i = 0; i < 6; ++i) {
        QJsonObject channel = Channel(-1, "CAM1", i % 2);
        channel["isOnline"] = 0;
        channels.append(channel);
    }
    QSignalSpy queries(m_view, &VideoManager::sgnCurrentDayQueryRecord);
    QCOMPARE(m_view->openStoreVideoChannelList(QJsonObject { { "isStore", true }, { "channels", channels } }), 0);
    QCOMPARE(m_view->GetSplitEntry(), 15);
    QCOMPARE(m_view->GetPaneCount(), 8);
    // Module 0 is not a record module: the channels opened into consecutive panes.
    for (int pane = 2; pane < 8; ++pane)
        QCOMPARE(m_view->GetPlayWndInfo(pane).deviceId, QString("CAM1"));
    QCOMPARE(queries.count(), 0);

    // A channel list of the wrong type is an error, a missing list is an accepted request with
    // nothing to open. A click without a device, or with a pane number beyond the grid, is
    // refused.
    QCOMPARE(m_view->openStoreVideoChannelList(QJsonObject { { "isStore", true }, { "channels", "x" } }), -1);
    QCOMPARE(m_view->openStoreVideoChannelList(QJsonObject { { "isStore", true } }), 0);
    QCOMPARE(m_view->OpenVideoByClickDevice(QJsonObject { { "wndID", 0 } }, true), -1);
    QCOMPARE(m_view->OpenVideoByClickDevice(Channel(99, "CAM1"), true), -1);
}

void TestLiveStreams::offlineInPlaybackModuleQueriesRecords()
{
    QSignalSpy queries(m_view, &VideoManager::sgnCurrentDayQueryRecord);
    // Only the form of the value differs between the rounds. The boolean true and the text "1"
    // lead to the record query just as the number 0 does, so neither counts as online.
    for (const QJsonValue &online : { QJsonValue(true), QJsonValue(0), QJsonValue("1") }) {
        QJsonObject channel = Channel(1, "CAM1");
        channel["module"] = 1;
        channel["isOnline"] = online;
        m_view->SetActiveWnd(0, false);
        QCOMPARE(m_view->OpenVideoByClickDevice(channel, true), 0);
    }
    QCOMPARE(queries.count(), 3);
    QVERIFY(!m_view->GetPlayWndInfo(1).pVideoPlay);
}

void TestLiveStreams::deviceDisconnectedClosesOnlyItsPlayingPanes()
{
    // Two different devices play side by side, so that closing one device's pane can be told apart
    // from closing everything.
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(1, "CAM3")));
    WaitPlaying(0);
    WaitPlaying(1);
    m_view->OnDeviceDisconnected("cam1", -1); // exact text only
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
    m_view->OnDeviceDisconnected("CAM1", -1);
    QVERIFY(!m_view->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(m_view->GetPlayWnd(0)->Surface()->Text(), QString("Device disconnected,playback failed!"));
    QVERIFY(m_view->GetPlayWndInfo(1).pVideoPlay);
}

void TestLiveStreams::flipStateIsAskedOncePerChannel()
{
    // The registry answers -1 while a channel's state is unknown, 0 for normal and 1 for flipped.
    // It keeps its entries between tests, so this check relies on no other test opening CAM4.
    QCOMPARE(FrameReverseRegistry::Instance()->GetState("CAM4", 0), -1);
    // Opening from pane 0 makes pane 1 the active one, where the stream then plays.
    QJsonObject channel = Channel(1, "CAM4");
    channel["devType"] = 1;
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(channel));
    WaitPlaying(1);
    QTRY_COMPARE_WITH_TIMEOUT(FrameReverseRegistry::Instance()->GetState("CAM4", 0), 0, kStreamTimeoutMs);

    // Known now: a second stream of the channel does not ask again (an answer would say "normal").
    FrameReverseRegistry::Instance()->SetState("CAM4", 0, 1);
    m_view->SetActiveWnd(0, false);
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(channel));
    WaitPlaying(1);
    // The library answers in order: once this query is answered, an earlier one would have been.
    m_library->FrameReverseStatus(9, 0, "CAM3", "cloud-token");
    QTRY_COMPARE_WITH_TIMEOUT(FrameReverseRegistry::Instance()->GetState("CAM3", 0), 0, kStreamTimeoutMs);
    QCOMPARE(FrameReverseRegistry::Instance()->GetState("CAM4", 0), 1);

    // The flip button asks for the other state; the answer updates the table.
    m_view->SetActiveWnd(1, false);
    // The state is 1 here, so the first click asks for 0 and the second for 1 again. Each waits
    // for the answer, because the next click is computed from the table.
    m_view->OnToolBarClicked(22);
    QTRY_COMPARE_WITH_TIMEOUT(FrameReverseRegistry::Instance()->GetState("CAM4", 0), 0, kStreamTimeoutMs);
    m_view->OnToolBarClicked(22);
    QTRY_COMPARE_WITH_TIMEOUT(FrameReverseRegistry::Instance()->GetState("CAM4", 0), 1, kStreamTimeoutMs);
}

void TestLiveStreams::xorKeepsEveryByte()
{
    // The literal is split because a hex escape runs on over following hex digits: without the
    // break, \x07 and the c would be read as one character.
    const QString text = QString::fromLatin1("ab\x07"
                                             "c\xe9");
    // Only the low byte of the key counts: 0x107 acts as 7, so encoding with one and decoding with
    // the other restores the text. The third character is 7 and becomes zero, which must not end
    // the string; all five characters remain.
    const QString encoded = XorLatin1String(text, 0x107);
    QCOMPARE(encoded.size(), text.size());
    QCOMPARE(encoded.at(2), QChar(0));
    QCOMPARE(encoded.at(0), QChar('a' ^ 7));
    QCOMPARE(XorLatin1String(encoded, 7), text);
}

void TestLiveStreams::doorBarFollowsItsPane()
{
    // The door bar's buttons wait for a picture: off while the pane opens and after it closed.
    CRemoteDoorPreviewWnd preview(m_host.get(), nullptr);
    preview.setGeometry(0, 100, 400, 300);
    preview.ResetVideoManager();
    VideoManager *door = preview.GetVideoManager();
    QVERIFY(door);
    door->SetMediaLibrary(m_library, 0);
    auto *bar = qobject_cast<QRemoteDoorPlayBar *>(door->GetRemoteDoorBar());
    QVERIFY(bar);
    const auto enabled = [bar](const char *name) { return bar->findChild<QPushButton *>(name)->isEnabled(); };
    // The buttons are switched on first, so that finding them off right after the open shows that
    // the open itself switched them off. The resolution button stays usable throughout.
    bar->SetButtonsEnabled(1);
    QCOMPARE(door->OpenVideo(0, "cloud-token", "CAM3", 0, 1, QString()), 0);
    QVERIFY(!enabled("btnSnap") && !enabled("btnTalk") && !enabled("btnAudio"));
    QVERIFY(enabled("btnResolution"));
    QTRY_VERIFY_WITH_TIMEOUT(enabled("btnSnap"), kStreamTimeoutMs);
    QVERIFY(enabled("btnTalk") && enabled("btnStream") && enabled("btnAudio"));
    door->CloseVideo(0, false, true, false);
    QVERIFY(!enabled("btnSnap") && enabled("btnResolution"));
    preview.ClosePreview();
}

void TestLiveStreams::talkShowsOnTheBarAndEndsWithItsPane()
{
    Fluxar::AudioTalk *talk = m_library->InitAudioTalk(); // the library's one talk
    QPushButton *button = m_view->GetPlaybar()->findChild<QPushButton *>("btnTalk");
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    m_view->SetActiveWnd(0, false);

    // The device's answer shows on the bar: the button now stops the talk.
    m_view->OnToolBarClicked(3);
    // The pane's talking flag follows the device's answer, while the library's IsTalking is
    // already true when the start has been requested. The withdrawn start below depends on that
    // difference.
    QTRY_VERIFY_WITH_TIMEOUT(m_view->GetPlayWndInfo(0).talking, kStreamTimeoutMs);
    QCOMPARE(button->toolTip(), QString::fromUtf8("停止对讲"));
    QVERIFY(talk->IsTalking());
    m_view->OnToolBarClicked(3);
    QVERIFY(!m_view->GetPlayWndInfo(0).talking);
    QCOMPARE(button->toolTip(), QString::fromUtf8("开启对讲"));
    QVERIFY(!talk->IsTalking());

    // Closed before the device answered: the start is withdrawn and nothing talks afterwards.
    Fluxar::sim::SetTalkDelay(400);
    m_view->OnToolBarClicked(3);
    QVERIFY(talk->IsTalking());
    QCOMPARE(m_view->CloseVideo(0, false, true, false), 0);
    QVERIFY(!talk->IsTalking());
    // Waits longer than the delay of 400, so an answer that was still on its way would have
    // arrived and shown up.
    QTest::qWait(700);
    QVERIFY(!talk->IsTalking());

    // A stream that drops while it talks: its pane's close ends the talk though nothing plays.
    Fluxar::sim::Outcome drop;
    drop.dropAfterFrames = 50;
    drop.times = 1;
    Fluxar::sim::ScriptOutcome("CAM3", 0, drop);
    m_view->SetActiveWnd(2, false);
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(2, "CAM3")));
    WaitPlaying(2);
    m_view->SetActiveWnd(2, false);
    m_view->OnToolBarClicked(3);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->GetPlayWndInfo(2).talking, kStreamTimeoutMs);
    // A playKind of 3 marks the stream as dropped. The pane is closed after that point, so the
    // talk has to end by way of the pane and not of a running player.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetPlayWndInfo(2).playKind, 3, kStreamTimeoutMs);
    QCOMPARE(m_view->CloseVideo(2, false, true, false), 0);
    QVERIFY(!talk->IsTalking());

    // The view takes sound and talk again.
    VogGUI::sim::ClearNotifications();
    m_view->SetActiveWnd(0, false);
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    // Sound and talk are opened on a fresh stream, and the empty notification list shows that
    // nothing left over from the withdrawn or dropped talk refused them.
    QCOMPARE(m_view->OpenAudio(0, false, true), 0);
    QCOMPARE(m_view->Talk(0, false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->GetPlayWndInfo(0).talking, kStreamTimeoutMs);
    QVERIFY(VogGUI::sim::Notifications().isEmpty());
    m_view->CloseVideo(0, false, true, false);
    QVERIFY(!talk->IsTalking());
}

void TestLiveStreams::definitionSwitchAndReopen()
{
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    m_view->SetActiveWnd(0, false);
    const int first = m_view->GetPlayWndInfo(0).definitionMode;
    // Gives the arguments of the latest stream start as "device, channel, definition", or an empty
    // text if none was made since the journal was cleared. Clearing it before each step is what
    // makes the empty result meaningful.
    const auto lastStart = []() {
        vbl::sim::JournalEntry entry;
        return vbl::sim::LastCall("Fluxar::VideoPlay::StartRealPlay", &entry) ? QString::fromStdString(entry.args)
                                                                              : QString();
    };
    // The definition button opens the other stream, with one fallback allowed again.
    for (const int mode : { first == 0 ? 1 : 0, first }) {
        vbl::sim::ClearJournal();
        m_view->OnToolBarClicked(4);
        QCOMPARE(lastStart(), QString("CAM1, 0, %1").arg(mode));
        QCOMPARE(m_view->GetPlayWndInfo(0).definitionMode, mode);
        QVERIFY(m_view->GetPlayWndInfo(0).retry);
        WaitPlaying(0);
        QVERIFY(!m_view->GetPlayWndInfo(0).retry);
    }
    // Nothing playing: no switch.
    vbl::sim::ClearJournal();
    QCOMPARE(m_view->SwitchStreamType(3, 1), -1);
    QVERIFY(lastStart().isEmpty());

    // The menu's reopen opens the closed pane's channel again, in the definition the close left.
    m_view->CloseVideo(0, false, true, false);
    QVERIFY(!m_view->GetPlayWndInfo(0).pVideoPlay);
    // The menu's signal is emitted directly, so no menu has to be opened. The close had set the
    // definition to 1, hence the last argument expected below.
    emit m_view->GetPlayWnd(0)->sgnActionCliked(Video_Menu_Replay);
    QCOMPARE(lastStart(), QString("CAM1, 0, 1"));
    WaitPlaying(0);
    // A pane without the page's token has nothing to reopen.
    PlayWndInfo untold = m_view->GetPlayWndInfo(9);
    untold.deviceId = "CAM1";
    untold.token.clear();
    m_view->SetPlayWndInfo(9, untold);
    QCOMPARE(m_view->ReOpenVideo(9), -1);
}

void TestLiveStreams::playingDevicePreparesItsTunnels()
{
    // CAM5 is the one device in the map with an account and a port, which must appear unchanged in
    // the list of added devices. Its password has to come out escaped again.
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM5")));
    WaitPlaying(0);
    // The device's account as the library knows it, for its web (80) and service (37777) ports.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(Fluxar::sim::LastAddedDevices().devices),
        QString(R"([{"Sn":"CAM5","Type":1,"Port":37777,"User":"admin","Pwd":"p\"w\\1","extP2PInfo":)"
                R"([{"dstPort":80,"type":0},{"dstPort":37777,"type":0}]}])"),
        kStreamTimeoutMs);
    // The clock starts when the added device is noticed, a little after it was added, so it
    // measures less than the full delay. The lower bound is therefore 1000 and not 2000.
    QElapsedTimer sinceAdded;
    sinceAdded.start();
    QCOMPARE(QString::fromStdString(Fluxar::sim::LastAddedDevices().token), QString("cloud-token"));
    // Two seconds later the tunnel is asked for (the device was added a moment before it was seen).
    vbl::sim::ClearJournal();
    const auto tunnelAsked = [] {
        vbl::sim::JournalEntry entry;
        // A position of 0 from rfind with start 0 means the arguments begin with "CAM5, ", so a
        // tunnel request for another device does not count.
        return vbl::sim::LastCall("Fluxar::IFluxar::GetNetSdkP2pPort", &entry) && entry.args.rfind("CAM5, ", 0) == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(tunnelAsked(), 5000);
    QVERIFY2(sinceAdded.elapsed() >= 1000, qPrintable(QString::number(sinceAdded.elapsed())));
}

void TestLiveStreams::coverOfARefusedOpenIsRemoved()
{
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    const QDir tmp(m_folder->filePath("tmp"));
    const auto covers = [&tmp]() { return tmp.entryList({ "*_wndID0_*.jpg" }, QDir::Files); };
    // Stills of pane 0 may already lie in the folder from earlier work, so the test compares
    // against this list instead of expecting an empty one.
    const QStringList before = covers();
    // The page opens another channel into the playing pane: its still is taken as the cover, then
    // the open is refused at once (no memory left): the still goes.
    m_view->Set64BitOs(false);
    // With the 64-bit flag off the memory figure decides: 4096 is refused here and 10 is accepted
    // further down. init puts both settings back for the next test.
    m_view->SetWorkingSetQuery([] { return 4096L; });
    m_view->SetActiveWnd(0, false);
    QCOMPARE(m_view->OpenVideoByClickDevice(Channel(0, "CAM3"), true), -1);
    QCOMPARE(VogGUI::sim::Notifications().last().first, QString("Client Memory Exhaustion!"));
    QCOMPARE(covers(), before);
    m_view->SetWorkingSetQuery([] { return 10L; });
    // The still is made and kept for an open that goes ahead.
    WaitPlaying(0);
    m_view->SetActiveWnd(0, false);
    QCOMPARE(m_view->OpenVideoByClickDevice(Channel(0, "CAM3"), true), 0);
    QCOMPARE(covers().size(), before.size() + 1);
}

void TestLiveStreams::swappedInPaneKeepsItsTextAndHearsLater()
{
    SetRecordRoot(m_folder->filePath("records"));
    m_view->RPCCallHandler("OpenVideo", 1, false, Single(Channel(0, "CAM1")));
    WaitPlaying(0);
    PreOpenSlot_t slot;
    slot.deviceId = "CAM3";
    slot.channel = 0;
    slot.channelName = "Till";
    slot.deviceName = "Front";
    slot.token = "tok";
    // The spy is created before the stream is prepared, so a quick completion cannot slip past it.
    // State 5 then means ready to swap, and 0 after the swap means the slot is free again.
    QSignalSpy ready(m_view, &VideoManager::sgnPreVideoPlayComplete);
    QCOMPARE(m_view->PreOpenVideo(0, slot), 0);
    QVERIFY(ready.wait(kStreamTimeoutMs));
    QCOMPARE(m_view->GetPreOpenVideoState(0), 5);

    // The playing notice of the swapped-in player comes from the library's thread like every
    // start's, never from inside the swap on the caller's.
    std::atomic<QThread *> noticeThread { nullptr };
    // The receiver is this function's own, so that no notice reaches its local once it has returned.
    QObject receiver;
    const QMetaObject::Connection watch = connect(
        m_view, &VideoManager::sgnVideoStatusNotify, &receiver,
        [&noticeThread](const Param &param) {
            if (param.type == 0 && param.state == 3)
                noticeThread = QThread::currentThread();
        },
        Qt::DirectConnection);
    QCOMPARE(m_view->SwapPreOpenVideo(0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(noticeThread.load(), kStreamTimeoutMs);
    disconnect(watch);
    QVERIFY(noticeThread.load() != QThread::currentThread());
    QCOMPARE(m_view->GetPreOpenVideoState(0), 0);

    // The pane's text lines and recording time come with the new player.
    const int handle = m_view->GetPlayWndInfo(0).playHandle;
    const auto line = [&](int kind) { return OverlayLine(handle, kind); };
    m_view->SetOsdLine1Visible(true);
    m_view->SetOsdLine2Visible(true);
    QCOMPARE(QString::fromStdString(line(2).text), QString("\n  Front\n  Till"));
    QCOMPARE(m_view->Record(0, false, true), 0);
    QVERIFY(line(1).show);
    m_view->Record(0, true, true);
    m_view->SetOsdLine1Visible(false);
    m_view->SetOsdLine2Visible(false);
}

// Qt Test with widgets needs an application object, which this macro creates. As the class with
// Q_OBJECT is declared in a source file, its generated moc code is included right after.
QTEST_MAIN(TestLiveStreams)
#include "test_live_streams.moc"
