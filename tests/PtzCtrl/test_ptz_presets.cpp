// The preset handlers of the PTZ chain: the platform's records over the loopback https server,
// the P2P camera through the media library stand-in, the consumer-cloud go-to, and the
// simulated camera's presets seen in the decoded picture.

#include "CommonModule/ErrorCodeTable.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/RequestSigner.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "ProcessThreads.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzLocalPrepointOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzOmbrikSDKPrepointOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzP2pPrepointOperation.h"
#include "PtzListenerStub.h"
#include "SigningOracle.h"
#include "TempProgramFolder.h"
#include "vbl/CallJournal.h"
#include "vbl/Sim.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QNetworkReply>
#include <QPointer>
#include <QtTest>

#include <memory>
#include <thread>
#include <time.h>
#include <vector>

namespace {

// The signing key reaches both sides of the check: initTestCase gives it to RequestSigner, and
// VerifySigned gives it to SigningOracle. The two tokens differ so that a test can tell which one
// a call carried: kToken travels in each channel built by Channel and is expected as the Bearer
// value, while kZylToken is set on LoginSession and expected among the arguments of the cloud's
// go-to.
const char kSigningKey[] = "preset-salt-26";
const char kToken[] = "platform-token-26";
const char kZylToken[] = "zyl-token-26";
// The two paths tell which handler sent a request. A delete appends the record's id, as in kLocal
// + "/17", so a new id in a test's delete needs a route of its own in initTestCase.
const char kLocal[] = "/gateway/device/cruise/collectionPoint";
const char kP2p[] = "/gateway/device/cruise/preset";

// Records every report, in order, as one text each.
class RecordingListener : public PtzListenerStub
{
public:
    // Returns a copy taken under the lock, so a caller can walk its own snapshot while further
    // reports are appended.
    QStringList Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QStringList Replies() const { return Matching("reply|"); }
    // Takes no lock of its own because Calls() already does. QMutex is not recursive, so holding
    // m_mutex here while calling Calls() would block forever. The order of the reports is kept.
    QStringList Matching(const QString &prefix) const
    {
        QStringList found;
        for (const QString &call : Calls()) {
            if (call.startsWith(prefix))
                found << call;
        }
        return found;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
    }
    // The id that GetPrepointId hands out. Clear() leaves it alone, so a value set by one test
    // stays until another test sets it.
    int idForGetId = 0;

