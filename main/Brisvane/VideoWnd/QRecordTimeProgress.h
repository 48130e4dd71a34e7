/*
 * Declares a widget that keeps a time axis, a number label and a name label for up to 64 rows,
 * with a calendar and a scroll bar shared by them all. The three arrays share one index, the row
 * number that the public methods take and that most signals send out. The private slots for axis
 * events receive 64-bit times and no row, while the outgoing signals carry a row and mostly int
 * times. SenderRow and ToSeconds are the helpers that bridge the two. Scroll position, selection
 * and single mode are plain fields that describe the whole widget.
 */
#pragma once

#include "VogGUI/TimeInterval.h"
#include "VogGUI/VogTimeAxis.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QVector>
#include <QWidget>

#include <array>

class CalendarWidget;
class QLabel;

namespace VogGUI {
class VogVerScrollBar;
}

// The record time bar under a playback view: the calendar row on top, then one row per play
// window (its number, its channel name and a one-day time axis) with a scroll bar paging through
// the rows. Towards the playback view times are seconds since the epoch and rows are the window
// indexes 0..63; the axes work in milliseconds.
class QRecordTimeProgress : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor VogTimeAxisColor1 READ GetTimeAxisColor1 WRITE SetTimeAxisColor1)
    Q_PROPERTY(QColor VogTimeAxisColor2 READ GetTimeAxisColor2 WRITE SetTimeAxisColor2)
public:
    // Fixes the size of the three per-row arrays, so a valid row index runs from 0 to 63 however
    // many windows are in use.
    static constexpr int kMaxRows = 64;
    static constexpr int kCalendarHeight = 33;
    // Under the calendar row, the default four visible rows come to 33 + 4 * 17 = 101 in height.
    static constexpr int kRowHeight = 17;

    explicit QRecordTimeProgress(QWidget *parent = nullptr);

    void CreateTimeAxes(int count);
    void SetSingleMode();
    bool IsSingleMode() const { return m_bSingleMode; }
    int GetWindowCount() const { return m_nWndCount; }
    void SetVisibleRows(int rows);
    int GetVisibleRows() const { return m_nVisibleRows; }

    void SetRealPlayButtonHidden(bool hidden);
    void SetCalendarCompact(int flag);
    void SetCalendarDate(const QDateTime &date);
    QDate GetCalendarDate() const;
    void SetCalendarRecordDay(int year, int month, int day, bool hasRecord);
    void ClearCalendarRecord();

    void InitTimeAxis(int index, const QDateTime &begin, const QDateTime &end);
    int InsertTimeInterval(int index, int level, int begin, int end);
    void ClearTimeList(int index);
    void InsertIntelligentInterval(int index, int level, int begin, int end);
    void ClearIntelligentInterval(int index);
    void InsertSummaryIntervalList(int index, int a, int b, const QList<SummaryInterval> &list);
    void ClearSummaryList(int index);
    void InsertLevelColor(int index, int level, const QVector<QColor> &colors);
    void ClearColor(int index, int level);
    void ClearColor(int index, int level, bool keep);
    void UpdatePlayIndicator(int index, const QDateTime &time);
    qint64 GetPlayIndicatorTime(int index) const;
    void SetTimeAxisScale(int index, int scale);
    bool SetQueryStartTime(int index, const QDateTime &time);
    bool EnterOperMode(int index, VogGUI::VogTimeAxis::ModeType_e mode);
    void ExitOperMode();

    void SetSelectedWindow(int index);
    // Starts at 0 even while the window count is 0, so a result of 0 doesn't prove that a row
    // exists.
    int GetSelectedWindow() const { return m_nSelectedRow; }
    void SetFirstVisibleRow(int row);
    int GetFirstVisibleRow() const { return m_nFirstVisibleRow; }
    void SetChannelName(int index, const QString &name);
    void ResetToToday();

    VogGUI::VogTimeAxis *GetTimeAxis(int index) const;
    int IndexOfTimeAxis(const QObject *object) const;
    void UpdateLayout();

    QLabel *GetNumberLabel(int index) const;
    QLabel *GetNameLabel(int index) const;
    CalendarWidget *GetCalendar() const { return m_pCalendar; }
    VogGUI::VogVerScrollBar *GetScrollBar() const { return m_pScrollBar; }

    QColor GetTimeAxisColor1() const { return m_color1; }
    // Stores the colour and nothing more: no repaint is asked for here. As a Q_PROPERTY it can
    // also be written from a style sheet through a qproperty- rule.
    void SetTimeAxisColor1(const QColor &color) { m_color1 = color; }
    QColor GetTimeAxisColor2() const { return m_color2; }
    void SetTimeAxisColor2(const QColor &color) { m_color2 = color; }

    // Milliseconds since the epoch to the seconds the playback view works in: truncated toward
    // zero, then narrowed to int.
    static int ToSeconds(qint64 ms) { return static_cast<int>(ms / 1000); }
    // Widens before multiplying, because the product leaves the int range for present-day times:
    // 1700000000 seconds become 1700000000000 ms. A trip through ToSeconds and back drops the part
    // below a second, so 1700000000999 returns as 1700000000000.
    static qint64 ToMilliseconds(int seconds) { return qint64(seconds) * 1000; }

