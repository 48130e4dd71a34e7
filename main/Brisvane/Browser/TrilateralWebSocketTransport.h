#pragma once

#include <QPointer>
#include <QWebChannelAbstractTransport>

class QWebSocket;

// Carries the web-channel protocol over one page's WebSocket: one JSON object per text frame. The socket is the
// transport's parent; a disconnect deletes the transport, which in turn lets the socket go.
class TrilateralWebSocketTransport : public QWebChannelAbstractTransport
{
    Q_OBJECT

public:
    explicit TrilateralWebSocketTransport(QWebSocket *socket);
    ~TrilateralWebSocketTransport() override;

    void sendMessage(const QJsonObject &message) override;

    QWebSocket *Socket() const;

private slots:
    void textMessageReceived(const QString &message);

private:
    // Guarded: when the socket itself is being destroyed it takes this transport with it, and must not be
    // scheduled for deletion a second time.
    QPointer<QWebSocket> m_pSocket;
};
