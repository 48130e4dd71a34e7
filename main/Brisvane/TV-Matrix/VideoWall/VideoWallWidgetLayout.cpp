// The window half of the video-wall page: the layout buttons kept in step with what the selected
// screen can do, splitting screens into windows, the window tool bar (delete, clear, screen switch,
// multi-selection, window numbers, free windows), a window's stream change and the answers about
// window sources.

#include "TV-Matrix/VideoWall/VideoWallWidget.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "TV-Matrix/VideoWall/OpenWidgetDialog.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallMetaTypes.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallScreenSwitchDlg.h"
#include "TV-Matrix/VideoWall/WallLayoutRects.h"
#include "TV-Matrix/VideoWall/WallScreenId.h"
#include "UICommonModule/WaitingWidget.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QStyle>

namespace {

// The split number of a screen whose windows are laid out freely.
constexpr int kFreeWindowMode = 2000;
// The operate modes of the wall view.
constexpr int kSingleSelection = 1;
constexpr int kMultiSelection = 2;
// Seconds a source stays in a window's tour once its stream changed.
constexpr int kChangedStreamStay = 10;

} // namespace

void VideoWallWidget::ConnectLayoutSignals()
{
    // A queued connection copies its arguments and needs their types registered, so this comes
    // before the connections that carry vectors and sources.
    RegisterVideoWallMetaTypes();
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    // MakeConnections() makes this same connection with Qt::UniqueConnection, which Qt refuses if
    // it exists already. This method therefore has to run first: in the other order a second
    // connection would be added here and each answer handled twice.
    connect(this, &VideoWallWidget::SignalGetSplitCaps, this, &VideoWallWidget::OnDealWithGetSplitCaps,
        Qt::QueuedConnection);

    connect(ui.layoutGroup, &QButtonGroup::idClicked, this, &VideoWallWidget::OnLayoutBtnClicked);
    connect(ui.pLayout6Btn, &QPushButton::clicked, this, &VideoWallWidget::OnLayout6BtnClicked);
    connect(ui.pLayout8Btn, &QPushButton::clicked, this, &VideoWallWidget::OnLayout8BtnClicked);
    connect(ui.pLayoutMxNBtn, &QPushButton::clicked, this, &VideoWallWidget::OnLayoutMxNBtnClicked);
    connect(ui.pDeleteWindowBtn, &QPushButton::clicked, this, &VideoWallWidget::OnLayoutDeleteWndClicked);
    connect(ui.pLayoutClearBtn, &QPushButton::clicked, this, &VideoWallWidget::OnClearVideoWallClicked);
    connect(ui.pScreenSwitchBtn, &QPushButton::clicked, this, &VideoWallWidget::OnScreenSwitchBtnClicked);
    connect(ui.btnSupportMove, &QPushButton::clicked, this, &VideoWallWidget::OnSupportMoveBtnClicked);
    ui.pMultiSelectBtn->setToolTip(tr("Multi Selected"));
    connect(ui.pMultiSelectBtn, &QPushButton::clicked, this, &VideoWallWidget::OnMultiSelectBtnCheckChanged);
    ui.btnShowNum->setToolTip(tr("Show Window and Screen Num"));
    // This uses toggled, not clicked, so the view also follows when code changes the button's
    // state.
    connect(ui.btnShowNum, &QPushButton::toggled, this, &VideoWallWidget::OnShowWindowNumBtnClicked);

    // The view's own signals come on the GUI thread; the answers come from the library's thread
    // and arrive queued.
    connect(
        view, &VideoWallOperateWidget::SignalWindowSelectedChanged, this, &VideoWallWidget::OnWindowSelectedChanged);
    connect(
        view, &VideoWallOperateWidget::SignalScreenSelectedChanged, this, &VideoWallWidget::OnScreenSelectedChanged);
    connect(view, &VideoWallOperateWidget::SignalChangeCurwndStream, this, &VideoWallWidget::OnCurWndStreamChanged);
    connect(view, &VideoWallOperateWidget::SignalSetSplitMode, this, &VideoWallWidget::OnDealWithSetSplitMode);
    // The view's own change of selection mode goes to the same slot as the button, which keeps the
    // button's state and tool tip in step with the view.
    connect(
        view, &VideoWallOperateWidget::SignalMultiSelectChanged, this, &VideoWallWidget::OnMultiSelectBtnCheckChanged);
    connect(view, &VideoWallOperateWidget::SignalBindSourceInfo, this, &VideoWallWidget::ShowBindDevSourceInfo);
    connect(view, &VideoWallOperateWidget::SignalTourSourceInfo, this, &VideoWallWidget::ShowTourSourceInfo);
    connect(view, &VideoWallOperateWidget::SignalWndSourceTableView, this, &VideoWallWidget::OnWndSourceTableView);
}

