/*
 * Draws a time range as a horizontal axis on which the user can zoom, pan, drag the play indicator
 * or select an interval. The visible part starts at m_viewBegin and spans the range halved m_scale
 * times; TimeAt and PositionOf convert between pixels and times through it, for mouse handling and
 * painting alike. A press picks one kind of drag, DragTo follows it on moves and once more on the
 * release, and the release emits the result. Painting layers the scale, the intervals, the
 * summaries, the selection and the indicator, in that order.
 */
#include "VogGUI/VogTimeAxis.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtDebug>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <iterator>

namespace VogGUI {

namespace {
const QColor kBackground(43, 45, 49);
const QColor kTick(120, 124, 130);
const QColor kTickText(170, 174, 180);
const QColor kIndicator(255, 190, 0);
const QColor kSelection(255, 255, 255, 70);
// The kit's own level colours, for levels nobody coloured: normal, alarm, and other records.
const QColor kLevelColors[][2] = {
    { QColor(46, 160, 90), QColor(120, 210, 150) },
    { QColor(230, 160, 40), QColor(250, 205, 120) },
    { QColor(220, 60, 60), QColor(245, 140, 140) },
};
constexpr int kIndicatorGrab = 4; // pixels either side of the indicator that pick it up
constexpr int kMinTickGap = 6;
constexpr int kMinLabelGap = 36;
// The smallest hour text whose digits and colon read apart.
constexpr int kLeastLabelPixels = 9;

// Rounds towards minus infinity, where plain division rounds towards zero: FloorDiv(-5, 10) is -1,
// not 0. Pixels left of the origin so stay distinct from those right of it. The divisor must be
// positive.
qint64 FloorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// How many of the device's pixels one of the widget's pixels covers where the painter draws: the
// screen's ratio, or that of an image the widget is rendered into.
qreal PixelRatio(const QPainter &painter)
{
    // With rotation or shear m11 is no longer the whole horizontal factor, so the device's own
    // ratio is taken instead.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() <= QTransform::TxScale && transform.m11() > 0)
        return transform.m11();
    return painter.device()->devicePixelRatioF();
}
} // namespace

VogTimeAxis::VogTimeAxis(QWidget *parent)
    : QWidget(parent)
{
    const qint64 today = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
    m_rangeBegin = today;
    // Taken as the next local midnight rather than 24 hours on, because a day with a clock change
    // is shorter or longer.
    m_rangeEnd = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    m_viewBegin = m_rangeBegin;
    m_indicator = m_rangeBegin;
    setMouseTracking(true);
    // paintEvent fills the whole widget itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // By these names the intervals cross queued connections.
    qRegisterMetaType<Interval>("Interval");
    qRegisterMetaType<SummaryInterval>("SummaryInterval");
}

bool VogTimeAxis::Init(qint64 begin, qint64 end, bool resetView)
{
    if (end <= begin) {
        qWarning() << "VogTimeAxis::Init: refused the empty range" << begin << end;
        return false;
    }
    m_rangeBegin = begin;
    m_rangeEnd = end;
    if (resetView)
        m_scale = 0;
    // An indicator still inside the new range keeps its time; otherwise it goes to the start.
    if (m_indicator < begin || m_indicator > end)
        m_indicator = begin;
    // A drag and a selection hold times of the old range, so neither may outlive it. The inserted
    // intervals and colours stay.
    m_drag = Drag::None;
    m_hasSelection = false;
    // Comes after the range and the scale are set, since the visible span is worked out from both.
    CentreView(m_indicator);
    update();
    return true;
}

void VogTimeAxis::Insert(QMap<int, QVector<Interval>> &lists, int level, const Interval &interval)
{
    if (interval.end < interval.begin) {
        qWarning() << "VogTimeAxis: refused the reversed interval" << interval.begin << interval.end;
        return;
    }
    // Kept in order of begin, so painting can stop at the first interval past the view.
    QVector<Interval> &list = lists[level];
    // upper_bound puts an interval after those with the same begin. Overlapping intervals are
    // stored as they are and joined only when painted.
    const auto at = std::upper_bound(
        list.begin(), list.end(), interval, [](const Interval &a, const Interval &b) { return a.begin < b.begin; });
    list.insert(at, interval);
    update();
}

void VogTimeAxis::InsertTimeInterval(int level, const Interval &interval) { Insert(m_records, level, interval); }

void VogTimeAxis::ClearTimeList(int level)
{
    // A negative level stands for the lists of all levels.
    if (level < 0)
        m_records.clear();
    else
        m_records.remove(level);
    update();
}

void VogTimeAxis::InsertIntelligentInterval(int level, const Interval &interval)
{
    Insert(m_intelligent, level, interval);
}

void VogTimeAxis::ClearIntelligentInterval()
{
    m_intelligent.clear();
    update();
}

void VogTimeAxis::InsertSummaryIntervalList(int type, int level, const QList<SummaryInterval> &list)
{
    // A new list for the same type replaces the former one, along with its level.
    m_summaries[type] = Summary { level, list };
    update();
}

void VogTimeAxis::ClearSummaryList()
{
    m_summaries.clear();
    update();
}

void VogTimeAxis::InsertLevelColor(int level, const QVector<QColor> &colors)
{
    m_colors[level] = colors;
    update();
}

void VogTimeAxis::ClearColor(int level)
{
    m_colors.remove(level);
    update();
}

// Picks the colour of a level, where which is 0 for records and summaries and 1 for intelligent
// intervals. A level given a single colour uses it for both; one with an empty list falls back to
// the kit's colours, as does one with no entry.
QColor VogTimeAxis::FillColor(int level, int which) const
{
    const auto found = m_colors.constFind(level);
    if (found != m_colors.constEnd()) {
        if (which < found->size())
            return found->at(which);
        if (!found->isEmpty())
            return found->first();
    }
    // Levels outside the kit's table share its first row, so level 7 is drawn like level 0.
    const int kit = level >= 0 && level < 3 ? level : 0;
    return kLevelColors[kit][which ? 1 : 0];
}

void VogTimeAxis::UpdatePlayIndicator(qint64 time)
{
    if (m_drag == Drag::Indicator)
        return; // the user's hand wins over the player until the drag ends
    m_indicator = Clamp(time);
    // At scale 0 the whole range is visible and the clamped indicator cannot leave it. When zoomed
    // in, the view jumps only once the indicator has run out of it.
    if (m_scale > 0 && (m_indicator < m_viewBegin || m_indicator > VisibleEnd()))
        CentreView(m_indicator);
    update();
}

void VogTimeAxis::SetTimeAxisScale(int scale)
{
    m_scale = qBound(0, scale, kMaxScale);
    CentreView(m_indicator);
    update();
}

void VogTimeAxis::SetQueryStartTime(qint64 time)
{
    m_queryStart = time;
    // Only a zoomed view moves, and only for a time inside the range that is not visible yet; the
    // play indicator stays where it is.
    if (m_scale > 0 && time >= m_rangeBegin && time <= m_rangeEnd && (time < m_viewBegin || time > VisibleEnd())) {
        CentreView(time);
        update();
    }
}

void VogTimeAxis::EnterOperMode(ModeType_e mode)
{
    m_mode = mode;
    m_drag = Drag::None;
    m_hasSelection = false;
    update();
}

void VogTimeAxis::ExitOperMode() { EnterOperMode(Mode_Normal); }

// Each scale step halves the span: a 24 hour range at scale 3 shows 3 hours. The minimum of 1 ms
// keeps it usable as a divisor.
qint64 VogTimeAxis::VisibleSpan() const { return qMax<qint64>(1, (m_rangeEnd - m_rangeBegin) >> m_scale); }

qint64 VogTimeAxis::Clamp(qint64 time) const { return qBound(m_rangeBegin, time, m_rangeEnd); }

// Keeps the view within the range. The span is never longer than the range, so the upper bound
// cannot fall below the lower one; at scale 0 both are equal and the view cannot move.
void VogTimeAxis::SetViewBegin(qint64 begin) { m_viewBegin = qBound(m_rangeBegin, begin, m_rangeEnd - VisibleSpan()); }

void VogTimeAxis::CentreView(qint64 centre) { SetViewBegin(centre - VisibleSpan() / 2); }

// Gives the time at the left edge of a pixel: with 3 hours over 1000 pixels, pixel 10 is 108
// seconds after the view's begin. An x outside the widget gives a time outside the view, so
// callers that report times clamp the result.
qint64 VogTimeAxis::TimeAt(int x) const
{
    const qint64 w = qMax(1, width());
    return m_viewBegin + FloorDiv(qint64(x) * VisibleSpan(), w);
}

int VogTimeAxis::PositionOf(qint64 time) const
{
    const qint64 span = VisibleSpan();
    // Far-off times are pulled in first, so the product below cannot overflow.
    const qint64 t = qBound(m_viewBegin - span, time, m_viewBegin + 2 * span);
    // Pulling in the time also bounds the result, to between one width left of the widget and two
    // widths from its left edge.
    return int(FloorDiv((t - m_viewBegin) * qMax(1, width()), span));
}

// Announces the day before or after the range without changing the range itself. addDays moves by
// calendar day, so the local clock time is kept over a clock change where that time exists.
void VogTimeAxis::EmitNeighbourDay(int direction)
{
    if (direction < 0) {
        const qint64 from = QDateTime::fromMSecsSinceEpoch(m_rangeBegin).addDays(-1).toMSecsSinceEpoch();
        emit sgnProgressBarBeyondOneDay(from, m_rangeBegin);
    } else {
        const qint64 to = QDateTime::fromMSecsSinceEpoch(m_rangeEnd).addDays(1).toMSecsSinceEpoch();
        emit sgnProgressBarBeyondOneDay(m_rangeEnd, to);
    }
}

void VogTimeAxis::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = event->pos().x();
    emit sgnMousePress(Clamp(TimeAt(x)), MidTime());
    m_pressX = x;
    m_moved = false;
    m_overshoot = 0;
    if (m_mode != Mode_Normal) {
        m_drag = Drag::Select;
        // The selection starts with both ends equal and counts as one only when DragTo moves its
        // end away.
        m_selection = Interval(Clamp(TimeAt(x)), Clamp(TimeAt(x)));
        m_hasSelection = false;
    } else if (qAbs(x - PositionOf(m_indicator)) <= kIndicatorGrab) {
        // The indicator wins over panning when the press is within the grab distance of it. Its
        // dragged time is kept apart from m_indicator until the release.
        m_drag = Drag::Indicator;
        m_dragTime = m_indicator;
    } else {
        m_drag = Drag::Pan;
        // Panning is measured from the view at the press, so rounding does not add up from move to
        // move.
        m_pressViewBegin = m_viewBegin;
    }
    update();
}