    void ShowInformation(QString title, QString text, int buttons) override
    {
        // The button flags are written in decimal, so the expected texts hold decimal numbers too:
        // 0x2400 appears as 9216.
        Add(QString("info|%1|%2|%3").arg(title, text).arg(buttons));
    }
    void ShowDevInfoDlg() override { Add("devinfo"); }
    void getHttpPrepointInfoResult(QString reply, int operation) override
    {
        // The operation is filled in before the reply, so a percent sign inside the reply text is
        // never taken for a placeholder. A list answer reads "reply|1|" followed by the body as
        // received.
        Add(QString("reply|%1|%2").arg(operation).arg(reply));
    }
    void RemovePrepoint(QString pointCode) override { Add("remove|" + pointCode); }
    void AddPrepointFailed() override { Add("addFailed"); }
    void RevertPrepoint(Prepoint_Info_t &preset) override { Add("revert|" + preset.pointCode); }
    void UpdatePrepoint(Prepoint_Info_t &preset) override
    {
        // Writes every field the tests care about, for example "update|88|7|new|D1|3". A preset
        // with nothing filled in gives "update|0||||0": id 0, three empty texts and channel 0.
        Add(QString("update|%1|%2|%3|%4|%5")
                .arg(preset.id)
                .arg(preset.pointCode, preset.pointName, preset.deviceId)
                .arg(preset.channelId));
    }
    void GetPrepointId(Prepoint_Info_t &preset) override
    {
        // The preset comes by reference, so the id written here is what the calling handler goes
        // on with. The report holds the number only, which leaves the id to be checked in the
        // request that follows.
        Add("getId|" + preset.pointCode);
        preset.id = idForGetId;
    }

private:
    void Add(const QString &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
    }
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// The access source decides which link of the chain takes the channel: in these tests 0 is
// answered by the P2P handler, 1 by the cloud handler, and 2 and 3 by the platform handler. User
// and password match the entries written to Devices.json, so the P2P handler can log in to the
// simulated cameras.
PtzChannelInfo Channel(int source, const QString &ability, const QString &device, int channel)
{
    PtzChannelInfo info;
    info.nAccessSource = source;
    info.strChnAbility = ability;
    info.strDeviceId = device;
    info.nChannelId = channel;
    info.strToken = kToken;
    info.strUser = "admin";
    info.strPassWord = "pw";
    return info;
}

// Two numbers must not be mixed up here: code is the preset's number on the camera, kept as text,
// and id is the platform's record id, which ends up in a delete's path. Presets that are not
// stored yet are mostly built with id 0.
Prepoint_Info_t Preset(const QString &code, const QString &name, int id, const QString &device, int channel)
{
    Prepoint_Info_t preset;
    preset.pointCode = code;
    preset.pointName = name;
    preset.id = id;
    preset.deviceId = device;
    preset.channelId = channel;
    return preset;
}

// Covers notices with the single button value 1024. The login refusals in p2pLogin use another
// value and are written out in full there.
QString Notice(const char *text) { return QString("info|Notice|%1|1024").arg(text); }

// Lists the arguments of the camera commands sent to one device, in journal order. The match
// includes the opening bracket and the comma, so "CAM1" would not also find a "CAM10". Cutting
// after the bracket and dropping the closing one leaves, for example, "CAM3, 11, 1, 0, 5, 0, 0".
// In the second place 11 stores a preset, 12 clears it and 10 goes to it; the preset's number
// stands fifth.
QStringList ExtCommands(const QString &device)
{
    QStringList found;
    for (const std::string &text : vbl::sim::JournalTexts("Fluxar::DeviceControl::PtzExtControl")) {
        const QString call = QString::fromStdString(text);
        if (call.contains("(" + device + ","))
            found << call.mid(call.indexOf('(') + 1).chopped(1);
    }
    return found;
}

// data is pasted in as raw JSON, so it must already be valid JSON text. Without it the "data" key
// is left out altogether instead of being null. The tests compare replies as text, so the order of
// the keys and the lack of blanks matter.
QString Success(const QString &data = QString())
{
    return data.isEmpty() ? QString(R"({"code":200,"success":true})")
                          : QString(R"({"code":200,"success":true,"data":%1})").arg(data);
}

} // namespace

class TestPtzPresets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The server has to exist first because its address goes into Localcfg.ini below, and that
        // file has to be in place before LocalConfig is asked for the platform's address.
        m_server.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
        m_server->trustInDefaultConfiguration();
        const QStringList paths = { kLocal, QString(kLocal) + "/17", QString(kLocal) + "/21", kP2p,
            QString(kP2p) + "/17", QString(kP2p) + "/31" };
        for (const QString &path : paths) {
            // Each path has a queue of scripted replies. A request takes the first one, and once
            // the queue is empty the answer is a plain success. The test is on the queue, not on
            // the body, so a scripted reply with an empty body is still sent. The path is captured
            // by value because the loop variable is gone when the handler runs.
            m_server->route(path, [this, path](const LoopbackHttpServer::Request &) {
                QMutexLocker lock(&m_replyMutex);
                if (!m_replies.value(path).isEmpty())
                    return m_replies[path].takeFirst();
                return LoopbackHttpServer::Reply(200, Success().toUtf8());
            });
        }
        m_folder.reset(new TempProgramFolder);
        m_folder->writeFile("Localcfg.ini", QStringLiteral("[URL]\nPlatformUrl=%1\n").arg(m_server->url("")).toUtf8());
        QVERIFY(QDir::setCurrent(m_folder->path()));
        // Proves that the settings come from the file just written. If this failed, the handlers
        // would send their requests somewhere other than the loopback server.
        QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), m_server->url(""));
        RequestSigner::Instance()->SetKey(QString::fromLatin1(kSigningKey));
        LoginSession::Instance()->SetZylToken(kZylToken);

        QVERIFY(m_clips.QuadrantClip("quad.mp4", 30));
        // CAM1: the picture and the cloud's go-to; CAM2: a camera with two presets of its own;
        // CAM3: a camera without presets.
        m_clips.WriteFile("Devices.json", R"({"devices":[
 {"deviceId":"CAM1","user":"admin","password":"pw","port":40001,"channels":[{"channel":1,"live":"quad.mp4","ptz":true,
   "presets":[{"number":4,"name":"corner","x":1,"y":0,"scale":0.25}]}]},
 {"deviceId":"CAM2","user":"admin","password":"pw","port":40002,"channels":[{"channel":1,"live":"quad.mp4","ptz":true,
   "presets":[{"number":1,"name":"门口"},{"number":2,"name":"Gate","x":0.2}]}]},
 {"deviceId":"CAM3","user":"admin","password":"pw","port":40003,"channels":[{"channel":1,"live":"quad.mp4","ptz":true}]}]})");
        // The simulation is emptied before the device map is loaded, and the map is set before
        // InitApi. The count of 3 shows that Devices.json was read completely; a slip in its JSON
        // would show up here and not in some later test.
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);
        QCOMPARE(Fluxar::sim::DeviceCount(), 3);
    }

    void cleanupTestCase()
    {
        Fluxar::sim::Reset();
        // The route handlers use m_replyMutex and m_replies through the captured object. Those
        // members are declared after m_server and would be destroyed before it, so the server is
        // ended here while they still exist.
        m_server.reset();
    }

    // QtTest calls this before every test function and every data row. It drops reports, requests,
    // journal and scripted replies, and takes back the tunnel delay that p2pLogin sets. It does
    // not reset the simulated cameras, so a test that stores presets or scripts refusals has to
    // tidy up after itself or use numbers that do not collide.
    void init()
    {
        Fluxar::sim::SetTunnelDelay(0);
        m_listener.Clear();
        m_server->clearRequests();
        vbl::sim::ClearJournal();
        QMutexLocker lock(&m_replyMutex);
        m_replies.clear();
    }

    // List, add and delete of the platform handler: exact addresses, header order, the zone's
    // "timeOffset" where it belongs, a signed add over the very body sent.
    void platformRequests()
    {
        CPtzLocalPrepointOperation handler;
        handler.SetListener(&m_listener);
        // The device id holds "&" and "=" on purpose. Put into the address unescaped, it would add
        // a second channelId of 9; the query expected below has them as %26 and %3D.
        handler.SetDeviceInfo(Channel(2, "CollectionPoint", "D1&channelId=9", 3));
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "D1&channelId=9", 3);
        // The operation codes used throughout are 1 list, 2 rename, 3 add, 4 overwrite, 5 delete
        // and 6 go to. A result of 0 means that a handler took the request on, not that it
        // succeeded: the outcome comes later through the listener.
        QCOMPARE(handler.PrepointControl(list, 1), 0);
        QVERIFY(m_server->waitForRequests(1));
        LoopbackHttpServer::Request request = m_server->requests().at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray(kLocal));
        QCOMPARE(request.query, QByteArray("deviceId=D1%26channelId%3D9&channelId=3&deviceAccessSource=2"));
        QCOMPARE(HeaderOrder(request),
            QList<QByteArray>({ "Content-Type", "Authorization", "Accept-Language", "timeOffset" }));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken);
        QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
        // The offset is in milliseconds with the sign turned round: eight hours east of UTC give
        // -(8 * 60 * 60 * 1000) = -28800000. It depends on the zone that main sets.
        QCOMPARE(request.header("timeOffset"), QByteArray("-28800000"));
        // Waiting for the list's answer before the add is sent fixes the order, so that the add is
        // request 1 and its answer is the second reply.
        QTRY_COMPARE(m_listener.Replies(), QStringList { "reply|1|" + Success() });

        Prepoint_Info_t add = Preset("5", "门口", 0, "D1", 3);
        QCOMPARE(handler.PrepointControl(add, 3), 0);
        QTRY_COMPARE(m_listener.Replies().size(), 2);
        request = m_server->requests().at(1);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray(kLocal));
        // The body is compared byte for byte because the signature covers exactly these bytes. The
        // keys are in alphabetical order, channelId is a text while deviceAccessSource is a
        // number, and no id is sent for a new record.
        QCOMPARE(request.body,
            QString(R"({"channelId":"3","deviceAccessSource":2,"deviceId":"D1","pointCode":"5","pointName":"门口"})")
                .toUtf8());
        QCOMPARE(HeaderOrder(request),
            QList<QByteArray>({ "Content-Type", "Authorization", "Accept-Language", "timeOffset", "Content-Signature",
                "Content-MD5", "timestamp", "nonce" }));
        VerifySigned(request);

        // The id 17 and the number 5 differ so that each can be followed: the path must end in the
        // id, and the panel is told to remove the number. The removal is reported before the reply
        // is passed on.
        Prepoint_Info_t remove = Preset("5", "门口", 17, "D1", 3);
        m_listener.Clear();
        QCOMPARE(handler.PrepointControl(remove, 5), 0);
        QVERIFY(m_server->waitForRequests(3));
        request = m_server->requests().at(2);
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(request.path, QByteArray(kLocal) + "/17");
        QVERIFY(!request.hasHeader("timeOffset"));
        QTRY_COMPARE(m_listener.Calls(), QStringList({ "remove|5", "reply|5|" + Success() }));

        // Going to a preset is the cloud's: nothing is sent from here.
        Prepoint_Info_t locate = Preset("5", "门口", 17, "D1", 3);
        QCOMPARE(handler.PrepointControl(locate, 6), 0);
        // That nothing happens cannot be waited for as an event, so the test gives a stray request
        // 100 ms to arrive and then checks that the count is still the three from above. The other
        // fixed waits in these tests serve the same end.
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(), 3);
    }

    // Each preset handler kept an access manager, and with it a network thread, for as long as
    // its view lived; the handlers of several views now send on the client's one manager, and a
    // handler that goes still takes its request with it.
    void handlersOfSeveralViewsShareOneNetworkThread()
    {
        // Held by pointer so that one handler can be destroyed on its own while its request is
        // still open.
        std::vector<std::unique_ptr<CPtzLocalPrepointOperation>> handlers;
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "D1", 3);
        for (int view = 0; view < 3; ++view) {
            handlers.emplace_back(new CPtzLocalPrepointOperation);
            handlers.back()->SetListener(&m_listener);
            handlers.back()->SetDeviceInfo(Channel(2, "CollectionPoint", "D1", 3));
            QCOMPARE(handlers.back()->PrepointControl(list, 1), 0);
        }
        QTRY_COMPARE(m_listener.Replies().size(), 3);
        // Polls for up to ten seconds instead of checking once, because network threads left from
        // earlier work may need a moment to end. The three handlers must then account for a single
        // thread together.
        QTRY_COMPARE_WITH_TIMEOUT(ProcessThreads::Named(ProcessThreads::kQtNetwork), 1, 10000);

        LoopbackHttpServer::Reply held(200, Success().toUtf8());
        // A reply with a gate is held back by the server until the gate is opened. That keeps the
        // request running at the moment its handler is destroyed. The gate is shared, so opening
        // it through this local copy also releases the copy stored in the queue.
        held.gate = std::make_shared<LoopbackHttpServer::Gate>();
        ScriptReplies(kLocal, { held });
        QCOMPARE(handlers.front()->PrepointControl(list, 1), 0);
        QVERIFY(m_server->waitForRequests(4));
        QPointer<QNetworkReply> request;
        // The reply is found as a descendant of the handler, and this parentage is what makes it
        // go with the handler. Replies that have finished may still be among the children, so only
        // a running one is taken.
        for (QNetworkReply *reply : handlers.front()->findChildren<QNetworkReply *>()) {
            if (reply->isRunning())
                request = reply;
        }
        QVERIFY(request);
        handlers.front().reset();
        // A QPointer turns null when its object is deleted. No event loop runs between the two
        // lines, so the reply must be gone as part of the handler's destruction and not through a
        // later deleteLater.
        QVERIFY(request.isNull());
        // The server still holds the answer back, so the gate is opened to let that reply end
        // before the test does.
        held.gate->open();
    }

    // A rename: the old record's delete (with "timeOffset"), then the signed add, then one update
    // with the new record's id; when the add is refused the old name is put back once.
    void platformModify_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("replies"); // delete, add, add again
        QTest::addColumn<int>("posts");
        QTest::addColumn<QStringList>("calls");
        // The ids 88 and 89 differ from the 21 of the record being renamed, so the update report
        // shows whether the panel received the id of the new record or of the restored one.
        const QString added = Success(R"({"id":88,"pointCode":"7","pointName":"new","channelId":"3","deviceId":"D1"})");
        const QString restored
            = Success(R"({"id":89,"pointCode":"7","pointName":"old","channelId":"3","deviceId":"D1"})");
        // A refusal arrives with HTTP status 200 like any other reply. Only the body's "success"
        // tells the two apart.
        const QString refused = R"({"success":false,"data":{"failType":"2"}})";
        QTest::newRow("renamed") << 2 << QStringList { Success(), added } << 1
                                 << QStringList { "update|88|7|new|D1|3" };
        QTest::newRow("overwrite") << 4 << QStringList { Success(), added } << 1
                                   << QStringList { "update|88|7|new|D1|3" };
        // A success that brings no record still leads to one update, with an empty preset.
        QTest::newRow("added without data")
            << 2 << QStringList { Success(), Success() } << 1 << QStringList { "update|0||||0" };
        // When the delete is refused nothing has changed on the platform, so no add may follow. A
        // rename puts the old name back in the panel; an overwrite shows only the notice, as the
        // next row expects.
        QTest::newRow("old record stays")
            << 2 << QStringList { refused } << 0 << QStringList { Notice("Add preset point failed!"), "revert|7" };
        QTest::newRow("overwrite, old record stays")
            << 4 << QStringList { "not json" } << 0 << QStringList { Notice("Add preset point failed!") };
        // The old record is already deleted when the new name is refused, so the handler adds it
        // again under the old name. It gets a new id, and the panel must learn that id before the
        // notice appears.
        QTest::newRow("new name refused, old one back")
            << 2 << QStringList { Success(), refused, restored } << 2
            << QStringList { "update|89|7|old|D1|3", Notice("Modify preset point failed!") };
        // With both adds refused the platform no longer has any record of the preset, so the panel
        // has to drop its row as well.
        QTest::newRow("both refused") << 2 << QStringList { Success(), refused, refused } << 2
                                      << QStringList { Notice("Add preset point failed!"), "remove|7" };
    }

    void platformModify()
    {
        QFETCH(int, code);
        QFETCH(QStringList, replies);
        QFETCH(int, posts);
        QFETCH(QStringList, calls);
        // The first text answers the delete on "/21" and the others answer the adds on the plain
        // path, in order. Where a row scripts only the delete, an add sent by mistake would get
        // the default success and then be caught by the request count.
        Script(QString(kLocal) + "/21", { replies.value(0) });
        Script(kLocal, replies.mid(1));
        CPtzLocalPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(3, "CollectionPoint", "D1", 3));
        Prepoint_Info_t preset = Preset("7", "new", 21, "D1", 3);
        preset.previousName = "old";
        QCOMPARE(handler.PrepointControl(preset, code), 0);
        QVERIFY(m_server->waitForRequests(1 + posts));
        QTRY_COMPARE(m_listener.Calls(), calls);
        QTest::qWait(100);
        const QList<LoopbackHttpServer::Request> requests = m_server->requests();
        QCOMPARE(requests.size(), 1 + posts);
        QCOMPARE(requests.at(0).method, QByteArray("DELETE"));
        QCOMPARE(requests.at(0).path, QByteArray(kLocal) + "/21");
        QCOMPARE(requests.at(0).header("timeOffset"), QByteArray("-28800000"));
        // Request 1 carries the new name and request 2, if there is one, the old name. Neither may
        // contain an id, because the record it would point to has just been deleted.
        for (int i = 1; i < requests.size(); ++i) {
            QCOMPARE(requests.at(i).method, QByteArray("POST"));
            VerifySigned(requests.at(i));
            const QJsonObject body = QJsonDocument::fromJson(requests.at(i).body).object();
            QCOMPARE(body.value("pointName").toString(), QString(i == 1 ? "new" : "old"));
            QVERIFY(!body.contains("id"));
        }
    }

    // What counts as a platform's yes, and that a reply answers the request it belongs to.
    void platformRepliesAndRouting_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("success");
        QTest::newRow("success") << Success(R"({"id":3})") << true;
        QTest::newRow("not json") << "<html>" << false;
        QTest::newRow("array") << R"([{"success":true}])" << false;
        // Only a JSON true counts as success; the text "true" is a refusal. Likewise an array is
        // refused even if an object inside it says success.
        QTest::newRow("success as text") << R"({"success":"true"})" << false;
        QTest::newRow("success missing") << R"({"data":{}})" << false;
        QTest::newRow("empty") << QString() << false;
    }

    void platformRepliesAndRouting()
    {
        QFETCH(QString, reply);
        QFETCH(bool, success);
        QCOMPARE(CPtzLocalPrepointOperation::isReplySuccess(reply), success);
        // The add's answer waits until the list asked after it has its own.
        LoopbackHttpServer::Reply slow(200, reply.toUtf8());
        slow.gate = std::make_shared<LoopbackHttpServer::Gate>();
        ScriptReplies(kLocal, { slow });
        CPtzLocalPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(2, "CollectionPoint", "D1", 3));
        Prepoint_Info_t add = Preset("9", "hall", 0, "D1", 3);
        handler.PrepointControl(add, 3);
        // The add must have reached the server before the list is sent, otherwise the list could
        // take the gated reply. The queue holds that one reply only, so the list gets the default
        // success at once.
        QVERIFY(m_server->waitForRequests(1));
        // A list asked before the add answers does not take the add's answer.
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "D1", 3);
        handler.PrepointControl(list, 1);
        QTRY_COMPARE(m_listener.Calls().size(), 1);
        slow.gate->open();
        // One report is the list's answer. A successful add brings one more, its reply; a failed
        // add brings two, the dropped row and the notice, and its reply is not passed on. That
        // makes 2 or 3 in all.
        QTRY_COMPARE(m_listener.Calls().size(), success ? 2 : 3);
        const QStringList calls = m_listener.Calls();
        QCOMPARE(calls.first(), "reply|1|" + Success());
        const QStringList expected = success ? QStringList { "reply|3|" + reply }
                                             : QStringList { "addFailed", Notice("Add preset point failed!") };
        QCOMPARE(calls.mid(1), expected);
    }

    // Numbers the camera cannot hold are refused before anything goes out, with the
    // operation's own failure text.
    void numbersOutsideTheRangeAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("zero") << "0";
        QTest::newRow("256") << "256";
        QTest::newRow("letters") << "3a";
        QTest::newRow("empty") << "";
        // QString::toInt would read both "+5" and " 5" as 5, so converting the text and checking
        // the range is not enough to refuse these two rows.
        QTest::newRow("sign") << "+5";
        QTest::newRow("blank") << " 5";
    }

    void numbersOutsideTheRangeAreRefused()
    {
        QFETCH(QString, code);
        CPtzLocalPrepointOperation platform;
        platform.SetListener(&m_listener);
        platform.SetDeviceInfo(Channel(2, "CollectionPoint", "D1", 3));
        CPtzP2pPrepointOperation p2p;
        p2p.SetListener(&m_listener);
        p2p.SetDeviceInfo(Channel(0, "", "CAM3", 1));
        CPtzOmbrikSDKPrepointOperation cloud;
        cloud.SetListener(&m_listener);
        cloud.SetDeviceInfo(Channel(1, "CollectionPoint", "CAM1", 1));
        const struct
        {
            CPtzPrepointControlBase *handler;
            int operation;
            QStringList calls;
        } cases[] = {
            { &platform, 3, { "addFailed", Notice("Add preset point failed!") } },
            { &platform, 2, { "revert|" + code, Notice("Add preset point failed!") } },
            { &p2p, 2, { Notice("Modify preset point failed!"), "revert|" + code } },
            { &p2p, 4, { Notice("Add preset point failed!") } },
            { &p2p, 6, { Notice("Locate preset point failed!") } },
            { &cloud, 6, { Notice("Locate preset point failed!") } },
        };
        for (const auto &c : cases) {
            m_listener.Clear();
            Prepoint_Info_t preset = Preset(code, "name", 17, c.handler == &p2p ? "CAM3" : "D1", 1);
            QCOMPARE(c.handler->PrepointControl(preset, c.operation), 0);
            // Compared without waiting: the refusal must have been reported by the time
            // PrepointControl returns.
            QCOMPARE(m_listener.Calls(), c.calls);
        }
        QTest::qWait(100);
        // These three checks cover the ways out of the handlers: http requests, commands to the
        // camera, and the cloud's go-to call.
        QCOMPARE(m_server->requestCount(), 0);
        QVERIFY(ExtCommands("CAM3").isEmpty());
        QCOMPARE(vbl::sim::CallCount("Fluxar::PtzControlDll::PtzPrepointLocation"), std::size_t(0));
    }

    // A record made elsewhere under a number no camera holds can still be deleted: the platform
    // road deletes it by its id, the P2P road skips the camera and deletes the record all the same.
    void recordsOutsideTheRangeAreDeleted_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("p2p");
        QTest::newRow("platform 256") << "256" << false;
        QTest::newRow("platform 0") << "0" << false;
        QTest::newRow("p2p 256") << "256" << true;
        QTest::newRow("p2p letters") << "3a" << true;
    }

    void recordsOutsideTheRangeAreDeleted()
    {
        QFETCH(QString, code);
        QFETCH(bool, p2p);
        CPtzLocalPrepointOperation platform;
        CPtzP2pPrepointOperation camera;
        // The cast gives both branches one type, since pointers to two different derived classes
        // have no common type in a conditional expression.
        CPtzPrepointControlBase *handler = p2p ? static_cast<CPtzPrepointControlBase *>(&camera) : &platform;
        handler->SetListener(&m_listener);
        handler->SetDeviceInfo(p2p ? Channel(0, "", "CAM3", 1) : Channel(2, "CollectionPoint", "D1", 3));
        Prepoint_Info_t preset = Preset(code, "far", 17, p2p ? "CAM3" : "D1", 1);
        QCOMPARE(handler->PrepointControl(preset, 5), 0);
        QVERIFY(m_server->waitForRequests(1));
        const LoopbackHttpServer::Request request = m_server->requests().at(0);
        QCOMPARE(request.method, QByteArray("DELETE"));
        QCOMPARE(request.path, QByteArray(p2p ? kP2p : kLocal) + "/17");
        QTRY_COMPARE(m_listener.Calls(), QStringList({ "remove|" + code, "reply|5|" + Success() }));
        // Although the record is deleted, the camera must not get a clear command, because the
        // number could not name one of its presets.
        QVERIFY(ExtCommands("CAM3").isEmpty());
    }

    // The P2P handler's four requests: camera first, then an unsigned list, a signed add, an
    // unsigned change carrying the id, and a delete; never "timeOffset".
    void p2pRequests()
    {
        CPtzP2pPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(0, "", "CAM3", 1));
        // The scripted list holds one entry on purpose. An empty one would make the handler read
        // the camera and upload its presets, which would add requests of its own.
        Script(kP2p, { Success(R"([{"id":1}])") });
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(list, 1), 0);
        QTRY_COMPARE(m_listener.Replies().size(), 1);
        Prepoint_Info_t add = Preset("5", "门口", 0, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(add, 3), 0);
        QTRY_COMPARE(m_listener.Replies().size(), 2);
        // Rename and delete use different ids, 31 and 17, so that each can be recognised: the
        // rename's in the body of its PUT, the delete's at the end of its path. Each step waits
        // for the previous answer, which keeps the request indexes below fixed.
        Prepoint_Info_t rename = Preset("5", "hall", 31, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(rename, 2), 0);
        QTRY_COMPARE(m_listener.Replies().size(), 3);
        Prepoint_Info_t remove = Preset("5", "hall", 17, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(remove, 5), 0);
        QVERIFY(m_server->waitForRequests(4));
        // The rename stores the view under the number again without clearing it first.
        QCOMPARE(ExtCommands("CAM3"),
            QStringList({ "CAM3, 11, 1, 0, 5, 0, 0", "CAM3, 11, 1, 0, 5, 0, 0", "CAM3, 12, 1, 0, 5, 0, 0" }));

        const QList<LoopbackHttpServer::Request> requests = m_server->requests();
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(requests.at(0).query, QByteArray("deviceId=CAM3&channelId=1"));
        QCOMPARE(requests.at(1).method, QByteArray("POST"));
        QCOMPARE(requests.at(1).body,
            QString(R"({"channelId":"1","deviceId":"CAM3","pointCode":"5","pointName":"门口"})").toUtf8());
        VerifySigned(requests.at(1));
        QCOMPARE(requests.at(2).method, QByteArray("PUT"));
        // Unlike the add's body this one carries the record's id, as a number, while channelId
        // stays a text. There is no deviceAccessSource in either body of this handler.
        QCOMPARE(requests.at(2).body,
            QByteArray(R"({"channelId":"1","deviceId":"CAM3","id":31,"pointCode":"5","pointName":"hall"})"));
        QVERIFY(!requests.at(2).hasHeader("Content-Signature"));
        QCOMPARE(requests.at(3).method, QByteArray("DELETE"));
        QCOMPARE(requests.at(3).path, QByteArray(kP2p) + "/17");
        for (const LoopbackHttpServer::Request &request : requests) {
            QCOMPARE(request.path.left(int(qstrlen(kP2p))), QByteArray(kP2p));
            QVERIFY(!request.hasHeader("timeOffset"));
            QCOMPARE(HeaderOrder(request).mid(0, 3),
                QList<QByteArray>({ "Content-Type", "Authorization", "Accept-Language" }));
        }
        QTRY_COMPARE(m_listener.Replies().size(), 4);
        QCOMPARE(m_listener.Calls().at(0), "reply|1|" + Success(R"([{"id":1}])"));
        QCOMPARE(m_listener.Calls().mid(1),
            QStringList({ "reply|3|" + Success(), "reply|2|" + Success(), "remove|5", "reply|5|" + Success() }));
    }

    // A platform that lists no preset learns the camera's: one read on the worker, the uploads
    // in the camera's order, then one list again; all answers reach the panel as list answers.
    // A list that stays empty ends the round.
    void p2pEmptyListLearnsTheCamera()
    {
        const QString empty = Success("[]");
        const QString listed = Success(R"([{"id":1,"pointCode":"1"}])");
        CPtzP2pPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(0, "", "CAM2", 1));
        // The replies are used up in this order: the first list, the two uploads, the second list.
        // Four requests lead to three reports only, because the first, empty list is not shown
        // while the camera is being read.
        Script(kP2p, { empty, Success(R"({"id":1})"), Success(R"({"id":2})"), listed });
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "CAM2", 1);
        QCOMPARE(handler.PrepointControl(list, 1), 0);
        QVERIFY(m_server->waitForRequests(4));
        QTRY_COMPARE(m_listener.Replies().size(), 3);
        QCOMPARE(vbl::sim::CallCount("Fluxar::DeviceControl::PtzQueryPrepoint"), std::size_t(1));
        vbl::sim::JournalEntry read;
        QVERIFY(vbl::sim::LastCall("Fluxar::DeviceControl::PtzQueryPrepoint", &read));
        QVERIFY(read.thread != std::this_thread::get_id()); // on the handler's worker
        const QList<LoopbackHttpServer::Request> requests = m_server->requests();
        // The uploads leave in the camera's order on parallel connections; the list follows their answers.
        QStringList uploads;
        for (int i = 1; i <= 2; ++i) {
            QCOMPARE(requests.at(i).method, QByteArray("POST"));
            VerifySigned(requests.at(i));
            const QJsonObject body = QJsonDocument::fromJson(requests.at(i).body).object();
            uploads << body.value("pointCode").toString() + " " + body.value("pointName").toString();
        }
        // Either upload may arrive first, so both are sorted before they are compared. Their two
        // answers are sorted further down for the same reason; only the final list has a fixed
        // place, at the end.
        uploads.sort();
        QCOMPARE(uploads, QStringList({ "1 门口", "2 Gate" }));
        QCOMPARE(requests.at(3).method, QByteArray("GET"));
        QStringList answers = m_listener.Calls();
        QCOMPARE(answers.takeLast(), "reply|1|" + listed);
        answers.sort();
        QCOMPARE(answers, QStringList({ "reply|1|" + Success(R"({"id":1})"), "reply|1|" + Success(R"({"id":2})") }));
        QVERIFY(ExtCommands("CAM2").isEmpty());

        // The platform keeps refusing the uploads: one round only, then the empty list is shown.
        m_server->clearRequests();
        m_listener.Clear();
        const QString refused = R"({"success":false,"data":{"failType":"2"}})";
        // The second list is empty again, which is the same state that started the round. The
        // count must stay at 4; a handler that simply reacted to each empty list would read and
        // upload without end.
        Script(kP2p, { empty, refused, refused, empty });
        QCOMPARE(handler.PrepointControl(list, 1), 0);
        QVERIFY(m_server->waitForRequests(4));
        QTRY_COMPARE(m_listener.Replies().size(), 3);
        QTest::qWait(200);
        QCOMPARE(m_server->requestCount(), 4);
        QCOMPARE(m_listener.Replies().last(), "reply|1|" + empty);

        // A camera without presets: no upload, the panel gets the empty list.
        m_server->clearRequests();
        m_listener.Clear();
        // This part needs CAM3 to hold no preset. The number 5 that p2pRequests stores there is
        // cleared by its own delete step, and the tests that store others on CAM3 come later.
        handler.SetDeviceInfo(Channel(0, "", "CAM3", 1));
        Script(kP2p, { empty });
        Prepoint_Info_t other = Preset(QString(), QString(), 0, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(other, 1), 0);
        QTRY_COMPARE(m_listener.Calls(), QStringList { "reply|1|" + empty });
        QCOMPARE(m_server->requestCount(), 1);
        // Nor when the read's login fails: the read shows nothing, whatever the login says.
        m_listener.Clear();
        // The same login result makes p2pLogin expect a notice. Here the user asked only for a
        // list, so the empty list must be the single report.
        Fluxar::sim::ScriptLoginResult("CAM3", -4);
        Script(kP2p, { empty });
        QCOMPARE(handler.PrepointControl(other, 1), 0);
        QTRY_COMPARE(m_listener.Calls(), QStringList { "reply|1|" + empty });
        QCOMPARE(m_server->requestCount(), 2);

        // A list answer that is not JSON, or not an object, goes nowhere.
        m_listener.Clear();
        Script(kP2p, { "oops", "[1]" });
        QCOMPARE(handler.PrepointControl(other, 1), 0);
        QCOMPARE(handler.PrepointControl(other, 1), 0);
        // Requests are not cleared between these parts, so the count runs on: one list for the
        // camera without presets, one for the failed login and two for the unusable answers.
        QVERIFY(m_server->waitForRequests(4));
        QTest::qWait(200);
        QVERIFY(m_listener.Calls().isEmpty());

        // A read whose tunnel is still being opened, or whose connection times out, shows nothing;
        // the log says why the read ended.
        QStringList logged;
        // The read runs on the handler's worker, so log lines can arrive there while this thread
        // is at work; the mutex guards the list they are added to.
        QMutex logMutex;
        vbl::sim::SetLogCapture([&](const vbl::sim::LogLine &line) {
            QMutexLocker lock(&logMutex);
            logged << QString::fromStdString(line.text);
        });
        // The first pass meets a tunnel that is still being opened, the second a login that times
        // out. Both leave the panel with the same empty list, so only the captured log can tell
        // the two causes apart. It is examined once after the loop, for both texts.
        for (const bool busy : { true, false }) {
            m_listener.Clear();
            if (busy)
                Fluxar::sim::ScriptTunnelState("CAM3", 40003, 2);
            else
                Fluxar::sim::ScriptLoginResult("CAM3", -3);
            Script(kP2p, { empty });
            QCOMPARE(handler.PrepointControl(other, 1), 0);
            QTRY_COMPARE(m_listener.Calls(), QStringList { "reply|1|" + empty });
        }
        // The capture refers to local variables of this function, so it has to be taken out before
        // they go out of scope.
        vbl::sim::SetLogCapture(nullptr);
        QMutexLocker lock(&logMutex);
        const QString log = logged.join('\n');
        QVERIFY2(log.contains("The device is connected,please do it later and return failed")
                && log.contains("login timeout and return failed"),
            qPrintable(log));
    }

    // Rename and overwrite on a camera that will not set over a stored number: clear, then set;
    // when the set still fails the camera has lost the number, and so do platform and panel.
    void p2pCameraRefusals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("refusals"); // commands refused, in order
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("calls");
        // Refused commands are listed as well, since the journal records what was sent. Here the
        // first 11 is refused, 12 clears the number and the second 11 stores the view.
        const QStringList setClearSet = { "11", "12", "11" };
        QTest::newRow("rename after a clear")
            << 2 << QList<int> { 11 } << setClearSet << QByteArray("PUT") << QStringList { "reply|2|" + Success() };
        // By the time the second store fails the clear has already removed the number, so the
        // platform's record is deleted and the panel's row removed. The delete's reply still comes
        // back under the operation that was asked for, 2 and not 5.
        QTest::newRow("rename, set fails twice")
            << 2 << QList<int> { 11, 11 } << setClearSet << QByteArray("DELETE")
            << QStringList { Notice("Failure to modify prePoint?"), "remove|6", "reply|2|" + Success() };
        // A refused clear means the camera still has the old preset, so the platform is not
        // contacted and the panel takes its old entry back.
        QTest::newRow("rename, clear refused")
            << 2 << QList<int> { 11, 12 } << QStringList { "11", "12" } << QByteArray()
            << QStringList { Notice("Modify preset point failed!"), "revert|6" };
        // An overwrite does not rely on the id it was given: it asks the listener for one before
        // it sends the PUT.
        QTest::newRow("overwrite after a clear") << 4 << QList<int> { 11 } << setClearSet << QByteArray("PUT")
                                                 << QStringList { "getId|6", "reply|4|" + Success() };
        QTest::newRow("overwrite, set fails twice")
            << 4 << QList<int> { 11, 11 } << setClearSet << QByteArray("DELETE")
            << QStringList { Notice("Add preset point failed!"), "remove|6", "reply|4|" + Success() };
        // An add is not retried with a clear. One refused store ends it, with no request to the
        // platform.
        QTest::newRow("add refused") << 3 << QList<int> { 11 } << QStringList { "11" } << QByteArray()
                                     << QStringList { "addFailed", Notice("Add preset point failed!") };
        QTest::newRow("delete refused") << 5 << QList<int> { 12 } << QStringList { "12" } << QByteArray()
                                        << QStringList { Notice("Delete preset point failed!") };
        // No refusal is scripted in this row. The command goes out and fails because the camera
        // has nothing stored under the number asked for.
        QTest::newRow("go to an unknown number") << 6 << QList<int>() << QStringList { "10" } << QByteArray()
                                                 << QStringList { Notice("Locate preset point failed!") };
    }

    void p2pCameraRefusals()
    {
        QFETCH(int, code);
        QFETCH(QList<int>, refusals);
        QFETCH(QStringList, commands);
        QFETCH(QByteArray, request);
        QFETCH(QStringList, calls);
        // Turns the list into a count for each command, because the simulation is told how many
        // times to refuse it: { 11, 11 } becomes 11 refused twice. The order in the list does not
        // matter, as the handler's own sequence decides when each refusal is met.
        QMap<int, int> times;
        for (int command : refusals)
            ++times[command];
        for (auto it = times.begin(); it != times.end(); ++it)
            Fluxar::sim::RefusePresetCommand("CAM3", it.key(), it.value());
        CPtzP2pPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(0, "", "CAM3", 1));
        m_listener.idForGetId = 31;
        // The number 200 is stored by none of these tests, which the go-to row depends on. The id
        // 17 differs from the listener's 31 so that the request shows which of the two was used.
        Prepoint_Info_t preset = Preset(code == 6 ? "200" : "6", "six", 17, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(preset, code), 0);
        QStringList sent;
        for (const QString &command : ExtCommands("CAM3"))
            sent << command.section(", ", 1, 1);
        // Compared straight after the call: the camera commands are finished when PrepointControl
        // returns. Only the platform's part needs waiting for.
        QCOMPARE(sent, commands);
        if (!request.isEmpty()) {
            QVERIFY(m_server->waitForRequests(1));
            QCOMPARE(m_server->requests().at(0).method, request);
            if (request == "DELETE")
                QCOMPARE(m_server->requests().at(0).path, QByteArray(kP2p) + "/17");
            else
                QCOMPARE(QJsonDocument::fromJson(m_server->requests().at(0).body).object().value("id").toInt(),
                    code == 4 ? 31 : 17);
        }
        QTRY_COMPARE(m_listener.Calls(), calls);
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(), request.isEmpty() ? 0 : 1);
        // init() does not touch scripted refusals, so leftovers are set to zero here; otherwise
        // they would hit the next row or the tests after it.
        Fluxar::sim::RefusePresetCommand("CAM3", 11, 0);
        Fluxar::sim::RefusePresetCommand("CAM3", 12, 0);
    }

    // Only the go-to opens a missing tunnel at once; the login's own refusals ask for 0x2400.
    void p2pLogin()
    {
        CPtzP2pPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(0, "", "CAM2", 1));
        // With the tunnel scripted as missing, a delete gives up at once with a notice and sends
        // nothing. The go-to below starts from the same scripted state and still gets its command
        // through, without any report.
        Fluxar::sim::SetTunnelDelay(5000);
        Fluxar::sim::ScriptTunnelState("CAM2", 0, 1, 1);
        Prepoint_Info_t preset = Preset("2", "Gate", 3, "CAM2", 1);
        QCOMPARE(handler.PrepointControl(preset, 5), 0);
        QVERIFY(ExtCommands("CAM2").isEmpty());
        QCOMPARE(m_listener.Calls(),
            QStringList { Notice("Failed to establish communication with the device,you can try again Later,if "
                                 "you first operation") });
        m_listener.Clear();
        Fluxar::sim::ScriptTunnelState("CAM2", 0, 1, 1);
        QCOMPARE(handler.PrepointControl(preset, 6), 0);
        QCOMPARE(ExtCommands("CAM2"), QStringList { "CAM2, 10, 1, 0, 2, 0, 0" });
        QVERIFY(m_listener.Calls().isEmpty());

        Fluxar::sim::ScriptLoginResult("CAM2", -4);
        QCOMPARE(handler.PrepointControl(preset, 6), 0);
        // The value 9216 is 0x2400, which is the 1024 of the other notices plus 0x2000.
        QCOMPARE(m_listener.Calls(), QStringList { "info|Notice|Device:CAM2 the account has logged in.|9216" });
        // The one command is from the go-to that worked earlier, so the refused login sent nothing
        // to the camera.
        QCOMPARE(ExtCommands("CAM2").size(), 1);

        // An add that cannot log in drops the panel's row of the new preset.
        m_listener.Clear();
        Fluxar::sim::ScriptLoginResult("CAM2", -4);
        QCOMPARE(handler.PrepointControl(preset, 3), 0);
        QTRY_COMPARE(m_listener.Calls(),
            QStringList({ "info|Notice|Device:CAM2 the account has logged in.|9216", "addFailed" }));
        QCOMPARE(ExtCommands("CAM2").size(), 1);
    }

    // Channels of another access source go on unchanged; without a next link the answer is -1.
    void p2pPassesOtherChannelsOn()
    {
        CPtzP2pPrepointOperation head;
        CPtzLocalPrepointOperation platform;
        head.SetListener(&m_listener);
        platform.SetListener(&m_listener);
        head.SetDeviceInfo(Channel(2, "CollectionPoint", "D1", 3));
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "D1", 3);
        // The head does not take source 2 and has nobody to pass it to. After SetNext the same
        // request returns 0 and leaves on the platform handler's path.
        QCOMPARE(head.PrepointControl(list, 1), -1);
        head.SetNext(&platform);
        QCOMPARE(head.PrepointControl(list, 1), 0);
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests().at(0).path, QByteArray(kLocal));
        // SetDeviceInfo was called on the head only, so finding the token here shows that the
        // chain hands the channel's data on to the next link.
        QCOMPARE(platform.DeviceInfo().strToken, QString(kToken));
    }

    // The cloud's go-to: one call with the request's device, channel and number, the cloud token
    // and the access source; the camera turns to the stored view. A failure shows the error
    // table's text; a channel without "CollectionPoint" gets nothing.
    void cloudGoTo()
    {
        CPtzOmbrikSDKPrepointOperation cloud;
        CPtzLocalPrepointOperation platform;
        cloud.SetListener(&m_listener);
        cloud.SetNext(&platform);
        cloud.SetDeviceInfo(Channel(1, "PT,CollectionPoint,Directly", "CAM1", 1));
        Prepoint_Info_t preset = Preset("4", "corner", 5, "CAM1", 1);
        QCOMPARE(cloud.PrepointControl(preset, 6), 0);
        // The arguments are device, channel, preset number, token and access source. The number
        // comes from the preset's code, 4, and not from its id, 5.
        QCOMPARE(QString::fromStdString(LastArgs("Fluxar::PtzControlDll::PtzPrepointLocation")),
            QString("CAM1, 1, 4, %1, 1").arg(kZylToken));
        // The camera takes time to turn, so the scale is polled. The target of x 1 and scale 0.25
        // is what Devices.json stores for preset 4 of CAM1.
        QTRY_COMPARE(Fluxar::sim::CameraPosition("CAM1", 1).scale, 0.25);
        QCOMPARE(Fluxar::sim::CameraPosition("CAM1", 1).x, 1.0);
        QTest::qWait(100);
        QVERIFY(m_listener.Calls().isEmpty());
        QCOMPARE(m_server->requestCount(), 0);

        Fluxar::sim::ScriptCloudError("JW1001");
        // The call still answers 0 although the cloud fails, because the error is reported
        // afterwards through the listener. The text is checked for being non-empty first, so that
        // a missing table entry cannot pass as an empty notice.
        QCOMPARE(cloud.PrepointControl(preset, 6), 0);
        const QString text = ErrorCodeTable::Instance()->GetMessage("JW1001");
        QVERIFY(!text.isEmpty());
        QTRY_COMPARE(m_listener.Calls(), QStringList { QString("info|Notice|%1|1024").arg(text) });

        // The other operations go to the platform and answer 0.
        m_listener.Clear();
        Prepoint_Info_t list = Preset(QString(), QString(), 0, "CAM1", 1);
        QCOMPARE(cloud.PrepointControl(list, 1), 0);
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests().at(0).query, QByteArray("deviceId=CAM1&channelId=1&deviceAccessSource=1"));

        // The ability is compared with regard to case, so "collectionpoint" does not count. The
        // platform handler is still linked as the next one, yet the answer is -1: neither link
        // takes such a channel.
        cloud.SetDeviceInfo(Channel(1, "PT,collectionpoint", "CAM1", 1));
        // Emptied so that the count of go-to calls at the end covers only the two refused requests
        // and not the ones made above.
        vbl::sim::ClearJournal();
        QCOMPARE(cloud.PrepointControl(list, 1), -1);
        QCOMPARE(cloud.PrepointControl(preset, 6), -1);
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(vbl::sim::CallCount("Fluxar::PtzControlDll::PtzPrepointLocation"), std::size_t(0));
    }

    // Store preset 3, move away, go to 3: the camera shows the same picture as before.
    void presetBringsThePictureBack()
    {
        Fluxar::VideoPlay *play = m_library->CreateVideoPlay(Fluxar::PlayMode_Live);
        play->InitVideoPlay(0);
        QCOMPARE(play->StartRealPlay("t", "CAM3", 1, 0, false), 0);
        // The picture can only be compared once the video is running, and starting it may take a
        // while, hence the long limit of 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(play->GetVideoState() == 3, 15000);
        CPtzP2pPrepointOperation handler;
        handler.SetListener(&m_listener);
        handler.SetDeviceInfo(Channel(0, "", "CAM3", 1));
        const int handle = play->GetObjectHandle();

        Prepoint_Info_t preset = Preset("3", "door", 0, "CAM3", 1);
        QCOMPARE(handler.PrepointControl(preset, 3), 0);
        const QByteArray before = SettledPicture(handle);
        // Away: a turn to the right shows other colours.
        Fluxar::DeviceControl *control = m_library->InitDeviceControl();
        // The same call with true in place of false ends the turn. It is sent once x has gone past
        // 0.9, well away from the 0.5 at which the preset was stored.
        QCOMPARE(control->PtzControl("CAM3", 3, false, 1, 8), 1);
        QTRY_VERIFY(Fluxar::sim::CameraPosition("CAM3", 1).x > 0.9);
        QCOMPARE(control->PtzControl("CAM3", 3, true, 1, 8), 1);
        QVERIFY(Distance(SettledPicture(handle), before) > 40);

        QCOMPARE(handler.PrepointControl(preset, 6), 0);
        QCOMPARE(Fluxar::sim::CameraPosition("CAM3", 1).x, 0.5);
        // The two limits leave a wide gap on a scale of 0 to 255: above 40 is plainly another part
        // of the picture, while below 8 allows for the small differences that video coding leaves
        // in the same view.
        QVERIFY(Distance(SettledPicture(handle), before) < 8);
        m_library->DestroyVideoPlay(play);
        QVERIFY(m_listener.Calls().size() <= 1); // the add's answer, if it came already
    }

