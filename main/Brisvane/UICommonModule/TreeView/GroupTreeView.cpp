/*
 * Runs drag and drop for a tree of organisation nodes. A left press stores the node under the
 * pointer, and the drag data, its picture, the check on entry and the reported source use that
 * stored node, not the selection. While a drag hovers, each move restarts two timers: one toggles
 * the node under the pointer, the other steps the vertical scroll bar near an edge. Leaving or
 * dropping stops both. A drop ends in a signal, so the rows stay where they are until a listener
 * acts.
 */
#include "UICommonModule/TreeView/GroupTreeView.h"

#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace KeltoComponent {

GroupTreeView::GroupTreeView(QWidget *parent)
    : VogGUI::VogTreeView(parent)
    , m_pScrollTimer(new QTimer(this))
    , m_pExpandTimer(new QTimer(this))
{
    SetColumnResizeToContents(0);
    setHeaderHidden(true);
    setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    // Scrolling during a drag is done by OnTimeoutScrollItem; Qt's own auto scroll would add its
    // steps to that.
    setAutoScroll(false);
    setTextElideMode(Qt::ElideNone);
    connect(m_pScrollTimer, &QTimer::timeout, this, &GroupTreeView::OnTimeoutScrollItem);
    connect(m_pExpandTimer, &QTimer::timeout, this, &GroupTreeView::OnTimeoutExpandItem);
}

GroupTreeView::~GroupTreeView() { StopTimers(); }

void GroupTreeView::SetDelayUpdate(bool bEnable)
{
    if (bEnable)
        scheduleDelayedItemsLayout();
    else
        executeDelayedItemsLayout();
}

void GroupTreeView::StopTimers()
{
    m_pScrollTimer->stop();
    m_pExpandTimer->stop();
}

void GroupTreeView::mousePressEvent(QMouseEvent *event)
{
    // Cleared for every button, so a right press cannot start a drag of the node kept from an
    // earlier left press.
    m_bArmed = false;
    if (event->button() == Qt::LeftButton && dragEnabled()) {
        m_bArmed = true;
        m_pressIndex = indexAt(event->pos());
    }
    VogGUI::VogTreeView::mousePressEvent(event);
}

QDrag *GroupTreeView::CreateDrag()
{
    if (!model() || !m_pressIndex.isValid())
        return nullptr;
    // Only the pressed node travels, whatever else is selected.
    QMimeData *data = model()->mimeData({ m_pressIndex });
    if (!data)
        return nullptr;

    const QString name = m_pressIndex.data(Qt::DisplayRole).toString();
    // 16 pixels of icon and a gap of 2 come before the text: a name 60 pixels wide gives a 78 x 16
    // picture with the text starting at x = 18.
    QPixmap picture(fontMetrics().horizontalAdvance(name) + 18, 16);
    picture.fill(Qt::transparent);
    {
        // The painter has a block of its own so that it has let go of the pixmap before the drag
        // takes it.
        QPainter painter(&picture);
        const QIcon icon = qvariant_cast<QIcon>(m_pressIndex.data(Qt::DecorationRole));
        painter.drawPixmap(0, 0, icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
        painter.setFont(font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(18, 14), name);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(8, 8));
    return drag;
}

void GroupTreeView::startDrag(Qt::DropActions)
{
    if (!m_bArmed)
        return;
    // Nothing leaves the tree whatever the target does with the move.
    if (QDrag *drag = CreateDrag())
        drag->exec(Qt::MoveAction);
}

const char *GroupTreeView::MimeType() const { return KeltoModel::GroupTreeModel::kMimeType; }

bool GroupTreeView::IsMovable(const QModelIndex &index) const
{
    const int kind = index.data(KeltoModel::TREE_ROLE_KIND).toInt();
    const qint64 id = index.data(KeltoModel::TREE_ROLE_ID).toLongLong();
    switch (kind) {
    case KeltoModel::TREE_NODE_GROUP:
        return id != KeltoModel::kTreeRootId;
    case KeltoModel::TREE_NODE_DEVICE:
        return true;
    case KeltoModel::TREE_NODE_EMAP: {
        KeltoLogic::EmapInfo_t info;
        return m_pOrganization && m_pOrganization->GetEmap(id, info) == 0 && info.iParentId == -1;
    }
    default:
        return false;
    }
}

void GroupTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only this view's own drags: other widgets' nodes are not moved here.
    if (event->source() == this && event->mimeData()
        && event->mimeData()->hasFormat(QLatin1String(MimeType()))
        && IsMovable(m_pressIndex))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GroupTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    // Both timers start afresh on each move, so a node toggles only after the pointer has rested
    // on it for a full second.
    StopTimers();
    const QModelIndex under = indexAt(event->pos());
    // OnTimeoutExpandItem reads its node from currentIndex(), so the hovered node has to become
    // the current one here.
    setCurrentIndex(under);
    if (under.isValid())
        m_pExpandTimer->start(kExpandMs);

    const QPoint at = event->pos();
    const QRect area = rect();
    // With a height of 300, y from 0 to 9 scrolls up and from 290 to 299 down; a visible
    // horizontal bar 15 high widens the lower zone to start at 275.
    if (at.y() - area.top() < kScrollMargin) {
        m_nScrollDirection = 0;
        m_pScrollTimer->start(kScrollMs);
    } else {
        const QScrollBar *bar = horizontalScrollBar();
        const int margin = bar && bar->isVisible() ? bar->height() + kScrollMargin : kScrollMargin;
        if (area.bottom() - at.y() < margin) {
            m_nScrollDirection = 1;
            m_pScrollTimer->start(kScrollMs);
        }
    }
    event->accept();
}

void GroupTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    StopTimers();
    VogGUI::VogTreeView::dragLeaveEvent(event);
}

void GroupTreeView::dropEvent(QDropEvent *event)
{
    StopTimers();
    // Over empty space the index is invalid and is reported like that; the listener has to handle
    // it.
    m_dropIndex = indexAt(event->pos());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit SignalDragDropItem(m_pressIndex, m_dropIndex);
}

void GroupTreeView::OnTimeoutScrollItem()
{
    QScrollBar *bar = verticalScrollBar();
    if (bar && bar->isVisible())
        bar->triggerAction(m_nScrollDirection == 0 ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
}

void GroupTreeView::OnTimeoutExpandItem()
{
    // A pointer resting on a node opens it, then toggles it every second.
    m_pExpandTimer->stop();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    setExpanded(current, !isExpanded(current));
    m_pExpandTimer->start(kExpandMs);
}

} // namespace KeltoComponent
