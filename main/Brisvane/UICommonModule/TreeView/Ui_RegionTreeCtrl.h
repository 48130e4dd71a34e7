#pragma once

class QVBoxLayout;
class QWidget;

namespace VogGUI {
class VogSearchEdit;
}

namespace KeltoComponent {
class RegionTreeView;
}

// The region tree control's form: a search box above the region tree's view. Its widgets become
// children of the widget it is set up on, which keeps the form for its lifetime.
class Ui_RegionTreeCtrl
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    VogGUI::VogSearchEdit *wgtSearch = nullptr;
    KeltoComponent::RegionTreeView *tvDevTree = nullptr;

    void setupUi(QWidget *RegionTreeCtrl);
    void retranslateUi(QWidget *RegionTreeCtrl);
};
