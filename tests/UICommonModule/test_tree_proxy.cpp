// The organisation tree's proxy over a tree model of the logic library's organisation module:
// which nodes its filters and its search show, what a search wants opened, and the order of
// siblings in its three sort modes.

#include "TreeOrganization.h"

#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/GroupTreeProxyModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include <QStandardItem>
#include <QtTest>

#include <functional>

using namespace KeltoModel;
using treetest::TreeOrganization;

namespace {

// Shops with decoders, a recorder with channels of four kinds, a device of unknown type, one of
// the hidden category, a PC-based recorder, and names with full stops and brackets.
constexpr const char *kShops = R"xml(<Organization>
  <Group id="1" parent="-1" name="Chain"/>
  <Group id="2" parent="1" name="Shop B"/>
  <Group id="3" parent="1" name="Shop A"/>
  <Group id="4" parent="-1" name="Annex"/>
  <Group id="5" parent="2" name="Back (1.2)"/>
  <Device id="10" group="2" name="Wall NVD" type="7"/>
  <Device id="11" group="2" name="Matrix" type="8"/>
  <Device id="12" group="2" name="Big screen" type="9"/>
  <Device id="13" group="2" name="Recorder 102" type="3"/>
  <Device id="14" group="2" name="New device" type="0"/>
  <Device id="15" group="2" name="Hidden kind" type="2" category="19"/>
  <Device id="16" group="2" name="PC recorder" type="14"/>
  <Device id="17" group="3" name="Recorder (old)" type="2"/>
  <Device id="18" group="3" name="Second NVD" type="7"/>
  <Channel id="20" device="10" name="HDMI 2" number="1" kind="2"/>
  <Channel id="21" device="10" name="HDMI 1" number="0" kind="2"/>
  <Channel id="22" device="10" name="Input" number="0" kind="1"/>
  <Channel id="23" device="13" name="Camera-2" number="0" kind="1"/>
  <Channel id="24" device="13" name="Cam-1" number="1" kind="1"/>
  <Channel id="25" device="13" name="Door" number="0" kind="6"/>
  <Channel id="26" device="13" name="Siren" number="0" kind="4"/>
  <Channel id="27" device="16" name="PC 1.2 cam" number="0" kind="1"/>
  <Channel id="28" device="17" name="Till 1.2" number="0" kind="1"/>
  <Emap id="30" parent="-1" group="2" name="Plan"/>
</Organization>)xml";

// Lists the names in kShops in the order of the text there. Hidden() reports in this order, so the
// expected lists of the filter rows must follow it too. A node added to kShops needs its name
// here, and the name must be unique, because the checks tell nodes apart by name alone.
const QStringList kAllNames = { "Chain", "Shop B", "Shop A", "Annex", "Back (1.2)", "Wall NVD", "Matrix", "Big screen",
    "Recorder 102", "New device", "Hidden kind", "PC recorder", "Recorder (old)", "Second NVD", "HDMI 2", "HDMI 1",
    "Input", "Camera-2", "Cam-1", "Door", "Siren", "PC 1.2 cam", "Till 1.2", "Plan" };

// Every node the proxy shows, a node before its children (walking it makes the proxy look at
// every row).
QStringList Shown(const QAbstractItemModel &proxy, const QModelIndex &parent = QModelIndex())
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(parent); ++row) {
        const QModelIndex index = proxy.index(row, 0, parent);
        names << index.data().toString() << Shown(proxy, index);
    }
    return names;
}

QStringList Hidden(const QAbstractItemModel &proxy)
{
    // Walks the proxy once and reports what is left of kAllNames. A name missing from kAllNames
    // would not be noticed here, even when the proxy shows it.
    const QStringList shown = Shown(proxy);
    QStringList hidden;
    for (const QString &name : kAllNames) {
        if (!shown.contains(name))
            hidden << name;
    }
    return hidden;
}

// Sorts the names so that a check does not depend on the order in which the proxy hands out its
// indexes. Expected lists compared with this result have to be written in sorted order.
QStringList Names(const QModelIndexList &indexes)
{
    QStringList names;
    for (const QModelIndex &index : indexes)
        names << index.data().toString();
    names.sort();
    return names;
}

