/*
 * Builds and adjusts the parts that the download tables have in common. SetupHeader stores titles
 * and widths in the model's header data, and FitTitles later reads the same width role back
 * through the view, so it has an effect only after SetupHeader and once the view has its model.
 * Checked rows are found by CheckedRows and can be handed straight to RemoveRows. The class keeps
 * no state of its own; everything lives in the model and view passed in.
 */
#include "DownCenter/DownloadTable.h"

#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogTableView.h"

#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>

QStandardItem *DownloadTable::Centred(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    item->setEditable(false);
    return item;
}

QStandardItem *DownloadTable::NameCell(const QString &name)
{
    QStandardItem *item = Centred(name);
    item->setToolTip(name);
    return item;
}

QStandardItem *DownloadTable::CheckItem()
{
    QStandardItem *item = Centred();
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void DownloadTable::SetupHeader(QStandardItemModel *model, const QStringList &titles, const QVector<int> &widths)
{
    // The shorter of titles and model columns ends the loop, so surplus titles are dropped. A
    // column without an entry in widths gets no width role; FitTitles reads that as 0 and leaves
    // it alone.
    for (int column = 0; column < titles.size() && column < model->columnCount(); ++column) {
        model->setHeaderData(column, Qt::Horizontal, column == 0 ? QString() : titles[column], Qt::EditRole);
        model->setHeaderData(column, Qt::Horizontal, int(Qt::AlignHCenter | Qt::AlignVCenter), Qt::TextAlignmentRole);
        if (column < widths.size())
            model->setHeaderData(column, Qt::Horizontal, widths[column], VogGUI::struTreeViewData::HeaderWidthRole);
    }
    model->setHeaderData(0, Qt::Horizontal, 1, VogGUI::struTreeViewData::HeaderCheckBoxRole);
    model->setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
}

void DownloadTable::FitTitles(VogGUI::VogTableView *view)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    QHeaderView *header = view->horizontalHeader();
    header->ensurePolished();
    for (int column = 0; column < model->columnCount(); ++column) {
        const int width = model->headerData(column, Qt::Horizontal, VogGUI::struTreeViewData::HeaderWidthRole).toInt();
        // The size hint depends on the view's font and style, which is why the header is polished
        // first. A width of 80 with a hint of 95 becomes 95; a hint of 60 changes nothing.
        const int needed = header->sectionSizeHint(column);
        if (width > 0 && needed > width)
            model->setHeaderData(column, Qt::Horizontal, needed, VogGUI::struTreeViewData::HeaderWidthRole);
    }
}

void DownloadTable::SetupView(VogGUI::VogTableView *view)
{
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    // One line per cell, cut in its middle, so that a long name keeps its times and extension in
    // view.
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideMiddle);
    view->verticalHeader()->hide();
}

QString DownloadTable::SkinPicture(const QString &name)
{
    return QStringLiteral("./Skin/%1/%2").arg(VogGUI::GetSkinVersion(), name);
}

VogGUI::IconSet DownloadTable::SkinIcons(const QString &normal, const QString &hovered)
{
    const QPixmap normalPicture(SkinPicture(normal));
    const QPixmap hoveredPicture(SkinPicture(hovered));
    return { { 0, normalPicture }, { 1, hoveredPicture }, { 2, hoveredPicture }, { 3, normalPicture },
        { VogGUI::struTreeViewData::kIconSizeKey, QSize(20, 20) } };
}

void DownloadTable::SetProductTitle(
    QStandardItemModel *model, int column, const QString &translated, const QString &name)
{
    if (!translated.contains(QLatin1String("%1")))
        return;
    QString title = translated;
    model->setHeaderData(column, Qt::Horizontal, title.replace(QLatin1String("%1"), name), Qt::EditRole);
}

QList<int> DownloadTable::CheckedRows(const QStandardItemModel *model)
{
    QList<int> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        // A row without an item in column 0 counts as unchecked.
        const QStandardItem *check = model->item(row, 0);
        if (check && check->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

void DownloadTable::RemoveRows(QStandardItemModel *model, const QList<int> &rows)
{
    // Each removal moves the later rows up by one, so k is taken off: for rows 1, 3 and 4 the
    // calls remove 1, 2 and 2. Descending or repeated rows would hit the wrong lines.
    for (int k = 0; k < rows.size(); ++k)
        model->removeRow(rows[k] - k);
}
