// The local platform stand-in through real HTTP: the gateway services and their default
// answers, scripted answers, the request record, the object-storage round trip, the page folder
// and its refusal of paths that leave it, the login service, and the Localcfg.ini it writes as
// the client's own settings reader sees it; the object storage over https with a certificate of
// a local authority.

#include "BoundedHttpServer.h"
#include "CommonModule/LocalConfig.h"
#include "DemoAlarms.h"
#include "DemoShop.h"
#include "DevPlatform.h"
#include "LocalcfgWriter.h"
#include "PeakMemory.h"
#include "TempProgramFolder.h"
#include "TestCertificateAuthority.h"
#include "WaitingRoom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include "ZipEntries.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

using devplatform::DemoAlarms;
using devplatform::DevPlatform;
using devplatform::LocalcfgWriter;
using devplatform::RecordedRequest;
using devplatform::ScriptedReply;

namespace {

// Upper limit for one wait on the network, far above what an answer on the local host takes, so a
// slow machine does not fail a test. Delays that a test sets itself must stay well below it: the
// 400 ms of the delayed reply do, the 60000 ms of the held one do not, which is why that reply is
// not awaited through Send().
constexpr int kReplyTimeoutMs = 20000;
// AddressSanitizer's own memory says nothing of what a read holds; the normal build checks it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresGrowth = false;
#else
// Both branches define the constant, so the memory check in alarmFileIsReadOnlyUpToItsCap()
// compiles either way and is only skipped at run time.
constexpr bool kMeasuresGrowth = true;
#endif

// What Send() keeps of a reply. The values are copied out because Send() deletes the QNetworkReply
// before it returns. A status of 0 means that no HTTP answer came at all, for example because the
// TLS handshake failed.
struct HttpResult
{
    // False when the reply did not finish within kReplyTimeoutMs; the other members then hold
    // whatever had arrived by that time, so tests check this one first.
    bool finished = false;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QList<QNetworkReply::RawHeaderPair> headers;
    QString error; // the network layer's, when the request failed
    // A body that is not a JSON object gives an empty object. Lookups in it yield undefined
    // values, so a wrong answer shows up as a failed comparison in the test.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

QString ToQ(const std::string &text) { return QString::fromStdString(text); }

// The cells of a worksheet's XML by reference ("B2"): the value, and whether the cell is a number
// (a text cell names its shared string instead).
struct Cell
{
    QString value;
    // Taken from the cell's type attribute, not from the look of the value: the index of a shared
    // string is made of digits too, yet has false here.
    bool number = false;
};

// Reads the XML as a stream: the start of a "c" element sets the reference and the kind, and the
// "v" inside it uses them. `<c r="B2" t="s"><v>0</v></c>` gives "B2" the value "0" and number
// false. A cell without a "v" gets no entry, and broken XML ends the loop with the cells read so
// far.
QMap<QString, Cell> SheetCells(const QByteArray &xml)
{
    QMap<QString, Cell> cells;
    QXmlStreamReader reader(xml);
    QString at;
    bool number = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("c")) {
            at = reader.attributes().value("r").toString();
            // In a worksheet a cell without a "t" attribute is a number by default, so an absent
            // type counts the same as an explicit "n".
            number = reader.attributes().value("t").isEmpty() || reader.attributes().value("t") == QLatin1String("n");
        } else if (reader.name() == QLatin1String("v")) {
            // readElementText() moves the reader on to the closing tag of "v", so the loop goes on
            // behind it and does not see the text a second time.
            cells.insert(at, Cell { reader.readElementText(), number });
        }
    }
    return cells;
}

// One request through the same network stack the client uses.
HttpResult Send(QNetworkAccessManager &manager, const QByteArray &method, const QString &url,
    const QByteArray &body = QByteArray(), const QList<QPair<QByteArray, QByteArray>> &headers = {},
    QHttpMultiPart *multipart = nullptr, const QSslConfiguration *tls = nullptr)
{
    // Sends the request and runs the event loop until the answer is complete, so timers and
    // sockets of the calling test keep working meanwhile. With a multipart form the request is a
    // POST, and the method and body arguments are ignored. The form must come from the heap,
    // because it is deleted together with the reply.
    QNetworkRequest request { QUrl(url) };
    // The TLS settings, with the authorities to trust, must be in the request before it is sent;
    // the handshake reads them from there.
    if (tls)
        request.setSslConfiguration(*tls);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    QNetworkReply *reply
        = multipart ? manager.post(request, multipart) : manager.sendCustomRequest(request, method, body);
    // The network layer reads the form while it sends, so the form has to live as long as the
    // reply. As the reply's child it is deleted with it below, and callers never delete it
    // themselves.
    if (multipart)
        multipart->setParent(reply);
    HttpResult result;
    // The spy is connected before the event loop gets to run, so a reply that finishes quickly is
    // still counted.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    result.finished = finished.wait(kReplyTimeoutMs);
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentType = reply->rawHeader("Content-Type");
    result.headers = reply->rawHeaderPairs();
    // The network layer also reports HTTP statuses such as 404 or 500 as errors, so a filled error
    // does not mean that no answer came. Tests decide by the status and print this text only to
    // explain a failure.
    if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    // Nothing is on the stack from the reply's own signals here, so it can be deleted at once.
    // Deleting one that has not finished also ends its request.
    delete reply;
    return result;
}

// A demo authority and, in a folder of the test's own, a server identity of it as the PEM files
// devplatform takes, named in the options.
struct ServerIdentity
{
    // The root that a test's client is told to trust. It stays available after Write(), since the
    // tests build their QSslConfiguration from its certificate.
    const TestCertificateAuthority authority { QStringLiteral("Demo platform authority") };
    // Removed with its files when this object goes, so the tests declare the identity before the
    // platform that is given the file names; the platform is then destroyed first.
    QTemporaryDir folder;
    // Open for the tests to change, for example the header time-out, between Write() and the
    // construction of the platform from it.
    DevPlatform::Options options;

    // False when the files cannot be written.
    bool Write()
    {
        // Certificate and key come from one call and so belong together;
        // httpsNeedsAUsableCertificate() shows that a mixed pair keeps the server from starting.
        const TestCertificateAuthority::Identity identity = authority.issueServerIdentity();
        const QString certificateFile = folder.filePath("storage.pem");
        const QString keyFile = folder.filePath("storage.key");
        for (const auto &file :
            { qMakePair(certificateFile, identity.certificatePem), qMakePair(keyFile, identity.privateKeyPem) }) {
            QFile out(file.first);
            if (!folder.isValid() || !out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
                return false;
        }
        // The names are set only after both files were written. When Write() returns false the
        // options still name no certificate, so a test has to check the result before it starts a
        // platform with them.
        options.tlsCertificateFile = certificateFile.toStdString();
        options.tlsPrivateKeyFile = keyFile.toStdString();
        return true;
    }
};

// A request written byte for byte on a socket, so that nothing normalises the path on the way.
struct RawResult
{
    // Stays 0 when the connection failed or no status line came, which no expected status equals.
    int status = 0;
    QByteArray response;
};

RawResult SendRaw(int port, const QByteArray &target)
{
    // Waits with the blocking calls of QTcpSocket and needs no event loop. The end of the response
    // is recognised by the server closing the connection, which the "Connection: close" header
    // asks for, so no length or chunk header has to be understood.
    RawResult result;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(kReplyTimeoutMs))
        return result;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    socket.flush();
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of one second so that both the state of the socket and the total time are
    // looked at again. A server that keeps the connection open ends the loop after kReplyTimeoutMs
    // instead of hanging the test.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < kReplyTimeoutMs) {
        socket.waitForReadyRead(1000);
        result.response += socket.readAll();
    }
    // Bytes that arrived together with the close are still buffered when the loop ends, so they
    // are fetched once more.
    result.response += socket.readAll();
    // "HTTP/1.1 403 Forbidden" splits into three parts and the second is the status. An empty
    // response gives a single empty part and leaves the status at 0.
    const QList<QByteArray> statusLine = result.response.left(result.response.indexOf("\r\n")).split(' ');
    if (statusLine.size() >= 2)
        result.status = statusLine.at(1).toInt();
    return result;
}

// An object-storage upload form: the text fields in order, then the file part.
QHttpMultiPart *StorageForm(
    const QList<QPair<QByteArray, QByteArray>> &fields, const QByteArray &fileName, const QByteArray &content)
{
    // Built part by part, because the tests look at the order in which the server received the
    // fields. The caller owns the returned form until Send() takes it over by making it a child of
    // the reply.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &field : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + field.first + "\"");
        part.setBody(field.second);
        multipart->append(part);
    }
    QHttpPart file;
    file.setHeader(
        QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"" + fileName + "\"");
    // storageUploadRoundTrip() expects exactly this type in the recorded file part, so the two
    // have to change together.
    file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    file.setBody(content);
    multipart->append(file);
    return multipart;
}

// The value at a "/"-separated path of members (numbers index lists), as text ("" when absent).
QJsonValue ValueAt(const QJsonObject &object, const QString &path)
{
    // Walks the path one member at a time: "data/list/3/channels/0/accessSource" goes through two
    // objects, the fourth entry of a list, and so on. A member that is missing, or an index past
    // the end, gives an undefined value, and the steps after it stay undefined, so a wrong shape
    // of the answer needs no special handling.
    QJsonValue value(object);
    for (const QString &member : path.split(QLatin1Char('/'))) {
        bool index = false;
        const int at = member.toInt(&index);
        // A number is taken as an index only when the value at hand is a list; in an object the
        // same text is looked up as a member name.
        value = value.isArray() && index ? value.toArray().at(at) : value.toObject().value(member);
    }
    return value;
}

// Brings a JSON value to the text that the check tables use. Undefined, null, lists and objects
// all give an empty string, so an expectation of "" cannot tell these apart. A number and a string
// of the same digits give the same text as well; where the JSON type matters, the test checks it
// separately.
QString TextOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Fifteen digits print whole numbers without an exponent or a fraction: 7200 becomes "7200",
    // as the tables write it.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return QString();
}

// Whether the server has closed the connection (or sent on it, which it does only to refuse): what a socket it left
// reads, without waiting.
bool HeardFromServer(QTcpSocket &socket)
{
    // Qt's view comes first: it knows a close or data that it has already taken from the system.
    // That view can be out of date, because it only changes while events are handled or a wait is
    // running.
    if (socket.state() != QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0)
        return true;
    pollfd fd {};
    fd.fd = int(socket.socketDescriptor());
    // POLLRDHUP reports that the other side has closed its end, even when no data is left to read.
    // Errors and hang-ups are reported by poll() without being asked for.
    fd.events = POLLIN | POLLRDHUP;
    // The time-out of 0 makes this a look and not a wait. A return of 0 means that nothing has
    // happened on the socket; both an event and a failed call count as heard, so doubt makes the
    // calling test fail.
    return ::poll(&fd, 1, 0) != 0;
}

// Connections that wait for what they have begun to send: kinds as a table for the tests of the waiting connections.
void WaitingConnectionKinds()
{
    // Shared by two tests, so that each kind of connection is checked both for being left alone
    // before its deadline and for being closed at it. The first of the two does not fetch
    // "answer".
    QTest::addColumn<bool>("https");
    QTest::addColumn<QByteArray>("sent"); // before the connection falls silent
    QTest::addColumn<QByteArray>("answer"); // the start of what the server sends before it closes the connection
    QTest::newRow("https, silent") << true << QByteArray() << QByteArray();
    // The length is given because the bytes end in a zero, which the constructor without a length
    // would take for the end of the string and leave out.
    QTest::newRow("https, a handshake begun") << true << QByteArray("\x16\x03\x01\x02\x00", 5) << QByteArray();
    QTest::newRow("http, silent") << false << QByteArray() << QByteArray();
    // The empty line that ends a header is missing, so the request is never complete. Unlike the
    // silent kinds this one has begun to speak HTTP, and so it gets a 400 before the close.
    QTest::newRow("http, a header begun")
        << false << QByteArray("GET /gateway/version HTTP/1.1\r\nHost: 127.0.0.1\r\n") << QByteArray("HTTP/1.1 400 ");
}

} // namespace

class test_devplatform : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of its
    // table. The platform is therefore new for every row, and request counts, logins and stored
    // objects start out empty.
    void init();
    void cleanup();

    void gatewayDefaults_data();
    void gatewayDefaults();
    void channelQueryAnswersFromTheDemoShop_data();
    void channelQueryAnswersFromTheDemoShop();
    void requestsAreRecorded();
    void scriptedReplies();
    void delayedReplyAndStopDuringDelay();
    void storageUploadRoundTrip();
    void storageUploadOverHttps();
    void httpsPlatformForTheClient();
    void httpsNeedsAUsableCertificate_data();
    void httpsNeedsAUsableCertificate();
    void storageUploadChecks_data();
    void storageUploadChecks();
    void pagesAndRoutes_data();
    void pagesAndRoutes();
    void pathTraversalRefused_data();
    void pathTraversalRefused();
    void loginService();
    void localcfgPointsClientHere();
    void localcfgMarker();
    void slowConnectionsDoNotHoldTheWorkers();
    void waitingConnectionsHoldUpNoRequest_data();
    void waitingConnectionsHoldUpNoRequest();
    void waitingConnectionsAreDroppedAtTheirDeadline_data();
    void waitingConnectionsAreDroppedAtTheirDeadline();
    void longestWaitingConnectionMakesRoom();
    void connectionsAdmittedAtOnceAreAllHandedOn();
    void headerLinesAreBounded();
    void deeplyNestedJsonIsRefused();
    void uploadKeyIsEscapedInTheReply();
    void recordIsBounded();
    void exportServices_data();
    void exportServices();
    void exportedFilesAreDatedAndHoldNumbers();
    void reportsAndTheirExportShareTheInspections();
    void alarmAnswersChangeTheAlarmTheyName_data();
    void alarmAnswersChangeTheAlarmTheyName();
    void messagesOfEveryKindOutliveARestart();
    void alarmFileIsReadOnlyUpToItsCap_data();
    void alarmFileIsReadOnlyUpToItsCap();
    void longestAlarmListOutlivesARestart();
    void demoClipsServed();

private:
    // Asked of the server each time, because the port is chosen at Start() and may differ from one
    // start to the next.
    QString base() const { return ToQ(m_platform->BaseUrl()); }

    std::unique_ptr<DevPlatform> m_platform;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

