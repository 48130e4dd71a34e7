#pragma once

#include "VogGUI/struTreeViewData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QStandardItem;
class QStandardItemModel;

namespace VogGUI {
class VogTableView;
}

// What the download tables share: centred cells, the header with its titles, widths and the
// check box of column 0, the kit view's settings, the skin's icon sets and the checked rows.
class DownloadTable
{
public:
    static QStandardItem *Centred(const QString &text = QString());
    // A centred name (file, channel, shop); its tool tip holds the whole name, which a narrow
    // column cuts.
    static QStandardItem *NameCell(const QString &name);
    // Column 0 of a row: an unchecked check box.
    static QStandardItem *CheckItem();
    // Titles as edit data (column 0 gets none), centred, widths in pixels for the kit.
    static void SetupHeader(QStandardItemModel *model, const QStringList &titles, const QVector<int> &widths);
    // After the model is set: a title wider than its column in the view's font and style widens
    // the column to it; the others keep their widths.
    static void FitTitles(VogGUI::VogTableView *view);
    // Fixed sections, whole rows, no editing, no keyboard focus; a text too long for its column
    // keeps its beginning and its end (a file's time and extension) around the dots.
    static void SetupView(VogGUI::VogTableView *view);
    // An icon set of the skin: the normal picture for looks 0 and 3, the hovered one for 1 and 2,
    // 20 x 20 pixels.
    static VogGUI::IconSet SkinIcons(const QString &normal, const QString &hovered);
    // "./Skin/<skin>/<name>".
    static QString SkinPicture(const QString &name);
    // The shop column's title for a product: the translation of "ProductName" with its "%1" put
    // as the name; without a translation that holds "%1" the column keeps its title.
    static void SetProductTitle(QStandardItemModel *model, int column, const QString &translated, const QString &name);
    // The rows whose column-0 box is checked, from the top.
    static QList<int> CheckedRows(const QStandardItemModel *model);
    // Removes the rows (ascending, as CheckedRows gives them).
    static void RemoveRows(QStandardItemModel *model, const QList<int> &rows);
};
