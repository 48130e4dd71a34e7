#include "DownCenter/DownloadTable.h"

#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>

#include <numeric>

namespace {

// Fits a table's columns in its width at every change of it (DownloadTable::KeepColumnsInView).
class ColumnsInView : public QObject
{
public:
    ColumnsInView(VogGUI::VogTableView *view, const QVector<int> &widths, const QList<int> &yielding)
        : QObject(view)
        , m_view(view)
        , m_widths(widths)
        , m_yielding(yielding)
    {
        view->installEventFilter(this);
        Fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            Fit();
        return false;
    }

private:
    void Fit()
    {
        QAbstractItemModel *model = m_view->model();
        if (!model)
            return;
        const QHeaderView *header = m_view->horizontalHeader();
        const int room = m_view->width() - 2 * m_view->frameWidth() - m_view->verticalScrollBar()->sizeHint().width();
        QVector<int> widths = m_widths;
        int excess = std::accumulate(widths.cbegin(), widths.cend(), 0) - room;
        QList<int> open = m_yielding;
        while (excess > 0 && !open.isEmpty()) {
            const int share = qMax(1, excess / int(open.size()));
            for (auto it = open.begin(); it != open.end() && excess > 0;) {
                const int cut = qBound(0, qMin(share, excess), widths[*it] - header->sectionSizeHint(*it));
                widths[*it] -= cut;
                excess -= cut;
                it = cut < share ? open.erase(it) : it + 1;
            }
        }
        for (int column = 0; column < widths.size() && column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal, VogGUI::struTreeViewData::HeaderWidthRole).toInt()
                != widths[column])
                model->setHeaderData(column, Qt::Horizontal, widths[column], VogGUI::struTreeViewData::HeaderWidthRole);
        }
    }

    VogGUI::VogTableView *m_view;
    const QVector<int> m_widths;
    const QList<int> m_yielding;
};

} // namespace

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
        const int needed = header->sectionSizeHint(column);
        if (width > 0 && needed > width)
            model->setHeaderData(column, Qt::Horizontal, needed, VogGUI::struTreeViewData::HeaderWidthRole);
    }
}

void DownloadTable::KeepColumnsInView(VogGUI::VogTableView *view, const QList<int> &yielding)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    QVector<int> widths;
    for (int column = 0; column < model->columnCount(); ++column)
        widths << model->headerData(column, Qt::Horizontal, VogGUI::struTreeViewData::HeaderWidthRole).toInt();
    QList<int> columns;
    for (int column : yielding) {
        if (column >= 0 && column < widths.size())
            columns << column;
    }
    new ColumnsInView(view, widths, columns);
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
        const QStandardItem *check = model->item(row, 0);
        if (check && check->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

void DownloadTable::RemoveRows(QStandardItemModel *model, const QList<int> &rows)
{
    for (int k = 0; k < rows.size(); ++k)
        model->removeRow(rows[k] - k);
}