void test_devplatform::init()
{
    // Builds the platform with its default options. Tests that need a page folder, a certificate
    // or a short time-out start a second platform of their own beside this one.
    m_platform.reset(new DevPlatform);
    std::string error;
    // Port 0 lets the system choose a free port, so test programs can run side by side. The real
    // one is read back through Port().
    QVERIFY2(m_platform->Start(0, &error), error.c_str());
    QVERIFY(m_platform->Port() > 0);
    m_manager.reset(new QNetworkAccessManager);
}

void test_devplatform::cleanup()
{
    // The client goes first, which closes the connections it keeps alive, and only then the server
    // they lead to.
    m_manager.reset();
    m_platform.reset();
}

void test_devplatform::gatewayDefaults_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<int>("status");
    // "member/path=value" compares the text of the value; "member/path^prefix" wants a string
    // that begins with the prefix. "$BASE" stands for the server's origin.
    QTest::addColumn<QStringList>("checks");

    // "data/leastVersion=" wants an empty text, and "data/desc^" with nothing behind the sign only
    // wants a string of any content, since every string begins with the empty one.
    const QStringList version { "code=200", "data/version=V1.000.0000000.0.R", "data/leastVersion=", "data/filesize=0",
        "data/url^$BASE/", "data/desc^" };
    QTest::newRow("version") << QByteArray("GET") << "/gateway//membership/appVersion/getVersion/100199" << 200
                             << version;
    QTest::newRow("version with deployment code")
        << QByteArray("GET") << "/gateway//membership/appVersion/getVersion/100199@SHOP42" << 200 << version;
    // The same path with a single slash is another path to the server and finds no service. A
    // change that tidied up double slashes would make this row fail.
    QTest::newRow("version path needs its double slash")
        << QByteArray("GET") << "/gateway/membership/appVersion/getVersion/100199" << 404
        << QStringList { "success=false", "code=404" };
    // Only the start of the token is fixed, so it is checked as a prefix. Note that this service
    // reports success with a "code" of 200, while the alarm views' token below comes with 0.
    QTest::newRow("consumer-cloud token")
        << QByteArray("GET") << "/gateway/device/ombrik/getTokenAndExpire" << 200
        << QStringList { "code=200", "data/token^zyl-refresh-1-", "data/expire=7200" };
    // The alarm views' token: the bare token as "data" with "code" 0, as they take it.
    QTest::newRow("alarm view token") << QByteArray("GET") << "/gateway/device/ombrik/getToken" << 200
                                      << QStringList { "code=0", "data^zyl-alarm-1-" };
    QTest::newRow("store users for a redeployment")
        << QByteArray("POST") << "/gateway/membership/store/outer/face/getUserList" << 200
        << QStringList { "code=0", "data/0/username=Alice Chen", "data/0/id=1001", "data/3/username=Dev Patel" };
    QTest::newRow("heartbeat") << QByteArray("POST") << "/heartbeat/upload" << 200
                               << QStringList { "code=200", "success=true" };
    QTest::newRow("storage policy") << QByteArray("GET") << "/gateway//patrolshop/captureEvaluation/policy" << 200
                                    << QStringList { "success=true", "data/host=$BASE/oss/upload",
                                           "data/dir=inspection/devplatform", "data/accessId=devplatform-access-id",
                                           "data/policy^", "data/signature^" };
    // The key holds a space. In the link it must come back as "%20", followed by the query that
    // starts with "Expires="; what stands behind that varies and is not compared.
    QTest::newRow("private link") << QByteArray(
        "GET") << "/gateway//patrolshop/captureEvaluation/privatePicUrl?url=inspection/devplatform/a b.mp4"
                                  << 200
                                  << QStringList { "success=true",
                                         "data^$BASE/oss/object/inspection/devplatform/a%20b.mp4?Expires=" };
    QTest::newRow("private link without key")
        << QByteArray("GET") << "/gateway//patrolshop/captureEvaluation/privatePicUrl" << 400
        << QStringList { "success=false" };
    // Entries 3, 4 and 5 of the list stand for the access sources 0, 1 and 2, and the abilities
    // differ with them. The checks go by position, so a device added to the demo shop in front of
    // these would shift them.
    QTest::newRow("device list") << QByteArray("GET") << "/gateway/device/ombrik/deviceList" << 200
                                 << QStringList { "code=200", "data/total=6", "data/list/3/channels/0/accessSource=0",
                                        "data/list/4/channels/0/accessSource=1",
                                        "data/list/4/channels/0/chnAbility=PT,CollectionPoint,Directly",
                                        "data/list/5/channels/0/accessSource=2",
                                        "data/list/5/channels/0/chnAbility=CollectionPoint" };
    QTest::newRow("rotation of a gateway camera") << QByteArray("POST") << "/gateway/device/cruise/rotationPTZ" << 200
                                                  << QStringList { "code=200", "success=true" };
    QTest::newRow("demo shop for the pages")
        << QByteArray("GET") << "/devplatform/shop" << 200
        << QStringList { "success=true", "data/shopName=Harbour Street", "data/shopCode=HS-0001",
               "data/devices/0/userName=admin", "data/devices/0/password=demo-nvr" };
    QTest::newRow("unknown gateway service")
        << QByteArray("POST") << "/gateway/ptz/nothing" << 404 << QStringList { "success=false", "code=404" };
}

void test_devplatform::gatewayDefaults()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, pathAndQuery);
    QFETCH(int, status);
    QFETCH(QStringList, checks);

    // The body "{}" goes only with a POST; the GET rows are sent without one.
    const HttpResult result = Send(*m_manager, method, base() + pathAndQuery, method == "POST" ? "{}" : QByteArray());
    QVERIFY(result.finished);
    QCOMPARE(result.status, status);
    QCOMPARE(result.contentType, QByteArray("application/json;charset=utf-8"));
    const QJsonObject json = result.json();
    // The check is copied for each turn, because the placeholder in it is replaced by the origin
    // of this run's server.
    for (QString check : checks) {
        check.replace(QLatin1String("$BASE"), base());
        // The first of the two signs divides path and expectation, so the expectation may contain
        // either of them: "data^$BASE/oss/object/inspection/devplatform/a%20b.mp4?Expires=" is
        // split at "^", and the "=" at its end is part of the expected text.
        const int op = check.indexOf(QRegularExpression(QStringLiteral("[=^]")));
        const QJsonValue value = ValueAt(json, check.left(op));
        const QString expected = check.mid(op + 1);
        if (check.at(op) == QLatin1Char('='))
            QVERIFY2(TextOf(value) == expected, qPrintable(check + " got " + TextOf(value)));
        else
            QVERIFY2(
                value.isString() && value.toString().startsWith(expected), qPrintable(check + " got " + TextOf(value)));
    }
    // The platform is new for each row, so a single entry proves that the answer came from this
    // one request and that it was recorded, also when the answer was a 404.
    QCOMPARE(m_platform->RequestCount(), size_t(1));
    QCOMPARE(ToQ(m_platform->Requests().at(0).method), QString::fromLatin1(method));
}

void test_devplatform::channelQueryAnswersFromTheDemoShop_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("checks"); // "member/path=value"; "data/0" absent when "data=[]"
    // A pattern for the rows: %1 stands without quotes and becomes a number, %2 stands inside
    // quotes and becomes a text. Each row copies it first, because QByteArray::replace() changes
    // the array it is called on.
    const QByteArray query = R"({"channelId":%1,"deviceId":"%2","isRecursion":1,"orgCode":"001"})";
    QTest::newRow("an online channel") << QByteArray(query).replace("%1", "2").replace("%2", "DEMO0001")
                                       << QStringList { "code=0", "data/0/deviceName=Front door NVR",
                                              "data/0/channelName=Cash desk", "data/0/onlineStatus=1",
                                              "data/0/accessSource=0" };
    QTest::newRow("the stock room is off line") << QByteArray(query).replace("%1", "1").replace(
        "%2", "DEMO0002") << QStringList { "code=0", "data/0/channelName=Stock room", "data/0/onlineStatus=0" };
    QTest::newRow("a cloud camera") << QByteArray(query).replace("%1", "1").replace("%2", "DEMO0102")
                                    << QStringList { "code=0", "data/0/accessSource=1" };
    // An unknown channel is no error to this service: the code is that of success and the list is
    // empty. Only a query that cannot be understood gets the code 1, in the two rows that follow.
    QTest::newRow("a channel the shop does not have")
        << QByteArray(query).replace("%1", "9").replace("%2", "DEMO0001") << QStringList { "code=0", "data=[]" };
    QTest::newRow("no device") << QByteArray("{}") << QStringList { "code=1" };
    QTest::newRow("not JSON") << QByteArray("channel") << QStringList { "code=1" };
}

void test_devplatform::channelQueryAnswersFromTheDemoShop()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, checks);
    // All rows expect HTTP 200, also those with the code 1; the service tells its failures in the
    // body alone.
    const HttpResult result = Send(*m_manager, "POST", base() + "/gateway/device/channel/query", body);
    QVERIFY(result.finished);
    QCOMPARE(result.status, 200);
    const QJsonObject json = result.json();
    // The tour reads the code as text: "0" is success.
    QVERIFY(json.value("code").isString());
    // The same "path=value" form as in gatewayDefaults(), without its prefix sign. "[]" is handled
    // apart, because TextOf() gives "" for any list and could not tell an empty one from a missing
    // member.
    for (const QString &check : checks) {
        const int op = check.indexOf('=');
        const QJsonValue value = ValueAt(json, check.left(op));
        const QString expected = check.mid(op + 1);
        if (expected == "[]")
            QVERIFY2(value.isArray() && value.toArray().isEmpty(), qPrintable(check));
        else
            QVERIFY2(TextOf(value) == expected, qPrintable(check + " got " + TextOf(value)));
    }
}

void test_devplatform::requestsAreRecorded()
{
    std::vector<std::string> observed;
    // The server answers while this thread waits in Send(), so the observer may be called on
    // another thread, and the list needs a lock on both sides.
    std::mutex observedMutex;
    // The observer refers to two local variables of this test, while the platform lives on until
    // cleanup(). It is therefore taken off again before the function ends.
    m_platform->SetRequestObserver([&](const RecordedRequest &request) {
        std::lock_guard<std::mutex> lock(observedMutex);
        observed.push_back(request.path);
    });

    const QByteArray body = R"({"data":[{"content":"op=login||clientType=pc"}]})";
    const HttpResult posted = Send(*m_manager, "POST", base() + "/heartbeat/upload?source=pc&note=a%20b+c", body,
        { { "Authorization", "Bearer tok-1" }, { "Content-Type", "application/json;charset=utf-8" },
            { "Content-Signature", "c2ln" } });
    QVERIFY(posted.finished);
    const HttpResult fetched = Send(*m_manager, "GET", base() + "/gateway/x%20y/a%2Fb");
    QVERIFY(fetched.finished);

    // A copy of the record. The references taken from it below stay valid whatever the platform
    // records or clears afterwards.
    const std::vector<RecordedRequest> all = m_platform->Requests();
    QCOMPARE(all.size(), size_t(2));
    const RecordedRequest &heartbeat = all.at(0);
    QCOMPARE(ToQ(heartbeat.method), QStringLiteral("POST"));
    QCOMPARE(ToQ(heartbeat.path), QStringLiteral("/heartbeat/upload"));
    // The query is kept as it was sent, and QueryParam() decodes it on demand: in "a%20b+c" both
    // the escape and the plus become spaces, which gives "a b c". A parameter that is not there
    // reads as an empty text.
    QCOMPARE(ToQ(heartbeat.query), QStringLiteral("source=pc&note=a%20b+c"));
    QCOMPARE(ToQ(heartbeat.QueryParam("note")), QStringLiteral("a b c"));
    QCOMPARE(ToQ(heartbeat.QueryParam("missing")), QString());
    QCOMPARE(QByteArray::fromStdString(heartbeat.body), body);
    // Header names are found in any mixture of upper and lower case, as HTTP wants it; the two
    // lookups here are both spelled differently from what was sent.
    QCOMPARE(ToQ(heartbeat.Header("authorization")), QStringLiteral("Bearer tok-1"));
    QCOMPARE(ToQ(heartbeat.Header("CONTENT-SIGNATURE")), QStringLiteral("c2ln"));
    QVERIFY(!heartbeat.HasHeader("REMOTE_ADDR")); // the server's own bookkeeping is not a header
    QCOMPARE(heartbeat.status, 200);
    QVERIFY(heartbeat.receivedAtMs > 0);

    // The path is kept both decoded and as sent.
    const RecordedRequest &other = all.at(1);
    QCOMPARE(ToQ(other.path), QStringLiteral("/gateway/x y/a/b"));
    QCOMPARE(ToQ(other.rawPath), QStringLiteral("/gateway/x%20y/a%2Fb"));
    QCOMPARE(other.status, 404);

    // Requests are counted by the decoded path without the query, so the one sent with
    // "?source=pc" is found.
    QCOMPARE(m_platform->CountRequests("/heartbeat/upload"), size_t(1));
    QCOMPARE(m_platform->RequestsTo("/heartbeat/upload").size(), size_t(1));
    {
        std::lock_guard<std::mutex> lock(observedMutex);
        QCOMPARE(observed.size(), size_t(2));
        QCOMPARE(ToQ(observed.at(0)), QStringLiteral("/heartbeat/upload"));
    }
    m_platform->SetRequestObserver(nullptr);
    m_platform->ClearRequests();
    QCOMPARE(m_platform->RequestCount(), size_t(0));
}

