#include "CircleDisplay/CirclePlanEditDlg.h"

#include "CircleDisplay/CircleDisplayManager.h"
#include "VogGUI/VogMessageBox.h"

#include <QFont>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;
} // namespace

CirclePlanEditDlg::CirclePlanEditDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RealVideoManager/CirlePlanEditDlg"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(".QWidget{background:#efefef}"));

    m_pTabs = new QTabWidget(this);
    m_pTabs->setTabPosition(QTabWidget::West);
    m_pTabs->setDocumentMode(true);
    const auto makeList = [this]() {
        auto *list = new QListWidget(this);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setSpacing(5);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return list;
    };
    m_pTaskList = makeList();
    m_pPlanList = makeList();
    connect(m_pTaskList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { OnItemClicked(QStringLiteral("task"), item); });
    connect(m_pPlanList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { OnItemClicked(QStringLiteral("plan"), item); });
    m_pTabs->addTab(m_pTaskList, tr("ALL tasks"));
    m_pTabs->addTab(m_pPlanList, tr("All plans"));

    m_pConfigBtn = new QPushButton(this);
    m_pConfigBtn->setObjectName(QStringLiteral("JumpToConfigBtn"));
    m_pConfigBtn->setFixedSize(20, 20);
    m_pConfigBtn->setToolTip(tr("Configure Circle Display plan"));
    connect(m_pConfigBtn, &QPushButton::clicked, this, &CirclePlanEditDlg::sgnJumpToMissonConfig);

    auto *side = new QVBoxLayout();
    side->setSpacing(0);
    side->setContentsMargins(12, 12, 12, 0);
    side->addWidget(m_pConfigBtn);
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTabs, 1);
    layout->addLayout(side);
}

void CirclePlanEditDlg::UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config)
{
    m_pTaskList->clear();
    m_pPlanList->clear();
    if (!config)
        return;
    const auto addRow = [](QListWidget *list, const QString &id, const QString &name) {
        auto *item = new QListWidgetItem(name.isEmpty() ? id : name, list);
        item->setToolTip(name);
        item->setData(kIdRole, id);
        item->setData(kStateRole, int(Idle));
    };
    for (auto it = config->tasks.constBegin(); it != config->tasks.constEnd(); ++it)
        addRow(m_pTaskList, it.key(), it->name);
    for (auto it = config->plans.constBegin(); it != config->plans.constEnd(); ++it)
        addRow(m_pPlanList, it.key(), it->name);
}

void CirclePlanEditDlg::ResetPlanItem(const QString &name) { SetItemState(m_pPlanList, name, Idle); }

void CirclePlanEditDlg::ResetTaskItem(const QString &name) { SetItemState(m_pTaskList, name, Idle); }

void CirclePlanEditDlg::SetPlanItemState(const QString &name, int state) { SetItemState(m_pPlanList, name, state); }

void CirclePlanEditDlg::SetTaskItemState(const QString &name, int state) { SetItemState(m_pTaskList, name, state); }

int CirclePlanEditDlg::PlanItemState(const QString &name) const { return ItemStateOf(m_pPlanList, name); }

int CirclePlanEditDlg::TaskItemState(const QString &name) const { return ItemStateOf(m_pTaskList, name); }

void CirclePlanEditDlg::onPlanCtrlBtnclicked(const QString &name, const QString &command)
{
    ItemCtrl(QStringLiteral("plan"), name, command);
}

void CirclePlanEditDlg::onTaskCtrlBtnclicked(const QString &name, const QString &command)
{
    ItemCtrl(QStringLiteral("task"), name, command);
}

void CirclePlanEditDlg::OnItemClicked(const QString &kind, QListWidgetItem *item)
{
    if (!item)
        return;
    const QString name = item->data(kIdRole).toString();
    if (item->data(kStateRole).toInt() == Idle) {
        ItemCtrl(kind, name, QStringLiteral("start"));
        return;
    }
    SetItemState(ListOf(kind), name, Idle);
    ItemCtrl(kind, name, QStringLiteral("stop"));
}

void CirclePlanEditDlg::ItemCtrl(const QString &kind, const QString &name, const QString &command)
{
    // The kind words go out as they are: the manager compares them with these literals.
    if (command != QLatin1String("start")) {
        emit sgnPlanCtrlBtnclicked(kind, name, command);
        return;
    }
    if (!m_pManager)
        return;
    const CircleDisplayRunningItem running = m_pManager->GetCurrentRunning();
    if (running.kind != 0 && running.name != name) {
        const QString text = kind == QLatin1String("plan")
            ? tr("Do you have any other rounds or plans in progress? Are you sure to stop the task and execute a new "
                 "round plan")
            : tr("Do you have any other rounds or plans in progress? Are you sure to stop the task and execute a new "
                 "round task");
        const int answer = VogGUI::VogMessageBox::ShowInformation(
            this, tr("Notice"), text, VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
        if (answer != VogGUI::VogMessageBox::Ok)
            return;
    }
    emit sgnPlanCtrlBtnclicked(kind, name, command);
    SetItemState(ListOf(kind), name, Running);
}

QListWidget *CirclePlanEditDlg::ListOf(const QString &kind) const
{
    return kind == QLatin1String("plan") ? m_pPlanList : m_pTaskList;
}

QListWidgetItem *CirclePlanEditDlg::FindItem(QListWidget *list, const QString &name)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(kIdRole).toString() == name)
            return list->item(row);
    }
    return nullptr;
}

void CirclePlanEditDlg::SetItemState(QListWidget *list, const QString &name, int state)
{
    QListWidgetItem *item = FindItem(list, name);
    if (!item)
        return;
    item->setData(kStateRole, state);
    QFont font = item->font();
    font.setBold(state != Idle);
    item->setFont(font);
    item->setBackground(state == Idle ? QBrush(Qt::white) : QBrush(QColor(0xE9, 0xEE, 0xFF)));
}

int CirclePlanEditDlg::ItemStateOf(QListWidget *list, const QString &name)
{
    const QListWidgetItem *item = FindItem(list, name);
    return item ? item->data(kStateRole).toInt() : -1;
}
