#pragma once

#include <QSize>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace VogGUI {
class VogSearchEdit;
}

namespace KeltoComponent {

class GroupTreeView;

// The form both tree controls are built from: a search box ("wgtSearch") above the tree view
// ("tvDevTree"), laid out on the control, which gets its object name and size unless it has a
// name already.
void BuildTreeCtrlForm(QWidget *control, const QString &name, const QSize &size, GroupTreeView *view,
    QVBoxLayout **layout, VogGUI::VogSearchEdit **search);

} // namespace KeltoComponent
