/*
 * Turns a map of plans or tasks into a grid of tiles and passes a tile's command on as the list's
 * own signal. Both setters build plain records and hand them to SetItems, which rebuilds at once
 * or, while a tile's command is being handled, parks them until OnTileCommand is done. m_rows
 * holds the tiles by id; the table holds just the cells around them. A rebuild clears, adds and
 * then lays out, in that order, because LayoutItems places what it finds in m_rows.
 */
#include "CircleDisplay/ItemsWidget.h"

#include "CircleDisplay/NoFocusDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <utility>

ItemsWidget::ItemsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemsWidget"));
    setAttribute(Qt::WA_StyledBackground);
    // The leading dot limits the rule to plain QWidget objects, such as the cells LayoutItems
    // makes; subclasses like the tiles do not match it.
    setStyleSheet(QStringLiteral(".QWidget{background:#efefef}"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 0, 0);

    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName(QStringLiteral("tableWidget"));
    m_pTable->setFrameShape(QFrame::NoFrame);
    m_pTable->setFrameShadow(QFrame::Plain);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setTabKeyNavigation(false);
    m_pTable->setDragEnabled(false);
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setTextElideMode(Qt::ElideNone);
    m_pTable->setShowGrid(false);
    m_pTable->setCornerButtonEnabled(false);
    m_pTable->setColumnCount(kColumns);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setMinimumSectionSize(30);
    m_pTable->horizontalHeader()->setDefaultSectionSize(30);
    m_pTable->verticalHeader()->setMinimumSectionSize(45);
    m_pTable->verticalHeader()->setDefaultSectionSize(45);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->setItemDelegate(new NoFocusDelegate(m_pTable));
    m_pTable->setStyleSheet(QStringLiteral("QTableWidget{background-color:#efefef;border:5px solid #efefef;}"
                                           "QTableWidget::item{border:5px solid #efefef;}"));
    m_pTable->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar{background-color:rgb(218,222,223); width:10px;}"
                       "QScrollBar::handle{background-color:rgb(180, 180, 180); border:2px solid transparent; "
                       "border-radius:5px;}"
                       "QScrollBar::handle:hover{background-color:rgb(139, 139, 139);}"
                       "QScrollBar::sub-line{background:transparent;}QScrollBar::add-line{background:transparent;}"));
    layout->addWidget(m_pTable);
    setMinimumSize(800, 100);
}

ItemsWidget::~ItemsWidget() = default;

void ItemsWidget::AddItem(const ItemInfo_t &record)
{
    ItemInfo_t info = record;
    info.widget = new ItemWidget(this);
    // Hidden explicitly, so that the tile does not appear together with its parent before
    // LayoutItems has put it in a cell.
    info.widget->hide();
    connect(info.widget, &ItemWidget::sgnPlanCtrlBtnclicked, this, &ItemsWidget::OnTileCommand);
    info.widget->SetItemInfo(info);
    m_rows.insert(info.id, info);
}

void ItemsWidget::SetPlanItems(const QMap<QString, CircleDisplayPlanInfo_t> &plans)
{
    QList<ItemInfo_t> records;
    for (const CircleDisplayPlanInfo_t &plan : plans)
        records.append(ItemInfo_t { plan.id, plan.kind, plan.name, plan.createTime, nullptr });
    SetItems(records);
}

void ItemsWidget::SetTaskItems(const QMap<QString, CircleDisplayTaskInfo_t> &tasks)
{
    QList<ItemInfo_t> records;
    for (const CircleDisplayTaskInfo_t &task : tasks)
        records.append(ItemInfo_t { task.id, QStringLiteral("task"), task.name, task.createTime, nullptr });
    SetItems(records);
}

void ItemsWidget::SetItems(const QList<ItemInfo_t> &records)
{
    // A later set replaces a parked one, and the parked states go with it because they were meant
    // for the replaced records.
    if (m_tileCommandDepth > 0) {
        m_rebuildPending = true;
        m_pendingRecords = records;
        m_pendingStates.clear();
        return;
    }
    Rebuild(records);
}

void ItemsWidget::Rebuild(const QList<ItemInfo_t> &records)
{
    ClearItems();
    for (const ItemInfo_t &record : records)
        AddItem(record);
    LayoutItems();
}

