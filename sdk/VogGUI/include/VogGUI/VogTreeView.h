#pragma once

#include "VogGUI/VogBaseView.h"

#include <QPersistentModelIndex>
#include <QTreeView>

namespace VogGUI {

// The kit's tree view. Style sheets select it as "VogGUI--VogTreeView".
class VogTreeView : public QTreeView, public VogBaseView
{
    Q_OBJECT
public:
    explicit VogTreeView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // Opens (closes) the node and every node below it; an invalid index stands for the whole tree.
    void ExpandAll(const QModelIndex &index);
    void CollapseAll(const QModelIndex &index);

signals:
    // A node was clicked: pressed and released over the same node with the same mouse button
    // (a Qt::MouseButton value).
    void SignalClicked(const QModelIndex &index, int mouseButton);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QHeaderView *BaseHeader() const override;

private:
    void CollapseBelow(const QModelIndex &index);

    QPersistentModelIndex m_pressIndex;
    Qt::MouseButton m_pressButton = Qt::NoButton;
};

} // namespace VogGUI
