/*
 * Runs two queues, records and pictures, each a table whose rows carry the task index in the check
 * cell and the state in the status cell. The engine transfers the records, several at a time, and
 * its status signal ends or fails them. Pictures run one at a time, each through its own relay
 * object, which signals progress, size, end and error. When a task is added or a running one ends,
 * fails or is deleted, the start methods search the table from the top for a waiting row. Tasks
 * are followed by index, because row numbers shift with every removal.
 */
#include "DownCenter/QDownloadingWidget.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "DownCenter/CDownloadCenterTableDelegate.h"
#include "DownCenter/CDownloadManager.h"
#include "DownCenter/DownloadTable.h"
#include "DownCenter/DownloadUnits.h"
#include "DownCenter/EmptyListHint.h"
#include "DownCenter/NotRecordDownloadObj.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogPushButton.h"
#include "VogGUI/VogTableView.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

using Role = VogGUI::struTreeViewData;

// Default icons of the three states, used by SetRowState when its caller names no icon.
const char *const kWaitingIcon = "down-waiting.svg";
const char *const kDownloadingIcon = "down-downloading.svg";
const char *const kFailedIcon = "down-failed.svg";
// A task the engine would not start shows the raster picture of the same icon.
const char *const kRefusedIcon = "down-failed.png";

// The exact number is shown up to 99: 99 gives "record 99" and 100 gives "record 99+".
QString CountText(const QString &word, int count)
{
    return count > 99 ? word + QStringLiteral(" 99+") : word + QStringLiteral(" %1").arg(count);
}

// True only for "Ok"; any other way of leaving the box counts as no. The texts go through
// QDownloadingWidget::tr, since a free function has no translation context of its own.
bool Ask(QWidget *parent, const QString &text)
{
    return VogGUI::VogMessageBox::ShowInformation(parent, QDownloadingWidget::tr("Notice"), text,
               VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
        == VogGUI::VogMessageBox::Ok;
}

// The progress value is the percentage the bar shows. UserRole holds the task state, not a
// percentage, and SetRowState overwrites it as soon as the row is in the model.
QStandardItem *PercentItem()
{
    QStandardItem *item = DownloadTable::Centred();
    item->setData(true, Role::ProgressBarRole);
    item->setData(0, Role::ProgressValueRole);
    item->setData(0, Qt::UserRole);
    return item;
}

// A new row offers only "delete", as button 1. SetReDownload adds and removes button 2.
QStandardItem *OperateItem()
{
    QStandardItem *item = DownloadTable::Centred();
    item->setData(
        QVariant::fromValue(DownloadTable::SkinIcons(QStringLiteral("delete-n.svg"), QStringLiteral("delete-h.svg"))),
        Role::PixmapButton1Role);
    item->setData(QDownloadingWidget::tr("delete"), Role::PixmapButton1ToolTipRole);
    item->setData(int(Qt::AlignHCenter | Qt::AlignVCenter), Role::PixmapAlignmentRole);
    return item;
}

// Text, icon and state stay empty here, so each new row needs a SetRowState call after it is
// appended.
QStandardItem *StatusItem()
{
    QStandardItem *item = DownloadTable::Centred();
    item->setData(int(Qt::AlignLeft | Qt::AlignVCenter), Role::PixmapAlignmentRole);
    return item;
}

} // namespace

// A null engine means the shared CDownloadManager instance; a caller may pass its own instead.
QDownloadingWidget::QDownloadingWidget(QWidget *parent, CDownloadManager *engine, int pictureStallMs)
    : QWidget(parent)
    , m_pEngine(engine ? engine : CDownloadManager::GetInstance())
    , m_nPictureStallMs(pictureStallMs)
{
    BuildForm();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DownloadingWidget"));
    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setInterval(1000);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &QDownloadingWidget::OnTimeOut);
    m_pEngine->SetMaxRunning(CDownloadManager::kMaxRunning);
    // The parameter type is registered before the connection, because a queued signal has to store
    // a copy of its argument.
    DownloadNotifyParam::RegisterMetaType();
    // Queued, so the slot runs from this widget's event loop after the emitting call has returned.
    // The slot stops and destroys the very task that is reported, which must not happen inside
    // that task's own call.
    connect(m_pEngine, &CDownloadManager::NotifyDownloadStatus, this, &QDownloadingWidget::OnDownloadStatusNotify,
        Qt::QueuedConnection);
    // The models have to exist before the calls below: UpdateButtons reads the row counts of both.
    InitTables();
    OnRecordDownloadingClicked();
    connect(m_pBtnDelete, &QPushButton::clicked, this, &QDownloadingWidget::OnDelete);
    connect(m_pBtnFolder, &QPushButton::clicked, this, &QDownloadingWidget::OnOpenFolder);
    connect(m_pBtnRecord, &QPushButton::clicked, this, &QDownloadingWidget::OnRecordDownloadingClicked);
    connect(m_pBtnPicture, &QPushButton::clicked, this, &QDownloadingWidget::OnPictureDownloadingClicked);
    UpdateButtons();
    // Read while the name is still the default set above. A name the owner gives later does not
    // change which sheet was loaded.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QDownloadingWidget::~QDownloadingWidget()
{
    // The engine may outlive this list, so its transfers are stopped first and its tasks then
    // removed one by one.
    m_pEngine->StopAllTasks();
    // The indices are this list's: a later list starts counting again.
    for (int row = 0; row < m_pRecordModel->rowCount(); ++row)
        m_pEngine->RemoveTask(TaskIndex(m_pRecordModel, row));
    // The relays are also children of this widget. Deleting them here takes them off the child
    // list, so the base class does not delete them again.
    qDeleteAll(m_mapPicTasks);
    m_mapPicTasks.clear();
}

