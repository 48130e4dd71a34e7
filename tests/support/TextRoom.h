#pragma once

// Whether the texts of a window have the room they are drawn in: labels, buttons, check boxes,
// radio buttons, tab titles, the sections of table headers, the cells of lists, tables and trees
// in view and read-only text boxes that do not scroll, each measured in the font and
// style it is drawn with. A text is clipped when it is wider or taller than the place its widget
// gives it, or when that place is cut by the widget's parents or covered by a sibling drawn over
// it. A layout that cannot give its children their least sizes in its widget is reported too (the
// children are then squeezed or drawn only in part).

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QModelIndex;
class QSize;
class QWidget;

// One line per text without its room: "<object path>: \"<text>\" needs W x H, has W x H" and the
// like. Widgets (or any of their ancestors) whose object name is in elidedOnPurpose are left out:
// they elide their texts by design. Only widgets visible in root are looked at.
QStringList ClippedTexts(QWidget *root, const QStringList &elidedOnPurpose = QStringList());

// What the text of a cell needs, with its icon, as the view's delegate lays it out in the view's
// font and icon size: wrapped in the cell's width where the view wraps, else on one line.
QSize CellNeeds(const QAbstractItemView *view, const QModelIndex &index);