void VogTimeAxis::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->pos().x();
    emit sgnMouseMove(Clamp(TimeAt(x)));
    DragTo(x);
}

void VogTimeAxis::DragTo(int x)
{
    if (m_drag == Drag::None)
        return;
    // Once set this stays set, so a drag that returns to its starting pixel still counts as moved.
    if (x != m_pressX)
        m_moved = true;
    const qint64 span = VisibleSpan();
    switch (m_drag) {
    case Drag::Indicator:
        m_dragTime = Clamp(TimeAt(x));
        // Overshoot needs the pointer outside the widget and the view already at that end of the
        // range; in a zoomed view elsewhere, leaving the widget means nothing.
        m_overshoot = x < 0 && m_viewBegin == m_rangeBegin ? -1 : x >= width() && VisibleEnd() == m_rangeEnd ? 1 : 0;
        break;
    case Drag::Pan: {
        // Dragging to the right shows earlier times: 100 of 1000 pixels over a 3 hour span move
        // the view back 18 minutes.
        const qint64 wanted = m_pressViewBegin - FloorDiv(qint64(x - m_pressX) * span, qMax(1, width()));
        SetViewBegin(wanted);
        // Judged on the unbounded wish, since the view itself stops at the range. The pan must
        // pass the end by more than a third of the span, which is 8 hours when a full 24 hours are
        // shown.
        m_overshoot = wanted < m_rangeBegin - span / 3 ? -1 : wanted + span > m_rangeEnd + span / 3 ? 1 : 0;
        break;
    }
    case Drag::Select:
        m_selection.end = Clamp(TimeAt(x));
        // The end may lie before the begin while dragging; the release puts them in order.
        m_hasSelection = m_selection.end != m_selection.begin;
        break;
    case Drag::None:
        break;
    }
    update();
}

