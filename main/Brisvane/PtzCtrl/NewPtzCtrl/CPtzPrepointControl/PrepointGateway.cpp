/*
 * Turns preset data into platform requests and platform replies back into preset data. A handler
 * builds an address and a body, makes the request with its headers, signs it if needed and passes
 * it to Send, which hands the finished reply to the handler's callback. The functions keep no
 * state of their own; the network manager they send on is shared by the client.
 */
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/PrepointGateway.h"

#include "CommonModule/CNetWork.h"
#include "CommonModule/ClientNetworkAccess.h"
#include "CommonModule/HttpsRequestFactory.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

namespace PrepointGateway {

bool PresetNumber(const QString &pointCode, int *number)
{
    // Three characters at most keeps the later conversion far from overflow. It also refuses
    // "0255", while "007" passes and gives 7.
    if (pointCode.isEmpty() || pointCode.size() > 3)
        return false;
    // Checked by hand because toInt would also accept a sign or surrounding spaces, as in "+5".
    for (const QChar c : pointCode) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = pointCode.toInt();
    // Refuses "0" and "000" as well as "256" to "999". On each refusal *number keeps its old
    // value.
    if (value < 1 || value > 255)
        return false;
    if (number)
        *number = value;
    return true;
}

QNetworkRequest Request(const QString &url, const QString &token, bool timeOffset)
{
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    request.setRawHeader("Content-Type", HttpsRequestFactory::kJsonContentType);
    request.setRawHeader("Authorization", HttpsRequestFactory::BearerValue(token));
    request.setRawHeader("Accept-Language", HttpsRequestFactory::kLanguage);
    if (timeOffset)
        request.setRawHeader("timeOffset", Common::CNetWork::TimeOffsetText().toUtf8());
    return request;
}

QNetworkRequest PlanRequest(const QString &url, const QString &token)
{
    QNetworkRequest request = HttpsRequestFactory::Make(url);
    request.setRawHeader("Content-Type", HttpsRequestFactory::kJsonContentType);
    request.setRawHeader("Accept-Language", HttpsRequestFactory::kLanguage);
    request.setRawHeader("Authorization", HttpsRequestFactory::BearerValue(token));
    return request;
}

QString ListUrl(const QString &path, const QString &deviceId, int channelId, int accessSource)
{
    // Example: the device id "A&b" is sent as "A%26b", so its ampersand does not start a new
    // parameter.
    QString url = path + QStringLiteral("?deviceId=") + QString::fromLatin1(QUrl::toPercentEncoding(deviceId))
        + QStringLiteral("&channelId=") + QString::number(channelId);
    if (accessSource >= 0)
        url += QStringLiteral("&deviceAccessSource=") + QString::number(accessSource);
    return url;
}

QString Body(const Prepoint_Info_t &preset, int accessSource, bool withId)
{
    QJsonObject body;
    body.insert(QStringLiteral("pointName"), preset.pointName);
    body.insert(QStringLiteral("pointCode"), preset.pointCode);
    body.insert(QStringLiteral("deviceId"), preset.deviceId);
    body.insert(QStringLiteral("channelId"), QString::number(preset.channelId));
    if (accessSource >= 0)
        body.insert(QStringLiteral("deviceAccessSource"), accessSource);
    if (withId)
        body.insert(QStringLiteral("id"), preset.id);
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void Sign(QNetworkRequest &request, const QString &body) { HttpsRequestFactory::SignBody(request, body); }

bool IsReplySuccess(const QString &reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    // Compares with a JSON boolean, so the text "true", the number 1 or a missing member do not
    // count. Text that does not parse gives a document that is no object, hence false.
    return document.isObject() && document.object().value(QStringLiteral("success")) == QJsonValue(true);
}

Prepoint_Info_t ReplyPreset(const QString &reply)
{
    Prepoint_Info_t preset;
    // Each step yields an empty object when its input is invalid, so broken JSON or a missing
    // "data" ends at the check below.
    const QJsonObject data = QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("data")).toObject();
    if (!data.contains(QStringLiteral("id")) || !data.contains(QStringLiteral("pointCode"))
        || !data.contains(QStringLiteral("pointName")))
        return preset;
    // Read as text, the way Body writes it; a JSON number here would give an empty string and so
    // channel 0.
    preset.channelId = data.value(QStringLiteral("channelId")).toString().toInt(nullptr, 10);
    preset.deviceId = data.value(QStringLiteral("deviceId")).toString();
    preset.id = data.value(QStringLiteral("id")).toInt();
    preset.pointCode = data.value(QStringLiteral("pointCode")).toString();
    preset.pointName = data.value(QStringLiteral("pointName")).toString();
    preset.editState = 3;
    return preset;
}

QString Tr(const char *text) { return QCoreApplication::translate("CPtzPrepointControl", text); }

QNetworkReply *Send(QObject *owner, const std::function<void(QNetworkReply *)> &finished, const QByteArray &method,
    const QNetworkRequest &request, const QString &body, bool *madeAccessible)
{
    QNetworkAccessManager *manager = ClientNetworkAccess::Manager();
    // Done before sending, since the request goes out on this manager.
    const bool changed = HttpsRequestFactory::KeepNetworkAccessible(manager);
    if (madeAccessible)
        *madeAccessible = changed;
    QNetworkReply *reply = ClientNetworkAccess::Send(owner, method, request, body.toUtf8());
    // The owner is the connection's context: once it is destroyed, the callback is no longer
    // called. The lambda keeps its own copy of 'finished', which outlives this call.
    QObject::connect(reply, &QNetworkReply::finished, owner, [finished, reply] { finished(reply); });
    return reply;
}

} // namespace PrepointGateway
