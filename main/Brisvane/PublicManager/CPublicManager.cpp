/*
 * Dispatches page calls by method name and carries a click on a toast's link back to the page.
 * LinkMessageNotify files each toast under a new link id together with the page's message id;
 * onReplyWebMessageNotifyClick gets that link id from the notifier, finds the message id and sends
 * it through m_reply. Without a view in m_reply, clicks are dropped.
 */
#include "PublicManager/CPublicManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include "Browser/CBrowser.h"
#include "Browser/RpcEnvelope.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonObject>
#include <QUuid>

namespace {

} // namespace

CPublicManager::CPublicManager(QWidget *parent)
    : QWidget(parent)
{
    connect(VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance(), &VogGUI::VogMessageNotify::sgnClickTextLink,
        this, &CPublicManager::onReplyWebMessageNotifyClick);
}

CPublicManager::~CPublicManager() = default;

void CPublicManager::SetWebView(CBrowser *view)
{
    if (view)
        m_reply.SetView(view);
}

void CPublicManager::onRPCCall(const QJsonValue &method, const QJsonValue &params)
{
    // A method that is not a string becomes an empty name and matches nothing; params that are not
    // an object become an empty one.
    const QString name = method.toString();
    if (name == QLatin1String("LinkMessageNotify"))
        LinkMessageNotify(params.toObject());
    else if (name == QLatin1String("SetClientVisable"))
        emit sgnActivateMainWindow();
    else if (name == QLatin1String("OpenUrl"))
        OpenUrl(params.toObject());
}

void CPublicManager::LinkMessageNotify(const QJsonObject &params)
{
    const QString content = params.value("content").toString();
    const QString messageId = params.value("messageID").toString();
    // A new id for each toast keeps two toasts for the same message apart.
    const QString linkId = QUuid::createUuid().toString(QUuid::WithBraces);

    // Room is made before the append, so the list never exceeds kMaxLinks: with 10 pairs stored,
    // the oldest goes and the new one makes 10 again.
    while (m_linkMessages.size() >= kMaxLinks)
        m_linkMessages.removeFirst();
    m_linkMessages.append(qMakePair(linkId, messageId));

    VBL_PROGRESS("Message####CPublicManager::LinkMessageNotify: %s", content.toUtf8().constData());
    if (!content.isEmpty())
        VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddLinkTextNotification(content, linkId);
}

void CPublicManager::onReplyWebMessageNotifyClick(const QString &linkId)
{
    VBL_PROGRESS("Message####CPublicManager::onReplyWebMessageNotifyClick: %s", linkId.toUtf8().constData());
    // A modal dialog owns the user's attention: the click must not pull the page away under it.
    if (QApplication::activeModalWidget() || !m_reply.View())
        return;

    // Stays empty if the pair has been pushed out; the page is still notified and the window still
    // activated. A pair found is not removed, so a second click gets the same answer.
    QString messageId;
    for (const QPair<QString, QString> &link : qAsConst(m_linkMessages)) {
        if (link.first == linkId) {
            messageId = link.second;
            break;
        }
    }

    QJsonObject params;
    params.insert("messageID", messageId);
    m_reply.Notify(QStringLiteral("ReplyLinkMessageNotify"), params);
    emit sgnActivateMainWindow();
}

// A bare host name without a scheme parses as a path and is refused, as is an http address with no
// host.
bool CPublicManager::IsOpenableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void CPublicManager::OpenUrl(const QJsonObject &params)
{
    const QString text = params.value("url").toString();
    const QUrl url(text, QUrl::TolerantMode);
    if (!IsOpenableUrl(url)) {
        VBL_WARNING("refused url[%s]", text.toUtf8().constData());
        return;
    }
    // A failure of the desktop's handler is not the page's business.
    QDesktopServices::openUrl(url);
}

void CPublicManager::RegisterPageCalls(PageRouter &router, ModuleSlot<CPublicManager> &slot)
{
    // The slot is captured by reference and must outlive the router's handlers; Get() runs at each
    // call, not at registration.
    router.Add({ "LinkMessageNotify", "OpenUrl", "SetClientVisable" },
        [&slot](const PageCall::Call &call) { slot.Get()->onRPCCall(QJsonValue(call.method), call.params); });
}
