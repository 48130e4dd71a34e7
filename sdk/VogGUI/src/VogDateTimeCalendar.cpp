/*
 * A push button that opens a popup for choosing a date range, with one or two calendars and
 * optional clocks. A click in the lone start calendar and the query button both end in Choose,
 * which stores the range and emits SgnQueryRecord. Days with records are kept in one set per
 * calendar beside the text formats that show them, and Mark changes both together.
 * OnlyShowStartCalendar switches to the single calendar, and the signals, the clocks and
 * EndShownMonth all follow that flag.
 */
#include "VogGUI/VogDateTimeCalendar.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

namespace VogGUI {

namespace {
// A QSet has no fixed order, so the dates are sorted to give callers a stable list.
QList<QDate> Sorted(const QSet<QDate> &dates)
{
    QList<QDate> list = dates.values();
    std::sort(list.begin(), list.end());
    return list;
}

QTextCharFormat RecordFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(43, 88, 249));
    format.setFontUnderline(true);
    return format;
}
} // namespace

// The calendars, clocks and query button take m_popup as parent, so m_popup must be declared
// before them in the class: members are initialised in declaration order.
VogDateTimeCalendar::VogDateTimeCalendar(QWidget *parent)
    : QPushButton(parent)
    , m_popup(new QFrame(this, Qt::Popup))
    , m_start(new QCalendarWidget(m_popup))
    , m_end(new QCalendarWidget(m_popup))
    , m_query(new QPushButton(tr("Query"), m_popup))
    , m_startClock(new QTimeEdit(QTime(0, 0), m_popup))
    , m_endClock(new QTimeEdit(QTime(23, 59, 59), m_popup))
{
    setObjectName(QStringLiteral("VogDateTimeCalendar"));
    m_popup->setObjectName(QStringLiteral("VogCalendarEx"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_start->setObjectName(QStringLiteral("startCalendar"));
    m_end->setObjectName(QStringLiteral("endCalendar"));
    m_query->setObjectName(QStringLiteral("queryButton"));
    m_startClock->setObjectName(QStringLiteral("startTimeEdit"));
    m_endClock->setObjectName(QStringLiteral("endTimeEdit"));
    for (QTimeEdit *time : { m_startClock, m_endClock }) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        // Hidden explicitly, so that showing the popup does not show them; SetTimeEditVisible
        // brings them up.
        time->hide();
    }
    for (QCalendarWidget *calendar : { m_start, m_end }) {
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setGridVisible(false);
    }
    auto *calendars = new QHBoxLayout;
    calendars->setContentsMargins(0, 0, 0, 0);
    calendars->addWidget(m_start);
    calendars->addWidget(m_end);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(calendars);
    auto *times = new QHBoxLayout;
    times->setContentsMargins(0, 0, 0, 0);
    times->addWidget(m_startClock);
    times->addWidget(m_endClock);
    layout->addLayout(times);
    layout->addWidget(m_query, 0, Qt::AlignRight);

    const QDate today = QDate::currentDate();
    // Until something is chosen or set, the range is the whole of today.
    m_beginTime = QDateTime(today, QTime(0, 0));
    m_endTime = QDateTime(today, QTime(23, 59, 59));

    connect(this, &QPushButton::clicked, this, &VogDateTimeCalendar::ShowCalendar);
    connect(m_start, &QCalendarWidget::clicked, this, [this](const QDate &date) {
        // With two calendars a click only selects, and the query button confirms. With the start
        // calendar alone, the clicked day is both begin and end at once.
        if (m_onlyStart)
            Choose(date, date);
    });
    connect(m_query, &QPushButton::clicked, this, [this] {
        // The two calendars can be set in either order: the 12th on the left and the 5th on the
        // right give the 5th to the 12th.
        Choose(
            qMin(m_start->selectedDate(), m_end->selectedDate()), qMax(m_start->selectedDate(), m_end->selectedDate()));
    });
    // The month the user turns to is the one whose record marks are wanted next.
    connect(m_start, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        // With both calendars shown, turning the start calendar's page emits nothing.
        if (m_onlyStart)
            emit SgnEndYearMonthChanged(year, month);
    });
    connect(m_end, &QCalendarWidget::currentPageChanged, this,
        [this](int year, int month) { emit SgnEndYearMonthChanged(year, month); });
}

