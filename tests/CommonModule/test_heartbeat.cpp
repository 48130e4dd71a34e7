// The usage reports and failed-stream uploads against a real loopback usage service: the
// server side reads every line, key order, header and cost.

#include "CommonModule/CHeartBeartService.h"
#include "CommonModule/CNetWork.h"
#include "CommonModule/CReportMsgManager.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/ErrorCodeTable.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/MachineIdentity.h"
#include "CommonModule/RequestSigner.h"
#include "LoopbackHttpServer.h"
#include "SigningOracle.h"
#include "TempProgramFolder.h"
#include "vbl/Sim.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

using Reply = LoopbackHttpServer::Reply;

const char kSigningKey[] = "heartbeat-salt-7f3a";
const char kToken[] = "platform-token-9c1e5d";

// One report line split into its keys (in order) and values.
struct Line
{
    QStringList keys;
    QMap<QString, QString> values;
    QString text;

    QString operator[](const QString &key) const { return values.value(key); }
    qint64 number(const QString &key) const { return values.value(key).toLongLong(); }
};

Line ParseLine(const QString &text)
{
    Line line;
    line.text = text;
    for (const QString &pair : text.split(QStringLiteral("||"))) {
        const int eq = pair.indexOf(QLatin1Char('='));
        line.keys << pair.left(eq);
        line.values.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return line;
}

// The "content" lines of a report body, checking the body's shape on the way.
QList<Line> ReportLines(const QByteArray &body)
{
    QList<Line> lines;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || document.object().keys() != QStringList { QStringLiteral("data") })
        return lines;
    for (const QJsonValue &item : document.object().value(QStringLiteral("data")).toArray()) {
        const QJsonObject object = item.toObject();
        if (object.keys() != QStringList { QStringLiteral("content") })
            return {};
        lines << ParseLine(object.value(QStringLiteral("content")).toString());
    }
    return lines;
}

ReportMsg Failure(const QString &op, const QString &deviceId, const QString &errorCode = QStringLiteral("JW1000"))
{
    ReportMsg msg;
    msg.success = false;
    msg.op = op;
    msg.startTime = 1700000000000;
    msg.errorCode = errorCode;
    msg.deviceId = deviceId;
    msg.channelId = 3;
    msg.accessSource = 2;
    msg.streamUrl = QStringLiteral("rtsp://stream.example/") + deviceId;
    msg.recordBeginTime = 1699990000;
    return msg;
}

// Lets the clock move on, so that two reports get different start times.
void LetClockPass(qint64 ms)
{
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() > until, 5000);
}

} // namespace

Q_DECLARE_METATYPE(QList<MachineIdentity::Interface>)

