#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CirclePlanEditDlg.h"
#include "CircleDisplay/NonePlanTipsDlg.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VideoWnd/RealVideoManager.h"
#include "VogGUI/Sim.h"

#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

constexpr int kOk = 1024;
constexpr int kCancel = 8192;

// Two tasks and two plans (one of a type the tour does not know).
CircleDisplayConfig_t SampleConfig()
{
    CircleDisplayConfig_t config;
    for (const char *id : { "T1", "T2" }) {
        CircleDisplayTaskInfo_t task;
        task.id = id;
        task.name = QStringLiteral("Task %1").arg(id);
        task.windowCount = 4;
        config.tasks.insert(task.id, task);
    }
    CircleDisplayPlanInfo_t immediate;
    immediate.id = "1";
    immediate.name = "Now";
    immediate.kind = CircleDisplayPlanInfo_t::ImmediatePlan;
    config.plans.insert(immediate.id, immediate);
    CircleDisplayPlanInfo_t odd = immediate;
    odd.id = "2";
    odd.kind = "weeklyPlan";
    config.plans.insert(odd.id, odd);
    return config;
}

QJsonObject PageConfig(const QString &taskId)
{
    return QJsonObject { { "CircleDisplayTask",
                             QJsonArray { QJsonObject { { "id", taskId }, { "name", "Front" }, { "windowsum", 4 } } } },
        { "CircleDisplayPlan", QJsonArray { QJsonObject { { "id", 7 }, { "name", "Day" }, { "type", 2 } } } } };
}

} // namespace

class TestCircleDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        splittest::InstallStandardLayouts();
        VogGUI::sim::SetDefaultMessageBoxAnswer(kCancel);
    }
    void init() { VogGUI::sim::ClearShownBoxes(); }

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
        QCOMPARE(steps.count(), 1);
        QCOMPARE(steps.at(0).at(0).value<ChannelPlayParams_t>().window, 3);
    }

    void managerCommands_data()
    {
        QTest::addColumn<QStringList>("commands"); // "kind name command" each
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("start a plan") << QStringList { "plan 1 start" } << 1 << "1";
        QTest::newRow("start a task") << QStringList { "task T2 start" } << 2 << "T2";
        QTest::newRow("plan and task may share an id: the kind decides")
            << QStringList { "plan 1 start", "task 1 start" } << 0 << "";
        QTest::newRow("start of a missing item still ends the running one")
            << QStringList { "plan 1 start", "task T9 start" } << 0 << "";
        QTest::newRow("other commands of a missing item change nothing")
            << QStringList { "plan 1 start", "task T9 suspend", "tour 1 stop" } << 1 << "1";
        QTest::newRow("suspend makes the item the running one, without a stop")
            << QStringList { "plan 1 start", "task T1 suspend" } << 2 << "T1";
        QTest::newRow("stop clears") << QStringList { "task T1 start", "task T1 stop" } << 0 << "";
        QTest::newRow("an unknown plan type is not built") << QStringList { "plan 2 start" } << 0 << "";
    }

    void managerCommands()
    {
        QFETCH(QStringList, commands);
        QFETCH(int, kind);
        QFETCH(QString, name);
        CircleDisplayManager manager;
        const CircleDisplayConfig_t config = SampleConfig();
        manager.UpdateCircleDisplayConfig(&config);
        for (const QString &command : commands) {
            const QStringList parts = command.split(' ');
            manager.CircleDisplayCtrl(parts[0], parts[1], parts[2]);
        }
        QCOMPARE(manager.GetCurrentRunning().kind, kind);
        QCOMPARE(manager.GetCurrentRunning().name, name);
    }

    void managerRebuildsFromEachConfiguration()
    {
        CircleDisplayManager manager;
        QSignalSpy updates(&manager, &CircleDisplayManager::sgnPlanOrTaskUpdate);
        manager.UpdateCircleDisplayConfig(nullptr);
        QCOMPARE(updates.count(), 0);
        QVERIFY(!manager.HasPlanOrTask());

        const CircleDisplayConfig_t config = SampleConfig();
        manager.UpdateCircleDisplayConfig(&config);
        manager.CircleDisplayCtrl("plan", "1", "start");
        QCOMPARE(manager.PlanNames(), QStringList { "1" });
        QCOMPARE(manager.TaskNames(), (QStringList { "T1", "T2" }));

        const CircleDisplayConfig_t empty;
        manager.UpdateCircleDisplayConfig(&empty);
        QCOMPARE(updates.count(), 2);
        QVERIFY(!manager.HasPlanOrTask());
        QCOMPARE(manager.GetCurrentRunning().kind, 0);
    }

    void planBarAsksBeforeReplacingAnotherItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked"); // empty: no question
        QTest::addColumn<bool>("started");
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
        QTest::newRow("the running item again: no question") << "task"
                                                             << "T1" << 0 << QString() << true;
    }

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
        manager.UpdateCircleDisplayConfig(&config);
        bar.UpdateCircleDisplayConfig(&config);
        manager.CircleDisplayCtrl("task", "T1", "start");
        QSignalSpy commands(&bar, &CirclePlanEditDlg::sgnPlanCtrlBtnclicked);

        if (!asked.isEmpty())
            VogGUI::sim::QueueMessageBoxAnswer(answer);
        QListWidget *list = kind == "plan" ? bar.PlanList() : bar.TaskList();
        QListWidgetItem *row = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == name)
                row = list->item(i);
        QVERIFY(row);
        emit list->itemClicked(row);

        const QList<VogGUI::sim::ShownBox> boxes = VogGUI::sim::ShownBoxes();
        QCOMPARE(boxes.size(), asked.isEmpty() ? 0 : 1);
        if (!asked.isEmpty()) {
            QCOMPARE(boxes[0].title, QString("Notice"));
            QCOMPARE(boxes[0].text, asked);
            QCOMPARE(boxes[0].buttons, kOk | kCancel);
        }
        QCOMPARE(commands.count(), started ? 1 : 0);
        const int state = kind == "plan" ? bar.PlanItemState(name) : bar.TaskItemState(name);
        QCOMPARE(state, started ? int(CirclePlanEditDlg::Running) : int(CirclePlanEditDlg::Idle));
        if (started)
            QCOMPARE(commands.at(0), (QList<QVariant> { kind, name, "start" }));

        // A running row clicked again is stopped.
        if (started) {
            emit list->itemClicked(row);
            QCOMPARE(commands.last(), (QList<QVariant> { kind, name, "stop" }));
            QCOMPARE(kind == "plan" ? bar.PlanItemState(name) : bar.TaskItemState(name), int(CirclePlanEditDlg::Idle));
        }
    }

    void planBarShape()
    {
        CirclePlanEditDlg bar;
        QCOMPARE(bar.objectName(), QString("RealVideoManager/CirlePlanEditDlg"));
        QCOMPARE(bar.Tabs()->tabText(0), QString("ALL tasks"));
        QCOMPARE(bar.Tabs()->tabText(1), QString("All plans"));
        QCOMPARE(bar.ConfigButton()->toolTip(), QString("Configure Circle Display plan"));
        QSignalSpy jump(&bar, &CirclePlanEditDlg::sgnJumpToMissonConfig);
        bar.ConfigButton()->click();
        QCOMPARE(jump.count(), 1);
        const CircleDisplayConfig_t config = SampleConfig();
        bar.UpdateCircleDisplayConfig(&config);
        QCOMPARE(bar.TaskList()->count(), 2);
        QCOMPARE(bar.PlanList()->count(), 2);
        bar.SetTaskItemState("T9", 0); // no row: ignored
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
        QCOMPARE(live.GetPlaybar()->geometry(), QRect(0, 599 - 140, 800, 41));
        QCOMPARE(live.GetNonePlanTipsDlg()->geometry(), QRect(0, 599 - 100, 800, 101));

        live.RPCCallHandler("CircleDisplayConfig", 1, false, PageConfig("T1"));
        QVERIFY(live.GetPlanEditDlg()->isVisible());
        QVERIFY(!live.GetNonePlanTipsDlg()->isVisible());
        live.resize(900, 700);
        QCOMPARE(live.GetPlanEditDlg()->geometry(), QRect(0, 699 - 100, 900, 101));
        QCOMPARE(live.GetPlaybar()->geometry(), QRect(0, 699 - 140, 900, 41));
        live.UpdateLayout(false);
        QVERIFY(!live.GetPlanEditDlg()->isVisible());
        QVERIFY(!live.GetPlaybar()->isVisible());
    }

    void liveConfigurationChangesStopTheTourOnlyWhenNewAndWellFormed()
    {
        RealVideoManager live(nullptr, nullptr);
        QSignalSpy updates(&live, &RealVideoManager::sgnCircleConfigDataUpdate);
        CircleDisplayManager *manager = live.GetCircleDisplayManager();
        live.RPCCallHandler("CircleDisplayConfig", 1, false, PageConfig("T1"));
        manager->CircleDisplayCtrl("task", "T1", "start");

        live.RPCCallHandler("CircleDisplayConfig", 2, false, PageConfig("T1")); // the same text
        QCOMPARE(manager->GetCurrentRunning().name, QString("T1"));
        const QJsonObject malformed[] = { QJsonObject { { "CircleDisplayTask", "T2" } },
            QJsonObject { { "CircleDisplayTask", QJsonArray() }, { "CircleDisplayPlan", QJsonObject() } } };
        for (const QJsonObject &params : malformed)
            live.RPCCallHandler("CircleDisplayConfig", 3, false, params);
        QCOMPARE(manager->GetCurrentRunning().name, QString("T1"));
        QCOMPARE(updates.count(), 1);
        QCOMPARE(manager->TaskNames(), QStringList { "T1" });

        live.RPCCallHandler("CircleDisplayConfig", 4, false, PageConfig("T2"));
        QCOMPARE(manager->GetCurrentRunning().kind, 0);
        QCOMPARE(manager->TaskNames(), QStringList { "T2" });
        QCOMPARE(live.GetPlanEditDlg()->TaskItemState("T2"), int(CirclePlanEditDlg::Idle));
        QCOMPARE(updates.count(), 2);
    }

    void liveStartingAnotherItemResetsTheRunningRowFirst()
    {
        RealVideoManager live(nullptr, nullptr);
        QJsonObject config = PageConfig("T1");
        config.insert("CircleDisplayPlan",
            QJsonArray { QJsonObject { { "id", 7 }, { "name", "Day" }, { "type", 2 } },
                QJsonObject { { "id", 8 }, { "name", "Night" }, { "type", 2 } } });
        live.RPCCallHandler("CircleDisplayConfig", 1, false, config);
        CirclePlanEditDlg *bar = live.GetPlanEditDlg();
        CircleDisplayManager *manager = live.GetCircleDisplayManager();
        QVERIFY(manager->PlanNames().contains("7"));

        bar->onPlanCtrlBtnclicked("7", "start");
        QCOMPARE(bar->PlanItemState("7"), int(CirclePlanEditDlg::Running));
        VogGUI::sim::QueueMessageBoxAnswer(kOk);
        bar->onPlanCtrlBtnclicked("8", "start");
        QCOMPARE(bar->PlanItemState("7"), int(CirclePlanEditDlg::Idle));
        QCOMPARE(bar->PlanItemState("8"), int(CirclePlanEditDlg::Running));
        QCOMPARE(manager->GetCurrentRunning().kind, 1);
        QCOMPARE(manager->GetCurrentRunning().name, QString("8"));

        // A task after the plan: the plan's row goes back too.
        VogGUI::sim::QueueMessageBoxAnswer(kOk);
        bar->onTaskCtrlBtnclicked("T1", "start");
        QCOMPARE(bar->PlanItemState("8"), int(CirclePlanEditDlg::Idle));
        QCOMPARE(manager->GetCurrentRunning().kind, 2);
    }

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

    void liveTaskStartLaysOutItsWindows()
    {
        QFETCH(int, kind);
        QFETCH(int, windows);
        QFETCH(int, entry);
        RealVideoManager live(nullptr, nullptr);
        live.CreatePlayWnds(VideoManager::kMaxPanes, false);
        live.RPCCallHandler("CircleDisplayConfig", 1, false, PageConfig("T1"));
        live.GetCircleDisplayManager()->CircleDisplayCtrl("task", "T1", "start");
        live.SetActiveWnd(3, false);
        const int before = live.GetSplitEntry();
        emit live.GetCircleDisplayManager()->sgnCircleMessage(PlanOrTaskMessage { kind, windows, QString() });
        QCOMPARE(live.GetSplitEntry(), entry < 0 ? before : entry);
        QCOMPARE(live.GetActiveWnd(), entry < 0 ? 3 : 0);
        QCOMPARE(live.GetPlanEditDlg()->TaskItemState("T1"),
            entry < 0 ? int(CirclePlanEditDlg::Idle) : int(CirclePlanEditDlg::Running));
    }

    void liveTaskEndClosesEveryPaneAndTheSplitGoesBack()
    {
        RealVideoManager live(nullptr, nullptr);
        live.CreatePlayWnds(VideoManager::kMaxPanes, false);
        live.SetContextMenuPolicy();
        for (int pane = 0; pane < VideoManager::kMaxPanes; ++pane)
            QCOMPARE(live.GetPlayWnd(pane)->contextMenuPolicy(), Qt::NoContextMenu);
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
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestCircleDisplay)
#include "test_circle_display.moc"
