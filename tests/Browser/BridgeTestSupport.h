#pragma once

#include "Browser/RpcEnvelope.h"
#include "Browser/TrilateralWebSocketClient.h"

#include <QObject>
#include <QSet>
#include <QStringList>

// Plays the main window's part in front of the bridge, the way the main window wires it: every page call is judged
// by EvaluateRequest and errors go back through SendReply with the next envelope id.
class MainWindowDouble : public QObject
{
public:
    explicit MainWindowDouble(TrilateralWebSocketClient *client)
    {
        connect(client, &TrilateralWebSocketClient::sgnRPCCall, this,
            [this, client](const QString &text) { onTrilateralRPCCall(client, text); });
    }

    bool loggedIn = true;
    QSet<QString> menus;
    int shownCount = 0;
    QStringList openedMenus;

private:
    void onTrilateralRPCCall(TrilateralWebSocketClient *client, const QString &text)
    {
        const auto outcome = TrilateralWebSocketClient::EvaluateRequest(
            text, loggedIn, [this](const QString &path) { return menus.contains(path); });
        if (outcome.showWindow)
            ++shownCount;
        if (outcome.action == TrilateralWebSocketClient::RequestOutcome::SwitchMenu)
            openedMenus << outcome.menuPath;
        else if (outcome.action == TrilateralWebSocketClient::RequestOutcome::ReplyError)
            client->SendReply(TrilateralWebSocketClient::BuildErrorReply(m_envelopeCounter, -1, outcome.message));
    }

    RpcEnvelopeCounter m_envelopeCounter;
};
