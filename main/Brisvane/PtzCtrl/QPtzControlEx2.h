#pragma once

#include "Browser/RpcEnvelope.h"
#include "PtzCtrl/IPrepointPanel.h"
#include "PtzCtrl/NewPtzCtrl/CP2pPtzMessages.h"
#include "PtzCtrl/NewPtzCtrl/CPtzP2pLogin.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"
#include "vbl/DMessageQueue.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CruiseWidget;
class DevInfoDlg;
struct PlayWndInfo;
class PrepointWidget;
class QCheckBox;
class QCruiseSetWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class SearchBox;
class VideoManager;

namespace Fluxar {
class DeviceControl;
class IFluxar;

// What a queued panel command runs with: the device, channel and account, the flags and the
// library as they stood on the GUI thread when the command was posted.
struct PtzPanelSnapshot
{
    P2pTarget target;
    int videoStatus = -1;
    bool cruising = false;
    DeviceControl *deviceControl = nullptr;
};

// Focus, iris and straight moves (codes 0..9).
struct CPTZControlMsg : public vbl::DMessage
{
    CPTZControlMsg()
        : vbl::DMessage(0)
    {
    }
    int nCommand = 0;
    bool bStop = false;
    int nParam = 0;
    PtzPanelSnapshot snapshot;
};

// Extended commands the panel queues (10, 13, and the diagonal moves 32..35).
struct CPtzExtControlMsg : public vbl::DMessage
{
    CPtzExtControlMsg()
        : vbl::DMessage(1)
    {
    }
    QString strDeviceId;
    unsigned int dwCommand = 0;
    int iChannelId = 0;
    long lParam1 = 0;
    long lParam2 = 0;
    long lParam3 = 0;
    unsigned int dwParam = 0;
    bool bStop = false;
    PtzPanelSnapshot snapshot;
};
} // namespace Fluxar

// The PTZ panel under a dock's bar: zoom, focus and iris buttons for the camera of the bound view's
// active pane, the "More" area with the preset and cruise tabs and the search box. It is the one
// listener of every PTZ handler; reports from handler threads reach the user through queued
// signals. Focus, iris and the pad's moves for the panel go to the device on the panel's own
// worker, each after the panel's device login check.
class QPtzControlEx2 : public QWidget, public vbl::DMessageQueue, public IPtzControlListener, public IPrepointPanel
{
    Q_OBJECT
public:
    QPtzControlEx2(QWidget *parent, const QString &token);
    ~QPtzControlEx2() override;

    void SetMediaLibrary(Fluxar::IFluxar *library, Fluxar::DeviceControl *deviceControl, VideoManager *view);
    void SetUserToken(const QString &token, const QString &zylToken);
    void SetAccountType(int type);
    void ResetPanel();
    void SetShow(bool more);
    void SetHiddenFlag(bool hidden) { m_bHidden = hidden; }
    void SetCruising(bool cruising) { m_bCruising = cruising; }
    bool IsCruising() const override { return m_bCruising; }
    void OnSetVideoInfo(int nStatus, const QString &strDeviceId, int nChannelId, const QString &strUser,
        const QString &strPassword, const QString &strToken, int nAccessSource);

    // 1 logged in; 0 nothing to log in to (no library, no playing pane, or refused); 2 not now.
    int CheckPtzLogin(bool force, bool quiet);
    void ShowEmptyHint(bool presets) override;
    bool IsCruiseNameUsed(const QString &name, const QString &number) const;

    QString DeviceId() const { return m_strDeviceId; }
    int ChannelId() const { return m_nChannelId; }
    int VideoStatus() const { return m_nVideoStatus; }
    int AccountType() const { return m_nAccountType; }
    bool IsPressed() const { return m_bPressed; }
    DevInfoDlg *AccountDialog() const { return m_pDevInfoDlg; }
    SearchBox *Search() const { return m_pSearchBox; }

