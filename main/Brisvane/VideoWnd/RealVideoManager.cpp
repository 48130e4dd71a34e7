/*
 * Runs the pane side of the video tour: it takes the configuration from the page, gives it to the
 * tour manager and the plan bar, and carries out the steps the tour asks for. Steps arrive through
 * the event hub and the manager's signals, and the outcomes of pre-opens go back over the same
 * hub. A new configuration stops the running tour before the old one is replaced. The layout code
 * stacks the tool bar and plan bar under the panes and puts the no-plan tips in the plan bar's
 * place while there is neither plan nor task.
 */
#include "VideoWnd/RealVideoManager.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CircleDisplay/CircleDisplayEvent.h"
#include "CircleDisplay/CircleDisplayManager.h"
#include "CircleDisplay/CirclePlanEditDlg.h"
#include "CircleDisplay/NonePlanTipsDlg.h"
#include "CommonModule/DataFormatTrans.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/VideoPlay.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>

namespace {
// Space below the panes: the tool bar above the plan bar.
constexpr int kBarsHeight = 140;
// Offsets count from QRect::bottom(), which is the last row and not the height. In a view 800 rows
// high bottom() is 799: the tool bar starts at 799 - 140 = 659 and its 41 rows end at 699, where
// the plan bar starts, whose 101 rows end at 799.
constexpr int kPlanBarOffset = 100;
constexpr int kPlanBarHeight = 101;
constexpr int kToolBarHeight = 41;
constexpr int kCirclePlayEditButton = 16;

// A configuration whose lists are not lists is refused: taking it as empty would end the running
// tour for a configuration nobody wrote.
bool IsWellFormedConfig(const QJsonObject &params)
{
    // A missing key passes, so a configuration may leave a list out; a key that is present but
    // holds null, a string or an object does not.
    for (const char *key : { "CircleDisplayTask", "CircleDisplayPlan" }) {
        const auto found = params.constFind(QLatin1String(key));
        if (found != params.constEnd() && !found->isArray())
            return false;
    }
    return true;
}
} // namespace

