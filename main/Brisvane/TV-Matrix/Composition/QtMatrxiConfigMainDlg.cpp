/*
 * Builds the page's list form and runs the modal wizard that composes a new wall. SetLogic puts
 * the two module pointers in place, and AddTVWall hands them to a wizard on its stack, together
 * with a fresh record and the wall names read just before. The finished wall leaves through the
 * wizard, so nothing is sent from here; without a wall module the name list stays empty.
 */
#include "TV-Matrix/Composition/QtMatrxiConfigMainDlg.h"

#include "TV-Matrix/Composition/CompositionRecords.h"
#include "TV-Matrix/Composition/QtMatrxiCompositionConfigDlg.h"
#include "UICommonModule/PixmapButtonEx.h"

#include "KeltoLogic/IVideoWallLogic.h"
#include "VogGUI/VogTableView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>
#include <vector>

QtMatrxiConfigMainDlg::QtMatrxiConfigMainDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("QtMatrxiConfigMainDlg");
    resize(680, 557);
    auto *column = new QVBoxLayout(this);
    column->setObjectName("verticalLayout");
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout_3");
    auto *add = new PixmapButtonEx(tr("AddMatrix"), this);
    add->setObjectName("m_btnAddMatrix");
    add->setFixedSize(140, 24);
    auto *remove = new PixmapButtonEx(tr("DeleteMatrix"), this);
    remove->setObjectName("m_btnDelete");
    remove->setFixedSize(140, 24);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    // Takes up the spare width, so the two buttons stay at the left with their fixed 140 pixels.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *list = new QHBoxLayout;
    list->setObjectName("horizontalLayout_2");
    auto *table = new VogGUI::VogTableView(this);
    table->setObjectName("m_tableList");
    list->addWidget(table);
    auto *countRow = new QHBoxLayout;
    countRow->setObjectName("horizontalLayout_4");
    auto *label = new QLabel(tr("Check Count/All Count:"), this);
    label->setObjectName("label");
    auto *count = new QLabel(this);
    count->setObjectName("labelCount");
    auto *countBox = new QHBoxLayout;
    countBox->setObjectName("horizontalLayout");
    countBox->addWidget(label);
    countBox->addWidget(count);
    countRow->addLayout(countBox);
    countRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);
    column->addLayout(list);
    column->addLayout(countRow);
}

void QtMatrxiConfigMainDlg::SetLogic(
    KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
}

void QtMatrxiConfigMainDlg::ClearLogic()
{
    m_pWallLogic = nullptr;
    m_pOrgLogic = nullptr;
}

// Appends to the caller's list without clearing it, and leaves it as it came when there is no wall
// module. Equal names are not merged.
void QtMatrxiConfigMainDlg::GetWallNames(QStringList &names) const
{
    if (!m_pWallLogic)
        return;
    std::vector<KeltoLogic::VideoWallSingleWall_t> walls;
    std::vector<std::int64_t> devices;
    m_pWallLogic->GetAllWalls(walls, devices);
    for (const KeltoLogic::VideoWallSingleWall_t &wall : walls)
        names.append(QString::fromStdString(wall.strName));
}

// Counts before it returns: from -1 the first call gives 0, the next 1. AddTVWall takes its number
// before the wizard opens, so a cancelled wizard uses one up as well.
int QtMatrxiConfigMainDlg::NextWallNumber() { return ++m_nWallCounter; }

void QtMatrxiConfigMainDlg::AddTVWall(QWidget *parent)
{
    QStringList names;
    GetWallNames(names);
    // Both records are large: they live on the heap for as long as the wizard runs.
    std::unique_ptr<TVWallInfo> wall(new TVWallInfo);
    wall->nId = NextWallNumber();
    wall->nEnable = 1;
    QtMatrxiCompositionConfigDlg wizard(parent);
    // The literal false picks the bool overload of Init; a Mode value would promote to int and
    // pick the other one. The pointers go by value, so a later SetLogic or ClearLogic does not
    // change what was handed over.
    wizard.Init(0, false, m_pWallLogic, m_pOrgLogic);
    wizard.SetExistingNames(names);
    wizard.SetTVWallInfo(*wall, 1, true);
    if (wizard.exec() == QDialog::Accepted) {
        // The canvas sent the wall on "Finish"; the read-out serves nothing further.
        std::unique_ptr<TVWallInfo> result(new TVWallInfo);
        wizard.GetTVWallInfo(*result);
    }
}
