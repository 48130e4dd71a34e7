// The organisation tree model over the logic library's organisation module (Sim.h): the icon
// tables, the drag data, the build and the order it observes in, the answer table, and the
// refresh pass with its bursts of status notices.

#include "TreeOrganization.h"

#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/LogicPayload.h"
#include "vbl/CallJournal.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace KeltoModel;
using treetest::Dump;
using treetest::TreeOrganization;

namespace {

// One hour in milliseconds, 3,600,000, so the timer does not fire while a test runs and a pass
// happens just where a test calls OnRefreshTimeout().
constexpr int kNoRefresh = 3600 * 1000; // the tests run the refresh pass themselves

// The tree as "name[child,child]" in row order.
qint64 IconKey(const QStandardItem *item) { return item->icon().cacheKey(); }

// The payload stays empty, which suits codes that carry nothing but an id. Codes with data need
// their payload written on top, as the two helpers below do.
KeltoLogic::LogicMessage Message(int code, int result, std::int64_t id)
{
    KeltoLogic::LogicMessage message;
    message.code = code;
    message.result = result;
    message.id = id;
    return message;
}

KeltoLogic::LogicMessage Online(std::int64_t id, bool online)
{
    // The id is the device's. The state itself travels in the payload, and the model drops an
    // online notice whose payload is too short.
    KeltoLogic::LogicMessage message = Message(KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE, 0, id);
    KeltoLogic::Payload::WriteOnlineState(message, KeltoLogic::OnlineState_t { online, 0, 5 });
    return message;
}

// A channel is addressed by its device's id together with its number and kind, not by its own id.
// The model has to find the matching row from these three values.
KeltoLogic::LogicMessage ChannelStatus(std::int64_t device, int number, int kind, int oldStatus, int newStatus)
{
    KeltoLogic::LogicMessage message = Message(KeltoLogic::LOGIC_CODE_CHANNEL_STATUS, 0, device);
    KeltoLogic::Payload::WriteChannelStatus(message, KeltoLogic::ChannelStatus_t { number, kind, oldStatus, newStatus });
    return message;
}

// What the refresh pass and the answers ask of the proxy and the view, in order.
class PassLog : public QObject
{
public:
    // Passing this object as the connection's context ends the connections when the log is
    // destroyed. Signals sent before the log exists are not recorded, so what the model emits
    // while it is built does not show up here.
    explicit PassLog(GroupTreeModel *model)
    {
        connect(model, &GroupTreeModel::SignalDelayUpdate, this,
            [this](bool enable) { calls << (enable ? "delay on" : "delay off"); });
        connect(model, &GroupTreeModel::SignalFilterChanged, this, [this] { calls << "filter"; });
        connect(model, &GroupTreeModel::SignalSort, this, [this] { calls << "sort"; });
    }
    QStringList calls;
};

// Translates a single string in the context "QObject" and returns a null string for the rest,
// which makes Qt fall back to the source text. A German message in a signal thus proves that the
// text went through translation.
class GermanTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QByteArray(context) == "QObject" && QByteArray(sourceText) == "Unauthorized!"
            ? QStringLiteral("Nicht berechtigt!")
            : QString();
    }
    // A QTranslator without a loaded file counts as empty, and installTranslator() reports failure
    // for an empty one. This one keeps its text in code, so it has to say that it is not empty.
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test of its own: it fills the table of rows for the slot it is named after.
class TestTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void iconRowsAndStates_data();
    void iconRowsAndStates();
    void iconTablesFollowTheSkinsPictures();
    void dragDataIsTheFirstNodeIn24Bytes();
    void decodingReadsWhatThePayloadHolds_data();
    void decodingReadsWhatThePayloadHolds();
    void theWholeTreeIsBuiltBeforeTheModelObserves();
    void namesThatAreNotUtf8AreShownReplaced();
    void answersAndNoticesEmitTheirSignals_data();
    void answersAndNoticesEmitTheirSignals();
    void answersOfTheModuleChangeTheTreeAtOnce();
    void theRefreshPassRunsEverySecondAndAsksForFilterAndSortOnlyAfterData();
    void onlineNoticesCollapseAndOnlyGoingOfflineRepaintsChannels();
    void aCameraStandsForItsOnlyVideoChannel();
    void channelStatusRepaintsWhatTheModeWatches();
    void aBurstOfNoticesIsAppliedInOnePass();
    void anExpanderProvidesItsDevicesChildren();
};

// ---- icons ----

void TestTreeModel::iconRowsAndStates_data()
{
    QTest::addColumn<QString>("rule");
    // The meaning of a and b depends on the rule: a is a device type for "device" and "channel"
    // and a status for "status". Only "channel" uses b, as the channel's kind.
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    // Device types 1 to 3 use the row of their own number. Type 5 shares row 4 with type 4, so
    // from there on the row is one less than the type: 7 gives 6, 10 gives 9 and 18 gives 17.
    // Types outside the table, such as 19 or -1, fall back to the generic row 0.
    QTest::newRow("type 0 generic") << "device" << 0 << 0 << 0;
    QTest::newRow("camera") << "device" << 1 << 0 << 1;
    QTest::newRow("type 3") << "device" << 3 << 0 << 3;
    QTest::newRow("types 4 and 5 share") << "device" << 5 << 0 << 4;
    QTest::newRow("NVD") << "device" << 7 << 0 << 6;
    QTest::newRow("door station") << "device" << 10 << 0 << 9;
    QTest::newRow("type 18") << "device" << 18 << 0 << 17;
    QTest::newRow("type 19 generic") << "device" << 19 << 0 << 0;
    QTest::newRow("negative generic") << "device" << -1 << 0 << 0;
    // For an output, kind 2, the device type picks the row: 7, 8 and 9 give 1, 2 and 3, and a
    // camera's output falls back to row 0. Kinds 3 to 6 do not need the type and give the kind
    // plus one, so a door of kind 6 gets row 7.
    QTest::newRow("NVD output") << "channel" << 7 << 2 << 1;
    QTest::newRow("matrix output") << "channel" << 8 << 2 << 2;
    QTest::newRow("big screen output") << "channel" << 9 << 2 << 3;
    QTest::newRow("output of a camera") << "channel" << 1 << 2 << 0;
    QTest::newRow("alarm input") << "channel" << 2 << 3 << 4;
    QTest::newRow("alarm output") << "channel" << 2 << 4 << 5;
    QTest::newRow("indoor monitor") << "channel" << 10 << 5 << 6;
    QTest::newRow("door") << "channel" << 10 << 6 << 7;
    QTest::newRow("video") << "channel" << 7 << 1 << 0;
    // Statuses 1, 2 and 3 become states 3, 4 and 5. The other values tried, 0 and 9, become state
    // 2, so an unknown status shows as offline.
    QTest::newRow("status 1 online") << "status" << 1 << 0 << 3;
    QTest::newRow("status 2 monitor") << "status" << 2 << 0 << 4;
    QTest::newRow("status 3 playback") << "status" << 3 << 0 << 5;
    QTest::newRow("status 0 offline") << "status" << 0 << 0 << 2;
    QTest::newRow("status 9 offline") << "status" << 9 << 0 << 2;
}

