/*
 * Lets the user set a begin and an end time for a download and emits them as epoch seconds. The
 * owner gives the labels, the days that have recordings and a first range; after that each edit
 * moves the limit of the other, and dates outside the recorded days are pulled back. Confirming
 * emits the range and then closes by the same path as cancelling.
 */
#include "DownCenter/QAddTimeDownload.h"

#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VogGUI/VogDateTimeEdit.h"
#include "VogGUI/VogPushButton.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Handed back as the Qt base type, so the dialog relies only on the QDateTimeEdit interface. The
// parent owns the widget.
QDateTimeEdit *TimeEdit(QWidget *parent, const char *name)
{
    auto *edit = new VogGUI::VogDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(200, 24);
    return edit;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
} // namespace

QAddTimeDownload::QAddTimeDownload(QWidget *parent)
    : VogGUI::VogDialog(parent)
{
    BuildForm();
    resize(360, 182);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    SetTitle(tr("录像下载-时间选择"));
    // BuildForm has to run before these connects, as it creates the senders.
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QAddTimeDownload::OnCloseBtmClicked);
    connect(m_pBtnOK, &QPushButton::clicked, this, &QAddTimeDownload::OnConfirmBtnClicked);
    connect(m_pStartEdit, &QDateTimeEdit::dateTimeChanged, this, &QAddTimeDownload::OnStartTimeChange);
    connect(m_pEndEdit, &QDateTimeEdit::dateTimeChanged, this, &QAddTimeDownload::OnEndTimeChange);
    setObjectName("QAddTimeDownload");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QAddTimeDownload::~QAddTimeDownload() = default;

