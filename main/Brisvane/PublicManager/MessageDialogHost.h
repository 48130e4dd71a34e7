#pragma once

#include <QObject>
#include <QPoint>

class CTopToolbar;
class PageHost;
class QEvent;
class QWebDlg;

// The message list that drops down from the title bar: a web dialog of the main window with a
// window of its own (the page view's would cover it), made on first need and kept, shown at the
// title bar's button with the message list's route and hidden when it loses the focus to
// anything but its own page, or when the user presses anywhere else in the client. The dialog
// lives in the window's member.
class MessageDialogHost : public QObject
{
    Q_OBJECT

public:
    MessageDialogHost(PageHost &host, QWebDlg *&dialog);

    // The title bar, whose new-message mark goes when the list is closed; set once it exists.
    void SetTitleBar(CTopToolbar *titleBar) { m_pTopToolbar = titleBar; }

    void CreateMessageWebDlg();
    // The dialog is being built (its construction may reach the window's event filter).
    bool IsCreating() const { return m_bCreating; }
    void OnShowMessageDlgContent(const QPoint &position);
    void OnHideWebdlg();
    // Logout: the dialog's page learns that the user is logged out.
    void SendLogoutReply();

signals:
    // The list asks for a message page ("type" and message id).
    void sgnSendMessageInfo(int type, const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Watches the application's presses while the list shows, apart from the host's filter of the
    // dialog's own events, so that each event meets each filter once.
    class PressWatch : public QObject
    {
    public:
        explicit PressWatch(MessageDialogHost &host)
            : m_host(host)
        {
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        MessageDialogHost &m_host;
    };

    PageHost &m_host;
    QWebDlg *&m_pMessageWebDlg;
    CTopToolbar *m_pTopToolbar = nullptr;
    bool m_bCreating = false;
    PressWatch m_pressWatch { *this };
    bool m_bWatchingPresses = false; // the application's presses are watched while the list shows
};
