#pragma once

class QVBoxLayout;
class QWidget;

namespace VogGUI {
class VogSearchEdit;
}

namespace KeltoComponent {
class GroupTreeView;
}

// The organisation tree control's form: a search box above the tree view. Its widgets become
// children of the widget it is set up on, which keeps the form for its lifetime.
class Ui_GroupTreeCtrl
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    VogGUI::VogSearchEdit *wgtSearch = nullptr;
    KeltoComponent::GroupTreeView *tvDevTree = nullptr;

    void setupUi(QWidget *GroupTreeCtrl);
    void retranslateUi(QWidget *GroupTreeCtrl);
};
