#pragma once

#include "AlarmManage/AlarmMessageFlow.h"
#include "Browser/FileChooser.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "Browser/RpcEnvelope.h"
#include "Browser/SettingsPageCalls.h"
#include "Browser/TrilateralBridge.h"
#include "CommonExportManager/DownloadPicInfo.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "CommonModule/ClientVersionCheck.h"
#include "CommonModule/MachineIdentity.h"
#include "CommonModule/ZylTokenRefresh.h"
#include "DeviceConfigure/DeviceConfigRecords.h"
#include "PageModuleRegistry.h"
#include "PtzCtrl/PtzPanelDock.h"
#include "PublicManager/EditPicturePageCalls.h"
#include "PublicManager/MessageDialogHost.h"
#include "PublicManager/UserGuideFlow.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineCertificateError>

#include <functional>

class CAlarmSuspendDlg;
class CBrowser;
class CDeviceConfigure;
class ExportPageCalls;
class CHeartBeartService;
class CKessorManager;
class CPublicManager;
class CRemoteDoorPreviewWnd;
class CTopToolbar;
class CVideoInspectShopManager;
class CalvoroPrcoessManagerObj;
class DecodeDevWidget;
class FaceManager;
class FluxarThread;
class LogisticsInfoTracingManager;
class QAlarmLinkDlg;
class QCarDetailInfoDlg;
class QDownloadCenter;
class QFishWnd;
class QMaskWidget;
class QScreen;
class QTimer;
class QVBoxLayout;
class QWebDlg;
class RealVideoManager;
class RecordManager;
class VideoWallWidget;
class WaitLoadWidget;
struct BrisvaneTestAccess;

namespace Fluxar {
class IFluxar;
}
namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic
namespace Pkr {
class COrlimbInstance;
class IOrlimbComponent;
} // namespace Pkr
namespace Vantel {
class IVantelEntity;
class IVantelModule;
} // namespace Vantel

using BrisvaneNetworkTiming = NetworkTiming;

// What a test may put in place of the window's collaborators; the defaults are the program's own.
struct BrisvaneCollaborators
{
    // Asks a person for a folder or file.
    FileChooser chooseFile = ChooseWithDialog;
    // Ends the event loop when the page did not answer "ExitApp" in time.
    std::function<void(int code)> exitEventLoop = &QCoreApplication::exit;
    // The available area of the primary screen for the size rules; a null rectangle reads the
    // real screen.
    QRect primaryScreenArea;
    BrisvaneNetworkTiming timing;
    // Sees the name of each step of login and logout as it begins ("login 5 signing key"), on the
    // window's thread; none by default.
    std::function<void(const QString &step)> stepStarted;
    // Makes the speech control of the message ball's alarm voice; none: the system's own.
    AlarmMessageFlow::SpeechControlMaker makeSpeechControl;
    // The waits of a device configuration batch and the folder of its failure files.
    DeviceConfigTiming deviceConfiguration;
};

// The client's only main window and the hub of the program: it shows the platform's pages in one
// page view, owns every module object (created when first needed), starts and stops the outside
// libraries the client needs for its whole life, hands every page call to the router, and runs
// login, logout and the close-down conversation with the page. The module objects' own work lives
// in their folders; the window reaches them through the members below and they reach it through
// PageHost. The class is spread over several source files, one per concern.
class Brisvane : public QMainWindow, public PageHost
{
    Q_OBJECT

    friend struct BrisvaneTestAccess;

public:
    explicit Brisvane(QWidget *parent = nullptr, BrisvaneCollaborators collaborators = BrisvaneCollaborators());
    ~Brisvane() override;

    // ---- life cycle, modules, switching ----
    // (Brisvane.cpp, BrisvaneModules.cpp, BrisvaneSwitch.cpp, BrisvaneDispatch.cpp)

    // Media library: started once; the start thread reports when it is ready.
    void StartFluxar();
    void ReleaseFluxar();
    // The outside libraries of the whole run. All return 0, except InitOrlimb (0 or -1).
    int InitPlatform();
    int ReleasePlatform();
    int InitKeltoLogic();
    int ReleaseKeltoLogic();
    int InitOrlimb();
    int ReleaseOrlimb();
    void LoadLoginPage();
    void ShowWaitLoading();
    void CreateCloseAppTimer();
    void SendExitApp();
    // Deletes every file below the folder, sub-folders included; the folders themselves stay.
    static void RemoveDirectory(const QString &folder);

