// The access-control extension of the trees over the logic library's organisation and
// access-control modules (Sim.h): the expander's claims, cache and ticks, its offline-log sync
// with stops from another thread, the outside input it skips, and the two access-control tree
// models built from its cache.

#include "TreeOrganization.h"

#include "UICommonModule/TreeView/ACSGroupTreeModel.h"
#include "UICommonModule/TreeView/ACSRegionTreeModel.h"
#include "UICommonModule/TreeView/ACSTreeModelExpand.h"
#include "UICommonModule/TreeView/GroupTreeProxyModel.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IAccessControlLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "vbl/CallJournal.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardItem>
#include <QtTest>

#include <memory>
#include <set>
#include <thread>

using namespace KeltoModel;
using treetest::Dump;
using treetest::TreeOrganization;

namespace {

constexpr int kNoTimer = 3600 * 1000; // the tests run the ticks and passes themselves
constexpr int kAccessModule = KeltoLogic::LOGIC_MODULE_ACCESS_CONTROL;

// Three access controllers (ids 12 and 112 for the cache's prefixes, 13 without doors) and a
// camera. Device 12's doors: 0 and 1 listed by its sub-controllers, door 0 by both, door 2 by
// none; its alarm input is no door.
constexpr const char *kOrganization = R"xml(<Organization>
  <Group id="1" parent="-1" name="Chain"/>
  <Group id="2" parent="1" name="Shop"/>
  <Region id="1" parent="-1" name="Chain"/>
  <Region id="3" parent="1" name="Shop floor"/>
  <Region id="4" parent="1" name="Stock room"/>
  <Device id="12" group="2" name="Front controller" address="127.0.1.12" port="37777" type="12"/>
  <Device id="112" group="2" name="Back controller" address="127.0.1.112" port="37777" type="12"/>
  <Device id="13" group="2" name="Bare controller" address="127.0.1.13" port="37777" type="12"/>
  <Device id="14" group="2" name="Camera" address="127.0.1.14" port="37777" type="1"/>
  <Channel id="40" device="12" region="3" name="Door A" number="0" kind="6"/>
  <Channel id="41" device="12" region="3" name="Door B" number="1" kind="6"/>
  <Channel id="42" device="12" region="4" name="Door C" number="2" kind="6"/>
  <Channel id="43" device="12" region="3" name="Alarm" number="0" kind="3"/>
  <Channel id="50" device="112" region="4" name="Back door" number="0" kind="6"/>
  <Channel id="60" device="14" region="3" name="Camera" number="0" kind="1"/>
</Organization>)xml";

// Sub-controller 1 of device 12 lists door 0 again and a door 5 the device has no channel for.
constexpr const char *kDevices = R"({"devices":[
  {"deviceId":"ACU-12","address":"127.0.1.12","port":37777,"user":"","password":"",
   "accessControl":{"model":"X ACU-MASTER-4","answerDelayMs":1,"subControllers":[
     {"index":0,"name":"Main","online":true,"doors":[{"door":0,"readers":["7","8"]}]},
     {"index":1,"name":"Wing","online":false,"flag":1,"doors":[{"door":1,"readers":["","9"]},{"door":0},{"door":5}]}]}},
  {"deviceId":"ACU-112","address":"127.0.1.112","port":37777,"user":"","password":"",
   "accessControl":{"model":"ACU-MASTER-4 ACG2B AC6-11","answerDelayMs":1,"subControllers":[
     {"index":0,"name":"Back","online":true,"doors":[{"door":0}]}]}},
  {"deviceId":"ACU-13","address":"127.0.1.13","port":37777,"user":"","password":"",
   "accessControl":{"model":"ACU-MASTER-4","answerDelayMs":1}}]})";

KeltoLogic::LogicMessage Message(int code, int result, std::int64_t id)
{
    KeltoLogic::LogicMessage message;
    message.code = code;
    message.result = result;
    message.id = id;
    return message;
}

// Answers, then the requests their slots made, then those answers: everything settles.
void Pump()
{
    for (int round = 0; round < 4; ++round)
        TreeOrganization::Deliver();
}

