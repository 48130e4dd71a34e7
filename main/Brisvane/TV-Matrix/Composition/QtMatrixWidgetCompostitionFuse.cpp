// Fusing blocks of screens into one picture, dissolving them, and the renumbering of an edited
// wall's screens in reading order.

#include "TV-Matrix/Composition/QtMatrixWidgetCompostition.h"

#include "TV-Matrix/Composition/CompositionGeometry.h"
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace G = CompositionGeometry;

// Joins cells by keeping two records in step: a block in m_mapFused lists its members' ids, and
// each member cell names the block in nFusedId. Fuse measures the selection, asks FuseRefusal,
// dissolves the blocks it touches and hands the bounding rectangle to CreateFused, which finds the
// members by their place. Unfuse and Fuse both take blocks apart through DissolveFused. In edit
// mode DissolveFused also records the cells' rectangles and CreateFused renumbers the cells from
// that record, so a cell id held from before a fuse may afterwards belong to another cell.
void QtMatrixWidgetCompostition::Fuse()
{
    const QList<int> selected = SelectedIds();
    QList<QRect> rects;
    bool anyFused = false;
    for (int id : selected) {
        rects << Info(id)->rcWnd;
        anyFused = anyFused || Info(id)->nFusedId != -1;
    }
    const QRect outer = G::Bounding(rects);
    const QString irregular = tr("The shape of selected combine screens is not regular, cannot combine!");
    // With a fused screen in the selection the outline is tested first, so an irregular one gets
    // this message even where FuseRefusal would give another reason.
    if (anyFused && !G::ShapeFits(outer, rects)) {
        Say(irregular);
        return;
    }
    // Every refusal comes before a fused screen of the selection is dissolved: a refused fuse
    // leaves the canvas as it was. Dissolving changes no cell's place, so the tests hold after it.
    const QString refusal = FuseRefusal(selected, rects, outer);
    if (!refusal.isEmpty()) {
        Say(refusal);
        return;
    }
    if (anyFused) {
        QSet<int> dissolved;
        for (int id : selected) {
            // Read anew for each cell: DissolveFused sets its members to -1, so later cells of the
            // same block drop out here. The set stops repeated calls for a block id that has no
            // record.
            const int fused = Info(id)->nFusedId;
            if (fused != -1 && !dissolved.contains(fused)) {
                dissolved.insert(fused);
                DissolveFused(fused);
            }
        }
    }
    CreateFused(TakeNext(m_nIdCounter), outer, QString(), false);
    emit sgnScreenInfoChanged();
    update();
}

// Returns the first reason against the fuse, or an empty string when it may go on. It changes
// nothing, so Fuse can call it before touching any block. The count tests come first, so the
// geometry below has at least two rectangles to work on.
QString QtMatrixWidgetCompostition::FuseRefusal(
    const QList<int> &selected, const QList<QRect> &rects, const QRect &outer) const
{
    if (selected.isEmpty())
        return tr("Please select screens!");
    if (selected.size() == 1)
        return tr("The single screen cannot combine!");
    if (selected.size() > QTCONNECTWND_INFO::kMaxMembers)
        return tr("The max number of connected screen is 400!");
    // The block is shrunk so that a neighbour reaching slightly over its edge does not count. An
    // outer rectangle of 200 by 100 at 0,0 gives 5 to 193 across and 5 to 93 down, which leaves 5
    // pixels free at the left and top and 6 at the right and bottom.
    const QRect inner(outer.left() + 5, outer.top() + 5, outer.width() - 11, outer.height() - 11);
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        if (!selected.contains(it.key()) && it.value()->GetInfo()->rcWnd.intersects(inner))
            return tr("The area of selected screens has unselected screen, cannot combine!");
    }
    // Each pair is compared once. QRect's right edge is left + width - 1, so cells 100 wide at 0
    // and 100 touch without intersecting and pass, while one shared pixel is enough to refuse.
    for (int i = 0; i < rects.size(); ++i) {
        for (int j = i + 1; j < rects.size(); ++j) {
            if (rects.at(i).intersects(rects.at(j)))
                return tr("The selected screens is overlapped, cannot combine!");
        }
    }
    if (!G::ShapeFits(outer, rects))
        return tr("The shape of selected combine screens is not regular, cannot combine!");
    if (G::HasGap(outer, rects))
        return tr("The area of selected combin screens has interspace, cannot combine!");
    return QString();
}

// A block goes as a whole even if just one of its members is selected.
void QtMatrixWidgetCompostition::Unfuse()
{
    QSet<int> dissolved;
    for (int id : SelectedIds()) {
        const int fused = Info(id)->nFusedId;
        if (fused != -1 && !dissolved.contains(fused)) {
            dissolved.insert(fused);
            DissolveFused(fused);
        }
    }
    // One signal covers all the blocks dissolved. With none, the hint appears only while
    // m_nEditWallId is negative.
    if (!dissolved.isEmpty())
        emit sgnScreenInfoChanged();
    else if (m_nEditWallId < 0)
        Say(tr("Please select one combined screen!"));
    update();
}

