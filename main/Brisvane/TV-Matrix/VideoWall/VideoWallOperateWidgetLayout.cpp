// The wall's layout and its windows' geometry: showing a wall, opening windows by layouts, drawn
// rectangles, cells and drops, closing, moving, clearing and stacking them, and how the module's
// answers to those requests change the view.

#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/WallScreenId.h"
#include "TV-Matrix/VideoWall/WallWindowGeometry.h"
#include "VogGUI/VogMessageBox.h"

#include <QIcon>

using namespace WallWindowGeometry;

namespace {

// The model text of the big-screen controllers that have no volume control.
const char *const kRavik1000Model = "Ravik1000";

} // namespace

bool VideoWallOperateWidget::IsRavik1000Controller(std::int64_t device) const
{
    // Also covers a missing organization module: the kind is then -1 and the pointer below is not
    // used.
    if (DeviceType(device) != KeltoLogic::DEVICE_TYPE_BIG_SCREEN)
        return false;
    std::string model;
    if (KeltoLogic::IDevice *object = m_pOrganizationLogic->GetDevice(device)) {
        model = object->GetModel();
        // GetDevice hands out a reference that must be given back. The model is copied into a
        // string before that, so it stays valid afterwards.
        object->Release();
    }
    // An unknown model counts as one without volume control. A big-screen device that GetDevice
    // does not find leaves the text empty and gives true.
    return model.empty() || model == kRavik1000Model;
}

// Rebuilds the view from the module's stored wall and the given scenes. The old screens go first,
// so a wall that cannot be read leaves an empty view. The grid must be set and the screens added
// before the scenes are laid on, because the windows find their screen by the id stored with it.
void VideoWallOperateWidget::ShowWall(
    std::int64_t device, int wallId, const std::vector<KeltoLogic::VideoWallScene_t> &scenes)
{
    RemoveAllScreens();
    KeltoLogic::VideoWallSingleWall_t wall;
    if (!m_pWallLogic || m_pWallLogic->GetWall(device, wallId, wall) != 0)
        return;
    // Set before the test for an empty wall: later requests go to this pair even when there are no
    // screens to draw.
    m_iDeviceId = device;
    m_iWallId = wallId;
    if (wall.vecScreens.empty())
        return;
    const WallBounds bounds = GetWallBounds(wall.vecScreens);
    SetRowCol(bounds.rows, bounds.cols);

    bool audio = true;
    if (IsRavik1000Controller(device) || IsSplitDevice(device))
        audio = false;
    SetAudioEnabled(audio);

    // Cleared before asking, so the flag of the device shown before does not stand for the new one
    // while its answer is on the way.
    m_bCredential = false;
    if (m_pOrganizationLogic)
        m_pOrganizationLogic->QueryNimbrelCredential(device);

    for (const KeltoLogic::VideoWallScreen_t &screen : wall.vecScreens) {
        // The last argument stores the screen id as the item's data, which is what FindScreenIndex
        // compares.
        AddScreen(ScreenPlacement(screen, bounds), QIcon(), QString::fromStdString(screen.strName),
            ScreenNumber(screen, bounds), QVariant(QString::fromStdString(screen.strId)));
    }
    CloseAllWindows();

    VideoWallManager *manager = m_pWallManager.load();
    for (const KeltoLogic::VideoWallScene_t &scene : scenes) {
        const QString screenId = QString::fromStdString(scene.strScreenId);
        const int s = FindScreenIndex(screenId);
        // A scene may name a screen that this wall does not have; it is passed over and the rest
        // are still shown.
        if (s < 0)
            continue;
        SetScreenOperable(s, scene.bOperable);
        // With no replaced ids, every window of the scene that has a rectangle is opened as a new
        // one.
        ApplyOpenedWindows(screenId, std::vector<int>(), scene.vecWindows, scene.bOperable);
        const bool query = NeedsSourceQuery(s);
        for (const KeltoLogic::VideoWallWindow_t &window : scene.vecWindows) {
            SetWindowText(s, FindWindowIndex(s, window.iWindowId), BuildSourceTitle(window.stuSource));
            // When the sources of this screen have to be queried, the scene's source is not
            // written to the manager. Otherwise true makes the tour list follow the scene's source
            // as well.
            if (!query && manager)
                manager->UpdateBoundSource(device, screenId, window.iWindowId, window.stuSource, true);
        }
    }
    // The open requests go to the selected screen, so one is selected from the start.
    SelectScreen(0);
}

