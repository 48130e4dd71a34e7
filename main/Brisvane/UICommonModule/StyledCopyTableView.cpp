/*
 * Adds a right-click menu to the kit's table that copies the current cell's text. The text is read
 * before the menu opens, so the clipboard gets what the cell held at the click even if the model
 * changes meanwhile.
 */
#include "UICommonModule/StyledCopyTableView.h"

#include "VogGUI/VogMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QPointer>

StyledCopyTableView::StyledCopyTableView(QWidget *parent)
    : VogGUI::VogTableView(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &StyledCopyTableView::OnRightMenu);
}

void StyledCopyTableView::OnRightMenu(const QPoint &position)
{
    Q_UNUSED(position);
    if (!model())
        return;
    const QString text = model()->data(currentIndex(), Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    // On the heap and watched: the menu runs its own event loop, in which the view may go.
    QPointer<VogGUI::VogMenu> menu = new VogGUI::VogMenu(this);
    QAction *copy = menu->addAction(tr("Copy"));
    QAction *chosen = menu->exec(QCursor::pos());
    // Null when the view, which is the menu's parent, was destroyed during exec; no member may be
    // touched then.
    if (!menu)
        return;
    // Compared while the action still exists; a dismissed menu gives null, which differs from it.
    const bool copied = chosen == copy;
    delete menu;
    if (copied)
        QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
