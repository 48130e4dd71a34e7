/*
 * Keeps the screens of a wall as child cells on a grid, keyed by id, and joins some of them into
 * fused blocks that refer to their members by id. Mouse input on a cell arrives as signals:
 * OnHandleWnd records the press and adjusts the selection, then OnMoveWnd drags, drops or ends a
 * resize, undoing what collides or outgrows the canvas. Input on the canvas itself places
 * templates or draws a selection band, and m_nState tells which of these is going on.
 * SetTVWallInfo builds cells and blocks from stored proportions, and GetTVWallInfo turns their
 * rectangles back into proportions.
 */
#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"

#include "TV-Matrix/Composition/CompositionGeometry.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"
#include "UICommonModule/KitTextUtils.h"

#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>

namespace G = CompositionGeometry;

namespace {

constexpr int kMinWidth = 722;
constexpr int kMinHeight = 578;
constexpr int kMaxNameBytes = 64;

} // namespace

QtMatrixWidgetCompostition::QtMatrixWidgetCompostition(QWidget *parent)
    : QWidget(parent)
    , m_nCellWidth(G::kCellWidth)
    , m_nCellHeight(G::kCellHeight)
{
    // Tracking delivers moves with no button held, which the template preview needs to follow the
    // pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kMinWidth, kMinHeight);
}

QtMatrixWidgetCompostition::~QtMatrixWidgetCompostition() = default;

void QtMatrixWidgetCompostition::SetLogic(
    KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
    // Cells that already exist get the new pointers here; later ones receive them in CreateCell.
    for (QWidgetNormalWnd *cell : qAsConst(m_mapCells))
        cell->SetLogic(wallLogic, organization);
}

// Returns the counter's value and advances it, treating a negative counter as 0: from -1 it
// returns 0 and leaves 1, from 5 it returns 5 and leaves 6.
int QtMatrixWidgetCompostition::TakeNext(int &counter)
{
    const int value = counter < 0 ? 0 : counter;
    counter = value + 1;
    return value;
}

// Lifts the id counter past an id in use and never lowers it: id 7 makes the counter at least 8.
void QtMatrixWidgetCompostition::RaiseCounter(int id) { m_nIdCounter = qMax(m_nIdCounter, id + 1); }

void QtMatrixWidgetCompostition::Say(const QString &text) const
{
    VogGUI::VogMessageBox::ShowInformation(nullptr, tr("Prompt"), text, VogGUI::VogMessageBox::Confirm);
}

// ---- cells ----

void QtMatrixWidgetCompostition::PlaceCell(QWidgetNormalWnd *cell, const QRect &rect)
{
    // The widget's geometry and the record's rectangle change together, because selection,
    // collision tests and read-out all work on the record.
    cell->setGeometry(rect);
    if (QTSCREENTSHOW_INFO *info = cell->GetInfo())
        info->rcWnd = rect;
}

QWidgetNormalWnd *QtMatrixWidgetCompostition::CreateCell(const QTSCREENTSHOW_INFO &info)
{
    // An id has one cell, so a cell already holding it is replaced. It leaves the map at once and
    // is hidden because deleteLater destroys it only later, from the event loop.
    if (QWidgetNormalWnd *old = m_mapCells.take(info.nWndId)) {
        old->hide();
        old->deleteLater();
    }
    auto *cell = new QWidgetNormalWnd(this);
    cell->SetLogic(m_pWallLogic, m_pOrgLogic);
    // The record has to be set before PlaceCell, which writes the snapped rectangle into it.
    cell->SetInfo(info);
    PlaceCell(cell, G::SnapGroup({ info.rcWnd }).first());
    cell->SetBindStep(m_bBindStep);
    cell->show();
    connect(cell, &QWidgetResize::sgnHandleWnd, this, &QtMatrixWidgetCompostition::OnHandleWnd);
    connect(cell, &QWidgetResize::sgnMoveWnd, this, &QtMatrixWidgetCompostition::OnMoveWnd);
    connect(cell, &QWidgetResize::sgnBindDevice, this, &QtMatrixWidgetCompostition::OnBindDevice);
    connect(cell, &QWidgetNormalWnd::sgnWndRightMenu, this, &QtMatrixWidgetCompostition::OnRightMenuAction);
    connect(
        cell, &QWidgetNormalWnd::sgnShowCoalitionTitleTip, this, &QtMatrixWidgetCompostition::OnShowCoalitionTitleTip);
    m_mapCells.insert(info.nWndId, cell);
    return cell;
}

