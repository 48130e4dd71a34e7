/*
 * Shows the doors of access controllers in the region tree, limited to those a sub-controller
 * lists in the expander's cache. A device refresh takes the device's doors out and appends the
 * listed ones under their regions, while the status slots change icons through PaintDoors. Cached
 * door numbers are matched to channels through DoorMap, and a number without a channel is skipped.
 */
#include "UICommonModule/TreeView/ACSRegionTreeModel.h"

#include "UICommonModule/TreeView/ACSTreeModelExpand.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/TreeView/TreeNodeItem.h"

#include "KeltoLogic/IOrganizationLogic.h"

namespace KeltoModel {

namespace {

// The item kinds handed to FindItem together with an id.
constexpr int kRegion = 1;
constexpr int kChannel = 2;

int DoorState(bool online) { return online ? TREE_ICON_ONLINE : TREE_ICON_OFFLINE; }

} // namespace

ACSRegionTreeModel::ACSRegionTreeModel(
    KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent, int refreshMs)
    : RegionTreeModel(pOrganization, nMode, parent, refreshMs)
    , m_pOrganization(pOrganization)
{
}

void ACSRegionTreeModel::SetDeviceExpander(GroupTreeModel::DeviceExpander *pExpander)
{
    // Without this, setting the same expander twice would run each slot twice per signal.
    if (m_pExpander)
        disconnect(m_pExpander, nullptr, this, nullptr);
    m_pExpander = dynamic_cast<ACSTreeModelExpand *>(pExpander);
    if (m_pExpander) {
        qRegisterMetaType<QVector<int>>("QVector<int>");
        connect(m_pExpander, &ACSTreeModelExpand::SignalRefreshDeviceItem, this,
            &ACSRegionTreeModel::OnRefreshCreateDeviceItem);
        connect(m_pExpander, &ACSTreeModelExpand::SignalRefreshDeviceStatusItem, this,
            &ACSRegionTreeModel::SignalRefreshDeviceStatusItem);
        connect(m_pExpander, &ACSTreeModelExpand::SignalSubControlStatusChanged, this,
            &ACSRegionTreeModel::OnChangeChannlStatus);
    }
    RegionTreeModel::SetDeviceExpander(pExpander);
}

void ACSRegionTreeModel::OnRefreshCreateDeviceItem(int64_t iDeviceId)
{
    if (!m_pExpander || !m_pOrganization)
        return;
    QList<ACSTreeModelExpand::SubControlInfo> entries;
    m_pExpander->GetSubControlInfoList(iDeviceId, entries);
    const std::map<int, KeltoLogic::ChannelInfo_t> doors = ACSTreeModelExpand::DoorMap(m_pOrganization, iDeviceId);
    // Every door leaves the tree; the sub-controllers bring back those they list.
    for (const auto &door : doors)
        OnRemoveChannel(door.second.iId);
    for (const ACSTreeModelExpand::SubControlInfo &entry : entries) {
        for (const ACSTreeModelExpand::SubControlInfo::Door &record : entry.doors) {
            const auto door = doors.find(record.number);
            // All the device's doors were removed above, so an item found here was added by an
            // earlier entry of this loop; that keeps a door listed twice from appearing twice.
            if (door == doors.end() || FindItem(kChannel, door->second.iId))
                continue;
            // A door whose region has no item in the tree stays out of it.
            QStandardItem *region = FindItem(kRegion, door->second.iRegionId);
            if (!region)
                continue;
            if (TreeNodeItem *item = CreateChannelItem(door->second.iId, DoorState(entry.online)))
                region->appendRow(item);
        }
    }
}

// A null online paints each entry in its cached state; otherwise *online applies to the entries
// that match. Callers must have checked both m_pExpander and m_pOrganization. The entries and the
// door map are read anew on each call, so a report with four indexes reads them four times.
void ACSRegionTreeModel::PaintDoors(int64_t deviceId, int index, const bool *online)
{
    QList<ACSTreeModelExpand::SubControlInfo> entries;
    m_pExpander->GetSubControlInfoList(deviceId, entries);
    const std::map<int, KeltoLogic::ChannelInfo_t> doors = ACSTreeModelExpand::DoorMap(m_pOrganization, deviceId);
    const int type = m_pOrganization->GetDeviceType(deviceId);
    for (const ACSTreeModelExpand::SubControlInfo &entry : entries) {
        if (index != -1 && entry.index != index)
            continue;
        const int state = DoorState(online ? *online : entry.online);
        for (const ACSTreeModelExpand::SubControlInfo::Door &record : entry.doors) {
            const auto door = doors.find(record.number);
            if (door == doors.end())
                continue;
            // Listed doors can lack an item, for instance when their region is not shown.
            if (QStandardItem *item = FindItem(kChannel, door->second.iId))
                item->setIcon(ChannelIcon(door->second, type, state));
        }
    }
}

void ACSRegionTreeModel::SignalRefreshDeviceStatusItem(int64_t iDeviceId)
{
    if (m_pExpander && m_pOrganization)
        PaintDoors(iDeviceId, -1, nullptr);
}

// Passes the address of bOnline, so the reported state is painted and not the cached one. The loop
// stops at the shorter of iCount and the vector.
void ACSRegionTreeModel::OnChangeChannlStatus(int64_t iDeviceId, int iCount, QVector<int> vecIndexes, bool bOnline)
{
    if (!m_pExpander || !m_pOrganization)
        return;
    const int count = qMin(iCount, vecIndexes.size());
    for (int at = 0; at < count; ++at)
        PaintDoors(iDeviceId, vecIndexes.at(at), &bOnline);
}

} // namespace KeltoModel
