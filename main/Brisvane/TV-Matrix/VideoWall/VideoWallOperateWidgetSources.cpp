// The sources of the wall's windows: binding and clearing them, keeping the wall manager's
// bindings in step with the module's source answers, telling the page what a selected window
// shows, and what a drop on a screen or a window brings.

#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/WallScreenId.h"
#include "TV-Matrix/VideoWall/WallWindowGeometry.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeModel.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>

// The data under this type is a number written as Latin-1 text, while the favourite data is kept
// as raw bytes.
const char *const VideoWallOperateWidget::kVideoWindowMimeType = "VideoWindow-Dragdrop";
const char *const VideoWallOperateWidget::kFavoriteMimeType = "Favorite-Dragdrop";

namespace {

// Tells whether a drag carries one of the four kinds that the drop handlers understand; a missing
// mime object counts as none.
bool HasDropType(const QMimeData *mime)
{
    return mime
        && (mime->hasFormat(KeltoModel::GroupTreeModel::kMimeType)
            || mime->hasFormat(KeltoModel::RegionTreeModel::kMimeType)
            || mime->hasFormat(VideoWallOperateWidget::kVideoWindowMimeType)
            || mime->hasFormat(VideoWallOperateWidget::kFavoriteMimeType));
}

} // namespace

// Brings the manager's lists in line with an answer from the module and passes the result to the
// page through signals. Screen and window are given by id, since indexes may have changed between
// request and answer.
void VideoWallOperateWidget::OnSourceAnswer(const KeltoLogic::LogicMessage &message)
{
    KeltoLogic::VideoWallAnswer_t answer;
    // An answer whose payload cannot be read is dropped without any signal.
    if (!KeltoLogic::Payload::ReadWallAnswer(message, &answer))
        return;
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    const std::int64_t device = message.id;
    const QString screenId = QString::fromStdString(answer.strScreenId);
    const int window = answer.iWindowId;
    VideoWallManager *manager = m_pWallManager.load();
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WINDOW_SOURCE: {
        const KeltoLogic::VideoWallSource_t source = ok ? answer.stuSource : KeltoLogic::VideoWallSource_t();
        std::vector<KeltoLogic::VideoWallSource_t> list;
        // The table signal takes a list, so the single source becomes a list of one, or an empty
        // list when it is not valid.
        if (source.bValid)
            list.push_back(source);
        if (manager)
            manager->UpdateBoundSource(device, screenId, window, source, true);
        emit SignalBindSourceInfo(message.result, window, screenId, source);
        emit SignalWndSourceTableView(device, window, screenId, list);
        emit SignalUpdateLeftPTZ(message.result, device, screenId, window);
        break;
    }
    case KeltoLogic::LOGIC_CODE_WINDOW_SOURCES_CLEARED:
        // Only a confirmed clearing empties the stored list and the table. A refused one changes
        // neither and reports just its result through SignalBindSourceInfo below.
        if (ok) {
            if (manager)
                manager->ClearTourSources(device, screenId, window);
            emit SignalSendDataToTableView(device, window, screenId, std::vector<KeltoLogic::VideoWallSource_t>());
            emit SignalUpdateLeftPTZ(message.result, device, screenId, window);
        }
        emit SignalBindSourceInfo(message.result, window, screenId, KeltoLogic::VideoWallSource_t());
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_SOURCE_LIST: {
        std::vector<KeltoLogic::VideoWallSource_t> list;
        // A failed query tells nothing about the window: the list kept so far stays.
        if (ok) {
            list = answer.vecSources;
            if (manager)
                manager->SetTourSources(device, screenId, window, list);
        }
        // After a failed query this brings back the stored list, so the table goes on showing the
        // sources known before.
        if (list.empty() && manager)
            manager->GetTourSources(device, screenId, window, list);
        emit SignalSendDataToTableView(device, window, screenId, list);
        emit SignalUpdateLeftPTZ(message.result, device, screenId, window);
        break;
    }
    case KeltoLogic::LOGIC_CODE_WINDOW_TOUR_SOURCES: {
        std::vector<KeltoLogic::VideoWallSource_t> list;
        if (ok) {
            list = answer.vecSources;
            // A tour is announced by its first source: with three sources, the first goes out here
            // and all three go to the table signal below.
            if (!list.empty())
                emit SignalBindSourceInfo(message.result, window, screenId, list.front());
            // A refused list changed nothing on the decoder: the list kept so far stays.
            if (manager)
                manager->SetTourSources(device, screenId, window, list);
        }
        emit SignalWndSourceTableView(device, window, screenId, list);
        emit SignalUpdateLeftPTZ(message.result, device, screenId, window);
        break;
    }
    default:
        break;
    }
}

