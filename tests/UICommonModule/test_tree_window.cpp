// The organisation tree over the real main window's organisation module, on a program folder
// with devplatform's demo organisation and device map and the shipped skin, on a real X server:
// the chain shows with its pictures, a search for a camera opens its shop, the module's answers
// reach the tree through the window's own registration of their queued id type, real drags carry
// one node to another widget and move only what may move, and a region tree with the
// access-control extension shows the demo access controller's doors in the shop's regions.

#include "BrisvaneTestAccess.h"
#include "SyntheticMouse.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"

#include "ClientStartup.h"
#include "CommonModule/LocalConfig.h"
#include "DemoMedia.h"
#include "DemoOrganization.h"
#include "UICommonModule/TreeView/ACSRegionTreeModel.h"
#include "UICommonModule/TreeView/ACSTreeModelExpand.h"
#include "UICommonModule/TreeView/RegionTreeCtrl.h"
#include "UICommonModule/TreeView/RegionTreeView.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/GroupTreeCtrl.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/GroupTreeView.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "VogGUI/VogSearchEdit.h"

#include "KeltoLogic/Sim.h"
#include "vbl/CallJournal.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QStandardItem>
#include <QtTest>

#include <memory>

using namespace KeltoModel;
using A = BrisvaneTestAccess;

namespace {

// A widget of another part that takes the tree's drops, reading them as the composition cells do.
class DropTarget : public QWidget
{
public:
    DropTarget() { setAcceptDrops(true); }
    GroupTreeDragData dropped;
    bool received = false;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(GroupTreeModel::kMimeType))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        received = GroupTreeModel::DecodeDragData(event->mimeData()->data(GroupTreeModel::kMimeType), dropped) == 0;
        event->acceptProposedAction();
    }
};

// A drag as a user makes it, through the X server's drag and drop: a press on the node and moves
// past the drag distance start it; inside the drag the pointer moves over the target and is
// released there. The drag's events are sent once the view has made its drag, so that the drag's
// own event loop takes them. The source takes a drop only once the target's answer to a position
// has come back through the X server, and it sends no next position before that answer: so the
// release waits until the target has seen the drag pass over it twice, however loaded the server.
class DragDriver : public QObject
{
public:
    DragDriver(QWidget *view, QWidget *target, QPoint global)
        : m_window(view->window())
        , m_global(global)
    {
        view->installEventFilter(this);
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DragMove)
            ++m_movesOverTarget;
        if (event->type() == QEvent::ChildAdded) {
            // Made, not yet built: looked at once the drag runs.
            const QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
            QTimer::singleShot(0, this, [this, child] {
                if (qobject_cast<QDrag *>(child.data()))
                    QTimer::singleShot(50, this, [this] { Step(0); });
            });
        }
        return false;
    }

private:
    void Step(int moves)
    {
        Send(QEvent::MouseMove);
        if (m_movesOverTarget >= 2 || moves >= 60) {
            QTimer::singleShot(50, this, [this] { Send(QEvent::MouseButtonRelease); });
            return;
        }
        QTimer::singleShot(50, this, [this, moves] { Step(moves + 1); });
    }

    // The drag's events come to the window it started in, wherever the pointer is.
    void Send(QEvent::Type type)
    {
        const bool release = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, m_window->mapFromGlobal(m_global), m_global, release ? Qt::LeftButton : Qt::NoButton,
            release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window->windowHandle(), &event);
    }

    QWidget *m_window;
    QPoint m_global;
    int m_movesOverTarget = 0;
};

void Drag(QWidget *viewport, QPoint from, QWidget *target, QPoint to)
{
    DragDriver driver(viewport->parentWidget(), target, target->mapToGlobal(to));
    SyntheticMouse mouse(viewport);
    mouse.press(from);
    mouse.move(from + QPoint(30, 10));
    mouse.move(from + QPoint(40, 12));
    QTest::qWait(300);
    // Where no drag ran, the view still waits for its button to come up.
    mouse.release(from + QPoint(40, 12));
    // The next drag starts once this one has ended whole, its drag object gone; on a loaded X
    // server the end of a drag to another window comes late.
    QWidget *view = viewport->parentWidget();
    if (!QTest::qWaitFor([view] { return !view->findChild<QDrag *>(); }, 5000))
        qWarning("A drag did not end");
    QTest::qWait(100);
}

} // namespace

class TestTreeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KeltoLogic::sim::Reset();
        m_folder.reset(new TempProgramFolder);
        QVERIFY(m_folder->installSkin(NIMBREL_SHIPPED_DIR "/Skin"));
        std::string error;
        QVERIFY2(devplatform::DemoOrganization(m_folder->path().toStdString()).Prepare(&error), error.c_str());
        m_folder->writeFile("Devices.json",
            QByteArray::fromStdString(devplatform::DemoMedia(m_folder->path().toStdString()).RenderMap()));
        m_page.reset(new ScriptedWebPage(QString(), "main"));
        pagewindow::WriteSettings(
            *m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelTreeWindowTest");
        ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
        QVERIFY(pagewindow::StartWindow(m_window, *m_page));
        KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
        QVERIFY(organization);
        KeltoLogic::GroupInfo_t root;
        QTRY_VERIFY_WITH_TIMEOUT(organization->GetGroup(1, root) == 0 && root.strName == "Demo Retail", 10000);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        m_folder.reset();
        KeltoLogic::sim::Reset();
    }

    void theDemoChainShowsAndASearchForACameraOpensItsShop()
    {
        KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
        GroupTreeModel model(organization, 1);
        KeltoComponent::GroupTreeCtrl control(m_window.get());
        control.SetLogic(organization);
        control.SetModel(&model);
        control.setGeometry(20, 60, 320, 480);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *view = control.findChild<KeltoComponent::GroupTreeView *>("tvDevTree");
        auto *proxy = static_cast<QSortFilterProxyModel *>(view->model());

        const QModelIndex chain = proxy->index(0, 0);
        QCOMPARE(chain.data().toString(), QString("Demo Retail"));
        QVERIFY(!qvariant_cast<QIcon>(chain.data(Qt::DecorationRole)).isNull());
        QVERIFY(view->isExpanded(chain));
        const QModelIndex shop = proxy->mapFromSource(model.GetItem(TREE_NODE_GROUP, 2)->index());
        QCOMPARE(shop.data().toString(), QString("Harbour Street"));
        QVERIFY(!view->isExpanded(shop));

        auto *search = control.findChild<VogGUI::VogSearchEdit *>("wgtSearch");
        search->setText("Stock room camera");
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(view->isExpanded(shop));
        const QModelIndex camera = proxy->mapFromSource(model.GetItem(TREE_NODE_DEVICE, 11)->index());
        QVERIFY(camera.isValid());
        QCOMPARE(proxy->rowCount(shop), 1);
        QVERIFY(view->visualRect(camera).intersects(view->viewport()->rect()));

        // The module's answer reaches the tree queued, its id carried under the name the window
        // registered.
        organization->ModifyGroup(2, "Harbour Street East");
        QTRY_COMPARE_WITH_TIMEOUT(model.GetItem(TREE_NODE_GROUP, 2)->text(), QString("Harbour Street East"), 5000);
    }

    void realDragsCarryOneNodeAndMoveOnlyWhatMayMove();
    void theDemoDoorsShowInTheirShopsRegions();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

