// The order view (module 12) and the trace view (module 15) on recordings made at run time: what
// a channel fills into its pane, which layout shows it, the day search with its tag and the
// ±12-h axis, closing the previous further channels, playing at once from loaded records, and
// channel lists longer than the view.

#include "FluxarClips.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/WndSplitStore.h"
#include "VogGUI/VogTimeAxis.h"

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace fluxartest;

namespace {

const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The "time" key goes in only when a time is passed. Order entries leave it out because the order
// carries one start time for all channels, while trace entries have a time of their own.
QJsonObject Channel(const QString &deviceId, const QJsonValue &channelId, const QString &time = QString())
{
    QJsonObject channel { { "deviceId", deviceId }, { "channelId", channelId } };
    if (!time.isNull())
        channel.insert("time", time);
    return channel;
}

// Channel ids are the list positions as text, so Channels(5) gives "0" to "4" and a channel's id
// equals its place in the list.
QJsonArray Channels(int count, const QString &deviceId = "NVR1")
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(Channel(deviceId, QString::number(i)));
    return list;
}

} // namespace

class TestLogisticsTracing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void boundChannelsFillSearchAndCentreTheirAxis();
    void furtherChannelsFollowTheBoundOnesAndReplaceTheirPredecessors();
    void orderStartInARecordingPlaysAndInAGapCloses();
    void traceReusesLoadedRecordsAndSkipsUnreadableTimes();
    void channelListsLongerThanTheViewStopAtItsLastPane();

private:
    QJsonObject Order(bool bound, const QJsonArray &channels) const;
    // The first custom layout with at least this many panes, read from the view's own table.
    int ExpectedSplitEntry(int panes) const;
    // The count is the total since the spy was created, not the number of new answers: after
    // waiting for 2, one more search means waiting for 3.
    QList<MediaParam> WaitForAnswers(QSignalSpy &spy, int count) const;

    std::unique_ptr<TempProgramFolder> m_program;
    ClipFolder m_clips;
    // Fetched once in initTestCase and handed to each new manager in init; the tests do not delete
    // it.
    Fluxar::IFluxar *m_library = nullptr;
    std::unique_ptr<QWidget> m_top;
    std::unique_ptr<LogisticsInfoTracingManager> m_trace;
    // Obtained from m_trace, so it is valid only between init and cleanup.
    RecordManager *m_view = nullptr;
    QDateTime m_inRecording; // 3 s into today's recording of NVR1 channel 0
    QDateTime m_inGap; // between today's two recordings
};

void TestLogisticsTracing::initTestCase()
{
    m_program.reset(new TempProgramFolder);
    QCoreApplication::setOrganizationName("NimbrelLogisticsTracingTest");
    QCoreApplication::setApplicationName("NimbrelLogisticsTracingTest");
    // QSignalSpy can store the signal's argument only if its type is known to the meta-object
    // system, so this must run before the first spy is created.
    qRegisterMetaType<MediaParam>("MediaParam");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Ten minutes ago, but not before 00:00:01 today, so that both recordings fall on the current
    // day. At 12:00:00 this gives 11:50:00; at 00:05:00 ten minutes back would be yesterday, so it
    // gives 00:00:01.
    qint64 first = qMax(now - 600, QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch() + 1);
    // Just after midnight the second recording, which begins at first + 30, could still lie in the
    // future. At 00:00:20 first is 00:00:01, and the wait is 1 + 41 - 20 = 22 s.
    if (first + 40 > now)
        QTest::qWait(int(first + 41 - now) * 1000);
    mkdir(m_clips.File("rec").c_str(), 0755);
    // The start time of a recording is carried by its file name in local time: one that begins at
    // 11:50:00 is named with the date followed by "-115000.mp4".
    for (qint64 begin : { first, first + 30 })
        QVERIFY(m_clips.SolidClip("rec/" + LocalTimeText(std::time_t(begin), "%Y%m%d-%H%M%S") + ".mp4", "red", 6));
    m_inRecording = QDateTime::fromSecsSinceEpoch(first + 3);
    m_inGap = QDateTime::fromSecsSinceEpoch(first + 18);
    QVERIFY(m_clips.SolidClip("live.mp4", "blue", 10));
    // All five channels point at the same folder, so m_inRecording and m_inGap hold for channels 0
    // to 4 alike. NVR2, NVR3 and the other device names used below are not in this map.
    m_clips.WriteFile("Devices.json", R"({"devices":[{"deviceId":"NVR1","channels":[
        {"channel":0,"live":"live.mp4","records":"rec"},{"channel":1,"live":"live.mp4","records":"rec"},
        {"channel":2,"live":"live.mp4","records":"rec"},{"channel":3,"live":"live.mp4","records":"rec"},
        {"channel":4,"live":"live.mp4","records":"rec"}]}]})");
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
}

