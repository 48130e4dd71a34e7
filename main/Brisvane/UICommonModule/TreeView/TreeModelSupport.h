#pragma once

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/LogicPayload.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QStandardItem;
class QStandardItemModel;

namespace KeltoLogic {
class IOrganizationLogic;
struct ChannelInfo_t;
} // namespace KeltoLogic

// What the organisation and region tree models share about their items: names, new nodes, rows
// moved about, and the icons that follow what the module is watching.
namespace KeltoModel {

class TreeNodeItem;

QString NodeText(const std::string &utf8);
// Display text and tooltip.
void SetNodeName(QStandardItem *item, const std::string &utf8);
// A node with its id and kind, its check state cleared.
TreeNodeItem *NewTreeNode(int kind, int64_t id, const std::string &utf8);

QStandardItem *TakeNodeRow(QStandardItemModel *model, QStandardItem *item);
// Under the parent, or at the top level for none.
void AppendNodeRow(QStandardItemModel *model, QStandardItem *parent, QStandardItem *item);
// Hangs the made items under the parent in one append or, when there is no parent, hands every
// node of their subtrees to 'forget' and deletes them: they are not shown, and a later answer
// may make them again.
void AttachNodes(
    QStandardItem *parent, const QList<QStandardItem *> &items, const std::function<void(QStandardItem *)> &forget);
// Hands every node below the item to 'forget' (the rows stay).
void ForgetBelow(QStandardItem *item, const std::function<void(QStandardItem *)> &forget);
// Forgets the node with all below it and removes its row.
void RemoveNodeTree(QStandardItemModel *model, QStandardItem *item, const std::function<void(QStandardItem *)> &forget);
// Takes the row out and appends it under the new parent; a node is never put below itself.
void MoveNodeRow(QStandardItemModel *model, QStandardItem *item, QStandardItem *newParent);
void RemoveNodeRow(QStandardItemModel *model, QStandardItem *item);

// The channel icon of a row: a video channel watched live (mode 1) or played back (mode 2) shows
// so, any other its state.
QIcon ChannelNodeIcon(KeltoLogic::IOrganizationLogic *organization, int mode, const KeltoLogic::ChannelInfo_t &channel,
    int row, int state);
// Whether a channel status change concerns a tree of that mode.
bool IsWatchedStatus(int mode, int oldStatus, int newStatus);

// The status notices a tree model keeps for its next refresh pass: online states and device data
// by device (the last one counts), channel status changes by device in their order.
struct TreeStatusBuffers
{
    struct ChannelStatus
    {
        int number;
        int kind;
        int oldStatus;
        int newStatus;
    };
    std::map<int64_t, bool> online;
    std::map<int64_t, bool> data;
    std::map<int64_t, std::vector<ChannelStatus>> channels;

    void NoteOnline(int64_t device, bool isOnline) { online[device] = isOnline; }
    void NoteData(int64_t device) { data[device] = true; }
    void NoteChannel(int64_t device, int number, int kind, int oldStatus, int newStatus)
    {
        channels[device].push_back(ChannelStatus { number, kind, oldStatus, newStatus });
    }

