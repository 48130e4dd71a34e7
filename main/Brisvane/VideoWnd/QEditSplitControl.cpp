/*
 * Shows a split layout as a grid and lets the user merge and split panes with the mouse. A pane is
 * a rectangle of grid cells whose top left cell is its head; the other cells point to the head
 * through combine. RebuildLines turns the cells into inner line segments one cell long, solid
 * between panes and dashed within one. A mouse move finds the segment under the pointer and
 * prepares a merge or a split, and a press carries it out. In thumbnail mode the widget only draws
 * the pane borders and reports clicks.
 */
#include "QEditSplitControl.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// Pointing within this many pixels of an inner grid line finds it.
constexpr int kPickDistance = 5;
// The line positions follow the size the widget has once its dialog is laid out.
constexpr int kFirstShowDelayMs = 500;

// Rounds half up, as in 87.5 to 88; meant for values of zero and above.
int Round(double value) { return int(value + 0.5); }

} // namespace

QEditSplitControl::QEditSplitControl(QWidget *parent)
    : QWidget(parent)
{
    m_thumbnailBg = m_thumbnailBgDefault;
    m_thumbnailLine = m_thumbnailLineDefault;
    m_layout.row = 1;
    m_layout.col = 1;
    m_layout.cell[0] = WndSplitCell();
    m_layout.count = 1;
    // The saved layout starts as a valid copy, so the swap in mousePressEvent has a usable grid
    // from the start.
    m_saved = m_layout;
    setObjectName(QStringLiteral("QEditSplitControl"));
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    // Without tracking, move events come only while a button is held, and pointing at a line would
    // not highlight it.
    setMouseTracking(true);
}

// Only the cells of the grid are copied, and the pane count is worked out again instead of being
// taken from the caller. No change signal is sent, unlike after an edit, so loading a layout is
// not reported as one.
void QEditSplitControl::SetSplitInfo(const WndSplitInfo &layout)
{
    m_layout = WndSplitInfo();
    // A grid the cells cannot hold is shown empty rather than read past them.
    if (layout.FitsCells() && layout.row <= WndSplitInfo::kMaxSide && layout.col <= WndSplitInfo::kMaxSide) {
        m_layout.row = layout.row;
        m_layout.col = layout.col;
        std::copy(layout.cell, layout.cell + CellCount(), m_layout.cell);
        m_layout.count = m_layout.CountPanes();
    }
    std::fill(std::begin(m_rowLines), std::end(m_rowLines), 0);
    std::fill(std::begin(m_colLines), std::end(m_colLines), 0);
    RebuildLines();
    update();
}

// When there is no target or the grid does not fit the cells, nothing is written and the caller's
// layout keeps its contents.
void QEditSplitControl::GetSplitInfo(WndSplitInfo *out) const
{
    if (!out || !m_layout.FitsCells())
        return;
    *out = WndSplitInfo();
    out->row = m_layout.row;
    out->col = m_layout.col;
    std::copy(m_layout.cell, m_layout.cell + CellCount(), out->cell);
    out->count = m_layout.CountPanes();
}

// At the size limit nothing happens and no signal is sent; the other three grid edits treat their
// limits the same way.
void QEditSplitControl::AddRow()
{
    if (m_layout.row >= WndSplitInfo::kMaxSide)
        return;
    m_layout.AddRow();
    AfterGridEdit();
}

void QEditSplitControl::RemoveRow()
{
    if (m_layout.row <= 1)
        return;
    m_layout.RemoveLastRow();
    AfterGridEdit();
}

void QEditSplitControl::AddColumn()
{
    if (m_layout.col >= WndSplitInfo::kMaxSide)
        return;
    m_layout.AddColumn();
    AfterGridEdit();
}

void QEditSplitControl::RemoveColumn()
{
    if (m_layout.col <= 1)
        return;
    m_layout.RemoveLastColumn();
    AfterGridEdit();
}

void QEditSplitControl::SetThumbnailMode(bool thumbnail)
{
    m_thumbnail = thumbnail;
    update();
}

void QEditSplitControl::SetThumbnailBgColor(const QColor &color)
{
    m_thumbnailBg = color;
    update();
}

void QEditSplitControl::SetThumbnailLineColor(const QColor &color)
{
    m_thumbnailLine = color;
    update();
}

void QEditSplitControl::sltFirstShowEvent()
{
    RebuildLines();
    update();
}

// The segments are rebuilt before the signal, so a receiver that reads the layout back finds lines
// and cells in agreement.
void QEditSplitControl::AfterGridEdit()
{
    RebuildLines();
    emit sgnSplitCountChanged(m_layout.CountPanes());
    update();
}

