#include "Browser/TrilateralWebSocketClient.h"

#include "Browser/RpcEnvelope.h"
#include "Browser/TrilateralWebSocketTransport.h"
#include "vbl/DPrintLog.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

#include <algorithm>

namespace {
const QString kPublishedName = QStringLiteral("TrilateralWebServer");
const QString kSwitchMethod = QStringLiteral("Tirlateral_NotifySwitchModule");
} // namespace

TrilateralWebSocketClient::TrilateralWebSocketClient(
    QWebSocketServer *server, int keepAliveIntervalMs, int inUseTimeMs, QObject *parent)
    : QObject(parent)
    , m_pServer(server)
    , m_nKeepAliveInterval(keepAliveIntervalMs)
    , m_nInUseTime(inUseTimeMs)
{
    m_clock.start();
    qRegisterMetaType<TrilateralWebSocketTransport *>(); // clientConnected may be queued
    connect(m_pServer, &QWebSocketServer::newConnection, this, &TrilateralWebSocketClient::handleNewConnection);
    connect(m_pServer, &QWebSocketServer::originAuthenticationRequired, this, &TrilateralWebSocketClient::checkOrigin,
        Qt::DirectConnection);
}

TrilateralWebSocketClient::~TrilateralWebSocketClient()
{
    // The pages served by this object go with it: each transport takes its channel and published object along and
    // lets its socket go.
    for (const Connection &connection : qAsConst(m_connections))
        delete connection.transport.data();
}

TrilateralWebSocketClient *TrilateralWebSocketClient::Open(quint16 port, int keepAliveIntervalMs, int inUseTimeMs)
{
    auto *server = new QWebSocketServer(QStringLiteral("Trilateral Web Server"), QWebSocketServer::NonSecureMode);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        VBL_PROGRESS("Failed to open web socket server.");
        delete server;
        return nullptr;
    }
    server->setHandshakeTimeout(ChannelSetupTimeoutMs);
    auto *client = new TrilateralWebSocketClient(server, keepAliveIntervalMs, inUseTimeMs);
    server->setParent(client);
    return client;
}

QString TrilateralWebSocketClient::BuildErrorReply(RpcEnvelopeCounter &counter, int code, const QString &message)
{
    QJsonObject reply = BuildRpcEnvelope(QStringLiteral("Tirlateral_ReplyError"), false, true, -1, counter);
    reply.insert(QStringLiteral("params"),
        QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } });
    return RpcEnvelopeText(reply);
}

TrilateralWebSocketClient::RequestOutcome TrilateralWebSocketClient::EvaluateRequest(
    const QString &text, bool loggedIn, const std::function<bool(const QString &)> &hasMenu)
{
    RequestOutcome outcome;
    auto reply = [&outcome](const QString &message) {
        outcome.action = RequestOutcome::ReplyError;
        outcome.message = message;
        return outcome;
    };

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return reply(error.errorString());
    if (!document.isObject())
        return reply(QStringLiteral("Json format error[%1]").arg(text));
    const QJsonObject request = document.object();
    if (!request.contains(QStringLiteral("method")) || !request.contains(QStringLiteral("params")))
        return reply(QStringLiteral("Json context error[%1]").arg(text));
    if (!loggedIn)
        return reply(QStringLiteral("客户端未登录！"));
    if (request.value(QStringLiteral("method")).toString() != kSwitchMethod)
        return outcome;

    // The window comes forward even when the user turns out to lack the menu.
    outcome.showWindow = true;
    const QString menuPath
        = request.value(QStringLiteral("params")).toObject().value(QStringLiteral("menuPath")).toVariant().toString();
    if (hasMenu && hasMenu(menuPath)) {
        outcome.action = RequestOutcome::SwitchMenu;
        outcome.menuPath = menuPath;
        return outcome;
    }
    return reply(QStringLiteral("用户没有菜单权限！"));
}

