#pragma once

#include "Browser/PageCall.h"
#include "Browser/PageModule.h"
#include "Browser/PageReply.h"
#include "CommonModule/UserSettingsTypes.h"
#include "Fluxar/FluxarObserver.h"
#include "PublicManager/QCustomWidget.h"
#include "VideoWnd/FluxarMetaTypes.h"
#include "VideoWnd/PaneOverlaySnapshot.h"
#include "VideoWnd/PlayWndInfo.h"
#include "VideoWnd/PlayWndTypes.h"
#include "VideoWnd/WndSplitStore.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>
// instant replay
#include <QDateTime>
#include <QPair>
#include <QVector>

#include <QVariant>

#include <cstdint>
#include <functional>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;
class PlayWnd;
class QCustomSplitDlg;
class QInstantReplayControl;
class QPlaybar;
class QShadowWidget;
class QTimer;
class QVideoColorAdjustCtrl;
class WindowMaskRegion;

namespace Fluxar {
class AudioTalk;
class IFluxar;
class PtzControlDll;
class VideoPlay;
}
namespace Pkr {
class QDisplayZoom;
}

// The base of every video view: a grid of up to 64 panes, one play record per pane, the page
// calls of its module, and the media library's observers. Subclasses (live page, playback views,
// alarm views) override its virtual operations.
//
// The view lays its panes out by the split layout in use, keeps the active pane, binds the media
// library's observers and re-emits the library's notifications on the GUI thread.
class VideoManager : public QCustomWidget,
                     public Fluxar::IVideoObserver,
                     public Fluxar::ITalkObserver,
                     public Fluxar::IMediaObserver
{
    Q_OBJECT
public:
    static constexpr int kMaxPanes = 64;

    VideoManager(QWidget *parent, CBrowser *page, int module);
    // The alarm video view's form: members only, no tool bar, no connections (marker unused).
    VideoManager(int marker, QWidget *parent, CBrowser *page, int module);
    ~VideoManager() override;

    // Virtual operations, in the order subclasses rely on.
    virtual QRectF GetVideoAreaRect(bool withToolBar);
    virtual void UpdateLayout(bool showBars);
    virtual void SetMediaLibrary(Fluxar::IFluxar *library, int reserved);
    virtual void SynchroPlay(int pane);
    virtual int CloseVideo(int pane, bool quiet, bool resetDefinition, bool reopening);
    virtual void OnDeviceDisconnected(QString deviceId, int channel);
    virtual void CloseAllVideo(QString text);
    virtual int CreatePlayWnds(int count, bool with3D);
    virtual int ReOpenVideo(int pane);
    // Digital zoom of a pane: -1 when the view has no pane with that index.
    virtual int OnZoomWheel(int wndID, int steps);
    virtual int OnZoomMove(int wndID, int left, int top, int right, int bottom);
    virtual int OnZoomRangeSelect(int wndID, int left, int top, int right, int bottom);
    virtual void SetActiveWnd(int pane, bool notify);
    virtual void PauseResume(int pane, bool keepPaused);

    // Media library binding.
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    void ReleaseMediaLibrary();
    void DestroyAllVideoPlay();
    // A player drawing into the window, observed by the view; none without a library.
    Fluxar::VideoPlay *CreateVideoPlay(std::uintptr_t window, int playMode);
    void DestroyVideoPlay(Fluxar::VideoPlay *player);
    // Hands the player the pane window to draw into while that pane is on screen, none while not.
    void DrawInto(Fluxar::VideoPlay *player, std::uintptr_t window);

    // Page calls of the view's module.
    virtual void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params);
    // Adds "OpenVideo", "CloseVideo" and "SetMask" of one page module: the view (made when
    // missing) takes them without the "module" member, then serves that menu module.
    static void RegisterVideoCalls(
        PageRouter &router, PageModule module, std::function<VideoManager *()> view, int menuModule);
    // Adds "CloseVideoByOthers" of that module: 'close' gets the device and channel (-1: every
    // channel) unless the call names another module (a call without "module" means every
    // module). It reaches only a view that exists; none is made for it.
    static void RegisterDisconnectCall(
        PageRouter &router, PageModule module, std::function<void(const QString &deviceId, int channel)> close);
    void SendToWeb(const QString &text);
    CBrowser *Browser() const { return m_reply.View(); }

    // Layouts and geometry.
    void LayoutPlayWnds(const QRectF &area, int pane);
    void SetWndGeometry(int x, int y, int w, int h);
    QRect WndGeometry() const { return m_wndRect; }
    int SetSplit(int paneCount, bool relayout);
    int SetCustomSplit(int type, bool relayout);
    int ApplySplit(int entry, bool relayout);
    int GetSplitEntry() const { return m_nSplitEntry; }
    int GetPaneCount() const { return m_nPaneCount; }
    int GetCreatedPaneCount() const { return m_nCreatedPanes; }
    const WndSplitInfo &GetCurrentLayout() const { return m_currentLayout; }
    // The grid cell of a pane of the current layout (0 outside it).
    int GetPaneCell(int pane) const { return pane >= 0 && pane < kMaxPanes ? m_paneCells[pane] : 0; }

    // The pane widget of an index, null when there is none.
    PlayWnd *GetPlayWnd(int pane) const { return m_playWnds.value(pane, nullptr); }
    void SetPaneFlags(int pane, int flags);
    void SetWndToolBarShown(int pane, bool shown);
    QPlaybar *GetPlaybar() const { return m_pPlaybar; }
    Pkr::QDisplayZoom *GetDisplayZoom() const { return m_pDisplayZoom; }
    QCustomSplitDlg *GetCustomSplitDlg() const { return m_pCustomSplitDlg; }
    QVideoColorAdjustCtrl *GetColorAdjustCtrl() const { return m_pColorAdjust; }
    QInstantReplayControl *GetInstantReplayBar(int pane) const
    {
        return pane >= 0 && pane < kMaxPanes ? m_pInstantReplayBars[pane] : nullptr;
    }

    // Active pane.
    void SelectFirstWnd();
    int GetActiveWnd() const { return m_nActiveWnd; }

    // Pane records.
    void ResetAllPlayWndInfo();
    PlayWndInfo GetCurrentPlayWndInfo() const;
    PlayWndInfo GetPlayWndInfo(int pane) const;
    void SetPlayWndInfo(int pane, const PlayWndInfo &info);
    int GetWndIDByPlayHandle(int handle) const;
    QString GetCurrentDeviceID() const;
    int GetCurrentChannlID() const;
    int GetCurrentAccessSource() const;
    QString GetCurrentChnAbility() const;
    // The state of the active pane's player (3 playing), 0 without one.
    int GetCurrentVideoState() const;
    // The state of a pane's pre-opened player (5 ready to swap in), 0 without one.
    int GetPreOpenVideoState(int pane) const;
    // The active pane's platform kind: 4 for a general device (brand "general" or none), its
    // "platForm" otherwise; 0 without a record.
    int GetCurrentPlatformKind() const;
    bool IsPtzChannel(int pane) const;

    // Small settings.
    int GetModuleType() const { return m_nModule; }
    void SetModuleType(int module) { m_nModule = module; }
    void SetMenuModule(int module) { m_nMenuModule = module; }
    int GetMenuModule() const { return m_nMenuModule; }
    void SetViewName(const QString &name);
    QString GetViewName() const { return m_strViewName; }
    void SetPlaybarVisible(bool visible) { m_bPlaybarVisible = visible; }
    bool IsPlaybarVisible() const { return m_bPlaybarVisible; }
    void SetGridMode(int mode) { m_nGridMode = mode; }
    int IsGridMode() const { return m_nGridMode; }
    void SetOsdLine1Visible(bool visible)
    {
        m_bOsdChannelName = visible;
        SyncOverlayLines();
    }
    bool IsOsdLine1Visible() const { return m_bOsdChannelName; }
    void SetOsdLine2Visible(bool visible)
    {
        m_bOsdDeviceName = visible;
        SyncOverlayLines();
    }
    bool IsOsdLine2Visible() const { return m_bOsdDeviceName; }
    void SetOsdStreamInfoVisible(bool visible)
    {
        m_bOsdFrameRate = visible;
        SyncOverlayLines();
    }
    bool IsOsdStreamInfoVisible() const { return m_bOsdFrameRate; }
    void SetIvsVisible(bool visible) { m_bIvsVisible = visible; }
    bool IsIvsVisible() const { return m_bIvsVisible; }
    void SetOsdOptions(const VideoShowConfig &config);
    void SetInstantReplayMode(bool on) { m_bInstantReplayMode = on; }
    bool IsInstantReplayMode() const { return m_bInstantReplayMode; }
    void SetAllWndPtzEnabled(bool enabled) { m_bAllWndPtzEnabled = enabled; }
    bool IsAllWndPtzEnabled() const { return m_bAllWndPtzEnabled; }
    // The door view's back bar on its pane (pane 0), shown or hidden.
    void ShowPaneOverlay(bool show);
    // The door view's portrait picture: the active pane fitted to 9:16, the door bar saying so.
    void SetAspect916();
    // Seconds an instant replay looks back (the deployment's setting).
    int GetInstantReplayTime() const;
    void SetPosMode() { m_nViewMode = 7; }
    // Door-station view: its own bar replaces the tool bar (the bar arrives with the preview work).
    // bar: the door-station bar that replaces the tool bar; its sgnButtonClicked(int) reaches
    // OnRemoteDoorToolBarClicked and it takes the pane state through sgnRemoteDoorAudioState and
    // sgnRemoteDoorStreamText.
    void SetRemoteDoorMode(QWidget *bar = nullptr);
    int GetViewMode() const { return m_nViewMode; }
    void SetMode(int mode);

    // The two login tokens of the view's own requests (platform token, consumer-cloud token).
    void SetTokens(const QString &token, const QString &zylToken);
    void SetTitleStrings(const QString &token, const QString &zylToken) { SetTokens(token, zylToken); }
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }

    // The OSD user name shared by all views (user name, login time text; the time is kept unread).
    static void SetOsdUserName(const QString &userName, const QString &timeText);
    static void SetSharedStrings(const QString &userName, const QString &timeText)
    {
        SetOsdUserName(userName, timeText);
    }
    static QString OsdUserName();

    void CloseActiveAudio();

    // ---- view events and tool bar ----
    // Tells the page, the tool bar and the PTZ panel which pane is selected.
    void NotifyWndSelected(int pane, bool notify);
    // After an open: the next pane whose player is idle (-1: from the active pane).
    void SelectNextPane(int pane, bool notify);
    // The repaint region of the active border around a pane (the whole view for pane < 0).
    QRegion BorderRegion(int pane);
    void ToggleFullScreen();
    void ShowAspectMenu();
    void SetToolButtonEnabled(const QString &objectName, bool enabled);
    void GrowSplitFor(int needed, int start);
    // The pane count of an entry of the view's own split table.
    int GetSplitCount(int entry);
    // The split table the view and its custom split dialog use, fixed at construction.
    int GetSplitTable() const { return m_nSplitTable; }
    QWidget *GetRemoteDoorBar() const { return m_pRemoteDoorBar; }
    // The border colour of the active pane for an edition name.
    static QColor BorderColour(const QString &program);
    // ---- live streams: opening, closing, the page's channel lists and stream status ----
    // Opens the live stream into a pane (-1: the active pane): 0 started, -1 refused or failed.
    int OpenVideo(int pane, const QString &token, const QString &deviceId, int channel, int definitionMode,
        const QString &coverPicture);
    int SwitchStreamType(int pane, int unused);
    // Only a 32-bit process can run out of address space for more players.
    bool IsMemoryExhausted();
    void ApplyPlayOptions(Fluxar::VideoPlay *player);
    int FindWndForParam(const Param &param) const;
    static QString GetVideoErrorText(const QString &errorText, int errorNo);
    void appendVideoErrMsg(const Param &param);
    int openStoreVideoChannelList(const QJsonObject &params);
    int OpenVideoByClickDevice(QJsonObject channel, bool last);
    // Sound, talk and local recording of a pane; closing a pane stops them in this order.
    int Talk(int pane, bool stopOnly);
    int Record(int pane, bool forceStop, bool quiet);
    int OpenAudio(int pane, bool forceClose, bool notify);
    // The "VideoStatusChanged" notice of a pane's record with that status.
    void SendVideoStatus(int pane, int status);
    // Answers of the library to the view's own queries (GUI thread, queued).
    void OnGetDeviceInfo(const MediaParam &param);
    void OnModifyFrameReverseStatus(const MediaParam &param);
    void OnFrameReverseStatus(const MediaParam &param);
    void OnTalkStatusNotify(const TalkParam &param);
    // ---- snapshots, local recording into a given file, picture flip ----
    // Snapshot of the pane (-1: active) into the dated snapshot folder; -1 when nothing plays.
    int SnapPictrue(int pane);
    // Snapshot into the given file: -1 without a record or a playing player, else the library's answer.
    int SnapPictrue(const QString &path, int pane);
    void StartLocalRecord(const QString &path, int pane);
    void ToggleFrameReverse();
    // The working-set size in MiB used by the memory check (platform::ProcessWorkingSetBytes);
    // tests replace it.
    void SetWorkingSetQuery(std::function<long()> query) { m_workingSetMiB = std::move(query); }
    void Set64BitOs(bool is64Bit) { m_b64BitOs = is64Bit; }

    // ---- video tour: a pane's next channel opened in the background, then swapped in ----
    // A player without a window, observed by the view; none without a library.
    Fluxar::VideoPlay *CreatePreOpenPlay();
    // 0 started; -1 without a record, out of memory or refused by the library.
    int PreOpenVideo(int pane, const PreOpenSlot_t &slot);
    // Shows the pane's pre-opened stream in place of its own: -1 unless the pane has a pre-opened
    // player that has reached its first picture (state 5).
    int SwapPreOpenVideo(int pane);
    int CancelPreOpenVideo(int pane);
    // The pane's loading overlay on (flag non-zero) or off, without picture; the text is not shown.
    void MarkPaneLoading(int pane, int flag, const QString &text);

    // Media library callbacks (library threads): copy and re-emit queued on the GUI thread.
    void OnVideoObserverNotify(const Param &param) override;
    void OnTalkObserverNotify(const TalkParam &param) override;
    void OnMediaObserverNotify(const MediaParam &param) override;

    // ---- instant replay and fish-eye ----
    // Enters (the pane's record query goes out) or leaves a pane's instant replay; true only when
    // entering went ahead.
    bool SwitchInstantReplay(int pane, bool on);
    bool QueryInstantReplayRecord(int pane, const QDateTime &begin, const QDateTime &end);
    int StartInstantReplay(int pane, uint64_t begin, uint64_t end);
    void ShowInstantReplayControl(int pane, bool show);
    void SetInstantReplayTimes(int pane, uint64_t instant);
    void SetInstantReplayRecords(int pane, const QVector<QPair<int, int>> &records);
    void RestoreLiveVideo(int pane);
    void CloseInstantReplay(int pane);
    void ResetInstantReplayButton(int pane);
    bool IsInstantReplayShown(int pane) const { return pane >= 0 && pane < kMaxPanes && m_bInstantReplayShown[pane]; }
    // 1 applied, 0 refused by the library, -1 without record, pane widget or playing player.
    int SetFishEyeParams(int wndID, int mount, int mode);

