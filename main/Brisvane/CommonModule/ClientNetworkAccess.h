#pragma once

#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class QObject;

// The access manager that carries the requests of the client's senders that come and go with its
// views and tour windows: the HTTP exchange objects and the PTZ preset and cruise handlers. Each
// access manager that has sent a request keeps a network thread of its own until it is destroyed,
// and these senders live as long as their views (every window of every tour task has its own):
// one manager each left a long session with a network thread for every one of them. The senders
// that live once per main window keep a manager of their own.
//
// A sender on it still keeps what a manager of its own gave it: the replies it sends are its
// children, so its end ends and deletes its requests; it hears its own replies, never the
// manager's finished signal, which every request raises; and its cookies are its own, kept with
// it and sent only with its requests. The manager itself keeps no cookie, so none that one
// server sets for one sender goes out with another sender's request to the same host, and the
// credentials in one sender's address go out only with requests to that address.
class ClientNetworkAccess
{
public:
    // The calling thread's manager, made at the first call. The GUI thread's belongs to the
    // application object and goes with it; another thread's goes when that thread ends.
    static QNetworkAccessManager *Manager();

    // Sends the request for the owner on the calling thread's manager with the method ("GET",
    // "POST", "PUT", "DELETE" or another; the body goes with all but GET and DELETE), with the
    // owner's cookies for its address and no credentials but those of the address; the cookies
    // its server sets are kept as the owner's. The reply is the owner's child and goes when the
    // owner goes, running or not. The owner, never null, lives on the calling thread.
    static QNetworkReply *Send(
        QObject *owner, const QByteArray &method, QNetworkRequest request, const QByteArray &body = QByteArray());

private:
    ClientNetworkAccess() = delete;

    // The owner's cookies, made at its first request and gone with it.
    static QNetworkCookieJar *CookiesOf(QObject *owner);
};
