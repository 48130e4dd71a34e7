#pragma once

#include "CommonModule/UserSettingsTypes.h"
#include "DownCenter/DownloadInfo.h"

#include <QJsonObject>
#include <QObject>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;
class QWebDlg;
class QWidget;
class RecordManager;
class VideoManager;

namespace Fluxar {
class IFluxar;
}

// Remote shop inspection: a playback view (mode 14) over the inspection page, with the page's
// paging, appraisal, capture and local-recording calls. The inspection-specific calls arrive with
// the inspection work; the view's own calls (masks, closing) are served now.
class CVideoInspectShopManager : public QObject
{
    Q_OBJECT
public:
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
    void OnPtzBtnClick(int nCmd, int nStatus, int nStep);
    void OnDealWithPtz(bool bStart, int nCruiseCode);
    void OnSetWndInfo(const QString &user, const QString &password);
    void OnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode);

private:
    RecordManager *m_pRecordManager = nullptr;
    CBrowser *m_pBrowser = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QWebDlg *m_pMessageDlg = nullptr;
    int m_nPageOrder = 0;
};