void VogTimeAxis::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int x = event->pos().x();
    DragTo(x); // the release point counts like a last move
    emit sgnMouseRelease(Clamp(TimeAt(x)), MidTime());
    // The drag is copied and cleared before the result signals go out. A slot that answers by
    // calling UpdatePlayIndicator would otherwise be ignored as if the user still held the
    // indicator.
    const Drag drag = m_drag;
    const int overshoot = m_overshoot;
    m_drag = Drag::None;
    m_overshoot = 0;
    update();
    switch (drag) {
    case Drag::Indicator:
        // A drag past the range asks for the neighbour day and drops the dragged time, leaving the
        // indicator where it was. A press without movement emits no new value.
        if (overshoot) {
            EmitNeighbourDay(overshoot);
        } else if (m_moved) {
            m_indicator = m_dragTime;
            emit sgnPlayIndicatorValueChanged(m_indicator);
        }
        break;
    case Drag::Pan:
        if (overshoot)
            EmitNeighbourDay(overshoot);
        break;
    case Drag::Select:
        // The selection stays painted after this, until the next selecting press, a mode change or
        // Init. In a mode other than Mode_Normal and Mode_Cut it is reported as a mask.
        if (m_hasSelection) {
            if (m_selection.end < m_selection.begin)
                std::swap(m_selection.begin, m_selection.end);
            if (m_mode == Mode_Cut)
                emit sgnCutInterval(m_selection);
            else
                emit sgnMaskInterval(m_selection.begin, m_selection.end);
        }
        break;
    case Drag::None:
        break;
    }
}

