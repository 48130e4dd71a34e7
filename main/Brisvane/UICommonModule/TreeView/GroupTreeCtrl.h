#pragma once

#include "UICommonModule/TreeView/TreeCtrl.h"

#include <QPointer>

class Ui_GroupTreeCtrl;

namespace KeltoModel {
class GroupTreeModel;
class GroupTreeProxyModel;
} // namespace KeltoModel

namespace KeltoComponent {

// The organisation tree with a search box above it: groups, devices, channels and maps of a
// tree model, filtered and sorted by a proxy of its own. It searches names literally and opens
// the way to every hit, carries check states, and renames and moves nodes through the
// organisation module (the tree changes when the module's answer reaches the model). A new
// control shows channels of kinds 1, 5 and 6, draws no check boxes and drags nothing.
class GroupTreeCtrl : public TreeCtrl
{
    Q_OBJECT
public:
    explicit GroupTreeCtrl(QWidget *parent = nullptr);
    ~GroupTreeCtrl() override;

    // The host keeps the model alive as long as the control shows it.
    void SetModel(KeltoModel::GroupTreeModel *pModel);
    // 1 by device type, 2 by channel name length, anything else by name.
    void SetSortMode(int nMode);
    void SetHideChannel(bool bHide);
    void SetExcludeDeviceIds(const std::set<int64_t> &ids);
    void ClearSearchText();
    // Carries a check state down to the visible nodes below (devices only while online) and up
    // to the parents.
    void PropagateCheck(QStandardItem *pItem, bool bChecked);

signals:
    void SignalOtherNodeEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText);

protected slots:
    void OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex) override;
    void OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText) override;

protected:
    QStandardItem *RootItem() const override;
    std::vector<QStandardItem *> TopItems() const override;

private:
    Ui_GroupTreeCtrl *m_pUi;
    KeltoModel::GroupTreeProxyModel *m_pGroupProxy;
    QPointer<KeltoModel::GroupTreeModel> m_pGroupModel;
};

} // namespace KeltoComponent
