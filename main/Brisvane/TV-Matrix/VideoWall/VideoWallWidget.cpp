/*
 * Builds the video-wall page, wires it to the wall, organisation and media modules, and turns web
 * page calls into wall actions. The constructor makes the widgets and the delay timer; Init must
 * follow, because the wall manager, the tour manager and most connections are made there. A bind
 * call runs from the router through the password check to the selected window. When the session
 * lacks its password or credential, one action is kept and SignalPasswordNull is emitted;
 * "PasswordInputFinished" stores the login and resumes that action. Tour configurations take a
 * slower path: they wait for the timer, so that a burst of changes reaches the tour manager once.
 */
#include "TV-Matrix/VideoWall/VideoWallWidget.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"

#include "CommonModule/CircleDisplayConfig.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/IFluxar.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "TV-Matrix/Composition/QtMatrxiConfigMainDlg.h"
#include "TV-Matrix/VideoWall/OrganizationLoadWatch.h"
#include "TV-Matrix/VideoWall/SchemeSaveDlg.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"
#include "TV-Matrix/WindowTourWallManage.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
#include "vbl/DPrintLog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <utility>

VideoWallWidget::VideoWallWidget(QWidget *parent)
    : QCustomWidget(parent)
{
    ui.Build(this);
    CreateMaskHost();
    m_pCircleConfigTimer = new QTimer(this);
    // Single shot, so that a further start() while it runs restarts the countdown instead of
    // adding a second timeout.
    m_pCircleConfigTimer->setSingleShot(true);
    m_pCircleConfigTimer->setInterval(kCircleConfigDelayMs);
    connect(m_pCircleConfigTimer, &QTimer::timeout, this, &VideoWallWidget::OnCircleConfigTimeout);
    setObjectName("VideoWallWidget");
}

VideoWallWidget::~VideoWallWidget()
{
    // Filtered events must stop before the members go, as the view can still receive events while
    // the page is being torn down.
    ui.pTVWallOperateWnd->removeEventFilter(this);
    delete m_pOrganizationWatch;
    // Leaves the module early, while the members that an answer could touch still exist.
    if (m_pWallLogic)
        m_pWallLogic->RemoveObserver(this);
    ReleaseMediaLibrary();
    if (m_pVideoWallConfigDlg) {
        m_pVideoWallConfigDlg->ClearLogic();
        delete m_pVideoWallConfigDlg;
    }
    // The tour manager observes the wall module: it goes before the module does.
    delete m_pTourManager;
    delete m_pWaitingWidget;
    // A window of its own: not freed with the page's other children.
    delete ui.wgtNail;
}

