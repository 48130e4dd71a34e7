/*
 * Builds the widgets of a tree control in code: it names and sizes the control, stacks a search
 * box over a tree view the caller has already made, and hands the layout and the box back. Both
 * out pointers are written without a test, so they must be valid.
 */
#include "UICommonModule/TreeView/TreeCtrlForm.h"

#include "UICommonModule/TreeView/GroupTreeView.h"
#include "VogGUI/VogSearchEdit.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace KeltoComponent {

void BuildTreeCtrlForm(QWidget *control, const QString &name, const QSize &size, GroupTreeView *view,
    QVBoxLayout **layout, VogGUI::VogSearchEdit **search)
{
    // Only the name depends on the control having none; the size is set either way.
    if (control->objectName().isEmpty())
        control->setObjectName(name);
    control->resize(size);

    QVBoxLayout *vertical = new QVBoxLayout(control);
    vertical->setSpacing(10);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setContentsMargins(0, 10, 0, 0);

    VogGUI::VogSearchEdit *edit = new VogGUI::VogSearchEdit(control);
    edit->setObjectName(QStringLiteral("wgtSearch"));
    edit->setMinimumSize(QSize(0, 22));
    vertical->addWidget(edit);

    view->setObjectName(QStringLiteral("tvDevTree"));
    view->setFocusPolicy(Qt::NoFocus);
    view->setAutoFillBackground(false);
    view->setFrameShadow(QFrame::Raised);
    view->setLineWidth(1);
    view->setAutoScroll(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(true);
    // Rows can be dragged out of the tree, but nothing can be dropped into it.
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setUniformRowHeights(true);
    view->setAnimated(true);
    view->header()->setVisible(false);
    vertical->addWidget(view);

    control->setWindowTitle(QString());
    *layout = vertical;
    *search = edit;
}

} // namespace KeltoComponent