// ---- The layout buttons ----

void VideoWallWidget::OnDealWithGetSplitCaps(
    int iResult, int64_t iDevID, QString strCompositeID, std::vector<int> vecSplitCaps)
{
    // Capabilities are stored by screen id alone, without the device, so an answer for a decoder
    // other than the shown one must not enter the map.
    if (iResult != KeltoLogic::LOGIC_RESULT_OK || iDevID != m_iCurDeviceId)
        return;
    m_mapSplitCaps.insert(strCompositeID, QList<int>(vecSplitCaps.begin(), vecSplitCaps.end()));
}

void VideoWallWidget::OnScreenSelectedChanged(int iScreen)
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    // isVisibleTo() tells whether the button would show with the page, even while the page itself
    // is hidden. OnDealWithGetCurScene() shows the button for split-only decoders, and its check
    // mark matters just there.
    if (ui.btnSupportMove->isVisibleTo(this))
        ui.btnSupportMove->setChecked(view->IsScreenOperable(iScreen));
    OnWindowSelectedChanged(iScreen);

    // The buttons follow the capabilities the decoder reported for this screen. With 1, 4 and 9 in
    // the list, the buttons for 1, 4 and 9 windows show, while 16 and M x N are hidden.
    const auto caps = m_mapSplitCaps.constFind(view->GetScreenIdText(iScreen));
    if (caps != m_mapSplitCaps.constEnd()) {
        ui.pLayout1Btn->setVisible(caps->contains(1));
        ui.pLayout4Btn->setVisible(caps->contains(4));
        ui.pLayout9Btn->setVisible(caps->contains(9));
        ui.pLayout16Btn->setVisible(caps->contains(16));
        ui.pLayoutMxNBtn->setVisible(false);
    } else {
        // Nothing known of the screen: the splits every screen takes, and any other by rows and
        // columns.
        ui.pLayout1Btn->setVisible(true);
        ui.pLayout4Btn->setVisible(true);
        ui.pLayout9Btn->setVisible(false);
        ui.pLayout16Btn->setVisible(false);
        ui.pLayoutMxNBtn->setVisible(true);
    }
    // These three stay hidden in both cases, even if the capabilities list 6 or 8.
    ui.pLayout6Btn->setVisible(false);
    ui.pLayout8Btn->setVisible(false);
    ui.pMultiSelectBtn->setVisible(false);
}

// Enables the whole tool bar, which RefreshSelection() disables while no wall is shown, and then
// takes the delete button back if no window is selected.
void VideoWallWidget::OnWindowSelectedChanged(int iScreen)
{
    Q_UNUSED(iScreen)
    for (QPushButton *button : ui.ToolButtons())
        button->setEnabled(true);
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    const bool windowsSelected = !view->GetSelectedWindows().isEmpty();
    ui.pDeleteWindowBtn->setEnabled(windowsSelected);
    // Selecting a screen without selecting a window leaves the remembered screen alone.
    // SplitScreen() relies on this when a rebuilt scene moves the selection to the first screen.
    if (windowsSelected)
        m_strRememberedScreenId = view->GetSelectedScreenId();
}

// ---- Layouts ----

