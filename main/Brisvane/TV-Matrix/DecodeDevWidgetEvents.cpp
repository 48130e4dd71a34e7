// The decoder page's operations on single decoders and the organisation module's answers and
// events: the observer calls copy them into queued signals, the slots update the table and
// reply to the web page on the GUI thread.

#include "TV-Matrix/DecodeDevWidget.h"

#include "CommonModule/CCommonBasis.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/LogicPayload.h"
#include "TV-Matrix/ManulAddDevice.h"
#include "TV-Matrix/QReplaceEmptyWithNA.h"
#include "UICommonModule/TreeView/DeviceModelTable.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"

#include <QAbstractProxyModel>
#include <QStandardItemModel>

#include <algorithm>

namespace {

using KeltoLogic::LogicMessage;

// A device of this kind counts only the video inputs that have a picture.
constexpr int kEncoderKind = 5;
// No device has more; a larger count is a broken report.
constexpr int kMaxVideoInputs = 4096;

QString Text(const std::string &utf8) { return QString::fromStdString(utf8); }

// Refused or failed: the module changed nothing.
bool Refused(int result) { return result != KeltoLogic::LOGIC_RESULT_OK; }

// Gives the counts as video inputs, decoder outputs, alarm inputs and alarm outputs: 16, 4, 8 and
// 2 become "16/4/8/2". FirstNumber and FormatChannelTip in the table code split the text by this
// order, so a change here has to be made there too.
QString ChannelText(const KeltoLogic::IDevice &device)
{
    const int videoInputs = device.GetChannelCount(KeltoLogic::CHANNEL_KIND_VIDEO);
    QString first = QString::number(videoInputs);
    const std::string model = device.GetModel();
    // The alarm hosts report their zones as video inputs: their channel text shows none.
    const std::vector<std::string> &alarmHosts = KeltoModel::DeviceModels::AlarmHosts();
    if (std::find(alarmHosts.begin(), alarmHosts.end(), model) != alarmHosts.end()) {
        first = QStringLiteral("0");
    } else if (device.GetType() == kEncoderKind) {
        int present = 0;
        // The cap bounds the loop on a broken count, and a count of zero or less runs no round and
        // gives "0". With 8 inputs of which 3 are present, the first number is "3".
        for (int channel = 0; channel < std::min(videoInputs, kMaxVideoInputs); ++channel)
            present += device.IsChannelPresent(channel) ? 1 : 0;
        first = QString::number(present);
    }
    return QStringLiteral("%1/%2/%3/%4")
        .arg(first)
        .arg(device.GetChannelCount(KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT))
        .arg(device.GetChannelCount(KeltoLogic::CHANNEL_KIND_ALARM_INPUT))
        .arg(device.GetChannelCount(KeltoLogic::CHANNEL_KIND_ALARM_OUTPUT));
}

} // namespace

// ---- the module's reports, on the library's thread ----

int DecodeDevWidget::ResponseEvent(const LogicMessage &message)
{
    // Filled only for the insert and modify answers. The strings are turned into QString before
    // the emit, so a queued slot holds its own copies and needs nothing from the message.
    KeltoLogic::DeviceAnswer_t answer;
    switch (message.code) {
    case KeltoLogic::LOGIC_CODE_DEVICE_INSERTED: {
        KeltoLogic::Payload::ReadDeviceAnswer(message, &answer);
        emit SignalAddDevResponse(
            message.result, message.id, Text(answer.strName), Text(answer.strAddress), answer.iPort);
        VBL_PROGRESS("%s AddDevResponse IP[%s] Port[%d] Result[%d] ", "DecodeDevWidget::ResponseEvent",
            answer.strAddress.c_str(), answer.iPort, message.result);
        break;
    }
    case KeltoLogic::LOGIC_CODE_DEVICE_REMOVED:
        // The id and the result are enough here: the slot takes the address and port it needs from
        // the table row.
        emit SignalDelDevResponse(message.result, message.id);
        break;
    case KeltoLogic::LOGIC_CODE_DEVICE_MODIFIED:
        KeltoLogic::Payload::ReadDeviceAnswer(message, &answer);
        emit SignalModifyDevResponse(message.result, message.id, Text(answer.strName), Text(answer.strAddress),
            answer.iPort, answer.iConnectKind);
        break;
    default:
        break;
    }
    return 0;
}