void test_devplatform::scriptedReplies()
{
    const std::string path = "/gateway/device/ombrik/getTokenAndExpire";
    // A status that is no HTTP status is refused and leaves nothing behind: 0 and 600 return
    // false, and the answers below show no trace of the text "never".
    QVERIFY(!m_platform->SetReply(path, { 0, "never" }));
    QVERIFY(!m_platform->PushReply(path, { 600, "never" }));

    ScriptedReply first { 500, "first" };
    first.contentType = "text/plain";
    first.headers = { { "X-Scripted", "yes" } };
    // Pushed replies are used once each and in order, and the one given to SetReply() answers from
    // then on. The four requests below therefore get 500, 200, 503 and 503, although the steady
    // reply was set before the first request came.
    QVERIFY(m_platform->PushReply(path, first));
    QVERIFY(m_platform->PushReply(path, { 200, R"({"data":{}})" }));
    QVERIFY(m_platform->SetReply(path, { 503, "steady" }));

    const QString url = base() + QString::fromStdString(path);
    HttpResult result = Send(*m_manager, "GET", url);
    QCOMPARE(result.status, 500);
    QCOMPARE(result.body, QByteArray("first"));
    QCOMPARE(result.contentType, QByteArray("text/plain"));
    QVERIFY(result.headers.contains(qMakePair(QByteArray("X-Scripted"), QByteArray("yes"))));
    result = Send(*m_manager, "GET", url);
    QCOMPARE(result.status, 200);
    QCOMPARE(result.body, QByteArray(R"({"data":{}})"));
    // Asked twice, since a reply that is used up after one answer would look right the first time.
    for (int i = 0; i < 2; ++i) {
        result = Send(*m_manager, "GET", url);
        QCOMPARE(result.status, 503);
        QCOMPARE(result.body, QByteArray("steady"));
    }
    // Other paths keep their own answers.
    QCOMPARE(Send(*m_manager, "POST", base() + "/heartbeat/upload").status, 200);

    // With the script gone the path answers by itself again. The platform also remembers the token
    // it handed out, so a test of the client can compare what the client then uses.
    m_platform->ClearReply(path);
    result = Send(*m_manager, "GET", url);
    QCOMPARE(result.status, 200);
    QVERIFY(result.json().value("data").toObject().value("token").toString().startsWith("zyl-refresh-1-"));
    QCOMPARE(
        ToQ(m_platform->LastRefreshedZylToken()), result.json().value("data").toObject().value("token").toString());

    // Scripted answers also stand in front of the pages.
    QVERIFY(m_platform->SetReply("/", { 418, "teapot" }));
    QCOMPARE(Send(*m_manager, "GET", base() + "/").status, 418);
    m_platform->ClearReplies();
    QCOMPARE(Send(*m_manager, "GET", base() + "/").status, 200);
    // The record holds the status that was really sent, so the scripted 500 is there and not the
    // 200 of the service's own answer.
    QCOMPARE(m_platform->RequestsTo(path).at(0).status, 500);
}

void test_devplatform::delayedReplyAndStopDuringDelay()
{
    const std::string path = "/heartbeat/upload";
    ScriptedReply held { 200, "late" };
    // Long enough to stand out from a normal local answer. Only the lower limit is checked, since
    // a busy machine may take longer.
    held.delayMs = 400;
    QVERIFY(m_platform->PushReply(path, held));
    QElapsedTimer timer;
    timer.start();
    HttpResult result = Send(*m_manager, "POST", base() + "/heartbeat/upload");
    QCOMPARE(result.body, QByteArray("late"));
    QVERIFY2(timer.elapsed() >= 400, qPrintable(QString::number(timer.elapsed())));

    // A reply held for a minute: the request is on record at once, and Stop() does not wait.
    held.delayMs = 60000;
    QVERIFY(m_platform->PushReply(path, held));
    // Send() would wait for the answer, so this request is posted by hand and left open while the
    // test looks at the server. The reply belongs to the unique_ptr and is deleted at the end of
    // the function, before cleanup() deletes the manager.
    QNetworkRequest request { QUrl(base() + "/heartbeat/upload") };
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(m_manager->post(request, QByteArray("{}")));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // Two requests to this path: the one held for 400 ms and this one. That it is counted while
    // its reply is still open shows that recording happens when a request comes in, not when it is
    // answered.
    QTRY_COMPARE_WITH_TIMEOUT(m_platform->CountRequests(path), size_t(2), kReplyTimeoutMs);
    QVERIFY(!reply->isFinished());
    timer.restart();
    m_platform->Stop();
    // Half of the time the reply is held for: a Stop() that waited for it would need about 60
    // seconds, while a slow machine still has plenty of room.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!m_platform->IsRunning());
    QCOMPARE(m_platform->Port(), 0);
    // Whether the client has already seen the end of its request depends on timing, so either a
    // signal counted before or one that comes now is accepted. Waiting alone would miss one that
    // had come already.
    QVERIFY(finished.count() == 1 || finished.wait(kReplyTimeoutMs));
    m_platform->Stop(); // repeated: harmless

    // The same object serves again after a stop, and a port in use is not shared.
    QVERIFY(m_platform->Start(0));
    QCOMPARE(Send(*m_manager, "POST", base() + "/heartbeat/upload").status, 200);
    // Asks for the very port the first platform listens on. The start must fail and say why.
    DevPlatform second;
    std::string error;
    QVERIFY(!second.Start(m_platform->Port(), &error));
    QVERIFY(!error.empty());
    QVERIFY(!m_platform->Start(0)); // already running
}

void test_devplatform::storageUploadRoundTrip()
{
    // An upload begins with the policy: it names the address, the folder, the access id and the
    // signed policy that the form has to carry back. storageUploadChecks() shows what happens when
    // one of them is changed.
    const QJsonObject policy = Send(*m_manager, "GET", base() + "/gateway//patrolshop/captureEvaluation/policy")
                                   .json()
                                   .value("data")
                                   .toObject();
    const QString key
        = policy.value("dir").toString() + "/2024_01_02_03_04_05_0f8fad5b-d9cb-469f-a165-70867728950e.mp4";
    // The length is given because the bytes begin with zeros: 4 bytes and 23 characters make 27.
    // The literal is split in two because the "f" of "ftyp" is a hexadecimal digit and would
    // otherwise be read as part of the escape before it.
    const QByteArray recording("\x00\x00\x00\x18"
                               "ftypmp42 fake recording",
        27);

    // The parts in the order the client sends them.
    const QList<QPair<QByteArray, QByteArray>> fields {
        { "name", key.section('/', -1).toUtf8() },
        { "key", key.toUtf8() },
        { "policy", policy.value("policy").toString().toUtf8() },
        { "OSSAccessKeyId", policy.value("accessId").toString().toUtf8() },
        { "success_action_status", "200" },
        { "signature", policy.value("signature").toString().toUtf8() },
    };
    QHttpMultiPart *multipart = StorageForm(fields, "local.mp4", recording);

    // The address comes from the policy and not from base(), as a client would do it. The empty
    // arguments are the body and the headers; the form replaces them.
    const HttpResult uploaded = Send(*m_manager, "POST", policy.value("host").toString(), {}, {}, multipart);
    QVERIFY(uploaded.finished);
    QCOMPARE(uploaded.status, 200);

    // Copied, since RequestsTo() returns a list that is gone at the end of the statement. Part()
    // is then asked for members of this copy.
    const RecordedRequest upload = m_platform->RequestsTo("/oss/upload").at(0);
    QStringList order;
    for (const auto &part : upload.parts)
        order << ToQ(part.name);
    QCOMPARE(order,
        (QStringList { "name", "key", "policy", "OSSAccessKeyId", "success_action_status", "signature", "file" }));
    QCOMPARE(ToQ(upload.Part("file")->fileName), QStringLiteral("local.mp4"));
    QCOMPARE(ToQ(upload.Part("file")->contentType), QStringLiteral("application/octet-stream"));

    const auto stored = m_platform->StoredObjects();
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(ToQ(stored.at(0).key), key);
    QCOMPARE(QByteArray::fromStdString(stored.at(0).content), recording);

    // The private link leads back to the stored bytes.
    const QString link
        = Send(*m_manager, "GET", base() + "/gateway//patrolshop/captureEvaluation/privatePicUrl?url=" + key)
              .json()
              .value("data")
              .toString();
    // The link holds the key as it is, followed by a query. Fetching it must give the very bytes
    // of the recording, including the zeros at the start; a key under which nothing was stored
    // gives 404.
    QVERIFY2(link.startsWith(base() + "/oss/object/" + key + "?"), qPrintable(link));
    const HttpResult object = Send(*m_manager, "GET", link);
    QCOMPARE(object.status, 200);
    QCOMPARE(object.body, recording);
    QCOMPARE(Send(*m_manager, "GET", base() + "/oss/object/inspection/devplatform/none.mp4").status, 404);
}

// With a certificate, the storage policy names the https address, and a client that verifies the host against the
// certificate's authority (and no other) uploads there. Idle connections that never start their handshake do not hold
// the workers.
void test_devplatform::storageUploadOverHttps()
{
    ServerIdentity identity;
    QVERIFY(identity.Write());
    const TestCertificateAuthority &authority = identity.authority;
    // Short, so that the silent connections opened below are dropped while the test is still
    // running, which its end waits for.
    identity.options.headerTimeoutMs = 500;
    DevPlatform platform(identity.options);
    std::string error;
    QVERIFY2(platform.Start(0, &error), error.c_str());
    QVERIFY(platform.TlsPort() > 0 && platform.TlsPort() != platform.Port());
    QCOMPARE(ToQ(platform.TlsBaseUrl()), QStringLiteral("https://127.0.0.1:%1").arg(platform.TlsPort()));
    // The storage alone is https: the client's settings name the plain server.
    QCOMPARE(ToQ(platform.PlatformUrl()), ToQ(platform.BaseUrl()));
    QVERIFY(ToQ(platform.LocalcfgText()).contains("PlatformUrl=\"" + ToQ(platform.BaseUrl()) + "\""));

    // The policy is asked for over the plain address, and its "host" leads to the https one, so a
    // client needs no setting of its own to upload over TLS.
    const QJsonObject policy
        = Send(*m_manager, "GET", ToQ(platform.Url("/gateway//patrolshop/captureEvaluation/policy")))
              .json()
              .value("data")
              .toObject();
    QCOMPARE(policy.value("host").toString(), ToQ(platform.TlsBaseUrl()) + "/oss/upload");

    // Opened before the upload and twice as many as there are workers. Were each of them to occupy
    // one while the handshake is awaited, none would be left for the upload.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (std::size_t i = 0; i < 2 * DevPlatform::kWorkers; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(platform.TlsPort()));
        QVERIFY(idle.back()->waitForConnected(kReplyTimeoutMs));
    }

    const QString key = policy.value("dir").toString() + "/2024_01_02_03_04_05_clip.mp4";
    const QByteArray recording("ftypmp42 recording over https");
    // Uploads the same recording with the given authority as the only one trusted, so the two
    // calls below differ in nothing but the trust.
    auto upload = [&](const TestCertificateAuthority &trusted) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Replaces the list of authorities instead of adding to it. The system's own authorities
        // do not count either, so the result depends on the given certificate alone.
        tls.setCaCertificates({ trusted.certificate() });
        const QList<QPair<QByteArray, QByteArray>> fields { { "key", key.toUtf8() },
            { "policy", policy.value("policy").toString().toUtf8() },
            { "OSSAccessKeyId", policy.value("accessId").toString().toUtf8() }, { "success_action_status", "200" },
            { "signature", policy.value("signature").toString().toUtf8() } };
        // A manager of its own: a shared one would reuse a connection verified under another trust.
        QNetworkAccessManager manager;
        return Send(
            manager, "POST", policy.value("host").toString(), {}, {}, StorageForm(fields, "clip.mp4", recording), &tls);
    };

    // A client that trusts another authority refuses the host: nothing is sent.
    const TestCertificateAuthority stranger;
    const HttpResult refused = upload(stranger);
    QVERIFY(refused.finished);
    // The client breaks off during the handshake, so there is no HTTP status, and the server has
    // no upload on record.
    QCOMPARE(refused.status, 0);
    QCOMPARE(platform.CountRequests("/oss/upload"), std::size_t(0));

    const HttpResult uploaded = upload(authority);
    QVERIFY(uploaded.finished);
    QVERIFY2(uploaded.status == 200, qPrintable(uploaded.error));
    const auto stored = platform.StoredObjects();
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(ToQ(stored.at(0).key), key);
    QCOMPARE(QByteArray::fromStdString(stored.at(0).content), recording);

    // Each silent connection must be closed by the server on its own, after its time-out, although
    // the upload has long been answered.
    for (const auto &socket : idle)
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, kReplyTimeoutMs);
    platform.Stop();
    QCOMPARE(platform.TlsPort(), 0);
}

// An https platform: the client's settings name the https origin for every platform address (the
// consumer-cloud open API stays on the plain server), the platform's own addresses in its answers
// are https ones, and the terms document of the about page is there for a client that verifies the
// host against the authority.
void test_devplatform::httpsPlatformForTheClient()
{
    // Like the storage test it starts both ports; the option set below moves the remaining
    // platform addresses to the https one as well.
    ServerIdentity identity;
    QVERIFY(identity.Write());
    identity.options.httpsPlatform = true;
    DevPlatform platform(identity.options);
    std::string error;
    QVERIFY2(platform.Start(0, &error), error.c_str());
    const QString https = ToQ(platform.TlsBaseUrl());
    QCOMPARE(ToQ(platform.PlatformUrl()), https);

    const QString settingsFile = identity.folder.filePath("Localcfg.ini");
    QVERIFY2(platform.WriteLocalcfg(settingsFile.toStdString(), &error), error.c_str());
    QSettings settings(settingsFile, QSettings::IniFormat);
    // Each setting must be the https origin itself or go on with a slash behind it. The slash
    // matters: the origin with port 4433 is also the beginning of an address with port 44331,
    // which a bare prefix test would let pass.
    for (const char *key : { "URL/PlatformUrl", "URL/LoginUrl", "URL/VersionUrl", "URL/ZylDevListUrl", "URL/WebDlgUrl",
             "URL/AlarmUrl", "HeartBeatUrl/Url" })
        QVERIFY2(settings.value(key).toString().startsWith(https + "/") || settings.value(key).toString() == https,
            qPrintable(QString(key) + " = " + settings.value(key).toString()));
    // The one address that keeps the plain port, checked so that the option does not move it along
    // with the others.
    QCOMPARE(settings.value("ZylOpen/Port").toInt(), platform.Port());

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({ identity.authority.certificate() });
    QNetworkAccessManager manager;
    const HttpResult terms = Send(manager, "GET", https + "/Terms.pdf", {}, {}, nullptr, &tls);
    QVERIFY2(terms.status == 200, qPrintable(terms.error));
    QCOMPARE(terms.contentType, QByteArray("application/pdf"));
    // Only the marks at the two ends of a PDF file are looked at; the trimming allows for a line
    // break behind the last one.
    QVERIFY(terms.body.startsWith("%PDF-1.") && terms.body.trimmed().endsWith("%%EOF"));

    const HttpResult version
        = Send(manager, "GET", https + "/gateway//membership/appVersion/getVersion/100199", {}, {}, nullptr, &tls);
    // Asked over https, the answers must name https addresses in turn; otherwise a client that was
    // sent to the secure port would be led back to the plain one.
    QVERIFY2(version.json().value("data").toObject().value("url").toString().startsWith(https + "/"),
        version.body.constData());
    const HttpResult picture = Send(manager, "GET",
        https + "/gateway//patrolshop/captureEvaluation/privatePicUrl?url=inspection/a.jpg", {}, {}, nullptr, &tls);
    QVERIFY2(picture.json().value("data").toString().startsWith(https + "/oss/object/"), picture.body.constData());
}

