// The tour engine below the manager: the channel look-up and pre-play runs against a loopback
// platform, the window loop in real time with stays of a few seconds, and the plans on a clock the
// test sets. A small pane answers the hub's pre-opens the way the live page does.

#include "ChannelQueryPlatform.h"
#include "LoopbackHttpServer.h"
#include "TempProgramFolder.h"

#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CircleDisplayTask.h"
#include "CircleDisplay/ImmediateCircleDisplayPlan.h"
#include "CircleDisplay/PreparePlayManager.h"
#include "CircleDisplay/TimingCircleDisplayPlan.h"
#include "CircleDisplay/TourTimer.h"
#include "CircleDisplay/WndDisplayTask.h"
#include "CommonModule/LoginSession.h"
#include "vbl/Sim.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(LoopbackHttpServer::Reply)

namespace {

constexpr int kHour = 3600000;

CircleDisplayChannel_t Channel(int window, const QString &device, int stay, int channelId = 1)
{
    CircleDisplayChannel_t entry;
    entry.stayTime = stay;
    entry.channel.window = window;
    entry.channel.deviceId = device;
    entry.channel.channelId = channelId;
    entry.channel.channelName = device + " configured";
    entry.channel.streamType = 1;
    return entry;
}

QList<CircleDisplayChannel_t> Channels(int window, const QStringList &devices, int stay = 1)
{
    QList<CircleDisplayChannel_t> channels;
    for (const QString &device : devices)
        channels << Channel(window, device, stay);
    return channels;
}

// One step the hub carried, and when.
struct Step
{
    qint64 at = 0;
    ChannelPlayParams_t params;
};

// Answers the hub as the live page does: every pre-open completes after a short while unless the
// test says the pane fails it or takes longer.
class TestPane : public QObject
{
public:
    TestPane()
    {
        m_clock.start();
        connect(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreparePlayParamsMsg, this,
            [this](const ChannelPlayParams_t &params) {
                steps << Step { m_clock.elapsed(), params };
                if (params.state != 1)
                    return;
                const int window = params.window;
                const bool fails = failing.contains(params.deviceId);
                QTimer::singleShot(readyAfterMs.value(params.deviceId, 50), this, [window, fails] {
                    CircleDisplayEvent *hub = CircleDisplayEvent::Instance();
                    if (fails)
                        emit hub->sgnPreVideoPlayFailed(window);
                    else
                        emit hub->sgnPreVideoPlayComplete(window);
                });
            });
    }

    QList<Step> Of(int state) const
    {
        QList<Step> found;
        for (const Step &step : steps)
            if (step.params.state == state)
                found << step;
        return found;
    }
    QStringList Devices(int state) const
    {
        QStringList devices;
        for (const Step &step : Of(state))
            devices << step.params.deviceId;
        return devices;
    }
    qint64 Now() const { return m_clock.elapsed(); }

    QList<Step> steps;
    QSet<QString> failing;
    QMap<QString, int> readyAfterMs;

private:
    QElapsedTimer m_clock;
};

CircleDisplayTaskInfo_t TaskRecord(const QString &id, int windows = 1)
{
    CircleDisplayTaskInfo_t task;
    task.id = id;
    task.name = id;
    task.windowCount = windows;
    return task;
}

struct PlanWindow
{
    QString task;
    QString start;
    QString end;
};

CircleDisplayPlanInfo_t TimingRecord(const QList<PlanWindow> &windows, const QString &remaining)
{
    CircleDisplayPlanInfo_t plan;
    plan.id = "5";
    plan.kind = CircleDisplayPlanInfo_t::TimingPlan;
    plan.remaining = remaining.isEmpty() ? 0 : 1;
    plan.taskId = remaining;
    for (int i = 0; i < windows.size(); ++i) {
        CirclePlanStep_t step;
        step.index = i;
        step.taskId = windows[i].task;
        step.startTime = windows[i].start;
        step.endTime = windows[i].end;
        plan.steps.insert(i, step);
    }
    return plan;
}

CircleDisplayPlanInfo_t ImmediateRecord(const QList<QPair<QString, int>> &stays)
{
    CircleDisplayPlanInfo_t plan;
    plan.id = "3";
    plan.kind = CircleDisplayPlanInfo_t::ImmediatePlan;
    for (int i = 0; i < stays.size(); ++i) {
        CirclePlanStep_t step;
        step.index = i;
        step.taskId = stays[i].first;
        step.stayTime = stays[i].second;
        plan.steps.insert(i, step);
    }
    return plan;
}

// A message-mode manager over the tasks and the plan, on the test's clock: every task start
// shows as a message carrying its id.
struct PlanBench
{
    PlanBench(const QStringList &tasks, const CircleDisplayPlanInfo_t &plan, QTime *now)
        : manager(nullptr, [now] { return *now; })
        , messages(&manager, &CircleDisplayManager::sgnCircleMessage)
        , stops(&manager, &CircleDisplayManager::sgnStopTask)
    {
        CircleDisplayConfig_t config;
        for (const QString &task : tasks)
            config.tasks.insert(task, TaskRecord(task));
        config.plans.insert(plan.id, plan);
        manager.SetTaskMode(CircleDisplayManager::MessageMode);
        manager.UpdateCircleDisplayConfig(&config);
    }
    CircleDisplayPlan *Plan() const { return manager.Plan(manager.PlanNames().value(0)); }
    // The id of the task started last, "" when none has.
    QString Started() const
    {
        return messages.isEmpty() ? QString() : messages.last().at(0).value<PlanOrTaskMessage>().name;
    }
    QString Running() const
    {
        CircleDisplayTask *task = Plan()->CurrentTask();
        return task ? task->Name() : QString();
    }
    qint64 Interval() const { return Plan()->SwitchTimer()->isActive() ? Plan()->SwitchTimer()->interval() : -1; }

