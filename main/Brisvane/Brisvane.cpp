/*
 * Builds the frameless main window around an embedded web page and brings up the libraries behind
 * it. The media library starts on its own thread, and only its report, back in the window's
 * thread, loads the login page; the platform SDK, the logic library and the pages drawn on them
 * are set up meanwhile. Closing while logged in is a dialogue with the page: it is told to exit
 * and its answer closes the window for good, with a timer as the fallback. The destructor takes
 * everything apart in dependency order, users of a library before the library itself. Messages to
 * the page leave through SendToPage.
 */
#include "Brisvane.h"

#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Calvoro/CalvoroPrcoessManagerObj.h"
#include "CommonModule/CHeartBeartService.h"
#include "CommonModule/FluxarThread.h"
#include "CommonModule/FramelessHelper.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "DeviceConfigure/CDeviceConfigure.h"
#include "DownCenter/QDownloadCenter.h"
#include "Fluxar/IFluxar.h"
#include "Harlo/Harlo.h"
#include "KeltoLogic/KeltoLogic.h"
#include "Orlimb/Orlimb.h"
#include "PublicManager/QWebDlg.h"
#include "PublicManager/WaitLoadWidget.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Dialog/QVideoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QFishEyeSnapShot.h"
#include "VideoWnd/QFishWnd.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

