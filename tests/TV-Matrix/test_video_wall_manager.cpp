// The wall manager against the logic library's simulated decoders in a temporary program folder:
// the wall file at start, the walls of the decoders that are online, the answers that become
// queued signals and update the window bindings, and the bindings' own rules.

#include "Harlo/Harlo.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/IVideoWallLogic.h"
#include "KeltoLogic/KeltoLogic.h"
#include "KeltoLogic/Sim.h"
#include "TV-Matrix/VideoWall/VideoWallManager.h"
#include "TempProgramFolder.h"
#include "vbl/CallJournal.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

#include <memory>
#include <thread>

using KeltoLogic::VideoWallRect_t;
using KeltoLogic::VideoWallSource_t;

namespace {

// The library answers on its own thread; a loaded machine can keep it waiting for seconds.
constexpr int kAnswerWait = 20000;

// A matrix, an NVD that splits, a big-screen controller, an NVD that is off line, and a camera.
const char *const kMap = R"({"devices":[
  {"deviceId":"SER-MTX","address":"127.0.0.12","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":8,"outputs":["O1","O2"],"freeWindows":true,"answerDelayMs":5,
              "walls":[{"id":1,"name":"Matrix wall","screens":[
                {"id":"1-1","name":"A","cells":[0,0,0,0],"outputs":[{"name":"O1","number":0}]},
                {"id":"1-2","name":"B","cells":[1,0,1,0],"outputs":[{"name":"O2","number":1}]}]}]}},
  {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":7,"outputs":["H1"],"splitCaps":[1,4],"answerDelayMs":5,
              "walls":[{"id":1,"name":"NVD wall","screens":[{"id":"1-1","cells":[0,0,0,0]}]}]}},
  {"deviceId":"SER-BIG","address":"127.0.0.15","port":37777,"user":"admin","password":"pw",
   "decoder":{"kind":9,"outputs":["B1"],"freeWindows":true,"answerDelayMs":5}},
  {"deviceId":"SER-OFF","address":"127.0.0.13","port":37777,"online":false,"decoder":{"kind":7,"answerDelayMs":5}}
]})";

const char *const kOrganization = R"(<Organization>
  <Device id="5" name="Door camera" address="127.0.0.14" port="37777" type="1"/>
</Organization>)";

const std::int64_t kLargeIds = (std::int64_t(1) << 32) + 10;

VideoWallSource_t Source(const std::string &name, int channel)
{
    VideoWallSource_t source;
    source.bValid = true;
    source.strHost = "platform.example";
    source.iChannel = channel;
    source.strDevName = name;
    source.strDeviceId = "CAM-" + std::to_string(channel);
    return source;
}

// Ids of the devices in one signal spy's first argument.
QList<qint64> Devices(const QSignalSpy &spy, int argument = 0)
{
    QList<qint64> ids;
    for (const QList<QVariant> &call : spy)
        ids << call.at(argument).value<qint64>();
    return ids;
}

} // namespace

class TestVideoWallManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void initLoadsTheWallFileAndTheWallsOfOnlineDecoders();
    void eventsAboutDevicesBecomeSignals();
    void sceneAnswersRefillTheBindings();
    void windowAnswersUpdateTheirBinding();
    void bindingsKeepTheirRules();
    void anEmptyTourListKeepsTheBoundSourceOnDecodersOfKinds7And9();

private:
    // The library on the folder's files, its organisation loaded and the decoders logged in.
    void StartLibrary();
    std::int64_t AddDecoder(const char *address);
    // Runs the library and the event loop until everything sent so far has arrived.
    void Settle();

    std::unique_ptr<TempProgramFolder> m_folder;
    Vantel::IVantelEntity *m_entity = nullptr;
    KeltoLogic::IOrganizationLogic *m_org = nullptr;
    KeltoLogic::IVideoWallLogic *m_wall = nullptr;
    std::unique_ptr<VideoWallManager> m_manager;
    std::int64_t m_matrix = -1, m_nvd = -1, m_big = -1, m_offline = -1;
};