// Settles what drives a block, one member per call. Kinds 1 and 2 fall back to 0; for kinds 3 and
// 4 the first device met becomes the block's, and a member with another device loses its binding.
// Members of kind 3 on devices 7, 7 and 9 give a block of kind 3 on 7, and the third member is
// reset. fixedDevice carries the choice between calls, so it must start empty for each block.
void QtMatrixWidgetCompostition::MergeMemberBinding(
    QTSCREENTSHOW_INFO *member, QTCONNECTWND_INFO *fused, QString *fixedDevice)
{
    QWidgetNormalWnd *cell = m_mapCells.value(member->nWndId);
    const QString device = RecordText(member->szDeviceId);
    if (member->nBindKind == 1 || member->nBindKind == 2) {
        member->nBindKind = 0;
        member->nScreenRole = 2;
        // Only an NVD's outputs stay with the screens of a block.
        const int kind = m_pOrgLogic ? m_pOrgLogic->GetDeviceType(device.toLongLong()) : -1;
        // Without an organisation logic the kind is -1, so the binding is cleared as for a device
        // that is no NVD.
        if (kind != KeltoLogic::DEVICE_TYPE_NVD && cell)
            cell->ClearBinding();
    } else if (member->nBindKind == 3 || member->nBindKind == 4) {
        if (fixedDevice->isEmpty()) {
            *fixedDevice = device;
            fused->nBindKind = member->nBindKind;
            fused->nScreenRole = member->nBindKind == 4 ? 1 : 3;
        } else if (device != *fixedDevice) {
            member->nBindKind = 0;
            member->nScreenRole = 2;
            if (cell)
                cell->ClearBinding();
        }
    }
}

// Takes in the cells that lie wholly inside rect, selected or not, and returns false with nothing
// changed when there are none or more than kMaxMembers. The id is a wish: a negative one, or one a
// cell or block already has, is replaced. Members of a stored wall keep their bindings as loaded.
bool QtMatrixWidgetCompostition::CreateFused(int id, const QRect &rect, const QString &name, bool fromStoredWall)
{
    QList<int> inside;
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        if (rect.contains(it.value()->GetInfo()->rcWnd))
            inside << it.key();
    }
    if (inside.isEmpty() || inside.size() > QTCONNECTWND_INFO::kMaxMembers)
        return false;

    QTCONNECTWND_INFO fused;
    if (m_bEditMode) {
        // Renumbering changes the keys of m_mapCells but no rectangle, so the ids gathered above
        // are stale and the same cells are gathered again by place. It has to run before the id
        // test below, since a new cell number may equal the wanted id.
        RenumberFromSnapshot();
        inside.clear();
        for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
            if (rect.contains(it.value()->GetInfo()->rcWnd))
                inside << it.key();
        }
    }
    // A stored wall may name a fused screen with an id its screens use: it then gets a new one.
    if (m_mapCells.contains(id) || m_mapFused.contains(id) || id < 0) {
        // QMap sorts by key, so lastKey is the highest id in use; it must not be asked of an empty
        // map. Both maps count, because a block may share its id with neither a cell nor another
        // block.
        if (!m_mapCells.isEmpty())
            RaiseCounter(m_mapCells.lastKey());
        if (!m_mapFused.isEmpty())
            RaiseCounter(m_mapFused.lastKey());
        id = TakeNext(m_nIdCounter);
    }
    const QString defaultName = QStringLiteral("FusedScreen%1").arg(TakeNext(m_nFusedCounter) + 1);
    QString fixedDevice;
    // QMap gave the ids in rising order, so the lowest member of kind 3 or 4 decides the block's
    // device. The size test above bounds the index into nMembers.
    for (int member : qAsConst(inside)) {
        QTSCREENTSHOW_INFO *info = Info(member);
        info->nFusedId = id;
        fused.nMembers[fused.nMemberCount++] = member;
        if (!fromStoredWall)
            MergeMemberBinding(info, &fused, &fixedDevice);
        m_mapCells.value(member)->update();
    }
    SetRecordText(fused.szDeviceId, fixedDevice);
    // A block of one cell gets no name. The name passed in reaches szShowName, and only in edit
    // mode; szName takes the generated one.
    if (fused.nMemberCount > 1) {
        SetRecordText(fused.szName, defaultName);
        SetRecordText(fused.szShowName, m_bEditMode && !name.isEmpty() ? name : defaultName);
    }
    fused.bSelected = true;
    fused.rcWnd = rect;
    fused.nWndId = id;
    m_mapFused[id] = fused;
    update();
    return true;
}