void test_devplatform::httpsNeedsAUsableCertificate_data()
{
    // Each row names two files in the test's folder. The folder holds "storage.pem", "storage.key"
    // and "other.key"; a name beginning with "missing" exists nowhere.
    QTest::addColumn<QString>("certificate"); // a file name in the folder, or "" for none
    QTest::addColumn<QString>("key");
    QTest::newRow("no key file") << "storage.pem"
                                 << "missing.key";
    QTest::newRow("no certificate file") << "missing.pem"
                                         << "storage.key";
    QTest::newRow("the key of another certificate") << "storage.pem"
                                                    << "other.key";
    QTest::newRow("a key in place of the certificate") << "storage.key"
                                                       << "storage.key";
    // Half a configuration is refused as well: a key without a certificate is not taken for a wish
    // to run without https.
    QTest::newRow("only a key") << ""
                                << "storage.key";
}

// A certificate that cannot serve fails the start whole: no http either, so the storage host is never silently plain.
void test_devplatform::httpsNeedsAUsableCertificate()
{
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    const TestCertificateAuthority authority;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const TestCertificateAuthority::Identity identity = authority.issueServerIdentity();
    // "other.key" is from a second identity of the same authority. It is a proper key, so that row
    // fails only because the key does not fit the certificate.
    const QList<QPair<QString, QByteArray>> files { { "storage.pem", identity.certificatePem },
        { "storage.key", identity.privateKeyPem }, { "other.key", authority.issueServerIdentity().privateKeyPem } };
    for (const auto &file : files) {
        QFile out(folder.filePath(file.first));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }

    DevPlatform::Options options;
    // An empty name has to stay empty to mean "no certificate"; filePath() would turn it into the
    // path of the folder.
    options.tlsCertificateFile = certificate.isEmpty() ? std::string() : folder.filePath(certificate).toStdString();
    options.tlsPrivateKeyFile = folder.filePath(key).toStdString();
    DevPlatform platform(options);
    std::string error;
    // Start() was given a valid port, so the certificate is the only reason to fail. Both ports
    // must read 0 afterwards, which shows that the plain one was not left open.
    QVERIFY(!platform.Start(0, &error));
    QVERIFY(!error.empty());
    QVERIFY(!platform.IsRunning());
    QCOMPARE(platform.Port(), 0);
    QCOMPARE(platform.TlsPort(), 0);
}

void test_devplatform::storageUploadChecks_data()
{
    // Each row changes one field of a form that would otherwise be accepted, so the expected
    // status belongs to that field alone. Fields that are there but wrong give 403, fields that
    // are missing give 400.
    QTest::addColumn<QString>("field"); // the form field to change
    QTest::addColumn<QString>("value"); // its new value; "<drop>" leaves the field out
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("stored");

    QTest::newRow("wrong signature") << "signature"
                                     << "Zm9yZ2Vk" << 403 << false;
    QTest::newRow("policy not issued here") << "policy"
                                            << "eyJmYWtlIjp0cnVlfQ==" << 403 << false;
    QTest::newRow("other access id") << "OSSAccessKeyId"
                                     << "someone-else" << 403 << false;
    QTest::newRow("key outside the folder") << "key"
                                            << "elsewhere/x.mp4" << 403 << false;
    // The key begins with the folder, as the check demands, but names nothing inside it. A check
    // of the prefix alone would accept it.
    QTest::newRow("key is the folder itself") << "key"
                                              << "inspection/devplatform/" << 403 << false;
    QTest::newRow("no file") << "file"
                             << "<drop>" << 400 << false;
    QTest::newRow("no key") << "key"
                            << "<drop>" << 400 << false;
    // Without the field the upload is still stored and only the status differs: 204 instead of the
    // 200 or 201 that a form can ask for.
    QTest::newRow("default answer is 204") << "success_action_status"
                                           << "<drop>" << 204 << true;
    QTest::newRow("201 when asked") << "success_action_status"
                                    << "201" << 201 << true;
}

void test_devplatform::storageUploadChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, status);
    QFETCH(bool, stored);

    const QJsonObject policy = Send(*m_manager, "GET", base() + "/gateway//patrolshop/captureEvaluation/policy")
                                   .json()
                                   .value("data")
                                   .toObject();
    // The complete and acceptable form. The loop below leaves out or replaces the one field the
    // row names, so with neither change the upload would be stored with 200.
    QList<QPair<QString, QString>> fields {
        { "key", policy.value("dir").toString() + "/clip.mp4" },
        { "policy", policy.value("policy").toString() },
        { "OSSAccessKeyId", policy.value("accessId").toString() },
        { "success_action_status", "200" },
        { "signature", policy.value("signature").toString() },
        { "file", "bytes" },
    };
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto &entry : fields) {
        // "<drop>" is only a mark for the loop and is not sent as a value.
        if (entry.first == field && value == QLatin1String("<drop>"))
            continue;
        if (entry.first == field)
            entry.second = value;
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + entry.first.toUtf8() + "\"";
        // The file part needs a file name in its header to count as a file; the others are plain
        // text fields.
        if (entry.first == QLatin1String("file"))
            disposition += "; filename=\"clip.mp4\"";
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(entry.second.toUtf8());
        multipart->append(part);
    }
    const HttpResult result = Send(*m_manager, "POST", policy.value("host").toString(), {}, {}, multipart);
    QVERIFY(result.finished);
    QCOMPARE(result.status, status);
    if (status >= 400)
        QVERIFY2(result.body.contains("<Error><Code>"), result.body.constData());
    // Checks the store apart from the answer: a refused upload must leave nothing in it, an
    // accepted one exactly one object.
    QCOMPARE(m_platform->StoredObjects().size(), size_t(stored ? 1 : 0));
}

void test_devplatform::pagesAndRoutes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("contains");

    const QByteArray html("text/html; charset=utf-8");
    // The part from "#" on stays in the client, so the server is only asked for "/" here. In the
    // same way "/basic/#/client/videoPlayBack" asks for "/basic/"; the page itself works out the
    // rest of the route.
    QTest::newRow("login route") << QByteArray("GET") << "/#/login?isFromC=1" << 200 << html
                                 << QByteArray("src=\"/devplatform.js\"");
    QTest::newRow("first page") << QByteArray("GET") << "/client/firstPagePc" << 200 << html
                                << QByteArray("id=\"mainView\"");
    QTest::newRow("menu application") << QByteArray("GET") << "/basic/#/client/videoPlayBack" << 200 << html
                                      << QByteArray("id=\"mainView\"");
    QTest::newRow("alarm dialog") << QByteArray("GET") << "/alarm/#/client/businessAlarmDialog" << 200 << html
                                  << QByteArray("id=\"dialogView\"");
    QTest::newRow("script") << QByteArray("GET") << "/devplatform.js" << 200
                            << QByteArray("application/javascript; charset=utf-8")
                            << QByteArray("window.devplatform = dp");
    QTest::newRow("style") << QByteArray("GET") << "/devplatform.css" << 200 << QByteArray("text/css; charset=utf-8")
                           << QByteArray("#logPanel");
    QTest::newRow("missing file") << QByteArray("GET") << "/nothing.js" << 404
                                  << QByteArray("text/plain; charset=utf-8") << QByteArray("Not found");
    // The page exists, so the method is what is refused: 405, and not the 404 of the row before.
    QTest::newRow("post to a page") << QByteArray("POST") << "/client/firstPagePc" << 405
                                    << QByteArray("text/plain; charset=utf-8") << QByteArray("not allowed");
}

void test_devplatform::pagesAndRoutes()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, contains);

    const HttpResult result = Send(*m_manager, method, base() + path);
    QVERIFY(result.finished);
    QCOMPARE(result.status, status);
    QCOMPARE(result.contentType, contentType);
    // Looks for a mark that only the right page or file contains, because a wrong page would come
    // with the same status and type. On failure just the first 200 bytes are printed.
    QVERIFY2(result.body.contains(contains), result.body.left(200).constData());
}

void test_devplatform::pathTraversalRefused_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");

    // Shows that the folder is really being served. Without it, a server that refused everything
    // would pass the other rows.
    QTest::newRow("control: a file of the folder") << QByteArray("/ok.txt") << 200;
    QTest::newRow("parent") << QByteArray("/../secret.txt") << 403;
    QTest::newRow("parent deeper") << QByteArray("/sub/../../secret.txt") << 403;
    QTest::newRow("encoded dots") << QByteArray("/%2e%2e/secret.txt") << 403;
    QTest::newRow("encoded dots upper case") << QByteArray("/%2E%2E/secret.txt") << 403;
    QTest::newRow("encoded slash") << QByteArray("/..%2fsecret.txt") << 403;
    QTest::newRow("all encoded") << QByteArray("/%2e%2e%2fsecret.txt") << 403;
    QTest::newRow("backslash") << QByteArray("/..\\secret.txt") << 403;
    QTest::newRow("encoded backslash") << QByteArray("/..%5csecret.txt") << 403;
    // Refused although it would lead to an existing file inside the folder: a segment that begins
    // with a dot is not accepted, which also covers the hidden file in the next row.
    QTest::newRow("dot segment") << QByteArray("/./ok.txt") << 403;
    QTest::newRow("hidden file") << QByteArray("/.hidden.txt") << 403;
    QTest::newRow("NUL") << QByteArray("/ok.txt%00.html") << 403;
    QTest::newRow("broken escape") << QByteArray("/ok%zz.txt") << 403;
    // The path is decoded once: "%252e" becomes "%2e", which is then an ordinary name that does
    // not exist, so the answer is 404. Decoding twice would turn it into dots.
    QTest::newRow("double encoding stays literal") << QByteArray("/%252e%252e/secret.txt") << 404;
    // The path itself is harmless and stays in the folder; only following the link on the disk
    // shows that it leads out. The check therefore has to look at the resolved file.
    QTest::newRow("link out of the folder") << QByteArray("/link.txt") << 403;
    // The path is looked up below the page folder and not at the root of the disk, where the
    // folder has no such file; hence 404 and not 403.
    QTest::newRow("absolute path") << QByteArray("//etc/passwd.txt") << 404;
}

void test_devplatform::pathTraversalRefused()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);

    // A page folder of its own with a secret right beside it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("pages/sub"));
    // Writes a file relative to the temporary folder, the parent of the page folder, so a name
    // without "pages/" ends up outside of what is served.
    auto write = [&dir](const QString &name, const QByteArray &contents) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    };
    QVERIFY(write("secret.txt", "TOP-SECRET"));
    QVERIFY(write("pages/ok.txt", "fine"));
    // Carries the same text as the file outside. The one search of the response below then covers
    // both the way out of the folder and the hidden file.
    QVERIFY(write("pages/.hidden.txt", "TOP-SECRET"));
    QVERIFY(write("pages/index.html", "<html></html>"));
    QVERIFY(QFile::link(dir.filePath("secret.txt"), dir.filePath("pages/link.txt")));

    DevPlatform::Options options;
    options.pagesDir = dir.filePath("pages").toStdString();
    DevPlatform platform(options);
    QVERIFY(platform.Start(0));
    // Sent through a raw socket, because the usual client would resolve the dots before sending,
    // and the server would not get to see them.
    const RawResult result = SendRaw(platform.Port(), target);
    QCOMPARE(result.status, status);
    // Checked in addition to the status, so that a refusal which still delivered the contents
    // would be noticed.
    QVERIFY2(!result.response.contains("TOP-SECRET"), result.response.constData());
    if (status == 200)
        QVERIFY(result.response.endsWith("fine"));
    // Refused requests are on record too, as sent.
    QCOMPARE(platform.RequestCount(), size_t(1));
    QCOMPARE(QByteArray::fromStdString(platform.Requests().at(0).rawPath), target);
}

