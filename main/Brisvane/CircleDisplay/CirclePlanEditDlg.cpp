/*
 * Builds the bar with its two tile lists and turns clicks on the tiles into commands for the tour
 * manager. A list reports only an id and a command; the slot for that list adds the kind, and
 * ItemCtrl decides whether the command goes out. Suspend, continue and stop pass straight through,
 * while a start first asks the manager what runs and may put a question to the user. The manager
 * is only read here, and it has to be set before a start can work.
 */
#include "CircleDisplay/CirclePlanEditDlg.h"

#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CustomTabStyle.h"
#include "CircleDisplay/ItemsWidget.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VogGUI/VogMessageBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CirclePlanEditDlg::CirclePlanEditDlg(QWidget *parent)
    : QWidget(parent)
{
    resize(891, 143);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral(".QFrame{\nbackground:#efefef\n}"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(0);
    outer->addWidget(frame);
    auto *inner = new QHBoxLayout(frame);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    m_pTabs = new QTabWidget(frame);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    m_pTabs->setTabPosition(QTabWidget::West);
    m_pTabs->setUsesScrollButtons(true);
    m_pTabs->setTabsClosable(false);
    auto *tabStyle = new CustomTabStyle();
    // A widget does not take ownership of a style given to setStyle, so the tab bar is made its
    // parent and the style is deleted along with it.
    tabStyle->setParent(m_pTabs->tabBar());
    m_pTabs->tabBar()->setStyle(tabStyle);
    m_pTabs->setStyleSheet(QStringLiteral("QTabWidget:pane{border-top:0.5px solid grey;background: #ffffff;}"));
    // The stretch of 1 gives the tabs all the spare width; the column with the button keeps its
    // natural size.
    inner->addWidget(m_pTabs, 1);

    auto *side = new QVBoxLayout();
    side->setObjectName(QStringLiteral("verticalLayout"));
    side->setSpacing(0);
    side->setContentsMargins(12, 12, 12, 0);
    m_pConfigBtn = new QPushButton(frame);
    m_pConfigBtn->setObjectName(QStringLiteral("JumpToConfigBtn"));
    m_pConfigBtn->setFixedSize(20, 20);
    m_pConfigBtn->setIconSize(QSize(18, 20));
    side->addWidget(m_pConfigBtn);
    // Takes the spare height below the button and so holds it at the top of the column.
    side->addStretch();
    inner->addLayout(side);

    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    // A subclass of QWidget does not paint a style sheet background by itself; this attribute
    // makes it do so.
    setAttribute(Qt::WA_StyledBackground);
    // The pressed rule uses %1 again, so the button goes back to its normal picture while it is
    // held down. It stands after the hover rule because both match during a press and the later
    // one wins.
    m_pConfigBtn->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(%1);}QPushButton:hover{border-image:url(%2);}"
                       "QPushButton:pressed{border-image:url(%1);}")
            .arg(SkinStyleSheet::RelativeUrl(QStringLiteral("CircleDisplay_Config_normal.png")),
                SkinStyleSheet::RelativeUrl(QStringLiteral("CircleDisplay_Config_hover.png"))));
    m_pConfigBtn->setToolTip(tr("Configure Circle Display plan"));
    m_pConfigBtn->setCursor(Qt::PointingHandCursor);
    m_pConfigBtn->show();

    m_pTabs->clear();
    m_pTabs->setDocumentMode(true);
    m_pTaskList = new ItemsWidget(m_pTabs);
    connect(m_pTaskList, &ItemsWidget::sgnPlanCtrlBtnclicked, this, &CirclePlanEditDlg::onTaskCtrlBtnclicked);
    m_pPlanList = new ItemsWidget(m_pTabs);
    connect(m_pPlanList, &ItemsWidget::sgnPlanCtrlBtnclicked, this, &CirclePlanEditDlg::onPlanCtrlBtnclicked);
    m_pTabs->addTab(m_pTaskList, tr("ALL tasks"));
    m_pTabs->addTab(m_pPlanList, tr("All plans"));

    // Signal to signal: the bar only passes the click on, and whoever owns the bar changes the
    // page.
    connect(m_pConfigBtn, &QPushButton::clicked, this, &CirclePlanEditDlg::sgnJumpToMissonConfig);
    setObjectName(QStringLiteral("RealVideoManager/CirlePlanEditDlg"));
}

