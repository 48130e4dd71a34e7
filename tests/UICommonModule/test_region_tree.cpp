// The region tree over the logic library's organisation module (Sim.h), where it differs from the
// organisation tree: the model's build without a device level and its answers, the proxy's
// default order and its search through hidden rows, and the control's own sort modes, check
// propagation, renames and drops.

#include "TreeOrganization.h"

#include "UICommonModule/TreeView/RegionTreeCtrl.h"
#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeProxyModel.h"
#include "UICommonModule/TreeView/RegionTreeView.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/LogicPayload.h"
#include "vbl/CallJournal.h"

#include <QSignalSpy>
#include <QStandardItem>
#include <QtTest>

#include <memory>

using namespace KeltoModel;
using treetest::Dump;
using treetest::TreeOrganization;

namespace {

constexpr int kNoRefresh = 3600 * 1000;
constexpr int kRegion = 1;
constexpr int kChannel = 2;
constexpr int kEmap = 3;

// Regions three levels deep and a second top region; a recorder with two video channels and an
// alarm input, a one-channel camera, a two-channel camera whose channels lie in two regions, a door
// station of the hidden category, maps one inside the other, and a region whose id is also a
// channel's (the file may give the same id to nodes of two kinds).
constexpr const char *kRegions = R"xml(<Organization>
  <Group id="1" parent="-1" name="Demo Retail"/>
  <Region id="1" parent="-1" name="Demo Retail"/>
  <Region id="3" parent="1" name="Harbour Street"/>
  <Region id="4" parent="3" name="Sales floor"/>
  <Region id="5" parent="3" name="Back of house"/>
  <Region id="26" parent="3" name="Office"/>
  <Region id="6" parent="-1" name="Outlet (North)"/>
  <Device id="10" group="1" name="Front door NVR" address="127.0.0.1" port="37777" type="2"/>
  <Device id="11" group="1" name="Stock room camera" address="127.0.0.2" port="37777" type="1"/>
  <Device id="12" group="1" name="Lobby camera" address="127.0.0.3" port="37777" type="1"/>
  <Device id="15" group="1" name="Back door station" address="127.0.0.5" port="37777" type="10" category="19"/>
  <Channel id="20" device="10" region="4" name="Entrance" number="0" kind="1"/>
  <Channel id="21" device="10" region="4" name="Cash desk" number="1" kind="1"/>
  <Channel id="22" device="10" region="4" name="Till alarm" number="0" kind="3"/>
  <Channel id="23" device="11" region="5" name="Stock room" number="0" kind="1"/>
  <Channel id="24" device="12" region="5" name="Lobby A" number="0" kind="1"/>
  <Channel id="25" device="12" region="6" name="Lobby B" number="1" kind="1"/>
  <Channel id="26" device="10" region="5" name="Aisle" number="2" kind="1"/>
  <Channel id="27" device="15" region="5" name="Back door" number="0" kind="6"/>
  <Emap id="30" parent="-1" group="1" region="3" name="Floor plan"/>
  <Emap id="31" parent="30" group="1" region="3" name="Stock room plan"/>
</Organization>)xml";

// What a proxy shows, as "name[child,child]" in its order.
QString Shown(const QAbstractItemModel &proxy, const QModelIndex &parent = QModelIndex())
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(parent); ++row) {
        const QModelIndex index = proxy.index(row, 0, parent);
        const QString below = Shown(proxy, index);
        names << index.data().toString() + (below.isEmpty() ? QString() : "[" + below + "]");
    }
    return names.join(",");
}

KeltoLogic::LogicMessage Message(int code, int result, std::int64_t id, const QByteArray &payload = QByteArray())
{
    KeltoLogic::LogicMessage message;
    message.code = code;
    message.result = result;
    message.id = id;
    message.payload.assign(payload.begin(), payload.end());
    return message;
}

KeltoLogic::LogicMessage Online(std::int64_t id, bool online)
{
    KeltoLogic::LogicMessage message = Message(KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE, 0, id);
    KeltoLogic::Payload::WriteOnlineState(message, KeltoLogic::OnlineState_t { online, 0, 5 });
    return message;
}

qint64 IconKey(const QStandardItem *item) { return item->icon().cacheKey(); }