class TestHeartBeat : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QMutex m_scriptMutex;
    QList<Reply> m_script; // replies for the next reports, in order; 200 once it is empty

    void script(const QList<Reply> &replies)
    {
        QMutexLocker lock(&m_scriptMutex);
        m_script = replies;
    }

    CReportMsgManager *records() { return CReportMsgManager::Instance(); }

    // Posts and waits until the service has settled the report's reply.
    bool post(CHeartBeartService &service, int type)
    {
        const int before = m_server->requestCount();
        service.PostRequest(type);
        return m_server->waitForRequests(before + 1)
            && QTest::qWaitFor([&service]() { return service.PendingReports() == 0; }, 10000);
    }

    QList<Line> linesOf(int request) { return ReportLines(m_server->requests().value(request).body); }

    void startSession(CHeartBeartService &service)
    {
        records()->SetUid(QStringLiteral("u-1001"));
        records()->SetCompanyId(QStringLiteral("77"));
        service.Start(77, QStringLiteral("u-1001"), QString::fromLatin1(kToken));
    }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        m_server.reset(new LoopbackHttpServer);
        m_server->route(QStringLiteral("/heartbeat/upload"), [this](const LoopbackHttpServer::Request &) {
            QMutexLocker lock(&m_scriptMutex);
            return m_script.isEmpty() ? Reply(200, "{\"code\":0}") : m_script.takeFirst();
        });
        m_folder->writeFile(QStringLiteral("Localcfg.ini"),
            QStringLiteral("[HeartBeatUrl]\nUrl=%1\n[URL]\nVersionUrl=\"%2\"\n")
                .arg(m_server->url(QStringLiteral("/heartbeat/upload")),
                    m_server->url(QStringLiteral("/gateway//membership/appVersion/getVersion/100199@SHOP42")))
                .toUtf8());
        m_folder->writeFile(QStringLiteral("ClientInfo.ini"), "[CLIENTINFO]\nVersion=V3.2.1.0\n");
        QCOMPARE(LocalConfig::Instance()->GetHeartBeatUrl(), m_server->url(QStringLiteral("/heartbeat/upload")));
        QVERIFY(LocalConfig::Instance()->GetVersionUrl().endsWith(QLatin1String("@SHOP42")));
        RequestSigner::Instance()->SetKey(QString::fromLatin1(kSigningKey));
    }

    void init()
    {
        m_server->clearRequests();
        records()->ClearMsgs();
        script({});
    }

    void cleanupTestCase()
    {
        vbl::sim::SetLogCapture({});
        m_server.reset();
        m_folder.reset();
    }

    void loginLineHeadersAndTimer()
    {
        QStringList logLines;
        vbl::sim::SetLogCapture(
            [&logLines](const vbl::sim::LogLine &line) { logLines << QString::fromStdString(line.text); });
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));
        vbl::sim::SetLogCapture({});

        const LoopbackHttpServer::Request request = m_server->requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
        QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken);
        QVERIFY(!request.hasHeader("timeOffset"));
        const QString md5 = SigningOracle::contentMd5(QString::fromLatin1(kSigningKey), request.body);
        QCOMPARE(QString::fromLatin1(request.header("Content-MD5")), md5);
        QCOMPARE(request.header("Content-Signature"),
            SigningOracle::signature(QString::fromLatin1(kSigningKey), QString::fromLatin1(request.header("nonce")),
                QString::fromLatin1(request.header("timestamp")), md5));

        const QList<Line> lines = ReportLines(request.body);
        QCOMPARE(lines.size(), 1);
        const Line login = lines.at(0);
        QCOMPARE(login.keys,
            QStringList({ "op", "clientType", "startTime", "cost", "uid", "companyId", "uniqueCode", "softwareVersion",
                "terminalMode", "systemBit", "customCode" }));
        QCOMPARE(login["op"], QStringLiteral("login"));
        QCOMPARE(login["clientType"], QStringLiteral("pc"));
        QVERIFY(qAbs(login.number("startTime") - QDateTime::currentMSecsSinceEpoch()) < 60000);
        QCOMPARE(login["cost"], QStringLiteral("0"));
        QCOMPARE(login["uid"], QStringLiteral("u-1001"));
        QCOMPARE(login["companyId"], QStringLiteral("77"));
        QString mac;
        MachineIdentity::GetMacAddress(mac, true);
        QCOMPARE(login["uniqueCode"], mac);
        QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$")).match(mac).hasMatch());
        QCOMPARE(login["softwareVersion"], QStringLiteral("V3.2.1.0"));
        QCOMPARE(login["terminalMode"], MachineIdentity::GetOsVersionName());
        QCOMPARE(login["systemBit"], MachineIdentity::IsOs64Bit() ? QStringLiteral("64") : QStringLiteral("32"));
        QCOMPARE(login["customCode"], QStringLiteral("SHOP42"));

        auto *timer = service.findChild<QTimer *>();
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 60000);

        QVERIFY(logLines.filter(QStringLiteral("report heartBeat strMsg[")).size() == 1);
        for (const QString &line : logLines)
            QVERIFY2(
                !line.contains(QLatin1String(kToken)) && !line.contains(QLatin1String(kSigningKey)), qPrintable(line));
    }

    void customCodeOnlyWithAtSignAndOnlyOnLogin()
    {
        // Without "@" in the version address the login line ends with the system bits.
        m_folder->writeFile(QStringLiteral("Plain.ini"),
            QStringLiteral("[HeartBeatUrl]\nUrl=%1\n[URL]\nVersionUrl=%2\n")
                .arg(m_server->url(QStringLiteral("/heartbeat/upload")),
                    m_server->url(QStringLiteral("/gateway//membership/appVersion/getVersion/100199")))
                .toUtf8());
        const LocalConfig plain(QStringLiteral("./Plain.ini"));
        {
            CHeartBeartService service(plain, nullptr);
            startSession(service);
            QVERIFY(post(service, 0));
            QCOMPARE(linesOf(0).at(0).keys.last(), QStringLiteral("systemBit"));
            QVERIFY(!linesOf(0).at(0).text.contains(QLatin1String("customCode")));
        }
        // With it, only the login line carries the code.
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));
        QVERIFY(post(service, 1));
        QVERIFY(post(service, 2));
        QCOMPARE(linesOf(1).at(0)["customCode"], QStringLiteral("SHOP42"));
        for (int i : { 2, 3 }) {
            QCOMPARE(
                linesOf(i).at(0).keys, QStringList({ "op", "clientType", "startTime", "cost", "uid", "companyId" }));
        }
    }

    void heartbeatCarriesTheHeldFailuresAfterItsLine()
    {
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));

        ReportMsg working = Failure(QStringLiteral("realPlay"), QStringLiteral("DEV-OK"));
        working.success = true;
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("DEV-1")));
        records()->AppendMsg(working);
        records()->AppendMsg(Failure(QStringLiteral("recordPlay"), QStringLiteral("DEV-2"), QStringLiteral("OP1002")));
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("DEV-3"), QStringLiteral("NO-SUCH")));
        QVERIFY(post(service, 1));

        const QList<Line> lines = linesOf(1);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0)["op"], QStringLiteral("heartbeat"));
        QCOMPARE(lines.at(1).text,
            QStringLiteral("op=realPlay||success=false||clientType=pc||startTime=1700000000000||deviceId=DEV-1"
                           "||channelId=3||accessSource=2||streamUrl=rtsp://stream.example/DEV-1||uid=u-1001"
                           "||companyId=77||errorCode=JW1000||errorMsg=")
                + ErrorCodeTable::Instance()->GetMessage(QStringLiteral("JW1000")));
        QCOMPARE(lines.at(1)["errorMsg"], QStringLiteral("设备10秒超时"));
        QCOMPARE(lines.at(2).keys.mid(11), QStringList({ "errorMsg", "recordBeginTime" }));
        QCOMPARE(lines.at(2)["recordBeginTime"], QStringLiteral("1699990000"));
        QCOMPARE(lines.at(2)["errorMsg"], ErrorCodeTable::Instance()->GetMessage(QStringLiteral("OP1002")));
        QCOMPARE(lines.at(3)["errorMsg"], QStringLiteral("未定义错误"));
        QCOMPARE(lines.at(3).keys.last(), QStringLiteral("errorMsg"));
        QCOMPARE(records()->Count(), 0);
    }

    void successRemovesWhatWasHeldWhenTheReportLeft()
    {
        CHeartBeartService service;
        startSession(service);
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("OLD-1")));

        // A failed login report keeps the records held from before it.
        script({ Reply(500, "{}") });
        QVERIFY(post(service, 0));
        QCOMPARE(records()->Count(), 1);

        // A successful one drops them, though its body carries only the login line; a record
        // appended while it is on its way stays for the next report.
        service.PostRequest(0);
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("LATE-0")));
        QVERIFY(m_server->waitForRequests(2));
        QTRY_COMPARE(service.PendingReports(), 0);
        QCOMPARE(linesOf(1).size(), 1);
        QCOMPARE(records()->Count(), 1);
        QCOMPARE(records()->Messages().at(0).deviceId, QStringLiteral("LATE-0"));

        // The same for a heartbeat, which carries what it drops.
        service.PostRequest(1);
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("LATE-1")));
        QVERIFY(m_server->waitForRequests(3));
        QTRY_COMPARE(service.PendingReports(), 0);
        QCOMPARE(linesOf(2).size(), 2);
        QCOMPARE(linesOf(2).at(1)["deviceId"], QStringLiteral("LATE-0"));
        QCOMPARE(records()->Count(), 1);
        QCOMPARE(records()->Messages().at(0).deviceId, QStringLiteral("LATE-1"));

        QVERIFY(post(service, 2));
        QCOMPARE(linesOf(3).at(1)["deviceId"], QStringLiteral("LATE-1"));
        QCOMPARE(records()->Count(), 0);
    }

    void failedReportsCarryTheirTimeAndRecordsForward()
    {
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));
        const qint64 loginTime = linesOf(0).at(0).number("startTime");

        script({ Reply(500, "busy") });
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("DEV-1")));
        LetClockPass(20);
        QVERIFY(post(service, 1));
        const Line failed = linesOf(1).at(0);
        QCOMPARE(failed.number("cost"), failed.number("startTime") - loginTime);
        QCOMPARE(records()->Count(), 1);

        LetClockPass(20);
        QVERIFY(post(service, 1));
        const Line next = linesOf(2).at(0);
        QCOMPARE(next.number("cost"), next.number("startTime") - loginTime);
        QCOMPARE(linesOf(2).size(), 2);
        QCOMPARE(records()->Count(), 0);

        // Accepted: the next period stands alone again.
        LetClockPass(20);
        QVERIFY(post(service, 2));
        const Line logout = linesOf(3).at(0);
        QCOMPARE(logout["op"], QStringLiteral("logout"));
        QCOMPARE(logout.number("cost"), logout.number("startTime") - next.number("startTime"));
        QVERIFY(!service.findChild<QTimer *>()->isActive());

        // A new login resets the accounting and starts the heartbeat again.
        QVERIFY(post(service, 0));
        QCOMPARE(linesOf(4).at(0)["cost"], QStringLiteral("0"));
        QVERIFY(service.findChild<QTimer *>()->isActive());
    }

    void aTlsFailureIsCountedOnce()
    {
        LoopbackHttpServer tls(LoopbackHttpServer::Https);
        tls.route(QStringLiteral("/heartbeat/upload"), Reply(200, "{}"));
        m_folder->writeFile(QStringLiteral("Tls.ini"),
            QStringLiteral("[HeartBeatUrl]\nUrl=%1\n").arg(tls.url(QStringLiteral("/heartbeat/upload"))).toUtf8());
        const LocalConfig config(QStringLiteral("./Tls.ini"));
        QStringList logLines;
        vbl::sim::SetLogCapture(
            [&logLines](const vbl::sim::LogLine &line) { logLines << QString::fromStdString(line.text); });

        CHeartBeartService service(config, nullptr);
        startSession(service);
        const qint64 beforeLogin = QDateTime::currentMSecsSinceEpoch();
        service.PostRequest(0);
        const qint64 afterLogin = QDateTime::currentMSecsSinceEpoch();
        QTRY_COMPARE_WITH_TIMEOUT(service.PendingReports(), 0, 10000);
        LetClockPass(200);
        // The server's authority is not trusted yet: the certificate is refused.
        service.PostRequest(1);
        QTRY_COMPARE_WITH_TIMEOUT(service.PendingReports(), 0, 10000);
        QCOMPARE(tls.requestCount(), 0);
        vbl::sim::SetLogCapture({});
        QVERIFY(logLines.filter(QStringLiteral("Get OnSSLError,error_type:")).size() >= 2);

        // Trusted from now on; the access manager keeps its connections' TLS settings, so they
        // are dropped.
        tls.trustInDefaultConfiguration();
        service.findChild<QNetworkAccessManager *>()->clearConnectionCache();
        service.PostRequest(1);
        QVERIFY(tls.waitForRequests(1));
        QTRY_COMPARE_WITH_TIMEOUT(service.PendingReports(), 0, 10000);
        const Line line = ReportLines(tls.requests().at(0).body).at(0);
        // The refused heartbeat's time is carried once: the cost runs from the login.
        QVERIFY(line.number("cost") <= line.number("startTime") - beforeLogin);
        QVERIFY(line.number("cost") >= line.number("startTime") - afterLogin);
    }

    void theLimitPostsOneFailedStreamReportAtATime()
    {
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));
        m_server->clearRequests();

        for (int i = 0; i < CReportMsgManager::kReportLimit - 1; ++i)
            records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("A-%1").arg(i)));
        QCOMPARE(service.PendingReports(), 0);
        QSignalSpy limit(records(), &CReportMsgManager::sgnMsglistExlimit);
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("A-999")));
        QCOMPARE(limit.count(), 1);
        QCOMPARE(service.PendingReports(), 1);

        // More failures while that report is on its way: no second report, though the limit
        // is signalled every time.
        for (int i = 0; i < CReportMsgManager::kReportLimit; ++i)
            records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("B-%1").arg(i)));
        QCOMPARE(limit.count(), 1 + CReportMsgManager::kReportLimit);
        QCOMPARE(service.PendingReports(), 1);

        // Once the first is accepted, the second batch has passed the limit alone: it goes next.
        QVERIFY(m_server->waitForRequests(2));
        QTRY_COMPARE(service.PendingReports(), 0);
        QCOMPARE(m_server->requestCount(), 2);
        const QList<Line> first = linesOf(0);
        QCOMPARE(first.size(), CReportMsgManager::kReportLimit);
        QCOMPARE(first.first()["op"], QStringLiteral("realPlay"));
        QCOMPARE(first.last()["deviceId"], QStringLiteral("A-999"));
        const QList<Line> second = linesOf(1);
        QCOMPARE(second.size(), CReportMsgManager::kReportLimit);
        QCOMPARE(second.first()["deviceId"], QStringLiteral("B-0"));
        QCOMPARE(records()->Count(), 0);
    }

    void aFailedFailedStreamReportKeepsRecordsAndCost()
    {
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));
        const qint64 loginTime = linesOf(0).at(0).number("startTime");

        script({ Reply(503, "down") });
        for (int i = 0; i < CReportMsgManager::kReportLimit; ++i)
            records()->AppendMsg(Failure(QStringLiteral("recordPlay"), QStringLiteral("R-%1").arg(i)));
        QVERIFY(m_server->waitForRequests(2));
        QTRY_COMPARE(service.PendingReports(), 0);
        QCOMPARE(records()->Count(), CReportMsgManager::kReportLimit);
        QCOMPARE(m_server->requestCount(), 2);

        // The next failure tries again.
        records()->AppendMsg(Failure(QStringLiteral("realPlay"), QStringLiteral("R-1000")));
        QVERIFY(m_server->waitForRequests(3));
        QTRY_COMPARE(service.PendingReports(), 0);
        QCOMPARE(linesOf(2).size(), CReportMsgManager::kReportLimit + 1);
        QCOMPARE(records()->Count(), 0);

        // Neither report touched the usage time.
        QVERIFY(post(service, 1));
        const Line heartbeat = linesOf(3).at(0);
        QCOMPARE(heartbeat.number("cost"), heartbeat.number("startTime") - loginTime);
    }

    void streamCredentialsAreMaskedInTheLogOnly()
    {
        CHeartBeartService service;
        startSession(service);
        QVERIFY(post(service, 0));
        ReportMsg msg = Failure(QStringLiteral("realPlay"), QStringLiteral("DEV-9"));
        msg.streamUrl = QStringLiteral("rtsp://admin:devpass123@10.1.2.3:554/ch1");
        records()->AppendMsg(msg);

        QStringList logLines;
        vbl::sim::SetLogCapture(
            [&logLines](const vbl::sim::LogLine &line) { logLines << QString::fromStdString(line.text); });
        QVERIFY(post(service, 1));
        vbl::sim::SetLogCapture({});

        QCOMPARE(linesOf(1).at(1)["streamUrl"], msg.streamUrl);
        QCOMPARE(logLines.filter(QStringLiteral("here get Content[")).size(), 1);
        QVERIFY(logLines.filter(QStringLiteral("rtsp://******@10.1.2.3:554/ch1")).size() >= 2);
        for (const QString &line : logLines)
            QVERIFY2(!line.contains(QLatin1String("devpass123")), qPrintable(line));
    }

    void nothingIsPostedBeforeStart()
    {
        CHeartBeartService service;
        service.PostRequest(0);
        service.OnHeartBeartTimeOut();
        service.PostRequest(7);
        // Without a reply object nothing can reach the server later either.
        QCOMPARE(service.PendingReports(), 0);
        QCOMPARE(m_server->requestCount(), 0);
    }

    // The platform and a page-chosen server on another port of the same host each set a cookie:
    // the platform's went out with the page's request and the page's server's came back in the
    // next heartbeat. Each stays with the sender that got it, the heartbeat keeping its own.
    void cookiesStayWithTheSenderTheyWereSetFor()
    {
        LoopbackHttpServer video;
        QVERIFY(video.port() != m_server->port());
        video.route(QStringLiteral("/record/clip.mp4"), Reply(200, "clip", { { "Set-Cookie", "vid=v-77; Path=/" } }));
        CHeartBeartService service;
        startSession(service);
        script({ Reply(200, "{\"code\":0}", { { "Set-Cookie", "plat=p-42; Path=/" } }) });
        QVERIFY(post(service, 0));

        Common::CNetWork download(QString(), 5000);
        download.setUrl(video.url(QStringLiteral("/record/clip.mp4")));
        QCOMPARE(download.getRequest(), 0);
        QVERIFY(video.waitForRequests(1));
        QPointer<QNetworkReply> reply = download.findChild<QNetworkReply *>();
        QVERIFY(reply);
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY2(!video.requests().at(0).hasHeader("Cookie"), video.requests().at(0).header("Cookie").constData());

        QVERIFY(post(service, 1));
        QCOMPARE(m_server->requests().at(1).header("Cookie"), QByteArray("plat=p-42"));
    }

    void macAddressChoice_data()
    {
        QTest::addColumn<QList<MachineIdentity::Interface>>("interfaces");
        QTest::addColumn<QString>("withColons");
        QTest::addColumn<QString>("withoutColons");
        QTest::addColumn<bool>("found");
        using I = MachineIdentity::Interface;
        QTest::newRow("first with an address")
            << QList<I> { I { "AA:BB:CC:DD:EE:FF", false }, I { "11:22:33:44:55:66", false } } << "AA:BB:CC:DD:EE:FF"
            << "AABBCCDDEEFF" << true;
        QTest::newRow("empty first, second has one")
            << QList<I> { I { "", false }, I { "AA:BB:CC:DD:EE:01", false } } << "AA:BB:CC:DD:EE:01"
            << "AABBCCDDEE01" << true;
        QTest::newRow("loopback listed first")
            << QList<I> { I { "00:00:00:00:00:00", true }, I { "52:54:00:12:34:56", false } } << "52:54:00:12:34:56"
            << "525400123456" << true;
        QTest::newRow("lower case written upper")
            << QList<I> { I { "aa:bb:cc:dd:ee:0f", false } } << "AA:BB:CC:DD:EE:0F"
            << "AABBCCDDEE0F" << true;
        QTest::newRow("all zero is no address")
            << QList<I> { I { "00:00:00:00:00:00", false }, I { "02:42:AC:11:00:02", false } } << "02:42:AC:11:00:02"
            << "0242AC110002" << true;
        QTest::newRow("none") << QList<I> { I { "", false }, I { "00:00:00:00:00:00", true } } << "00:00:00:00:00:00"
                              << "000000000000" << false;
        QTest::newRow("no interfaces") << QList<I>() << "00:00:00:00:00:00"
                                       << "000000000000" << false;
    }

    void macAddressChoice()
    {
        QFETCH(QList<MachineIdentity::Interface>, interfaces);
        QFETCH(QString, withColons);
        QFETCH(QString, withoutColons);
        QFETCH(bool, found);
        QString address;
        QCOMPARE(MachineIdentity::PickMacAddress(interfaces, address, true), found);
        QCOMPARE(address, withColons);
        QCOMPARE(MachineIdentity::PickMacAddress(interfaces, address, false), found);
        QCOMPARE(address, withoutColons);
    }

    void thisMachinesAddressIsARealInterface()
    {
        QString address;
        const bool found = MachineIdentity::GetMacAddress(address, true);
        QStringList real;
        for (const QNetworkInterface &entry : QNetworkInterface::allInterfaces()) {
            if (!entry.flags().testFlag(QNetworkInterface::IsLoopBack)
                && entry.hardwareAddress().contains(QRegularExpression(QStringLiteral("[1-9A-F]"))))
                real << entry.hardwareAddress().toUpper();
        }
        QCOMPARE(found, !real.isEmpty());
        QCOMPARE(address, found ? real.first() : QStringLiteral("00:00:00:00:00:00"));
    }

    void osVersionNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        const QList<QPair<int, const char *>> table = { { 0, "WV_None" }, { 1, "WV_32s" }, { 2, "WV_95" },
            { 3, "WV_98" }, { 4, "WV_Me" }, { 15, "WV_DOS_based" }, { 16, "WV_NT" }, { 32, "WV_2000" }, { 48, "WV_XP" },
            { 64, "WV_2003" }, { 128, "WV_VISTA" }, { 144, "WV_WINDOWS7" }, { 160, "WV_WINDOWS8" },
            { 176, "WV_WINDOWS8_1" }, { 192, "WV_WINDOWS10" }, { 240, "WV_NT_based" }, { 256, "WV_CE" },
            { 512, "WV_CENET" }, { 768, "WV_CE_5" }, { 1024, "WV_CE_6" }, { 3840, "WV_CE_based" }, { 208, "WV_None" } };
        for (const auto &entry : table)
            QTest::newRow(qPrintable(QString::number(entry.first))) << entry.first << QString::fromLatin1(entry.second);
    }

    void osVersionNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(MachineIdentity::OsVersionNameForCode(code), name);
    }
};

QTEST_MAIN(TestHeartBeat)
#include "test_heartbeat.moc"
