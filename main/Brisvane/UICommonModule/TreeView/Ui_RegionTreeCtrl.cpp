/*
 * Builds the region form in one go, creating the view first because BuildTreeCtrlForm takes it
 * ready made, together with the addresses of the layout and search box members.
 */
#include "UICommonModule/TreeView/Ui_RegionTreeCtrl.h"

#include "UICommonModule/TreeView/RegionTreeView.h"
#include "UICommonModule/TreeView/TreeCtrlForm.h"

void Ui_RegionTreeCtrl::setupUi(QWidget *RegionTreeCtrl)
{
    tvDevTree = new KeltoComponent::RegionTreeView(RegionTreeCtrl);
    KeltoComponent::BuildTreeCtrlForm(
        RegionTreeCtrl, QStringLiteral("RegionTreeCtrl"), QSize(309, 449), tvDevTree, &verticalLayout, &wgtSearch);
    retranslateUi(RegionTreeCtrl);
}

void Ui_RegionTreeCtrl::retranslateUi(QWidget *RegionTreeCtrl) { RegionTreeCtrl->setWindowTitle(QString()); }
