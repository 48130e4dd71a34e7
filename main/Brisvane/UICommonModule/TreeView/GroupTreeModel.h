#pragma once

#include "UICommonModule/TreeView/GroupTreeDragData.h"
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

// The organisation tree: groups, their devices and maps, the devices' channels and the maps'
// maps, one QStandardItem each. It builds itself whole from the organisation module when it is
// made, then follows the module: answers change the tree at once, status notices wait for the
// next refresh pass, which applies them together once a second.
//
// The module calls back on its own thread; those calls only emit the model's signals, whose
// slots run queued on the GUI thread, in arrival order. The signals carry the id as "int64_t",
// which has to be registered (qRegisterMetaType) before the first answer comes.
class GroupTreeModel : public VogGUI::VogStandardItemModel, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    // Provides a device's child nodes itself (the access-control extension does for its
    // controllers).
    class DeviceExpander
    {
    public:
        virtual ~DeviceExpander() = default;
        virtual bool IsExpandDevice(int64_t iDeviceId) = 0;
        virtual void ExpandDevice(int64_t iDeviceId) = 0;
        // The region tree left one of the expander's door channels to it.
        virtual void RefreshDoor(int64_t iChannelId) { Q_UNUSED(iChannelId) }
    };

    // The mime type of a dragged node's data.
    static const char *const kMimeType;

    // mode 1 shows the live-view icons, 2 the playback icons, any other neither. The refresh pass
    // runs every refreshMs milliseconds (a second in the client).
    GroupTreeModel(
        KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent = nullptr, int refreshMs = 1000);
    ~GroupTreeModel() override;

    // The item of a node (kind 1 group, 2 device, 3 channel, 4 emap), or null.
    QStandardItem *GetItem(int nKind, int64_t iId) const;
    virtual void SetDeviceExpander(DeviceExpander *pExpander);

    // The item model's own data with the first node's drag data added.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    static int DecodeDragData(const QByteArray &bytes, GroupTreeDragData &data);

    // The organisation module's callbacks (its thread).
    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void SignalFilterChanged();
    void SignalSort();
    void SignalDelayUpdate(bool bEnable);
    void sgnOperaMsg(QString strMsg);

    void SignalInsertGroup(int64_t iUniqueID);
    void SignalRemoveGroup(int64_t iUniqueID);
    void SignalModifyGroup(int64_t iUniqueID);
    void SignalMoveGroup(int64_t iUniqueID);
    void SignalInsertDevice(int64_t iUniqueID);
    void SignalRemoveDevice(int64_t iUniqueID);
    void SignalModifyDevice(int64_t iUniqueID);
    void SignalMoveDevice(int64_t iUniqueID);
    void SignalRemoveChannel(int64_t iUniqueID);
    void SignalModifyChannel(int64_t iUniqueID);
    void SignalInsertEmap(int64_t iUniqueID);
    void SignalRemoveEmap(int64_t iUniqueID);
    void SignalModifyEmap(int64_t iUniqueID);
    void SignalMoveEmap(int64_t iUniqueID);
    void SignalDeviceStatusChanged(int64_t iUniqueID, bool bOnline);
    void SignalDeviceDataUpdated(int64_t iUniqueID);
    void SignalChannelStatusChanged(int64_t iUniqueID, int iNo, int iType, int iOldStatus, int iNewStatus);

public slots:
    void OnInsertGroup();
    void OnInsertGroup(int64_t iUniqueID);
    void OnRemoveGroup(int64_t iUniqueID);
    void OnModifyGroup(int64_t iUniqueID);
    void OnMoveGroup(int64_t iUniqueID);
    void OnInsertDevice(int64_t iUniqueID);
    void OnRemoveDevice(int64_t iUniqueID);
    void OnModifyDevice(int64_t iUniqueID);
    void OnMoveDevice(int64_t iUniqueID);
    void OnRemoveChannel(int64_t iUniqueID);
    void OnModifyChannel(int64_t iUniqueID);
    void OnInsertEmap(int64_t iUniqueID);
    void OnRemoveEmap(int64_t iUniqueID);
    void OnModifyEmap(int64_t iUniqueID);
    void OnMoveEmap(int64_t iUniqueID);
    void OnDeviceStatusChanged(int64_t iUniqueID, bool bOnline);
    void OnDeviceDataUpdated(int64_t iUniqueID);
    void OnChannelStatusChanged(int64_t iUniqueID, int iNo, int iType, int iOldStatus, int iNewStatus);
    void OnRefreshTimeout();

protected:
    // A channel's node by the model's rules, or null (known already, unknown, or a camera's only
    // channel); the model keeps it in its channel map.
    TreeNodeItem *CreateChannelItem(int64_t id);
    // Drops the item's descendants from the model's maps (the rows stay).
    void ForgetSubtree(QStandardItem *item);

private:
    using ChannelStatus = TreeStatusBuffers::ChannelStatus;
    using ItemMap = std::map<int64_t, TreeNodeItem *>;

    TreeNodeItem *CreateGroupItem(int64_t id);
    TreeNodeItem *CreateDeviceItem(int64_t id);
    TreeNodeItem *CreateEmapItem(int64_t id);
    QIcon DeviceIcon(int64_t id, int deviceType, int state);
    QIcon ChannelIcon(const KeltoLogic::ChannelInfo_t &channel, int deviceType, int state);
    int DeviceState(int64_t deviceId);
    // A single-channel camera stands for its channel: no row of its own.
    bool IsCameraOwnChannel(const KeltoLogic::ChannelInfo_t &channel, int deviceType);

    ItemMap *MapOf(int kind);
    // Attaches made items under the parent in one append, or forgets them when there is no parent.
    void Attach(QStandardItem *parent, const QList<QStandardItem *> &items);
    void Forget(QStandardItem *item);
    void RemoveNode(int kind, int64_t id);

    void ApplyDeviceStatus(const std::map<int64_t, bool> &online);
    void ApplyDeviceData(const std::map<int64_t, bool> &updated);
    void ApplyChannelStatus(const std::map<int64_t, std::vector<ChannelStatus>> &statuses);

    KeltoLogic::IOrganizationLogic *m_pOrganization;
    const int m_nMode;
    ItemMap m_groups;
    ItemMap m_devices;
    ItemMap m_channels;
    ItemMap m_emaps;
    std::map<int64_t, QList<int64_t>> m_deviceChannels;
    QTimer *m_pRefreshTimer = nullptr;
    TreeStatusBuffers m_buffers;
    DeviceExpander *m_pExpander = nullptr;
};

} // namespace KeltoModel
