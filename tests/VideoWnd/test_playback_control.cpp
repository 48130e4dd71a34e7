// Playback in the playback view on segments made at run time: which start call a pane's channel
// gets, when a reopen plays back, where a 15-second skip lands, empty answers and failing
// segments, and player notices handled on the GUI thread.

#include "FluxarClips.h"
#include "TempProgramFolder.h"

#include "CommonModule/CReportMsgManager.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayVideo.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/PlaybackRules.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/RecordStore.h"
#include "VogGUI/Sim.h"
#include "vbl/CallJournal.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace fluxartest;

namespace {

Fluxar::RecordInfo Record(const QDateTime &begin, int seconds, int index)
{
    Fluxar::RecordInfo record;
    record.beginTime = begin.toString("yyyy-MM-dd HH:mm:ss").toStdString();
    record.endTime = begin.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    record.deviceId = "NVR1";
    record.index = index;
    return record;
}

int CountToasts(const QString &text)
{
    int count = 0;
    for (const auto &notice : VogGUI::sim::Notifications())
        count += notice.first == text || notice.second == text ? 1 : 0;
    return count;
}

} // namespace

class TestPlaybackControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void skipExamples_data();
    void skipExamples();
    void startCallTable_data();
    void startCallTable();
    void reopenAgeBoundary_data();
    void reopenAgeBoundary();
    void reopenPlaysBackFrom360Seconds();
    void emptyAnswersCloseThePane_data();
    void emptyAnswersCloseThePane();
    void failingSegmentIsShownAndReported();
    void noticesAreMatchedOnTheGuiThread();
    void hiddenViewDropsAnswers();

private:
    // Pane 0 shows NVR1 channel 2 (today's segments) or channel 5 (no recordings folder).
    void ShowChannel(int channel);
    void QueryToday();

    std::unique_ptr<TempProgramFolder> m_program;
    ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;
    std::unique_ptr<QWidget> m_top;
    RecordManager *m_view = nullptr;
    qint64 m_first = 0; // begin of today's first segment
};

void TestPlaybackControl::initTestCase()
{
    m_program.reset(new TempProgramFolder);
    QCoreApplication::setOrganizationName("NimbrelPlaybackControlTest");
    QCoreApplication::setApplicationName("NimbrelPlaybackControlTest");
    // Two segments well before now (a reopen and a skip must have a past to play).
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_first = qMax(now - 600, QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch() + 1);
    if (m_first + 40 > now)
        QTest::qWait(int(m_first + 41 - now) * 1000);
    mkdir(m_clips.File("rec").c_str(), 0755);
    for (qint64 begin : { m_first, m_first + 20 })
        QVERIFY(m_clips.SolidClip("rec/" + LocalTimeText(std::time_t(begin), "%Y%m%d-%H%M%S") + ".mp4", "red", 4));
    m_clips.WriteFile("live.mp4", "");
    QVERIFY(m_clips.SolidClip("live.mp4", "blue", 30));
    m_clips.WriteFile("Devices.json", R"({"devices":[{"deviceId":"NVR1","channels":[
        {"channel":2,"live":"live.mp4","records":"rec"},
        {"channel":5,"live":"live.mp4","records":"missing"}]}]})");
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
}

void TestPlaybackControl::init()
{
    m_top.reset(new QWidget);
    m_top->resize(800, 600);
    m_view = new RecordManager(m_top.get(), nullptr, 1);
    m_view->SetMediaLibrary(m_library);
    m_view->CreatePlayWnds(4, false);
    m_view->setGeometry(0, 0, 800, 600);
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top.get()));
    m_view->SelectFirstWnd();
    VogGUI::sim::ClearNotifications();
    vbl::sim::ClearJournal();
    ShowChannel(2);
}

void TestPlaybackControl::cleanup()
{
    m_view->ReleaseMediaLibrary();
    m_top.reset();
    m_view = nullptr;
}

void TestPlaybackControl::ShowChannel(int channel)
{
    PlayWndInfo info = m_view->GetPlayWndInfo(0);
    info.deviceId = "NVR1";
    info.channel = channel;
    info.token = "t";
    info.channelName = "Gate";
    m_view->SetPlayWndInfo(0, info);
}

