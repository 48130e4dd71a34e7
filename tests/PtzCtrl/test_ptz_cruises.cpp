// The P2P cruise handler: plan requests against the loopback https server, and the simulated
// camera's cruises run and stopped through the media library stand-in.

#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/DeviceControl.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PtzCameraStand.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzP2pCruiseOperation.h"
#include "PtzListenerStub.h"
#include "TempProgramFolder.h"
#include "vbl/CallJournal.h"

#include <QMutex>
#include <QtTest>

#include <memory>

namespace {

// Goes into strToken and is expected back as "Bearer platform-token-27". The session token set in
// initTestCase has another value, so a request carrying that one instead fails the header
// comparison.
const char kToken[] = "platform-token-27";
const char kPlan[] = "/gateway/device/cruise/presetPlan";

// Records every report, in order, as one text each.
class RecordingListener : public PtzListenerStub
{
public:
    QStringList calls;
    // Decides what FindCruise answers. When false, the cruise passed in is left untouched.
    bool hasCruise = true;

    void ShowInformation(QString title, QString text, int buttons) override
    {
        calls << QString("info|%1|%2|%3").arg(title, text).arg(buttons);
    }
    void getHttpCruiseInfoResult(QString reply) override { calls << "reply|" + reply; }
    void RemoveCruise(QString number) override { calls << "remove|" + number; }
    void ResetOtherCruises(int number) override { calls << QString("reset|%1").arg(number); }
    void OnCruiseStateResult(bool success, Cruiset_Info_t &cruise) override
    {
        // The flags print as 1 or 0, so "state|1|5|0" means success for cruise 5, which is now not
        // running.
        calls << QString("state|%1|%2|%3").arg(success).arg(cruise.number).arg(cruise.running);
    }
    bool FindCruise(Cruiset_Info_t &cruise, int number) override
    {
        // Recorded before the hasCruise check, so a lookup that finds nothing shows up in the
        // calls too.
        calls << QString("find|%1").arg(number);
        if (!hasCruise)
            return false;
        // The id is made to differ from the 42 that Cruise() gives: number 4 yields 44. A plan
        // request carrying 44 therefore took its details from this lookup and not from the
        // caller's cruise.
        cruise.id = 40 + number;
        cruise.name = "Tour";
        cruise.number = QString::number(number);
        cruise.deviceId = "CAM";
        cruise.channelId = 1;
        cruise.running = false;
        return true;
    }
    // Only logs and returns at once, so nothing blocks here. A test that needs the reply has to
    // run the event loop itself.
    void WaitReply() override { calls << "wait"; }
    void QuitWait() override { calls << "quit"; }
};

// Every field but the source is fixed. The operations rows expect source 0 to be served and
// sources 2 and 3 to be turned down with -1.
PtzChannelInfo Channel(int source)
{
    PtzChannelInfo info;
    info.nAccessSource = source;
    info.strDeviceId = "CAM";
    info.nChannelId = 1;
    info.strToken = kToken;
    info.strUser = "admin";
    info.strPassWord = "pw";
    return info;
}

// The default id matches the "/42" route of the server. The device is a parameter so that a test
// can name one the camera map lacks, or one whose id needs percent-encoding.
Cruiset_Info_t Cruise(const QString &number, bool running, int id = 42, const QString &device = "CAM")
{
    Cruiset_Info_t cruise;
    cruise.id = id;
    cruise.name = "Tour";
    cruise.number = number;
    cruise.deviceId = device;
    cruise.channelId = 1;
    cruise.running = running;
    return cruise;
}

} // namespace