    CircleDisplayManager manager;
    QSignalSpy messages;
    QSignalSpy stops;
};

} // namespace

class TestTourEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lookUpRequestAsThePlatformWantsIt();
    void candidatesRunInRotationAfterTheCurrent_data();
    void candidatesRunInRotationAfterTheCurrent();
    void preparePlayReplies_data();
    void preparePlayReplies();
    void firstChannelReplies_data();
    void firstChannelReplies();
    void paneResultsOfOtherWindowsAndCancelledRuns();

    void windowLoopTimeline();
    void lateSuccessSwitchesAtOnce();
    void skippedChannels_data();
    void skippedChannels();
    void everyCandidateFailingCancelsAndKeepsTheChannel();
    void suspendKeepsTheFirstRemainingTime();
    void singleChannelAndZeroStays();
    void stopLeavesNoStrayOpens();

    void timingPlanWorkedExample();
    void timingPlanEdges_data();
    void timingPlanEdges();
    void immediatePlanRotation();
    void suspendedPlanStillMovesOn();
    void staysOfUpToAYearRunWhole();
    void longWaitsRunInParts();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<ChannelQueryPlatform> m_platform;
    QList<vbl::sim::LogLine> m_log;
};

void TestTourEngine::initTestCase()
{
    m_folder.reset(new TempProgramFolder());
    m_server.reset(new LoopbackHttpServer());
    m_platform.reset(new ChannelQueryPlatform(*m_server));
    // The deployment settings are read once, at the first request.
    m_folder->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=" + m_server->url(QString()).toUtf8() + "\n");
    LoginUserInfo user;
    user.userName = "demo";
    user.token = "platform-token";
    LoginSession::Instance()->SetUserInfo(user);
}

void TestTourEngine::cleanupTestCase()
{
    m_platform.reset();
    m_server.reset();
    m_folder.reset();
}

void TestTourEngine::init()
{
    m_server->clearRequests();
    m_platform->ClearScripts();
    m_log.clear();
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) { m_log << line; });
}

void TestTourEngine::cleanup() { vbl::sim::SetLogCapture({}); }

// ---- channel look-up and pre-play runs ----