void TestPlaybackControl::QueryToday()
{
    QSignalSpy finished(m_view, &RecordManager::sgnHandleRecordInfoStateFinish);
    m_view->queryRecord(0, int(m_first), 0, 0, 0);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_view->GetPlayWndInfo(0).recordMap.value(QDate::currentDate()).size(), 2);
}

// The skip examples, on a store of two days: D-1 with one 30-s recording at 23:50, D with
// recordings at 08:00 (60 s), 08:02 (8 s, after a gap) and 08:03 (20 s, after a gap).
void TestPlaybackControl::skipExamples_data()
{
    QTest::addColumn<bool>("nextDayStored");
    QTest::addColumn<bool>("previousDayStored");
    QTest::addColumn<int>("record"); // index in day D, or -1 for D-1's recording
    QTest::addColumn<int>("position"); // seconds into the recording
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value"); // "hh:mm:ss" of D (or "-1 hh:mm:ss" of D-1) for OpenAt, seconds for SeekBy
    QTest::addColumn<bool>("noRecords");
    using S = PlaybackRules::Skip;
    QTest::newRow("forward within a recording") << false << true << 0 << 10 << 15 << int(S::SeekBy) << "25" << false;
    QTest::newRow("back within a recording") << false << true << 0 << 40 << -15 << int(S::SeekBy) << "25" << false;
    // The edges are 15 s wide: exactly 15 s from one still seeks within the recording, 14 s leaves it.
    QTest::newRow("forward exactly 15 s before the end")
        << false << true << 0 << 45 << 15 << int(S::SeekBy) << "60" << false;
    QTest::newRow("forward 14 s before the end")
        << false << true << 0 << 46 << 15 << int(S::OpenAt) << "08:02:00" << false;
    QTest::newRow("back exactly 15 s into a recording")
        << false << true << 0 << 15 << -15 << int(S::SeekBy) << "0" << false;
    QTest::newRow("back 14 s into a recording")
        << false << true << 0 << 14 << -15 << int(S::OpenAt) << "-1 23:50:29" << false;
    QTest::newRow("forward across a gap: next begin")
        << false << true << 0 << 50 << 15 << int(S::OpenAt) << "08:02:00" << false;
    QTest::newRow("back 5 s after a gap: 10 s before the previous end")
        << false << true << 1 << 5 << -15 << int(S::OpenAt) << "08:00:50" << false;
    QTest::newRow("previous only 8 s long: 2 s before the one before's end")
        << false << true << 2 << 5 << -15 << int(S::OpenAt) << "08:00:58" << false;
    QTest::newRow("back into the stored previous day")
        << false << true << 0 << 3 << -15 << int(S::OpenAt) << "-1 23:50:18" << false;
    QTest::newRow("back from the first, previous day not stored")
        << false << false << 0 << 3 << -15 << int(S::None) << "" << true;
    QTest::newRow("back onto a stored recording opens at the target")
        << false << true << 1 << 2 << -70 << int(S::OpenAt) << "08:00:52" << false;
    QTest::newRow("forward from the day's last, next day not stored: one notice")
        << false << true << 2 << 10 << 15 << int(S::None) << "" << true;
    QTest::newRow("forward from the day's last into the next day's first")
        << true << true << 2 << 10 << 15 << int(S::OpenAt) << "+1 00:10:00" << false;
}

