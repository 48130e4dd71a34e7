#include "CircleDisplay/CircleDisplayManager.h"

#include "CircleDisplay/CircleDisplayTask.h"
#include "CircleDisplay/ImmediateCircleDisplayPlan.h"
#include "CircleDisplay/TimingCircleDisplayPlan.h"
#include "vbl/DPrintLog.h"

CircleDisplayManager::CircleDisplayManager(QWidget *parent, TourClock clock)
    : QWidget(parent)
    , m_clock(std::move(clock))
{
    qRegisterMetaType<PlanOrTaskMessage>("PlanOrTaskMessage");
    hide();
}

CircleDisplayManager::~CircleDisplayManager()
{
    // The owner goes with the manager: the running tour ends without a word to the panes, which
    // their own view closes.
    blockSignals(true);
    DeleteAll();
}

void CircleDisplayManager::CircleDisplayCtrl(const QString &kind, const QString &name, const QString &command)
{
    // Before any check: a start naming an item that does not exist still ends the running one.
    if (command == QLatin1String("start"))
        StopCurrentCircleDisplay();
    if (kind == QLatin1String("plan")) {
        CircleDisplayPlan *plan = m_plans.value(name, nullptr);
        if (!plan) {
            VBL_PROGRESS("CircleDisplayCtrl plan non-existent");
            return;
        }
        plan->CircleDisplayPlanCtrl(command);
        m_running = { 1, name };
    } else if (kind == QLatin1String("task")) {
        CircleDisplayTask *task = m_tasks.value(name, nullptr);
        if (!task) {
            VBL_PROGRESS("CircleDisplayCtrl task name non-existent");
            return;
        }
        task->CircleDisplayTaskCtrl(command);
        m_running = { 2, name };
    } else {
        VBL_PROGRESS("CircleDisplayCtrl type name non-existent");
        return;
    }
    if (command == QLatin1String("stop"))
        m_running = CircleDisplayRunningItem();
}

bool CircleDisplayManager::HasPlanOrTask() const { return !m_plans.isEmpty() || !m_tasks.isEmpty(); }

void CircleDisplayManager::StopRunningItem()
{
    if (m_running.kind == 1) {
        if (CircleDisplayPlan *plan = m_plans.value(m_running.name, nullptr))
            plan->StopPlan();
    } else if (m_running.kind == 2) {
        if (CircleDisplayTask *task = m_tasks.value(m_running.name, nullptr))
            task->StopTask();
    }
}

void CircleDisplayManager::StopCurrentCircleDisplay()
{
    StopRunningItem();
    m_running = CircleDisplayRunningItem();
}

void CircleDisplayManager::UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config)
{
    if (!config)
        return;
    ClearAll();
    // Tasks first: plans look their tasks up by id. Both maps go in ascending order of the id as
    // text ("10" before "9").
    for (auto it = config->tasks.constBegin(); it != config->tasks.constEnd(); ++it)
        CreateCircleDisplayTask(&it.value(), m_taskMode);
    for (auto it = config->plans.constBegin(); it != config->plans.constEnd(); ++it)
        CreateCircleDisplayPlan(&it.value());
    emit sgnPlanOrTaskUpdate();
}

int CircleDisplayManager::CreateCircleDisplayTask(const CircleDisplayTaskInfo_t *record, int mode)
{
    if (!record)
        return -1;
    auto *task = new CircleDisplayTask(this);
    connect(task, &CircleDisplayTask::sgnOpenVideoByCircleDisplay, this,
        &CircleDisplayManager::sgnOpenVideoByCircleDisplay);
    connect(task, &CircleDisplayTask::sgnStopTask, this, &CircleDisplayManager::sgnStopTask);
    connect(task, &CircleDisplayTask::sgnCircleMessage, this, &CircleDisplayManager::sgnCircleMessage);
    task->CreateCircleDisplayTask(record, mode);
    // A later record with the same id replaces the earlier one in the map; plans built on the
    // earlier one may still point at it, so it stays a child until the manager goes.
    m_tasks.insert(record->id, task);
    return 0;
}

int CircleDisplayManager::CreateCircleDisplayPlan(const CircleDisplayPlanInfo_t *record)
{
    if (!record)
        return -1;
    CircleDisplayPlan *plan = nullptr;
    if (record->kind == QLatin1String(CircleDisplayPlanInfo_t::ImmediatePlan)) {
        plan = new ImmediateCircleDisplayPlan(this);
    } else if (record->kind == QLatin1String(CircleDisplayPlanInfo_t::TimingPlan)) {
        auto *timing = new TimingCircleDisplayPlan(this, m_clock);
        if (record->remaining != 0)
            timing->SetRemainingTask(m_tasks.value(record->taskId, nullptr));
        plan = timing;
    } else {
        VBL_PROGRESS("plan type error");
        return -1;
    }
    connect(plan, &CircleDisplayPlan::sgnOpenVideoByCircleDisplay, this,
        &CircleDisplayManager::sgnOpenVideoByCircleDisplay);
    connect(plan, &CircleDisplayPlan::sgnStopTask, this, &CircleDisplayManager::sgnStopTask);
    connect(plan, &CircleDisplayPlan::sgnCircleMessage, this, &CircleDisplayManager::sgnCircleMessage);
    plan->SetTaskMap(m_tasks);
    // A plan that fails to load keeps the steps it built and can still be started.
    plan->LoadPlan(record);
    m_plans.insert(record->id, plan);
    return 0;
}

void CircleDisplayManager::ClearAll()
{
    // The running item stays named: the video wall reads it after an update it did not stop
    // first.
    StopRunningItem();
    DeleteAll();
}

void CircleDisplayManager::DeleteAll()
{
    qDeleteAll(m_plans);
    m_plans.clear();
    qDeleteAll(m_tasks);
    m_tasks.clear();
}
