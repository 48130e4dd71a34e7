/*
 * Connects the region tree's widgets to its model and turns user actions into check states or
 * module calls. The constructor builds the ui and the proxy and hands both to the shared base;
 * SetModel then supplies the model, and until that happens the item lookups come back empty.
 * PropagateCheck writes states straight to the model's items, while drops and renames are passed
 * to the base with tables of the module methods that fit each kind of node.
 */
#include "UICommonModule/TreeView/RegionTreeCtrl.h"

#include "UICommonModule/TreeView/RegionTreeModel.h"
#include "UICommonModule/TreeView/RegionTreeProxyModel.h"
#include "UICommonModule/TreeView/RegionTreeView.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "UICommonModule/TreeView/Ui_RegionTreeCtrl.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QStandardItem>

namespace KeltoComponent {

namespace {

// These numbers must equal the kinds RegionTreeModel.cpp uses, because they are passed to its
// FindItem and compared with the kinds of its items.
constexpr int kRegion = 1;
constexpr int kChannel = 2;
constexpr int kEmap = 3;

} // namespace

RegionTreeCtrl::RegionTreeCtrl(QWidget *parent)
    : TreeCtrl(parent)
    , m_pUi(new Ui_RegionTreeCtrl)
{
    m_pUi->setupUi(this);
    m_pRegionProxy = new KeltoModel::RegionTreeProxyModel(this);
    SetUp(m_pUi->tvDevTree, m_pUi->wgtSearch, m_pRegionProxy);
}

RegionTreeCtrl::~RegionTreeCtrl()
{
    DisconnectParts();
    delete m_pUi;
}

void RegionTreeCtrl::SetModel(KeltoModel::RegionTreeModel *pModel)
{
    // The guarded pointer turns null when the model is destroyed, so RootItem and TopItems then
    // find nothing instead of reaching a dead object.
    m_pRegionModel = pModel;
    ShowModel(pModel);
}

void RegionTreeCtrl::SetSortMode(int nMode) { m_pRegionProxy->SetSortMode(nMode == 0 ? 0 : 1); }

QStandardItem *RegionTreeCtrl::RootItem() const
{
    return m_pRegionModel ? m_pRegionModel->FindItem(kRegion, KeltoModel::kTreeRootId) : nullptr;
}

std::vector<QStandardItem *> RegionTreeCtrl::TopItems() const
{
    std::vector<QStandardItem *> items;
    if (!m_pOrganization || !m_pRegionModel)
        return items;
    std::vector<int64_t> tops;
    m_pOrganization->GetChildRegionIds(-1, tops);
    for (int64_t id : tops)
        items.push_back(m_pRegionModel->FindItem(kRegion, id));
    return items;
}

// ---- check states ----

Qt::CheckState RegionTreeCtrl::ChannelState(int64_t channelId, Qt::CheckState requested, bool *isChannel) const
{
    // The caller must have checked m_pOrganization. When the lookup fails, the returned state
    // means nothing and isChannel tells the caller to leave the node alone.
    KeltoLogic::ChannelInfo_t channel;
    *isChannel = m_pOrganization->GetChannelInfo(channelId, channel) == 0;
    if (!*isChannel)
        return requested;
    return m_pOrganization->IsDeviceOnline(channel.iDeviceId) ? requested : Qt::Unchecked;
}

void RegionTreeCtrl::PropagateCheck(QStandardItem *pItem, bool bChecked)
{
    if (!pItem || !m_pOrganization)
        return;
    const Qt::CheckState requested = bChecked ? Qt::Checked : Qt::Unchecked;
    switch (KindOf(pItem)) {
    case kRegion: {
        QList<QStandardItem *> subtree;
        GetSubtreeItems(pItem, subtree);
        for (QStandardItem *node : subtree) {
            // Only channel nodes are looked up: a region or a map whose id happens to be a
            // channel's keeps its state.
            if (KindOf(node) != kChannel)
                continue;
            // Checking a region with channels 5 and 6, where the device of 6 is offline, checks 5
            // and unchecks 6; unchecking the region clears both.
            bool isChannel = false;
            const Qt::CheckState state = ChannelState(IdOf(node), requested, &isChannel);
            if (isChannel)
                node->setCheckState(state);
        }
        break;
    }
    case kChannel: {
        bool isChannel = false;
        const Qt::CheckState state = ChannelState(IdOf(pItem), requested, &isChannel);
        if (isChannel)
            pItem->setCheckState(state);
        // Comes after the channel's own state is set, so that the sum for the region includes it.
        RecalcCheckState(pItem->parent());
        break;
    }
    default:
        break;
    }
}

// ---- the view's and the delegate's reports ----

void RegionTreeCtrl::OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex)
{
    using Logic = KeltoLogic::IOrganizationLogic;
    DropNode(iSrcIndex, iDstIndex, kRegion, kEmap,
        { { kRegion, &Logic::MoveRegion }, { kChannel, &Logic::MoveChannel }, { kEmap, &Logic::MoveRegionEmap } });
}

void RegionTreeCtrl::OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText)
{
    using Logic = KeltoLogic::IOrganizationLogic;
    QByteArray utf8;
    // Maps have no rename call in the table; their kind is passed separately.
    RenameNode(iIndex, strNewText, strOldText, kEmap,
        { { kRegion, &Logic::ModifyRegion }, { kChannel, &Logic::ModifyChannel } }, &utf8);
}

} // namespace KeltoComponent