signals:
    void sgnPtz3DTracked(const PTZ3DLocationParam &param);
    void sgnTalkStatusNotify(const TalkParam &param);
    void sgnVideoStatusNotify(const Param &param);
    void sgnVideoEncChangeNotify(const Param &param);
    void sgnSetMode(int mode);
    void sgnPlayWndSeclect(int pane);
    void sgnPlayWndMousePress(int pane);
    void sgnCloseManual(int pane);
    void sgnStartOpenVideo(int pane);
    void sgnSizeChange();
    void sgnFacePicInfo(const QJsonObject &params, const QString &method);
    void sgnHideWebDlg();
    void sgnSetCurWndFishModel(int mount, int mode);
    void sgnSetVideoInfo(int nWnd, int nStatus, const QString &device, int channel, const QString &user,
        const QString &password, const QString &token, int nAccessSource);
    void sgnCloseCruise(const QString &strDeviceId, int nChannlID, int CruiseCode);
    void sgnVideoChangeToPtzManager(const QString &strBrand);
    void sgnPtzControShow(bool isShow);
    void sgnCurrentDayQueryRecord(int nWndID);
    void sgnShowMaskWidget(bool show);
    void sgnOnMouseWheel(int nWndNum, int nDelta);
    void sgnOnMouseMove(int nWndNum, int nLeft, int nTop, int nRight, int nBottom);
    void sgnRangeSelect(int nWndNum, int nLeft, int nTop, int nRight, int nBottom);
    void sgnPosInfo(void *pUserData, QByteArray pPosInfo, int len);
    void sgnCloseRemoteDoorPreview();
    void sgnQueryInstantReplayInfo();
    void sgnHandInstantReplayRecordInfoState(const MediaParam &param);
    void sgnModifyFrameReverseStatus(const MediaParam &param);
    void sgnFrameReverseStatus(const MediaParam &param);
    void sgnGetDeviceInfo(const MediaParam &param);
    void sgnInstantReplayPlaybackSuccess(int pane);
    void sgnInstantReplayPlaybackStatusNotify(const Param &param);
    void sgnOpenVideoFailed(int nWndID);
    void sgnLocalRecordStatusNotify(int nWndID, int nStatus, int nModel, QString strFilePath);
    void sgnCloseVideo(int pane, bool reopening);
    void sgnCloseAllVideo();
    void sgnPrePageChannels();
    void sgnNextPageChannels();
    void sgnSetPtzDisabled(bool disabled);
    void sgnPreVideoPlayComplete(int nWnd);
    void sgnPreVideoPlayFailed(int nWnd);
    void sgnRemoteDoorAudioState(const PlayWndInfo &info);
    void sgnRemoteDoorStreamText(const QString &text);
    // 0 while the door pane opens or after it closed, 1 once it plays.
    void sgnRemoteDoorButtonsEnabled(int state);