    // While set, cruise-row actions are refused: a cruise switch waits for its reply (QuitWait)
    // or 1000 ms, without a nested event loop.
    bool IsWaitingReply() const { return m_bWaiting; }
    QList<Prepoint_Info_t> Prepoints() const { return m_prepoints; }
    QList<Cruiset_Info_t> Cruises() const { return m_cruises; }
    QList<PrepointWidget *> PrepointRows() const { return m_prepointRows; }
    QList<CruiseWidget *> CruiseRows() const { return m_cruiseRows; }
    // A copy of the listed preset with that id; number "-1" when none.
    Prepoint_Info_t FindPrepointById(int id) const;

    void UpdatePrepointList(const QString &strDeviceId, int nChannelId);
    void UpdateCruiseList(const QString &strDeviceId, int nChannelId);

    // IPtzControlListener
    void ShowInformation(QString title, QString text, int buttons) override;
    void ShowDevInfoDlg() override;
    void getHttpPrepointInfoResult(QString reply, int operation) override;
    void getHttpCruiseInfoResult(QString reply) override;
    void RemovePrepoint(QString pointCode) override;
    void AddCruisePointFailed() override;
    void RemoveCruise(QString number) override;
    void ResetOtherCruises(int number) override;
    void OnCruiseStateResult(bool success, Cruiset_Info_t &cruise) override;
    void AddPrepointFailed() override;
    void RevertPrepoint(Prepoint_Info_t &preset) override;
    void UpdatePrepoint(Prepoint_Info_t &preset) override;
    void GetPrepointId(Prepoint_Info_t &preset) override;
    bool FindCruise(Cruiset_Info_t &cruise, int number) override;
    void WaitReply() override;
    void QuitWait() override;

signals:
    void sgnPtzCtrShowMore(bool more);
    void sgnPTZControl(Quor_PTZ_ControlType type, bool bStop, int nParam);
    void sgnSeWindowCruiseState(bool bStart, int nCruiseCode);
    void sgnSetWndInfo(const QString &strUserName, const QString &strPassword);
    void sgnShowInformation(QString strTitle, QString strMsg, int enumButtons);
    void sgnShowDevInfoDlg();
    void sgnPrepointControl(Prepoint_Info_t &info, int type);
    void sgnCruiseControl(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int type);
    void sgnAddCruisePointFailed();
    void sgnPtzVisualControl(bool bStop, Quor_PTZ_ControlType type);
    void sgnDeviceInfoChanged(QString strDevice, int nChannelId, QString userName, QString passwd);

protected slots:
    void OnExtendsMoreFunc(int state);
    void OnPTZControl(Quor_PTZ_ControlType type, bool bStop, int nParam);
    int OnPtzExtControl(QString strDevID, uint dwCommand, int iChannelID, long lparam1, long lparam2, long lparam3,
        uint dwParam = 0, bool bStop = false);
    void OnSearchPreointAndCruise(QString strName);
    void OnShowRegExpPrepointList(const QString &text);
    void OnShowRegExpCruiseList(const QString &text);
    void OnShowInformation(QString strTitle, QString strMsg, int enumButtons);
    void OnShowDevInfoDlg();

public slots:
    void OnPrepointEdit(Prepoint_Info_t &info, int type);
    void OnCruiseEdit(Cruiset_Info_t &info, int type);
    void OnCruiseSqlIDchanged(Cruiset_Info_t &info);
    void OnAddCmd();
    void OnImmediatelyAdd() { OnAddCmd(); }
    void OnReplyFinished() { QuitWait(); }
    void OnCloseCruise(const QString &strDeviceId, int nChannelId, int nCruiseCode);
    void OnDirectionCtrl(int nCmd, int nStatus, int nStep);
    void OnSetDeviceInfo(QString &strDevUserName, QString &strDevPassword);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void OnMessage(vbl::DMessage *message) override;

private:
    void BuildForm();
    void ApplyAccountView();
    QString PresetHint() const;
    QString CruiseHint() const;
    void SetHint(const QString &hint);
    void SwitchPage(int page);
    void ClearPrepointList();
    void ClearCruiseList();
    bool ActivePane(PlayWndInfo *info) const;
    bool RequestList(const QString &strDeviceId, int nChannelId, bool presets);
    PrepointWidget *MakePrepointRow(const Prepoint_Info_t &preset);
    CruiseWidget *MakeCruiseRow(const Cruiset_Info_t &cruise);
    void AddPrepointRow(const Prepoint_Info_t &preset);
    void AddCruiseRow(const Cruiset_Info_t &cruise);
    void RemovePrepointByCode(const QString &code);
    void RemoveCruiseByNumber(const QString &number);
    void RemoveAllPrepointRows();
    void RemoveAllCruiseRows();
    void DropNewPrepointRow(bool whileOpen);
    void ApplyPrepointReply(const QString &reply, int operation);
    // False when the panel refuses the request itself.
    bool SendPrepointEdit(Prepoint_Info_t &info, int type);
    void AddPrepoint();
    void AddCruise();
    // The command's target as it stands now, with the channel of the view's active pane.
    Fluxar::PtzPanelSnapshot Snapshot() const;
    void Post(vbl::DMessage *message);
    int CheckLogin(const Fluxar::PtzPanelSnapshot &snapshot, bool force, bool quiet);
    void sendPTZControl(const Fluxar::CPTZControlMsg &msg);
    int sendPtzExtControl(const Fluxar::CPtzExtControlMsg &msg);
    bool PressCommand(QObject *watched, bool press);

