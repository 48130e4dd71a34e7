#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

// A page of a web-channel server reached over a web socket (the local bridge), speaking the
// protocol by hand the way qwebchannel.js does: init, idle, connect to the RPCNotify signal,
// then invoke RPCCall on the published object. Header-only: users link Qt's WebSockets.

class WebChannelSocketPage : public QObject
{
public:
    static constexpr int kWait = 10000;

    explicit WebChannelSocketPage(const QString &origin = QString(),
        const QString &objectName = QStringLiteral("TrilateralWebServer"))
        : m_socket(origin)
        , m_object(objectName)
    {
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &WebChannelSocketPage::onFrame);
    }

    QWebSocket &socket() { return m_socket; }

    bool open(quint16 port)
    {
        QSignalSpy connected(&m_socket, &QWebSocket::connected);
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        return connected.wait(kWait);
    }

    // Joins the channel and subscribes to RPCNotify; true once the object's interface has arrived.
    bool join()
    {
        send(QJsonObject { { "type", 3 }, { "id", 0 } });
        if (!QTest::qWaitFor([this] { return m_rpcCall >= 0 && m_rpcNotify >= 0; }, kWait))
            return false;
        send(QJsonObject { { "type", 4 } });
        send(QJsonObject { { "type", 7 }, { "object", m_object }, { "signal", m_rpcNotify } });
        return true;
    }

    // Subscribes to RPCNotify once more; true once the server has read it, which the channel's answer to an init
    // sent after it tells.
    bool resubscribe()
    {
        send(QJsonObject { { "type", 7 }, { "object", m_object }, { "signal", m_rpcNotify } });
        const int before = answeredCalls;
        send(QJsonObject { { "type", 3 }, { "id", ++m_lastId } });
        return QTest::qWaitFor([this, before] { return answeredCalls > before; }, kWait);
    }

    void call(const QString &text)
    {
        send(QJsonObject { { "type", 6 }, { "object", m_object }, { "method", m_rpcCall },
            { "args", QJsonArray { text } }, { "id", ++m_lastId } });
    }

    void sendRaw(const QString &frame) { m_socket.sendTextMessage(frame); }

    QStringList notifications; // every RPCNotify text, in order
    QStringList replies() const
    {
        QStringList result = notifications;
        result.removeAll(QStringLiteral("heartbeat"));
        return result;
    }
    int answeredCalls = 0; // responses to invokeMethod

private:
    void send(const QJsonObject &message)
    {
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    void onFrame(const QString &frame)
    {
        const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
        const int type = message.value("type").toInt();
        if (type == 10 && message.value("id").toInt() == 0) {
            const QJsonObject object = message.value("data").toObject().value(m_object).toObject();
            m_rpcCall = indexOf(object.value("methods").toArray(), "RPCCall");
            m_rpcNotify = indexOf(object.value("signals").toArray(), "RPCNotify");
        } else if (type == 10) {
            ++answeredCalls;
        } else if (type == 1 && message.value("object").toString() == m_object
            && message.value("signal").toInt() == m_rpcNotify) {
            notifications << message.value("args").toArray().first().toString();
        }
    }

    static int indexOf(const QJsonArray &members, const QString &name)
    {
        for (const QJsonValue &member : members) {
            const QJsonArray pair = member.toArray();
            if (pair.at(0).toString() == name)
                return pair.at(1).toInt();
        }
        return -1;
    }

    QWebSocket m_socket;
    QString m_object;
    int m_rpcCall = -1;
    int m_rpcNotify = -1;
    int m_lastId = 0;
};