public slots:
    // A point-of-sale text shown on a pane: nothing to do in the views.
    void onSoltPosCurrentWndID(int nWndNum, QString strPosInfo);
    void OnSlipChanged(int entry);
    void OnCustomSplitChanged(int nWndSplitNum);
    int GetSplitModule();
    void OnSetWndInfo(const QString &user, const QString &password);
    void OnPtzBtnClick(int nCmd, int nStatus, int nStep);
    void OnDealWithPtz(bool bStart, int nCruiseCode);
    void OnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode);
    void OnSetMode(int mode);
    void OnToolBarClicked(int id);
    void OnRemoteDoorToolBarClicked(int id);
    void OnPlayWndEnter(int nWndID);
    void OnPlayWndLeave(int nWndID);
    void OnCheckSnapShot(int pane);
    void OnMenuClicked(Video_MenuType_t type);
    // ---- instant replay ----
    void OnHandInstantReplayRecordInfoState(const MediaParam &param);
    void OnInstantReplayTimeout();
    void OnInstantReplayPlaybackSuccess(int pane);
    void OndInstantReplayPlaybackStatusNotify(const Param &param);
    void OnSeekInstantReplay(int pane, uint64_t time, uint64_t instant);
    void OnResumeInstantReplay(int pane);
    void OnPauseInstantReplay(int pane);
    void OnCloseInstantReplay(int pane);
    // Point-of-sale text overlay
    void OnCallBackPosInfo(void *pane, QByteArray text, int length);