int DecodeDevWidget::NotifyEvent(const LogicMessage &message)
{
    if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE) {
        KeltoLogic::OnlineState_t state;
        KeltoLogic::Payload::ReadOnlineState(message, &state);
        emit SignalUpdateDeviceOnlineStatus(message.id, state.bOnline, state.iErrorCode, state.iAttemptsLeft);
    } else if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_DATA) {
        // Valid during this call only: everything is copied before the signal goes.
        const KeltoLogic::IDevice *device = KeltoLogic::Payload::ReadDevice(message);
        // Without a device there is nothing to copy, so the event is dropped and the row keeps its
        // values.
        if (!device)
            return 0;
        // The web page's record id is not set here, because the module's device does not supply
        // one. An add listed from this record therefore starts out without it.
        TabDevice_t record;
        record.iDevID = message.id;
        record.strName = Text(device->GetName());
        record.strIP = Text(device->GetAddress());
        record.iType = device->GetType();
        record.strModel = Text(device->GetModel());
        record.iPort = device->GetPort();
        record.strChanNum = ChannelText(*device);
        record.bOnline = device->IsOnline();
        record.strSerialNumber = Text(device->GetSerialNumber());
        record.strUser = Text(device->GetUserName());
        record.strPassword = Text(device->GetPassword());
        // The record goes out by value, so the slot can run after the library has taken its device
        // back.
        emit SignalUpdateDeviceInfo(record);
    }
    return 0;
}

// ---- what is waited for ----

bool DecodeDevWidget::IsPendingAdd(std::int64_t id) const
{
    // The check for a negative id matters because an add the module has not answered yet carries
    // -1. Without it, a report with id -1 would match every such add.
    return m_nOperateState == Adding && id >= 0
        && std::any_of(
            m_pendingAdds.begin(), m_pendingAdds.end(), [id](const PendingAdd &add) { return add.id == id; });
}

bool DecodeDevWidget::IsPendingModify(std::int64_t id) const
{
    // The same guard as for adds: -1 in m_iPendingModifyId means that no device is waited for, and
    // it must not match a report with that id.
    return m_nOperateState == Modifying && id >= 0 && id == m_iPendingModifyId;
}

void DecodeDevWidget::FinishPending(std::int64_t id)
{
    // Several adds can wait at once, so only the one with this id is taken out. With ids 7 and 9
    // waiting, finishing 7 leaves the state at Adding, and finishing 9 then returns it to Idle.
    if (m_nOperateState == Adding) {
        m_pendingAdds.erase(std::remove_if(m_pendingAdds.begin(), m_pendingAdds.end(),
                                [id](const PendingAdd &add) { return add.id == id; }),
            m_pendingAdds.end());
        if (m_pendingAdds.isEmpty())
            SetOperateState(Idle);
    } else if (m_nOperateState == Modifying) {
        // A modify waits for a single device, so there is no list to empty first.
        SetOperateState(Idle);
    }
}

// ---- answers ----

void DecodeDevWidget::OnDealWithAddDevResponse(int iResult, int64_t iDevID, QString strName, QString strIP, int iPort)
{
    // During a synchronisation only the adds of the current store's list belong to the table: an
    // answer still queued from the store before is neither shown nor counted.
    if (m_nOperateState == Syncing && !InDecoderList(strIP, iPort))
        return;
    // The add this page waits for at that address and port, before the module named its id.
    const auto waiting = std::find_if(m_pendingAdds.begin(), m_pendingAdds.end(),
        [&](const PendingAdd &add) { return add.id == -1 && add.ip == strIP && add.port == iPort; });
    // A refused add takes only its own entry off the waiting list, and other adds go on waiting.
    // An answer that matches no entry, such as one during a synchronisation, still shows the
    // message.
    if (Refused(iResult)) {
        if (m_nOperateState == Adding && waiting != m_pendingAdds.end()) {
            m_pendingAdds.erase(waiting);
            if (m_pendingAdds.isEmpty())
                SetOperateState(Idle);
        }
        CCommonBasis::Toast(tr("Add device %1 failed!").arg(strIP));
    } else {
        // The answer brings only id, name, address and port. Kind, model, channels and serial
        // number keep their defaults in the new row until OnUpdateDeviceInfo delivers them.
        TabDevice_t device;
        device.iDevID = iDevID;
        device.strName = strName;
        device.strIP = strIP;
        device.iPort = iPort;
        AddDeviceRow(device);
        // From here on the add is known by its id, which is how IsPendingAdd recognises the later
        // reports. The web page is not told yet: the reply goes out with the device's data, or
        // from OnReplyAddResult when the device stays offline.
        if (m_nOperateState == Adding && waiting != m_pendingAdds.end())
            waiting->id = iDevID;
    }
    // Refused adds are counted as well as successful ones, since each answer uses up one of the
    // adds the synchronisation is waiting for.
    if (m_nOperateState == Syncing)
        CountSyncAddAnswer();
}

