/*
 * A table view whose cells can hold clickable pixmap buttons and whose columns take width and
 * sorting hints from the model's header data. ButtonAt turns a mouse position into a cell and a
 * button role; the view tracks the hovered and pressed button and passes them to the cell's
 * delegate for painting. A click is reported only if press and release hit the same button. Header
 * sorting compares each click with the sort indicator saved at the mouse press.
 */
#include "VogGUI/VogTableView.h"
#include "VogGUI/VogBaseViewItemDelegate.h"
#include "VogGUI/VogHeaderView.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace VogGUI {

VogTableView::VogTableView(QWidget *parent)
    : QTableView(parent)
    , m_header(new VogHeaderView(Qt::Horizontal, this))
{
    // Lets the role argument of SignalPixmapClicked travel through queued connections.
    qRegisterMetaType<VogGUI::struTreeViewData::VogItemDataRole>("VogGUI::struTreeViewData::VogItemDataRole");
    setHorizontalHeader(m_header);
    setItemDelegate(new VogBaseViewItemDelegate(this));
    // The buttons follow the mouse without a button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Columns may appear after setModel has run, and they need their settings too.
    connect(horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] {
        ApplyColumnSettings();
        ApplyHeaderWidths();
    });
    connect(this, &QAbstractItemView::clicked, this, &VogTableView::SignalClicked);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &VogTableView::OnHeaderSectionClicked);
    horizontalHeader()->viewport()->installEventFilter(this);
}

bool VogTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == horizontalHeader()->viewport()) {
        const QHeaderView *header = horizontalHeader();
        // The header flips its indicator before it emits sectionClicked, so the state the click
        // started from has to be saved here for OnHeaderSectionClicked.
        m_indicatorAtPress
            = { header->isSortIndicatorShown(), header->sortIndicatorSection(), header->sortIndicatorOrder() };
    }
    return QTableView::eventFilter(watched, event);
}

void VogTableView::setModel(QAbstractItemModel *model)
{
    // Hover and press refer to cells of the old model, so they are dropped while that model is
    // still set.
    SetHover(QModelIndex(), 0);
    m_pressIndex = QPersistentModelIndex();
    m_pressRole = 0;
    QAbstractItemModel *old = this->model();
    if (old)
        disconnect(old, &QAbstractItemModel::headerDataChanged, this, &VogTableView::ApplyHeaderWidths);
    QTableView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::headerDataChanged, this, &VogTableView::ApplyHeaderWidths);
    ApplyColumnSettings();
    ApplyHeaderWidths();
}

// Runs whenever header data changes, so a column with a width in the model returns to it even
// after the user has dragged it to another size.
void VogTableView::ApplyHeaderWidths()
{
    const QAbstractItemModel *table = model();
    if (!table)
        return;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QVariant width = table->headerData(column, Qt::Horizontal, struTreeViewData::HeaderWidthRole);
        // A missing, zero or negative width leaves the column as it is.
        if (width.isValid() && width.toInt() > 0 && horizontalHeader()->sectionSize(column) != width.toInt())
            horizontalHeader()->resizeSection(column, width.toInt());
    }
}

// Null if the cell uses another kind of delegate, so callers have to check. An invalid index asks
// for the view's default delegate.
VogBaseViewItemDelegate *VogTableView::DelegateOf(const QModelIndex &index) const
{
    return qobject_cast<VogBaseViewItemDelegate *>(index.isValid() ? itemDelegate(index) : itemDelegate());
}

// Gives 0 where there is no button to hit. The cell under the point is stored either way and may
// be invalid.
int VogTableView::ButtonAt(const QPoint &point, QModelIndex *cell) const
{
    const QModelIndex index = indexAt(point);
    if (cell)
        *cell = index;
    if (!index.isValid() || !DelegateOf(index))
        return 0;
    return VogBaseViewItemDelegate::PixmapButtonAt(index, visualRect(index), point);
}

