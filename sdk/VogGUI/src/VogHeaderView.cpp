/*
 * A header whose sections can show a check box that ticks or clears a whole column or row. The
 * model's header data decides which sections have a box and also holds its state, so nothing is
 * cached here. A click toggles the state, SetCheckState copies it to the items, and painting reads
 * it back. The header also listens to its model in order to untick the boxes once no rows remain.
 */
#include "VogGUI/VogHeaderView.h"

#include "VogGUI/struTreeViewData.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

namespace VogGUI {

VogHeaderView::VogHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    // Narrow columns (a check box's) keep the width their header data gives them.
    setMinimumSectionSize(16);
    connect(this, &QHeaderView::sectionClicked, this, &VogHeaderView::OnSectionClicked);
}

void VogHeaderView::setModel(QAbstractItemModel *model)
{
    // Only the current model may trigger OnRowsGone. Without this step a replaced model that lives
    // on would still call it, and setting the same model twice would double the connections.
    if (QAbstractItemModel *old = this->model()) {
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &VogHeaderView::OnRowsGone);
        disconnect(old, &QAbstractItemModel::modelReset, this, &VogHeaderView::OnRowsGone);
    }
    QHeaderView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, &VogHeaderView::OnRowsGone);
        connect(model, &QAbstractItemModel::modelReset, this, &VogHeaderView::OnRowsGone);
    }
}

// Both parts are needed: the role marks the section, and a check state must already be stored. A
// model therefore has to set an initial state before the box appears or reacts to clicks.
bool VogHeaderView::IsCheckBoxSection(int section) const
{
    const QAbstractItemModel *table = model();
    return table && table->headerData(section, orientation(), struTreeViewData::HeaderCheckBoxRole).toBool()
        && table->headerData(section, orientation(), Qt::CheckStateRole).isValid();
}

Qt::CheckState VogHeaderView::CheckState(int section) const
{
    // A section without a stored state reads as 0, which is Unchecked.
    const QAbstractItemModel *table = model();
    return table ? Qt::CheckState(table->headerData(section, orientation(), Qt::CheckStateRole).toInt())
                 : Qt::Unchecked;
}

void VogHeaderView::SetCheckState(int section, Qt::CheckState state)
{
    QAbstractItemModel *table = model();
    if (!table || !IsCheckBoxSection(section))
        return;
    table->setHeaderData(section, orientation(), state, Qt::CheckStateRole);
    const int count = orientation() == Qt::Horizontal ? table->rowCount() : table->columnCount();
    for (int k = 0; k < count; ++k) {
        const QModelIndex item = orientation() == Qt::Horizontal ? table->index(k, section) : table->index(section, k);
        // Items the user could not tick by hand keep their state. Only top-level items are
        // visited.
        if (item.flags() & Qt::ItemIsUserCheckable)
            table->setData(item, state, Qt::CheckStateRole);
    }
    viewport()->update();
    emit SignalCheckStateChanged(state);
}

void VogHeaderView::OnSectionClicked(int section)
{
    // Anything other than Checked becomes Checked, so a partially checked box ticks everything on
    // the first click.
    if (IsCheckBoxSection(section))
        SetCheckState(section, CheckState(section) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void VogHeaderView::OnRowsGone()
{
    QAbstractItemModel *table = model();
    // Removing some of the rows leaves the boxes alone; only an empty model resets them. The reset
    // writes header data directly, so SignalCheckStateChanged is not emitted.
    if (!table || table->rowCount() > 0)
        return;
    for (int section = 0; section < count(); ++section) {
        if (IsCheckBoxSection(section) && CheckState(section) != Qt::Unchecked)
            table->setHeaderData(section, orientation(), Qt::Unchecked, Qt::CheckStateRole);
    }
}

void VogHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!IsCheckBoxSection(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section's panel without its title, and the box centred in it.
    QStyleOptionHeader header;
    initStyleOption(&header);
    header.rect = rect;
    header.section = logicalIndex;
    header.text.clear();
    style()->drawControl(QStyle::CE_Header, &header, painter, this);

    QStyleOptionButton box;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    // Only the indicator's size is taken from the style; the position is worked out here. A 16 by
    // 16 indicator in a section 30 wide and 24 high at the origin lands at (7, 4).
    box.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, indicator.size(), rect);
    box.state = QStyle::State_Enabled;
    const Qt::CheckState state = CheckState(logicalIndex);
    box.state |= state == Qt::Checked   ? QStyle::State_On
        : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                        : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

} // namespace VogGUI