// Call it once, after construction: it allocates the managers and dialogs without looking for
// earlier ones. The page keeps the three pointers without owning them, so the wall module must
// outlive the page, and the library must last until ReleaseMediaLibrary.
void VideoWallWidget::Init(
    KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization, Fluxar::IFluxar *library)
{
    // Comes before AddObserver: answers arrive on another thread and travel through queued
    // signals, and Qt can queue an argument only when its type is registered.
    RegisterVideoWallMetaTypes();
    // 1. The modules; the page observes the wall module only.
    m_pWallLogic = wall;
    m_pOrganizationLogic = organization;
    m_pFluxar = library;
    if (m_pWallLogic)
        m_pWallLogic->AddObserver(this);
    if (m_pFluxar)
        m_pFluxar->AddMediaObserver(this);
    ui.pTVWallOperateWnd->SetLogic(m_pWallLogic, m_pOrganizationLogic);

    // 2.
    setObjectName("VideoWallWidget");

    // 3. The manager loads the wall file now; its answer reloads the walls of every online decoder.
    m_pWallManager = new VideoWallManager(this);
    m_pWallManager->Init(m_pWallLogic, m_pOrganizationLogic);
    ui.pTVWallOperateWnd->SetWallManager(m_pWallManager);
    ui.pTVWallOperateWnd->SetViewMode(0);
    ui.pTVWallOperateWnd->SetShowNum(false);

    // 4. The wall list, floating over the wall view.
    m_pVideoWallConfigDlg = new QtMatrxiConfigMainDlg;
    m_pVideoWallConfigDlg->SetLogic(m_pWallLogic, m_pOrganizationLogic);
    ui.wgtVideoConfig->SetLogic(m_pWallLogic, m_pOrganizationLogic);
    // The flags make the list a top-level window that floats above the page, which is why its
    // position is set in screen coordinates and why it has to be moved and hidden by hand.
    ui.wgtNail->setParent(this, Qt::Tool | Qt::FramelessWindowHint);
    ui.wgtNail->hide();
    PlaceFloatingList();
    m_pOrganizationWatch = new OrganizationLoadWatch(m_pOrganizationLogic);
    // Queued, so the slot runs later from the page's event loop and not inside the watch's own
    // call.
    connect(m_pOrganizationWatch, &OrganizationLoadWatch::SignalLoaded, this, &VideoWallWidget::OnOrganizationLoaded,
        Qt::QueuedConnection);
    OnShowAllTVWall();
    MakeConnections();
    ConnectLayoutSignals();

    // 5.
    m_pWaitingWidget = new WaitingWidget(this);
    m_pWaitingWidget->SetEscEnabled(false);

    // 6. The PC tour.
    m_pTourManager = new WindowTourWallManage;
    m_pTourManager->SetWallLogic(m_pWallLogic, ui.pTVWallOperateWnd);
    connect(m_pTourManager, &WindowTourWallManage::sgnUpdateTaskList, this, &VideoWallWidget::OnUpdateCircleList);
    ui.btnCircleCtrl->setToolTip(tr("Start PC Circle Display"));
    connect(ui.btnCircleCtrl, &QPushButton::clicked, this, &VideoWallWidget::OnStartPCCircleWall);
    connect(ui.QCBoxCircleSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &VideoWallWidget::OnCircleTaskChanged);
    // Settings made before Init were stored in the fields alone, as there was no tour manager yet.
    // This call and the SetLoginInfo below hand them over.
    SetCircleDisplayEnabled(m_bCircleDisplayEnabled);
    m_pTourManager->SetLoginInfo(m_strCircleUser, m_strCirclePassword);

    // 7. Schemes.
    ui.btnSaveScheme->setToolTip(tr("Save Scheme"));
    // OnSaveScheme is overloaded; this picks the one without arguments, so the checked flag of
    // clicked is dropped.
    connect(ui.btnSaveScheme, &QPushButton::clicked, this, QOverload<>::of(&VideoWallWidget::OnSaveScheme));
    connect(ui.QCBoxSchemeSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &VideoWallWidget::OnSchemeChanged);

    // 8. The mask set and the shade layer exist since construction (CreateMaskHost).

    // 9. The page's style sheet; without the file the default style stays.
    const QString folder = QStringLiteral("./Skin/%1/TV-Matrix").arg(LocalConfig::Instance()->GetSkinPath());
    QFile sheet(QStringLiteral("%1/%2").arg(folder, QStringLiteral("VideoWall.css")));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// Can be called more than once: the pointer is cleared, so the destructor's call does nothing
// after an earlier release.
void VideoWallWidget::ReleaseMediaLibrary()
{
    if (m_pFluxar)
        m_pFluxar->RemoveMediaObserver(this);
    m_pFluxar = nullptr;
}

void VideoWallWidget::OnAddVideoWallConfigBtnClicked()
{
    if (m_pVideoWallConfigDlg)
        m_pVideoWallConfigDlg->AddTVWall(this);
}

bool VideoWallWidget::CredentialCheckPasses() const
{
    if (ui.pTVWallOperateWnd->GetCredentialFlag())
        return !LoginSession::Instance()->GetCredential().isEmpty();
    return !LoginSession::Instance()->GetUserInfo().password.isEmpty();
}

void VideoWallWidget::BindVideoToWall(const VideoWallBindRequest &request)
{
    // A request without a device is dropped silently, and a request already waiting for the
    // password stays in place.
    if (request.deviceId.empty())
        return;
    if (!CredentialCheckPasses()) {
        // Kept until a password arrives; a later request replaces it.
        m_ePendingAction = PendingAction::Bind;
        // Action and request are stored before the signal, because a directly connected receiver
        // may answer while the emit is still running.
        m_pendingBinding = request;
        emit SignalPasswordNull();
        return;
    }
    // A newer bind that goes through cancels the waiting one, so a late password answer cannot put
    // the older channel over it. A waiting tour start is left alone.
    if (m_ePendingAction == PendingAction::Bind)
        m_ePendingAction = PendingAction::None;
    OnQueryVideoUrlState(request);
}

QString VideoWallWidget::StripPlatformHost(QString url)
{
    url.remove(QStringLiteral("http://"), Qt::CaseSensitive);
    url.remove(QStringLiteral("https://"), Qt::CaseSensitive);
    return url;
}

// Channel "Gate" with number 3 and stream 0 gives three lines, untranslated: "Gate", "Channel 3",
// "Main Stream". Stream numbers other than 0 and 1 get the unknown text.
QString VideoWallWidget::WindowSourceText(const QString &channelName, int channel, int streamType)
{
    QString stream;
    if (streamType == 0)
        stream = tr("Main Stream");
    else if (streamType == 1)
        stream = tr("Assist Stream");
    else
        stream = tr("UnKnow Stream");
    return channelName + "\n" + tr("Channel ") + QString::number(channel) + "\n" + stream;
}

// Reads no session or view state; the caller passes in the host, the mode and the credential. The
// request's own user name and password are ignored in credential mode.
KeltoLogic::VideoWallSource_t VideoWallWidget::BuildWallSource(
    const VideoWallBindRequest &request, const QString &host, bool credentialMode, const QString &credential)
{
    KeltoLogic::VideoWallSource_t source;
    source.bValid = true;
    source.strHost = StripPlatformHost(host).toStdString();
    source.iChannel = request.channelId;
    source.iChannelIndex = request.channelId;
    source.iStreamType = 0;
    source.iParam1 = 1;
    source.iParam2 = 2;
    // Copies at most one byte less than the array holds, so a long id is cut here, while
    // strDeviceId below keeps it whole.
    std::strncpy(source.szDeviceId, request.deviceId.c_str(), sizeof(source.szDeviceId) - 1);
    source.strDevName = request.channelName;
    source.strDeviceId = request.deviceId;
    if (credentialMode) {
        source.strUserName = credential.toStdString();
        source.strPassword = credential.toStdString();
    } else {
        source.strUserName = request.userName;
        source.strPassword = request.password;
    }
    return source;
}

// Acts on the view's selection at the moment of the call, so a request resumed after a password
// answer goes to the window selected then, not to the one selected when the channel was dropped.
void VideoWallWidget::OnQueryVideoUrlState(const VideoWallBindRequest &request)
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    const int screen = view->GetSelectedScreen();
    const QList<int> windows = view->GetSelectedWindows();
    if (windows.isEmpty()) {
        // With no window selected the view is asked to open one in the next cell. The channel is
        // not bound in this call either way; the prompt appears when no window could be opened.
        if (!view->OpenNextCellWindow(screen))
            VogGUI::VogMessageBox::ShowInformation(
                this, tr("Prompt"), tr("Please Select One Window!"), VogGUI::VogMessageBox::Confirm);
        return;
    }
    const KeltoLogic::VideoWallSource_t source = BuildWallSource(request, LocalConfig::Instance()->GetPlatformUrl(),
        view->GetCredentialFlag(), LoginSession::Instance()->GetCredential());
    VBL_LOG(4, "VideoWallWidget::OnQueryVideoUrlState stuVideoWallSource.strDevName =%s\n", source.strDevName.c_str());
    // With several windows selected, the first one alone takes the channel.
    const int window = windows.first();
    // Two kinds of number meet here: the module is addressed by screen id and by the window id
    // stored in the window's data, while the text calls below use the view's own screen and window
    // positions.
    view->BindWindowSource(view->GetSelectedScreenId(), view->GetWindowData(screen, window).toInt(), source);
    view->SetWindowText(screen, window, QString());
    view->SetWindowText(screen, window,
        WindowSourceText(QString::fromStdString(request.channelName), request.channelId, source.iStreamType));
}