void TestTourEngine::lookUpRequestAsThePlatformWantsIt()
{
    TestPane pane;
    PreparePlayManager manager;
    manager.OpenFirstChannel(2, Channel(2, "DEV-A", 10, 7));
    QVERIFY(m_server->waitForRequests(1));
    const LoopbackHttpServer::Request request = m_server->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/gateway/device/channel/query"));
    QCOMPARE(request.body, QByteArray(R"({"channelId":7,"deviceId":"DEV-A","isRecursion":1,"orgCode":"001"})"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
    QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer platform-token"));
    QVERIFY(request.hasHeader("timeOffset"));
    // The pane is marked at once, then opened with the platform's names.
    QTRY_COMPARE(pane.Of(0).size(), 1);
    QCOMPARE(pane.steps.first().params.state, 4);
    QCOMPARE(pane.steps.first().params.window, 2);
    const ChannelPlayParams_t opened = pane.Of(0).first().params;
    QCOMPARE(opened.window, 2);
    QCOMPARE(opened.channelId, 7);
    QCOMPARE(opened.deviceName, QString("DEV-A recorder"));
    QCOMPARE(opened.channelName, QString("DEV-A cam"));
    QCOMPARE(opened.accessSource, 2);
    QVERIFY(opened.online);
}

void TestTourEngine::candidatesRunInRotationAfterTheCurrent_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("tried");
    QTest::newRow("current C1") << 2 << QStringList { "C2", "C3", "C0" };
    QTest::newRow("current the last") << 0 << QStringList { "C0", "C1", "C2" };
    QTest::newRow("current C0") << 1 << QStringList { "C1", "C2", "C3" };
    QTest::newRow("current C2") << 3 << QStringList { "C3", "C0", "C1" };
}

void TestTourEngine::candidatesRunInRotationAfterTheCurrent()
{
    QFETCH(int, start);
    QFETCH(QStringList, tried);
    for (const char *device : { "C0", "C1", "C2", "C3" })
        m_platform->Offline(device);
    TestPane pane;
    PreparePlayManager manager;
    manager.PreparePlay(start, 0, Channels(0, { "C0", "C1", "C2", "C3" }));
    QCOMPARE(manager.GetPrepareResult().idle, false);
    // Every candidate is offline: each is skipped without a pre-open, and the run ends with a
    // cancel to the pane.
    QTRY_COMPARE(pane.Of(3).size(), 1);
    QCOMPARE(m_platform->QueriedDevices(), tried);
    QCOMPARE(pane.Of(1).size(), 0);
    const PreparePlayResult_t result = manager.GetPrepareResult();
    QVERIFY(result.idle);
    QVERIFY(!result.prepared);
    QCOMPARE(result.window, -1);
}

void TestTourEngine::preparePlayReplies_data()
{
    QTest::addColumn<LoopbackHttpServer::Reply>("reply");
    QTest::addColumn<bool>("preOpened");
    using Reply = LoopbackHttpServer::Reply;
    QTest::newRow("online") << ChannelQueryPlatform::Answer("Back office", "Till 2", 1, 3) << true;
    Reply chunked = ChannelQueryPlatform::Answer("Back office", "Till 2", 1, 3);
    chunked.chunks = { chunked.body.left(20), chunked.body.mid(20) };
    chunked.body.clear();
    QTest::newRow("online, answered in pieces") << chunked << true;
    QTest::newRow("offline") << ChannelQueryPlatform::Answer("Back office", "Till 2", 0) << false;
    QTest::newRow("numeric code 0") << ChannelQueryPlatform::Body(
        QJsonObject { { "code", 0 }, { "data", QJsonArray { QJsonObject { { "onlineStatus", 1 } } } } })
                                    << false;
    QTest::newRow("an error code") << ChannelQueryPlatform::Body(QJsonObject { { "code", "1" } }) << false;
    QTest::newRow("not JSON") << Reply(200, "<html>busy</html>") << false;
    QTest::newRow("data not an array") << ChannelQueryPlatform::Body(
        QJsonObject { { "code", "0" }, { "data", QJsonObject { { "onlineStatus", 1 } } } })
                                       << false;
    QTest::newRow("data empty") << ChannelQueryPlatform::Body(QJsonObject { { "code", "0" }, { "data", QJsonArray() } })
                                << false;
    QTest::newRow("first element not an object")
        << ChannelQueryPlatform::Body(QJsonObject { { "code", "0" }, { "data", QJsonArray { 1 } } }) << false;
    QTest::newRow("server error") << Reply(500, "{}") << false;
}

void TestTourEngine::preparePlayReplies()
{
    QFETCH(LoopbackHttpServer::Reply, reply);
    QFETCH(bool, preOpened);
    m_platform->Script("C1", reply);
    TestPane pane;
    PreparePlayManager manager;
    QSignalSpy results(&manager, &PreparePlayManager::sgnPreparePlayResultNotify);
    // Two channels, the current one C0: C1 is the only candidate.
    manager.PreparePlay(1, 4, Channels(4, { "C0", "C1" }));
    if (!preOpened) {
        QTRY_COMPARE(pane.Of(3).size(), 1);
        QCOMPARE(pane.Of(1).size(), 0);
        return;
    }
    QTRY_COMPARE(results.count(), 1);
    const ChannelPlayParams_t params = pane.Of(1).value(0).params;
    QCOMPARE(params.deviceId, QString("C1"));
    QCOMPARE(params.window, 4);
    QCOMPARE(params.deviceName, QString("Back office"));
    QCOMPARE(params.channelName, QString("Till 2"));
    QCOMPARE(params.accessSource, 3);
    const auto result = results.at(0).at(0).value<PreparePlayResult_t>();
    QCOMPARE(result.window, 4);
    QCOMPARE(result.index, 1);
    QVERIFY(result.prepared);
    QVERIFY(!result.idle);
    QVERIFY(manager.GetPrepareResult().idle);
    QCOMPARE(pane.Of(3).size(), 0);
}

void TestTourEngine::firstChannelReplies_data()
{
    QTest::addColumn<LoopbackHttpServer::Reply>("reply");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("channelName");
    const QString configured = "C0 configured";
    QTest::newRow("found: the platform's names")
        << ChannelQueryPlatform::Answer("Back office", "Till 2", 0) << 0 << "Till 2";
    QTest::newRow("numeric code: opened as configured")
        << ChannelQueryPlatform::Body(QJsonObject { { "code", 0 } }) << 0 << configured;
    QTest::newRow("not JSON: opened as configured") << LoopbackHttpServer::Reply(200, "oops") << 0 << configured;
    QTest::newRow("server error: opened as configured") << LoopbackHttpServer::Reply(503, "") << 0 << configured;
    QTest::newRow("unknown channel: the pane's mark goes")
        << ChannelQueryPlatform::Body(QJsonObject { { "code", "0" }, { "data", QJsonArray() } }) << 5 << configured;
}

void TestTourEngine::firstChannelReplies()
{
    QFETCH(LoopbackHttpServer::Reply, reply);
    QFETCH(int, state);
    QFETCH(QString, channelName);
    m_platform->Script("C0", reply);
    TestPane pane;
    PreparePlayManager manager;
    manager.OpenFirstChannel(1, Channel(1, "C0", 10));
    QTRY_COMPARE(pane.steps.size(), 2);
    QCOMPARE(pane.steps[0].params.state, 4);
    const ChannelPlayParams_t params = pane.steps[1].params;
    QCOMPARE(params.state, state);
    QCOMPARE(params.window, 1);
    QCOMPARE(params.deviceId, QString("C0"));
    QCOMPARE(params.channelName, channelName);
    // Nothing follows: one answer, one step.
    QTest::qWait(200);
    QCOMPARE(pane.steps.size(), 2);
}

void TestTourEngine::paneResultsOfOtherWindowsAndCancelledRuns()
{
    TestPane pane;
    pane.readyAfterMs.insert("C1", 60000); // the test answers for the pane itself
    PreparePlayManager manager;
    QSignalSpy results(&manager, &PreparePlayManager::sgnPreparePlayResultNotify);
    manager.PreparePlay(1, 3, Channels(3, { "C0", "C1", "C2" }));
    QTRY_COMPARE(pane.Of(1).size(), 1);
    CircleDisplayEvent *hub = CircleDisplayEvent::Instance();
    emit hub->sgnPreVideoPlayComplete(5);
    emit hub->sgnPreVideoPlayFailed(5);
    QCOMPARE(results.count(), 0);
    QCOMPARE(manager.GetPrepareResult().index, 1);
    QVERIFY(!manager.GetPrepareResult().idle);

    // A failed pre-open moves on to the next candidate.
    emit hub->sgnPreVideoPlayFailed(3);
    QTRY_COMPARE(pane.Of(1).size(), 2);
    QCOMPARE(pane.Of(1).at(1).params.deviceId, QString("C2"));
    QCOMPARE(manager.GetPrepareResult().index, 2);
    emit hub->sgnPreVideoPlayComplete(3);
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).value<PreparePlayResult_t>().index, 2);

    // A cancel tells the pane even with nothing pre-opened, and results after it change nothing.
    PreparePlayManager idle;
    idle.CancelPreparePlay();
    QCOMPARE(pane.Of(3).size(), 1);
    manager.CancelPreparePlay();
    QCOMPARE(pane.Of(3).size(), 2);
    QCOMPARE(pane.Of(3).at(1).params.window, 3);
    emit hub->sgnPreVideoPlayComplete(3);
    QCOMPARE(results.count(), 1);
    QVERIFY(!manager.GetPrepareResult().prepared);
}