void TestVideoWallManager::init()
{
    KeltoLogic::sim::Reset();
    vbl::sim::ClearJournal();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", kMap);
    m_folder->writeFile("Organization/Organization.xml", kOrganization);
    m_entity = Vantel::VantelFactory::CreateSDKEntity();
}

void TestVideoWallManager::cleanup()
{
    m_manager.reset();
    KeltoLogic::sim::Reset();
    Vantel::VantelFactory::ReleaseSDKEntity(m_entity);
    m_folder.reset();
}

void TestVideoWallManager::Settle()
{
    for (int round = 0; round < 3; ++round) {
        KeltoLogic::sim::WaitDelivered();
        QCoreApplication::processEvents();
    }
}

std::int64_t TestVideoWallManager::AddDecoder(const char *address)
{
    std::size_t before = 0;
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages())
        before += message.code == KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE ? 1 : 0;
    m_org->AddDevice(1, 0, "Decoder", address, 37777, "admin", "pw", 1, 0);
    std::int64_t id = -1;
    std::size_t after = 0;
    for (int waited = 0; waited < 500 && after <= before; ++waited) {
        QTest::qWait(10);
        after = 0;
        for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
            after += message.code == KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE ? 1 : 0;
            if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_INSERTED)
                id = message.id;
        }
    }
    return id;
}

void TestVideoWallManager::StartLibrary()
{
    KeltoLogic::KeltoLogic *logic = KeltoLogic::KeltoLogic::Instance();
    logic->SetDeviceMap(m_folder->filePath("Devices.json").toLocal8Bit().constData());
    QCOMPARE(logic->Init(m_entity, "default"), 0);
    m_org = static_cast<KeltoLogic::IOrganizationLogic *>(logic->GetLogicMdl(1));
    m_wall = static_cast<KeltoLogic::IVideoWallLogic *>(logic->GetLogicMdl(4));
    m_wall->SetOrganizationLogic(m_org);
    m_org->LoadOrganization(m_folder->filePath("Organization/Organization.xml").toLocal8Bit().constData());
    KeltoLogic::sim::WaitDelivered();
    KeltoLogic::sim::SetNextDeviceId(kLargeIds);
    m_matrix = AddDecoder("127.0.0.12");
    m_nvd = AddDecoder("127.0.0.11");
    m_big = AddDecoder("127.0.0.15");
    m_offline = AddDecoder("127.0.0.13");
    QVERIFY(m_matrix >= kLargeIds);
    QVERIFY(m_org->IsDeviceOnline(m_matrix) && m_org->IsDeviceOnline(m_big) && !m_org->IsDeviceOnline(m_offline));
    m_manager.reset(new VideoWallManager);
}

