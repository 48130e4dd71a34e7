#include "CommonModule/HttpsRequestFactory.h"
#include "LoopbackHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QtTest>

#include <memory>

namespace {

using Reply = LoopbackHttpServer::Reply;

struct Outcome
{
    bool ended = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// Sends the request and waits for its end.
Outcome Get(QNetworkAccessManager &manager, const QNetworkRequest &request)
{
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    Outcome outcome;
    outcome.ended = QTest::qWaitFor([&reply]() { return reply->isFinished(); }, 10000);
    outcome.error = reply->error();
    outcome.body = reply->readAll();
    return outcome;
}

} // namespace

class TestHttpsRequestFactory : public QObject
{
    Q_OBJECT

private:
    QSslConfiguration m_defaults = QSslConfiguration::defaultConfiguration();

private slots:
    void cleanup() { QSslConfiguration::setDefaultConfiguration(m_defaults); }

    void httpsIsAlwaysVerified_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("defaultVerifiesNothing");
        QTest::newRow("unknown authority") << "https" << false << false;
        QTest::newRow("unknown authority, capital scheme") << "HTTPS" << false << false;
        // Whatever the process-wide default says, the client's requests verify.
        QTest::newRow("unknown authority, lax default") << "Https" << false << true;
        QTest::newRow("trusted authority") << "https" << true << false;
        QTest::newRow("trusted authority, capital scheme") << "HTTPS" << true << true;
    }

    void httpsIsAlwaysVerified()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, trusted);
        QFETCH(bool, defaultVerifiesNothing);
        LoopbackHttpServer server(LoopbackHttpServer::Https);
        if (trusted)
            server.trustInDefaultConfiguration();
        if (defaultVerifiesNothing) {
            QSslConfiguration lax = QSslConfiguration::defaultConfiguration();
            lax.setPeerVerifyMode(QSslSocket::VerifyNone);
            QSslConfiguration::setDefaultConfiguration(lax);
        }
        server.route("/gateway/plan", Reply(200, "plan"));

        QNetworkAccessManager manager;
        const QString url = server.url("/gateway/plan").replace(QLatin1String("https"), scheme);
        const Outcome outcome = Get(manager, HttpsRequestFactory::Make(url));
        QVERIFY(outcome.ended);
        if (trusted) {
            QCOMPARE(outcome.error, QNetworkReply::NoError);
            QCOMPARE(outcome.body, QByteArray("plan"));
            QCOMPARE(server.requestCount(), 1);
        } else {
            QCOMPARE(outcome.error, QNetworkReply::SslHandshakeFailedError);
            QCOMPARE(server.requestCount(), 0);
        }
    }

    void pointingARequestElsewhereKeepsItsHeaders()
    {
        LoopbackHttpServer plain;
        LoopbackHttpServer untrusted(LoopbackHttpServer::Https);
        LoopbackHttpServer trusted(LoopbackHttpServer::Https);
        trusted.trustInDefaultConfiguration();
        for (LoopbackHttpServer *server : { &plain, &untrusted, &trusted })
            server->route("/p", Reply(200, "ok"));

        QNetworkRequest request = HttpsRequestFactory::Make(plain.url("/p"));
        HttpsRequestFactory::SetPlatformHeaders(request, QStringLiteral("tok"));
        QNetworkAccessManager manager;
        QCOMPARE(Get(manager, request).error, QNetworkReply::NoError);

        HttpsRequestFactory::SetUrl(request, untrusted.url("/p"));
        QCOMPARE(Get(manager, request).error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(untrusted.requestCount(), 0);

        HttpsRequestFactory::SetUrl(request, trusted.url("/p"));
        QCOMPARE(Get(manager, request).error, QNetworkReply::NoError);
        for (LoopbackHttpServer *server : { &plain, &trusted }) {
            QCOMPARE(server->requestCount(), 1);
            const LoopbackHttpServer::Request sent = server->requests().at(0);
            QCOMPARE(sent.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
            QCOMPARE(sent.header("Accept-Language"), QByteArray("zh-CN"));
            QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok"));
        }
    }

    void aManagerThatSaysNotAccessibleStillSends()
    {
        // Bearer management may call the network not accessible (on a machine with only the
        // loopback, behind a VPN); the client's requests go out all the same. The request is for a
        // platform host, sent through a proxy on the loopback: on every machine it is not a request
        // to the loopback, which a manager sends whatever it thinks of the network.
        LoopbackHttpServer proxy;
        const QString host = QStringLiteral("http://platform.invalid/p");
        proxy.route(host, Reply(200, "ok"));
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
            quint16(QUrl(proxy.url()).port())));
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        manager.setNetworkAccessible(QNetworkAccessManager::NotAccessible);
        QT_WARNING_POP
        QVERIFY(HttpsRequestFactory::KeepNetworkAccessible(&manager));
        const Outcome outcome = Get(manager, HttpsRequestFactory::Make(host));
        QCOMPARE(outcome.error, QNetworkReply::NoError);
        QCOMPARE(outcome.body, QByteArray("ok"));
        QCOMPARE(proxy.requestCount(), 1);
    }
};

QTEST_MAIN(TestHttpsRequestFactory)
#include "test_https_request_factory.moc"
