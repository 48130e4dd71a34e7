// The organisation tree control with its delegate and view, on a tree model of the logic
// library's organisation module: its form and defaults, the search, check states, renames and
// moves (read back from the call journal), the name editor and check boxes of the delegate, and
// the view's drags, drops, opening and scrolling.

#include "SyntheticMouse.h"
#include "TreeOrganization.h"

#include "UICommonModule/TreeView/GroupTreeCtrl.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/GroupTreeProxyModel.h"
#include "UICommonModule/TreeView/GroupTreeView.h"
#include "UICommonModule/TreeView/TreeItemDelegate.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogSearchEdit.h"

#include "vbl/CallJournal.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace KeltoModel;
using KeltoComponent::GroupTreeCtrl;
using KeltoComponent::GroupTreeView;
using KeltoComponent::TreeItemDelegate;
using treetest::TreeOrganization;

namespace {

// The calls that change the organisation, as the journal has them.
QStringList Changes()
{
    // The journal also holds calls that only read, so just the calls starting with Modify or Move
    // are kept. The list covers everything since the journal was last cleared, which makes an
    // empty result proof that the test has changed nothing so far.
    QStringList changes;
    for (const std::string &text : vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::")) {
        // The prefix is cut off by its length, so expected values can be written short, for
        // example MoveGroup(3, 2).
        const QString call = QString::fromStdString(text).mid(int(strlen("KeltoLogic::IOrganizationLogic::")));
        if (call.startsWith("Modify") || call.startsWith("Move"))
            changes << call;
    }
    return changes;
}

// The view with its drag open to the test.
// The view with its drag and its drag handlers open to the test: a drag outside a real drag
// manager reaches no widget's handlers.
class OpenView : public GroupTreeView
{
public:
    using GroupTreeView::CreateDrag;
    using GroupTreeView::dragEnterEvent;
    using GroupTreeView::dragLeaveEvent;
    using GroupTreeView::dragMoveEvent;
    using GroupTreeView::dropEvent;
};

// A drop target of another widget: reads the tree's data as the composition cells do.
class DropTarget : public QWidget
{
public:
    // Qt offers drags only to widgets that accept drops. Without this the events sent to the
    // widget would not reach the two handlers below.
    DropTarget() { setAcceptDrops(true); }
    // Holds a decoded node only once received is true.
    GroupTreeDragData dropped;
    bool received = false;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // The enter has to be accepted for the drop to follow: Qt remembers the widget that took
        // the enter and hands the drop to that one.
        if (event->mimeData()->hasFormat(GroupTreeModel::kMimeType))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        // DecodeDragData answers 0 on success, so received tells a readable payload from a drop
        // that merely arrived.
        received = GroupTreeModel::DecodeDragData(event->mimeData()->data(GroupTreeModel::kMimeType), dropped) == 0;
        event->acceptProposedAction();
    }
};

} // namespace

// Tests of the control on a live model and organisation. Qt Test runs the private slots in the
// order of their declaration, calls init() and cleanup() around each test and each data row, and
// feeds a test from the slot of the same name ending in _data. No test therefore sees the
// expansion, checks or journal of another. Most tests name a node by its kind and id and reach its
// row through the view's proxy.
class TestTreeCtrl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aNewControlIsBuiltAsItsFormSays();
    void hostSettingsReachTheViewAndTheProxy();
    void aSearchOpensTheWayToEveryHitAndClosesTheRest();
    void anEmptySearchAndARefresh();
    void renamesGoToTheModuleTrimmed_data();
    void renamesGoToTheModuleTrimmed();
    void droppedNodesMoveThroughTheModule_data();
    void droppedNodesMoveThroughTheModule();
    void checksFollowOnlineDevicesAndVisibleChildren();
    void itemOperations();
    void operationsThatNeedTheModuleDoNothingWithoutOne();
    void theEditorHolds31BytesOfTheNameCharacters_data();
    void theEditorHolds31BytesOfTheNameCharacters();
    void checkBoxClicks();
    void withoutCheckBoxesTheIconTakesTheirPlace();
    void aDragCarriesThePressedNodeToAnotherWidget();
    void aHoveringDragOpensAndScrolls();

private:
    // Gives the index the view knows for a node, or an invalid one when the proxy filters the node
    // out; the tests use that to ask whether a node is in view. The node itself must exist in the
    // model, because the item found is used without a check.
    QModelIndex ViewIndex(int kind, std::int64_t id) const;
    // The row's rectangle in viewport coordinates, which is what a SyntheticMouse made on the
    // viewport needs. Calling it may scroll the view, so a rectangle taken earlier may no longer
    // fit its row.
    QRect Rect(int kind, std::int64_t id) const;
    GroupTreeView *View() const { return m_control->findChild<GroupTreeView *>("tvDevTree"); }
    // Types the text and presses Return, as a user starts a search. The empty string is a valid
    // search too and brings the whole tree back.
    void Search(const QString &text);

    // The members stand in the order of their dependence: the model reads the organisation's
    // module, and the control shows the model. Members are destroyed in reverse, so even without
    // cleanup() the control would go first.
    std::unique_ptr<TreeOrganization> m_organization;
    std::unique_ptr<GroupTreeModel> m_model;
    std::unique_ptr<GroupTreeCtrl> m_control;
};

void TestTreeCtrl::init()
{
    m_organization.reset(new TreeOrganization);
    m_model.reset(new GroupTreeModel(m_organization->Module(), 1, nullptr, 3600 * 1000));
    m_control.reset(new GroupTreeCtrl);
    m_control->SetLogic(m_organization->Module());
    m_control->SetModel(m_model.get());
    m_control->resize(360, 700);
    m_control->show();
    // Row rectangles and mouse positions mean something only once the window is laid out and on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    // Cleared last, so that calls made while the model and the control were being set up do not
    // count as changes of the test.
    vbl::sim::ClearJournal();
}

void TestTreeCtrl::cleanup()
{
    // The control goes before the model it shows, and the model before the module it was given;
    // both were passed as plain pointers.
    m_control.reset();
    m_model.reset();
    m_organization.reset();
}

QModelIndex TestTreeCtrl::ViewIndex(int kind, std::int64_t id) const
{
    // The view does not show m_model itself but a proxy on top of it, so an index of the model has
    // to be mapped before the view can use it.
    return static_cast<QSortFilterProxyModel *>(View()->model())->mapFromSource(m_model->GetItem(kind, id)->index());
}

