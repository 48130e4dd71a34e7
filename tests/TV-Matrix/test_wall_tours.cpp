// PC tours on the TV wall: the real tour engine in message mode names the task that becomes
// current, the manager lays its channels onto the shown wall's windows and the simulated decoder
// keeps each window's source list (DecoderState.json). The binder's arithmetic as tables without a
// decoder.

#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CircleDisplayPlan.h"
#include "CircleDisplay/ImmediateCircleDisplayPlan.h"
#include "CircleDisplay/TourTimer.h"
#include "CommonModule/DataFormatTrans.h"
#include "DecoderLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/WallTourBinder.h"
#include "TV-Matrix/WindowTourWallManage.h"
#include "TempProgramFolder.h"
#include "vbl/CallJournal.h"
#include "vbl/Sim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using KeltoLogic::VideoWallSource_t;

namespace {

// An NVD whose wall has two screens side by side, each split into four windows by the test.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["H1","H2"],"splitCaps":[1,4,9],"answerDelayMs":1,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","name":"Left","cells":[0,0,0,0]},
                                                           {"id":"1-2","name":"Right","cells":[1,0,1,0]}]}]}}
]})";

// A root element with no children. Start() takes the path of an organisation file next to the
// device file, so init() has to write one even though the tours here bring their own channel data.
const char *const kOrganization = R"(<Organization></Organization>)";

// 2^32 + 10 = 4294967306. Cut to 32 bits it would become 10, so an id that passes through an int
// on its way to the decoder or into the log no longer matches m_nvd.
const std::int64_t kLargeIds = (std::int64_t(1) << 32) + 10;
// Both login words occur nowhere else in the test data. The search through the captured log lines
// relies on that: a hit can only come from the login itself.
const char *const kUser = "tour-user";
const char *const kPassword = "tour-secret";

// Builds one channel entry of a task. windowSort counts from 1 while the wall's screens count from
// 0, so window 1 lands on screen 0. The position doubles as the channel id, and the name comes
// back as the decoder's device name, which is what DecoderLists() prints.
QJsonObject Channel(int window, int position, const QString &name, int streamType, int stayTime)
{
    return QJsonObject { { "windowSort", window }, { "videoSort", position }, { "stayTime", stayTime },
        { "channelId", QString::number(position) }, { "streamType", streamType }, { "deviceId", "DEV-" + name },
        { "accessSource", 0 }, { "channelName", name } };
}

// T1: screen 0 gets five channels (C1 ... C5, streams alternating main and assist, stays 11 ...
// 15 s), screen 1 two, and a screen 5 the wall does not have one. T2: one channel on screen 0.
// Plan 7 rotates T1 and T2 every minute.
QJsonObject TourJson()
{
    // With i = 1 the entry has stream 1 and stay 11, with i = 2 stream 2 and stay 12. Different
    // stays and names make each channel recognisable in the decoder's lists after they were dealt
    // out.
    QJsonArray first;
    for (int i = 1; i <= 5; ++i)
        first.append(Channel(1, i, QStringLiteral("C%1").arg(i), i % 2 ? 1 : 2, 10 + i));
    first.append(Channel(2, 1, "R1", 1, 30));
    first.append(Channel(2, 2, "R2", 2, 40));
    // windowSort 6 means screen 5, and the wall has just 0 and 1. The name is searched for in the
    // saved decoder state to show that the entry was dropped.
    first.append(Channel(6, 1, "Nowhere", 1, 10));
    const QJsonArray second { Channel(1, 1, "Solo", 1, 20) };
    // A step's stayTime counts minutes, unlike the stayTime of a channel, which counts seconds:
    // the plan test expects a switch interval of kMinuteMs for the value 1.
    const QJsonArray steps { QJsonObject { { "sort", 1 }, { "taskId", "T1" }, { "stayTime", 1 } },
        QJsonObject { { "sort", 2 }, { "taskId", "T2" }, { "stayTime", 1 } } };
    // T2 stands before T1 and plan 7 before plan 3 on purpose of the list test: it expects T1, T2,
    // 3, 7, an order that cannot come from the document.
    return QJsonObject { { "CircleDisplayTask",
                             QJsonArray { QJsonObject { { "id", "T2" }, { "name", "Doors" }, { "windowsum", 1 },
                                              { "videoRoundTaskDetails", second } },
                                 QJsonObject { { "id", "T1" }, { "name", "Shop floor" }, { "windowsum", 6 },
                                     { "videoRoundTaskDetails", first } } } },
        { "CircleDisplayPlan",
            QJsonArray { QJsonObject { { "id", 7 }, { "name", "Every minute" }, { "type", 1 },
                             { "videoRoundPlanDetails", steps } },
                QJsonObject { { "id", 3 }, { "name", "Opening hours" }, { "type", 0 },
                    { "videoRoundPlanDetails",
                        QJsonArray { QJsonObject { { "sort", 1 }, { "taskId", "T1" }, { "startTimeStr", "00:00:00" },
                            { "endTimeStr", "23:59:59" } } } } } } } };
}