namespace {

// Whether a unit segment lies within one of the four sides of a pane rectangle.
bool OnSide(const QLine &line, int x1, int y1, int x2, int y2)
{
    // Coordinates are grid lines, not pixels. The segment (0,1)-(1,1) is on the lower side of pane
    // 0,0,2,1, but runs through the middle of pane 0,0,2,2 and is on none of its sides.
    if (line.y1() == line.y2()) {
        const int from = std::min(line.x1(), line.x2());
        const int to = std::max(line.x1(), line.x2());
        return (line.y1() == y1 || line.y1() == y2) && from >= x1 && to <= x2;
    }
    const int from = std::min(line.y1(), line.y2());
    const int to = std::max(line.y1(), line.y2());
    return (line.x1() == x1 || line.x1() == x2) && from >= y1 && to <= y2;
}

} // namespace

// Follows combine to the head cell, which holds the pane's rectangle. A combine outside the grid
// falls back to the cell itself, and an index outside it gives an empty rectangle.
QEditSplitControl::Rect QEditSplitControl::PaneOf(int cellIndex) const
{
    if (cellIndex < 0 || cellIndex >= CellCount())
        return Rect();
    const WndSplitCell &own = m_layout.cell[cellIndex];
    const int head = own.combine >= 0 && own.combine < CellCount() ? own.combine : cellIndex;
    const WndSplitCell &c = m_layout.cell[head];
    return Rect { c.x1, c.y1, c.x2, c.y2 };
}

// Pixel positions come from the present size: a width of 520 with three columns gives 0, 173, 347
// and 520. Has to run after each change of the grid's size, as the segments and the hit test
// depend on it.
void QEditSplitControl::RebuildLines()
{
    const int rows = m_layout.row;
    const int cols = m_layout.col;
    for (int i = 0; i <= rows && rows > 0; ++i)
        m_rowLines[i] = Round(i * double(height()) / rows);
    for (int j = 0; j <= cols && cols > 0; ++j)
        m_colLines[j] = Round(j * double(width()) / cols);

    // The highlight and any prepared merge or split refer to the old segments and have to go with
    // them.
    m_lines.clear();
    m_highlighted.clear();
    m_mergePending = false;
    m_splitPending = false;
    // cellIndex is the cell below a horizontal segment or to the right of a vertical one. The
    // segment is solid when it lies on a side of that cell's pane.
    auto add = [this](bool vertical, const QLine &line, int cellIndex) {
        const Rect pane = PaneOf(cellIndex);
        m_lines.append(Segment { vertical, OnSide(line, pane.x1, pane.y1, pane.x2, pane.y2), false, line });
    };
    // Starting at 1 leaves out the outer frame, which cannot be merged or split. A grid of 2 by 2
    // gives two horizontal and two vertical segments.
    for (int y = 1; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            add(false, QLine(x, y, x + 1, y), y * cols + x);
    for (int x = 1; x < cols; ++x)
        for (int y = 0; y < rows; ++y)
            add(true, QLine(x, y, x, y + 1), y * cols + x);
}

// Lines compare by both end points in order, so callers have to build them left to right or top to
// bottom as RebuildLines does.
int QEditSplitControl::SegmentIndex(const QLine &line) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].line == line)
            return i;
    return -1;
}

// Horizontal lines are tried first, so near a crossing the horizontal segment is found. Answers -1
// away from the inner lines.
int QEditSplitControl::FindSegment(const QPoint &pos) const
{
    const int rows = m_layout.row;
    const int cols = m_layout.col;
    if (rows <= 0 || cols <= 0)
        return -1;
    for (int y = 1; y < rows; ++y) {
        if (std::abs(pos.y() - m_rowLines[y]) > kPickDistance)
            continue;
        for (int x = 0; x < cols; ++x)
            if (m_colLines[x] <= pos.x() && pos.x() <= m_colLines[x + 1])
                return SegmentIndex(QLine(x, y, x + 1, y));
    }
    for (int x = 1; x < cols; ++x) {
        if (std::abs(pos.x() - m_colLines[x]) > kPickDistance)
            continue;
        for (int y = 0; y < rows; ++y)
            if (m_rowLines[y] <= pos.y() && pos.y() <= m_rowLines[y + 1])
                return SegmentIndex(QLine(x, y, x, y + 1));
    }
    return -1;
}