QRect TestTreeCtrl::Rect(int kind, std::int64_t id) const
{
    // Scrolling comes first because the rectangle depends on the scroll position.
    View()->scrollTo(ViewIndex(kind, id));
    return View()->visualRect(ViewIndex(kind, id));
}

void TestTreeCtrl::Search(const QString &text)
{
    auto *box = m_control->findChild<VogGUI::VogSearchEdit *>("wgtSearch");
    // Setting the text alone does not stand for a search here; the Return on the next line does.
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

void TestTreeCtrl::aNewControlIsBuiltAsItsFormSays()
{
    // A control of its own, without module or model, so that the values are those of construction
    // and not of init().
    GroupTreeCtrl control;
    QCOMPARE(control.objectName(), QString("GroupTreeCtrl"));
    QCOMPARE(control.size(), QSize(306, 449));
    auto *layout = qobject_cast<QVBoxLayout *>(control.layout());
    QCOMPARE(layout->spacing(), 10);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 10, 0, 0));
    QCOMPARE(control.findChild<VogGUI::VogSearchEdit *>("wgtSearch")->minimumHeight(), 22);
    auto *view = control.findChild<GroupTreeView *>("tvDevTree");
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view->uniformRowHeights());
    QVERIFY(view->isHeaderHidden());
    QVERIFY(!view->hasAutoScroll());
    // Neither drags nor drops until the host asks.
    QCOMPARE(view->dragDropMode(), QAbstractItemView::NoDragDrop);
    QVERIFY(!view->dragEnabled());
    QVERIFY(qobject_cast<TreeItemDelegate *>(view->itemDelegate()));
    QVERIFY(!static_cast<TreeItemDelegate *>(view->itemDelegate())->IsCheckable());
    // The sheet, rule by rule, with the kit's branch pictures where they always lie.
    const QStringList rules = view->styleSheet().split('}', Qt::SkipEmptyParts);
    // Splitting at the closing brace removes it from each piece, which is why the expected rules
    // end without one. The comparison also fixes their order, and that matters: among rules of
    // equal weight the later one wins. The double hyphen is how a Qt style sheet writes the :: of
    // a C++ namespace.
    const QStringList expected = {
        "VogGUI--VogTreeView{background-color:white;color:black;border:none;font-size:14px;",
        "VogGUI--VogTreeView::branch{image:none;background-color:transparent;",
        "VogGUI--VogTreeView::indicator{width:20px;height:20px;",
        "VogGUI--VogTreeView::item{background-color:white;height:30px;color:red;",
        "VogGUI--VogTreeView::item:hover,VogGUI--VogTreeView::branch:hover{background-color:white;",
        "VogGUI--VogTreeView::item:selected,VogGUI--VogTreeView::branch:selected{background-color:white;color:black;",
        "VogGUI--VogTreeView::branch:closed:has-children:!has-siblings,"
        "VogGUI--VogTreeView::branch:closed:has-children:has-siblings"
        "{image:url(./Skin/DustyBlue/VogGui/View/normal_n.png);",
        "VogGUI--VogTreeView::branch:open:has-children:!has-siblings,"
        "VogGUI--VogTreeView::branch:open:has-children:has-siblings"
        "{image:url(./Skin/DustyBlue/VogGui/View/advanced_n.png);",
    };
    QCOMPARE(rules, expected);
    // The sheet names its pictures relative to the working directory. The files are looked up
    // under the skin directory instead, so the check does not depend on where the test is started.
    QVERIFY(QFile::exists(QStringLiteral(NIMBREL_SKIN_DIR "/DustyBlue/VogGui/View/normal_n.png")));
    QVERIFY(QFile::exists(QStringLiteral(NIMBREL_SKIN_DIR "/DustyBlue/VogGui/View/advanced_n.png")));
}

void TestTreeCtrl::hostSettingsReachTheViewAndTheProxy()
{
    GroupTreeView *view = View();
    auto *proxy = static_cast<GroupTreeProxyModel *>(view->model());
    // The root group opens with the model; by default the channels of kinds 1, 5 and 6 show.
    QVERIFY(view->isExpanded(ViewIndex(TREE_NODE_GROUP, 1)));
    QVERIFY(ViewIndex(TREE_NODE_CHANNEL, 27).isValid()); // a door
    QVERIFY(ViewIndex(TREE_NODE_CHANNEL, 20).isValid()); // video
    QVERIFY(!proxy->mapFromSource(m_model->GetItem(TREE_NODE_CHANNEL, 22)->index()).isValid()); // an alarm input

    // Of the values tried, 0, 2 and 3 have modes of their own, while 1, 4 and -1 all give drags
    // only. The rows run on one control, so each value also has to replace the mode left by the
    // one before.
    const QList<QPair<int, QAbstractItemView::DragDropMode>> modes = { { 1, QAbstractItemView::DragOnly },
        { 4, QAbstractItemView::DragOnly }, { -1, QAbstractItemView::DragOnly }, { 3, QAbstractItemView::DragDrop },
        { 2, QAbstractItemView::DropOnly }, { 0, QAbstractItemView::NoDragDrop } };
    for (const auto &mode : modes) {
        m_control->SetDragDropMode(mode.first);
        QCOMPARE(view->dragDropMode(), mode.second);
    }
    // Modes 1 and 2 are kept and the other values become 0. The 7 comes right after 1, so a
    // control that merely ignored an unknown mode would still report 1 and fail.
    const QList<QPair<int, int>> sorts = { { 2, 2 }, { 1, 1 }, { 7, 0 }, { -2, 0 } };
    for (const auto &sort : sorts) {
        m_control->SetSortMode(sort.first);
        QCOMPARE(proxy->GetSortMode(), sort.second);
    }
    m_control->SetCheckable(true);
    QVERIFY(static_cast<TreeItemDelegate *>(view->itemDelegate())->IsCheckable());
}