// Per screen id, per window in the view's order: the names of the window's tour sources, joined.
using ScreenLists = QMap<QString, QStringList>;

} // namespace

// Qt runs init() and cleanup() around each test function and each data row, so no test sees a
// tour, a journal entry or a decoder state left by another. The binder tests get the same fixture
// but work on their own binder.
class TestWallTours : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void platformHostLosesEveryScheme_data();
    void platformHostLosesEveryScheme();
    void sourcesCarryTheLoginOrTheCredential();
    void channelsAreDealtOverTheScreensWindows_data();
    void channelsAreDealtOverTheScreensWindows();

    void theTourListHoldsTasksThenPlans();
    void aTaskGivesEveryWindowOfItsScreensAList();
    void anImmediatePlanResendsTheListsAtEachTaskSwitch();
    void stopTourDisablesEveryWindowsTour();
    void requestsThatSendNothing();

private:
    void Settle();
    void ShowWall();
    // The decoder's tour lists of the wall's windows, in the view's window order.
    ScreenLists DecoderLists();
    // Unlike DecoderLists(), the flags come in the decoder's own window order, so they are
    // compared here with lists of four equal values.
    QList<bool> DecoderTours(const QString &screenId);
    bool WaitForLists(const ScreenLists &expected);

    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    // Borrowed from m_logic and not deleted here; it is used between Start() and Stop().
    KeltoLogic::IVideoWallLogic *m_wall = nullptr;
    std::unique_ptr<VideoWallManager> m_wallManager;
    std::unique_ptr<VideoWallOperateWidget> m_widget;
    // m_tours is handed a plain pointer to this configuration, which therefore has to stay alive
    // as long as the manager does. cleanup() drops the manager first.
    std::unique_ptr<CircleDisplayConfig_t> m_config;
    std::unique_ptr<WindowTourWallManage> m_tours;
    std::int64_t m_nvd = -1;
};

void TestWallTours::init()
{
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", kMap);
    m_folder->writeFile("Organization/Organization.xml", kOrganization);
    QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    m_wall = m_logic.Wall();
    // The id has to be set before AddDecoder(), because it is the next added device that takes it.
    // The check below proves that the large id really came into use.
    KeltoLogic::sim::SetNextDeviceId(kLargeIds);
    m_nvd = m_logic.AddDecoder("127.0.0.11");
    QVERIFY(m_nvd >= kLargeIds);

    m_wallManager.reset(new VideoWallManager);
    m_wallManager->Init(m_wall, m_logic.Org());
    m_widget.reset(new VideoWallOperateWidget);
    m_widget->SetLogic(m_wall, m_logic.Org());
    m_widget->SetWallManager(m_wallManager.get());
    m_widget->SetViewMode(0);
    m_widget->resize(900, 600);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    // The splits are sent before ShowWall() because the view is filled from the scene queried
    // there. In the opposite order the view would be filled before the four windows of each screen
    // exist.
    m_wall->SetSplitMode(m_nvd, "1-1", 4);
    m_wall->SetSplitMode(m_nvd, "1-2", 4);
    Settle();
    ShowWall();
    // These ids are the keys by which tour channels find their screen: windowSort 1 goes to screen
    // 0 and windowSort 2 to screen 1.
    QCOMPARE(m_widget->GetScreenIDs(), QList<int>({ 0, 1 }));
    QCOMPARE(m_widget->GetWindowCount(m_widget->GetScreenIndex(0)), 4);

    DataFormatTrans parser;
    m_config = parser.ParseCircleDisplayConfig(TourJson());
    m_tours.reset(new WindowTourWallManage(
        nullptr, new WallTourBinder([] { return QStringLiteral("https://platform.example:8443/https://x"); })));
    m_tours->SetWallLogic(m_wall, m_widget.get());
    m_tours->SetLoginInfo(kUser, kPassword);
    m_tours->UpdateTourConfig(m_config.get());
    // Setting up the wall makes wall calls of its own. The tests count calls exactly, so the
    // journal has to start empty here.
    vbl::sim::ClearJournal();
}