void VideoWallWidget::OnQueryDevNimbrelCredentialResponse(int iResult, int64_t iDevID, bool bDefinition)
{
    // Only the shown decoder's successful answer says how the tour binds its sources.
    if (m_pTourManager && iResult == KeltoLogic::LOGIC_RESULT_OK && iDevID == m_iCurDeviceId)
        m_pTourManager->SetUseCredential(bDefinition);
}

void VideoWallWidget::HandleWebRequest(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    if (method == "SetMask") {
        TakeMaskCall(params);
    } else if (method == "PasswordInputFinished") {
        const QString password = PageCall::TextOf(params, "password");
        // An empty answer changes nothing, so the waiting action is still there for a later one.
        if (password.isEmpty())
            return;
        const QString credential = PageCall::TextOf(params, "credential");
        LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
        user.password = password;
        LoginSession::Instance()->SetUserInfo(user);
        SetCircleLoginInfo(user.userName, password);
        LoginSession::Instance()->SetCredential(credential);
        if (m_pTourManager)
            m_pTourManager->SetCredential(credential);
        // Taken out and cleared before it is resumed. The resumed call checks the login again and
        // may store a new waiting action, for example in credential mode when the credential came
        // empty; clearing afterwards would lose it.
        const PendingAction action = m_ePendingAction;
        m_ePendingAction = PendingAction::None;
        if (action == PendingAction::Bind) {
            VideoWallBindRequest request = m_pendingBinding;
            // The kept request was filled before the password was known, so the new one has to be
            // written into it.
            request.password = password.toStdString();
            m_pendingBinding = VideoWallBindRequest();
            BindVideoToWall(request);
        } else if (action == PendingAction::StartTour) {
            OnStartPCCircleWall();
        }
    }
}

