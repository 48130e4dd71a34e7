#include "UICommonModule/TreeView/GroupTreeCtrl.h"

#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/GroupTreeProxyModel.h"
#include "UICommonModule/TreeView/GroupTreeView.h"
#include "UICommonModule/TreeView/TreeItemDelegate.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "UICommonModule/TreeView/Ui_GroupTreeCtrl.h"
#include "VogGUI/VogSearchEdit.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QScrollBar>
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

int KindOf(const QStandardItem *item) { return item->data(TREE_ROLE_KIND).toInt(); }
int64_t IdOf(const QStandardItem *item) { return item->data(TREE_ROLE_ID).toLongLong(); }

} // namespace

GroupTreeCtrl::GroupTreeCtrl(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui_GroupTreeCtrl)
{
    m_pUi->setupUi(this);

    m_pProxy = new GroupTreeProxyModel(this);
    for (int kind : { 1, 5, 6 })
        m_pProxy->AddShowChannelType(kind);
    m_pUi->tvDevTree->setModel(m_pProxy);
    // Neither drags nor drops until the host asks for them.
    m_pUi->tvDevTree->setDragDropMode(QAbstractItemView::NoDragDrop);

    connect(m_pUi->tvDevTree, &GroupTreeView::SignalClicked, this, &GroupTreeCtrl::OnClicked);
    connect(m_pUi->tvDevTree, &QAbstractItemView::doubleClicked, this, &GroupTreeCtrl::SignalDblClicked);
    connect(m_pUi->tvDevTree, &GroupTreeView::SignalDragDropItem, this, &GroupTreeCtrl::OnDragDropItem);
    m_pDelegate = new TreeItemDelegate(this);
    m_pUi->tvDevTree->setItemDelegate(m_pDelegate);
    connect(m_pDelegate, &TreeItemDelegate::SignalEditFinished, this, &GroupTreeCtrl::OnEditFinished);
    connect(m_pDelegate, &TreeItemDelegate::SignalChecked, this, &GroupTreeCtrl::SignalChecked);
    connect(m_pDelegate, &TreeItemDelegate::SignalDelayUpdate, this, &GroupTreeCtrl::OnDelayUpdate);
    connect(m_pUi->wgtSearch, &VogGUI::VogSearchEdit::SignalSearchBtnClicked, this, &GroupTreeCtrl::OnSearch);

    m_pUi->tvDevTree->setStyleSheet(QLatin1String(kTreeStyleSheet));
}

GroupTreeCtrl::~GroupTreeCtrl()
{
    // The child widgets go after this part of the control: an editor that commits its text as it
    // closes must not reach slots of a control that is no longer whole.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    delete m_pUi;
}

void GroupTreeCtrl::SetLogic(KeltoLogic::IOrganizationLogic *pOrganization)
{
    m_pOrganization = pOrganization;
    m_pUi->tvDevTree->SetLogic(pOrganization);
    m_pProxy->SetLogic(pOrganization);
}

void GroupTreeCtrl::SetModel(GroupTreeModel *pModel)
{
    if (m_pProxy->sourceModel())
        disconnect(m_delayUpdate);
    m_pModel = pModel;
    m_pProxy->SetTreeModel(pModel);
    if (pModel)
        m_delayUpdate = connect(pModel, &GroupTreeModel::SignalDelayUpdate, this, &GroupTreeCtrl::OnDelayUpdate);
    OpenRoot();
}

void GroupTreeCtrl::SetCheckable(bool bCheckable)
{
    m_pDelegate->SetCheckable(bCheckable);
    m_pUi->tvDevTree->viewport()->update();
}

void GroupTreeCtrl::SetDragDropMode(int nMode)
{
    if (nMode < QAbstractItemView::NoDragDrop || nMode > QAbstractItemView::DragDrop)
        return;
    m_pUi->tvDevTree->setDragDropMode(QAbstractItemView::DragDropMode(nMode));
}

