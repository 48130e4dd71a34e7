#include "CommonModule/CurlEventLoop.h"

#include <QSocketNotifier>

#include <mutex>

namespace {

// Disabled at once, so the socket's number may be watched again before the notifier goes.
void Drop(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

void CurlEventLoop::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEventLoop::CurlEventLoop(QObject *parent)
    : QObject(parent)
{
    GlobalInit();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlEventLoop::OnSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlEventLoop::OnTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this]() { Act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlEventLoop::~CurlEventLoop()
{
    for (auto it = m_running.begin(); it != m_running.end(); ++it)
        curl_multi_remove_handle(m_multi, it.key());
    m_running.clear();
    // Closing the last connections tells nobody any more.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(m_multi);
    for (Watch &watch : m_watches) {
        delete watch.read;
        delete watch.write;
    }
}

bool CurlEventLoop::Add(CURL *easy, Done done)
{
    if (!easy || m_running.contains(easy) || curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return false;
    // libcurl asks for its first time-out at once; the transfer starts from there.
    m_running.insert(easy, std::move(done));
    return true;
}

void CurlEventLoop::Remove(CURL *easy)
{
    if (m_running.remove(easy) > 0)
        curl_multi_remove_handle(m_multi, easy);
}

int CurlEventLoop::OnSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *socketData)
{
    Q_UNUSED(easy);
    Q_UNUSED(socketData);
    static_cast<CurlEventLoop *>(self)->WatchSocket(socket, what);
    return 0;
}

int CurlEventLoop::OnTimer(CURLM *multi, long timeoutMs, void *self)
{
    Q_UNUSED(multi);
    auto *loop = static_cast<CurlEventLoop *>(self);
    if (timeoutMs < 0)
        loop->m_timer.stop();
    else
        loop->m_timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void CurlEventLoop::WatchSocket(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        auto it = m_watches.find(socket);
        if (it != m_watches.end()) {
            Drop(it->read);
            Drop(it->write);
            m_watches.erase(it);
        }
        return;
    }
    Watch &watch = m_watches[socket];
    const auto follow = [this, socket](QSocketNotifier *&notifier, QSocketNotifier::Type type, bool wanted) {
        if (!wanted) {
            Drop(notifier);
            return;
        }
        if (notifier)
            return;
        notifier = new QSocketNotifier(qintptr(socket), type, this);
        const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, events]() { Act(socket, events); });
    };
    follow(watch.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    follow(watch.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlEventLoop::Act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    EndDone();
}

void CurlEventLoop::EndDone()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto it = m_running.find(easy);
        if (it == m_running.end())
            continue;
        const Done done = std::move(it.value());
        m_running.erase(it);
        curl_multi_remove_handle(m_multi, easy);
        if (done)
            done(result);
    }
}
