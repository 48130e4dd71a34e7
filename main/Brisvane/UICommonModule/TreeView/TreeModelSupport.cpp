/*
 * Makes tree items, hangs, moves and removes their rows, picks channel icons, and brings a
 * device's channels into line with the module's record. Functions that delete nodes first pass
 * them to a 'forget' callback, children before parents, so a caller can drop its pointers while
 * the items still exist. Reads from the module count as successful when they return 0.
 */
#include "UICommonModule/TreeView/TreeModelSupport.h"

#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeNodeItem.h"
#include "UICommonModule/TreeView/TreeRoles.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QStandardItemModel>

namespace KeltoModel {

QString NodeText(const std::string &utf8) { return QString::fromUtf8(utf8.data(), int(utf8.size())); }

void SetNodeName(QStandardItem *item, const std::string &utf8)
{
    const QString text = NodeText(utf8);
    item->setText(text);
    item->setToolTip(text);
}

TreeNodeItem *NewTreeNode(int kind, int64_t id, const std::string &utf8)
{
    auto *item = new TreeNodeItem;
    SetNodeName(item, utf8);
    item->setCheckState(Qt::Unchecked);
    item->setData(QVariant::fromValue<qint64>(id), TREE_ROLE_ID);
    item->setData(kind, TREE_ROLE_KIND);
    return item;
}

// Takes over the items in both cases: the parent owns them afterwards, or they are deleted here,
// so the caller must not use them after a call without a parent.
void AttachNodes(
    QStandardItem *parent, const QList<QStandardItem *> &items, const std::function<void(QStandardItem *)> &forget)
{
    if (items.isEmpty())
        return;
    if (parent) {
        parent->appendRows(items);
        return;
    }
    for (QStandardItem *item : items) {
        ForgetBelow(item, forget);
        forget(item);
        delete item;
    }
}

void ForgetBelow(QStandardItem *item, const std::function<void(QStandardItem *)> &forget)
{
    for (int row = 0; row < item->rowCount(); ++row) {
        // A row may have no item in it. The callback must not remove rows, as the loop walks them
        // by position.
        if (QStandardItem *child = item->child(row)) {
            ForgetBelow(child, forget);
            forget(child);
        }
    }
}

void RemoveNodeTree(QStandardItemModel *model, QStandardItem *item, const std::function<void(QStandardItem *)> &forget)
{
    // Both calls must come before the removal, which deletes the item and everything below it.
    ForgetBelow(item, forget);
    forget(item);
    RemoveNodeRow(model, item);
}

QStandardItem *TakeNodeRow(QStandardItemModel *model, QStandardItem *item)
{
    // A top-level item has no parent item, so its row is taken from the model. The taken item
    // belongs to the caller, who has to append or delete it.
    QStandardItem *parent = item->parent();
    const QList<QStandardItem *> row = parent ? parent->takeRow(item->row()) : model->takeRow(item->row());
    return row.value(0);
}

void AppendNodeRow(QStandardItemModel *model, QStandardItem *parent, QStandardItem *item)
{
    if (parent)
        parent->appendRow(item);
    else
        model->appendRow(item);
}

void MoveNodeRow(QStandardItemModel *model, QStandardItem *item, QStandardItem *newParent)
{
    // An answer that puts a node below itself would cut its subtree out of the tree.
    for (QStandardItem *above = newParent; above; above = above->parent()) {
        if (above == item)
            return;
    }
    if (QStandardItem *taken = TakeNodeRow(model, item))
        AppendNodeRow(model, newParent, taken);
}

void RemoveNodeRow(QStandardItemModel *model, QStandardItem *item)
{
    if (QStandardItem *parent = item->parent())
        parent->removeRow(item->row());
    else
        model->removeRow(item->row());
}

QIcon ChannelNodeIcon(KeltoLogic::IOrganizationLogic *organization, int mode, const KeltoLogic::ChannelInfo_t &channel,
    int row, int state)
{
    // For other kinds, and for modes other than 1 and 2, the module is not asked and the given
    // state stands.
    if (channel.iKind == KeltoLogic::CHANNEL_KIND_VIDEO) {
        if (mode == 1 && organization->IsChannelMonitoring(channel.iDeviceId, channel.iNumber))
            state = TREE_ICON_MONITOR;
        else if (mode == 2 && organization->IsChannelPlayingBack(channel.iDeviceId, channel.iNumber))
            state = TREE_ICON_PLAYBACK;
    }
    return GetTreeIcon(TREE_ICON_CHANNEL, row, state);
}

// The old status counts as well, since the icon must also change when watching ends: in mode 1 a
// change from 2 to 1 concerns the tree, one from 1 to 3 does not.
bool IsWatchedStatus(int mode, int oldStatus, int newStatus)
{
    if (mode == 1)
        return oldStatus == 2 || newStatus == 2;
    if (mode == 2)
        return oldStatus == 3 || newStatus == 3;
    return false;
}

KeltoLogic::DeviceInfo_t DeviceAfterData(KeltoLogic::IOrganizationLogic *organization,
    std::map<int64_t, QList<int64_t>> &deviceChannels, int64_t device, const std::function<void(int64_t)> &remove)
{
    KeltoLogic::DeviceInfo_t info;
    if (organization->GetDeviceInfo(device, info) != 0) {
        // Emptied in case the failed read left something in it. The tree and the channel list stay
        // as they are.
        info.setChannelIds.clear();
        return info;
    }
    const auto list = deviceChannels.find(device);
    if (list == deviceChannels.end())
        return info;
    // A copy, because the loop shortens the list itself. With 5, 6 and 7 known and 5 and 7 in the
    // record, only 6 is removed.
    const QList<int64_t> known = list->second;
    for (int64_t channel : known) {
        if (info.setChannelIds.count(channel))
            continue;
        remove(channel);
        deviceChannels[device].removeAll(channel);
    }
    return info;
}

int64_t ChannelWith(KeltoLogic::IOrganizationLogic *organization, const QList<int64_t> &channels, int number, int kind)
{
    for (int64_t id : channels) {
        KeltoLogic::ChannelInfo_t channel;
        // A channel that cannot be read is passed over. Number and kind must both match, and the
        // first such channel wins.
        if (organization->GetChannelInfo(id, channel) == 0 && channel.iNumber == number && channel.iKind == kind)
            return id;
    }
    return -1;
}

} // namespace KeltoModel