void TestTreeWindow::realDragsCarryOneNodeAndMoveOnlyWhatMayMove()
{
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    GroupTreeModel model(organization, 1);
    KeltoComponent::GroupTreeCtrl control;
    control.SetLogic(organization);
    control.SetModel(&model);
    control.ExpandAll(model.GetItem(TREE_NODE_GROUP, 1));
    control.setGeometry(900, 100, 320, 480);
    control.show();
    DropTarget target;
    target.setGeometry(1300, 100, 200, 200);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    auto *view = control.findChild<KeltoComponent::GroupTreeView *>("tvDevTree");
    auto *proxy = static_cast<QSortFilterProxyModel *>(view->model());
    QWidget *viewport = view->viewport();
    QSignalSpy dropped(view, &KeltoComponent::GroupTreeView::SignalDragDropItem);
    const auto centre = [&](int kind, qint64 id) {
        return view->visualRect(proxy->mapFromSource(model.GetItem(kind, id)->index())).center();
    };
    vbl::sim::ClearJournal();

    // A new control drags nothing.
    Drag(viewport, centre(TREE_NODE_DEVICE, 13), &target, QPoint(50, 50));
    QVERIFY(!target.received);

    // Drag only, as the wall wizard has it: the other widget reads the pressed node; the tree
    // itself takes nothing.
    control.SetDragDropMode(1);
    Drag(viewport, centre(TREE_NODE_DEVICE, 13), &target, QPoint(50, 50));
    QVERIFY(target.received);
    QCOMPARE(target.dropped.iId, qint64(13));
    QCOMPARE(target.dropped.nKind, int(TREE_NODE_DEVICE));
    QCOMPARE(target.dropped.nDeviceType, 1);
    Drag(viewport, centre(TREE_NODE_DEVICE, 13), viewport, centre(TREE_NODE_GROUP, 1));
    QCOMPARE(dropped.count(), 0);

    // Drag and drop: a device dropped on a group moves there once the module answers; the root
    // group does not leave its place; a map lying in a group may move.
    control.SetDragDropMode(3);
    Drag(viewport, centre(TREE_NODE_DEVICE, 13), viewport, centre(TREE_NODE_GROUP, 1));
    QCOMPARE(dropped.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(model.GetItem(TREE_NODE_DEVICE, 13)->parent(), model.GetItem(TREE_NODE_GROUP, 1), 5000);
    Drag(viewport, centre(TREE_NODE_GROUP, 1), viewport, centre(TREE_NODE_GROUP, 2));
    QCOMPARE(dropped.count(), 1);
    Drag(viewport, centre(TREE_NODE_EMAP, 30), viewport, centre(TREE_NODE_GROUP, 1));
    QCOMPARE(dropped.count(), 2);
    QCOMPARE(vbl::sim::JournalTexts("KeltoLogic::IOrganizationLogic::Move"),
        (std::vector<std::string> { "KeltoLogic::IOrganizationLogic::MoveDevice(13, 1)",
            "KeltoLogic::IOrganizationLogic::MoveEmap(30, 1)" }));
}

void TestTreeWindow::theDemoDoorsShowInTheirShopsRegions()
{
    KeltoLogic::IOrganizationLogic *organization = A::m_pOrgLogic(*m_window);
    auto *access = static_cast<KeltoLogic::IAccessControlLogic *>(
        KeltoLogic::KeltoLogic::Instance()->GetLogicMdl(KeltoLogic::LOGIC_MODULE_ACCESS_CONTROL));
    QVERIFY(access);
    ACSRegionTreeModel model(organization, 1);
    ACSTreeModelExpand expander(organization, access, nullptr, nullptr, 200);
    model.SetDeviceExpander(&expander);
    KeltoComponent::RegionTreeCtrl control(m_window.get());
    control.SetLogic(organization);
    control.SetModel(&model);
    control.setGeometry(20, 60, 320, 480);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // The controller logs in, tells its model, and its sub-controllers come: the shop-floor
    // controller is on line, the stock room's is not.
    organization->LoginDevice(16);
    const auto doorShows = [&](std::int64_t door, int state) {
        const QStandardItem *item = model.FindItem(2, door);
        return item && item->icon().cacheKey() == GetTreeIcon(TREE_ICON_CHANNEL, 7, state).cacheKey();
    };
    QTRY_VERIFY_WITH_TIMEOUT(doorShows(28, TREE_ICON_ONLINE), 10000);
    QVERIFY(doorShows(29, TREE_ICON_OFFLINE));
    QCOMPARE(model.FindItem(2, 28)->parent()->text(), QString("Sales floor"));
    QCOMPARE(model.FindItem(2, 29)->parent()->text(), QString("Back of house"));
    QCOMPARE(model.FindItem(2, 28)->parent()->parent()->text(), QString("Harbour Street"));

    // A search for a door opens its way through the shop.
    auto *view = control.findChild<KeltoComponent::RegionTreeView *>("tvDevTree");
    auto *search = control.findChild<VogGUI::VogSearchEdit *>("wgtSearch");
    search->setText("Stock room door");
    QTest::keyClick(search, Qt::Key_Return);
    auto *proxy = static_cast<QSortFilterProxyModel *>(view->model());
    const QModelIndex door = proxy->mapFromSource(model.FindItem(2, 29)->index());
    QVERIFY(door.isValid());
    QVERIFY(view->isExpanded(door.parent()));
    QVERIFY(view->visualRect(door).intersects(view->viewport()->rect()));
}

QTEST_MAIN(TestTreeWindow)
#include "test_tree_window.moc"
