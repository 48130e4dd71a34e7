/*
 * Builds the JSON messages for pages in two steps, an envelope object and then its compact text,
 * so that callers can add keys in between.
 */
#include "Browser/RpcEnvelope.h"

#include <QJsonDocument>

QJsonObject BuildRpcEnvelope(const QString &method, bool async, bool result, int id, RpcEnvelopeCounter &counter)
{
    QJsonObject envelope;
    envelope.insert("method", method);
    envelope.insert("id", id == -1 ? counter.Next() : id);
    envelope.insert("async", async);
    envelope.insert("result", result);
    return envelope;
}

QString RpcEnvelopeText(const QJsonObject &envelope)
{
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

QString BuildRpcNotice(const QString &method, RpcEnvelopeCounter &counter, const QJsonObject *params)
{
    QJsonObject envelope = BuildRpcEnvelope(method, false, true, -1, counter);
    // A null pointer leaves the key out, while an empty object is still sent as {}.
    if (params)
        envelope.insert("params", *params);
    return RpcEnvelopeText(envelope);
}
