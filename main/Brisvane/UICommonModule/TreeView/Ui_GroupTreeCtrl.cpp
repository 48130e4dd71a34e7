#include "UICommonModule/TreeView/Ui_GroupTreeCtrl.h"

#include "UICommonModule/TreeView/GroupTreeView.h"
#include "VogGUI/VogSearchEdit.h"

#include <QHeaderView>
#include <QVBoxLayout>

void Ui_GroupTreeCtrl::setupUi(QWidget *GroupTreeCtrl)
{
    if (GroupTreeCtrl->objectName().isEmpty())
        GroupTreeCtrl->setObjectName(QStringLiteral("GroupTreeCtrl"));
    GroupTreeCtrl->resize(306, 449);

    verticalLayout = new QVBoxLayout(GroupTreeCtrl);
    verticalLayout->setSpacing(10);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 10, 0, 0);

    wgtSearch = new VogGUI::VogSearchEdit(GroupTreeCtrl);
    wgtSearch->setObjectName(QStringLiteral("wgtSearch"));
    wgtSearch->setMinimumSize(QSize(0, 22));
    verticalLayout->addWidget(wgtSearch);

    tvDevTree = new KeltoComponent::GroupTreeView(GroupTreeCtrl);
    tvDevTree->setObjectName(QStringLiteral("tvDevTree"));
    tvDevTree->setFocusPolicy(Qt::NoFocus);
    tvDevTree->setAutoFillBackground(false);
    tvDevTree->setFrameShadow(QFrame::Raised);
    tvDevTree->setLineWidth(1);
    tvDevTree->setAutoScroll(false);
    tvDevTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDevTree->setDragEnabled(true);
    tvDevTree->setDragDropMode(QAbstractItemView::DragOnly);
    tvDevTree->setUniformRowHeights(true);
    tvDevTree->setAnimated(true);
    tvDevTree->header()->setVisible(false);
    verticalLayout->addWidget(tvDevTree);

    retranslateUi(GroupTreeCtrl);
}

void Ui_GroupTreeCtrl::retranslateUi(QWidget *GroupTreeCtrl) { GroupTreeCtrl->setWindowTitle(QString()); }