void TestVideoWallManager::initLoadsTheWallFileAndTheWallsOfOnlineDecoders()
{
    // A wall file from an earlier start, naming a device the organisation does not know.
    m_folder->writeFile("VideoWall.xml", R"(<VideoWall><Device id="77"><Wall id="4" name="Old" enabled="true">
        <Screen id="4-1" name="S" unitWidth="1" unitHeight="1" left="0" top="0" right="0" bottom="0"/>
        </Wall></Device></VideoWall>)");
    StartLibrary();
    vbl::sim::ClearJournal();
    QSignalSpy loaded(m_manager.get(), &VideoWallManager::SignalLoadAllWall);
    QSignalSpy walls(m_manager.get(), &VideoWallManager::SignalUpdateAllWall);
    // Emitted on the library's thread, received on this one. The receiver is this function's own,
    // so that no call reaches its locals once it has returned.
    std::atomic<std::thread::id> emittedOn {};
    std::atomic<QThread *> receivedOn { nullptr };
    QObject receiver;
    connect(
        m_manager.get(), &VideoWallManager::SignalUpdateAllWall, &receiver,
        [&](int64_t) { emittedOn = std::this_thread::get_id(); }, Qt::DirectConnection);
    connect(m_manager.get(), &VideoWallManager::SignalUpdateAllWall, &receiver,
        [&](int64_t) { receivedOn = QThread::currentThread(); });

    m_manager->Init(m_wall, m_org);
    const QString folder = QDir::currentPath();
    QCOMPARE(m_manager->WallFilePath(), folder + "/VideoWall.xml");
    QCOMPARE(m_manager->PlanFilePath(), folder + "/VideoWallPlan.xml");
    const std::vector<std::string> calls = vbl::sim::JournalTexts("KeltoLogic::");
    // It observes both modules before it asks for the wall file, whose answer may come at once.
    QVERIFY(calls.size() >= 4);
    QVERIFY(QString::fromStdString(calls[0]).startsWith("KeltoLogic::IOrganizationLogic::AddObserver("));
    QVERIFY(QString::fromStdString(calls[1]).startsWith("KeltoLogic::IVideoWallLogic::AddObserver("));
    QCOMPARE(QString::fromStdString(calls[2]),
        "KeltoLogic::IVideoWallLogic::LoadWallFile(\"" + m_manager->WallFilePath() + "\")");
    QCOMPARE(QString::fromStdString(calls[3]),
        "KeltoLogic::IVideoWallLogic::SetPlanFile(\"" + m_manager->PlanFilePath() + "\")");

    // The file's answer reloads the walls of every online decoder, and of nothing else.
    QTRY_COMPARE_WITH_TIMEOUT(walls.count(), 3, kAnswerWait);
    QCOMPARE(loaded.count(), 1);
    QList<qint64> reloaded = Devices(walls);
    std::sort(reloaded.begin(), reloaded.end());
    QCOMPARE(reloaded, (QList<qint64> { qint64(m_matrix), qint64(m_nvd), qint64(m_big) }));
    QCOMPARE(emittedOn.load(), KeltoLogic::sim::LibraryThreadId());
    // The spy hears the signal where it is emitted; the queued call comes later, on this thread.
    QTRY_VERIFY_WITH_TIMEOUT(receivedOn.load() != nullptr, kAnswerWait);
    QCOMPARE(receivedOn.load(), QThread::currentThread());

    std::vector<KeltoLogic::VideoWallSingleWall_t> all;
    std::vector<std::int64_t> devices;
    m_wall->GetAllWalls(all, devices);
    QCOMPARE(devices, (std::vector<std::int64_t> { 77, m_matrix, m_nvd }));

    // The manager saves the library's copy into its files.
    m_manager->SaveWallFile();
    m_manager->SavePlanFile();
    KeltoLogic::sim::WaitDelivered();
    const QByteArray written = m_folder->readFile("VideoWall.xml");
    QVERIFY(written.contains("name=\"Old\""));
    QVERIFY(written.contains("name=\"Matrix wall\""));
    QVERIFY(written.contains(QByteArray::number(qint64(m_nvd))));
    QVERIFY(m_folder->readFile("VideoWallPlan.xml").contains("<VideoWallPlan>"));
}

void TestVideoWallManager::eventsAboutDevicesBecomeSignals()
{
    StartLibrary();
    m_manager->Init(m_wall, m_org);
    Settle();
    QSignalSpy walls(m_manager.get(), &VideoWallManager::SignalUpdateAllWall);
    QSignalSpy updated(m_manager.get(), &VideoWallManager::SignalDeviceUpdateFinished);
    QSignalSpy offline(m_manager.get(), &VideoWallManager::SignalDeviceOffline);
    QSignalSpy preview(m_manager.get(), &VideoWallManager::SignalPreviewDeviceOffline);
    QSignalSpy deleted(m_manager.get(), &VideoWallManager::SignalDeleteDevice);

    // A decoder updated reloads its walls; a camera is no decoder.
    KeltoLogic::sim::UpdateDecoder(m_matrix);
    KeltoLogic::sim::UpdateDecoder(5);
    QTRY_COMPARE_WITH_TIMEOUT(walls.count(), 1, kAnswerWait);
    QCOMPARE(Devices(updated), QList<qint64> { qint64(m_matrix) });
    QCOMPARE(Devices(walls), QList<qint64> { qint64(m_matrix) });

    KeltoLogic::sim::TakeDecoderOffline(m_nvd);
    QTRY_COMPARE_WITH_TIMEOUT(preview.count(), 1, kAnswerWait);
    QCOMPARE(Devices(offline), QList<qint64> { qint64(m_nvd) });
    QCOMPARE(preview.at(0).at(1).toBool(), false);
    // Off line: its walls no longer load.
    m_wall->LoadDeviceWalls(m_nvd);
    m_org->DeleteDevice(5);
    QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, kAnswerWait);
    QCOMPARE(deleted.at(0).at(0).toInt(), 0);
    QCOMPARE(deleted.at(0).at(1).value<qint64>(), qint64(5));
    QCOMPARE(walls.count(), 2); // the answer came, with result 1
}