std::size_t Calls(const std::string &name) { return vbl::sim::JournalTexts("KeltoLogic::" + name).size(); }

// The organisation and access-control modules with an expander over them that ticks only when
// told.
class AccessFixture
{
public:
    AccessFixture()
        : organization(kOrganization, kDevices)
    {
        access = static_cast<KeltoLogic::IAccessControlLogic *>(
            KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(kAccessModule));
    }

    std::unique_ptr<ACSTreeModelExpand> MakeExpander()
    {
        return std::make_unique<ACSTreeModelExpand>(organization.Module(), access, nullptr, nullptr, kNoTimer);
    }

    // Logged in, claimed and asked: the records and states are in the cache.
    void Bring(ACSTreeModelExpand &expander, std::int64_t device)
    {
        QVERIFY(organization.Login(device));
        Pump();
        expander.OnRefreshTimeout();
        Pump();
    }

    TreeOrganization organization;
    KeltoLogic::IAccessControlLogic *access = nullptr;
};

} // namespace

class TestAccessTree : public QObject
{
    Q_OBJECT

private slots:
    void modelGroupsGoByTypeAndModelText();
    void theCacheServesEachDeviceByItsOwnPrefix();
    void aControllerWithoutDoorsIsLoggedInAgainAtTheSixthTick();
    void anEmptyAnswerIsAskedAgainAtTheNextTickNotAtOnce();
    void statesAnswerOnlyForKnownIndexesAndOnlineDevices();
    void theOfflineLogSyncKeepsItsBooks();
    void stopsFromAnotherThreadEndEachSyncOnce();
    void outsideInputIsSkipped_data();
    void outsideInputIsSkipped();
    void theGroupTreeShowsSubControllersWithTheirDoors();
    void theRegionTreeShowsListedDoorsOnce();
};

void TestAccessTree::modelGroupsGoByTypeAndModelText()
{
    AccessFixture fixture;
    auto expander = fixture.MakeExpander();
    QVERIFY(fixture.organization.Login(12));
    QVERIFY(fixture.organization.Login(112));
    // Device 112's model holds a group-2 prefix and a group-6 name; device 12's none; an unknown
    // device counts for group 1 only.
    const auto groups = [&](std::int64_t id) {
        return QVector<bool> { expander->MatchesModelGroup1(id), expander->MatchesModelGroup2(id),
            expander->MatchesModelGroup3(id), expander->MatchesModelGroup4(id), expander->MatchesModelGroup5(id),
            expander->MatchesModelGroup6(id) };
    };
    QCOMPARE(groups(112), (QVector<bool> { false, true, false, false, false, true }));
    QCOMPARE(groups(12), (QVector<bool> { false, false, false, false, false, false }));
    QCOMPARE(groups(4242), (QVector<bool> { true, false, false, false, false, false }));
    QVERIFY(expander->IsACSModel(12) && expander->IsACSModel(112) && !expander->IsACSModel(14));
}

