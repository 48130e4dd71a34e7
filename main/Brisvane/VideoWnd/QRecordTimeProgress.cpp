/*
 * Shows a calendar strip over a scrolling list of recording time axes, one per row with its number
 * and name, or a single bare axis in single mode. CreateTimeAxes builds the rows once, and the
 * calls that take an index pass their data on to that row's axis. UpdateLayout places the rows
 * from m_nFirstVisibleRow on and hides the others. Signals of the axes come back through slots
 * that add the row and turn milliseconds into seconds or dates; calendar signals about a time
 * carry the selected row instead. SetSingleMode and SetVisibleRows belong before CreateTimeAxes.
 */
#include "VideoWnd/QRecordTimeProgress.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/CalendarWidget.h"
#include "VogGUI/VogVerScrollBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace {
// Room for the calendar and four rows, the smallest number SetVisibleRows accepts.
constexpr int kMinimumHeight = QRecordTimeProgress::kCalendarHeight + 4 * QRecordTimeProgress::kRowHeight + 1;
constexpr int kNumberWidth = 20;
constexpr int kNameWidth = 100;
constexpr int kLabelHeight = 16;
// 20 for the number, 100 for the name and a gap of 5 put the axis at x = 125.
constexpr int kAxisLeft = kNumberWidth + kNameWidth + 5;
// Room kept free at the right edge: the bar takes 18 of the 20 pixels, which leaves 2 between it
// and the axis.
constexpr int kScrollBarRoom = 20;
constexpr int kScrollBarWidth = 18;
const char *const kSelectedProperty = "isSelected";

QDateTime FromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }
} // namespace

QRecordTimeProgress::QRecordTimeProgress(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass does not draw a style sheet's background by itself without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("QRecordTimeProgress"));

    // The skin's sheet carries the axis colours as properties: they must be in before any axis.
    const QString style = SkinStyleSheet::Read(objectName());
    if (!style.isEmpty())
        setStyleSheet(style);
    // Qt would otherwise polish the widget only when it is first shown, and CreateTimeAxis may
    // read m_color1 and m_color2 before that.
    ensurePolished();

    m_pCalendar = new CalendarWidget(this);
    connect(
        m_pCalendar, &CalendarWidget::sgncalendarBarTimeChanged, this, &QRecordTimeProgress::OnCalendarbarTimeChanged);
    connect(m_pCalendar, &CalendarWidget::sgncalendarPopDialogTimeChanged, this,
        &QRecordTimeProgress::OnCalendarPopDialogTimeChanged);
    connect(m_pCalendar, &CalendarWidget::sgnStartRealPlay, this, &QRecordTimeProgress::OnStartRealPlay);
    connect(m_pCalendar, &CalendarWidget::sgnTimerBarPressed, this, &QRecordTimeProgress::OnCalendarbarPressed);
    connect(
        m_pCalendar, &CalendarWidget::sgnStartYearMonthChanged, this, &QRecordTimeProgress::onStartYearMonthChanged);
    connect(m_pCalendar, &CalendarWidget::SgnCalendarShow, this, &QRecordTimeProgress::onCalendarShow);

    setMinimumHeight(kMinimumHeight);
}

// Has to come before CreateTimeAxes, which looks at the flag to decide between one bare axis and
// the numbered rows and does not build a second time.
void QRecordTimeProgress::SetSingleMode()
{
    m_bSingleMode = true;
    setMinimumHeight(kRowHeight);
    // One axis across the whole width: the calendar row has no place in it.
    m_pCalendar->hide();
}

// From local midnight to the next one. The end is taken from the next date and not by adding 24
// hours, so a day on which the clocks change gets its real 23 or 25 hours.
void QRecordTimeProgress::TodayRange(qint64 &begin, qint64 &end)
{
    const QDate today = QDate::currentDate();
    begin = QDateTime(today, QTime(0, 0)).toMSecsSinceEpoch();
    end = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
}

QLabel *QRecordTimeProgress::CreateLabel(const QString &text, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(alignment);
    label->setProperty(kSelectedProperty, false);
    return label;
}

