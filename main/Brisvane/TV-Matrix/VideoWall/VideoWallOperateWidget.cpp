/*
 * Joins the wall view to the TV-wall module and turns the module's answers into signals that the
 * widget's own slots handle. SetLogic connects those slots and then starts to observe;
 * SetWallManager adds the audio signals and the store of bindings. For opened, closed, cleared and
 * touring windows the bindings change first, on the library's thread, and the signal follows, so a
 * slot that runs later on the GUI thread finds the manager up to date. The lookups translate the
 * module's ids into the view's indexes, with -1 for not found.
 */
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/SplitDecoder.h"

#include "KeltoLogic/IDevice.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

VideoWallOperateWidget::VideoWallOperateWidget(QWidget *parent)
    : UICommonMdl::VogTVWallOperateWnd(parent)
{
    setObjectName(QStringLiteral("VideoWallOperateWidget"));
}

// The widget does not own the module but calls it once more here, so the module must outlive the
// widget or be taken away before with a null SetLogic.
VideoWallOperateWidget::~VideoWallOperateWidget()
{
    // After this no answer runs on the widget any more.
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
}

void VideoWallOperateWidget::SetLogic(KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization)
{
    // The records travel by value between threads: registered before any answer can come.
    RegisterVideoWallMetaTypes();
    // A second call first leaves the module observed so far; otherwise answers of both modules
    // would reach the widget.
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
    // May be null: the view then still works, and the methods that send requests test the pointer
    // first.
    m_pWallLogic = wall;
    m_pOrganizationLogic = organization;

    // Connected before the widget observes the module: an answer emitted in between would reach
    // nobody.
    connect(this, &VogTVWallOperateWnd::SignalScreenEvent, this, &VideoWallOperateWidget::OnScreenEvent,
        Qt::UniqueConnection);
    // Qt::UniqueConnection keeps a repeated SetLogic from connecting a slot twice, which would
    // handle each answer two times. The type stays automatic: an emit on the GUI thread calls the
    // slot at once, one on the library's thread is queued.
    connect(this, &VogTVWallOperateWnd::SignalWindowEvent, this, &VideoWallOperateWidget::OnOpenWndEvent,
        Qt::UniqueConnection);
    connect(this, &VogTVWallOperateWnd::SignalWindowSelectedChanged, this,
        &VideoWallOperateWidget::OnWindowSelectedChanged, Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalCloseWindow, this, &VideoWallOperateWidget::CloseWnd,
        Qt::UniqueConnection);
    connect(this, &VogTVWallOperateWnd::SignalWindowCloseBtnClicked, this, &VideoWallOperateWidget::OnCloseWindow,
        Qt::UniqueConnection);
    connect(this, &VogTVWallOperateWnd::SignalWindowGeoChanged, this, &VideoWallOperateWidget::OnOpenWndGeoChanged,
        Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalMoveWindow, this, &VideoWallOperateWidget::OnMoveWindow,
        Qt::UniqueConnection);
    connect(this, &VogTVWallOperateWnd::SignalDrawAreaOpenWindow, this, &VideoWallOperateWidget::OnDrawAreaOpenWindow,
        Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalWndBindSource, this, &VideoWallOperateWidget::OnWndBindSource,
        Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalClearWindows, this, &VideoWallOperateWidget::OnClearWindows,
        Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalSetSplitMode, this, &VideoWallOperateWidget::OnDealWithSetSplitMode,
        Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalOpenWindow, this, &VideoWallOperateWidget::OnDealWithOpenWindowOperate,
        Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalSetWindowTopOrBottom, this,
        &VideoWallOperateWidget::OnDealWithSetWindowTopOrBottom, Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalSetWindowBottom, this,
        &VideoWallOperateWidget::OnDealWithSetWindowBottom, Qt::UniqueConnection);
    connect(this, &VideoWallOperateWidget::SignalQueryNimbrelCredentialResponse, this,
        &VideoWallOperateWidget::OnQueryNimbrelCredentialResponse, Qt::UniqueConnection);
    connect(this, &VogTVWallOperateWnd::SignalWindowVolumeBtnClicked, this,
        &VideoWallOperateWidget::OnWindowVolumeBtnClicked, Qt::UniqueConnection);
    ResetAutoOpen();
    if (m_pWallLogic)
        m_pWallLogic->AddObserver(this);
}

