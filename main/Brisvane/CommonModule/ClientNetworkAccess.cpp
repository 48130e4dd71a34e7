#include "CommonModule/ClientNetworkAccess.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

namespace {

const char kCookiesName[] = "ClientNetworkAccessCookies";

// The shared manager's jar: it neither keeps nor gives a cookie, whoever sends.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QNetworkAccessManager *MakeManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setObjectName(QStringLiteral("ClientNetworkAccess"));
    manager->setCookieJar(new NoCookies(manager));
    return manager;
}

} // namespace

QNetworkAccessManager *ClientNetworkAccess::Manager()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        // A test program may make its application anew; the manager goes with the old one.
        static QPointer<QNetworkAccessManager> gui;
        if (!gui)
            gui = MakeManager(application);
        return gui;
    }
    static QThreadStorage<QNetworkAccessManager *> others;
    if (!others.hasLocalData())
        others.setLocalData(MakeManager(nullptr));
    return others.localData();
}

QNetworkCookieJar *ClientNetworkAccess::CookiesOf(QObject *owner)
{
    auto *cookies = owner->findChild<QNetworkCookieJar *>(QLatin1String(kCookiesName), Qt::FindDirectChildrenOnly);
    if (!cookies) {
        cookies = new QNetworkCookieJar(owner);
        cookies->setObjectName(QLatin1String(kCookiesName));
    }
    return cookies;
}

QNetworkReply *ClientNetworkAccess::Send(
    QObject *owner, const QByteArray &method, QNetworkRequest request, const QByteArray &body)
{
    QNetworkCookieJar *cookies = CookiesOf(owner);
    const QList<QNetworkCookie> owned = cookies->cookiesForUrl(request.url());
    if (!owned.isEmpty())
        request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(owned));
    // The manager keeps the credentials of an address for its host and port and would send them
    // with any sender's request there; a request answers with the credentials of its own address.
    if (request.url().userInfo().isEmpty())
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    QNetworkAccessManager *manager = Manager();
    QNetworkReply *reply = nullptr;
    if (method == "GET")
        reply = manager->get(request);
    else if (method == "POST")
        reply = manager->post(request, body);
    else if (method == "PUT")
        reply = manager->put(request, body);
    else if (method == "DELETE")
        reply = manager->deleteResource(request);
    else
        reply = manager->sendCustomRequest(request, method, body);
    if (!reply)
        return nullptr;
    reply->setParent(owner);
    // The cookies are the owner's before its first look at the answer, as a manager of its own
    // took them.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, cookies, [cookies, reply] {
        cookies->setCookiesFromUrl(
            reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>(), reply->url());
    });
    return reply;
}