void TestVideoWallManager::sceneAnswersRefillTheBindings()
{
    StartLibrary();
    m_manager->Init(m_wall, m_org);
    m_wall->OpenWindow(
        m_matrix, "1-1", {}, { VideoWallRect_t { 0, 0, 4096, 8192 }, VideoWallRect_t { 4096, 0, 8192, 8192 } });
    m_wall->SetWindowSource(m_matrix, "1-1", 1, Source("Door", 3));
    Settle();
    QSignalSpy scene(m_manager.get(), &VideoWallManager::SignalGetScene);
    m_wall->QueryScene(m_matrix, 1);
    QTRY_COMPARE_WITH_TIMEOUT(scene.count(), 1, kAnswerWait);
    QCOMPARE(scene.at(0).at(0).toInt(), 0);
    QCOMPARE(scene.at(0).at(1).value<qint64>(), qint64(m_matrix));
    QCOMPARE(scene.at(0).at(2).toInt(), 1);
    QCOMPARE(scene.at(0).at(3).value<std::vector<KeltoLogic::VideoWallScene_t>>().size(), 2u);
    QCOMPARE(m_manager->SceneWallId(), 1);
    std::vector<WallWindowBinding> bindings = m_manager->Bindings();
    QCOMPARE(bindings.size(), 2u);
    QCOMPARE(bindings[0].strScreenId, QString("1-1"));
    QCOMPARE(bindings[0].iDeviceId, m_matrix);
    QCOMPARE(QString::fromStdString(bindings[0].stuSource.strDevName), QString("Door"));
    QVERIFY(bindings[0].vecTourSources.empty());
    QVERIFY(!bindings[1].stuSource.bValid);

    // A failed scene keeps the bindings and still tells, with no screens.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_SCENE, { 1, 0, false });
    m_wall->QueryScene(m_matrix, 1);
    QTRY_COMPARE_WITH_TIMEOUT(scene.count(), 2, kAnswerWait);
    QCOMPARE(scene.at(1).at(0).toInt(), 1);
    QVERIFY(scene.at(1).at(3).value<std::vector<KeltoLogic::VideoWallScene_t>>().empty());
    QCOMPARE(m_manager->Bindings().size(), 2u);

    // Only the last scene's wall clears a device's bindings.
    m_manager->RemoveDeviceBindings(m_matrix, 2);
    QCOMPARE(m_manager->Bindings().size(), 2u);
    m_manager->RemoveDeviceBindings(m_nvd, 1);
    QCOMPARE(m_manager->Bindings().size(), 2u);
    m_manager->RemoveDeviceBindings(m_matrix, 1);
    QVERIFY(m_manager->Bindings().empty());
}

