/*
 * Bridges QWebChannel and a QWebSocket in both directions. Outgoing objects become compact JSON
 * text frames, and incoming frames are parsed, checked and passed on through messageReceived. Bad
 * frames are logged as an excerpt with their full length and dropped, leaving the connection open.
 */
#include "Browser/TrilateralWebSocketTransport.h"

#include "Browser/PageLog.h"
#include "vbl/DPrintLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QWebSocket>

TrilateralWebSocketTransport::TrilateralWebSocketTransport(QWebSocket *socket)
    : QWebChannelAbstractTransport(socket)
    , m_pSocket(socket)
{
    connect(socket, &QWebSocket::textMessageReceived, this, &TrilateralWebSocketTransport::textMessageReceived);
    // Deletion waits for the event loop, so a disconnect raised inside one of this object's own
    // calls does not destroy it midway.
    connect(socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
}

TrilateralWebSocketTransport::~TrilateralWebSocketTransport()
{
    if (m_pSocket)
        m_pSocket->deleteLater();
}

QWebSocket *TrilateralWebSocketTransport::Socket() const { return m_pSocket; }

void TrilateralWebSocketTransport::sendMessage(const QJsonObject &message)
{
    // The guarded pointer is null once the socket is gone; the message is then dropped silently.
    if (!m_pSocket)
        return;
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    m_pSocket->sendTextMessage(QString::fromUtf8(json));
}

void TrilateralWebSocketTransport::textMessageReceived(const QString &message)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        VBL_WARNING("Failed to parse text message as JSON object: [%s] (%d characters) Error is: %s",
            PageLog::Excerpt(message).toUtf8().constData(), int(message.size()), qPrintable(error.errorString()));
        return;
    }
    // Valid JSON is not enough: [1,2] parses without error but stops here.
    if (!document.isObject()) {
        VBL_WARNING("Received JSON message that is not an object: [%s] (%d characters)",
            PageLog::Excerpt(message).toUtf8().constData(), int(message.size()));
        return;
    }
    emit messageReceived(document.object(), this);
}
