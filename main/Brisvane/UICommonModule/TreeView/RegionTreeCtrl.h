#pragma once

#include "UICommonModule/TreeView/TreeCtrl.h"

#include <QPointer>

class Ui_RegionTreeCtrl;

namespace KeltoModel {
class RegionTreeModel;
class RegionTreeProxyModel;
} // namespace KeltoModel

namespace KeltoComponent {

// The region tree with a search box above it: regions, the channels they hold and maps of a
// region tree model, filtered and sorted by a proxy of its own; the twin of the organisation tree
// control. Check states go to a channel itself (unchecked while its device is offline) and to its
// region; renames and moves go through the organisation module.
class RegionTreeCtrl : public TreeCtrl
{
    Q_OBJECT
public:
    explicit RegionTreeCtrl(QWidget *parent = nullptr);
    ~RegionTreeCtrl() override;

    // The host keeps the model alive as long as the control shows it.
    void SetModel(KeltoModel::RegionTreeModel *pModel);
    // 0 by name, any other value channels by the preferred type and their kind first.
    void SetSortMode(int nMode);
    // A region: its visible channels take the state (unchecked while their device is offline);
    // a channel: itself, then its region is summed up again.
    void PropagateCheck(QStandardItem *pItem, bool bChecked);

protected slots:
    void OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex) override;
    void OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText) override;

protected:
    QStandardItem *RootItem() const override;
    std::vector<QStandardItem *> TopItems() const override;

private:
    // The state a channel node takes when asked for that state.
    Qt::CheckState ChannelState(int64_t channelId, Qt::CheckState requested, bool *isChannel) const;

    Ui_RegionTreeCtrl *m_pUi;
    KeltoModel::RegionTreeProxyModel *m_pRegionProxy;
    QPointer<KeltoModel::RegionTreeModel> m_pRegionModel;
};

} // namespace KeltoComponent