void QAddTimeDownload::BuildForm()
{
    auto *form = new QWidget(this);
    form->setObjectName("AddTimeDownload");
    auto *layout = new QVBoxLayout(form);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(12);
    layout->setContentsMargins(18, 18, 36, 18);

    auto *grid = new QGridLayout;
    grid->setObjectName("gridLayout");
    grid->setSpacing(6);
    m_pLabDev = Label(form, "labDev", QString());
    m_pLabChn = Label(form, "labChn", QString());
    m_pStartEdit = TimeEdit(form, "startTimeEdit");
    m_pEndEdit = TimeEdit(form, "endTimeEdit");
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    grid->addWidget(Label(form, "label", tr("Device:")), 0, 1);
    grid->addWidget(m_pLabDev, 0, 2);
    grid->addWidget(Label(form, "label_2", tr("Channel:")), 1, 1);
    grid->addWidget(m_pLabChn, 1, 2);
    // This row takes the spare height and so parts the device and channel names from the time
    // fields.
    grid->addItem(new QSpacerItem(40, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    grid->addWidget(Label(form, "labelBeginTime", tr("Begin time:")), 3, 1);
    grid->addWidget(m_pStartEdit, 3, 2);
    grid->addWidget(Label(form, "labelEndTime", tr("End time:")), 4, 1);
    grid->addWidget(m_pEndEdit, 4, 2);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnOK = new VogGUI::VogPushButton(form);
    m_pBtnOK->setObjectName("btnOK");
    m_pBtnOK->setText(tr("OK"));
    m_pBtnCancel = new VogGUI::VogPushButton(form);
    m_pBtnCancel->setObjectName("btnCancel");
    m_pBtnCancel->setText(tr("Cancel"));
    buttons->addWidget(m_pBtnOK);
    buttons->addWidget(m_pBtnCancel);
    layout->addLayout(buttons);

    AddCentralWidget(form);
}

void QAddTimeDownload::SetLabels(const QString &channelName, const QString &deviceName)
{
    m_pLabChn->setText(channelName);
    m_pLabDev->setText(deviceName);
}

void QAddTimeDownload::SetRecordTimeMap(const QMap<QDate, QVector<Fluxar::RecordInfo>> &records)
{
    // Only the days are kept, not the recordings. An empty map switches off the day checks in both
    // change handlers.
    m_recordDays = records.keys();
}

void QAddTimeDownload::SetTimeRange(int wndID, int begin, int end)
{
    m_nWndID = wndID;
    {
        // With signals on, the first setDateTime would run OnStartTimeChange while the end field
        // still held its old value, and could push that value or show a toast for a range the user
        // never entered.
        const QSignalBlocker blockStart(m_pStartEdit);
        const QSignalBlocker blockEnd(m_pEndEdit);
        // Limits of the previous range would clamp the new values. After 10:00 to 11:00 the start
        // may not pass 10:59:59, so a new start of 14:00 would be cut back to that.
        m_pStartEdit->clearMaximumDateTime();
        m_pEndEdit->clearMinimumDateTime();
        m_begin = QDateTime::fromSecsSinceEpoch(begin);
        m_pStartEdit->setDateTime(m_begin);
        m_end = QDateTime::fromSecsSinceEpoch(end);
        m_pEndEdit->setDateTime(m_end);
    }
    // Keeps the two at least one second apart: for 10:00:00 to 11:00:00 the start may go up to
    // 10:59:59 and the end down to 10:00:01.
    m_pStartEdit->setMaximumDateTime(m_pEndEdit->dateTime().addSecs(-1));
    m_pEndEdit->setMinimumDateTime(m_pStartEdit->dateTime().addSecs(1));
}

// Moves the end field's lower limit along with the start, then corrects a start that lies before
// the first recorded day.
void QAddTimeDownload::OnStartTimeChange(const QDateTime &time)
{
    m_pEndEdit->setMinimumDateTime(time);
    if (m_recordDays.isEmpty())
        return;
    const QDate earliest = *std::min_element(m_recordDays.cbegin(), m_recordDays.cend());
    if (earliest > time.date()) {
        CCommonBasis::Toast(tr("Please select the date of the highlighteh part of the Timeline"));
        // Goes to the first second of that day and enters this slot again through dateTimeChanged.
        // The second pass finds the date in order, which ends the recursion, and sets the end
        // limit to the corrected time.
        m_pStartEdit->setDateTime(QDateTime(earliest, QTime(0, 0)));
    }
}

// The mirror of OnStartTimeChange: the end limits the start from above, and a date past the last
// recorded day is corrected.
void QAddTimeDownload::OnEndTimeChange(const QDateTime &time)
{
    m_pStartEdit->setMaximumDateTime(time);
    if (m_recordDays.isEmpty())
        return;
    const QDate latest = *std::max_element(m_recordDays.cbegin(), m_recordDays.cend());
    if (latest < time.date()) {
        CCommonBasis::Toast(tr("Please select the date of the highlighteh part of the Timeline"));
        // The last second of the day keeps all of it selectable. If the last recorded day is the
        // 5th, an end on the 7th becomes the 5th at 23:59:59.
        m_pEndEdit->setDateTime(QDateTime(latest, QTime(23, 59, 59)));
    }
}

void QAddTimeDownload::OnConfirmBtnClicked()
{
    const qint64 begin = m_pStartEdit->dateTime().toSecsSinceEpoch();
    const qint64 end = m_pEndEdit->dateTime().toSecsSinceEpoch();
    // Equal times can get here, because the change handlers set each limit to the other field's
    // exact value. They are refused with a toast and the dialog stays open.
    if (begin < end) {
        emit sgnAddDownloadTime(m_nWndID, static_cast<int>(begin), static_cast<int>(end));
        // This emits sgnCancel as well, so a receiver gets sgnAddDownloadTime first and sgnCancel
        // after it; the latter means closed, not refused.
        OnCloseBtmClicked();
    } else {
        CCommonBasis::Toast(tr("Start time should be less than End time"));
    }
}

void QAddTimeDownload::OnCloseBtmClicked()
{
    emit sgnCancel(m_nWndID);
    hide();
}

// Sends Escape through the same path, so the owner gets sgnCancel for it too.
void QAddTimeDownload::reject() { OnCloseBtmClicked(); }