void test_devplatform::loginService()
{
    const QString url = base() + "/devplatform/login";
    const QList<QPair<QByteArray, QByteArray>> json { { "Content-Type", "application/json" } };

    // Failed attempts come first, while no login is on record; the empty list below then proves
    // that none of the three left one.
    HttpResult refused = Send(*m_manager, "POST", url, R"({"userName":"demo","password":"wrong"})", json);
    QCOMPARE(refused.status, 401);
    // The default of true makes the check fail also when the member is missing.
    QCOMPARE(refused.json().value("success").toBool(true), false);
    QVERIFY(!refused.json().value("msg").toString().isEmpty());
    QCOMPARE(Send(*m_manager, "POST", url, "not json", json).status, 400);
    QCOMPARE(Send(*m_manager, "GET", url).status, 405);
    QVERIFY(m_platform->Logins().empty());

    HttpResult accepted = Send(*m_manager, "POST", url, R"({"userName":"demo","password":"demo"})", json);
    QCOMPARE(accepted.status, 200);
    const QJsonObject answer = accepted.json().value("data").toObject();
    // Every member the client reads from "NotifyLoginSucc", with its JSON type.
    for (const char *text :
        { "userName", "userType", "userPhoto", "token", "logoImagePath", "logoName", "zylToken", "phone", "salt" })
        QVERIFY2(answer.value(text).isString(), text);
    // JSON has a single number type, so isDouble() is the test for whole numbers too.
    for (const char *number : { "accountType", "serviceTime", "companyId", "id" })
        QVERIFY2(answer.value(number).isDouble(), number);
    QCOMPARE(answer.value("userName").toString(), QStringLiteral("demo"));
    QVERIFY(answer.value("serviceTime").toInt() > 30); // no expiry notice by default
    QVERIFY(answer.value("accountType").toInt() != 3);
    QVERIFY(answer.value("functionConfig").toObject().value("waterMark").isDouble());
    const QJsonArray forbidden = answer.value("noPossessPcBtnList").toArray();
    QVERIFY(!forbidden.isEmpty());
    for (const QJsonValue &key : forbidden)
        QVERIFY(key.isString());
    // Collects the menu paths and checks the types of each entry on the way.
    QStringList paths;
    for (const QJsonValue &menu : answer.value("menuList").toArray()) {
        const QJsonObject object = menu.toObject();
        QVERIFY(object.value("menuName").isString());
        QVERIFY(object.value("menuNavigation").isBool());
        paths << object.value("menuPath").toString();
    }
    QVERIFY(paths.contains("/client/firstPagePc"));
    QVERIFY(paths.contains("/basic/#/client/videoPlayBack"));
    // The intercom route: the client keeps its intercom program running for this account.
    QVERIFY(paths.contains("/community/#/client/callRecord"));
    QVERIFY(paths.contains("/device/#/client/deviceConfig"));
    // removeDuplicates() returns how many entries it took out, so 0 means that all paths differ.
    QCOMPARE(paths.removeDuplicates(), 0);

    // A snapshot: it does not follow later logins and is fetched again after each step that
    // changes them.
    auto logins = m_platform->Logins();
    QCOMPARE(logins.size(), size_t(1));
    QCOMPARE(ToQ(logins.at(0).token), answer.value("token").toString());
    QCOMPARE(ToQ(logins.at(0).zylToken), answer.value("zylToken").toString());
    QCOMPARE(ToQ(logins.at(0).salt), answer.value("salt").toString());
    QVERIFY(!logins.at(0).salt.empty());

    // A second login gets fresh secrets.
    const QJsonObject again = Send(*m_manager, "POST", url, R"({"userName":"demo","password":"demo"})", json)
                                  .json()
                                  .value("data")
                                  .toObject();
    QVERIFY(again.value("token").toString() != answer.value("token").toString());
    QVERIFY(again.value("salt").toString() != answer.value("salt").toString());

    // Overrides shape the answer, and the record says what was really handed out.
    QVERIFY(!m_platform->SetLoginOverrides("[1,2]"));
    QVERIFY(!m_platform->SetLoginOverrides("{broken"));
    // Overrides replace single members of the answer and stay in force for each login until they
    // are set to an empty text, as is done further down. The two attempts before, a list and a
    // broken text, were refused and changed nothing.
    QVERIFY(m_platform->SetLoginOverrides(R"({"serviceTime":-1,"salt":"","menuList":[]})"));
    m_platform->AddAccount("manager", "s3cret");
    const QJsonObject shaped = Send(*m_manager, "POST", url, R"({"userName":"manager","password":"s3cret"})", json)
                                   .json()
                                   .value("data")
                                   .toObject();
    QCOMPARE(shaped.value("serviceTime").toInt(), -1);
    QCOMPARE(shaped.value("salt").toString(), QString());
    QVERIFY(shaped.value("menuList").toArray().isEmpty());
    QCOMPARE(shaped.value("userName").toString(), QStringLiteral("manager"));
    logins = m_platform->Logins();
    // Three accepted logins: demo twice and manager once. The last one has the empty salt from the
    // overrides, so the record follows the answer and not the secret the platform would have made.
    QCOMPARE(logins.size(), size_t(3));
    QVERIFY(logins.back().salt.empty());
    QVERIFY(m_platform->SetLoginOverrides(""));

    // Logout closes the session of that token only.
    const QByteArray logout = "{\"token\":\"" + answer.value("token").toString().toUtf8() + "\"}";
    // Carries the token of the first login, so entry 0 must be closed while entry 1, the same
    // user's second login, stays open.
    QCOMPARE(Send(*m_manager, "POST", base() + "/devplatform/logout", logout, json).status, 200);
    logins = m_platform->Logins();
    QVERIFY(logins.at(0).loggedOut);
    QVERIFY(!logins.at(1).loggedOut);

    // Takes away the built-in account as well; the credentials that worked at the start of this
    // test are refused from here on.
    m_platform->RemoveAccounts();
    QCOMPARE(Send(*m_manager, "POST", url, R"({"userName":"demo","password":"demo"})", json).status, 401);
}

void test_devplatform::localcfgPointsClientHere()
{
    TempProgramFolder folder;
    const QString file = folder.filePath("Localcfg.ini");
    std::string error;
    QVERIFY2(m_platform->WriteLocalcfg(file.toStdString(), &error), error.c_str());

    // Read back by the client's own settings reader.
    {
        // The reader lives in a block of its own, so it is gone before a later block opens the
        // same file for changes.
        const LocalConfig config(file);
        const QString origin = base();
        QCOMPARE(config.GetVersionUrl(), origin + "/gateway//membership/appVersion/getVersion/100199");
        QCOMPARE(config.GetLoginUrl(), origin + "/#/login?isFromC=1");
        QCOMPARE(config.GetZylDevListUrl(), origin + "/gateway/device/ombrik/deviceList");
        QCOMPARE(config.GetWebDlgUrl(), origin + "/#/noPage");
        QCOMPARE(config.GetPlatformUrl(), origin);
        QCOMPARE(config.GetAlarmUrl(), origin + "/alarm/#/client/businessAlarmDialog");
        QCOMPARE(config.GetHeartBeatUrl(), origin + "/heartbeat/upload");
        QCOMPARE(config.GetZylOpenAddress().host, QStringLiteral("127.0.0.1"));
        // The consumer-cloud address is kept as host and port in two settings and not as a URL, so
        // it is compared in two parts.
        QCOMPARE(config.GetZylOpenAddress().port, m_platform->Port());
        // The demo keeps the client's log (its debug lines go there, not to the terminal).
        QCOMPARE(config.GetLogFlag(), true);
        // Settings it does not own keep the client's defaults.
        QCOMPARE(config.GetProgram(), QStringLiteral("NimbrelBase"));
    }
    QVERIFY(LocalcfgWriter::IsGenerated(file.toStdString()));
    // The text that can be shown to a user and the file on the disk must be the same, byte for
    // byte.
    QCOMPARE(QByteArray::fromStdString(m_platform->LocalcfgText()), folder.readFile("Localcfg.ini"));

    // The client rewrites the file when it clears its web cache; the mark and the URLs survive.
    {
        LocalConfig config(file);
        config.SetWebCacheFlag(false);
    }
    QVERIFY(LocalcfgWriter::IsGenerated(file.toStdString()));
    QCOMPARE(LocalConfig(file).GetLoginUrl(), base() + "/#/login?isFromC=1");

    // A stopped server has no address to write.
    m_platform->Stop();
    // After Stop() there is no port that could be written, so the call fails and names an error
    // instead of leaving settings that lead nowhere.
    QVERIFY(!m_platform->WriteLocalcfg(file.toStdString(), &error));
    QVERIFY(!error.empty());
}

void test_devplatform::localcfgMarker()
{
    TempProgramFolder folder;
    // Writes the text as a new settings file and asks about it. The mark decides whether a file
    // counts as written by this tool, so anything but a clear yes must be a no.
    auto generated = [&folder](const QByteArray &contents) {
        return LocalcfgWriter::IsGenerated(folder.writeFile("Localcfg.ini", contents).toStdString());
    };
    QVERIFY(!LocalcfgWriter::IsGenerated(folder.filePath("missing.ini").toStdString()));
    QVERIFY(!generated("[URL]\nPlatformUrl=https://platform.example\n"));
    // Section and key are both there, but in comments, so a plain search of the text for them
    // would be wrong.
    QVERIFY(!generated("; [DevPlatform]\n; Generated=true\n[URL]\nPlatformUrl=x\n"));
    QVERIFY(!generated("[DevPlatform]\nGenerated=false\n"));
    // The key counts only in its own section.
    QVERIFY(!generated("[Other]\nGenerated=true\n"));
    // Line ends of the other platform and spaces around the equals sign are accepted, as is the
    // quoted value in the next line: settings writers differ in these, and the mark has to survive
    // a rewrite.
    QVERIFY(generated("[URL]\nPlatformUrl=x\n\n[DevPlatform]\r\nGenerated = true\r\n"));
    QVERIFY(generated("[DevPlatform]\nGenerated=\"true\"\n"));

    // A write that cannot land leaves an error and no file behind.
    std::string error;
    const std::string unwritable = folder.filePath("no-such-folder/Localcfg.ini").toStdString();
    QVERIFY(!m_platform->WriteLocalcfg(unwritable, &error));
    QVERIFY(!error.empty());
    QVERIFY(!QFile::exists(QString::fromStdString(unwritable)));
}

void test_devplatform::slowConnectionsDoNotHoldTheWorkers()
{
    DevPlatform::Options options;
    // Limits the time for the whole header. The clients below send something every 100 ms, so a
    // limit on the silence between two lines would never run out for them.
    options.headerTimeoutMs = 500;
    DevPlatform platform(options);
    QVERIFY(platform.Start(0));

    // Twice as many clients as workers, each sending its header one line at a time, well within the read time-out.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    // With one worker held by each slow client there would be none left, and the real request
    // further down would go unanswered.
    for (std::size_t i = 0; i < 2 * DevPlatform::kWorkers; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(platform.Port()));
        QVERIFY(slow.back()->waitForConnected(kReplyTimeoutMs));
        slow.back()->write("GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    // Fires while Send() and the QTRY macros run the event loop. It is declared after the list it
    // refers to and so is destroyed before it.
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&slow] {
        for (const auto &socket : slow) {
            // The server closes these connections one after another while the timer keeps running,
            // so closed ones are passed over.
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("X-Slow: 1\r\n");
        }
    });
    drip.start(100);

    const HttpResult answered
        = Send(*m_manager, "GET", QString::fromStdString(platform.Url("/gateway/device/ombrik/deviceList")));
    QVERIFY(answered.finished);
    QCOMPARE(answered.status, 200);
    for (const auto &socket : slow)
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, kReplyTimeoutMs);
    // A request whose header was never completed does not get as far as the record.
    QCOMPARE(platform.CountRequests("/slow"), std::size_t(0));
}

void test_devplatform::waitingConnectionsHoldUpNoRequest_data() { WaitingConnectionKinds(); }

// Connections that wait for their handshake or request hold no worker: a real request beside eight times as many of
// them as there are workers is answered before any of them could have been dropped for its silence (the deadline is
// made long), and none of them is dropped to make room.
void test_devplatform::waitingConnectionsHoldUpNoRequest()
{
    QFETCH(bool, https);
    QFETCH(QByteArray, sent);
    ServerIdentity identity;
    QVERIFY(identity.Write());
    // One minute, far longer than this test takes, so a connection that is closed during it was
    // closed for some other reason than its age.
    identity.options.headerTimeoutMs = 60000;
    DevPlatform platform(identity.options);
    std::string error;
    QVERIFY2(platform.Start(0, &error), error.c_str());

    // Runs from before the first connection, because the age of the oldest one decides whether the
    // deadline could have played a part. The second timer below measures the real request alone.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    std::vector<std::unique_ptr<QTcpSocket>> waiting;
    for (std::size_t i = 0; i < 8 * DevPlatform::kWorkers; ++i) {
        waiting.push_back(std::make_unique<QTcpSocket>());
        waiting.back()->connectToHost(
            QStringLiteral("127.0.0.1"), quint16(https ? platform.TlsPort() : platform.Port()));
        QVERIFY(waiting.back()->waitForConnected(kReplyTimeoutMs));
        if (!sent.isEmpty()) {
            waiting.back()->write(sent);
            // Nothing here runs an event loop yet, so the test waits until the bytes have left;
            // otherwise the connection would still look silent to the server.
            QVERIFY(waiting.back()->waitForBytesWritten(kReplyTimeoutMs));
        }
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({ identity.authority.certificate() });
    QNetworkAccessManager manager;
    const QString origin = ToQ(https ? platform.TlsBaseUrl() : platform.BaseUrl());
    QElapsedTimer timer;
    timer.start();
    const HttpResult version = Send(manager, "GET", origin + "/gateway//membership/appVersion/getVersion/100199", {},
        {}, nullptr, https ? &tls : nullptr);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(version.status == 200, qPrintable(QStringLiteral("after %1 ms: %2").arg(elapsed).arg(version.error)));
    // Half the deadline, 30 seconds, leaves a clear distance: if this holds, none of the waiting
    // connections had reached its deadline, and the check below means what it says.
    QVERIFY2(sinceFirst.elapsed() < identity.options.headerTimeoutMs / 2,
        qPrintable(QStringLiteral("answered after %1 ms, %2 ms after the first connection")
                       .arg(elapsed)
                       .arg(sinceFirst.elapsed())));
    // Checked after the real request was answered, so it also covers any room the server might
    // have made for that one.
    for (std::size_t i = 0; i < waiting.size(); ++i)
        QVERIFY2(!HeardFromServer(*waiting[i]), qPrintable(QStringLiteral("connection %1 was closed").arg(i)));
}

void test_devplatform::waitingConnectionsAreDroppedAtTheirDeadline_data() { WaitingConnectionKinds(); }

// A connection whose handshake or request does not come in time is closed at its deadline and not before; one that
// began a header is refused.
void test_devplatform::waitingConnectionsAreDroppedAtTheirDeadline()
{
    QFETCH(bool, https);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answer);
    ServerIdentity identity;
    QVERIFY(identity.Write());
    identity.options.headerTimeoutMs = 400;
    DevPlatform platform(identity.options);
    std::string error;
    QVERIFY2(platform.Start(0, &error), error.c_str());

    // Started before the connection is made, so the time measured here is at least as long as the
    // server's own. The comparison with the deadline below cannot fail because of a late start.
    QElapsedTimer timer;
    timer.start();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(https ? platform.TlsPort() : platform.Port()));
    QVERIFY(socket.waitForConnected(kReplyTimeoutMs));
    socket.write(sent);
    QByteArray received;
    // Reads until the server closes. The short wait of 100 ms only sets how often the state is
    // looked at; the result does not depend on it.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < kReplyTimeoutMs) {
        socket.waitForReadyRead(100);
        received += socket.readAll();
    }
    received += socket.readAll();
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY2(timer.elapsed() >= identity.options.headerTimeoutMs,
        qPrintable(QStringLiteral("closed after %1 ms").arg(timer.elapsed())));
    // For the kinds with an empty answer this holds for whatever comes, so bytes that the server
    // sends before closing are allowed there.
    QVERIFY2(received.startsWith(answer), received.left(200).constData());
    QVERIFY(answer.isEmpty() || !received.isEmpty());
}