    // Window size for a primary screen of that available width: 900 x 600 below 1280, else 1280 x 800.
    static QSize WindowSizeFor(int availableWidth);

    // Module objects, created on first need and kept until the window goes.
    void CreateMessageWebDlg() { m_messages.CreateMessageWebDlg(); }
    void CreateInspectShopManager();
    void CreateRecordManager();
    void CreateLogisticsTraceManager();
    void CreateRealVideoManager();
    void CreateDeviceConfigure();
    void CreateExportPageCalls();
    void CreateKessorManager();
    void CreateRemoteDoorPreview();
    void CreateFaceManager();
    void CreateCarDetailDlg();
    void CreatePublicManager();
    void CreateVideoTraceManager();

    // Route switching and menus.
    void SwitchModule(const QString &route);
    int clickMenu(const QString &checkedPath, const QString &menuPath);

    // Page calls of the main page.
    void RPCCallHandler(CBrowser *view, QJsonObject &call);

    // ---- the window's own page calls (BrisvaneDispatch.cpp; the parameters object P of each) ----
    // The system asks the client to end (session end, a termination signal): the window goes
    // through its exit steps without asking the user first.
    void CloseOnSystemRequest();
    void PageCloseApp(const QJsonObject &params);
    void PageNotifySwitchMoudle(const QJsonObject &params);
    void PageSetWndRect(const QJsonObject &params);
    void PageCustomMessageToClient(const QJsonObject &params);
    void PageLoginUserInfo(const QJsonObject &params);

    // The folder and file choosers of these calls.
    using FileChoice = ::FileChoice;
    using FileChoiceRequest = ::FileChoiceRequest;

    // ---- what the module objects of the page calls use (PageHost) ----
    QWidget *HostWindow() override { return this; }
    CBrowser *PageView() override { return m_pBrowser; }
    Fluxar::IFluxar *MediaLibrary() override;
    QString PlatformToken() const override { return m_strToken; }
    QString CloudToken() const override { return m_strZylToken; }
    QString LoginTime() const override { return m_strLoginTime; }
    QString ChooseFile(const FileChoiceRequest &request) override;
    int PrimaryScreenWidth() const override;
    void ShowWindow() override { OnShowWindow(); }
    RpcEnvelopeCounter &EnvelopeCounter() override { return m_envelopeCounter; }
    // A notice to the main page in the reply envelope (id from the window's counter).
    void SendToPage(
        const QString &method, bool async, const QJsonObject *params = nullptr, bool result = true) override;

    // ---- login, logout, notices, identity, bridge (BrisvaneLogin.cpp, BrisvaneNotices.cpp) ----
    void OnLoginSuccess(const QJsonObject &params);
    void OnUserInfoModify(const QJsonObject &params);
    void SendStoreNameToWeb();
    static bool GetMacAddress(QString &address, bool withColons)
    {
        return MachineIdentity::GetMacAddress(address, withColons);
    }
    static QString GetOsVersionName() { return MachineIdentity::GetOsVersionName(); }
    static bool IsOs64Bit() { return MachineIdentity::IsOs64Bit(); }