void TestTreeModel::iconRowsAndStates()
{
    QFETCH(QString, rule);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, expected);
    const int row = rule == "device" ? DeviceIconRow(a) : rule == "channel" ? ChannelIconRow(a, b) : StatusIconState(a);
    QCOMPARE(row, expected);
}

void TestTreeModel::iconTablesFollowTheSkinsPictures()
{
    TreeOrganization organization;
    InitTreeIcons();
    // Groups, regions and maps are not told apart by row or state: even row 5 with state 7 finds
    // the region picture. An unknown icon kind, such as 9 below, gives an empty icon instead of a
    // failure.
    QVERIFY(!GetTreeIcon(TREE_ICON_GROUP, 0, 0).isNull());
    QVERIFY(!GetTreeIcon(TREE_ICON_REGION, 5, 7).isNull());
    QVERIFY(!GetTreeIcon(TREE_ICON_EMAP, 3, 1).isNull());
    QVERIFY(GetTreeIcon(9, 0, 2).isNull());
    // Only the alarm panel has armed and disarmed pictures.
    for (int row = 0; row < 18; ++row) {
        // The comparison reads both ways: the armed picture must exist for row 14 and must be
        // absent for the other 17 rows. Row 14 belongs to device type 15, as the row is one less
        // than the type there.
        QCOMPARE(GetTreeIcon(TREE_ICON_DEVICE, row, TREE_ICON_ARMED).isNull(), row != 14);
        QCOMPARE(GetTreeIcon(TREE_ICON_DEVICE, row, TREE_ICON_OFFLINE).isNull(), false);
        // State 0 serves for groups and maps, but it is no device state, so devices have no
        // picture under it.
        QVERIFY(GetTreeIcon(TREE_ICON_DEVICE, row, 0).isNull());
    }
    // A door station is watched live but never played back.
    QVERIFY(!GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(10), TREE_ICON_MONITOR).isNull());
    QVERIFY(GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(10), TREE_ICON_PLAYBACK).isNull());
    QVERIFY(!GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(18), TREE_ICON_PLAYBACK).isNull());
    // Alarm inputs look the same online and offline; video channels do not.
    const auto image = [](int row, int state) {
        // The rendered pixels are compared because separately made icons have different cache keys
        // even when they show the same picture.
        return GetTreeIcon(TREE_ICON_CHANNEL, row, state).pixmap(16, 16).toImage();
    };
    QCOMPARE(image(4, TREE_ICON_ONLINE), image(4, TREE_ICON_OFFLINE));
    QVERIFY(image(0, TREE_ICON_ONLINE) != image(0, TREE_ICON_OFFLINE));
    // ChannelIconRow() gives rows 0 to 7 in the table above. A row beyond them yields an empty
    // icon.
    QVERIFY(GetTreeIcon(TREE_ICON_CHANNEL, 9, TREE_ICON_ONLINE).isNull());

    // A skin without the pictures gives empty icons, and nothing else happens.
    VogGUI::SetSkinVersion(QStringLiteral("NoSuchSkin"));
    // The group icon was present a few lines up, so finding it null now shows that a second call
    // replaces the old entries and does not leave the former skin's pictures behind.
    InitTreeIcons();
    QVERIFY(GetTreeIcon(TREE_ICON_GROUP, 0, 0).isNull());
    QVERIFY(GetTreeIcon(TREE_ICON_DEVICE, 1, TREE_ICON_ONLINE).isNull());
    // The model must still build its rows with their names when there are no pictures. Icons are
    // decoration here, not a condition for a node to exist.
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 2)->text(), QString("Harbour Street"));
    QVERIFY(model.GetItem(TREE_NODE_GROUP, 2)->icon().isNull());
}

// ---- drag data ----

void TestTreeModel::dragDataIsTheFirstNodeIn24Bytes()
{
    TreeOrganization organization;
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    const QModelIndex device = model.GetItem(TREE_NODE_DEVICE, 10)->index();
    const QModelIndex group = model.GetItem(TREE_NODE_GROUP, 2)->index();
    const QModelIndex emap = model.GetItem(TREE_NODE_EMAP, 30)->index();
    const QModelIndex channel = model.GetItem(TREE_NODE_CHANNEL, 21)->index();

    // With nothing selected the result is a null pointer, not an empty data object, so callers
    // have to test it before use.
    QVERIFY(!model.mimeData({}));
    const auto payload = [&](const QModelIndexList &indexes) {
        // The caller owns what mimeData() returns, hence the unique_ptr. The word "none" cannot be
        // mistaken for a payload, since hex output has no letters n or o.
        std::unique_ptr<QMimeData> data(model.mimeData(indexes));
        return data ? data->data("GroupTree-DragDrop").toHex() : QByteArray("none");
    };
    // The record is big-endian: an 8-byte double for the version (3ff0000000000000 is 1.0), an
    // 8-byte id (0a is 10), then 4 bytes each for the node kind and the device type. That makes 8
    // + 8 + 4 + 4 = 24 bytes.
    QCOMPARE(payload({ device }), QByteArray("3ff0000000000000" "000000000000000a" "00000002" "00000002"));
    // Channel 21 is 0x15 and has node kind 3. Its last field is 2, the type of the recorder it
    // belongs to, because a channel row carries its device's type.
    QCOMPARE(payload({ channel }), QByteArray("3ff0000000000000" "0000000000000015" "00000003" "00000002"));
    // Groups and maps carry no device type; of several nodes the first travels.
    QCOMPARE(payload({ group }), QByteArray("3ff0000000000000" "0000000000000002" "00000001" "00000000"));
    // The map comes first in the list, so its id 30 (0x1e) and kind 4 are written, and the device
    // and group after it are left out.
    QCOMPARE(payload({ emap, device, group }), QByteArray("3ff0000000000000" "000000000000001e" "00000004" "00000000"));
    // The item model's own data comes along.
    std::unique_ptr<QMimeData> data(model.mimeData({ device }));
    // Keeping the format of QStandardItemModel beside the own record lets Qt's standard handling
    // of item drops still recognise the data.
    QVERIFY(data->hasFormat("application/x-qstandarditemmodeldatalist"));

    // The region tree writes the same record under its own type.
    RegionTreeModel regions(nullptr, 1);
    // This model has no organisation to build from, so the row and its roles are set by hand.
    // appendRow() hands the item to the model, which deletes it; the test must not.
    auto *item = new QStandardItem("Entrance");
    item->setData(QVariant::fromValue<qint64>(20), TREE_ROLE_ID);
    item->setData(2, TREE_ROLE_KIND);
    item->setData(1, TREE_ROLE_DEVICE_TYPE);
    regions.appendRow(item);
    std::unique_ptr<QMimeData> region(regions.mimeData({ item->index() }));
    QCOMPARE(region->data("RegionTree-DragDrop").toHex(),
        QByteArray("3ff0000000000000" "0000000000000014" "00000002" "00000001"));
    // The two trees use the same layout under different format names, so a drop target can tell by
    // the format alone which tree a node came from.
    QVERIFY(!region->hasFormat("GroupTree-DragDrop"));
    QVERIFY(!regions.mimeData({}));
}