void TestAccessTree::theCacheServesEachDeviceByItsOwnPrefix()
{
    AccessFixture fixture;
    auto expander = fixture.MakeExpander();
    // Access controllers are no decoders: none is claimed at the start.
    QVERIFY(expander->GetACSDeviceIds().isEmpty());
    QVERIFY(!expander->IsExpandDevice(12)); // its model is known once it logged in
    fixture.Bring(*expander, 12);
    fixture.Bring(*expander, 112);
    QCOMPARE(expander->GetACSDeviceIds(), (QList<int64_t> { 12, 112 }));
    QVERIFY(!expander->IsExpandDevice(14));

    QList<ACSTreeModelExpand::SubControlInfo> entries;
    expander->GetSubControlInfoList(12, entries);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].name, QString("Wing"));
    QCOMPARE(entries[1].doorCount, 3);
    QVERIFY(entries[1].secondFlag);
    expander->GetSubControlInfoList(112, entries);
    QCOMPARE(entries.size(), 1);
    QVERIFY(expander->IsSubControlOnline(12, 0));
    QVERIFY(!expander->IsSubControlOnline(12, 1));
    QVERIFY(!expander->IsSubControlOnline(12, 7));
    QList<int> online { 99 };
    expander->GetOnlineSubControls(12, online, true);
    QCOMPARE(online, QList<int> { 0 });
    expander->GetOnlineSubControls(12, online, false);
    QVERIFY(online.isEmpty());

    // Doors and readers, first entry first.
    QCOMPARE(expander->GetSubControlOfDoor(12, 0), 0);
    QCOMPARE(expander->GetSubControlOfDoor(12, 5), 1);
    QCOMPARE(expander->GetSubControlOfDoor(12, 2), -1);
    QVERIFY(expander->HasDoor(12, 1) && !expander->HasDoor(12, 2));
    bool first = true;
    QCOMPARE(expander->GetSubControlOfReader(12, 9, first), 1);
    QVERIFY(!first);
    QCOMPARE(expander->GetSubControlOfReader(12, 7, first), 0);
    QVERIFY(first);
    QCOMPARE(expander->GetSubControlOfReader(12, 3, first), -1);
    QVERIFY(!first);
    QVERIFY(!expander->GetDoorSubControlFlag(12, 0));
    QVERIFY(expander->GetDoorSubControlFlag(12, 1));
    QVERIFY(expander->GetDoorSubControlFlag(12, 77));
    QList<int> numbers;
    QVERIFY(expander->GetDoorNumbers(12, 1, numbers));
    QCOMPARE(numbers, QList<int> { 9 });
    QVERIFY(!expander->GetDoorNumbers(12, 77, numbers));

    // Device 12 removed: device 112's entries stay.
    fixture.organization.Module()->DeleteDevice(12);
    Pump();
    expander->GetSubControlInfoList(12, entries);
    QVERIFY(entries.isEmpty());
    ACSTreeModelExpand::SubControlInfo kept;
    QVERIFY(expander->GetSubControlInfo(112, 0, kept));
    QCOMPARE(kept.name, QString("Back"));
}

void TestAccessTree::aControllerWithoutDoorsIsLoggedInAgainAtTheSixthTick()
{
    AccessFixture fixture;
    auto expander = fixture.MakeExpander();
    // Logged out as soon as it is on line (its online state and its device data both tell so):
    // it has no doors to show yet.
    fixture.organization.Module()->LoginDevice(13);
    QTRY_COMPARE(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::LogoutDevice"),
        std::vector<std::string> { "KeltoLogic::IOrganizationLogic::LogoutDevice(13)" });
    Pump();
    vbl::sim::ClearJournal();
    for (int tick = 1; tick <= 5; ++tick) {
        expander->OnRefreshTimeout();
        QCOMPARE(Calls("IOrganizationLogic::LoginDevice"), std::size_t(0));
    }
    expander->OnRefreshTimeout();
    QCOMPARE(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::LoginDevice"),
        std::vector<std::string> { "KeltoLogic::IOrganizationLogic::LoginDevice(13)" });
    expander->OnRefreshTimeout();
    QCOMPARE(Calls("IOrganizationLogic::LoginDevice"), std::size_t(1));
    // Not asked for records while it waits: it has no doors to show.
    QCOMPARE(Calls("IAccessControlLogic::QuerySubControllerInfo"), std::size_t(0));
}

