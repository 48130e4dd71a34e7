#pragma once

#include "VogGUI/VogBaseViewItemDelegate.h"

namespace VogGUI {

// The table delegate of the kit's list pages: picture buttons drawn from icon sets (SVG pictures
// sharp at the set's size) and, in a cell that has both, the cell's text beside its buttons, as a
// state cell shows an icon and a word. Pages derive from it to draw cells of their own.
class VogTableViewItemDelegateSvg : public VogBaseViewItemDelegate
{
    Q_OBJECT
public:
    explicit VogTableViewItemDelegateSvg(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace VogGUI