// ---- the window loop, in real time ----

void TestTourEngine::windowLoopTimeline()
{
    // C0 3 s, C1 2 s, C2 3 s: every stay is below the 20 s lead, so the next channel is
    // pre-opened as soon as it is next.
    TestPane pane;
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "C0", 3), Channel(0, "C1", 2), Channel(0, "C2", 3) });
    loop.StartWndTask();
    QCOMPARE(pane.steps.value(0).params.state, 4);
    QTRY_COMPARE_WITH_TIMEOUT(pane.Of(2).size(), 3, 12000);
    QCOMPARE(pane.Devices(0), QStringList { "C0" });
    QCOMPARE(pane.Of(0).first().params.channelName, QString("C0 cam"));
    // After the third swap C1 is next and is pre-opened at once again.
    QCOMPARE(pane.Devices(1).mid(0, 3), (QStringList { "C1", "C2", "C0" }));
    const qint64 expected[] = { 3000, 5000, 8000 };
    for (int i = 0; i < 3; ++i) {
        // The stays run on coarse timers, which may fire up to 5% early; a loaded machine makes
        // them late.
        const qint64 at = pane.Of(2).at(i).at;
        QVERIFY2(at >= expected[i] * 95 / 100 - 50 && at <= expected[i] + 1500, qPrintable(QString::number(at)));
        // Each swap comes after its channel was pre-opened.
        QVERIFY(pane.Of(1).at(i).at < at);
    }
    QCOMPARE(loop.CurrentIndex(), 0);
    loop.StopWndTask();
    QCOMPARE(pane.steps.last().params.state, 3);
}