void GroupTreeCtrl::SetSortMode(int nMode) { m_pProxy->SetSortMode(nMode == 1 || nMode == 2 ? nMode : 0); }
void GroupTreeCtrl::SetPreferredDeviceType(int nType) { m_pProxy->SetPreferredDeviceType(nType); }
void GroupTreeCtrl::SetHideChannel(bool bHide) { m_pProxy->SetHideChannel(bHide); }
void GroupTreeCtrl::SetHideEmap(bool bHide) { m_pProxy->SetHideEmap(bHide); }
void GroupTreeCtrl::SetDeviceCategoryFilter(bool bFilter) { m_pProxy->SetDeviceCategoryFilter(bFilter); }
void GroupTreeCtrl::SetExcludeDeviceIds(const std::set<int64_t> &ids) { m_pProxy->SetExcludeDeviceIds(ids); }
void GroupTreeCtrl::SetExcludeChannelIds(const std::set<int64_t> &ids) { m_pProxy->SetExcludeChannelIds(ids); }
void GroupTreeCtrl::SetExcludeEmapIds(const std::set<int64_t> &ids) { m_pProxy->SetExcludeEmapIds(ids); }
void GroupTreeCtrl::AddHideDeviceType(int nType) { m_pProxy->AddHideDeviceType(nType); }
void GroupTreeCtrl::RemoveHideDeviceType(int nType) { m_pProxy->RemoveHideDeviceType(nType); }
void GroupTreeCtrl::AddShowDeviceType(int nType) { m_pProxy->AddShowDeviceType(nType); }
void GroupTreeCtrl::RemoveShowDeviceType(int nType) { m_pProxy->RemoveShowDeviceType(nType); }
void GroupTreeCtrl::AddHideChannelType(int nKind) { m_pProxy->AddHideChannelType(nKind); }
void GroupTreeCtrl::RemoveHideChannelType(int nKind) { m_pProxy->RemoveHideChannelType(nKind); }
void GroupTreeCtrl::AddShowChannelType(int nKind) { m_pProxy->AddShowChannelType(nKind); }
void GroupTreeCtrl::RemoveShowChannelType(int nKind) { m_pProxy->RemoveShowChannelType(nKind); }

// ---- items ----

QModelIndex GroupTreeCtrl::ViewIndex(const QStandardItem *item) const
{
    if (!item || !m_pModel || item->model() != m_pModel)
        return QModelIndex();
    return m_pProxy->mapFromSource(item->index());
}

QStandardItem *GroupTreeCtrl::GetItem(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_pProxy || !m_pModel)
        return nullptr;
    return m_pModel->itemFromIndex(m_pProxy->mapToSource(index));
}

QStandardItem *GroupTreeCtrl::GetCurrentItem() const { return GetItem(m_pUi->tvDevTree->currentIndex()); }

void GroupTreeCtrl::EditItem(const QModelIndex &index) { m_pUi->tvDevTree->edit(index); }

void GroupTreeCtrl::LocateItem(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    GroupTreeView *view = m_pUi->tvDevTree;
    view->setCurrentIndex(index);
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        view->expand(above);
    const QModelIndex reference = index.parent().isValid() ? index.parent() : index;
    QScrollBar *bar = view->horizontalScrollBar();
    const int target = bar->value() + view->visualRect(reference).x() - 20;
    view->scrollTo(index);
    bar->setValue(target);
}

void GroupTreeCtrl::SetItemChecked(QStandardItem *pItem, bool bChecked)
{
    if (!pItem)
        return;
    OnDelayUpdate(true);
    pItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    OnDelayUpdate(false);
}

void GroupTreeCtrl::SetItemTextColor(QStandardItem *pItem, const QColor &color)
{
    if (pItem)
        pItem->setForeground(QBrush(color));
}

void GroupTreeCtrl::SetItemEnabled(QStandardItem *pItem, bool bEnabled)
{
    if (pItem)
        pItem->setEnabled(bEnabled);
}

void GroupTreeCtrl::SetItemTreeEnabled(QStandardItem *pItem, bool bEnabled)
{
    if (!pItem)
        return;
    pItem->setEnabled(bEnabled);
    for (int row = 0; row < pItem->rowCount(); ++row)
        SetItemTreeEnabled(pItem->child(row), bEnabled);
}

void GroupTreeCtrl::ExpandItem(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pUi->tvDevTree->expand(index);
    OnDelayUpdate(false);
}

void GroupTreeCtrl::CollapseItem(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pUi->tvDevTree->collapse(index);
    OnDelayUpdate(false);
}

