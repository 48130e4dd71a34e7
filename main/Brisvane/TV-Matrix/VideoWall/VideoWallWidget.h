#pragma once

#include "Fluxar/FluxarObserver.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"
#include "PublicManager/QCustomWidget.h"
#include "TV-Matrix/TourWallInfo.h"
#include "TV-Matrix/VideoWall/VideoWallBindRequest.h"
#include "TV-Matrix/VideoWall/VideoWallMetaTypes.h"
#include "TV-Matrix/VideoWall/VideoWallWidgetForm.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <string>
#include <vector>

class OrganizationLoadWatch;
class PageHost;
class PageRouter;
class QTimer;
class QtMatrxiConfigMainDlg;
class SchemeSaveDlg;
class VideoWallManager;
class WaitingWidget;
class WindowTourWallManage;
struct CircleDisplayConfig_t;
template <class T> class ModuleSlot;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

namespace Fluxar {
class IFluxar;
}

// The video-wall page: the walls of every decoder as thumbnails, the selected wall with its
// screens and windows, schemes, the PC tour and the layout and window tool bar, over the TV-wall
// logic module. Channels dropped in the web page are bound to the selected window; when the
// session has no password (or credential) yet, the page asks the web page for one and resumes
// the kept request when it arrives.
//
// The page observes the wall module only. Its answers arrive on the library's thread:
// ResponseEvent reads them and emits the page's own signals, which reach the slots queued on the
// GUI thread. Device ids are 64-bit throughout.
class VideoWallWidget : public QCustomWidget, public KeltoLogic::IKeltoLogicObserver, public Fluxar::IMediaObserver
{
    Q_OBJECT
public:
    explicit VideoWallWidget(QWidget *parent = nullptr);
    ~VideoWallWidget() override;

    void Init(
        KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization, Fluxar::IFluxar *library);
    void BindVideoToWall(const VideoWallBindRequest &request);
    // The request kept while the page waits for a password.
    const VideoWallBindRequest &PendingBinding() const { return m_pendingBinding; }
    // "SetMask" and "PasswordInputFinished" of the wall page (module 5); no reply.
    virtual void HandleWebRequest(const QString &method, int id, bool async, const QJsonObject &params);
    // The video calls of module 5 and "PasswordInputFinished", for a page that exists.
    // With a host, also "BindVideotoVideoWall", which needs the session's cloud token.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<VideoWallWidget> &slot, PageHost *host = nullptr);
    void SetCircleLoginInfo(const QString &userName, const QString &password);
    void SetCircleDisplayEnabled(bool enabled);
    bool IsCircleDisplayEnabled() const { return m_bCircleDisplayEnabled; }
    // The tour configuration changed: taken up 600 ms after the last change. The page keeps the
    // newest configuration, whose publisher may drop its own.
    void ScheduleCircleConfigUpdate(QSharedPointer<CircleDisplayConfig_t> config = {});
    void StopPCCircleDisplay(CircleDisplayConfig_t *config);
    bool IsPCCircleRunning() const { return m_bPCCircleRunning; }
    void UpdatePopupPosition();
    void ClearMask();

    KeltoLogic::IVideoWallLogic *WallLogic() const { return m_pWallLogic; }
    // The wall manager, made by Init (null before).
    VideoWallManager *WallManager() const { return m_pWallManager; }
    KeltoLogic::IOrganizationLogic *OrganizationLogic() const { return m_pOrganizationLogic; }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    // Leaves the media library before its owner releases it.
    void ReleaseMediaLibrary();
    // The wall configuration entry, made by Init (null before).
    QtMatrxiConfigMainDlg *WallConfigDialog() const { return m_pVideoWallConfigDlg; }
    WindowTourWallManage *TourManager() const { return m_pTourManager; }
    SchemeSaveDlg *SchemeDialog() const { return m_pSchemeSaveDlg; }
    QString CircleUserName() const { return m_strCircleUser; }
    QString CirclePassword() const { return m_strCirclePassword; }
    QTimer *CircleConfigTimer() const { return m_pCircleConfigTimer; }
    QSharedPointer<CircleDisplayConfig_t> CircleConfig() const { return m_circleConfig; }
    const VideoWallWidgetForm &Form() const { return ui; }
    std::int64_t CurrentDevice() const { return m_iCurDeviceId; }
    int CurrentWall() const { return m_iCurWallId; }
    const QStringList &SchemeNames() const { return m_listSchemeNames; }
    QString CurrentSchemeName() const { return m_strCurSchemeName; }
    WaitingWidget *Waiting() const { return m_pWaitingWidget; }

