/*
 * Tests the video tour from its manager up to the live page, without real devices. The helpers
 * build configurations either as structures, fed straight to the manager and the plan bar, or as
 * the JSON that the live page takes through RPCCallHandler. Commands go in as the words kind, id
 * and command, and the results are read from signal spies, the manager's running record and the
 * state of the tiles. The event hub, the simulated message boxes, the log capture and the program
 * folder are shared by the whole run, so init() and cleanup() clear the recorded boxes and the
 * capture around each test.
 */
#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CircleDisplayTask.h"
#include "CircleDisplay/CirclePlanEditDlg.h"
#include "CircleDisplay/ItemWidget.h"
#include "CircleDisplay/ItemsWidget.h"
#include "CircleDisplay/NonePlanTipsDlg.h"
#include "CircleDisplay/WndDisplayTask.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "KitDriving.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/RealVideoManager.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGlobal.h"
#include "vbl/Sim.h"

#include <QDialog>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Each value is a single bit, so one constant serves as the answer given to a box and as a part of
// its button mask: kOk | kCancel is 9216, a box with both buttons.
constexpr int kOk = 1024;
constexpr int kCancel = 8192;

// Gives every window from 0 to windows - 1 an empty channel list, so Task("T1", 4) has the keys 0
// to 3 and nothing to play. The default createTime of 0 counts as no time in the plan bar, which
// puts such tasks in id order after the dated ones.
CircleDisplayTaskInfo_t Task(const QString &id, int windows, qint64 createTime = 0)
{
    CircleDisplayTaskInfo_t task;
    task.id = id;
    task.name = QStringLiteral("Task %1").arg(id);
    task.windowCount = windows;
    task.createTime = createTime;
    for (int window = 0; window < windows; ++window)
        task.windows.insert(window, {});
    return task;
}

// Appends a channel to the loop of one window. windowCount stays as Task() set it, so callers pass
// a window below that count.
void AddChannel(CircleDisplayTaskInfo_t &task, int window, const QString &device, int stay)
{
    CircleDisplayChannel_t entry;
    // Taken before the append, so the position counts from 0: RED and then BLUE on window 0 get 0
    // and 1.
    entry.sort = task.windows[window].size();
    entry.stayTime = stay;
    entry.channel.window = window;
    entry.channel.deviceId = device;
    entry.channel.channelId = 1;
    entry.channel.channelName = device;
    task.windows[window].append(entry);
}

// Builds a plan that goes through taskIds in the given order, with steps keyed 0, 1, 2 and so on.
// The ids are not checked against any configuration; the caller has to add tasks of those ids
// itself.
CircleDisplayPlanInfo_t ImmediatePlan(const QString &id, const QStringList &taskIds)
{
    CircleDisplayPlanInfo_t plan;
    plan.id = id;
    plan.name = QStringLiteral("Plan %1").arg(id);
    plan.kind = CircleDisplayPlanInfo_t::ImmediatePlan;
    for (int i = 0; i < taskIds.size(); ++i) {
        CirclePlanStep_t step;
        step.index = i;
        step.taskId = taskIds[i];
        step.stayTime = 1;
        plan.steps.insert(i, step);
    }
    return plan;
}

// Two tasks without channels, an immediate plan over both and a plan of a type the tour does
// not know.
CircleDisplayConfig_t SampleConfig()
{
    CircleDisplayConfig_t config;
    for (const char *id : { "T1", "T2" })
        config.tasks.insert(id, Task(id, 4));
    config.plans.insert("1", ImmediatePlan("1", { "T1", "T2" }));
    CircleDisplayPlanInfo_t odd = ImmediatePlan("2", { "T1" });
    // Only the kind is changed after an ordinary build, so nothing but the unknown type can make
    // the manager refuse this plan.
    odd.kind = "weeklyPlan";
    config.plans.insert(odd.id, odd);
    return config;
}

// The parameters the live page gets for a configuration. Only the task id varies, so two calls
// with the same id give equal JSON, which the test of unchanged configurations relies on. The
// plan's id is the number 7 here, while the manager and the bar are asked for it as the string
// "7".
QJsonObject PageConfig(const QString &taskId)
{
    return QJsonObject { { "CircleDisplayTask",
                             QJsonArray { QJsonObject { { "id", taskId }, { "name", "Front" }, { "windowsum", 4 } } } },
        { "CircleDisplayPlan", QJsonArray { QJsonObject { { "id", 7 }, { "name", "Day" }, { "type", 2 } } } } };
}

// Task T1 and plans 7, 8, ... of those names.
QJsonObject PlanConfig(const QStringList &planNames)
{
    // The plan array of PageConfig is only a placeholder here: the insert below replaces the value
    // under the same key. With the names Day, Night and Evening the plans get the ids 7, 8 and 9.
    QJsonObject config = PageConfig("T1");
    QJsonArray plans;
    for (int i = 0; i < planNames.size(); ++i)
        plans.append(QJsonObject { { "id", 7 + i }, { "name", planNames.at(i) }, { "type", 2 } });
    config.insert("CircleDisplayPlan", plans);
    return config;
}

// The ids of the tiles cell by cell, row by row; "" for an empty cell.
QStringList Blanks(int count)
{
    // Null strings, the same value that Cells() gives for a cell without a tile, so the two lists
    // compare directly.
    QStringList blanks;
    for (int i = 0; i < count; ++i)
        blanks << QString();
    return blanks;
}

// Reads the whole table, not just the tiles, so the length of the result is the row count times
// kColumns. A missing or surplus row therefore fails the comparison even when all tiles are in
// place.
QStringList Cells(ItemsWidget &list)
{
    QStringList cells;
    for (int row = 0; row < list.Table()->rowCount(); ++row) {
        for (int column = 0; column < ItemsWidget::kColumns; ++column) {
            const ItemWidget *item = list.ItemAt(row, column);
            cells << (item ? item->ItemId() : QString());
        }
    }
    return cells;
}