void VideoWallWidget::OnLayoutBtnClicked(int iLayout)
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    const int screen = view->GetSelectedScreen();
    // A split decoder's split replaces the screen's windows, and its capabilities say which it
    // takes: the limit of windows on one cell is a limit of free windows.
    if (IsSplitOnlyDecoder(m_iCurDeviceId)
        || WallLayoutRects::AcceptsSquareSplit(view->IsFusedScreen(screen), view->GetWindows(screen).size(), iLayout)) {
        // The id stands for rows and columns alike: 4 becomes SplitScreen(4, 4), that is 16
        // windows.
        SplitScreen(iLayout, iLayout);
        return;
    }
    Toast(tr("Failed to open window!") + tr("maxNum 4"));
}

void VideoWallWidget::OnLayout6BtnClicked()
{
    ui.pTVWallOperateWnd->OpenWindowsByLayout(m_iCurDeviceId, WallLayoutRects::SixWindows());
}

void VideoWallWidget::OnLayout8BtnClicked()
{
    ui.pTVWallOperateWnd->OpenWindowsByLayout(m_iCurDeviceId, WallLayoutRects::EightWindows());
}

void VideoWallWidget::OnLayoutMxNBtnClicked()
{
    OpenWidgetDialog dialog(this);
    int rows = 0;
    int columns = 0;
    // The dialog writes both numbers through its reference parameters. When the user cancels, the
    // screen stays as it is.
    if (dialog.Exec(rows, columns) == QDialog::Accepted)
        SplitScreen(rows, columns);
}

void VideoWallWidget::SplitScreen(int rows, int columns)
{
    // Other decoders have no split to set: the grid is opened as separate windows, and the flags
    // that track a requested split stay untouched.
    if (!IsSplitOnlyDecoder(m_iCurDeviceId)) {
        ui.pTVWallOperateWnd->OpenWindowsByLayout(m_iCurDeviceId, WallLayoutRects::Grid(rows, columns));
        return;
    }
    // After a split the decoder's scene rebuilds the view, which selects its first screen: the
    // next split still goes to the screen split last, until the user picks windows elsewhere.
    QString screenId = m_strRememberedScreenId;
    // OnDealWithGetCurScene() sets this flag after a scene that no split asked for. The first
    // split then takes the view's selected screen and remembers it. The scene that follows leaves
    // the flag false, so a second split goes to the remembered screen, which
    // OnWindowSelectedChanged() may have replaced meanwhile.
    if (m_bUseViewScreen) {
        screenId = ui.pTVWallOperateWnd->GetSelectedScreenId();
        m_strRememberedScreenId = screenId;
    }
    m_bUseViewScreen = false;
    m_bSplitRequested = true;
    // The decoder takes a split as its number of windows, so 2 rows by 2 columns is mode 4. It is
    // sent only if the screen's known capabilities contain 4; a screen without stored capabilities
    // gets no request.
    const int mode = rows * columns;
    const auto caps = m_mapSplitCaps.constFind(screenId);
    if (caps != m_mapSplitCaps.constEnd() && caps->contains(mode) && m_pWallLogic)
        m_pWallLogic->SetSplitMode(m_iCurDeviceId, ScreenIdBytes(screenId).constData(), mode);
}

// ---- The window tool bar ----

void VideoWallWidget::OnLayoutDeleteWndClicked()
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    const int screen = view->GetSelectedScreen();
    const QList<int> windows = view->GetSelectedWindows();
    if (IsSplitOnlyDecoder(m_iCurDeviceId)) {
        // The windows of a split belong to the split: they lose their sources only.
        for (int window : windows)
            view->ClearWindowSource(screen, window);
        return;
    }
    // The bytes are kept in a variable because constData() points into them and is used for each
    // window of the loop below.
    const QByteArray screenId = ScreenIdBytes(view->GetScreenIdText(screen));
    // The selection holds positions in the view, while the decoder knows a window by the id stored
    // as its data, so each position is translated before closing.
    for (int window : windows) {
        if (m_pWallLogic)
            m_pWallLogic->CloseWindow(
                m_iCurDeviceId, screenId.constData(), view->GetWindowData(screen, window).toInt());
    }
    // Returns to single selection even if nothing was selected, and works out anew whether the
    // delete button is enabled.
    OnMultiSelectBtnCheckChanged(false);
}