// The view's drag test, reachable from here.
// Opens the view's drag rule to the test through a member pointer: the control's own view is no
// ViewProbe, so it is never cast to one.
class ViewProbe : public KeltoComponent::RegionTreeView
{
public:
    using KeltoComponent::RegionTreeView::IsMovable;
};

// An expander that claims one device and notes the doors the tree leaves to it.
class OneDeviceExpander : public GroupTreeModel::DeviceExpander
{
public:
    explicit OneDeviceExpander(std::int64_t device)
        : m_device(device)
    {
    }
    bool IsExpandDevice(int64_t iDeviceId) override { return iDeviceId == m_device; }
    void ExpandDevice(int64_t) override { }
    void RefreshDoor(int64_t iChannelId) override { doors << iChannelId; }
    QList<int64_t> doors;

private:
    std::int64_t m_device;
};

} // namespace

class TestRegionTree : public QObject
{
    Q_OBJECT

private slots:
    void buildsRegionsWithTheirChannelsAndMaps();
    void answersWhereTheTwinsDiffer_data();
    void answersWhereTheTwinsDiffer();
    void devicesReachTheirChannelsUnderTheRegions();
    void anExpandersDevicesAreNotPlaced();
    void theProxyOrdersAndSearchesTheRegionWay();
    void theProxyTestsChannelsThroughTheirDevice();
    void theControlsSortModesAndDrags();
    void checksGoToChannelsAndTheirRegionOnly();
    void renamesAndDropsGoThroughTheModule();
};

// ---- the model ----

void TestRegionTree::buildsRegionsWithTheirChannelsAndMaps()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    // Registered before the build: the module's answers during it are not lost.
    QCOMPARE(KeltoLogic::sim::ObserverCount(1), 1);
    QCOMPARE(Dump(model),
        QString("Demo Retail[Harbour Street[Sales floor[Entrance,Cash desk,Till alarm],"
                "Back of house[Stock room camera,Lobby A,Aisle,Back door],Office,Floor plan[Stock room plan]]]"
                " | Outlet (North)[Lobby B]"));

    // A one-channel camera's channel goes by the camera's name and uses the camera row; a
    // two-channel camera's channels keep theirs, on the camera row as well.
    QStandardItem *stock = model.FindItem(kChannel, 23);
    QCOMPARE(stock->toolTip(), QString("Stock room camera"));
    QCOMPARE(stock->data(TREE_ROLE_KIND).toInt(), kChannel);
    QCOMPARE(stock->data(TREE_ROLE_DEVICE_TYPE).toInt(), 1);
    QCOMPARE(stock->data(TREE_ROLE_CHANNEL_KIND).toInt(), 1);
    QCOMPARE(IconKey(stock), GetTreeIcon(TREE_ICON_CHANNEL, 8, TREE_ICON_OFFLINE).cacheKey());
    QCOMPARE(IconKey(model.FindItem(kChannel, 24)), GetTreeIcon(TREE_ICON_CHANNEL, 8, TREE_ICON_OFFLINE).cacheKey());
    QCOMPARE(IconKey(model.FindItem(kChannel, 20)), GetTreeIcon(TREE_ICON_CHANNEL, 0, TREE_ICON_OFFLINE).cacheKey());
    QCOMPARE(IconKey(model.FindItem(kChannel, 27)), GetTreeIcon(TREE_ICON_CHANNEL, 7, TREE_ICON_OFFLINE).cacheKey());
    QCOMPARE(IconKey(model.FindItem(kRegion, 3)), GetTreeIcon(TREE_ICON_REGION, 0, 0).cacheKey());
    QVERIFY(model.FindItem(kRegion, 26) && model.FindItem(kChannel, 26) != model.FindItem(kRegion, 26));
    QVERIFY(!model.FindItem(4, 30));
    for (int kind : { kRegion, kChannel, kEmap })
        QCOMPARE(model.FindItem(kind, 30) != nullptr, kind == kEmap);
}

