#pragma once

#include "CircleDisplay/PlanOrTaskMessage.h"
#include "CircleDisplay/TourClock.h"
#include "CommonModule/ChannelPlayParams.h"
#include "CommonModule/CircleDisplayConfig.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class CircleDisplayPlan;
class CircleDisplayTask;

// The plan or task that runs now: kind 0 none, 1 plan, 2 task, and its id.
struct CircleDisplayRunningItem
{
    int kind = 0;
    QString name;
};

// The top of the tour engine: every plan and task of the current configuration, by id, and the one
// item that runs. Commands address an item by kind and id; a "start" always ends the running item
// first. In pane mode (the live page's) tasks drive the panes through the hub; in message mode
// (the video wall's) a task only announces itself with sgnCircleMessage.
class CircleDisplayManager : public QWidget
{
    Q_OBJECT
public:
    enum TaskMode
    {
        PaneMode = 0,
        MessageMode = 1
    };

    // 'clock' is the time of day the timed plans go by (the system clock when empty).
    explicit CircleDisplayManager(QWidget *parent = nullptr, TourClock clock = TourClock());
    ~CircleDisplayManager() override;

    // kind "plan" or "task"; command "start", "suspend", "continue" or "stop".
    void CircleDisplayCtrl(const QString &kind, const QString &name, const QString &command);
    CircleDisplayRunningItem GetCurrentRunning() const { return m_running; }
    // False only when the configuration has neither a plan nor a task.
    bool HasPlanOrTask() const;
    // Stops the running item and clears it.
    void StopCurrentCircleDisplay();
    // Rebuilds every plan and task from the configuration (null: nothing happens). Plans and tasks
    // keep copies of what they need, not the pointer.
    void UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config);
    // Takes effect at the next configuration.
    void SetTaskMode(int mode) { m_taskMode = mode; }
    int GetTaskMode() const { return m_taskMode; }
    // 0, or -1 for a null record or a plan type the tour does not know.
    int CreateCircleDisplayPlan(const CircleDisplayPlanInfo_t *record);
    // 0, or -1 for a null record.
    int CreateCircleDisplayTask(const CircleDisplayTaskInfo_t *record, int mode);
    // Stops the running item, keeping its record, and deletes every plan and task.
    void ClearAll();

    QStringList PlanNames() const { return m_plans.keys(); }
    QStringList TaskNames() const { return m_tasks.keys(); }
    CircleDisplayPlan *Plan(const QString &id) const { return m_plans.value(id, nullptr); }
    CircleDisplayTask *Task(const QString &id) const { return m_tasks.value(id, nullptr); }

signals:
    void sgnOpenVideoByCircleDisplay(const ChannelPlayParams_t &params);
    void sgnStopTask();
    void sgnPlanOrTaskUpdate();
    void sgnCircleMessage(const PlanOrTaskMessage &message);

private:
    void StopRunningItem();
    void DeleteAll();

    QMap<QString, CircleDisplayPlan *> m_plans;
    QMap<QString, CircleDisplayTask *> m_tasks;
    CircleDisplayRunningItem m_running;
    int m_taskMode = PaneMode;
    TourClock m_clock;
};