// The order of the steps matters: SetupForm gives the central widget that the children hang on,
// the browser exists before the media library's report can load a page into it, and InitPlatform
// comes after both because its pages use them.
Brisvane::Brisvane(QWidget *parent, BrisvaneCollaborators collaborators)
    : QMainWindow(parent)
    , m_collaborators(std::move(collaborators))
{
    RegisterPageCalls();
    // The callbacks here and below read the members when they are called, not now: the thread
    // pointer is still null at this point and is cleared again once the library has reported.
    m_pVersionCheck = new ClientVersionCheck(
        m_collaborators.timing, [this] { return m_pFluxarThread; }, this);
    m_pTokenRefresh = new ZylTokenRefresh(
        m_collaborators.timing, [this] { return m_bLoggedIn; }, [this] { return m_strToken; }, this);
    // The member is updated before the views are told, and a view that has not been made yet is
    // skipped.
    connect(m_pTokenRefresh, &ZylTokenRefresh::sgnZylTokenChanged, this, [this](const QString &token) {
        m_strZylToken = token;
        if (m_pRealVideoManager)
            m_pRealVideoManager->SetTitleStrings(m_strToken, m_strZylToken);
        if (m_pCarDetailDlg)
            m_pCarDetailDlg->SetUserToken(m_strToken, m_strZylToken);
    });
    SetupForm();
    setWindowTitle(UserSettings::Instance()->GetLogo().name);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_QuitOnClose, true);

    // The window is centred on the available area, whose own offset is not added.
    const QRect available = PrimaryAvailableGeometry();
    const QSize size = WindowSizeFor(available.width());
    // The user may make the window smaller than it starts, down to the small-screen size.
    setMinimumSize(WindowSizeFor(0));
    resize(size);
    // An available area of 1920 x 1040 gives a 1280 x 800 window at 960 - 640 = 320 and 520 - 400
    // = 120. The size has to be set first, as width() and height() are read here.
    move(available.width() / 2 - width() / 2, available.height() / 2 - height() / 2);
    // Without a system frame the window resizes by a strip along its edges that it keeps free of
    // children; the title bar moves it.
    const int edge = FramelessHelper::BorderWidth();
    setContentsMargins(edge, edge, edge, edge);
    auto *frameless = new FramelessHelper(this);
    frameless->AttachWidget(this);
    frameless->SetMovable(false);

    m_pCentralWidget = m_form.centralWidget;

    m_pBrowser = new CBrowser(m_pCentralWidget);
    connect(m_pBrowser, &CBrowser::sgnCertificateErrorHandler, this, &Brisvane::OnHandleCertificateError);
    connect(m_pBrowser, &CBrowser::request, this, &Brisvane::OnRPCcall);
    connect(m_pBrowser, &QWebEngineView::loadProgress, this, &Brisvane::OnBrowseLoadProgressChanged);
    // A first load that fails may never report 100 %; its end still stops the busy indicator.
    connect(m_pBrowser, &QWebEngineView::loadFinished, this, &Brisvane::OnBrowseLoadFinised);
    m_pBrowser->show();
    m_pBrowser->installEventFilter(this);

    // Sets m_pFluxar at once, so the download centre and the pages below can be given the pointer,
    // although the library may still be starting on its thread.
    StartFluxar();

    m_pBackWidget = new QWidget(m_pCentralWidget);
    auto *backLayout = new QVBoxLayout(m_pBackWidget);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(m_pBrowser, 0);
    m_pBackWidget->setObjectName(QStringLiteral("pBackWidget"));

    if (!m_pDownloadCenter) {
        m_pDownloadCenter = new QDownloadCenter(
            m_pCentralWidget, m_collaborators.timing.downloadWatchdogMs, m_collaborators.timing.exportStallMs);
        m_pDownloadCenter->SetMediaLibrary(m_pFluxar);
        m_pDownloadCenter->hide();
        // The id is not wanted, only the side effect: Qt gives the widget a native window of its
        // own, even while it is hidden.
        m_pDownloadCenter->winId();
        connect(this, &Brisvane::sgnAddPicDownloadTask, m_pDownloadCenter, &QDownloadCenter::sgnAddPicDownloadTask);
    }
    m_alarms.SetDownloadCenter(m_pDownloadCenter);

    connect(&m_ptz, &PtzPanelDock::sgnPanelPressed, this, &Brisvane::OnHideWebdlg);
    m_ptz.CreatePanels(m_pCentralWidget);

    m_pTopToolbar = new CTopToolbar(m_pCentralWidget);
    m_pTopToolbar->setFixedHeight(60);
    m_pTopToolbar->installEventFilter(this);
    connect(m_pTopToolbar, &CTopToolbar::sgnCloseWindow, this, &Brisvane::OnCloseWindow);
    connect(m_pTopToolbar, &CTopToolbar::sgnMinSizeWindow, this, &QWidget::showMinimized);
    connect(m_pTopToolbar, &CTopToolbar::sgnFullscreenWindow, this, &Brisvane::OnFullScreenCentralWnd);
    connect(m_pTopToolbar, &CTopToolbar::sgnMoveWindow, this, &Brisvane::OnMoveWindow);
    connect(m_pTopToolbar, &CTopToolbar::sgnSetWebDlgPosition, this, &Brisvane::OnShowMessageDlgContent);
    connect(m_pTopToolbar, &CTopToolbar::sgnHelp, this, &Brisvane::OnHelp);
    connect(m_pTopToolbar, &CTopToolbar::sgnMenuClicked, this, &Brisvane::OnMenuClicked);
    connect(m_pTopToolbar, &CTopToolbar::sgnMenuBtnClosed, this, &Brisvane::OnnMenuBtnClosed);
    connect(m_pTopToolbar, &CTopToolbar::sgnHideWebDlg, this, &Brisvane::OnHideWebdlg);
    connect(m_pTopToolbar, &CTopToolbar::sgnCloseVideoShop, this, &Brisvane::OnCloseVideoShop);
    connect(m_pTopToolbar, &CTopToolbar::sgnMenuNumUpdate, this, &Brisvane::OnMenuNumUpdate);
    connect(this, &Brisvane::sgnSwitchMoudle, m_pTopToolbar, &CTopToolbar::OnNotifySwitchMoudle);
    m_guide.SetTitleBar(m_pTopToolbar);
    m_messages.SetTitleBar(m_pTopToolbar);
    connect(&m_messages, &MessageDialogHost::sgnSendMessageInfo, &m_alarms, &AlarmMessageFlow::OnSendMessageInfoToWeb);
    connect(&m_guide, &UserGuideFlow::sgnShowMask, this, &Brisvane::OnShowMaskWidget);
    connect(
        &m_alarms, &AlarmMessageFlow::sgnMessagesSeen, m_pTopToolbar, [this] { m_pTopToolbar->SetNewMessage(false); });
    connect(&m_alarms, &AlarmMessageFlow::sgnBallHidden, &m_settings, &SettingsPageCalls::GetLocalConfigToWeb);
    connect(&m_settings, &SettingsPageCalls::sgnVideoShowChanged, this, &Brisvane::ApplyVideoShow);
    // A ball that has not been made is left alone; the setting alone does not create it.
    connect(&m_settings, &SettingsPageCalls::sgnSuspendBallChanged, this, [this](bool visible) {
        if (CAlarmSuspendDlg *ball = m_alarms.Ball())
            ball->setVisible(visible);
    });
    connect(&m_alarms, &AlarmMessageFlow::sgnCloseVideoSound, this, &Brisvane::OnCloseCurrentVideoSound);

    OnHideWebdlg();

    // Needs the central widget as parent for the decoder and video wall pages, and the browser
    // that the decoder page is handed.
    InitPlatform();

    m_pMainLayout = new QVBoxLayout;
    m_pMainLayout->addWidget(m_pTopToolbar, 0);
    m_pMainLayout->addWidget(m_pBackWidget, 1);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->setSpacing(0);
    m_pCentralWidget->setLayout(m_pMainLayout);
    m_pCentralWidget->show();

    // The file name comes from the object name set in SetupForm, so the sheet looked for is
    // BrisvaneClass.qss in the skin version's folder. Renaming the object loses the style; without
    // the file the window simply keeps its default look.
    QFile styleSheet(QDir::currentPath() + QStringLiteral("/Skin/") + VogGUI::GetSkinVersion() + QLatin1Char('/')
        + objectName() + QStringLiteral(".qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromLatin1(styleSheet.readAll()));
}

Brisvane::~Brisvane()
{
    // Both helpers call back into the window's members, so they go first, while all of those still
    // hold valid values.
    delete m_pVersionCheck;
    m_pVersionCheck = nullptr;
    delete m_pTokenRefresh;
    m_pTokenRefresh = nullptr;

    // The alarm dialog's size in the settings is the deployment's and is never written back: a
    // size the dialog took in this session (an alarm page's 10 px taller, a maximised one, a drag)
    // would otherwise be the size of every alarm after the next start.
    if (m_pCalvoroProcess)
        m_pCalvoroProcess->StopProcess();
    if (m_pInspectShopManager)
        m_pInspectShopManager->UnInitAudioTalk();
    if (m_pLogisticsTraceManager)
        m_pLogisticsTraceManager->ReleaseMediaLibrary();
    if (m_pVideoTraceManager)
        m_pVideoTraceManager->ReleaseMediaLibrary();
    // The casts bring three different view classes to their common base so that one loop can serve
    // them; a view never opened is null and is passed over.
    for (VideoManager *view : { static_cast<VideoManager *>(m_pRecordManager),
             static_cast<VideoManager *>(m_pRealVideoManager), static_cast<VideoManager *>(m_pFaceManager) }) {
        if (view)
            view->ReleaseMediaLibrary();
    }
    m_ptz.ReleaseMediaLibrary();
    if (m_pKessorManager)
        m_pKessorManager->ReleaseMediaLibrary();
    if (m_pRemoteDoorPreview)
        m_pRemoteDoorPreview->ClosePreview();
    if (m_pCarDetailDlg)
        m_pCarDetailDlg->ReleaseMediaLibrary();
    if (m_pDeviceConfigure)
        m_pDeviceConfigure->ReleaseMediaLibrary();
    // The page's video dialog (hidden or playing) is a child of the window: it goes before the
    // library, like the dialogs above release theirs, not with the window's children after it.
    qDeleteAll(findChildren<QVideoDlg *>(QString(), Qt::FindDirectChildrenOnly));
    // So does the alarm linkage dialog with its live and record views.
    delete m_pAlarmLinkDlg;
    // The alarm flow refers to this same pointer rather than to a copy, so clearing it also tells
    // the flow that the dialog is gone.
    m_pAlarmLinkDlg = nullptr;

    // A window closed before the library reported must not pull the library away from under
    // its still running set-up.
    if (m_pFluxarThread) {
        m_pFluxarThread->wait();
        delete m_pFluxarThread;
        m_pFluxarThread = nullptr;
    }
    // fish-eye heat maps: a request still waiting for its snapshot holds a player of the library.
    qDeleteAll(findChildren<QFishEyeSnapShot *>(QString(), Qt::FindDirectChildrenOnly));
    // Recording downloads run on the library's threads: they end before it goes.
    if (m_pDownloadCenter)
        m_pDownloadCenter->ReleaseMediaLibrary();
    if (m_pVideoWallPage)
        m_pVideoWallPage->ReleaseMediaLibrary();
    ReleaseFluxar();

    // The library's pages observe the logic library: they go before it is released.
    delete m_pVideoWallPage;
    m_pVideoWallPage = nullptr;
    delete m_pDecoderPage;
    m_pDecoderPage = nullptr;
    delete m_pCalvoroProcess;
    m_pCalvoroProcess = nullptr;

    // The component was initialised with the SDK entity, so it goes before the entity is stopped
    // and released.
    ReleaseOrlimb();
    if (m_pSdkEntity)
        m_pSdkEntity->Stop();
    ReleasePlatform();

    RemoveDirectory(QDir::currentPath() + QStringLiteral("/OrganizationBackup"));

    m_bridge.CloseTrilateral();
}

// The size and title are only starting values that the constructor replaces; the object name stays
// and picks the style sheet.
void Brisvane::SetupForm()
{
    setObjectName(QStringLiteral("BrisvaneClass"));
    resize(600, 400);
    setWindowTitle(tr("Brisvane"));
    m_form.centralWidget = new QWidget(this);
    m_form.centralWidget->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(m_form.centralWidget);
}

// An area given by the collaborators wins over the real screen. With neither, the result is an
// empty rectangle, whose width of 0 leads WindowSizeFor to the small size.
QRect Brisvane::PrimaryAvailableGeometry() const
{
    if (!m_collaborators.primaryScreenArea.isNull())
        return m_collaborators.primaryScreenArea;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Unlike PrimaryAvailableGeometry this counts the whole screen, including what a task bar takes.
// With an area given by the collaborators both report the same width.
int Brisvane::PrimaryScreenWidth() const
{
    if (!m_collaborators.primaryScreenArea.isNull())
        return m_collaborators.primaryScreenArea.width();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// The limit itself belongs to the large size: 1279 gives 900 x 600, 1280 gives 1280 x 800. The
// constructor passes 0 to get the small size as the minimum.
QSize Brisvane::WindowSizeFor(int availableWidth) { return availableWidth < 1280 ? QSize(900, 600) : QSize(1280, 800); }

// ---- media library ----

void Brisvane::StartFluxar()
{
    // The pointer doubles as the mark that a start was made, so a second call does not make a
    // second thread. That it is set does not mean that the library is ready.
    if (m_pFluxar)
        return;
    m_pFluxar = Fluxar::IFluxar::GetInstance();
    m_pFluxarThread = new FluxarThread(this);
    // The report is made while the library's thread runs, and its slot touches widgets; the queued
    // connection moves the call to the window's thread.
    connect(m_pFluxarThread, &FluxarThread::sgnInitFluxarFinshed, this, &Brisvane::OnInitFluxarFinshed,
        Qt::QueuedConnection);
    m_pFluxarThread->start(QThread::InheritPriority);
}

// The result is not looked at: the login page is loaded and the busy indicator shown whether or
// not the library came up.
void Brisvane::OnInitFluxarFinshed(bool ready)
{
    Q_UNUSED(ready);
    m_pFluxar = Fluxar::IFluxar::GetInstance();
    LoadLoginPage();
    m_bridge.OpenTrilateral();
    if (m_pFluxarThread) {
        // The thread ends right after its report; it goes once it has, without holding up the
        // window meanwhile.
        FluxarThread *thread = m_pFluxarThread;
        m_pFluxarThread = nullptr;
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        // The thread may have ended before the connection above was made, and then its finished
        // signal will not come again. If both ways fire, nothing is harmed, as Qt allows
        // deleteLater to be called more than once.
        if (thread->isFinished())
            thread->deleteLater();
    }
    ShowWaitLoading();
}

// Clearing the pointer makes a second call do nothing, and would let StartFluxar begin afresh.
void Brisvane::ReleaseFluxar()
{
    if (!m_pFluxar)
        return;
    m_pFluxar->UnitApi();
    Fluxar::IFluxar::ReleaseInstance();
    m_pFluxar = nullptr;
}

// ---- platform SDK, logic library and client-initialisation component ----

int Brisvane::InitPlatform()
{
    // Kept in a variable of its own because constData() points into it and must stay valid for the
    // call on the next line.
    const QByteArray configPath = (QDir::currentPath() + QStringLiteral("/VantelConfig")).toLocal8Bit();
    Vantel::VantelFactory::SetConfigPath(configPath.constData());

    // The entity is started before the logic library and the Orlimb component are initialised with
    // it. If none could be made, both are still called, with a null entity.
    m_pSdkEntity = Vantel::VantelFactory::CreateSDKEntity();
    if (m_pSdkEntity) {
        m_pSdkModule1 = m_pSdkEntity->GetModule(1);
        m_pSdkModule7 = m_pSdkEntity->GetModule(7);
        m_pSdkEntity->Start(0);
    }

    InitKeltoLogic();
    InitOrlimb();
    return 0;
}

// The steps build on each other: the device map is set before Init, the default names before
// InitModule, and the wall logic knows the organization logic before the organization file is
// loaded. The two pages come last, since they are handed the modules found here, null ones
// included.
int Brisvane::InitKeltoLogic()
{
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    // The devices the library logs in to answer from the same map as the media library's.
    logic->SetDeviceMap(LocalConfig::Instance()->GetDeviceMap().toLocal8Bit().constData());
    logic->Init(m_pSdkEntity, "default");

    // The modules are missing when the library could not start; the pages then run without them.
    m_pOrgLogic = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
    if (m_pOrgLogic) {
        // The left texts are fixed keys and must not be translated; the right ones are what the
        // user reads, in the language of the client.
        const QPair<const char *, QString> names[] = {
            { "DefaultGroup", tr("DefaultGroup") },
            { "DefaultRegion", tr("DefaultRegion") },
            { "Alarm in", tr("Alarm In") },
            { "Alarm out", tr("Alarm Out") },
            { "Door", tr("Door") },
        };
        for (const auto &name : names)
            m_pOrgLogic->SetDefaultName(name.first, name.second.toUtf8().constData());
        m_pOrgLogic->InitModule();
    }

    m_pWallLogic = static_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4));
    if (m_pWallLogic)
        m_pWallLogic->SetOrganizationLogic(m_pOrgLogic);

    if (m_pOrgLogic) {
        const QByteArray organizationFile
            = (QDir::currentPath() + QStringLiteral("/Organization/Organization.xml")).toLocal8Bit();
        m_pOrgLogic->LoadOrganization(organizationFile.constData());
    }

    m_pDecoderPage = new DecodeDevWidget(m_pCentralWidget);
    m_pDecoderPage->SetLogic(m_pOrgLogic, m_pBrowser);
    m_pDecoderPage->hide();
    // A window of its own, like the download centre's: the page view's window would cover it.
    m_pDecoderPage->winId();

    m_pVideoWallPage = new VideoWallWidget(m_pCentralWidget);
    // The constructor has already started the library by the time it gets here; the check only
    // matters if this runs without that, as the page is handed the pointer on the next line.
    if (!m_pFluxar)
        StartFluxar();
    m_pVideoWallPage->Init(m_pWallLogic, m_pOrgLogic, m_pFluxar);
    connect(m_pVideoWallPage, &VideoWallWidget::SignalPasswordNull, this, &Brisvane::onHandlePasswordNull);
    m_pVideoWallPage->hide();
    // A window of its own too: the page view's window would cover it, and the page's pop-ups are
    // cut out of its window.
    m_pVideoWallPage->winId();
    return 0;
}

// Returns 0 with both pointers set, or -1 with both null. A component that is missing or whose
// Init gives anything but 0 is dropped together with the instance it came from, so a null check on
// the component is enough for its users.
int Brisvane::InitOrlimb()
{
    if (!m_pOrlimbInstance)
        m_pOrlimbInstance = new Pkr::COrlimbInstance;
    m_pOrlimbComponent = m_pOrlimbInstance->GetOrlimbInstance();
    if (m_pOrlimbComponent && m_pOrlimbComponent->Init(m_pSdkEntity) == 0)
        return 0;
    m_pOrlimbComponent = nullptr;
    delete m_pOrlimbInstance;
    m_pOrlimbInstance = nullptr;
    return -1;
}

int Brisvane::ReleaseOrlimb()
{
    delete m_pOrlimbInstance;
    m_pOrlimbInstance = nullptr;
    m_pOrlimbComponent = nullptr;
    return 0;
}

// The singleton is shut down while it still exists and only then destroyed; the other order would
// have Instance() asked for an object already gone.
int Brisvane::ReleaseKeltoLogic()
{
    KeltoLogic::KeltoLogic::Instance()->UnInit();
    KeltoLogic::KeltoLogic::UnInstance();
    return 0;
}

// The logic library was initialised with the SDK entity and therefore goes first. The two module
// pointers came from the entity and are cleared along with it.
int Brisvane::ReleasePlatform()
{
    ReleaseKeltoLogic();
    if (m_pSdkEntity)
        Vantel::VantelFactory::ReleaseSDKEntity(m_pSdkEntity);
    m_pSdkEntity = nullptr;
    m_pSdkModule1 = nullptr;
    m_pSdkModule7 = nullptr;
    return 0;
}

// ---- first page and busy indicator ----

void Brisvane::LoadLoginPage() { OnOpenURL(QUrl(LocalConfig::Instance()->GetLoginUrl())); }

void Brisvane::OnOpenURL(const QUrl &url)
{
    if (!m_pBrowser)
        return;
    m_pBrowser->load(url);
    m_pBrowser->reload();
}

// The indicator is made on first use and used again afterwards. It is centred after Start(), with
// the size it has by then.
void Brisvane::ShowWaitLoading()
{
    if (!m_pWaitLoading)
        m_pWaitLoading = new WaitLoadWidget(this);
    m_pWaitLoading->Start();
    CenterWaitLoading(pos());
}

// Works in screen coordinates: for a 1280 x 800 window at (320, 120), an indicator of 100 x 100
// goes to 320 + 590 = 910 and 120 + 350 = 470.
void Brisvane::CenterWaitLoading(const QPoint &windowPos)
{
    if (!m_pWaitLoading)
        return;
    m_pWaitLoading->move(windowPos.x() + (width() - m_pWaitLoading->width()) / 2,
        windowPos.y() + (height() - m_pWaitLoading->height()) / 2);
}

// Reached both from the end of a load and from progress 100, so one load can call it twice. The
// first call clears the pending flag and the rest return early. A failed load stops the indicator
// too.
void Brisvane::OnBrowseLoadFinised(bool ok)
{
    Q_UNUSED(ok);
    if (!m_bLoadingPending)
        return;
    if (m_pWaitLoading)
        m_pWaitLoading->Stop();
    m_bLoadingPending = false;
}

void Brisvane::OnBrowseLoadProgressChanged(int progress)
{
    if (progress == 100)
        OnBrowseLoadFinised(true);
}

bool Brisvane::OnHandleCertificateError(const QWebEngineCertificateError &certificateError)
{
    Q_UNUSED(certificateError);
    return false;
}

// ---- close flow ----

void Brisvane::OnCloseWindow() { close(); }

// The time limit for the page's answer to "ExitApp": if PageCloseApp has not stopped the timer
// within 1.5 seconds, OnCloseApp ends the event loop, so a page that hangs cannot keep the client
// open.
void Brisvane::CreateCloseAppTimer()
{
    m_pCloseTimer = new QTimer(this);
    m_pCloseTimer->setInterval(1500);
    m_pCloseTimer->setSingleShot(true);
    connect(m_pCloseTimer, &QTimer::timeout, this, &Brisvane::OnCloseApp);
}

void Brisvane::SendExitApp()
{
    // An empty object still puts a "params" entry into the message, whereas a null pointer would
    // leave the entry out.
    const QJsonObject params;
    SendToPage(QStringLiteral("ExitApp"), true, &params);
}

void Brisvane::OnCloseApp() { m_collaborators.exitEventLoop(0); }

// The page's answer to "ExitApp". The timer is stopped so that it does not end the event loop as
// well, and the login mark is cleared before close(), which makes closeEvent accept at once
// instead of asking the user again.
void Brisvane::PageCloseApp(const QJsonObject &params)
{
    Q_UNUSED(params);
    if (m_pCloseTimer && m_pCloseTimer->isActive())
        m_pCloseTimer->stop();
    if (m_pAlarmLinkDlg && m_pAlarmLinkDlg->isVisible())
        m_pAlarmLinkDlg->close();
    m_bExitConfirmed = true;
    m_bLoggedIn = false;
    close();
}

// Skips only the question to the user. The settings are still saved and the page is still told, so
// a logged-in window does not close within this call but after the page's answer or the time
// limit.
void Brisvane::CloseOnSystemRequest()
{
    m_bSystemExit = true;
    close();
}

// While logged in, closing takes two passes. The first asks, saves the view splits, starts the
// timer, sends "ExitApp" and ignores the event; the second comes from PageCloseApp, finds the
// login mark cleared and closes in the branch below. Before login there is only that branch.
void Brisvane::closeEvent(QCloseEvent *event)
{
    if (!m_bLoggedIn) {
        QMainWindow::closeEvent(event);
        return;
    }

    // The question is the window's own: a logout while it is open leaves it (EndSessionDialogs).
    m_bAskingToExit = !m_bSystemExit;
    const int answer = m_bSystemExit ? int(VogGUI::VogMessageBox::Ok)
                                     : VogGUI::VogMessageBox::ShowInformation(this, tr("Notice"),
                                         tr("are you sure to exit application?"),
                                         VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel);
    m_bAskingToExit = false;
    // Nothing has been saved or sent up to here, so a refusal leaves the session just as it was.
    if (answer != VogGUI::VogMessageBox::Ok) {
        event->ignore();
        return;
    }

    UserSettings *settings = UserSettings::Instance();
    if (m_pInspectShopManager) {
        // The split is stored one higher than the view reports it, so 3 is written as 4. Whoever
        // reads the setting back has to take the 1 off again.
        VideoWndSplitConfig split = settings->GetVideoWndSplit();
        split.videoPatrol = m_pInspectShopManager->GetSplitIndex() + 1;
        settings->SetVideoWndSplit(split);
    }
    if (m_pRecordManager) {
        // Read again rather than reusing the copy above: that copy is out of scope, and writing an
        // older one would undo the videoPatrol value just saved.
        VideoWndSplitConfig split = settings->GetVideoWndSplit();
        split.videoMonitor = m_pRecordManager->GetSplitModule() + 1;
        settings->SetVideoWndSplit(split);
    }
    if (m_pHeartBeat)
        m_pHeartBeat->PostRequest(2);
    m_guide.CloseAboutGuide();
    if (!m_pCloseTimer)
        CreateCloseAppTimer();
    // Started before the page is told, so the limit already runs if the page never answers.
    // Closing again meanwhile starts the 1.5 seconds anew.
    m_pCloseTimer->start();

    if (!m_bExitConfirmed) {
        SendExitApp();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Empties the folder rather than removing it: files at every depth go, hidden and system ones
// included, while the folder and its subfolders stay. A missing or empty folder is left at once.
void Brisvane::RemoveDirectory(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return;
    // Symbolic links to folders are not followed: nothing outside the folder is touched.
    QDirIterator files(folder, QStringList { QStringLiteral("*") }, QDir::Files | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::remove(files.next());
}

// ---- event overrides ----

void Brisvane::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);

    // In a bitmap used as a mask white means cut away and black means kept, so the black rounded
    // rectangle leaves the window whole except for its corners, rounded by 4 px.
    QBitmap mask(size());
    mask.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the bitmap before
        // setMask reads it.
        QPainter painter(&mask);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(mask.rect(), 4.0, 4.0);
    }
    setMask(mask);

    // The children live in the central widget, inside the window's resize strip.
    const QSize inner = contentsRect().size();
    // The 60 px match the title bar's fixed height; the page and the download centre share what is
    // left. An inner area of 1270 x 790 gives them 1270 x 730, starting at y = 60. The checks
    // cover a resize that comes before the children are made.
    if (m_pTopToolbar)
        m_pTopToolbar->setGeometry(0, 0, inner.width(), 60);
    if (m_pBackWidget)
        m_pBackWidget->setGeometry(0, 60, inner.width(), inner.height() - 60);
    m_ptz.PlacePanels();
    if (m_pDownloadCenter)
        m_pDownloadCenter->setGeometry(0, 60, inner.width(), inner.height() - 60);

    QScreen *current = windowHandle() ? windowHandle()->screen() : nullptr;
    // Back on the primary screen: the size of the last resize on a screen comes back. Nothing
    // is restored before a size was recorded.
    if (current && current != m_pCurrentScreen && current == QGuiApplication::primaryScreen()
        && !m_rcNormal.isEmpty()) {
        // Recorded before resize(), which can bring this handler in again: the nested call then
        // finds the screen unchanged, skips this branch and records the new geometry itself. That
        // is also why this call returns without recording.
        m_pCurrentScreen = current;
        resize(m_rcNormal.width(), m_rcNormal.height());
        return;
    }
    m_rcNormal = geometry();
    m_pCurrentScreen = current;

    m_guide.PlaceAboutGuide();
}

void Brisvane::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The indicator is placed by screen position, so each move of the window has to place it
    // again; the new position is taken from the event.
    CenterWaitLoading(event->pos());
    if (m_pVideoWallPage)
        m_pVideoWallPage->UpdatePopupPosition();
    if (m_pRemoteDoorPreview && m_pRemoteDoorPreview->isActiveWindow())
        m_pRemoteDoorPreview->SetWindowActive(true);
    m_guide.PlaceAboutGuide();
}