// Cuts the picture's name out of the button's style sheet, from "CircleDisplay_" up to the
// following ".png", so a path ending in CircleDisplay_play.png gives "CircleDisplay_play". A sheet
// without such a picture gives an empty string.
QString ButtonPicture(const QPushButton *button)
{
    const QString sheet = button->styleSheet();
    const int at = sheet.indexOf("CircleDisplay_");
    return at < 0 ? QString() : sheet.mid(at, sheet.indexOf(".png", at) - at);
}

} // namespace

// Each test builds its own managers and widgets. A failed QCOMPARE or QVERIFY leaves the test
// function at once, so what must be undone in any case belongs in cleanup() or before the first
// check that can fail.
class TestCircleDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. The settings have to be written before any tile or page is made,
    // since a later change to them would not be seen.
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        // Read once, at the first look: the edition tints running tiles; look-ups of pane-mode
        // tasks find nothing listening.
        m_folder->writeFile(
            "Localcfg.ini", "[URL]\nPlatformUrl=http://127.0.0.1:9\n[Type]\nProgram=NimbrelCommunity\n");
        splittest::InstallStandardLayouts();
        // A question that a test did not prepare an answer for counts as declined, so an
        // unexpected box cannot start or convert anything unnoticed.
        VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);
    }
    // Runs before each data row as well, so the box counts in the tests start from zero.
    void init() { VogGUI::sim::ClearShownBoxes(); }
    // The capture set by a test may hold a reference to a local list of that test. It is dropped
    // here because cleanup() also runs after a failed check, when the list is already gone.
    void cleanup() { vbl::sim::SetLogCapture({}); }

    // Asks for the hub from a worker thread first and then from the test's thread, and expects the
    // same object. The wait makes sure the worker has written fromOther before it is read.
    void hubIsOneObjectForEveryThread()
    {
        CircleDisplayEvent *fromOther = nullptr;
        std::unique_ptr<QThread> thread(QThread::create([&fromOther] { fromOther = CircleDisplayEvent::Instance(); }));
        thread->start();
        QVERIFY(thread->wait(5000));
        QCOMPARE(fromOther, CircleDisplayEvent::Instance());
        QSignalSpy steps(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreparePlayParamsMsg);
        ChannelPlayParams_t step;
        step.window = 3;
        step.state = 1;
        CircleDisplayEvent::Instance()->PostPreparePlayParams(step);
        // No event loop runs between the post and this check, so the signal must be emitted within
        // the call itself.
        QCOMPARE(steps.count(), 1);
        QCOMPARE(steps.at(0).at(0).value<ChannelPlayParams_t>().window, 3);
    }

    // The rows run against SampleConfig(): tasks T1 and T2, plan 1, and plan 2 of an unknown type.
    // T9, plan 9 and the kind word "tour" stand for things that do not exist.
    void managerCommands_data()
    {
        QTest::addColumn<QStringList>("commands"); // "kind name command" each
        // The kind of the running record after the last command: 0 for nothing, 1 for a plan, 2
        // for a task.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stops"); // sgnStopTask of the tasks
        QTest::newRow("start a plan") << QStringList { "plan 1 start" } << 1 << "1" << 0;
        QTest::newRow("start a task") << QStringList { "task T2 start" } << 2 << "T2" << 0;
        QTest::newRow("start the running task again: stopped, then started")
            << QStringList { "task T1 start", "task T1 start" } << 2 << "T1" << 1;
        // T1 gets its stop although nothing takes its place, so the record ends empty with one
        // stop counted.
        QTest::newRow("start of a missing item still ends the running one")
            << QStringList { "task T1 start", "task T9 start" } << 0 << "" << 1;
        // None of the three commands finds an item: there is no task T9, no kind "tour" and no
        // plan 9. Even the stop for "tour T1" leaves the task T1 running.
        QTest::newRow("other commands of a missing item change nothing")
            << QStringList { "task T1 start", "task T9 suspend", "tour T1 stop", "plan 9 stop" } << 2 << "T1" << 0;
        // The record moves from T1 to T2 although T2 was never started, and T1 gets no stop signal
        // for it.
        QTest::newRow("suspend makes the item the running one, without a stop")
            << QStringList { "task T1 start", "task T2 suspend" } << 2 << "T2" << 0;
        QTest::newRow("an unknown command still names the item")
            << QStringList { "task T1 start", "task T2 pause" } << 2 << "T2" << 0;
        QTest::newRow("stop clears") << QStringList { "task T1 start", "task T1 stop" } << 0 << "" << 1;
        // Plan 2 is in the configuration, yet its start ends like that of a missing item, here
        // with nothing running to stop.
        QTest::newRow("an unknown plan type is not built") << QStringList { "plan 2 start" } << 0 << "" << 0;
    }

    void managerCommands()
    {
        QFETCH(QStringList, commands);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(int, stops);
        CircleDisplayManager manager;
        const CircleDisplayConfig_t config = SampleConfig();
        manager.UpdateCircleDisplayConfig(&config);
        // Connected after the update, so only stops caused by the row's commands are counted.
        QSignalSpy stopped(&manager, &CircleDisplayManager::sgnStopTask);
        for (const QString &command : commands) {
            // Each command must be exactly three words with single spaces between them, since the
            // parts are used by position without a check.
            const QStringList parts = command.split(' ');
            manager.CircleDisplayCtrl(parts[0], parts[1], parts[2]);
        }
        QCOMPARE(manager.GetCurrentRunning().kind, kind);
        QCOMPARE(manager.GetCurrentRunning().name, name);
        QCOMPARE(stopped.count(), stops);
    }

    // Follows one manager through a null configuration, a first one, the same one again while a
    // task runs, and an empty one, and checks after each what is built and what the running record
    // says.
    void managerBuildsInIdOrderAndKeepsTheRunningRecordOverAnUpdate()
    {
        QList<vbl::sim::LogLine> lines;
        vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) { lines << line; });
        CircleDisplayManager manager;
        QSignalSpy updates(&manager, &CircleDisplayManager::sgnPlanOrTaskUpdate);
        QSignalSpy stopped(&manager, &CircleDisplayManager::sgnStopTask);
        // A null configuration is ignored: nothing is announced and nothing is built.
        manager.UpdateCircleDisplayConfig(nullptr);
        QCOMPARE(updates.count(), 0);
        QVERIFY(!manager.HasPlanOrTask());

        CircleDisplayConfig_t config = SampleConfig();
        // Ids are ordered as text, not as numbers: "10" comes before "9" because '1' is below '9',
        // and digits come before the T of T1.
        for (const char *id : { "9", "10" })
            config.tasks.insert(id, Task(id, 1));
        manager.UpdateCircleDisplayConfig(&config);
        QStringList built;
        // findChildren gives direct children in the order they were added to the parent, which
        // makes the build order visible. Objects nested deeper are left out.
        for (const CircleDisplayTask *task :
            manager.findChildren<CircleDisplayTask *>(QString(), Qt::FindDirectChildrenOnly))
            built << task->Name();
        QCOMPARE(built, (QStringList { "10", "9", "T1", "T2" }));
        // Plan 2 is missing because of its unknown type, and the log line checked next is the only
        // trace of it.
        QCOMPARE(manager.PlanNames(), QStringList { "1" });
        QVERIFY(std::any_of(lines.begin(), lines.end(),
            [](const vbl::sim::LogLine &line) { return line.text == "plan type error" && line.level == 4; }));

        // The wall's way: an update without a stop first. The running task is stopped, its
        // record stays, and the next start stops the new configuration's item of that id.
        manager.CircleDisplayCtrl("task", "T1", "start");
        manager.UpdateCircleDisplayConfig(&config);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(manager.GetCurrentRunning().kind, 2);
        QCOMPARE(manager.GetCurrentRunning().name, QString("T1"));
        manager.CircleDisplayCtrl("task", "T2", "start");
        // The first stop came from the update, the second from replacing T1, whose record had
        // outlived that update.
        QCOMPARE(stopped.count(), 2);

        const CircleDisplayConfig_t empty;
        manager.StopCurrentCircleDisplay();
        manager.UpdateCircleDisplayConfig(&empty);
        // One announcement each for the first configuration, its repetition and the empty one; the
        // null one did not count.
        QCOMPARE(updates.count(), 3);
        QVERIFY(!manager.HasPlanOrTask());
        QCOMPARE(manager.GetCurrentRunning().kind, 0);
        // Null input is refused with -1 rather than followed.
        QCOMPARE(manager.CreateCircleDisplayTask(nullptr, 0), -1);
        QCOMPARE(manager.CreateCircleDisplayPlan(nullptr), -1);
    }

    // Runs one configuration through both task modes. In message mode a start is only announced
    // with the task's name and window count; in pane mode the window loops themselves report steps
    // through the shared hub.
    void messageModeAnnouncesTasksAndOpensNothing()
    {
        CircleDisplayConfig_t config;
        CircleDisplayTaskInfo_t task = Task("T1", 2);
        AddChannel(task, 0, "RED", 5);
        AddChannel(task, 0, "BLUE", 5);
        AddChannel(task, 1, "GREEN", 5);
        config.tasks.insert(task.id, task);
        config.tasks.insert("T2", Task("T2", 9));
        config.plans.insert("1", ImmediatePlan("1", { "T2", "T1" }));

        // The hub is shared by all managers, so this spy sees the steps of both. It must still be
        // empty when the wall is done, and what it holds at the end then comes from the live
        // manager alone.
        QSignalSpy steps(CircleDisplayEvent::Instance(), &CircleDisplayEvent::sgnPreparePlayParamsMsg);
        CircleDisplayManager wall;
        // The mode is set before the configuration, because the tasks are built during the update:
        // in message mode they get no window loops.
        wall.SetTaskMode(CircleDisplayManager::MessageMode);
        wall.UpdateCircleDisplayConfig(&config);
        QVERIFY(wall.Task("T1")->WindowLoops().isEmpty());
        QSignalSpy messages(&wall, &CircleDisplayManager::sgnCircleMessage);
        QSignalSpy stopped(&wall, &CircleDisplayManager::sgnStopTask);
        wall.CircleDisplayCtrl("task", "T1", "start");
        QCOMPARE(messages.count(), 1);
        const auto message = messages.at(0).at(0).value<PlanOrTaskMessage>();
        // The kinds of a message are not those of the running record: a started task is announced
        // with 1 here, while GetCurrentRunning() gives 2 for a task.
        QCOMPARE(message.kind, 1);
        QCOMPARE(message.windowsum, 2);
        QCOMPARE(message.name, QString("T1"));
        wall.CircleDisplayCtrl("task", "T1", "stop");
        QCOMPARE(stopped.count(), 1);

        // Plans drive message-mode tasks on their schedule: the first step at the next turn.
        wall.CircleDisplayCtrl("plan", "1", "start");
        // Starting the plan announces nothing by itself yet. The first step needs a turn of the
        // event loop, which QTRY_COMPARE provides while it waits.
        QCOMPARE(messages.count(), 1);
        QTRY_COMPARE(messages.count(), 2);
        // The plan lists T2 before T1, so its step 0 announces T2 with its nine windows.
        QCOMPARE(messages.at(1).at(0).value<PlanOrTaskMessage>().name, QString("T2"));
        QCOMPARE(messages.at(1).at(0).value<PlanOrTaskMessage>().windowsum, 9);
        wall.StopCurrentCircleDisplay();
        QCOMPARE(steps.count(), 0);

        // The same configuration in pane mode: an unnamed message, then each window's loop marks
        // its pane.
        CircleDisplayManager live;
        // No mode is set on this manager: pane mode is the default, with one loop for each of T1's
        // two windows.
        live.UpdateCircleDisplayConfig(&config);
        QCOMPARE(live.Task("T1")->WindowLoops().size(), 2);
        QSignalSpy liveMessages(&live, &CircleDisplayManager::sgnCircleMessage);
        live.CircleDisplayCtrl("task", "T1", "start");
        QCOMPARE(liveMessages.count(), 1);
        QCOMPARE(liveMessages.at(0).at(0).value<PlanOrTaskMessage>().name, QString());
        QList<int> marked;
        // Only steps of state 4 mark a pane. One is expected for each window, in ascending order,
        // however many channels the window has: window 0 has two and is marked once.
        for (const QList<QVariant> &step : steps) {
            const auto params = step.at(0).value<ChannelPlayParams_t>();
            if (params.state == 4)
                marked << params.window;
        }
        QCOMPARE(marked, (QList<int> { 0, 1 }));
        live.StopCurrentCircleDisplay();
    }

    // ---- the plan bar ----

    void barLaysOutTilesNewestFirst_data()
    {
        QTest::addColumn<QStringList>("items"); // "id createTime"
        QTest::addColumn<QStringList>("cells"); // row by row, five per row
        QStringList eleven;
        QStringList elevenCells;
        for (int i = 1; i <= 11; ++i) {
            // Padded with a zero to two digits, so that the text order of the ids 01 to 11 is also
            // their numeric order. Without it "10" would come before "2".
            eleven << QStringLiteral("%1 0").arg(i, 2, 10, QLatin1Char('0'));
            elevenCells << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        // Eleven tiles need three rows of five, 15 cells, so four cells of the last row stay
        // empty.
        elevenCells << Blanks(4);
        QTest::newRow("eleven items: two full rows and one tile") << eleven << elevenCells;
        // Takes the ten ids without the blanks appended above and adds a whole row of blanks: the
        // table keeps an empty row after a full one.
        QStringList tenCells = QStringList(elevenCells.mid(0, 10)) + Blanks(5);
        QTest::newRow("a full last row is followed by an empty one") << QStringList(eleven.mid(0, 10)) << tenCells;
        QTest::newRow("newest first") << QStringList { "A 100", "B 300", "C 200" }
                                      << QStringList { "B", "C", "A", "", "" };
        // c leads with 9; a and b share the time 5, so their ids decide.
        QTest::newRow("equal times in ascending id order")
            << QStringList { "b 5", "a 5", "c 9" } << QStringList { "c", "a", "b", "", "" };
        // 0 and -3 are not compared with each other: neither counts as a time, so a comes before b
        // by id alone.
        QTest::newRow("times not above 0 after the rest, in id order")
            << QStringList { "a 0", "b -3", "c 7" } << QStringList { "c", "a", "b", "", "" };
        QTest::newRow("nothing: one empty row") << QStringList() << Blanks(5);
    }

    // Turns each "id createTime" item into a task with one window and compares the whole table
    // with the expected cells.
    void barLaysOutTilesNewestFirst()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, cells);
        QMap<QString, CircleDisplayTaskInfo_t> tasks;
        for (const QString &item : items) {
            const QStringList parts = item.split(' ');
            tasks.insert(parts[0], Task(parts[0], 1, parts[1].toLongLong()));
        }
        ItemsWidget list;
        list.SetTaskItems(tasks);
        QCOMPARE(Cells(list), cells);
        // Laid out again, the same tiles take the same cells.
        list.LayoutItems();
        QCOMPARE(Cells(list), cells);
        QCOMPARE(list.Count(), items.size());
    }

    // Takes a single tile through start, suspend, continue, stop and reset, with no bar around it.
    // The checks use isHidden() because the tile is never shown: isVisible() would be false for
    // its buttons in any state.
    void tileCommandsAndLooks()
    {
        ItemWidget tile;
        tile.SetItemInfo(ItemInfo_t { "7", "timingPlan", "Opening hours", 0, nullptr });
        QSignalSpy commands(&tile, &ItemWidget::sgnPlanCtrlBtnclicked);
        QCOMPARE(tile.State(), int(ItemWidget::Idle));
        QVERIFY(tile.SuspendButton()->isHidden() && tile.StopButton()->isHidden());

        QTest::mouseClick(&tile, Qt::LeftButton);
        // takeFirst() also removes the signal from the spy, so each later check sees only what its
        // own click sent.
        QCOMPARE(commands.takeFirst(), (QList<QVariant> { "7", "start" }));
        // Set by hand, since no bar is connected here to answer the start command.
        tile.SetItemState(ItemWidget::Running);
        QVERIFY(!tile.SuspendButton()->isHidden() && !tile.StopButton()->isHidden());
        // The edition of Localcfg.ini tints it.
        QCOMPARE(
            tile.Frame()->styleSheet(), QString("QFrame #frame{background-color:#EBF2FF;border:0.5px solid #3D7EFF;}"));
        QTest::mouseClick(&tile, Qt::LeftButton); // the body of a running tile
        QCOMPARE(commands.count(), 0);

        // One button does both jobs. The first click sends "suspend" and turns the button into a
        // play button; the second sends "continue" and turns it back.
        tile.SuspendButton()->click();
        QCOMPARE(commands.takeFirst(), (QList<QVariant> { "7", "suspend" }));
        QCOMPARE(ButtonPicture(tile.SuspendButton()), QString("CircleDisplay_play"));
        QCOMPARE(tile.SuspendButton()->toolTip(), QString("Start Video Circle Display"));
        QCOMPARE(tile.State(), int(ItemWidget::Suspended));
        tile.SuspendButton()->click();
        QCOMPARE(commands.takeFirst(), (QList<QVariant> { "7", "continue" }));
        QCOMPARE(ButtonPicture(tile.SuspendButton()), QString("CircleDisplay_suspend"));
        QCOMPARE(tile.SuspendButton()->toolTip(), QString("Suspend Video Circle Display"));

        tile.StopButton()->click();
        QCOMPARE(commands.takeFirst(), (QList<QVariant> { "7", "stop" }));
        // The tile goes back to idle on its own click, without waiting for anyone to confirm the
        // stop.
        QCOMPARE(tile.State(), int(ItemWidget::Idle));
        QCOMPARE(tile.Frame()->styleSheet(), QString("QFrame #frame{border:0px solid black;background-color:white;}"));

        // Reset: a running tile asks for its stop; an idle one only goes back to idle.
        tile.SetItemState(ItemWidget::Running);
        tile.ResetItem();
        QCOMPARE(commands.takeFirst(), (QList<QVariant> { "7", "stop" }));
        tile.ResetItem();
        QCOMPARE(commands.count(), 0);
        QCOMPARE(tile.SuspendButton()->toolTip(), QString("Start Video Circle Display"));
        QVERIFY(tile.SuspendButton()->isHidden());
    }

    // The colours are tried by program name directly, because a tile takes the edition from
    // settings that are read only once and could show a single edition in a run.
    void editionColours_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("style");
        const QString base = "QFrame #frame{background-color:#E9EEFF;border:0.5px solid #2B58F9;}";
        QTest::newRow("base") << "NimbrelBase" << base;
        QTest::newRow("community") << "NimbrelCommunity"
                                   << "QFrame #frame{background-color:#EBF2FF;border:0.5px solid #3D7EFF;}";
        QTest::newRow("seravo") << "NimbrelSeravo"
                                << "QFrame #frame{background-color:#feeaea;border:0.5px solid #f23838;}";
        // A name that matches no edition gets the base colours.
        QTest::newRow("another word") << "Nimbrel" << base;
    }

    void editionColours()
    {
        QFETCH(QString, program);
        QFETCH(QString, style);
        QCOMPARE(ItemWidget::RunningFrameStyle(program), style);
    }

    // Checks the shortened text by measuring it with the label's own font, so the test does not
    // depend on which font is installed.
    void tileNamesShowWhatFits()
    {
        ItemWidget tile;
        const QString longName = QString("Front doors, cash desks and the whole stock room at night ").repeated(2);
        tile.SetItemInfo(ItemInfo_t { "T1", "task", longName, 0, nullptr });
        const QFontMetrics metrics(tile.NameLabel()->font());
        const QString idle = tile.NameLabel()->text();
        // U+2026 is the ellipsis that marks a shortened name; the tool tip still has the full one.
        QVERIFY(idle.endsWith(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(idle) <= tile.NameLabel()->maximumWidth());
        QCOMPARE(tile.NameLabel()->toolTip(), longName);
        // Running, the buttons take room from the name.
        tile.SetItemState(ItemWidget::Running);
        const QString running = tile.NameLabel()->text();
        QVERIFY(running.size() < idle.size());
        // The text of a running tile has to leave 2 * (20 + 6) = 52 pixels of the label's maximum
        // width free for the two buttons.
        QVERIFY(metrics.horizontalAdvance(running) + 2 * (20 + 6) <= tile.NameLabel()->maximumWidth());

        // The tile is still running here: a name that fits beside the buttons is shown whole,
        // without an ellipsis.
        tile.SetItemName("Doors");
        QCOMPARE(tile.NameLabel()->text(), QString("Doors"));
    }

    void planBarAsksBeforeReplacingAnotherItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked"); // empty: no question
        QTest::addColumn<bool>("started");
        // The two questions differ only in their last word, which follows the clicked item. The
        // running item is the task T1 in every row.
        const QString plan = "Do you have any other rounds or plans in progress? Are you sure to stop the task and "
                             "execute a new round plan";
        const QString task = "Do you have any other rounds or plans in progress? Are you sure to stop the task and "
                             "execute a new round task";
        QTest::newRow("task, confirmed") << "task"
                                         << "T2" << kOk << task << true;
        QTest::newRow("task, declined") << "task"
                                        << "T2" << kCancel << task << false;
        QTest::newRow("plan, confirmed") << "plan"
                                         << "1" << kOk << plan << true;
    }

    // Starts T1 on the manager, then clicks another tile in the bar. The click must ask exactly
    // once, and only a confirmed question may send the start and show the tile as running.
    void planBarAsksBeforeReplacingAnotherItem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(bool, started);
        CircleDisplayManager manager;
        CirclePlanEditDlg bar;
        bar.SetCircleDisplayManager(&manager);
        const CircleDisplayConfig_t config = SampleConfig();
        // The manager and the bar each get the configuration: the one to know what is running, the
        // other to have tiles to click.
        manager.UpdateCircleDisplayConfig(&config);
        bar.UpdateCircleDisplayConfig(&config);
        manager.CircleDisplayCtrl("task", "T1", "start");
        QSignalSpy commands(&bar, &CirclePlanEditDlg::sgnPlanCtrlBtnclicked);

        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        VogGUI::sim::QueueMessageBoxAnswer(answer);
        ItemsWidget *list = kind == "plan" ? bar.PlanList() : bar.TaskList();
        QTest::mouseClick(list->Item(name), Qt::LeftButton);

        const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QString("Notice"));
        QCOMPARE(boxes[0].text, asked);
        QCOMPARE(boxes[0].buttons, kOk | kCancel);
        QCOMPARE(commands.count(), started ? 1 : 0);
        QCOMPARE(list->ItemState(name), started ? int(ItemWidget::Running) : int(ItemWidget::Idle));
        if (started)
            QCOMPARE(commands.at(0), (QList<QVariant> { kind, name, "start" }));
    }

    // Gives a plan the id of the running task. The bar asks only when another id is running, so it
    // takes the plan for the running item and starts it without a question.
    void planBarComparesOnlyIds()
    {
        // A plan named like the running task starts without a question.
        CircleDisplayManager manager;
        CirclePlanEditDlg bar;
        bar.SetCircleDisplayManager(&manager);
        CircleDisplayConfig_t config = SampleConfig();
        config.plans.insert("T1", ImmediatePlan("T1", { "T2" }));
        manager.UpdateCircleDisplayConfig(&config);
        bar.UpdateCircleDisplayConfig(&config);
        manager.CircleDisplayCtrl("task", "T1", "start");
        QSignalSpy commands(&bar, &CirclePlanEditDlg::sgnPlanCtrlBtnclicked);
        QTest::mouseClick(bar.PlanList()->Item("T1"), Qt::LeftButton);
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 0);
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0), (QList<QVariant> { "plan", "T1", "start" }));
        // The kind word picks the map: the plan starts after the task of its id is stopped.
        QSignalSpy stopped(&manager, &CircleDisplayManager::sgnStopTask);
        // The name stays "T1" while the kind goes from 2 to 1, so only the kind tells the two
        // items apart; the task still gets its stop.
        manager.CircleDisplayCtrl("plan", "T1", "start");
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(manager.GetCurrentRunning().kind, 1);
        QCOMPARE(manager.GetCurrentRunning().name, QString("T1"));
        // Without a manager a start goes nowhere.
        CirclePlanEditDlg alone;
        alone.UpdateCircleDisplayConfig(&config);
        QSignalSpy nothing(&alone, &CirclePlanEditDlg::sgnPlanCtrlBtnclicked);
        QTest::mouseClick(alone.TaskList()->Item("T2"), Qt::LeftButton);
        QCOMPARE(nothing.count(), 0);
    }

    void planBarShape()
    {
        CirclePlanEditDlg bar;
        QCOMPARE(bar.objectName(), QString("RealVideoManager/CirlePlanEditDlg"));
        QCOMPARE(bar.Tabs()->tabPosition(), QTabWidget::West);
        QCOMPARE(bar.Tabs()->tabText(0), QString("ALL tasks"));
        QCOMPARE(bar.Tabs()->tabText(1), QString("All plans"));
        QCOMPARE(bar.Tabs()->tabBar()->tabRect(0).size(), QSize(90, 47));
        QCOMPARE(bar.ConfigButton()->toolTip(), QString("Configure Circle Display plan"));
        QSignalSpy jump(&bar, &CirclePlanEditDlg::sgnJumpToMissonConfig);
        bar.ConfigButton()->click();
        QCOMPARE(jump.count(), 1);
        const CircleDisplayConfig_t config = SampleConfig();
        bar.UpdateCircleDisplayConfig(&config);
        QCOMPARE(bar.TaskList()->Count(), 2);
        // The bar shows a tile for plan 2 as well, although the manager does not build a plan of
        // its type.
        QCOMPARE(bar.PlanList()->Count(), 2);
        bar.SetTaskItemState("T9", 0); // no tile: ignored
        // -1 stands for an id without a tile, which keeps it apart from every real state.
        QCOMPARE(bar.TaskItemState("T9"), -1);
    }

    // ---- the live page's bars and its reactions to the tour ----

    void liveBarsSitAtTheBottom()
    {
        RealVideoManager live(nullptr, nullptr);
        live.resize(800, 600);
        live.ShowPlanBar();
        QVERIFY(live.GetNonePlanTipsDlg()->isVisible());
        QVERIFY(!live.GetPlanEditDlg()->isVisible());
        live.UpdateLayout(true);
        // At a height of 600 the last row is 599. The play bar covers the rows 459 to 499 and the
        // tip bar 499 to 599, so the two share one row and no gap shows between them.
        QCOMPARE(live.GetPlaybar()->geometry(), QRect(0, 599 - 140, 800, 41));
        QCOMPARE(live.GetNonePlanTipsDlg()->geometry(), QRect(0, 599 - 100, 800, 101));

        // The first configuration with items swaps the tip bar for the plan bar, with no further
        // call to ShowPlanBar().
        live.RPCCallHandler("CircleDisplayConfig", 1, false, PageConfig("T1"));
        QVERIFY(live.GetPlanEditDlg()->isVisible());
        QVERIFY(!live.GetNonePlanTipsDlg()->isVisible());
        // A resize moves both bars: at a height of 700 the plan bar starts at 599 and the play bar
        // at 559.
        live.resize(900, 700);
        QCOMPARE(live.GetPlanEditDlg()->geometry(), QRect(0, 699 - 100, 900, 101));
        QCOMPARE(live.GetPlaybar()->geometry(), QRect(0, 699 - 140, 900, 41));
        live.UpdateLayout(false);
        QVERIFY(!live.GetPlanEditDlg()->isVisible());
        QVERIFY(!live.GetPlaybar()->isVisible());
    }

    // Sends the same, malformed and changed configurations while T1 runs. Only the changed one may
    // stop the tour, rebuild the tasks and announce an update.
    void liveConfigurationChangesStopTheTourOnlyWhenNewAndWellFormed()
    {
        RealVideoManager live(nullptr, nullptr);
        QSignalSpy updates(&live, &RealVideoManager::sgnCircleConfigDataUpdate);
        CircleDisplayManager *manager = live.GetCircleDisplayManager();
        live.RPCCallHandler("CircleDisplayConfig", 1, false, PageConfig("T1"));
        manager->CircleDisplayCtrl("task", "T1", "start");

        // The number passed along differs from the first call while the parameters are equal, so
        // it is the content that decides whether a configuration is new.
        live.RPCCallHandler("CircleDisplayConfig", 2, false, PageConfig("T1")); // the same text
        QCOMPARE(manager->GetCurrentRunning().name, QString("T1"));
        // One has text where the task array belongs and no plans at all; the other has a proper
        // task array but an object in place of the plan array.
        const QJsonObject malformed[] = { QJsonObject { { "CircleDisplayTask", "T2" } },
            QJsonObject { { "CircleDisplayTask", QJsonArray() }, { "CircleDisplayPlan", QJsonObject() } } };
        for (const QJsonObject &params : malformed)
            live.RPCCallHandler("CircleDisplayConfig", 3, false, params);
        QCOMPARE(manager->GetCurrentRunning().name, QString("T1"));
        // Still only the first configuration has been announced; neither the repeated one nor the
        // malformed ones count.
        QCOMPARE(updates.count(), 1);
        QCOMPARE(manager->TaskNames(), QStringList { "T1" });

        live.RPCCallHandler("CircleDisplayConfig", 4, false, PageConfig("T2"));
        QCOMPARE(manager->GetCurrentRunning().kind, 0);
        QCOMPARE(manager->TaskNames(), QStringList { "T2" });
        QCOMPARE(live.GetPlanEditDlg()->TaskItemState("T2"), int(ItemWidget::Idle));
        QCOMPARE(updates.count(), 2);
    }

    void liveStartingAnotherItemResetsTheRunningRowFirst()
    {
        RealVideoManager live(nullptr, nullptr);
        const QJsonObject config = PlanConfig({ "Day", "Night" });
        live.RPCCallHandler("CircleDisplayConfig", 1, false, config);
        CirclePlanEditDlg *bar = live.GetPlanEditDlg();
        CircleDisplayManager *manager = live.GetCircleDisplayManager();
        QVERIFY(manager->PlanNames().contains("7"));
        QSignalSpy commands(bar, &CirclePlanEditDlg::sgnPlanCtrlBtnclicked);

        // The bar's slots are called directly instead of clicking tiles. Nothing runs yet, so this
        // start asks no question and needs no queued answer.
        bar->onPlanCtrlBtnclicked("7", "start");
        QCOMPARE(bar->PlanItemState("7"), int(ItemWidget::Running));
        VogGUI::sim::QueueMessageBoxAnswer(kOk);
        bar->onPlanCtrlBtnclicked("8", "start");
        QCOMPARE(bar->PlanItemState("7"), int(ItemWidget::Idle));
        QCOMPARE(bar->PlanItemState("8"), int(ItemWidget::Running));
        QCOMPARE(manager->GetCurrentRunning().kind, 1);
        QCOMPARE(manager->GetCurrentRunning().name, QString("8"));
        // The running plan's reset went the usual road: a stop for it, then the start.
        QCOMPARE(commands.count(), 3);
        QCOMPARE(commands.at(1), (QList<QVariant> { "plan", "7", "stop" }));
        QCOMPARE(commands.at(2), (QList<QVariant> { "plan", "8", "start" }));

        // A task after the plan: the plan's row goes back too.
        VogGUI::sim::QueueMessageBoxAnswer(kOk);
        bar->onTaskCtrlBtnclicked("T1", "start");
        QCOMPARE(bar->PlanItemState("8"), int(ItemWidget::Idle));
        QCOMPARE(manager->GetCurrentRunning().kind, 2);
    }

    // A changed configuration arrives while a tile's start question is open: the clicked tile
    // lives until its press has been handled, then the tiles are rebuilt, and the started plan's
    // new tile shows it running.
    void aConfigurationDuringTheStartQuestionWaitsForTheClick()
    {
        RealVideoManager live(nullptr, nullptr);
        const QJsonObject config = PlanConfig({ "Day", "Night" });
        live.RPCCallHandler("CircleDisplayConfig", 1, false, config);
        CirclePlanEditDlg *bar = live.GetPlanEditDlg();
        CircleDisplayManager *manager = live.GetCircleDisplayManager();
        bar->onPlanCtrlBtnclicked("7", "start");
        QCOMPARE(manager->GetCurrentRunning().name, QString("7"));

        const QJsonObject changed = PlanConfig({ "Day", "Night", "Evening" });
        // Becomes null when the tile is deleted, so it shows afterwards whether the tile is still
        // alive, without touching freed memory.
        QPointer<ItemWidget> clicked = bar->PlanList()->Item("8");
        bool clickedLivedThroughTheQuestion = false;
        VogGUI::sim::SetDefaultMessageBoxAnswer(0);
        // Set up before the click, because the click does not return until the dialog is closed.
        // No answer is queued: the callback answers by pressing the dialog's okButton after it has
        // delivered the new configuration.
        WhenModalShows<QDialog>(bar, [&](QDialog *box) {
            live.RPCCallHandler("CircleDisplayConfig", 2, false, changed);
            // Carries out deletions requested with deleteLater() right now. A tile given up too
            // early would be gone at the next line, instead of surviving by luck until the event
            // loop runs.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            clickedLivedThroughTheQuestion = !clicked.isNull();
            box->findChild<QPushButton *>("okButton")->click();
        });
        QTest::mouseClick(clicked, Qt::LeftButton);
        // Put back before the checks, since a failing one would leave the function and pass the
        // changed default on to later tests.
        VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);
        QVERIFY(clickedLivedThroughTheQuestion);
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);

        // The click has been handled, so the old tiles may go now. The new ones are 7, 8 and 9,
        // with 8 running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(clicked.isNull());
        QCOMPARE(bar->PlanList()->Count(), 3);
        QCOMPARE(manager->GetCurrentRunning().name, QString("8"));
        QCOMPARE(bar->PlanItemState("8"), int(ItemWidget::Running));
        QCOMPARE(bar->PlanItemState("7"), int(ItemWidget::Idle));
        QCOMPARE(bar->PlanItemState("9"), int(ItemWidget::Idle));
    }

    // The tip frame is the form's, with the skin's style sheet over the form's.
    void tipFrameShape()
    {
        const QString sheet = "QFrame#frame{background-color:#fafafa;}";
        const QString skinFile = QStringLiteral("Skin/%1/QNonePlanTipsDlg.qss").arg(VogGUI::GetSkinVersion());
        // Written before the dialog is made, so that its style sheet can come from the skin file.
        m_folder->writeFile(skinFile, sheet.toLatin1());
        NonePlanTipsDlg tips;
        QCOMPARE(tips.objectName(), QString("QNonePlanTipsDlg"));
        QCOMPARE(tips.size(), QSize(891, 143));
        QCOMPARE(tips.styleSheet(), sheet);
        QVERIFY(tips.isHidden());
        QVERIFY(tips.findChild<QFrame *>("frame"));
        QCOMPARE(tips.findChild<QLabel *>("label")->text(), QString::fromUtf8("您现在没有计划或任务："));
        QPushButton *link = tips.findChild<QPushButton *>("pushButton");
        QVERIFY(link && link == tips.EnterButton());
        QCOMPARE(link->text(), QString::fromUtf8("点击添加"));
        QVERIFY(link->isFlat() && link->font().underline());
        QCOMPARE(link->font().pointSize(), 12);
        QSignalSpy entered(&tips, &NonePlanTipsDlg::sgnEnterClicked);
        link->click();
        QCOMPARE(entered.count(), 1);
        // The program folder is shared by all tests, so the skin file is taken away again to keep
        // it from styling tip bars made later.
        QVERIFY(QFile::remove(m_folder->filePath(skinFile)));
    }

    // 64 is the largest window count accepted; 0 and 65 lie just outside the range. The last row
    // has a usable count of 5, so only its kind can be the reason it is ignored.
    void liveTaskStartLaysOutItsWindows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("entry"); // -1: the layout stays
        QTest::newRow("5 windows") << 1 << 5 << 2;
        QTest::newRow("17 windows") << 1 << 17 << 7;
        QTest::newRow("64 windows") << 1 << 64 << 11;
        QTest::newRow("0 windows ignored") << 1 << 0 << -1;
        QTest::newRow("65 windows ignored") << 1 << 65 << -1;
        QTest::newRow("another kind ignored") << 0 << 5 << -1;
    }

    // Sends the page a start message with chosen numbers, as if a task had announced it, and
    // checks the layout, the active pane and the task's tile. An ignored message must leave all
    // three as they were.
    void liveTaskStartLaysOutItsWindows()
    {
        QFETCH(int, kind);
        QFETCH(int, windows);
        QFETCH(int, entry);
        RealVideoManager live(nullptr, nullptr);
        live.CreatePlayWnds(VideoManager::kMaxPanes, false);
        live.RPCCallHandler("CircleDisplayConfig", 1, false, PageConfig("T1"));
        // The message sent below has no name, so the page can learn only from the manager's
        // running record that T1 is the tile to mark.
        live.GetCircleDisplayManager()->CircleDisplayCtrl("task", "T1", "start");
        // A pane other than 0 is made active, so that the return to pane 0 on an accepted message
        // can be seen.
        live.SetActiveWnd(3, false);
        const int before = live.GetSplitEntry();
        emit live.GetCircleDisplayManager()->sgnCircleMessage(PlanOrTaskMessage { kind, windows, QString() });
        QCOMPARE(live.GetSplitEntry(), entry < 0 ? before : entry);
        QCOMPARE(live.GetActiveWnd(), entry < 0 ? 3 : 0);
        QCOMPARE(
            live.GetPlanEditDlg()->TaskItemState("T1"), entry < 0 ? int(ItemWidget::Idle) : int(ItemWidget::Running));
    }

    // Sends the tour's stop signal by hand and expects one close for each pane, including those
    // where nothing was played.
    void liveTaskEndClosesEveryPaneAndTheSplitGoesBack()
    {
        RealVideoManager live(nullptr, nullptr);
        live.CreatePlayWnds(VideoManager::kMaxPanes, false);
        live.SetContextMenuPolicy();
        for (int pane = 0; pane < VideoManager::kMaxPanes; ++pane)
            QCOMPARE(live.GetPlayWnd(pane)->contextMenuPolicy(), Qt::NoContextMenu);
        // Moved away from 1 first, or the check of the split going back to 1 would pass without
        // any change.
        live.GetPlaybar()->SetSplitValue(6);
        QSignalSpy closed(&live, &VideoManager::sgnCloseManual);
        emit live.GetCircleDisplayManager()->sgnStopTask();
        QCOMPARE(closed.count(), VideoManager::kMaxPanes);
        QCOMPARE(live.GetPlaybar()->GetSplitValue(), 1);
    }

    void liveRecordButtonAsksFirst_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("converted");
        QTest::newRow("16 confirmed") << 16 << kOk << 1 << 1;
        QTest::newRow("16 declined") << 16 << kCancel << 1 << 0;
        // The answer would be OK, so if this button led to a conversion, nothing would hold it
        // back and the count would show it.
        QTest::newRow("another button") << 3 << kOk << 0 << 0;
    }

    void liveRecordButtonAsksFirst()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        QFETCH(int, asked);
        QFETCH(int, converted);
        RealVideoManager live(nullptr, nullptr);
        QSignalSpy conversions(&live, &RealVideoManager::sgnCircleConverToRecord);
        // Set as the default instead of queued, because the row without a question would leave a
        // queued answer unused. It is put back before the first check, so a failure cannot carry
        // it into later tests.
        VogGUI::sim::SetDefaultMessageBoxAnswer(answer);
        live.OnToolBarClickedRv(button);
        VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);
        const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
        QCOMPARE(boxes.size(), asked);
        if (asked) {
            QCOMPARE(boxes[0].title, QString("Notice"));
            QCOMPARE(
                boxes[0].text, QString("go to record view will close this Round robin,would you like to continue "));
            QCOMPARE(boxes[0].buttons, kOk | kCancel);
        }
        QCOMPARE(conversions.count(), converted);
    }

private:
    // Made in initTestCase() and kept by the test object, so the folder and its Localcfg.ini last
    // through all tests.
    std::unique_ptr<TempProgramFolder> m_folder;
};

// QTEST_MAIN creates the application object that the widgets need and runs the private slots in
// the order they are declared. The moc file is included because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestCircleDisplay)
#include "test_circle_display.moc"
