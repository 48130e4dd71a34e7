#pragma once

#include "VogGUI/TimeInterval.h"

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QVector>
#include <QWidget>

namespace VogGUI {

// The kit's record time axis: a painted strip over a time range (normally one local day) that
// shows recorded intervals by level, intelligent (event) intervals, summary marks and a play
// indicator the user can drag. Every time is in milliseconds since the epoch.
//
// Mouse, in the normal mode: a double click reports the time under the pointer; dragging the
// indicator seeks on release; dragging elsewhere pans a zoomed axis (the wheel zooms). Pulling the
// indicator out past the range's edge, or panning a third of the axis past it, asks for the
// neighbouring day instead. In the mask and cut modes a drag selects a range.
class VogTimeAxis : public QWidget
{
    Q_OBJECT
public:
    enum ModeType_e
    {
        Mode_Normal = 0, // play indicator and panning
        Mode_Mask = 1, // a dragged range is reported by sgnMaskInterval
        Mode_Cut = 2, // a dragged range is reported by sgnCutInterval (download by time)
    };
    Q_ENUM(ModeType_e)

    // Most zoom steps: each one halves the visible span, down to 1/64 of the range.
    static constexpr int kMaxScale = 6;

    explicit VogTimeAxis(QWidget *parent = nullptr);

    // Sets the range [begin, end]. resetView zooms back out to the whole range; otherwise the zoom
    // is kept. The indicator stays when it lies in the new range, else it moves to begin. A range
    // that is empty or reversed is refused and the axis keeps the one it had.
    bool Init(qint64 begin, qint64 end, bool resetView);
    qint64 RangeBegin() const { return m_rangeBegin; }
    qint64 RangeEnd() const { return m_rangeEnd; }

    // Record intervals of a level; reversed intervals are refused. ClearTimeList(-1) clears all.
    void InsertTimeInterval(int level, const Interval &interval);
    void ClearTimeList(int level);
    QVector<Interval> TimeList(int level) const { return m_records.value(level); }

    // Intelligent (event) intervals, drawn in a band along the bottom in the level's second colour.
    void InsertIntelligentInterval(int level, const Interval &interval);
    void ClearIntelligentInterval();
    QVector<Interval> IntelligentList(int level) const { return m_intelligent.value(level); }

    // Replaces the summary list of a kind; its marks take the first colour of the level.
    void InsertSummaryIntervalList(int type, int level, const QList<SummaryInterval> &list);
    void ClearSummaryList();
    QList<SummaryInterval> SummaryList(int type) const { return m_summaries.value(type).list; }

    // Colours of a level: the first fills record intervals, the second intelligent ones. A level
    // without colours uses the kit's own.
    void InsertLevelColor(int level, const QVector<QColor> &colors);
    void ClearColor(int level);
    QVector<QColor> LevelColor(int level) const { return m_colors.value(level); }

    // Moves the indicator (clamped to the range); ignored while the user drags it.
    void UpdatePlayIndicator(qint64 time);
    qint64 GetPlayIndicatorTime() const { return m_indicator; }

    // Zoom: 0 shows the whole range, each step halves the span (limited to 0..kMaxScale).
    void SetTimeAxisScale(int scale);
    int GetTimeAxisScale() const { return m_scale; }

    // Where the last record query started: a zoomed axis brings it into view.
    void SetQueryStartTime(qint64 time);
    qint64 GetQueryStartTime() const { return m_queryStart; }

    void EnterOperMode(ModeType_e mode);
    void ExitOperMode();
    ModeType_e GetOperMode() const { return m_mode; }
    // The range chosen in the mask or cut mode; an empty interval when there is none.
    Interval GetSelection() const { return m_hasSelection ? m_selection : Interval(); }

    // The visible part of the range and the mapping between it and the axis's pixels.
    qint64 VisibleBegin() const { return m_viewBegin; }
    qint64 VisibleEnd() const { return m_viewBegin + VisibleSpan(); }
    qint64 TimeAt(int x) const;
    int PositionOf(qint64 time) const;

signals:
    void sgnTimeDbClicked(qint64 time);
    void sgnPlayIndicatorValueChanged(qint64 time);
    void sgnProgressBarBeyondOneDay(qint64 begin, qint64 end);
    void sgnMouseMove(qint64 time);
    void sgnMouseLeave();
    void sgnMaskInterval(qint64 begin, qint64 end);
    void sgnMousePress(qint64 time, qint64 midTime);
    void sgnMouseRelease(qint64 time, qint64 midTime);
    void sgnCutInterval(const Interval &interval);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Drag
    {
        None,
        Indicator,
        Pan,
        Select
    };
    struct Summary
    {
        int level = 0;
        QList<SummaryInterval> list;
    };

    qint64 VisibleSpan() const;
    // The strip along the top that holds the ticks and hour texts; the intervals lie below it.
    int ScaleHeight() const;
    qint64 Clamp(qint64 time) const;
    qint64 MidTime() const { return m_viewBegin + VisibleSpan() / 2; }
    // Keeps the visible window inside the range, centred on 'centre' where the range allows.
    void CentreView(qint64 centre);
    void SetViewBegin(qint64 begin);
    // Follows the pointer during a drag (indicator, pan or selection).
    void DragTo(int x);
    // The day before (direction < 0) or after the range, in local time.
    void EmitNeighbourDay(int direction);
    QColor FillColor(int level, int which) const;
    void PaintIntervals(QPainter &painter, const QMap<int, QVector<Interval>> &lists, int which, int top, int height);
    void PaintScale(QPainter &painter);
    // Adds a valid interval to the level's list in order of begin; a reversed one is refused.
    void Insert(QMap<int, QVector<Interval>> &lists, int level, const Interval &interval);

    qint64 m_rangeBegin;
    qint64 m_rangeEnd;
    qint64 m_viewBegin;
    int m_scale = 0;
    qint64 m_indicator;
    qint64 m_queryStart = 0;
    ModeType_e m_mode = Mode_Normal;

    QMap<int, QVector<Interval>> m_records;
    QMap<int, QVector<Interval>> m_intelligent;
    QMap<int, Summary> m_summaries;
    QMap<int, QVector<QColor>> m_colors;

    Drag m_drag = Drag::None;
    int m_pressX = 0;
    qint64 m_pressViewBegin = 0;
    qint64 m_dragTime = 0; // the indicator's time while it is dragged
    bool m_moved = false;
    int m_overshoot = 0; // -1 / +1 while a drag pulls past the range's begin / end
    Interval m_selection;
    bool m_hasSelection = false;

    // The tick marks and hour texts, drawn once per size, visible window and pixel ratio.
    QPixmap m_scaleCache;
    qint64 m_scaleCacheBegin = -1;
    qint64 m_scaleCacheSpan = -1;
    QVector<QRect> m_spans; // scratch for painting
};

} // namespace VogGUI
