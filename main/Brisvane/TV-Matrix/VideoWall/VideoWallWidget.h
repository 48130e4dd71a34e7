#pragma once

#include "Fluxar/FluxarObserver.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"
#include "PublicManager/QCustomWidget.h"
#include "TV-Matrix/VideoWall/VideoWallBindRequest.h"
#include "TV-Matrix/VideoWall/VideoWallWidgetForm.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

#include <cstdint>
#include <vector>

class PageHost;
class PageRouter;
class QShadowWidget;
template <class T> class ModuleSlot;
class QTimer;
class QtMatrxiConfigMainDlg;
class VideoWallManager;
class WaitingWidget;
class SchemeSaveDlg;
class WindowTourWallManage;
class WindowMaskRegion;
struct CircleDisplayConfig_t;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

namespace Fluxar {
class IFluxar;
}

// The video-wall page: walls, screens, windows and sources over the TV-wall logic module, with
// schemes and tours. The wall views and the tour manager arrive with the wall work; the page keeps
// its modules and its wall manager (which loads the wall file at start), the tour login and
// credential, and answers mask requests.
class VideoWallWidget : public QCustomWidget, public KeltoLogic::IKeltoLogicObserver, public Fluxar::IMediaObserver
{
    Q_OBJECT
public:
    explicit VideoWallWidget(QWidget *parent = nullptr);
    ~VideoWallWidget() override;

    void Init(
        KeltoLogic::IVideoWallLogic *wall, KeltoLogic::IOrganizationLogic *organization, Fluxar::IFluxar *library);
    void BindVideoToWall(const VideoWallBindRequest &request);
    // The binding request last taken; it waits for the wall windows.
    const VideoWallBindRequest &PendingBinding() const { return m_pendingBinding; }
    // "SetMask" and "PasswordInputFinished" of the wall page (module 5); no reply.
    virtual void HandleWebRequest(const QString &method, int id, bool async, const QJsonObject &params);
    // The video calls of module 5 and "PasswordInputFinished", for a page that exists.
    // With a host, also "BindVideotoVideoWall", which needs the session's cloud token.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<VideoWallWidget> &slot, PageHost *host = nullptr);
    void SetCircleLoginInfo(const QString &userName, const QString &password);
    void SetCircleDisplayEnabled(bool enabled);
    bool IsCircleDisplayEnabled() const { return m_bCircleDisplayEnabled; }
    // The tour configuration changed: taken up 600 ms after the last change.
    void ScheduleCircleConfigUpdate();
    void StopPCCircleDisplay(CircleDisplayConfig_t *config);
    bool IsPCCircleRunning() const { return m_bPCCircleRunning; }
    void UpdatePopupPosition();
    void ClearMask();

    KeltoLogic::IVideoWallLogic *WallLogic() const { return m_pWallLogic; }
    // The wall manager, made by Init (null before).
    VideoWallManager *WallManager() const { return m_pWallManager; }
    KeltoLogic::IOrganizationLogic *OrganizationLogic() const { return m_pOrganizationLogic; }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    // The wall configuration entry, made by Init (null before).
    QtMatrxiConfigMainDlg *WallConfigDialog() const { return m_pVideoWallConfigDlg; }
    QString CircleUserName() const { return m_strCircleUser; }
    QString CirclePassword() const { return m_strCirclePassword; }
    QTimer *CircleConfigTimer() const { return m_pCircleConfigTimer; }
    const VideoWallWidgetForm &Form() const { return ui; }
    std::int64_t CurrentDevice() const { return m_iCurDeviceId; }
    int CurrentWall() const { return m_iCurWallId; }
    const QStringList &SchemeNames() const { return m_listSchemeNames; }
    QString CurrentSchemeName() const { return m_strCurSchemeName; }
    WaitingWidget *Waiting() const { return m_pWaitingWidget; }

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;
    void OnMediaObserverNotify(const MediaParam &param) override;

    static constexpr int kCircleConfigDelayMs = 600;

signals:
    void SignalPasswordNull();

public slots:
    // The wall thumbnails' add button: the wall wizard for a new wall, modal over the page.
    void OnAddVideoWallConfigBtnClicked();

private slots:
    void OnCircleConfigTimeout();

private:
    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrganizationLogic = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    VideoWallManager *m_pWallManager = nullptr;
    QtMatrxiConfigMainDlg *m_pVideoWallConfigDlg = nullptr; // no parent: the page deletes it
    QTimer *m_pCircleConfigTimer = nullptr;
    bool m_bCircleDisplayEnabled = false;
    bool m_bPCCircleRunning = false;
    QString m_strCircleUser;
    QString m_strCirclePassword;
    VideoWallBindRequest m_pendingBinding;

    // What a password answer resumes.
    enum class PendingAction
    {
        None,
        Bind,
        StartTour
    };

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
    // The newest tour configuration; its publisher may drop its own reference.
    QSharedPointer<CircleDisplayConfig_t> m_circleConfig;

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
    // The shown device is a kind-7 decoder that works in split modes only.
    bool IsSplitDecoder() const;
    // Ends the wait of a stream change, once its answer has come.
    void EndStreamWait();
    // The view's screen and window of an answer's screen id and window id; false when not shown.
    bool FindShownWindow(const QString &screenId, int windowId, int &screen, int &window) const;

    int m_iStreamWaitSeconds = kStreamWaitSeconds;
};