void GroupTreeCtrl::ExpandAll(QStandardItem *pItem)
{
    // A hidden item has no view index, which the view would take for the whole tree.
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pUi->tvDevTree->ExpandAll(index);
    OnDelayUpdate(false);
}

void GroupTreeCtrl::CollapseAll(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pUi->tvDevTree->CollapseAll(index);
    OnDelayUpdate(false);
}

void GroupTreeCtrl::Collect(const QModelIndex &parent, Walk walk, QList<QStandardItem *> &items) const
{
    const int rows = m_pProxy->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_pProxy->index(row, 0, parent);
        if (QStandardItem *item = GetItem(index)) {
            const Qt::CheckState state = item->checkState();
            if (walk == Walk::All || (walk == Walk::Checked && state == Qt::Checked)
                || (walk == Walk::Unchecked && state == Qt::Unchecked))
                items << item;
        }
        Collect(index, walk, items);
    }
}

void GroupTreeCtrl::GetCheckedItems(QList<QStandardItem *> &items) const { Collect(QModelIndex(), Walk::Checked, items); }

void GroupTreeCtrl::GetUncheckedItems(QList<QStandardItem *> &items) const
{
    Collect(QModelIndex(), Walk::Unchecked, items);
}

void GroupTreeCtrl::GetAllItems(QList<QStandardItem *> &items) const { Collect(QModelIndex(), Walk::All, items); }

void GroupTreeCtrl::GetSubtreeItems(QStandardItem *pItem, QList<QStandardItem *> &items) const
{
    if (!pItem)
        return;
    items << pItem;
    const QModelIndex index = ViewIndex(pItem);
    if (index.isValid())
        Collect(index, Walk::All, items);
}

// ---- check states ----

void GroupTreeCtrl::PropagateCheck(QStandardItem *pItem, bool bChecked)
{
    if (!pItem || !m_pOrganization)
        return;
    QList<QStandardItem *> subtree;
    GetSubtreeItems(pItem, subtree);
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
                child->setCheckState(Qt::Unchecked);
                continue;
            }
            child->setCheckState(requested);
            PropagateCheck(child, bChecked);
        }
        break;
    case TREE_NODE_DEVICE: {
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
        RecalcCheckState(device);
        RecalcCheckState(device->parent());
        break;
    }
    default:
        break;
    }
}

void GroupTreeCtrl::RecalcCheckState(QStandardItem *pItem)
{
    if (!pItem)
        return;
    const QModelIndex index = ViewIndex(pItem);
    int children = 0;
    int checked = 0;
    if (index.isValid()) {
        const int rows = m_pProxy->rowCount(index);
        for (int row = 0; row < rows; ++row) {
            if (QStandardItem *child = GetItem(m_pProxy->index(row, 0, index))) {
                ++children;
                checked += child->checkState() == Qt::Checked ? 1 : 0;
            }
        }
    }
    if (checked == children)
        pItem->setCheckState(Qt::Checked);
    else if (checked == 0)
        pItem->setCheckState(Qt::Unchecked);
    else
        pItem->setCheckState(Qt::PartiallyChecked);
}

// ---- search ----

void GroupTreeCtrl::OpenRoot()
{
    if (m_pModel)
        ExpandItem(m_pModel->GetItem(TREE_NODE_GROUP, kTreeRootId));
}

void GroupTreeCtrl::OpenRecorded()
{
    GroupTreeView *view = m_pUi->tvDevTree;
    QSet<QModelIndex> opened;
    for (;;) {
        bool more = false;
        for (const QModelIndex &index : m_pProxy->GetExpandIndexes()) {
            if (opened.contains(index))
                continue;
            opened.insert(index);
            const QModelIndex shown = m_pProxy->mapFromSource(index);
            view->expand(shown);
            // The proxy filters a node's rows when they are first asked for: what it finds
            // below an opened node is recorded now, and opened in the next round.
            m_pProxy->rowCount(shown);
            more = true;
        }
        if (!more)
            break;
    }
}