// Sends an open request and leaves the view alone until the answer comes. Without selected windows
// the layout covers the screen. With a selection it is fitted into the area the selected windows
// take up, and their ids are sent as replaced: one window with a layout of four rectangles is
// split, four windows with a layout of one are merged.
void VideoWallOperateWidget::OpenWindowsByLayout(
    std::int64_t device, const std::vector<VogGUI::StructScaleRect> &layout)
{
    std::vector<int> replaced;
    std::vector<KeltoLogic::VideoWallRect_t> rects;
    const QList<int> selected = GetSelectedWindows();
    const int screen = GetSelectedScreen();
    if (selected.isEmpty()) {
        for (const VogGUI::StructScaleRect &rect : layout)
            rects.push_back(ToOpenRect(rect));
    } else {
        std::vector<VogGUI::StructScaleRect> windows;
        for (int window : selected) {
            VogGUI::StructScaleRect rect;
            if (GetWindowRect(screen, window, rect))
                windows.push_back(rect);
        }
        VogGUI::StructScaleRect bounds = SelectionBounds(windows);
        VogGUI::StructScaleRect screenRect;
        // The area is widened or trimmed to whole cells, so that the new windows line up with the
        // screen's grid.
        if (GetScreenRect(screen, screenRect))
            bounds = SnapToScreenCells(bounds, screenRect, GetRows(), GetCols(), GetPrecision());
        if (selected.size() == 1) {
            VogGUI::StructScaleRect rect;
            if (!GetWindowRect(screen, selected.first(), rect))
                return;
            // Splitting a window that does not fill its cells would lay the new windows over the
            // cell lines: the user aligns it first.
            if (!EdgesWithin(rect, bounds, GetPrecision())) {
                VogGUI::VogMessageBox::ShowInformation(
                    this, tr("Prompt"), tr("Please take self-adaption action first!"), VogGUI::VogMessageBox::Confirm);
                return;
            }
            replaced.push_back(WindowId(screen, selected.first()));
        } else {
            // Several windows are replaced without the alignment test that a single one has to
            // pass.
            for (int window : selected)
                replaced.push_back(int(GetWindowData(screen, window).toUInt()));
        }
        for (const VogGUI::StructScaleRect &rect : layout)
            rects.push_back(ToOpenRect(PlaceInside(bounds, rect)));
    }
    // The byte array is a temporary that lives until the end of this statement, so the pointer is
    // valid for the duration of the call only.
    if (m_pWallLogic)
        m_pWallLogic->OpenWindow(device, ScreenIdBytes(GetSelectedScreenId()).constData(), replaced, rects);
}

// Opens rectangles as additional windows: the replaced list is empty and selected windows play no
// part, unlike in OpenWindowsByLayout. The target is the selected screen.
void VideoWallOperateWidget::OpenWindowsOnScreen(std::int64_t device, const std::vector<VogGUI::StructScaleRect> &rects)
{
    std::vector<KeltoLogic::VideoWallRect_t> wallRects;
    for (const VogGUI::StructScaleRect &rect : rects)
        wallRects.push_back(ToOpenRect(rect));
    if (m_pWallLogic)
        m_pWallLogic->OpenWindow(
            device, ScreenIdBytes(GetSelectedScreenId()).constData(), std::vector<int>(), wallRects);
}

void VideoWallOperateWidget::OnDrawAreaOpenWindow(int iScreen, VogGUI::StructScaleRect struScaleRect)
{
    // A screen that is not fused takes four windows at most: with three present the drawn one is
    // still requested, with four the user gets the message. A fused screen has no such limit here.
    if (IsFusedScreen(iScreen) || GetWindows(iScreen).size() < 4) {
        OpenWindowsByLayout(m_iDeviceId, { struScaleRect });
        return;
    }
    Toast(tr("Failed to open window!") + tr("maxNum 4"));
}

// Fills the cells from left to right and then downwards, one per call. With two columns and two
// rows the calls open (0,0), (1,0), (0,1) and (1,1), and the fifth returns false. The cells are
// measured on iScreen while the request goes to the selected screen, so the two must be the same.
bool VideoWallOperateWidget::OpenNextCellWindow(int iScreen)
{
    if (iScreen != m_iAutoScreen) {
        ResetAutoOpen();
        m_iAutoScreen = iScreen;
    }
    VogGUI::StructScaleRect screen;
    if (GetCols() == 0 || GetRows() == 0 || !GetScreenRect(iScreen, screen))
        return false;
    const QRect view = GetViewRect();
    const ScreenCells cells = CountScreenCells(screen, view.width(), view.height(), GetRows(), GetCols());
    if (!cells.valid)
        return false;
    // The count is left at its limit, so further calls keep returning false until ResetAutoOpen
    // runs: on another screen, after clearing, or when the last window closes.
    if (m_iAutoCount >= cells.columns * cells.rows) {
        m_iAutoColumn = 0;
        m_iAutoRow = 0;
        return false;
    }
    OpenWindowsOnScreen(m_iDeviceId, { CellRect(m_iAutoColumn, m_iAutoRow, cells.columns, cells.rows) });
    if (m_iAutoColumn < cells.columns - 1) {
        ++m_iAutoColumn;
    } else if (m_iAutoRow < cells.rows - 1) {
        m_iAutoColumn = 0;
        ++m_iAutoRow;
    }
    // Counts requests and not answers, so quick calls in a row take different cells before the
    // first answer is back.
    ++m_iAutoCount;
    return true;
}