// The names of a node's children in the proxy's order.
QStringList Children(const GroupTreeProxyModel &proxy, const GroupTreeModel &model, int kind, std::int64_t id)
{
    // Kind 0 stands for the top level, where the parent is the invalid index. For other kinds the
    // node must exist in the model, as the item is used unchecked, and must be in view: a
    // filtered-out node maps to an invalid index, and the top level would be listed instead.
    const QModelIndex parent = kind ? proxy.mapFromSource(model.GetItem(kind, id)->index()) : QModelIndex();
    QStringList names;
    for (int row = 0; row < proxy.rowCount(parent); ++row)
        names << proxy.index(row, 0, parent).data().toString();
    return names;
}

using Setup = std::function<void(GroupTreeProxyModel &)>;

} // namespace

// Lets a Setup be a column of test data. It must stand outside the anonymous namespace, since it
// specialises a Qt template. The rows wrap their lambdas in Setup(...) because the type put into a
// row has to be the column's type, not the lambda's own.
Q_DECLARE_METATYPE(Setup)

class TestTreeProxy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row, so a test may
    // rename, move or drop nodes without touching the next one.
    void init();
    void cleanup();
    void filtersHideWhatTheyName_data();
    void filtersHideWhatTheyName();
    void searchesMatchLiterallyAndRecordWhatToOpen_data();
    void searchesMatchLiterallyAndRecordWhatToOpen();
    void siblingsSortByKindTypeNumberOrName_data();
    void siblingsSortByKindTypeNumberOrName();
    void aChannelTheModuleNoLongerKnowsSortsLast();
    void withoutAModuleChannelsPassAndDevicesOfTheCategoryFilterDoNot();
    void theModelsRequestsRefilterAndResort();

private:
    // The proxy over the test's model and module, as the tree control sets it up.
    void Attach(GroupTreeProxyModel &proxy)
    {
        // The test without a module does not use this helper; it sets the tree model alone.
        proxy.SetLogic(m_organization->Module());
        proxy.SetTreeModel(m_model.get());
    }

    // Declared before the model, so it is destroyed after it: the model works on this object's
    // module.
    std::unique_ptr<TreeOrganization> m_organization;
    std::unique_ptr<GroupTreeModel> m_model;
};

void TestTreeProxy::init()
{
    // The organisation comes first because the model is built on its module.
    m_organization.reset(new TreeOrganization(kShops));
    m_model.reset(new GroupTreeModel(m_organization->Module(), 1, nullptr, 3600 * 1000));
}

void TestTreeProxy::cleanup()
{
    // The model goes before the module it was given, the reverse of init().
    m_model.reset();
    m_organization.reset();
}