// Stores the range at once, but leaves the calendars alone while the popup is open, so the user's
// selection is not moved during a choice.
void VogDateTimeCalendar::SetSelDate(const QDateTime &begin, const QDateTime &end)
{
    m_beginTime = begin;
    m_endTime = end;
    if (isVogCalendarExVisible())
        return;
    // Without the blockers, setting the page here would emit SgnEndYearMonthChanged as if the user
    // had turned it.
    const QSignalBlocker blockStart(m_start);
    const QSignalBlocker blockEnd(m_end);
    m_start->setSelectedDate(begin.date());
    m_start->setCurrentPage(begin.date().year(), begin.date().month());
    m_end->setSelectedDate(end.date());
    m_end->setCurrentPage(end.date().year(), end.date().month());
}

void VogDateTimeCalendar::DateTimeRange(QDateTime &begin, QDateTime &end) const
{
    begin = m_beginTime;
    end = m_endTime;
}

void VogDateTimeCalendar::OnlyShowStartCalendar()
{
    m_onlyStart = true;
    m_end->hide();
    m_query->hide();
    m_endClock->hide();
}

void VogDateTimeCalendar::SetTimeEditVisible(bool visible)
{
    m_timeEditVisible = visible;
    m_startClock->setVisible(visible);
    // The end clock stays hidden in the single-calendar mode, whichever of the two methods is
    // called first.
    m_endClock->setVisible(visible && !m_onlyStart);
}

bool VogDateTimeCalendar::isVogCalendarExVisible() const { return m_popup->isVisible(); }

// The popup is a window of its own, so the point below the button's lower left corner is mapped to
// the screen. Its size is adjusted first because calendars or clocks may have been hidden or shown
// since the last time.
void VogDateTimeCalendar::ShowCalendar()
{
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    emit SgnCalendarShow();
}

void VogDateTimeCalendar::HideCalendar() { m_popup->hide(); }

QDate VogDateTimeCalendar::StartShownMonth() const { return QDate(m_start->yearShown(), m_start->monthShown(), 1); }

QDate VogDateTimeCalendar::EndShownMonth() const
{
    // With the start calendar alone, that one stands for both ends.
    const QCalendarWidget *calendar = m_onlyStart ? m_start : m_end;
    return QDate(calendar->yearShown(), calendar->monthShown(), 1);
}

// Returns false and changes nothing for a day that does not exist, such as 30 February.
bool VogDateTimeCalendar::Mark(
    QCalendarWidget *calendar, QSet<QDate> &marks, int year, int month, int day, bool hasRecord)
{
    if (!QDate::isValid(year, month, day)) {
        qWarning() << "VogDateTimeCalendar: no such day" << year << month << day;
        return false;
    }
    const QDate date(year, month, day);
    if (hasRecord)
        marks.insert(date);
    else
        marks.remove(date);
    // An empty format takes the emphasis off the day again.
    calendar->setDateTextFormat(date, hasRecord ? RecordFormat() : QTextCharFormat());
    return true;
}

bool VogDateTimeCalendar::SetStartRecordDate(int year, int month, int day, bool hasRecord)
{
    return Mark(m_start, m_startMarks, year, month, day, hasRecord);
}

bool VogDateTimeCalendar::SetEndRecordDate(int year, int month, int day, bool hasRecord)
{
    return Mark(m_end, m_endMarks, year, month, day, hasRecord);
}

void VogDateTimeCalendar::ClearRecord()
{
    m_startMarks.clear();
    m_endMarks.clear();
    // A null date makes QCalendarWidget drop the formats of all its days.
    m_start->setDateTextFormat(QDate(), QTextCharFormat());
    m_end->setDateTextFormat(QDate(), QTextCharFormat());
}

QList<QDate> VogDateTimeCalendar::StartRecordDates() const { return Sorted(m_startMarks); }

QList<QDate> VogDateTimeCalendar::EndRecordDates() const { return Sorted(m_endMarks); }

// Without the clocks the range runs from 00:00:00 on the first day to 23:59:59 on the last. With
// the clocks and a single calendar, only the begin takes a clock's time: 08:00:00 on the start
// clock gives 08:00:00 to 23:59:59.
void VogDateTimeCalendar::Choose(const QDate &begin, const QDate &end)
{
    // Closed before the signal, so a receiver that calls SetSelDate also moves the calendars.
    m_popup->hide();
    m_beginTime = QDateTime(begin, m_timeEditVisible ? m_startClock->time() : QTime(0, 0));
    m_endTime = QDateTime(end, m_timeEditVisible && !m_onlyStart ? m_endClock->time() : QTime(23, 59, 59));
    // The signal carries a copy of the begin only. Both ends are stored before it, so a receiver
    // can read the full range with DateTimeRange.
    QDateTime chosen = m_beginTime;
    emit SgnQueryRecord(chosen);
}

} // namespace VogGUI