void TestRegionTree::answersWhereTheTwinsDiffer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("signal"); // empty: none
    const QByteArray none;
    QTest::newRow("1009") << 1009 << 0 << none << "SignalInsertRegion(int64_t)";
    QTest::newRow("1010") << 1010 << 0 << none << "SignalRemoveRegion(int64_t)";
    QTest::newRow("1011") << 1011 << 0 << none << "SignalModifyRegion(int64_t)";
    QTest::newRow("1012") << 1012 << 0 << none << "SignalMoveRegion(int64_t)";
    QTest::newRow("1012 refused") << 1012 << 1 << none << "";
    QTest::newRow("1018") << 1018 << 0 << none << "SignalRemoveDevice(int64_t)";
    QTest::newRow("1019") << 1019 << 0 << none << "SignalModifyDevice(int64_t)";
    QTest::newRow("1029") << 1029 << 0 << none << "SignalModifyChannel(int64_t)";
    QTest::newRow("1029 unauthorised is silent") << 1029 << 4 << none << "";
    QTest::newRow("1030") << 1030 << 0 << none << "SignalMoveChannel(int64_t)";
    QTest::newRow("1035 into a region") << 1035 << 0 << QByteArray("\x00", 1) << "SignalMoveEmap(int64_t)";
    QTest::newRow("1035 into a group") << 1035 << 0 << QByteArray("\x01", 1) << "";
    QTest::newRow("1035 without its flag") << 1035 << 0 << none << "";
    for (int code : { 1005, 1006, 1007, 1008, 1017, 1020 })
        QTest::newRow(qPrintable(QString("%1 is the group tree's").arg(code))) << code << 0 << none << "";
}

void TestRegionTree::answersWhereTheTwinsDiffer()
{
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(QByteArray, payload);
    QFETCH(QString, signal);
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = model.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() == "SignalDelayUpdate"
            || method.name() == "SignalSort")
            continue;
        spies.emplace_back(new QSignalSpy(&model, method));
        names << QString::fromLatin1(method.methodSignature());
    }
    TreeOrganization::Respond(Message(code, result, 999, payload));
    for (int i = 0; i < names.size(); ++i) {
        const QSignalSpy &spy = *spies[std::size_t(i)];
        QCOMPARE(spy.count(), names[i] == signal ? 1 : 0);
        if (names[i] == signal)
            QCOMPARE(spy.at(0).at(0).value<int64_t>(), int64_t(999));
    }
    QVERIFY(signal.isEmpty() || names.contains(signal));
}

void TestRegionTree::devicesReachTheirChannelsUnderTheRegions()
{
    TreeOrganization organization(kRegions);
    KeltoLogic::IOrganizationLogic *module = organization.Module();
    RegionTreeModel model(module, 1, nullptr, kNoRefresh);
    QVERIFY(organization.Login(10));
    QVERIFY(organization.Login(12));
    TreeOrganization::Deliver();
    model.OnRefreshTimeout();
    const auto icon = [&](std::int64_t id, int row, int state) {
        return IconKey(model.FindItem(kChannel, id)) == GetTreeIcon(TREE_ICON_CHANNEL, row, state).cacheKey();
    };
    // Coming online repaints nothing in the pass; the device data after the login does.
    QVERIFY(icon(20, 0, TREE_ICON_ONLINE));
    QVERIFY(icon(26, 0, TREE_ICON_ONLINE));
    QVERIFY(icon(25, 8, TREE_ICON_ONLINE));

    // Going offline repaints every channel of the device, in whatever region, and nothing else.
    const qint64 lobby = IconKey(model.FindItem(kChannel, 24));
    TreeOrganization::Notify(Online(10, false));
    model.OnRefreshTimeout();
    QVERIFY(icon(20, 0, TREE_ICON_OFFLINE));
    QVERIFY(icon(22, 4, TREE_ICON_OFFLINE));
    QVERIFY(icon(26, 0, TREE_ICON_OFFLINE));
    QCOMPARE(IconKey(model.FindItem(kChannel, 24)), lobby);
    TreeOrganization::Notify(Online(10, true));
    model.OnRefreshTimeout();
    QVERIFY(icon(20, 0, TREE_ICON_OFFLINE));

    // A camera's rename renames its one channel; a camera with two channels keeps the names;
    // the recorder's rename changes nothing below it.
    module->ModifyDevice(11, "Stockroom cam", "127.0.0.2", 37777, "", "", 1, 0);
    module->ModifyDevice(12, "Lobby cam", "127.0.0.3", 37777, "", "", 1, 0);
    TreeOrganization::Deliver();
    QCOMPARE(model.FindItem(kChannel, 23)->text(), QString("Stockroom cam"));
    QCOMPARE(model.FindItem(kChannel, 24)->text(), QString("Lobby A"));

    // A removed device takes its channels out of every region; its regions stay.
    module->DeleteDevice(10);
    TreeOrganization::Deliver();
    for (std::int64_t channel : { 20, 21, 22, 26 })
        QVERIFY(!model.FindItem(kChannel, channel));
    QCOMPARE(Dump(model.FindItem(kRegion, 4)), QString("Sales floor"));
    QCOMPARE(model.FindItem(kRegion, 5)->rowCount(), 3);

    // A moved channel and a map moved into a region hang there; a map moved into a group
    // stays where the region tree has it.
    module->MoveChannel(24, 6);
    module->MoveRegionEmap(31, 5);
    module->MoveEmap(30, 1);
    TreeOrganization::Deliver();
    QCOMPARE(model.FindItem(kChannel, 24)->parent(), model.FindItem(kRegion, 6));
    QCOMPARE(model.FindItem(kEmap, 31)->parent(), model.FindItem(kRegion, 5));
    QCOMPARE(model.FindItem(kEmap, 30)->parent(), model.FindItem(kRegion, 3));
}