// Every test gets a new manager and view, so panes, loaded records and bound channels do not carry
// over. Notifications are cleared last, which leaves a test only those raised by its own calls.
void TestLogisticsTracing::init()
{
    m_top.reset(new QWidget);
    m_top->resize(1000, 800);
    m_trace.reset(new LogisticsInfoTracingManager(m_top.get(), nullptr));
    m_trace->SetMediaLibrary(m_library);
    m_trace->SetUserToken("platform", "cloud");
    m_view = m_trace->GetRecordManager();
    m_trace->SetGeometry(0, 0, 1000, 800);
    m_top->show();
    // Answers reach a shown view only, as after the page's "SetWndRect".
    m_trace->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top.get()));
    VogGUI::sim::ClearNotifications();
}

void TestLogisticsTracing::cleanup()
{
    // The manager was built on m_top, so it has to go before that widget does.
    m_trace.reset();
    m_top.reset();
    m_view = nullptr;
    DeleteToastWidgets();
}

QJsonObject TestLogisticsTracing::Order(bool bound, const QJsonArray &channels) const
{
    // The start is m_inRecording for every order; a test that needs another moment overwrites
    // "orderStartTime" in the returned object, since insert replaces an existing key.
    return { { "isLogisticsBindChannel", bound }, { "orderStartTime", m_inRecording.toString(kTimeFormat) },
        { "channels", channels } };
}

// Takes the first entry that fits, in table order, so the expectation follows the table if pane
// counts change.
int TestLogisticsTracing::ExpectedSplitEntry(int panes) const
{
    for (int entry = WndSplitStore::kFirstCustomEntry; entry < WndSplitStore::kEntries; ++entry) {
        if (m_view->GetSplitCount(entry) >= panes)
            return entry;
    }
    // Reached only when no custom entry has enough panes.
    return WndSplitStore::kFirstCustomEntry + 3;
}

QList<MediaParam> TestLogisticsTracing::WaitForAnswers(QSignalSpy &spy, int count) const
{
    // The macro contains a bare return, which does not compile in a function with a result, hence
    // the lambda. On a timeout only the lambda is left: the failure is recorded, but the caller
    // still goes on with the answers that came. The comparison is exact, so a surplus answer fails
    // as well.
    [&]() { QTRY_COMPARE_WITH_TIMEOUT(spy.count(), count, 15000); }();
    QList<MediaParam> answers;
    for (const QList<QVariant> &args : spy)
        answers << args.at(0).value<MediaParam>();
    return answers;
}