// Only head cells are enabled, so each pane is found once. A segment one cell long has at most one
// pane on either side, hence the stop at two; one inside a pane gives an empty list.
QVector<int> QEditSplitControl::PanesBeside(const QLine &line) const
{
    QVector<int> heads;
    for (int i = 0; i < CellCount() && heads.size() < 2; ++i) {
        const WndSplitCell &c = m_layout.cell[i];
        if (c.enable && OnSide(line, c.x1, c.y1, c.x2, c.y2))
            heads.append(i);
    }
    return heads;
}

// Changes no cell; it works out the rectangle to merge and highlights the borders that would
// vanish. Take panes 0,0,1,1 and 1,0,3,1 above 0,1,2,2 and 2,1,3,2. Pointing between the two left
// ones gives 0,0,2,2, whose inner border touches 1,0,3,1, so the rectangle widens to 0,0,3,2.
void QEditSplitControl::PrepareMerge(const QLine &line)
{
    const QVector<int> heads = PanesBeside(line);
    if (heads.isEmpty())
        return;
    auto grow = [this](Rect &r, const QVector<int> &panes) {
        for (int head : panes) {
            const WndSplitCell &c = m_layout.cell[head];
            r = Rect { std::min(r.x1, c.x1), std::min(r.y1, c.y1), std::max(r.x2, c.x2), std::max(r.y2, c.y2) };
        }
    };
    const WndSplitCell &first = m_layout.cell[heads.first()];
    Rect merge { first.x1, first.y1, first.x2, first.y2 };
    grow(merge, heads);

    // Widen to whole panes: every pane border inside the rectangle pulls in the panes beside it,
    // until the rectangle no longer changes.
    QVector<QLine> candidates;
    for (;;) {
        for (const Segment &s : qAsConst(m_lines)) {
            const QLine &l = s.line;
            const bool inside = std::min(l.x1(), l.x2()) >= merge.x1 && std::max(l.x1(), l.x2()) <= merge.x2
                && std::min(l.y1(), l.y2()) >= merge.y1 && std::max(l.y1(), l.y2()) <= merge.y2;
            // Borders on the rectangle's own outline are left out, since they remain borders after
            // the merge.
            if (s.solid && inside && !OnSide(l, merge.x1, merge.y1, merge.x2, merge.y2) && !candidates.contains(l))
                candidates.append(l);
        }
        Rect grown = merge;
        for (const QLine &c : qAsConst(candidates))
            grow(grown, PanesBeside(c));
        if (grown == merge)
            break;
        // The rectangle can only grow and its panes end at the grid, so the loop comes to an end.
        merge = grown;
    }
    m_merge = merge;
    m_mergePending = true;
    for (const QLine &c : qAsConst(candidates)) {
        m_lines[SegmentIndex(c)].selected = true;
        m_highlighted.append(c);
    }
}

// Cuts the whole pane along the line pointed at, not just the one segment. A pane 0,0,3,2 pointed
// at on x = 2 gives 0,0,2,2 and 2,0,3,2.
void QEditSplitControl::PrepareSplit(const Segment &segment)
{
    const QLine l = segment.line;
    const int cols = m_layout.col;
    // Takes the cell left of a vertical segment or above a horizontal one. With three columns, the
    // vertical segment at x 2, y 1 gives 1 * 3 + 2 - 1 = 4.
    const int cellIndex = segment.vertical ? l.y1() * cols + l.x1() - 1 : (l.y1() - 1) * cols + l.x1();
    const Rect pane = PaneOf(cellIndex);
    QVector<QLine> cut;
    if (segment.vertical) {
        const int x = l.x1();
        // The cut has to lie strictly inside the pane, or one of the two parts would be empty.
        if (x <= pane.x1 || x >= pane.x2)
            return;
        m_partA = Rect { pane.x1, pane.y1, x, pane.y2 };
        m_partB = Rect { x, pane.y1, pane.x2, pane.y2 };
        for (int k = pane.y1; k < pane.y2; ++k)
            cut.append(QLine(x, k, x, k + 1));
    } else {
        const int y = l.y1();
        if (y <= pane.y1 || y >= pane.y2)
            return;
        m_partA = Rect { pane.x1, pane.y1, pane.x2, y };
        m_partB = Rect { pane.x1, y, pane.x2, pane.y2 };
        for (int k = pane.x1; k < pane.x2; ++k)
            cut.append(QLine(k, y, k + 1, y));
    }
    m_splitVertical = segment.vertical;
    m_splitPending = true;
    for (const QLine &c : qAsConst(cut)) {
        const int index = SegmentIndex(c);
        if (index < 0)
            continue;
        m_lines[index].selected = true;
        m_highlighted.append(c);
    }
}