void VideoWallWidget::OnClearVideoWallClicked() { ui.pTVWallOperateWnd->OnClearAllOpenWindowBtnClicked(); }

void VideoWallWidget::OnScreenSwitchBtnClicked()
{
    VideoWallScreenSwitchDlg dialog(m_iCurDeviceId, m_iCurWallId, this);
    // The dialog needs both logic objects before exec(), which does not return until the user
    // closes it.
    dialog.Init(m_pWallLogic, m_pOrganizationLogic);
    dialog.exec();
}

void VideoWallWidget::OnMultiSelectBtnCheckChanged(bool bMulti)
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    view->SetOperateMode(bMulti ? kMultiSelection : kSingleSelection);
    // setChecked() sends toggled but not clicked, and this slot is connected to clicked, so it
    // does not call itself.
    ui.pMultiSelectBtn->setChecked(bMulti);
    // The style sheet draws the button by its checked state.
    ui.pMultiSelectBtn->style()->unpolish(ui.pMultiSelectBtn);
    ui.pMultiSelectBtn->style()->polish(ui.pMultiSelectBtn);
    // The tool tip names the mode that the next click brings, not the present one.
    ui.pMultiSelectBtn->setToolTip(bMulti ? tr("Single Selected") : tr("Multi Selected"));
    // Changing the mode can change what is selected, so the delete button is checked again
    // afterwards.
    ui.pDeleteWindowBtn->setEnabled(!view->GetSelectedWindows().isEmpty());
}

void VideoWallWidget::OnShowWindowNumBtnClicked(bool bShow)
{
    ui.pTVWallOperateWnd->SetShowNum(bShow);
    // When toggled brought us here the button already has this state, so the call changes nothing
    // and sends no further signal.
    ui.btnShowNum->setChecked(bShow);
    ui.btnShowNum->setToolTip(bShow ? tr("Hide Window and Screen Num") : tr("Show Window and Screen Num"));
}

void VideoWallWidget::OnSupportMoveBtnClicked()
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    const int screen = view->GetSelectedScreen();
    const bool operable = view->IsScreenOperable(screen);
    // The button shows what the screen is: the decoder's answer checks it once the windows are
    // free.
    ui.btnSupportMove->setChecked(operable);
    // A screen that is free already needs no request, and this button does not turn it back into a
    // split. Otherwise the answer reaches OnDealWithSetSplitMode(), which sets the check mark.
    if (operable || !m_pWallLogic)
        return;
    m_pWallLogic->SetSplitMode(m_iCurDeviceId, ScreenIdBytes(view->GetSelectedScreenId()).constData(), kFreeWindowMode);
}

void VideoWallWidget::OnDealWithSetSplitMode(int iResult, int64_t iDevID, QString strCompositeID, int iSplitMode)
{
    Q_UNUSED(iDevID)
    Q_UNUSED(strCompositeID)
    if (iResult == KeltoLogic::LOGIC_RESULT_OK)
        ui.btnSupportMove->setChecked(iSplitMode == kFreeWindowMode);
}

// ---- A window's stream ----