// Only sends the request and returns the module's result, or -1 when there is no wall module. The
// manager's binding is updated later, when OnSourceAnswer handles the window's source answer.
int VideoWallOperateWidget::BindWindowSource(
    const QString &screenId, int windowId, const KeltoLogic::VideoWallSource_t &source)
{
    if (!m_pWallLogic)
        return -1;
    return m_pWallLogic->SetWindowSource(m_iDeviceId, ScreenIdBytes(screenId).constData(), windowId, source);
}

// Picks the request by the number of stored sources: none sends nothing, one is overwritten with a
// default source, and two or more need the tour stopped and the whole list cleared.
void VideoWallOperateWidget::ClearWindowSource(int iScreen, int iWindow)
{
    VideoWallManager *manager = m_pWallManager.load();
    if (!m_pWallLogic || !manager)
        return;
    const int id = int(GetWindowData(iScreen, iWindow).toUInt());
    std::vector<KeltoLogic::VideoWallSource_t> list;
    manager->GetTourSources(m_iDeviceId, GetSelectedScreenId(), id, list);
    // Kept in a named variable because constData() points into it and must stay valid for the
    // requests below.
    const QByteArray screenId = ScreenIdBytes(GetScreenIdText(iScreen));
    if (list.size() == 1) {
        m_pWallLogic->SetWindowSource(m_iDeviceId, screenId.constData(), id, KeltoLogic::VideoWallSource_t());
    } else if (list.size() > 1) {
        // The tour is switched off before its list is cleared, so that it is not left running over
        // an emptied list.
        m_pWallLogic->EnableWindowTour(m_iDeviceId, screenId.constData(), id, false);
        m_pWallLogic->ClearWindowSources(m_iDeviceId, screenId.constData(), id);
    }
}

void VideoWallOperateWidget::ClearScreenSources(int iScreen)
{
    VideoWallManager *manager = m_pWallManager.load();
    if (!m_pWallLogic || !manager)
        return;
    const QString screenId = GetScreenIdText(iScreen);
    // Converted once and kept for the whole loop, as the requests of all windows use pointers into
    // these bytes.
    const QByteArray screenBytes = ScreenIdBytes(screenId);
    for (const QVariant &data : GetWindowDataList(iScreen)) {
        const int id = data.toInt();
        // Read before the first request: its answer may empty the list before the second one.
        std::vector<KeltoLogic::VideoWallSource_t> list;
        manager->GetTourSources(m_iDeviceId, screenId, id, list);
        // The tour status is checked apart from the list's size, so a touring window with a single
        // source gets its tour stopped and cleared and is then also bound to a default source.
        if (manager->GetTourStatus(m_iDeviceId, screenId, id)) {
            m_pWallLogic->EnableWindowTour(m_iDeviceId, screenBytes.constData(), id, false);
            m_pWallLogic->ClearWindowSources(m_iDeviceId, screenBytes.constData(), id);
        }
        if (list.size() == 1)
            m_pWallLogic->SetWindowSource(m_iDeviceId, screenBytes.constData(), id, KeltoLogic::VideoWallSource_t());
        else if (list.size() > 1)
            m_pWallLogic->ClearWindowSources(m_iDeviceId, screenBytes.constData(), id);
    }
}

// Decides whether a selected window's list must be asked from the decoder (true) or can be taken
// from the manager (false). Devices that are not split always ask, and so does any case where the
// needed data cannot be had.
bool VideoWallOperateWidget::NeedsSourceQuery(int iScreen) const
{
    if (!IsSplitDevice(m_iDeviceId))
        return true;
    KeltoLogic::IDevice *device = m_pOrganizationLogic->GetDevice(m_iDeviceId);
    if (!device)
        return true;
    // The object was fetched only to learn that the device exists. GetDevice hands over a
    // reference, so it is given back at once, after the null check.
    device->Release();
    VogGUI::StructScaleRect rect;
    if (!GetScreenRect(iScreen, rect))
        return true;
    // The number of wall cells the screen covers: 2 columns by 2 rows give 4, so
    // IsSingleUnitScreen decides; 1 by 1 gives 1, and the query is skipped if the screen is
    // operable.
    const int cells = WallWindowGeometry::CellColumns(rect, GetCols()) * WallWindowGeometry::CellRows(rect, GetRows());
    if (cells > 1)
        return IsSingleUnitScreen(iScreen);
    if (cells == 1)
        return !IsScreenOperable(iScreen);
    return true;
}

