#pragma once

#include "CircleDisplay/PlanOrTaskMessage.h"
#include "CommonModule/ChannelPlayParams.h"
#include "CommonModule/CircleDisplayConfig.h"

#include <QMap>
#include <QString>
#include <QWidget>

// The plan or task that runs now: kind 0 none, 1 plan, 2 task, and its id.
struct CircleDisplayRunningItem
{
    int kind = 0;
    QString name;
};

// The tour's plans and tasks of the current configuration, by id, and the one item that runs.
// Commands address an item by kind and id; a "start" always ends the running item first.
// The plans and tasks are kept as the configuration's records: the loops that step a running
// item through its channels (and emit the step and task signals below) are not built yet, so a
// command changes the running item only.
class CircleDisplayManager : public QWidget
{
    Q_OBJECT
public:
    explicit CircleDisplayManager(QWidget *parent = nullptr);
    ~CircleDisplayManager() override;

    // kind "plan" or "task"; command "start", "suspend", "continue" or "stop".
    void CircleDisplayCtrl(const QString &kind, const QString &name, const QString &command);
    CircleDisplayRunningItem GetCurrentRunning() const { return m_running; }
    // False only when the configuration has neither a plan nor a task.
    bool HasPlanOrTask() const;
    void StopCurrentCircleDisplay();
    // Rebuilds every plan and task from the configuration (null: nothing happens); the manager
    // keeps copies, not the pointer.
    void UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config);

    QStringList PlanNames() const { return m_plans.keys(); }
    QStringList TaskNames() const { return m_tasks.keys(); }

signals:
    void sgnOpenVideoByCircleDisplay(const ChannelPlayParams_t &params);
    void sgnStopTask();
    void sgnPlanOrTaskUpdate();
    void sgnCircleMessage(const PlanOrTaskMessage &message);

private:
    void ClearAll();

    QMap<QString, CircleDisplayPlanInfo_t> m_plans;
    QMap<QString, CircleDisplayTaskInfo_t> m_tasks;
    CircleDisplayRunningItem m_running;
};