void TestRegionTree::anExpandersDevicesAreNotPlaced()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    OneDeviceExpander expander(15);
    model.SetDeviceExpander(&expander);
    // A reload builds again with the expander in place: the door station's channel is its.
    model.OnRemoveChannel(27);
    TreeOrganization::Respond(Message(KeltoLogic::LOGIC_CODE_RELOAD, 0, 0));
    QVERIFY(!model.FindItem(kChannel, 27));
    QCOMPARE(expander.doors, (QList<int64_t> { 27 }));
    // Nor does its device data place it.
    organization.Notify(Message(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, 15));
    model.OnRefreshTimeout();
    QVERIFY(!model.FindItem(kChannel, 27));
}

// ---- the proxy ----

void TestRegionTree::theProxyOrdersAndSearchesTheRegionWay()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    RegionTreeProxyModel proxy;
    proxy.SetLogic(organization.Module());
    proxy.SetTreeModel(&model);
    QCOMPARE(proxy.GetSortMode(), 1);
    // The root region first; maps before channels before regions; channels by kind, then name.
    QCOMPARE(Shown(proxy),
        QString("Demo Retail[Harbour Street[Floor plan[Stock room plan],Back of house[Aisle,Lobby A,"
                "Stock room camera,Back door],Office,Sales floor[Cash desk,Entrance,Till alarm]]],Outlet (North)[Lobby "
                "B]"));
    proxy.SetPreferredDeviceType(1);
    QCOMPARE(Shown(proxy, proxy.mapFromSource(model.FindItem(kRegion, 5)->index())),
        QString("Lobby A,Stock room camera,Aisle,Back door"));
    proxy.SetSortMode(0);
    QCOMPARE(Shown(proxy, proxy.mapFromSource(model.FindItem(kRegion, 5)->index())),
        QString("Aisle,Back door,Lobby A,Stock room camera"));

    // A hit among the rows the other rules hide still keeps its way open.
    proxy.SetHideEmap(true);
    proxy.AddShowChannelType(1);
    proxy.SetSearchText("Stock room plan");
    QCOMPARE(Shown(proxy), QString("Demo Retail[Harbour Street]"));
    proxy.SetSearchText("Till");
    QCOMPARE(Shown(proxy), QString("Demo Retail[Harbour Street[Sales floor]]"));
    QCOMPARE(proxy.GetExpandIndexes().size(), 3);
}