void TestTreeModel::decodingReadsWhatThePayloadHolds_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<double>("version");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    // The id 0x1000000005 is larger than 32 bits can hold. A decoder that cut it to 32 bits would
    // return 5 and fail this row.
    QTest::newRow("whole") << QByteArray("3ff0000000000000" "0000001000000005" "00000003" "00000007") << 1.0
                           << qint64(0x1000000005) << 3 << 7;
    QTest::newRow("longer: the rest is not read")
        << QByteArray("3ff0000000000000" "000000000000000a" "00000002" "00000009" "ffffffff") << 1.0 << qint64(10) << 2
        << 9;
    // 4000000000000000 is the double 2.0. The decoder hands the version on without judging it, so
    // refusing an unknown version is left to the caller.
    QTest::newRow("another version is read as it is")
        << QByteArray("4000000000000000" "000000000000000a" "00000002" "00000009") << 2.0 << qint64(10) << 2 << 9;
    // These 18 bytes hold the version, the id and two of the kind's four bytes. The incomplete
    // kind reads 0, and so does the device type after it.
    QTest::newRow("short: what is missing reads 0")
        << QByteArray("3ff0000000000000" "0000000000000004" "0000") << 1.0 << qint64(4) << 0 << 0;
    // Ten bytes: the version is whole, but the id has two of its eight bytes and reads 0.
    QTest::newRow("cut inside the id") << QByteArray("3ff0000000000000" "0000") << 1.0 << qint64(0) << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0.0 << qint64(0) << 0 << 0;
}

void TestTreeModel::decodingReadsWhatThePayloadHolds()
{
    QFETCH(QByteArray, hex);
    QFETCH(double, version);
    QFETCH(qint64, id);
    QFETCH(int, kind);
    QFETCH(int, type);
    GroupTreeDragData group;
    // The result is 0 for whole, short and empty payloads alike. It does not tell a caller that
    // data was cut off; that shows only in fields that read 0.
    QCOMPARE(GroupTreeModel::DecodeDragData(QByteArray::fromHex(hex), group), 0);
    QCOMPARE(double(group.fVersion), version);
    QCOMPARE(group.iId, id);
    QCOMPARE(group.nKind, kind);
    QCOMPARE(group.nDeviceType, type);
    // The region tree's decoder gets the same bytes and fills the same struct, so a change to the
    // layout has to be made for both models.
    GroupTreeDragData region;
    QCOMPARE(RegionTreeModel::DecodeDragData(QByteArray::fromHex(hex), region), 0);
    QCOMPARE(region.iId, id);
    QCOMPARE(region.nDeviceType, type);
}

// ---- building ----

void TestTreeModel::theWholeTreeIsBuiltBeforeTheModelObserves()
{
    TreeOrganization organization;
    vbl::sim::ClearJournal();
    // The count is taken before the model exists and compared relatively, so the test does not
    // depend on how many observers are registered already.
    const int observers = KeltoLogic::sim::ObserverCount(1);
    auto model = std::make_unique<GroupTreeModel>(organization.Module(), 1, nullptr, kNoRefresh);
    QCOMPARE(KeltoLogic::sim::ObserverCount(1), observers + 1);
    // The journal was cleared after the organisation was set up, so the entries come from the
    // model's construction alone.
    QCOMPARE(vbl::sim::JournalCalls("KeltoLogic::"),
        (std::vector<std::string> { "KeltoLogic::IOrganizationLogic::AddObserver" }));

    // Groups, then devices, then maps of each group, by id; a camera with one video channel has no
    // channel row, one with two has both.
    QCOMPARE(Dump(*model),
        QString("Demo Retail[Harbour Street[Front door NVR[Entrance,Cash desk,Till alarm],Stock room camera,"
                "Back door station[Back door],Floor plan[Stock room plan]],"
                "Quay Road[Quay Annex[Back Office[Safe 1.2 recorder[Safe]]],Lobby camera[Lobby A,Lobby B]]]"
                " | Outlet (North)"));
    // Channel 23 is the single video channel of camera 11. It has no row, so looking it up gives
    // null although the organisation knows it; callers must expect this for cameras.
    QCOMPARE(model->GetItem(TREE_NODE_CHANNEL, 23), nullptr);
    // A node kind that does not exist and an unknown id both give null.
    QCOMPARE(model->GetItem(5, 10), nullptr);
    QCOMPARE(model->GetItem(TREE_NODE_DEVICE, 999), nullptr);

    const QStandardItem *device = model->GetItem(TREE_NODE_DEVICE, 10);
    QCOMPARE(device->data(TREE_ROLE_ID).toLongLong(), 10);
    QCOMPARE(device->data(TREE_ROLE_KIND).toInt(), 2);
    QCOMPARE(device->data(TREE_ROLE_DEVICE_TYPE).toInt(), 2);
    // An unset role gives an invalid QVariant, which keeps "has no channel kind" distinct from a
    // kind of 0.
    QVERIFY(!device->data(TREE_ROLE_CHANNEL_KIND).isValid());
    QCOMPARE(device->toolTip(), QString("Front door NVR"));
    QCOMPARE(device->checkState(), Qt::Unchecked);
    // Copies of a QIcon share its cache key. Equal keys therefore show that the row holds the very
    // icon from the table, which is a stricter test than one that looks the same.
    QCOMPARE(IconKey(device), GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(2), TREE_ICON_OFFLINE).cacheKey());
    const QStandardItem *alarm = model->GetItem(TREE_NODE_CHANNEL, 22);
    QCOMPARE(alarm->data(TREE_ROLE_DEVICE_TYPE).toInt(), 2);
    // Kind 3 is an alarm input, which ChannelIconRow() puts in row 4, the row whose icon is
    // expected next.
    QCOMPARE(alarm->data(TREE_ROLE_CHANNEL_KIND).toInt(), 3);
    QCOMPARE(IconKey(alarm), GetTreeIcon(TREE_ICON_CHANNEL, 4, TREE_ICON_OFFLINE).cacheKey());
    QVERIFY(!model->GetItem(TREE_NODE_GROUP, 1)->data(TREE_ROLE_DEVICE_TYPE).isValid());
    QCOMPARE(IconKey(model->GetItem(TREE_NODE_EMAP, 31)), GetTreeIcon(TREE_ICON_EMAP, 0, 0).cacheKey());

    // Cleared again so that the journal holds nothing but what the destructor does.
    vbl::sim::ClearJournal();
    // The model has to take itself off the module's observers when it dies, or the module would go
    // on calling a destroyed object. The unique_ptr lets the test end its life here and look at
    // the count afterwards.
    model.reset();
    QCOMPARE(KeltoLogic::sim::ObserverCount(1), observers);
    QCOMPARE(vbl::sim::JournalCalls("KeltoLogic::"),
        (std::vector<std::string> { "KeltoLogic::IOrganizationLogic::RemoveObserver" }));

    // Made over an empty organisation, the model shows the bare root and fills when the
    // organisation loads: it observed from its first moment on.
    organization.Load("<Organization/>");
    GroupTreeModel early(organization.Module(), 1, nullptr, kNoRefresh);
    // The one row is the root, still without children. After the load there are two top rows,
    // because "Outlet (North)" stands beside the root and not below it.
    QCOMPARE(early.rowCount(), 1);
    QCOMPARE(early.item(0)->rowCount(), 0);
    organization.Load(treetest::kOrganization);
    // Answers are queued, so a load reaches the model only when the pending messages are
    // delivered. The checks that follow would otherwise still see the bare root.
    TreeOrganization::Deliver();
    QCOMPARE(early.rowCount(), 2);
    QCOMPARE(early.item(1)->text(), QString("Outlet (North)"));
    QCOMPARE(early.GetItem(TREE_NODE_GROUP, 1)->rowCount(), 2);
}