void TestPlaybackControl::skipExamples()
{
    QFETCH(bool, nextDayStored);
    QFETCH(bool, previousDayStored);
    QFETCH(int, record);
    QFETCH(int, position);
    QFETCH(int, seconds);
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(bool, noRecords);
    const QDate d(2026, 3, 10);
    PlayWndInfo info;
    const QVector<Fluxar::RecordInfo> day { Record(QDateTime(d, QTime(8, 0)), 60, 0),
        Record(QDateTime(d, QTime(8, 2)), 8, 1), Record(QDateTime(d, QTime(8, 3)), 20, 2) };
    info.recordMap.insert(d, day);
    if (previousDayStored)
        info.recordMap.insert(d.addDays(-1), { Record(QDateTime(d.addDays(-1), QTime(23, 50)), 30, 0) });
    if (nextDayStored)
        info.recordMap.insert(d.addDays(1), { Record(QDateTime(d.addDays(1), QTime(0, 10)), 30, 0) });
    const Fluxar::RecordInfo current = record < 0 ? info.recordMap.value(d.addDays(-1)).first() : day[record];
    const qint64 begin = RecordStore::Seconds(current.beginTime);
    const qint64 end = RecordStore::Seconds(current.endTime);
    const PlaybackRules::Skip skip
        = PlaybackRules::SkipByFile(info, begin + position, begin, end, record < 0 ? 0 : record, seconds);
    QCOMPARE(int(skip.kind), kind);
    QCOMPARE(skip.noRecords, noRecords);
    if (kind == int(PlaybackRules::Skip::SeekBy)) {
        QCOMPARE(skip.value, value.toLongLong());
    } else if (kind == int(PlaybackRules::Skip::OpenAt)) {
        QDate on = d;
        QString clock = value;
        if (value.startsWith("-1 ") || value.startsWith("+1 ")) {
            on = d.addDays(value.startsWith('-') ? -1 : 1);
            clock = value.mid(3);
        }
        QCOMPARE(QDateTime::fromSecsSinceEpoch(skip.value), QDateTime(on, QTime::fromString(clock, "hh:mm:ss")));
    }
}

// The start call of a playback, first matching row, as the library receives it.
void TestPlaybackControl::startCallTable_data()
{
    QTest::addColumn<int>("recordSource");
    QTest::addColumn<int>("accessSource");
    QTest::addColumn<QString>("ability");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("args"); // the start of the journal's arguments and the list's length
    QTest::newRow("cloud, whatever the abilities") << 1 << 2 << "PlaybackByFilename"
                                                   << ""
                                                   << "StartPlaybackByFile"
                                                   << "source 1|list 2";
    QTest::newRow("gateway channel 2: by time with the list") << 0 << 2 << "PlaybackByFilename"
                                                              << ""
                                                              << "StartPlaybackByTime"
                                                              << "source 0|list 2";
    QTest::newRow("gateway channel 3") << 0 << 3 << ""
                                       << ""
                                       << "StartPlaybackByTime"
                                       << "source 0|list 2";
    QTest::newRow("device by file name") << 0 << 0 << "Talk,PlaybackByFilename"
                                         << "Quor-NVR4"
                                         << "StartPlaybackByFile"
                                         << "source 0|list 2";
    QTest::newRow("6208TK plays by time without a list") << 0 << 0 << "PlaybackByFilename"
                                                         << "Quor-NVR6208TK-X"
                                                         << "StartPlaybackByTime"
                                                         << "source 0|list 0";
    QTest::newRow("6204TK") << 0 << 0 << "PlaybackByFilename"
                            << "Quor-NVR6204TK"
                            << "StartPlaybackByTime"
                            << "source 0|list 0";
    QTest::newRow("ability compared case-sensitively") << 0 << 0 << "playbackbyfilename"
                                                       << ""
                                                       << "StartPlaybackByTime"
                                                       << "source 0|list 0";
}

void TestPlaybackControl::startCallTable()
{
    QFETCH(int, recordSource);
    QFETCH(int, accessSource);
    QFETCH(QString, ability);
    QFETCH(QString, model);
    QFETCH(QString, call);
    QFETCH(QString, args);
    PlayWndInfo info = m_view->GetPlayWndInfo(0);
    info.recordSource = 0;
    m_view->SetPlayWndInfo(0, info);
    QueryToday();
    info = m_view->GetPlayWndInfo(0);
    info.recordSource = recordSource;
    info.accessSource = accessSource;
    info.devAbility = ability;
    info.deviceModel = model;
    m_view->SetPlayWndInfo(0, info);
    vbl::sim::ClearJournal();
    m_view->OpenPlayback(0, QDateTime::fromSecsSinceEpoch(m_first + 1), QDateTime::currentDateTime());
    const std::vector<std::string> calls = vbl::sim::JournalCalls("Fluxar::VideoPlay::StartPlayback");
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(QString::fromStdString(calls.front()), "Fluxar::VideoPlay::" + call);
    vbl::sim::JournalEntry entry;
    QVERIFY(vbl::sim::LastCall(calls.front(), &entry));
    const QString text = QString::fromStdString(entry.args);
    QVERIFY2(text.startsWith(args.section('|', 0, 0)) && text.endsWith(args.section('|', 1, 1)), qPrintable(text));
    // The pane now holds the player, waiting for its first picture.
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
}

