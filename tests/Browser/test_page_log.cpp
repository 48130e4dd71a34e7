// What page calls and client texts leave in the log. The executable runs twice: once with the
// user's page debug switch off and once with it on (NIMBREL_TEST_WEB_DEBUG=1), because the
// settings are read once per process. Each row states the lines for both.

#include "Browser/CBrowser.h"
#include "Browser/CWebChannelServer.h"
#include "Browser/LogPace.h"
#include "Browser/PageLog.h"
#include "BrowserTestLog.h"
#include "CommonModule/UserSettings.h"
#include "TempProgramFolder.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kNone; // marks "no line" in the tables

// A page text of exactly 'size' characters that starts with 'head'.
QString Padded(const QString &head, int size)
{
    QString text = head + QStringLiteral("\",\"pad\":\"");
    text += QString(size - text.size() - 2, QLatin1Char('x'));
    text += QStringLiteral("\"}");
    return text;
}

} // namespace

class TestPageLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageCall_data();
    void pageCall();
    void clientText_data();
    void clientText();
    void paceLeavesOutAndCounts_data();
    void paceLeavesOutAndCounts();

private:
    void CheckNoSecret(const QList<CapturedLog::Line> &lines);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<CBrowser> m_view;
    bool m_debug = false;
};

void TestPageLog::initTestCase()
{
    m_debug = qEnvironmentVariable("NIMBREL_TEST_WEB_DEBUG") == QLatin1String("1");
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile(
        QStringLiteral("Config.ini"), m_debug ? "[WebInfo]\nIsDebug=true\n" : "[WebInfo]\nIsDebug=false\n");
    QCOMPARE(UserSettings::Instance()->IsWebDebug(), m_debug);
    m_view.reset(new CBrowser(nullptr));
}

void TestPageLog::cleanupTestCase()
{
    m_view.reset();
    m_folder.reset();
}

void TestPageLog::CheckNoSecret(const QList<CapturedLog::Line> &lines)
{
    for (const CapturedLog::Line &line : lines) {
        QVERIFY2(!line.text.contains(QLatin1String("password")), qPrintable(line.text.left(200)));
        QVERIFY2(!line.text.contains(QLatin1String("s3cret")), qPrintable(line.text.left(200)));
        QCOMPARE(line.level, 4);
    }
}