// Each row gives a set of proxy calls and the names that must then be missing. A hidden device
// takes its channels with it, so those are listed as well.
void TestTreeProxy::filtersHideWhatTheyName_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("hidden");
    // With no filter the whole of kShops must come through, which also checks that each name in
    // kAllNames is really in the tree.
    QTest::newRow("nothing set") << Setup([](GroupTreeProxyModel &) {}) << QStringList();
    QTest::newRow("channels") << Setup([](GroupTreeProxyModel &p) { p.SetHideChannel(true); })
                              << QStringList { "HDMI 2", "HDMI 1", "Input", "Camera-2", "Cam-1", "Door", "Siren",
                                     "PC 1.2 cam", "Till 1.2" };
    QTest::newRow("maps") << Setup([](GroupTreeProxyModel &p) { p.SetHideEmap(true); }) << QStringList { "Plan" };
    // Type 0 (not learned yet) passes a show-only list; groups stay, even emptied.
    QTest::newRow("decoders only") << Setup([](GroupTreeProxyModel &p) {
        // Devices 10, 11, 12 and 18 have these types and stay. Recorder 102 (3), Hidden kind (2),
        // PC recorder (14) and Recorder (old) (2) go, together with their channels.
        for (int type : { 7, 8, 9 })
            p.AddShowDeviceType(type);
    }) << QStringList { "Recorder 102", "Hidden kind", "PC recorder", "Recorder (old)", "Camera-2", "Cam-1", "Door",
                              "Siren", "PC 1.2 cam", "Till 1.2" };
    // Were the list of type 7 still in force, Recorder 102 (type 3) would be hidden too. Just the
    // two devices of type 2 go, and Till 1.2 with its recorder.
    QTest::newRow("hiding a type ends the show-only list") << Setup([](GroupTreeProxyModel &p) {
        p.AddShowDeviceType(7);
        p.AddHideDeviceType(2);
    }) << QStringList { "Hidden kind", "Recorder (old)", "Till 1.2" };
    // Removing a type that is not listed leaves the list as it was. Once 7 is removed the list is
    // empty, and an empty list means no restriction rather than nothing to show.
    QTest::newRow("the last type removed ends the list") << Setup([](GroupTreeProxyModel &p) {
        p.AddShowDeviceType(7);
        p.RemoveShowDeviceType(3); // not there
        p.RemoveShowDeviceType(7);
    }) << QStringList();
    QTest::newRow("category 19") << Setup([](GroupTreeProxyModel &p) { p.SetDeviceCategoryFilter(true); })
                                 << QStringList { "Hidden kind" };
    // Ids are matched within their own kind. Device 10 takes its channels 20, 21 and 22 along,
    // which is why HDMI 1 is in the result; 24 is Cam-1 and 30 is the map.
    QTest::newRow("excluded ids of each kind") << Setup([](GroupTreeProxyModel &p) {
        p.SetExcludeDeviceIds({ 10, 21 }); // 21 is a channel: not a device id
        p.SetExcludeChannelIds({ 24 });
        p.SetExcludeEmapIds({ 30 });
    }) << QStringList { "Wall NVD", "HDMI 2", "HDMI 1", "Input", "Cam-1", "Plan" };
    // The kinds 1, 5 and 6 are listed and taken back before 2 is added, so the final list holds
    // kind 2 alone. Wall NVD keeps its two HDMI outputs and loses Input, which is kind 1.
    QTest::newRow("the wizard's outputs") << Setup([](GroupTreeProxyModel &p) {
        for (int kind : { 1, 5, 6 })
            p.AddShowChannelType(kind);
        p.SetHideEmap(true);
        for (int type : { 7, 8, 9 })
            p.AddShowDeviceType(type);
        for (int kind : { 1, 5, 6 })
            p.RemoveShowChannelType(kind);
        p.AddShowChannelType(2);
    }) << QStringList { "Recorder 102", "Hidden kind", "PC recorder", "Recorder (old)", "Input", "Camera-2", "Cam-1",
                              "Door", "Siren", "PC 1.2 cam", "Till 1.2", "Plan" };
    // Hiding kind 1 ends the show-only list, as it does for device types. Otherwise Siren (kind 4)
    // and the HDMI outputs (kind 2) would be hidden as well; here just kinds 1 and 6 go.
    QTest::newRow("hidden channel kinds") << Setup([](GroupTreeProxyModel &p) {
        p.AddShowChannelType(1);
        p.AddHideChannelType(1);
        p.AddHideChannelType(6);
    }) << QStringList { "Input", "Camera-2", "Cam-1", "Door", "PC 1.2 cam", "Till 1.2" };
}

void TestTreeProxy::filtersHideWhatTheyName()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, hidden);
    GroupTreeProxyModel proxy;
    Attach(proxy);
    setup(proxy);
    // Compares order as well as content, so a row's names have to follow kAllNames.
    QCOMPARE(Hidden(proxy), hidden);
}

void TestTreeProxy::searchesMatchLiterallyAndRecordWhatToOpen_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("opened");
    // For the rows that search with no filter set.
    const Setup none = [](GroupTreeProxyModel &) {};
    // The full stop is no wildcard: "Recorder 102" is no hit.
    QTest::newRow("1.2") << none << "1.2"
                         << QStringList { "Chain", "Shop B", "Back (1.2)", "PC recorder", "PC 1.2 cam", "Shop A",
                                "Recorder (old)", "Till 1.2" }
                         << QStringList { "Chain", "PC recorder", "Recorder (old)", "Shop A", "Shop B" };
    QTest::newRow("brackets") << none << "(old)"
                              << QStringList { "Chain", "Shop A", "Recorder (old)", "Till 1.2" }
                              << QStringList { "Chain", "Shop A" };
    // A device found: its group and its channels show, the group's other devices do not.
    QTest::newRow("a device") << none << "Wall NVD"
                              << QStringList { "Chain", "Shop B", "Wall NVD", "Input", "HDMI 1", "HDMI 2" }
                              << QStringList { "Chain", "Shop B" };
    // A group found: all of it shows.
    QTest::newRow("a group") << none << "Shop A"
                             << QStringList { "Chain", "Shop A", "Recorder (old)", "Till 1.2", "Second NVD" }
                             << QStringList { "Chain" };
    // The nodes above the hit are shown and opened, while the recorder's other channels stay out.
    // The hit itself is not among the nodes to open.
    QTest::newRow("a channel") << none << "Door"
                               << QStringList { "Chain", "Shop B", "Recorder 102", "Door" }
                               << QStringList { "Chain", "Recorder 102", "Shop B" };
    QTest::newRow("case counts") << none << "door" << QStringList() << QStringList();
    // A hidden map that matches keeps its ancestors in view; it stays hidden itself.
    QTest::newRow("a hidden map") << Setup([](GroupTreeProxyModel &p) { p.SetHideEmap(true); }) << "Plan"
                                  << QStringList { "Chain", "Shop B" } << QStringList { "Chain", "Shop B" };
    // The lists apply below a kept node too: a recorder shown only for a hidden kind's channel.
    QTest::newRow("under the type lists") << Setup([](GroupTreeProxyModel &p) { p.AddHideChannelType(6); })
                                          << "Door" << QStringList() << QStringList();
    // An empty text brings back all nodes and must also drop what the earlier search for "Shop"
    // had recorded to open.
    QTest::newRow("empty ends the search") << none << "" << kAllNames << QStringList();
}

