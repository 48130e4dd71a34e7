#pragma once

#include "vbl/DPrintLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The platform's answer to a preset or cruise request, as the panel and the cruise editor read it.
namespace PtzReplyJson {

// The reply as an object; false, logged as a failure, when it does not parse or is no object.
inline bool Parse(const QString &reply, QJsonObject *object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        VBL_FAILURE("Json error[%s]", error.errorString().toUtf8().constData());
        return false;
    }
    if (!document.isObject()) {
        VBL_FAILURE("%s", QStringLiteral("Json format error[%1]").arg(reply).toUtf8().constData());
        return false;
    }
    *object = document.object();
    return true;
}

} // namespace PtzReplyJson
