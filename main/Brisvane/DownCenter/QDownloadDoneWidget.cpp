/*
 * Keeps a table of ended downloads, one row for each finish signal. Record and picture downloads
 * arrive in separate slots, which both hand their texts, size and start time to AddDoneRow. A row
 * is a plain copy with no link back to the task, so removing it touches nothing but the model.
 * After a change of rows the model's row count is emitted, and the owner shows it on its tab
 * button.
 */
#include "DownCenter/QDownloadDoneWidget.h"

#include "CommonModule/CCommonBasis.h"
#include "DownCenter/DownloadTable.h"
#include "DownCenter/DownloadUnits.h"
#include "DownCenter/EmptyListHint.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogPushButton.h"
#include "VogGUI/VogTableView.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

QDownloadDoneWidget::QDownloadDoneWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DownloadDoneWidget"));
    setWindowTitle(QStringLiteral("DownloadDoneWidget"));
    resize(627, 644);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_pBtnDelete = new VogGUI::VogPushButton(this);
    m_pBtnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_pBtnDelete->setText(tr("Delete"));
    m_pBtnFolder = new VogGUI::VogPushButton(this);
    m_pBtnFolder->setObjectName(QStringLiteral("btnFolder"));
    m_pBtnFolder->setText(tr("Open folder"));
    buttons->addWidget(m_pBtnDelete);
    buttons->addWidget(m_pBtnFolder);
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons);
    m_pTable = new VogGUI::VogTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableDownloadingList"));
    layout->addWidget(m_pTable);

    // InitTable creates the model that the slots work on, so it runs before anything can call
    // them.
    InitTable();
    connect(m_pBtnDelete, &QPushButton::clicked, this, &QDownloadDoneWidget::OnDelete);
    connect(m_pBtnFolder, &QPushButton::clicked, this, &QDownloadDoneWidget::OnOpenFolder);
}

QDownloadDoneWidget::~QDownloadDoneWidget() = default;

void QDownloadDoneWidget::InitTable()
{
    // Titles and widths are given in the order of the Column enum, nine of each. A new column
    // needs an entry in the enum, in both lists and in the row that AddDoneRow builds.
    m_pModel = new QStandardItemModel(0, ColCount, this);
    DownloadTable::SetupHeader(m_pModel,
        { QString(), tr("File name"), tr("Channel"), tr("Shop"), tr("Begin time"), tr("End time"), tr("File Size"),
            tr("Done time"), tr("Operate") },
        { 32, 180, 180, 180, 180, 180, 70, 150, 70 });
    m_pTable->setModel(m_pModel);
    DownloadTable::FitTitles(m_pTable);
    DownloadTable::SetupView(m_pTable);
    new EmptyListHint(m_pTable,
        tr("Nothing downloaded yet.\nFinished recordings and files are listed here; Open folder shows where they "
           "are saved."));
    connect(m_pTable, &VogGUI::VogTableView::SignalPixmapClicked, this, &QDownloadDoneWidget::OnPixmapItemClicked);
}

// Splits the seconds by division and remainder: 3723 gives 1 hour, then 123 / 60 = 2 minutes and 3
// seconds. The largest unit that is not zero decides the form, and smaller ones are kept even at
// zero: 75 becomes "1Minute15Seconds", 3600 becomes "1Hour0Minute0Seconds".
QString QDownloadDoneWidget::DoneTimeText(int d)
{
    const QString hour = tr("Hour");
    const QString minute = tr("Minute");
    const QString second = tr("Seconds");
    const int h = d / 3600;
    const int m = (d % 3600) / 60;
    const int s = d % 60;
    if (d >= 3600)
        return QString::number(h) + hour + QString::number(m) + minute + QString::number(s) + second;
    if (d >= 60)
        return QString::number(m) + minute + QString::number(s) + second;
    return QString::number(d) + second;
}

