/*
 * Joins a tree view, a search box and a proxy into one control and gives the shared tree base what
 * is particular to the organisation tree: its root and top items, how a check state spreads, and
 * which module call moves or renames each kind of node. Drops and edits go to the organisation
 * module, with the base's DropNode and RenameNode picking the call from the tables passed here.
 * Check states are worked out on the items alone, with the module asked only whether a device is
 * online.
 */
#include "UICommonModule/TreeView/GroupTreeCtrl.h"

#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/GroupTreeProxyModel.h"
#include "UICommonModule/TreeView/GroupTreeView.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "UICommonModule/TreeView/Ui_GroupTreeCtrl.h"
#include "VogGUI/VogSearchEdit.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QSet>
#include <QStandardItem>

namespace KeltoComponent {

namespace {

using namespace KeltoModel;

// The branch pictures are the kit's own and stay where they are whatever the skin.
const char *const kTreeStyleSheet = "VogGUI--VogTreeView{background-color:white;color:black;border:none;font-size:14px;}"
                                    "VogGUI--VogTreeView::branch{image:none;background-color:transparent;}"
                                    "VogGUI--VogTreeView::indicator{width:20px;height:20px;}"
                                    "VogGUI--VogTreeView::item{background-color:white;height:30px;color:red;}"
                                    "VogGUI--VogTreeView::item:hover,VogGUI--VogTreeView::branch:hover"
                                    "{background-color:white;}"
                                    "VogGUI--VogTreeView::item:selected,VogGUI--VogTreeView::branch:selected"
                                    "{background-color:white;color:black;}"
                                    "VogGUI--VogTreeView::branch:closed:has-children:!has-siblings,"
                                    "VogGUI--VogTreeView::branch:closed:has-children:has-siblings"
                                    "{image:url(./Skin/DustyBlue/VogGui/View/normal_n.png);}"
                                    "VogGUI--VogTreeView::branch:open:has-children:!has-siblings,"
                                    "VogGUI--VogTreeView::branch:open:has-children:has-siblings"
                                    "{image:url(./Skin/DustyBlue/VogGui/View/advanced_n.png);}";

} // namespace

GroupTreeCtrl::GroupTreeCtrl(QWidget *parent)
    : TreeCtrl(parent)
    , m_pUi(new Ui_GroupTreeCtrl)
{
    // The widgets passed to SetUp below are made here, so this has to come first.
    m_pUi->setupUi(this);
    m_pGroupProxy = new GroupTreeProxyModel(this);
    SetUp(m_pUi->tvDevTree, m_pUi->wgtSearch, m_pGroupProxy);
    m_pUi->tvDevTree->setStyleSheet(QLatin1String(kTreeStyleSheet));
}

GroupTreeCtrl::~GroupTreeCtrl()
{
    // The base destructor runs only after this body, when RootItem and TopItems no longer resolve
    // to this class. The parts are therefore disconnected while the object is still whole.
    DisconnectParts();
    delete m_pUi;
}

void GroupTreeCtrl::SetModel(GroupTreeModel *pModel)
{
    // Stored before ShowModel, so that RootItem and TopItems already answer for the new model
    // while the base shows it.
    m_pGroupModel = pModel;
    ShowModel(pModel);
}

// A mode other than 1 or 2 is folded to 0 before it reaches the proxy, so 7 or -1 sorts by name.
void GroupTreeCtrl::SetSortMode(int nMode) { m_pGroupProxy->SetSortMode(nMode == 1 || nMode == 2 ? nMode : 0); }
void GroupTreeCtrl::SetHideChannel(bool bHide) { m_pGroupProxy->SetHideChannel(bHide); }
void GroupTreeCtrl::SetExcludeDeviceIds(const std::set<int64_t> &ids) { m_pGroupProxy->SetExcludeDeviceIds(ids); }
void GroupTreeCtrl::ClearSearchText() { m_pUi->wgtSearch->ClearTextContent(); }

QStandardItem *GroupTreeCtrl::RootItem() const
{
    // The model is held by a QPointer, which turns null when the model is destroyed; the answer is
    // then null instead of a dangling item.
    return m_pGroupModel ? m_pGroupModel->GetItem(TREE_NODE_GROUP, kTreeRootId) : nullptr;
}

std::vector<QStandardItem *> GroupTreeCtrl::TopItems() const
{
    std::vector<QStandardItem *> items;
    if (!m_pOrganization || !m_pGroupModel)
        return items;
    std::vector<int64_t> tops;
    m_pOrganization->GetChildGroupIds(-1, tops);
    // The order is the module's. A group that has no item in the model adds a null pointer, so a
    // user of the list must expect null entries.
    for (int64_t id : tops)
        items.push_back(m_pGroupModel->GetItem(TREE_NODE_GROUP, id));
    return items;
}

// ---- check states ----

void GroupTreeCtrl::PropagateCheck(QStandardItem *pItem, bool bChecked)
{
    if (!pItem || !m_pOrganization)
        return;
    QList<QStandardItem *> subtree;
    GetSubtreeItems(pItem, subtree);
    // Rows that are not in this set are passed over below, so a node hidden by the filter keeps
    // the check state it had.
    const QSet<QStandardItem *> visible(subtree.begin(), subtree.end());
    const Qt::CheckState requested = bChecked ? Qt::Checked : Qt::Unchecked;

    switch (KindOf(pItem)) {
    case TREE_NODE_GROUP:
        for (int row = 0; row < pItem->rowCount(); ++row) {
            QStandardItem *child = pItem->child(row);
            if (!child || !visible.contains(child))
                continue;
            // Only a device can be offline: a group or map below takes the state as it is.
            if (KindOf(child) == TREE_NODE_DEVICE && !m_pOrganization->IsDeviceOnline(IdOf(child))) {
                // An offline device is unchecked whatever was asked for, and its channels are not
                // visited.
                child->setCheckState(Qt::Unchecked);
                continue;
            }
            child->setCheckState(requested);
            // For a device child the recursion sets its channels and then works out this group's
            // state again. A map child ends in the default branch, as it passes nothing on.
            PropagateCheck(child, bChecked);
        }
        break;
    case TREE_NODE_DEVICE: {
        // Starts as the requested state and falls to unchecked when the device is offline:
        // checking an offline device with four visible channels leaves all five rows unchecked.
        Qt::CheckState state = requested;
        if (!m_pOrganization->IsDeviceOnline(IdOf(pItem))) {
            pItem->setCheckState(Qt::Unchecked);
            state = Qt::Unchecked;
        }
        for (int row = 0; row < pItem->rowCount(); ++row) {
            QStandardItem *child = pItem->child(row);
            if (child && visible.contains(child))
                child->setCheckState(state);
        }
        RecalcCheckState(pItem->parent());
        break;
    }
    case TREE_NODE_CHANNEL: {
        QStandardItem *device = pItem->parent();
        if (!device)
            break;
        if (!m_pOrganization->IsDeviceOnline(IdOf(device)))
            pItem->setCheckState(Qt::Unchecked);
        // From the bottom up: the device's state follows from its channels, and the group's state
        // from the device just renewed.
        RecalcCheckState(device);
        RecalcCheckState(device->parent());
        break;
    }
    default:
        break;
    }
}

// ---- the view's and the delegate's reports ----

void GroupTreeCtrl::OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex)
{
    using Logic = KeltoLogic::IOrganizationLogic;
    // Each pair names a node kind and the module call that moves it. Channels have no entry, as
    // they stay with their device.
    DropNode(iSrcIndex, iDstIndex, TREE_NODE_GROUP, TREE_NODE_EMAP,
        { { TREE_NODE_GROUP, &Logic::MoveGroup }, { TREE_NODE_DEVICE, &Logic::MoveDevice },
            { TREE_NODE_EMAP, &Logic::MoveEmap } });
}