    // ---- version check and token refresh (ClientVersionCheck, ZylTokenRefresh) ----
    void queryClient(const QString &url) { m_pVersionCheck->queryClient(url); }
    // The next login's GetZylToken starts the refresh again after StopZylTokenRefresh.
    void GetZylToken() { m_pTokenRefresh->GetZylToken(); }
    void StopZylTokenRefresh() { m_pTokenRefresh->StopZylTokenRefresh(); }
    static int CompareVersions(const QString &first, const QString &second)
    {
        return ClientVersionCheck::CompareVersions(first, second);
    }
    static QString UpdaterProgramPath() { return ClientVersionCheck::UpdaterProgramPath(); }
    using NetworkTiming = ::NetworkTiming;

signals:
    void sgnSwitchMoudle(QString route);
    void sgnAddPicDownloadTask(const DownloadPicInfo &info);

public slots:
    void OnOpenURL(const QUrl &url);
    bool OnHandleCertificateError(const QWebEngineCertificateError &certificateError);
    void OnFullScreenCentralWnd(bool fullScreen);
    void OnMoveWindow(const QPoint &offset);
    void OnHelp();
    void OnRPCcall(CBrowser *view, const QString &text);
    void OnMenuClicked(const QString &checkedPath, const QString &menuPath);
    void OnnMenuBtnClosed(QString strMenuID);

protected slots:
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void OnCloseWindow();
    void OnZylTokenTimeOut() { m_pTokenRefresh->OnZylTokenTimeOut(); }
    void OnRecordConverToCircle();
    void OnCircleConverToRecord();
    void OnShowMessageDlgContent(const QPoint &position) { m_messages.OnShowMessageDlgContent(position); }
    void OnHideWebdlg() { m_messages.OnHideWebdlg(); }
    void OnCloseApp();
    void DealWithLoginOut();
    void OnShowWindow();
    void OnCloseCurrentVideoSound();
    void OnCloseVideoShop();
    void OnMenuNumUpdate();
    void OnInitFluxarFinshed(bool ready);
    void OnBrowseLoadFinised(bool ok);
    void OnBrowseLoadProgressChanged(int progress);
    void OnShowMaskWidget(bool show);
    void OnCloseRemoteDoorPreview();
    void OnCircleConfigDataUpdate(QSharedPointer<CircleDisplayConfig_t> config);
    // The overlay options the page stored, on every open view.
    void ApplyVideoShow(const VideoShowConfig &show);
    void onHandlePasswordNull();
    void onCustomMessageBoxResult(bool cancelled, QString type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ---- life cycle, modules, switching: helpers ----
    void SetupForm();
    QRect PrimaryAvailableGeometry() const;
    void CenterWaitLoading(const QPoint &windowPos);
    // Fills the page-call router: the module objects' calls, then the window's own.
    void RegisterPageCalls();

    // ---- members of the life cycle ----
    Vantel::IVantelEntity *m_pSdkEntity = nullptr;
    Vantel::IVantelModule *m_pSdkModule1 = nullptr;
    Vantel::IVantelModule *m_pSdkModule7 = nullptr;
    Pkr::IOrlimbComponent *m_pOrlimbComponent = nullptr;
    Pkr::COrlimbInstance *m_pOrlimbInstance = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    DecodeDevWidget *m_pDecoderPage = nullptr;
    VideoWallWidget *m_pVideoWallPage = nullptr;
    // The window's form: its central widget only.
    struct Form
    {
        QWidget *centralWidget = nullptr;
    };
    Form m_form;
    QWidget *m_pCentralWidget = nullptr;
    QWebDlg *m_pMessageWebDlg = nullptr;
    RecordManager *m_pRecordManager = nullptr;
    RealVideoManager *m_pRealVideoManager = nullptr;
    CKessorManager *m_pKessorManager = nullptr;
    FaceManager *m_pFaceManager = nullptr;
    QDownloadCenter *m_pDownloadCenter = nullptr;
    QVBoxLayout *m_pMainLayout = nullptr;
    CBrowser *m_pBrowser = nullptr;
    QWidget *m_pBackWidget = nullptr;
    CTopToolbar *m_pTopToolbar = nullptr;
    QPtzCtrlManager *m_pVideoShopPtz = nullptr;
    QPtzCtrlManager *m_pRecordBackPtz = nullptr;
    QFishWnd *m_pFishWnd = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    CAlarmSuspendDlg *m_pAlarmBall = nullptr; // process-wide, not owned
    QAlarmLinkDlg *m_pAlarmLinkDlg = nullptr;
    QTimer *m_pCloseTimer = nullptr;
    CDeviceConfigure *m_pDeviceConfigure = nullptr;
    FluxarThread *m_pFluxarThread = nullptr; // null once it reported
    WaitLoadWidget *m_pWaitLoading = nullptr;
    QMaskWidget *m_pMaskWidget = nullptr;
    CRemoteDoorPreviewWnd *m_pRemoteDoorPreview = nullptr;
    bool m_bFullScreen = false;
    bool m_bLoggedIn = false;
    bool m_bExitConfirmed = false;
    bool m_bSystemExit = false; // the system asks the client to end: no question
    bool m_bLoadingPending = true;
    ClientVersionCheck *m_pVersionCheck = nullptr;
    ZylTokenRefresh *m_pTokenRefresh = nullptr;
    QString m_strZylToken;
    QString m_strToken;
    QString m_strCurrentMenuPath;
    QString m_strUserType = QStringLiteral("0");
    QString m_strManualUrl;
    CalvoroPrcoessManagerObj *m_pCalvoroProcess = nullptr;
    QCarDetailInfoDlg *m_pCarDetailDlg = nullptr;
    bool m_bTokenReady = false;
    bool m_bHasTourConfigMenu = false;
    bool m_bWaterMark = false;
    QString m_strProductName;
    int m_nAccountType = -1;
    CPublicManager *m_pPublicManager = nullptr;
    CVideoInspectShopManager *m_pInspectShopManager = nullptr;
    LogisticsInfoTracingManager *m_pLogisticsTraceManager = nullptr;
    LogisticsInfoTracingManager *m_pVideoTraceManager = nullptr;
    CHeartBeartService *m_pHeartBeat = nullptr;
    QScreen *m_pCurrentScreen = nullptr;
    QRect m_rcNormal;
    QString m_strPendingMenuPath;
    QJsonArray m_menuArray;

    // The module objects that take page calls, each made on the first call that needs it.
    PageModuleRegistry m_modules {
        { m_pInspectShopManager, [this] { CreateInspectShopManager(); } },
        { m_pRecordManager, [this] { CreateRecordManager(); } },
        { m_pRealVideoManager, [this] { CreateRealVideoManager(); } },
        { m_pFaceManager, [this] { CreateFaceManager(); } },
        { m_pKessorManager, [this] { CreateKessorManager(); } },
        { m_pLogisticsTraceManager, [this] { CreateLogisticsTraceManager(); } },
        { m_pVideoTraceManager, [this] { CreateVideoTraceManager(); } },
        { m_pRemoteDoorPreview, [this] { CreateRemoteDoorPreview(); } },
        { m_pVideoWallPage, [] {} },
        { m_pDecoderPage, [] {} },
        { m_pCarDetailDlg, [this] { CreateCarDetailDlg(); } },
        { m_pPublicManager, [this] { CreatePublicManager(); } },
        this,
    };
    // Module objects whose calls use the window itself (PageHost).
    ModuleSlot<ExportPageCalls> m_exportCalls { m_pExportCalls, [this] { CreateExportPageCalls(); } };
    ModuleSlot<CDeviceConfigure> m_deviceConfigure { m_pDeviceConfigure, [this] { CreateDeviceConfigure(); } };
    // Pushed messages, the message ball, the alarm linkage dialog and the message centre.
    // The collaborators are set up after this member; the ball asks for its speech control later.
    AlarmMessageFlow m_alarms { *this, m_pAlarmLinkDlg, m_pAlarmBall,
        [this] { return m_collaborators.makeSpeechControl ? m_collaborators.makeSpeechControl() : nullptr; } };
    EditPicturePageCalls m_editPicture { *this };
    // The message list under the title bar.
    MessageDialogHost m_messages { *this, m_pMessageWebDlg };
    SettingsPageCalls m_settings { *this };
    // Announcements and the first-run guide.
    UserGuideFlow m_guide { *this, [this] { return m_strCurrentMenuPath; } };
    // The PTZ and fish-eye panels in the bottom left corner.
    PtzPanelDock m_ptz { *this, m_pVideoShopPtz, m_pRecordBackPtz, m_pFishWnd };
    // Page method (and module number) to handler.
    PageRouter m_router;

    // Ids of every notice and reply this window builds.
    RpcEnvelopeCounter m_envelopeCounter;

    // ---- members of the page calls ----
    ExportPageCalls *m_pExportCalls = nullptr;
    int m_nBaseProductType = 0;
    QString m_strLoginTime;
    BrisvaneCollaborators m_collaborators;

    // ---- members of login, notices, identity and the bridge ----
    // The local web-socket bridge.
    TrilateralBridge m_bridge { *this, BridgeWindow() };
    TrilateralBridge::Window BridgeWindow();
    void NoteStep(const char *step);
    // Ends the session's questions and dialogs (SessionDialogs::End), keeping the window's own
    // question whether to exit.
    void EndSessionDialogs();
    bool m_bAskingToExit = false;
};