void TestAccessTree::anEmptyAnswerIsAskedAgainAtTheNextTickNotAtOnce()
{
    AccessFixture fixture;
    KeltoLogic::sim::SetSubControllers(12, {});
    auto expander = fixture.MakeExpander();
    QSignalSpy rebuilt(expander.get(), &ACSTreeModelExpand::SignalRefreshDeviceItem);
    vbl::sim::ClearJournal();
    fixture.Bring(*expander, 12);
    QCOMPARE(Calls("IAccessControlLogic::QuerySubControllerInfo"), std::size_t(1));
    QCOMPARE(Calls("IAccessControlLogic::QuerySubControllerStates"), std::size_t(0));
    QCOMPARE(rebuilt.count(), 0);
    expander->OnRefreshTimeout();
    Pump();
    QCOMPARE(Calls("IAccessControlLogic::QuerySubControllerInfo"), std::size_t(2));
    // Records at last: asked no more once they came.
    KeltoLogic::SubControllerInfo_t record;
    record.iIndex = 0;
    record.strName = "Late";
    KeltoLogic::sim::SetSubControllers(12, { record });
    expander->OnRefreshTimeout();
    Pump();
    QCOMPARE(rebuilt.count(), 1);
    expander->OnRefreshTimeout();
    Pump();
    QCOMPARE(Calls("IAccessControlLogic::QuerySubControllerInfo"), std::size_t(3));
    QCOMPARE(vbl::sim::JournalTexts("KeltoLogic::IAccessControlLogic::QuerySubControllerStates"),
        std::vector<std::string> { "KeltoLogic::IAccessControlLogic::QuerySubControllerStates(12, {-1})" });
}

void TestAccessTree::statesAnswerOnlyForKnownIndexesAndOnlineDevices()
{
    AccessFixture fixture;
    auto expander = fixture.MakeExpander();
    fixture.Bring(*expander, 12);
    QSignalSpy repaint(expander.get(), &ACSTreeModelExpand::SignalRefreshDeviceStatusItem);
    expander->OnGetSubControlStatusInfo(12, { { 7, 1 }, { 1, 1 } });
    QCOMPARE(repaint.count(), 1);
    QVERIFY(expander->IsSubControlOnline(12, 1));
    ACSTreeModelExpand::SubControlInfo info;
    QVERIFY(!expander->GetSubControlInfo(12, 7, info));

    // The device dropped: the module's word counts before the cache hears of it.
    KeltoLogic::sim::TakeDecoderOffline(12);
    KeltoLogic::sim::WaitDelivered();
    QVERIFY(!expander->IsSubControlOnline(12, 0));
    QVERIFY(expander->GetSubControlInfo(12, 0, info) && info.online);
    Pump();
    QVERIFY(expander->GetSubControlInfo(12, 0, info) && !info.online);
}

void TestAccessTree::theOfflineLogSyncKeepsItsBooks()
{
    AccessFixture fixture;
    // Sub-controller 1 on line: the sync takes every on-line one but the first.
    KeltoLogic::sim::SetSubControllerStates(12, { { 1, 1 } });
    auto expander = fixture.MakeExpander();
    QSignalSpy finished(expander.get(), &ACSTreeModelExpand::SignalSyncSubOfflineLogFinshed);
    QVERIFY(!expander->StartSyncOfflineLog(12)); // not claimed yet
    fixture.Bring(*expander, 12);
    QVERIFY(!expander->StartSyncOfflineLog(14));
    vbl::sim::ClearJournal();
    QVERIFY(expander->StartSyncOfflineLog(12));
    QVERIFY(!expander->StartSyncOfflineLog(12));
    QCOMPARE(vbl::sim::JournalTexts("KeltoLogic::IAccessControlLogic::Sync"),
        std::vector<std::string> { "KeltoLogic::IAccessControlLogic::SyncSubControllerOfflineLog(12, 1)" });
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).value<int64_t>(), int64_t(12));

    // Refused at once: the failure answer ends it as well.
    KeltoLogic::sim::SetLogSyncOutcome(12, 1, KeltoLogic::sim::LOG_SYNC_REFUSED);
    QVERIFY(expander->StartSyncOfflineLog(12));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 2);

    // A stop for a device without a sync ends at once; a stop signal is handled queued.
    expander->OnStopStopSyncSubOfflineLog(99, 1, true);
    QCOMPARE(finished.count(), 3);
    emit expander->SignalStopSyncSubOfflineLog(98, 1, true);
    QCOMPARE(finished.count(), 3);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 4);

    // With no sub-controller but the first on line there is nothing to sync.
    expander->OnGetSubControlStatusInfo(12, { { 1, 0 } });
    QVERIFY(!expander->StartSyncOfflineLog(12));
}