    // What was kept, leaving the buffers empty for what the pass itself sets off.
    TreeStatusBuffers Take()
    {
        TreeStatusBuffers taken;
        taken.online.swap(online);
        taken.data.swap(data);
        taken.channels.swap(channels);
        return taken;
    }
};

// One refresh pass of a tree model: what the buffers kept goes to 'apply' (only while the model
// has a module), between the model's delay signals; new device data then asks for a new filter
// and sort.
template <class Model, class Apply>
void RunRefreshPass(Model *model, TreeStatusBuffers &buffers, bool withModule, const Apply &apply)
{
    // Taken first, so that whatever the pass sets off starts the next pass's buffers.
    const TreeStatusBuffers taken = buffers.Take();
    emit model->SignalDelayUpdate(true);
    if (withModule)
        apply(taken);
    emit model->SignalDelayUpdate(false);
    if (!taken.data.empty()) {
        emit model->SignalFilterChanged();
        emit model->SignalSort();
    }
}

// A node's new name: the item (null: not in the tree) takes the name of the node's record as the
// module reads it, and the model asks for a new sort.
template <class Model, class Info>
void RenameNode(Model *model, KeltoLogic::IOrganizationLogic *organization,
    int (KeltoLogic::IOrganizationLogic::*read)(int64_t, Info &), QStandardItem *item, int64_t id)
{
    Info info;
    if (!item || !organization || (organization->*read)(id, info) != 0)
        return;
    SetNodeName(item, info.strName);
    emit model->SignalSort();
}

// A node moved: the item (null: not in the tree) goes below the parent that 'parentOf' finds for
// the node's record as the module reads it.
template <class Info, class ParentOf>
void MoveNode(QStandardItemModel *model, KeltoLogic::IOrganizationLogic *organization,
    int (KeltoLogic::IOrganizationLogic::*read)(int64_t, Info &), QStandardItem *item, int64_t id,
    const ParentOf &parentOf)
{
    Info info;
    if (!item || !organization || (organization->*read)(id, info) != 0)
        return;
    MoveNodeRow(model, item, parentOf(info));
}

// A device's record after new device data, the channels it no longer has dropped from the tree
// (through 'remove') and from its list; a record without channels when the module cannot read it.
KeltoLogic::DeviceInfo_t DeviceAfterData(KeltoLogic::IOrganizationLogic *organization,
    std::map<int64_t, QList<int64_t>> &deviceChannels, int64_t device, const std::function<void(int64_t)> &remove);
// Of a device's channels, the one with that number and kind; -1 when none is.
int64_t ChannelWith(KeltoLogic::IOrganizationLogic *organization, const QList<int64_t> &channels, int number, int kind);

// The answers both tree models turn into the same signals (filter changed, a device removed or
// modified, a map inserted, removed or modified); false for any other code.
template <class Model> bool RespondTreeEvent(Model *model, const KeltoLogic::LogicMessage &message)
{
    // A refused change changes nothing.
    const bool ok = message.result == KeltoLogic::LOGIC_RESULT_OK;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_FILTER_CHANGED:
        if (ok)
            emit model->SignalFilterChanged();
        return true;
    case KeltoLogic::LOGIC_CODE_DEVICE_REMOVED:
        if (ok)
            emit model->SignalRemoveDevice(message.id);
        return true;
    case KeltoLogic::LOGIC_CODE_DEVICE_MODIFIED:
        if (ok)
            emit model->SignalModifyDevice(message.id);
        return true;
    case KeltoLogic::LOGIC_CODE_EMAP_INSERTED:
        if (ok)
            emit model->SignalInsertEmap(message.id);
        return true;
    case KeltoLogic::LOGIC_CODE_EMAP_REMOVED:
        if (ok)
            emit model->SignalRemoveEmap(message.id);
        return true;
    case KeltoLogic::LOGIC_CODE_EMAP_MODIFIED:
        if (ok)
            emit model->SignalModifyEmap(message.id);
        return true;
    default:
        return false;
    }
}

// The events both tree models turn into their signals (1037 online state, 1038 device data, 1039
// channel status); anything else, or a payload too short, emits nothing.
template <class Model> int NotifyTreeEvent(Model *model, const KeltoLogic::LogicMessage &message)
{
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE: {
        KeltoLogic::OnlineState_t state;
        if (KeltoLogic::Payload::ReadOnlineState(message, &state))
            emit model->SignalDeviceStatusChanged(message.id, state.bOnline);
        break;
    }
    case KeltoLogic::LOGIC_CODE_DEVICE_DATA:
        emit model->SignalDeviceDataUpdated(message.id);
        break;
    case KeltoLogic::LOGIC_CODE_CHANNEL_STATUS: {
        KeltoLogic::ChannelStatus_t status;
        if (KeltoLogic::Payload::ReadChannelStatus(message, &status))
            emit model->SignalChannelStatusChanged(
                message.id, status.iNumber, status.iKind, status.iOldStatus, status.iNewStatus);
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace KeltoModel
