/*
 * Extends the organisation tree with sub-controller and door items, built and painted from the
 * expander's cache. The expander's signals drive it: a device refresh rebuilds the rows below the
 * device item, status signals swap icons, and a rename changes the text in place. m_subControls
 * finds the sub-controller items by "device$index" keys without owning them, so keys have to go
 * whenever their items are deleted. Without an access-control expander no device is rebuilt or
 * painted here.
 */
#include "UICommonModule/TreeView/ACSGroupTreeModel.h"

#include "UICommonModule/TreeView/ACSTreeModelExpand.h"
#include "UICommonModule/TreeView/TreeModelSupport.h"
#include "UICommonModule/TreeView/TreeNodeItem.h"
#include "UICommonModule/TreeView/TreeRoles.h"
#include "VogGUI/VogGlobal.h"

#include "KeltoLogic/IOrganizationLogic.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPixmap>

namespace KeltoModel {

namespace {

Q_LOGGING_CATEGORY(lcAccessTree, "nimbrel.tree.access", QtInfoMsg)

QIcon AccessIcon(const QString &file)
{
    // The path starts at the process's current directory, so the skin folder must be found there
    // when the model is constructed; the icons are loaded once.
    const QPixmap picture(
        QDir::currentPath() + "/Skin/" + VogGUI::GetSkinVersion() + "/TV-Matrix/ACS/DeviceTree/" + file);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace

ACSGroupTreeModel::ACSGroupTreeModel(
    KeltoLogic::IOrganizationLogic *pOrganization, int nMode, QObject *parent, int refreshMs)
    : GroupTreeModel(pOrganization, nMode, parent, refreshMs)
    , m_pOrganization(pOrganization)
{
    m_subControlIcons[0] = AccessIcon(QStringLiteral("SubControlOffline.png"));
    m_subControlIcons[1] = AccessIcon(QStringLiteral("SubControlOnline.png"));
    m_doorIcons[0] = AccessIcon(QStringLiteral("DoorOffline.png"));
    m_doorIcons[1] = AccessIcon(QStringLiteral("DoorOnline.png"));
    // After the base's own: a removed device loses its item first, then its keys.
    connect(this, &GroupTreeModel::SignalRemoveDevice, this, &ACSGroupTreeModel::OnRemoveCentralDevice);
    connect(this, &GroupTreeModel::SignalDeviceStatusChanged, this, &ACSGroupTreeModel::OnCentralDeviceStatusChanged);
    connect(this, &GroupTreeModel::SignalDeviceDataUpdated, this, &ACSGroupTreeModel::OnCentralDeviceDataUpdated);
}

// Device 12 with index 3 gives "12$3". The separator keeps device 1, index 23 ("1$23") apart from
// it.
QString ACSGroupTreeModel::Key(int64_t deviceId, int index) { return QStringLiteral("%1$%2").arg(deviceId).arg(index); }

bool ACSGroupTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole && !(flags(index) & Qt::ItemIsEnabled))
        return false;
    return GroupTreeModel::setData(index, value, role);
}

void ACSGroupTreeModel::SetDeviceExpander(DeviceExpander *pExpander)
{
    // Also keeps a second call with the same expander from connecting each slot twice. A pointer
    // that has become null needs no disconnect, since Qt drops the connections of a destroyed
    // object.
    if (m_pExpander)
        disconnect(m_pExpander, nullptr, this, nullptr);
    // Null for a plain expander; the base still gets the original pointer at the end.
    m_pExpander = dynamic_cast<ACSTreeModelExpand *>(pExpander);
    if (m_pExpander) {
        // A queued connection, which Qt uses when a signal is emitted from another thread, can
        // carry only registered argument types.
        qRegisterMetaType<QVector<int>>("QVector<int>");
        connect(m_pExpander, &ACSTreeModelExpand::SignalRefreshDeviceItem, this,
            &ACSGroupTreeModel::OnRefreshCreateDeviceItem);
        connect(m_pExpander, &ACSTreeModelExpand::SignalChangeSubControlName, this,
            &ACSGroupTreeModel::OnChangeSubControlName);
        connect(m_pExpander, &ACSTreeModelExpand::SignalRefreshDeviceStatusItem, this,
            &ACSGroupTreeModel::OnRefreshDeviceStatusItem);
        connect(m_pExpander, &ACSTreeModelExpand::SignalSubControlStatusChanged, this,
            &ACSGroupTreeModel::OnChangeSubControlStatus);
    }
    GroupTreeModel::SetDeviceExpander(pExpander);
}

void ACSGroupTreeModel::SetSubControlDisplay(int nMode, bool bFlag)
{
    m_nDisplayMode = nMode;
    if (bFlag != m_bDisplayFlag && m_pExpander) {
        for (int64_t id : m_pExpander->GetACSDeviceIds())
            OnRefreshCreateDeviceItem(id);
    }
    m_bDisplayFlag = bFlag;
}

bool ACSGroupTreeModel::IsSubControlOnline(int64_t iDeviceId, int iIndex) const
{
    return m_pExpander && m_pExpander->IsSubControlOnline(iDeviceId, iIndex);
}

QStandardItem *ACSGroupTreeModel::GetSubControlItem(int64_t iDeviceId, int iIndex) const
{
    return m_subControls.value(Key(iDeviceId, iIndex));
}

void ACSGroupTreeModel::ForgetSubControls(int64_t deviceId)
{
    // By the "device$" prefix: device 12 never reaches device 112's keys.
    const QString prefix = QStringLiteral("%1$").arg(deviceId);
    auto it = m_subControls.lowerBound(prefix);
    // lowerBound lands on the first key not below the prefix, and the device's keys follow without
    // a gap. erase returns the next position, so the walk goes on after a removal.
    while (it != m_subControls.end() && it.key().startsWith(prefix))
        it = m_subControls.erase(it);
}

void ACSGroupTreeModel::PaintSubControl(QStandardItem *item, bool online)
{
    item->setIcon(m_subControlIcons[online ? 1 : 0]);
    for (int row = 0; row < item->rowCount(); ++row) {
        if (QStandardItem *door = item->child(row))
            door->setIcon(m_doorIcons[online ? 1 : 0]);
    }
}

// Rebuilds everything below one device item from the expander's cached entries. A device that has
// no item in the tree is left alone, and one without cached entries ends up with no rows.
void ACSGroupTreeModel::OnRefreshCreateDeviceItem(int64_t iDeviceId)
{
    if (!m_pExpander || !m_pOrganization)
        return;
    QList<ACSTreeModelExpand::SubControlInfo> entries;
    m_pExpander->GetSubControlInfoList(iDeviceId, entries);
    QStandardItem *device = GetItem(TREE_NODE_DEVICE, iDeviceId);
    if (!device)
        return;
    const std::map<int, KeltoLogic::ChannelInfo_t> doors = ACSTreeModelExpand::DoorMap(m_pOrganization, iDeviceId);
    // The keys go before the rows: removeRows deletes the items, and the map would be left with
    // pointers to freed memory.
    ForgetSubControls(iDeviceId);
    if (entries.isEmpty())
        qCDebug(lcAccessTree) << "GetSubControlInfo 0" << iDeviceId;
    // Has to run while the child items still exist.
    ForgetSubtree(device);
    device->removeRows(0, device->rowCount());

    const int type = m_pOrganization->GetDeviceType(iDeviceId);
    const bool deviceOnline = m_pOrganization->IsDeviceOnline(iDeviceId);
    for (const ACSTreeModelExpand::SubControlInfo &entry : entries) {
        // A sub-controller shows as online only together with its device: a cached online state
        // under an offline device gives the offline icons.
        const bool online = entry.online && deviceOnline;
        TreeNodeItem *sub = NewTreeNode(TREE_NODE_SUB_CONTROLLER, iDeviceId, entry.name.toUtf8().toStdString());
        sub->setIcon(m_subControlIcons[online ? 1 : 0]);
        sub->setData(type, TREE_ROLE_DEVICE_TYPE);
        // PaintFromExpander reads the index back from this role to ask for the state.
        sub->setData(entry.index, TREE_ROLE_SUB_INDEX);
        // The expander's cache uses the same key form, so an index occurs once per device and no
        // insert here replaces another item.
        m_subControls.insert(Key(iDeviceId, entry.index), sub);
        device->appendRow(sub);
        for (const ACSTreeModelExpand::SubControlInfo::Door &door : entry.doors) {
            const auto channel = doors.find(door.number);
            if (channel == doors.end())
                continue; // a door the device has no channel for
            if (QStandardItem *item = CreateChannelItem(channel->second.iId)) {
                // Replaces the icon the item was created with: a door follows its sub-controller's
                // state.
                item->setIcon(m_doorIcons[online ? 1 : 0]);
                sub->appendRow(item);
            }
        }
    }
}

// Swaps icons without touching rows, so the view keeps its selection and expanded branches.
// Entries that have no item yet are passed over; the next rebuild creates them.
void ACSGroupTreeModel::OnRefreshDeviceStatusItem(int64_t iDeviceId)
{
    if (!m_pExpander)
        return;
    QList<ACSTreeModelExpand::SubControlInfo> entries;
    m_pExpander->GetSubControlInfoList(iDeviceId, entries);
    for (const ACSTreeModelExpand::SubControlInfo &entry : entries) {
        if (QStandardItem *item = GetSubControlItem(iDeviceId, entry.index))
            PaintSubControl(item, entry.online);
    }
}

// Paints the state the signal carries instead of asking the cache.
void ACSGroupTreeModel::OnChangeSubControlStatus(int64_t iDeviceId, int iCount, QVector<int> vecIndexes, bool bOnline)
{
    if (!m_pExpander)
        return;
    // The smaller of the two bounds the loop: a count of 3 with two indexes paints two items, and
    // a negative count paints none.
    const int count = qMin(iCount, vecIndexes.size());
    for (int at = 0; at < count; ++at) {
        if (QStandardItem *item = GetSubControlItem(iDeviceId, vecIndexes.at(at)))
            PaintSubControl(item, bOnline);
    }
}

// Repaints the device's sub-controller icons by asking the expander for each index. Callers must
// have checked m_pExpander, which is used here without a test.
void ACSGroupTreeModel::PaintFromExpander(int64_t deviceId)
{
    const QString prefix = QStringLiteral("%1$").arg(deviceId);
    for (auto it = m_subControls.lowerBound(prefix); it != m_subControls.end() && it.key().startsWith(prefix); ++it) {
        const bool online = m_pExpander->IsSubControlOnline(deviceId, it.value()->data(TREE_ROLE_SUB_INDEX).toInt());
        it.value()->setIcon(m_subControlIcons[online ? 1 : 0]);
    }
}

// The flag is not needed: IsSubControlOnline asks the organisation logic for the device's state
// itself and answers false for each index of an offline device.
void ACSGroupTreeModel::OnCentralDeviceStatusChanged(int64_t iDeviceId, bool bOnline)
{
    Q_UNUSED(bOnline)
    if (m_pExpander)
        PaintFromExpander(iDeviceId);
}

void ACSGroupTreeModel::OnCentralDeviceDataUpdated(int64_t iDeviceId)
{
    if (m_pExpander && m_pOrganization && m_pOrganization->IsDeviceOnline(iDeviceId))
        PaintFromExpander(iDeviceId);
}

// Drops keys without touching the items behind them, because the base's slot has run first and the
// items may be gone.
void ACSGroupTreeModel::OnRemoveCentralDevice(int64_t iDeviceId) { ForgetSubControls(iDeviceId); }

// The expander's own slot on the same signal changes the cached name, so a later rebuild shows the
// new name too.
void ACSGroupTreeModel::OnChangeSubControlName(int64_t iDeviceId, int iIndex, QString strName)
{
    if (QStandardItem *item = GetSubControlItem(iDeviceId, iIndex)) {
        item->setText(strName);
        item->setToolTip(strName);
    }
}

} // namespace KeltoModel