void TestTreeCtrl::aSearchOpensTheWayToEveryHitAndClosesTheRest()
{
    GroupTreeView *view = View();
    QSignalSpy searched(m_control.get(), &GroupTreeCtrl::SignalSearchChanged);
    // Both are opened by hand and lie off the way to the hit. They give the searches something to
    // close, which the check of group 2 after the second search relies on.
    m_control->ExpandItem(m_model->GetItem(TREE_NODE_GROUP, 2));
    m_control->ExpandItem(m_model->GetItem(TREE_NODE_DEVICE, 10));

    // The full stop is no wildcard: only "Safe 1.2 recorder", four groups down, is found.
    Search("1.2");
    QCOMPARE(searched.count(), 1);
    for (std::int64_t group : { 1, 3, 4, 5 })
        QVERIFY2(view->isExpanded(ViewIndex(TREE_NODE_GROUP, group)), qPrintable(QString::number(group)));
    // The hit's own channel shows, closed; everything else is out of view or closed.
    QVERIFY(!view->isExpanded(ViewIndex(TREE_NODE_DEVICE, 16)));
    QVERIFY(ViewIndex(TREE_NODE_CHANNEL, 28).isValid());
    QVERIFY(!ViewIndex(TREE_NODE_GROUP, 2).isValid());
    QVERIFY(!ViewIndex(TREE_NODE_DEVICE, 12).isValid());
    QVERIFY(!ViewIndex(TREE_NODE_GROUP, 6).isValid());
    QList<QStandardItem *> shown;
    m_control->GetAllItems(shown);
    // Six nodes are left: groups 1, 3, 4 and 5 on the way down, device 16 as the hit, and its
    // channel 28.
    QCOMPARE(shown.size(), 6);
    // A search reads the module and changes nothing in it.
    QCOMPARE(Changes(), QStringList());

    // A second search closes what the first opened.
    Search("Harbour");
    QCOMPARE(searched.count(), 2);
    QVERIFY(view->isExpanded(ViewIndex(TREE_NODE_GROUP, 1)));
    // Group 2, Harbour Street, is itself the hit. Its ancestor opens to show it, but the hit stays
    // closed although it had been opened by hand before the first search.
    QVERIFY(!view->isExpanded(ViewIndex(TREE_NODE_GROUP, 2)));
    QVERIFY(!ViewIndex(TREE_NODE_GROUP, 3).isValid());
    // A valid index says only that the filter lets the node through. The rows above it may still
    // be closed, as group 2 is here.
    QVERIFY(ViewIndex(TREE_NODE_EMAP, 31).isValid());
}

void TestTreeCtrl::anEmptySearchAndARefresh()
{
    GroupTreeView *view = View();
    QSignalSpy searched(m_control.get(), &GroupTreeCtrl::SignalSearchChanged);
    // Without a search a refresh does nothing.
    m_control->RefreshSearch();
    QCOMPARE(searched.count(), 0);

    // The brackets must be taken literally. Read as a regular expression they would form a group,
    // and the pattern would look for "Outlet North" without them.
    Search("Outlet (North)");
    QCOMPARE(searched.count(), 1);
    QList<QStandardItem *> found;
    m_control->GetAllItems(found);
    // The list holds the hit alone, so group 6 stands at the top level with no ancestor to show
    // along with it.
    QCOMPARE(found, QList<QStandardItem *> { m_model->GetItem(TREE_NODE_GROUP, 6) });
    m_control->RefreshSearch();
    QCOMPARE(searched.count(), 2);
    QList<QStandardItem *> again;
    m_control->GetAllItems(again);
    // The lists hold pointers, so this also shows that the refresh kept the same items and did not
    // build new ones.
    QCOMPARE(again, found);

    Search("1.2");
    // Emptied: all is in view, the root opens, what the search opened stays open.
    Search(QString());
    // The four signals are the two searches with text, the refresh between them and the emptying,
    // which counts as a search as well.
    QCOMPARE(searched.count(), 4);
    QVERIFY(ViewIndex(TREE_NODE_GROUP, 2).isValid());
    QVERIFY(view->isExpanded(ViewIndex(TREE_NODE_GROUP, 1)));
    QVERIFY(view->isExpanded(ViewIndex(TREE_NODE_GROUP, 5)));
    // With the search emptied there is nothing left to repeat, so this refresh is as silent as the
    // one at the start of the test.
    m_control->RefreshSearch();
    QCOMPARE(searched.count(), 4);

    // Clearing the box starts no search.
    Search("Quay");
    // The count of 5 belongs to the search for Quay just above; clearing the box adds no sixth
    // signal.
    m_control->ClearSearchText();
    QCOMPARE(m_control->findChild<VogGUI::VogSearchEdit *>("wgtSearch")->text(), QString());
    QCOMPARE(searched.count(), 5);
}

void TestTreeCtrl::renamesGoToTheModuleTrimmed_data()
{
    QTest::addColumn<int>("kind");
    // The ids in the rows are written as qint64(...) because Qt Test wants each value to have
    // exactly the type of its column; a plain 2 would be an int and stop the test.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("changes");
    // The kinds are given as numbers: 1 is a group, 2 a device, 3 a channel and 4 a map. Here the
    // two spaces on either side are dropped before the call is made.
    QTest::newRow("group, trimmed") << 1 << qint64(2) << "  Harbour East  "
                                    << QStringList { "ModifyGroup(2, \"Harbour East\")" };
    // The typed name equals the present one, so the module is not called at all.
    QTest::newRow("group, unchanged") << 1 << qint64(2) << "Harbour Street" << QStringList();
    // After trimming nothing is left, and an empty name is refused without a call.
    QTest::newRow("group, spaces only") << 1 << qint64(2) << "   " << QStringList();
    // A device goes with the rest of its record as read (the account stays out of the journal).
    QTest::newRow("device") << 2 << qint64(10) << "Door NVR"
                            << QStringList { "ModifyDevice(10, \"Door NVR\", \"127.0.0.1\", 37777, 1, 0)" };
    QTest::newRow("channel") << 3 << qint64(20) << "Front" << QStringList { "ModifyChannel(20, \"Front\")" };
    QTest::newRow("map") << 4 << qint64(30) << "Plan B" << QStringList { "ModifyEmap(30, \"Plan B\", \"\", \"\")" };
}

void TestTreeCtrl::renamesGoToTheModuleTrimmed()
{
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(QString, typed);
    QFETCH(QStringList, changes);
    // The nodes to rename lie at different depths, and an editor needs a row that is laid out to
    // open on.
    m_control->ExpandAll(m_model->GetItem(TREE_NODE_GROUP, 1));
    const QModelIndex index = ViewIndex(kind, id);
    m_control->EditItem(index);
    // An item view makes its editors children of the viewport, and only one is open, so the first
    // line edit found there is the right one.
    auto *editor = View()->viewport()->findChild<VogGUI::VogLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), index.data().toString());
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's text queued
    // The call is in the journal as soon as the editor's text is committed. The module's answer
    // comes separately, with Deliver() below.
    QCOMPARE(Changes(), changes);
    // The tree shows the new name once the module's answer is in.
    TreeOrganization::Deliver();
    // Rows without a change are left out: for the one of spaces only, the trimmed text is empty
    // while the node keeps its old name.
    if (!changes.isEmpty())
        QCOMPARE(m_model->GetItem(kind, id)->text(), typed.trimmed());
}