QTSCREENTSHOW_INFO *QtMatrixWidgetCompostition::Info(int id) const
{
    // An unknown id gives null, which callers use to skip cells that are gone.
    QWidgetNormalWnd *cell = m_mapCells.value(id);
    return cell ? cell->GetInfo() : nullptr;
}

QList<int> QtMatrixWidgetCompostition::SelectedIds() const
{
    // The ids are collected into a separate list, so a caller may remove cells from the map while
    // it walks the result.
    QList<int> ids;
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        if (it.value()->GetInfo()->bSelected)
            ids << it.key();
    }
    return ids;
}

void QtMatrixWidgetCompostition::SetCellSelected(int id, bool selected)
{
    if (QTSCREENTSHOW_INFO *info = Info(id)) {
        info->bSelected = selected;
        m_mapCells.value(id)->update();
    }
}

void QtMatrixWidgetCompostition::SelectOnly(int id)
{
    const QTSCREENTSHOW_INFO *pressed = Info(id);
    // -1 stands for belonging to no block. It must not be matched below, or pressing one ordinary
    // cell would select every ordinary cell.
    const int fused = pressed ? pressed->nFusedId : -1;
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        const QTSCREENTSHOW_INFO *info = it.value()->GetInfo();
        SetCellSelected(it.key(), it.key() == id || (fused != -1 && info->nFusedId == fused));
    }
    for (auto it = m_mapFused.begin(); it != m_mapFused.end(); ++it)
        it->bSelected = it.key() == fused;
}

// Sets the flag of the block and of all its members, so that a block is selected or released as a
// whole. An unknown block id is ignored.
void QtMatrixWidgetCompostition::SelectFusedMembers(int fusedId, bool selected)
{
    const auto found = m_mapFused.find(fusedId);
    if (found == m_mapFused.end())
        return;
    found->bSelected = selected;
    for (int i = 0; i < found->nMemberCount; ++i)
        SetCellSelected(found->nMembers[i], selected);
}

QRect QtMatrixWidgetCompostition::BoundsOf(const QList<int> &ids) const
{
    QList<QRect> rects;
    for (int id : ids) {
        if (const QTSCREENTSHOW_INFO *info = Info(id))
            rects << info->rcWnd;
    }
    return G::Bounding(rects);
}

// Shifts the cells without any test of edges or collisions; OnMoveWnd limits the offset beforehand
// and judges the result when the button is released.
void QtMatrixWidgetCompostition::MoveCells(const QList<int> &ids, const QPoint &offset)
{
    for (int id : ids) {
        if (QWidgetNormalWnd *cell = m_mapCells.value(id))
            PlaceCell(cell, cell->GetInfo()->rcWnd.translated(offset));
    }
}

void QtMatrixWidgetCompostition::SnapCells(const QList<int> &ids)
{
    QList<QRect> rects;
    // Each id must have a cell here, since a skipped one would shift the rectangles against the
    // ids and the results are assigned by position.
    for (int id : ids)
        rects << Info(id)->rcWnd;
    const QList<QRect> snapped = G::SnapGroup(rects);
    for (int i = 0; i < ids.size(); ++i)
        PlaceCell(m_mapCells.value(ids.at(i)), snapped.at(i));
}

// Tells whether the listed cells overlap a cell outside the list or a block none of them belongs
// to. Rectangles that only touch do not count: one 100 pixels wide at x = 0 ends at pixel 99, so a
// neighbour at x = 100 is free.
bool QtMatrixWidgetCompostition::Collides(const QList<int> &list) const
{
    const QSet<int> ids(list.cbegin(), list.cend());
    // Blocks with a listed member are left out of the block test, since a member always lies on
    // its own block.
    QSet<int> fusedOfTheirs;
    for (int id : ids) {
        if (const QTSCREENTSHOW_INFO *info = Info(id)) {
            if (info->nFusedId != -1)
                fusedOfTheirs.insert(info->nFusedId);
        }
    }
    for (int id : ids) {
        const QTSCREENTSHOW_INFO *info = Info(id);
        if (!info)
            continue;
        for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
            if (!ids.contains(it.key()) && it.value()->GetInfo()->rcWnd.intersects(info->rcWnd))
                return true;
        }
        for (auto it = m_mapFused.constBegin(); it != m_mapFused.constEnd(); ++it) {
            if (!fusedOfTheirs.contains(it.key()) && it->rcWnd.intersects(info->rcWnd))
                return true;
        }
    }
    // The blocks of the listed cells are tested as whole areas too. A member missing from the list
    // counts as an outside cell, so moving only part of a block is reported as a collision.
    for (int fused : qAsConst(fusedOfTheirs)) {
        const QRect covered = m_mapFused.value(fused).rcWnd;
        for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
            if (!ids.contains(it.key()) && it.value()->GetInfo()->rcWnd.intersects(covered))
                return true;
        }
    }
    return false;
}

