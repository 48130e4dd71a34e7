#pragma once

// The platform's channel look-up of the video tour on a loopback server: every device is online,
// named "<device> recorder" with its channel "<device> cam" and access source 2, unless a test
// scripts its answer.

#include "LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <memory>

class ChannelQueryPlatform
{
public:
    static constexpr const char *kPath = "/gateway/device/channel/query";

    explicit ChannelQueryPlatform(LoopbackHttpServer &server)
        : m_server(server)
        , m_scripts(std::make_shared<Scripts>())
    {
        std::shared_ptr<Scripts> scripts = m_scripts;
        server.route(QLatin1String(kPath), [scripts](const LoopbackHttpServer::Request &request) {
            const QString device
                = QJsonDocument::fromJson(request.body).object().value(QLatin1String("deviceId")).toString();
            QMutexLocker lock(&scripts->mutex);
            return scripts->replies.value(device, Online(device));
        });
    }

    // A reply the platform gives: {"code": "0", "data": [{...}]}.
    static LoopbackHttpServer::Reply Answer(
        const QString &deviceName, const QString &channelName, int online, int accessSource = 2)
    {
        const QJsonObject channel { { "deviceName", deviceName }, { "channelName", channelName },
            { "onlineStatus", online }, { "accessSource", accessSource } };
        return Body(QJsonObject { { "code", "0" }, { "msg", "success" }, { "data", QJsonArray { channel } } });
    }
    static LoopbackHttpServer::Reply Online(const QString &device)
    {
        return Answer(device + QLatin1String(" recorder"), device + QLatin1String(" cam"), 1);
    }
    static LoopbackHttpServer::Reply Body(const QJsonObject &body)
    {
        return LoopbackHttpServer::Reply(200, QJsonDocument(body).toJson(QJsonDocument::Compact),
            { { "Content-Type", "application/json;charset=utf-8" } });
    }

    // Safe while the server answers on its own thread.
    void Script(const QString &device, const LoopbackHttpServer::Reply &reply)
    {
        QMutexLocker lock(&m_scripts->mutex);
        m_scripts->replies.insert(device, reply);
    }
    void Offline(const QString &device) { Script(device, Answer(device + " recorder", device + " cam", 0)); }
    void ClearScripts()
    {
        QMutexLocker lock(&m_scripts->mutex);
        m_scripts->replies.clear();
    }

    // The device of every look-up received, in order.
    QStringList QueriedDevices() const
    {
        QStringList devices;
        for (const LoopbackHttpServer::Request &request : m_server.requests()) {
            if (request.path == kPath)
                devices << QJsonDocument::fromJson(request.body).object().value(QLatin1String("deviceId")).toString();
        }
        return devices;
    }

private:
    struct Scripts
    {
        QMutex mutex;
        QMap<QString, LoopbackHttpServer::Reply> replies;
    };

    LoopbackHttpServer &m_server;
    std::shared_ptr<Scripts> m_scripts;
};