void TestTourEngine::lateSuccessSwitchesAtOnce()
{
    TestPane pane;
    pane.readyAfterMs.insert("C1", 2500);
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "C0", 1), Channel(0, "C1", 5) });
    loop.StartWndTask();
    // At 1 s nothing is ready: C0 stays and the loop waits.
    QTRY_VERIFY_WITH_TIMEOUT(loop.IsWaiting(), 3000);
    QCOMPARE(pane.Of(2).size(), 0);
    // The moment C1 is ready it is swapped in, not a whole stay later.
    QTRY_COMPARE_WITH_TIMEOUT(pane.Of(2).size(), 1, 5000);
    const qint64 ready = pane.Of(1).first().at + 2500;
    QVERIFY2(pane.Of(2).first().at - ready < 1500, qPrintable(QString::number(pane.Of(2).first().at - ready)));
    QCOMPARE(loop.CurrentIndex(), 1);
    QVERIFY(!loop.IsWaiting());
    loop.StopWndTask();
}

void TestTourEngine::skippedChannels_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("offline") << "offline";
    QTest::newRow("the platform does not know it") << "unknown";
    QTest::newRow("the look-up fails") << "error";
    QTest::newRow("the pane fails its pre-open") << "pane";
}

void TestTourEngine::skippedChannels()
{
    QFETCH(QString, fault);
    TestPane pane;
    if (fault == "offline")
        m_platform->Offline("C1");
    else if (fault == "unknown")
        m_platform->Script("C1", ChannelQueryPlatform::Body(QJsonObject { { "code", "0" }, { "data", QJsonArray() } }));
    else if (fault == "error")
        m_platform->Script("C1", LoopbackHttpServer::Reply(500, ""));
    else
        pane.failing.insert("C1");
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "C0", 1), Channel(0, "C1", 1), Channel(0, "C2", 1) });
    loop.StartWndTask();
    QTRY_COMPARE_WITH_TIMEOUT(pane.Of(2).size(), 1, 4000);
    // The switch after C0 goes straight to C2.
    QCOMPARE(loop.CurrentIndex(), 2);
    QCOMPARE(pane.Devices(1).first(), fault == "pane" ? QString("C1") : QString("C2"));
    QVERIFY(pane.Devices(1).contains("C2"));
    QCOMPARE(pane.Of(3).size(), 0);
    loop.StopWndTask();
}

void TestTourEngine::everyCandidateFailingCancelsAndKeepsTheChannel()
{
    m_platform->Offline("C1");
    m_platform->Offline("C2");
    TestPane pane;
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "C0", 1), Channel(0, "C1", 1), Channel(0, "C2", 1) });
    loop.StartWndTask();
    QTRY_VERIFY(pane.Of(3).size() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(loop.IsWaiting(), 3000);
    QCOMPARE(loop.CurrentIndex(), 0);
    QCOMPARE(pane.Of(1).size(), 0);
    QCOMPARE(pane.Of(2).size(), 0);
    // The next try starts from the channel after the current one again.
    QTRY_VERIFY_WITH_TIMEOUT(m_platform->QueriedDevices().count("C1") >= 2, 3000);
    loop.StopWndTask();
}

void TestTourEngine::suspendKeepsTheFirstRemainingTime()
{
    TestPane pane;
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "C0", 3), Channel(0, "C1", 3) });
    const qint64 started = pane.Now();
    loop.StartWndTask();
    QTest::qWait(1000);
    // What is left of the stay when it is suspended: about 2 s, less on a busy machine.
    const qint64 left = 3000 - (pane.Now() - started);
    loop.SuspendWndTask();
    QVERIFY(loop.IsSuspended());
    QTest::qWait(500);
    loop.SuspendWndTask(); // a second suspend keeps what the first saved
    QTest::qWait(1000);
    QCOMPARE(pane.Of(2).size(), 0);
    const qint64 continued = pane.Now();
    loop.ContinueWndTask();
    QTRY_COMPARE_WITH_TIMEOUT(pane.Of(2).size(), 1, 5000);
    // The switch comes once what was left has passed (a coarse timer may fire up to 5 % early):
    // not at once, and not after a whole stay anew.
    const qint64 after = pane.Of(2).first().at - continued;
    QVERIFY2(after >= left - 150 && after < 3000 - 150,
        qPrintable(QStringLiteral("%1 ms after the continue, %2 ms were left").arg(after).arg(left)));
    // A continue without a suspend does nothing.
    loop.ContinueWndTask();
    QTest::qWait(300);
    QCOMPARE(pane.Of(2).size(), 1);
    loop.StopWndTask();
}