// Enlarges the canvas so that one free cell remains to the right of and below the rectangle. With
// limited set, it returns false and changes nothing when a side would have to grow to the maximum
// or beyond.
bool QtMatrixWidgetCompostition::GrowFor(const QRect &rect, bool limited)
{
    const QSize current = minimumSize();
    // QRect's right() is the last pixel inside, hence the + 1: a rectangle from 0 with width 720
    // has right() 719 and needs 720 plus one cell.
    const QSize needed(rect.right() + 1 + m_nCellWidth, rect.bottom() + 1 + m_nCellHeight);
    if (limited
        && ((needed.width() > current.width() && needed.width() >= G::kMaxCanvasWidth)
            || (needed.height() > current.height() && needed.height() >= G::kMaxCanvasHeight)))
        return false;
    // Each side keeps the larger value, so the canvas never shrinks here.
    const QSize grown = current.expandedTo(needed);
    if (grown != current)
        setMinimumSize(grown);
    if (width() < grown.width() || height() < grown.height())
        resize(size().expandedTo(grown));
    return true;
}

void QtMatrixWidgetCompostition::ShowCorners(const QRect &rect)
{
    emit sgnPointPosNeedToShow(rect.bottomRight());
    emit sgnPointPosNeedToShow(rect.topLeft());
}

void QtMatrixWidgetCompostition::UpdateFusedRects(const QList<int> &list)
{
    const QSet<int> ids(list.cbegin(), list.cend());
    for (auto it = m_mapFused.begin(); it != m_mapFused.end(); ++it) {
        QList<int> members;
        bool touched = false;
        // All members are gathered, not just the listed ones, because the block's rectangle has to
        // span those that stayed in place as well.
        for (int i = 0; i < it->nMemberCount; ++i) {
            members << it->nMembers[i];
            touched = touched || ids.contains(it->nMembers[i]);
        }
        if (touched)
            it->rcWnd = BoundsOf(members);
    }
}

// ---- templates ----

void QtMatrixWidgetCompostition::CreateLayout(int rows, int columns)
{
    m_listTemplates.clear();
    m_nTemplateRows = rows;
    m_nTemplateColumns = columns;
    // A template screen measures zoom times the grid cell. The limits below use whole-number
    // division: at 300 pixels per screen, 4000 / 300 allows 13 columns.
    const int width = m_nZoom * m_nCellWidth, height = m_nZoom * m_nCellHeight;
    // A block that cannot lie inside 4000 x 3000 anywhere is never offered.
    if (rows < 1 || columns < 1 || columns > G::kMaxCanvasWidth / width || rows > G::kMaxCanvasHeight / height) {
        // The old templates are already cleared, so a refused size also ends a placement that was
        // under way.
        m_nState = StateIdle;
        update();
        return;
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QTSCREENTSHOW_INFO screen;
            screen.nFusedId = -1;
            // Positions are relative to the block's own corner; the pointer's position is added
            // when painting and placing. Ids are given only on placement, so a dropped template
            // uses up none.
            screen.rcWnd = QRect(column * width, row * height, width, height);
            m_listTemplates << screen;
        }
    }
    m_nState = StatePlacing;
    update();
}

QRect QtMatrixWidgetCompostition::TemplateBounds(const QPoint &at) const
{
    QList<QRect> rects;
    for (const QTSCREENTSHOW_INFO &screen : m_listTemplates)
        rects << screen.rcWnd.translated(at);
    return G::Bounding(rects);
}

void QtMatrixWidgetCompostition::DropTemplates()
{
    m_nState = StateIdle;
    m_listTemplates.clear();
    update();
}