void TestWallTours::cleanup()
{
    // The capture installed by a test refers to a local list of that test, which is gone by now.
    // It is removed here, before the teardown can log, because a failed check leaves the test
    // function early.
    vbl::sim::SetLogCapture({});
    // The manager goes first since it was given plain pointers to the wall logic, the widget and
    // the configuration. The folder goes last: the logic was started on files inside it.
    m_tours.reset();
    m_widget.reset();
    m_wallManager.reset();
    m_logic.Stop();
    m_config.reset();
    m_folder.reset();
}

void TestWallTours::Settle()
{
    // One round is not enough for a chain of steps: a delivered answer can queue a Qt event whose
    // handler sends the next request. Each round carries such a chain one step further.
    for (int round = 0; round < 4; ++round) {
        KeltoLogic::sim::WaitDelivered();
        QCoreApplication::processEvents();
    }
}

void TestWallTours::ShowWall()
{
    // The spy has to exist before the query, otherwise the answer could pass unseen. The count
    // check below also protects scene.at(0), whose fourth argument carries the windows' scene.
    QSignalSpy scene(m_wallManager.get(), &VideoWallManager::SignalGetScene);
    m_wall->QueryScene(m_nvd, 1);
    Settle();
    QCOMPARE(scene.count(), 1);
    m_widget->ShowWall(m_nvd, 1, scene.at(0).at(3).value<std::vector<KeltoLogic::VideoWallScene_t>>());
    Settle();
}

ScreenLists TestWallTours::DecoderLists()
{
    ScreenLists lists;
    const KeltoLogic::sim::DecoderView view = KeltoLogic::sim::ReadDecoderState(m_nvd);
    for (const KeltoLogic::sim::WallView &wall : view.walls) {
        for (const KeltoLogic::sim::ScreenView &screen : wall.screens) {
            const QString screenId = QString::fromStdString(screen.id);
            const int index = m_widget->FindScreenIndex(screenId);
            // The view's windows set the order, and each one's data is the decoder's window id. An
            // entry is appended for each view window, so a window without sources shows up as an
            // empty string instead of shifting its neighbours.
            for (const QVariant &data : m_widget->GetWindowDataList(index)) {
                QStringList names;
                for (const KeltoLogic::sim::WindowView &window : screen.windows) {
                    if (window.window.iWindowId != data.toInt())
                        continue;
                    for (const VideoWallSource_t &source : window.tourSources)
                        names << QStringLiteral("%1/s%2/%3s")
                                     .arg(QString::fromStdString(source.strDevName))
                                     .arg(source.iStreamType)
                                     .arg(source.iStayTime);
                }
                lists[screenId] << names.join(' ');
            }
        }
    }
    return lists;
}

// An unknown screen id gives an empty list, so a comparison with four flags fails rather than
// passing by accident.
QList<bool> TestWallTours::DecoderTours(const QString &screenId)
{
    QList<bool> tours;
    for (const KeltoLogic::sim::WallView &wall : KeltoLogic::sim::ReadDecoderState(m_nvd).walls)
        for (const KeltoLogic::sim::ScreenView &screen : wall.screens)
            if (screen.id == screenId.toStdString())
                for (const KeltoLogic::sim::WindowView &window : screen.windows)
                    tours << window.tour;
    return tours;
}