// Makes an axis that starts on today's range. All axes share the same slots, so a slot has to find
// the row from the axis that sent the signal.
VogGUI::VogTimeAxis *QRecordTimeProgress::CreateTimeAxis()
{
    auto *axis = new VogGUI::VogTimeAxis(this);
    qint64 begin = 0;
    qint64 end = 0;
    TodayRange(begin, end);
    axis->Init(begin, end, true);
    connect(axis, &VogGUI::VogTimeAxis::sgnTimeDbClicked, this, &QRecordTimeProgress::OnProgressDoubleClicked);
    connect(axis, &VogGUI::VogTimeAxis::sgnPlayIndicatorValueChanged, this,
        &QRecordTimeProgress::OnPlayIndicatorValueChanged);
    connect(
        axis, &VogGUI::VogTimeAxis::sgnProgressBarBeyondOneDay, this, &QRecordTimeProgress::OnProgressBarBeyondOneDay);
    connect(axis, &VogGUI::VogTimeAxis::sgnMouseMove, this, &QRecordTimeProgress::OnMouseMove);
    connect(axis, &VogGUI::VogTimeAxis::sgnMouseLeave, this, &QRecordTimeProgress::OnMouseLeave);
    connect(axis, &VogGUI::VogTimeAxis::sgnMaskInterval, this, &QRecordTimeProgress::OnMaskInterval);
    connect(axis, &VogGUI::VogTimeAxis::sgnMousePress, this, &QRecordTimeProgress::OnPress);
    connect(axis, &VogGUI::VogTimeAxis::sgnMouseRelease, this, &QRecordTimeProgress::OnRelease);
    // Gives the type a name that queued connections can use; registering it again for a further
    // axis changes nothing.
    qRegisterMetaType<Interval>("Interval");
    connect(axis, &VogGUI::VogTimeAxis::sgnCutInterval, this, &QRecordTimeProgress::onSelectBorn);
    const QVector<QColor> colors { m_color1, m_color2 };
    // Levels 0, 1 and 2 start with the same two colours; InsertLevelColor can give a row others.
    for (int level = 0; level < 3; ++level)
        axis->InsertLevelColor(level, colors);
    return axis;
}