    // The platform address as the decoder takes it: every "http://", then every "https://",
    // removed (case-sensitive).
    static QString StripPlatformHost(QString url);
    // A bound window's text: the channel, its number and its stream.
    static QString WindowSourceText(const QString &channelName, int channel, int streamType);
    // The source the decoder fetches the request's channel with; in credential mode the
    // credential stands for both the user name and the password.
    static KeltoLogic::VideoWallSource_t BuildWallSource(
        const VideoWallBindRequest &request, const QString &host, bool credentialMode, const QString &credential);

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;
    void OnMediaObserverNotify(const MediaParam &param) override;

    static constexpr int kCircleConfigDelayMs = 600;
    // The longest channel name or device id (UTF-8 bytes) a bind request may carry.
    static constexpr std::size_t kMaxBindTextBytes = 256;
    // The wall name leaves this much of its button free.
    static constexpr int kWallNameMargin = 35;

signals:
    void SignalPasswordNull();
    void SignalSendTVWallInfo(int iResult, int64_t iDevID, int iLayoutID, bool bEnable);
    void SignalDeleteVideoWall(int iResult, int64_t iDevID, int iLayoutID);
    void SignalModifyVideoWall(int iResult, int64_t iDevID, KeltoLogic::VideoWallSingleWall_t stuWall,
        bool bDeleteSchemes, bool bDeleteSuccess);
    void SignalEnableVideoWall(int iResult, int64_t iDevID, int iLayoutID, bool bEnable);
    void SignalGetSplitCaps(int iResult, int64_t iDevID, QString strCompositeID, std::vector<int> vecSplitCaps);
    void SignalGetSchemeNames(int iResult, int64_t iDevID, int iLayoutID, std::vector<std::string> vecNames);
    void SignalGetCurrentSchemeName(int iResult, int64_t iDevID, int iLayoutID, QString strName);
    void SignalLoadPlan(int iResult, int64_t iDevID, int iLayoutID, QString strName);
    void SignalSaveScheme(int iResult, int64_t iDevID, int iLayoutID, QString strName);

public slots:
    // The wall thumbnails' add button: the wall wizard for a new wall, modal over the page.
    void OnAddVideoWallConfigBtnClicked();
    void OnQueryVideoUrlState(const VideoWallBindRequest &request);
    void OnQueryDevNimbrelCredentialResponse(int iResult, int64_t iDevID, bool bDefinition);
    void OnShowThumbnailBtnClicked();
    void OnStartPCCircleWall();
    void OnUpdateCircleList(QVector<TourWallInfo_t> vecTourList);
    void OnCircleTaskChanged(int index);
    // The thumbnails of every wall of an online device.
    void OnShowAllTVWall();
    void OnScreenShow(int64_t iDevID, int iLayoutID, QString strName);
    void OnReloadVideoWallBtnClicked();
    void OnSchemeChanged(int index);
    void OnSaveScheme();
    void OnSaveScheme(const QString &name);

