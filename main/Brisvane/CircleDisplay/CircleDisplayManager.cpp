#include "CircleDisplay/CircleDisplayManager.h"

#include "vbl/DPrintLog.h"

CircleDisplayManager::CircleDisplayManager(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<PlanOrTaskMessage>("PlanOrTaskMessage");
    hide();
}

CircleDisplayManager::~CircleDisplayManager() { ClearAll(); }

void CircleDisplayManager::CircleDisplayCtrl(const QString &kind, const QString &name, const QString &command)
{
    // Before any check: a start naming an item that does not exist still ends the running one.
    if (command == QLatin1String("start"))
        StopCurrentCircleDisplay();
    if (kind == QLatin1String("plan")) {
        if (!m_plans.contains(name)) {
            VBL_WARNING("CircleDisplayCtrl plan non-existent");
            return;
        }
        m_running = { 1, name };
    } else if (kind == QLatin1String("task")) {
        if (!m_tasks.contains(name)) {
            VBL_WARNING("CircleDisplayCtrl task name non-existent");
            return;
        }
        m_running = { 2, name };
    } else {
        VBL_WARNING("CircleDisplayCtrl type name non-existent");
        return;
    }
    if (command == QLatin1String("stop"))
        m_running = CircleDisplayRunningItem();
}

bool CircleDisplayManager::HasPlanOrTask() const { return !m_plans.isEmpty() || !m_tasks.isEmpty(); }

void CircleDisplayManager::StopCurrentCircleDisplay() { m_running = CircleDisplayRunningItem(); }

void CircleDisplayManager::UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config)
{
    if (!config)
        return;
    StopCurrentCircleDisplay();
    ClearAll();
    // Tasks first: plans name their tasks by id.
    m_tasks = config->tasks;
    for (auto it = config->plans.constBegin(); it != config->plans.constEnd(); ++it) {
        if (it->kind != QLatin1String(CircleDisplayPlanInfo_t::ImmediatePlan)
            && it->kind != QLatin1String(CircleDisplayPlanInfo_t::TimingPlan)) {
            VBL_WARNING("plan type error");
            continue;
        }
        m_plans.insert(it.key(), it.value());
    }
    emit sgnPlanOrTaskUpdate();
}

void CircleDisplayManager::ClearAll()
{
    m_plans.clear();
    m_tasks.clear();
}