void TestTreeModel::namesThatAreNotUtf8AreShownReplaced()
{
    TreeOrganization organization(QByteArray("<Organization><Group id=\"1\" name=\"Chain\"/>"
                                             "<Group id=\"2\" parent=\"1\" name=\"Bad \xff\xfe name\"/>"
                                             "<Group id=\"3\" parent=\"1\" name=\"\xe5\x8c\x97\xe4\xba\xac\"/>"
                                             "</Organization>"));
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    // Bytes ff and fe cannot occur in UTF-8. Each becomes one replacement character and the text
    // around them is kept, while the valid three-byte sequences of group 3 come through unchanged.
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 2)->text(), QString("Bad \uFFFD\uFFFD name"));
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 3)->text(), QString::fromUtf8("\xe5\x8c\x97\xe4\xba\xac"));
}

// ---- answers ----

void TestTreeModel::answersAndNoticesEmitTheirSignals_data()
{
    // Chooses the way in: true sends the message as an answer, false as an event notice. The two
    // have separate code tables, as the rows with a code sent the wrong way show.
    QTest::addColumn<bool>("response");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("signal"); // empty: none
    QTest::addColumn<QVariantList>("arguments");
    // No node has the id 999. The signals must be emitted all the same, and the tree must stay as
    // it is.
    const QVariantList id { QVariant::fromValue<int64_t>(999) };
    // A reload starts at -1, the id that stands for the top of the tree, and it does so even with
    // result 1, which makes other answers silent.
    QTest::newRow("1002 reloads whatever its result")
        << true << 1002 << 1 << QByteArray() << "SignalInsertGroup(int64_t)"
        << QVariantList { QVariant::fromValue<int64_t>(-1) };
    QTest::newRow("1005") << true << 1005 << 0 << QByteArray() << "SignalInsertGroup(int64_t)" << id;
    QTest::newRow("1005 refused") << true << 1005 << 1 << QByteArray() << "" << QVariantList();
    QTest::newRow("1006") << true << 1006 << 0 << QByteArray() << "SignalRemoveGroup(int64_t)" << id;
    QTest::newRow("1007") << true << 1007 << 0 << QByteArray() << "SignalModifyGroup(int64_t)" << id;
    QTest::newRow("1008") << true << 1008 << 0 << QByteArray() << "SignalMoveGroup(int64_t)" << id;
    QTest::newRow("1008 unauthorised") << true << 1008 << 4 << QByteArray() << "" << QVariantList();
    QTest::newRow("1017") << true << 1017 << 0 << QByteArray() << "SignalInsertDevice(int64_t)" << id;
    QTest::newRow("1018") << true << 1018 << 0 << QByteArray() << "SignalRemoveDevice(int64_t)" << id;
    QTest::newRow("1019") << true << 1019 << 0 << QByteArray() << "SignalModifyDevice(int64_t)" << id;
    QTest::newRow("1020") << true << 1020 << 0 << QByteArray() << "SignalMoveDevice(int64_t)" << id;
    QTest::newRow("1025") << true << 1025 << 0 << QByteArray() << "SignalFilterChanged()" << QVariantList();
    QTest::newRow("1025 refused") << true << 1025 << 1 << QByteArray() << "" << QVariantList();
    QTest::newRow("1029") << true << 1029 << 0 << QByteArray() << "SignalModifyChannel(int64_t)" << id;
    QTest::newRow("1029 refused") << true << 1029 << 1 << QByteArray() << "" << QVariantList();
    // Result 4 means unauthorised. For 1029 it produces a message to the user, whereas for 1008
    // above it produces no signal at all.
    QTest::newRow("1029 unauthorised tells the user")
        << true << 1029 << 4 << QByteArray() << "sgnOperaMsg(QString)"
        << QVariantList { QStringLiteral("Nicht berechtigt!") };
    QTest::newRow("1032") << true << 1032 << 0 << QByteArray() << "SignalInsertEmap(int64_t)" << id;
    QTest::newRow("1033") << true << 1033 << 0 << QByteArray() << "SignalRemoveEmap(int64_t)" << id;
    QTest::newRow("1034") << true << 1034 << 0 << QByteArray() << "SignalModifyEmap(int64_t)" << id;
    // The first payload byte says where the map went: 1 is a group, 0 a region. A move into a
    // region does not concern this tree, and without the byte the answer is ignored.
    QTest::newRow("1035 into a group") << true << 1035 << 0 << QByteArray("\x01", 1) << "SignalMoveEmap(int64_t)"
                                       << id;
    QTest::newRow("1035 into a region") << true << 1035 << 0 << QByteArray("\x00", 1) << "" << QVariantList();
    QTest::newRow("1035 without its flag") << true << 1035 << 0 << QByteArray() << "" << QVariantList();
    QTest::newRow("region answers are not the group tree's") << true << 1011 << 0 << QByteArray() << ""
                                                             << QVariantList();
    QTest::newRow("an unknown answer") << true << 4242 << 0 << QByteArray() << "" << QVariantList();
    QTest::newRow("an event code as an answer") << true << 1038 << 0 << QByteArray() << "" << QVariantList();
    // An online payload is nine bytes long with the flag in the first. The row with a single byte
    // below carries the flag too, yet it is dropped because the payload is incomplete.
    QByteArray online(9, '\0');
    online[0] = 1;
    QTest::newRow("1037") << false << 1037 << 0 << online << "SignalDeviceStatusChanged(int64_t,bool)"
                          << QVariantList { QVariant::fromValue<int64_t>(999), true };
    QTest::newRow("1037 too short") << false << 1037 << 0 << QByteArray("\x01", 1) << "" << QVariantList();
    QTest::newRow("1038 whatever its result")
        << false << 1038 << 1 << QByteArray() << "SignalDeviceDataUpdated(int64_t)" << id;
    KeltoLogic::LogicMessage status;
    // The library's own writer makes these bytes, so the row does not repeat the layout. The
    // values are number 3, kind 1, old status 1 and new status 2, and the signal passes them on in
    // this order after the device id.
    KeltoLogic::Payload::WriteChannelStatus(status, KeltoLogic::ChannelStatus_t { 3, 1, 1, 2 });
    QTest::newRow("1039") << false << 1039 << 0 << QByteArray(status.payload.data(), int(status.payload.size()))
                          << "SignalChannelStatusChanged(int64_t,int,int,int,int)"
                          << QVariantList { QVariant::fromValue<int64_t>(999), 3, 1, 1, 2 };
    QTest::newRow("1039 too short") << false << 1039 << 0 << QByteArray(12, '\1') << "" << QVariantList();
    QTest::newRow("an answer code as an event") << false << 1005 << 0 << QByteArray() << "" << QVariantList();
}