void DecodeDevWidget::OnDealWithDelDevResponse(int iResult, int64_t iDevID)
{
    // A model row, not a view row: the item access and removeRow below both work on the model. A
    // device without a row skips the table part, but its answer is still counted further down.
    const int row = FindModelRow(iDevID);
    if (row >= 0) {
        if (Refused(iResult)) {
            const QString ipText = m_pModel->item(row, ColIP)->text();
            VogGUI::VogMessageBox::ShowInformation(
                this, tr("Prompt"), tr("Delete device %1 failed!").arg(ipText), VogGUI::VogMessageBox::Confirm);
        } else {
            // Only a deletion the user asked for is reported to the web page. Removals during a
            // synchronisation follow from the page's own store change.
            if (m_nOperateState == Deleting) {
                // The address comes from the sort key because the displayed text may be the
                // translated word for the local host. It and the port have to be read before
                // removeRow, which destroys the items.
                const QString ip
                    = m_pModel->item(row, ColIP)->data(QListSortFilterProxyModel::FirstSortKeyRole).toString();
                const int port = m_pModel->item(row, ColPort)->data(Qt::DisplayRole).toInt();
                ReplyDelDecoderDev(ip, port);
            }
            m_pModel->removeRow(row);
            // The numbers are stored in the cells, so the rows after the removed one would
            // otherwise keep their old ones.
            RenumberRows();
        }
    }
    if (m_nOperateState == Syncing) {
        // Refused deletions count too, so one failure does not hold up the synchronisation. With a
        // total of 3, the third answer makes the counts equal, both are set back to 0, and
        // OnBatchDecode carries on.
        if (++m_nDeleteCount == m_nDeleteTotal) {
            m_nDeleteCount = 0;
            m_nDeleteTotal = 0;
            OnBatchDecode();
        }
    } else if (m_nOperateState == Deleting) {
        // One answer ends the deletion, whether it succeeded or was refused.
        SetOperateState(Idle);
    }
}

void DecodeDevWidget::OnDealWithModifyDeviceResponse(
    int iResult, int64_t iDevID, QString strName, QString strIP, int iPort, int iConnect)
{
    if (Refused(iResult)) {
        // Only the modify this page waits for ends the state; a refusal for another device leaves
        // it as it is. The row and the decoder list stay unchanged in either case.
        if (IsPendingModify(iDevID))
            SetOperateState(Idle);
        m_strModifyWebDataId.clear();
        VogGUI::VogMessageBox::ShowInformation(
            this, tr("Prompt"), tr("Modify device %1 failed!").arg(strIP), VogGUI::VogMessageBox::Confirm);
        return;
    }
    // A view row this time, because ViewRowIP, ViewRowPort and UpdateRowAddress all take one.
    const int row = FindViewRow(iDevID);
    if (row < 0)
        return;
    // Where the page knew the decoder before: its list entry without a record id goes by it.
    const QString oldIP = ViewRowIP(row);
    const int oldPort = ViewRowPort(row);
    // Overwrites the cells the old address and port were just read from, so it has to come after
    // both reads.
    UpdateRowAddress(row, strName, strIP, iPort, iConnect);

    TabDevice_t device;
    device.iDevID = iDevID;
    device.strWebDataId = m_strModifyWebDataId;
    device.strName = strName;
    device.strIP = strIP;
    device.iPort = iPort;
    // The answer carries no user name or password. They are looked up in the module's records by
    // the new address and port, and stay empty if no record matches.
    if (m_pOrganization) {
        std::vector<KeltoLogic::DeviceInfo_t> records;
        m_pOrganization->GetDeviceIds(records);
        for (const KeltoLogic::DeviceInfo_t &record : records) {
            if (QString::fromStdString(record.strAddress) == strIP && record.iPort == iPort) {
                device.strUser = QString::fromLocal8Bit(record.strUserName.c_str());
                device.strPassword = QString::fromLocal8Bit(record.strPassword.c_str());
                break;
            }
        }
    }
    // With a record id, the entry is found by that id alone. Without one, the old address and port
    // decide: if the port changed from 8000 to 8001, the list still holds 8000, and a search for
    // 8001 would miss it.
    const auto entry = std::find_if(m_vecDecoders.begin(), m_vecDecoders.end(), [&](const TabDevice_t &known) {
        return m_strModifyWebDataId.isEmpty()
            ? known.strWebDataId.isEmpty() && known.strIP == oldIP && known.iPort == oldPort
            : known.strWebDataId == m_strModifyWebDataId;
    });
    // These four values are not in the answer, so they are carried over from the old entry. The
    // copies must be made before erase, which invalidates the iterator.
    if (entry != m_vecDecoders.end()) {
        device.iType = entry->iType;
        device.strChanNum = entry->strChanNum;
        device.strModel = entry->strModel;
        device.strSerialNumber = entry->strSerialNumber;
        m_vecDecoders.erase(entry);
    }
    // The changed decoder moves to the end of the list. If no old entry was found it is added all
    // the same, with defaults for what the answer lacks.
    m_vecDecoders.append(device);
    ReplyModifyDecoderDev(device);
    // Cleared only after the new entry has taken its copy. The Modifying state is not ended here:
    // that happens with the device's next data report, or when it is reported offline.
    m_strModifyWebDataId.clear();
}