void QDownloadDoneWidget::AddDoneRow(const QString &fileName, const QString &channel, const QString &shop,
    const QString &begin, const QString &end, quint64 size, unsigned int startTime)
{
    // The end is taken as now, so the row has to be added as soon as the download ends. Both times
    // are widened to signed 64 bits, so a start later than the clock gives a negative number and
    // does not wrap round.
    const int elapsed = int(qint64(QDateTime::currentSecsSinceEpoch()) - qint64(startTime));
    QList<QStandardItem *> row;
    // The cells are added in the order of the Column enum, since the position in this list becomes
    // the column.
    row << DownloadTable::CheckItem() << DownloadTable::NameCell(fileName) << DownloadTable::NameCell(channel)
        << DownloadTable::NameCell(shop) << DownloadTable::Centred(begin) << DownloadTable::Centred(end);
    QStandardItem *sizeItem = DownloadTable::Centred(DownloadUnits::SizeText(size));
    // The text is rounded for reading; the exact byte count is kept beside it under UserRole.
    sizeItem->setData(QVariant::fromValue<quint64>(size), Qt::UserRole);
    row << sizeItem << DownloadTable::Centred(DoneTimeText(elapsed));
    QStandardItem *operate = DownloadTable::Centred();
    operate->setData(
        QVariant::fromValue(DownloadTable::SkinIcons(QStringLiteral("delete-n.svg"), QStringLiteral("delete-h.svg"))),
        VogGUI::struTreeViewData::PixmapButton1Role);
    operate->setData(tr("delete"), VogGUI::struTreeViewData::PixmapButton1ToolTipRole);
    operate->setData(int(Qt::AlignHCenter | Qt::AlignVCenter), VogGUI::struTreeViewData::PixmapAlignmentRole);
    row << operate;
    // Inserted at the top, which keeps the newest download first without sorting.
    m_pModel->insertRow(0, row);
}

void QDownloadDoneWidget::OnDownloadFinished(const DownloadInfo &info)
{
    AddDoneRow(info.fileName, info.channelName, info.shopName, QString::fromStdString(info.record.beginTime),
        QString::fromStdString(info.record.endTime), info.record.size, info.startTime);
    emit sgnDoneItemNumChanged(m_pModel->rowCount());
}

void QDownloadDoneWidget::OnPicDownloadFinished(const DownloadPicInfo &info)
{
    // A picture task carries no channel or shop, so both cells show dashes. The size is raised to
    // at least 0 before the cast, because -1 as an unsigned number would become an enormous size.
    const QString none = QStringLiteral("--");
    AddDoneRow(info.fileName, none, none, info.beginTime, info.endTime, quint64(qMax<qint64>(info.fileSize, 0)),
        info.startTime);
    emit sgnDoneItemNumChanged(m_pModel->rowCount());
}

void QDownloadDoneWidget::OnPixmapItemClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role)
{
    const int row = index.row();
    const int answer = VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"),
        tr("are you sure to delete selected file?"), VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    if (answer != VogGUI::VogMessageBox::Ok || role != VogGUI::struTreeViewData::PixmapButton1Role || !index.isValid()
        || index.column() != ColOperate)
        return;
    m_pModel->removeRow(row);
    emit sgnDoneItemNumChanged(m_pModel->rowCount());
}

void QDownloadDoneWidget::OnDelete()
{
    // The checked rows are collected before the question, so an empty choice ends with a short
    // notice and no dialog.
    const QList<int> rows = DownloadTable::CheckedRows(m_pModel);
    if (rows.isEmpty()) {
        CCommonBasis::Toast(tr("no record selected!"));
        return;
    }
    const int answer = VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"),
        tr("are you sure to delete selected files?"), VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    if (answer == VogGUI::VogMessageBox::Ok)
        DownloadTable::RemoveRows(m_pModel, rows);
    // Sent after "Cancel" too, when it only repeats the unchanged count.
    emit sgnDoneItemNumChanged(m_pModel->rowCount());
}

void QDownloadDoneWidget::OnOpenFolder()
{
    // The path is built from the process's current directory at the moment of the click, so it
    // follows any change of that directory.
    CCommonBasis::OpenFolder(QDir::currentPath() + QStringLiteral("/Download/"));
}

// Removes the rows without asking and reports 0 even if the table was already empty.
void QDownloadDoneWidget::Reset()
{
    m_pModel->removeRows(0, m_pModel->rowCount());
    emit sgnDoneItemNumChanged(0);
}

// The name is kept and also passed on for the title of the shop column.
void QDownloadDoneWidget::SetProductName(const QString &name)
{
    m_strProductName = name;
    DownloadTable::SetProductTitle(m_pModel, ColShop, tr("ProductName"), name);
}