bool TrilateralWebSocketClient::IsLocalOrigin(const QString &origin)
{
    // No Origin header: not a browser page but a program of this computer (the server listens on loopback only).
    // Browsers always send one on a web-socket handshake, "null" where the page has no origin of its own (a
    // sandboxed frame, a data: document), and "null" can come from any site: refused.
    if (origin.isEmpty())
        return true;
    if (origin == QLatin1String("null"))
        return false;
    const QUrl url(origin, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return true;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

void TrilateralWebSocketClient::SendReply(const QString &text)
{
    if (m_pCaller)
        emit m_pCaller->RPCNotify(text);
}

quint16 TrilateralWebSocketClient::Port() const { return m_pServer ? m_pServer->serverPort() : 0; }

void TrilateralWebSocketClient::handleNewConnection()
{
    while (QWebSocket *socket = m_pServer ? m_pServer->nextPendingConnection() : nullptr) {
        const bool origin = !socket->origin().isEmpty();
        if (!makeRoom(origin)) {
            VBL_WARNING("Refused a web socket connection%s from port %u, no room: the %d connected %s within %d s.",
                origin ? "" : " without Origin", unsigned(socket->peerPort()), MaxConnections,
                origin ? "have all called the client" : "are pages or have called the client", m_nInUseTime / 1000);
            // Gone once the program has answered the close, or after the set-up time when it does not.
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(ChannelSetupTimeoutMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no room"));
            continue;
        }
        // Set before the event loop reads the first frame: an oversized frame is refused from its header on.
        socket->setMaxAllowedIncomingFrameSize(MaxIncomingFrameSize);
        socket->setMaxAllowedIncomingMessageSize(MaxIncomingMessageSize);
        auto *transport = new TrilateralWebSocketTransport(socket);
        auto *channel = new QWebChannel(transport);
        auto *page = new TrilateralWebServer(m_nKeepAliveInterval, transport);
        connect(page, &TrilateralWebServer::sgnRPCCall, this,
            [this, transport, page](const QString &text) { dispatchCall(transport, page, text); });
        connect(transport, &QWebChannelAbstractTransport::messageReceived, this,
            [this, transport](const QJsonObject &message) { noteMessage(transport, message); });
        channel->registerObject(kPublishedName, page);
        channel->connectTo(transport);

        QTimer::singleShot(ChannelSetupTimeoutMs, transport, [this, transport] {
            const Connection *connection = connectionOf(transport);
            if (!connection || connection->page || !transport->Socket())
                return;
            VBL_WARNING("Closed a web socket connection that did not set up the web channel within %d ms.",
                ChannelSetupTimeoutMs);
            transport->Socket()->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no web channel"));
        });

        Connection connection { transport };
        connection.origin = origin;
        m_connections.append(connection);
        emit clientConnected(transport);
    }
}

bool TrilateralWebSocketClient::makeRoom(bool newcomerHasOrigin)
{
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                            [](const Connection &connection) { return !connection.transport; }),
        m_connections.end());
    if (m_connections.size() < MaxConnections)
        return true;
    // A page in use stays, and a program may close only programs' connections; whoever has not set up the channel
    // yet goes first, the oldest of them; among pages, the one quiet longest.
    const auto mayClose = [this, newcomerHasOrigin](const Connection &connection) {
        return (newcomerHasOrigin || !connection.origin) && !inUse(connection);
    };
    auto victim = std::find_if(m_connections.begin(), m_connections.end(),
        [&mayClose](const Connection &connection) { return mayClose(connection) && !connection.page; });
    if (victim == m_connections.end()) {
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (mayClose(*it) && (victim == m_connections.end() || it->lastRequest < victim->lastRequest))
                victim = it;
        }
    }
    if (victim == m_connections.end())
        return false;
    if (QWebSocket *socket = victim->transport->Socket()) {
        VBL_WARNING("Closed the web socket connection from port %u for a new one: %d are connected already.",
            unsigned(socket->peerPort()), MaxConnections);
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("room for a new page"));
    }
    m_connections.erase(victim);
    return true;
}

bool TrilateralWebSocketClient::inUse(const Connection &connection) const
{
    return connection.lastCallMs >= 0 && m_clock.elapsed() - connection.lastCallMs < m_nInUseTime;
}

TrilateralWebSocketClient::Connection *TrilateralWebSocketClient::connectionOf(TrilateralWebSocketTransport *transport)
{
    for (Connection &connection : m_connections) {
        if (connection.transport == transport)
            return &connection;
    }
    return nullptr;
}

void TrilateralWebSocketClient::noteMessage(TrilateralWebSocketTransport *transport, const QJsonObject &message)
{
    // The web channel's messages from a page: 3 init, 6 invoke a method, 7 connect to a signal.
    constexpr int kInit = 3;
    constexpr int kInvokeMethod = 6;
    constexpr int kConnectToSignal = 7;
    Connection *connection = connectionOf(transport);
    if (!connection)
        return;
    const int type = message.value(QStringLiteral("type")).toInt();
    if (type == kInit) {
        connection->initialised = true;
    } else if ((type == kInvokeMethod || type == kConnectToSignal) && connection->initialised
        && message.value(QStringLiteral("object")).toString() == kPublishedName && !connection->page) {
        // Its set-up, once. From then on only calls that reach RPCCall tell that a page is in use (dispatchCall): a
        // subscription can be repeated, and a method the object lacks called, at no cost to keep a connection in.
        connection->lastRequest = ++m_nRequests;
        connection->page = true;
    }
}

void TrilateralWebSocketClient::checkOrigin(QWebSocketCorsAuthenticator *authenticator)
{
    if (IsLocalOrigin(authenticator->origin()))
        return;
    authenticator->setAllowed(false);
    VBL_WARNING("Refused a web socket connection from origin %s.", authenticator->origin().toUtf8().constData());
}

void TrilateralWebSocketClient::dispatchCall(
    TrilateralWebSocketTransport *transport, TrilateralWebServer *page, const QString &text)
{
    // The channel calls RPCCall only for a well-formed call of it: this is the one request that keeps a page in.
    if (Connection *connection = connectionOf(transport)) {
        connection->lastRequest = ++m_nRequests;
        connection->lastCallMs = m_clock.elapsed();
    }
    // Kept as a stack: a handler that runs a nested event loop may serve another page's call meanwhile.
    const QPointer<TrilateralWebServer> previous = m_pCaller;
    m_pCaller = page;
    emit sgnRPCCall(text);
    m_pCaller = previous;
}
