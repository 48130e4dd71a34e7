#include "CircleDisplay/TimingCircleDisplayPlan.h"

#include "CircleDisplay/CircleDisplayTask.h"
#include "CircleDisplay/TourTimer.h"
#include "vbl/DPrintLog.h"

#include <QTime>

namespace {

// Milliseconds since midnight of an "hh:mm:ss" text, or -1 when it is not one.
int TimeOfDayMs(const QString &text)
{
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() : -1;
}

} // namespace

TimingCircleDisplayPlan::TimingCircleDisplayPlan(QObject *parent, TourClock clock)
    : CircleDisplayPlan(parent)
    , m_clock(clock ? std::move(clock) : SystemTourClock())
{
}

int TimingCircleDisplayPlan::Forward(int from, int to)
{
    const int span = to - from;
    return span < 0 ? span + kDayMs : span;
}

int TimingCircleDisplayPlan::LoadPlan(const CircleDisplayPlanInfo_t *record)
{
    if (!record)
        return -1;
    // The steps in their order, then a stable sort by start: a window moves before another only
    // when it starts strictly earlier.
    for (const CirclePlanStep_t &step : record->steps) {
        const int start = TimeOfDayMs(step.startTime);
        const int end = TimeOfDayMs(step.endTime);
        if (start < 0 || end < 0) {
            VBL_PROGRESS("timing plan [%s]: window %d (%s - %s) dropped, its times are not hh:mm:ss",
                record->id.toUtf8().constData(), step.index + 1, step.startTime.toUtf8().constData(),
                step.endTime.toUtf8().constData());
            continue;
        }
        Window window;
        window.start = start;
        // A window whose end is not after its start ends on the next day.
        window.duration = end > start ? end - start : end - start + kDayMs;
        window.taskId = step.taskId;
        int at = m_windows.size();
        while (at > 0 && m_windows.at(at - 1).start > window.start)
            --at;
        m_windows.insert(at, window);
    }

    for (int j = 0; j < m_windows.size(); ++j) {
        const Window &window = m_windows.at(j);
        CircleDisplayTask *task = TaskOf(window.taskId);
        if (!task) {
            VBL_PROGRESS("timing plan [%s]: a window names the missing task [%s]", record->id.toUtf8().constData(),
                window.taskId.toUtf8().constData());
            return -1;
        }
        const Window &next = m_windows.at(j + 1 < m_windows.size() ? j + 1 : 0);
        m_entries.append(CirclePlanEntry { CirclePlanEntry::PlanTask, task, window.duration });
        const int gap = Forward((window.start + window.duration) % kDayMs, next.start);
        if (m_pRemainingTask)
            m_entries.append(CirclePlanEntry { CirclePlanEntry::RemainingTask, m_pRemainingTask, gap });
        else
            m_entries.append(CirclePlanEntry { CirclePlanEntry::Nothing, nullptr, gap });
    }
    return 0;
}

int TimingCircleDisplayPlan::FindCurrentWindow(int now) const
{
    for (int j = 0; j < m_windows.size(); ++j) {
        if (Contains(m_windows.at(j), now))
            return j;
    }
    return -1;
}

int TimingCircleDisplayPlan::FindNextWindow(int now) const
{
    for (int j = 0; j < m_windows.size(); ++j) {
        if (m_windows.at(j).start > now)
            return j;
    }
    return 0;
}

void TimingCircleDisplayPlan::StartPlan()
{
    if (m_windows.isEmpty() || m_entries.isEmpty()) {
        VBL_PROGRESS("timing plan without a window: nothing to start");
        return;
    }
    const int now = m_clock().msecsSinceStartOfDay();
    const int inside = FindCurrentWindow(now);
    int delay = 0;
    if (inside >= 0) {
        // Inside a window (a start exactly at its end counts as over): its task runs until the end.
        if (2 * inside >= m_entries.size())
            return;
        const Window &window = m_windows.at(inside);
        CircleDisplayTask *task = m_entries.at(2 * inside).task;
        if (!task)
            return;
        m_windowIndex = inside;
        delay = window.duration - Forward(window.start, now);
        StartTask(task);
        m_entryIndex = (2 * inside + 1) % m_entries.size();
    } else {
        // Before the next window, today or tomorrow: the remaining task runs meanwhile.
        const int next = FindNextWindow(now);
        m_windowIndex = next;
        m_entryIndex = 2 * next;
        delay = Forward(now, m_windows.at(next).start);
        if (m_pRemainingTask)
            StartTask(m_pRemainingTask);
    }
    m_pTaskSwitchTimer->start(delay);
}

void TimingCircleDisplayPlan::onTaskSwitch()
{
    // Back-to-back windows leave a gap of no length: the next window follows at once, without
    // starting the remaining task for no time at all.
    for (int skipped = 0; skipped < m_entries.size(); ++skipped) {
        if (m_entryIndex >= m_entries.size())
            break;
        const CirclePlanEntry &entry = m_entries.at(m_entryIndex);
        if (entry.kind == CirclePlanEntry::PlanTask || entry.duration > 0)
            break;
        m_entryIndex = (m_entryIndex + 1) % m_entries.size();
    }
    if (m_entryIndex >= m_entries.size()) {
        // The step was never built (a window named a missing task).
        m_pTaskSwitchTimer->stop();
        return;
    }
    const CirclePlanEntry entry = m_entries.at(m_entryIndex);
    StopCurrentTask();
    if (entry.kind != CirclePlanEntry::Nothing) {
        if (!entry.task) {
            m_pTaskSwitchTimer->stop();
            return;
        }
        StartTask(entry.task);
    }
    if (entry.kind == CirclePlanEntry::PlanTask)
        m_windowIndex = m_entryIndex / 2;
    m_pTaskSwitchTimer->start(entry.duration);
    m_entryIndex = (m_entryIndex + 1) % m_entries.size();
}

void TimingCircleDisplayPlan::StopPlan()
{
    StopCurrentTask();
    m_windowIndex = 0;
    m_entryIndex = 0;
    m_pTaskSwitchTimer->stop();
}
