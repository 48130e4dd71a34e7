#pragma once

#include <curl/curl.h>

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;

// Runs libcurl transfers on the Qt event loop of the thread this object lives on: libcurl's
// sockets are watched by socket notifiers and its time-outs by a timer, so a transfer never
// blocks its thread and the thread's queued calls (a stop, say) are served while it runs. Every
// callback of libcurl for the transfers added here, and 'done', run on this thread.
//
//     CurlEventLoop loop;
//     loop.Add(easy, [](CURLcode result) { ... });   // later, on this thread
//
// Lives on one thread, like the easy handles it runs.
class CurlEventLoop : public QObject
{
public:
    using Done = std::function<void(CURLcode result)>;

    explicit CurlEventLoop(QObject *parent = nullptr);
    ~CurlEventLoop() override;

    // libcurl's process-wide set-up, done once; the program calls it before its threads start,
    // and every loop makes sure of it.
    static void GlobalInit();

    // Starts the transfer of the handle. 'done' is called once when it has ended, outside
    // libcurl's callbacks (the handle is already out of the loop then: it may be cleaned up).
    // False when libcurl would not take the handle.
    bool Add(CURL *easy, Done done);
    // Takes the handle out while it runs: nothing more is reported of it. Not from inside one of
    // libcurl's callbacks.
    void Remove(CURL *easy);

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int OnSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *socketData);
    static int OnTimer(CURLM *multi, long timeoutMs, void *self);
    void WatchSocket(curl_socket_t socket, int what);
    // libcurl's work for the socket (or its time-outs), then the ends of the transfers.
    void Act(curl_socket_t socket, int events);
    void EndDone();

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    QHash<curl_socket_t, Watch> m_watches;
    QHash<CURL *, Done> m_running;
};