// When more connections wait than may, the one that has waited longest is dropped, and the others wait on.
void test_devplatform::longestWaitingConnectionMakesRoom()
{
    // Uses the server class directly, without the platform around it, to set a small limit on the
    // waiting connections. The deadline of one minute keeps age from closing any of them during
    // the test.
    devplatform::BoundedHttpServer::Limits limits;
    limits.headerTimeout = std::chrono::milliseconds(60000);
    limits.maxWaiting = 4;
    devplatform::BoundedHttpServer server(limits);
    // Not the library's default, which lets another server share the port.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server.Get(
        "/", [](const httplib::Request &, httplib::Response &response) { response.set_content("up", "text/plain"); });
    // The port is bound here, before the thread starts, so clients can connect as soon as it is
    // known; the thread only takes up the listening.
    const int port = server.bind_to_any_port("127.0.0.1");
    QVERIFY(port > 0);
    std::thread listening([&server] { server.listen_after_bind(); });
    // A failed check returns from the function at once. The guard stops the server and joins the
    // thread on every such way out, since destroying a thread that was not joined ends the whole
    // program.
    auto stop = qScopeGuard([&] {
        server.stop();
        listening.join();
    });

    std::vector<std::unique_ptr<QTcpSocket>> waiting;
    // One more than the limit: with maxWaiting at 4 this opens five, numbered 0 to 4. They are
    // opened one after another, so number 0 has waited longest and is the one that must go.
    for (std::size_t i = 0; i <= limits.maxWaiting; ++i) {
        waiting.push_back(std::make_unique<QTcpSocket>());
        waiting.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        QVERIFY(waiting.back()->waitForConnected(kReplyTimeoutMs));
    }
    // Lists the numbers of the connections that were closed, so a failure shows which ones: "0" is
    // the expected result, "01" would mean one too many.
    auto closed = [&waiting] {
        QString which;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (HeardFromServer(*waiting[i]))
                which += QString::number(i);
        }
        return which;
    };
    // First waits until any connection is dropped, then compares the whole list; closing happens
    // on the server's side at a moment the test does not control.
    QTRY_VERIFY_WITH_TIMEOUT(!closed().isEmpty(), kReplyTimeoutMs);
    QCOMPARE(closed(), QStringLiteral("0"));
    // A request that must wait for its header makes room too.
    QCOMPARE(SendRaw(port, "/").status, 200);
}

// Connections admitted from several threads at once, each with its whole request already sent, are all handed on:
// none waits for a later one to wake the room.
void test_devplatform::connectionsAdmittedAtOnceAreAllHandedOn()
{
    // Guards the counter, which the room's callback raises on whichever thread hands a connection
    // on. These three are declared before the room, so they outlive it and its callback.
    std::mutex mutex;
    std::condition_variable handedOn;
    std::size_t ready = 0;
    // The default limits apply. The callback only counts and lets its connection go; nothing is
    // answered.
    devplatform::WaitingRoom room(devplatform::WaitingRoom::Limits {}, [&](devplatform::WaitingRoom::Connection) {
        std::lock_guard<std::mutex> lock(mutex);
        ++ready;
        handedOn.notify_all();
    });
    constexpr std::size_t kAdmitters = 4;
    // A wake-up that gets lost depends on the timing between threads and is rare, so many rounds
    // are needed to meet it.
    constexpr std::size_t kRounds = 3000;
    // The test's own ends of the pairs. They stay open until the end, since a closed peer would
    // itself be an event on the other socket and could hide a missed wake-up. At the end there are
    // 4 x 3000 = 12,000 of them, which is worth knowing before raising the rounds.
    std::vector<int> peers;
    auto closePeers = qScopeGuard([&peers] {
        for (int peer : peers)
            ::close(peer);
    });
    for (std::size_t round = 0; round < kRounds; ++round) {
        std::vector<std::shared_ptr<devplatform::ServerConnection>> connections;
        for (std::size_t i = 0; i < kAdmitters; ++i) {
            int ends[2];
            QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) == 0);
            const char request[] = "GET / HTTP/1.1\r\n\r\n";
            // The request is in the socket before the connection is admitted, so there is
            // something to read from the first moment. The terminating zero of the literal is left
            // out.
            QVERIFY(::write(ends[1], request, sizeof request - 1) == ssize_t(sizeof request - 1));
            peers.push_back(ends[1]);
            // One end goes to the connection object; the other is kept for closing by the guard
            // above.
            connections.push_back(std::make_shared<devplatform::ServerConnection>(ends[0], nullptr));
            // Much longer than the five seconds waited below, so a connection cannot be counted or
            // lost because of its deadline within the round.
            connections.back()->deadline = devplatform::ServerConnection::Clock::now() + std::chrono::minutes(1);
        }
        std::vector<std::thread> admitters;
        for (auto &connection : connections)
            admitters.emplace_back([&room, connection] { room.Admit(connection); });
        // The admitting threads are finished before the count is awaited, so nothing that comes
        // later could wake the room on behalf of an earlier connection.
        for (std::thread &admitter : admitters)
            admitter.join();
        std::unique_lock<std::mutex> lock(mutex);
        // The counter runs through all rounds: 4 after the first, 8 after the second, 12,000 after
        // the last.
        const std::size_t expected = (round + 1) * kAdmitters;
        // The condition is tested before the wait begins, so a notification that came before the
        // lock was taken is not missed.
        QVERIFY2(handedOn.wait_for(lock, std::chrono::seconds(5), [&] { return ready == expected; }),
            qPrintable(QStringLiteral("round %1: %2 of %3 connections handed on").arg(round).arg(ready).arg(expected)));
    }
}

void test_devplatform::headerLinesAreBounded()
{
    // Sends a request with the given number of extra header lines and returns the whole response,
    // or an empty text when the connection fails or is reset before anything was read.
    auto request = [this](int headers) {
        QByteArray text = "GET /gateway/device/ombrik/deviceList HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (int i = 0; i < headers; ++i)
            text += "X-Filler-" + QByteArray::number(i) + ": 1\r\n";
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_platform->Port()));
        if (!socket.waitForConnected(kReplyTimeoutMs))
            return QByteArray();
        // The extra line break ends the header; without it the request would be incomplete and end
        // in the time-out instead of at the limit.
        socket.write(text + "\r\n");
        QByteArray response;
        QElapsedTimer timer;
        timer.start();
        while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < kReplyTimeoutMs) {
            socket.waitForReadyRead(1000);
            response += socket.readAll();
        }
        return response + socket.readAll();
    };
    // Ten below the limit leaves room for the Host and Connection lines, which count as header
    // lines too.
    QVERIFY(request(int(DevPlatform::kMaxHeaderLines) - 10).startsWith("HTTP/1.1 200"));
    // Refused after the limit: a 400, or a reset that overtakes it while the client still writes its header.
    const QByteArray refused = request(20000);
    QVERIFY2(refused.isEmpty() || refused.startsWith("HTTP/1.1 400"), refused.left(200).constData());
    // Both requests name the same path, so a count of 1 shows that the refused one was not passed
    // on to the service.
    QCOMPARE(m_platform->CountRequests("/gateway/device/ombrik/deviceList"), std::size_t(1));
}

void test_devplatform::deeplyNestedJsonIsRefused()
{
    // Correct JSON, but nested 100,000 levels deep. A parser that calls itself for each level
    // could run out of stack on it; the platform has to answer like for any other body it cannot
    // use.
    const QByteArray nested = QByteArray(100000, '[') + QByteArray(100000, ']');
    const HttpResult login
        = Send(*m_manager, "POST", base() + "/devplatform/login", nested, { { "Content-Type", "application/json" } });
    QVERIFY(login.finished);
    QCOMPARE(login.status, 400);
    // Again with true as the default, so that a missing member does not pass for a refusal.
    QCOMPARE(login.json().value("success").toBool(true), false);
    QVERIFY(!login.json().value("msg").toString().isEmpty());
    // The overrides take another way into the parser than a request does, and must refuse deep
    // nesting just as well.
    QVERIFY(!m_platform->SetLoginOverrides(std::string(100000, '{')));
}

void test_devplatform::uploadKeyIsEscapedInTheReply()
{
    const QJsonObject policy = Send(*m_manager, "GET", base() + "/gateway//patrolshop/captureEvaluation/policy")
                                   .json()
                                   .value("data")
                                   .toObject();
    // Contains what XML treats specially: both angle brackets, the ampersand and both kinds of
    // quotes. Put into the reply unchanged, it would close the "Key" element early and add one of
    // its own.
    const QString key = policy.value("dir").toString() + "/a</Key><Injected>&\"'.mp4";
    // The status 201 is chosen because the reply to it has a body that names the key.
    const QList<QPair<QByteArray, QByteArray>> fields {
        { "key", key.toUtf8() },
        { "policy", policy.value("policy").toString().toUtf8() },
        { "OSSAccessKeyId", policy.value("accessId").toString().toUtf8() },
        { "success_action_status", "201" },
        { "signature", policy.value("signature").toString().toUtf8() },
    };
    QHttpMultiPart *multipart = StorageForm(fields, "x.mp4", "bytes");

    const HttpResult uploaded = Send(*m_manager, "POST", policy.value("host").toString(), {}, {}, multipart);
    QCOMPARE(uploaded.status, 201);
    QXmlStreamReader xml(uploaded.body);
    QStringList elements;
    QString keyText;
    // Reads the reply with a real XML parser and notes each element it meets. An unescaped key
    // would either break the XML or show up as an additional element.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement()) {
            elements << xml.name().toString();
            // readElementText() also turns the escapes back into characters, so the result can be
            // compared with the key as it was sent.
            if (xml.name() == QLatin1String("Key"))
                keyText = xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(elements, (QStringList { "PostResponse", "Key" }));
    QCOMPARE(keyText, key);
}

void test_devplatform::recordIsBounded()
{
    const std::size_t extra = 5;
    // Each request asks for a different object, so the path tells which requests were kept. None
    // of the objects exists; the 404 answers are recorded as well.
    for (std::size_t i = 0; i < DevPlatform::kMaxRecordedRequests + extra; ++i)
        QVERIFY(Send(*m_manager, "GET", base() + "/oss/object/n" + QString::number(i)).finished);
    const std::vector<RecordedRequest> requests = m_platform->Requests();
    QCOMPARE(requests.size(), DevPlatform::kMaxRecordedRequests);
    // The oldest entries make way: of the numbers from 0 on, 0 to 4 are gone and 5 is the first
    // one left, while the last is the limit plus 4.
    QCOMPARE(ToQ(requests.front().path), QStringLiteral("/oss/object/n%1").arg(extra));
    QCOMPARE(ToQ(requests.back().path),
        QStringLiteral("/oss/object/n%1").arg(DevPlatform::kMaxRecordedRequests + extra - 1));
}

void test_devplatform::alarmAnswersChangeTheAlarmTheyName_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("state"); // of the entrance alarm "M-3" afterwards
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("unreadAlarms");

    // Used by several rows with another status each; they copy it before they replace the
    // placeholder.
    const QByteArray reply
        = R"({"messageId":"M-3","status":%1,"sendmessage":"Door locked again","alarmElimination":0})";
    // Opening, answering or redeploying takes the alarm out of the unread ones, so the count falls
    // from 2 to 1. The rows that are refused keep it at 2.
    QTest::newRow("opened") << QByteArray("POST") << "/devplatform/alarms/read" << QByteArray(R"({"messageId":"M-3"})")
                            << 200 << "Read"
                            << ""
                            << "1";
    QTest::newRow("handled") << QByteArray("POST") << "/devplatform/alarms/reply"
                             << QByteArray(reply).replace("%1", "2") << 200 << "Handled"
                             << "Door locked again"
                             << "1";
    QTest::newRow("ignored") << QByteArray("POST") << "/devplatform/alarms/reply"
                             << QByteArray(reply).replace("%1", "3") << 200 << "Ignored"
                             << "Door locked again"
                             << "1";
    QTest::newRow("a false alarm") << QByteArray("POST") << "/devplatform/alarms/reply"
                                   << QByteArray(reply).replace("%1", "4") << 200 << "False"
                                   << "Door locked again"
                                   << "1";
    // The answer names a user by id, and the list then shows the name that belongs to it. No text
    // was sent along, so the note stays empty.
    QTest::newRow("redeployed") << QByteArray("POST") << "/devplatform/alarms/redeploy"
                                << QByteArray(R"({"messageId":"M-3","status":6,"userId":"1002","action":1})") << 200
                                << "Reassigned to Ben Ortiz"
                                << ""
                                << "1";
    // What the handling panel never answers, or what names nothing, changes nothing.
    QTest::newRow("a redeployment is no reply")
        << QByteArray("POST") << "/devplatform/alarms/reply" << QByteArray(reply).replace("%1", "6") << 400 << "Unread"
        << ""
        << "2";
    // The status has to be a JSON number; the same digit in quotes is refused and not converted.
    QTest::newRow("status as text") << QByteArray("POST") << "/devplatform/alarms/reply"
                                    << QByteArray(reply).replace("%1", "\"2\"") << 400 << "Unread"
                                    << ""
                                    << "2";
    // A well-formed answer to an alarm that does not exist gives 404, while the other rows with a
    // faulty body give 400.
    QTest::newRow("another alarm's id") << QByteArray("POST") << "/devplatform/alarms/read"
                                        << QByteArray(R"({"messageId":"M-99"})") << 404 << "Unread"
                                        << ""
                                        << "2";
    QTest::newRow("a user of no shop") << QByteArray("POST") << "/devplatform/alarms/redeploy"
                                       << QByteArray(R"({"messageId":"M-3","userId":"999"})") << 400 << "Unread"
                                       << ""
                                       << "2";
    QTest::newRow("no JSON") << QByteArray("POST") << "/devplatform/alarms/read" << QByteArray("messageId=M-3") << 400
                             << "Unread"
                             << ""
                             << "2";
    QTest::newRow("read by GET") << QByteArray("GET") << "/devplatform/alarms/read" << QByteArray() << 405 << "Unread"
                                 << ""
                                 << "2";
    QTest::newRow("no such service") << QByteArray("POST") << "/devplatform/alarms/delete"
                                     << QByteArray(R"({"messageId":"M-3"})") << 404 << "Unread"
                                     << ""
                                     << "2";
    QTest::newRow("an alarm without its channel")
        << QByteArray("POST") << "/devplatform/alarms/raise" << QByteArray(R"({"deviceId":"DEMO0001","channelId":1})")
        << 400 << "Unread"
        << ""
        << "2";
    // A long note is kept to 500 bytes, cut between characters.
    const QString accents = QString(300, QChar(0xe9));
    // The letter takes two bytes in UTF-8, so 300 of them are 600 bytes. Of these 500 are kept,
    // which is 250 whole letters.
    QTest::newRow("a long note") << QByteArray("POST") << "/devplatform/alarms/reply"
                                 << QByteArray(R"({"messageId":"M-3","status":2,"sendmessage":")") + accents.toUtf8()
            + QByteArray(R"("})") << 200
                                 << "Handled" << accents.left(250) << "1";
}