// The rule on a fixed "now": 360 s and more behind plays back, anything younger goes live.
void TestPlaybackControl::reopenAgeBoundary_data()
{
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("playsBack");
    QTest::newRow("359.999 s") << qint64(359999) << false;
    QTest::newRow("exactly 360 s") << qint64(360000) << true;
    QTest::newRow("360.001 s") << qint64(360001) << true;
    QTest::newRow("in the future") << qint64(-5000) << false;
}

void TestPlaybackControl::reopenAgeBoundary()
{
    QFETCH(qint64, ageMs);
    QFETCH(bool, playsBack);
    const qint64 now = 1700000000000;
    QCOMPARE(PlaybackRules::ReopensPlayback(now - ageMs, now), playsBack);
}

// A reopen goes live while the row's indicator is less than 360 s old, plays back from it after.
void TestPlaybackControl::reopenPlaysBackFrom360Seconds()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_view->SetTimeBarRange(0, now.addSecs(-3600), now.addSecs(3600));
    const struct
    {
        int age;
        const char *call;
    } cases[] = { { 359, "Fluxar::VideoPlay::StartRealPlay" }, { 360, "Fluxar::VideoPlay::StartPlaybackByTime" } };
    for (const auto &c : cases) {
        vbl::sim::ClearJournal();
        m_view->GetTimeProgress()->UpdatePlayIndicator(0, now.addSecs(-c.age));
        QCOMPARE(m_view->ReOpenVideo(0), 0);
        const std::vector<std::string> starts = vbl::sim::JournalCalls("Fluxar::VideoPlay::Start");
        QCOMPARE(starts.size(), size_t(1));
        QCOMPARE(starts.front(), std::string(c.call));
    }
    // A pane without its widget cannot reopen.
    QCOMPARE(m_view->ReOpenVideo(9), -1);
}

// An answer without records for actions 1, 2, 3 and 5 tells the user, closes the pane and shows
// the day empty; action 0 changes nothing.
void TestPlaybackControl::emptyAnswersCloseThePane_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("closes");
    QTest::newRow("0 draw only") << 0 << false;
    QTest::newRow("1 open at a time") << 1 << true;
    QTest::newRow("2 day strip") << 2 << true;
    QTest::newRow("3 pop-up") << 3 << true;
    QTest::newRow("5 offline channel's day") << 5 << true;
}

void TestPlaybackControl::emptyAnswersCloseThePane()
{
    QFETCH(int, action);
    QFETCH(bool, closes);
    ShowChannel(5);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const int anchor = int(QDateTime(yesterday, QTime(12, 0)).toSecsSinceEpoch());
    QSignalSpy closed(m_view, &VideoManager::sgnCloseVideo);
    QSignalSpy finished(m_view, &RecordManager::sgnHandleRecordInfoStateFinish);
    switch (action) {
    case 2:
        m_view->OnCalendarBarTimeChanged(0, QDateTime(yesterday, QTime(0, 0)));
        break;
    case 3:
        m_view->OnCalendarPopDialogTimeChanged(0, anchor);
        break;
    case 5:
        m_view->OnCurrentDayQueryRecord(0);
        break;
    default:
        m_view->queryRecord(0, anchor, 0, action, anchor);
        break;
    }
    // The offline channel's query closes the pane before it asks.
    const int closedBefore = closed.count();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(closed.count() - closedBefore, closes ? 1 : 0);
    QCOMPARE(CountToasts("No Video Record"), closes ? 1 : 0);
    QVERIFY(m_view->GetPlayWndInfo(0).queryList.isEmpty());
    if (closes) {
        const QDate day = action == 5 ? QDate::currentDate() : yesterday;
        VogGUI::VogTimeAxis *axis = m_view->GetTimeProgress()->GetTimeAxis(0);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(axis->RangeBegin()), QDateTime(day, QTime(0, 0)));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(axis->RangeEnd()), QDateTime(day, QTime(23, 59, 59)));
        QVERIFY(axis->TimeList(0).isEmpty());
    }
}