// Opens a window over the whole cell that the point falls into. The cell size comes from the
// view's size, so the point has to be in the same units. The position of OpenNextCellWindow does
// not move.
void VideoWallOperateWidget::OpenWindowAtPoint(int iScreen, const QPointF &point)
{
    VogGUI::StructScaleRect screen;
    if (GetCols() == 0 || GetRows() == 0 || !GetScreenRect(iScreen, screen))
        return;
    const QRect view = GetViewRect();
    const ScreenCells cells = CountScreenCells(screen, view.width(), view.height(), GetRows(), GetCols());
    if (!cells.valid)
        return;
    const int column = CellAt(point.x(), cells.cellWidth, cells.columns);
    const int row = CellAt(point.y(), cells.cellHeight, cells.rows);
    OpenWindowsOnScreen(m_iDeviceId, { CellRect(column, row, cells.columns, cells.rows) });
}

void VideoWallOperateWidget::OnDealWithOpenWindowOperate(int iResult, int64_t iDevID, QString strCompositeID,
    std::vector<int> vecOriWindow, std::vector<KeltoLogic::VideoWallWindow_t> vecWindow)
{
    Q_UNUSED(iDevID)
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(tr("Failed to open window!"));
        return;
    }
    // A result that is neither OK nor a failure arrives with empty lists, and the call then
    // changes nothing.
    ApplyOpenedWindows(strCompositeID, vecOriWindow, vecWindow, true);
}

// Brings the screen in line with an open answer by comparing n replaced ids with c windows that
// have a rectangle. Splitting one window into four gives n = 1 and c = 4: the old window is
// resized and windows 1 to 3 of the list are opened. Merging four into one gives n = 4 and c = 1:
// three are closed and the remaining one is resized.
void VideoWallOperateWidget::ApplyOpenedWindows(const QString &screenId, const std::vector<int> &replaced,
    const std::vector<KeltoLogic::VideoWallWindow_t> &windows, bool operable)
{
    const int s = FindScreenIndex(screenId);
    if (s < 0)
        return;
    const std::size_t n = replaced.size();
    std::size_t c = 0;
    for (const KeltoLogic::VideoWallWindow_t &window : windows)
        c += IsEmptyWallRect(window.stuRect) ? 0 : 1;
    // The current operable flag of a window that stays.
    const auto keepOperable = [this, s](int index, const KeltoLogic::VideoWallRect_t &rect) {
        // A resize must not change whether the user may operate the window, so the flag is read
        // from the view and not taken from 'operable', which applies to new windows.
        VogGUI::StructScaleRect current;
        GetWindowRect(s, index, current);
        return FromWallRect(rect, current.iOperable);
    };
    if (n < c) {
        // The module lists the windows that reuse replaced ids first; from n on they are new.
        for (int id : replaced) {
            for (const KeltoLogic::VideoWallWindow_t &window : windows) {
                if (window.iWindowId != id)
                    continue;
                const int i = FindWindowIndex(s, id);
                if (i < 0)
                    continue;
                const VogGUI::StructScaleRect rect = keepOperable(i, window.stuRect);
                if (!IsEmptyScaleRect(rect))
                    SetWindowRect(s, i, rect);
            }
        }
        for (std::size_t k = n; k < c && k < windows.size(); ++k) {
            const KeltoLogic::VideoWallWindow_t &window = windows[k];
            // The first replaced id was resized above; opening it again would put two windows with
            // one id on the screen.
            if (n > 0 && window.iWindowId == replaced.front())
                continue;
            const VogGUI::StructScaleRect rect = FromWallRect(window.stuRect, operable ? 1 : 0);
            if (IsEmptyScaleRect(rect))
                continue;
            // The window id becomes the item's data, by which FindWindowIndex and later answers
            // find the window.
            const int i = OpenWindow(s, rect, QVariant(window.iWindowId));
            SetWindowZOrder(s, i, window.iZOrder, true);
        }
        return;
    }
    VideoWallManager *manager = m_pWallManager.load();
    // Tests before it decrements, so the unsigned k cannot wrap: n = 4 and c = 1 visits 3, 2, 1,
    // and n = c visits nothing. The first c replaced ids are the ones that live on.
    for (std::size_t k = n; k-- > c;) {
        if (manager)
            manager->RemoveBinding(m_iDeviceId, GetScreenIdText(s), replaced[k]);
        // Looked up in every round, because an index taken before an earlier close may no longer
        // fit.
        const int i = FindWindowIndex(s, replaced[k]);
        if (i >= 0)
            CloseWindow(s, i);
    }
    for (const KeltoLogic::VideoWallWindow_t &window : windows) {
        const int i = FindWindowIndex(s, window.iWindowId);
        if (i < 0)
            continue;
        const VogGUI::StructScaleRect rect = keepOperable(i, window.stuRect);
        if (!IsEmptyScaleRect(rect))
            SetWindowRect(s, i, rect);
    }
}