// Also works before Init: the values are kept and Init passes them to the tour manager.
void VideoWallWidget::SetCircleLoginInfo(const QString &userName, const QString &password)
{
    m_strCircleUser = userName;
    m_strCirclePassword = password;
    if (m_pTourManager)
        m_pTourManager->SetLoginInfo(userName, password);
}

void VideoWallWidget::SetCircleDisplayEnabled(bool enabled)
{
    m_bCircleDisplayEnabled = enabled;
    if (!m_pTourManager)
        return;
    m_pTourManager->SetEnabled(enabled);
    // The controls follow what the manager reports after the call, not the argument.
    const bool shown = m_pTourManager->IsEnabled();
    ui.btnCircleCtrl->setVisible(shown);
    ui.QCBoxCircleSelect->setVisible(shown);
}

void VideoWallWidget::ScheduleCircleConfigUpdate(QSharedPointer<CircleDisplayConfig_t> config)
{
    // The tour manager reads the configuration it was given until the timer hands it the new
    // one: a running plan may switch task meanwhile.
    if (config)
        m_pendingCircleConfig = config;
    // Restarts the 600 ms wait. Changes at 0 and 400 ms lead to one timeout at 1000 ms, with the
    // later configuration. A call with null keeps the configuration already waiting but still
    // restarts the wait.
    m_pCircleConfigTimer->start();
}

void VideoWallWidget::OnCircleConfigTimeout()
{
    // The old configuration stays alive until the manager has let go of it.
    const QSharedPointer<CircleDisplayConfig_t> handedOver = m_circleConfig;
    // The move empties the waiting pointer, so a timeout without a new configuration hands over
    // the one already held, which is null if none has ever come.
    if (m_pendingCircleConfig)
        m_circleConfig = std::move(m_pendingCircleConfig);
    StopPCCircleDisplay(m_circleConfig.data());
}

// Takes no ownership: the configuration must live for as long as the tour manager uses it.
// OnCircleConfigTimeout ensures this by keeping it in m_circleConfig.
void VideoWallWidget::StopPCCircleDisplay(CircleDisplayConfig_t *config)
{
    if (!m_pTourManager)
        return;
    m_pTourManager->UpdateTourConfig(config);
    ResetCircleButton();
}

void VideoWallWidget::ResetCircleButton()
{
    m_bPCCircleRunning = false;
    // setChecked does not emit clicked, so this does not start or stop a tour again.
    ui.btnCircleCtrl->setChecked(false);
    ui.btnCircleCtrl->setToolTip(tr("Start PC Circle Display"));
}

// The button's toggle, also called to resume a start after the password answer. Each refusal
// resets the button, because the click may already have changed its checked state.
void VideoWallWidget::OnStartPCCircleWall()
{
    if (!m_pTourManager)
        return;
    if (!CredentialCheckPasses()) {
        ResetCircleButton();
        // One action waits at a time, so this takes the place of a waiting bind.
        m_ePendingAction = PendingAction::StartTour;
        emit SignalPasswordNull();
        return;
    }
    if (m_bPCCircleRunning) {
        m_pTourManager->StopTour(m_iCurDeviceId);
        ResetCircleButton();
        return;
    }
    if (!ui.wgtVideoConfig->IsSelectedWallEnabled()) {
        Toast(tr("Please select the wall plan first!"));
        ResetCircleButton();
        return;
    }
    const int index = ui.QCBoxCircleSelect->currentIndex();
    const QVector<TourWallInfo_t> tours = m_pTourManager->GetTourList();
    // The list is read afresh and may not match the box any more. An empty box gives index -1, and
    // index 2 with two tours left is refused as well.
    if (index < 0 || index >= tours.size()) {
        Toast(tr("Please config the Circle plan or task first!"));
        ResetCircleButton();
        return;
    }
    m_pTourManager->StartTour(m_iCurDeviceId, tours.at(index).id, tours.at(index).kind);
    m_bPCCircleRunning = true;
    ui.btnCircleCtrl->setChecked(true);
    ui.btnCircleCtrl->setToolTip(tr("Stop PC Circle Display"));
}