void TestTreeCtrl::droppedNodesMoveThroughTheModule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("ontoKind"); // 0: empty space
    QTest::addColumn<qint64>("ontoId");
    QTest::addColumn<QStringList>("changes");
    // Empty space means the top level for a group, and the module is told so with -1 as the new
    // parent. For a device the same target gives no call, as a later row shows.
    QTest::newRow("a group to the top level") << 1 << qint64(3) << 0 << qint64(0)
                                              << QStringList { "MoveGroup(3, -1)" };
    QTest::newRow("a group onto a group") << 1 << qint64(3) << 1 << qint64(2) << QStringList { "MoveGroup(3, 2)" };
    QTest::newRow("a device onto a group") << 2 << qint64(10) << 1 << qint64(3)
                                           << QStringList { "MoveDevice(10, 3)" };
    QTest::newRow("a device onto a channel") << 2 << qint64(10) << 3 << qint64(24) << QStringList();
    QTest::newRow("a device onto empty space") << 2 << qint64(10) << 0 << qint64(0) << QStringList();
    QTest::newRow("a map onto a group") << 4 << qint64(30) << 1 << qint64(3) << QStringList { "MoveEmap(30, 3)" };
    // Map 31 belongs to another map, not to a group, so it stays, while map 30 may be moved to the
    // same target.
    QTest::newRow("a map inside a map stays") << 4 << qint64(31) << 1 << qint64(3) << QStringList();
    QTest::newRow("a channel stays") << 3 << qint64(20) << 1 << qint64(3) << QStringList();
}

void TestTreeCtrl::droppedNodesMoveThroughTheModule()
{
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(int, ontoKind);
    QFETCH(qint64, ontoId);
    QFETCH(QStringList, changes);
    m_control->SetDragDropMode(3);
    m_control->ExpandAll(m_model->GetItem(TREE_NODE_GROUP, 1));
    // What the view reports of a drop inside the tree (its own drop handling: see the drag test).
    emit View()->SignalDragDropItem(ViewIndex(kind, id), ontoKind ? ViewIndex(ontoKind, ontoId) : QModelIndex());
    QCOMPARE(Changes(), changes);
    // A drop without a dragged node is ignored even though its target is a valid group; the
    // journal still holds just the calls of the first drop.
    emit View()->SignalDragDropItem(QModelIndex(), ViewIndex(TREE_NODE_GROUP, 2));
    QCOMPARE(Changes(), changes);
}

void TestTreeCtrl::checksFollowOnlineDevicesAndVisibleChildren()
{
    // Only devices 10 and 12 are logged in. Devices 15 and 16 stay offline and serve as the
    // counterexamples below.
    QVERIFY(m_organization->Login(10));
    QVERIFY(m_organization->Login(12));
    QStandardItem *recorder = m_model->GetItem(TREE_NODE_DEVICE, 10);
    QStandardItem *harbour = m_model->GetItem(TREE_NODE_GROUP, 2);
    const auto state = [this](int kind, std::int64_t id) { return m_model->GetItem(kind, id)->checkState(); };

    // An online device: its visible channels take the state, the alarm input the proxy hides
    // keeps its own; the group above is counted again.
    m_control->SetItemChecked(recorder, true);
    // The two calls go together: the first sets the node itself, the second carries the state to
    // the nodes below and counts those above again. The online question belongs to the second
    // call, so a check set by the first can be taken back by it.
    m_control->PropagateCheck(recorder, true);
    QCOMPARE(state(TREE_NODE_CHANNEL, 20), Qt::Checked);
    QCOMPARE(state(TREE_NODE_CHANNEL, 21), Qt::Checked);
    QCOMPARE(state(TREE_NODE_CHANNEL, 22), Qt::Unchecked);
    QCOMPARE(harbour->checkState(), Qt::PartiallyChecked);

    // An offline device and its channels end unchecked, whatever was asked.
    m_control->SetItemChecked(m_model->GetItem(TREE_NODE_DEVICE, 15), true);
    m_control->PropagateCheck(m_model->GetItem(TREE_NODE_DEVICE, 15), true);
    QCOMPARE(state(TREE_NODE_DEVICE, 15), Qt::Unchecked);
    QCOMPARE(state(TREE_NODE_CHANNEL, 27), Qt::Unchecked);

    // A group: groups below take the state and carry it on; only devices are asked whether online.
    m_control->PropagateCheck(m_model->GetItem(TREE_NODE_GROUP, 3), true);
    // Group 5 ends checked although device 16 inside it ends unchecked: on the way down a group
    // keeps the state it was given and is not counted again from its devices.
    QCOMPARE(state(TREE_NODE_GROUP, 4), Qt::Checked);
    QCOMPARE(state(TREE_NODE_GROUP, 5), Qt::Checked);
    QCOMPARE(state(TREE_NODE_DEVICE, 16), Qt::Unchecked);
    QCOMPARE(state(TREE_NODE_DEVICE, 12), Qt::Checked);
    QCOMPARE(state(TREE_NODE_CHANNEL, 24), Qt::Checked);
    QCOMPARE(state(TREE_NODE_GROUP, 3), Qt::Checked);

    // A channel counts its device and the device's group again.
    m_control->SetItemChecked(m_model->GetItem(TREE_NODE_CHANNEL, 24), false);
    // Device 12 still has a checked channel, so losing channel 24 leaves it partly checked, and
    // group 3 above it follows.
    m_control->PropagateCheck(m_model->GetItem(TREE_NODE_CHANNEL, 24), false);
    QCOMPARE(state(TREE_NODE_DEVICE, 12), Qt::PartiallyChecked);
    QCOMPARE(state(TREE_NODE_GROUP, 3), Qt::PartiallyChecked);
    // On an offline device it cannot stay checked.
    m_control->SetItemChecked(m_model->GetItem(TREE_NODE_CHANNEL, 27), true);
    m_control->PropagateCheck(m_model->GetItem(TREE_NODE_CHANNEL, 27), true);
    QCOMPARE(state(TREE_NODE_CHANNEL, 27), Qt::Unchecked);

    // Counting again: no visible child is checked; a partial child is not a checked one.
    m_control->RecalcCheckState(m_model->GetItem(TREE_NODE_DEVICE, 11));
    QCOMPARE(state(TREE_NODE_DEVICE, 11), Qt::Checked);
    m_control->SetItemChecked(m_model->GetItem(TREE_NODE_DEVICE, 11), false);
    m_control->SetItemChecked(m_model->GetItem(TREE_NODE_GROUP, 4), false);
    // Below group 3, group 4 is now unchecked and device 12 partly checked. The partial child does
    // not count as checked, so the group becomes unchecked. With group 4 checked again, the next
    // recount finds one checked child beside the partial one and gives partly checked.
    m_control->RecalcCheckState(m_model->GetItem(TREE_NODE_GROUP, 3));
    QCOMPARE(state(TREE_NODE_GROUP, 3), Qt::Unchecked);
    m_control->SetItemChecked(m_model->GetItem(TREE_NODE_GROUP, 4), true);
    m_control->RecalcCheckState(m_model->GetItem(TREE_NODE_GROUP, 3));
    QCOMPARE(state(TREE_NODE_GROUP, 3), Qt::PartiallyChecked);
    m_control->RecalcCheckState(nullptr);

    QList<QStandardItem *> checked;
    // Both lists follow the proxy, so the hidden alarm input 22 must be in neither, although it
    // has a check state of its own.
    m_control->GetCheckedItems(checked);
    QList<QStandardItem *> unchecked;
    m_control->GetUncheckedItems(unchecked);
    QList<QStandardItem *> all;
    m_control->GetAllItems(all);
    QVERIFY(checked.contains(recorder));
    QVERIFY(!checked.contains(m_model->GetItem(TREE_NODE_CHANNEL, 22)));
    QVERIFY(!unchecked.contains(m_model->GetItem(TREE_NODE_CHANNEL, 22)));
    // Partly checked nodes are in neither of the two lists, which is why the sum falls short of
    // all the nodes by exactly those three.
    QCOMPARE(all.size(), checked.size() + unchecked.size() + 3); // groups 2 and 3 and device 12 partly checked
    QCOMPARE(all.first(), m_model->GetItem(TREE_NODE_GROUP, 1));
    // Checks live in the tree alone; none of the steps above changes the organisation.
    QCOMPARE(Changes(), QStringList());
}