void VideoWallOperateWidget::SetWallManager(VideoWallManager *manager)
{
    // Cuts only the links from the old manager to this widget. The old manager must still exist at
    // this point. Setting the same manager again also ends with one connection per signal, because
    // its links are dropped before they are made anew.
    if (VideoWallManager *old = m_pWallManager.load())
        disconnect(old, nullptr, this, nullptr);
    // The library's thread may load the pointer at any moment, hence the atomic store.
    m_pWallManager = manager;
    if (!manager)
        return;
    connect(manager, &VideoWallManager::SignalEnableWindowAudioStatus, this,
        &VideoWallOperateWidget::OnDealWithEnableWindowAudioStatus);
    connect(manager, &VideoWallManager::SignalUpdateWindowAudioStatus, this,
        &VideoWallOperateWidget::OnDealWithUpdateWindowAudioStatus);
}

QString VideoWallOperateWidget::GetScreenIdText(int iScreen) const { return GetScreenData(iScreen).toString(); }

QString VideoWallOperateWidget::GetSelectedScreenId() const
{
    // A negative index means that no screen is selected; the id is then an empty string.
    const int screen = GetSelectedScreen();
    return screen < 0 ? QString() : GetScreenIdText(screen);
}

// Compares the ids exactly, case included. Should two screens carry the same id, the one with the
// lower index is found.
int VideoWallOperateWidget::FindScreenIndex(const QString &screenId) const
{
    const int count = GetScreenCount();
    for (int i = 0; i < count; ++i) {
        if (GetScreenIdText(i) == screenId)
            return i;
    }
    return -1;
}

int VideoWallOperateWidget::FindWindowIndex(int iScreen, int windowId) const
{
    // The position in this list serves as the window index. It should be looked up anew for each
    // use, since opening and closing windows changes the list.
    const QList<QVariant> data = GetWindowDataList(iScreen);
    for (int i = 0; i < data.size(); ++i) {
        if (data.at(i).toInt() == windowId)
            return i;
    }
    return -1;
}

int VideoWallOperateWidget::WindowId(int iScreen, int iWindow) const { return GetWindowData(iScreen, iWindow).toInt(); }

int VideoWallOperateWidget::DeviceType(std::int64_t device) const
{
    // Without an organization module the kind is -1, so a comparison with a real kind fails and
    // callers need no null test of their own.
    return m_pOrganizationLogic ? m_pOrganizationLogic->GetDeviceType(device) : -1;
}

bool VideoWallOperateWidget::IsSplitDevice(std::int64_t device) const
{
    return IsSplitOnlyDecoder(m_pOrganizationLogic, device);
}

// Sends the next automatic window back to the first cell. The screen these counters belong to is
// kept in m_iAutoScreen, which OpenNextCellWindow changes itself.
void VideoWallOperateWidget::ResetAutoOpen()
{
    m_iAutoRow = 0;
    m_iAutoColumn = 0;
    m_iAutoCount = 0;
}

void VideoWallOperateWidget::Toast(const QString &text) const
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

void VideoWallOperateWidget::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass shows the background and border of a style sheet only if its paintEvent
    // draws PE_Widget through the style.
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