void TestLogisticsTracing::boundChannelsFillSearchAndCentreTheirAxis()
{
    QSignalSpy finished(m_view, &RecordManager::sgnHandleRecordInfoStateFinish);
    QJsonArray channels = Channels(5);
    // toObject gives a copy, so the changed entry has to be written back into the array below.
    QJsonObject named = channels[1].toObject();
    named.insert("channelName", "Dock");
    named.insert("shopCode", "S1");
    named.insert("brand", "acme");
    channels[1] = named;
    channels[4] = Channel("NVR1", "abc");
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(true, channels));

    QCOMPARE(m_view->GetSplitEntry(), ExpectedSplitEntry(5));
    const PlayWndInfo plain = m_view->GetPlayWndInfo(0);
    QCOMPARE(plain.deviceId, QString("NVR1"));
    // Without a "channelName" the name is put together from device and channel, here "NVR1" and 0.
    QCOMPARE(plain.channelName, QString("NVR1_0"));
    // The pane takes the second argument that init passed to SetUserToken, not "platform".
    QCOMPARE(plain.token, QString("cloud"));
    QVERIFY(plain.retry);
    QCOMPARE(m_view->GetPlayWndInfo(1).channelName, QString("Dock"));
    QCOMPARE(m_view->GetPlayWndInfo(1).shopCode, QString("S1"));
    QCOMPARE(m_view->GetPlayWndInfo(1).brand, QString("acme"));
    QCOMPARE(m_view->GetPlayWndInfo(4).channel, 0); // "abc" reads 0
    QVERIFY(m_view->GetPlayWndInfo(5).deviceId.isEmpty());

    // Each pane searches the whole day of the order's start with tag 20; its axis spans ±12 h.
    const QList<MediaParam> answers = WaitForAnswers(finished, 5);
    const QString day = m_inRecording.date().toString("yyyy-MM-dd");
    for (const MediaParam &answer : answers) {
        QCOMPARE(answer.requesterCode, 20);
        QCOMPARE(answer.action, 0);
        QCOMPARE(QString::fromStdString(answer.beginTime), day + " 00:00:00");
        QCOMPARE(QString::fromStdString(answer.endTime), day + " 23:59:59");
        VogGUI::VogTimeAxis *axis = m_view->GetTimeProgress()->GetTimeAxis(answer.wndId);
        // 43200 s are 12 h: a start at 11:50:03 spans from 23:50:03 the day before to 23:50:03.
        // The order text has no milliseconds, but m_inRecording is a whole second, so the exact
        // comparison holds.
        QCOMPARE(axis->RangeBegin(), m_inRecording.addSecs(-43200).toMSecsSinceEpoch());
        QCOMPARE(axis->RangeEnd(), m_inRecording.addSecs(43200).toMSecsSinceEpoch());
    }
}

void TestLogisticsTracing::furtherChannelsFollowTheBoundOnesAndReplaceTheirPredecessors()
{
    // The bound order fills panes 0 to 4 and the unbound one goes on at pane 5, so 5 + 3 = 8 panes
    // decide the layout.
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(true, Channels(5)));
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(false, Channels(3, "NVR2")));
    QCOMPARE(m_view->GetSplitEntry(), ExpectedSplitEntry(8));
    for (int pane = 5; pane < 8; ++pane)
        QCOMPARE(m_view->GetPlayWndInfo(pane).deviceId, QString("NVR2"));
    QCOMPARE(m_view->GetPlayWndInfo(0).deviceId, QString("NVR1"));

    // The next further channels close panes 5..7 before they take panes 5 and 6.
    QSignalSpy closed(m_view, &VideoManager::sgnCloseVideo);
    // The spy was created after the first two orders, so it sees only the panes closed by this
    // one.
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(false, Channels(2, "NVR3")));
    QList<int> closedPanes;
    for (const QList<QVariant> &args : closed)
        closedPanes << args.at(0).toInt();
    for (int pane = 5; pane < 8; ++pane)
        QVERIFY2(closedPanes.contains(pane), qPrintable(QString::number(pane)));
    // Pane 4 is the last bound one and must survive the replacement.
    QVERIFY(!closedPanes.contains(4));
    QCOMPARE(m_view->GetPlayWndInfo(6).deviceId, QString("NVR3"));
    // The layout is chosen anew from 5 + 2 = 7 panes, not kept at the earlier 8.
    QCOMPARE(m_view->GetSplitEntry(), ExpectedSplitEntry(7));
}

void TestLogisticsTracing::orderStartInARecordingPlaysAndInAGapCloses()
{
    // Pane 0 at a moment inside a recording plays it; pane 1, searched for a gap, closes.
    QSignalSpy finished(m_view, &RecordManager::sgnHandleRecordInfoStateFinish);
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(true, Channels(1)));
    WaitForAnswers(finished, 1);
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
    // The play object exists as soon as the answer is handled, but playKind changes later and has
    // to be polled.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetPlayWndInfo(0).playKind, 1, 15000);

    // Same channel and same pane as before; only the moment differs, so the closing comes from the
    // gap alone.
    QJsonObject gap = Order(true, Channels(1));
    gap.insert("orderStartTime", m_inGap.toString(kTimeFormat));
    VogGUI::sim::ClearNotifications();
    m_trace->RPCCallHandler("OpenVideo", 1, false, gap);
    WaitForAnswers(finished, 2);
    QVERIFY(!m_view->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(ToastTexts(), QStringList { "No Video Record" });

    // An order start that does not read searches nothing and leaves the pane closed.
    gap.insert("orderStartTime", "yesterday");
    m_trace->RPCCallHandler("OpenVideo", 1, false, gap);
    QVERIFY(m_view->GetPlayWndInfo(0).queryList.isEmpty());
    // Leaves time for a stray search to answer; the count staying at 2 shows that none was
    // started.
    QTest::qWait(300);
    QCOMPARE(finished.count(), 2);
}