void TestTreeCtrl::itemOperations()
{
    GroupTreeView *view = View();
    QStandardItem *quay = m_model->GetItem(TREE_NODE_GROUP, 3);
    // Channel 28 lies at the bottom of this branch, below groups 4 and 5 and device 16, so it
    // shows that the whole depth is reached. Group 2 beside it must stay enabled.
    m_control->SetItemTreeEnabled(quay, false);
    QVERIFY(!m_model->GetItem(TREE_NODE_CHANNEL, 28)->isEnabled());
    QVERIFY(!quay->isEnabled());
    QVERIFY(m_model->GetItem(TREE_NODE_GROUP, 2)->isEnabled());
    // This call changes the one item only, so group 4 below stays disabled until the whole branch
    // is enabled again.
    m_control->SetItemEnabled(quay, true);
    QVERIFY(quay->isEnabled());
    QVERIFY(!m_model->GetItem(TREE_NODE_GROUP, 4)->isEnabled());
    m_control->SetItemTreeEnabled(quay, true);
    QVERIFY(m_model->GetItem(TREE_NODE_CHANNEL, 28)->isEnabled());
    m_control->SetItemTextColor(quay, Qt::blue);
    QCOMPARE(quay->foreground(), QBrush(Qt::blue));

    m_control->ExpandAll(quay);
    QVERIFY(view->isExpanded(ViewIndex(TREE_NODE_DEVICE, 16)));
    // The collapse takes in the starting group as well as those below it. It also prepares the
    // next step: whatever is open after LocateItem was opened by LocateItem.
    m_control->CollapseAll(quay);
    QVERIFY(!view->isExpanded(ViewIndex(TREE_NODE_GROUP, 4)));
    QVERIFY(!view->isExpanded(ViewIndex(TREE_NODE_GROUP, 3)));

    // Locating a node four levels down opens its ancestors and makes it current.
    m_control->LocateItem(m_model->GetItem(TREE_NODE_DEVICE, 16));
    QCOMPARE(m_control->GetCurrentItem(), m_model->GetItem(TREE_NODE_DEVICE, 16));
    for (std::int64_t group : { 1, 3, 4, 5 })
        QVERIFY(view->isExpanded(ViewIndex(TREE_NODE_GROUP, group)));

    QList<QStandardItem *> subtree;
    m_control->GetSubtreeItems(m_model->GetItem(TREE_NODE_DEVICE, 10), subtree);
    // The item itself comes first, then its children in order. Channel 22 of the same device is
    // missing because the proxy hides it.
    QCOMPARE(subtree, (QList<QStandardItem *> { m_model->GetItem(TREE_NODE_DEVICE, 10),
                          m_model->GetItem(TREE_NODE_CHANNEL, 20), m_model->GetItem(TREE_NODE_CHANNEL, 21) }));

    // A click makes the node current and is passed on; so is a double click.
    QSignalSpy clicked(m_control.get(), &GroupTreeCtrl::SignalClicked);
    QSignalSpy doubleClicked(m_control.get(), &GroupTreeCtrl::SignalDblClicked);
    SyntheticMouse mouse(view->viewport());
    const QPoint at = Rect(TREE_NODE_GROUP, 2).center();
    mouse.press(at);
    mouse.release(at);
    QCOMPARE(clicked.count(), 1);
    // The second argument of the signal is the mouse button.
    QCOMPARE(clicked.at(0).at(1).toInt(), int(Qt::LeftButton));
    QCOMPARE(m_control->GetCurrentItem(), m_model->GetItem(TREE_NODE_GROUP, 2));
    mouse.doubleClick(at);
    QCOMPARE(doubleClicked.count(), 1);

    // Null items and foreign indexes are ignored.
    m_control->ExpandItem(nullptr);
    m_control->LocateItem(nullptr);
    m_control->SetItemChecked(nullptr, true);
    m_control->SetItemTreeEnabled(nullptr, true);
    m_control->PropagateCheck(nullptr, true);
    // GetItem expects an index of the view's proxy. This one names an existing node but comes from
    // the model underneath, so the answer is null and not the group.
    QCOMPARE(m_control->GetItem(m_model->GetItem(TREE_NODE_GROUP, 2)->index()), nullptr);
    QCOMPARE(m_control->GetItem(QModelIndex()), nullptr);
}

