/*
 * Keeps a search box, a tree view and a filtering proxy working together over a model the host
 * supplies. A subclass has to call SetUp first, since many methods use the parts it stores without
 * a check; SetLogic and ShowModel then bring the module and the data. The view's indexes belong to
 * the proxy and the items to the model, so GetItem and ViewIndex translate between the two.
 * Changes that can touch many rows are bracketed by OnDelayUpdate(true) and OnDelayUpdate(false).
 */
#include "UICommonModule/TreeView/TreeCtrl.h"

#include "UICommonModule/TreeView/GroupTreeView.h"
#include "UICommonModule/TreeView/TreeItemDelegate.h"
#include "UICommonModule/TreeView/TreeProxyModel.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "VogGUI/VogSearchEdit.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>

namespace KeltoComponent {

using namespace KeltoModel;

TreeCtrl::TreeCtrl(QWidget *parent)
    : QWidget(parent)
{
}

int TreeCtrl::KindOf(const QStandardItem *item) { return item->data(TREE_ROLE_KIND).toInt(); }
int64_t TreeCtrl::IdOf(const QStandardItem *item) { return item->data(TREE_ROLE_ID).toLongLong(); }

void TreeCtrl::SetUp(GroupTreeView *pView, VogGUI::VogSearchEdit *pSearch, TreeProxyModel *pProxy)
{
    m_pView = pView;
    m_pSearch = pSearch;
    m_pProxy = pProxy;
    // The control shows channels of kinds 1, 5 and 6 until the host asks for others.
    for (int kind : { 1, 5, 6 })
        m_pProxy->AddShowChannelType(kind);
    // The view is tied to the proxy once, here; ShowModel later changes only what lies behind the
    // proxy.
    m_pView->setModel(m_pProxy);
    // Neither drags nor drops until the host asks for them.
    m_pView->setDragDropMode(QAbstractItemView::NoDragDrop);

    connect(m_pView, &GroupTreeView::SignalClicked, this, &TreeCtrl::OnClicked);
    connect(m_pView, &QAbstractItemView::doubleClicked, this, &TreeCtrl::SignalDblClicked);
    connect(m_pView, &GroupTreeView::SignalDragDropItem, this, &TreeCtrl::OnDragDropItem);
    // A view does not own the delegate it is given. As the control's child it is freed with the
    // control, and DisconnectParts finds it.
    m_pDelegate = new TreeItemDelegate(this);
    m_pView->setItemDelegate(m_pDelegate);
    connect(m_pDelegate, &TreeItemDelegate::SignalEditFinished, this, &TreeCtrl::OnEditFinished);
    connect(m_pDelegate, &TreeItemDelegate::SignalChecked, this, &TreeCtrl::SignalChecked);
    connect(m_pDelegate, &TreeItemDelegate::SignalDelayUpdate, this, &TreeCtrl::OnDelayUpdate);
    connect(m_pSearch, &VogGUI::VogSearchEdit::SignalSearchBtnClicked, this, &TreeCtrl::OnSearch);
}

// The search for children is recursive, so editors deep inside the view are reached as well. Only
// connections that end at this control are cut; those among the children stay.
void TreeCtrl::DisconnectParts()
{
    // Every child, not only the view, the delegate and the search box: an editor or a widget a
    // subclass connected goes after the subclass too.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void TreeCtrl::SetLogic(KeltoLogic::IOrganizationLogic *pOrganization)
{
    m_pOrganization = pOrganization;
    m_pView->SetLogic(pOrganization);
    m_pProxy->SetLogic(pOrganization);
}

void TreeCtrl::ShowModel(QStandardItemModel *pModel)
{
    // Drops the previous model's connection, or that model could go on switching the view's
    // delayed updates after it has been replaced.
    if (m_pProxy->sourceModel())
        disconnect(m_delayUpdate);
    // Held in a QPointer: if the host destroys the model this turns null, and GetItem and
    // ViewIndex then answer with nothing.
    m_pModel = pModel;
    m_pProxy->SetTreeModel(pModel);
    // QStandardItemModel has no such signal, so it is looked up by name at run time; a model shown
    // here has to declare SignalDelayUpdate(bool) for the connection to be made.
    if (pModel)
        m_delayUpdate = connect(pModel, SIGNAL(SignalDelayUpdate(bool)), this, SLOT(OnDelayUpdate(bool)));
    OpenRoot();
}

void TreeCtrl::SetCheckable(bool bCheckable)
{
    m_pDelegate->SetCheckable(bCheckable);
    // A delegate setting is not model data and announces no change, so the repaint is requested
    // here.
    m_pView->viewport()->update();
}

void TreeCtrl::SetDragDropMode(int nMode)
{
    // Checked before the cast below. Qt's InternalMove, value 4, lies outside the range and is
    // ignored too.
    if (nMode < QAbstractItemView::NoDragDrop || nMode > QAbstractItemView::DragDrop)
        return;
    m_pView->setDragDropMode(QAbstractItemView::DragDropMode(nMode));
}

void TreeCtrl::SetPreferredDeviceType(int nType) { m_pProxy->SetPreferredDeviceType(nType); }
void TreeCtrl::SetHideEmap(bool bHide) { m_pProxy->SetHideEmap(bHide); }
void TreeCtrl::SetDeviceCategoryFilter(bool bFilter) { m_pProxy->SetDeviceCategoryFilter(bFilter); }
void TreeCtrl::SetExcludeChannelIds(const std::set<int64_t> &ids) { m_pProxy->SetExcludeChannelIds(ids); }
void TreeCtrl::SetExcludeEmapIds(const std::set<int64_t> &ids) { m_pProxy->SetExcludeEmapIds(ids); }
void TreeCtrl::AddHideDeviceType(int nType) { m_pProxy->AddHideDeviceType(nType); }
void TreeCtrl::RemoveHideDeviceType(int nType) { m_pProxy->RemoveHideDeviceType(nType); }
void TreeCtrl::AddShowDeviceType(int nType) { m_pProxy->AddShowDeviceType(nType); }
void TreeCtrl::RemoveShowDeviceType(int nType) { m_pProxy->RemoveShowDeviceType(nType); }
void TreeCtrl::AddHideChannelType(int nKind) { m_pProxy->AddHideChannelType(nKind); }
void TreeCtrl::RemoveHideChannelType(int nKind) { m_pProxy->RemoveHideChannelType(nKind); }
void TreeCtrl::AddShowChannelType(int nKind) { m_pProxy->AddShowChannelType(nKind); }
void TreeCtrl::RemoveShowChannelType(int nKind) { m_pProxy->RemoveShowChannelType(nKind); }

// ---- items ----

QModelIndex TreeCtrl::ViewIndex(const QStandardItem *item) const
{
    // A detached item has no model and fails this test like an item of another model. An item the
    // proxy filters out passes it but still maps to an invalid index, which callers read as "not
    // shown".
    if (!item || !m_pModel || item->model() != m_pModel)
        return QModelIndex();
    return m_pProxy->mapFromSource(item->index());
}

QStandardItem *TreeCtrl::GetItem(const QModelIndex &index) const
{
    // Only the proxy's own indexes can be mapped back to the source, so an index of any other
    // model is turned down first.
    if (!index.isValid() || index.model() != m_pProxy || !m_pModel)
        return nullptr;
    return m_pModel->itemFromIndex(m_pProxy->mapToSource(index));
}

QStandardItem *TreeCtrl::RenamedItem(
    const QModelIndex &index, const QString &newText, const QString &oldText, QByteArray *utf8) const
{
    if (!m_pOrganization)
        return nullptr;
    const QString name = newText.trimmed();
    // The comparison uses the trimmed name: " Gate " typed over "Gate" is no change and ends here,
    // leaving the output bytes untouched.
    if (name.isEmpty() || name == oldText)
        return nullptr;
    *utf8 = name.toUtf8();
    return GetItem(index);
}

void TreeCtrl::RenameEmap(int64_t id, const QByteArray &utf8)
{
    // ModifyEmap takes the picture and remark along with the name, so both are read first; if that
    // fails, nothing is written. The module pointer is not checked here because RenameNode gets
    // this far only after RenamedItem has checked it.
    KeltoLogic::EmapInfo_t info;
    if (m_pOrganization->GetEmap(id, info) == 0)
        m_pOrganization->ModifyEmap(id, utf8.constData(), info.strPicture.c_str(), info.strRemark.c_str());
}

void TreeCtrl::DropNode(const QModelIndex &source, const QModelIndex &destination, int folderKind, int emapKind,
    const std::map<int, MoveCall> &moves)
{
    const QStandardItem *node = GetItem(source);
    if (!node || !m_pOrganization)
        return;
    // A kind without an entry in the table cannot be moved and the drop is ignored.
    const auto move = moves.find(KindOf(node));
    if (move == moves.end())
        return;
    const int64_t id = IdOf(node);
    // Only a folder takes this way out. Any other node dropped outside the items goes on, finds no
    // folder behind the invalid index and stays where it is.
    if (move->first == folderKind && !destination.isValid()) {
        (m_pOrganization->*move->second)(id, -1);
        return;
    }
    const QStandardItem *folder = GetItem(destination);
    if (!folder || KindOf(folder) != folderKind)
        return;
    KeltoLogic::EmapInfo_t map;
    // The map's parent is read from the module at drop time; a map with a parent other than -1, or
    // one that cannot be read, is not moved.
    if (move->first == emapKind && (m_pOrganization->GetEmap(id, map) != 0 || map.iParentId != -1))
        return;
    (m_pOrganization->*move->second)(id, IdOf(folder));
}

QStandardItem *TreeCtrl::RenameNode(const QModelIndex &index, const QString &newText, const QString &oldText,
    int emapKind, const std::map<int, RenameCall> &renames, QByteArray *utf8)
{
    QStandardItem *item = RenamedItem(index, newText, oldText, utf8);
    if (!item)
        return nullptr;
    const int kind = KindOf(item);
    // The table is consulted before the map rule, so an entry for the map kind would replace
    // RenameEmap and its handling of picture and remark.
    const auto rename = renames.find(kind);
    if (rename != renames.end())
        (m_pOrganization->*rename->second)(IdOf(item), utf8->constData());
    else if (kind == emapKind)
        RenameEmap(IdOf(item), *utf8);
    else
        return item;
    return nullptr;
}

QStandardItem *TreeCtrl::GetCurrentItem() const { return GetItem(m_pView->currentIndex()); }

void TreeCtrl::EditItem(const QModelIndex &index) { m_pView->edit(index); }

void TreeCtrl::LocateItem(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    m_pView->setCurrentIndex(index);
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        m_pView->expand(above);
    // Scrolling aligns on the parent so that the item's indentation stays visible; a top node has
    // no parent and stands for itself.
    const QModelIndex reference = index.parent().isValid() ? index.parent() : index;
    QScrollBar *bar = m_pView->horizontalScrollBar();
    // Taken before scrollTo, which may move the bar itself. With the bar at 30 and the parent's
    // left edge at 50, the target is 60, which puts that edge at 20.
    const int target = bar->value() + m_pView->visualRect(reference).x() - 20;
    m_pView->scrollTo(index);
    bar->setValue(target);
}

void TreeCtrl::SetItemChecked(QStandardItem *pItem, bool bChecked)
{
    if (!pItem)
        return;
    // setCheckState makes the model report the change at once, so whatever directly connected
    // slots do in response also falls inside the bracket.
    OnDelayUpdate(true);
    pItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    OnDelayUpdate(false);
}

void TreeCtrl::SetItemTextColor(QStandardItem *pItem, const QColor &color)
{
    if (pItem)
        pItem->setForeground(QBrush(color));
}

void TreeCtrl::SetItemEnabled(QStandardItem *pItem, bool bEnabled)
{
    if (pItem)
        pItem->setEnabled(bEnabled);
}

void TreeCtrl::SetItemTreeEnabled(QStandardItem *pItem, bool bEnabled)
{
    if (!pItem)
        return;
    pItem->setEnabled(bEnabled);
    // Walks the model's children, not the proxy's, so descendants hidden by a filter are switched
    // too.
    for (int row = 0; row < pItem->rowCount(); ++row)
        SetItemTreeEnabled(pItem->child(row), bEnabled);
}

void TreeCtrl::ExpandItem(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pView->expand(index);
    OnDelayUpdate(false);
}

void TreeCtrl::CollapseItem(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pView->collapse(index);
    OnDelayUpdate(false);
}

void TreeCtrl::ExpandAll(QStandardItem *pItem)
{
    // A hidden item has no view index, which the view would take for the whole tree.
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pView->ExpandAll(index);
    OnDelayUpdate(false);
}

void TreeCtrl::CollapseAll(QStandardItem *pItem)
{
    const QModelIndex index = ViewIndex(pItem);
    if (!index.isValid())
        return;
    OnDelayUpdate(true);
    m_pView->CollapseAll(index);
    OnDelayUpdate(false);
}

void TreeCtrl::Collect(const QModelIndex &parent, Walk walk, QList<QStandardItem *> &items) const
{
    const int rows = m_pProxy->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_pProxy->index(row, 0, parent);
        if (QStandardItem *item = GetItem(index)) {
            const Qt::CheckState state = item->checkState();
            // A partly checked item matches neither the checked nor the unchecked walk and is
            // returned only when all are asked for.
            if (walk == Walk::All || (walk == Walk::Checked && state == Qt::Checked)
                || (walk == Walk::Unchecked && state == Qt::Unchecked))
                items << item;
        }
        // Descends whatever the node's own state, so a checked channel below an unchecked region
        // is still found.
        Collect(index, walk, items);
    }
}

void TreeCtrl::GetCheckedItems(QList<QStandardItem *> &items) const { Collect(QModelIndex(), Walk::Checked, items); }

void TreeCtrl::GetUncheckedItems(QList<QStandardItem *> &items) const
{
    Collect(QModelIndex(), Walk::Unchecked, items);
}

void TreeCtrl::GetAllItems(QList<QStandardItem *> &items) const { Collect(QModelIndex(), Walk::All, items); }

void TreeCtrl::GetSubtreeItems(QStandardItem *pItem, QList<QStandardItem *> &items) const
{
    if (!pItem)
        return;
    // The item itself is listed even when a filter hides it; its descendants are added only if it
    // is shown.
    items << pItem;
    const QModelIndex index = ViewIndex(pItem);
    if (index.isValid())
        Collect(index, Walk::All, items);
}

void TreeCtrl::RecalcCheckState(QStandardItem *pItem)
{
    if (!pItem)
        return;
    const QModelIndex index = ViewIndex(pItem);
    int children = 0;
    int checked = 0;
    if (index.isValid()) {
        const int rows = m_pProxy->rowCount(index);
        for (int row = 0; row < rows; ++row) {
            if (QStandardItem *child = GetItem(m_pProxy->index(row, 0, index))) {
                ++children;
                // A partly checked child adds nothing to this count.
                checked += child->checkState() == Qt::Checked ? 1 : 0;
            }
        }
    }
    // This test has to come first: without visible children both counts are 0 and the item becomes
    // checked. Of three children, none checked gives unchecked and two checked give partly
    // checked.
    if (checked == children)
        pItem->setCheckState(Qt::Checked);
    else if (checked == 0)
        pItem->setCheckState(Qt::Unchecked);
    else
        pItem->setCheckState(Qt::PartiallyChecked);
}

// ---- search ----

void TreeCtrl::OpenRoot()
{
    if (m_pModel)
        ExpandItem(RootItem());
}

void TreeCtrl::OpenRecorded()
{
    // Holds source indexes already handled, so each is opened once and the loop ends. If opening A
    // brings B to light, the second round opens B and the third finds nothing new.
    QSet<QModelIndex> opened;
    for (;;) {
        bool more = false;
        for (const QModelIndex &index : m_pProxy->GetExpandIndexes()) {
            if (opened.contains(index))
                continue;
            opened.insert(index);
            const QModelIndex shown = m_pProxy->mapFromSource(index);
            m_pView->expand(shown);
            // The proxy filters a node's rows when they are first asked for: what it finds
            // below an opened node is recorded now, and opened in the next round.
            m_pProxy->rowCount(shown);
            more = true;
        }
        if (!more)
            break;
    }
}

void TreeCtrl::OnSearch(QString &strFilter)
{
    // An empty text removes the filter and opens the root but closes nothing, so nodes opened by
    // hand or by a search are not folded up here.
    if (strFilter.isEmpty()) {
        m_pProxy->SetSearchText(QString());
        OpenRoot();
        emit SignalSearchChanged();
        return;
    }
    if (!m_pOrganization || !m_pModel)
        return;
    OnDelayUpdate(true);
    // Every top node closed with all below it, then every node in view again. Closing first
    // ends the same way (a node the last search hid lost its open state with it) and spares the
    // proxy reporting each restored row to every node a search had opened.
    for (QStandardItem *top : TopItems()) {
        const QModelIndex index = ViewIndex(top);
        if (index.isValid())
            m_pView->CollapseAll(index);
    }
    m_pProxy->SetSearchText(QString());
    m_pProxy->SetSearchText(strFilter);
    OpenRecorded();
    OnDelayUpdate(false);
    // Sent after the delayed updates are switched off, so that listeners run outside the bracket.
    emit SignalSearchChanged();
}

void TreeCtrl::RefreshSearch()
{
    // A copy is needed: OnSearch takes a modifiable reference and clears the proxy's text before
    // setting it again.
    QString text = m_pProxy->GetSearchText();
    if (!text.isEmpty())
        OnSearch(text);
}

// ---- the view's and the delegate's reports ----

void TreeCtrl::OnClicked(QModelIndex iIndex, int iMouseButton)
{
    // Made current before the signal goes out, so a listener that calls GetCurrentItem gets the
    // clicked node.
    m_pView->setCurrentIndex(iIndex);
    emit SignalClicked(iIndex, iMouseButton);
}

// The model's notices, the delegate's and the control's own brackets all meet here, so a true left
// without its false would affect the view for all of them.
void TreeCtrl::OnDelayUpdate(bool bEnable) { m_pView->SetDelayUpdate(bEnable); }

} // namespace KeltoComponent