void TestAccessTree::stopsFromAnotherThreadEndEachSyncOnce()
{
    AccessFixture fixture;
    KeltoLogic::sim::SetSubControllerStates(12, { { 1, 1 } });
    KeltoLogic::sim::SetLogSyncOutcome(12, 1, KeltoLogic::sim::LOG_SYNC_HANGS);
    auto expander = fixture.MakeExpander();
    fixture.Bring(*expander, 12);
    QSignalSpy finished(expander.get(), &ACSTreeModelExpand::SignalSyncSubOfflineLogFinshed);
    ACSTreeModelExpand *shared = expander.get();
    for (int round = 1; round <= 20; ++round) {
        QVERIFY(expander->StartSyncOfflineLog(12));
        // The stop comes from another thread while this one keeps trying to start again.
        std::thread stopper([shared] { emit shared->SignalStopSyncSubOfflineLog(12, 1, true); });
        while (finished.count() < round) {
            QVERIFY(!expander->StartSyncOfflineLog(12));
            QCoreApplication::processEvents();
        }
        stopper.join();
        QCOMPARE(finished.count(), round);
    }
}

void TestAccessTree::outsideInputIsSkipped_data()
{
    QTest::addColumn<bool>("response");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("signal"); // empty: none
    const auto bytes = [](const KeltoLogic::LogicMessage &message) {
        return QByteArray(message.payload.data(), int(message.payload.size()));
    };
    KeltoLogic::LogicMessage infos;
    KeltoLogic::SubControllerInfo_t record;
    record.vecDoors.resize(2);
    KeltoLogic::Payload::WriteSubControllerInfos(infos, { record, record });
    QTest::newRow("records with a duplicate index")
        << true << 1181 << 0 << bytes(infos)
        << "SignalGetSubControlInfo(int64_t,std::vector<KeltoLogic::SubControllerInfo_t>)";
    QTest::newRow("records cut short") << true << 1181 << 0 << bytes(infos).left(30) << "";
    QTest::newRow("records refused") << true << 1181 << 1 << bytes(infos) << "";
    QTest::newRow("a count beyond the payload") << true << 1181 << 0 << QByteArray("\xff\xff\xff\x7f", 4) << "";
    KeltoLogic::LogicMessage states;
    KeltoLogic::Payload::WriteSubControllerStates(states, { { 42, 1 } });
    QTest::newRow("a state for an unknown index")
        << true << 1182 << 0 << bytes(states)
        << "SignalGetSubControlStatusInfo(int64_t,std::vector<KeltoLogic::SubControllerState_t>)";
    KeltoLogic::LogicMessage name;
    KeltoLogic::Payload::WriteSubControllerName(name, { 0, std::string("\xff\xfe\x80 Hall", 8) });
    QTest::newRow("a name the code page cannot hold")
        << true << 1180 << 0 << bytes(name) << "SignalChangeSubControlName(int64_t,int,QString)";
    QTest::newRow("a name cut short") << true << 1180 << 0 << bytes(name).left(6) << "";
    KeltoLogic::LogicMessage index;
    KeltoLogic::Payload::WriteSubControllerIndex(index, 1);
    QTest::newRow("a sync that went well answers nothing") << true << 1188 << 0 << bytes(index) << "";
    QTest::newRow("a failed sync stops") << true << 1188 << 1 << bytes(index)
                                         << "SignalStopSyncSubOfflineLog(int64_t,int,bool)";
    QTest::newRow("a failed sync without its index") << true << 1188 << 1 << QByteArray() << "";
    KeltoLogic::LogicMessage event;
    KeltoLogic::Payload::WriteAccessControlEvent(event, { 9, {}, false, 0, 0 });
    QTest::newRow("an event of an unknown kind") << false << 1054 << 0 << bytes(event) << "";
    KeltoLogic::Payload::WriteAccessControlEvent(event, { 5, { 0, 1 }, true, 0, 0 });
    QTest::newRow("sub-controller states")
        << false << 1054 << 0 << bytes(event) << "SignalSubControlStatusChanged(int64_t,int,QVector<int>,bool)";
    QTest::newRow("sub-controller states cut short") << false << 1054 << 0 << bytes(event).left(9) << "";
    QTest::newRow("an empty event") << false << 1054 << 0 << QByteArray() << "";
    QTest::newRow("an unknown answer") << true << 1183 << 0 << QByteArray() << "";
}

