#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QWidget>

class CalendarBar;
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
    QDate GetDate() const;

    // Marks a day with recordings in the pop-up; only for the months the pop-up shows, and only
    // for days that exist.
    void SetRecordDate(int year, int month, int day, bool hasRecord);
    void ClearRecord();
    void SetSmallScreen(bool small);
    bool IsSmallScreen() const;
    void SetBackButtonHidden(bool hidden);

    VogGUI::VogDateTimeCalendar *Calendar() const { return m_calendar; }

    // The day strip and its colours.
    CalendarBar *Bar() const { return m_bar; }
    void setBgColorStart(const QColor &color);
    void setBgColorEnd(const QColor &color);
    void setBarColorStart(const QColor &color);
    void setBarColorEnd(const QColor &color);
    void setTextNormalColor(const QColor &color);
    void setTextSelectColor(const QColor &color);
    void setTextFutureColor(const QColor &color);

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
    void moveToNext();
    void moveToPre();
    void moveToFirst();
    void moveToLast();
    // The day of the shown date decides the cell, 100 ms later, like every date change.
    void moveToIndex(int index);
    void setCalendarIndex();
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
    // A month change picks a new day: the time bar hears of it once the strip has chosen it.
    void ShowMonthOf(const QDate &date);

    QPushButton *m_backBtn;
    QPushButton *m_previousBtn;
    QLabel *m_monthLabel;
    CalendarBar *m_bar;
    QPushButton *m_nextBtn;
    VogGUI::VogDateTimeCalendar *m_calendar;
};