    QPushButton *m_pBtnFocusUp = nullptr;
    QPushButton *m_pBtnFocusDown = nullptr;
    QPushButton *m_pBtnScale1 = nullptr;
    QPushButton *m_pBtnScale2 = nullptr;
    QPushButton *m_pBtnApertureUp = nullptr;
    QPushButton *m_pBtnApertureDown = nullptr;
    QWidget *m_pWidget2 = nullptr;
    QLabel *m_pLabMore = nullptr;
    QCheckBox *m_pChkShow = nullptr;
    QWidget *m_pWidget3 = nullptr;
    QRadioButton *m_pBtnPrepoint = nullptr;
    QRadioButton *m_pBtnCruise = nullptr;
    QWidget *m_pWidget5 = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
    QVBoxLayout *m_pPrepointList = nullptr;
    QVBoxLayout *m_pCruiseList = nullptr;
    QLabel *m_pLabel = nullptr;
    QPushButton *m_pBtnAdd1 = nullptr;

    SearchBox *m_pSearchBox = nullptr;
    QList<Prepoint_Info_t> m_prepoints;
    QList<PrepointWidget *> m_prepointRows;
    QList<Cruiset_Info_t> m_cruises;
    QList<CruiseWidget *> m_cruiseRows;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    Fluxar::DeviceControl *m_pDeviceControl = nullptr;
    VideoManager *m_pVideoManager = nullptr;
    QTimer m_waitTimer;
    QPointer<PrepointWidget> m_pNewPrepointRow;
    // Its dialog has confirmed the add and the request left the panel.
    bool m_bNewPrepointAsked = false;
    QPointer<CruiseWidget> m_pCurrentCruiseRow;
    QString m_strPendingCode;
    DevInfoDlg *m_pDevInfoDlg = nullptr;
    QString m_strToken;
    QString m_strZylToken;
    QString m_strDeviceId;
    QString m_strDevUser;
    QString m_strDevPassword;
    int m_nVideoStatus = -1;
    int m_nChannelId = 0;
    int m_nAccountType = 0;
    bool m_bHidden = true;
    bool m_bCruising = false;
    bool m_bPressed = false;
    bool m_bWaiting = false;
    CPtzP2pLogin m_login;
    RpcEnvelopeCounter m_pageCounter;
};