// ---- events ----

void DecodeDevWidget::OnUpdateDeviceOnlineStatus(int64_t iDevID, bool bOnline, int iErrorCode, int leftTimes)
{
    // The row shows the new state whether or not an operation is waiting, and a device without a
    // row can still end one below.
    const int row = FindModelRow(iDevID);
    if (row >= 0)
        UpdateRowOnlineState(row, bOnline, iErrorCode, leftTimes);
    // A device that did not come online ends the add or modify that waits for it: the reply
    // goes with what the module holds.
    if (!bOnline && (IsPendingAdd(iDevID) || IsPendingModify(iDevID)))
        emit SignalReplyAddResult(iDevID);
}

void DecodeDevWidget::OnUpdateDeviceInfo(TabDevice_t stuDevice)
{
    // A report for a device without a row is dropped before the waiting operations are looked at,
    // so the row made by the add answer has to exist first.
    const int row = FindModelRow(stuDevice.iDevID);
    if (row < 0)
        return;
    UpdateDeviceRow(row, stuDevice);
    if (IsPendingAdd(stuDevice.iDevID)) {
        // The full record enters the list here, not at the add answer, so the list gets kind,
        // model and channels at once. FinishPending comes last because it removes the entry that
        // IsPendingAdd looks for.
        m_vecDecoders.append(stuDevice);
        ReplyAddDecoderInfo(stuDevice);
        FinishPending(stuDevice.iDevID);
    } else if (IsPendingModify(stuDevice.iDevID)) {
        // The list is not touched for a modify: OnDealWithModifyDeviceResponse has already
        // replaced the entry.
        ReplyModifyDecoderDev(stuDevice);
        FinishPending(stuDevice.iDevID);
    }
}

void DecodeDevWidget::OnReplyAddResult(int64_t iDevID)
{
    // Both answers are taken before anything is finished, and at most one can be true, since each
    // requires a different operation state.
    const bool adding = IsPendingAdd(iDevID);
    const bool modifying = IsPendingModify(iDevID);
    if (m_pOrganization && (adding || modifying)) {
        std::vector<KeltoLogic::DeviceInfo_t> records;
        m_pOrganization->GetDeviceIds(records);
        for (const KeltoLogic::DeviceInfo_t &record : records) {
            if (record.iId != iDevID)
                continue;
            TabDevice_t device;
            device.iDevID = record.iId;
            device.strName = Text(record.strName);
            device.strIP = Text(record.strAddress);
            device.iPort = record.iPort;
            device.strUser = Text(record.strUserName);
            device.strPassword = Text(record.strPassword);
            // The device has not delivered its data, so the reply goes out with kind 0 and without
            // model, channels or serial number.
            device.iType = 0;
            if (adding) {
                m_vecDecoders.append(device);
                ReplyAddDecoderInfo(device);
            } else {
                ReplyModifyDecoderDev(device);
            }
        }
    }
    // Runs even when the module has no record of the device, so that the page does not stay in
    // Adding or Modifying.
    FinishPending(iDevID);
}