void TestAccessTree::outsideInputIsSkipped()
{
    QFETCH(bool, response);
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(QByteArray, payload);
    QFETCH(QString, signal);
    AccessFixture fixture;
    auto expander = fixture.MakeExpander();
    fixture.Bring(*expander, 12);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = expander->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal) {
            spies.emplace_back(new QSignalSpy(expander.get(), method));
            names << QString::fromLatin1(method.methodSignature());
        }
    }
    KeltoLogic::LogicMessage message = Message(code, result, 12);
    message.payload.assign(payload.begin(), payload.end());
    if (response)
        KeltoLogic::sim::PostResponse(kAccessModule, message);
    else
        KeltoLogic::sim::PostNotify(kAccessModule, message);
    Pump();
    // What the slot does after its signal may emit one further signal; none comes for skipped input.
    QCOMPARE(spies[std::size_t(names.indexOf(signal.isEmpty() ? names.first() : signal))]->count(),
        signal.isEmpty() ? 0 : 1);
    if (signal.isEmpty()) {
        for (int i = 0; i < names.size(); ++i) {
            if (!names[i].startsWith("SignalRefresh"))
                QVERIFY2(spies[std::size_t(i)]->isEmpty(), qPrintable(names[i]));
        }
    }
    QList<ACSTreeModelExpand::SubControlInfo> entries;
    expander->GetSubControlInfoList(12, entries);
    QVERIFY(entries.size() == 2 || (code == 1181 && signal.size() && entries.size() == 1));
    // A device never claimed is expanded by nobody.
    QSignalSpy rebuilt(expander.get(), &ACSTreeModelExpand::SignalRefreshDeviceItem);
    expander->ExpandDevice(4242);
    QCOMPARE(rebuilt.count(), 0);
}