RealVideoManager::RealVideoManager(QWidget *parent, CBrowser *page)
    : VideoManager(parent, page, 10)
{
    qRegisterMetaType<QSharedPointer<CircleDisplayConfig_t>>("QSharedPointer<CircleDisplayConfig_t>");
    qRegisterMetaType<PlanOrTaskMessage>("PlanOrTaskMessage");
    if (QPlaybar *bar = GetPlaybar()) {
        bar->SetMode(10);
        connect(bar, &QPlaybar::sgnButtonClicked, this, &RealVideoManager::OnToolBarClickedRv);
    }

    m_pCircleDisplayManager = new CircleDisplayManager(this);
    connect(m_pCircleDisplayManager, &CircleDisplayManager::sgnOpenVideoByCircleDisplay, this,
        &RealVideoManager::onOpenVideoByCircleDisplay);
    connect(m_pCircleDisplayManager, &CircleDisplayManager::sgnStopTask, this, &RealVideoManager::onStopTask);
    connect(m_pCircleDisplayManager, &CircleDisplayManager::sgnPlanOrTaskUpdate, this,
        &RealVideoManager::onPlanOrTaskUpdate);
    connect(m_pCircleDisplayManager, &CircleDisplayManager::sgnCircleMessage, this, &RealVideoManager::onCircleMessage);

    // The hub stands between the panes and the tour. Outcomes of pre-opens are forwarded to it
    // signal to signal, and the tour's steps come back in through onHandlePrepareVideoPlay.
    CircleDisplayEvent *hub = CircleDisplayEvent::Instance();
    connect(this, &VideoManager::sgnPreVideoPlayFailed, hub, &CircleDisplayEvent::sgnPreVideoPlayFailed);
    connect(this, &VideoManager::sgnPreVideoPlayComplete, hub, &CircleDisplayEvent::sgnPreVideoPlayComplete);
    connect(hub, &CircleDisplayEvent::sgnPreparePlayParamsMsg, this, &RealVideoManager::onHandlePrepareVideoPlay);

    m_pDataFormatTrans = new DataFormatTrans();
    m_pDataFormatTrans->setParent(this);

    const QRect area = rect();
    m_pPlanEditDlg = new CirclePlanEditDlg(this);
    m_pPlanEditDlg->hide();
    m_pPlanEditDlg->setGeometry(area.left(), area.bottom() - kPlanBarOffset, area.width(), 121);
    connect(m_pPlanEditDlg, &CirclePlanEditDlg::sgnPlanCtrlBtnclicked, this, &RealVideoManager::onPlanCtrlBtnclicked);
    connect(m_pPlanEditDlg, &CirclePlanEditDlg::sgnJumpToMissonConfig, this, &RealVideoManager::onJumpToMissonConfig);
    m_pPlanEditDlg->installEventFilter(this);

    m_pNonePlanTipsDlg = new NonePlanTipsDlg(this);
    m_pNonePlanTipsDlg->setGeometry(area.left(), area.bottom() - kPlanBarOffset, area.width(), 121);
    m_pNonePlanTipsDlg->hide();
    connect(m_pNonePlanTipsDlg, &NonePlanTipsDlg::sgnEnterClicked, this, &RealVideoManager::onJumpToMissonConfig);

    m_pPlanEditDlg->SetCircleDisplayManager(m_pCircleDisplayManager);

    // Window count -> standard layout: 1 | 2-4 | 5-6 | 7-8 | 9 | 10-13 | 14-16 | 17-20 | 21-25 |
    // 26-36 | 37-49 | 50-64.
    const int upper[] = { 1, 4, 6, 8, 9, 13, 16, 20, 25, 36, 49, 64 };
    // The index moves on as the window count grows: 4 still fits upper[1], 5 does not, so 5 and 6
    // get layout 2. The while loop stays inside the table because its last bound, 64, covers the
    // largest window count.
    int layout = 0;
    for (int windows = 1; windows <= kMaxPanes; ++windows) {
        while (windows > upper[layout])
            ++layout;
        m_layoutTable[windows - 1] = layout;
    }
    UpdateLayout(true);
}

RealVideoManager::~RealVideoManager() = default;

int RealVideoManager::LayoutForWindows(int windowCount) const
{
    if (windowCount < 1 || windowCount > kMaxPanes)
        return -1;
    return m_layoutTable[windowCount - 1];
}

// ---- geometry ----