// ---- buttons ----

void DecodeDevWidget::OnAddDecode()
{
    if (m_strStoreId.isEmpty()) {
        const QString text = tr("Please select a store and add a decoder!");
        // The product name fills a place marker only where the translation has one.
        CCommonBasis::Toast(text.contains(QLatin1String("%1")) ? text.arg(m_strProductName) : text);
        return;
    }
    // exec runs its own event loop, so the module's answers reach the slots of this page while the
    // dialog is open. That is how several adds can be waiting at once.
    ManulAddDevice dialog(this);
    dialog.SetStoreInfo(m_strProductName, m_strStoreName);
    dialog.SetLogic(m_pOrganization, this);
    dialog.SetDevice(-1, ManulAddDevice::AddMode);
    dialog.exec();
}

void DecodeDevWidget::OnOperateBtnClicked(
    const QModelIndex &miItem, VogGUI::struTreeViewData::VogItemDataRole enumItemRole)
{
    // The roles are those AddDeviceRow puts in the operation column: button 1 modifies, 3 logs in
    // or out, 4 deletes. The index belongs to the view, so its row is passed on as a view row.
    // Deletion asks here, while ManualLoginOrLogout asks by itself.
    switch (enumItemRole) {
    case VogGUI::struTreeViewData::PixmapButton1Role:
        OnRowDoubleClicked(miItem.row());
        break;
    case VogGUI::struTreeViewData::PixmapButton3Role:
        ManualLoginOrLogout(miItem.row());
        break;
    case VogGUI::struTreeViewData::PixmapButton4Role:
        if (VogGUI::VogMessageBox::ShowInformation(this, tr("Delete"), tr("Are you sure to delete the device?"),
                VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
            == VogGUI::VogMessageBox::Ok)
            DeleteDecoder(miItem.row());
        break;
    default:
        break;
    }
}

void DecodeDevWidget::OnRowDoubleClicked(int iRow)
{
    if (iRow < 0 || iRow >= m_pProxy->rowCount())
        return;
    // Noted before the dialog changes anything, because the record id is found by the address and
    // port the decoder has now. It stays empty for an entry the web page has not named.
    m_strModifyWebDataId = FindWebDataId(ViewRowIP(iRow), ViewRowPort(iRow)).value_or(QString());
    ManulAddDevice dialog(nullptr);
    dialog.SetStoreInfo(m_strProductName, m_strStoreName);
    dialog.SetLogic(m_pOrganization, this);
    dialog.SetDevice(ViewRowDeviceId(iRow), ManulAddDevice::ModifyMode);
    // After a cancelled dialog no answer will use the id, and a leftover one would tie a later
    // modify to the wrong entry. After an accepted one it is kept until the answer arrives.
    if (dialog.exec() != QDialog::Accepted)
        m_strModifyWebDataId.clear();
}

void DecodeDevWidget::ManualLoginOrLogout(int viewRow)
{
    if (viewRow < 0 || viewRow >= m_pProxy->rowCount() || !m_pOrganization)
        return;
    // Id and state are read before the question is shown, so the request sent afterwards fits the
    // wording the user agreed to.
    const std::int64_t id = ViewRowDeviceId(viewRow);
    const bool online = ViewRowOnline(viewRow);
    const QString question
        = online ? tr("Are you sure to manual logout this device?") : tr("Are you sure to manual login this device?");
    if (VogGUI::VogMessageBox::ShowInformation(
            this, tr("Prompt"), question, VogGUI::VogMessageBox::Ok | VogGUI::VogMessageBox::Cancel)
        != VogGUI::VogMessageBox::Ok)
        return;
    // Only the request goes out here. The row and its button change when the module reports the
    // new state to OnUpdateDeviceOnlineStatus.
    if (online)
        m_pOrganization->LogoutDevice(id);
    else
        m_pOrganization->LoginDevice(id);
}

void DecodeDevWidget::DeleteDecoder(int viewRow)
{
    if (viewRow < 0 || viewRow >= m_pProxy->rowCount() || !m_pOrganization)
        return;
    const std::int64_t id = ViewRowDeviceId(viewRow);
    // Set before the request, because OnDealWithDelDevResponse tells the web page only in this
    // state. The checks above return earlier, so the state is not entered without a request to end
    // it.
    SetOperateState(Deleting);
    m_pOrganization->DeleteDevice(id);
}