// The server, the library and the simulated camera are set up once and shared by all tests, while
// each test makes its own handler and listener. init() empties only the records of requests and
// calls, so cruises and presets stored in the camera carry over from one test or data row to the
// next.
class TestPtzCruises : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_server.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
        m_server->trustInDefaultConfiguration();
        // The bare path takes the list and switch requests, and the one ending in the cruise id
        // takes the delete.
        for (const QString &path : { QString(kPlan), QString(kPlan) + "/42" }) {
            m_server->route(path, [](const LoopbackHttpServer::Request &request) {
                // Echoing the method lets the listener's reply text tell which request was
                // answered.
                return LoopbackHttpServer::Reply(200, "{\"success\":true,\"method\":\"" + request.method + "\"}");
            });
        }
        m_folder.reset(new TempProgramFolder);
        m_folder->writeFile("Localcfg.ini", QStringLiteral("[URL]\nPlatformUrl=%1\n").arg(m_server->url("")).toUtf8());
        QVERIFY(QDir::setCurrent(m_folder->path()));
        LoginSession::Instance()->SetZylToken("zyl-27");

        QVERIFY(m_clips.QuadrantClip("quad.mp4", 30));
        // The presets sit in different corners: 1 at (0,0), 2 at (1,0) and 3 at (1,1). cameraTours
        // relies on this to tell from the position which preset the camera has reached.
        m_clips.WriteFile("Devices.json", R"({"devices":[
 {"deviceId":"CAM","user":"admin","password":"pw","port":40001,"channels":[{"channel":1,"live":"quad.mp4","ptz":true,
   "presets":[{"number":1,"name":"a","x":0,"y":0,"scale":0.25},{"number":2,"name":"b","x":1,"y":0,"scale":0.25},
              {"number":3,"name":"c","x":1,"y":1,"scale":0.25}]}]}]})");
        Fluxar::sim::Reset();
        Fluxar::sim::SetTunnelDelay(0);
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);
    }

    void cleanupTestCase()
    {
        Fluxar::sim::Reset();
        m_server.reset();
    }

    void init()
    {
        // Qt Test runs init() before every test function and every data row, so request counts and
        // indexes start from zero each time.
        m_server->clearRequests();
        vbl::sim::ClearJournal();
    }

    // The three plan requests the handler sends without the editor: exact addresses and bodies,
    // values percent-encoded, the plans' own header order, no "timeOffset", nothing signed; the
    // switch waits for its reply.
    void planRequests()
    {
        RecordingListener listener;
        CPtzP2pCruiseOperation handler;
        handler.SetListener(&listener);
        handler.SetDeviceInfo(Channel(0));

        // Left unescaped, this device id would read as a second channelId parameter. Encoded, it
        // arrives as D1%26channelId%3D9.
        Cruiset_Info_t list = Cruise(QString(), false, 0, "D1&channelId=9");
        list.channelId = 0;
        QCOMPARE(handler.CruiseControl(nullptr, list, 0), 0);
        // The call returns before the reply is in, and the macro runs the event loop until it
        // comes. Comparing the whole list also shows that listing reports neither "wait" nor
        // "quit".
        QTRY_COMPARE(listener.calls, QStringList { R"(reply|{"success":true,"method":"GET"})" });

        Cruiset_Info_t state = Cruise("0", false);
        state.channelId = 0;
        handler.sendHttpCruiseCmd(CPtzP2pCruiseOperation::PlanSwitch, state);
        // No events have run since the send, so the reply cannot have been handled yet and "wait"
        // must be the last entry.
        QCOMPARE(listener.calls.last(), QString("wait"));
        QTRY_COMPARE(listener.calls.size(), 4);
        QStringList ended = listener.calls.mid(2);
        // The order of "quit" and the reply is left open; sorting puts "quit" first whichever came
        // first.
        ended.sort();
        QCOMPARE(ended, QStringList({ "quit", R"(reply|{"success":true,"method":"PUT"})" }));

        handler.sendHttpCruiseCmd(CPtzP2pCruiseOperation::PlanDelete, state);
        handler.sendHttpCruiseCmd(99, state); // nothing
        QVERIFY(m_server->waitForRequests(3));
        // Gives a stray fourth request, such as one caused by code 99, time to arrive before the
        // count is checked.
        QTest::qWait(100);
        const QList<LoopbackHttpServer::Request> requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(requests.at(0).path, QByteArray(kPlan));
        QCOMPARE(requests.at(0).query, QByteArray("deviceId=D1%26channelId%3D9&channelId=0"));
        QCOMPARE(requests.at(1).method, QByteArray("PUT"));
        QCOMPARE(requests.at(1).path, QByteArray(kPlan));
        // Compared byte for byte, so key order and types matter: channelId and number are strings,
        // id and isEnableCruise are numbers.
        QCOMPARE(requests.at(1).body,
            QByteArray(R"({"channelId":"0","deviceId":"CAM","id":42,"isEnableCruise":0,"name":"Tour","number":"0"})"));
        QCOMPARE(requests.at(2).method, QByteArray("DELETE"));
        QCOMPARE(requests.at(2).path, QByteArray(kPlan) + "/42");
        QVERIFY(requests.at(2).query.isEmpty());
        for (const LoopbackHttpServer::Request &request : requests) {
            // The names are asked for in a different order from the one expected, so a result that
            // merely echoed the argument would fail.
            QCOMPARE(request.headerOrder({ "Content-Type", "Authorization", "Accept-Language" }),
                QList<QByteArray>({ "Content-Type", "Accept-Language", "Authorization" }));
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken);
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
            QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
            QVERIFY(!request.hasHeader("timeOffset"));
            QVERIFY(!request.hasHeader("Content-Signature"));
        }
    }

    // Requests checked before the camera is touched, and the camera's answers to each code.
    void operations_data()
    {
        QTest::addColumn<int>("source");
        // Code 1 deletes, 2 starts or stops depending on the running flag, and 3 stops whatever
        // the flag says. Code 7 does nothing and still returns 0.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("listed"); // the panel lists the cruise (FindCruise)
        // Is -1 only for the refused sources. A failed start or an unreachable camera still gives
        // 0, so the outcome has to be read from the calls.
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("request"); // method and body or path of the one request
        const QByteArray stopped
            = R"(PUT {"channelId":"1","deviceId":"CAM","id":44,"isEnableCruise":0,"name":"Tour","number":"4"})";
        QTest::newRow("gateway 2") << 2 << 2 << "1" << true << "CAM" << true << -1 << QStringList() << QStringList()
                                   << QByteArray();
        QTest::newRow("gateway 3 delete")
            << 3 << 1 << "1" << false << "CAM" << true << -1 << QStringList() << QStringList() << QByteArray();
        // A start with this number is reported as failed without any command reaching the camera.
        QTest::newRow("number 8") << 0 << 2 << "8" << true << "CAM" << true << 0 << QStringList()
                                  << QStringList { "state|0|8|1" } << QByteArray();
        // A parser that detects the base would read this as 1; the row expects no command at all.
        QTest::newRow("number not decimal")
            << 0 << 1 << "0x1" << false << "CAM" << true << 0 << QStringList() << QStringList() << QByteArray();
        QTest::newRow("empty number") << 0 << 3 << "" << false << "CAM" << true << 0 << QStringList() << QStringList()
                                      << QByteArray();
        QTest::newRow("other code") << 0 << 7 << "1" << false << "CAM" << true << 0 << QStringList() << QStringList()
                                    << QByteArray();
        // The fields follow the PtzExtControl arguments: device, command, channel, cruise, preset
        // and two more. Here 76 starts and 96 stops. The command is sent but the cruise has no
        // presets, so the start fails; the other cruises are reset all the same, and no plan
        // request follows.
        QTest::newRow("start an empty cruise")
            << 0 << 2 << "5" << true << "CAM" << true << 0 << QStringList { "CAM, 13, 1, 5, 0, 76, 0" }
            << QStringList { "reset|5", "state|0|5|1" } << QByteArray();
        // The camera is stopped first and the plan is updated after it. "quit" and the reply are
        // absent because the calls are compared before the event loop runs.
        QTest::newRow("stop")
            << 0 << 2 << "5" << false << "CAM" << true << 0 << QStringList { "CAM, 13, 1, 5, 0, 96, 0" }
            << QStringList { "state|1|5|0", "wait" }
            << QByteArray(
                   R"(PUT {"channelId":"1","deviceId":"CAM","id":42,"isEnableCruise":0,"name":"Tour","number":"5"})");
        // The camera and the panel go by the cruise number 6, the platform by the id 42.
        QTest::newRow("delete") << 0 << 1 << "6" << false << "CAM" << true << 0
                                << QStringList { "CAM, 38, 1, 6, 0, 0, 0" } << QStringList { "remove|6" }
                                << QByteArray("DELETE /gateway/device/cruise/presetPlan/42");
        QTest::newRow("closed pane") << 0 << 3 << "4" << true << "CAM" << true << 0
                                     << QStringList { "CAM, 13, 1, 4, 0, 96, 0" } << QStringList { "find|4", "wait" }
                                     << stopped;
        // The camera is still told to stop, but without the listed details no plan update is sent.
        QTest::newRow("closed pane, not listed")
            << 0 << 3 << "4" << true << "CAM" << false << 0 << QStringList { "CAM, 13, 1, 4, 0, 96, 0" }
            << QStringList { "find|4" } << QByteArray();
        // A camera that cannot be reached has not stopped: the plan keeps saying it runs.
        QTest::newRow("closed pane, no login")
            << 0 << 3 << "4" << true << "GONE" << true << 0 << QStringList() << QStringList() << QByteArray();
    }
    void operations()
    {
        QFETCH(int, source);
        QFETCH(int, code);
        QFETCH(QString, number);
        QFETCH(bool, running);
        QFETCH(QString, device);
        QFETCH(bool, listed);
        QFETCH(int, result);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, calls);
        QFETCH(QByteArray, request);
        RecordingListener listener;
        listener.hasCruise = listed;
        CPtzP2pCruiseOperation handler;
        handler.SetListener(&listener);
        handler.SetDeviceInfo(Channel(source));
        Cruiset_Info_t cruise = Cruise(number, running, 42, device);
        QCOMPARE(handler.CruiseControl(nullptr, cruise, code), result);
        // Checked with no event processing in between, so the handler must issue its camera
        // commands before CruiseControl returns.
        QCOMPARE(ExtCommands(), commands);
        QStringList reported;
        for (const QString &call : qAsConst(listener.calls)) {
            // Messages shown to the user are left out, so a row says nothing about whether one
            // appeared.
            if (!call.startsWith("info|"))
                reported << call;
        }
        QCOMPARE(reported, calls);
        if (request.isEmpty()) {
            // Runs the event loop for a while, so that a request sent late would still be counted.
            QTest::qWait(150);
            QCOMPARE(m_server->requestCount(), 0);
            return;
        }
        QVERIFY(m_server->waitForRequests(1));
        const LoopbackHttpServer::Request sent = m_server->requests().at(0);
        // A PUT is compared by its body, a DELETE by its path because its body is empty.
        QCOMPARE(sent.method + ' ' + (sent.body.isEmpty() ? sent.path : sent.body), request);
    }

    // The camera tours the presets of a started cruise, one after the other, and stays put once
    // stopped; a preset the camera lacks cannot join a cruise.
    void cameraTours()
    {
        Fluxar::DeviceControl *control = m_library->InitDeviceControl();
        QCOMPARE(control->PtzExtControl("CAM", 38, 1, 2, 0, 0, 0), 1);
        // Command 36 appends a preset. Adding 3 before 1 shows that the cruise keeps the order of
        // adding and does not sort.
        for (int preset : { 3, 1 })
            QCOMPARE(control->PtzExtControl("CAM", 36, 1, 2, preset, 0, 0), 1);
        // Preset 9 is not in Devices.json, so the command returns 0 and the list stays at 3, 1.
        QCOMPARE(control->PtzExtControl("CAM", 36, 1, 2, 9, 0, 0), 0);
        QCOMPARE(Fluxar::sim::CruisePresets("CAM", 1, 2), (std::vector<int> { 3, 1 }));

        RecordingListener listener;
        CPtzP2pCruiseOperation handler;
        handler.SetListener(&listener);
        handler.SetDeviceInfo(Channel(0));
        Cruiset_Info_t start = Cruise("2", true);
        QCOMPARE(handler.CruiseControl(nullptr, start, 2), 0);
        QCOMPARE(listener.calls.mid(0, 2), QStringList({ "reset|2", "state|1|2|1" }));
        QCOMPARE(Fluxar::sim::RunningCruise("CAM", 1), 2);
        QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::CameraPosition("CAM", 1).y > 0.9, 3000); // preset 3
        // Preset 3 has y = 1 and preset 1 has y = 0, so a falling y means the tour moved on. The
        // limit of three dwell times leaves room for the stay at preset 3 and the move.
        QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::CameraPosition("CAM", 1).y < 0.1, 3 * Fluxar::sim::kCruiseDwellMs);
        // Preset 2 also has y = 0, and only x tells it from preset 1.
        QVERIFY(Fluxar::sim::CameraPosition("CAM", 1).x < 0.1); // preset 1

        Cruiset_Info_t stop = Cruise("2", false);
        QCOMPARE(handler.CruiseControl(nullptr, stop, 2), 0);
        QCOMPARE(Fluxar::sim::RunningCruise("CAM", 1), -1);
        const double y = Fluxar::sim::CameraPosition("CAM", 1).y;
        // Longer than one dwell time, so a tour still running would have left for preset 3 and
        // changed y.
        QTest::qWait(Fluxar::sim::kCruiseDwellMs + 200);
        QCOMPARE(Fluxar::sim::CameraPosition("CAM", 1).y, y);
        // Stopping must not reset the other cruises again; the one entry allowed is from the
        // start.
        QVERIFY(!listener.calls.contains("reset|2") || listener.calls.count("reset|2") == 1);
        QCOMPARE(control->PtzExtControl("CAM", 38, 1, 2, 0, 0, 0), 1);
        QVERIFY(Fluxar::sim::CruisePresets("CAM", 1, 2).empty());
    }

private:
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
    // Obtained from GetInstance() and not deleted here.
    Fluxar::IFluxar *m_library = nullptr;
};

// Supplies main() with the application object that the timed waits and network replies depend on.
// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestPtzCruises)
#include "test_ptz_cruises.moc"