void TestTreeModel::answersAndNoticesEmitTheirSignals()
{
    QFETCH(bool, response);
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(QByteArray, payload);
    QFETCH(QString, signal);
    QFETCH(QVariantList, arguments);
    TreeOrganization organization;
    GermanTranslator translator;
    // Installed for each row, though just the unauthorised 1029 row expects the translated text.
    QCoreApplication::installTranslator(&translator);
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    const QString before = Dump(model);

    // Every signal the module's calls can emit.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = model.metaObject();
    // Starting at methodOffset() leaves out inherited signals such as rowsInserted, which a reload
    // or a repaint could emit for reasons of their own.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() == "SignalDelayUpdate"
            || method.name() == "SignalSort")
            continue;
        // Spies and names grow together, so that index i means the same signal in both lists. A
        // skipped signal must be left out of both.
        spies.emplace_back(new QSignalSpy(&model, method));
        names << QString::fromLatin1(method.methodSignature());
    }
    KeltoLogic::LogicMessage message = Message(code, result, 999);
    // The bytes are copied as they stand, which lets the table send payloads of a wrong length
    // that the library's writers would not produce.
    message.payload.assign(payload.begin(), payload.end());
    if (response)
        TreeOrganization::Respond(message);
    else
        TreeOrganization::Notify(message);
    QCoreApplication::removeTranslator(&translator);

    // A reload goes on through the groups, devices and maps it builds.
    const bool reload = code == KeltoLogic::LOGIC_CODE_RELOAD;
    for (int i = 0; i < names.size(); ++i) {
        const QSignalSpy &spy = *spies[std::size_t(i)];
        if (names[i] != signal) {
            // Signals other than the expected one must stay silent. The exception is a reload,
            // which also emits insert signals for the nodes it goes through.
            QVERIFY2(spy.isEmpty() || (reload && names[i].startsWith("SignalInsert")), qPrintable(names[i]));
            continue;
        }
        // The expected signal comes more than once for a reload, first with -1 and then for the
        // groups below. For other codes it must not repeat.
        QCOMPARE(spy.count() > 1, reload);
        QCOMPARE(spy.at(0), arguments);
    }
    // Guards the table itself: a misspelt signal name would match no spy, and the loop above would
    // then pass without having checked it.
    QVERIFY(signal.isEmpty() || names.contains(signal));
    // A node the model never saw changes nothing.
    QCOMPARE(Dump(model), before);
}

