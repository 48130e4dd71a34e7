#pragma once

#include <QMap>
#include <QMetaType>
#include <QPixmap>
#include <QVariant>

namespace VogGUI {

// The pictures of one picture button of a view cell: piece 0 normal, 1 under the mouse, 2 pressed,
// 3 disabled. A missing piece shows the normal one.
using PixmapPieces = QMap<int, QPixmap>;
// The same as an icon set: keys 0-3 the pieces (a QPixmap, or the path of a picture file, SVG
// drawn sharp at any size) and key kIconSizeKey the size the button is drawn at (a QSize; the
// normal picture's own size when absent).
using IconSet = QMap<int, QVariant>;

// Item-data roles the kit's views and their delegate read.
struct struTreeViewData
{
    enum VogItemDataRole
    {
        // Horizontal header data: the column's width in pixels.
        HeaderWidthRole = 366,
        // A horizontal header section whose value is true under this role sorts its view by that
        // column when clicked (each further click turns the order), also while the view's own
        // sorting is off. A section that also holds a Qt::CheckStateRole value is a header check
        // box instead: a click checks or unchecks the column's items (VogHeaderView).
        HeaderSortRole = 367,
        HeaderCheckBoxRole = HeaderSortRole,
        // Where the group of picture buttons lies in its cell (Qt::Alignment; centred when absent).
        PixmapAlignmentRole = 426,
        // Up to four picture buttons of a cell (PixmapPieces each), drawn left to right in this
        // order, 4 pixels apart; a click on one is reported by its role.
        PixmapButton1Role = 436,
        PixmapButton2Role = 437,
        PixmapButton3Role = 438,
        PixmapButton4Role = 439,
        // The tool tip of each picture button: its button role + 30.
        PixmapButton1ToolTipRole = 466,
        PixmapButton2ToolTipRole = 467,
        PixmapButton3ToolTipRole = 468,
        PixmapButton4ToolTipRole = 469,
        // A progress cell (VogTableViewItemDelegateSvg's subclasses draw it): present marks the
        // cell, the value role holds the percentage.
        ProgressBarRole = 757,
        ProgressValueRole = 758
    };

    static constexpr int kToolTipRoleOffset = PixmapButton1ToolTipRole - PixmapButton1Role;
    static constexpr int kIconSizeKey = 4;
    static constexpr int kPixmapButtonSpacing = 4;
};

} // namespace VogGUI

Q_DECLARE_METATYPE(VogGUI::struTreeViewData::VogItemDataRole)
