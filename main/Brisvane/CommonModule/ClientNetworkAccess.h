#pragma once

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// The one access manager that carries the client's own HTTP requests: the platform's gateway,
// heartbeat, version and token requests, uploads and the PTZ and alarm requests. Each access
// manager that has sent a request keeps a network thread of its own until it is destroyed, and
// the objects that send live long (the views, their PTZ handlers, every window of every tour
// task): one manager each left a long session with a network thread for every one of them.
//
// The objects keep what is theirs: each adopts the replies it sends (Adopt), so that its end
// still ends and deletes its requests, and each hears its own replies, never the manager's
// finished signal, which every request of the client raises.
class ClientNetworkAccess
{
public:
    // The calling thread's manager, made at the first call. The GUI thread's belongs to the
    // application object and goes with it; another thread's goes when that thread ends.
    static QNetworkAccessManager *Manager();

    // Makes the owner the reply's parent: the reply goes when the owner goes, running or not, as
    // it went with an access manager of the owner's own. A null reply is left alone; the reply is
    // returned.
    static QNetworkReply *Adopt(QNetworkReply *reply, QObject *owner);

private:
    ClientNetworkAccess() = delete;
};
