#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class QStandardItem;
class QStandardItemModel;

namespace KeltoLogic {
class IOrganizationLogic;
}

namespace KeltoModel {
class TreeProxyModel;
}

namespace VogGUI {
class VogSearchEdit;
}

namespace KeltoComponent {

class GroupTreeView;
class TreeItemDelegate;

// What the organisation and region tree controls share: a search box above a tree view that
// shows a tree model through a proxy of the control's own, the item operations, the check-state
// sums, the search that opens the way to every hit, and the filter settings both trees know.
// Each control adds its tree's renames, moves and check propagation.
//
// Item operations take the model's items and ignore a null one; the operations that need the
// organisation module do nothing without one.
class TreeCtrl : public QWidget
{
    Q_OBJECT
public:
    void SetLogic(KeltoLogic::IOrganizationLogic *pOrganization);
    void SetCheckable(bool bCheckable);
    // 0 none, 1 drag only, 2 drop only, 3 both; other values are ignored.
    void SetDragDropMode(int nMode);
    void SetPreferredDeviceType(int nType);
    void SetHideEmap(bool bHide);
    void SetDeviceCategoryFilter(bool bFilter);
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
    // Checked when every visible child is, unchecked when none is, partly checked otherwise;
    // checked without visible children.
    void RecalcCheckState(QStandardItem *pItem);

signals:
    void SignalClicked(QModelIndex iIndex, int iMouseButton);
    void SignalDblClicked(QModelIndex iIndex);
    void SignalChecked(QModelIndex iIndex, bool bCheck);
    void SignalSearchChanged();

protected slots:
    void OnClicked(QModelIndex iIndex, int iMouseButton);
    virtual void OnDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex) = 0;
    virtual void OnEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText) = 0;
    void OnSearch(QString &strFilter);
    void OnDelayUpdate(bool bEnable);

protected:
    explicit TreeCtrl(QWidget *parent);

    // Wires the form's view and search box to the control, the proxy (made by the subclass,
    // the control's child) to the view, and a new delegate.
    void SetUp(GroupTreeView *pView, VogGUI::VogSearchEdit *pSearch, KeltoModel::TreeProxyModel *pProxy);
    // Called first by a subclass's destructor: the child widgets go after this part of the
    // control, and an editor that commits its text as it closes must not reach slots of a control
    // that is no longer whole.
    void DisconnectParts();
    // Shows the tree model (the host keeps it alive) and opens its root.
    void ShowModel(QStandardItemModel *pModel);
    // The root node (opened after an empty search) and the top nodes (closed before a search).
    virtual QStandardItem *RootItem() const = 0;
    virtual std::vector<QStandardItem *> TopItems() const = 0;
    QModelIndex ViewIndex(const QStandardItem *item) const;
    // The item an edit renamed, with its new name trimmed as UTF-8; null without a module, for an
    // empty name or one that did not change.
    QStandardItem *RenamedItem(
        const QModelIndex &index, const QString &newText, const QString &oldText, QByteArray *utf8) const;
    // A map keeps its picture and remark under its new name.
    void RenameEmap(int64_t id, const QByteArray &utf8);
    // The module's calls that move a node of some kind into a folder and rename one by its name.
    using MoveCall = int (KeltoLogic::IOrganizationLogic::*)(int64_t id, int64_t folder);
    using RenameCall = int (KeltoLogic::IOrganizationLogic::*)(int64_t id, const char *name);
    // A dragged node dropped, in the tree whose folders (groups or regions) are of 'folderKind':
    // a folder goes onto another folder or, dropped outside every item, to the top (-1); any
    // other node only onto a folder, and a map only when it lies directly in its folder. The
    // kinds 'moves' names move; the module refuses a folder dropped onto itself or below itself.
    void DropNode(const QModelIndex &source, const QModelIndex &destination, int folderKind, int emapKind,
        const std::map<int, MoveCall> &moves);
    // A node renamed in its editor: a map (of 'emapKind') keeps its picture and remark, the kinds
    // 'renames' names take their call. Returns a renamed item of any other kind, with its new name,
    // for the control to rename itself; null otherwise.
    QStandardItem *RenameNode(const QModelIndex &index, const QString &newText, const QString &oldText, int emapKind,
        const std::map<int, RenameCall> &renames, QByteArray *utf8);
    static int KindOf(const QStandardItem *item);
    static int64_t IdOf(const QStandardItem *item);

    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    KeltoModel::TreeProxyModel *m_pProxy = nullptr;
    TreeItemDelegate *m_pDelegate = nullptr;
    GroupTreeView *m_pView = nullptr;
    VogGUI::VogSearchEdit *m_pSearch = nullptr;
    QPointer<QStandardItemModel> m_pModel;

private:
    enum class Walk
    {
        All,
        Checked,
        Unchecked
    };
    void Collect(const QModelIndex &parent, Walk walk, QList<QStandardItem *> &items) const;
    void OpenRoot();
    // Opens every node the proxy recorded, and those the opening itself brings to light.
    void OpenRecorded();

    QMetaObject::Connection m_delayUpdate;
};

} // namespace KeltoComponent