void TestTourEngine::singleChannelAndZeroStays()
{
    TestPane pane;
    WndDisplayTask single;
    single.SetChannelList({ Channel(0, "C0", 1) });
    single.StartWndTask();
    single.SuspendWndTask();
    single.ContinueWndTask();
    QCOMPARE(std::count_if(m_log.begin(), m_log.end(),
                 [](const vbl::sim::LogLine &line) {
                     return line.text == "m_pChannelSwitchTimer pointer does not exist in SuspendWndTask function"
                         || line.text == "m_pChannelSwitchTimer pointer does not exist in ContinueWndTask function";
                 }),
        2);

    // Stays of 0 s count as 1 s.
    WndDisplayTask zero;
    zero.SetChannelList({ Channel(1, "Z0", 0), Channel(1, "Z1", 0) });
    QCOMPARE(zero.StayMs(0), qint64(1000));
    zero.StartWndTask();
    QTRY_COMPARE_WITH_TIMEOUT(pane.Of(2).size(), 2, 4000);
    const qint64 gap = pane.Of(2).at(1).at - pane.Of(2).at(0).at;
    QVERIFY2(gap >= 900 && gap <= 1500, qPrintable(QString::number(gap)));
    zero.StopWndTask();
    // The single channel was opened and never switched.
    QCOMPARE(pane.Devices(0).count("C0"), 1);
    single.StopWndTask();
}

void TestTourEngine::stopLeavesNoStrayOpens()
{
    // Both look-ups are answered only after the stop.
    const auto gate = std::make_shared<LoopbackHttpServer::Gate>();
    for (const char *device : { "S0", "S1" }) {
        LoopbackHttpServer::Reply held = ChannelQueryPlatform::Online(device);
        held.gate = gate;
        m_platform->Script(device, held);
    }
    TestPane pane;
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "S0", 5), Channel(0, "S1", 5) });
    loop.StartWndTask();
    QVERIFY(gate->waitForArrivals(2));
    loop.StopWndTask();
    QCOMPARE(pane.steps.last().params.state, 3);
    const int stepsAtStop = pane.steps.size();
    gate->open();
    QTest::qWait(500);
    // Neither answer opened nor pre-opened anything.
    QCOMPARE(pane.steps.size(), stepsAtStop);
}

// ---- plans on the test's clock ----

void TestTourEngine::timingPlanWorkedExample()
{
    QTime now(10, 0);
    PlanBench bench({ "A", "B", "R" },
        TimingRecord({ { "A", "08:00:00", "12:00:00" }, { "B", "14:00:00", "18:00:00" } }, "R"), &now);
    CircleDisplayPlan *plan = bench.Plan();
    plan->StartPlan();
    QCOMPARE(bench.Started(), QString("A"));
    QCOMPARE(bench.Interval(), 2 * kHour);
    // The timer's expiries, with the clock where they fall.
    const struct
    {
        QTime at;
        const char *task;
        int interval;
    } steps[] = { { QTime(12, 0), "R", 2 * kHour }, { QTime(14, 0), "B", 4 * kHour }, { QTime(18, 0), "R", 14 * kHour },
        { QTime(8, 0), "A", 4 * kHour }, { QTime(12, 0), "R", 2 * kHour } };
    for (const auto &step : steps) {
        now = step.at;
        const int stops = bench.stops.count();
        plan->onTaskSwitch();
        QCOMPARE(bench.stops.count(), stops + 1);
        QCOMPARE(bench.Running(), QString(step.task));
        QCOMPARE(bench.Interval(), step.interval);
    }
    plan->StopPlan();
    QCOMPARE(bench.Running(), QString());
    QCOMPARE(bench.Interval(), -1);

    // Started at 19:00: R at once, A at 08:00 the next day.
    now = QTime(19, 0);
    plan->StartPlan();
    QCOMPARE(bench.Running(), QString("R"));
    QCOMPARE(bench.Interval(), 13 * kHour);
    now = QTime(8, 0);
    plan->onTaskSwitch();
    QCOMPARE(bench.Running(), QString("A"));
}

void TestTourEngine::timingPlanEdges_data()
{
    QTest::addColumn<QStringList>("windows"); // "task start end"
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QString>("first"); // running after the start, "" for none
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("next"); // running after the first switch
    const QStringList ab { "A 08:00:00 12:00:00", "B 14:00:00 18:00:00" };
    QTest::newRow("started at a window's start: it runs") << ab << "R" << QTime(8, 0) << "A" << 4 * kHour << "R";
    QTest::newRow("started at its end: over, the remaining task waits for the next")
        << ab << "R" << QTime(12, 0) << "R" << 2 * kHour << "B";
    QTest::newRow("all over today: the first window tomorrow")
        << ab << "R" << QTime(18, 30) << "R" << 13 * kHour + 1800000 << "A";
    QTest::newRow("no remaining task: nothing between windows") << ab << "" << QTime(12, 0) << "" << 2 * kHour << "B";
    QTest::newRow("inside the last window, none after") << ab << "" << QTime(15, 0) << "B" << 3 * kHour << "";
    QTest::newRow("equal starts keep the step order")
        << QStringList { "B 09:00:00 10:00:00", "A 09:00:00 11:00:00", "C 07:00:00 08:00:00" } << "" << QTime(8, 30)
        << "" << 1800000 << "B";
    QTest::newRow("a window over midnight")
        << QStringList { "N 22:00:00 02:00:00" } << "R" << QTime(1, 0) << "N" << kHour << "R";
    QTest::newRow("an end equal to the start: a whole day")
        << QStringList { "N 06:00:00 06:00:00" } << "R" << QTime(7, 0) << "N" << 23 * kHour << "N";
    QTest::newRow("a time that is no time drops its window")
        << QStringList { "X 25:00:00 26:00:00", "A 08:00:00 12:00:00" } << "" << QTime(7, 0) << "" << kHour << "A";
    QTest::newRow("back to back windows: no remaining task between them")
        << QStringList { "A 08:00:00 12:00:00", "B 12:00:00 14:00:00" } << "R" << QTime(11, 0) << "A" << kHour << "B";
}

