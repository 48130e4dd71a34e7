#pragma once

#include "UICommonModule/TreeView/RegionTreeModel.h"

#include <QPointer>
#include <QVector>

namespace KeltoModel {

class ACSTreeModelExpand;

// The region tree with access controllers' doors: of an access controller's door channels it
// shows, under their regions, only those a sub-controller lists (a door listed twice once), with
// their sub-controller's online state. Without an expander it is the region tree.
class ACSRegionTreeModel : public RegionTreeModel
{
    Q_OBJECT
public:
    ACSRegionTreeModel(
        KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent = nullptr, int refreshMs = 1000);

    // Only the new expander stays connected; an expander that is no access-control expander is
    // used as a plain one.
    void SetDeviceExpander(GroupTreeModel::DeviceExpander *pExpander) override;

public slots:
    void OnRefreshCreateDeviceItem(int64_t iDeviceId);
    // Repaints the device's doors from the expander's cache (a slot, despite its name).
    void SignalRefreshDeviceStatusItem(int64_t iDeviceId);
    void OnChangeChannlStatus(int64_t iDeviceId, int iCount, QVector<int> vecIndexes, bool bOnline);

private:
    // The doors of the entries with that index (all entries for -1) in that state, where shown.
    void PaintDoors(int64_t deviceId, int index, const bool *online);

    KeltoLogic::IOrganizationLogic *m_pOrganization;
    QPointer<ACSTreeModelExpand> m_pExpander;
};

} // namespace KeltoModel