void VogTimeAxis::mouseDoubleClickEvent(QMouseEvent *event)
{
    // In a selecting mode the base handler passes the event on as a press, so a quick second press
    // still starts a selection.
    if (event->button() != Qt::LeftButton || m_mode != Mode_Normal) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    emit sgnTimeDbClicked(Clamp(TimeAt(event->pos().x())));
}

void VogTimeAxis::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit sgnMouseLeave();
}

void VogTimeAxis::wheelEvent(QWheelEvent *event)
{
    // One wheel event changes the scale by one step at most, however large its delta.
    const int step = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
    const int scale = qBound(0, m_scale + step, kMaxScale);
    if (scale == m_scale)
        return;
    // The time under the pointer stays under it.
    const int x = event->position().toPoint().x();
    // Read before the scale changes, because TimeAt depends on it. With the pointer in the middle
    // at 12:00, a view of 08:00 to 16:00 becomes 10:00 to 14:00. Near the ends of the range
    // SetViewBegin may shift the time from under the pointer.
    const qint64 anchor = TimeAt(x);
    m_scale = scale;
    SetViewBegin(anchor - FloorDiv(qint64(x) * VisibleSpan(), qMax(1, width())));
    update();
}

void VogTimeAxis::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scaleCache = QPixmap();
}

int VogTimeAxis::ScaleHeight() const
{
    // Half the axis, and at least a line of the smallest hour text where the axis has room for it.
    return qMax(height() / 2, qMin(height(), kLeastLabelPixels + 1));
}