void TestLogisticsTracing::traceReusesLoadedRecordsAndSkipsUnreadableTimes()
{
    QSignalSpy finished(m_view, &RecordManager::sgnHandleRecordInfoStateFinish);
    const QJsonArray first { Channel("NVR1", "0", m_inRecording.toString(kTimeFormat)),
        Channel("NVR1", "1", m_inGap.toString(kTimeFormat)) };
    m_trace->OpenChannelsVideo({ { "channels", first } });
    const QList<MediaParam> answers = WaitForAnswers(finished, 2);
    // Trace searches carry tag 30, where those of the order view carry 20.
    for (const MediaParam &answer : answers)
        QCOMPARE(answer.requesterCode, 30);
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
    QTRY_VERIFY(!m_view->GetPlayWndInfo(1).pVideoPlay);

    // Same channel again, a moment its loaded records cover: it plays without a new search.
    // Pane 1 gets another channel and is searched; a channel whose time does not read is not.
    const QJsonArray second { Channel("NVR1", "0", m_inRecording.addSecs(1).toString(kTimeFormat)),
        Channel("NVR1", "3", m_inRecording.toString(kTimeFormat)), Channel("NVR1", "2", "12:00") };
    m_trace->OpenChannelsVideo({ { "channels", second } });
    // An empty query list right after the call shows that no search is pending, so pane 0 plays
    // from the records loaded by the first call.
    QVERIFY(m_view->GetPlayWndInfo(0).queryList.isEmpty());
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
    QCOMPARE(m_view->GetPlayWndInfo(1).queryList.size(), 1);
    QVERIFY(m_view->GetPlayWndInfo(2).queryList.isEmpty());
    // Two answers from the first call plus one for pane 1; a search for pane 0 or 2 would break
    // the count.
    const QList<MediaParam> again = WaitForAnswers(finished, 3);
    QCOMPARE(again.last().wndId, 1);
    QVERIFY(m_view->GetPlayWndInfo(1).pVideoPlay);
    QVERIFY(!m_view->GetPlayWndInfo(2).pVideoPlay);

    // Calls without a channel list (closing, masks) or with a malformed one change nothing.
    m_trace->OpenChannelsVideo({ { "wndID", 0 } });
    m_trace->OpenChannelsVideo({ { "channels", "NVR1" } });
    QVERIFY(m_view->GetPlayWndInfo(0).pVideoPlay);
    QVERIFY(m_view->GetPlayWndInfo(1).pVideoPlay);
}

void TestLogisticsTracing::channelListsLongerThanTheViewStopAtItsLastPane()
{
    // Channels 0 to 63 take the panes of the same number, and the last six of the 70 are dropped.
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(true, Channels(70, "NVR9")));
    QCOMPARE(m_view->GetPlayWndInfo(63).deviceId, QString("NVR9"));
    QCOMPARE(m_view->GetPlayWndInfo(63).channel, 63);
    QVERIFY(m_view->GetPlayWndInfo(64).deviceId.isEmpty());
    // No pane is left for further channels.
    m_trace->RPCCallHandler("OpenVideo", 1, false, Order(false, Channels(3, "NVR8")));
    QVERIFY(m_view->GetPlayWndInfo(64).deviceId.isEmpty());
    // Further channels that find no room must not take over bound panes either.
    QCOMPARE(m_view->GetPlayWndInfo(0).deviceId, QString("NVR9"));

    // These entries have no time, so nothing is searched, yet the panes still take the new device.
    m_trace->OpenChannelsVideo({ { "channels", Channels(66, "NVR7") } });
    QCOMPARE(m_view->GetPlayWndInfo(63).deviceId, QString("NVR7"));
    QVERIFY(m_view->GetPlayWndInfo(65).deviceId.isEmpty());
}

QTEST_MAIN(TestLogisticsTracing)
#include "test_logistics_tracing.moc"