void QtMatrixWidgetCompostition::PlaceTemplates(const QPoint &pressed)
{
    // The press is snapped to the grid, then the block is pushed back inside the maximum canvas.
    // If its right edge lands at 4179 and the last allowed pixel is 3999, it moves 180 to the
    // left. CreateLayout has made sure that the block fits.
    QPoint at = G::SnapPoint(pressed);
    QRect bounds = TemplateBounds(at);
    if (bounds.right() > G::kMaxCanvasWidth - 1)
        at.rx() -= bounds.right() - (G::kMaxCanvasWidth - 1);
    if (bounds.bottom() > G::kMaxCanvasHeight - 1)
        at.ry() -= bounds.bottom() - (G::kMaxCanvasHeight - 1);
    bounds = TemplateBounds(at);
    // One overlap with a cell or block cancels the whole placement before any cell exists, so a
    // template is never placed in part.
    for (QWidgetNormalWnd *cell : qAsConst(m_mapCells)) {
        if (cell->GetInfo()->rcWnd.intersects(bounds)) {
            DropTemplates();
            return;
        }
    }
    for (const QTCONNECTWND_INFO &fused : qAsConst(m_mapFused)) {
        if (fused.rcWnd.intersects(bounds)) {
            DropTemplates();
            return;
        }
    }
    // The growth is not limited here, because the block has just been moved inside the maximum.
    GrowFor(bounds, false);
    ShowCorners(bounds);
    for (QTSCREENTSHOW_INFO screen : qAsConst(m_listTemplates)) {
        // Ids start at 0 and names at 1, so id 0 becomes "Screen1".
        screen.nWndId = TakeNext(m_nIdCounter);
        SetRecordText(screen.szName, QStringLiteral("Screen%1").arg(screen.nWndId + 1));
        screen.rcWnd.translate(at);
        CreateCell(screen);
    }
    // The list is cleared only after the loop, which still reads from it.
    DropTemplates();
    emit sgnScreenInfoChanged();
}

// ---- the canvas's own mouse ----

void QtMatrixWidgetCompostition::mousePressEvent(QMouseEvent *event)
{
    if (m_nState == StatePlacing) {
        if (event->button() == Qt::LeftButton)
            PlaceTemplates(event->pos());
        else if (event->button() == Qt::RightButton)
            DropTemplates();
        return;
    }
    // A press here ends whatever a cell's press began (a right press has no release to end it).
    m_nState = StateIdle;
    // A press on the canvas fixes the band's first corner and clears the whole selection, which
    // the band then builds up again.
    m_ptBandOrigin = event->pos();
    for (int id : m_mapCells.keys())
        SetCellSelected(id, false);
    for (auto it = m_mapFused.begin(); it != m_mapFused.end(); ++it)
        it->bSelected = false;
    update();
}

void QtMatrixWidgetCompostition::mouseMoveEvent(QMouseEvent *event)
{
    if (m_nState == StatePlacing) {
        if (event->buttons() == Qt::NoButton) {
            m_ptHover = event->pos();
            update();
        }
        return;
    }
    // A band starts only from the idle state, so a drag begun on a cell does not turn into one.
    if (!(event->buttons() & Qt::LeftButton) || (m_nState != StateIdle && m_nState != StateBand))
        return;
    m_nState = StateBand;
    // Normalising lets the band be drawn in any direction, also up and to the left.
    m_rcBand = QRect(m_ptBandOrigin, event->pos()).normalized();
    // The cells' selection is worked out anew on each move, so a cell the band has left is
    // released again. Blocks come second, so that touching one adds those members the band itself
    // does not reach.
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it)
        SetCellSelected(it.key(), it.value()->GetInfo()->rcWnd.intersects(m_rcBand));
    for (auto it = m_mapFused.constBegin(); it != m_mapFused.constEnd(); ++it) {
        if (it->rcWnd.intersects(m_rcBand))
            SelectFusedMembers(it.key(), true);
    }
    emit sgnPointPosNeedToShow(event->pos());
    update();
}

void QtMatrixWidgetCompostition::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_nState == StateBand) {
        m_nState = StateIdle;
        update();
    }
}

void QtMatrixWidgetCompostition::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Losing the focus ends any mode. Templates may remain in the list, but they are painted and
    // placed only in StatePlacing.
    m_nState = StateIdle;
    update();
}

// ---- what the cells ask ----

void QtMatrixWidgetCompostition::OnHandleWnd(int handletype, int nWndId, QPoint qpos, int buttonType, bool bCtrlPressed)
{
    if (handletype != 1)
        return;
    const QTSCREENTSHOW_INFO *info = Info(nWndId);
    if (!info)
        return;
    // OnMoveWnd measures the first drag step from this point.
    m_ptLastPress = qpos;
    m_nState = StateDragging;
    m_bMoved = false;
    m_nPressedId = nWndId;
    // The rectangles of all cells are kept, whatever the selection is, so that a refused drop can
    // put back any cell that was moved.
    m_mapPressGeometry.clear();
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it)
        m_mapPressGeometry.insert(it.key(), it.value()->GetInfo()->rcWnd);
    if (info->bSelected) {
        // A right press keeps a multiple selection for the context menu.
        if (!bCtrlPressed && buttonType == 0)
            SelectOnly(nWndId);
    } else if (!bCtrlPressed) {
        // An unselected cell pressed with Ctrl stays as it is for now; the release toggles it if
        // nothing was dragged.
        SelectOnly(nWndId);
    }
    update();
}