void TestTourEngine::timingPlanEdges()
{
    QFETCH(QStringList, windows);
    QFETCH(QString, remaining);
    QFETCH(QTime, start);
    QFETCH(QString, first);
    QFETCH(int, interval);
    QFETCH(QString, next);
    QList<PlanWindow> planWindows;
    for (const QString &window : windows) {
        const QStringList parts = window.split(' ');
        planWindows << PlanWindow { parts[0], parts[1], parts[2] };
    }
    QTime now = start;
    PlanBench bench({ "A", "B", "C", "N", "R", "X" }, TimingRecord(planWindows, remaining), &now);
    CircleDisplayPlan *plan = bench.Plan();
    plan->StartPlan();
    QCOMPARE(bench.Running(), first);
    QCOMPARE(bench.Interval(), interval);
    now = now.addMSecs(interval);
    plan->onTaskSwitch();
    QCOMPARE(bench.Running(), next);
    if (windows.first().startsWith("X")) {
        QVERIFY(std::any_of(m_log.begin(), m_log.end(),
            [](const vbl::sim::LogLine &line) { return line.text.find("dropped") != std::string::npos; }));
    }
    plan->StopPlan();
}

void TestTourEngine::immediatePlanRotation()
{
    QTime now(9, 0);
    PlanBench bench({ "A", "B" }, ImmediateRecord({ { "A", 2 }, { "B", 3 } }), &now);
    CircleDisplayPlan *plan = bench.Plan();
    plan->StartPlan();
    // The first task starts at the next turn of the event loop.
    QCOMPARE(bench.messages.count(), 0);
    QTRY_COMPARE(bench.messages.count(), 1);
    QCOMPARE(bench.Running(), QString("A"));
    QCOMPARE(bench.Interval(), 2 * 60000);
    plan->onTaskSwitch();
    QCOMPARE(bench.Running(), QString("B"));
    QCOMPARE(bench.Interval(), 3 * 60000);
    plan->onTaskSwitch();
    QCOMPARE(bench.Running(), QString("A"));
    QCOMPARE(bench.Interval(), 2 * 60000);
    plan->StopPlan();

    // One task: stopped and started again every stay; a stay of 0 counts as a minute.
    PlanBench one({ "A" }, ImmediateRecord({ { "A", 0 } }), &now);
    one.Plan()->StartPlan();
    QTRY_COMPARE(one.messages.count(), 1);
    QCOMPARE(one.Interval(), 60000);
    one.Plan()->onTaskSwitch();
    QCOMPARE(one.stops.count(), 1);
    QCOMPARE(one.messages.count(), 2);
    QCOMPARE(one.Running(), QString("A"));
    one.Plan()->StopPlan();

    // A step naming a missing task ends the load; the steps before it stay and run.
    ImmediateCircleDisplayPlan partial;
    CircleDisplayTask task;
    partial.SetTaskMap({ { "A", &task } });
    const CircleDisplayPlanInfo_t record = ImmediateRecord({ { "A", 1 }, { "Gone", 1 }, { "A", 1 } });
    QCOMPARE(partial.LoadPlan(&record), -1);
    QCOMPARE(partial.Entries().size(), 1);
    QCOMPARE(partial.LoadPlan(nullptr), -1);

    // A plan without steps does nothing when started.
    ImmediateCircleDisplayPlan empty;
    empty.StartPlan();
    QVERIFY(!empty.SwitchTimer()->isActive());
    TimingCircleDisplayPlan emptyTiming;
    emptyTiming.StartPlan();
    QVERIFY(!emptyTiming.SwitchTimer()->isActive());
    QVERIFY(!emptyTiming.CurrentTask());
}

