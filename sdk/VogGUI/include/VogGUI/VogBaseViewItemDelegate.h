#pragma once

#include "VogGUI/struTreeViewData.h"

#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>
#include <QVector>

namespace VogGUI {

// The kit views' item delegate. It supplies tool tips (the item's own, else the text of a cell
// too narrow for it) and draws the picture buttons a cell carries in the roles of
// struTreeViewData; the view tells it which button is under the mouse and which is pressed.
class VogBaseViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct PixmapButton
    {
        int role = 0;
        QRect rect;
    };

    explicit VogBaseViewItemDelegate(QObject *parent = nullptr);

    // The cell's picture buttons in drawing order and where they lie in the cell's rectangle.
    static QVector<PixmapButton> PixmapButtons(const QModelIndex &index, const QRect &cell);
    // The role of the picture button at the point, or 0 when there is none.
    static int PixmapButtonAt(const QModelIndex &index, const QRect &cell, const QPoint &point);

    void SetHoveredButton(const QModelIndex &index, int role);
    void SetPressedButton(const QModelIndex &index, int role);
    int HoveredButton(const QModelIndex &index) const;
    int PressedButton(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    QPersistentModelIndex m_hoverIndex;
    int m_hoverRole = 0;
    QPersistentModelIndex m_pressIndex;
    int m_pressRole = 0;
};

} // namespace VogGUI