// Polls because tour switches come from timers and answers from the simulated decoder. It returns
// at once when the lists already match, so it proves a switch only if the lists before it were
// different ones.
bool TestWallTours::WaitForLists(const ScreenLists &expected)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        Settle();
        if (DecoderLists() == expected)
            return true;
        // The short wait runs the event loop, which lets the tour engine's timers fire between two
        // looks at the decoder.
        QTest::qWait(5);
    }
    qWarning() << "decoder lists" << DecoderLists();
    return false;
}

// ---- The binder without a decoder ----

void TestWallTours::platformHostLosesEveryScheme_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::newRow("https prefix") << "https://platform.example:8443"
                                  << "platform.example:8443";
    QTest::newRow("http prefix") << "http://127.0.0.1:18080"
                                 << "127.0.0.1:18080";
    QTest::newRow("inside the text too") << "https://a/http://b/https://c"
                                         << "a/b/c";
    QTest::newRow("case-sensitive") << "HTTPS://a"
                                    << "HTTPS://a";
    QTest::newRow("no scheme") << "platform.example"
                               << "platform.example";
}

void TestWallTours::platformHostLosesEveryScheme()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QString current = "old.example";
    // The binder gets a function and not a text. The setting is changed after construction, so a
    // binder that had read it in its constructor would still answer "old.example".
    WallTourBinder binder([&current] { return current; });
    current = url;
    // The host follows the setting at each login or credential.
    binder.SetLoginInfo("u", "p");
    QCOMPARE(binder.GetPlatformHost(), host);
    current = "http://later.example";
    binder.SetCredential("c");
    QCOMPARE(binder.GetPlatformHost(), QString("later.example"));
}

void TestWallTours::sourcesCarryTheLoginOrTheCredential()
{
    WallTourBinder binder([] { return QStringLiteral("http://platform.example"); });
    // Login and credential are both stored, and setting the credential does not switch to it. The
    // first FillSource() below still gives the login; SetUseCredential(true) makes the second one
    // put the credential into both fields.
    binder.SetLoginInfo("user", "password");
    binder.SetCredential("credential");
    CircleDisplayChannel_t channel;
    channel.stayTime = 25;
    channel.channel.channelId = 7;
    channel.channel.streamType = 1;
    channel.channel.channelName = QString::fromUtf8("Caisse \xc3\xa9st");
    // 62 ASCII bytes and a two-byte character: the 63-byte field keeps the ASCII only.
    channel.channel.deviceId = QString(62, 'D') + QString::fromUtf8("\xc3\xa9");

    VideoWallSource_t source;
    // A wrong value put in beforehand, so that the 7 expected below can only have been written by
    // FillSource().
    source.iChannelIndex = 99;
    binder.FillSource(channel, source);
    QVERIFY(source.bValid);
    QCOMPARE(source.strHost, std::string("platform.example"));
    QCOMPARE(source.iChannel, 7);
    QCOMPARE(source.iChannelIndex, 7);
    // The stream type passes through FillSource() unchanged, 1 stays 1. The reduction by one that
    // the manager tests show for JSON input is therefore not made here.
    QCOMPARE(source.iStreamType, 1);
    QCOMPARE(source.iStayTime, 25);
    QCOMPARE(source.strDevName, std::string("Caisse \xc3\xa9st"));
    QCOMPARE(source.strDeviceId, channel.channel.deviceId.toStdString());
    // The id is 62 + 2 = 64 bytes long and the fixed field takes 63. A plain cut would keep half
    // of the two-byte character, so it is dropped as a whole, while strDeviceId above keeps the
    // full id.
    QCOMPARE(std::string(source.szDeviceId), std::string(62, 'D'));
    QCOMPARE(source.strUserName + "/" + source.strPassword, std::string("user/password"));
    QCOMPARE(source.iParam1, 1);
    QCOMPARE(source.iParam2, 2);

    binder.SetUseCredential(true);
    binder.FillSource(channel, source);
    QCOMPARE(source.strUserName + "/" + source.strPassword, std::string("credential/credential"));
}