void TestTreeCtrl::operationsThatNeedTheModuleDoNothingWithoutOne()
{
    // This control gets the model but no module. The model still has its own, so the nodes are
    // there as usual.
    GroupTreeCtrl control;
    control.SetModel(m_model.get());
    QSignalSpy searched(&control, &GroupTreeCtrl::SignalSearchChanged);
    auto *box = control.findChild<VogGUI::VogSearchEdit *>("wgtSearch");
    box->setText("1.2");
    QTest::keyClick(box, Qt::Key_Return);
    // Return was pressed on a real text, yet no search ran and so none is reported.
    QCOMPARE(searched.count(), 0);
    QStandardItem *device = m_model->GetItem(TREE_NODE_DEVICE, 10);
    control.SetItemChecked(device, true);
    // Setting one item works on the tree alone and succeeds. Carrying the state on needs the
    // module, so the request for false leaves the device checked.
    control.PropagateCheck(device, false);
    QCOMPARE(device->checkState(), Qt::Checked);
    control.SetDragDropMode(3);
    auto *view = control.findChild<GroupTreeView *>("tvDevTree");
    // The first row dropped onto empty space is the kind of drop that moves a group when there is
    // a module.
    emit view->SignalDragDropItem(view->model()->index(0, 0), QModelIndex());
    QCOMPARE(Changes(), QStringList());
    // An empty search needs no module.
    box->clear();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(searched.count(), 1);
}

void TestTreeCtrl::theEditorHolds31BytesOfTheNameCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString ten = QString::fromUtf8("北京上海广州深圳杭州");
    // Each of these characters takes three bytes in UTF-8, so ten make 30 and fit. The eleventh in
    // the next row would make 33, above the limit of 31.
    QTest::newRow("ten CJK characters fit") << ten << ten;
    QTest::newRow("the eleventh goes") << ten + QString::fromUtf8("南") << ten;
    QTest::newRow("31 ASCII characters") << QString(31, 'a') << QString(31, 'a');
    QTest::newRow("the 32nd does not come") << QString(32, 'a') << QString(31, 'a');
    // These 22 characters of one byte each stay well below the limit, so a missing one would have
    // been refused for what it is and not for length.
    QTest::newRow("marks") << QString("._!@()[]{};',=+&^%~`- ") << QString("._!@()[]{};',=+&^%~`- ");
    QTest::newRow("Greek") << QString::fromUtf8("Ωμέγα 2") << QString::fromUtf8("Ωμέγα 2");
    // 31 characters but 32 bytes: the last goes.
    QTest::newRow("bytes count, not characters")
        << QString::fromUtf8("Ω") + QString(30, 'b') << QString::fromUtf8("Ω") + QString(29, 'b');
    // A refused character is dropped by itself; the typing goes on and the b after it is kept.
    QTest::newRow("slash") << "a/b" << "ab";
    QTest::newRow("number sign, dollar, asterisk, quote") << "1#2$3*4\"5" << "12345";
    // U+9FA6 is the first code past the upper end of the range, so the row tests the bound itself.
    // Only the plain a remains.
    QTest::newRow("outside U+0370 to U+9FA5") << QString::fromUtf8("ͯa") + QChar(0x9FA6) << "a";
}

void TestTreeCtrl::theEditorHolds31BytesOfTheNameCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    m_control->EditItem(ViewIndex(TREE_NODE_GROUP, 2));
    auto *editor = View()->viewport()->findChild<VogGUI::VogLineEdit *>();
    QVERIFY(editor);
    // The editor opens with the group's present name, which would otherwise use up part of the 31
    // bytes.
    editor->clear();
    // Typed one character at a time, as a keyboard or an input method gives them.
    for (const QChar character : typed) {
        // The key code is 0 and only the text counts, so characters without a key on the keyboard
        // arrive the same way as letters. Every character in the rows fits one QChar, so none is
        // split over two events.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(editor, &release);
    }
    QCOMPARE(editor->text(), kept);
    QVERIFY(editor->text().toUtf8().size() <= 31);
    // Refusing or cutting a character must not throw the cursor back, or the next one typed would
    // land in the wrong place.
    QCOMPARE(editor->cursorPosition(), kept.size());
    // The empty name passes the pattern (the control refuses it).
    int at = 0;
    // validate() takes the text and the position by reference and may change them, so both need
    // variables.
    QString empty;
    QCOMPARE(editor->validator()->validate(empty, at), QValidator::Acceptable);
}