void TestVideoWallManager::windowAnswersUpdateTheirBinding()
{
    StartLibrary();
    m_manager->Init(m_wall, m_org);
    m_wall->OpenWindow(
        m_matrix, "1-1", {}, { VideoWallRect_t { 0, 0, 4096, 8192 }, VideoWallRect_t { 4096, 0, 8192, 8192 } });
    m_wall->QueryScene(m_matrix, 1);
    Settle();
    QSignalSpy mode(m_manager.get(), &VideoWallManager::SignalSetWindowWorkMode);
    QSignalSpy audio(m_manager.get(), &VideoWallManager::SignalEnableWindowAudioStatus);
    QSignalSpy screenAudio(m_manager.get(), &VideoWallManager::SignalUpdateWindowAudioStatus);
    QSignalSpy cycle(m_manager.get(), &VideoWallManager::SignalUpdateWindowCycleStatus);
    const QString screen = "1-1";

    m_wall->SetWindowPlayback(m_matrix, "1-1", 1, 2);
    m_wall->EnableWindowAudio(m_matrix, "1-1", 2, true);
    m_wall->SetWindowTourSources(m_matrix, "1-1", 2, { Source("A", 1), Source("B", 2) });
    m_wall->EnableWindowTour(m_matrix, "1-1", 2, true);
    m_wall->QueryWindowTourStatus(m_matrix, "1-1", 2);
    Settle();
    QTRY_COMPARE_WITH_TIMEOUT(cycle.count(), 1, kAnswerWait);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(3).toInt(), 1);
    QCOMPARE(m_manager->GetWorkMode(m_matrix, screen, 1), 2);
    QCOMPARE(audio.at(0).at(4).toBool(), true);
    QVERIFY(m_manager->GetAudioStatus(m_matrix, screen, 2));
    QVERIFY(!m_manager->GetAudioStatus(m_matrix, screen, 1));
    QVERIFY(m_manager->GetTourStatus(m_matrix, screen, 2));
    QCOMPARE(cycle.at(0).at(1).toString(), screen);
    QCOMPARE(cycle.at(0).at(2).toInt(), 2);

    // The decoder's audio flags of the screen, and its work mode asked (no signal).
    m_wall->SetWindowPlayback(m_matrix, "1-1", 1, 1);
    Settle();
    m_manager->SetWorkMode(m_matrix, screen, 1, 2);
    m_wall->QueryWindowWorkMode(m_matrix, "1-1", 1);
    m_wall->QueryScreenAudioStatus(m_matrix, "1-1");
    QTRY_COMPARE_WITH_TIMEOUT(screenAudio.count(), 1, kAnswerWait);
    QCOMPARE(m_manager->GetWorkMode(m_matrix, screen, 1), 1);
    QVERIFY(m_manager->GetAudioStatus(m_matrix, screen, 2));

    // Failures tell and change nothing: the answer's flag is the one asked for.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOW_AUDIO, { 1, 0, false });
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_WINDOW_PLAYBACK, { 1, 0, false });
    m_wall->EnableWindowAudio(m_matrix, "1-1", 1, true);
    m_wall->SetWindowPlayback(m_matrix, "1-1", 1, 2);
    QTRY_COMPARE_WITH_TIMEOUT(mode.count(), 3, kAnswerWait);
    QCOMPARE(audio.count(), 2);
    QCOMPARE(audio.at(1).at(0).toInt(), 1);
    QCOMPARE(audio.at(1).at(4).toBool(), true);
    QVERIFY(!m_manager->GetAudioStatus(m_matrix, screen, 1));
    QCOMPARE(m_manager->GetWorkMode(m_matrix, screen, 1), 1);
}

