/*
 * Shows one day's recordings of a channel as a checkable table and hands the chosen ones out as
 * download tasks. SetChannelInfo stores the channel data, then FillRecordList builds a row per
 * recording, with the byte size and the whole record kept in item data. The totals and TaskOfRow
 * read that data back, so the model is the only list of recordings here. Picking another day
 * empties the table and emits a query, whose answer comes in through FillRecordList. Closing hides
 * the dialog and clears the rows but keeps the channel data.
 */
#include "DownCenter/QAddFileDownload.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "DownCenter/DownloadFileName.h"
#include "DownCenter/DownloadTable.h"
#include "DownCenter/DownloadUnits.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "VogGUI/VogHeaderView.h"
#include "VogGUI/VogPushButton.h"
#include "VogGUI/VogTableView.h"
#include "platform/DiskSpace.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// The form in which a record's begin and end texts are parsed; a text in another form gives an
// invalid QDateTime.
const char *const kTimeFormat = "yyyy-MM-dd HH:mm:ss";
const char *const kDayFormat = "yyyy.MM.dd";
// Held as quint64 so that sizes are compared and multiplied in 64 bits; kGiga is 1073741824.
constexpr quint64 kMega = 1024 * 1024;
constexpr quint64 kGiga = kMega * 1024;

// Pads each part to two digits, so 9:05:07 reads "09:05:07". The day is left out because the list
// covers a single one.
QString ClockText(const QDateTime &time)
{
    const QTime clock = time.time();
    return QString::asprintf("%02d:%02d:%02d", clock.hour(), clock.minute(), clock.second());
}

} // namespace

QAddFileDownload::QAddFileDownload(QWidget *parent)
    : VogGUI::VogDialog(parent)
{
    // BuildForm must come first, since Init hides, fills and connects the widgets it makes.
    BuildForm();
    resize(820, 490);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    SetTitle(tr("录像下载-文件选择"));
    Init();
    // The name has to be set before the next line, which uses it as the key of the style sheet.
    // Setting the sheet last also lets its selectors find the final object names of the child
    // widgets, as Qt does not match them again when a name changes.
    setObjectName("QAddFileDownload");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QAddFileDownload::~QAddFileDownload() = default;

// Builds the widgets and layouts only; signals, model and start values are left to Init. The
// widgets kept as members are those that other methods touch later, and the form owns them all
// through Qt's parent links.
void QAddFileDownload::BuildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName("AddFileDownload");
    auto *layout = new QVBoxLayout(form);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(12);
    layout->setContentsMargins(20, 12, 20, 20);

    auto *top = new QHBoxLayout;
    top->setObjectName("horizontalLayout");
    m_pBtnDownload = new VogGUI::VogPushButton(form);
    m_pBtnDownload->setObjectName("btnDownload");
    m_pBtnDownload->setText(tr("Download"));
    m_pCalendar = new VogGUI::VogDateTimeCalendar(form);
    m_pCalendar->setObjectName("dateTimeEdit");
    top->addWidget(m_pBtnDownload);
    // The expanding spacer takes the spare width, which keeps the button at the left edge and the
    // calendar at the right.
    top->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(m_pCalendar);
    layout->addLayout(top);

    m_pTable = new VogGUI::VogTableView(form);
    m_pTable->setObjectName("tableViewRecordList");
    layout->addWidget(m_pTable);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName("horizontalLayout_2");
    bottom->setSpacing(1);
    m_pLabelSelect = new QLabel(tr("Select Size:"), form);
    m_pLabelSelect->setObjectName("labelSelect");
    m_pLabelSelSize = new QLabel(QStringLiteral("0M"), form);
    m_pLabelSelSize->setObjectName("labelSelSize");
    m_pLabelSelSize->setMinimumWidth(50);
    m_pLabelSelSize->setMaximumWidth(100);
    auto *labelSpace = new QLabel(tr("Free Space:"), form);
    labelSpace->setObjectName("labelSpace");
    m_pLabelSpaceSize = new QLabel(QStringLiteral("0G"), form);
    m_pLabelSpaceSize->setObjectName("labelSpaceSize");
    m_pBtnClose = new VogGUI::VogPushButton(form);
    m_pBtnClose->setObjectName("btnClose");
    m_pBtnClose->setText(tr("Close"));
    bottom->addWidget(m_pLabelSelect);
    bottom->addWidget(m_pLabelSelSize);
    bottom->addSpacerItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bottom->addWidget(labelSpace);
    bottom->addWidget(m_pLabelSpaceSize);
    bottom->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_pBtnClose);
    layout->addLayout(bottom);

    AddCentralWidget(form);
}

