#pragma once

#include <QJsonObject>
#include <QString>

// Ids of client-built envelopes: every sending unit (the main window, each video view, each
// dialog with its own page) keeps one counter of its own, used on the GUI thread only.
class RpcEnvelopeCounter
{
public:
    int Next() { return ++m_value; }

private:
    int m_value = 0;
};

// {"method", "id", "async", "result"}; the caller adds "params". An id of -1 takes the
// unit counter's next value, so each unit's first id is 1.
QJsonObject BuildRpcEnvelope(const QString &method, bool async, bool result, int id, RpcEnvelopeCounter &counter);

// Compact JSON text of an envelope (keys in alphabetical order, no blanks).
QString RpcEnvelopeText(const QJsonObject &envelope);

// The usual notice: async false, result true, id from the counter, "params" only when given.
QString BuildRpcNotice(const QString &method, RpcEnvelopeCounter &counter, const QJsonObject *params = nullptr);