QRectF RealVideoManager::GetVideoAreaRect(bool withBars)
{
    // A view of 1000 by 800 with bars loses 140 rows, leaving 660, and then a thin margin: the
    // result starts at (1, 1) and measures 998 by 657. Without bars it is 998 by 797.
    QRect area = rect();
    if (withBars)
        area.setHeight(area.height() - kBarsHeight);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void RealVideoManager::UpdateLayout(bool withBars)
{
    LayoutPlayWnds(GetVideoAreaRect(withBars), -1);
    const QRect area = rect();
    QPlaybar *toolBar = GetPlaybar();
    if (toolBar) {
        toolBar->move(area.left(), area.bottom() - kBarsHeight);
        toolBar->resize(area.width(), kToolBarHeight);
    }
    // The constructor lays out before the bars exist.
    if (!m_pPlanEditDlg || !m_pNonePlanTipsDlg || !m_pCircleDisplayManager) {
        if (toolBar)
            toolBar->setVisible(withBars);
        return;
    }
    // A hidden bar is not moved here; showEvent places both bars whether visible or not.
    // isVisible() is also false while the view itself is hidden, so a resize in that state is left
    // to showEvent.
    for (QWidget *bar : { static_cast<QWidget *>(m_pPlanEditDlg), static_cast<QWidget *>(m_pNonePlanTipsDlg) }) {
        if (bar->isVisible()) {
            bar->move(area.left(), area.bottom() - kPlanBarOffset);
            bar->resize(area.width(), kPlanBarHeight);
        }
    }
    if (toolBar)
        toolBar->setVisible(withBars);
    if (m_pCircleDisplayManager->HasPlanOrTask())
        m_pPlanEditDlg->setVisible(withBars);
    else
        m_pNonePlanTipsDlg->setVisible(withBars);
}

void RealVideoManager::showEvent(QShowEvent *event)
{
    // The base view's show handling (point-of-sale covers, the active pane's sound) is not for
    // the tour.
    QWidget::showEvent(event);
    // The base handler is skipped above, so the on-screen state has to be set here.
    SetOnScreen(true);
    const QRect area = rect();
    for (QWidget *bar : { static_cast<QWidget *>(m_pNonePlanTipsDlg), static_cast<QWidget *>(m_pPlanEditDlg) })
        bar->setGeometry(area.left(), area.bottom() - kPlanBarOffset, area.width(), kPlanBarHeight);
}

// ---- configuration and requests ----

void RealVideoManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    // The text serves as the fingerprint of the configuration. Compact output drops white space
    // and QJsonObject keeps its keys sorted, so the same content in another key order compares
    // equal, while a changed order inside a list counts as a new configuration.
    const QString text = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
    // A repeated configuration leaves a running tour untouched.
    if (text == m_strLastConfig)
        return;
    // Refused before the text is stored and the tour stopped: the running tour goes on, and the
    // same configuration sent again is checked and logged again.
    if (!IsWellFormedConfig(params)) {
        VBL_WARNING("CircleDisplayConfig refused: its task or plan list is not a list");
        return;
    }
    VBL_PROGRESS("CircleDisplayConfig data has change");
    m_strLastConfig = text;
    // The tour has to stop before m_pConfig is replaced: the assignment frees the old
    // configuration when nobody else holds it, and the manager and the plan bar were given plain
    // pointers to it.
    StopCircleDisplay();
    m_pConfig = QSharedPointer<CircleDisplayConfig_t>(m_pDataFormatTrans->ParseCircleDisplayConfig(params).release());
    if (method != QLatin1String("CircleDisplayConfig"))
        return;
    // These two get a bare pointer while m_pConfig keeps the object alive; receivers of the signal
    // share ownership and may hold it past the next change.
    m_pCircleDisplayManager->UpdateCircleDisplayConfig(m_pConfig.data());
    m_pPlanEditDlg->UpdateCircleDisplayConfig(m_pConfig.data());
    emit sgnCircleConfigDataUpdate(m_pConfig);
}

// The answer to the request comes as a separate page call, so the choice of bar rests on what the
// manager knows now. onPlanOrTaskUpdate chooses again when the manager reports a change.
void RealVideoManager::ShowPlanBar()
{
    GetCircleDisplayConfig();
    show();
    ShowPlanBarOrTips();
}

void RealVideoManager::ShowPlanBarOrTips()
{
    const bool plans = m_pCircleDisplayManager->HasPlanOrTask();
    m_pPlanEditDlg->setVisible(plans);
    m_pNonePlanTipsDlg->setVisible(!plans);
}

void RealVideoManager::GetCircleDisplayConfig()
{
    if (!m_reply.View()) {
        VBL_FAILURE("GetCircleDisplayConfig: m_pBrowser is NULL");
        return;
    }
    m_reply.Notify(QStringLiteral("GetCircleDisplayConfig"));
}

void RealVideoManager::onJumpToMissonConfig()
{
    if (!m_reply.View()) {
        VBL_FAILURE("onJumpToMissonConfig: m_pBrowser is NULL");
        return;
    }
    const QJsonObject params { { "menuPath", "/basic/#/client/wheelPatrolConfig" } };
    m_reply.Notify(QStringLiteral("MenuClicked"), params);
}

