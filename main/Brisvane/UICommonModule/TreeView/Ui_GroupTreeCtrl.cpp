/*
 * Builds the form in one go: the view is created first because BuildTreeCtrlForm takes it ready
 * made, together with the addresses of the layout and search box members.
 */
#include "UICommonModule/TreeView/Ui_GroupTreeCtrl.h"

#include "UICommonModule/TreeView/GroupTreeView.h"
#include "UICommonModule/TreeView/TreeCtrlForm.h"

void Ui_GroupTreeCtrl::setupUi(QWidget *GroupTreeCtrl)
{
    tvDevTree = new KeltoComponent::GroupTreeView(GroupTreeCtrl);
    KeltoComponent::BuildTreeCtrlForm(
        GroupTreeCtrl, QStringLiteral("GroupTreeCtrl"), QSize(306, 449), tvDevTree, &verticalLayout, &wgtSearch);
    retranslateUi(GroupTreeCtrl);
}

void Ui_GroupTreeCtrl::retranslateUi(QWidget *GroupTreeCtrl) { GroupTreeCtrl->setWindowTitle(QString()); }