// Lays out a split screen after its mode changed. Surplus windows are closed and the remaining
// ones take the places of the grid: going from 9 to 4 closes indexes 8 down to 4 and sets 0 to 3.
void VideoWallOperateWidget::OnDealWithSetSplitMode(int iResult, int64_t iDevID, QString strCompositeID, int iSplitMode)
{
    if (!IsSplitDevice(iDevID))
        return;
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(tr("Failed to open window!"));
        return;
    }
    const std::vector<VogGUI::StructScaleRect> grid = SplitGrid(iSplitMode);
    // Free windows, or a split the square grid cannot lay out: the page rebuilds the wall from the
    // decoder's scene.
    if (iSplitMode == 2000 || grid.empty()) {
        if (m_pWallLogic)
            m_pWallLogic->QueryScene(iDevID, m_iWallId);
        return;
    }
    const int s = FindScreenIndex(strCompositeID);
    if (s < 0)
        return;
    SetScreenOperable(s, false);
    const int n = GetWindowCount(s);
    // The answer brings a mode but no ids for additional windows, so the scene is asked for
    // instead.
    if (n < iSplitMode) {
        if (m_pWallLogic)
            m_pWallLogic->QueryScene(iDevID, m_iWallId);
        return;
    }
    VideoWallManager *manager = m_pWallManager.load();
    // Runs from the last index down, so a close does not shift the windows still to be visited.
    // The binding goes first, as its id is read from the window's data.
    for (int w = n - 1; w >= iSplitMode; --w) {
        if (manager)
            manager->RemoveBinding(iDevID, strCompositeID, WindowId(s, w));
        CloseWindow(s, w);
    }
    // Relies on the grid having at least iSplitMode rectangles.
    for (int w = 0; w < iSplitMode; ++w)
        SetWindowRect(s, w, grid[std::size_t(w)]);
}

void VideoWallOperateWidget::OnCloseWindow(int iScreen, int iWindow)
{
    const QList<int> selected = GetSelectedWindows();
    if (selected.isEmpty() || !m_pWallLogic)
        return;
    const QByteArray screenId = ScreenIdBytes(GetSelectedScreenId());
    for (int window : selected) {
        const int id = int(GetWindowData(iScreen, window).toUInt());
        // Only the window whose button was clicked, and only when it is selected.
        if (FindWindowIndex(iScreen, id) != iWindow)
            continue;
        // The source is cleared before the close request is sent. The window itself leaves the
        // view in CloseWnd, when the module has answered.
        ClearWindowSource(iScreen, iWindow);
        m_pWallLogic->CloseWindow(m_iDeviceId, screenId.constData(), id);
    }
}

void VideoWallOperateWidget::CloseWnd(int iResult, int iWindowID, QString strCompositeID)
{
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(tr("Failed to close window!"));
        return;
    }
    const int s = FindScreenIndex(strCompositeID);
    if (s < 0)
        return;
    // Tested before the close, while the last window still counts: once the screen is empty,
    // automatic opening starts again at the first cell.
    if (GetWindowCount(s) == 1)
        ResetAutoOpen();
    const int i = FindWindowIndex(s, iWindowID);
    if (i >= 0)
        CloseWindow(s, i);
}