void QAddFileDownload::Init()
{
    // Over the table, until a list with recordings is shown.
    m_pLabelTip = new QLabel(tr("Sorry, no records found"), this);
    m_pLabelTip->setObjectName("m_labelTip");
    m_pLabelTip->setGeometry(332, 180, 200, 20);
    m_pLabelSelect->hide();
    m_pLabelSelSize->hide();

    m_pCalendar->setObjectName("VogDateTimeCalendar");
    m_pCalendar->setMinimumSize(150, 30);
    // Only the day matters here: OnDateTimeCalendarChanged drops the time of what was picked.
    m_pCalendar->SetTimeEditVisible(false);
    connect(
        m_pCalendar, &VogGUI::VogDateTimeCalendar::SgnQueryRecord, this, &QAddFileDownload::OnDateTimeCalendarChanged);
    const QDate today = QDate::currentDate();
    // A day is given as a closed range from 00:00:00 to 23:59:59; FillRecordList uses the same
    // form.
    m_pCalendar->SetSelDate(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59)));
    m_pCalendar->setText(today.toString(kDayFormat));
    m_pCalendar->OnlyShowStartCalendar();

    m_pModel = new QStandardItemModel(0, ColCount, this);
    DownloadTable::SetupView(m_pTable);
    // Titles and widths follow the order of the Column enum, one of each per column. A new column
    // needs an entry in the enum, in both lists and in the row built by FillRecordList.
    DownloadTable::SetupHeader(m_pModel,
        { QString(), tr("File name"), tr("Channel"), tr("Shop"), tr("Begin time"), tr("End time"), tr("File Size"),
            tr("Operation") },
        { 32, 140, 140, 140, 100, 100, 70, 45 });
    m_pTable->setModel(m_pModel);
    DownloadTable::FitTitles(m_pTable);

    connect(m_pTable, &VogGUI::VogTableView::SignalClicked, this, &QAddFileDownload::OnItemClicked);
    connect(m_pTable, &VogGUI::VogTableView::SignalPixmapClicked, this, &QAddFileDownload::OnPixmapItemClicked);
    connect(m_pTable->HeaderView(), &VogGUI::VogHeaderView::SignalCheckStateChanged, this,
        &QAddFileDownload::OnAllCheckStateChanged);
    connect(m_pBtnDownload, &QPushButton::clicked, this, &QAddFileDownload::OnDownloadClicked);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QAddFileDownload::OnCloseBtmClicked);
}

// Call this before FillRecordList, which makes the file names and the shop and channel cells from
// the names stored here. TaskOfRow copies the rest into each task, so a change made while rows are
// shown applies to the tasks taken from them afterwards.
void QAddFileDownload::SetChannelInfo(int wndID, int channel, const QString &channelName, const QString &shopName,
    const QString &deviceID, const QString &token, const QString &devAbility, const QString &deviceModel,
    int recordSource, int accessSource)
{
    m_nWndID = wndID;
    m_nChannel = channel;
    m_strChannelName = channelName;
    m_strShopName = shopName;
    m_strDeviceId = deviceID;
    m_strToken = token;
    m_strDevAbility = devAbility;
    m_strDeviceModel = deviceModel;
    m_nRecordSource = recordSource;
    m_nAccessSource = accessSource;
    // The free space is measured only here, so the label shows the state at the last
    // SetChannelInfo and does not follow running downloads.
    UpdateFreeSpace();
}

void QAddFileDownload::UpdateFreeSpace()
{
    // The volume the client runs from, where the download folder lies; what this user may take of it.
    const qint64 available = platform::VolumeBytesAvailable(QDir::currentPath());
    // Zero or a negative result shows as 0; cast directly, -1 would become a huge unsigned number.
    m_pLabelSpaceSize->setText(DownloadUnits::SizeText(available > 0 ? quint64(available) : 0, 2));
}