void VogTimeAxis::PaintScale(QPainter &painter)
{
    const qint64 span = VisibleSpan();
    // The scale is drawn in the device's own pixels, so that a scaled screen shows its ticks one
    // pixel wide and its hour texts sharp.
    const qreal ratio = PixelRatio(painter);
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    // Moving the indicator or adding intervals leaves these values alone, so such repaints reuse
    // the drawn scale.
    if (m_scaleCache.size() == pixels && m_scaleCache.devicePixelRatio() == ratio && m_scaleCacheBegin == m_viewBegin
        && m_scaleCacheSpan == span) {
        painter.drawPixmap(0, 0, m_scaleCache);
        return;
    }
    m_scaleCache = QPixmap(pixels);
    m_scaleCache.setDevicePixelRatio(ratio);
    m_scaleCache.fill(Qt::transparent);
    m_scaleCacheBegin = m_viewBegin;
    m_scaleCacheSpan = span;
    QPainter p(&m_scaleCache);
    // Tick and label steps follow from this: 24 hours over 1440 pixels give 1 pixel a minute, so
    // ticks come every 10 minutes and labels every 60.
    const double pxPerMinute = double(width()) * 60000.0 / double(span);
    static const int steps[] = { 1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440 };
    // The finest steps that keep ticks and texts apart; a very narrow axis gets one tick a day.
    int tick = 0;
    int label = 0;
    for (int s : steps) {
        if (!tick && s * pxPerMinute >= kMinTickGap)
            tick = s;
        if (!label && s * pxPerMinute >= kMinLabelGap)
            label = s;
    }
    if (!tick)
        tick = steps[std::size(steps) - 1];
    QFont font = p.font();
    font.setPixelSize(qMax(kLeastLabelPixels, ScaleHeight() - 1));
    // Whole device pixels, so that every tick is as wide as the others.
    QPen tickPen(kTick, qMax(1, qFloor(ratio)));
    // A cosmetic pen ignores the pixmap's scaling, so its width counts in device pixels: 1 at a
    // ratio of 1.5, 2 at a ratio of 2.
    tickPen.setCosmetic(true);
    p.setFont(font);
    const qint64 tickMs = qint64(tick) * 60000;
    // The first tick at or after the view's begin, counted from the range's begin: with 10 minute
    // ticks and a view starting 25 minutes in, it is at 30 minutes.
    const qint64 first = m_rangeBegin + FloorDiv(m_viewBegin - m_rangeBegin + tickMs - 1, tickMs) * tickMs;
    const QFontMetrics metrics(font);
    int textEnd = INT_MIN; // a small tick under a label's text would cross it out
    for (qint64 t = first; t <= m_viewBegin + span; t += tickMs) {
        const int x = PositionOf(t);
        // With no label step wide enough, label is 0; testing it first also avoids a remainder by
        // zero.
        const bool labelled = label && (t - m_rangeBegin) % (qint64(label) * 60000) == 0;
        if (!labelled && x <= textEnd)
            continue;
        p.setPen(tickPen);
        p.drawLine(x, 0, x, labelled ? ScaleHeight() - 1 : ScaleHeight() / 3);
        if (labelled) {
            const QString text = QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("HH:mm"));
            p.setPen(kTickText);
            p.drawText(x + 2, 0, kMinLabelGap, ScaleHeight(), Qt::AlignLeft | Qt::AlignVCenter, text);
            textEnd = x + 2 + qMin(kMinLabelGap, metrics.horizontalAdvance(text));
        }
    }
    p.end();
    painter.drawPixmap(0, 0, m_scaleCache);
}