void RealVideoManager::StopCircleDisplay() { m_pCircleDisplayManager->StopCurrentCircleDisplay(); }

// Reaches the panes that exist at the time of the call, not those created later. NoContextMenu
// hands the event on to the parent widget instead of opening a menu on the pane.
void RealVideoManager::SetContextMenuPolicy()
{
    for (int pane = 0; pane < GetCreatedPaneCount(); ++pane) {
        if (PlayWnd *wnd = GetPlayWnd(pane))
            wnd->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void RealVideoManager::DisconnectPaneSignals()
{
    for (int pane = 0; pane < GetCreatedPaneCount(); ++pane) {
        PlayWnd *wnd = GetPlayWnd(pane);
        if (!wnd)
            continue;
        disconnect(wnd, &PlayWnd::sgnEnterEvent, this, &VideoManager::OnPlayWndEnter);
        disconnect(wnd, &PlayWnd::sgnLeaveEvent, this, &VideoManager::OnPlayWndLeave);
        disconnect(wnd, &PlayWnd::sgnSnapShot, this, &VideoManager::OnCheckSnapShot);
        disconnect(wnd, &PlayWnd::sgnActionCliked, this, &VideoManager::OnMenuClicked);
    }
}

// ---- tour steps ----

void RealVideoManager::OnToolBarClickedRv(int id)
{
    if (id != kCirclePlayEditButton)
        return;
    const int answer = VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"),
        tr("go to record view will close this Round robin,would you like to continue "),
        VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    // Nothing is stopped or closed here: Ok sends the signal, and the change to the record view is
    // up to its receiver. Cancel leaves the tour as it was.
    if (answer == VogGUI::VogMessageBox::Ok)
        emit sgnCircleConverToRecord();
}

void RealVideoManager::onOpenVideoByCircleDisplay(const ChannelPlayParams_t &params)
{
    OpenVideoByCircleDisplay(params);
}

void RealVideoManager::onHandlePrepareVideoPlay(const ChannelPlayParams_t &params)
{
    // Step 0 opens now, 1 pre-opens, 2 swaps the pre-opened video in, 3 cancels it, 4 sets the
    // loading mark and 5 takes it away. Other numbers are dropped without a log line.
    if (params.state < 0 || params.state > 5)
        return;
    // The tour names panes by index; one the page does not have would get a record and nothing
    // to show it in.
    if (!IsTourPane(params.window)) {
        VBL_WARNING("tour step %d for wnd %d ignored: the page has %d panes", params.state, params.window,
            GetCreatedPaneCount());
        return;
    }
    switch (params.state) {
    case 0:
        OpenVideoByCircleDisplay(params);
        break;
    case 1: {
        PreOpenSlot_t slot;
        slot.deviceId = params.deviceId;
        slot.channelName = params.channelName;
        slot.token = LoginSession::Instance()->GetZylToken();
        slot.deviceName = params.deviceName;
        slot.channel = params.channelId;
        slot.definitionMode = params.streamType;
        slot.accessSource = params.accessSource;
        // The tour waits for an answer to every pre-open; one refused at once gets it at once.
        if (PreOpenVideo(params.window, slot) != 0)
            emit sgnPreVideoPlayFailed(params.window);
        break;
    }
    case 2:
        SwapPreOpenVideo(params.window);
        break;
    case 3:
        CancelPreOpenVideo(params.window);
        break;
    case 4:
    case 5:
        MarkPaneLoading(params.window, params.state == 4, QString());
        break;
    default:
        break;
    }
}

int RealVideoManager::OpenVideoByCircleDisplay(const ChannelPlayParams_t &params)
{
    // A step counts as empty when pane, device and channel are all unset. A zero alone is no sign
    // of that: a step with a device id for channel 0 in pane 0 passes.
    if (params.window == 0 && params.deviceId.isEmpty() && params.channelId == 0) {
        VBL_PROGRESS("open video param exception!");
        return -1;
    }
    // Checked here too, because the manager's signal and direct callers arrive without passing
    // onHandlePrepareVideoPlay.
    if (!IsTourPane(params.window)) {
        VBL_WARNING("open video for wnd %d ignored: the page has %d panes", params.window, GetCreatedPaneCount());
        return -1;
    }
    const QString token = LoginSession::Instance()->GetZylToken();
    PlayWndInfo &info = PaneRecord(params.window);
    info.deviceId = params.deviceId;
    info.channel = params.channelId;
    info.token = token;
    info.definitionMode = params.streamType;
    info.accessSource = params.accessSource;
    info.deviceName = params.deviceName;
    info.channelName = params.channelName;
    info.soundOpen = false;
    // A failed tour stream is not reopened in the other definition.
    info.retry = false;
    const QString cover = SnapCoverPicture(params.window);
    return OpenVideo(params.window, token, params.deviceId, params.channelId, params.streamType, cover);
}

QString RealVideoManager::SnapCoverPicture(int pane)
{
    return SnapPaneCover(pane, QString::number(GetMenuModule()));
}

void RealVideoManager::onStopTask()
{
    CloseAllVideo(QString());
    if (QPlaybar *bar = GetPlaybar())
        bar->SetSplitValue(1);
}

void RealVideoManager::onPlanOrTaskUpdate() { ShowPlanBarOrTips(); }

void RealVideoManager::onPlanCtrlBtnclicked(QString kind, QString name, QString command)
{
    const int addressed = kind == QLatin1String("plan") ? 1 : 2;
    const CircleDisplayRunningItem running = m_pCircleDisplayManager->GetCurrentRunning();
    // Resets the bar item of a tour that the click is not about. Kind 0 means nothing runs, 1 a
    // plan, 2 a task, and names alone do not tell items apart: with plan "A" running, a click on
    // task "A" compares 2 with 1 and resets the plan. The running item is read before the command
    // goes out, since the command can change it.
    if (running.kind != 0 && (running.name != name || running.kind != addressed)) {
        if (running.kind == 1)
            m_pPlanEditDlg->ResetPlanItem(running.name);
        else
            m_pPlanEditDlg->ResetTaskItem(running.name);
    }
    m_pCircleDisplayManager->CircleDisplayCtrl(kind, name, command);
}

void RealVideoManager::onCircleMessage(const PlanOrTaskMessage &message)
{
    if (message.kind != 1)
        return;
    // 9 windows give layout 4 and 10 give layout 5, which serves up to 13. A count outside the
    // table leaves the split and the bar's item states untouched.
    const int layout = LayoutForWindows(message.windowsum);
    if (layout < 0) {
        VBL_WARNING("tour task [%s] of %d windows ignored: the page lays out 1 to %d",
            message.name.toUtf8().constData(), message.windowsum, kMaxPanes);
        return;
    }
    // Pane 0 belongs to every layout, so the active pane is moved there before the split can take
    // the present one away.
    SetActiveWnd(0, false);
    ApplySplit(layout, true);
    const CircleDisplayRunningItem running = m_pCircleDisplayManager->GetCurrentRunning();
    if (running.kind == 1)
        m_pPlanEditDlg->SetPlanItemState(running.name, 0);
    else if (running.kind == 2)
        m_pPlanEditDlg->SetTaskItemState(running.name, 0);
}

void RealVideoManager::RegisterPageCalls(PageRouter &router, ModuleSlot<RealVideoManager> &slot)
{
    // The handlers hold the slot by reference, so it has to outlive their use by the router.
    router.Add(QStringLiteral("CircleDisplayConfig"), [&slot](const PageCall::Call &call) {
        RealVideoManager *view = slot.Get();
        if (call.params.isObject())
            view->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        else
            VBL_WARNING("CircleDisplayConfig refused: its params are not an object");
        view->SetMenuModule(1);
    });
    RegisterDisconnectCall(router, PageModule::Playback, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
}