public:
    // Point-of-sale text overlay: on the media library's thread. Copies the text up to its zero
    // byte or the given length, whichever comes first, and hands the copy to the GUI thread.
    static void OnPosInfoCallback(void *userData, void *user, const char *text, int length);

protected slots:
    virtual void OnChildActive(PlayWnd *wnd, SmartWnd_ActiveType type, QVariant userData);
    void OnUpdateSplitWnd();
    void OnSWMouseWheel(int nWndNum, int nDelta);
    void OnMoveMouse(int nWndNum, int nLeft, int nTop, int nRight, int nBottom);
    void OnSWRangeSelect(int nWndNum, int nLeft, int nTop, int nRight, int nBottom);
    virtual void OnVideoStatusNotify(const Param &param);
    // A stream's encoding changed: the views need nothing of it.
    void OnVideoEncChangeNotify(const Param &param);
    void onSetMask(QRect rt, QString strName, bool bShow, bool bShade, int iRound);
    void onSetMask(QRect rt, QString strName, bool bShow, bool bShade);

protected:
    // A still of a playing pane in the application's tmp folder, named
    // "<name>_<video|record>_wndID<pane>_<time>.jpg", for a cover; empty when the pane does not
    // play or the picture cannot be written.
    QString SnapPaneCover(int pane, const QString &name);
    // Moves of the window the view lies in: the panes' overlay windows follow.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Panes draw only while seen: a view behind a page or behind another view, and a pane left out
    // of the layout, keep their streams and make no pictures. Called on show, hide and layout.
    void SetOnScreen(bool onScreen);
    void FollowScreenWithDrawing();
    // The pane's window while it is on screen, else 0; and the hand-over of a window to a player.
    std::uintptr_t DrawTarget(const PlayWnd *wnd) const;
    void HandWindow(Fluxar::VideoPlay *player, std::uintptr_t window);

    // Takes a pane that a subclass made itself (the alarm views make theirs without instant
    // replay) under its index, with that play record; an index already taken keeps its pane.
    void AdoptPlayWnd(PlayWnd *pane, const PlayWndInfo &info);
    // The record of a pane, created with the defaults when missing.
    PlayWndInfo &PaneRecord(int pane) { return m_playWndInfos[pane]; }
    bool HasPaneRecord(int pane) const { return m_playWndInfos.contains(pane); }
    // The pane last announced to the page as selected; -1 before the first.
    int LastSelectedWnd() const { return m_nLastSelectedWnd; }

    Fluxar::IFluxar *m_pFluxar = nullptr;
    // The page the view answers, with the view's own reply counter.
    PageReply m_reply;
    QMap<int, PlayWndInfo> m_playWndInfos;

