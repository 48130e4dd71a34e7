#pragma once

#include "Browser/TrilateralWebServer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QJsonObject;
class RpcEnvelopeCounter;
class QWebSocketCorsAuthenticator;
class QWebSocketServer;
class TrilateralWebSocketTransport;

// The local web-socket bridge: programs and pages on this computer open a WebSocket to the loopback address and
// speak the web-channel protocol with one published object, "TrilateralWebServer".
//
// Every connection gets its own channel and its own published object. A reply therefore reaches only the page whose
// call is being handled, while each page still gets its own keep-alive. Connections are accepted only from pages of
// this computer (see IsLocalOrigin); any other browser origin is refused during the handshake.
//
// Usage by the main window:
//   m_pTrilateral = TrilateralWebSocketClient::Open();          // null when the port is taken
//   connect(m_pTrilateral, &TrilateralWebSocketClient::sgnRPCCall, this, &Brisvane::onTrilateralRPCCall);
//   ... inside onTrilateralRPCCall (a direct connection, same thread):
//   client->SendReply(TrilateralWebSocketClient::BuildErrorReply(m_envelopeCounter, -1, message));
class TrilateralWebSocketClient : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 9235;

    // What the main window does with one page request; see EvaluateRequest.
    struct RequestOutcome
    {
        enum Action
        {
            Ignore,
            SwitchMenu,
            ReplyError
        };
        Action action = Ignore;
        bool showWindow = false; // bring the main window to the front before anything else
        QString menuPath; // SwitchMenu: the route to open
        QString message; // ReplyError: the message of the error reply (code -1)
    };

    // Serves the connections of a listening server; the server is not owned.
    explicit TrilateralWebSocketClient(QWebSocketServer *server,
        int keepAliveIntervalMs = TrilateralWebServer::DefaultKeepAliveInterval, int inUseTimeMs = InUseTimeMs,
        QObject *parent = nullptr);
    ~TrilateralWebSocketClient() override;

    // Opens the bridge: the server "Trilateral Web Server" listening on 127.0.0.1 at the port, and the client object
    // that serves it (the server then belongs to the client). Returns null, after logging, when the port cannot be
    // had; the client then runs without the bridge.
    static TrilateralWebSocketClient *Open(quint16 port = DefaultPort,
        int keepAliveIntervalMs = TrilateralWebServer::DefaultKeepAliveInterval, int inUseTimeMs = InUseTimeMs);

    // The limits of what one page may send: the requests are a few hundred bytes, so anything near these is no
    // request of ours and closes the connection before it is buffered.
    static constexpr quint64 MaxIncomingFrameSize = 64 * 1024;
    static constexpr quint64 MaxIncomingMessageSize = 64 * 1024;
    // Connections served at once: a newcomer past them takes the place of a connection that set up no channel, or
    // else of the one whose last RPCCall lies furthest back (see makeRoom), and is itself closed ("no room") when
    // none may go.
    static constexpr int MaxConnections = 16;
    // A page sets up the web channel as soon as it has connected: the channel's init, then a request of the
    // published object (connecting to RPCNotify, or calling RPCCall). A connection that has not done both within
    // this time is closed. The web-socket handshake itself has the same time.
    static constexpr int ChannelSetupTimeoutMs = 5000;
    // How long a call of RPCCall keeps its page in: a page the user works with calls when the user picks a menu, and
    // five minutes spans a pause in that work. A program holding every place with pages it keeps calling can keep
    // newcomers out, as any program of this computer could, but never pushes off a page in use.
    static constexpr int InUseTimeMs = 5 * 60 * 1000;

    // The compact "Tirlateral_ReplyError" text, its id the next value of the caller's envelope counter.
    static QString BuildErrorReply(RpcEnvelopeCounter &counter, int code, const QString &message);

    // Checks one page request in the order the bridge promises its callers; hasMenu tells whether the user holds a
    // menu route (return false when the title bar does not exist yet).
    static RequestOutcome EvaluateRequest(
        const QString &text, bool loggedIn, const std::function<bool(const QString &)> &hasMenu);

    // Whether a browser Origin header names a page of this computer: no header at all (a local program), file pages,
    // and http(s) pages served from localhost or a loopback address. "null" is refused: browsers send it from
    // sandboxed frames and data: documents of any web site.
    static bool IsLocalOrigin(const QString &origin);

    // Sends the text on RPCNotify to the page whose call is being handled (valid while sgnRPCCall is being emitted);
    // does nothing otherwise.
    void SendReply(const QString &text);

    quint16 Port() const;

signals:
    void clientConnected(TrilateralWebSocketTransport *transport);
    // One page call, text unchanged. Connect directly (same thread) so that SendReply knows whom to answer.
    void sgnRPCCall(const QString &text);

private slots:
    void handleNewConnection();
    void checkOrigin(QWebSocketCorsAuthenticator *authenticator);

private:
    struct Connection
    {
        QPointer<TrilateralWebSocketTransport> transport;
        bool initialised = false; // sent the channel's init
        bool page = false; // and then a request of the published object
        bool origin = false; // came with an Origin header (a browser page), which was accepted
        quint64 lastRequest = 0; // its set-up, then its last call of RPCCall, in request order
        qint64 lastCallMs = -1; // when it last called RPCCall, on m_clock; -1 before its first call
    };

    void dispatchCall(TrilateralWebSocketTransport *transport, TrilateralWebServer *page, const QString &text);
    void noteMessage(TrilateralWebSocketTransport *transport, const QJsonObject &message);
    Connection *connectionOf(TrilateralWebSocketTransport *transport);
    // Closes a connection for a newcomer when all places are taken; false when the newcomer may close none.
    bool makeRoom(bool newcomerHasOrigin);
    bool inUse(const Connection &connection) const;

    QPointer<QWebSocketServer> m_pServer;
    int m_nKeepAliveInterval = TrilateralWebServer::DefaultKeepAliveInterval;
    int m_nInUseTime = InUseTimeMs;
    QElapsedTimer m_clock;
    QPointer<TrilateralWebServer> m_pCaller; // the page whose call is being handled
    QList<Connection> m_connections; // in the order they came
    quint64 m_nRequests = 0;
};