void TestRegionTree::theProxyTestsChannelsThroughTheirDevice()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    RegionTreeProxyModel proxy;
    proxy.SetLogic(organization.Module());
    proxy.SetTreeModel(&model);
    const QModelIndex back = proxy.mapFromSource(model.FindItem(kRegion, 5)->index());
    // The category is the channel's device's.
    proxy.SetDeviceCategoryFilter(true);
    QCOMPARE(Shown(proxy, back), QString("Aisle,Lobby A,Stock room camera"));
    proxy.SetDeviceCategoryFilter(false);
    // Type lists go by the channel's device type; an emptied list lets everything through again.
    proxy.AddShowDeviceType(1);
    QCOMPARE(Shown(proxy, back), QString("Lobby A,Stock room camera"));
    proxy.AddHideDeviceType(1);
    QCOMPARE(Shown(proxy, back), QString("Aisle,Back door"));
    proxy.RemoveHideDeviceType(1);
    proxy.AddHideChannelType(6);
    proxy.SetExcludeChannelIds({ 26 });
    QCOMPARE(Shown(proxy, back), QString("Lobby A,Stock room camera"));
    proxy.SetExcludeEmapIds({ 31 });
    QCOMPARE(Shown(proxy, proxy.mapFromSource(model.FindItem(kRegion, 3)->index())),
        QString(
            "Floor plan,Back of house[Lobby A,Stock room camera],Office,Sales floor[Cash desk,Entrance,Till alarm]"));
}

// ---- the control ----

void TestRegionTree::theControlsSortModesAndDrags()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    KeltoComponent::RegionTreeCtrl control;
    QCOMPARE(control.objectName(), QString("RegionTreeCtrl"));
    QCOMPARE(control.size(), QSize(309, 449));
    control.SetLogic(organization.Module());
    control.SetModel(&model);
    auto *view = control.findChild<KeltoComponent::RegionTreeView *>("tvDevTree");
    QVERIFY(view);
    QVERIFY(view->styleSheet().isEmpty());
    auto *proxy = static_cast<RegionTreeProxyModel *>(view->model());
    QVERIFY(view->isExpanded(proxy->mapFromSource(model.FindItem(kRegion, 1)->index())));
    for (const auto &mode :
        { std::make_pair(0, 0), std::make_pair(2, 1), std::make_pair(1, 1), std::make_pair(-1, 1) }) {
        control.SetSortMode(mode.first);
        QCOMPARE(proxy->GetSortMode(), mode.second);
    }

    const auto movable = [&](int kind, std::int64_t id) {
        const auto isMovable = &ViewProbe::IsMovable;
        return (view->*isMovable)(model.FindItem(kind, id)->index());
    };
    QVERIFY(!movable(kRegion, 1));
    QVERIFY(movable(kRegion, 3));
    QVERIFY(movable(kChannel, 20));
    QVERIFY(movable(kEmap, 30));
    QVERIFY(!movable(kEmap, 31));
}

void TestRegionTree::checksGoToChannelsAndTheirRegionOnly()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    KeltoComponent::RegionTreeCtrl control;
    control.SetLogic(organization.Module());
    control.SetModel(&model);
    control.ExpandAll(model.FindItem(kRegion, 1));
    QVERIFY(organization.Login(10));
    const auto state = [&](int kind, std::int64_t id) { return model.FindItem(kind, id)->checkState(); };

    // A region: the visible channels of online devices at every depth take the state, those of
    // offline devices end unchecked; regions, maps and the hidden alarm input keep theirs, and
    // so does the region whose id is also a channel's.
    model.FindItem(kChannel, 23)->setCheckState(Qt::Checked);
    model.FindItem(kChannel, 22)->setCheckState(Qt::PartiallyChecked);
    control.PropagateCheck(model.FindItem(kRegion, 3), true);
    for (std::int64_t channel : { 20, 21, 26 })
        QCOMPARE(state(kChannel, channel), Qt::Checked);
    for (std::int64_t channel : { 23, 24, 27 })
        QCOMPARE(state(kChannel, channel), Qt::Unchecked);
    QCOMPARE(state(kChannel, 22), Qt::PartiallyChecked);
    for (std::int64_t region : { 3, 4, 5, 26 })
        QCOMPARE(state(kRegion, region), Qt::Unchecked);
    QCOMPARE(state(kEmap, 30), Qt::Unchecked);

    // A channel: itself, then its region; the region above keeps its state.
    model.FindItem(kRegion, 3)->setCheckState(Qt::Checked);
    control.PropagateCheck(model.FindItem(kChannel, 21), false);
    QCOMPARE(state(kChannel, 21), Qt::Unchecked);
    QCOMPARE(state(kRegion, 4), Qt::PartiallyChecked);
    QCOMPARE(state(kRegion, 3), Qt::Checked);
    control.PropagateCheck(model.FindItem(kChannel, 24), true);
    QCOMPARE(state(kChannel, 24), Qt::Unchecked);
    QCOMPARE(state(kRegion, 5), Qt::PartiallyChecked);
    // Maps and unknown kinds: nothing.
    control.PropagateCheck(model.FindItem(kEmap, 30), true);
    QCOMPARE(state(kEmap, 30), Qt::Unchecked);
}