void VogTimeAxis::PaintIntervals(
    QPainter &painter, const QMap<int, QVector<Interval>> &lists, int which, int top, int height)
{
    const qint64 viewBegin = m_viewBegin;
    const qint64 span = VisibleSpan();
    const qint64 viewEnd = viewBegin + span;
    const qint64 w = qMax(1, width());
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        const QColor color = FillColor(it.key(), which);
        // A fully transparent colour hides its level.
        if (color.alpha() == 0)
            continue;
        // Intervals come in order of begin: neighbours that meet on screen become one rectangle.
        m_spans.clear();
        int left = INT_MIN;
        int right = INT_MIN;
        for (const Interval &interval : it.value()) {
            if (interval.begin > viewEnd)
                break;
            // Only skipped, not the end of the search: order of begin says nothing about the ends,
            // and a later interval may still reach into the view.
            if (interval.end < viewBegin)
                continue;
            // Clipping to the view before multiplying keeps the products small and the pixels
            // within the widget's width.
            const qint64 b = qMax(interval.begin, viewBegin) - viewBegin;
            const qint64 e = qMin(interval.end, viewEnd) - viewBegin;
            const int x0 = int(b * w / span);
            // The right edge is rounded up and at least one pixel is kept, so the shortest
            // recording stays visible. At 10800 ms a pixel, 21600 to 27000 ms covers pixel 2
            // alone.
            const int x1 = qMax(x0 + 1, int((e * w + span - 1) / span));
            // Overlapping parts are filled once this way; a translucent colour would otherwise
            // come out stronger where they meet.
            if (x0 <= right) {
                right = qMax(right, x1);
                continue;
            }
            // Both edges start at INT_MIN, so nothing is stored before the first interval.
            if (right > left)
                m_spans.append(QRect(left, top, right - left, height));
            left = x0;
            right = x1;
        }
        if (right > left)
            m_spans.append(QRect(left, top, right - left, height));
        for (const QRect &r : qAsConst(m_spans))
            painter.fillRect(r, color);
    }
}

void VogTimeAxis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int h = height();
    painter.fillRect(rect(), kBackground);
    PaintScale(painter);

    const int recordTop = ScaleHeight();
    PaintIntervals(painter, m_records, 0, recordTop, h - recordTop);
    // The strip covers the bottom of the records: at a height of 40, the scale takes 0 to 19, the
    // records 20 to 39 and this strip 32 to 39.
    const int eventHeight = qMax(2, h / 5);
    PaintIntervals(painter, m_intelligent, 1, h - eventHeight, eventHeight);

    for (const Summary &summary : qAsConst(m_summaries)) {
        const QColor color = FillColor(summary.level, 0);
        for (const SummaryInterval &entry : summary.list) {
            if (entry.end < m_viewBegin || entry.begin > VisibleEnd())
                continue;
            const int x0 = PositionOf(entry.begin);
            // Summaries are thin lines along the top edge, over the scale, at least a pixel wide.
            painter.fillRect(QRect(x0, 0, qMax(1, PositionOf(entry.end) - x0), 2), color);
        }
    }

    if (m_drag == Drag::Select || m_hasSelection) {
        // During a drag to the left the selection is still reversed, so the edges are ordered
        // here.
        const int x0 = PositionOf(qMin(m_selection.begin, m_selection.end));
        const int x1 = PositionOf(qMax(m_selection.begin, m_selection.end));
        painter.fillRect(QRect(x0, 0, qMax(1, x1 - x0), h), kSelection);
    }

    const qint64 indicator = m_drag == Drag::Indicator ? m_dragTime : m_indicator;
    if (indicator >= m_viewBegin && indicator <= VisibleEnd()) {
        // The view's end maps to one pixel past the widget, so it is pulled back to stay visible.
        const int x = qMin(PositionOf(indicator), width() - 1);
        painter.fillRect(QRect(x - 1, 0, 2, h), kIndicator);
        if (m_drag == Drag::Indicator) {
            painter.setPen(Qt::white);
            QFont font = painter.font();
            font.setPixelSize(qMax(7, h / 2));
            painter.setFont(font);
            const QString text = QDateTime::fromMSecsSinceEpoch(indicator).toString(QStringLiteral("HH:mm:ss"));
            // The text needs a 3 pixel gap and 56 pixels of width; close to the right edge it
            // moves to the left of the indicator.
            const bool right = x < width() - 60;
            painter.drawText(right ? QRect(x + 3, 0, 56, h) : QRect(x - 59, 0, 56, h),
                (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, text);
        }
    }
}

} // namespace VogGUI