void TestPageLog::pageCall_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("withoutDebug");
    QTest::addColumn<QString>("withDebug");

    const QString plain = QStringLiteral(R"({"method":"GetVersion","params":{},"id":1,"async":false})");
    QTest::newRow("plain call whole") << plain << "request[" + plain + "]"
                                      << "request[" + plain + "]";
    QTest::newRow("empty text") << QString() << "request[]"
                                << "request[]";

    // Longer texts are cut, their length noted; the secrets are masked in the whole text first.
    const QString whole = Padded(QStringLiteral(R"({"method":"Upload)"), PageLog::kMaxLoggedText);
    QTest::newRow("4,096 characters whole") << whole << "request[" + whole + "]"
                                            << "request[" + whole + "]";
    const QString longer = Padded(QStringLiteral(R"({"method":"Upload)"), PageLog::kMaxLoggedText + 1);
    const QString cut = "request[" + longer.left(PageLog::kMaxLoggedText) + "... (4097 characters)]";
    QTest::newRow("4,097 characters cut") << longer << cut << cut;
    QString secret = QStringLiteral(R"({"method":"Upload","pad":")");
    // The cut falls right after the value, inside its quotes: the log masks what follows it.
    secret += QString(PageLog::kMaxLoggedText - secret.size() - 17, QLatin1Char('x')) + R"(","token":"s3cret"})";
    const QString maskedCut = "request[" + QString(secret).replace("s3cret", "******").left(PageLog::kMaxLoggedText);
    QTest::newRow("secret at the cut masked") << secret << maskedCut << maskedCut;
    const QString limit = Padded(QStringLiteral(R"({"method":"Upload)"), 1000000);
    const QString limitCut = "request[" + limit.left(PageLog::kMaxLoggedText) + "... (1000000 characters)]";
    QTest::newRow("1,000,000 characters cut") << limit << limitCut << limitCut;
    const QString limitVideo = Padded(QStringLiteral(R"({"method":"OpenVideo","deviceID":"D1","account":"a)"), 1000000);
    QTest::newRow("1,000,000 characters OpenVideo rule") << limitVideo << "request[]"
                                                         << R"(request[{"method":"OpenVideo",""])";
    const QString big = Padded(QStringLiteral(R"({"method":"Upload","password":"s3cret)"), 1000001);
    QTest::newRow("1,000,001 characters") << big << "this is a big data request"
                                          << "this is a big data request";

    QTest::newRow("OpenVideo: identity and account cut")
        << R"({"method":"OpenVideo","params":{"module":1,"wndID":0,"deviceID":"DEV123","channelID":"7","account":"bob","token":"s3cret"},"id":3,"async":false})"
        << "request[]"
        << R"(request[{"method":"OpenVideo","params":{"module":1,"wndID":0,""channelID":"7","])";
    QTest::newRow("OpenVideo: token before account masked")
        << R"({"method":"OpenVideo","params":{"deviceID":"DEV9","token":"s3cret","channelID":"2","account":"a"}})"
        << "request[]"
        << R"(request[{"method":"OpenVideo","params":{""token":"******","channelID":"2","])";
    QTest::newRow("OpenVideo: password left before account")
        << R"({"method":"OpenVideo","params":{"deviceID":"DEV9","password":"s3cret","account":"a"}})"
        << "request[]"
        << "request[openVideo]";
    QTest::newRow("OpenVideo: no account, no comma after identity")
        << R"({"method":"OpenVideo","params":{"module":4,"deviceID":"DEV9"}})"
        << "request[]"
        << R"(request[{"method":"OpenVideo","params":{"module":4,"])";
    QTest::newRow("OpenVideo: no identity") << R"({"method":"OpenVideo","params":{"module":4}})"
                                            << "request[]"
                                            << R"(request[{"method":"OpenVideo","params":{"module":4}}])";

    QTest::newRow("login success before password rule")
        << R"({"method":"NotifyLoginSucc","params":{"token":"s3cret","password":"s3cret"}})"
        << "client login success!"
        << "client login success!";
    QTest::newRow("MsgToFlowCircle") << R"({"method":"MsgToFlowCircle","params":{"password":"s3cret"}})"
                                     << "this is a MsgToFlowCircle!"
                                     << "this is a MsgToFlowCircle!";
    QTest::newRow("password anywhere") << R"({"method":"PasswordInputFinished","params":{"password":"s3cret"}})"
                                       << "no printf request string log!"
                                       << "no printf request string log!";
    const QString account = QStringLiteral(R"({"method":"SetUser","params":{"account":"bob"}})");
    QTest::newRow("account without password whole") << account << "request[" + account + "]"
                                                    << "request[" + account + "]";
    QTest::newRow("token masked")
        << R"({"method":"SetToken","params":{"token":"s3cret","zylToken":"s3cret"}})"
        << R"(request[{"method":"SetToken","params":{"token":"******","zylToken":"******"}}])"
        << R"(request[{"method":"SetToken","params":{"token":"******","zylToken":"******"}}])";
    QTest::newRow("address with a user part masked")
        << R"({"method":"download","params":{"data":"http://admin:s3cret@10.0.0.2:8080/report?a=1","type":"get"}})"
        << R"(request[{"method":"download","params":{"data":"http://******@10.0.0.2:8080/report?a=1","type":"get"}}])"
        << R"(request[{"method":"download","params":{"data":"http://******@10.0.0.2:8080/report?a=1","type":"get"}}])";
    QTest::newRow("capitalised Password masked")
        << R"({"method":"SaveDev","params":{"devPassword":"s3cret"}})"
        << R"(request[{"method":"SaveDev","params":{"devPassword":"******"}}])"
        << R"(request[{"method":"SaveDev","params":{"devPassword":"******"}}])";
    QTest::newRow("DecodePic: picture and its key withheld")
        << R"({"method":"DecodePic","params":{"type":1,"deviceId":"DEV123","picData":"c2VjcmV0"},"id":4,"async":false})"
        << "request[picture decryption, picture and device withheld]"
        << "request[picture decryption, picture and device withheld]";
    const QString lower = QStringLiteral(R"({"method":"openvideo","deviceID":"D"})");
    QTest::newRow("rules are case-sensitive") << lower << "request[" + lower + "]"
                                              << "request[" + lower + "]";
}

