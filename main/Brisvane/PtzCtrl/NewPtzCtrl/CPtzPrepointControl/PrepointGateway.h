#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <functional>

// The platform's preset records as the preset handlers reach them: request headers, bodies,
// the list address and the reading of replies, shared by the P2P and the platform handler.
namespace PrepointGateway {

// The operation codes of the preset chain.
enum Operation
{
    OpList = 1,
    OpModify = 2,
    OpAdd = 3,
    OpOverwrite = 4,
    OpDelete = 5,
    OpLocate = 6
};

// A preset number as the camera and the platform take it: 1..255 written in decimal digits.
bool PresetNumber(const QString &pointCode, int *number);

// "Content-Type", "Authorization" and "Accept-Language" in that order, then "timeOffset" when asked.
QNetworkRequest Request(const QString &url, const QString &token, bool timeOffset);

// The cruise plans' headers, in their own order: "Content-Type", "Accept-Language", "Authorization".
QNetworkRequest PlanRequest(const QString &url, const QString &token);

// The list address: path + "?deviceId=..&channelId=..", with "&deviceAccessSource=.." when the
// access source is not negative. Values are percent-encoded, so a device id cannot add members.
QString ListUrl(const QString &path, const QString &deviceId, int channelId, int accessSource);

// Compact JSON with sorted members: "channelId" (text), "deviceId", "pointCode", "pointName",
// "deviceAccessSource" (number) when not negative, "id" when asked.
QString Body(const Prepoint_Info_t &preset, int accessSource, bool withId);

// Signs the body and sets the four signature headers after the others.
void Sign(QNetworkRequest &request, const QString &body);

// True only for a JSON object whose "success" is the JSON value true.
bool IsReplySuccess(const QString &reply);

// The preset of a reply's "data" object (edit state 3), or a default preset when "data" lacks
// "id", "pointCode" or "pointName".
Prepoint_Info_t ReplyPreset(const QString &reply);

// The translated message text of the preset handlers.
QString Tr(const char *text);

// Sends with the method ("GET", "POST", "PUT", "DELETE") on the client's shared access manager
// with the owner's own cookies (ClientNetworkAccess::Send); the body goes as UTF-8. The reply is
// the owner's child, and its end reaches 'finished' before
// anything connected to it later. A manager that calls the network not accessible is told
// otherwise first (true then, for the log).
QNetworkReply *Send(QObject *owner, const std::function<void(QNetworkReply *)> &finished, const QByteArray &method,
    const QNetworkRequest &request, const QString &body, bool *madeAccessible = nullptr);

// The requests a handler sent and what each was for: a reply is judged by its own request,
// whatever was asked since.
template <typename Pending> class PendingReplies
{
public:
    void Add(QNetworkReply *reply, const Pending &pending) { m_pending.insert(reply, pending); }
    // Takes a finished reply (released later): its request and its body as text. False for a
    // reply this handler did not send.
    bool Take(QNetworkReply *reply, Pending *pending, QString *text)
    {
        if (!reply)
            return false;
        reply->deleteLater();
        const auto found = m_pending.find(reply);
        if (found == m_pending.end())
            return false;
        *pending = found.value();
        m_pending.erase(found);
        *text = QString::fromUtf8(reply->readAll());
        return true;
    }

private:
    QHash<QNetworkReply *, Pending> m_pending;
};

} // namespace PrepointGateway