void GroupTreeCtrl::OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText)
{
    using Logic = KeltoLogic::IOrganizationLogic;
    QByteArray utf8;
    // Devices are missing from the table because their module call needs more than the name. They
    // are renamed below, with the new name that RenameNode leaves in utf8.
    QStandardItem *item = RenameNode(iIndex, strNewText, strOldText, TREE_NODE_EMAP,
        { { TREE_NODE_GROUP, &Logic::ModifyGroup }, { TREE_NODE_CHANNEL, &Logic::ModifyChannel } }, &utf8);
    if (!item)
        return;
    if (KindOf(item) != TREE_NODE_DEVICE) {
        emit SignalOtherNodeEditFinished(iIndex, strNewText, strOldText);
        return;
    }
    // A device keeps its address and account under its new name.
    const int64_t id = IdOf(item);
    // ModifyDevice takes all the fields at once, so the present ones are read first and passed
    // back unchanged. If they cannot be read, the rename is dropped.
    KeltoLogic::DeviceInfo_t info;
    if (m_pOrganization->GetDeviceInfo(id, info) == 0)
        m_pOrganization->ModifyDevice(id, utf8.constData(), info.strAddress.c_str(), info.iPort,
            info.strUserName.c_str(), info.strPassword.c_str(), info.iProtocol, info.iCategory);
}

} // namespace KeltoComponent