void TestTreeCtrl::checkBoxClicks()
{
    GroupTreeView *view = View();
    m_control->SetCheckable(true);
    m_control->ExpandItem(m_model->GetItem(TREE_NODE_GROUP, 2));
    QSignalSpy checked(m_control.get(), &GroupTreeCtrl::SignalChecked);
    SyntheticMouse mouse(view->viewport());
    // Clicks 10 pixels from the left of the row, the middle of the 20 pixel wide box the style
    // sheet sets. Press and release use one rectangle, so scrolling cannot come between them.
    const auto clickBox = [&](int kind, std::int64_t id) {
        const QRect rect = Rect(kind, id);
        mouse.press(QPoint(rect.left() + 10, rect.center().y()));
        mouse.release(QPoint(rect.left() + 10, rect.center().y()));
    };
    QStandardItem *camera = m_model->GetItem(TREE_NODE_DEVICE, 11);
    clickBox(TREE_NODE_DEVICE, 11);
    QCOMPARE(camera->checkState(), Qt::Checked);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(1).toBool(), true);
    clickBox(TREE_NODE_DEVICE, 11);
    QCOMPARE(camera->checkState(), Qt::Unchecked);
    QCOMPARE(checked.at(1).at(1).toBool(), false);

    // Beside the box a click selects as usual and checks nothing.
    const QRect rect = Rect(TREE_NODE_DEVICE, 15);
    // At 80 pixels the pointer is clear of the box and over the rest of the row.
    mouse.press(QPoint(rect.left() + 80, rect.center().y()));
    mouse.release(QPoint(rect.left() + 80, rect.center().y()));
    QCOMPARE(m_control->GetCurrentItem(), m_model->GetItem(TREE_NODE_DEVICE, 15));
    QCOMPARE(m_model->GetItem(TREE_NODE_DEVICE, 15)->checkState(), Qt::Unchecked);
    // A disabled node does not change.
    m_control->SetItemEnabled(m_model->GetItem(TREE_NODE_DEVICE, 15), false);
    clickBox(TREE_NODE_DEVICE, 15);
    QCOMPARE(m_model->GetItem(TREE_NODE_DEVICE, 15)->checkState(), Qt::Unchecked);
    // Neither the click beside the box nor the one on the disabled node was reported; the two
    // signals are those of device 11.
    QCOMPARE(checked.count(), 2);

    // A node its host keeps partly checked: one click tries to check it, the next unchecks it.
    QStandardItem *group = m_model->GetItem(TREE_NODE_GROUP, 2);
    group->setCheckState(Qt::PartiallyChecked);
    QObject keeper;
    // The keeper as context ends the connection when the test leaves its scope, while the model
    // lives on until cleanup(). Setting the state inside the handler raises itemChanged once more,
    // but then the state is partly checked, the condition fails and the nesting ends.
    connect(m_model.get(), &QStandardItemModel::itemChanged, &keeper, [group](QStandardItem *item) {
        if (item == group && item->checkState() == Qt::Checked)
            item->setCheckState(Qt::PartiallyChecked);
    });
    clickBox(TREE_NODE_GROUP, 2);
    QCOMPARE(group->checkState(), Qt::PartiallyChecked);
    // The signal reports what became of the node, not what was asked: the check was tried, the
    // host took it back, and false is sent.
    QCOMPARE(checked.last().at(1).toBool(), false);
    // The state is the same as before the first click, yet this one unchecks. If each click on a
    // partly checked node tried to check it, the keeper would restore it every time and the node
    // could not be unchecked by hand.
    clickBox(TREE_NODE_GROUP, 2);
    QCOMPARE(group->checkState(), Qt::Unchecked);
    clickBox(TREE_NODE_GROUP, 2);
    QCOMPARE(group->checkState(), Qt::PartiallyChecked);

    // Without check boxes the same place selects.
    m_control->SetCheckable(false);
    clickBox(TREE_NODE_DEVICE, 11);
    QCOMPARE(camera->checkState(), Qt::Unchecked);
    QCOMPARE(m_control->GetCurrentItem(), camera);
}

void TestTreeCtrl::withoutCheckBoxesTheIconTakesTheirPlace()
{
    GroupTreeView *view = View();
    auto *delegate = static_cast<TreeItemDelegate *>(view->itemDelegate());
    const QModelIndex index = ViewIndex(TREE_NODE_GROUP, 2);
    // The left edge of the group's folder picture in the painted row.
    const auto iconLeft = [&](bool checkable) {
        delegate->SetCheckable(checkable);
        QImage row(300, 30, QImage::Format_ARGB32);
        // A new QImage has undefined contents, and stray colours could be taken for the folder.
        row.fill(Qt::white);
        QPainter painter(&row);
        QStyleOptionViewItem option;
        // Comes before the other settings because initFrom() overwrites the rectangle and the
        // state with those of the widget.
        option.initFrom(view->viewport());
        option.widget = view;
        option.rect = QRect(QPoint(0, 0), row.size());
        option.state |= QStyle::State_Enabled;
        // What the view gives its delegate.
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.decorationAlignment = Qt::AlignCenter;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        delegate->paint(&painter, option, index);
        painter.end();
        // Looks along the middle line for the first pixel clearly more blue than red. White, black
        // and greys have both in equal parts and are passed over.
        for (int x = 0; x < row.width(); ++x) {
            const QColor colour = row.pixelColor(x, row.height() / 2);
            if (colour.blue() > colour.red() + 30)
                return x;
        }
        return -1;
    };
    const int without = iconLeft(false);
    const int with = iconLeft(true);
    // Guards against a picture that was not found: with -1 here the difference below would come
    // out too large. A -1 in the other value needs no check, since the difference is then negative
    // and fails.
    QVERIFY(without >= 0);
    // The picture moves right by at least 16 pixels when the box is shown, which means it does not
    // keep a gap for the box when there is none.
    QVERIFY2(with - without >= 16, qPrintable(QString("%1 %2").arg(without).arg(with)));
}

