#pragma once

#include "UICommonModule/TreeView/GroupTreeModel.h"

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QVector>

namespace KeltoModel {

class ACSTreeModelExpand;

// The organisation tree with access controllers in detail: under each access controller its
// sub-controllers (kind 5, the device id in role 1057 and the index in role 1061), under each its
// doors, painted by the sub-controller's online state, all from the expander's cache. Without an
// expander it is the organisation tree.
class ACSGroupTreeModel : public GroupTreeModel
{
    Q_OBJECT
public:
    ACSGroupTreeModel(
        KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent = nullptr, int refreshMs = 1000);

    // A disabled item refuses a check change.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Only the new expander stays connected; an expander that is no access-control expander is
    // used as a plain one.
    void SetDeviceExpander(DeviceExpander *pExpander) override;
    // Rebuilds every access controller when the flag changes.
    void SetSubControlDisplay(int nMode, bool bFlag);
    bool IsSubControlOnline(int64_t iDeviceId, int iIndex) const;
    // The sub-controller item of a device's index, or null.
    QStandardItem *GetSubControlItem(int64_t iDeviceId, int iIndex) const;

public slots:
    void OnRefreshCreateDeviceItem(int64_t iDeviceId);
    void OnRefreshDeviceStatusItem(int64_t iDeviceId);
    void OnRemoveCentralDevice(int64_t iDeviceId);
    void OnChangeSubControlName(int64_t iDeviceId, int iIndex, QString strName);
    void OnCentralDeviceStatusChanged(int64_t iDeviceId, bool bOnline);
    void OnCentralDeviceDataUpdated(int64_t iDeviceId);
    void OnChangeSubControlStatus(int64_t iDeviceId, int iCount, QVector<int> vecIndexes, bool bOnline);

private:
    static QString Key(int64_t deviceId, int index);
    void ForgetSubControls(int64_t deviceId);
    // The sub-controller and its doors in that state.
    void PaintSubControl(QStandardItem *item, bool online);
    void PaintFromExpander(int64_t deviceId);

    KeltoLogic::IOrganizationLogic *m_pOrganization;
    QMap<QString, QStandardItem *> m_subControls;
    QIcon m_subControlIcons[2];
    QIcon m_doorIcons[2];
    QPointer<ACSTreeModelExpand> m_pExpander;
    int m_nDisplayMode = 0;
    bool m_bDisplayFlag = false;
};

} // namespace KeltoModel
