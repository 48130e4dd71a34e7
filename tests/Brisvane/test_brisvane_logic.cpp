// The logic library behind the real main window, on a program folder with a device map and an
// organisation file: the map reaches the library before it starts, the organisation loads, and a
// decoder added through the window's organisation module comes online as the map describes it.

#include "BrisvaneTestAccess.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"

#include "KeltoLogic/Sim.h"
#include "vbl/CallJournal.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using A = BrisvaneTestAccess;

namespace {

// Searches the whole message record of the simulated library, so it answers whether such a message
// has come at all since the record began, not whether it is the newest. The default id -2 matches
// messages of any id, while -1, which AddedId gives when it finds nothing, is compared as an
// ordinary id.
bool Sent(int code, int result, std::int64_t id = -2)
{
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
        if (message.moduleId == 1 && message.code == code && message.result == result && (id == -2 || message.id == id))
            return true;
    }
    return false;
}

// Gives the id of the first insertion message and -1 until one has come, so a test can poll for a
// value above 0. It fits one added device per run.
std::int64_t AddedId()
{
    for (const KeltoLogic::sim::SentMessage &message : KeltoLogic::sim::SentMessages()) {
        if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_INSERTED)
            return message.id;
    }
    return -1;
}

} // namespace

// Both tests share the window started in initTestCase. The second adds to the organisation whose
// loading the first one waits for, so their order matters.
class TestBrisvaneLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theMapReachesTheLibraryBeforeItStartsAndTheOrganisationLoads();
    void anAddedDecoderComesOnline();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneLogic::initTestCase()
{
    KeltoLogic::sim::Reset();
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Devices.json", R"({"devices":[
        {"deviceId":"SER-NVD","address":"127.0.0.11","port":37777,"user":"admin","password":"nvd-pw",
         "decoder":{"kind":7,"model":"ND-4104","outputs":["HDMI 1","HDMI 2"],"answerDelayMs":20}}]})");
    m_folder->writeFile("Organization/Organization.xml", R"(<Organization>
        <Group id="1" name="Demo Retail"/><Group id="2" parent="1" name="Harbour Street"/>
        <Device id="5" group="2" name="Door camera" address="127.0.0.14" port="37777" type="1"/>
        </Organization>)");
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    // The settings name the same map path that the first test expects, character for character, as
    // the argument of SetDeviceMap.
    pagewindow::WriteSettings(*m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelLogicTest");
    // Cleared right before the window starts, so the journal read by the first test begins with
    // the window's own calls.
    vbl::sim::ClearJournal();
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneLogic::cleanupTestCase()
{
    m_window.reset();
    // No event loop runs any more at this point, so objects handed to deleteLater are deleted by
    // hand here, before the library is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeltoLogic::sim::Reset();
}

void TestBrisvaneLogic::theMapReachesTheLibraryBeforeItStartsAndTheOrganisationLoads()
{
    const std::string map = m_folder->filePath("Devices.json").toStdString();
    const std::vector<std::string> calls = vbl::sim::JournalTexts("KeltoLogic::KeltoLogic::");
    const auto setMap = std::find(calls.begin(), calls.end(), "KeltoLogic::KeltoLogic::SetDeviceMap(\"" + map + "\")");
    const auto init = std::find_if(calls.begin(), calls.end(),
        [](const std::string &call) { return call.rfind("KeltoLogic::KeltoLogic::Init(", 0) == 0; });
    QVERIFY(setMap != calls.end());
    QVERIFY(init != calls.end());
    // Compares positions in one vector. The two checks above are needed first: with Init absent,
    // its iterator would be the end and this comparison would pass.
    QVERIFY(setMap < init);

    QTRY_VERIFY_WITH_TIMEOUT(Sent(KeltoLogic::LOGIC_CODE_RELOAD, 0), 10000);
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    QVERIFY(organization);
    KeltoLogic::GroupInfo_t group;
    QCOMPARE(organization->GetGroup(1, group), 0);
    QCOMPARE(QString::fromStdString(group.strName), QString("Demo Retail"));
    // Group 2 names group 1 as its parent in the file, which is what makes it the single child
    // here.
    QCOMPARE(group.setChildGroupIds, (std::set<std::int64_t> { 2 }));
    QCOMPARE(organization->GetDeviceType(5), 1);
    std::vector<std::int64_t> decoders;
    organization->GetDecoderIds(decoders);
    QVERIFY(decoders.empty()); // a camera is no decoder
}

void TestBrisvaneLogic::anAddedDecoderComesOnline()
{
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    // The call mentions neither type 7 nor the model ND-4104. Both values checked below come from
    // the decoder entry of the map.
    QCOMPARE(organization->AddDevice(1, 0, "Front NVD", "127.0.0.11", 37777, "admin", "nvd-pw", 1, 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(AddedId() > 0, 10000);
    const std::int64_t id = AddedId();
    QTRY_VERIFY_WITH_TIMEOUT(Sent(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, id), 10000);
    // Checked without a wait, so the online message has to be there by the time the device data
    // has come.
    QVERIFY(Sent(KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE, 0, id));
    QVERIFY(organization->IsDeviceOnline(id));
    QCOMPARE(organization->GetDeviceType(id), 7);
    QCOMPARE(QString::fromStdString(organization->GetDeviceModel(id)), QString("ND-4104"));
    // The map entry lists two outputs, HDMI 1 and HDMI 2, hence 2 channels.
    QCOMPARE(organization->GetChannelCount(id, KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT), 2);
    // The organisation file beside the program holds it, without its account.
    const QByteArray file = m_folder->readFile("Organization/Organization.xml");
    QVERIFY(file.contains("name=\"Front NVD\" address=\"127.0.0.11\" port=\"37777\" type=\"7\""));
    QVERIFY(!file.contains("nvd-pw"));
}

QTEST_MAIN(TestBrisvaneLogic)
#include "test_brisvane_logic.moc"