void TestPageLog::pageCall()
{
    QFETCH(QString, text);
    QFETCH(QString, withoutDebug);
    QFETCH(QString, withDebug);
    const QString expected = m_debug ? withDebug : withoutDebug;

    QSignalSpy requests(m_view.get(), &CBrowser::request);
    CapturedLog log;
    m_view->Server()->RPCCall(text);

    const QList<CapturedLog::Line> lines = log.Lines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().function, QStringLiteral("CWebChannelServer::RPCCall"));
    QCOMPARE(lines.first().text, expected);
    CheckNoSecret(lines);

    // Whatever was logged, the owner gets the text unchanged.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().at(0).value<CBrowser *>(), m_view.get());
    QCOMPARE(requests.first().at(1).toString(), text);
}

void TestPageLog::clientText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("withoutDebug");
    QTest::addColumn<QString>("withDebug");

    const QString plain = QStringLiteral(R"({"method":"ExitApp","params":{},"id":1,"async":true,"result":true})");
    QTest::newRow("plain text whole") << plain << "response[" + plain + "]"
                                      << "response[" + plain + "]";
    const QString limit = Padded(QStringLiteral(R"({"method":"FaceResult)"), 100000);
    QTest::newRow("100,000 characters still logged") << limit << "response[" + limit + "]"
                                                     << "response[" + limit + "]";
    const QString big = Padded(QStringLiteral(R"({"method":"FaceResult","token":"s3cret)"), 100001);
    QTest::newRow("100,001 characters") << big << "this face compare response"
                                        << "this face compare response";

    QTest::newRow("PicDecoded: decrypted picture withheld")
        << "{\"result\":true,\"method\":\"PicDecoded\",\"params\":{\"diviceId\":\"DEV123\",\"picData\":\"/9j/4AAQ\"}}"
        << "response[PicDecoded, picture withheld]" << "response[PicDecoded, picture withheld]";
    QTest::newRow("VideoStatusChanged only when debugging")
        << R"({"method":"VideoStatusChanged","params":{"wndID":1,"deviceID":"DEV1","channelID":"3","status":1}})"
        << kNone << R"(response[{"method":"VideoStatusChanged","params":{"wndID":1,""channelID":"3","status":1}}])";
    QTest::newRow("VideoStatusChanged identity at the end")
        << R"({"method":"VideoStatusChanged","params":{"deviceID":"DEV1"}})" << kNone
        << R"(response[{"method":"VideoStatusChanged","params":{"])";
    QTest::newRow("PlayWndSelectedReply uses deviceId")
        << R"({"method":"PlayWndSelectedReply","params":{"deviceID":"A","deviceId":"DEV2","wndID":2}})" << kNone
        << R"(response[{"method":"PlayWndSelectedReply","params":{"deviceID":"A",""wndID":2}}])";
    QTest::newRow("VideoStatusChanged with a password stays out")
        << R"({"method":"VideoStatusChanged","params":{"deviceID":"D","password":"s3cret"}})" << kNone << kNone;
    QTest::newRow("VideoStatusChanged token masked")
        << R"({"method":"VideoStatusChanged","params":{"deviceID":"D","token":"s3cret"}})" << kNone
        << R"(response[{"method":"VideoStatusChanged","params":{""token":"******"}}])";

    const QString upload = QStringLiteral(
        R"({"method":"UploadProgressNotify","params":{"module":0,"wndID":1,"id":"r1","fileSize":900,"currSize":300}})");
    QTest::newRow("UploadProgressNotify whole") << upload << "response[" + upload + "]"
                                                << "response[" + upload + "]";

    QTest::newRow("SaveDevPassword content hidden")
        << R"({"method":"SaveDevPassword","params":{"devPassword":"s3cret"}})"
        << "response[this is SaveDevPassword!]"
        << "response[this is SaveDevPassword!]";
    QTest::newRow("password field: no line")
        << R"({"method":"GetDevInfo","params":{"password":"s3cret"}})" << kNone << kNone;
    QTest::newRow("token masked") << R"({"method":"ZylToken","params":{"zylToken":"s3cret"}})"
                                  << R"(response[{"method":"ZylToken","params":{"zylToken":"******"}}])"
                                  << R"(response[{"method":"ZylToken","params":{"zylToken":"******"}}])";
}