int VideoWallOperateWidget::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    // First pass: codes the widget does not handle leave here, before their payload is read as a
    // wall answer.
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WALL_WINDOWS_CLEARED:
    case KeltoLogic::LOGIC_CODE_SPLIT_MODE:
    case KeltoLogic::LOGIC_CODE_WINDOWS_OPENED:
    case KeltoLogic::LOGIC_CODE_WINDOW_CLOSED:
    case KeltoLogic::LOGIC_CODE_WINDOW_MOVED:
    case KeltoLogic::LOGIC_CODE_WINDOW_TOP:
    case KeltoLogic::LOGIC_CODE_WINDOW_BOTTOM:
    case KeltoLogic::LOGIC_CODE_WINDOW_SOURCE:
    case KeltoLogic::LOGIC_CODE_WINDOW_SOURCES_CLEARED:
    case KeltoLogic::LOGIC_CODE_WINDOW_SOURCE_LIST:
    case KeltoLogic::LOGIC_CODE_WINDOW_TOUR_SOURCES:
        break;
    default:
        return 0;
    }
    KeltoLogic::VideoWallAnswer_t answer;
    // An answer whose payload cannot be read names nothing to act on.
    if (!KeltoLogic::Payload::ReadWallAnswer(message, &answer))
        return 0;
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    const std::int64_t device = message.id;
    const QString screenId = QString::fromStdString(answer.strScreenId);
    // Loaded once, so that the whole answer works on one manager even if the GUI thread sets
    // another meanwhile.
    VideoWallManager *manager = m_pWallManager.load();
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_WALL_WINDOWS_CLEARED:
        if (ok && manager)
            manager->RemoveDeviceBindings(device, answer.iWallId);
        // Emitted on failure too, as are the other answers: the slot shows the message to the
        // user.
        emit SignalClearWindows(message.result, device);
        break;
    case KeltoLogic::LOGIC_CODE_SPLIT_MODE:
        emit SignalSetSplitMode(message.result, device, screenId, answer.iValue);
        break;
    case KeltoLogic::LOGIC_CODE_WINDOWS_OPENED: {
        // Both lists stay empty unless the result is OK, so a failed open cannot replace or add a
        // window.
        std::vector<int> replaced;
        std::vector<KeltoLogic::VideoWallWindow_t> windows;
        if (ok) {
            replaced = answer.vecIds;
            windows = answer.vecWindows;
            for (const KeltoLogic::VideoWallWindow_t &window : windows) {
                WallWindowBinding binding;
                binding.iDeviceId = device;
                binding.strScreenId = screenId;
                binding.iWindowId = window.iWindowId;
                binding.stuSource = window.stuSource;
                if (manager)
                    manager->AddBinding(binding);
            }
        }
        // The order counts: events queued to one receiver arrive in the order they were posted, so
        // the windows are on the view before OnWndBindSource looks for them.
        emit SignalOpenWindow(message.result, device, screenId, replaced, windows);
        if (ok) {
            emit SignalWndBindSource(windows);
            emit SignalDBclickBind(windows);
        }
        break;
    }
    case KeltoLogic::LOGIC_CODE_WINDOW_CLOSED:
        if (ok && manager)
            manager->RemoveBinding(device, screenId, answer.iWindowId);
        emit SignalCloseWindow(message.result, answer.iWindowId, screenId);
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_MOVED:
        // The rectangle goes along whatever the result is; OnMoveWindow decides whether it can be
        // used.
        emit SignalMoveWindow(message.result, answer.iWindowId, screenId, answer.stuRect);
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_TOP:
        emit SignalSetWindowTopOrBottom(
            message.result, device, screenId, ok ? answer.vecOrder : std::vector<KeltoLogic::VideoWallZOrder_t>());
        break;
    case KeltoLogic::LOGIC_CODE_WINDOW_BOTTOM:
        emit SignalSetWindowBottom(
            message.result, device, screenId, ok ? answer.vecOrder : std::vector<KeltoLogic::VideoWallZOrder_t>());
        break;
    default:
        // Of the codes let through above, the four about window sources remain; they are handed on
        // with the raw message.
        OnSourceAnswer(message);
        break;
    }
    return 0;
}

// Handles what the module tells unasked about a touring window's source, and the credential flag.
// Other codes are ignored, as is a payload that cannot be read.
int VideoWallOperateWidget::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    if (message.code != KeltoLogic::LOGIC_CODE_TOUR_SOURCE && message.code != KeltoLogic::LOGIC_CODE_CREDENTIAL)
        return 0;
    KeltoLogic::VideoWallAnswer_t answer;
    if (!KeltoLogic::Payload::ReadWallAnswer(message, &answer))
        return 0;
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    if (message.code == KeltoLogic::LOGIC_CODE_CREDENTIAL) {
        // The credential belongs to a device and not to a window, so it leaves before the screen
        // id is used.
        emit SignalQueryNimbrelCredentialResponse(message.result, message.id, answer.iValue != 0);
        return 0;
    }
    const QString screenId = QString::fromStdString(answer.strScreenId);
    const KeltoLogic::VideoWallSource_t source = ok ? answer.stuSource : KeltoLogic::VideoWallSource_t();
    // The last argument, false, leaves the window's tour list as it is: a tour step changes the
    // current source, not the list it runs through.
    if (VideoWallManager *manager = m_pWallManager.load())
        manager->UpdateBoundSource(message.id, screenId, answer.iWindowId, source, false);
    emit SignalTourSourceInfo(message.result, message.id, answer.iWindowId, screenId, source);
    return 0;
}
