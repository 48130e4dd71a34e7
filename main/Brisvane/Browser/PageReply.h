#pragma once

#include "Browser/RpcEnvelope.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

class CBrowser;

// What one view or dialog sends to its page: the page view it answers and its own reply
// counter, every envelope built by the one envelope builder. Used on the GUI thread only.
class PageReply
{
public:
    explicit PageReply(CBrowser *view = nullptr);

    void SetView(CBrowser *view);
    CBrowser *View() const;

    // The usual notice (async false, result true, id from the counter, "params" when given).
    QString Notice(const QString &method, const QJsonObject *params = nullptr);
    // Sends that notice; false (and nothing counted) when there is no view.
    bool Notify(const QString &method, const QJsonObject *params = nullptr);
    bool Notify(const QString &method, const QJsonObject &params) { return Notify(method, &params); }
    // Sends a text built already; false when there is no view.
    bool Send(const QString &text);

    // For the envelopes a unit shapes itself (another async flag or result).
    RpcEnvelopeCounter &Counter() { return m_shared ? *m_shared : m_counter; }
    // The id the next envelope will carry.
    int NextId() const;
    // Units of one kind that number their envelopes together (the video views) count with that
    // counter from now on instead of their own.
    void ShareCounter(RpcEnvelopeCounter &counter) { m_shared = &counter; }

private:
    QPointer<CBrowser> m_view;
    RpcEnvelopeCounter m_counter;
    RpcEnvelopeCounter *m_shared = nullptr;
};
