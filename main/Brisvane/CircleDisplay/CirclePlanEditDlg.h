#pragma once

#include "CommonModule/CircleDisplayConfig.h"

#include <QWidget>

class CircleDisplayManager;
class ItemsWidget;
class QPushButton;
class QTabWidget;

// The plan bar of the live page: every task and every plan of the configuration as tiles on the
// tabs "ALL tasks" and "All plans", and a button to the tour configuration page. Clicking an idle
// tile starts that item (after a confirmation when another item runs); a running tile suspends,
// continues and stops it. The bar runs nothing itself: it emits (kind, id, command) for the tour
// manager.
class CirclePlanEditDlg : public QWidget
{
    Q_OBJECT
public:
    // Tile states as the live page sets them.
    enum ItemState
    {
        Running = 0,
        Suspended = 1,
        Idle = 2
    };

    explicit CirclePlanEditDlg(QWidget *parent = nullptr);

    void UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config);
    void SetCircleDisplayManager(CircleDisplayManager *manager) { m_pManager = manager; }
    void ResetPlanItem(const QString &name);
    void ResetTaskItem(const QString &name);
    void SetPlanItemState(const QString &name, int state);
    void SetTaskItemState(const QString &name, int state);

    // The state a tile shows (-1 for an id without a tile).
    int PlanItemState(const QString &name) const;
    int TaskItemState(const QString &name) const;
    ItemsWidget *TaskList() const { return m_pTaskList; }
    ItemsWidget *PlanList() const { return m_pPlanList; }
    QTabWidget *Tabs() const { return m_pTabs; }
    QPushButton *ConfigButton() const { return m_pConfigBtn; }

signals:
    void sgnPlanCtrlBtnclicked(QString kind, QString name, QString command);
    void sgnJumpToMissonConfig();

public slots:
    void onPlanCtrlBtnclicked(const QString &name, const QString &command);
    void onTaskCtrlBtnclicked(const QString &name, const QString &command);

private:
    void ItemCtrl(const QString &kind, ItemsWidget *list, const QString &name, const QString &command);

    QTabWidget *m_pTabs = nullptr;
    ItemsWidget *m_pTaskList = nullptr;
    ItemsWidget *m_pPlanList = nullptr;
    QPushButton *m_pConfigBtn = nullptr;
    CircleDisplayManager *m_pManager = nullptr;
};
