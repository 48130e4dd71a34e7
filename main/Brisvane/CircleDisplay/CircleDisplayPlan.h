#pragma once

#include "CircleDisplay/CirclePlanEntry.h"
#include "CircleDisplay/PlanOrTaskMessage.h"
#include "CommonModule/ChannelPlayParams.h"
#include "CommonModule/CircleDisplayConfig.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class CircleDisplayTask;
class TourTimer;

// A tour plan decides which of the manager's tasks runs when; the tasks do the video work. A plan
// only starts, stops, suspends and continues them, on the steps of its switch timer.
class CircleDisplayPlan : public QObject
{
    Q_OBJECT
public:
    explicit CircleDisplayPlan(QObject *parent = nullptr);
    ~CircleDisplayPlan() override;

    // Builds the plan's steps from its record: 0, or -1 when a step names a task the task map does
    // not hold (the steps built before it stay).
    virtual int LoadPlan(const CircleDisplayPlanInfo_t *record) = 0;
    // The manager's tasks by id (not owned); set before LoadPlan.
    virtual void SetTaskMap(const QMap<QString, CircleDisplayTask *> &tasks);
    // "start", "suspend", "continue" or "stop".
    virtual void CircleDisplayPlanCtrl(const QString &command);
    virtual void StartPlan() = 0;
    virtual void StopPlan() = 0;
    // Suspend and continue act on the running task only: the plan still moves on on schedule.
    virtual void SuspendPlan();
    virtual void ContinuePlan();

    CircleDisplayTask *CurrentTask() const { return m_pCurrentTask; }
    const QVector<CirclePlanEntry> &Entries() const { return m_entries; }
    TourTimer *SwitchTimer() const { return m_pTaskSwitchTimer; }

public slots:
    // The switch timer expired: the next step starts.
    virtual void onTaskSwitch() = 0;

signals:
    // Declared for the manager's interface; every signal of a running tour comes from its tasks.
    void sgnOpenVideoByCircleDisplay(const ChannelPlayParams_t &params);
    void sgnStopTask();
    void sgnCircleMessage(const PlanOrTaskMessage &message);

protected:
    // The task under that id, or null.
    CircleDisplayTask *TaskOf(const QString &id) const;
    // Stops the running task, if any; none runs afterwards.
    void StopCurrentTask();
    // Makes the task the running one and starts it.
    void StartTask(CircleDisplayTask *task);

    QMap<QString, CircleDisplayTask *> m_taskMap;
    QVector<CirclePlanEntry> m_entries;
    CircleDisplayTask *m_pCurrentTask = nullptr;
    TourTimer *m_pTaskSwitchTimer = nullptr;
};