void GroupTreeCtrl::OnSearch(QString &strFilter)
{
    if (strFilter.isEmpty()) {
        m_pProxy->SetSearchText(QString());
        OpenRoot();
        emit SignalSearchChanged();
        return;
    }
    if (!m_pOrganization || !m_pModel)
        return;
    GroupTreeView *view = m_pUi->tvDevTree;
    OnDelayUpdate(true);
    // Every top group closed with all below it, then every group in view again. Closing first
    // ends the same way (a node the last search hid lost its open state with it) and spares the
    // proxy reporting each restored row to every node a search had opened.
    std::vector<int64_t> tops;
    m_pOrganization->GetChildGroupIds(-1, tops);
    for (int64_t id : tops) {
        const QModelIndex index = ViewIndex(m_pModel->GetItem(TREE_NODE_GROUP, id));
        if (index.isValid())
            view->CollapseAll(index);
    }
    m_pProxy->SetSearchText(QString());
    m_pProxy->SetSearchText(strFilter);
    OpenRecorded();
    OnDelayUpdate(false);
    emit SignalSearchChanged();
}

void GroupTreeCtrl::RefreshSearch()
{
    QString text = m_pProxy->GetSearchText();
    if (!text.isEmpty())
        OnSearch(text);
}

void GroupTreeCtrl::ClearSearchText() { m_pUi->wgtSearch->ClearTextContent(); }

// ---- the view's and the delegate's reports ----

void GroupTreeCtrl::OnClicked(QModelIndex iIndex, int iMouseButton)
{
    m_pUi->tvDevTree->setCurrentIndex(iIndex);
    emit SignalClicked(iIndex, iMouseButton);
}

void GroupTreeCtrl::OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex)
{
    QStandardItem *source = GetItem(iSrcIndex);
    if (!source || !m_pOrganization)
        return;
    const QStandardItem *destination = GetItem(iDstIndex);
    const int64_t id = IdOf(source);
    const bool ontoGroup = destination && KindOf(destination) == TREE_NODE_GROUP;
    // The module refuses a group dropped on itself or below itself.
    switch (KindOf(source)) {
    case TREE_NODE_GROUP:
        if (!iDstIndex.isValid())
            m_pOrganization->MoveGroup(id, -1);
        else if (ontoGroup)
            m_pOrganization->MoveGroup(id, IdOf(destination));
        break;
    case TREE_NODE_DEVICE:
        if (ontoGroup)
            m_pOrganization->MoveDevice(id, IdOf(destination));
        break;
    case TREE_NODE_EMAP: {
        KeltoLogic::EmapInfo_t info;
        if (ontoGroup && m_pOrganization->GetEmap(id, info) == 0 && info.iParentId == -1)
            m_pOrganization->MoveEmap(id, IdOf(destination));
        break;
    }
    default:
        break;
    }
}

void GroupTreeCtrl::OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText)
{
    if (!m_pOrganization)
        return;
    const QString name = strNewText.trimmed();
    if (name.isEmpty() || name == strOldText)
        return;
    QStandardItem *item = GetItem(iIndex);
    if (!item)
        return;
    const int64_t id = IdOf(item);
    const QByteArray utf8 = name.toUtf8();
    switch (KindOf(item)) {
    case TREE_NODE_GROUP:
        m_pOrganization->ModifyGroup(id, utf8.constData());
        break;
    case TREE_NODE_DEVICE: {
        KeltoLogic::DeviceInfo_t info;
        if (m_pOrganization->GetDeviceInfo(id, info) == 0)
            m_pOrganization->ModifyDevice(id, utf8.constData(), info.strAddress.c_str(), info.iPort,
                info.strUserName.c_str(), info.strPassword.c_str(), info.iProtocol, info.iCategory);
        break;
    }
    case TREE_NODE_CHANNEL:
        m_pOrganization->ModifyChannel(id, utf8.constData());
        break;
    case TREE_NODE_EMAP: {
        KeltoLogic::EmapInfo_t info;
        if (m_pOrganization->GetEmap(id, info) == 0)
            m_pOrganization->ModifyEmap(id, utf8.constData(), info.strPicture.c_str(), info.strRemark.c_str());
        break;
    }
    default:
        emit SignalOtherNodeEditFinished(iIndex, strNewText, strOldText);
        break;
    }
}

void GroupTreeCtrl::OnDelayUpdate(bool bEnable) { m_pUi->tvDevTree->SetDelayUpdate(bEnable); }

} // namespace KeltoComponent