void QAddFileDownload::FillRecordList(const QDate &day, const QList<Fluxar::RecordInfo> &records)
{
    // Stored before the calendar is set, so a change notice for this same day would return from
    // OnDateTimeCalendarChanged without a new query.
    m_queryDay = day;
    m_pCalendar->SetSelDate(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)));
    m_pCalendar->setText(day.toString(kDayFormat));
    ClearRows();
    // The cleaned names replace the members, so the cells, the file names and the tasks built by
    // TaskOfRow all carry the same text.
    m_strShopName = DownloadFileName::CleanName(m_strShopName);
    m_strChannelName = DownloadFileName::CleanName(m_strChannelName);
    const VogGUI::IconSet download
        = DownloadTable::SkinIcons(QStringLiteral("down-n.svg"), QStringLiteral("down-h.svg"));
    for (const Fluxar::RecordInfo &record : records) {
        const QDateTime begin = QDateTime::fromString(QString::fromStdString(record.beginTime), kTimeFormat);
        const QDateTime end = QDateTime::fromString(QString::fromStdString(record.endTime), kTimeFormat);
        QList<QStandardItem *> row;
        // Items are appended in the order of the Column enum, since the other methods find them by
        // those column numbers.
        row << DownloadTable::CheckItem()
            << DownloadTable::NameCell(DownloadFileName::Make(m_strShopName, m_strChannelName, begin, end))
            << DownloadTable::NameCell(m_strChannelName) << DownloadTable::NameCell(m_strShopName)
            << DownloadTable::Centred(ClockText(begin)) << DownloadTable::Centred(ClockText(end));
        QStandardItem *size = DownloadTable::Centred(DownloadUnits::SizeText(record.size, 3));
        // The text is rounded for reading; the exact byte count goes in the item data, from which
        // the totals are worked out.
        size->setData(QVariant::fromValue<quint64>(record.size), Qt::UserRole);
        row << size;
        QStandardItem *operation = DownloadTable::Centred();
        operation->setData(QVariant::fromValue(download), VogGUI::struTreeViewData::PixmapButton1Role);
        operation->setData(tr("download"), VogGUI::struTreeViewData::PixmapButton1ToolTipRole);
        operation->setData(int(Qt::AlignHCenter | Qt::AlignVCenter), VogGUI::struTreeViewData::PixmapAlignmentRole);
        // The whole record travels with its row, so removing rows cannot put a separate list out
        // of step.
        operation->setData(QVariant::fromValue(record), Qt::UserRole);
        row << operation;
        m_pModel->appendRow(row);
    }
    if (!records.isEmpty()) {
        m_pLabelSelect->show();
        m_pLabelSelSize->show();
        m_pLabelTip->hide();
    } else {
        m_pLabelTip->show();
    }
}

// Sends the query even for the day already shown and leaves the rows alone, unlike a pick in the
// calendar.
void QAddFileDownload::RequestRecordQuery(const QDate &day) { emit sgnDownloadQueryRecord(m_nWndID, day); }

void QAddFileDownload::SetProductName(const QString &name)
{
    m_strProductName = name;
    DownloadTable::SetProductTitle(m_pModel, ColShop, tr("ProductName"), name);
}

void QAddFileDownload::OnDateTimeCalendarChanged(QDateTime &time)
{
    const QDate day = time.date();
    if (day == m_queryDay)
        return;
    // The old rows go at once, so none of them can be taken as belonging to the new day while the
    // answer is awaited.
    ClearRows();
    m_pCalendar->setText(day.toString(kDayFormat));
    emit sgnDownloadQueryRecord(m_nWndID, day);
}