// Also returns false when the rectangle, the module or the wall data is not available; for a
// screen of several cells NeedsSourceQuery then relies on the manager's list.
bool VideoWallOperateWidget::IsSingleUnitScreen(int iScreen) const
{
    VogGUI::StructScaleRect rect;
    KeltoLogic::VideoWallSingleWall_t wall;
    if (!GetScreenRect(iScreen, rect) || !m_pWallLogic || m_pWallLogic->GetWall(m_iDeviceId, m_iWallId, wall) != 0)
        return false;
    return WallWindowGeometry::IsSingleUnitScreen(wall, rect);
}

// Makes a title of three lines: device name, channel and stream. An invalid source gives an empty
// string, and an unlisted stream type leaves the third line empty.
QString VideoWallOperateWidget::BuildSourceTitle(const KeltoLogic::VideoWallSource_t &source)
{
    if (!source.bValid)
        return QString();
    QString stream;
    switch (source.iStreamType) {
    case 0:
        stream = tr("Main Stream");
        break;
    case 1:
        stream = tr("Assist Stream1");
        break;
    case 2:
        stream = tr("Assist Stream2");
        break;
    case 5:
        stream = tr("Preview Stream");
        break;
    default:
        break;
    }
    // All three texts go into one arg() call, which replaces the markers in a single pass; with
    // chained calls a device name containing "%2" would be taken for a marker.
    return QStringLiteral("%1\n%2\n%3")
        .arg(QString::fromStdString(source.strDevName), tr("Channel ") + QString::number(source.iChannel), stream);
}

void VideoWallOperateWidget::OnWindowSelectedChanged(int iScreen)
{
    Q_UNUSED(iScreen)
    const int screen = GetSelectedScreen();
    // The next cell to open belongs to the screen the user works on now.
    m_iAutoScreen = screen;
    // When several windows are selected, only the first one's sources are shown.
    const QList<int> selected = GetSelectedWindows();
    if (selected.isEmpty())
        return;
    const int id = int(GetWindowData(screen, selected.first()).toUInt());
    const QString screenId = GetSelectedScreenId();
    // On this path nothing is emitted yet: the table is filled when OnSourceAnswer receives the
    // source list.
    if (NeedsSourceQuery(screen)) {
        if (m_pWallLogic)
            m_pWallLogic->QueryWindowSourceList(m_iDeviceId, ScreenIdBytes(screenId).constData(), id);
        return;
    }
    std::vector<KeltoLogic::VideoWallSource_t> list;
    if (VideoWallManager *manager = m_pWallManager.load())
        manager->GetTourSources(m_iDeviceId, screenId, id, list);
    // No request was made, so the stored list goes out immediately, with 0 in the place of a
    // module result.
    emit SignalSendDataToTableView(m_iDeviceId, id, screenId, list);
    emit SignalUpdateLeftPTZ(0, m_iDeviceId, screenId, id);
}