// Entry n of the box must stand for tour n of the manager's list, since OnStartPCCircleWall uses
// the box index to look up the tour. Keep the order and leave no tour out.
void VideoWallWidget::OnUpdateCircleList(QVector<TourWallInfo_t> vecTourList)
{
    QStringList names;
    for (const TourWallInfo_t &tour : vecTourList)
        names.append(tour.name);
    VideoWallWidgetForm::SetComboItems(ui.QCBoxCircleSelect, names);
    // As a box does with a new model: the first entry is chosen.
    if (!names.isEmpty())
        ui.QCBoxCircleSelect->setCurrentIndex(0);
}

// Nothing to do on a change: the choice is read from the box when a tour starts.
void VideoWallWidget::OnCircleTaskChanged(int index) { Q_UNUSED(index); }

void VideoWallWidget::PlaceFloatingList()
{
    VideoWallOperateWidget *view = ui.pTVWallOperateWnd;
    ui.wgtNail->setFixedWidth(view->width());
    ui.wgtNail->move(view->mapToGlobal(QPoint(0, 0)));
}

void VideoWallWidget::OnShowThumbnailBtnClicked()
{
    PlaceFloatingList();
    // Other callers just get the list repositioned; the wall button also toggles it. sender() is
    // null when the slot is called directly and not through a signal.
    if (sender() != ui.btnVideoWall)
        return;
    if (ui.wgtNail->isVisible()) {
        ui.wgtNail->hide();
    } else {
        ui.wgtVideoConfig->show();
        ui.wgtNail->show();
        ui.wgtNail->raise();
    }
}

// A top-level list does not move along with the page, so this has to be called when the page's
// window moves.
void VideoWallWidget::UpdatePopupPosition()
{
    if (ui.wgtNail->isVisible())
        PlaceFloatingList();
}

void VideoWallWidget::resizeEvent(QResizeEvent *event)
{
    QCustomWidget::resizeEvent(event);
    PlaceFloatingList();
    FitShadeToParent();
}

void VideoWallWidget::hideEvent(QHideEvent *event)
{
    // As a window of its own, the list would stay on screen after the page is hidden.
    ui.wgtNail->hide();
    QCustomWidget::hideEvent(event);
}

bool VideoWallWidget::eventFilter(QObject *watched, QEvent *event)
{
    return QCustomWidget::eventFilter(watched, event);
}

void VideoWallWidget::ClearMask() { ClearMasksAndHide(); }

void VideoWallWidget::Toast(const QString &text) const
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

int VideoWallWidget::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

void VideoWallWidget::OnMediaObserverNotify(const MediaParam &param) { Q_UNUSED(param); }

// The handlers hold the slot by reference and the host by pointer, so both must live as long as
// the router can call them. The page is looked up at each call, and a call that finds none is
// dropped.
void VideoWallWidget::RegisterPageCalls(PageRouter &router, ModuleSlot<VideoWallWidget> &slot, PageHost *host)
{
    if (host) {
        router.Add(QStringLiteral("BindVideotoVideoWall"), [&slot, host](const PageCall::Call &call) {
            VideoWallWidget *page = slot.Find();
            if (!page)
                return;
            const QJsonObject params = call.params.toObject();
            const LoginUserInfo user = LoginSession::Instance()->GetUserInfo();
            VideoWallBindRequest request;
            request.channelName = PageCall::TextOf(params, "channelName").toStdString();
            request.deviceId = PageCall::TextOf(params, "deviceID").toStdString();
            request.zylToken = host->CloudToken().toStdString();
            request.userName = user.userName.toStdString();
            // May still be empty; BindVideoToWall then keeps the request and asks for the
            // password.
            request.password = user.password.toStdString();
            request.channelId = PageCall::IntOf(params, "channelID");
            request.mode = 0;
            request.online = PageCall::BoolOf(params, "Online") ? 1 : 0;
            // A platform's channel names and device ids are short; anything else is refused here
            // rather than by the decoder.
            if (request.channelName.size() > kMaxBindTextBytes || request.deviceId.size() > kMaxBindTextBytes
                || request.channelId < 0) {
                VBL_WARNING("BindVideotoVideoWall refused: a text is too long or the channel is negative");
                return;
            }
            page->BindVideoToWall(request);
        });
    }
    router.Add({ "OpenVideo", "CloseVideo", "SetMask", "PasswordInputFinished" }, PageModule::VideoWall,
        [&slot](const PageCall::Call &call) {
            if (VideoWallWidget *page = slot.Find())
                page->HandleWebRequest(call.method, call.id, call.async, PageCall::ParamsWithoutModule(call));
        });
}
