#pragma once

#include "CircleDisplay/CircleDisplayPlan.h"
#include "CircleDisplay/TourClock.h"

#include <QList>

// A plan that runs its tasks in daily time windows ("hh:mm:ss" to "hh:mm:ss"), every day. Between
// two windows it runs its remaining task, or nothing when it has none. Steps alternate: a window,
// then the gap after it until the next window starts.
class TimingCircleDisplayPlan : public CircleDisplayPlan
{
    Q_OBJECT
public:
    static constexpr int kDayMs = 86400000;

    // 'clock' gives the time of day the plan decides by (the system clock when empty).
    explicit TimingCircleDisplayPlan(QObject *parent = nullptr, TourClock clock = TourClock());

    int LoadPlan(const CircleDisplayPlanInfo_t *record) override;
    void StartPlan() override;
    void StopPlan() override;
    // The task run between windows (not owned); set by the manager before the task map.
    void SetRemainingTask(CircleDisplayTask *task) { m_pRemainingTask = task; }
    CircleDisplayTask *RemainingTask() const { return m_pRemainingTask; }

    int WindowIndex() const { return m_windowIndex; }
    int EntryIndex() const { return m_entryIndex; }

public slots:
    void onTaskSwitch() override;

private:
    struct Window
    {
        int start = 0; // milliseconds since midnight
        int duration = 0; // milliseconds; a window ending at or before its start runs over midnight
        QString taskId;
    };

    // Time from 'from' to 'to' forward on the clock face, 0 .. one day less a millisecond.
    static int Forward(int from, int to);
    bool Contains(const Window &window, int now) const { return Forward(window.start, now) < window.duration; }
    // The window that holds 'now', or -1.
    int FindCurrentWindow(int now) const;
    // The next window to start after 'now' (the first of tomorrow when today's are over).
    int FindNextWindow(int now) const;

    TourClock m_clock;
    QList<Window> m_windows; // sorted by start time; equal starts keep their step order
    int m_windowIndex = 0;
    int m_entryIndex = 0;
    CircleDisplayTask *m_pRemainingTask = nullptr;
};