void TestTreeProxy::searchesMatchLiterallyAndRecordWhatToOpen()
{
    QFETCH(Setup, setup);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, opened);
    GroupTreeProxyModel proxy;
    Attach(proxy);
    setup(proxy);
    // A first search, walked to its end, leaves something behind: anything it recorded that the
    // second search does not clear would turn up in the results below.
    proxy.SetSearchText("Shop");
    Shown(proxy);
    proxy.SetSearchText(text);
    // This walk has to come before GetExpandIndexes(), so that the proxy has looked at its rows
    // for the new text by then.
    QStringList got = Shown(proxy);
    QStringList expected = shown;
    // The rows do not list names in the proxy's order, so both sides are sorted before they are
    // compared.
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    QCOMPARE(Names(proxy.GetExpandIndexes()), opened);
}

// Kind and id name the parent whose children are listed: kind 1 with id 2 is the group Shop B,
// kind 2 with id 13 is the device Recorder 102, and 0 with 0 is the top level.
void TestTreeProxy::siblingsSortByKindTypeNumberOrName_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("kind");
    // Qt Test checks a value's type against its column, hence the qint64(...) around the ids in
    // the rows.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("order");
    // By name Annex would lead; Chain, the group with id 1, is put before it.
    QTest::newRow("top: the root group first") << 0 << 0 << 0 << qint64(0) << QStringList { "Chain", "Annex" };
    QTest::newRow("groups by name") << 0 << 0 << 1 << qint64(1) << QStringList { "Shop A", "Shop B" };
    // The map comes first, then the devices by name, then the group, although "Back (1.2)" would
    // lead by name.
    QTest::newRow("maps, devices, groups") << 0 << 0 << 1 << qint64(2)
                                           << QStringList { "Plan", "Big screen", "Hidden kind", "Matrix",
                                                  "New device", "PC recorder", "Recorder 102", "Wall NVD",
                                                  "Back (1.2)" };
    // Type 7 is lifted to the front of the devices; the others follow by rising type: 0, 2, 3, 8,
    // 9, 14. The map and the group keep their places around them.
    QTest::newRow("by type, the preferred first")
        << 1 << 7 << 1 << qint64(2)
        << QStringList { "Plan", "Wall NVD", "New device", "Hidden kind", "Recorder 102", "Matrix", "Big screen",
               "PC recorder", "Back (1.2)" };
    QTest::newRow("by type, equal types keep their order")
        << 1 << 0 << 1 << qint64(3) << QStringList { "Recorder (old)", "Second NVD" };
    // Camera-2 and Cam-1 are both kind 1 with numbers 0 and 1; Siren is kind 4 and Door kind 6.
    QTest::newRow("channels by kind, then number") << 0 << 0 << 2 << qint64(13)
                                                   << QStringList { "Camera-2", "Cam-1", "Siren", "Door" };
    // HDMI 2 stands first in kShops but has number 1, so HDMI 1 with number 0 goes ahead of it.
    // Input leads by its kind.
    QTest::newRow("outputs by number in mode 1") << 1 << 0 << 2 << qint64(10)
                                                 << QStringList { "Input", "HDMI 1", "HDMI 2" };
    // "Cam" is shorter than "Camera", so the order of the two is the reverse of mode 0. Kind still
    // decides first: Door is shorter than Siren but stays behind it.
    QTest::newRow("channels by their first part's length")
        << 2 << 0 << 2 << qint64(13) << QStringList { "Cam-1", "Camera-2", "Siren", "Door" };
    // The preferred type leads in this mode too, and the remaining devices go by name instead of
    // by type.
    QTest::newRow("devices by name in mode 2")
        << 2 << 7 << 1 << qint64(2)
        << QStringList { "Plan", "Wall NVD", "Big screen", "Hidden kind", "Matrix", "New device", "PC recorder",
               "Recorder 102", "Back (1.2)" };
}

