#pragma once

#include "Browser/ModuleSlot.h"
#include "PublicManager/OwnGeometry.h"

#include <QDialog>
#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QRegion>
#include <QStringList>

#include <memory>

class CAlarmMenuDlg;
class CAlarmMessageWidget;
class PageRouter;
class QAlarmSound;
class QMoveEvent;
class QPropertyAnimation;
class QTimer;

namespace platform {
class SpeechControl;
}

// The floating message ball beside the main window: a circular icon that slides out a one-line
// panel for each message the platform pushes, rotates a summary of the unread counts while nothing
// new comes, speaks alarms aloud and lets the user open the message pages. Its menu (the counts and
// the switches) shows while the mouse is on it. One process-wide instance, made on first use; the
// main window never frees it.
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

    // The speech control the alarm voice speaks through, in place of the system's own.
    void SetSpeechControl(std::unique_ptr<platform::SpeechControl> control);

    // One pushed message ("MsgToFlowCircle"): shown as soon as the panel is free.
    void AddMessage(QJsonObject message);
    // Kind, icon and text of a message; an alarm is also handed on and spoken.
    void ParseMessage(const QJsonObject &message);
    void SetCurrentMessage(int kind, const QString &id, const QJsonObject &message);
    int CurrentMessageKind() const { return m_nCurMsgType; }
    QString CurrentMessageId() const { return m_strCurMsgId; }
    QJsonObject CurrentMessage() const { return m_curMessage; }
    // Writes the text of the current message (of that kind) into both message lines.
    void BuildMessageText(int kind);
    // The summary line of one kind of unread messages.
    QString BuildUnreadText(const QString &kind, int count) const;

    void SetUnreadNum(int alarm, int event, int reform);
    QMap<QString, int> GetUnreadMsgMap() const;
    void SetMenuState(bool infoCentre, bool inspection);
    bool HasInfoCentrePermission() const { return m_bInfoCentrePermission; }
    bool HasInspectionPermission() const { return m_bInspectionPermission; }

    // One step of the unread summary (each tick of the main window's rotation timer).
    void RotateUnreadSummary();
    // Slides the panel out (true) or in (false).
    void UpdateBallLayout(bool expand);
    // The panel is out, or on its way in or out.
    bool IsExpanded() const;
    bool IsEdgeHidden() const { return m_bEdgeHidden; }
    bool IsSummaryMode() const { return m_bSummaryMode; }
    void SetMessageIcon(int kind);
    int MessageIcon() const { return m_nIconKind; }
    bool IsMessageLineVisible() const;
    bool IsActive() const;
    bool IsMenuVisible() const;
    void ClearMessages();

    // The line on top of the panel and the one waiting below it; they swap after each scroll.
    CAlarmMessageWidget *UpperMessageLine() const { return m_pUpperLine; }
    CAlarmMessageWidget *LowerMessageLine() const { return m_pLowerLine; }
    CAlarmMenuDlg *Menu() const { return m_pAlarmMenuDlg; }

    // Where the menu shows beside a ball of that rectangle, on a screen of that left edge and width:
    // centred over the ball and kept on the screen, above the ball when there is room, else below.
    static QPoint MenuPosition(const QRect &ball, const QSize &menu, int screenLeft, int screenWidth);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CAlarmSuspendDlg();
    ~CAlarmSuspendDlg() override;

    // Expands, shows the message and leaves summary mode.
    void ShowMessage(const QJsonObject &message);
    // Shows the message that waited for a slide; false when none waited.
    bool ShowPendingMessage();
    void SpeakAlarm(const QJsonObject &message);
    void WriteSummary(CAlarmMessageWidget *line, const QString &kind);
    bool IsPanelAnimating() const;
    void StartPanelAnimation(const QRect &from, const QRect &to, bool collapse);
    void OnPanelAnimationFinished(bool collapse);
    void StartBallMove(const QPoint &to);
    void StopScroll();
    // The 200 ms poll that hides the ball into a screen edge once the cursor is away; made on first use.
    void StartAutoHideTimer();
    void HideIntoEdge();
    void SlideOutOfEdge();
    void AnchorPanel(bool rightHalf);
    bool IsOnRightHalf() const;
    QRect ScreenRect() const;
    void OnPanelClicked();
    bool OpenSummaryKind();
    void StoreAlarmConfig();
    void UpdateShape();

    static CAlarmSuspendDlg *s_pInstance;

    QWidget *m_pCircularWidget = nullptr;
    QWidget *m_pMessageWidget = nullptr;
    QWidget *m_pTextShowWidget = nullptr;
    CAlarmMessageWidget *m_pUpperLine = nullptr;
    CAlarmMessageWidget *m_pLowerLine = nullptr;
    // The kind of unread messages each line's summary counts; empty while it shows a message.
    QString m_strUpperKind;
    QString m_strLowerKind;

    CAlarmMenuDlg *m_pAlarmMenuDlg = nullptr;
    std::unique_ptr<QAlarmSound> m_pAlarmSound;
    QStringList m_kindList;
    QMap<QString, int> m_unreadMap;
    int m_nRotateIndex = 0;
    bool m_bFirstOnTopChange = true;
    // The ball alone places and sizes its window: nobody drags it by a frame.
    OwnGeometry m_ownGeometry { this };
    bool m_bOnTop = false;
    bool m_bAutoHide = false;
    bool m_bAlarmSound = false;
    bool m_bAlarmLink = false;
    bool m_bEdgeHidden = false;
    bool m_bSummaryMode = false;
    QTimer *m_pAutoHideTimer = nullptr;
    QPropertyAnimation *m_pBallMoveAnimation = nullptr;
    QPropertyAnimation *m_pPanelAnimation = nullptr;
    QPropertyAnimation *m_pUpperScrollAnimation = nullptr;
    QPropertyAnimation *m_pLowerScrollAnimation = nullptr;
    QTimer *m_pMessageTipTimer = nullptr;
    int m_nCurMsgType = -1;
    QString m_strCurMsgId;
    QJsonObject m_curMessage;
    QString m_strSkinPath;
    bool m_bInfoCentrePermission = false;
    bool m_bInspectionPermission = false;
    QString m_strVoicedMessageId;

    int m_nIconKind = IconRead;
    // Where the icon's picture is at least half opaque, in the icon's coordinates.
    QRegion m_iconShape;
    // A message that waits for the panel's slide to end.
    bool m_bMessagePending = false;
    QJsonObject m_pendingMessage;
    // After the message tip's collapse: one summary step.
    bool m_bSummaryAfterCollapse = false;
    // After the slide out of the screen edge: the expansion that asked for it.
    bool m_bExpandAfterSlide = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