void CirclePlanEditDlg::UpdateCircleDisplayConfig(const CircleDisplayConfig_t *config)
{
    // Without a configuration both lists keep the tiles they have.
    if (!config)
        return;
    if (m_pTaskList)
        m_pTaskList->SetTaskItems(config->tasks);
    if (m_pPlanList)
        m_pPlanList->SetPlanItems(config->plans);
}

void CirclePlanEditDlg::ResetPlanItem(const QString &name) { m_pPlanList->ResetItem(name); }

void CirclePlanEditDlg::ResetTaskItem(const QString &name) { m_pTaskList->ResetItem(name); }

void CirclePlanEditDlg::SetPlanItemState(const QString &name, int state) { m_pPlanList->SetItemState(name, state); }

void CirclePlanEditDlg::SetTaskItemState(const QString &name, int state) { m_pTaskList->SetItemState(name, state); }

int CirclePlanEditDlg::PlanItemState(const QString &name) const { return m_pPlanList->ItemState(name); }

int CirclePlanEditDlg::TaskItemState(const QString &name) const { return m_pTaskList->ItemState(name); }

void CirclePlanEditDlg::onPlanCtrlBtnclicked(const QString &name, const QString &command)
{
    // Tasks and plans share the same list class, so the kind is known only from which list sent
    // the signal.
    ItemCtrl(QStringLiteral("plan"), m_pPlanList, name, command);
}

void CirclePlanEditDlg::onTaskCtrlBtnclicked(const QString &name, const QString &command)
{
    ItemCtrl(QStringLiteral("task"), m_pTaskList, name, command);
}

// The single way out for tile commands. A start can end here without a signal, when there is no
// manager or when the user declines; the other commands always go out.
void CirclePlanEditDlg::ItemCtrl(const QString &kind, ItemsWidget *list, const QString &name, const QString &command)
{
    // The kind words go out as they are: the manager compares them with these literals.
    if (command != QLatin1String("start")) {
        // No question and no change of the tile here: a tile alters its own look for these
        // commands.
        emit sgnPlanCtrlBtnclicked(kind, name, command);
        return;
    }
    if (!m_pManager || !list)
        return;
    // Only the ids are compared: a plan and a task of the same id start without a question.
    const CircleDisplayRunningItem running = m_pManager->GetCurrentRunning();
    // With plan "A" running, a start of "B" asks first, since the kind is 1 and the ids differ.
    // With kind 0 nothing runs, and the start goes out at once.
    if (running.kind != 0 && running.name != name) {
        const QString text = kind == QLatin1String("plan")
            ? tr("Do you have any other rounds or plans in progress? Are you sure to stop the task and execute a new "
                 "round plan")
            : tr("Do you have any other rounds or plans in progress? Are you sure to stop the task and execute a new "
                 "round task");
        const int answer = VogGUI::VogMessageBox::ShowInformation(
            this, tr("Notice"), text, VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
        // Any answer but Ok, closing the box included, leaves the running item and the clicked
        // tile as they are.
        if (answer != VogGUI::VogMessageBox::Ok)
            return;
    }
    emit sgnPlanCtrlBtnclicked(kind, name, command);
    // A tile does not mark itself as running when it is clicked, so it is done here, once the
    // start has gone out. Slots connected directly have finished by then, so whatever they did to
    // the tiles comes before this state.
    list->SetItemState(name, ItemWidget::Running);
}