void TestTreeModel::answersOfTheModuleChangeTheTreeAtOnce()
{
    TreeOrganization organization;
    KeltoLogic::IOrganizationLogic *module = organization.Module();
    GroupTreeModel model(module, 1, nullptr, kNoRefresh);
    PassLog log(&model);
    const QString built = Dump(model);

    // A reload of the same organisation adds and removes nothing.
    organization.Load(treetest::kOrganization);
    // Load() and the module's calls below merely queue their answers; the tree changes when these
    // are delivered.
    TreeOrganization::Deliver();
    QCOMPARE(Dump(model), built);

    module->ModifyGroup(2, "Harbour Street East");
    TreeOrganization::Deliver();
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 2)->text(), QString("Harbour Street East"));
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 2)->toolTip(), QString("Harbour Street East"));
    // The log has existed since before the reload, so the single "sort" belongs to the renaming. A
    // reload that adds nothing asks for neither filter nor sort.
    QCOMPARE(log.calls, QStringList { "sort" });

    // Moves keep the subtree: a device to another group, a group to the top, and a map that lies in
    // another map hangs directly in its group afterwards.
    module->MoveDevice(10, 4);
    module->MoveGroup(4, -1);
    module->MoveEmap(31, 2);
    // The three answers are delivered together, so the module has made all the moves before the
    // model handles the first of them.
    TreeOrganization::Deliver();
    QCOMPARE(Dump(model.GetItem(TREE_NODE_GROUP, 4)),
        QString("Quay Annex[Back Office[Safe 1.2 recorder[Safe]],Front door NVR[Entrance,Cash desk,Till alarm]]"));
    // QStandardItem::parent() returns null for a top-level row, so null here means that the group
    // reached the top.
    QVERIFY(!model.GetItem(TREE_NODE_GROUP, 4)->parent());
    QCOMPARE(model.GetItem(TREE_NODE_EMAP, 31)->parent(), model.GetItem(TREE_NODE_GROUP, 2));
    QCOMPARE(model.GetItem(TREE_NODE_EMAP, 30)->rowCount(), 0);
    // A refused move changes nothing.
    module->MoveGroup(4, 5); // below its own subtree
    TreeOrganization::Deliver();
    QVERIFY(!model.GetItem(TREE_NODE_GROUP, 4)->parent());
    // Group 5 lies inside group 4. Had the model followed the refused move, the subtree would have
    // been cut off from the tree and hung below itself.
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 5)->parent(), model.GetItem(TREE_NODE_GROUP, 4));

    // A removed device takes its channels out of the tree and out of the model's reach.
    module->DeleteDevice(10);
    TreeOrganization::Deliver();
    QCOMPARE(model.GetItem(TREE_NODE_DEVICE, 10), nullptr);
    // Channel 20 was a row of the removed recorder. The lookup has to forget it too, or it would
    // hand out a pointer to an item deleted with its parent.
    QCOMPARE(model.GetItem(TREE_NODE_CHANNEL, 20), nullptr);
    QCOMPARE(Dump(model.GetItem(TREE_NODE_GROUP, 4)), QString("Quay Annex[Back Office[Safe 1.2 recorder[Safe]]]"));

    // An answer for a known group adds only what is missing below it.
    organization.Load(QByteArray(treetest::kOrganization)
                          .replace("</Organization>",
                              "<Device id=\"40\" group=\"2\" name=\"Late camera\" type=\"2\"/>"
                              "<Channel id=\"41\" device=\"40\" name=\"Late 1\" number=\"0\" kind=\"1\"/>"
                              "</Organization>"));
    // Load() has changed the organisation, but its answer still waits as a posted call to the
    // model. Dropping it leaves the tree outdated, so that the single answer below has to do the
    // work.
    QCoreApplication::removePostedEvents(&model, QEvent::MetaCall); // the reload's own answer
    const QStandardItem *camera = model.GetItem(TREE_NODE_DEVICE, 11);
    // The answer names group 2, which the tree has already. The model fills in what lies below the
    // group and does not create it a second time.
    TreeOrganization::Respond(Message(KeltoLogic::LOGIC_CODE_GROUP_INSERTED, 0, 2));
    // Comparing pointers shows that the existing row was kept, not replaced by an equal one. Views
    // and selections that refer to it stay valid.
    QCOMPARE(model.GetItem(TREE_NODE_DEVICE, 11), camera);
    // This device is of type 2, not a camera of type 1, so its single video channel gets a row of
    // its own.
    QCOMPARE(Dump(model.GetItem(TREE_NODE_DEVICE, 40)), QString("Late camera[Late 1]"));
    // Four rows were left in the group: devices 11 and 15, map 30, and map 31 from the earlier
    // move. Device 10, which the loaded organisation has again, and the new device 40 make six.
    QCOMPARE(model.GetItem(TREE_NODE_GROUP, 2)->rowCount(), 6);
}

// ---- the refresh pass ----

void TestTreeModel::theRefreshPassRunsEverySecondAndAsksForFilterAndSortOnlyAfterData()
{
    TreeOrganization organization;
    {
        // Without the fourth argument the model uses its own interval. The wait of 2.5 seconds
        // leaves room for a slow machine and ends as soon as the first pass has emitted its two
        // signals.
        GroupTreeModel model(organization.Module(), 1);
        PassLog log(&model);
        QTRY_COMPARE_WITH_TIMEOUT(log.calls.size(), 2, 2500);
        QCOMPARE(log.calls, (QStringList { "delay on", "delay off" }));
    }
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    PassLog log(&model);
    // Online state and channel status change icons alone. They cannot alter which rows match a
    // filter or how they are ordered, so the pass must not ask for that work.
    TreeOrganization::Notify(Online(15, true));
    TreeOrganization::Notify(ChannelStatus(15, 0, 6, 0, 2));
    model.OnRefreshTimeout();
    QCOMPARE(log.calls, (QStringList { "delay on", "delay off" }));

    log.calls.clear();
    TreeOrganization::Notify(Message(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, 15));
    model.OnRefreshTimeout();
    // Filter and sort are requested after "delay off", once the pass has made its changes. New
    // device data can bring rows, which is why this notice needs them.
    QCOMPARE(log.calls, (QStringList { "delay on", "delay off", "filter", "sort" }));
    // The buffers are empty again.
    log.calls.clear();
    model.OnRefreshTimeout();
    QCOMPARE(log.calls, (QStringList { "delay on", "delay off" }));
}

void TestTreeModel::onlineNoticesCollapseAndOnlyGoingOfflineRepaintsChannels()
{
    TreeOrganization organization;
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    QStandardItem *door = model.GetItem(TREE_NODE_DEVICE, 15);
    int doorIconChanges = 0;
    // Counts changes of the decoration role on the door station's row, so changes to its text or
    // to other rows do not disturb the number.
    connect(&model, &QAbstractItemModel::dataChanged, &model,
        [&](const QModelIndex &from, const QModelIndex &, const QVector<int> &roles) {
            doorIconChanges += from == door->index() && roles.contains(Qt::DecorationRole) ? 1 : 0;
        });
    TreeOrganization::Notify(Online(15, true));
    TreeOrganization::Notify(Online(15, false));
    // Three notices for one device: the last one wins, and the offline state in between does not
    // reach the view.
    TreeOrganization::Notify(Online(15, true));
    QCOMPARE(doorIconChanges, 0); // nothing before the pass
    model.OnRefreshTimeout();
    QCOMPARE(doorIconChanges, 1);
    QCOMPARE(IconKey(door), GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(10), TREE_ICON_ONLINE).cacheKey());

    // The recorder logs in: the device data notice repaints its channels online.
    QVERIFY(organization.Login(10));
    // Two steps are needed: delivering puts the notices into the model's buffers, and the pass
    // then applies them to the rows.
    TreeOrganization::Deliver();
    model.OnRefreshTimeout();
    const auto channelIcon = [&](std::int64_t id) { return IconKey(model.GetItem(TREE_NODE_CHANNEL, id)); };
    const qint64 videoOnline = GetTreeIcon(TREE_ICON_CHANNEL, 0, TREE_ICON_ONLINE).cacheKey();
    const qint64 videoOffline = GetTreeIcon(TREE_ICON_CHANNEL, 0, TREE_ICON_OFFLINE).cacheKey();
    QCOMPARE(IconKey(model.GetItem(TREE_NODE_DEVICE, 10)),
        GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(2), TREE_ICON_ONLINE).cacheKey());
    QCOMPARE(channelIcon(20), videoOnline);
    QCOMPARE(channelIcon(21), videoOnline);

    // Going offline repaints every channel; coming back repaints the device alone.
    TreeOrganization::Notify(Online(10, false));
    model.OnRefreshTimeout();
    QCOMPARE(channelIcon(20), videoOffline);
    QCOMPARE(channelIcon(21), videoOffline);
    // The alarm input's pictures look alike online and offline, but their cache keys differ, so
    // the key shows that this row was repainted as well.
    QCOMPARE(channelIcon(22), GetTreeIcon(TREE_ICON_CHANNEL, 4, TREE_ICON_OFFLINE).cacheKey());
    TreeOrganization::Notify(Online(10, true));
    model.OnRefreshTimeout();
    QCOMPARE(IconKey(model.GetItem(TREE_NODE_DEVICE, 10)),
        GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(2), TREE_ICON_ONLINE).cacheKey());
    // The channel keeps its offline icon although its device is online again. It waits for a
    // device data notice, as after the login above.
    QCOMPARE(channelIcon(20), videoOffline);
}

