#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "CommonModule/RequestSigner.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PtzListenerStub.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzP2pCruiseOperation.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCtrlManager.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzOmbrikSDKDirControl.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzPassDirManager.h"
#include "PtzCtrl/NewPtzCtrl/CPtzDirControl/CPtzZylDirManager.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzP2pPrepointOperation.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"
#include "SigningOracle.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoGeometry.h"
#include "VideoWnd/VideoManager.h"
#include "vbl/CallJournal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Given both to the client's signer and to the independent oracle in gatewayMover, so the two
// signatures can agree only if they are computed alike.
const char kSigningKey[] = "ptz-salt-51";
const char kPlatformToken[] = "platform-token-9";

// Records what the handlers report, from whichever thread.
class RecordingListener : public PtzListenerStub
{
public:
    // Returns a copy made under the lock, so a test can compare it while a worker thread is still
    // reporting.
    QStringList Texts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }
    int Dialogs() const
    {
        QMutexLocker lock(&m_mutex);
        return m_dialogs;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_texts.clear();
        m_dialogs = 0;
    }

    void ShowInformation(QString title, QString text, int buttons) override
    {
        QMutexLocker lock(&m_mutex);
        // One line per notice, as title|text|buttons; loginSteps compares against exactly this
        // form, for example "Notice|...|1024".
        m_texts << QString("%1|%2|%3").arg(title, text).arg(buttons);
    }
    void ShowDevInfoDlg() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_dialogs;
    }
    void AddPrepointFailed() override
    {
        QMutexLocker lock(&m_mutex);
        // Shares the list with the notices, as a bare word without bars, so it cannot be mistaken
        // for one.
        m_texts << "addFailed";
    }

private:
    mutable QMutex m_mutex;
    QStringList m_texts;
    int m_dialogs = 0;
};

// Counts since the journal was last cleared. The cast matters because QCOMPARE wants the same type
// on both sides and the tests compare with int literals.
int Calls(const char *name) { return int(vbl::sim::CallCount(name)); }

// Gives an empty string while the call has not been made, so a polling comparison simply goes on
// waiting.
QString LastArgs(const char *name)
{
    vbl::sim::JournalEntry entry;
    return vbl::sim::LastCall(name, &entry) ? QString::fromStdString(entry.args) : QString();
}

} // namespace