void QDownloadingWidget::BuildForm()
{
    setWindowTitle(QStringLiteral("DownloadingWidget"));
    resize(541, 583);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // The object name given here is the one a style sheet can select the button by.
    const auto button = [this](const char *name, const QString &text) {
        auto *pushButton = new VogGUI::VogPushButton(this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setText(text);
        return pushButton;
    };
    m_pBtnDelete = button("btnDelete", tr("Delete"));
    m_pBtnFolder = button("btnFolder", tr("Open folder"));
    m_pBtnRecord = button("btnRecordDownloading", tr("record"));
    m_pBtnPicture = button("btnPictureDownloading", tr("picture"));
    m_pBtnRecord->setCheckable(true);
    m_pBtnRecord->setChecked(true);
    m_pBtnPicture->setCheckable(true);
    buttons->addWidget(m_pBtnDelete);
    buttons->addWidget(m_pBtnFolder);
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_pBtnRecord);
    buttons->addWidget(m_pBtnPicture);
    layout->addLayout(buttons);
    auto *tables = new QHBoxLayout;
    m_pRecordView = new VogGUI::VogTableView(this);
    m_pRecordView->setObjectName(QStringLiteral("tableDownloadingList"));
    m_pPicView = new VogGUI::VogTableView(this);
    m_pPicView->setObjectName(QStringLiteral("tablePicDownloadingList"));
    tables->addWidget(m_pRecordView);
    tables->addWidget(m_pPicView);
    layout->addLayout(tables);
}

void QDownloadingWidget::InitTables()
{
    // Titles and widths are given in column order, eleven of each. A new column has to be added to
    // both lists and to the row built in OnAddDownloadTask.
    m_pRecordModel = new QStandardItemModel(0, RColCount, this);
    DownloadTable::SetupHeader(m_pRecordModel,
        { QString(), tr("File name"), tr("Channel"), tr("Shop"), tr("Begin time"), tr("End time"), tr("File Size"),
            tr("Percent"), tr("Speed"), tr("Status"), tr("Operate") },
        // The state's icon and word, and the two icons of a failed row, need more than 95 and 40.
        { 32, 146, 146, 146, 140, 140, 70, 140, 75, 110, 50 });
    // The picture table has no channel or shop column, so its column numbers differ from the
    // record table's. Hence the helpers below take the column as a parameter.
    m_pPicModel = new QStandardItemModel(0, PColCount, this);
    DownloadTable::SetupHeader(m_pPicModel,
        { QString(), tr("File name"), tr("Begin time"), tr("End time"), tr("File Size"), tr("Percent"), tr("Speed"),
            tr("Status"), tr("Operate") },
        { 32, 246, 146, 146, 70, 170, 80, 100, 60 });
    auto *delegate = new CDownloadCenterTableDelegate(m_pRecordView);
    for (VogGUI::VogTableView *view : { m_pRecordView, m_pPicView }) {
        view->setItemDelegate(delegate);
        view->setModel(view == m_pRecordView ? m_pRecordModel : m_pPicModel);
        DownloadTable::FitTitles(view);
        DownloadTable::SetupView(view);
    }
    // What a new user finds in each queue before anything was asked for.
    new EmptyListHint(
        m_pRecordView, tr("No recordings are downloading.\nRecordings you download from the video views appear here."));
    new EmptyListHint(
        m_pPicView, tr("No files are downloading.\nPictures, reports and other files you export appear here."));
    connect(m_pRecordView, &VogGUI::VogTableView::SignalPixmapClicked, this, &QDownloadingWidget::OnPixmapItemClicked);
    connect(m_pPicView, &VogGUI::VogTableView::SignalPixmapClicked, this, &QDownloadingWidget::OnPicPixmapItemClicked);
}