void Brisvane::paintEvent(QPaintEvent *event)
{
    // Lets the style paint the window's own background and border, including what the loaded style
    // sheet sets, before the base class does its part.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QMainWindow::paintEvent(event);
}

void Brisvane::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QMainWindow::showEvent(event);
}

// Watches the browser and the title bar. The message dialog is made at the first event from
// either; making it can send events through here again, and IsCreating() keeps that from starting
// a second one. A press on either then hides the dialog if its title is hidden. The event is still
// passed on to the base class.
bool Brisvane::eventFilter(QObject *watched, QEvent *event)
{
    // The message list's own events go to its host.
    if (!m_pMessageWebDlg && !m_messages.IsCreating())
        CreateMessageWebDlg();
    if (event->type() == QEvent::MouseButtonPress && m_pMessageWebDlg && m_pMessageWebDlg->IsTitleHidden())
        OnHideWebdlg();
    return QMainWindow::eventFilter(watched, event);
}

// ---- notices to the main page ----

Fluxar::IFluxar *Brisvane::MediaLibrary()
{
    // Starts the library if need be, but does not wait for it: the pointer returned may belong to
    // a library that is still being set up.
    if (!m_pFluxar)
        StartFluxar();
    return m_pFluxar;
}

QString Brisvane::ChooseFile(const FileChoiceRequest &request) { return m_collaborators.chooseFile(request); }

// The envelope carries -1 as its id and uses the window's own counter. The "params" entry is added
// only if an object is given, and the object is copied in, so a caller's local one will do.
// Without a browser the message is dropped.
void Brisvane::SendToPage(const QString &method, bool async, const QJsonObject *params, bool result)
{
    QJsonObject envelope = BuildRpcEnvelope(method, async, result, -1, m_envelopeCounter);
    if (params)
        envelope.insert(QStringLiteral("params"), *params);
    if (m_pBrowser)
        m_pBrowser->response(RpcEnvelopeText(envelope));
}
