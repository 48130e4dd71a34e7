#pragma once

#include <QFrame>

namespace KeltoComponent {
class GroupTreeCtrl;
}
namespace KeltoLogic {
class IOrganizationLogic;
}
namespace KeltoModel {
class GroupTreeModel;
}

// The wall wizard's organisation tree: decoders (types 7, 8 and 9) with their output channels
// only, no maps, as a drag source for the composition canvas. Editing one decoder's wall hides
// every other device known when the tree is built.
class QTreeWidgetCtrlEx : public QFrame
{
    Q_OBJECT
public:
    QTreeWidgetCtrlEx(
        QWidget *parent, qint64 deviceId, bool hideOtherDevices, KeltoLogic::IOrganizationLogic *organization);
    ~QTreeWidgetCtrlEx() override;

    // Builds the tree model over the organisation module and sets the control up.
    void InitTree(int mode);
    void SetupTree(const QString &unused);

    KeltoComponent::GroupTreeCtrl *TreeCtrl() const { return m_widgetTreeCtrl; }
    KeltoModel::GroupTreeModel *TreeModel() const { return m_pTreeModel; }

private:
    KeltoLogic::IOrganizationLogic *m_pOrgLogic;
    qint64 m_nDeviceId;
    bool m_bHideOtherDevices;
    KeltoModel::GroupTreeModel *m_pTreeModel = nullptr;
    QWidget *m_pBottomWidget;
    KeltoComponent::GroupTreeCtrl *m_widgetTreeCtrl;
};