void TestAccessTree::theGroupTreeShowsSubControllersWithTheirDoors()
{
    AccessFixture fixture;
    ACSGroupTreeModel model(fixture.organization.Module(), 1, nullptr, kNoTimer);
    auto expander = fixture.MakeExpander();
    model.SetDeviceExpander(expander.get());
    QStandardItem *device = model.GetItem(TREE_NODE_DEVICE, 12);
    // Before its records the access controller shows its channels as any device.
    QCOMPARE(Dump(device), QString("Front controller[Door A,Door B,Door C,Alarm]"));
    fixture.Bring(*expander, 12);
    fixture.Bring(*expander, 112);
    QCOMPARE(Dump(device), QString("Front controller[Main[Door A],Wing[Door B]]"));

    QStandardItem *main = model.GetSubControlItem(12, 0);
    QStandardItem *wing = model.GetSubControlItem(12, 1);
    QCOMPARE(main->data(TREE_ROLE_ID).toLongLong(), qint64(12));
    QCOMPARE(main->data(TREE_ROLE_KIND).toInt(), int(TREE_NODE_SUB_CONTROLLER));
    QCOMPARE(main->data(TREE_ROLE_DEVICE_TYPE).toInt(), 12);
    QCOMPARE(wing->data(TREE_ROLE_SUB_INDEX).toInt(), 1);
    QVERIFY(!main->icon().isNull());
    QVERIFY(main->icon().cacheKey() != wing->icon().cacheKey());
    QCOMPARE(main->child(0)->icon().cacheKey() == wing->child(0)->icon().cacheKey(), false);
    QVERIFY(model.IsSubControlOnline(12, 0) && !model.IsSubControlOnline(12, 1));

    // The proxy puts the first sub-controller first.
    GroupTreeProxyModel proxy;
    proxy.SetTreeModel(&model);
    wing->setText("Annex");
    proxy.OnSort();
    const QModelIndex shown = proxy.mapFromSource(device->index());
    QCOMPARE(proxy.index(0, 0, shown).data().toString(), QString("Main"));

    // A disabled item refuses a check change; an enabled one takes it.
    wing->setEnabled(false);
    QVERIFY(!model.setData(wing->index(), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(wing->checkState(), Qt::Unchecked);
    QVERIFY(model.setData(main->index(), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));

    // A rename and a state event reach the items.
    KeltoLogic::sim::RenameSubController(12, 1, "Wing B");
    KeltoLogic::sim::ReportSubControllerStates(12, { 1 }, true);
    Pump();
    QCOMPARE(model.GetSubControlItem(12, 1)->text(), QString("Wing B"));
    QCOMPARE(wing->icon().cacheKey(), main->icon().cacheKey());

    // The display flag rebuilds only when it changes.
    model.SetSubControlDisplay(1, false);
    QCOMPARE(model.GetSubControlItem(12, 0), main);
    model.SetSubControlDisplay(1, true);
    QVERIFY(model.GetSubControlItem(12, 0) != main);
    QStandardItem *rebuilt = model.GetSubControlItem(12, 0);
    model.SetSubControlDisplay(2, true);
    QCOMPARE(model.GetSubControlItem(12, 0), rebuilt);

    // Device 12 removed: device 112's sub-controller stays reachable.
    fixture.organization.Module()->DeleteDevice(12);
    Pump();
    QVERIFY(!model.GetSubControlItem(12, 0));
    QCOMPARE(model.GetSubControlItem(112, 0)->text(), QString("Back"));

    // An empty cache leaves the controller without children, and says so in the log.
    KeltoLogic::sim::SetSubControllers(112, {});
    KeltoLogic::sim::UpdateDecoder(112);
    Pump();
    expander->OnRefreshTimeout();
    Pump();
    QLoggingCategory::setFilterRules(QStringLiteral("nimbrel.tree.access.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "GetSubControlInfo 0 112");
    model.OnRefreshCreateDeviceItem(112);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(model.GetItem(TREE_NODE_DEVICE, 112)->rowCount(), 0);
    QVERIFY(!model.GetSubControlItem(112, 0));
}

void TestAccessTree::theRegionTreeShowsListedDoorsOnce()
{
    AccessFixture fixture;
    ACSRegionTreeModel model(fixture.organization.Module(), 1, nullptr, kNoTimer);
    auto first = fixture.MakeExpander();
    auto second = fixture.MakeExpander();
    QCOMPARE(Dump(model.FindItem(1, 3)), QString("Shop floor[Door A,Door B,Alarm,Camera]"));
    model.SetDeviceExpander(first.get());
    model.SetDeviceExpander(second.get());
    fixture.Bring(*second, 12);
    // Door C, which no sub-controller lists, is gone; door 0, listed twice, shows once; the
    // region keeps its other channels.
    QCOMPARE(Dump(model.FindItem(1, 3)), QString("Shop floor[Alarm,Camera,Door A,Door B]"));
    QCOMPARE(Dump(model.FindItem(1, 4)), QString("Stock room[Back door]"));
    QVERIFY(!model.FindItem(2, 42));
    const auto door = [&](std::int64_t id, int state) {
        return model.FindItem(2, id)->icon().cacheKey() == GetTreeIcon(TREE_ICON_CHANNEL, 7, state).cacheKey();
    };
    QVERIFY(door(41, TREE_ICON_OFFLINE));

    // Only the second expander is connected.
    model.OnRemoveChannel(40);
    emit first->SignalRefreshDeviceItem(12);
    QVERIFY(!model.FindItem(2, 40));
    emit second->SignalRefreshDeviceItem(12);
    QVERIFY(model.FindItem(2, 40));

    KeltoLogic::sim::ReportSubControllerStates(12, { 1 }, true);
    Pump();
    QVERIFY(door(41, TREE_ICON_ONLINE));
    // The states answered again repaint from the cache.
    second->OnGetSubControlStatusInfo(12, { { 1, 0 } });
    QVERIFY(door(41, TREE_ICON_OFFLINE));
}

QTEST_MAIN(TestAccessTree)
#include "test_access_tree.moc"