void TestPageLog::clientText()
{
    QFETCH(QString, text);
    QFETCH(QString, withoutDebug);
    QFETCH(QString, withDebug);
    const QString expected = m_debug ? withDebug : withoutDebug;

    QSignalSpy notified(m_view->Server(), &CWebChannelServer::RPCNotify);
    CapturedLog log;
    m_view->response(text);

    const QList<CapturedLog::Line> lines = log.Lines();
    if (expected.isNull()) {
        QCOMPARE(lines.size(), 0);
    } else {
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().function, QStringLiteral("CBrowser::response"));
        QCOMPARE(lines.first().text, expected);
    }
    CheckNoSecret(lines);

    // The page gets the text unchanged whatever was logged.
    QCOMPARE(notified.size(), 1);
    QCOMPARE(notified.first().at(0).toString(), text);
}

// The times (ms) of lines of one source, the lines that go to the log and the count of those
// left out.
void TestPageLog::paceLeavesOutAndCounts_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<int>("admitted");
    QTest::addColumn<qint64>("leftOut");
    const auto burst = [](qint64 at, int lines) {
        QList<qint64> times;
        for (int i = 0; i < lines; ++i)
            times << at;
        return times;
    };
    QTest::newRow("a burst at once, the rest counted")
        << burst(0, LogPace::kBurst + 10) << LogPace::kBurst << qint64(10);
    QTest::newRow("then five a second") << burst(0, LogPace::kBurst) + QList<qint64> { 100, 200, 300, 400, 1400 }
                                        << LogPace::kBurst + 3 << qint64(2);
    QTest::newRow("a quiet minute gives one burst again, no more")
        << burst(0, LogPace::kBurst) + burst(60000, LogPace::kBurst + 10) << 2 * LogPace::kBurst << qint64(10);
    QTest::newRow("a clock that goes back gives nothing")
        << burst(1000, LogPace::kBurst) + QList<qint64> { 0, 500 } << LogPace::kBurst << qint64(2);
}

void TestPageLog::paceLeavesOutAndCounts()
{
    QFETCH(QList<qint64>, times);
    QFETCH(int, admitted);
    QFETCH(qint64, leftOut);
    LogPace pace;
    int lines = 0;
    for (const qint64 at : times)
        lines += pace.Admit(at) ? 1 : 0;
    QCOMPARE(lines, admitted);
    // Lines left out before they came add to the count, which starts again once taken.
    pace.AddLeftOut(7);
    QCOMPARE(pace.TakeLeftOut(), leftOut + 7);
    QCOMPARE(pace.TakeLeftOut(), qint64(0));
}

QTEST_MAIN(TestPageLog)
#include "test_page_log.moc"
