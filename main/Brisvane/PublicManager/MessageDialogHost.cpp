#include "PublicManager/MessageDialogHost.h"

#include "Browser/CBrowser.h"
#include "Browser/CTopToolbar.h"
#include "Browser/PageHost.h"
#include "PublicManager/QWebDlg.h"

#include <QApplication>
#include <QEvent>

namespace {

const QLatin1String kMessageListRoute("/alarm/#/client/msgCenter/msgList");

} // namespace

MessageDialogHost::MessageDialogHost(PageHost &host, QWebDlg *&dialog)
    : m_host(host)
    , m_pMessageWebDlg(dialog)
{
}

void MessageDialogHost::CreateMessageWebDlg()
{
    m_bCreating = true;
    auto *dialog = new QWebDlg(m_host.HostWindow());
    m_bCreating = false;
    m_pMessageWebDlg = dialog;
    // A window of its own, like the download centre's: the page view's window would cover it.
    m_pMessageWebDlg->winId();
    m_pMessageWebDlg->installEventFilter(this);
    m_pMessageWebDlg->SetReplyView(m_host.PageView());
    connect(m_pMessageWebDlg, &QWebDlg::sgnSendMessageInfo, this, &MessageDialogHost::sgnSendMessageInfo);
}

void MessageDialogHost::OnShowMessageDlgContent(const QPoint &position)
{
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    m_pMessageWebDlg->setFixedSize(382, 512);
    m_pMessageWebDlg->SetTitleHidden(true);
    m_pMessageWebDlg->SetDlgMode(QWebDlg::MessageMode);
    m_pMessageWebDlg->setFocus();
    m_pMessageWebDlg->setWindowFlags(m_pMessageWebDlg->windowFlags() | Qt::WindowStaysOnTopHint);
    // Placed before it shows: the frameless dialog is a child of the main window, and a dialog
    // shown where nobody placed it is first centred by QDialog, which also sets a screen on its
    // window, one a child window cannot have ("Attempt to set a screen on a child window").
    m_pMessageWebDlg->move(position);
    m_pMessageWebDlg->show();
    m_pMessageWebDlg->raise();
    // The list drops down like a menu: a press anywhere else in the client puts it away. Its
    // focus cannot tell: a press on a page view or a video pane leaves the focus where it was.
    if (!m_bWatchingPresses) {
        qApp->installEventFilter(&m_pressWatch);
        m_bWatchingPresses = true;
    }
    const QJsonObject route { { QStringLiteral("route"), kMessageListRoute } };
    m_pMessageWebDlg->SendToWeb(BuildRpcNotice(QStringLiteral("ToRoute"), m_host.EnvelopeCounter(), &route));
}

void MessageDialogHost::OnHideWebdlg()
{
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    if (m_bWatchingPresses) {
        qApp->removeEventFilter(&m_pressWatch);
        m_bWatchingPresses = false;
    }
    if (m_pMessageWebDlg->isHidden())
        return;
    m_pMessageWebDlg->hide();
    if (m_pTopToolbar)
        m_pTopToolbar->setFocus();
    if (m_pMessageWebDlg->GetDlgMode() == QWebDlg::MessageMode && m_pTopToolbar)
        m_pTopToolbar->SetNewMessage(false);
}

void MessageDialogHost::SendLogoutReply()
{
    if (!m_pMessageWebDlg)
        CreateMessageWebDlg();
    m_pMessageWebDlg->SendToWeb(RpcEnvelopeText(
        BuildRpcEnvelope(QStringLiteral("ReplyLoginOutSuccess"), true, true, -1, m_host.EnvelopeCounter())));
}

bool MessageDialogHost::PressWatch::eventFilter(QObject *watched, QEvent *event)
{
    QWebDlg *list = m_host.m_pMessageWebDlg;
    if (event->type() != QEvent::MouseButtonPress || !list || !list->isVisible())
        return false;
    // A press reaches the native window under the pointer first and then the widget there: only
    // the widget's says where it landed. The list's own are those whose parents lead to it, also
    // through windows of their own (the pop-ups its page opens).
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    for (QWidget *up = widget; up; up = up->parentWidget()) {
        if (up == list)
            return false;
    }
    m_host.OnHideWebdlg();
    return false;
}

bool MessageDialogHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pMessageWebDlg || !m_pMessageWebDlg)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && m_pMessageWebDlg->isVisible() && m_pMessageWebDlg->IsTitleHidden()) {
        CBrowser *view = m_pMessageWebDlg->GetWebView();
        if (view && view->hasFocus())
            m_pMessageWebDlg->setFocus();
        else
            OnHideWebdlg();
    }
    return false;
}