void test_devplatform::alarmAnswersChangeTheAlarmTheyName()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, state);
    QFETCH(QString, note);
    QFETCH(QString, unreadAlarms);

    // Each row begins with a new platform, so M-3 is unread before this request, and the list
    // below shows the effect of this one answer alone.
    const HttpResult answer = Send(*m_manager, method, base() + path, body);
    QVERIFY(answer.finished);
    QCOMPARE(answer.status, status);
    // The flag in the body must agree with the HTTP status, because a client may go by either.
    QCOMPARE(answer.json().value("success").toBool(), status == 200);

    const HttpResult list = Send(*m_manager, "GET", base() + "/devplatform/alarms");
    QCOMPARE(list.status, 200);
    const QJsonObject data = list.json().value("data").toObject();
    QJsonObject entrance;
    QStringList states;
    for (const QJsonValue &message : data.value("messages").toArray()) {
        if (message.toObject().value("id").toString() == QLatin1String("M-3"))
            entrance = message.toObject();
        // The states of all messages are collected, not just that of M-3, to see that an answer
        // does not touch its neighbours.
        states << message.toObject().value("stateText").toString();
    }
    QCOMPARE(entrance.value("stateText").toString(), state);
    QCOMPARE(entrance.value("note").toString(), note);
    // The others stay as they were: the stock room's alarm and yesterday's event unread, the tamper handled.
    QCOMPARE(states.size(), 4);
    // Three of the four are unread at the start. When M-3 has changed, two are left and the 1 is
    // added back; when it has not, all three are still there. The sum is 3 in both cases.
    QCOMPARE(states.count("Unread") + (state == QLatin1String("Unread") ? 0 : 1), 3);
    // The counts are texts in this answer, so they are compared as strings and not as numbers.
    QCOMPARE(data.value("unread").toObject(),
        (QJsonObject { { "alarmNum", unreadAlarms }, { "eventNum", "1" }, { "reformNum", "0" } }));
}

// Test events, rectifications and help requests join the shop's one list beside its alarms, and
// the list, with what the user did and every message's time, is what a restarted platform shows.
// A file that cannot be read is moved aside and the shop starts again.
void test_devplatform::messagesOfEveryKindOutliveARestart()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // The clock is held by the test and moves only when told to. It is atomic because the platform
    // reads it on its own threads, and shared because the function handed over keeps a copy of the
    // pointer.
    auto clock = std::make_shared<std::atomic<std::int64_t>>(1767222000000);
    DevPlatform::Options options;
    // The folder is what makes the list last: all three platforms of this test are given the same
    // one.
    options.dataDir = data.path().toStdString();
    options.alarmClockMs = [clock] { return clock->load(); };
    const auto list = [this](DevPlatform &platform) {
        const HttpResult answer = Send(*m_manager, "GET", ToQ(platform.BaseUrl()) + "/devplatform/alarms");
        return answer.json().value("data").toObject();
    };
    const auto post = [this](DevPlatform &platform, const QString &path, const QByteArray &body) {
        return Send(*m_manager, "POST", ToQ(platform.BaseUrl()) + path, body).status;
    };

    QJsonObject before;
    {
        // In a block of its own, so that this platform is gone before another one opens the same
        // file.
        DevPlatform first(options);
        QVERIFY(first.Start(0));
        for (const QByteArray body : { R"({"msgType":0})", R"({"msgType":7})", R"({"msgType":1000})",
                 R"({"deviceId":"DEMO0001","channelId":2,"channelName":"Cash desk"})" }) {
            // One minute is added before each message, so all four get different times and their
            // order in the list is certain.
            clock->fetch_add(60000);
            QCOMPARE(post(first, "/devplatform/alarms/raise", body), 200);
        }
        QCOMPARE(post(first, "/devplatform/alarms/reply",
                     R"({"messageId":"M-3","status":2,"sendmessage":"Door locked again","alarmElimination":0})"),
            200);
        QCOMPARE(post(first, "/devplatform/alarms/redeploy",
                     R"({"messageId":"M-4","status":6,"userId":"1002","sendmessage":"Door propped open"})"),
            200);
        // A kind the shop does not know is refused and adds nothing; the count of eight below
        // would show it otherwise.
        QCOMPARE(post(first, "/devplatform/alarms/raise", R"({"msgType":5})"), 400);
        before = list(first);
    }
    const QJsonArray messages = before.value("messages").toArray();
    QCOMPARE(messages.size(), 8);
    // The list holds the four raised here and the four of the history. The kinds show what became
    // of the input: the type 1000 is listed as 1, and so is the last one raised, which names a
    // device and no type.
    QStringList kinds;
    for (const QJsonValue &message : messages)
        kinds << QString::number(message.toObject().value("msgType").toInt());
    // Newest first: the four raised last, then the shop's history.
    QCOMPARE(kinds, (QStringList { "1", "1", "7", "0", "1", "1", "0", "1" }));
    QCOMPARE(messages.at(0).toObject().value("time").toDouble(), double(clock->load()));
    // M-3 and M-4 were answered and no longer count. Left are the two alarms just raised, one new
    // event beside the old one, and the rectification of type 7.
    QCOMPARE(before.value("unread").toObject(),
        (QJsonObject { { "alarmNum", "2" }, { "eventNum", "2" }, { "reformNum", "1" } }));

    // An hour later the platform starts again and finds the same list.
    clock->fetch_add(3600000);
    {
        DevPlatform second(options);
        QVERIFY(second.Start(0));
        // Compares the complete answer with its times and counts. The clock is an hour further, so
        // times worked out anew at the start would differ.
        QCOMPARE(list(second), before);
        const QJsonArray kept = list(second).value("messages").toArray();
        // Four messages were raised later, so the history begins at index 4: M-4 comes first and
        // M-3 follows.
        QCOMPARE(kept.at(4).toObject().value("stateText").toString(), QStringLiteral("Reassigned to Ben Ortiz"));
        QCOMPARE(kept.at(4).toObject().value("note").toString(), QStringLiteral("Door propped open"));
        QCOMPARE(kept.at(5).toObject().value("note").toString(), QStringLiteral("Door locked again"));
    }

    // A file that is no list is kept aside; the shop starts with its history, as of now.
    const QString file = data.filePath("alarms.json");
    {
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Valid JSON with the right members, but with a text for the time. The file must be judged
        // by its contents and not only by whether it can be parsed.
        broken.write(R"({"next":3,"messages":[{"id":"X","msgType":1,"time":"soon","state":0}]})");
    }
    DevPlatform third(options);
    QVERIFY(third.Start(0));
    const QJsonArray fresh = list(third).value("messages").toArray();
    // Only the history is left: the broken entry "X" was not taken over, nor are the messages of
    // before.
    QCOMPARE(fresh.size(), 4);
    // The history is laid out relative to the clock at the start, with its newest message 29
    // minutes back.
    QCOMPARE(fresh.at(0).toObject().value("time").toDouble(), double(clock->load() - 29 * 60000));
    QFile aside(file + ".unreadable");
    // The file that was moved aside still has its contents, so whoever looks after it can recover
    // something from it.
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QVERIFY(aside.readAll().contains(R"("time":"soon")"));
}

// The kept list is read only up to its cap: a file past it is moved aside as it was, unread, and
// costs no more memory than the cap (a 400 MB one was read whole, twice over, before its parse),
// and the shop starts again with its history.
void test_devplatform::alarmFileIsReadOnlyUpToItsCap_data()
{
    // The limit itself is still allowed and one byte more is not, so the two first rows pin down
    // the comparison. The third shows that the cost does not grow with the file.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at the cap") << qint64(DemoAlarms::kMaxFileBytes) << true;
    QTest::newRow("a byte past it") << qint64(DemoAlarms::kMaxFileBytes) + 1 << false;
    QTest::newRow("400 MB") << (qint64(400) << 20) << false;
}

void test_devplatform::alarmFileIsReadOnlyUpToItsCap()
{
    QFETCH(qint64, size);
    QFETCH(bool, kept);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // Returns the same time on each call, so both stores see the same moment.
    const auto clock = [] { return std::int64_t(1767222000000); };
    {
        // Writes a real list with one message beyond the history. The block ends before the file
        // is changed by hand, so the store no longer uses it.
        DemoAlarms alarms(clock, data.path().toStdString());
        alarms.Raise("DEMO0001", 1, "Entrance");
    }
    // The list as it was written, then blanks (the same list to a reader of JSON) up to the cap and
    // one past it; what lies beyond is a hole of the file, which takes no room on the disk.
    QFile file(data.filePath("alarms.json"));
    QVERIFY(file.open(QIODevice::Append));
    // Real blanks are written up to one byte past the cap at most. A reader that stops there finds
    // nothing but valid JSON followed by blanks, so it has to go by the size and cannot rely on a
    // parse error.
    const qint64 blanks = qMin(size, qint64(DemoAlarms::kMaxFileBytes) + 1) - file.size();
    QVERIFY(blanks > 0);
    QCOMPARE(file.write(QByteArray(int(blanks), ' ')), blanks);
    // For the first two rows the file has this size already and nothing changes; for the third
    // this adds the hole.
    QVERIFY(file.resize(size));
    file.close();

    // The peak is reset right before the store is opened, so that the memory used for preparing
    // the file is not counted.
    QVERIFY(PeakMemory::Reset());
    const qint64 before = PeakMemory::ResidentBytes();
    // The list is read in the constructor, and this is the step that is measured.
    DemoAlarms again(clock, data.path().toStdString());
    const qint64 growth = PeakMemory::Bytes() - before;
    // Three times the cap leaves room for the text and for what is parsed from it, and is still
    // small against a file read whole.
    QVERIFY2(!kMeasuresGrowth || growth < 3 * qint64(DemoAlarms::kMaxFileBytes),
        qPrintable(QString("%1 bytes more to read a file of %2").arg(growth).arg(size)));
    const std::vector<DemoAlarms::Message> messages = again.Messages();
    QFileInfo aside(data.filePath("alarms.json.unreadable"));
    if (kept) {
        // The four of the history and the one raised above, which is the newest and so comes
        // first.
        QCOMPARE(messages.size(), std::size_t(5));
        QCOMPARE(messages.front().title, std::string("Motion detected at Entrance"));
        QVERIFY(!aside.exists());
    } else {
        QCOMPARE(messages.size(), std::size_t(4)); // the shop's history
        // The size is compared so that a file cut down on the way would be noticed; it is moved,
        // not copied up to the limit.
        QCOMPARE(aside.size(), size);
        QVERIFY(QFileInfo(file.fileName()).size() < 4096);
    }
}