signals:
    void sgnProgressBarDoubleClicked(int nChannel, int nTime);
    void sgnProgressBarSeekVideo(int nChannel, int nTime);
    void sgnProgressBarQueryRecord(int nChannel, int nStartTime, int nEndTime);
    void sgnProgressBarRightClicked(int nChannel);
    void sgnProgressBarMouseMove(int nChannel, int nTime);
    void sgnProgressBarMouseLeave(int nChannel);
    // The times go out as non-const references, so a slot works on the emitter's own objects. That
    // calls for a direct connection, since Qt can't queue arguments of a non-const reference type.
    void sgnProgressBarMaskVideo(int nChannel, QDateTime &nStartTime, QDateTime &nEndTime);
    void sgnProgressBarPress(int nChannel, QDateTime &nPressTime, QDateTime &nMidTime);
    void sgnProgressBarRelease(int nChannel, QDateTime &nReleaseTime, QDateTime &nMidTime);
    void sgnSelectBorn(int nIndex, int nStartTime, int nEndTime);
    void sgnProgressBarCalendarBarTimeChanged(int nChannel, QDateTime date);
    void sgnProgressBarCalendarPopDialogTimeChanged(int nChannel, int nTime);
    void sgnStartRealPlay(int nIndex);
    void sgnnCalendarbarPressed();
    void sgnStartYearMonthChanged(int year, int month);
    void SgnCalendarShow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    // This slot and its neighbours for axis events get no row argument, so the row has to come
    // from the object that sent the signal.
    void OnProgressDoubleClicked(qint64 time);
    void OnPlayIndicatorValueChanged(qint64 time);
    void OnProgressBarBeyondOneDay(qint64 begin, qint64 end);
    void OnMouseMove(qint64 time);
    void OnMouseLeave();
    void OnMaskInterval(qint64 begin, qint64 end);
    void OnPress(qint64 time, qint64 midTime);
    void OnRelease(qint64 time, qint64 midTime);
    void onSelectBorn(const Interval &interval);
    void OnCalendarbarTimeChanged(QDateTime date);
    void OnCalendarPopDialogTimeChanged(QDateTime date);
    void OnStartRealPlay();
    void OnCalendarbarPressed();
    void onStartYearMonthChanged(int year, int month);
    void onCalendarShow();
    void OnVerticalScrollBarChanged(int value);

private:
    VogGUI::VogTimeAxis *CreateTimeAxis();
    QLabel *CreateLabel(const QString &text, Qt::Alignment alignment);
    static void SetSelectedProperty(QLabel *label, bool selected);
    // Today at 00:00 and the next day's 00:00, local time, in milliseconds.
    static void TodayRange(qint64 &begin, qint64 &end);
    // Valid only while a slot runs because of a signal, since sender() is null in a plain call.
    // Take the row before handing work to a timer or a queued call.
    int SenderRow() const { return IndexOfTimeAxis(sender()); }

    int m_nWndCount = 0;
    int m_nVisibleRows = 4;
    VogGUI::VogVerScrollBar *m_pScrollBar = nullptr;
    // Value-initialised, so every entry is null until a row is created; the same holds for the two
    // label arrays. An entry at or above the window count can't be assumed to point to a widget.
    std::array<VogGUI::VogTimeAxis *, kMaxRows> m_timeAxes {};
    std::array<QLabel *, kMaxRows> m_numberLabels {};
    std::array<QLabel *, kMaxRows> m_nameLabels {};
    CalendarWidget *m_pCalendar = nullptr;
    int m_nFirstVisibleRow = 0;
    int m_nSelectedRow = 0;
    bool m_bSingleMode = false;
    // Both colours start with alpha 0, that is fully transparent, until a setter or the style
    // sheet supplies one.
    QColor m_color1 { 0, 0, 0, 0 };
    QColor m_color2 { 0, 0, 0, 0 };
};
