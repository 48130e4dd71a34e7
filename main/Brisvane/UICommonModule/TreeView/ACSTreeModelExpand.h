#pragma once

#include "UICommonModule/TreeView/GroupTreeModel.h"

#include "KeltoLogic/IKeltoLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <map>
#include <vector>

class QTimer;

namespace KeltoLogic {
class IAccessControlLogic;
class IOrganizationLogic;
} // namespace KeltoLogic

Q_DECLARE_METATYPE(std::vector<KeltoLogic::SubControllerInfo_t>)
Q_DECLARE_METATYPE(std::vector<KeltoLogic::SubControllerState_t>)

namespace KeltoModel {

// Lets the organisation trees show access controllers in detail: decides which devices are
// access controllers (by their model), asks the access-control module for their sub-controllers
// and states, keeps them in a cache keyed "device$index", and tells the trees when a device's
// sub-controller items must be rebuilt or repainted. It also runs the sync of sub-controllers'
// offline logs.
//
// The modules call back on the library's thread; those calls only emit signals, whose slots run
// on the expander's thread. The sync map is the one state another thread may reach (a host that
// starts a sync elsewhere); its lock is never held while a signal is emitted or a module called.
class ACSTreeModelExpand : public QObject, public KeltoLogic::IKeltoLogicObserver, public GroupTreeModel::DeviceExpander
{
    Q_OBJECT
public:
    // One cached sub-controller.
    struct SubControlInfo
    {
        struct Door
        {
            int number = 0; // the door channel's number
            int second = 0;
            QStringList numbers; // its readers' numbers, as decimal texts
        };
        int index = 0;
        QString name;
        QString text2;
        QString text3;
        int doorCount = 0;
        bool online = false;
        bool secondFlag = false;
        QList<Door> doors;
    };

    static constexpr int kRefreshMs = 2000;
    // Ticks an online access controller without doors waits before it is logged in again.
    static constexpr int kDoorWaitTicks = 5;

    // The tick runs every refreshMs milliseconds (two seconds in a host).
    ACSTreeModelExpand(KeltoLogic::IOrganizationLogic *pOrganization, KeltoLogic::IAccessControlLogic *pAccessControl,
        KeltoLogic::IKeltoLogic *pThird, QObject *parent = nullptr, int refreshMs = kRefreshMs);
    ~ACSTreeModelExpand() override;

    bool IsExpandDevice(int64_t iDeviceId) override;
    void ExpandDevice(int64_t iDeviceId) override;
    void RefreshDoor(int64_t iChannelId) override;

    QList<int64_t> GetACSDeviceIds() const;
    void GetSubControlInfoList(int64_t iDeviceId, QList<SubControlInfo> &list) const;
    bool GetSubControlInfo(int64_t iDeviceId, int iIndex, SubControlInfo &info) const;
    bool IsSubControlOnline(int64_t iDeviceId, int iIndex) const;
    void GetOnlineSubControls(int64_t iDeviceId, QList<int> &list, bool bWithFirst) const;
    int GetSubControlOfDoor(int64_t iDeviceId, int iDoor) const;
    bool HasDoor(int64_t iDeviceId, int iDoor) const;
    int GetSubControlOfReader(int64_t iDeviceId, int iNumber, bool &bFirst) const;
    bool GetDoorSubControlFlag(int64_t iDeviceId, int iDoor) const;
    bool GetDoorNumbers(int64_t iDeviceId, int iDoor, QList<int> &numbers) const;
    // Starts the offline-log sync of the device's online sub-controllers but the first; false for
    // a device that is no access controller, one whose sync runs already, or one with none online.
    bool StartSyncOfflineLog(int64_t iDeviceId);