void VideoWallWidget::OnCurWndStreamChanged(int iScreen, int iWindow, int iStreamType)
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    const QString screenId = view->GetScreenData(iScreen).toString();
    const int windowId = view->GetWindowData(iScreen, iWindow).toInt();
    std::vector<KeltoLogic::VideoWallSource_t> tour;
    KeltoLogic::VideoWallSource_t bound;
    // The tour list tells how many sources the window has; the bound source tells which of them
    // the new stream type applies to.
    if (m_pWallManager) {
        m_pWallManager->GetTourSources(m_iCurDeviceId, screenId, windowId, tour);
        m_pWallManager->GetBoundSource(m_iCurDeviceId, screenId, windowId, bound);
    }
    // Marks the wait as belonging to a stream change, so that EndStreamWait() ends it when the
    // answer arrives.
    m_bStreamChangePending = true;
    const QByteArray screenBytes = ScreenIdBytes(screenId);
    // A single source is bound again with its new stream type. A tour has to be sent back as a
    // whole, or its other sources would be lost.
    if (tour.size() == 1 && m_pWallLogic) {
        bound.iStreamType = iStreamType;
        bound.iStayTime = kChangedStreamStay;
        m_pWallLogic->SetWindowSource(m_iCurDeviceId, screenBytes.constData(), windowId, bound);
    } else if (tour.size() > 1 && m_pWallLogic) {
        for (KeltoLogic::VideoWallSource_t &source : tour) {
            // Channel and host together identify the source. In a tour of three where the second
            // matches, only that one gets the new stream type and a stay of 10 seconds; the others
            // go back unchanged.
            if (source.iChannel == bound.iChannel && source.strHost == bound.strHost) {
                source.iStreamType = iStreamType;
                source.iStayTime = kChangedStreamStay;
                break;
            }
        }
        m_pWallLogic->SetWindowTourSources(m_iCurDeviceId, screenBytes.constData(), windowId, tour);
    }
    if (m_pWaitingWidget) {
        m_pWaitingWidget->SetTimeout(m_iStreamWaitSeconds);
        m_pWaitingWidget->StartWaiting();
    }
}

void VideoWallWidget::EndStreamWait()
{
    // Source answers also arrive when no stream was changed. Without this test they would end a
    // wait that something else started on the same widget.
    if (!m_bStreamChangePending)
        return;
    m_bStreamChangePending = false;
    if (m_pWaitingWidget)
        m_pWaitingWidget->StopWaiting(true);
}

// ---- Source answers ----

bool VideoWallWidget::FindShownWindow(const QString &screenId, int windowId, int &screen, int &window) const
{
    // Turns the decoder's ids into positions in the view. An unknown screen gives -1 for both and
    // the window is not looked up; callers may use the positions only when the result is true.
    screen = ui.pTVWallOperateWnd->FindScreenIndex(screenId);
    window = screen < 0 ? -1 : ui.pTVWallOperateWnd->FindWindowIndex(screen, windowId);
    return window >= 0;
}

void VideoWallWidget::ShowBindDevSourceInfo(
    int iResult, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallSource_t stuSource)
{
    // The wait ends before the result is looked at, so a failed answer releases the page as well.
    EndStreamWait();
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to bind source!"));
        return;
    }
    int screen = -1;
    int window = -1;
    // A window that lost its source loses its title; a title of a source stays as the binding set
    // it.
    const QString title = VideoWallOperateWidget::BuildSourceTitle(stuSource);
    if (FindShownWindow(strCompositeID, iWindowID, screen, window) && title.isEmpty())
        ui.pTVWallOperateWnd->SetWindowText(screen, window, title);
}

void VideoWallWidget::ShowTourSourceInfo(
    int iResult, int64_t iDevID, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallSource_t stuSource)
{
    Q_UNUSED(iDevID)
    EndStreamWait();
    if (iResult != KeltoLogic::LOGIC_RESULT_OK) {
        Toast(tr("Failed to bind  tour source!"));
        return;
    }
    int screen = -1;
    int window = -1;
    // Unlike a plain binding, a tour changes its source over time, so each answer writes the
    // title. An answer for a window that is no longer shown is dropped.
    if (FindShownWindow(strCompositeID, iWindowID, screen, window))
        ui.pTVWallOperateWnd->SetWindowText(screen, window, VideoWallOperateWidget::BuildSourceTitle(stuSource));
}

void VideoWallWidget::OnWndSourceTableView(
    int64_t iDevID, int iWindowID, QString strCompositeID, std::vector<KeltoLogic::VideoWallSource_t> vecSources)
{
    // The tour is switched on for the device named in the signal, which need not be the one shown
    // now.
    Q_UNUSED(vecSources)
    if (m_pWallLogic)
        m_pWallLogic->EnableWindowTour(iDevID, ScreenIdBytes(strCompositeID).constData(), iWindowID, true);
}