    // Wall answers.
    void OnDealWithAddtvThumbnail(int iResult, int64_t iDevID, int iLayoutID, bool bEnable);
    void OnDeleteVideoWall(int iResult, int64_t iDevID, int iLayoutID);
    void OnModifyVideoWall(int iResult, int64_t iDevID, KeltoLogic::VideoWallSingleWall_t stuWall, bool bDeleteSchemes,
        bool bDeleteSuccess);
    void OnDealWithEnableVidewWall(int iResult, int64_t iDevID, int iLayoutID, bool bEnable);
    void OnDealWithGetSchemeNames(int iResult, int64_t iDevID, int iLayoutID, std::vector<std::string> vecNames);
    void OnDealWithGetCurrentSchemeName(int iResult, int64_t iDevID, int iLayoutID, QString strName);
    void OnDealWithLoadPlan(int iResult, int64_t iDevID, int iLayoutID, QString strName);
    void OnDealWithSaveScheme(int iResult, int64_t iDevID, int iLayoutID, QString strName);

    // The wall manager's signals.
    void OnDealWithUpdateVideoWall(int64_t iDevID);
    void OnDealWithDeleteDevice(int iResult, int64_t iDevID);
    void OnDealWithDeviceOffline(int64_t iDevID);
    void OnDealWithUpdateWallStatus(
        int iResult, int64_t iDevID, std::vector<KeltoLogic::VideoWallLayoutStatus_t> vecStatus);
    void OnDealWithGetCurScene(
        int iResult, int64_t iDevID, int iLayoutID, std::vector<KeltoLogic::VideoWallScene_t> vecScene);
    void OnDealWithUpdateWindowCycleStaus(int64_t iDevID, QString strCompositeID, int iWindowID);
    void OnDealWithSetWindowMode(int iResult, int64_t iDevID, QString strCompositeID, int iWindowID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void OnCircleConfigTimeout();
    // Signals of the view and the manager that the page takes no action on.
    void OnIgnoredWallSignal();
    // The organisation answered its load with success: walls of devices it does not know go.
    void OnOrganizationLoaded();
    // Once the organisation has loaded, the walls of devices it does not know leave the module
    // and the wall and plan files.
    void PurgeUnknownDeviceWalls();

private:
    // What a password answer resumes.
    enum class PendingAction
    {
        None,
        Bind,
        StartTour
    };

    // Whether the session holds what the decoder needs to fetch a channel: the credential in
    // credential mode, the password otherwise.
    bool CredentialCheckPasses() const;
    // Running off, button unchecked, tooltip back to "Start".
    void ResetCircleButton();
    void Toast(const QString &text) const;
    void MakeConnections();
    // Puts the floating wall list over the wall view's top-left, the view's width wide.
    void PlaceFloatingList();
    // Selects the first enabled wall when none is; otherwise, with the argument, reselects the
    // shown wall after its device's reload.
    void RefreshSelection(bool onlyWhenReloadPending);
    void SelectWall(std::int64_t device, int wallId, const QString &name);
    void SetWallNameText(const QString &name);
    bool IsShownWall(std::int64_t device, int wallId) const;
    void RemoveDeviceThumbnails(std::int64_t device, bool removeWalls);
    int DeviceType(std::int64_t device) const;
    // A kind-7 decoder that lays windows out in split modes only.
    bool IsSplitOnlyDecoder(std::int64_t device) const;

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrganizationLogic = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    VideoWallManager *m_pWallManager = nullptr;
    QtMatrxiConfigMainDlg *m_pVideoWallConfigDlg = nullptr; // no parent: the page deletes it
    OrganizationLoadWatch *m_pOrganizationWatch = nullptr;
    QTimer *m_pCircleConfigTimer = nullptr;
    bool m_bCircleDisplayEnabled = false;
    bool m_bPCCircleRunning = false;
    QString m_strCircleUser;
    QString m_strCirclePassword;
    VideoWallBindRequest m_pendingBinding;

    VideoWallWidgetForm ui;
    WindowTourWallManage *m_pTourManager = nullptr;
    WaitingWidget *m_pWaitingWidget = nullptr;
    SchemeSaveDlg *m_pSchemeSaveDlg = nullptr; // made on first use
    // The shown wall; the device is -1 while none is shown.
    std::int64_t m_iCurDeviceId = -1;
    int m_iCurWallId = -1;
    // Screen id text -> split numbers the screen takes, from the split-capability answers.
    QMap<QString, QList<int>> m_mapSplitCaps;
    // The first entry is always the empty text: the wall's current scene.
    QStringList m_listSchemeNames { QString() };
    QString m_strCurSchemeName;
    PendingAction m_ePendingAction = PendingAction::None;
    // A reload of the walls of this device reselects its wall when the status arrives.
    bool m_bReloadPending = false;
    std::int64_t m_iReloadDevice = -1;
    // Which screen a split goes to: the view's selected one, or the one remembered.
    bool m_bUseViewScreen = true;
    bool m_bSplitRequested = false;
    QString m_strRememberedScreenId;
    bool m_bStreamChangePending = false;
    // The tour configuration the tour manager holds, and the newest one waiting for the timer;
    // their publisher may drop its own references.
    QSharedPointer<CircleDisplayConfig_t> m_circleConfig;
    QSharedPointer<CircleDisplayConfig_t> m_pendingCircleConfig;
    // The organisation has answered its load with success (or lists devices): only then does an
    // unknown device mean a deleted one.
    bool m_bOrganizationLoaded = false;

    // Layouts and the window tool bar
public:
    // How long a window's stream change waits for the decoder's answer.
    static constexpr int kStreamWaitSeconds = 15;
    // The wait of the next stream changes, in seconds (kStreamWaitSeconds unless set).
    void SetStreamWaitSeconds(int seconds) { m_iStreamWaitSeconds = seconds; }

public slots:
    // The layout group's ids 1 to 4: 1x1, 2x2, 3x3 and 4x4.
    void OnLayoutBtnClicked(int iLayout);
    void OnLayout6BtnClicked();
    void OnLayout8BtnClicked();
    void OnLayoutMxNBtnClicked();
    void OnLayoutDeleteWndClicked();
    void OnClearVideoWallClicked();
    void OnScreenSwitchBtnClicked();
    void OnMultiSelectBtnCheckChanged(bool bMulti);
    void OnShowWindowNumBtnClicked(bool bShow);
    void OnSupportMoveBtnClicked();
    void OnDealWithSetSplitMode(int iResult, int64_t iDevID, QString strCompositeID, int iSplitMode);
    void OnDealWithGetSplitCaps(int iResult, int64_t iDevID, QString strCompositeID, std::vector<int> vecSplitCaps);
    void OnScreenSelectedChanged(int iScreen);
    void OnWindowSelectedChanged(int iScreen);
    void OnCurWndStreamChanged(int iScreen, int iWindow, int iStreamType);
    void ShowBindDevSourceInfo(
        int iResult, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallSource_t stuSource);
    void ShowTourSourceInfo(
        int iResult, int64_t iDevID, int iWindowID, QString strCompositeID, KeltoLogic::VideoWallSource_t stuSource);
    void OnWndSourceTableView(
        int64_t iDevID, int iWindowID, QString strCompositeID, std::vector<KeltoLogic::VideoWallSource_t> vecSources);

private:
    // The tool bar's and the live wall's connections to the slots above; once, from Init.
    void ConnectLayoutSignals();
    // Splits the selected screen (or, on a split decoder, the screen a split goes to) into rows x
    // columns windows.
    void SplitScreen(int rows, int columns);
    // Ends the wait of a stream change, once its answer has come.
    void EndStreamWait();
    // The view's screen and window of an answer's screen id and window id; false when not shown.
    bool FindShownWindow(const QString &screenId, int windowId, int &screen, int &window) const;

    int m_iStreamWaitSeconds = kStreamWaitSeconds;
};