void TestVideoWallManager::bindingsKeepTheirRules()
{
    VideoWallManager manager;
    WallWindowBinding binding;
    binding.iDeviceId = kLargeIds;
    binding.strScreenId = "1-1";
    binding.iWindowId = 3;
    binding.stuSource = Source("Door", 3);
    manager.AddBinding(binding);
    binding.stuSource = Source("Other", 4);
    manager.AddBinding(binding); // the same window: kept as it was
    QCOMPARE(manager.Bindings().size(), 1u);
    binding.iDeviceId = 1; // the same numbers on another device
    manager.AddBinding(binding);
    QCOMPARE(manager.Bindings().size(), 2u);

    const QString screen = "1-1";
    // Without a binding: real time, no audio, no tour, and the outputs left as they were.
    QCOMPARE(manager.GetWorkMode(kLargeIds, screen, 9), 1);
    QVERIFY(!manager.GetAudioStatus(kLargeIds, screen, 9));
    QVERIFY(!manager.GetTourStatus(kLargeIds, "1-2", 3));
    std::vector<VideoWallSource_t> sources { Source("Kept", 1) };
    manager.GetTourSources(kLargeIds, screen, 9, sources);
    QCOMPARE(sources.size(), 1u);
    VideoWallSource_t source = Source("Kept", 1);
    manager.GetBoundSource(kLargeIds, screen, 9, source);
    QCOMPARE(QString::fromStdString(source.strDevName), QString("Kept"));

    // A bound source with its tour replaced; then a tour moving on keeps the list.
    manager.UpdateBoundSource(kLargeIds, screen, 3, Source("A", 1), true);
    manager.GetTourSources(kLargeIds, screen, 3, sources);
    QCOMPARE(sources.size(), 1u);
    manager.SetTourSources(kLargeIds, screen, 3, { Source("A", 1), Source("B", 2) });
    manager.UpdateBoundSource(kLargeIds, screen, 3, Source("B", 2), false);
    manager.GetTourSources(kLargeIds, screen, 3, sources);
    QCOMPARE(sources.size(), 2u);
    QCOMPARE(manager.Bindings().at(0).stuTourState.iShownIndex, 1);
    manager.GetBoundSource(kLargeIds, screen, 3, source);
    QCOMPARE(QString::fromStdString(source.strDevName), QString("B"));
    manager.UpdateBoundSource(kLargeIds, screen, 3, VideoWallSource_t(), true);
    manager.GetTourSources(kLargeIds, screen, 3, sources);
    QVERIFY(sources.empty());
    manager.SetTourSources(kLargeIds, screen, 3, { Source("A", 1) });
    manager.ClearTourSources(kLargeIds, screen, 3);
    manager.GetTourSources(kLargeIds, screen, 3, sources);
    QVERIFY(sources.empty());

    manager.RemoveBinding(kLargeIds, screen, 3);
    QCOMPARE(manager.Bindings().size(), 1u);
    QCOMPARE(manager.Bindings().at(0).iDeviceId, std::int64_t(1));
    // Answers whose payload cannot be read change nothing.
    KeltoLogic::LogicMessage broken;
    broken.code = KeltoLogic::LOGIC_CODE_SCENE;
    broken.payload = { 1, 2, 3 };
    QSignalSpy scene(&manager, &VideoWallManager::SignalGetScene);
    manager.ResponseEvent(broken);
    broken.code = KeltoLogic::LOGIC_CODE_DEVICE_DATA;
    manager.NotifyEvent(broken);
    QCOMPARE(manager.Bindings().size(), 1u);
    QCOMPARE(scene.count(), 1);
}

// Setting an empty tour list: on decoders of kinds 7 and 9 the window's bound source stays its
// only tour source when valid; elsewhere the list is empty. The lock is taken again inside.
void TestVideoWallManager::anEmptyTourListKeepsTheBoundSourceOnDecodersOfKinds7And9()
{
    StartLibrary();
    m_manager->Init(m_wall, m_org);
    struct Case
    {
        const char *name;
        std::int64_t device;
        bool valid;
        int expected;
    };
    const Case cases[] = {
        { "NVD, bound", m_nvd, true, 1 },
        { "NVD, nothing bound", m_nvd, false, 0 },
        { "big screen, bound", m_big, true, 1 },
        { "matrix, bound", m_matrix, true, 0 },
    };
    for (const Case &c : cases) {
        WallWindowBinding binding;
        binding.iDeviceId = c.device;
        binding.strScreenId = c.name;
        binding.iWindowId = 1;
        if (c.valid)
            binding.stuSource = Source("Door", 3);
        m_manager->AddBinding(binding);
        m_manager->SetTourSources(c.device, c.name, 1, { Source("A", 1), Source("B", 2) });
        m_manager->SetTourSources(c.device, c.name, 1, {});
        std::vector<VideoWallSource_t> sources;
        m_manager->GetTourSources(c.device, c.name, 1, sources);
        QVERIFY2(int(sources.size()) == c.expected, c.name);
        if (c.expected)
            QCOMPARE(QString::fromStdString(sources[0].strDevName), QString("Door"));
    }
}

QTEST_MAIN(TestVideoWallManager)
#include "test_video_wall_manager.moc"