void TestWallTours::channelsAreDealtOverTheScreensWindows_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QList<int>>("counts");
    // Channels go round the windows one at a time: with 5 on 4, window 0 gets channels 0 and 4 and
    // the others one each, hence 2, 1, 1, 1. With 2 on 4 the last two windows get empty lists.
    QTest::newRow("5 on 4") << 5 << 4 << QList<int> { 2, 1, 1, 1 };
    QTest::newRow("2 on 4") << 2 << 4 << QList<int> { 1, 1, 0, 0 };
    QTest::newRow("1000 on 4") << 1000 << 4 << QList<int> { 250, 250, 250, 250 };
    QTest::newRow("3 on 1") << 3 << 1 << QList<int> { 3 };
    // Without windows there is nothing to deal onto and nothing to divide by. The screen is then
    // missing from the binding altogether, not present with an empty entry.
    QTest::newRow("a screen without windows") << 3 << 0 << QList<int>();
}

void TestWallTours::channelsAreDealtOverTheScreensWindows()
{
    QFETCH(int, channels);
    QFETCH(int, windows);
    QFETCH(QList<int>, counts);
    CircleDisplayConfig_t config;
    CircleDisplayTaskInfo_t &task = config.tasks["T"];
    task.id = "T";
    task.name = "Task";
    for (int i = 0; i < channels; ++i) {
        CircleDisplayChannel_t channel;
        channel.sort = i;
        channel.channel.window = 2;
        channel.channel.channelId = i;
        task.windows[2].append(channel);
    }
    // A group for a screen the snapshot lacks is skipped.
    task.windows[9].append(CircleDisplayChannel_t());
    task.windows[9].first().channel.window = 9;
    WallTourBinder binder([] { return QString(); });
    binder.LoadConfig(&config);
    // The snapshot knows screen 2 alone, with the row's number of windows. The group for 9 has no
    // partner in it.
    const WallScreenSnapshot snapshot { { 2, WallScreenWindows { 0, windows, {}, "1-1" } } };

    const WallTourBinding binding = binder.BuildTaskBindings("T", snapshot);
    QCOMPARE(binding.taskName, QString("Task"));
    QCOMPARE(binding.screens.keys(), counts.isEmpty() ? QList<int>() : QList<int> { 2 });
    // For the row without windows the key is missing, and value() gives a default binding with no
    // lists, which equals the empty expectation below.
    const ScreenTourBinding screen = binding.screens.value(2);
    QList<int> dealt;
    for (const auto &list : screen.windows)
        dealt << int(list.size());
    QCOMPARE(dealt, counts);
    if (!counts.isEmpty()) {
        // Position 0 holds channels 0, W, 2W, ...
        const std::vector<VideoWallSource_t> first = screen.windows.value(0);
        // With 5 channels on 4 windows, position 0 holds 0 and 4: entry k is channel k * 4. This
        // checks the order within a list, which the counts alone would not.
        for (std::size_t k = 0; k < first.size(); ++k)
            QCOMPARE(first[k].iChannel, int(k) * windows);
    }
    const WallTourBinding unknown = binder.BuildTaskBindings("missing", snapshot);
    QVERIFY(unknown.taskId.isEmpty() && unknown.taskName.isEmpty() && unknown.screens.isEmpty());
}

// ---- The manager on the simulated decoder ----

void TestWallTours::theTourListHoldsTasksThenPlans()
{
    // init() has already sent one list, before this spy existed. Loading the same configuration
    // again gives exactly one signal to look at.
    QSignalSpy lists(m_tours.get(), &WindowTourWallManage::sgnUpdateTaskList);
    m_tours->UpdateTourConfig(m_config.get());
    QCOMPARE(lists.count(), 1);
    QStringList shown;
    for (const TourWallInfo_t &item : lists.at(0).at(0).value<QVector<TourWallInfo_t>>())
        shown << QStringLiteral("%1 %2 %3").arg(item.id, item.name).arg(item.kind);
    // The last number is the kind, the value that StartTour() takes with the id: 2 for tasks, 1
    // for plan 3 and 0 for plan 7.
    QCOMPARE(shown, QStringList({ "T1 Shop floor 2", "T2 Doors 2", "3 Opening hours 1", "7 Every minute 0" }));
    QCOMPARE(m_tours->GetTourList().size(), 4);
}