// Builds the rows at the first call; later calls return at once, whatever their count. In single
// mode the count is ignored.
void QRecordTimeProgress::CreateTimeAxes(int count)
{
    if (m_nWndCount > 0)
        return; // the rows exist for the bar's life
    if (m_bSingleMode) {
        m_nWndCount = 1;
        m_timeAxes[0] = CreateTimeAxis();
        // The labels exist here too, though hidden, so SetChannelName and SetSelectedWindow work
        // on row 0 without a special case.
        m_numberLabels[0] = CreateLabel(QString(), Qt::AlignHCenter | Qt::AlignVCenter);
        m_nameLabels[0] = CreateLabel(QString(), Qt::AlignLeft | Qt::AlignVCenter);
        m_numberLabels[0]->hide();
        m_nameLabels[0]->hide();
        UpdateLayout();
        return;
    }
    // A count of zero or less still gives one row, and a larger one than kMaxRows is cut to the
    // size of the arrays.
    m_nWndCount = qBound(1, count, kMaxRows);
    for (int i = 0; i < m_nWndCount; ++i) {
        m_timeAxes[i] = CreateTimeAxis();
        m_numberLabels[i] = CreateLabel(QString::number(i + 1), Qt::AlignHCenter | Qt::AlignVCenter);
        m_nameLabels[i] = CreateLabel(QString(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_pScrollBar = new VogGUI::VogVerScrollBar(this);
    m_pScrollBar->setOrientation(Qt::Vertical);
    connect(m_pScrollBar, &QScrollBar::valueChanged, this, &QRecordTimeProgress::OnVerticalScrollBarChanged);
    // The value is the first visible row, so the last position shows a full page: 6 rows with 4
    // visible give 0 to 2. With fewer rows than fit, the range is 0 to 0.
    m_pScrollBar->setRange(0, qMax(0, m_nWndCount - m_nVisibleRows));
    m_pScrollBar->setPageStep(1);
    UpdateLayout();
}

// Fewer than four rows are ignored. Each row above four adds one kRowHeight to the minimum, so 6
// rows add two. CreateTimeAxes takes the scroll range from this number, hence the order.
void QRecordTimeProgress::SetVisibleRows(int rows)
{
    if (rows < 4)
        return;
    m_nVisibleRows = rows;
    setMinimumHeight(kMinimumHeight + (rows - 4) * kRowHeight);
}

void QRecordTimeProgress::SetRealPlayButtonHidden(bool hidden) { m_pCalendar->SetBackButtonHidden(hidden); }

void QRecordTimeProgress::SetCalendarCompact(int flag) { m_pCalendar->SetSmallScreen(flag != 0); }

void QRecordTimeProgress::SetCalendarDate(const QDateTime &date) { m_pCalendar->SetDate(date.date()); }

QDate QRecordTimeProgress::GetCalendarDate() const
{
    return m_pCalendar ? m_pCalendar->GetDate() : QDate::currentDate();
}

void QRecordTimeProgress::SetCalendarRecordDay(int year, int month, int day, bool hasRecord)
{
    if (m_pCalendar)
        m_pCalendar->SetRecordDate(year, month, day, hasRecord);
}

void QRecordTimeProgress::ClearCalendarRecord()
{
    if (m_pCalendar)
        m_pCalendar->ClearRecord();
}

// As in the other calls that go through GetTimeAxis, a negative index means the first visible row,
// and a row that does not exist is skipped.
void QRecordTimeProgress::InitTimeAxis(int index, const QDateTime &begin, const QDateTime &end)
{
    if (auto *axis = GetTimeAxis(index))
        axis->Init(begin.toMSecsSinceEpoch(), end.toMSecsSinceEpoch(), true);
}

// Takes the times as int and converts them, since the axis counts in milliseconds. Returns 0, or
// -1 when there is no such row.
int QRecordTimeProgress::InsertTimeInterval(int index, int level, int begin, int end)
{
    auto *axis = GetTimeAxis(index);
    if (!axis)
        return -1;
    axis->InsertTimeInterval(level, Interval(ToMilliseconds(begin), ToMilliseconds(end)));
    return 0;
}

void QRecordTimeProgress::ClearTimeList(int index)
{
    if (auto *axis = GetTimeAxis(index))
        axis->ClearTimeList(-1);
}

void QRecordTimeProgress::InsertIntelligentInterval(int index, int level, int begin, int end)
{
    if (auto *axis = GetTimeAxis(index))
        axis->InsertIntelligentInterval(level, Interval(ToMilliseconds(begin), ToMilliseconds(end)));
}

void QRecordTimeProgress::ClearIntelligentInterval(int index)
{
    if (auto *axis = GetTimeAxis(index))
        axis->ClearIntelligentInterval();
}

void QRecordTimeProgress::InsertSummaryIntervalList(int index, int a, int b, const QList<SummaryInterval> &list)
{
    if (auto *axis = GetTimeAxis(index))
        axis->InsertSummaryIntervalList(a, b, list);
}

void QRecordTimeProgress::ClearSummaryList(int index)
{
    if (auto *axis = GetTimeAxis(index))
        axis->ClearSummaryList();
}

void QRecordTimeProgress::InsertLevelColor(int index, int level, const QVector<QColor> &colors)
{
    if (auto *axis = GetTimeAxis(index))
        axis->InsertLevelColor(level, colors);
}

void QRecordTimeProgress::ClearColor(int index, int level)
{
    if (auto *axis = GetTimeAxis(index))
        axis->ClearColor(level);
}

// With keep set the call does nothing, and the colours stay.
void QRecordTimeProgress::ClearColor(int index, int level, bool keep)
{
    if (!keep)
        ClearColor(index, level);
}

void QRecordTimeProgress::UpdatePlayIndicator(int index, const QDateTime &time)
{
    if (auto *axis = GetTimeAxis(index))
        axis->UpdatePlayIndicator(time.toMSecsSinceEpoch());
}

qint64 QRecordTimeProgress::GetPlayIndicatorTime(int index) const
{
    const auto *axis = GetTimeAxis(index);
    // 0 also stands for a row that does not exist.
    return axis ? axis->GetPlayIndicatorTime() : 0;
}

void QRecordTimeProgress::SetTimeAxisScale(int index, int scale)
{
    if (auto *axis = GetTimeAxis(index))
        axis->SetTimeAxisScale(scale);
}

bool QRecordTimeProgress::SetQueryStartTime(int index, const QDateTime &time)
{
    auto *axis = GetTimeAxis(index);
    if (!axis)
        return false;
    axis->SetQueryStartTime(time.toMSecsSinceEpoch());
    return true;
}

// Leaves the row's present mode before it enters the new one. Other rows keep theirs; ExitOperMode
// ends the mode on every row. Returns false when there is no such row.
bool QRecordTimeProgress::EnterOperMode(int index, VogGUI::VogTimeAxis::ModeType_e mode)
{
    auto *axis = GetTimeAxis(index);
    if (!axis)
        return false;
    axis->ExitOperMode();
    axis->EnterOperMode(mode);
    // A row that takes a drag for a range says so under the pointer.
    if (mode == VogGUI::VogTimeAxis::Mode_Normal)
        axis->unsetCursor();
    else
        axis->setCursor(Qt::CrossCursor);
    return true;
}

void QRecordTimeProgress::ExitOperMode()
{
    // Walks the whole array, so entries without a row have to be skipped.
    for (auto *axis : m_timeAxes)
        if (axis) {
            axis->ExitOperMode();
            axis->unsetCursor();
        }
}

void QRecordTimeProgress::SetSelectedProperty(QLabel *label, bool selected)
{
    if (!label)
        return;
    label->setProperty(kSelectedProperty, selected);
    // Style-sheet rules on the property apply only after a new polish.
    label->style()->unpolish(label);
    label->style()->polish(label);
}

// Marks the row's labels as selected and scrolls just far enough to show it.
void QRecordTimeProgress::SetSelectedWindow(int index)
{
    // Negative values are refused here because GetTimeAxis would take them for the first visible
    // row.
    if (index < 0 || !GetTimeAxis(index))
        return;
    if (m_nSelectedRow >= 0 && m_nSelectedRow < kMaxRows) {
        SetSelectedProperty(m_numberLabels[m_nSelectedRow], false);
        SetSelectedProperty(m_nameLabels[m_nSelectedRow], false);
    }
    SetSelectedProperty(m_numberLabels[index], true);
    SetSelectedProperty(m_nameLabels[index], true);
    m_nSelectedRow = index;

    // A row above the page becomes its first, a row below it its last. With first 2 and 4 visible
    // rows, index 7 gives 7 - 4 + 1 = 4, so rows 4 to 7 show; index 3 moves nothing.
    int first = m_nFirstVisibleRow;
    if (index < first)
        first = index;
    else if (index >= first + m_nVisibleRows)
        first = index - m_nVisibleRows + 1;
    if (first == m_nFirstVisibleRow)
        return;
    // Set before the slider moves: OnVerticalScrollBarChanged then finds its value already in
    // place and returns, and the layout runs once, below.
    m_nFirstVisibleRow = first;
    if (m_pScrollBar)
        m_pScrollBar->setSliderPosition(first);
    UpdateLayout();
}

void QRecordTimeProgress::SetFirstVisibleRow(int row)
{
    if (row < 0 || row >= kMaxRows)
        return;
    m_nFirstVisibleRow = row;
    if (m_pScrollBar) {
        // Keeps the slider's move from coming back through OnVerticalScrollBarChanged, as the
        // layout is done here anyway.
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setSliderPosition(row);
    }
    UpdateLayout();
}

// Shows the name cut to the label's width with an ellipsis and keeps the full one in the tool tip.
// An empty name clears both.
void QRecordTimeProgress::SetChannelName(int index, const QString &name)
{
    QLabel *label = GetNameLabel(index);
    if (!label)
        return;
    label->setToolTip(name);
    // The width is measured in 10 pixel Microsoft YaHei and not in the label's own font, so the
    // cut fits only a label drawn in that font.
    QFont measure = font();
    measure.setFamily(QStringLiteral("Microsoft YaHei"));
    measure.setPixelSize(10);
    label->setText(QFontMetrics(measure).elidedText(name, Qt::ElideRight, kNameWidth));
}

// Puts the rows back on today and empties their recordings, names and the calendar's marks. The
// selected row and the scroll position stay as they are. Before CreateTimeAxes there are no rows,
// and only the calendar is cleared.
void QRecordTimeProgress::ResetToToday()
{
    qint64 begin = 0;
    qint64 end = 0;
    TodayRange(begin, end);
    const int rows = m_bSingleMode ? qMin(1, m_nWndCount) : m_nWndCount;
    for (int i = 0; i < rows; ++i) {
        if (!m_timeAxes[i])
            continue;
        m_timeAxes[i]->Init(begin, end, true);
        m_timeAxes[i]->ClearTimeList(-1);
        SetChannelName(i, QString());
    }
    ClearCalendarRecord();
}

// Returns null from kMaxRows on and for rows that were not created, so callers have to check the
// result. The two label getters below differ: for them a negative index is no row at all.
VogGUI::VogTimeAxis *QRecordTimeProgress::GetTimeAxis(int index) const
{
    if (index < 0)
        index = m_nFirstVisibleRow;
    return index < kMaxRows ? m_timeAxes[index] : nullptr;
}

QLabel *QRecordTimeProgress::GetNumberLabel(int index) const
{
    return index >= 0 && index < kMaxRows ? m_numberLabels[index] : nullptr;
}

QLabel *QRecordTimeProgress::GetNameLabel(int index) const
{
    return index >= 0 && index < kMaxRows ? m_nameLabels[index] : nullptr;
}

// Finds the row by comparing addresses. In single mode the answer is 0 for any object, even null,
// as there is just the one axis.
int QRecordTimeProgress::IndexOfTimeAxis(const QObject *object) const
{
    if (m_bSingleMode)
        return 0;
    if (!object)
        return -1; // rows not created hold no axis, and must not match "no sender"
    for (int i = 0; i < m_nWndCount; ++i)
        if (m_timeAxes[i] == object)
            return i;
    return -1;
}

// Works from the widget's present size and the first visible row, so it has to run after a change
// to either. Single mode needs the axis alone, at the top and across the full width.
void QRecordTimeProgress::UpdateLayout()
{
    const int w = width();
    const int h = height();
    if (m_bSingleMode) {
        if (m_timeAxes[0]) {
            m_timeAxes[0]->setGeometry(0, 0, w, kRowHeight);
            m_timeAxes[0]->show();
        }
        return;
    }
    // y moves on only for rows that are shown, so the first visible one sits right under the
    // calendar. With first 2 and 4 visible rows, last is 5 and row 3 lies one kRowHeight below row
    // 2.
    int y = kCalendarHeight;
    const int last = m_nFirstVisibleRow + m_nVisibleRows - 1;
    for (int i = 0; i < m_nWndCount; ++i) {
        QWidget *row[] = { m_timeAxes[i], m_numberLabels[i], m_nameLabels[i] };
        if (i < m_nFirstVisibleRow || i > last) {
            for (QWidget *widget : row)
                widget->hide();
            continue;
        }
        // Set along with the visible rows, so the calendar follows the widget's width once rows
        // exist.
        m_pCalendar->setGeometry(0, 0, w, kCalendarHeight);
        m_numberLabels[i]->setGeometry(0, y, kNumberWidth, kLabelHeight);
        m_nameLabels[i]->setGeometry(kNumberWidth, y, kNameWidth, kLabelHeight);
        m_timeAxes[i]->setGeometry(kAxisLeft, y, w - kAxisLeft - kScrollBarRoom, kRowHeight);
        for (QWidget *widget : row)
            widget->show();
        y += kRowHeight;
    }
    if (m_pScrollBar)
        m_pScrollBar->setGeometry(w - kScrollBarWidth, kCalendarHeight, kScrollBarWidth, h - kCalendarHeight);
}

void QRecordTimeProgress::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void QRecordTimeProgress::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit sgnProgressBarRightClicked(SenderRow());
    // The base class ignores the event, which lets it travel on to the parent widget.
    QWidget::mouseReleaseEvent(event);
}

void QRecordTimeProgress::OnProgressDoubleClicked(qint64 time)
{
    emit sgnProgressBarDoubleClicked(SenderRow(), ToSeconds(time));
}

void QRecordTimeProgress::OnPlayIndicatorValueChanged(qint64 time)
{
    emit sgnProgressBarSeekVideo(SenderRow(), ToSeconds(time));
}

void QRecordTimeProgress::OnProgressBarBeyondOneDay(qint64 begin, qint64 end)
{
    emit sgnProgressBarQueryRecord(SenderRow(), ToSeconds(begin), ToSeconds(end));
}

void QRecordTimeProgress::OnMouseMove(qint64 time) { emit sgnProgressBarMouseMove(SenderRow(), ToSeconds(time)); }

void QRecordTimeProgress::OnMouseLeave() { emit sgnProgressBarMouseLeave(SenderRow()); }

// Unlike the slots above, the mask, press and release signals hand out QDateTime values and not
// seconds.
void QRecordTimeProgress::OnMaskInterval(qint64 begin, qint64 end)
{
    QDateTime from = FromMs(begin);
    QDateTime to = FromMs(end);
    emit sgnProgressBarMaskVideo(SenderRow(), from, to);
}

void QRecordTimeProgress::OnPress(qint64 time, qint64 midTime)
{
    QDateTime press = FromMs(time);
    QDateTime mid = FromMs(midTime);
    emit sgnProgressBarPress(SenderRow(), press, mid);
}

void QRecordTimeProgress::OnRelease(qint64 time, qint64 midTime)
{
    QDateTime release = FromMs(time);
    QDateTime mid = FromMs(midTime);
    emit sgnProgressBarRelease(SenderRow(), release, mid);
}

void QRecordTimeProgress::onSelectBorn(const Interval &interval)
{
    emit sgnSelectBorn(SenderRow(), ToSeconds(interval.begin), ToSeconds(interval.end));
}

// The calendar is shared by the rows, so its signals concern the selected row and not a sender.
void QRecordTimeProgress::OnCalendarbarTimeChanged(QDateTime date)
{
    emit sgnProgressBarCalendarBarTimeChanged(m_nSelectedRow, date);
}

void QRecordTimeProgress::OnCalendarPopDialogTimeChanged(QDateTime date)
{
    // The seconds are cut to 32 bits and passed as int. From 2147483648 on the value turns
    // negative, and a receiver gets the time back by casting to uint.
    emit sgnProgressBarCalendarPopDialogTimeChanged(
        m_nSelectedRow, static_cast<int>(static_cast<uint>(date.toSecsSinceEpoch())));
}

void QRecordTimeProgress::OnStartRealPlay() { emit sgnStartRealPlay(m_nSelectedRow); }

void QRecordTimeProgress::OnCalendarbarPressed() { emit sgnnCalendarbarPressed(); }

void QRecordTimeProgress::onStartYearMonthChanged(int year, int month) { emit sgnStartYearMonthChanged(year, month); }

void QRecordTimeProgress::onCalendarShow() { emit SgnCalendarShow(); }

void QRecordTimeProgress::OnVerticalScrollBarChanged(int value)
{
    // Nothing to do when SetSelectedWindow has already stored the row and lays out itself.
    if (value == m_nFirstVisibleRow)
        return;
    m_nFirstVisibleRow = value;
    UpdateLayout();
}