void TestTourEngine::suspendedPlanStillMovesOn()
{
    // Pane-mode tasks with two-channel windows, so there is a loop to suspend.
    CircleDisplayConfig_t config;
    for (const char *id : { "A", "B" }) {
        CircleDisplayTaskInfo_t task = TaskRecord(id);
        task.windows.insert(0, Channels(0, { QString(id) + "0", QString(id) + "1" }, 30));
        config.tasks.insert(id, task);
    }
    config.plans.insert("3", ImmediateRecord({ { "A", 1 }, { "B", 1 } }));
    TestPane pane;
    CircleDisplayManager manager;
    manager.UpdateCircleDisplayConfig(&config);
    CircleDisplayPlan *plan = manager.Plan("3");
    manager.CircleDisplayCtrl("plan", "3", "start");
    QTRY_VERIFY(plan->CurrentTask());
    manager.CircleDisplayCtrl("plan", "3", "suspend");
    QVERIFY(manager.Task("A")->WindowLoops().first()->IsSuspended());
    QVERIFY(plan->SwitchTimer()->isActive());
    plan->onTaskSwitch();
    QCOMPARE(plan->CurrentTask(), manager.Task("B"));
    QVERIFY(!manager.Task("B")->WindowLoops().first()->IsSuspended());
    manager.CircleDisplayCtrl("plan", "3", "dance");
    QVERIFY(std::any_of(m_log.begin(), m_log.end(),
        [](const vbl::sim::LogLine &line) { return line.text == "CircleDisplayPlanCtrl plan command non-existent"; }));
    manager.StopCurrentCircleDisplay();
    QVERIFY(!plan->SwitchTimer()->isActive());
}

void TestTourEngine::staysOfUpToAYearRunWhole()
{
    // The tour takes stays of up to a year whatever record it is given; in milliseconds they are
    // far beyond an int. 3,722,305 minutes once came out as a switch every 608 ms, and 35,792
    // minutes or 2,147,484 seconds as a negative wait.
    constexpr qint64 kYearMs = qint64(365) * 24 * 3600 * 1000;
    QTime now(9, 0);
    PlanBench bench({ "A", "B", "C" }, ImmediateRecord({ { "A", 3722305 }, { "B", 35792 }, { "C", 1 } }), &now);
    CircleDisplayPlan *plan = bench.Plan();
    QCOMPARE(plan->Entries().at(0).duration, kYearMs);
    QCOMPARE(plan->Entries().at(1).duration, qint64(35792) * 60000);
    plan->StartPlan();
    QTRY_COMPARE(bench.messages.count(), 1);
    QCOMPARE(bench.Interval(), kYearMs);
    QVERIFY(plan->SwitchTimer()->remainingTime() > kYearMs - 60000);
    QTest::qWait(1500);
    QCOMPARE(bench.messages.count(), 1);
    QCOMPARE(bench.Running(), QString("A"));
    plan->onTaskSwitch();
    QCOMPARE(bench.Running(), QString("B"));
    QCOMPARE(bench.Interval(), qint64(35792) * 60000);
    plan->StopPlan();

    TestPane pane;
    WndDisplayTask loop;
    loop.SetChannelList({ Channel(0, "L0", 2147484), Channel(0, "L1", 40000000), Channel(0, "L2", -3) });
    QCOMPARE(loop.StayMs(0), qint64(2147484) * 1000);
    QCOMPARE(loop.StayMs(1), kYearMs);
    QCOMPARE(loop.StayMs(2), qint64(1000));
    loop.StartWndTask();
    QTRY_COMPARE_WITH_TIMEOUT(pane.Devices(0), QStringList { "L0" }, 5000);
    // Neither the switch nor the pre-open of the next channel comes early.
    QTest::qWait(1500);
    QCOMPARE(pane.Of(1).size(), 0);
    QCOMPARE(pane.Of(2).size(), 0);
    loop.StopWndTask();
}

void TestTourEngine::longWaitsRunInParts()
{
    // Parts of 100 ms stand for the day a Qt timer is given at once.
    TourTimer timer(nullptr, 100);
    QSignalSpy timeouts(&timer, &TourTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.start(450);
    QCOMPARE(timer.interval(), qint64(450));
    // The part running now may report a few milliseconds more: coarse timers round.
    QVERIFY2(timer.remainingTime() > 350 && timer.remainingTime() <= 470,
        qPrintable(QString::number(timer.remainingTime())));
    QVERIFY(timeouts.wait(2000));
    QVERIFY2(clock.elapsed() >= 420, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(timeouts.count(), 1);
    // It repeats the whole wait, as a QTimer does.
    QVERIFY(timeouts.wait(2000));
    QVERIFY2(clock.elapsed() >= 850, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(timeouts.count(), 2);
    timer.stop();
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.remainingTime(), qint64(-1));
    QVERIFY(!timeouts.wait(700));

    // A wait started anew drops what was left of the last one.
    timer.start(1000);
    QTest::qWait(250);
    timer.start(0);
    QVERIFY(timeouts.wait(200));
    QCOMPARE(timeouts.count(), 3);
    timer.stop();
}

QTEST_MAIN(TestTourEngine)
#include "test_tour_engine.moc"