// Unlinks the members, then drops the record; an unknown id is ignored. Members of a block of kind
// 3 or 4 fall back to kind 0 and role 2, because that binding belonged to the whole block.
// Otherwise they keep their own.
void QtMatrixWidgetCompostition::DissolveFused(int id)
{
    const auto found = m_mapFused.constFind(id);
    if (found == m_mapFused.constEnd())
        return;
    const bool drivenWhole = found->nBindKind == 3 || found->nBindKind == 4;
    for (int i = 0; i < found->nMemberCount; ++i) {
        QTSCREENTSHOW_INFO *member = Info(found->nMembers[i]);
        if (!member)
            continue;
        member->nFusedId = -1;
        if (drivenWhole) {
            member->nBindKind = 0;
            member->nScreenRole = 2;
        }
        m_mapCells.value(found->nMembers[i])->update();
    }
    // The iterator found points into this map and is invalid from here on, so the members had to
    // be handled first.
    m_mapFused.remove(id);
    if (m_bEditMode)
        TakeSnapshot();
    update();
}

void QtMatrixWidgetCompostition::TakeSnapshot()
{
    m_listSnapshot.clear();
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it)
        m_listSnapshot << qMakePair(it.key(), it.value()->GetInfo()->rcWnd);
}

// Numbers the cells by their place in the snapshot and carries the new ids into the cells'
// records, the map's keys and the blocks' member lists. It leaves the ids alone when the snapshot
// is empty, a cell has moved since, or a cell finds no match.
void QtMatrixWidgetCompostition::RenumberFromSnapshot()
{
    if (m_listSnapshot.isEmpty())
        return;
    QList<QRect> rects;
    int smallestTop = INT_MAX, smallestLeft = INT_MAX;
    for (const QPair<int, QRect> &entry : qAsConst(m_listSnapshot)) {
        rects << entry.second;
        smallestTop = qMin(smallestTop, entry.second.top());
        smallestLeft = qMin(smallestLeft, entry.second.left());
    }
    // A cell removed since the snapshot passes this test and leaves a gap: four rectangles and
    // three cells may end as 0, 1 and 3.
    for (const QWidgetNormalWnd *cell : qAsConst(m_mapCells)) {
        if (!rects.contains(cell->GetInfo()->rcWnd))
            return; // the layout changed since: the ids stay
    }
    QList<QPair<qint64, QRect>> keyed;
    // One pixel down weighs as much as 100 across. Cells at 0,0 and 200,0 and 0,100 get the keys
    // 0, 200 and 10000, so the upper row comes first. A cell at 0,1 gets 100 and still precedes
    // the one at 200,0.
    for (const QRect &rect : qAsConst(rects))
        keyed << qMakePair(qint64(rect.top() - smallestTop) * 100 + (rect.left() - smallestLeft), rect);
    // Equal keys keep the snapshot's order, which is that of the ids at the time.
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const QPair<qint64, QRect> &a, const QPair<qint64, QRect> &b) { return a.first < b.first; });

    // The cell at the k-th key becomes k; each cell once.
    QMap<int, int> newIds;
    QSet<int> taken;
    for (int k = 0; k < keyed.size(); ++k) {
        for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
            if (!taken.contains(it.key()) && it.value()->GetInfo()->rcWnd == keyed.at(k).second) {
                newIds.insert(it.key(), k);
                taken.insert(it.key());
                break;
            }
        }
    }
    // Nothing has been written up to here, so leaving now keeps the old numbering whole.
    if (newIds.size() != m_mapCells.size())
        return;

    // A second map is filled because new ids overlap old ones: swapping 0 and 1 in place would
    // overwrite a cell not yet moved.
    QMap<int, QWidgetNormalWnd *> cells;
    for (auto it = m_mapCells.constBegin(); it != m_mapCells.constEnd(); ++it) {
        it.value()->GetInfo()->nWndId = newIds.value(it.key());
        cells.insert(newIds.value(it.key()), it.value());
    }
    m_mapCells = cells;
    RaiseCounter(keyed.size() - 1);
    // Fused screens keep naming their members, and never share an id with a screen.
    QMap<int, QTCONNECTWND_INFO> fusedScreens;
    for (auto it = m_mapFused.constBegin(); it != m_mapFused.constEnd(); ++it) {
        QTCONNECTWND_INFO fused = it.value();
        for (int i = 0; i < fused.nMemberCount; ++i)
            fused.nMembers[i] = newIds.value(fused.nMembers[i], fused.nMembers[i]);
        // A block whose id now belongs to a cell moves to a fresh one, and its members are told.
        // With cells renumbered 0 to 5, a block with id 4 has to give way.
        if (m_mapCells.contains(fused.nWndId) || fusedScreens.contains(fused.nWndId)) {
            if (!m_mapFused.isEmpty())
                RaiseCounter(m_mapFused.lastKey());
            fused.nWndId = TakeNext(m_nIdCounter);
            for (int i = 0; i < fused.nMemberCount; ++i) {
                if (QTSCREENTSHOW_INFO *member = Info(fused.nMembers[i]))
                    member->nFusedId = fused.nWndId;
            }
        }
        fusedScreens.insert(fused.nWndId, fused);
    }
    m_mapFused = fusedScreens;
}