void QDownloadingWidget::SetMediaLibrary(Fluxar::IFluxar *library) { m_pEngine->SetMediaLibrary(library); }

void QDownloadingWidget::ReleaseMediaLibrary() { m_pEngine->ReleaseMediaLibrary(); }

// Only the record table has a shop column whose title takes the name.
void QDownloadingWidget::SetProductName(const QString &name)
{
    m_strProductName = name;
    DownloadTable::SetProductTitle(m_pRecordModel, RColShop, tr("ProductName"), name);
}

// ---- rows ----

int QDownloadingWidget::TaskIndex(const QStandardItemModel *model, int row)
{
    // The add methods store the index in the check cell, under UserRole. A missing cell gives 0.
    const QStandardItem *item = model->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Reads the state that SetRowState stored as a number, not the translated word, so it does not
// depend on the language. A missing cell counts as Waiting.
int QDownloadingWidget::TaskStateOf(const QStandardItemModel *model, int row, int statusColumn)
{
    const QStandardItem *item = model->item(row, statusColumn);
    return item ? item->data(Qt::UserRole).toInt() : Waiting;
}

// Searches by index each time, because a stored row number would be wrong after a removal above
// it. The result is -1 once the row is gone, and callers have to check for that.
int QDownloadingWidget::RecordRow(int index) const
{
    for (int row = 0; row < m_pRecordModel->rowCount(); ++row)
        if (TaskIndex(m_pRecordModel, row) == index)
            return row;
    return -1;
}

// Pictures are numbered by their own counter, so the same index may stand in both tables for
// different tasks. An index must be looked up only in the table it came from.
int QDownloadingWidget::PictureRow(int index) const
{
    for (int row = 0; row < m_pPicModel->rowCount(); ++row)
        if (TaskIndex(m_pPicModel, row) == index)
            return row;
    return -1;
}

// Sets word, icon and state together, so what the user sees and what TaskStateOf reads do not
// drift apart. An empty icon name selects the default of the state; a refused record passes its
// own, so Failed then shows down-failed.png in place of down-failed.svg.
void QDownloadingWidget::SetRowState(
    QStandardItemModel *model, int row, int statusColumn, int percentColumn, TaskState state, const QString &icon)
{
    QStandardItem *status = model->item(row, statusColumn);
    QStandardItem *percent = model->item(row, percentColumn);
    // With either cell missing nothing is changed, so a row is never left half updated.
    if (!status || !percent)
        return;
    QString word;
    QString picture = icon;
    switch (state) {
    case Waiting:
        word = tr("Waiting");
        picture = picture.isEmpty() ? QLatin1String(kWaitingIcon) : picture;
        break;
    case Downloading:
        word = tr("Downloading");
        picture = picture.isEmpty() ? QLatin1String(kDownloadingIcon) : picture;
        break;
    case Failed:
        word = tr("Failed");
        picture = picture.isEmpty() ? QLatin1String(kFailedIcon) : picture;
        break;
    }
    status->setText(word);
    status->setData(QVariant::fromValue(DownloadTable::SkinIcons(picture, picture)), Role::PixmapButton1Role);
    status->setData(int(state), Qt::UserRole);
    // The state is stored a second time in the percent cell, so that this cell carries it without
    // a look at its neighbour.
    percent->setData(int(state), Qt::UserRole);
}

// Adds or removes the second button of the cell. Empty variants clear the icon and the tooltip, so
// the button goes when the row returns to Waiting.
void QDownloadingWidget::SetReDownload(QStandardItemModel *model, int row, int operateColumn, bool offered)
{
    QStandardItem *operate = model->item(row, operateColumn);
    if (!operate)
        return;
    if (offered) {
        operate->setData(
            QVariant::fromValue(DownloadTable::SkinIcons(QStringLiteral("down-n.svg"), QStringLiteral("down-h.svg"))),
            Role::PixmapButton2Role);
        operate->setData(tr("Re-download"), Role::PixmapButton2ToolTipRole);
    } else {
        operate->setData(QVariant(), Role::PixmapButton2Role);
        operate->setData(QVariant(), Role::PixmapButton2ToolTipRole);
    }
}

// Call it after rows are added or removed. The sum counts rows in any state: 3 records, one of
// them failed, and 2 pictures emit 5.
void QDownloadingWidget::UpdateButtons()
{
    m_pBtnPicture->setText(CountText(tr("picture"), m_pPicModel->rowCount()));
    m_pBtnRecord->setText(CountText(tr("record"), m_pRecordModel->rowCount()));
    emit sgnDownloadingItemNumChanaged(m_pPicModel->rowCount() + m_pRecordModel->rowCount());
}

// ---- record tasks ----

void QDownloadingWidget::OnAddDownloadTask(const DownloadInfo &request)
{
    if (!m_pEngine)
        return;
    // Checked before an index is taken, so a refused request leaves neither a task nor a row. The
    // box only informs here, and its answer is not used.
    if (!m_pEngine->HasEnoughDiskSpace(request)) {
        Ask(this, tr("the disk free space is not enough,please cheak for it"));
        return;
    }
    // The engine may change the file name to make it unique, so the details are read back
    // afterwards and the row shows the name that is really used.
    const int index = ++m_nRecordIndex;
    m_pEngine->AddTask(index, request);
    m_pEngine->MakeUniqueFileName(index);
    const DownloadInfo info = m_pEngine->GetTaskInfo(index);

    QStandardItem *check = DownloadTable::CheckItem();
    // This index is the only link between the row and the engine's task.
    check->setData(index, Qt::UserRole);
    QStandardItem *size = DownloadTable::Centred(DownloadUnits::SizeText(info.record.size));
    size->setData(QVariant::fromValue<quint64>(info.record.size), Qt::UserRole);
    const QList<QStandardItem *> row { check, DownloadTable::NameCell(info.fileName),
        DownloadTable::NameCell(info.channelName), DownloadTable::NameCell(info.shopName),
        DownloadTable::Centred(QString::fromStdString(info.record.beginTime)),
        DownloadTable::Centred(QString::fromStdString(info.record.endTime)), size, PercentItem(),
        DownloadTable::Centred(QStringLiteral("--")), StatusItem(), OperateItem() };
    // Appended first, because SetRowState finds its cells through the model.
    m_pRecordModel->appendRow(row);
    SetRowState(m_pRecordModel, m_pRecordModel->rowCount() - 1, RColStatus, RColPercent, Waiting);
    UpdateButtons();
    CCommonBasis::Toast(tr("you have new record download task,please check for it!"));
    // The start goes to the first waiting row from the top, which may be an older task than the
    // one just added.
    if (m_pEngine->CanStartMore())
        StartDownload(-1);
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
}

void QDownloadingWidget::StartDownload(int index)
{
    // Only -1, meaning the next in line, does anything; any other value is ignored.
    if (index != -1)
        return;
    // One call starts at most one task. Rows are tried from the top, so the order in the table is
    // the order of the queue.
    for (int row = 0; row < m_pRecordModel->rowCount(); ++row) {
        const int state = TaskStateOf(m_pRecordModel, row, RColStatus);
        if (state == Failed) {
            m_pRecordModel->item(row, RColSpeed)->setText(QStringLiteral("--"));
            continue;
        }
        if (state != Waiting)
            continue;
        const int result = m_pEngine->StartTask(TaskIndex(m_pRecordModel, row));
        if (result == CDownloadManager::Started) {
            SetRowState(m_pRecordModel, row, RColStatus, RColPercent, Downloading);
            return;
        }
        // Five running is no fault of this task: it waits its turn.
        if (result == CDownloadManager::TooManyRunning)
            return;
        VBL_PROGRESS("here get ret [%d]", result);
        // Any other refusal marks this row as failed and the loop goes on, so one task that cannot
        // start does not hold up those behind it.
        SetRowState(m_pRecordModel, row, RColStatus, RColPercent, Failed, QLatin1String(kRefusedIcon));
        m_pRecordModel->item(row, RColSpeed)->setText(QStringLiteral("--"));
    }
}

void QDownloadingWidget::OnTimeOut()
{
    // The running count lets the scan stop early: with 2 running among 50 rows it ends after the
    // second downloading row.
    int left = m_pEngine->RunningCount();
    for (int row = 0; row < m_pRecordModel->rowCount() && left > 0; ++row) {
        if (TaskStateOf(m_pRecordModel, row, RColStatus) != Downloading)
            continue;
        float percentage = 0;
        QString speed;
        m_pEngine->GetProgress(TaskIndex(m_pRecordModel, row), percentage, speed);
        m_pRecordModel->item(row, RColPercent)->setData(int(percentage), Role::ProgressValueRole);
        // An empty speed text leaves the last shown value in place.
        if (!speed.isEmpty())
            m_pRecordModel->item(row, RColSpeed)->setText(speed);
        --left;
    }

    // At most one picture runs, so one row and one relay are enough. Without a running row there
    // is nothing to measure.
    const int row = CurrentPictureRow();
    NotRecordDownloadObj *relay = m_mapPicTasks.value(m_nCurrentPicIndex);
    if (row < 0 || !relay)
        return;
    const qint64 received = relay->ReceivedBytes();
    const qint64 previous = m_mapPicSpeedSample.value(m_nCurrentPicIndex);
    // The timer fires once a second, so the growth since the last sample is the speed in bytes per
    // second: 1,500,000 and then 1,750,000 received give 250,000.
    const qint64 delta = received - previous;
    if (delta < 0)
        VBL_PROGRESS("%lld %lld", received, previous);
    m_mapPicSpeedSample.insert(m_nCurrentPicIndex, received);
    m_pPicModel->item(row, PColSpeed)->setText(DownloadUnits::SpeedText(delta));
}

// Changes only the row; the caller stops the transfer. The task itself stays in the engine, so
// "Re-download" can start it again under the same index.
void QDownloadingWidget::FailRecordRow(int row)
{
    SetRowState(m_pRecordModel, row, RColStatus, RColPercent, Failed);
    m_pRecordModel->item(row, RColSpeed)->setText(QStringLiteral("--"));
    SetReDownload(m_pRecordModel, row, RColOperate, true);
}

// Pass info as a copy, not as a reference into the engine, since the task is removed while it is
// still in use. The stop flag is for a transfer that closed without reporting its end and still
// has to be stopped before it is destroyed.
void QDownloadingWidget::FinishRecordTask(int index, const DownloadInfo &info, bool stop)
{
    emit sgnDownloadFinished(info);
    if (stop)
        m_pEngine->StopTask(index);
    m_pEngine->DestroyTask(index);
    m_pEngine->RemoveTask(index);
    const int row = RecordRow(index);
    if (row >= 0)
        m_pRecordModel->removeRow(row);
    UpdateButtons();
    // The finished task has left a place free, so the next waiting one is tried at once.
    StartDownload(-1);
}

void QDownloadingWidget::OnDownloadStatusNotify(const DownloadNotifyParam &param)
{
    const int index = param.index;
    // Copied first, because finishing the task removes it from the engine.
    const DownloadInfo info = m_pEngine->GetTaskInfo(index);
    // The signal is queued, so the task may have been deleted or finished in the meantime. An end
    // report for a task that no longer runs is dropped below.
    const bool live = m_pEngine->RunningIndices().contains(index);
    // State 3 with result 0 is a proper end; state 0 or 3 with result -1 goes on to the checks
    // below; other combinations are ignored.
    const bool ended = param.state == 3 && param.result == 0;
    const bool failed = (param.state == 0 || param.state == 3) && param.result == -1;
    if (ended) {
        if (live)
            FinishRecordTask(index, info, false);
        return;
    }
    if (!failed)
        return;
    // A close counts as the end only once every expected byte has arrived; the stall report (3,
    // -1) and a close short of the size are failures, whatever kind of request it was.
    const qint64 expected
        = info.record.size > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(info.record.size);
    // With a size of 1000, a close after 1000 bytes finishes the task and a close after 999 fails
    // it. An unknown size of 0, or one too large for qint64 and so set to -1, does not pass the
    // test, and the close is then a failure.
    if (param.state == 0 && live && expected > 0 && m_pEngine->ReceivedBytes(index) >= expected) {
        FinishRecordTask(index, info, true);
        return;
    }
    const int row = RecordRow(index);
    if (row >= 0)
        FailRecordRow(row);
    // The partial file goes last, after the transfer that writes it has been stopped and
    // destroyed. The task is not removed, which keeps the row ready for another try.
    m_pEngine->StopTask(index);
    m_pEngine->DestroyTask(index);
    m_pEngine->DeleteTaskFile(index);
    if (m_pEngine->CanStartMore())
        StartDownload(-1);
}

// A task that is not running is only forgotten by the engine, and no file is deleted for it. For a
// running one the transfer ends first, then its partial file goes, and the task is removed last,
// because the calls before it still use its index.
void QDownloadingWidget::DropRecordTask(int index, bool running)
{
    if (running) {
        m_pEngine->StopTask(index);
        m_pEngine->DestroyTask(index);
        m_pEngine->DeleteTaskFile(index);
    }
    m_pEngine->RemoveTask(index);
}

void QDownloadingWidget::OnDelete()
{
    // Works on the queue whose table is shown. isHidden tells which table ShowQueue hid, even
    // while the whole page is not on screen, where isVisible would be false for both.
    if (!m_pPicView->isHidden()) {
        const QList<int> rows = DownloadTable::CheckedRows(m_pPicModel);
        // Row numbers are turned into indices before anything is removed. With rows 1 and 2
        // checked, removing row 1 would make the old row 2 the new row 1.
        QList<int> indices;
        for (const int row : rows)
            indices << TaskIndex(m_pPicModel, row);
        bool runningDeleted = false;
        for (const int index : qAsConst(indices)) {
            // Looked up again for each index, since earlier removals shift the rows and a task may
            // have finished while a question was open.
            const int row = PictureRow(index);
            if (row < 0)
                continue;
            if (TaskStateOf(m_pPicModel, row, PColStatus) == Downloading) {
                // The picture can finish while the box is open, so its relay is checked again
                // after the answer. "Cancel" keeps only this picture and the loop goes on.
                if (!Ask(this, tr("This file being downloading, are you sure to delete?"))
                    || !m_mapPicTasks.contains(index))
                    continue;
                DropPictureTask(index, true);
                runningDeleted = true;
            } else {
                DropPictureTask(index, false);
            }
        }
        UpdateButtons();
        // The next picture starts only after the loop, so one that is itself marked for deletion
        // is not started in between.
        if (runningDeleted)
            StartPicDownload(-1);
        if (rows.isEmpty())
            CCommonBasis::Toast(tr("no file selected!"));
        return;
    }

    const QList<int> rows = DownloadTable::CheckedRows(m_pRecordModel);
    QList<int> indices;
    for (const int row : rows)
        indices << TaskIndex(m_pRecordModel, row);
    // The question is put once, at the first downloading row, and its answer holds for the whole
    // batch: 1 deletes them all, 0 keeps the downloading rows while waiting and failed ones are
    // still removed.
    int answer = -1; // not asked yet
    for (const int index : qAsConst(indices)) {
        const int row = RecordRow(index);
        if (row < 0)
            continue;
        const bool downloading = TaskStateOf(m_pRecordModel, row, RColStatus) == Downloading;
        const bool live = m_pEngine->RunningIndices().contains(index);
        if (downloading) {
            if (answer == -1)
                answer = Ask(this, tr("This file being downloading, are you sure to delete?")) ? 1 : 0;
            if (answer == 0)
                continue;
        }
        m_pRecordModel->removeRow(row);
        DropRecordTask(index, downloading && live);
        // This may start a record that is itself checked further down. Its state is read afresh
        // when its turn comes, so it is then stopped as a running one under the answer already
        // given.
        if (downloading && live)
            StartDownload(-1);
    }
    UpdateButtons();
    if (rows.isEmpty())
        CCommonBasis::Toast(tr("no record selected!"));
}

void QDownloadingWidget::OnOpenFolder() { CCommonBasis::OpenFolder(m_pEngine->DownloadFolder()); }

void QDownloadingWidget::OnPixmapItemClicked(const QModelIndex &cell, VogGUI::struTreeViewData::VogItemDataRole role)
{
    // Only the operate column has buttons that act on a task.
    if (!m_pEngine || !cell.isValid() || cell.column() != RColOperate)
        return;
    const int row = cell.row();
    const int index = TaskIndex(m_pRecordModel, row);
    if (role == Role::PixmapButton1Role) {
        const bool downloading = TaskStateOf(m_pRecordModel, row, RColStatus) == Downloading;
        if (downloading && !Ask(this, tr("This file being downloading, are you sure to delete?")))
            return;
        // Read after the question, because the transfer may have ended while the box was open.
        const bool live = m_pEngine->RunningIndices().contains(index);
        // The row is looked up again by index for the same reason. If it is gone the lookup gives
        // -1, and the model removes nothing.
        m_pRecordModel->removeRow(RecordRow(index));
        DropRecordTask(index, downloading && live);
        if (downloading && live)
            StartDownload(-1);
        UpdateButtons();
    } else if (role == Role::PixmapButton2Role) {
        // The row keeps its place and index and simply becomes Waiting again, so StartDownload
        // picks it up like any other. Progress returns to 0 because the partial file was deleted
        // on failure.
        SetRowState(m_pRecordModel, row, RColStatus, RColPercent, Waiting);
        m_pRecordModel->item(row, RColPercent)->setData(0, Role::ProgressValueRole);
        SetReDownload(m_pRecordModel, row, RColOperate, false);
        UpdateButtons();
        // With no place free the row just waits until a running task ends.
        if (m_pEngine->CanStartMore())
            StartDownload(-1);
    }
}

// ---- picture tasks ----

void QDownloadingWidget::OnAddPicDownloadTask(const DownloadPicInfo &info)
{
    if (!m_pEngine)
        return;
    // Each picture has its own relay. Its signals carry no index, so the slots find the task
    // through sender() and m_mapPicTasks.
    auto *relay = new NotRecordDownloadObj(this);
    connect(relay, &NotRecordDownloadObj::SignalFinishDownload, this, &QDownloadingWidget::OnPicFinishedDowndload);
    connect(relay, &NotRecordDownloadObj::SgnDownloadError, this, &QDownloadingWidget::OnPicDownloadError);
    connect(relay, &NotRecordDownloadObj::SignalDownloadProgress, this, &QDownloadingWidget::OnPicDownloadProgress);
    connect(relay, &NotRecordDownloadObj::SignalDownloadGetZipInfo, this, &QDownloadingWidget::OnPicGetDownloadZipInfo);
    relay->Setup(info, m_pEngine->DownloadFolder(), m_nPictureStallMs);

    const int index = ++m_nPicIndex;
    // This copy is completed later with the start time and the size, and then goes out with the
    // finish signal.
    m_mapPicInfos.insert(index, info);
    QStandardItem *check = DownloadTable::CheckItem();
    check->setData(index, Qt::UserRole);
    const QString none = QStringLiteral("--");
    m_pPicModel->appendRow({ check, DownloadTable::NameCell(info.fileName), DownloadTable::Centred(info.beginTime),
        DownloadTable::Centred(info.endTime), DownloadTable::Centred(none), PercentItem(), DownloadTable::Centred(none),
        StatusItem(), OperateItem() });
    SetRowState(m_pPicModel, m_pPicModel->rowCount() - 1, PColStatus, PColPercent, Waiting);
    UpdateButtons();
    // A request may bring its own message; without one the general text is shown.
    CCommonBasis::Toast(
        info.notice.isEmpty() ? tr("you have new picture download task,please check for it!") : info.notice);
    // Entered before the start, because StartPicDownload looks the relay up here and passes over a
    // row that has none.
    m_mapPicTasks.insert(index, relay);
    if (!AnyPictureDownloading())
        StartPicDownload(-1);
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
}

// Asks the relays, not the rows, and so finds a running picture wherever it stands in the table.
bool QDownloadingWidget::AnyPictureDownloading() const
{
    for (NotRecordDownloadObj *relay : m_mapPicTasks)
        if (relay->IsDownloading())
            return true;
    return false;
}

void QDownloadingWidget::StartPicDownload(int index)
{
    // As with the records, only -1 does anything.
    if (index != -1)
        return;
    for (int row = 0; row < m_pPicModel->rowCount(); ++row) {
        const int state = TaskStateOf(m_pPicModel, row, PColStatus);
        // A running picture ends the search, which keeps them to one at a time. The scan sees only
        // the rows down to that point, so a waiting row above a running one would still be
        // started; callers that may have one running check AnyPictureDownloading first.
        if (state == Downloading)
            return;
        if (state != Waiting)
            continue;
        const int task = TaskIndex(m_pPicModel, row);
        NotRecordDownloadObj *relay = m_mapPicTasks.value(task);
        if (!relay)
            continue;
        relay->StartThread();
        m_nCurrentPicIndex = task;
        // The sample starts from 0, so a second try is not measured against the byte count of the
        // first.
        m_mapPicSpeedSample.insert(task, 0);
        SetRowState(m_pPicModel, row, PColStatus, PColPercent, Downloading);
        // Set at the start and not at the request, so the time shown in the finished list leaves
        // out the wait in the queue.
        m_mapPicInfos[task].startTime = uint(QDateTime::currentSecsSinceEpoch());
        return;
    }
}

// The first downloading row is the only one, as pictures run singly; -1 means none is running.
int QDownloadingWidget::CurrentPictureRow() const
{
    for (int row = 0; row < m_pPicModel->rowCount(); ++row)
        if (TaskStateOf(m_pPicModel, row, PColStatus) == Downloading)
            return row;
    return -1;
}

// A relay already taken off the map gives -1, and the slots then find no row for it.
int QDownloadingWidget::PictureIndexOf(QObject *relay) const
{
    for (auto it = m_mapPicTasks.cbegin(); it != m_mapPicTasks.cend(); ++it)
        if (it.value() == relay)
            return it.key();
    return -1;
}

void QDownloadingWidget::DropPictureTask(int index, bool stop)
{
    const int row = PictureRow(index);
    if (row >= 0)
        m_pPicModel->removeRow(row);
    // Row, map entry and details go before Stop, so a signal sent while stopping finds nothing
    // left to change. The relay is owned through the map and deleted here at once, so this must
    // not be called from one of that relay's own signals.
    NotRecordDownloadObj *relay = m_mapPicTasks.take(index);
    m_mapPicInfos.remove(index);
    if (relay && stop)
        relay->Stop();
    delete relay;
}

void QDownloadingWidget::OnPicDownloadProgress(qint64 percentage)
{
    // Called other than by a relay's signal, sender() matches no task and nothing is changed.
    const int row = PictureRow(PictureIndexOf(sender()));
    if (row >= 0)
        m_pPicModel->item(row, PColPercent)->setData(int(percentage), Role::ProgressValueRole);
}

void QDownloadingWidget::OnPicGetDownloadZipInfo(qint64 size)
{
    const int index = PictureIndexOf(sender());
    const int row = PictureRow(index);
    if (row < 0)
        return;
    QStandardItem *cell = m_pPicModel->item(row, PColSize);
    // A negative size is shown as 0, while the cell data and the stored details keep the number as
    // it was reported.
    cell->setText(DownloadUnits::SizeText(quint64(qMax<qint64>(size, 0))));
    cell->setData(size, Qt::UserRole);
    m_mapPicInfos[index].fileSize = size;
}

void QDownloadingWidget::OnPicFinishedDowndload()
{
    QObject *relay = sender();
    const int index = PictureIndexOf(relay);
    const int row = PictureRow(index);
    if (row >= 0) {
        // Sent before the details are dropped below, since it carries the start time and size
        // collected during the download.
        emit sgnPicDownloadFinished(m_mapPicInfos.value(index));
        m_pPicModel->removeRow(row);
    }
    m_mapPicInfos.remove(index);
    m_mapPicTasks.remove(index);
    // It is the sender: it goes once its signal has returned.
    if (relay)
        relay->deleteLater();
    UpdateButtons();
    // The finished row is gone by now, so the search can reach the next waiting picture.
    StartPicDownload(-1);
}

void QDownloadingWidget::OnPicDownloadError(QString error)
{
    Q_UNUSED(error);
    const int row = PictureRow(PictureIndexOf(sender()));
    if (row >= 0) {
        // The relay and its details stay in the maps, so "Re-download" can start the same relay
        // again. The failed row still counts, which is why the button texts need no update.
        SetRowState(m_pPicModel, row, PColStatus, PColPercent, Failed);
        m_pPicModel->item(row, PColSpeed)->setText(QStringLiteral("--"));
        SetReDownload(m_pPicModel, row, PColOperate, true);
    }
    // A failed picture does not hold up the queue: the next waiting one starts at once.
    StartPicDownload(-1);
}

void QDownloadingWidget::OnPicPixmapItemClicked(const QModelIndex &cell, VogGUI::struTreeViewData::VogItemDataRole role)
{
    if (!m_pEngine || !cell.isValid() || cell.column() != PColOperate)
        return;
    const int row = cell.row();
    const int index = TaskIndex(m_pPicModel, row);
    if (role == Role::PixmapButton1Role) {
        const bool downloading = TaskStateOf(m_pPicModel, row, PColStatus) == Downloading;
        if (downloading && !Ask(this, tr("This file being downloading, are you sure to delete?")))
            return;
        // Goes by index, so it still finds the right task if rows moved while the question was
        // open.
        DropPictureTask(index, downloading);
        if (downloading)
            StartPicDownload(-1);
        UpdateButtons();
    } else if (role == Role::PixmapButton2Role) {
        // The row goes back to Waiting in its old place, which may be above a picture that is
        // running now. The check below is therefore needed before a start.
        SetRowState(m_pPicModel, row, PColStatus, PColPercent, Waiting);
        m_pPicModel->item(row, PColPercent)->setData(0, Role::ProgressValueRole);
        SetReDownload(m_pPicModel, row, PColOperate, false);
        UpdateButtons();
        if (!AnyPictureDownloading())
            StartPicDownload(-1);
    }
}

// ---- tabs and life cycle ----

void QDownloadingWidget::OnRecordDownloadingClicked() { ShowQueue(true); }

void QDownloadingWidget::OnPictureDownloadingClicked() { ShowQueue(false); }

// Both buttons are set explicitly, because a click on the button of the queue already shown would
// otherwise switch its check off. Which view is hidden here also decides which queue OnDelete
// works on.
void QDownloadingWidget::ShowQueue(bool records)
{
    m_pRecordView->setVisible(records);
    m_pPicView->setVisible(!records);
    m_pBtnRecord->setChecked(records);
    m_pBtnPicture->setChecked(!records);
    m_pBtnRecord->setProperty("selected", records);
    m_pBtnPicture->setProperty("selected", !records);
    // The style sheet follows the property only once the buttons are polished again.
    for (QWidget *button : { static_cast<QWidget *>(m_pBtnRecord), static_cast<QWidget *>(m_pBtnPicture) }) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void QDownloadingWidget::Reset()
{
    // A download stopped at logout leaves no partial file behind.
    while (m_pRecordModel->rowCount() > 0) {
        // Row 0 is taken each time because a removal moves the rest up. No question is asked, and
        // nothing new is started while the queue is being emptied. The engine's running list, not
        // the state in the row, decides whether a transfer has to be stopped.
        const int index = TaskIndex(m_pRecordModel, 0);
        const bool live = m_pEngine->RunningIndices().contains(index);
        m_pRecordModel->removeRow(0);
        DropRecordTask(index, live);
    }
    // Each relay is told to stop, whatever state its row shows. DropPictureTask removes the row
    // too, and so the loop comes to an end.
    while (m_pPicModel->rowCount() > 0)
        DropPictureTask(TaskIndex(m_pPicModel, 0), true);
    // Called once both tables are empty, so the owner receives a count of 0.
    UpdateButtons();
}