void ItemsWidget::OnTileCommand(const QString &itemID, const QString &command)
{
    // Copies: the texts belong to the tile.
    const QString id = itemID;
    const QString what = command;
    // A receiver may delete this list during the emit; the members, the depth counter included,
    // may be touched afterwards only if it still exists.
    const QPointer<ItemsWidget> self(this);
    ++m_tileCommandDepth;
    emit sgnPlanCtrlBtnclicked(id, what);
    if (!self)
        return;
    // Commands can nest: with two in progress the depth is 2, the inner one lowers it to 1 and
    // returns, and the outer one reaches 0 and rebuilds.
    if (--m_tileCommandDepth > 0 || !m_rebuildPending)
        return;
    // Lowered before the rebuild: left up, it would make the SetItemState calls below park their
    // states again and the next command rebuild once more.
    m_rebuildPending = false;
    const QList<ItemInfo_t> records = std::exchange(m_pendingRecords, {});
    const QMap<QString, int> states = std::exchange(m_pendingStates, {});
    Rebuild(records);
    for (auto state = states.constBegin(); state != states.constEnd(); ++state)
        SetItemState(state.key(), state.value());
}

void ItemsWidget::LayoutItems()
{
    // The tiles leave their cells before the cells go, so a layout can be made again.
    for (const ItemInfo_t &info : qAsConst(m_rows)) {
        info.widget->hide();
        info.widget->setParent(this);
    }
    // Removing a row deletes its cell widget with its children, so a tile still inside would be
    // destroyed while m_rows keeps its pointer.
    m_pTable->setRowCount(0);

    // Newest first; the ids' ascending order decides ties, and every time not above 0 counts as
    // the same.
    QList<ItemInfo_t> order = m_rows.values();
    std::stable_sort(order.begin(), order.end(), [](const ItemInfo_t &a, const ItemInfo_t &b) {
        // Times 0, 30 and -5 for ids a, b and c give b, a, c: 30 comes first, the other two both
        // count as 0.
        return std::max<qint64>(a.createTime, 0) > std::max<qint64>(b.createTime, 0);
    });
    // Seven tiles take 7 / 5 + 1 = 2 rows; five also take 2, the second one empty, and an empty
    // list keeps one row.
    m_pTable->setRowCount(order.size() / kColumns + 1);
    for (int j = 0; j < order.size(); ++j) {
        auto *cell = new QWidget();
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(order.at(j).widget, 0, Qt::AlignLeft | Qt::AlignVCenter);
        order.at(j).widget->show();
        m_pTable->setCellWidget(j / kColumns, j % kColumns, cell);
    }
}

void ItemsWidget::ClearItems()
{
    // A tile may be what started the update (a click that waited for a confirmation): it goes
    // once its own call is over.
    for (const ItemInfo_t &info : qAsConst(m_rows)) {
        // Cuts the tile off from the list, so that it can send no further command through it while
        // it waits for its deletion.
        info.widget->disconnect(this);
        info.widget->hide();
        info.widget->setParent(this);
        info.widget->deleteLater();
    }
    m_rows.clear();
    while (m_pTable->rowCount() > 0)
        m_pTable->removeRow(m_pTable->rowCount() - 1);
}

ItemWidget *ItemsWidget::Item(const QString &id) const
{
    const auto found = m_rows.constFind(id);
    return found == m_rows.constEnd() ? nullptr : found->widget;
}

ItemWidget *ItemsWidget::ItemAt(int row, int column) const
{
    const QWidget *cell = m_pTable->cellWidget(row, column);
    return cell ? cell->findChild<ItemWidget *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int ItemsWidget::ItemState(const QString &id) const
{
    const ItemWidget *item = Item(id);
    return item ? item->State() : -1;
}

void ItemsWidget::ResetItem(const QString &id)
{
    // A new tile starts idle, as a reset leaves it.
    m_pendingStates.remove(id);
    if (ItemWidget *item = Item(id))
        item->ResetItem();
}

void ItemsWidget::SetItemState(const QString &id, int state)
{
    // The old tile stays until the rebuild, so the state goes to both: kept here for the new tile,
    // applied below to the old one.
    if (m_rebuildPending)
        m_pendingStates.insert(id, state);
    if (ItemWidget *item = Item(id))
        item->SetItemState(state);
}
