#pragma once

#include <QMap>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

// The small panel beside the message ball while the mouse is on it: the unread counts of alarm,
// evaluation and rectification messages, whose rows open the matching message pages, and the
// ball's switches (hide, hide into the screen edge, stay on top, speak alarms, open the alarm
// linkage dialog). It also keeps the counts the ball's summary reads. One per process; the ball
// takes it and deletes it with itself.
class CAlarmMenuDlg : public QWidget
{
    Q_OBJECT
public:
    static CAlarmMenuDlg *GetInstance();
    static void ReleaseInstance();

    // Sets the four check boxes; a box that changes fires its slot, so a stored "on" reaches the
    // ball as if the user had switched it.
    void SetCheckStates(bool autoHide, bool onTop, bool sound, bool link);
    // The alarm and evaluation rows need the information-centre permission, the rectification row
    // the inspection permission.
    void SetPermissions(bool infoCentre, bool inspection);
    void SetUnreadNum(int alarm, int event, int reform);
    // The translated words of the three kinds of unread messages: the keys of the counts, and
    // the words of the ball's summary.
    static QString AlarmKind();
    static QString EventKind();
    static QString ReformKind();
    // The counts as given, under the kind words.
    QMap<QString, int> GetUnreadMsgMap() const;
    bool HasUnreadMessages() const;
    // Before a message page opens: the other windows of the client go out of its way. The main
    // window, the ball and this menu stay; the preset, alarm linkage and picture-editing dialogs
    // close; every other window hides. Windows are known by their object names.
    static void HideOtherWindows();
    // Opens the message page of a kind word when the permissions allow it (after hiding the other
    // windows), else says why not; then asks for the main window. False for a word of no kind.
    bool OpenMessagePage(const QString &kind);
    // The fade-out after the mouse has left: 600 ms, then 300 ms to transparent, then hidden.
    void StartFade();
    void StopFade();
    bool IsFading() const;

    // The text each count shows ("99+" above 99).
    QString AlarmCountText() const;
    QString EvaluateCountText() const;
    QString RectifyCountText() const;

signals:
    void sgnHide();
    void sgnAutoHide(bool on);
    void sgnShowOnTop(bool on);
    void sgnAlarmSound(bool on);
    void sgnAlarmLink(bool on);
    void sgnOpenAlarmMessagePage();
    void sgnOpenEvaluateMessagePage();
    void sgnShowWindow();
    void sgnOpenRectifyMessagePage();

public slots:
    void OnHide();
    void OnAutoHide(int state);
    void OnShowOnTop(int state);
    void OnAlarmSound(int state);
    void OnAlarmLink(int state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CAlarmMenuDlg();
    ~CAlarmMenuDlg() override;

    QWidget *MakeRow(const char *rowName, const char *picName, const char *textName, const QString &text,
        const char *countName, const char *arrowName, QLabel *&countLabel);
    void RefreshToolTips();
    void OnRowPressed(QWidget *row);
    void OnFadeDelayExpired();

    static CAlarmMenuDlg *s_pInstance;

    QWidget *m_pAlarmRow = nullptr;
    QWidget *m_pEvaluateRow = nullptr;
    QWidget *m_pRectifyRow = nullptr;
    QLabel *m_pAlarmNumLab = nullptr;
    QLabel *m_pEvaluateLab = nullptr;
    QLabel *m_pRectifysLab = nullptr;
    QPushButton *m_pHideBtn = nullptr;
    QCheckBox *m_pAutoHideChk = nullptr;
    QCheckBox *m_pTopChk = nullptr;
    QCheckBox *m_pSoundChk = nullptr;
    QCheckBox *m_pLinkChk = nullptr;

    bool m_bFirstOnTopChange = true;
    int m_nEventNum = 0;
    int m_nAlarmNum = 0;
    int m_nReformNum = 0;
    bool m_bInspectionPermission = false;
    bool m_bInfoCentrePermission = false;
    QTimer *m_pFadeDelayTimer = nullptr;
    QPropertyAnimation *m_pFadeAnimation = nullptr;
};
