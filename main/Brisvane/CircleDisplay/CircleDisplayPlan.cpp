/*
 * Shared base of the tour plans: it turns command words into the virtual start, suspend, continue
 * and stop calls and keeps the one current task. The switch timer's timeout runs the subclass's
 * onTaskSwitch, which picks the step. Tasks are looked up in the map given beforehand and are
 * never deleted here.
 */
#include "CircleDisplay/CircleDisplayPlan.h"

#include "CircleDisplay/CircleDisplayTask.h"
#include "CircleDisplay/TourTimer.h"
#include "vbl/DPrintLog.h"

CircleDisplayPlan::CircleDisplayPlan(QObject *parent)
    : QObject(parent)
    , m_pTaskSwitchTimer(new TourTimer(this))
{
    connect(m_pTaskSwitchTimer, &TourTimer::timeout, this, &CircleDisplayPlan::onTaskSwitch);
}

CircleDisplayPlan::~CircleDisplayPlan() = default;

void CircleDisplayPlan::SetTaskMap(const QMap<QString, CircleDisplayTask *> &tasks) { m_taskMap = tasks; }

void CircleDisplayPlan::CircleDisplayPlanCtrl(const QString &command)
{
    if (command == QLatin1String("start"))
        StartPlan();
    else if (command == QLatin1String("suspend"))
        SuspendPlan();
    else if (command == QLatin1String("continue"))
        ContinuePlan();
    else if (command == QLatin1String("stop"))
        StopPlan();
    else
        VBL_PROGRESS("CircleDisplayPlanCtrl plan command non-existent");
}

void CircleDisplayPlan::SuspendPlan()
{
    // The pointer stays set while suspended, so that a later continue reaches the same task.
    if (m_pCurrentTask)
        m_pCurrentTask->SuspendTask();
}

void CircleDisplayPlan::ContinuePlan()
{
    if (m_pCurrentTask)
        m_pCurrentTask->ContinueTask();
}

CircleDisplayTask *CircleDisplayPlan::TaskOf(const QString &id) const { return m_taskMap.value(id, nullptr); }

void CircleDisplayPlan::StopCurrentTask()
{
    if (m_pCurrentTask)
        m_pCurrentTask->StopTask();
    m_pCurrentTask = nullptr;
}

void CircleDisplayPlan::StartTask(CircleDisplayTask *task)
{
    // Set before the start, so that CurrentTask() is already right for slots that react to the
    // task's signals. The previous task is not stopped here; callers do that first.
    m_pCurrentTask = task;
    if (task)
        task->StartTask();
}
