#pragma once

#include <QTreeWidget>

class QMimeData;

// The TV-wall tree's widget: a tree from which a wall is dragged as the text format
// "TVWallTree-DragDrop" (name, the low 32 bits of its decoder's id, the wall id; one per line).
class QTreeWidgetEx : public QTreeWidget
{
    Q_OBJECT
public:
    static const char *const kMimeType;

    explicit QTreeWidgetEx(QWidget *parent = nullptr);

    // The drag text of an item: its text without line feeds, then its two numbers (roles 256 and
    // 257 as unsigned 32-bit values, 0 without them).
    static QString DragText(const QTreeWidgetItem *item);
    // The drag data of an item (owned by the caller).
    static QMimeData *DragData(const QTreeWidgetItem *item);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};