void TestRegionTree::renamesAndDropsGoThroughTheModule()
{
    TreeOrganization organization(kRegions);
    RegionTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    KeltoComponent::RegionTreeCtrl control;
    control.SetLogic(organization.Module());
    control.SetModel(&model);
    control.ExpandAll(model.FindItem(kRegion, 1));
    auto *view = control.findChild<KeltoComponent::RegionTreeView *>("tvDevTree");
    auto *proxy = static_cast<RegionTreeProxyModel *>(view->model());
    const auto at = [&](int kind, std::int64_t id) { return proxy->mapFromSource(model.FindItem(kind, id)->index()); };
    auto *delegate = view->itemDelegate();
    vbl::sim::ClearJournal();

    // Renames by kind; a name that did not change or is empty, and a node of another kind, ask
    // nothing.
    QStandardItem other(QStringLiteral("Other"));
    other.setData(9, TREE_ROLE_KIND);
    model.FindItem(kRegion, 3)->appendRow(&other);
    const QModelIndex otherIndex = proxy->mapFromSource(other.index());
    for (const auto &rename : { std::make_tuple(at(kRegion, 4), QString(" Floor "), QString("Sales floor")),
             std::make_tuple(at(kChannel, 20), QString("Door"), QString("Entrance")),
             std::make_tuple(at(kEmap, 30), QString("Plan"), QString("Floor plan")),
             std::make_tuple(at(kRegion, 5), QString("Back of house"), QString("Back of house")),
             std::make_tuple(at(kRegion, 5), QString("  "), QString("Back of house")),
             std::make_tuple(otherIndex, QString("Renamed"), QString("Other")) })
        QMetaObject::invokeMethod(delegate, "SignalEditFinished", Q_ARG(QModelIndex, std::get<0>(rename)),
            Q_ARG(QString, std::get<1>(rename)), Q_ARG(QString, std::get<2>(rename)));
    model.FindItem(kRegion, 3)->takeRow(other.row());
    QCOMPARE(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::Modify"),
        (std::vector<std::string> { "KeltoLogic::IOrganizationLogic::ModifyRegion(4, \"Floor\")",
            "KeltoLogic::IOrganizationLogic::ModifyChannel(20, \"Door\")",
            "KeltoLogic::IOrganizationLogic::ModifyEmap(30, \"Plan\", \"\", \"\")" }));

    // Drops: onto a region only, a region also onto empty space; a map inside a map stays.
    for (const auto &drop : { std::make_pair(at(kRegion, 5), QModelIndex()),
             std::make_pair(at(kRegion, 5), at(kRegion, 6)), std::make_pair(at(kChannel, 20), at(kRegion, 6)),
             std::make_pair(at(kChannel, 21), at(kChannel, 23)), std::make_pair(at(kEmap, 30), at(kRegion, 4)),
             std::make_pair(at(kEmap, 31), at(kRegion, 4)), std::make_pair(at(kEmap, 30), at(kChannel, 23)) })
        emit view->SignalDragDropItem(drop.first, drop.second);
    QCOMPARE(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::Move"),
        (std::vector<std::string> { "KeltoLogic::IOrganizationLogic::MoveRegion(5, -1)",
            "KeltoLogic::IOrganizationLogic::MoveRegion(5, 6)", "KeltoLogic::IOrganizationLogic::MoveChannel(20, 6)",
            "KeltoLogic::IOrganizationLogic::MoveRegionEmap(30, 4)" }));
    TreeOrganization::Deliver();
    QCOMPARE(model.FindItem(kChannel, 20)->parent(), model.FindItem(kRegion, 6));
}

QTEST_MAIN(TestRegionTree)
#include "test_region_tree.moc"
