#pragma once

#include "Browser/PageReply.h"
#include "CommonModule/UploadResult.h"
#include "CommonModule/UserSettingsTypes.h"
#include "DownCenter/DownloadInfo.h"
#include "VideoInspectShop/UploadFileInfo.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <optional>

class CAliOSSUploader;
class CBrowser;
class PageRouter;
class QTimer;
template <class T> class ModuleSlot;
class QWebDlg;
class QWidget;
class RecordManager;
class VideoManager;

namespace Fluxar {
class IFluxar;
}

// Remote shop inspection: a playback view (module 14) over the inspection page (module 0). The
// page opens a shop's channels, pages through them, keeps its appraisal of a shop in step with
// what plays, captures pictures and records short clips that are uploaded to the platform's
// object storage. Everything runs on the GUI thread; every message to the page is indented JSON.
class CVideoInspectShopManager : public QObject
{
    Q_OBJECT
public:
    // How long a recording the page does not stop runs.
    static constexpr int kAutoStopMs = 15000;
    // Panes of each split index of the view's slider.
    static constexpr int kSplitPaneCounts[12] = { 1, 4, 6, 8, 9, 13, 16, 20, 25, 36, 49, 64 };

    CVideoInspectShopManager(QWidget *parent, CBrowser *page);
    ~CVideoInspectShopManager() override;

    void SetMediaLibrary(Fluxar::IFluxar *library, QWebDlg *messageDlg);
    void UnInitAudioTalk();
    void CloseAllVideo();
    void CloseAllVideoAndHide();
    void ShowVideoWnd();
    void HideVideoWnd();
    bool IsVideoWndHidden() const;
    void SetVideoWndGeometry(int x, int y, int w, int h);
    void ApplyVideoShowConfig(const VideoShowConfig &config);
    void SetIvsDraw(bool on);
    void SetIvsVisible(bool on) { SetIvsDraw(on); }
    int SetWndSplit(int type, bool relayout);
    void SetLoginInfo(const QString &token, const QString &zylToken);
    void SetToolBarFlag(bool on);
    void CloseCurrentSound();
    VideoManager *GetVideoManager() const;
    RecordManager *GetRecordManager() const { return m_pRecordManager; }
    int GetSplitIndex() const;
    virtual void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params);
    // The video calls of module 0 (and of calls with no usable module) and the inspection calls;
    // the local-record calls reach only a manager that exists already.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CVideoInspectShopManager> &slot);
    virtual void CloseVideoByOthers(const QString &deviceId, int channel);
    bool HasMask() const;
    void ClearMask();
    // The recording record (tests read it).
    const UploadFileInfo_t &GetUploadFileInfo() const { return m_uploadFileInfo; }
    CAliOSSUploader *GetUploader() const { return m_pUploader; }

signals:
    void sgnHideWebDlg();
    void sgnShowMaskWidget(bool show);
    void sgnSetVideoInfo(int nWnd, int nStatus, const QString &device, int channel, const QString &user,
        const QString &password, const QString &token, int nAccessSource);
    void sgnCloseCruise(const QString &strDeviceId, int nChannlID, int CruiseCode);
    void sgnVideoChangeToPtzManager(const QString &strBrand);
    void sgnPtzControShow(bool isShow);
    void sgnSetCurWndFishModel(int mount, int mode);
    void sgnSetPtzDisabled(bool disabled);
    void sgnSizeChange();
    void sgnAddDownloadTask(const DownloadInfo &info);
    void sgnCustomMessageBoxResult(bool confirmed, QString type);

public slots:
    void onPlayWndMousePress(int wndID);
    void onOpenVideoFailed(int wndID);
    void onCloseVideo(int wndID, bool flag);
    void onCloseAllVideo();
    void onPrePageChannels();
    void onNextPageChannels();
    void OnPtzBtnClick(int nCmd, int nStatus, int nStep);
    void OnDealWithPtz(bool bStart, int nCruiseCode);
    void OnSetWndInfo(const QString &user, const QString &password);
    void OnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode);
    void onAliOSSUploaderResult(UploadResult_t result);
    void onUploaderTimeout();
    void onAutoStopLocalRecord();
    void onLocalRecordStatusNotify(int wndID, int status, int module, QString path);

private:
    // ---- opening, selection, paging and appraisal ----
    void ChackAppraisalStatusAndOpenVideo(QJsonObject params);
    void HandlePlayWndSelectedReply(const QJsonObject &params);
    void RequestNextPageChannels(int order);
    void HandleReplyAppraisalShopInfo(const QJsonObject &params);
    void SendClearAppraisalShopInfoMessageByVideoFailed(int wndID);
    struct PaneShop
    {
        QString name;
        QString code;
    };
    // The page's appraisal of a shop that stopped playing in a pane ends unless another pane
    // still plays that shop.
    void CheckShopStillShown(int wndID, const PaneShop &shop);
    void HandleCustomMessageToClient(const QJsonObject &params);
    // The question before another shop's appraisal is dropped; true when the user confirms, nothing
    // when the session ended (or had ended) meanwhile.
    std::optional<bool> ConfirmAppraisalSwitch();
    // Closes every pane, forgets their records and resets the time bar; with selectFirst the
    // first pane becomes the active one.
    void ResetPanes(bool selectFirst);
    void SetPageButtonsEnabled(bool enabled);

    // ---- capture, local recording and upload ----
    void SnapPictrue();
    void handleStartLocalRecordMessage(const QJsonObject &params);
    void handleStopLocalRecordMessage(const QJsonObject &params);
    void handleUploadLocalFileMessage(const QJsonObject &params);
    void handleCancelUploadLocalFileMessage(const QJsonObject &params);
    // A JPEG of the pane (-1: the active one) as Base64 text, by way of a picture file of the
    // temporary folder that is deleted again; empty when the pane gives no picture.
    QString CapturePane(int wndID);
    // Starts the upload of the record's file; false (and nothing read or sent) when the file is
    // not one this client made in the temporary folder.
    bool StartUpload();
    void SendUploadRefused(const QString &id);

    // Indented JSON of the usual notice, sent through the page view (nothing without one).
    void SendToPage(const QString &method, const QJsonObject &params);

    RecordManager *m_pRecordManager = nullptr;
    CBrowser *m_pBrowser = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QWebDlg *m_pMessageDlg = nullptr;
    int m_nPageOrder = 0;
    UploadFileInfo_t m_uploadFileInfo;
    QTimer *m_pAutoStopTimer = nullptr;
    CAliOSSUploader *m_pUploader = nullptr;
    PageReply m_reply;
    // The shop each pane shows or opens, as last seen here: the view renames a pane's record to
    // the new channel before it closes the old stream.
    QHash<int, PaneShop> m_paneShops;
    // Panes whose next close makes way for a new stream.
    QSet<int> m_openingPanes;
};
