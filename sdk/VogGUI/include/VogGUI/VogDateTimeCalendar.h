#pragma once

#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <QSet>

class QCalendarWidget;
class QFrame;
class QTimeEdit;

namespace VogGUI {

// The kit's date calendar: a button showing the chosen day that opens a pop-up with a start and
// an end month calendar (or the start one alone). Days with recordings can be marked in either.
class VogDateTimeCalendar : public QPushButton
{
    Q_OBJECT
public:
    explicit VogDateTimeCalendar(QWidget *parent = nullptr);

    // The chosen range; the pop-up's calendars turn to its months while the pop-up is closed.
    void SetSelDate(const QDateTime &begin, const QDateTime &end);
    void DateTimeRange(QDateTime &begin, QDateTime &end) const;

    // One calendar only: a click on a day chooses that whole day.
    void OnlyShowStartCalendar();
    // Time fields under the calendars (hidden at first): shown, a chosen range runs from the
    // start field's time of its first day to the end field's time of its last day instead of
    // whole days.
    void SetTimeEditVisible(bool visible);
    bool IsTimeEditVisible() const { return m_timeEditVisible; }
    bool isVogCalendarExVisible() const;
    void ShowCalendar();
    void HideCalendar();

    // The months the pop-up's calendars show (their first days).
    QDate StartShownMonth() const;
    QDate EndShownMonth() const;

    // Record marks. A day that does not exist (30 February) is refused and marks nothing.
    bool SetStartRecordDate(int year, int month, int day, bool hasRecord);
    bool SetEndRecordDate(int year, int month, int day, bool hasRecord);
    void ClearRecord();
    QList<QDate> StartRecordDates() const;
    QList<QDate> EndRecordDates() const;

    QCalendarWidget *StartCalendar() const { return m_start; }
    QCalendarWidget *EndCalendar() const { return m_end; }

signals:
    // A day (or range) was chosen in the pop-up: carries its begin.
    void SgnQueryRecord(QDateTime &time);
    // The pop-up turned to another month.
    void SgnEndYearMonthChanged(int year, int month);
    void SgnCalendarShow();

private:
    bool Mark(QCalendarWidget *calendar, QSet<QDate> &marks, int year, int month, int day, bool hasRecord);
    void Choose(const QDate &begin, const QDate &end);

    QFrame *m_popup;
    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
    QPushButton *m_query;
    QTimeEdit *m_startClock;
    QTimeEdit *m_endClock;
    bool m_timeEditVisible = false;
    QDateTime m_beginTime;
    QDateTime m_endTime;
    bool m_onlyStart = false;
    QSet<QDate> m_startMarks;
    QSet<QDate> m_endMarks;
};

} // namespace VogGUI
