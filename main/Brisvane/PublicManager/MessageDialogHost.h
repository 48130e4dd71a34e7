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
    // Watches the application's presses while the list shows. An object of its own: the host
    // filters the dialog's own events, and as the application's filter too it saw each of them
    // twice. Its first look at the focus-out that a press on the list's page causes handed the
    // focus back to the dialog, and its second then found the page without it and closed the list
    // under the press.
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
