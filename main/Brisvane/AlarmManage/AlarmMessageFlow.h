#pragma once

#include "Browser/ModuleSlot.h"
#include "platformSpeech/SpeechControl.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CAlarmSuspendDlg;
class PageHost;
class PageRouter;
class QAlarmLinkDlg;
class QDownloadCenter;
class QTimer;

// The way of a pushed message from the platform to the user: the page call "MsgToFlowCircle",
// the message ball and its timers, the alarm linkage dialog with its own page, the message
// centre pages the ball opens, and the read state the main page is told.
//
// The dialog and the ball live in the main window's members (the window closes the dialog on a
// menu click and shows the ball after login); this object makes them when first needed.
class AlarmMessageFlow : public QObject
{
    Q_OBJECT

public:
    // Makes the speech control the ball's alarm voice speaks through; none (or a null result)
    // leaves the ball its system control.
    using SpeechControlMaker = std::function<std::unique_ptr<platform::SpeechControl>()>;

    AlarmMessageFlow(PageHost &host, QAlarmLinkDlg *&linkDialog, CAlarmSuspendDlg *&ball,
        SpeechControlMaker makeSpeechControl = SpeechControlMaker());
    ~AlarmMessageFlow() override;

    // "MsgToFlowCircle", and the ball's own "GetUnreadMsg".
    static void RegisterPageCalls(PageRouter &router, AlarmMessageFlow &flow);

    // The download centre that takes the dialog's downloads; may be null.
    void SetDownloadCenter(QDownloadCenter *downloadCenter) { m_pDownloadCenter = downloadCenter; }

    // The dialog and the ball, made when missing.
    void CreateAlarmLinkDlg();
    void CreateAlarmSuspendBall();
    CAlarmSuspendDlg *Ball() { return m_ball.Get(); }

    // The parameters object P of "MsgToFlowCircle".
    void PageMsgToFlowCircle(const QJsonObject &params);
    // Hands a text to the alarm linkage dialog's own page; a text that comes while that page is
    // still loading is kept and delivered, in order, once the page listens.
    void SendToAlarmLinkPage(const QString &text);
    void PassMessageToAlarmBall(const QJsonObject &params);
    void SendGetUnReadMsgCmd();

    // Login: the ball's menus and its timed showing; then the ball as the settings want it; then
    // the dialog, watched from the start so that alarms for its page wait until the page listens.
    void ApplyLoginMenus(bool alarmCentreMenu, bool patrolRecordMenu);
    void ShowBallAfterLogin();
    void PrepareAlarmLinkDlg();
    // Logout: the ball emptied and hidden; the dialog closed with what still waited for its page.
    void ResetBallOnLogout();
    void CloseOnLogout();

signals:
    // The user has seen the new messages (the title bar's mark goes).
    void sgnMessagesSeen();
    // The ball was hidden; the page learns the settings again.
    void sgnBallHidden();
    // An alarm speaks: the video sound gives way.
    void sgnCloseVideoSound();

public slots:
    void OnOpenAlarmMessagePage();
    void OnOpenEvaluateMessagePage();
    void OnOpenRectifyMessagePage();
    void OnOpenAlarmMessageDlg(QJsonObject message);
    void OnOpenEvaluateMessageDlg(const QString &messageId);
    void OnOpenReformMessageDlg(const QString &messageId);
    void OnSendMessageInfoToWeb(int type, const QString &id);
    // A message the user clicked in the ball: "clickMessage" true or any number but 0.
    static bool IsClickedMessage(const QJsonObject &message);
    void ReplyReadMessageState(QString strMessageID, bool bReadState);
    void AutoShowAlarmSuspendDlg();

private:
    void SendMessageToWeb(const QJsonObject &params);
    void CentreOnWindow(QWidget *dialog);

    PageHost &m_host;
    QAlarmLinkDlg *&m_pAlarmLinkDlg;
    CAlarmSuspendDlg *&m_pAlarmBall;
    ModuleSlot<CAlarmSuspendDlg> m_ball;
    SpeechControlMaker m_makeSpeechControl;
    QDownloadCenter *m_pDownloadCenter = nullptr;
    QTimer *m_pBallShowTimer = nullptr;
    QTimer *m_pBallMessageTimer = nullptr;
};
