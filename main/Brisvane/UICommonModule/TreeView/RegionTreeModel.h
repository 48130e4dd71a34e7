#pragma once

#include "UICommonModule/TreeView/GroupTreeDragData.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"
#include "UICommonModule/TreeView/TreeModelSupport.h"
#include "VogGUI/VogStandardItemModel.h"

#include "KeltoLogic/IKeltoLogic.h"

#include <QList>
#include <QTimer>

#include <cstdint>
#include <map>
#include <vector>

namespace KeltoLogic {
class IOrganizationLogic;
struct ChannelInfo_t;
} // namespace KeltoLogic

namespace KeltoModel {

class TreeNodeItem;

// The region tree: regions (kind 1), the channels each region holds (2) and maps (3); there is
// no device level, so the model keeps each device's channels to let device events reach them.
// It registers with the organisation module first and then builds itself whole, then follows
// the module as the organisation tree does: answers at once, status notices in the refresh pass
// once a second.
//
// The module calls back on its own thread; those calls only emit the model's signals, whose
// slots run queued on the GUI thread. "int64_t" has to be registered before the first answer.
class RegionTreeModel : public VogGUI::VogStandardItemModel, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    // The mime type of a dragged node's data.
    static const char *const kMimeType;

    // mode 1 shows the live-view icons, 2 the playback icons. The refresh pass runs every
    // refreshMs milliseconds (a second in a host).
    RegionTreeModel(
        KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent = nullptr, int refreshMs = 1000);
    ~RegionTreeModel() override;

    // The expander replaces the previous one; the devices it claims are handed to it.
    virtual void SetDeviceExpander(GroupTreeModel::DeviceExpander *pExpander);
    // The item of a node (kind 1 region, 2 channel, 3 emap), or null.
    QStandardItem *FindItem(int nKind, int64_t iId) const;

    // The item model's own data with the first node's drag data added.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    static int DecodeDragData(const QByteArray &bytes, GroupTreeDragData &data);

    // The organisation module's callbacks (its thread).
    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void SignalInsertRegion(int64_t iUniqueID);
    void SignalRemoveRegion(int64_t iUniqueID);
    void SignalModifyRegion(int64_t iUniqueID);
    void SignalMoveRegion(int64_t iUniqueID);
    void SignalModifyDevice(int64_t iUniqueID);
    void SignalRemoveDevice(int64_t iUniqueID);
    void SignalRemoveChannel(int64_t iUniqueID);
    void SignalModifyChannel(int64_t iUniqueID);
    void SignalMoveChannel(int64_t iUniqueID);
    void SignalInsertEmap(int64_t iUniqueID);
    void SignalRemoveEmap(int64_t iUniqueID);
    void SignalModifyEmap(int64_t iUniqueID);
    void SignalMoveEmap(int64_t iUniqueID);
    void SignalDeviceStatusChanged(int64_t iUniqueID, bool bOnline);
    void SignalDeviceDataUpdated(int64_t iUniqueID);
    void SignalChannelStatusChanged(int64_t iUniqueID, int iNo, int iType, int iOldStatus, int iNewStatus);
    void SignalFilterChanged();
    void SignalSort();
    void SignalDelayUpdate(bool bEnable);
    void sgnOperaMsg(QString strMsg);

public slots:
    void OnInsertRegion(int64_t iUniqueID = -1);
    void OnRemoveRegion(int64_t iUniqueID);
    void OnModifyRegion(int64_t iUniqueID);
    void OnMoveRegion(int64_t iUniqueID);
    void OnRemoveDevice(int64_t iUniqueID);
    void OnModifyDevice(int64_t iUniqueID);
    void OnRemoveChannel(int64_t iUniqueID);
    void OnModifyChannel(int64_t iUniqueID);
    void OnMoveChannel(int64_t iUniqueID);
    void OnInsertEmap(int64_t iUniqueID);
    void OnRemoveEmap(int64_t iUniqueID);
    void OnModifyEmap(int64_t iUniqueID);
    void OnMoveEmap(int64_t iUniqueID);
    void OnDeviceStatusChanged(int64_t iUniqueID, bool bOnline);
    void OnDeviceDataUpdated(int64_t iUniqueID);
    void OnChannelStatusChanged(int64_t iUniqueID, int iNo, int iType, int iOldStatus, int iNewStatus);
    void OnRefreshTimeout();

protected:
    // A channel's node by the region rules (a single-channel camera's channel carries the
    // device's name), with its icon in that state (-1: the device's online state); null when it
    // is known already or cannot be read. The model keeps it in its channel map and the device's
    // channel list.
    TreeNodeItem *CreateChannelItem(int64_t id, int state = -1);
    // The channel icon of the region tree in that state.
    QIcon ChannelIcon(const KeltoLogic::ChannelInfo_t &channel, int deviceType, int state) const;
    KeltoLogic::IOrganizationLogic *Organization() const { return m_pOrganization; }

private:
    using ChannelStatus = TreeStatusBuffers::ChannelStatus;
    using ItemMap = std::map<int64_t, TreeNodeItem *>;

    ItemMap *MapOf(int kind);
    TreeNodeItem *CreateRegionItem(int64_t id);
    TreeNodeItem *CreateEmapItem(int64_t id);
    // The name a channel shows; false when the device of a camera's channel cannot be read.
    bool ChannelName(const KeltoLogic::ChannelInfo_t &channel, int deviceType, std::string *name) const;
    // Name, tooltip, icon and device type again by the channel rules; false when the name cannot
    // be read.
    bool RefreshChannel(QStandardItem *item, const KeltoLogic::ChannelInfo_t &channel, bool fallBackToOwnName);
    void NoteDeviceChannel(int64_t deviceId, int64_t channelId);
    void Attach(QStandardItem *parent, const QList<QStandardItem *> &items);
    void Forget(QStandardItem *item);
    void RemoveNode(int kind, int64_t id);

    void ApplyDeviceStatus(const std::map<int64_t, bool> &online);
    void ApplyDeviceData(const std::map<int64_t, bool> &updated);
    void ApplyChannelStatus(const std::map<int64_t, std::vector<ChannelStatus>> &statuses);

    KeltoLogic::IOrganizationLogic *m_pOrganization;
    const int m_nMode;
    ItemMap m_regions;
    ItemMap m_channels;
    ItemMap m_emaps;
    std::map<int64_t, QList<int64_t>> m_deviceChannels;
    QTimer *m_pRefreshTimer = nullptr;
    TreeStatusBuffers m_buffers;
    GroupTreeModel::DeviceExpander *m_pExpander = nullptr;
};

} // namespace KeltoModel
