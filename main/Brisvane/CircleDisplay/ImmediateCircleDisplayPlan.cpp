/*
 * Turns the numbered steps of a record into a list of entries and walks through it in a ring.
 * StartPlan only arms the timer; each timeout stops the current task, starts the next one and arms
 * the timer again with that entry's stay. Tasks must be in the task map before LoadPlan.
 */
#include "CircleDisplay/ImmediateCircleDisplayPlan.h"

#include "CircleDisplay/CircleDisplayTask.h"
#include "CircleDisplay/TourTimer.h"
#include "CommonModule/TourStay.h"
#include "vbl/DPrintLog.h"

ImmediateCircleDisplayPlan::ImmediateCircleDisplayPlan(QObject *parent)
    : CircleDisplayPlan(parent)
{
}

int ImmediateCircleDisplayPlan::LoadPlan(const CircleDisplayPlanInfo_t *record)
{
    if (!record)
        return -1;
    m_detailCount = record->steps.size();
    // Steps numbered beyond the count (gaps in the numbering) are not part of the rotation.
    for (int position = 0; position < m_detailCount; ++position) {
        // With steps 0, 1 and 3 the count is 3: positions 0 and 1 are built, 2 is skipped and 3 is
        // never reached.
        const auto step = record->steps.constFind(position);
        if (step == record->steps.constEnd())
            continue;
        CircleDisplayTask *task = TaskOf(step->taskId);
        if (!task) {
            VBL_PROGRESS("immediate plan [%s]: step %d names the missing task [%s]", record->id.toUtf8().constData(),
                position + 1, step->taskId.toUtf8().constData());
            return -1;
        }
        m_entries.append(CirclePlanEntry { CirclePlanEntry::PlanTask, task, TourStay::PlanStepMs(step->stayTime) });
    }
    return 0;
}

void ImmediateCircleDisplayPlan::StartPlan()
{
    m_nextIndex = 0;
    if (m_entries.isEmpty()) {
        VBL_PROGRESS("immediate plan without a task: nothing to start");
        return;
    }
    // The first task starts at the next turn of the event loop.
    m_pTaskSwitchTimer->start(0);
}

void ImmediateCircleDisplayPlan::onTaskSwitch()
{
    if (m_entries.isEmpty()) {
        m_pTaskSwitchTimer->stop();
        return;
    }
    // The old task ends before the next one starts, even when a single entry follows itself.
    StopCurrentTask();
    if (m_nextIndex >= m_entries.size())
        m_nextIndex = 0;
    const CirclePlanEntry entry = m_entries.at(m_nextIndex);
    if (entry.kind == CirclePlanEntry::PlanTask)
        StartTask(entry.task);
    m_pTaskSwitchTimer->start(entry.duration);
    // Points at the entry for the next timeout: three entries run 0, 1, 2, 0.
    if (++m_nextIndex >= m_entries.size())
        m_nextIndex = 0;
}

void ImmediateCircleDisplayPlan::StopPlan()
{
    StopCurrentTask();
    // A later start begins with the first entry again, not where the plan stopped.
    m_nextIndex = 0;
    m_pTaskSwitchTimer->stop();
}
