#include "Browser/PageListenerProbe.h"

#include "Browser/CBrowser.h"

#include <QMetaMethod>
#include <QWebChannel>
#include <QWebEnginePage>

namespace {
const char kProbeName[] = "clientProbe";
} // namespace

PageListenerProbe *PageListenerProbe::Of(CBrowser *view)
{
    if (!view)
        return nullptr;
    if (auto *probe = view->findChild<PageListenerProbe *>(QString(), Qt::FindDirectChildrenOnly))
        return probe;
    return new PageListenerProbe(view);
}

PageListenerProbe::PageListenerProbe(CBrowser *view)
    : QObject(view)
    , m_view(view)
{
    connect(this, &PageListenerProbe::sgnListening, this, &PageListenerProbe::SendHeld);
    QWebChannel *channel = view->page() ? view->page()->webChannel() : nullptr;
    if (channel)
        channel->registerObject(QString::fromLatin1(kProbeName), this);
}

void PageListenerProbe::connectNotify(const QMetaMethod &signal)
{
    // The channel connects to the change signal when a page's client starts (or at once when one
    // already runs). The change is announced only after that connection is made.
    if (signal != QMetaMethod::fromSignal(&PageListenerProbe::sgnChanged) || m_bAnnounced)
        return;
    m_bAnnounced = true;
    QMetaObject::invokeMethod(this, &PageListenerProbe::sgnChanged, Qt::QueuedConnection);
}

int PageListenerProbe::Listening() const
{
    // Reads before the announcement describe the probe to a starting client; the first one after
    // it passes the change on to a client that has finished starting.
    if (m_bAnnounced && !m_bListening) {
        m_bListening = true;
        QMetaObject::invokeMethod(
            const_cast<PageListenerProbe *>(this), &PageListenerProbe::sgnListening, Qt::QueuedConnection);
    }
    return m_bListening ? 1 : 0;
}

void PageListenerProbe::Deliver(const QString &text)
{
    if (m_bListening && m_held.isEmpty()) {
        m_view->response(text);
        return;
    }
    // Before its script listens the page would drop the text; held texts keep their order.
    m_held.append(text);
}

void PageListenerProbe::SendHeld()
{
    const QStringList texts = m_held;
    m_held.clear();
    for (const QString &text : texts)
        m_view->response(text);
}
