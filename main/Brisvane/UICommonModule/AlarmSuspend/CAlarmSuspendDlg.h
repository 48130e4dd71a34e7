#pragma once

#include "Browser/ModuleSlot.h"

#include <QDialog>
#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QStringList>

class PageRouter;
class QLabel;
class QTimer;

// The floating message ball beside the main window: a circular icon that slides out a one-line
// panel for each message the platform pushes, and lets the user open the message pages. One
// process-wide instance, made on first use; the main window never frees it.
//
// Its menu (unread counts and switches), the message lines, the spoken alarms and the slide
// animations arrive with the alarm work; until then the ball keeps the unread counts (on a badge
// over its icon), the current message, its icon, the expanded state and the switches, and
// forwards clicks and pushed alarms.
class CAlarmSuspendDlg : public QDialog
{
    Q_OBJECT
public:
    // Kinds of the ball's icon.
    enum IconKind
    {
        IconRead = 0,
        IconUnread = 1,
        IconEvent = 2,
        IconSystem = 3,
        IconAlarm = 4,
        IconReform = 5,
    };

    static CAlarmSuspendDlg *GetInstance();
    static void ReleaseInstance();

    // "GetUnreadMsg": the page's unread counts on the ball (made first when it is missing).
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CAlarmSuspendDlg> &slot);

    // One pushed message ("MsgToFlowCircle").
    void AddMessage(QJsonObject message);
    void ParseMessage(const QJsonObject &message);
    void SetCurrentMessage(int kind, const QString &id, const QJsonObject &message);
    int CurrentMessageKind() const { return m_nCurMsgType; }
    QString CurrentMessageId() const { return m_strCurMsgId; }
    QJsonObject CurrentMessage() const { return m_curMessage; }

    void SetUnreadNum(int alarm, int event, int reform);
    QMap<QString, int> GetUnreadMsgMap() const;
    // The count on the icon's badge; empty while the badge is hidden (nothing unread).
    QString UnreadBadgeText() const;
    void SetMenuState(bool infoCentre, bool inspection);
    bool HasInfoCentrePermission() const { return m_bInfoCentrePermission; }
    bool HasInspectionPermission() const { return m_bInspectionPermission; }

    void RotateUnreadSummary();
    void UpdateBallLayout(bool expand);
    bool IsExpanded() const;
    void SetMessageIcon(int kind);
    int MessageIcon() const { return m_nIconKind; }
    bool IsMessageLineVisible() const;
    bool IsActive() const;
    bool IsMenuVisible() const;
    void ClearMessages();

signals:
    void sgnOpenAlarmMessagePage();
    void sgnOpenEvaluateMessagePage();
    void sgnOpenRectifyMessagePage();
    void sgnOpenReformMessageDlg(const QString &messageId);
    void sgnOpenAlarmMessageDlg(QJsonObject message);
    void sgnOpenEvaluateMessageDlg(const QString &messageId);
    void sgnCAlarmSuspendDlgHide();
    void sgnSendGetUnReadMsgNumCmd();
    void sgnOpenAlarmSound();
    void sgnShowWindow();
    void sgnEndMessageTimer();
    void sgnStartMessageTimer();

public slots:
    void OnAutoHideTimeout();
    void OnHide();
    void OnAutoHide(bool on);
    void OnShowOnTop(bool on);
    void OnAlarmSound(bool on);
    void OnAlarmLink(bool on);
    void OnHideHideMessageTip();
    void OnGetAlarmMessageDealed(const QString &messageId);
    // The main window's rotation timer.
    void OnMessageTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;

private:
    CAlarmSuspendDlg();
    ~CAlarmSuspendDlg() override;

    void OnPanelClicked();
    void StoreAlarmConfig();
    void UpdateShape();

    static CAlarmSuspendDlg *s_pInstance;

    QWidget *m_pCircularWidget = nullptr;
    QWidget *m_pMessageWidget = nullptr;
    QLabel *m_pUnreadBadge = nullptr;
    int m_nUnreadAlarm = 0;
    int m_nUnreadEvent = 0;
    int m_nUnreadReform = 0;
    QStringList m_kindList;
    QMap<QString, int> m_unreadMap;
    int m_nRotateIndex = 0;
    bool m_bFirstOnTopChange = true;
    bool m_bOnTop = false;
    bool m_bAutoHide = false;
    bool m_bAlarmSound = false;
    bool m_bAlarmLink = false;
    bool m_bSummaryMode = false;
    QTimer *m_pAutoHideTimer = nullptr;
    QTimer *m_pMessageTipTimer = nullptr;
    int m_nCurMsgType = -1;
    QString m_strCurMsgId;
    QJsonObject m_curMessage;
    QString m_strSkinPath;
    bool m_bInfoCentrePermission = false;
    bool m_bInspectionPermission = false;
    QString m_strVoicedMessageId;
    int m_nIconKind = IconRead;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