// Shared by screens and windows. Accepting here is what lets the scene deliver the later drop;
// other kinds are ignored.
void VideoWallOperateWidget::OnDragEnter(QGraphicsSceneDragDropEvent *event)
{
    if (HasDropType(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Remembers what was dropped on a screen until the window opened for it is reported to
// OnWndBindSource. Only the first matching kind is recorded, so a drop carrying both tree types
// counts as a group tree drop.
void VideoWallOperateWidget::RecordPendingDrop(const QMimeData *mime)
{
    if (!mime)
        return;
    if (mime->hasFormat(KeltoModel::GroupTreeModel::kMimeType)) {
        m_bDropGroupTree = true;
        m_dropBytes = mime->data(KeltoModel::GroupTreeModel::kMimeType);
    } else if (mime->hasFormat(KeltoModel::RegionTreeModel::kMimeType)) {
        m_bDropRegionTree = true;
        m_dropBytes = mime->data(KeltoModel::RegionTreeModel::kMimeType);
    } else if (mime->hasFormat(kVideoWindowMimeType)) {
        // The text "12" becomes 12; text that is not a number becomes 0.
        m_iDropNumber = QString::fromLatin1(mime->data(kVideoWindowMimeType)).toInt();
        m_bDropVideoWindow = true;
    } else if (mime->hasFormat(kFavoriteMimeType)) {
        m_bDropFavorite = true;
        m_dropBytes = mime->data(kFavoriteMimeType);
    }
}

// Handles events on the screen itself, outside the path for existing windows. A drop here opens a
// new window at that point, and its contents wait in the pending fields.
void VideoWallOperateWidget::OnScreenEvent(int iScreen, QEvent *pEvent)
{
    if (!pEvent)
        return;
    if (pEvent->type() == QEvent::GraphicsSceneDragEnter) {
        OnDragEnter(static_cast<QGraphicsSceneDragDropEvent *>(pEvent));
        return;
    }
    if (pEvent->type() != QEvent::GraphicsSceneDrop)
        return;
    auto *drop = static_cast<QGraphicsSceneDragDropEvent *>(pEvent);
    // The screen must be selected before the window opens, because OnWndBindSource looks for the
    // new window on the selected screen.
    if (GetSelectedScreen() != iScreen)
        SelectScreen(iScreen);
    OpenWindowAtPoint(iScreen, drop->pos());
    RecordPendingDrop(drop->mimeData());
}

// The window already exists here, so nothing is stored as pending: tree and favourite drops select
// the window and accept the event, and a dragged video window is passed on by signal.
void VideoWallOperateWidget::OnWindowDrop(int iScreen, int iWindow, QGraphicsSceneDragDropEvent *event)
{
    if (GetSelectedScreen() != iScreen)
        SelectScreen(iScreen);
    const QMimeData *mime = event->mimeData();
    if (!mime)
        return;
    // A favourite counts only without the video window type, which keeps the same precedence as
    // RecordPendingDrop.
    if (mime->hasFormat(KeltoModel::GroupTreeModel::kMimeType)
        || mime->hasFormat(KeltoModel::RegionTreeModel::kMimeType)
        || (!mime->hasFormat(kVideoWindowMimeType) && mime->hasFormat(kFavoriteMimeType))) {
        // A window that is already selected is left alone, so a selection of several windows
        // survives the drop.
        if (!GetSelectedWindows().contains(iWindow)) {
            SelectWindow(iScreen, iWindow, true);
            VogGUI::StructScaleRect rect;
            // Only an operable window is raised, and a failed lookup of its rectangle counts as
            // not operable.
            if (GetWindowRect(iScreen, iWindow, rect) && rect.iOperable)
                BringToTop(iScreen, iWindow);
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (mime->hasFormat(kVideoWindowMimeType)) {
        // Sends the number from the mime data together with the window's index; the selected
        // windows are not changed.
        emit SignalBindPreview(QString::fromLatin1(mime->data(kVideoWindowMimeType)).toInt(), iWindow);
    }
}

// Sends a window's scene events to their handlers. The casts rely on the event type tested by each
// case, so a new case must cast to the class that belongs to its type.
void VideoWallOperateWidget::OnOpenWndEvent(int iScreen, int iWindow, QEvent *pEvent)
{
    if (!pEvent)
        return;
    switch (pEvent->type()) {
    case QEvent::GraphicsSceneMousePress:
        if (GetSelectedScreen() != iScreen)
            SelectScreen(iScreen);
        BringToTop(iScreen, iWindow);
        break;
    case QEvent::GraphicsSceneContextMenu:
        ShowWindowMenu(iScreen, iWindow, static_cast<QGraphicsSceneContextMenuEvent *>(pEvent));
        break;
    case QEvent::GraphicsSceneDragEnter:
        OnDragEnter(static_cast<QGraphicsSceneDragDropEvent *>(pEvent));
        break;
    case QEvent::GraphicsSceneDrop:
        OnWindowDrop(iScreen, iWindow, static_cast<QGraphicsSceneDragDropEvent *>(pEvent));
        break;
    default:
        break;
    }
}

// Completes a drop on a screen once its window is open. Only the first reported window is used,
// and one call settles at most one pending kind; with nothing pending, the selection stays as it
// is.
void VideoWallOperateWidget::OnWndBindSource(std::vector<KeltoLogic::VideoWallWindow_t> vecWindow)
{
    if (vecWindow.empty())
        return;
    const int screen = GetSelectedScreen();
    const int index = FindWindowIndex(screen, vecWindow.front().iWindowId);
    // The kinds in the order a drop tests them; the bytes stay for whoever reads them.
    if (m_bDropGroupTree) {
        // Selecting the new window makes it the target of the dropped item, whose bytes are still
        // in m_dropBytes.
        SelectWindow(screen, index, true);
        m_bDropGroupTree = false;
    } else if (m_bDropRegionTree) {
        SelectWindow(screen, index, true);
        m_bDropRegionTree = false;
    } else if (m_bDropVideoWindow) {
        // This kind needs no selection, as the signal itself carries both the recorded number and
        // the new window's index.
        emit SignalScreenBindPreview(m_iDropNumber, index);
        m_bDropVideoWindow = false;
    } else if (m_bDropFavorite) {
        SelectWindow(screen, index, true);
        m_bDropFavorite = false;
    }
}