// A segment that fails once playback runs: the pane shows the error text, closes, and the
// heartbeat report holds a playback failure.
void TestPlaybackControl::failingSegmentIsShownAndReported()
{
    QueryToday();
    const std::string second = "rec/" + LocalTimeText(std::time_t(m_first + 20), "%Y%m%d-%H%M%S") + ".mp4";
    const std::string moved = m_clips.File("second.mp4.away");
    QCOMPARE(::rename(m_clips.File(second).c_str(), moved.c_str()), 0);
    CReportMsgManager::Instance()->ClearMsgs();
    PlayWndInfo info = m_view->GetPlayWndInfo(0);
    info.devAbility = "PlaybackByFilename";
    m_view->SetPlayWndInfo(0, info);
    QSignalSpy closed(m_view, &VideoManager::sgnCloseVideo);
    // By file, from the second segment, which is gone from the folder.
    m_view->OpenPlayback(0, QDateTime::fromSecsSinceEpoch(m_first + 21), QDateTime::currentDateTime());
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->GetPlayWndInfo(0).pVideoPlay, 15000);
    QCOMPARE(::rename(moved.c_str(), m_clips.File(second).c_str()), 0);
    const QString text = m_view->GetPlayWnd(0)->Surface()->Text();
    QVERIFY2(text.startsWith('[') && text.contains(','), qPrintable(text));
    QString body;
    CReportMsgManager::Instance()->PrepareReportMsg(body);
    QCOMPARE(body.count("recordPlay"), 1);
    QVERIFY(closed.count() >= 1);
}

// A player's notice from its own thread is matched to its pane when the GUI thread handles it:
// a pane closed in between drops it.
void TestPlaybackControl::noticesAreMatchedOnTheGuiThread()
{
    QueryToday();
    m_view->OpenPlayback(0, QDateTime::fromSecsSinceEpoch(m_first + 1), QDateTime::currentDateTime());
    const int handle = m_view->GetPlayWndInfo(0).playHandle;
    QVERIFY(handle != -1);
    // Heard where it is emitted, so that a success told on the library's thread shows as such;
    // the receiver is this function's own, so that no late success reaches its locals.
    std::atomic<QThread *> handledOn { nullptr };
    std::atomic<int> successes { 0 };
    QObject receiver;
    connect(
        m_view, &RecordManager::sgnPlaybackSuccess, &receiver,
        [&](int wndID) {
            handledOn = QThread::currentThread();
            successes += wndID == 0 ? 1 : 0;
        },
        Qt::DirectConnection);
    QTRY_COMPARE_WITH_TIMEOUT(successes.load(), 1, 15000);
    QCOMPARE(handledOn.load(), QCoreApplication::instance()->thread());
    QCOMPARE(m_view->GetPlayWndInfo(0).playKind, 1);
    QVERIFY(m_view->GetIndicatorTimer()->isActive());
    // Selecting a pane that plays back asks for the playback mode of its access source.
    QSignalSpy modes(m_view, &VideoManager::sgnSetMode);
    emit m_view->sgnPlayWndSeclect(0);
    QCOMPARE(modes.last().first().toInt(), 1);
    PlayWndInfo gateway = m_view->GetPlayWndInfo(0);
    gateway.accessSource = 3;
    m_view->SetPlayWndInfo(0, gateway);
    emit m_view->sgnPlayWndSeclect(0);
    QCOMPARE(modes.last().first().toInt(), 101);

    Param playing;
    playing.type = 2;
    playing.state = 3;
    playing.handle = handle;
    std::thread library([&] { m_view->OnVideoObserverNotify(playing); });
    library.join();
    m_view->CloseVideo(0, false, true, false);
    QTest::qWait(100);
    QCOMPARE(successes, 1);
}

// A hidden view drops record answers: the pane keeps what it had.
void TestPlaybackControl::hiddenViewDropsAnswers()
{
    QueryToday();
    m_top->hide();
    QSignalSpy finished(m_view, &RecordManager::sgnHandleRecordInfoStateFinish);
    PlayWndInfo info = m_view->GetPlayWndInfo(0);
    info.recordMap.clear();
    m_view->SetPlayWndInfo(0, info);
    m_view->queryRecord(0, int(m_first), 0, 0, 0);
    QTest::qWait(1500);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_view->GetPlayWndInfo(0).recordMap.isEmpty());
    QCOMPARE(m_view->GetTimeProgress()->GetTimeAxis(0)->TimeList(0).size(), 2);
}

QTEST_MAIN(TestPlaybackControl)
#include "test_playback_control.moc"
