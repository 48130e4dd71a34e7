#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QLabel;
class QPushButton;

namespace VogGUI {
class VogDateTimeCalendar;
}

// The calendar row above the record time bar: back to live video, the previous and next month,
// the month's number and the kit's pop-up calendar, where the days with recordings are marked.
// The day it shows is the day whose recordings the time bar searches.
class CalendarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarWidget(QWidget *parent = nullptr);

    void SetDate(const QDate &date);
    QDate GetDate() const { return m_date; }

    // Marks a day with recordings in the pop-up; only for the months the pop-up shows, and only
    // for days that exist.
    void SetRecordDate(int year, int month, int day, bool hasRecord);
    void ClearRecord();
    void SetSmallScreen(bool small);
    bool IsSmallScreen() const { return m_smallScreen; }
    void SetBackButtonHidden(bool hidden);

    VogGUI::VogDateTimeCalendar *Calendar() const { return m_calendar; }

signals:
    void sgncalendarBarTimeChanged(QDateTime date);
    void sgncalendarPopDialogTimeChanged(QDateTime date);
    void sgnStartRealPlay();
    void sgnTimerBarPressed();
    void sgnStartYearMonthChanged(int year, int month);
    void SgnCalendarShow();

public slots:
    void calendarBarTimeChanged(int index, QString item);
    void calendarPopDialogTimeChanged(QDateTime &time);
    void showNextMonth();
    void showPreMonth();
    void startRealPlay();
    void timerBarPressed();
    void onStartYearMonthChanged(int year, int month);
    void onCalendarShow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetUpButton(QPushButton *button, const QString &name, const QString &text, const QString &tip,
        void (CalendarWidget::*slot)());
    void SelectWholeDay(const QDate &date);
    // A month change picks a new day: the time bar hears of it as if that day had been chosen.
    void ShowMonthOf(const QDate &date);

    QPushButton *m_backBtn;
    QPushButton *m_previousBtn;
    QLabel *m_monthLabel;
    QPushButton *m_nextBtn;
    VogGUI::VogDateTimeCalendar *m_calendar;
    QDate m_date;
    bool m_smallScreen;
};