private:
    void InitMembers();
    bool PaneIdle(int pane) const;
    QRect PaneCellRect(int pane);
    void ApplyAspect(const QString &text);
    void FillSplitCounts();
    void PlaceInstantReplayBar(int pane, const QRect &paneRect);
    // ---- instant replay ----
    void ConnectInstantReplay();
    void BindInstantReplayBar(PlayWnd *pane, QInstantReplayControl *bar);
    void UnbindLibraryObservers();
    // Stops and releases every player the records still hold, without a page notice.
    void DestroyHeldPlayers();
    // The pane's own talk ends whatever its player does: a dropped stream or a start not yet
    // answered still holds the library's one talk.
    void StopPaneTalk(int pane);
    // The panes' overlay windows to where their panes now are on the screen.
    void FollowPanes();

    QPlaybar *m_pPlaybar = nullptr;
    Fluxar::AudioTalk *m_pAudioTalk = nullptr;
    // The player handle given to the last StartTalk of this view, until that talk ends (-1).
    int m_nTalkHandle = -1;
    Fluxar::PtzControlDll *m_pPtzControl = nullptr;
    QMap<int, PlayWnd *> m_playWnds;
    bool m_bInstantReplayShown[kMaxPanes] = {};
    QInstantReplayControl *m_pInstantReplayBars[kMaxPanes] = {};
    QVideoColorAdjustCtrl *m_pColorAdjust = nullptr;
    Pkr::QDisplayZoom *m_pDisplayZoom = nullptr;
    QTimer *m_pInstantReplayTimer = nullptr;
    QCustomSplitDlg *m_pCustomSplitDlg = nullptr;
    WndSplitInfo m_currentLayout;
    int m_paneCells[kMaxPanes] = {};
    bool m_bMediaObserverBound = false;
    int m_fishSubCamConfig[4] = { 280, 280, 20, 100 };

    int m_nModule = 0;
    int m_nReserved = 0;
    int m_nCreatedPanes = 0;
    bool m_bInstantReplayMode = false;
    QRect m_wndRect;
    QRectF m_areaRect;
    int m_nPaneCount = 4;
    int m_nSplitEntry = 1;
    int m_nActiveWnd = 0;
    int m_nMenuModule = 0;
    int m_nGridMode = 1;
    bool m_bPlaybarVisible = true;
    bool m_bOsdChannelName = false;
    bool m_bOsdDeviceName = false;
    bool m_bOsdFrameRate = false;
    bool m_b64BitOs = false;
    int m_nMemoryLimitMiB = 1024;
    QString m_strViewName;
    QString m_strToken;
    QString m_strZylToken;
    int m_nViewMode = 0;
    bool m_bIvsVisible = true;
    bool m_bAllWndPtzEnabled = false;
    QMap<QString, int> m_aspectTable;

    // ---- view events and tool bar ----
    // 0 the live table, 1 the record table: chosen by the module at construction, so that a view
    // whose module number changes later keeps editing the table it lays its panes out by.
    int m_nSplitTable = 0;
    int m_nLastSelectedWnd = -1;
    QWidget *m_pRemoteDoorBar = nullptr;
    // ---- live streams ----
    void GrowLayoutFor(int count);
    QString SaveCoverPicture(int pane);
    void OnStreamPlaying(int pane, PlayWnd *wnd);
    void OnStreamFailed(int pane, PlayWnd *wnd, const Param &param);
    std::function<long()> m_workingSetMiB;
    // ---- snapshots, sound following the selection, picture flip ----
    bool IsTalkRunning() const;
    // The tool bar (with doorBarToo, in view mode 9 the door bar instead) shows the record.
    void ShowRecordOnBar(const PlayWndInfo &info, bool doorBarToo);
    void FollowSelectionWithSound(const PlayWndInfo &info);
    // Enables the flip button for a playing pane whose flip state is known, or asks for it.
    void OfferFrameReverse(int pane);
    void MarkRecordingStarted(int pane, const QString &file);
    // ---- overlay text of the players ----
    void SyncOverlayLines();
    void BindOverlay(int pane, Fluxar::VideoPlay *player);
    void RegisterOverlay(Fluxar::VideoPlay *player);
    PaneOverlaySnapshot m_overlay;
    bool m_bOnScreen = false;
    // The window each player was last handed (0: none), so that unchanged ones are left alone.
    QHash<Fluxar::VideoPlay *, std::uintptr_t> m_drawWindows;

public:
    // Registered on every player; run on the library's threads and read only the snapshot.
    static void OnDrawCallback(int handle, void *deviceContext, void *reserved, void *user);
    static void OnDrawTextCallback(
        int handle, Fluxar::WindowHandle window, Fluxar::PlayWndDrawFuncParam &line, void *user);
    // The overlay state the text callback reads (tests look at it).
    const PaneOverlaySnapshot &OverlaySnapshot() const { return m_overlay; }

    // ---- face pictures, colour adjustment and the views' notice counter ----
public:
    // The picture decryption of "DecodePic" (PictureDecryption::DecodePicture).
    static int DecodePicture(
        const unsigned char *data, int length, const char *deviceId, unsigned char *output, int &outputLength);
    // The one reply counter of all video views: their notices number on from each other's.
    static RpcEnvelopeCounter &NoticeCounter();
public slots:
    // From the colour dialog: applied to the active pane's player while it plays, and kept.
    void OnColorValueChange(int iBrightness, int iContrast, int iSaturation, int iHue);

private:
    // Answers the page's "DecodePic" with "PicDecoded".
    void DecodePic(const QJsonObject &params);
};