private:
    // The full list of names is always passed, so an unexpected "timeOffset" or signature header
    // shows up in the result as well. Headers outside the list play no part.
    static QList<QByteArray> HeaderOrder(const LoopbackHttpServer::Request &request)
    {
        return request.headerOrder({ "Content-Type", "Authorization", "Accept-Language", "timeOffset",
            "Content-Signature", "Content-MD5", "timestamp", "nonce" });
    }
    // Nonce and timestamp change with each request, so they are read back from the request and the
    // signature is worked out again from them. The digest is taken over the body as received. A
    // failing QCOMPARE leaves only this helper; the calling test runs on but is still marked as
    // failed.
    static void VerifySigned(const LoopbackHttpServer::Request &request)
    {
        const QString md5 = SigningOracle::contentMd5(QString::fromLatin1(kSigningKey), request.body);
        QCOMPARE(QString::fromLatin1(request.header("Content-MD5")), md5);
        QCOMPARE(request.header("Content-Signature"),
            SigningOracle::signature(QString::fromLatin1(kSigningKey), QString::fromLatin1(request.header("nonce")),
                QString::fromLatin1(request.header("timestamp")), md5));
    }
    // Gives an empty text if the call was never made, so a comparison with the expected arguments
    // fails instead of reading an unset entry.
    static std::string LastArgs(const char *name)
    {
        vbl::sim::JournalEntry entry;
        return vbl::sim::LastCall(name, &entry) ? entry.args : std::string();
    }
    // The picture once the camera stands still and a few new pictures were drawn, as a small
    // grey-scale thumbnail.
    static QByteArray SettledPicture(int handle)
    {
        QTest::qWait(400);
        Fluxar::sim::Picture picture;
        if (!Fluxar::sim::LastPicture(handle, &picture) || picture.width == 0)
            return QByteArray();
        QByteArray thumb;
        // Takes one point from the middle of each cell of an 8 by 8 grid. For a width of 640 the
        // columns are 640 * 1 / 16 = 40 up to 640 * 15 / 16 = 600. Each pixel has four bytes, of
        // which the first three are kept, so the result is 8 * 8 * 3 = 192 bytes.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const std::size_t at = (std::size_t(picture.height * (2 * y + 1) / 16) * picture.width
                                           + std::size_t(picture.width * (2 * x + 1) / 16))
                    * 4;
                for (int c = 0; c < 3; ++c)
                    thumb.append(char(picture.bgra[at + c]));
            }
        }
        return thumb;
    }
    // The mean difference per byte, rounded down: a sum of 1920 over 192 bytes gives 10. Pictures
    // that are missing or differ in size count as 255, the largest difference possible. The bytes
    // go through uchar because a plain char may be signed, which would turn 200 into -56.
    static int Distance(const QByteArray &a, const QByteArray &b)
    {
        if (a.size() != b.size() || a.isEmpty())
            return 255;
        qint64 sum = 0;
        for (int i = 0; i < a.size(); ++i)
            sum += qAbs(int(uchar(a[i])) - int(uchar(b[i])));
        return int(sum / a.size());
    }
    void Script(const QString &path, const QStringList &bodies)
    {
        QList<LoopbackHttpServer::Reply> replies;
        for (const QString &body : bodies)
            replies << LoopbackHttpServer::Reply(200, body.toUtf8());
        ScriptReplies(path, replies);
    }
    void ScriptReplies(const QString &path, const QList<LoopbackHttpServer::Reply> &replies)
    {
        // Replaces what is left of the path's queue instead of adding to it, so replies a test did
        // not use cannot answer later requests. The lock is shared with the route handlers, which
        // take from the same queues.
        QMutexLocker lock(&m_replyMutex);
        m_replies[path] = replies;
    }

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;
    RecordingListener m_listener;
    QMutex m_replyMutex;
    QMap<QString, QList<LoopbackHttpServer::Reply>> m_replies;
};

int main(int argc, char **argv)
{
    // The zone of the platform's users: "timeOffset" is -28800000 there.
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library read the zone again after the variable was set. It comes before any
    // other code runs, so no local time is worked out in the machine's own zone.
    tzset();
    // Created before the test object and therefore destroyed after it, so the members that use the
    // event loop or the network never outlive the application.
    QApplication app(argc, argv);
    TestPtzPresets test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ptz_presets.moc"