class TestPtzChains : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_server.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
        m_server->trustInDefaultConfiguration();
        // Scripted replies are used up in order, one per request; once the list is empty, every
        // request succeeds. The lock guards the list against Script(), which replaces it from the
        // test.
        m_server->route(CPtzPassDirManager::kRotationPath, [this](const LoopbackHttpServer::Request &) {
            QMutexLocker lock(&m_replyMutex);
            return m_replies.isEmpty() ? LoopbackHttpServer::Reply(200, R"({"success":true})") : m_replies.takeFirst();
        });
        m_folder.reset(new TempProgramFolder);
        m_folder->writeFile("Localcfg.ini", QStringLiteral("[URL]\nPlatformUrl=%1\n").arg(m_server->url("")).toUtf8());
        QVERIFY(QDir::setCurrent(m_folder->path()));
        QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), m_server->url(""));
        RequestSigner::Instance()->SetKey(QString::fromLatin1(kSigningKey));
        LoginSession::Instance()->SetZylToken("zyl-token");

        QVERIFY(m_clips.QuadrantClip("quad.mp4", 30));
        // The account here is the one the tests pass to SetVideoInfo, so a login succeeds unless a
        // test scripts another result.
        m_clips.WriteFile("Devices.json", R"({"devices":[
 {"deviceId":"CAM1","user":"admin","password":"pw","port":40001,"channels":[{"channel":1,"live":"quad.mp4","ptz":true}]}]})");
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_clips.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);

        m_view.reset(new VideoManager(nullptr, nullptr, 1));
        m_view->SetMediaLibrary(m_library, 0);
        m_view->CreatePlayWnds(1, false);
        m_player = m_view->CreateVideoPlay(m_view->GetPlayWnd(0)->GetHwnd(), 0);
        QVERIFY(m_player);
        QCOMPARE(m_player->StartRealPlay("t", "CAM1", 1, 0, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_player->GetVideoState() == 3, 15000);
    }

    void cleanupTestCase()
    {
        // The pane holds the player: releasing the library destroys it.
        m_player->StopPlay();
        // The order matters: the player is stopped while it still exists, the library is let go
        // while the view is still there to release it, and m_player must not be used after this
        // line.
        m_view->ReleaseMediaLibrary();
        m_view.reset();
        Fluxar::sim::Reset();
        m_server.reset();
    }

    void init()
    {
        Fluxar::sim::SetTunnelDelay(0);
        m_listener.Clear();
        m_server->clearRequests();
        vbl::sim::ClearJournal();
    }

    // A right move turns the playing camera: the decoded picture's content moves left, and
    // nothing moves after the stop; zooming in narrows the view.
    void visibleMoveAndZoom()
    {
        CPtzCtrlManager manager(nullptr, &m_listener);
        manager.SetVideoManager(m_view.get());
        // Source 0 with no ability keeps the requests on the P2P road, straight to the camera
        // whose picture is watched.
        SetPane(0, "");
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        const int handle = m_player->GetObjectHandle();
        const Fluxar::sim::CameraState before = Fluxar::sim::CameraPosition("CAM1", 1);
        // The second argument is the action: 1 starts the move and 2 stops it. The position is
        // compared with the one read before, since the camera need not be centred at the start.
        QCOMPARE(manager.DirControl(3, 1, 8), 0);
        QTRY_VERIFY(Fluxar::sim::CameraPosition("CAM1", 1).x > before.x + 0.3);
        QCOMPARE(manager.DirControl(3, 2, 8), 0);
        QTRY_VERIFY(!Fluxar::sim::CameraPosition("CAM1", 1).moving);
        // Read after the camera reports rest, so the exact comparison of doubles further down
        // holds unless something moves it again.
        const double stoppedAt = Fluxar::sim::CameraPosition("CAM1", 1).x;
        // The left edge of the picture now shows more of the right (lime) quadrant's column.
        Fluxar::sim::Picture picture;
        // The picture follows the camera with a delay, so it is polled. A view framing the clip
        // evenly would have a top row half red and half lime, a share of 0.5; more than 0.55 needs
        // a view shifted to the right.
        QTRY_VERIFY(Fluxar::sim::LastPicture(handle, &picture) && LimeShare(picture) > 0.55);
        const double share = LimeShare(picture);
        QTest::qWait(300);
        QVERIFY(Fluxar::sim::LastPicture(handle, &picture));
        QVERIFY(qAbs(LimeShare(picture) - share) < 0.02);
        QCOMPARE(Fluxar::sim::CameraPosition("CAM1", 1).x, stoppedAt);

        // The flag means stop, not start: false begins the zoom and true ends it. A smaller scale
        // is a narrower view.
        manager.OnPtzVisualControl(false, PTZ_ZOOM_IN);
        QTRY_VERIFY(Fluxar::sim::CameraPosition("CAM1", 1).scale < 0.4);
        manager.OnPtzVisualControl(true, PTZ_ZOOM_IN);
        QTRY_VERIFY(!Fluxar::sim::CameraPosition("CAM1", 1).moving);
    }

    // access source x ability x chain -> the road that served the request, and the result.
    void acceptanceTable_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("ability");
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("result");
        // The road names who must serve the request; "none" means that no serving call is looked
        // for. Preset and cruise rows use it throughout, as they are judged by the result alone.
        struct Row
        {
            const char *name;
            int source;
            const char *ability;
            const char *chain;
            const char *road;
            int result;
        };
        // Neighbouring rows differ in one point to pin down each rule. Ability words are
        // case-sensitive: with source 0, "PT" sends a direction to the cloud, while "ptz" leaves
        // it on P2P. A 3D request from source 0 looks for "Directly" instead, so "PT" alone keeps
        // it on P2P. Zoom with source 0 stays on P2P even with "Directly". The "3d nobody" row
        // returns 0 although no road serves it, whereas a preset or cruise that nobody takes gives
        // -1.
        const Row rows[] = {
            { "dir p2p", 0, "", "dir", "p2p", 0 },
            { "dir p2p lower-case pt", 0, "ptz", "dir", "p2p", 0 },
            { "dir p2p with PT goes to cloud", 0, "PT", "dir", "cloud", 0 },
            { "dir cloud", 1, "PT,CollectionPoint,Directly", "dir", "cloud", 0 },
            { "dir gateway 2", 2, "CollectionPoint", "dir", "gateway", 0 },
            { "dir gateway 3", 3, "", "dir", "gateway", 0 },
            { "zoom p2p", 0, "Directly", "visual", "p2p", 0 },
            { "zoom cloud", 1, "PTZ", "visual", "cloud", 0 },
            { "3d p2p", 0, "PT", "3d", "p2p", 0 },
            { "3d p2p lower-case directly", 0, "directly", "3d", "p2p", 0 },
            { "3d p2p with Directly goes to cloud", 0, "Directly", "3d", "cloud", 0 },
            { "3d cloud", 1, "PT,Directly", "3d", "cloud", 0 },
            { "3d nobody", 2, "PT", "3d", "none", 0 },
            { "preset p2p", 0, "", "preset", "none", 0 },
            { "preset cloud without CollectionPoint", 1, "PT", "preset", "none", -1 },
            { "preset cloud", 1, "CollectionPoint", "preset", "none", 0 },
            { "preset gateway", 2, "CollectionPoint", "preset", "none", 0 },
            { "cruise p2p", 0, "", "cruise", "none", 0 },
            { "cruise cloud", 1, "", "cruise", "none", 0 },
            { "cruise gateway 2", 2, "", "cruise", "none", -1 },
            { "cruise gateway 3", 3, "", "cruise", "none", -1 },
        };
        for (const Row &row : rows)
            QTest::newRow(row.name) << row.source << row.ability << row.chain << row.road << row.result;
    }

    void acceptanceTable()
    {
        QFETCH(int, source);
        QFETCH(QString, ability);
        QFETCH(QString, chain);
        QFETCH(QString, road);
        QFETCH(int, result);
        // A new manager for each row, so no handler keeps a record or a running move from the row
        // before.
        CPtzCtrlManager manager(nullptr, &m_listener);
        manager.SetVideoManager(m_view.get());
        SetPane(source, ability);
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);

        // The result of the request, and the results kept for the slots that give none.
        int got = 0;
        if (chain == "dir") {
            got = manager.DirControl(3, 1, 4);
        } else if (chain == "visual") {
            // This slot returns nothing, so got keeps its 0 and the zoom rows are really judged by
            // the calls counted below.
            manager.OnPtzVisualControl(false, PTZ_ZOOM_IN);
        } else if (chain == "3d") {
            // The whole picture, unchanged: the camera keeps its framing.
            PTZ3DLocationParam param;
            // Coordinates run from 0 to 8192 across the picture whatever its size in pixels, so
            // 8192 for right and bottom, with left and top untouched, spans all of it.
            param.nZoom = -1;
            param.nRight = param.nBottom = 8192;
            got = manager.Location3D(param);
        } else if (chain == "preset") {
            Prepoint_Info_t preset;
            got = PresetResult(manager, preset, 6);
            QCOMPARE(preset.channelId, 1); // the active pane's channel is written in
        } else {
            Cruiset_Info_t cruise;
            got = CruiseResult(manager, cruise, 2);
        }
        QCOMPARE(got, result);

        // Direction and zoom share one device call on P2P but use two different calls in the
        // cloud. For preset and cruise the last branch yields a name that is not looked at,
        // because their road is "none".
        const char *p2p = chain == "dir" ? "Fluxar::DeviceControl::PtzControl"
            : chain == "visual"          ? "Fluxar::DeviceControl::PtzControl"
                                         : "Fluxar::DeviceControl::PtzExt2Control";
        const char *cloud = chain == "dir" ? "Fluxar::PtzControlDll::PtzControl"
            : chain == "visual"            ? "Fluxar::PtzControlDll::PtzMoveControl"
                                           : "Fluxar::PtzControlDll::Ptz3DLocation";
        // P2P commands run on a worker thread and have to be polled for; the cloud call is made
        // before the request returns, so it is compared at once.
        if (road == "p2p")
            QTRY_COMPARE(Calls(p2p), 1);
        if (road == "cloud")
            QCOMPARE(Calls(cloud), 1);
        if (road == "gateway")
            QVERIFY(m_server->waitForRequests(1));
        // Nothing went along another road.
        QTest::qWait(0);
        // The login is watched rather than the command, so even an attempt that got no further
        // than logging in counts as taking the P2P road.
        if (road != "p2p")
            QCOMPARE(Calls("Fluxar::DeviceControl::LoginDevice"), 0);
        if (road != "cloud" && chain != "preset" && chain != "cruise")
            QCOMPARE(Calls(cloud), 0);
        if (road != "gateway")
            QCOMPARE(m_server->requestCount(), 0);
    }

    void gateAndRecordHandOver()
    {
        CPtzCtrlManager manager(nullptr, &m_listener);
        PTZ3DLocationParam param;
        // Without a view there is no active pane to ask, and the request is refused with -1 before
        // any handler sees it.
        QCOMPARE(manager.DirControl(3, 1, 4), -1); // no view
        QCOMPARE(manager.Location3D(param), -1);

        // A pane without a playing player: nothing is called.
        VideoManager idle(nullptr, nullptr, 1);
        idle.CreatePlayWnds(1, false);
        manager.SetVideoManager(&idle);
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        QCOMPARE(manager.DirControl(3, 1, 4), -1);
        Prepoint_Info_t preset;
        // A recognisable channel: an accepted request overwrites it with the active pane's, as
        // acceptanceTable checks, so finding 77 again shows the refused request left the caller's
        // record alone.
        preset.channelId = 77;
        manager.OnPrepointControl(preset, 6);
        QCOMPARE(preset.channelId, 77);

        // The second link gets the record only when a request reaches it.
        manager.SetVideoManager(m_view.get());
        SetPane(1, "PT");
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        auto *cloud = manager.findChild<CPtzOmbrikSDKDirControl *>();
        QVERIFY(cloud);
        // SetVideoInfo alone leaves this link's record empty; it is filled when the request below
        // is passed on from the head of the chain.
        QCOMPARE(cloud->DeviceInfo().strDeviceId, QString());
        QCOMPARE(manager.DirControl(3, 1, 4), 0);
        const PtzChannelInfo passed = cloud->DeviceInfo();
        QCOMPARE(passed.strDeviceId, QString("CAM1"));
        // Source and ability were never arguments of SetVideoInfo. They come from the pane, so the
        // record passed on joins both origins.
        QCOMPARE(passed.nAccessSource, 1);
        QCOMPARE(passed.strChnAbility, QString("PT"));
        QCOMPARE(passed.strToken, QString(kPlatformToken));
        QCOMPARE(passed.strUser, QString("admin"));

        // A new account for another channel changes nothing; for this one it replaces the account.
        manager.OnDeviceInfoChanged("CAM1", 2, "other", "x");
        QCOMPARE(manager.ChannelInfo().strUser, QString("admin"));
        manager.OnDeviceInfoChanged("CAM1", 1, "root", "new");
        QCOMPARE(manager.ChannelInfo().strUser, QString("root"));
        QCOMPARE(manager.ChannelInfo().strPassWord, QString("new"));
    }

    // A cruise stopped for a closed pane keeps its own channel; every other cruise request takes
    // the active pane's.
    void cruiseChannelByCode()
    {
        CPtzCtrlManager manager(nullptr, &m_listener);
        manager.SetVideoManager(m_view.get());
        SetPane(0, QString());
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        // The cruise names channel 2 while the active pane plays channel 1, so the third field
        // tells whose channel was used: 2 for code 3, 1 for code 1. The fourth field is the
        // cruise's number, "2", and not its id, 42.
        const struct
        {
            int code;
            const char *command; // device, command, channel, cruise, 0, stop code, 0
        } cases[] = { { 3, "CAM1, 13, 2, 2, 0, 96, 0" }, { 1, "CAM1, 38, 1, 2, 0, 0, 0" } };
        for (const auto &c : cases) {
            vbl::sim::ClearJournal();
            Cruiset_Info_t cruise;
            cruise.id = 42;
            cruise.number = "2";
            cruise.deviceId = "CAM1";
            cruise.channelId = 2;
            manager.OnCruiseControl(nullptr, cruise, c.code);
            QTRY_COMPARE(LastArgs("Fluxar::DeviceControl::PtzExtControl"), QString(c.command));
        }
    }

    // An add that no handler takes is never answered: the manager lets the panel drop the row it
    // keeps for it. One a handler takes is answered by that handler.
    void addNobodyTakes_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("ability");
        QTest::addColumn<bool>("released");
        // The two ways an add can find no taker: the pane has no player, so the chain is not
        // asked, or the chain is asked and each handler declines. The P2P row is the counterpart,
        // where a handler takes it.
        QTest::newRow("pane not playing") << false << 0 << "" << true;
        QTest::newRow("cloud channel without CollectionPoint") << true << 1 << "PT" << true;
        QTest::newRow("p2p channel") << true << 0 << "" << false;
    }
    void addNobodyTakes()
    {
        QFETCH(bool, playing);
        QFETCH(int, source);
        QFETCH(QString, ability);
        QFETCH(bool, released);
        CPtzCtrlManager manager(nullptr, &m_listener);
        VideoManager idle(nullptr, nullptr, 1);
        idle.CreatePlayWnds(1, false);
        manager.SetVideoManager(playing ? m_view.get() : &idle);
        SetPane(source, ability);
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        Prepoint_Info_t preset;
        preset.pointCode = "7";
        preset.pointName = "door";
        preset.deviceId = "CAM1";
        manager.OnPrepointControl(preset, 3);
        // The report for an add nobody takes is made before OnPrepointControl returns, so it is
        // checked without waiting.
        QCOMPARE(m_listener.Texts().contains("addFailed"), released);
        // Other requests nobody takes have nothing held for them.
        m_listener.Clear();
        // Code 6 goes through the same pane and the same refusals as the add with code 3; the code
        // alone decides whether a failed add is reported.
        manager.OnPrepointControl(preset, 6);
        QVERIFY(!m_listener.Texts().contains("addFailed"));
    }

    // What the P2P login shows for each outcome; a stop shows nothing but the account dialog.
    void loginSteps_data()
    {
        QTest::addColumn<int>("login"); // scripted login result, 0 for none
        QTest::addColumn<int>("tunnelState"); // scripted tunnel state for two reads, 0 for none
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("portCleared");
        // The paired rows show what a stop silences. A refused account opens the dialog for a
        // start and for a stop, and -8 drops the port in both cases, but its notice appears for
        // the start alone.
        QTest::newRow("refused account") << -1 << 0 << false << QString() << 1 << false;
        QTest::newRow("refused account, quiet") << -1 << 0 << true << QString() << 1 << false;
        // The two literals join to "DeviceCAM1 unKnown error.", without the colon the other device
        // messages have. The whole text is compared, so such spellings count.
        QTest::newRow("unknown code") << -2 << 0 << false
                                      << "Device"
                                         "CAM1 unKnown error."
                                      << 0 << false;
        QTest::newRow("logged in elsewhere")
            << -4 << 0 << false << "Device:CAM1 the account has logged in." << 0 << false;
        QTest::newRow("protocol typo kept")
            << -11 << 0 << false << "Device:CAM1 supoort for only three generations of protocols" << 0 << false;
        QTest::newRow("subconnection") << -8 << 0 << false << "Device:CAM1 subconnection error" << 0 << true;
        QTest::newRow("subconnection, quiet") << -8 << 0 << true << QString() << 0 << true;
        QTest::newRow("tunnel not ready")
            << 0 << 2 << false << "The device is connected,please do it later" << 0 << false;
        QTest::newRow("no tunnel") << 0 << 1 << false
                                   << "Failed to establish communication with the device,you can try again Later,"
                                      "if you first operation"
                                   << 0 << true;
    }

    void loginSteps()
    {
        QFETCH(int, login);
        QFETCH(int, tunnelState);
        QFETCH(bool, stop);
        QFETCH(QString, text);
        QFETCH(int, dialogs);
        QFETCH(bool, portCleared);
        CPtzCtrlManager manager(nullptr, &m_listener);
        manager.SetVideoManager(m_view.get());
        SetPane(0, "");
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        // The scripted result has to be used up by the first command's login, because the second
        // command must log in normally and reach the device.
        if (login)
            Fluxar::sim::ScriptLoginResult("CAM1", login);
        // A tunnel not ready is read once; a missing one before and after the forced request.
        if (tunnelState)
            Fluxar::sim::ScriptTunnelState("CAM1", 0, tunnelState, tunnelState == 2 ? 1 : 2);
        // Returns 0 even in rows where the login fails, since the result says that a handler took
        // the request and not that the device obeyed.
        QCOMPARE(manager.DirControl(0, stop ? 2 : 1, 4), 0);
        // A second command follows the first on the same worker: once it ran, the first is done.
        QCOMPARE(manager.DirControl(0, 2, 4), 0);
        // A count of exactly 1 says two things: the second command got through, and the first sent
        // nothing to the device.
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 1);
        QCOMPARE(m_listener.Texts(), text.isEmpty() ? QStringList() : QStringList { "Notice|" + text + "|1024" });
        QCOMPARE(m_listener.Dialogs(), dialogs);
        QCOMPARE(Calls("Fluxar::IFluxar::ClearDevPort") > 0, portCleared);
        // The device command went out for the second message only.
        QVERIFY(LastArgs("Fluxar::DeviceControl::PtzControl").contains("true"));
    }

    void staleTunnelIsRenewedWithoutResend()
    {
        CPtzCtrlManager manager(nullptr, &m_listener);
        manager.SetVideoManager(m_view.get());
        SetPane(0, "");
        manager.SetVideoInfo(3, "CAM1", 1, "admin", "pw", kPlatformToken);
        // Let the tunnel and login stand first.
        QCOMPARE(manager.DirControl(1, 2, 4), 0);
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 1);
        vbl::sim::ClearJournal();
        Fluxar::sim::MakeTunnelStale("CAM1");
        QCOMPARE(manager.DirControl(4, 1, 5), 0); // up-left: extended command 32, speed twice
        // The order expected: the extended command fails on the dead tunnel, the port is cleared,
        // and a new one is requested. The command count is checked again after that, when a resend
        // would show as 2.
        QTRY_COMPARE(Calls("Fluxar::IFluxar::ClearDevPort"), 1);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzExtControl"), 1);
        QCOMPARE(LastArgs("Fluxar::DeviceControl::PtzExtControl"), QString("CAM1, 32, 1, 5, 5, 0, 0"));
        QTRY_VERIFY(Calls("Fluxar::IFluxar::GetNetSdkP2pPort") >= 2);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzExtControl"), 1);
        // Directions outside 0..7 send nothing.
        QCOMPARE(manager.DirControl(8, 1, 5), 0);
        QCOMPARE(manager.DirControl(-1, 1, 5), 0);
        QCOMPARE(manager.DirControl(4, 2, 5), 0);
        QTRY_COMPARE(Calls("Fluxar::DeviceControl::PtzExtControl"), 2);
        QCOMPARE(Calls("Fluxar::DeviceControl::PtzControl"), 0);
    }

    void threeDFields_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<int>("zoom");
        // The zoom is the pane's area divided by the rectangle's: 400 x 300 over 200 x 150 gives
        // 4, and the full pane gives 1. The sign follows the vertical direction of the drag alone,
        // positive downwards and negative upwards; dragging right to left does not change it.
        QTest::newRow("full pane") << QPoint(0, 0) << QPoint(400, 300) << 1;
        QTest::newRow("quarter") << QPoint(100, 75) << QPoint(300, 225) << 4;
        QTest::newRow("quarter upwards") << QPoint(300, 225) << QPoint(100, 75) << -4;
        QTest::newRow("quarter right to left, downwards") << QPoint(300, 75) << QPoint(100, 225) << 4;
        QTest::newRow("quarter left to right, upwards") << QPoint(100, 225) << QPoint(300, 75) << -4;
    }

    void threeDFields()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(int, zoom);
        PTZ3DLocationParam param;
        QVERIFY(VideoGeometry::Make3DLocation(QRect(0, 0, 400, 300), start, end, &param));
        QCOMPARE(param.nZoom, zoom);
        // Every rectangle is centred in the pane, so the offset should be near 0. The limits allow
        // about two pixels of rounding: 2 x 8192 / 400 is 40.96 and 2 x 8192 / 300 is 54.6.
        QVERIFY(qAbs(param.nCenterX) <= 41 && qAbs(param.nCenterY) <= 55);
        // Left is where the drag began and bottom is where it ended, even if that puts left on the
        // right-hand side. Dragging from (300, 225) to (100, 75) gives a left of 300 x 8192 / 400
        // = 6144 and a bottom of 75 x 8192 / 300 = 2048.
        QCOMPARE(param.nLeft, start.x() * 8192 / 400);
        QCOMPARE(param.nBottom, end.y() * 8192 / 300);
    }

    void gatewayMover()
    {
        CPtzPassDirManager mover;
        PtzChannelInfo info;
        info.nAccessSource = 2;
        info.strDeviceId = "GW1";
        info.nChannelId = 3;
        info.strToken = kPlatformToken;
        // The timers are private to the mover and are reached as child objects by name, so
        // renaming them there breaks this test.
        auto *repeat = mover.findChild<QTimer *>("repeatTimer");
        auto *release = mover.findChild<QTimer *>("releaseTimer");
        QVERIFY(repeat && release);

        mover.startDirRequest(6, 1, 8, info); // up-right at 8: 1 and 1
        QVERIFY(m_server->waitForRequests(1));
        QVERIFY(!mover.IsIdle());
        QVERIFY(repeat->isActive());
        // Each move is sent with a duration of 5000 ms, so renewing after 4000 leaves a second to
        // spare and a held button gives no pause.
        QCOMPARE(repeat->interval(), 4000);
        LoopbackHttpServer::Request request = m_server->requests().at(0);
        QCOMPARE(request.path, QByteArray("/gateway/device/cruise/rotationPTZ"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
        QCOMPARE(request.header("Accept-Language"), QByteArray("zh-CN"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kPlatformToken);
        // Nonce and timestamp differ with each request, so the expected signature cannot be a
        // constant; it is computed from the headers and the body actually received.
        const QString md5 = SigningOracle::contentMd5(QString::fromLatin1(kSigningKey), request.body);
        QCOMPARE(QString::fromLatin1(request.header("Content-MD5")), md5);
        QCOMPARE(request.header("Content-Signature"),
            SigningOracle::signature(QString::fromLatin1(kSigningKey), QString::fromLatin1(request.header("nonce")),
                QString::fromLatin1(request.header("timestamp")), md5));
        QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("deviceId").toString(), QString("GW1"));
        QCOMPARE(body.value("channelId").toString(), QString("3"));
        QVERIFY(body.value("horizontal").isDouble());
        QCOMPARE(body.value("horizontal").toDouble(), 1.0);
        QCOMPARE(body.value("vertical").toDouble(), 1.0);
        QCOMPARE(body.value("zoom").toDouble(), 0.0);
        QCOMPARE(body.value("duration").toInt(), 5000);

        // Held: the repeat slot renews the move.
        QTRY_COMPARE(mover.GetStatus(), 1);
        mover.OnCalTimeout();
        QVERIFY(m_server->waitForRequests(2));

        // Released within a second of the start: the stop waits 350 ms.
        mover.startDirRequest(6, 2, 8, info);
        QTRY_VERIFY(release->isActive());
        QCOMPARE(release->interval(), 350);
        QVERIFY(!repeat->isActive());
        QTest::qWait(0);
        QCOMPARE(m_server->requestCount(), 2);
        // The timer is stopped before its slot is called by hand, so the stop goes out once and
        // the request count stays predictable.
        release->stop();
        mover.OnSleepTimeout();
        QVERIFY(m_server->waitForRequests(3));
        // The stop is a move of zero speed with a short duration, 100 ms instead of 5000.
        body = QJsonDocument::fromJson(m_server->requests().at(2).body).object();
        QCOMPARE(body.value("duration").toInt(), 100);
        QCOMPARE(body.value("horizontal").toDouble(), 0.0);
        QTRY_VERIFY(mover.IsIdle());

        // A refused reply is sent once more, and only once; a reply without "success" is success.
        m_server->clearRequests();
        // The second reply fails as well, which tells "once more" from "until it works": a mover
        // that kept trying would send a third request within the 200 ms wait.
        Script({ LoopbackHttpServer::Reply(200, R"({"success":false})"), LoopbackHttpServer::Reply(500, "oops") });
        mover.startDirRequest(0, 1, 8, info);
        QVERIFY(m_server->waitForRequests(2));
        QTest::qWait(200);
        QCOMPARE(m_server->requestCount(), 2);
        Script({ LoopbackHttpServer::Reply(200, R"({"code":0})") });
        mover.OnCalTimeout();
        QVERIFY(m_server->waitForRequests(3));
        QTest::qWait(200);
        // Two requests from the press and one from the renewal make 3; a fourth would mean that a
        // reply lacking "success" had been taken for a refusal.
        QCOMPARE(m_server->requestCount(), 3);
    }

    void cloudMover()
    {
        CPtzZylDirManager mover;
        PtzChannelInfo info;
        info.nAccessSource = 1;
        info.strChnAbility = "PT";
        info.strDeviceId = "CAM1";
        info.nChannelId = 1;
        auto *repeat = mover.findChild<QTimer *>("repeatTimer");
        QVERIFY(repeat);

        // The error is set before the press because the cloud call is made during startDirRequest
        // itself.
        Fluxar::sim::ScriptCloudError("JW1001");
        mover.startDirRequest(3, 1, 2, info);
        // Shorter than the gateway's 4000 ms, but the rule is the same: the interval must stay
        // below the 5000 ms duration at the end of the call's arguments.
        QCOMPARE(repeat->interval(), 3500);
        QVERIFY(repeat->isActive());
        // The first "JW1001" is answered by one immediate re-send.
        QTRY_COMPARE(Calls("Fluxar::PtzControlDll::PtzControl"), 2);
        QVERIFY(LastArgs("Fluxar::PtzControlDll::PtzControl").endsWith(", 5000"));
        mover.OnTimeOut();
        QCOMPARE(Calls("Fluxar::PtzControlDll::PtzControl"), 3);
        mover.startDirRequest(3, 2, 2, info);
        QTRY_COMPARE(Calls("Fluxar::PtzControlDll::PtzControl"), 4);
        QVERIFY(LastArgs("Fluxar::PtzControlDll::PtzControl").endsWith("0.000000, 0.000000, 100"));
        QVERIFY(!repeat->isActive());
        QTRY_VERIFY(mover.IsIdle());

        // A channel without "PT" gets no move, and the mover takes the next press.
        info.strChnAbility = "CollectionPoint";
        mover.startDirRequest(3, 1, 2, info);
        // If the refused press left the mover busy, the next one would be turned away.
        QVERIFY(mover.IsIdle());
        info.strChnAbility = "PTZ";
        mover.startDirRequest(3, 1, 2, info);
        // Four calls before plus this press make 5, so the press without "PT" added none. "PTZ" is
        // accepted here because it contains "PT".
        QCOMPARE(Calls("Fluxar::PtzControlDll::PtzControl"), 5);
        mover.startDirRequest(3, 2, 2, info);
        QTRY_VERIFY(mover.IsIdle());
    }

private:
    // Changes pane 0 through a copy that is written back, so fields not named here keep their
    // values. The manager picks its road from the source and ability stored in the pane, so the
    // tests call this before they send a request.
    void SetPane(int source, const QString &ability)
    {
        PlayWndInfo info = m_view->GetPlayWndInfo(0);
        info.pVideoPlay = m_player;
        info.deviceId = "CAM1";
        info.channel = 1;
        info.accessSource = source;
        info.chnAbility = ability;
        m_view->SetPlayWndInfo(0, info);
    }
    static int PresetResult(CPtzCtrlManager &manager, Prepoint_Info_t &preset, int code);
    static int CruiseResult(CPtzCtrlManager &manager, Cruiset_Info_t &cruise, int code);
    // Share of the top row's pixels that are lime (the top-right quadrant).
    static double LimeShare(const Fluxar::sim::Picture &picture)
    {
        int lime = 0;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t *p = &picture.bgra[std::size_t(x) * 4];
            // Pixels are stored blue, green, red, alpha, so p[1] is green and p[2] is red. Strong
            // green alone would also match the clip's white, and the low red rules that out. An
            // empty picture skips the loop and gives 0.
            lime += p[1] > 150 && p[2] < 100 ? 1 : 0;
        }
        return picture.width ? double(lime) / picture.width : 0;
    }
    void Script(const QList<LoopbackHttpServer::Reply> &replies)
    {
        QMutexLocker lock(&m_replyMutex);
        // Replaces the list, so replies an earlier script left unused are dropped.
        m_replies = replies;
    }

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<TempProgramFolder> m_folder;
    fluxartest::ClipFolder m_clips;
    Fluxar::IFluxar *m_library = nullptr;
    std::unique_ptr<VideoManager> m_view;
    // Not owned here: the view creates the player and it is gone once the library is released.
    Fluxar::VideoPlay *m_player = nullptr;
    RecordingListener m_listener;
    QMutex m_replyMutex;
    QList<LoopbackHttpServer::Reply> m_replies;
};

// The preset and cruise slots return nothing: their chain heads' results are read directly.
int TestPtzChains::PresetResult(CPtzCtrlManager &manager, Prepoint_Info_t &preset, int code)
{
    // The slot runs first because it writes the active pane's channel into the preset; the head is
    // then asked again for the result the slot does not return. The request is thus made twice, so
    // its calls are not counted. A result of -2 matches no row and marks a missing handler.
    manager.OnPrepointControl(preset, code);
    auto *head = manager.findChild<CPtzP2pPrepointOperation *>();
    return head ? head->PrepointControl(preset, code) : -2;
}

int TestPtzChains::CruiseResult(CPtzCtrlManager &manager, Cruiset_Info_t &cruise, int code)
{
    // Works as PresetResult does, with the cruise chain's head: one pass through the slot, then
    // one directly for the result.
    manager.OnCruiseControl(nullptr, cruise, code);
    auto *head = manager.findChild<CPtzP2pCruiseOperation *>();
    return head ? head->CruiseControl(nullptr, cruise, code) : -2;
}

QTEST_MAIN(TestPtzChains)
#include "test_ptz_chains.moc"