    bool IsACSModel(int64_t iDeviceId) const;
    // A device's door channels (channel kind 6) by door number (the channel's number); empty for
    // an unknown device.
    static std::map<int, KeltoLogic::ChannelInfo_t> DoorMap(
        KeltoLogic::IOrganizationLogic *pOrganization, int64_t iDeviceId);
    // Model groups the trees do not use, offered to hosts.
    bool MatchesModelGroup1(int64_t iDeviceId) const;
    bool MatchesModelGroup2(int64_t iDeviceId) const;
    bool MatchesModelGroup3(int64_t iDeviceId) const;
    bool MatchesModelGroup4(int64_t iDeviceId) const;
    bool MatchesModelGroup5(int64_t iDeviceId) const;
    bool MatchesModelGroup6(int64_t iDeviceId) const;

    // The modules' callbacks (their thread).
    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void SignalRefreshDeviceItem(int64_t iDeviceId);
    void SignalRefreshDeviceStatusItem(int64_t iDeviceId);
    void SignalRefreshDoorItem(int64_t iChannelId);
    void SignalInsertDevice(int64_t iDeviceId);
    void SignalRemoveDevice(int64_t iDeviceId);
    void SignalChangeSubControlName(int64_t iDeviceId, int iIndex, QString strName);
    void SignalGetSubControlInfo(int64_t iDeviceId, std::vector<KeltoLogic::SubControllerInfo_t> vecInfo);
    void SignalGetSubControlStatusInfo(int64_t iDeviceId, std::vector<KeltoLogic::SubControllerState_t> vecState);
    void SignalDeviceStatusChanged(int64_t iDeviceId, bool bOnline);
    void SignalDeviceDataUpdated(int64_t iDeviceId);
    void SignalSubControlStatusChanged(int64_t iDeviceId, int iCount, QVector<int> vecIndexes, bool bOnline);
    void SignalStopSyncSubOfflineLog(int64_t iDeviceId, int iIndex, bool bSuccess);
    void SignalSyncSubOfflineLogFinshed(int64_t iDeviceId);

public slots:
    void OnInsertDevice(int64_t iDeviceId);
    void OnRemoveDevice(int64_t iDeviceId);
    void OnChangeSubControlName(int64_t iDeviceId, int iIndex, QString strName);
    void OnDeviceStatusChanged(int64_t iDeviceId, bool bOnline);
    void OnGetSubControlInfo(int64_t iDeviceId, std::vector<KeltoLogic::SubControllerInfo_t> vecInfo);
    void OnGetSubControlStatusInfo(int64_t iDeviceId, std::vector<KeltoLogic::SubControllerState_t> vecState);
    void OnDeviceDataUpdated(int64_t iDeviceId);
    void OnStopStopSyncSubOfflineLog(int64_t iDeviceId, int iIndex, bool bSuccess);
    void OnRefreshTimeout();

private:
    static QString Key(int64_t deviceId, int index);
    static QString Prefix(int64_t deviceId);
    // The device's cache entries in key order.
    QList<const SubControlInfo *> Entries(int64_t deviceId) const;
    QList<SubControlInfo *> Entries(int64_t deviceId);
    void EraseEntries(int64_t deviceId);
    // The first entry holding that door, or null.
    const SubControlInfo *EntryOfDoor(int64_t deviceId, int door, const SubControlInfo::Door **found = nullptr) const;
    std::string Model(int64_t deviceId) const;
    bool MatchesPrefixes(int64_t deviceId, const std::vector<std::string> &prefixes) const;
    void LoadDevices();
    void RequestSubControlInfo(int64_t iDeviceId);
    void RequestSubControlStates(int64_t iDeviceId);

    KeltoLogic::IAccessControlLogic *m_pAccessControl;
    KeltoLogic::IOrganizationLogic *m_pOrganization;
    KeltoLogic::IKeltoLogic *m_pThird;
    QMap<QString, SubControlInfo> m_cache;
    QList<int64_t> m_devices;
    QMutex m_syncLock;
    std::map<int64_t, QList<int>> m_syncs;
    QTimer *m_pRefreshTimer = nullptr;
    std::map<int64_t, bool> m_pendingInfo;
    std::map<int64_t, int> m_waiting;
};

} // namespace KeltoModel
