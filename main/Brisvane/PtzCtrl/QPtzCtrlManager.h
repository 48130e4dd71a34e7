#pragma once

#include <QMetaType>
#include <QString>
#include <QWidget>

class CPtzCtrlManager;
class QPtzControlEx2;
class QPtzWnd;
class VideoManager;
struct PTZ3DLocationParam;

namespace Fluxar {
class IFluxar;
}

// What a PTZ dock shows.
enum QPtzCtrl_ShowType_e
{
    QPtzCtrl_Hide = 0, // the whole dock hidden
    QPtzCtrl_Bar = 1, // bar only
    QPtzCtrl_Panel = 2, // bar and panel, more-functions area hidden
    QPtzCtrl_PanelMoreFunc = 3, // bar and panel with its more-functions area
};

Q_DECLARE_METATYPE(QPtzCtrl_ShowType_e)

// The PTZ corner of a video view, anchored by the main window at the bottom-left of its client
// area: it stacks the PTZ bar and the PTZ panel and relays between them, the bound view and the
// PTZ handlers. Nothing of it exists before InitUI, which the main window runs at the first login.
class QPtzCtrlManager : public QWidget
{
    Q_OBJECT
public:
    explicit QPtzCtrlManager(QWidget *parent = nullptr);
    ~QPtzCtrlManager() override;

    void SetModuleName(const QString &name) { m_strModuleName = name; }
    QString GetModuleName() const { return m_strModuleName; }
    // A null library leaves the stored one.
    void SetMediaLibrary(Fluxar::IFluxar *library);
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    bool IsInited() const { return m_bInited; }
    void InitUI();
    void ResetPanel();
    void SetUserToken(const QString &token, const QString &zylToken);
    void SetAccountType(int type);
    void SetVideoManager(VideoManager *view);
    VideoManager *GetVideoManager() const { return m_pVideoManager; }
    void SetShowType(QPtzCtrl_ShowType_e type);
    void SetCruising(bool cruising);
    void ClearDeviceLogins();
    void ReleaseMediaLibrary();
    bool IsLocalEnabled() const { return m_bLocalEnabled; }
    QPtzWnd *PtzBar() const { return m_pPtzWnd; }
    QPtzControlEx2 *PtzPanel() const { return m_pPtzControl; }
    CPtzCtrlManager *HandlerManager() const { return m_pPtzCtrlManager; }

signals:
    void sgnPtzBtnClick(int nCmd, int nStatus, int nStep);
    void sgnPtzBtnClickToNetSDK(int nCmd, int nStatus, int nStep);
    void sgnQPtzControlEx2BtnCliked();
    void sgnPtzControShowType(QPtzCtrl_ShowType_e type);
    void sgnMousePressed();
    void sgnSetVideoInfo(int nWnd, int nStatus, const QString &device, int channel, const QString &user,
        const QString &password, const QString &token, int nAccessSource);
    void sgnSeWindowCruiseState(bool bStart, int nCruiseCode);
    void sgnCloseCruise(const QString &strDeviceId, int nChannlID, int CruiseCode);
    void sgnSetWndInfo(const QString &strUserName, const QString &strPassword);
    void sgnVideoChange(const QString &strBrand);

public slots:
    void OnPtzControShow(bool show);
    void OnPtzControMoreFuncShow(bool more);
    void OnPtzBtnClick(int nCmd, int nStatus, int nStep);
    void OnSetPtzDisabled(bool disabled);
    void OnPtz3DTracked(const PTZ3DLocationParam &param);
    void OnLocalEnabled(bool enabled);
    void OnSetVideoInfo(int nWnd, int nStatus, const QString &strDeviceId, int nChannelID, const QString &strUser,
        const QString &strPassWord, const QString &strLocalToken, int nAccessSource);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ShowCruisingNotice();

    QPtzWnd *m_pPtzWnd = nullptr;
    QPtzControlEx2 *m_pPtzControl = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    VideoManager *m_pVideoManager = nullptr;
    int m_nAccountType = 0;
    bool m_bInited = false;
    QString m_strModuleName;
    CPtzCtrlManager *m_pPtzCtrlManager = nullptr;
    bool m_bLocalEnabled = false;
};