// The right and lower bounds are exclusive. With four columns, pane 1,0,3,2 covers cells 1, 2, 5
// and 6; cell 1 is the head and the only one enabled, and all four carry the same rectangle.
void QEditSplitControl::ApplyPane(const Rect &pane)
{
    const int cols = m_layout.col;
    const int head = pane.y1 * cols + pane.x1;
    for (int y = pane.y1; y < pane.y2; ++y) {
        for (int x = pane.x1; x < pane.x2; ++x) {
            const int index = y * cols + x;
            if (index < 0 || index >= CellCount())
                continue;
            m_layout.cell[index] = WndSplitCell { index == head, head, pane.x1, pane.y1, pane.x2, pane.y2 };
        }
    }
}

// Adjusts the segments in place instead of rebuilding them, which would clear the highlight that a
// second click needs.
void QEditSplitControl::SetHighlightedSolid(bool solid)
{
    for (const QLine &l : qAsConst(m_highlighted))
        m_lines[SegmentIndex(l)].solid = solid;
}

// Any move drops what was prepared and starts afresh from the pointer, so a click can be taken
// back only until the mouse moves.
void QEditSplitControl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_thumbnail)
        return;
    for (const QLine &l : qAsConst(m_highlighted))
        m_lines[SegmentIndex(l)].selected = false;
    m_highlighted.clear();
    m_mergePending = false;
    m_splitPending = false;
    const int index = FindSegment(event->pos());
    if (index >= 0) {
        // A solid segment separates two panes and offers a merge; a dashed one lies within a pane
        // and offers a split.
        if (m_lines[index].solid)
            PrepareMerge(m_lines[index].line);
        else
            PrepareSplit(m_lines[index]);
    }
    update();
}

void QEditSplitControl::mousePressEvent(QMouseEvent *)
{
    if (m_thumbnail)
        return;
    if (m_mergePending) {
        m_saved = m_layout;
        ApplyPane(m_merge);
        SetHighlightedSolid(false);
        // Only the pending flag is cleared. The highlight stays, which leads the next press to the
        // branch that swaps the layouts.
        m_mergePending = false;
    } else if (m_splitPending) {
        m_saved = m_layout;
        ApplyPane(m_partA);
        ApplyPane(m_partB);
        SetHighlightedSolid(true);
        m_splitPending = false;
    } else if (!m_highlighted.isEmpty()) {
        // A second click on the same spot: back to the layout before, and again on the next click.
        std::swap(m_layout, m_saved);
        // The swap replaces the cells but not the segments, so the highlighted ones are flipped to
        // match the layout now in use.
        for (const QLine &l : qAsConst(m_highlighted)) {
            Segment &s = m_lines[SegmentIndex(l)];
            s.solid = !s.solid;
        }
    } else {
        return;
    }
    // Worked out before the signal, because both a merge and a split change the number of panes.
    m_layout.count = m_layout.CountPanes();
    emit sgnSplitCountChanged(m_layout.count);
    update();
}

void QEditSplitControl::mouseReleaseEvent(QMouseEvent *)
{
    // Accepted here, so the thumbnail button does not see the release a second time.
    if (m_thumbnail)
        emit sgnThumbnailClicked();
}

void QEditSplitControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background = m_thumbnail ? m_thumbnailBg : m_bg;
    painter.fillRect(rect(), background);
    painter.setPen(background);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int rows = m_layout.row;
    const int cols = m_layout.col;
    if (rows <= 0 || cols <= 0)
        return;
    const double sx = width() / double(cols);
    const double sy = height() / double(rows);
    for (const Segment &s : qAsConst(m_lines)) {
        QPen pen;
        if (m_thumbnail) {
            // A thumbnail shows pane borders only, not the grid within a pane.
            if (!s.solid)
                continue;
            pen = QPen(m_thumbnailLine, 1, Qt::SolidLine);
        } else if (s.solid) {
            pen = QPen(s.selected ? m_solidSelect : m_solidNotSelect, 2, Qt::SolidLine);
        } else {
            pen = s.selected ? QPen(m_notSolidSelect, 2, Qt::DashLine) : QPen(m_notSolidNotSelect, 1, Qt::DashLine);
        }
        painter.setPen(pen);
        const QLine &l = s.line;
        painter.drawLine(
            QPoint(Round(l.x1() * sx), Round(l.y1() * sy)), QPoint(Round(l.x2() * sx), Round(l.y2() * sy)));
    }
}

void QEditSplitControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShow)
        return;
    // Cleared before the timer starts, so hiding and showing the widget again does not schedule
    // another rebuild.
    m_firstShow = false;
    QTimer::singleShot(kFirstShowDelayMs, this, &QEditSplitControl::sltFirstShowEvent);
}