// Type 0 is a step of a drag, type 1 its release and type 2 the end of a resize. The first two act
// on the whole selection, the last on the given cell alone.
void QtMatrixWidgetCompostition::OnMoveWnd(int nType, int nWndId, QPoint point, bool bCtrlPressed)
{
    if (nType == 0) {
        m_nState = StateDragging;
        const QList<int> selected = SelectedIds();
        // The limits come from the group's common bounds, so its cells keep their distances: with
        // the leftmost edge at 30, a step of -50 is cut to -30 for all of them.
        const QRect bounds = BoundsOf(selected);
        QPoint offset = point - m_ptLastPress;
        // The group stops at the canvas's left and top edges.
        offset.setX(qMax(offset.x(), -bounds.left()));
        offset.setY(qMax(offset.y(), -bounds.top()));
        if (!selected.isEmpty() && !offset.isNull()) {
            MoveCells(selected, offset);
            ShowCorners(BoundsOf(selected));
            UpdateFusedRects(selected);
            // Marks a real drag, so that the release does not also count as a Ctrl click.
            m_bMoved = true;
        }
    } else if (nType == 1) {
        m_nState = StateIdle;
        const QList<int> selected = SelectedIds();
        // Returns the selection to where it was at the press, then recomputes the blocks, whose
        // rectangles had followed the drag.
        const auto moveBack = [this, &selected]() {
            for (int id : selected) {
                if (m_mapPressGeometry.contains(id))
                    PlaceCell(m_mapCells.value(id), m_mapPressGeometry.value(id));
            }
            UpdateFusedRects(selected);
        };
        if (!selected.isEmpty()) {
            if (Collides(selected)) {
                moveBack();
            } else {
                SnapCells(selected);
                // Fitting the canvas is tested on the snapped position, and a refusal restores the
                // position at the press, not the one where the cells were dropped.
                if (!GrowFor(BoundsOf(selected), true)) {
                    moveBack();
                } else {
                    ShowCorners(BoundsOf(selected));
                    UpdateFusedRects(selected);
                }
            }
        }
        // Ctrl with no movement toggles the pressed cell. For a fused cell, the whole block
        // follows the cell's new state.
        if (bCtrlPressed && !m_bMoved) {
            if (const QTSCREENTSHOW_INFO *info = Info(nWndId)) {
                const bool select = !info->bSelected;
                SetCellSelected(nWndId, select);
                if (info->nFusedId != -1)
                    SelectFusedMembers(info->nFusedId, select);
            }
        }
    } else if (nType == 2) {
        m_nState = StateIdle;
        if (QWidgetNormalWnd *cell = m_mapCells.value(nWndId)) {
            const QRect snapped = G::SnapEdges(cell->GetInfo()->rcWnd);
            PlaceCell(cell, snapped);
            // The snapped rectangle is already in the record, which is where Collides reads it.
            // The canvas grows only if nothing collides; otherwise the cell returns to the
            // rectangle it had at the press.
            if (Collides({ nWndId }) || !GrowFor(snapped, true))
                PlaceCell(cell, cell->GetPressGeometry());
            else
                ShowCorners(snapped);
        }
    }
    // Each step is measured from the previous one, so the offsets add up to the whole drag.
    m_ptLastPress = point;
    update();
}

void QtMatrixWidgetCompostition::OnRightMenuAction(int nType, int nWndID)
{
    switch (nType) {
    case 1: {
        for (int id : SelectedIds()) {
            // The record is looked up again for each cell, and its block is dissolved while the
            // cell is still in the map.
            const QTSCREENTSHOW_INFO *info = Info(id);
            if (info && info->nFusedId != -1)
                DissolveFused(info->nFusedId);
            QWidgetNormalWnd *cell = m_mapCells.take(id);
            cell->hide();
            cell->deleteLater();
        }
        emit sgnScreenInfoChanged();
        break;
    }
    case 2:
        BeginRename();
        break;
    case 3: {
        // The clicked cell decides between fusing and unfusing, while the calls themselves receive
        // no id.
        const QTSCREENTSHOW_INFO *info = Info(nWndID);
        if (info && info->nFusedId == -1)
            Fuse();
        else if (info)
            Unfuse();
        break;
    }
    case 4:
        CancelBinding(nWndID);
        break;
    default:
        break;
    }
    update();
}