void TestWallTours::aTaskGivesEveryWindowOfItsScreensAList()
{
    QStringList logged;
    vbl::sim::SetLogCapture([&logged](const vbl::sim::LogLine &line) { logged << QString::fromStdString(line.text); });
    m_tours->StartTour(m_nvd, "T1", 2);
    // Streams are the configuration's less one; stays are seconds. The screen the wall lacks is
    // skipped; every window of the others gets a list, also an empty one.
    const ScreenLists expected { { "1-1", { "C1/s0/11s C5/s0/15s", "C2/s1/12s", "C3/s0/13s", "C4/s1/14s" } },
        { "1-2", { "R1/s0/30s", "R2/s1/40s", "", "" } } };
    QVERIFY(WaitForLists(expected));
    // Two screens with four windows make eight calls, the two empty lists included. Starting a
    // task sends lists and does not switch the windows' tours on.
    QCOMPARE(WallCalls("SetWindowTourSources").size(), 8);
    QCOMPARE(WallCalls("EnableWindowTour").size(), 0);

    // The state is flushed first so that the file read next holds the lists just sent and not an
    // earlier state.
    KeltoLogic::sim::FlushDecoderState();
    const QByteArray state = m_folder->readFile("DecoderState.json");
    for (const char *kept : { "\"C5\"", "\"R2\"", "\"tourSources\"" })
        QVERIFY2(state.contains(kept), kept);
    QVERIFY(!state.contains("Nowhere"));

    // The log names the 64-bit decoder and the first source by id; the login stays out of it.
    const QStringList lines = logged.filter("StartWallTourTask");
    // Six is also the number of windows with a channel to show: four on screen 0 and two on screen
    // 1.
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines.first().contains(QStringLiteral("iUniqueID=%1 ").arg(m_nvd)), qPrintable(lines.first()));
    QVERIFY(lines.first().contains("devId = DEV-C1"));
    // This runs over all captured lines, not just the six filtered ones, so a login printed from
    // elsewhere during the start would be found too.
    for (const QString &line : logged)
        QVERIFY2(!line.contains(kPassword) && !line.contains(kUser), qPrintable(line));
}

void TestWallTours::anImmediatePlanResendsTheListsAtEachTaskSwitch()
{
    const ScreenLists first { { "1-1", { "C1/s0/11s C5/s0/15s", "C2/s1/12s", "C3/s0/13s", "C4/s1/14s" } },
        { "1-2", { "R1/s0/30s", "R2/s1/40s", "", "" } } };
    // T2 reaches screen 0 only: screen 1 keeps T1's lists.
    const ScreenLists second { { "1-1", { "Solo/s0/20s", "", "", "" } }, { "1-2", first.value("1-2") } };

    m_tours->StartTour(m_nvd, "7", 0);
    QVERIFY(WaitForLists(first));
    CircleDisplayPlan *plan = m_tours->TourEngine()->Plan("7");
    QVERIFY(plan);
    QCOMPARE(plan->SwitchTimer()->interval(), ImmediateCircleDisplayPlan::kMinuteMs);

    // The plan's minute is up: its switch timer fires at once.
    vbl::sim::ClearJournal();
    // Starting with 1 sets a new interval of one millisecond, so the switch comes without waiting
    // a real minute.
    plan->SwitchTimer()->start(1);
    QVERIFY(WaitForLists(second));
    // T2 touches the four windows of screen 0: one list with Solo and three empty ones that clear
    // T1's channels there.
    QCOMPARE(WallCalls("SetWindowTourSources").size(), 4);

    vbl::sim::ClearJournal();
    // After the last step the plan begins again with T1, which covers both screens and so needs
    // eight calls.
    plan->SwitchTimer()->start(1);
    QVERIFY(WaitForLists(first));
    QCOMPARE(WallCalls("SetWindowTourSources").size(), 8);
}

