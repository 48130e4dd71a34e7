/*
 * Tree view that opens or closes whole branches and reports clicks with their mouse button. A
 * press remembers its item and button, and the release emits SignalClicked only if both match.
 * Column settings are applied again after a model is set and when the number of header sections
 * changes.
 */
#include "VogGUI/VogTreeView.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace VogGUI {

VogTreeView::VogTreeView(QWidget *parent)
    : QTreeView(parent)
{
    connect(header(), &QHeaderView::sectionCountChanged, this, [this] { ApplyColumnSettings(); });
}

void VogTreeView::setModel(QAbstractItemModel *model)
{
    QTreeView::setModel(model);
    ApplyColumnSettings();
}

void VogTreeView::ExpandAll(const QModelIndex &index)
{
    if (!index.isValid()) {
        expandAll();
        return;
    }
    expandRecursively(index);
}

void VogTreeView::CollapseAll(const QModelIndex &index)
{
    if (!index.isValid()) {
        collapseAll();
        return;
    }
    CollapseBelow(index);
}

// Closes the children before the item itself, so that opening it again shows them closed. An
// invalid index never gets here from CollapseAll.
void VogTreeView::CollapseBelow(const QModelIndex &index)
{
    QAbstractItemModel *tree = model();
    if (!tree)
        return;
    const int rows = tree->rowCount(index);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = tree->index(row, 0, index);
        if (tree->hasChildren(child))
            CollapseBelow(child);
    }
    collapse(index);
}

void VogTreeView::mousePressEvent(QMouseEvent *event)
{
    m_pressIndex = indexAt(event->pos());
    m_pressButton = event->button();
    QTreeView::mousePressEvent(event);
}

void VogTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // Kept as a persistent index: the base handling may change the model under it.
    const QPersistentModelIndex released = indexAt(event->pos());
    const bool clicked = released.isValid() && released == m_pressIndex && event->button() == m_pressButton;
    // Cleared before the base handling and the signal, so one press yields at most one click.
    m_pressIndex = QPersistentModelIndex();
    m_pressButton = Qt::NoButton;
    QTreeView::mouseReleaseEvent(event);
    // Checked again because the base handling may have removed the item.
    if (clicked && released.isValid())
        emit SignalClicked(released, int(event->button()));
}

QHeaderView *VogTreeView::BaseHeader() const { return header(); }

} // namespace VogGUI