void TestTreeCtrl::aDragCarriesThePressedNodeToAnotherWidget()
{
    // A view set up by hand with its own proxy, because the control's view keeps CreateDrag
    // protected.
    OpenView view;
    GroupTreeProxyModel proxy;
    proxy.SetLogic(m_organization->Module());
    proxy.SetTreeModel(m_model.get());
    view.setModel(&proxy);
    view.expandAll();
    view.resize(400, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto rectOf = [&](QStandardItem *item) { return view.visualRect(proxy.mapFromSource(item->index())); };

    // Only the pressed node travels, whatever else is selected.
    view.selectionModel()->select(proxy.mapFromSource(m_model->GetItem(TREE_NODE_GROUP, 3)->index()),
        QItemSelectionModel::Select);
    SyntheticMouse mouse(view.viewport());
    // Pressed and not released: CreateDrag takes the node from the press, not from the selection,
    // in which group 3 stands.
    mouse.press(rectOf(m_model->GetItem(TREE_NODE_DEVICE, 10)).center());
    // CreateDrag only builds the drag and does not start it, so the test can look at it and has to
    // delete it.
    std::unique_ptr<QDrag> drag(view.CreateDrag());
    QVERIFY(drag);
    QCOMPARE(drag->hotSpot(), QPoint(8, 8));
    // The width is that of the name plus 18 pixels: 16 for the icon, as high as the picture, and 2
    // for the gap.
    QCOMPARE(drag->pixmap().size(), QSize(view.fontMetrics().horizontalAdvance("Front door NVR") + 18, 16));

    DropTarget target;
    target.show();
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(5, 5), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QVERIFY(target.received);
    QCOMPARE(target.dropped.iId, qint64(10));
    QCOMPARE(target.dropped.nKind, TREE_NODE_DEVICE);
    QCOMPARE(target.dropped.nDeviceType, 2);

    // A node without a name drags a picture of the icon's square and the gap alone.
    auto *nameless = new QStandardItem;
    nameless->setData(TREE_NODE_SUB_CONTROLLER, TREE_ROLE_KIND);
    // The parent item takes ownership of the new one, so it is deleted with the model.
    m_model->GetItem(TREE_NODE_DEVICE, 10)->appendRow(nameless);
    view.expandAll();
    // Ends the first press, so that the next one counts as a fresh press on the other row.
    mouse.release(rectOf(m_model->GetItem(TREE_NODE_DEVICE, 10)).center());
    mouse.press(rectOf(nameless).center());
    // The old drag and its mime data are deleted here; what the target had read was decoded into a
    // copy before.
    drag.reset(view.CreateDrag());
    // An empty name has no width, which leaves the 16 and the 2.
    QCOMPARE(drag->pixmap().size(), QSize(18, 16));
}

void TestTreeCtrl::aHoveringDragOpensAndScrolls()
{
    OpenView view;
    GroupTreeProxyModel proxy;
    proxy.SetLogic(m_organization->Module());
    proxy.SetTreeModel(m_model.get());
    view.setModel(&proxy);
    view.resize(360, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Only direct children are taken, so timers inside the scroll bars or other inner widgets
    // cannot slip into the count.
    QList<QTimer *> timers = view.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 2);
    QMimeData data;
    data.setData(GroupTreeModel::kMimeType, QByteArray(24, '\0'));
    // Calls the handler directly, with the position in viewport coordinates, and tells whether the
    // view would take the drag there.
    const auto hover = [&](QPoint at) {
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        view.dragMoveEvent(&move);
        return move.isAccepted();
    };
    const auto index = [&](int kind, std::int64_t id) { return proxy.mapFromSource(m_model->GetItem(kind, id)->index()); };

    // Resting on a closed node opens it after a second and closes it a second later.
    const QModelIndex root = index(TREE_NODE_GROUP, 1);
    QVERIFY(hover(view.visualRect(root).center()));
    QCOMPARE(view.currentIndex(), root);
    // The timers have no names, so they are told apart by which one runs while the drag rests on a
    // node. The checks below catch the other cases: if neither ran, the first fails, and if both
    // did, the one on the scroll timer does.
    QTimer *expandTimer = timers[0]->isActive() ? timers[0] : timers[1];
    QTimer *scrollTimer = timers[0]->isActive() ? timers[1] : timers[0];
    QVERIFY(expandTimer->isActive());
    QCOMPARE(expandTimer->interval(), 1000);
    QVERIFY(!scrollTimer->isActive());
    // The slot is called by name, so the test does not have to wait out the second.
    QMetaObject::invokeMethod(&view, "OnTimeoutExpandItem");
    QVERIFY(view.isExpanded(root));
    // The timer keeps running after it has opened the node, and that is what closes it again a
    // second later.
    QVERIFY(expandTimer->isActive());
    QMetaObject::invokeMethod(&view, "OnTimeoutExpandItem");
    QVERIFY(!view.isExpanded(root));
    // Over empty space no node becomes current and nothing opens.
    QVERIFY(hover(QPoint(20, view.viewport()->height() - 30)));
    QVERIFY(!view.currentIndex().isValid());
    QVERIFY(!expandTimer->isActive());

    // Within 10 pixels of an edge it scrolls a step every 100 ms.
    view.expandAll();
    // A low window leaves the opened tree more rows than fit, so there is something to scroll.
    view.resize(360, 160);
    QApplication::processEvents();
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->isVisible());
    // Starting in the middle leaves room for steps both ways; at either end a step could be
    // swallowed by the limit of the bar.
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    // The edges are measured on the view, but the handlers get viewport coordinates, which begin
    // below the frame. With a frame of 1 pixel, the point 6 pixels from the top is y = 5 in the
    // viewport.
    const int frame = view.viewport()->y();
    QVERIFY(hover(QPoint(20, 6 - frame)));
    QVERIFY(scrollTimer->isActive());
    QCOMPARE(scrollTimer->interval(), 100);
    QMetaObject::invokeMethod(&view, "OnTimeoutScrollItem");
    QCOMPARE(bar->value(), middle - bar->singleStep());
    QVERIFY(hover(QPoint(20, view.height() - 6 - frame)));
    QVERIFY(scrollTimer->isActive());
    QMetaObject::invokeMethod(&view, "OnTimeoutScrollItem");
    QMetaObject::invokeMethod(&view, "OnTimeoutScrollItem");
    // One step up and then two down end one step below the middle, so the direction really turned
    // round.
    QCOMPARE(bar->value(), middle + bar->singleStep());
    QVERIFY(hover(QPoint(20, view.height() / 2)));
    QVERIFY(!scrollTimer->isActive());
    // Starts the scrolling once more, so that leaving the view has a timer to stop.
    QVERIFY(hover(QPoint(20, 6 - frame)));
    QDragLeaveEvent leave;
    view.dragLeaveEvent(&leave);
    QVERIFY(!scrollTimer->isActive());
    QVERIFY(!expandTimer->isActive());

    // A drop reports the pressed node and the node under the pointer, and moves nothing itself.
    SyntheticMouse mouse(view.viewport());
    view.scrollTo(index(TREE_NODE_DEVICE, 10));
    mouse.press(view.visualRect(index(TREE_NODE_DEVICE, 10)).center());
    // The view must remember the pressed node beyond the release, since the drop below still names
    // device 10 as its source.
    mouse.release(view.visualRect(index(TREE_NODE_DEVICE, 10)).center());
    QSignalSpy dropped(&view, &GroupTreeView::SignalDragDropItem);
    // Scrolls before the rectangles are taken; they are positions on screen and would be out of
    // date after it.
    view.scrollTo(index(TREE_NODE_GROUP, 3));
    QVERIFY(hover(view.visualRect(index(TREE_NODE_GROUP, 3)).center()));
    QDropEvent drop(view.visualRect(index(TREE_NODE_GROUP, 3)).center(), Qt::MoveAction, &data, Qt::LeftButton,
        Qt::NoModifier);
    view.dropEvent(&drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::MoveAction);
    QVERIFY(!expandTimer->isActive());
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toModelIndex(), index(TREE_NODE_DEVICE, 10));
    QCOMPARE(dropped.at(0).at(1).toModelIndex(), index(TREE_NODE_GROUP, 3));
    // The device is still in group 2: the view only reports the drop, and moving the node is left
    // to whoever listens to the signal.
    QVERIFY(m_model->GetItem(TREE_NODE_DEVICE, 10)->parent() == m_model->GetItem(TREE_NODE_GROUP, 2));

    // Drags of other widgets are not taken, even with the tree's own kind of data.
    QDragEnterEvent foreign(QPoint(20, 20), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // No drag of this view is under way, so the event has no source widget, and the matching
    // format alone is not enough to get in.
    view.dragEnterEvent(&foreign);
    QVERIFY(!foreign.isAccepted());
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestTreeCtrl)
#include "test_tree_ctrl.moc"