void VideoWallOperateWidget::OnOpenWndGeoChanged(int iScreen, int iOpenWindow, VogGUI::StructScaleRect struScaleRect)
{
    // A rectangle the decoder told is where the window already is: no move goes back.
    if (!m_pWallLogic || m_bApplyingMoveAnswer)
        return;
    const int id = WindowId(iScreen, iOpenWindow);
    const QByteArray screenId = ScreenIdBytes(GetSelectedScreenId());
    // A move is sent only for a window that is selected; a change of geometry on another one stays
    // in the view.
    for (int window : GetSelectedWindows()) {
        if (int(GetWindowData(iScreen, window).toUInt()) == id)
            m_pWallLogic->MoveWindow(m_iDeviceId, screenId.constData(), id, ToMoveRect(struScaleRect));
    }
}

void VideoWallOperateWidget::OnMoveWindow(
    int iResult, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallRect_t stuRect)
{
    // No return here: if the answer carries a rectangle, the window is put there after a failure
    // as well.
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED)
        Toast(tr("Failed to move window!"));
    if (GetSelectedScreenId() != strCompositeID)
        return;
    const int s = GetSelectedScreen();
    const int i = FindWindowIndex(s, iWindowID);
    // An answer that tells no rectangle has nowhere to put the window.
    if (i < 0 || IsEmptyWallRect(stuRect))
        return;
    VogGUI::StructScaleRect current;
    GetWindowRect(s, i, current);
    // The view reports the new geometry as a user's move: it must not go back to the decoder. The
    // widget's own signals stay on: the library's thread emits the other answers through them at
    // any moment, and a blocked signal would lose them.
    m_bApplyingMoveAnswer = true;
    // Signal and slot are on the GUI thread, so OnOpenWndGeoChanged runs inside this call, while
    // the flag is still set. A queued connection would run it after the reset and send the move.
    SetWindowRect(s, i, FromWallRect(stuRect, current.iOperable));
    m_bApplyingMoveAnswer = false;
}

void VideoWallOperateWidget::OnClearAllOpenWindowBtnClicked()
{
    if (!IsSplitDevice(m_iDeviceId)) {
        // Only asks the module; the view is emptied in OnClearWindows after the answer.
        if (m_pWallLogic)
            m_pWallLogic->ClearWallWindows(m_iDeviceId, m_iWallId);
        return;
    }
    // A split screen keeps its windows: they only lose their sources.
    for (int i = 0; i < GetScreenCount(); ++i)
        ClearScreenSources(i);
}

void VideoWallOperateWidget::OnClearWindows(int iResult, int64_t iDevID)
{
    Q_UNUSED(iDevID)
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(tr("Failed to clear windows!"));
        return;
    }
    // All screens become empty, so automatic opening starts over. The bindings were already
    // removed when the answer came in.
    ResetAutoOpen();
    for (int i = 0; i < GetScreenCount(); ++i)
        CloseScreenWindows(i);
    if (GetOperateMode() == 2)
        emit SignalMultiSelectChanged(false);
}

// Only sends the request. The new stacking comes with the answer and is applied by ApplyStacking.
void VideoWallOperateWidget::BringToTop(int iScreen, int iWindow)
{
    if (m_pWallLogic)
        m_pWallLogic->SetWindowTop(
            m_iDeviceId, ScreenIdBytes(GetScreenIdText(iScreen)).constData(), WindowId(iScreen, iWindow));
}

void VideoWallOperateWidget::ApplyStacking(
    const QString &screenId, const std::vector<KeltoLogic::VideoWallZOrder_t> &order)
{
    const int s = FindScreenIndex(screenId);
    if (s < 0)
        return;
    for (const KeltoLogic::VideoWallZOrder_t &entry : order) {
        const int i = FindWindowIndex(s, entry.iWindowId);
        // Windows the view does not have are skipped, and those the list does not name keep their
        // place.
        if (i >= 0)
            SetWindowZOrder(s, i, entry.iZOrder, true);
    }
}

void VideoWallOperateWidget::OnDealWithSetWindowTopOrBottom(
    int iResult, int64_t iDevID, QString strCompositeID, std::vector<KeltoLogic::VideoWallZOrder_t> vecWindowOrder)
{
    Q_UNUSED(iDevID)
    if (iResult == KeltoLogic::LOGIC_RESULT_FAILED) {
        Toast(tr("Failed to set window on top!"));
        return;
    }
    ApplyStacking(strCompositeID, vecWindowOrder);
}

void VideoWallOperateWidget::OnDealWithSetWindowBottom(
    int iResult, int64_t iDevID, QString strCompositeID, std::vector<KeltoLogic::VideoWallZOrder_t> vecWindowOrder)
{
    // Both answers carry the same kind of list, window ids with their z-order, so they share one
    // path.
    OnDealWithSetWindowTopOrBottom(iResult, iDevID, strCompositeID, vecWindowOrder);
}
