/*
 * The base of the wall's cells: it turns mouse input and drops into signals and keeps a screen
 * record in step with the widget. A press picks a state, resizing on the border or moving inside,
 * which the move and release handlers then follow. Resizing changes the widget directly, whereas
 * moving and binding are only announced by signals. A dropped channel ends in sgnBindDevice; the
 * record changes when SetBinding is called. Name changes and resizes both go through
 * SetDisplayName, which wraps the text and decides whether a tooltip is needed.
 */
#include "TV-Matrix/Composition/QWidgetResize.h"

#include "TV-Matrix/Composition/CompositionGeometry.h"
#include "TV-Matrix/Composition/CompositionRecords.h"
#include "TV-Matrix/Composition/QTreeWidgetEx.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

#include <vector>

namespace G = CompositionGeometry;

namespace {

const char *const kVideoWindowMime = "VideoWindow-Dragdrop";

// Edges are flags, so a corner is two of them combined, and opposite corners share a diagonal
// cursor. Inside the cell, where no flag is set, the arrow remains.
Qt::CursorShape CursorOf(int edges)
{
    switch (edges) {
    case G::EdgeTop:
    case G::EdgeBottom:
        return Qt::SizeVerCursor;
    case G::EdgeTop | G::EdgeRight:
    case G::EdgeLeft | G::EdgeBottom:
        return Qt::SizeBDiagCursor;
    case G::EdgeLeft:
    case G::EdgeRight:
        return Qt::SizeHorCursor;
    case G::EdgeLeft | G::EdgeTop:
    case G::EdgeRight | G::EdgeBottom:
        return Qt::SizeFDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// An exact comparison: Ctrl with Shift gives false.
bool CtrlAlone(const QInputEvent *event) { return event->modifiers() == Qt::ControlModifier; }

// The name without its binding: "Screen 3\nHall-Out2" gives "Screen 3".
QString FirstLine(const char (&name)[256]) { return RecordText(name).section(QLatin1Char('\n'), 0, 0); }

} // namespace

QWidgetResize::QWidgetResize(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events would arrive only while a button is held, and the border
    // cursors and the tooltip would not show on hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
}

QWidgetResize::~QWidgetResize() = default;

void QWidgetResize::SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization)
{
    m_pWallLogic = wallLogic;
    m_pOrgLogic = organization;
}

QTSCREENTSHOW_INFO *QWidgetResize::GetInfo() { return m_pInfo.get(); }

// Takes only type, id and selection; name, binding and the other fields of an existing record
// stay.
void QWidgetResize::SetInfo(const QTWNDINFO_BASE &info)
{
    if (!m_pInfo)
        m_pInfo.reset(new QTSCREENTSHOW_INFO);
    m_pInfo->nType = info.nType;
    m_pInfo->nWndId = info.nWndId;
    m_pInfo->bSelected = info.bSelected;
}

void QWidgetResize::SetCornerRect(int x, int y, int width, int height) { m_rcCorner = QRect(x, y, width, height); }

void QWidgetResize::PaintGrip(int, int, int, int) { }

int QWidgetResize::WndId() const { return m_pInfo ? m_pInfo->nWndId : -1; }

// Resizing needs the layout step, a record, and a screen that is not part of a fused screen.
bool QWidgetResize::IsResizable() const { return m_nBindStep == 0 && m_pInfo && m_pInfo->nFusedId == -1; }

// Breaks lines that are wider than 90 percent of the width, by characters and not by words. With a
// width of 100 and characters 10 wide, the limit is 90: a line of 25 characters is cut after 10,
// the first length above the limit, and the rest of 15 is examined next, giving 10, 10 and 5.
QString QWidgetResize::WrapName(const QString &text, const QFontMetrics &metrics, int width)
{
    const double limit = 0.9 * width;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Lines before the one broken are final already, so the search goes on from the break.
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        if (metrics.horizontalAdvance(line) <= limit)
            continue;
        // At least one character goes to each side of a cut, so the rest keeps getting shorter and
        // the loop ends even at width 0. A line that passes the limit only with its last character
        // stays whole.
        for (int j = 1; j < line.size(); ++j) {
            if (metrics.horizontalAdvance(line.left(j)) > limit) {
                lines[i] = line.left(j);
                lines.insert(i + 1, line.mid(j));
                break;
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void QWidgetResize::SetDisplayName(const QString &name)
{
    m_strDisplayName = WrapName(name, fontMetrics(), width());
    UpdateTipFlag();
}

// Compares the height of the laid-out name with the cell: three lines of 15 pixels in a cell 40
// high give 45, so hovering shows the full name as a tooltip.
void QWidgetResize::UpdateTipFlag()
{
    const QRect laid = fontMetrics().boundingRect(rect(), Qt::TextWordWrap, m_strDisplayName);
    m_bTipFlag = laid.height() >= height();
}

// Reads the record without a check; both callers have made sure that there is one.
void QWidgetResize::ShowBindingChange()
{
    SetDisplayName(RecordText(m_pInfo->szName));
    setFocus();
    update();
}

void QWidgetResize::SetBinding(const QString &deviceName, const QString &outputName, long deviceId, int output)
{
    if (!m_pInfo)
        return;
    // The two-argument form replaces both places in one pass, so a "%2" inside a device name is
    // left as it is.
    const QString label = QStringLiteral("%1-%2").arg(deviceName, outputName);
    SetRecordText(m_pInfo->szDeviceId, QString::number(deviceId));
    m_pInfo->nChannel = output;
    SetRecordText(m_pInfo->szDeviceName, deviceName);
    SetRecordText(m_pInfo->szChannelName, outputName);
    // Only the first line of the old name is kept, so a new binding replaces the old one instead
    // of adding a line: "Screen 3\nOld-1" with device Hall and output Out2 becomes "Screen
    // 3\nHall-Out2".
    SetRecordText(m_pInfo->szName, FirstLine(m_pInfo->szName) + QLatin1Char('\n') + label);
    ShowBindingChange();
}

// An empty device id together with channel -1 is the unbound state; the name loses its second
// line.
void QWidgetResize::ClearBinding()
{
    if (!m_pInfo)
        return;
    m_pInfo->szDeviceId[0] = '\0';
    m_pInfo->szDeviceName[0] = '\0';
    m_pInfo->szChannelName[0] = '\0';
    m_pInfo->nChannel = -1;
    SetRecordText(m_pInfo->szName, FirstLine(m_pInfo->szName));
    ShowBindingChange();
}

// Runs after each move and resize event, so rcWnd follows the widget. Both rectangles are in the
// parent's coordinates. QRect::right() is the last column inside: 299 for a cell at 100 that is
// 200 wide.
void QWidgetResize::UpdateZones()
{
    const QRect g = geometry();
    if (m_pInfo)
        m_pInfo->rcWnd = g;
    SetCornerRect(g.right() - G::kBorder, g.bottom() - G::kBorder, G::kBorder, G::kBorder);
}

void QWidgetResize::mousePressEvent(QMouseEvent *event)
{
    // geometry() is in the parent's coordinates, so the point is converted to match: (5, 5) in a
    // cell at (100, 50) becomes (105, 55).
    const QPoint point = mapToParent(event->pos());
    if (event->button() == Qt::LeftButton) {
        m_rcPress = geometry();
        m_nEdges = G::HitZone(geometry(), point);
        if (IsResizable() && m_nEdges != 0) {
            setCursor(CursorOf(m_nEdges));
            m_nState = StateResizing;
            // Kept in global coordinates, because dragging the left or top edge shifts the cell's
            // own origin.
            m_ptLast = event->globalPos();
            setFocus();
            event->accept();
            return;
        }
        // A border press on a cell that may not be resized does nothing at all.
        if (m_nEdges != 0)
            return;
        m_nState = StateMoving;
        emit sgnHandleWnd(1, WndId(), point, 0, CtrlAlone(event));
        event->accept();
        update();
    } else if (event->button() == Qt::RightButton) {
        // Leaves any resize or move in progress, so further mouse movement has no effect on the
        // cell.
        m_nState = StateIdle;
        emit sgnHandleWnd(1, WndId(), point, 1, CtrlAlone(event));
    }
}

void QWidgetResize::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = mapToParent(event->pos());
    if (event->buttons() & Qt::LeftButton) {
        if (m_nState == StateResizing) {
            QPoint applied;
            const QRect resized = G::ResizeRect(geometry(), m_nEdges, event->globalPos() - m_ptLast, &applied);
            setGeometry(resized);
            // Advances only by what was applied. If 8 of 12 pixels took effect, the other 4 are
            // part of the next difference, and the edge does not drift away from the mouse.
            m_ptLast += applied;
            event->accept();
        }
        // The cell stays put and only reports the point; in the binding step it does not even
        // report.
        if (m_nState == StateMoving && m_nBindStep == 0) {
            emit sgnMoveWnd(0, WndId(), point, false);
            event->accept();
        }
    } else if (!(event->buttons() & Qt::RightButton)) {
        m_rcPress = geometry();
        m_nEdges = G::HitZone(geometry(), point);
        setCursor(IsResizable() ? CursorOf(m_nEdges) : Qt::ArrowCursor);
        if (m_bTipFlag && m_pInfo)
            QToolTip::showText(event->globalPos(), RecordText(m_pInfo->szName), this);
    }
}

// The first number of sgnMoveWnd tells the phase: 0 while moving, 1 at the end of a move, 2 at the
// end of a resize. A plain click inside the cell also ends with 1, since the press already set the
// moving state. The state is idle before the signal goes out, so a handler finds the cell at rest.
void QWidgetResize::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = mapToParent(event->pos());
    if (m_nState == StateResizing) {
        m_nState = StateIdle;
        clearFocus();
        emit sgnMoveWnd(2, WndId(), point, false);
        event->accept();
    } else if (m_nState == StateMoving) {
        m_nState = StateIdle;
        emit sgnMoveWnd(1, WndId(), point, CtrlAlone(event));
        event->accept();
    }
}

void QWidgetResize::leaveEvent(QEvent *event)
{
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

void QWidgetResize::paintEvent(QPaintEvent *) { }

void QWidgetResize::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    UpdateZones();
}

void QWidgetResize::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateZones();
    // Wraps again from the record's text and not from the displayed one, which still has the
    // breaks for the old width.
    if (m_pInfo)
        SetDisplayName(RecordText(m_pInfo->szName));
}

void QWidgetResize::contextMenuEvent(QContextMenuEvent *) { }

void QWidgetResize::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    const bool offered = data->hasFormat(QLatin1String(kVideoWindowMime))
        || data->hasFormat(QLatin1String(KeltoModel::GroupTreeModel::kMimeType))
        || data->hasFormat(QLatin1String(KeltoModel::RegionTreeModel::kMimeType))
        || data->hasFormat(QLatin1String(QTreeWidgetEx::kMimeType));
    if (offered && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void QWidgetResize::dropEvent(QDropEvent *event)
{
    // Without a record there is no id to bind to.
    if (!m_pInfo) {
        event->ignore();
        return;
    }
    const QMimeData *data = event->mimeData();
    const QString groupMime = QLatin1String(KeltoModel::GroupTreeModel::kMimeType);
    const QString regionMime = QLatin1String(KeltoModel::RegionTreeModel::kMimeType);
    if (data->hasFormat(groupMime) || data->hasFormat(regionMime))
        event->acceptProposedAction();
    else
        event->ignore();

    if (data->hasFormat(groupMime)) {
        GroupTreeDragData dragged;
        KeltoModel::GroupTreeModel::DecodeDragData(data->data(groupMime), dragged);
        // A group or a device names no output: the drop ends here, whatever else it carries.
        if (dragged.nKind == KeltoModel::TREE_NODE_GROUP || dragged.nKind == KeltoModel::TREE_NODE_DEVICE)
            return;
        DropChannel(dragged.iId);
    }
    if (data->hasFormat(regionMime)) {
        GroupTreeDragData dragged;
        KeltoModel::RegionTreeModel::DecodeDragData(data->data(regionMime), dragged);
        DropChannel(dragged.iId);
    }
    const QString wallMime = QLatin1String(QTreeWidgetEx::kMimeType);
    if (data->hasFormat(wallMime)) {
        QString name;
        long first = -1, second = -1;
        ParseWallTreeText(QString::fromUtf8(data->data(wallMime)), &name, &first, &second);
        emit sgnBindDevice(WndId(), name, QStringLiteral("TVWall"), first, second);
    }
}

// Looks up the channel and its device and announces the result; the record is not touched here.
// The device map is refreshed on each drop by overwriting entries with the same id, and entries
// are not removed. A channel whose device is not in the map is still announced, with an empty
// device name.
void QWidgetResize::DropChannel(qint64 channelId)
{
    if (!m_pOrgLogic)
        return;
    KeltoLogic::ChannelInfo_t channel {};
    // An id the organisation does not know (a map, a channel removed meanwhile) binds nothing.
    if (m_pOrgLogic->GetChannelInfo(channelId, channel) != 0)
        return;
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrgLogic->GetDeviceIds(devices);
    for (const KeltoLogic::DeviceInfo_t &device : devices)
        m_mapDevices[device.iId] = device;
    const auto found = m_mapDevices.constFind(channel.iDeviceId);
    const QString deviceName = found == m_mapDevices.constEnd() ? QString() : QString::fromStdString(found->strName);
    emit sgnBindDevice(
        WndId(), deviceName, QString::fromStdString(channel.strName), long(channel.iDeviceId), long(channel.iNumber));
}

// Reverses QTreeWidgetEx::DragText: "Hall\n5\n12" gives Hall, 5 and 12. With any other number of
// parts, as in "Hall\n5" or an empty text, the name is empty and both numbers are -1, and
// dropEvent passes these values on in its signal.
void QWidgetResize::ParseWallTreeText(const QString &text, QString *name, long *first, long *second)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    if (parts.size() != 3) {
        name->clear();
        *first = -1;
        *second = -1;
        return;
    }
    *name = parts.at(0);
    *first = parts.at(1).toLong(); // text that is no number gives 0
    *second = parts.at(2).toLong();
}