void TestTreeModel::aCameraStandsForItsOnlyVideoChannel()
{
    TreeOrganization organization;
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    // The same item is used through both reloads below, which relies on the model changing a known
    // device in place.
    const QStandardItem *camera = model.GetItem(TREE_NODE_DEVICE, 11);
    QCOMPARE(camera->rowCount(), 0);

    // A data notice that brings a second video channel shows both; the reload's own answer is
    // dropped, so that the notice alone does it.
    const QByteArray second = QByteArray(treetest::kOrganization)
                                  .replace("</Organization>",
                                      "<Channel id=\"29\" device=\"11\" name=\"Stock room 2\" number=\"1\" kind=\"1\"/>"
                                      "</Organization>");
    organization.Load(second);
    // Posted events are dropped for this model, and of the kind MetaCall only. The organisation
    // itself already holds the second channel.
    QCoreApplication::removePostedEvents(&model, QEvent::MetaCall);
    TreeOrganization::Notify(Message(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, 11));
    model.OnRefreshTimeout();
    // With two video channels the camera no longer stands for one of them, so the first channel
    // gets its row at the same time as the new one.
    QCOMPARE(Dump(camera), QString("Stock room camera[Stock room,Stock room 2]"));

    // Back to one: the second's row goes because the device no longer lists it, the first's
    // because the camera stands for it again.
    organization.Load(treetest::kOrganization);
    QCoreApplication::removePostedEvents(&model, QEvent::MetaCall);
    TreeOrganization::Notify(Message(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, 11));
    model.OnRefreshTimeout();
    QCOMPARE(camera->rowCount(), 0);
    // Both lookups must fail, for different reasons: channel 23 still exists but is shown by its
    // camera, while channel 29 is gone from the organisation.
    QCOMPARE(model.GetItem(TREE_NODE_CHANNEL, 23), nullptr);
    QCOMPARE(model.GetItem(TREE_NODE_CHANNEL, 29), nullptr);
}

void TestTreeModel::channelStatusRepaintsWhatTheModeWatches()
{
    TreeOrganization organization;
    const auto doorIcon = [](int state) { return GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(10), state).cacheKey(); };
    {
        // Live view: a door station's own row shows its door's status while 2 (watched) is involved.
        GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
        const QStandardItem *door = model.GetItem(TREE_NODE_DEVICE, 15);
        TreeOrganization::Notify(ChannelStatus(15, 0, 6, 0, 2));
        model.OnRefreshTimeout();
        QCOMPARE(IconKey(door), doorIcon(TREE_ICON_MONITOR));
        // The change from 2 to 1 counts because the old status is 2: someone stopped watching, and
        // the icon goes back to online.
        TreeOrganization::Notify(ChannelStatus(15, 0, 6, 2, 1));
        model.OnRefreshTimeout();
        QCOMPARE(IconKey(door), doorIcon(TREE_ICON_ONLINE));
        // The change from 1 to 3 does not involve 2 on either side, so live view ignores it and
        // the online icon stays.
        TreeOrganization::Notify(ChannelStatus(15, 0, 6, 1, 3));
        model.OnRefreshTimeout();
        QCOMPARE(IconKey(door), doorIcon(TREE_ICON_ONLINE));

        // A recorder's status reaches the channel of that number and kind only.
        TreeOrganization::Notify(ChannelStatus(10, 1, 1, 0, 2));
        TreeOrganization::Notify(ChannelStatus(10, 7, 1, 0, 2)); // no such channel
        model.OnRefreshTimeout();
        // Channel 21 is the recorder's channel with number 1 and kind 1. Channel 20 next to it
        // keeps its offline icon, and the notice for number 7 finds no row and is ignored.
        QCOMPARE(IconKey(model.GetItem(TREE_NODE_CHANNEL, 21)),
            GetTreeIcon(TREE_ICON_CHANNEL, 0, TREE_ICON_MONITOR).cacheKey());
        QCOMPARE(IconKey(model.GetItem(TREE_NODE_CHANNEL, 20)),
            GetTreeIcon(TREE_ICON_CHANNEL, 0, TREE_ICON_OFFLINE).cacheKey());
    }
    {
        // Playback: status 3 is what counts, and a door station has no playback picture.
        GroupTreeModel model(organization.Module(), 2, nullptr, kNoRefresh);
        // The same change that repainted the door in live view has no effect here, since 3 is on
        // neither side of it.
        TreeOrganization::Notify(ChannelStatus(15, 0, 6, 0, 2));
        model.OnRefreshTimeout();
        QCOMPARE(IconKey(model.GetItem(TREE_NODE_DEVICE, 15)), doorIcon(TREE_ICON_OFFLINE));
        TreeOrganization::Notify(ChannelStatus(15, 0, 6, 0, 3));
        model.OnRefreshTimeout();
        // The table has no playback picture for a door station, so the row ends up with an empty
        // icon and does not keep the old one.
        QVERIFY(model.GetItem(TREE_NODE_DEVICE, 15)->icon().isNull());
    }
    {
        // Neither live view nor playback: no status repaints anything.
        GroupTreeModel model(organization.Module(), 0, nullptr, kNoRefresh);
        // Mode 0 watches neither 2 nor 3, so one notice of each kind is sent and both must be
        // ignored.
        TreeOrganization::Notify(ChannelStatus(15, 0, 6, 0, 2));
        TreeOrganization::Notify(ChannelStatus(10, 1, 1, 0, 3));
        model.OnRefreshTimeout();
        QCOMPARE(IconKey(model.GetItem(TREE_NODE_DEVICE, 15)), doorIcon(TREE_ICON_OFFLINE));
        QCOMPARE(IconKey(model.GetItem(TREE_NODE_CHANNEL, 21)),
            GetTreeIcon(TREE_ICON_CHANNEL, 0, TREE_ICON_OFFLINE).cacheKey());
    }
}