// The longest list the store keeps, every text of every message at its limit and made of what the
// file escapes most, is written and read back whole: the cap lies well above it.
void test_devplatform::longestAlarmListOutlivesARestart()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    std::int64_t now = 1767222000000;
    // Each call moves the clock on by one second, so that no two messages get the same time and
    // the newest is always clear.
    const auto clock = [&now] { return now += 1000; };
    // Longer than the store keeps, so the limit is what decides the stored length. The control
    // character is chosen because JSON writes it as an escape of six characters, which makes the
    // file as long as it can get.
    const std::string name(DemoAlarms::kMaxNameBytes + 1000, '\x01');
    const std::string note(DemoAlarms::kMaxNoteBytes + 1000, '\x02');
    // Raises an alarm with over-long names and then redeploys it with an over-long user and note,
    // which fills the four texts that the checks below measure.
    const auto longest = [&](DemoAlarms &alarms) {
        const DemoAlarms::Message raised = alarms.Raise(name, 1, name);
        QVERIFY(alarms.Redeploy(raised.id, note, note));
    };
    // Given no folder, so nothing is written to the test's one. It only supplies a message that
    // the store itself has cut to its limits.
    DemoAlarms memory(clock);
    longest(memory);
    const DemoAlarms::Message message = memory.Messages().front();
    QCOMPARE(message.deviceId.size(), DemoAlarms::kMaxNameBytes);
    QCOMPARE(message.channelName.size(), DemoAlarms::kMaxNameBytes);
    QCOMPARE(message.note.size(), DemoAlarms::kMaxNoteBytes);
    QCOMPARE(message.redeployedTo.size(), DemoAlarms::kMaxNoteBytes);
    // A full list of such messages, as a file the store keeps, and one more raised over it, which
    // the store writes itself.
    QJsonArray messages;
    for (std::size_t i = 0; i < DemoAlarms::kMaxMessages; ++i) {
        // The pattern message with an id and a time of its own, so that the entries of the list
        // remain distinct. The times rise by a millisecond each and all lie before the clock's
        // present value.
        Json::Value entry = DemoAlarms::ToJson(message);
        entry["id"] = "A-" + std::to_string(i + 1);
        entry["time"] = Json::Int64(now - 1000000 + Json::Int64(i));
        // The two JSON libraries share no types, so the entry is passed from one to the other as
        // text.
        messages.append(QJsonDocument::fromJson(QByteArray::fromStdString(entry.toStyledString())).object());
    }
    {
        QFile file(data.filePath("alarms.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "next" is one higher than the largest number used in an id of the list, so an id given
        // out later does not meet an existing one.
        file.write(
            QJsonDocument(QJsonObject { { "next", int(messages.size()) + 1 }, { "messages", messages } }).toJson());
    }
    std::vector<DemoAlarms::Message> written;
    {
        DemoAlarms alarms(clock, data.path().toStdString());
        // The full list is taken over without loss before one more is raised, so a message missing
        // later would be due to that step.
        QCOMPARE(alarms.Messages().size(), DemoAlarms::kMaxMessages);
        // The list is already full, and its size stays the same afterwards, so the new message
        // takes the place of another. It also makes the store write the whole file itself, and
        // that file is what is measured and read again.
        longest(alarms);
        written = alarms.Messages();
    }
    QCOMPARE(written.size(), DemoAlarms::kMaxMessages);
    const qint64 bytes = QFileInfo(data.filePath("alarms.json")).size();
    // A quarter of the cap must remain free even in this extreme case. If the limits for texts or
    // messages are raised, this check fails before a store begins to reject its own file.
    QVERIFY2(bytes < qint64(DemoAlarms::kMaxFileBytes) * 3 / 4, qPrintable(QString::number(bytes)));

    DemoAlarms again(clock, data.path().toStdString());
    const std::vector<DemoAlarms::Message> read = again.Messages();
    QCOMPARE(read.size(), written.size());
    // Compares the messages one by one in their written form, which covers all the members that
    // the file holds.
    for (std::size_t i = 0; i < read.size(); ++i)
        QCOMPARE(DemoAlarms::ToJson(read[i]).toStyledString(), DemoAlarms::ToJson(written[i]).toStyledString());
    QVERIFY(!QFile::exists(data.filePath("alarms.json.unreadable")));
}

// Runs the tests with a core application and no window system; reading the pictures below works
// without one. The include that follows brings in the code moc makes for the class declared in
// this source file; it needs only the declaration, so test functions may still be defined after
// it.
QTEST_GUILESS_MAIN(test_devplatform)
#include "test_devplatform.moc"

void test_devplatform::exportServices_data()
{
    // A row with an empty name does not have its name and size headers looked at; only the
    // contents count there.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shape"); // "workbook in JSON", "workbook", "package", "picture"
    // The "name" header of a file sent as it is; "*" stands for the time it was made.
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("alarms") << QByteArray("POST") << "/gateway/messagecenter/message/export"
                            << "workbook in JSON" << QByteArray();
    QTest::newRow("capture failures") << QByteArray("POST") << "/gateway/patrolshop/capturetaskDetail/exportFailPicture"
                                      << "workbook in JSON" << QByteArray();
    QTest::newRow("car stations") << QByteArray("POST") << "/gateway/car/bindStation/export"
                                  << "workbook in JSON" << QByteArray();
    QTest::newRow("questionnaire") << QByteArray("GET") << "/gateway/patrolshop/questionnaire/export/Q-2001?type=1"
                                   << "workbook in JSON" << QByteArray();
    QTest::newRow("shop report") << QByteArray("POST") << "/gateway/report/shop/HS-0001"
                                 << "workbook in JSON" << QByteArray();
    // This export sends the file itself as the body and puts its name and size in headers, while
    // the ones above wrap the file in a JSON answer.
    QTest::newRow("store ranking") << QByteArray("POST") << "/gateway/patrolshop/onlineBaseAnalyse/exportStoreRank"
                                   << "workbook" << QByteArray("store-ranking_*.xlsx");
    QTest::newRow("snapshot package") << QByteArray("POST") << "/gateway/patrolshop/export/pictures"
                                      << "package" << QByteArray("snapshots_*.zip");
    QTest::newRow("recording package") << QByteArray("POST") << "/gateway/device/record/DEMO0001/1"
                                       << "package" << QByteArray("recording-snapshots_*.zip");
    QTest::newRow("snapshot") << QByteArray("GET") << "/devplatform/snapshots/2.jpg"
                              << "picture" << QByteArray();
}

void test_devplatform::exportServices()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, shape);
    QFETCH(QByteArray, name);
    // The same body goes with each request, also with the GET ones; the services under test have
    // to cope with members they do not know.
    const HttpResult result = Send(*m_manager, method, base() + path, R"({"a":1})");
    QVERIFY(result.finished);
    QCOMPARE(result.status, 200);
    QByteArray file = result.body;
    if (shape == QLatin1String("workbook in JSON")) {
        const QJsonObject envelope = result.json();
        QCOMPARE(envelope.value("success").toBool(), true);
        // Inside JSON the file is Base64 text; decoded it is handled below just like one that was
        // sent directly.
        file = QByteArray::fromBase64(envelope.value("data").toString().toLatin1());
    } else {
        QByteArray size;
        QByteArray sentName;
        for (const auto &header : result.headers) {
            if (header.first == "size")
                size = header.second;
            if (header.first == "name")
                sentName = header.second;
        }
        if (!name.isEmpty()) {
            // The announced size must be the true length of the body, since a client may show its
            // progress by it.
            QCOMPARE(size, QByteArray::number(file.size()));
            // Escaping first turns the "*" of the table into "\*", which is then replaced by the
            // pattern of a date and time. Done the other way round, the escaping would spoil the
            // pattern.
            const QString pattern = QRegularExpression::escape(QString::fromLatin1(name))
                                        .replace("\\*", "\\d{4}-\\d\\d-\\d\\d_\\d\\d_\\d\\d_\\d\\d");
            // Anchored at both ends, so that nothing may stand before or after the expected name.
            QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(sentName).hasMatch(),
                sentName.constData());
        }
    }
    const QStringList entries = ZipEntries(file);
    // Covers both shapes that begin with this word. A workbook is a ZIP archive, and these two
    // entries belong to any spreadsheet of this format.
    if (shape.startsWith(QLatin1String("workbook"))) {
        QVERIFY2(entries.contains("xl/workbook.xml"), qPrintable(entries.join(',')));
        QVERIFY(entries.contains("[Content_Types].xml"));
    } else if (shape == QLatin1String("package")) {
        // Compares the complete list: no picture missing, none added, and in this order.
        QCOMPARE(entries, (QStringList { "snapshot-1.jpg", "snapshot-2.jpg", "snapshot-3.jpg" }));
    } else {
        // Decoding the picture proves more than its type would: a damaged file gives an empty
        // size.
        QCOMPARE(QImage::fromData(file, "JPG").size(), QSize(640, 360));
    }
}

// What a spreadsheet or archive reader finds in the exports: the ranking named by the time it was
// made, its figures as numbers and only the chain's own shops; the pictures of a package dated
// when they were made, not at the format's zero date.
void test_devplatform::exportedFilesAreDatedAndHoldNumbers()
{
    // Two seconds of room on either side, because the name carries whole seconds only. A file made
    // at 12:00:00.900 is named 12:00:00 and would otherwise seem older than the start of the test.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const HttpResult ranking
        = Send(*m_manager, "POST", base() + "/gateway/patrolshop/onlineBaseAnalyse/exportStoreRank", "{}");
    const HttpResult package = Send(*m_manager, "POST", base() + "/gateway/patrolshop/export/pictures", "{}");
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);
    QCOMPARE(ranking.status, 200);
    QCOMPARE(package.status, 200);

    QByteArray name;
    for (const auto &header : ranking.headers) {
        if (header.first == "name")
            name = header.second;
    }
    // Takes the time out of the name: from "store-ranking_2024-01-02_03_04_05.xlsx" the first step
    // cuts off everything up to the first underscore, the second the extension.
    const QDateTime named = QDateTime::fromString(
        QString::fromLatin1(name).section('_', 1).section('.', 0, 0), QStringLiteral("yyyy-MM-dd_hh_mm_ss"));
    QVERIFY2(named >= before && named <= after, name.constData());

    const QByteArray sheet = ZipEntry(ranking.body, "xl/worksheets/sheet1.xml");
    QVERIFY(!sheet.isEmpty());
    const QMap<QString, Cell> cells = SheetCells(sheet);
    struct Expected
    {
        const char *at;
        const char *value;
    };
    // Each cell is checked for its kind and then for its value. A figure stored as text would look
    // the same on the sheet, but could not be added up or sorted as a number.
    for (const Expected &expected : { Expected { "A2", "1" }, Expected { "C2", "91.7" }, Expected { "D2", "3" },
             Expected { "A3", "2" }, Expected { "C3", "87" }, Expected { "D3", "1" } }) {
        QVERIFY2(cells.value(expected.at).number, expected.at);
        QCOMPARE(cells.value(expected.at).value, QString(expected.value));
    }
    // The text cell next to the figures must not be marked as a number; this shows that
    // SheetCells() really tells the two apart.
    QVERIFY(!cells.value("B2").number);
    const QByteArray strings = ZipEntry(ranking.body, "xl/sharedStrings.xml");
    QVERIFY(strings.contains("Harbour Street") && strings.contains("Quay Road"));
    QVERIFY2(!strings.contains("Market Square"), strings.constData());

    QVERIFY(ZipEntry(ranking.body, "xl/workbook.xml").contains(R"(name="Shop ranking")"));

    // The patrol records carry their dates, newest first and none later than the export.
    const HttpResult records = Send(*m_manager, "GET", base() + "/gateway/patrolshop/questionnaire/export/Q-2001");
    QCOMPARE(records.status, 200);
    const QByteArray workbook = QByteArray::fromBase64(records.json().value("data").toString().toLatin1());
    QVERIFY(ZipEntry(workbook, "xl/workbook.xml").contains(R"(name="Patrol records")"));
    // The order matters: a text cell holds the position of its string in this list.
    QStringList texts;
    QXmlStreamReader shared(ZipEntry(workbook, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            texts << shared.readElementText();
    }
    const QMap<QString, Cell> rows = SheetCells(ZipEntry(workbook, "xl/worksheets/sheet1.xml"));
    // Starts with the end of the export, so the first comparison checks that no record lies in the
    // future; from then on each record is compared with the one above it.
    QDateTime previous = after;
    // The first row holds the headings, so the records are in the rows 2 to 5.
    for (int row = 2; row <= 5; ++row) {
        // Goes from the cell to its number and from there to the text in the list of shared
        // strings.
        const QString text = texts.value(rows.value(QStringLiteral("A%1").arg(row)).value.toInt());
        const QDateTime dated = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
        QVERIFY2(dated.isValid() && dated <= previous, qPrintable(text));
        previous = dated;
    }

    // ZIP times have two-second steps.
    for (const char *entry : { "snapshot-1.jpg", "snapshot-3.jpg" }) {
        QVERIFY(!ZipEntry(package.body, entry).isEmpty());
        const QDateTime dated = ZipEntryTime(package.body, entry);
        // Two more seconds are allowed at the lower end, because the archive can only store even
        // seconds and the time may have been rounded down.
        QVERIFY2(dated >= before.addSecs(-2) && dated <= after, qPrintable(dated.toString(Qt::ISODate)));
    }
}

// Reports lists the inspections when its page loads and "Export records" writes them minutes
// later: both carry the same times, none later than the clock. The faces and the door stations'
// calls the shop's pages list keep their times in the same way.
void test_devplatform::reportsAndTheirExportShareTheInspections()
{
    // The moment is passed in, so the later export can be acted out by adding six minutes and the
    // test need not wait.
    const qint64 listedAt = QDateTime::currentMSecsSinceEpoch();
    const std::vector<devplatform::DemoShop::Inspection> listed = devplatform::DemoShop::Inspections(listedAt);
    const std::vector<devplatform::DemoShop::Inspection> exported
        = devplatform::DemoShop::Inspections(listedAt + 6 * 60 * 1000);
    QCOMPARE(exported.size(), listed.size());
    // Without this the loop would pass on two empty lists.
    QVERIFY(!listed.empty());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Compared as dates and not as bare milliseconds, so that a failure prints times one can
        // read.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(exported[i].timeMs), QDateTime::fromMSecsSinceEpoch(listed[i].timeMs));
        QVERIFY2(listed[i].timeMs <= listedAt, qPrintable(QDateTime::fromMSecsSinceEpoch(listed[i].timeMs).toString()));
    }
    const Json::Value shop = devplatform::DemoShop::Shop(listedAt);
    const Json::Value later = devplatform::DemoShop::Shop(listedAt + 6 * 60 * 1000);
    for (const char *list : { "faces", "calls" }) {
        QVERIFY2(shop[list].size() > 0, list);
        // The whole list is compared, so a face or call that was added, left out or moved within
        // the six minutes would show as well.
        QVERIFY2(later[list] == shop[list], list);
        for (const Json::Value &entry : shop[list])
            QVERIFY2(entry["time"].asInt64() <= listedAt, list);
    }
}

// The demo recordings the pages hand to the client's clip player: clips of the media folder by
// their bare names, nothing else.
void test_devplatform::demoClipsServed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("DemoMedia"));
    // The media folder holds the clip, and a second file with the same extension lies beside the
    // folder, so only the place decides which of them may be served.
    QFile clip(dir.filePath("DemoMedia/DEMO0001-1.mp4"));
    QVERIFY(clip.open(QIODevice::WriteOnly) && clip.write("clip bytes") == 10);
    clip.close();
    QFile secret(dir.filePath("secret.mp4"));
    QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("TOP-SECRET") == 10);
    secret.close();

    DevPlatform::Options options;
    // Names the media folder alone. The platform that init() started has no such option, and the
    // last check of this test uses it for the opposite case.
    options.mediaDir = dir.filePath("DemoMedia").toStdString();
    DevPlatform platform(options);
    QVERIFY(platform.Start(0));
    const HttpResult served = Send(*m_manager, "GET", ToQ(platform.Url("/devplatform/clips/DEMO0001-1.mp4")));
    QCOMPARE(served.status, 200);
    QCOMPARE(served.contentType, QByteArray("video/mp4"));
    QCOMPARE(served.body, QByteArray("clip bytes"));
    // Four ways to ask for what is no clip of the folder: a name that does not exist, a path that
    // leads out through an escaped slash, another extension, and no name at all. All get the same
    // 404, unlike the page folder, which answers a path that leaves it with 403.
    for (const char *path : { "/devplatform/clips/missing.mp4", "/devplatform/clips/..%2Fsecret.mp4",
             "/devplatform/clips/DEMO0001-1.txt", "/devplatform/clips/" }) {
        // Sent as raw bytes, so that the escaped slash reaches the server as it is written here.
        const RawResult refused = SendRaw(platform.Port(), QByteArray(path));
        QCOMPARE(refused.status, 404);
        QVERIFY2(!refused.response.contains("TOP-SECRET"), path);
    }
    // Without a media folder there are no clips.
    QCOMPARE(Send(*m_manager, "GET", base() + "/devplatform/clips/DEMO0001-1.mp4").status, 404);
}