// Adds up all the checked rows anew on each click in the check column, so no running total has to
// be kept in step with added or removed rows.
void QAddFileDownload::OnItemClicked(const QModelIndex &index)
{
    if (index.column() != ColCheck)
        return;
    // Each file counts to the nearest 0.1 MB, as the size column reads.
    double total = 0;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (m_pModel->item(row, ColCheck)->checkState() != Qt::Checked)
            continue;
        const quint64 bytes = m_pModel->item(row, ColSize)->data(Qt::UserRole).toULongLong();
        // Rounding comes before adding: two files of 1100000 bytes are 1.049 MB each, count as 1.0
        // and give "2.0MB".
        total += QString::number(double(bytes) / kMega, 'f', 1).toDouble();
    }
    // The total is in MB here, so 1536 reads as "1.50GB" and anything under 1024 stays in MB with
    // one decimal.
    m_pLabelSelSize->setText(total < 1024 ? QString::number(total, 'f', 1) + QStringLiteral("MB")
                                          : QString::number(total / 1024, 'f', 2) + QStringLiteral("GB"));
}

// Goes by the header's state and not by the row boxes, so the result does not depend on whether
// those have been updated yet. Bytes are added exactly and rounded once at the end; an unchecked
// header gives "0.0MB".
void QAddFileDownload::OnAllCheckStateChanged(Qt::CheckState state)
{
    quint64 total = 0;
    if (state == Qt::Checked) {
        for (int row = 0; row < m_pModel->rowCount(); ++row)
            total += m_pModel->item(row, ColSize)->data(Qt::UserRole).toULongLong();
    }
    m_pLabelSelSize->setText(total < kGiga ? QString::number(double(total) / kMega, 'f', 1) + QStringLiteral("MB")
                                           : QString::number(double(total) / kGiga, 'f', 2) + QStringLiteral("GB"));
}

// Joins what belongs to the row, its record and file name, with the channel data shared by all
// rows. The row must exist, because the items are used without a null check, and it must be read
// before it is removed.
DownloadInfo QAddFileDownload::TaskOfRow(int row) const
{
    DownloadInfo info;
    info.record = m_pModel->item(row, ColOperation)->data(Qt::UserRole).value<Fluxar::RecordInfo>();
    info.channelId = m_nChannel;
    info.channelName = m_strChannelName;
    info.deviceId = m_strDeviceId;
    info.shopName = m_strShopName;
    info.deviceModel = m_strDeviceModel;
    info.deviceAbility = m_strDevAbility;
    info.token = m_strToken;
    info.recordSource = m_nRecordSource;
    info.accessSource = m_nAccessSource;
    info.fileName = m_pModel->item(row, ColFileName)->text();
    return info;
}

void QAddFileDownload::OnDownloadClicked()
{
    QList<int> taken;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (m_pModel->item(row, ColCheck)->checkState() != Qt::Checked)
            continue;
        // Rows stay in place during this loop, so the row numbers collected in ascending order
        // remain right until all tasks are sent.
        emit sgnAddDownloadTask(TaskOfRow(row));
        taken.append(row);
    }
    // Each removal moves the later rows up by one, hence the minus k. With rows 1, 3 and 4 taken,
    // the calls remove 1, then 2, then 2 again.
    for (int k = 0; k < taken.size(); ++k)
        m_pModel->removeRow(taken[k] - k);
    if (taken.isEmpty())
        CCommonBasis::Toast(tr("no record selected!"));
}

void QAddFileDownload::OnPixmapItemClicked(const QModelIndex &index, VogGUI::struTreeViewData::VogItemDataRole role)
{
    // An index from another model would have a row number that means nothing in this one.
    if (!index.isValid() || index.model() != m_pModel)
        return;
    // The task is built while the row still exists, as TaskOfRow reads its items.
    if (role == VogGUI::struTreeViewData::PixmapButton1Role && index.column() == ColOperation)
        emit sgnAddDownloadTask(TaskOfRow(index.row()));
    m_pModel->removeRow(index.row());
}

// Removes the rows only; clear() on the model would take the column titles with them.
void QAddFileDownload::ClearRows() { m_pModel->removeRows(0, m_pModel->rowCount()); }

void QAddFileDownload::OnCloseBtmClicked()
{
    // These stay hidden until FillRecordList brings at least one recording.
    m_pLabelSelect->hide();
    m_pLabelSelSize->hide();
    ClearRows();
    hide();
}

void QAddFileDownload::reject() { OnCloseBtmClicked(); }
