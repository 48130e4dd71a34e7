/*
 * Builds page notices from one id counter, its own or a shared one, and passes them to the view;
 * without a view Notify returns before an envelope is built, so no id is used up.
 */
#include "Browser/PageReply.h"

#include "Browser/CBrowser.h"

PageReply::PageReply(CBrowser *view)
    : m_view(view)
{
}

void PageReply::SetView(CBrowser *view) { m_view = view; }

CBrowser *PageReply::View() const { return m_view; }

QString PageReply::Notice(const QString &method, const QJsonObject *params)
{
    return BuildRpcNotice(method, Counter(), params);
}

bool PageReply::Notify(const QString &method, const QJsonObject *params)
{
    if (!m_view)
        return false;
    m_view->response(Notice(method, params));
    return true;
}

bool PageReply::Send(const QString &text)
{
    if (!m_view)
        return false;
    m_view->response(text);
    return true;
}

int PageReply::NextId() const
{
    // Next runs on a copy, so asking for the id does not use it up.
    RpcEnvelopeCounter copy = m_shared ? *m_shared : m_counter;
    return copy.Next();
}