void TestTreeModel::aBurstOfNoticesIsAppliedInOnePass()
{
    TreeOrganization organization;
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    PassLog log(&model);
    const QString built = Dump(model);
    int iconChanges = 0;
    connect(&model, &QAbstractItemModel::dataChanged, &model,
        [&](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
            iconChanges += roles.contains(Qt::DecorationRole) ? 1 : 0;
        });
    // 100,000 notices, most for ids the model never saw, some cut short, the door station's last
    // saying online.
    for (int i = 0; i < 100000; ++i) {
        // Every third notice is for the door station; the others use ids from 100,001 up, which
        // the organisation does not have. Even values of i say online, odd ones offline.
        KeltoLogic::LogicMessage message = Online(i % 3 == 0 ? 15 : 100000 + i, i % 2 == 0);
        if (i % 7 == 0)
            message.payload.resize(3);
        // The notices are queued and not handled at once, so the delivery below takes in the whole
        // burst before a pass runs.
        KeltoLogic::sim::PostNotify(1, message);
    }
    // Without this notice the door would end offline: the last one for it in the loop has i =
    // 99,999, which is odd, and it is not cut short since 99,999 leaves 4 when divided by 7.
    KeltoLogic::sim::PostNotify(1, Online(15, true));
    TreeOrganization::Deliver();
    // Delivering fills the buffers and paints nothing. The cost for the view depends on the
    // devices changed, not on the number of notices.
    QCOMPARE(iconChanges, 0);
    model.OnRefreshTimeout();
    QCOMPARE(log.calls, (QStringList { "delay on", "delay off" }));
    // The loop sends the door station 33,334 notices, for i = 0, 3 and so on to 99,999. They end
    // in a single icon change.
    QCOMPARE(iconChanges, 1);
    QCOMPARE(IconKey(model.GetItem(TREE_NODE_DEVICE, 15)),
        GetTreeIcon(TREE_ICON_DEVICE, DeviceIconRow(10), TREE_ICON_ONLINE).cacheKey());
    QCOMPARE(Dump(model), built);
}

void TestTreeModel::anExpanderProvidesItsDevicesChildren()
{
    // An access controller's children come from an expander, not from the organisation.
    class Expander : public GroupTreeModel::DeviceExpander
    {
    public:
        // Claims device 40 alone, so the other decoders in this test keep the model's normal
        // handling of channels.
        bool IsExpandDevice(int64_t iDeviceId) override { return iDeviceId == 40; }
        // Records the request and adds no rows. Whatever appears below device 40 must therefore
        // come from the model itself.
        void ExpandDevice(int64_t iDeviceId) override { expanded << iDeviceId; }
        QList<int64_t> expanded;
    };
    // Two devices of the same type 7, one that the expander claims and one that it does not, so a
    // difference between them cannot come from the type.
    const QByteArray decoders = QByteArray(treetest::kOrganization)
                                    .replace("</Organization>",
                                        "<Device id=\"40\" group=\"2\" name=\"Controller\" type=\"7\"/>"
                                        "<Device id=\"42\" group=\"2\" name=\"Wall NVD\" type=\"7\"/>"
                                        "</Organization>");
    TreeOrganization organization(decoders);
    GroupTreeModel model(organization.Module(), 1, nullptr, kNoRefresh);
    Expander expander;
    // Installed, it is offered every decoder and expands its own.
    model.SetDeviceExpander(&expander);
    // Device 42 is a decoder too, but IsExpandDevice() denies it, so ExpandDevice() is not called
    // for it.
    QCOMPARE(expander.expanded, QList<int64_t> { 40 });

    // Every new device is shown to it; the organisation's channels of its own devices are not
    // the tree's to show, the others' are.
    expander.expanded.clear();
    // The additions cover three cases: a channel below the claimed device 40, a new device 46 with
    // a channel, and a channel below device 42, which is known but not claimed.
    organization.Load(QByteArray(decoders).replace("</Organization>",
        "<Channel id=\"44\" device=\"40\" name=\"Door 1\" number=\"0\" kind=\"6\"/>"
        "<Device id=\"46\" group=\"2\" name=\"New NVD\" type=\"7\"/>"
        "<Channel id=\"47\" device=\"46\" name=\"HDMI 1\" number=\"0\" kind=\"2\"/>"
        "<Channel id=\"48\" device=\"42\" name=\"HDMI 1\" number=\"0\" kind=\"2\"/>"
        "</Organization>"));
    TreeOrganization::Deliver();
    // Device 46 is passed to ExpandDevice() although IsExpandDevice() denies it, so an
    // implementation has to cope with devices that are not its own. Device 40 was known already
    // and is not expanded a second time.
    QCOMPARE(expander.expanded, QList<int64_t> { 46 });
    QCOMPARE(model.GetItem(TREE_NODE_CHANNEL, 44), nullptr);
    QCOMPARE(Dump(model.GetItem(TREE_NODE_DEVICE, 46)), QString("New NVD[HDMI 1]"));
    QCOMPARE(Dump(model.GetItem(TREE_NODE_DEVICE, 42)), QString("Wall NVD[HDMI 1]"));
    // Nor does a data notice bring them.
    TreeOrganization::Notify(Message(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, 40));
    model.OnRefreshTimeout();
    // A data notice normally brings a device's channels into the tree. For a claimed device the
    // model leaves out channel 44, and this expander adds nothing.
    QCOMPARE(model.GetItem(TREE_NODE_DEVICE, 40)->rowCount(), 0);

    // Without it the channels come with the next data notice.
    model.SetDeviceExpander(nullptr);
    TreeOrganization::Notify(Message(KeltoLogic::LOGIC_CODE_DEVICE_DATA, 0, 40));
    model.OnRefreshTimeout();
    // With no expander to claim it, device 40 is treated like other devices, and the notice brings
    // in the channel held back so far.
    QCOMPARE(Dump(model.GetItem(TREE_NODE_DEVICE, 40)), QString("Controller[Door 1]"));
}

// The macro creates the application object, which pixmaps, translators and posted events rely on,
// and then runs the slots. The moc output is included after it because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_MAIN(TestTreeModel)
#include "test_tree_model.moc"
