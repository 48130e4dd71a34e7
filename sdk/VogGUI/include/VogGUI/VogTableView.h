#pragma once

#include "VogGUI/VogBaseView.h"
#include "VogGUI/struTreeViewData.h"

#include <QPersistentModelIndex>
#include <QTableView>

namespace VogGUI {

class VogBaseViewItemDelegate;
class VogHeaderView;

// The kit's table view. Its delegate draws the picture buttons of the cells (struTreeViewData's
// roles) and the view reports a click on one: pressed and released on the same button with the
// left mouse button. A header section marked with HeaderSortRole sorts the table when clicked,
// or, with a check state, is the header check box of its column (VogHeaderView). A width given
// as header data of HeaderWidthRole sizes its column.
class VogTableView : public QTableView, public VogBaseView
{
    Q_OBJECT
public:
    explicit VogTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    VogHeaderView *HeaderView() const { return m_header; }

signals:
    // A cell was clicked (after a check box in it has turned).
    void SignalClicked(const QModelIndex &index);
    void SignalPixmapClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QHeaderView *BaseHeader() const override;

private slots:
    void OnHeaderSectionClicked(int section);
    void ApplyHeaderWidths();

private:
    VogBaseViewItemDelegate *DelegateOf(const QModelIndex &index) const;
    // The picture button under the point (viewport coordinates): its role, or 0, and its cell.
    int ButtonAt(const QPoint &point, QModelIndex *cell) const;
    void SetHover(const QModelIndex &cell, int role);

    // The header's sort indicator as it was when the header was pressed: the header may turn it
    // by itself before it reports the click.
    struct SortIndicator
    {
        bool shown = false;
        int section = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    SortIndicator m_indicatorAtPress;
    VogHeaderView *m_header;
    QPersistentModelIndex m_hoverIndex;
    QPersistentModelIndex m_pressIndex;
    int m_pressRole = 0;
};

} // namespace VogGUI