void QtMatrixWidgetCompostition::OnShowCoalitionTitleTip(int coalitionID)
{
    const auto found = m_mapFused.constFind(coalitionID);
    if (found == m_mapFused.constEnd())
        return;
    const QString name = RecordText(found->szShowName);
    // The tip appears only when the title is at least as wide as its block and so cannot be read
    // in full there.
    if (fontMetrics().horizontalAdvance(name) >= found->rcWnd.width())
        QToolTip::showText(QCursor::pos(), name, this);
}

// ---- the canvas as a whole ----

void QtMatrixWidgetCompostition::ClearAll()
{
    for (QWidgetNormalWnd *cell : qAsConst(m_mapCells)) {
        cell->hide();
        cell->deleteLater();
    }
    m_mapCells.clear();
    m_mapFused.clear();
    // With the counters at -1, TakeNext starts again from 0 and the next screen placed is
    // "Screen1".
    m_nIdCounter = -1;
    m_nFusedCounter = -1;
    emit sgnScreenInfoChanged();
    update();
}

bool QtMatrixWidgetCompostition::HasOverlap() const
{
    const QList<QWidgetNormalWnd *> cells = m_mapCells.values();
    for (int i = 0; i < cells.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a cell with itself.
        for (int j = i + 1; j < cells.size(); ++j) {
            if (cells.at(i)->GetInfo()->rcWnd.intersects(cells.at(j)->GetInfo()->rcWnd))
                return true;
        }
    }
    return false;
}

int QtMatrixWidgetCompostition::ScreenCount() const
{
    int members = 0;
    // A block counts as one screen in place of its members: 6 cells with 4 of them fused give 6 +
    // 1 - 4 = 3.
    for (const QTCONNECTWND_INFO &fused : m_mapFused)
        members += fused.nMemberCount;
    return m_mapCells.size() + m_mapFused.size() - members;
}

void QtMatrixWidgetCompostition::SetBindStep(bool binding)
{
    // The flag is kept as well, because CreateCell passes it on to cells made later.
    m_bBindStep = binding;
    for (QWidgetNormalWnd *cell : qAsConst(m_mapCells))
        cell->SetBindStep(binding);
}