void TestWallTours::stopTourDisablesEveryWindowsTour()
{
    m_tours->StartTour(m_nvd, "T1", 2);
    QVERIFY(WaitForLists({ { "1-1", { "C1/s0/11s C5/s0/15s", "C2/s1/12s", "C3/s0/13s", "C4/s1/14s" } },
        { "1-2", { "R1/s0/30s", "R2/s1/40s", "", "" } } }));
    // The page starts the windows' cycling when the decoder confirms their lists.
    const QByteArray left("1-1");
    // The tours are switched on for the left screen alone. The stop below must still send eight
    // calls, so it does not depend on what was enabled before.
    for (const QVariant &window : m_widget->GetWindowDataList(m_widget->GetScreenIndex(0)))
        m_wall->EnableWindowTour(m_nvd, left.constData(), window.toInt(), true);
    Settle();
    QCOMPARE(DecoderTours("1-1"), QList<bool>({ true, true, true, true }));
    const ScreenLists before = DecoderLists();

    vbl::sim::ClearJournal();
    m_tours->StopTour(m_nvd);
    Settle();
    QCOMPARE(WallCalls("EnableWindowTour").size(), 8);
    for (const QString &call : WallCalls("EnableWindowTour"))
        QVERIFY2(call.endsWith("false)") && call.contains(QString::number(m_nvd)), qPrintable(call));
    QCOMPARE(DecoderTours("1-1"), QList<bool>({ false, false, false, false }));
    QCOMPARE(DecoderTours("1-2"), QList<bool>({ false, false, false, false }));
    // The decoder keeps the lists it was given.
    QCOMPARE(DecoderLists(), before);
    // Two records have to agree after a stop: the manager's running item and the tour engine's own
    // state.
    QCOMPARE(m_tours->GetRunningItem().kind, int(TourWallInfo_t::Nothing));
    QCOMPARE(m_tours->TourEngine()->GetCurrentRunning().kind, 0);

    // Nothing runs now: neither a second stop nor a new configuration sends anything.
    vbl::sim::ClearJournal();
    m_tours->StopTour(m_nvd);
    m_tours->UpdateTourConfig(m_config.get());
    QCOMPARE(WallCalls("EnableWindowTour").size(), 0);

    // A new configuration stops a running tour of the last decoder.
    m_tours->StartTour(m_nvd, "7", 0);
    // Waits for the first list call, which proves that the plan is running before the journal is
    // cleared. Without it the new configuration could find nothing to stop.
    QVERIFY(QTest::qWaitFor([] { return !WallCalls("SetWindowTourSources").isEmpty(); }, 5000));
    vbl::sim::ClearJournal();
    m_tours->UpdateTourConfig(m_config.get());
    QCOMPARE(WallCalls("EnableWindowTour").size(), 8);
    QCOMPARE(m_tours->TourEngine()->GetCurrentRunning().kind, 0);
}

void TestWallTours::requestsThatSendNothing()
{
    // A kind the engine does not know is kept and starts nothing.
    m_tours->StartTour(m_nvd, "T1", 5);
    QCOMPARE(m_tours->GetRunningItem().kind, 5);
    QCOMPARE(m_tours->GetRunningItem().id, QString("T1"));
    QCOMPARE(m_tours->TourEngine()->GetCurrentRunning().kind, 0);
    // A task message without a name, and a task the configuration lacks.
    m_tours->OnCircleMessage(PlanOrTaskMessage { 1, 4, QString() });
    m_tours->StartTour(m_nvd, "T9", 2);
    // Calls the manager directly, past the tour engine, so the manager itself has to cope with an
    // unknown task id.
    m_tours->StartWallTourTask(m_nvd, "T9");
    // The multi-document view reports no screens.
    m_widget->SetViewMode(1);
    m_tours->StartWallTourTask(m_nvd, "T1");
    // The test expects that nothing happens, so it has to give late timers and deliveries a chance
    // to happen before it looks at the journal.
    QTest::qWait(20);
    Settle();
    QCOMPARE(WallCalls("SetWindowTourSources"), QStringList());

    // Without a view nothing is asked or sent, also on a stop.
    WindowTourWallManage detached(nullptr, new WallTourBinder([] { return QString(); }));
    detached.SetWallLogic(m_wall, nullptr);
    vbl::sim::ClearJournal();
    detached.UpdateTourConfig(m_config.get());
    detached.StartTour(m_nvd, "T1", 2);
    detached.StopTour(m_nvd);
    // The started item is still recorded after the stop: without a view the stop leaves the
    // running item as it was.
    QCOMPARE(detached.GetRunningItem().kind, 2);
    Settle();
    QVERIFY(WallCalls().isEmpty());
}

QTEST_MAIN(TestWallTours)
#include "test_wall_tours.moc"
