#pragma once

#include "VogGUI/struTreeViewData.h"

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QWidget>

class QAbstractProxyModel;
class Ui_DevAddTableview;

// The decoder table: a wide main table with every column but the operation column, and beside
// it a narrow table that shows only the operation column (its picture buttons), over one model
// with one selection and one vertical scroll position, so that the two read as one table whose
// buttons never scroll out of sight. A click into the empty space below the rows clears the
// selection, or with Ctrl or Shift held keeps the rows selected before.
class DevAddTableview : public QWidget
{
    Q_OBJECT
public:
    // The column of the picture buttons.
    static constexpr int kOperateColumn = 7;
    // Width of the operation table; the main table's columns share the rest.
    static constexpr int kOperateWidth = 150;

    explicit DevAddTableview(QWidget *parent = nullptr);
    ~DevAddTableview() override;

    // The proxy of the table; its source model must be a QStandardItemModel.
    void SetModel(QAbstractProxyModel *model);
    void SetColumnHidden(int column, bool hidden);
    // The text the main table shows in the middle of its rows' area while it has no row; set
    // after the model.
    void SetEmptyText(const QString &text);
    void SetSortIndicatorShown(bool shown);
    void SetSortIndicator(int column, Qt::SortOrder order);
    Qt::SortOrder SortIndicatorOrder() const;
    void SortByColumn(int column, Qt::SortOrder order);

signals:
    void SignalSectionClicked(int iCol);
    void SignalRowDoubleClicked(int iRow);
    void SignalOperateBtnClicked(QModelIndex miItem, VogGUI::struTreeViewData::VogItemDataRole enumItemRole);

protected slots:
    void OnRowDoubleClickedSelected(const QModelIndex &index);
    void OnCheckBoxStateChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void OnSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void OnSectionResized(int iLogicalIndex, int oldSize, int newSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnPressInViewport(const QPoint &position);
    void OnReleaseInViewport(QObject *viewport, const QPoint &position);
    void RestoreSavedRows();
    void ApplyColumnWidths();

    Ui_DevAddTableview *m_pUi;
    QAbstractProxyModel *m_pModel = nullptr;
    bool m_bCtrlPressed = false;
    bool m_bShiftPressed = false;
    bool m_bPressedOnEmpty = false;
    QList<QModelIndex> m_savedRows;
};
