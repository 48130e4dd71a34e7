#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <set>

class QStandardItem;
class Ui_GroupTreeCtrl;

namespace KeltoLogic {
class IOrganizationLogic;
}

namespace KeltoModel {
class GroupTreeModel;
class GroupTreeProxyModel;
} // namespace KeltoModel

namespace KeltoComponent {

class TreeItemDelegate;

// The organisation tree with a search box above it: groups, devices, channels and maps of a
// tree model, filtered and sorted by a proxy of its own. It searches names literally and opens
// the way to every hit, carries check states, and renames and moves nodes through the
// organisation module (the tree changes when the module's answer reaches the model). A new
// control shows channels of kinds 1, 5 and 6, draws no check boxes and drags nothing.
//
// Item operations take the model's items and ignore a null one; the operations that need the
// organisation module do nothing without one.
class GroupTreeCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit GroupTreeCtrl(QWidget *parent = nullptr);
    ~GroupTreeCtrl() override;

    void SetLogic(KeltoLogic::IOrganizationLogic *pOrganization);
    // The host keeps the model alive as long as the control shows it.
    void SetModel(KeltoModel::GroupTreeModel *pModel);
    void SetCheckable(bool bCheckable);
    // 0 none, 1 drag only, 2 drop only, 3 both; other values are ignored.
    void SetDragDropMode(int nMode);
    // 1 by device type, 2 by channel name length, anything else by name.
    void SetSortMode(int nMode);
    void SetPreferredDeviceType(int nType);
    void SetHideChannel(bool bHide);
    void SetHideEmap(bool bHide);
    void SetDeviceCategoryFilter(bool bFilter);
    void SetExcludeDeviceIds(const std::set<int64_t> &ids);
    void SetExcludeChannelIds(const std::set<int64_t> &ids);
    void SetExcludeEmapIds(const std::set<int64_t> &ids);
    void AddHideDeviceType(int nType);
    void RemoveHideDeviceType(int nType);
    void AddShowDeviceType(int nType);
    void RemoveShowDeviceType(int nType);
    void AddHideChannelType(int nKind);
    void RemoveHideChannelType(int nKind);
    void AddShowChannelType(int nKind);
    void RemoveShowChannelType(int nKind);

    // The model item behind a view index, or null.
    QStandardItem *GetItem(const QModelIndex &index) const;
    QStandardItem *GetCurrentItem() const;
    void EditItem(const QModelIndex &index);
    // Makes the item current, opens its ancestors and scrolls its parent's left edge to 20 pixels
    // from the view's.
    void LocateItem(QStandardItem *pItem);
    void SetItemChecked(QStandardItem *pItem, bool bChecked);
    void SetItemTextColor(QStandardItem *pItem, const QColor &color);
    void SetItemEnabled(QStandardItem *pItem, bool bEnabled);
    void SetItemTreeEnabled(QStandardItem *pItem, bool bEnabled);
    void ExpandItem(QStandardItem *pItem);
    void CollapseItem(QStandardItem *pItem);
    void ExpandAll(QStandardItem *pItem);
    void CollapseAll(QStandardItem *pItem);
    // The visible items, a node before its children: checked, unchecked, all, or an item's own.
    void GetCheckedItems(QList<QStandardItem *> &items) const;
    void GetUncheckedItems(QList<QStandardItem *> &items) const;
    void GetAllItems(QList<QStandardItem *> &items) const;
    void GetSubtreeItems(QStandardItem *pItem, QList<QStandardItem *> &items) const;
    // Runs the last search again; nothing without one.
    void RefreshSearch();
    void ClearSearchText();
    // Carries a check state down to the visible nodes below (devices only while online) and up
    // to the parents.
    void PropagateCheck(QStandardItem *pItem, bool bChecked);
    // Checked when every visible child is, unchecked when none is, partly checked otherwise;
    // checked without visible children.
    void RecalcCheckState(QStandardItem *pItem);

signals:
    void SignalClicked(QModelIndex iIndex, int iMouseButton);
    void SignalDblClicked(QModelIndex iIndex);
    void SignalChecked(QModelIndex iIndex, bool bCheck);
    void SignalSearchChanged();
    void SignalOtherNodeEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText);

protected slots:
    void OnClicked(QModelIndex iIndex, int iMouseButton);
    void OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex);
    void OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText);
    void OnSearch(QString &strFilter);
    void OnDelayUpdate(bool bEnable);

private:
    enum class Walk
    {
        All,
        Checked,
        Unchecked
    };
    QModelIndex ViewIndex(const QStandardItem *item) const;
    void Collect(const QModelIndex &parent, Walk walk, QList<QStandardItem *> &items) const;
    void OpenRoot();
    // Opens every node the proxy recorded, and those the opening itself brings to light.
    void OpenRecorded();

    Ui_GroupTreeCtrl *m_pUi;
    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    KeltoModel::GroupTreeProxyModel *m_pProxy;
    TreeItemDelegate *m_pDelegate;
    QPointer<KeltoModel::GroupTreeModel> m_pModel;
    QMetaObject::Connection m_delayUpdate;
};

} // namespace KeltoComponent