void QtMatrixWidgetCompostition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(33, 34, 37));
    painter.setPen(QPen(QColor(19, 19, 20), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int columns = width() / m_nCellWidth, rows = height() / m_nCellHeight;
    for (int column = 0; column <= columns; ++column)
        painter.drawLine(column * m_nCellWidth, 0, column * m_nCellWidth, height());
    for (int row = 0; row <= rows; ++row)
        painter.drawLine(0, row * m_nCellHeight, width(), row * m_nCellHeight);

    // The preview follows the raw pointer position; snapping to the grid happens only when
    // PlaceTemplates handles the press.
    if (m_nState == StatePlacing) {
        for (const QTSCREENTSHOW_INFO &screen : qAsConst(m_listTemplates)) {
            if (screen.bHidden)
                continue;
            painter.setPen(screen.bSelected ? QColor(221, 221, 221, 200) : QColor(92, 101, 118, 200));
            painter.setBrush(screen.bSelected ? QColor(0, 0, 0, 90) : QColor(23, 24, 26, 100));
            painter.drawRect(screen.rcWnd.translated(m_ptHover));
        }
    }
    if (m_nState == StateBand) {
        painter.setPen(QPen(QColor(221, 221, 221, 100), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rcBand);
    }
    painter.setPen(Qt::white);
    for (const QTCONNECTWND_INFO &fused : qAsConst(m_mapFused))
        painter.drawText(fused.rcWnd, Qt::AlignCenter, RecordText(fused.szShowName));
}

// ---- renaming ----

void QtMatrixWidgetCompostition::BeginRename()
{
    // Renaming works for one ordinary cell or for one block with all its members selected; any
    // other selection leaves without opening an editor.
    const QList<int> selected = SelectedIds();
    QList<int> ordinary;
    QSet<int> fusedIds;
    for (int id : selected) {
        const int fused = Info(id)->nFusedId;
        if (fused == -1)
            ordinary << id;
        else
            fusedIds.insert(fused);
    }
    const QRect around = BoundsOf(selected);
    if (selected.size() == 1 && ordinary.size() == 1) {
        QWidgetNormalWnd *cell = m_mapCells.value(ordinary.first());
        const QString name = RecordText(cell->GetInfo()->szName);
        // The two target ids tell OnFinishRename what to write: a block id of -1 means the cell's
        // own name.
        m_nRenameScreen = ordinary.first();
        m_nRenameFused = -1;
        cell->SetDisplayName(QString());
        // Only the first line is offered for editing. The full name travels along as the title, so
        // that a second line can be put back afterwards.
        StartRename(around, name.section(QLatin1Char('\n'), 0, 0), name);
        return;
    }
    if (!ordinary.isEmpty() || fusedIds.size() != 1)
        return;
    const int fusedId = *fusedIds.constBegin();
    const QTCONNECTWND_INFO fused = m_mapFused.value(fusedId);
    // A block selected only in part is not renamed.
    if (fused.nMemberCount != selected.size())
        return;
    m_nRenameFused = fusedId;
    if (fused.nMemberCount == 1) {
        // The caption of a block's single member is blanked while the editor lies over it, and
        // OnFinishRename restores it through this id.
        m_nRenameScreen = fused.nMembers[0];
        QWidgetNormalWnd *member = m_mapCells.value(m_nRenameScreen);
        const QString name = RecordText(member->GetInfo()->szName);
        member->SetDisplayName(QString());
        StartRename(around, name.section(QLatin1Char('\n'), 0, 0), QString());
    } else {
        m_nRenameScreen = -1;
        StartRename(around, RecordText(fused.szName), QString());
    }
}

void QtMatrixWidgetCompostition::StartRename(const QRect &around, const QString &text, const QString &title)
{
    // There is one editor at a time, so an open one is closed without taking over its text.
    CloseRenameEditor();
    m_rcRename = around;
    m_strRenameOld = text;
    auto *editor = new VogGUI::VogLineEdit(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->resize(80, 18);
    // Half of the 80 x 18 size is subtracted to centre the editor on the renamed area.
    editor->move(around.center() - QPoint(40, 9));
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Text, Qt::white);
    editor->setPalette(colours);
    editor->setText(text);
    // The title is never shown on a child widget; it only carries the full name to OnFinishRename.
    editor->setWindowTitle(title);
    editor->selectAll();
    editor->show();
    editor->setFocus();
    connect(editor, &QLineEdit::editingFinished, this, &QtMatrixWidgetCompostition::OnFinishRename);
    m_pRenameEdit = editor;
}

void QtMatrixWidgetCompostition::CloseRenameEditor()
{
    if (m_pRenameEdit) {
        // Closing takes the focus away, which makes a line edit emit editingFinished;
        // disconnecting first keeps OnFinishRename from running again.
        m_pRenameEdit->disconnect(this);
        m_pRenameEdit->close();
        m_pRenameEdit = nullptr;
    }
}

void QtMatrixWidgetCompostition::OnFinishRename()
{
    if (!m_pRenameEdit)
        return;
    // The message boxes below also take the focus, so the signal is cut before anything else. Text
    // and title are read now because the editor deletes itself on closing.
    m_pRenameEdit->disconnect(this);
    const QString name = m_pRenameEdit->text();
    const QString title = m_pRenameEdit->windowTitle();
    const QStringList titleLines = title.split(QLatin1Char('\n'));
    // For "Screen1\nDecoder" as the title, the second line "Decoder" is kept and joined to the new
    // name below.
    const QString binding = titleLines.size() >= 2 ? titleLines.at(1) : QString();
    if (UICommonMdl::IsBlankText(name)) {
        // A blank entry brings back the old text, whereas an overlong one is offered again as
        // typed so that it can be shortened.
        const QString old = m_strRenameOld;
        CloseRenameEditor();
        Say(tr("The  screen name cannot be null!please rename this screen!"));
        StartRename(m_rcRename, old, title);
        return;
    }
    // The limit counts UTF-8 bytes of the typed line alone: 33 characters of two bytes make 66 and
    // are refused.
    if (name.toUtf8().size() > kMaxNameBytes) {
        CloseRenameEditor();
        Say(tr("The length of screen name is more than 64!"));
        StartRename(m_rcRename, name, title);
        return;
    }
    if (m_nRenameFused == -1) {
        if (QWidgetNormalWnd *cell = m_mapCells.value(m_nRenameScreen)) {
            QTSCREENTSHOW_INFO *info = cell->GetInfo();
            SetRecordText(info->szName, binding.isEmpty() ? name : name + QLatin1Char('\n') + binding);
            cell->SetDisplayName(RecordText(info->szName));
            cell->update();
        }
    } else {
        const auto fused = m_mapFused.find(m_nRenameFused);
        if (fused != m_mapFused.end()) {
            SetRecordText(fused->szName, name);
            SetRecordText(fused->szShowName, name);
        }
        // For a block of several cells the id is -1, which no cell has, so only a single member
        // gets its caption back.
        if (QWidgetNormalWnd *member = m_mapCells.value(m_nRenameScreen))
            member->SetDisplayName(RecordText(member->GetInfo()->szName));
    }
    emit sgnScreenInfoChanged();
    CloseRenameEditor();
    update();
}

// ---- loading and reading out ----

void QtMatrixWidgetCompostition::SetTVWallInfo(const TVWallInfo &info, int wallId)
{
    m_bEditMode = true;
    m_nEditWallId = wallId;
    const double horizontal = G::SaneScale(info.scale.fHorizontal);
    const double vertical = G::SaneScale(info.scale.fVertical);
    // Scales enlarge the minimum size: 1.5 across and 2 down give 1080 x 1152.
    setMinimumSize(int(720 * horizontal), int(576 * vertical));
    const bool scaled = horizontal > 1.0 || vertical > 1.0;
    // This is the pixel size that the stored proportions are converted with: a fixed one as soon
    // as either scale exceeds 1, otherwise the canvas's present size.
    const QSize base = scaled ? QSize(721, 577) : rect().size();
    const auto pixels = [&base](const QTSCALERECT &scale) {
        return G::PixelRect(scale.dLeft, scale.dTop, scale.dWidth, scale.dHeight, base);
    };

    // A screen's key is its id; a key no id can be (a negative one) gets a new id afterwards.
    QList<QTSCREENTSHOW_INFO> renamed;
    for (auto it = info.mapScreens.constBegin(); it != info.mapScreens.constEnd(); ++it) {
        QTSCREENTSHOW_INFO screen = it.value();
        screen.nWndId = it.key();
        screen.nFusedId = -1; // membership is rebuilt from the fused screens' rectangles
        screen.rcWnd = pixels(screen.rcScale);
        if (it.key() < 0) {
            renamed << screen;
            continue;
        }
        CreateCell(screen);
        RaiseCounter(it.key());
    }
    // Block ids raise the cell counter as well, so a new cell id cannot equal a loaded block's id.
    for (auto it = info.mapFused.constBegin(); it != info.mapFused.constEnd(); ++it)
        RaiseCounter(it.key());
    // New ids are handed out only after all loaded ones have raised the counter. With keys -1, 0
    // and 4 the first screen gets at least 5; a number given earlier could match a loaded key, and
    // CreateCell would then replace that cell.
    for (QTSCREENTSHOW_INFO screen : qAsConst(renamed)) {
        screen.nWndId = TakeNext(m_nIdCounter);
        CreateCell(screen);
    }

    bool snapshotTaken = false;
    for (auto it = info.mapFused.constBegin(); it != info.mapFused.constEnd(); ++it) {
        // The cells were snapped to the grid when they were made; the block's edges are too, so
        // that it holds the cells it was read out around.
        const QRect rect = G::SnapEdges(pixels(it->rcScale));
        // Without scaling a snapshot is taken before each block is made; when scaled, or with no
        // blocks at all, a single one follows the loop.
        if (!scaled) {
            TakeSnapshot();
            snapshotTaken = true;
        }
        CreateFused(it.key(), rect, RecordText(it->szShowName), true);
    }
    if (!snapshotTaken)
        TakeSnapshot();
    // Bindings come last, when all cells and blocks are in place.
    RestoreBindings();
    update();
}

void QtMatrixWidgetCompostition::GetTVWallInfo(TVWallInfo &info)
{
    info.nZoomX = m_nZoom;
    info.nZoomY = m_nZoom;
    info.nCellWidth = G::kCellWidth;
    info.nCellHeight = G::kCellHeight;
    // The floor of 1 prevents a division by zero, and the doubles keep the fractions: left 360 on
    // a canvas 1440 wide gives 0.25.
    const double canvasWidth = qMax(1, width()), canvasHeight = qMax(1, height());
    const auto fractions = [&](const QRect &rect) {
        QTSCALERECT scale;
        scale.dLeft = rect.left() / canvasWidth;
        scale.dTop = rect.top() / canvasHeight;
        scale.dWidth = rect.width() / canvasWidth;
        scale.dHeight = rect.height() / canvasHeight;
        return scale;
    };
    // Emptying the caller's map first keeps screens that were deleted here from surviving in it.
    info.mapScreens.clear();
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        QTSCREENTSHOW_INFO screen = *it.value()->GetInfo();
        screen.rcScale = fractions(screen.rcWnd);
        info.mapScreens.insert(it.key(), screen);
    }
    // The proportions are written into the canvas's own blocks, so this has to happen before the
    // map is copied out.
    for (auto it = m_mapFused.begin(); it != m_mapFused.end(); ++it)
        it->rcScale = fractions(it->rcWnd);
    info.mapFused = m_mapFused;
}
