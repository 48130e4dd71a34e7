#pragma once

#include "CircleDisplay/ItemWidget.h"
#include "CommonModule/CircleDisplayConfig.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QTableWidget;

// One tab of the plan bar: the tiles of every task or every plan in a grid of five columns, the
// newest first.
class ItemsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 5;

    explicit ItemsWidget(QWidget *parent = nullptr);
    ~ItemsWidget() override;

    void SetPlanItems(const QMap<QString, CircleDisplayPlanInfo_t> &plans);
    void SetTaskItems(const QMap<QString, CircleDisplayTaskInfo_t> &tasks);
    // Places the tiles: n / 5 + 1 rows, newest createTime first, equal times in ascending id order.
    void LayoutItems();
    void ClearItems();
    // Ids not in the list are ignored.
    void ResetItem(const QString &id);
    void SetItemState(const QString &id, int state);

    QTableWidget *Table() const { return m_pTable; }
    // The tile of that id, or null.
    ItemWidget *Item(const QString &id) const;
    // The tile in that cell, or null.
    ItemWidget *ItemAt(int row, int column) const;
    // The tile's state (ItemWidget::State), -1 for an id not in the list.
    int ItemState(const QString &id) const;
    int Count() const { return m_rows.size(); }

signals:
    void sgnPlanCtrlBtnclicked(const QString &itemID, const QString &command);
    void sgnMouseClickItem(ItemWidget *item);

private slots:
    // A tile's command, passed on as the list's signal.
    void OnTileCommand(const QString &itemID, const QString &command);

private:
    void AddItem(const ItemInfo_t &info);
    // The tiles of these records (no tiles yet), now or once the tile command being handled is over.
    void SetItems(const QList<ItemInfo_t> &records);
    void Rebuild(const QList<ItemInfo_t> &records);

    QTableWidget *m_pTable = nullptr;
    QMap<QString, ItemInfo_t> m_rows;
    // A tile's command may wait for a confirmation, whose event loop may bring a new
    // configuration: the tile is still on the stack, so the new tiles wait until its command has
    // been handled. States set meanwhile belong to the new tiles too.
    int m_tileCommandDepth = 0;
    bool m_rebuildPending = false;
    QList<ItemInfo_t> m_pendingRecords;
    QMap<QString, int> m_pendingStates;
};