// Role 0 clears the hover, whatever cell is passed. The previous cell is reset and repainted
// first, as it may have a different delegate that would otherwise keep its highlight.
void VogTableView::SetHover(const QModelIndex &cell, int role)
{
    if (m_hoverIndex.isValid()) {
        if (VogBaseViewItemDelegate *old = DelegateOf(m_hoverIndex)) {
            old->SetHoveredButton(QModelIndex(), 0);
            viewport()->update(visualRect(m_hoverIndex));
        }
    }
    // A persistent index follows its cell when rows are inserted or removed and turns invalid when
    // the cell itself goes.
    m_hoverIndex = role ? QPersistentModelIndex(cell) : QPersistentModelIndex();
    if (role) {
        if (VogBaseViewItemDelegate *delegate = DelegateOf(cell)) {
            delegate->SetHoveredButton(cell, role);
            viewport()->update(visualRect(cell));
        }
    }
}

void VogTableView::mouseMoveEvent(QMouseEvent *event)
{
    QModelIndex cell;
    const int role = ButtonAt(event->pos(), &cell);
    VogBaseViewItemDelegate *delegate = DelegateOf(cell);
    // Moving about within one button changes nothing, so no repaint is requested.
    if (!delegate || delegate->HoveredButton(cell) != role || QModelIndex(m_hoverIndex) != cell)
        SetHover(cell, role);
    QTableView::mouseMoveEvent(event);
}

void VogTableView::mousePressEvent(QMouseEvent *event)
{
    QModelIndex cell;
    const int role = event->button() == Qt::LeftButton ? ButtonAt(event->pos(), &cell) : 0;
    // A press beside the buttons or with another mouse button resets the pair, so a later release
    // cannot match an earlier press.
    m_pressIndex = role ? QPersistentModelIndex(cell) : QPersistentModelIndex();
    m_pressRole = role;
    if (role) {
        if (VogBaseViewItemDelegate *delegate = DelegateOf(cell)) {
            delegate->SetPressedButton(cell, role);
            viewport()->update(visualRect(cell));
        }
    }
    QTableView::mousePressEvent(event);
}

void VogTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QModelIndex cell;
    const int role = event->button() == Qt::LeftButton ? ButtonAt(event->pos(), &cell) : 0;
    // Cell and role must both match: pressing a button in row 2 and releasing over row 3, or over
    // another button of the same cell, gives no click.
    const QPersistentModelIndex clicked = role && role == m_pressRole && cell == m_pressIndex ? cell : QModelIndex();
    if (m_pressIndex.isValid()) {
        if (VogBaseViewItemDelegate *delegate = DelegateOf(m_pressIndex)) {
            delegate->SetPressedButton(QModelIndex(), 0);
            viewport()->update(visualRect(m_pressIndex));
        }
    }
    m_pressIndex = QPersistentModelIndex();
    // Copied because the member is reset before the base handler runs, which can emit signals of
    // its own.
    const int pressedRole = m_pressRole;
    m_pressRole = 0;
    QTableView::mouseReleaseEvent(event);
    // Comes last, when the press state is already cleared, so a slot may change the model. If a
    // slot called by the base handler removed the row, the persistent index is now invalid and
    // nothing is emitted.
    if (clicked.isValid())
        emit SignalPixmapClicked(clicked, struTreeViewData::VogItemDataRole(pressedRole));
}

bool VogTableView::viewportEvent(QEvent *event)
{
    // No mouse move arrives once the pointer has left, so the highlight has to be cleared here.
    if (event->type() == QEvent::Leave)
        SetHover(QModelIndex(), 0);
    return QTableView::viewportEvent(event);
}

QHeaderView *VogTableView::BaseHeader() const { return horizontalHeader(); }

void VogTableView::OnHeaderSectionClicked(int section)
{
    // With the view's own sorting on, the header sorts by itself.
    QAbstractItemModel *table = model();
    // Check box sections toggle instead of sorting, and other columns sort only if the model marks
    // them as sortable.
    if (!table || isSortingEnabled() || m_header->IsCheckBoxSection(section)
        || !table->headerData(section, Qt::Horizontal, struTreeViewData::HeaderSortRole).toBool())
        return;
    QHeaderView *header = horizontalHeader();
    const SortIndicator &before = m_indicatorAtPress;
    const bool again = before.shown && before.section == section;
    // Only a repeated click on an ascending column gives descending. Clicking column 2 three times
    // sorts ascending, descending, ascending; going on to column 3 starts at ascending again.
    const Qt::SortOrder order = again && before.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Replaces whatever the header's own flip has just set, so the arrow agrees with the order
    // passed to sort().
    header->setSortIndicator(section, order);
    header->setSortIndicatorShown(true);
    table->sort(section, order);
}

} // namespace VogGUI