void TestTreeProxy::siblingsSortByKindTypeNumberOrName()
{
    QFETCH(int, mode);
    QFETCH(int, preferred);
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(QStringList, order);
    GroupTreeProxyModel proxy;
    Attach(proxy);
    // Puts the rows in view under the default settings first, so that the calls below have an
    // existing order to change.
    Shown(proxy);
    // Changing the settings sorts again what is already in view.
    proxy.SetPreferredDeviceType(preferred);
    proxy.SetSortMode(mode);
    QCOMPARE(Children(proxy, *m_model, kind, id), order);
}

// Channel numbers are read from the module's records. With its record HDMI 1 would come before
// HDMI 2; without it the channel goes behind. The text replaced below must match the line in
// kShops exactly, or nothing is removed.
void TestTreeProxy::aChannelTheModuleNoLongerKnowsSortsLast()
{
    GroupTreeProxyModel proxy;
    Attach(proxy);
    // The module forgets "HDMI 1" (number 0) while the model still shows it.
    m_organization->Load(QByteArray(kShops).replace(
        "<Channel id=\"21\" device=\"10\" name=\"HDMI 1\" number=\"0\" kind=\"2\"/>", ""));
    proxy.SetSortMode(1);
    QCOMPARE(Children(proxy, *m_model, TREE_NODE_DEVICE, 10), (QStringList { "Input", "HDMI 2", "HDMI 1" }));
}

// No module is set, so the proxy has no records to ask for a channel's number or a device's
// category.
void TestTreeProxy::withoutAModuleChannelsPassAndDevicesOfTheCategoryFilterDoNot()
{
    GroupTreeProxyModel proxy;
    proxy.SetTreeModel(m_model.get());
    proxy.SetSortMode(1);
    QCOMPARE(Hidden(proxy), QStringList());
    // Channels keep the model's order when there is no record to read their numbers from.
    QCOMPARE(Children(proxy, *m_model, TREE_NODE_DEVICE, 10), (QStringList { "Input", "HDMI 2", "HDMI 1" }));
    // With the category unreadable, devices are hidden even though neither of the two checked here
    // has category 19. Groups are not affected.
    proxy.SetDeviceCategoryFilter(true);
    QVERIFY(Hidden(proxy).contains("Wall NVD"));
    QVERIFY(Hidden(proxy).contains("Recorder (old)"));
    QVERIFY(!Hidden(proxy).contains("Shop A"));
}

void TestTreeProxy::theModelsRequestsRefilterAndResort()
{
    GroupTreeProxyModel proxy;
    Attach(proxy);
    proxy.SetDeviceCategoryFilter(true);
    // Lets the filter accept Big screen before its category changes, so the check below proves a
    // second look at a row already shown.
    Shown(proxy);

    // The module moves a device into the hidden category: the filter follows when the model asks.
    m_organization->Module()->ModifyDevice(12, "Big screen", "", 0, "", "", 1, 19);
    TreeOrganization::Deliver();
    TreeOrganization::Respond([] {
        KeltoLogic::LogicMessage message;
        message.code = KeltoLogic::LOGIC_CODE_FILTER_CHANGED;
        return message;
    }());
    // This check has to come before the rename below: kAllNames knows the device as "Matrix", and
    // under a new name it would count as hidden.
    QCOMPARE(Hidden(proxy), (QStringList { "Big screen", "Hidden kind" }));

    // A renamed device takes its place by name at once.
    m_organization->Module()->ModifyDevice(11, "Aardvark matrix", "", 0, "", "", 1, 0);
    TreeOrganization::Deliver();
    // No filter request is sent this time; the rename alone must move the device. Big screen and
    // Hidden kind are absent because the category filter is still on.
    QCOMPARE(Children(proxy, *m_model, TREE_NODE_GROUP, 2),
        (QStringList { "Plan", "Aardvark matrix", "New device", "PC recorder", "Recorder 102", "Wall NVD",
            "Back (1.2)" }));
}

// Supplies main(), which runs the slots above. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestTreeProxy)
#include "test_tree_proxy.moc"
