/*
 * Carries a request from the socket client to the window, and an error back to the page that
 * asked. The slot runs inside the client's signal, the only time the client knows which page to
 * answer.
 */
#include "Browser/TrilateralBridge.h"

#include "Browser/PageHost.h"
#include "Browser/TrilateralWebSocketClient.h"

#include <utility>

TrilateralBridge::TrilateralBridge(PageHost &host, Window window)
    : m_host(host)
    , m_window(std::move(window))
{
}

TrilateralBridge::~TrilateralBridge() { CloseTrilateral(); }

void TrilateralBridge::OpenTrilateral()
{
    if (m_pTrilateral)
        return;
    m_pTrilateral = TrilateralWebSocketClient::Open();
    if (m_pTrilateral)
        connect(m_pTrilateral, &TrilateralWebSocketClient::sgnRPCCall, this, &TrilateralBridge::onTrilateralRPCCall,
            Qt::DirectConnection);
}

void TrilateralBridge::CloseTrilateral()
{
    delete m_pTrilateral;
    m_pTrilateral = nullptr;
}

void TrilateralBridge::onTrilateralRPCCall(const QString &text)
{
    // sender() is null when the slot is called as a plain function; the bridge's own client then
    // takes the reply.
    auto *client = qobject_cast<TrilateralWebSocketClient *>(sender());
    if (!client)
        client = m_pTrilateral;
    const TrilateralWebSocketClient::RequestOutcome outcome
        = TrilateralWebSocketClient::EvaluateRequest(text, m_window.loggedIn(), m_window.hasMenu);
    // Done before the switch, so a logged-in user who lacks the menu sees the window and the page
    // still gets the error.
    if (outcome.showWindow)
        m_host.ShowWindow();
    switch (outcome.action) {
    case TrilateralWebSocketClient::RequestOutcome::SwitchMenu:
        m_window.openMenu(outcome.menuPath);
        break;
    case TrilateralWebSocketClient::RequestOutcome::ReplyError:
        ReplyTrilateralError(client, -1, outcome.message);
        break;
    case TrilateralWebSocketClient::RequestOutcome::Ignore:
        break;
    }
}

void TrilateralBridge::ReplyTrilateralError(TrilateralWebSocketClient *client, int code, const QString &message)
{
    // Without a client no envelope is built, so the counter keeps its value.
    if (client)
        client->SendReply(TrilateralWebSocketClient::BuildErrorReply(m_host.EnvelopeCounter(), code, message));
}
