// The decoder page's table: its model and proxy, the cells of a row and the operations that add,
// update, renumber and clear rows.

#include "TV-Matrix/DecodeDevWidget.h"

#include "CommonModule/CCommonBasis.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "TV-Matrix/DevAddTableview.h"
#include "TV-Matrix/QReplaceEmptyWithNA.h"
#include "UICommonModule/QListSortFilterProxyModel.h"
#include "UICommonModule/TreeView/TreeIcons.h"
#include "UICommonModule/VogStandardItemModelEx.h"
#include "VogGUI/VogGlobal.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QStandardItem>

namespace {

using Roles = VogGUI::struTreeViewData;

constexpr int kSortKeyCount = QListSortFilterProxyModel::SortKeyCountRole;
// The further keys lie in the roles directly after this one: kFirstKey + 1 is the second key and
// kFirstKey + 2 the third.
constexpr int kFirstKey = QListSortFilterProxyModel::FirstSortKeyRole;
constexpr int kSortKind = QListSortFilterProxyModel::SortKindRole;
constexpr int kButtonPiece = 18; // a picture button's piece, square
constexpr int kStatePiece = 12; // the online state's icon, square
constexpr int kLeastAttemptsToast = 1;
// Both limits belong to the range: 1 and 5 attempts left show a message, 0 and 6 do not.
constexpr int kMostAttemptsToast = 5;
// The operation column's buttons sit centred in their cell.
constexpr int kButtonAlignment = int(Qt::AlignHCenter | Qt::AlignVCenter);

// The path starts at the process's working directory and is built anew on each call, so a change
// of that directory or of the skin version affects pictures loaded later.
QString SkinPicture(const QString &file)
{
    return QDir::currentPath() + QStringLiteral("/Skin/") + VogGUI::GetSkinVersion() + QStringLiteral("/TV-Matrix/")
        + file;
}

// A button's pictures: normal, under the mouse, pressed and disabled, side by side in one file.
QVariant ButtonPieces(const QString &file)
{
    // Piece 2, for example, is cut from x = 36 to 53. If the file cannot be loaded the strip is
    // null and so are its copies: the button then has no picture, but nothing fails.
    const QPixmap strip(SkinPicture(file));
    VogGUI::PixmapPieces pieces;
    for (int piece = 0; piece < 4; ++piece)
        pieces.insert(piece, strip.copy(piece * kButtonPiece, 0, kButtonPiece, kButtonPiece));
    return QVariant::fromValue(pieces);
}

QIcon StateIcon(bool online)
{
    const QPixmap strip(SkinPicture(QStringLiteral("OnlineState.png")));
    // The online icon is the left piece, starting at x = 0, and the offline icon the one beside it
    // at x = 12.
    return QIcon(strip.copy(online ? 0 : kStatePiece, 0, kStatePiece, kStatePiece));
}

// The number before the first "/" of a channel-count text, 0 when there is none.
int FirstNumber(const QString &text) { return text.section(QLatin1Char('/'), 0, 0).toInt(); }

// For display only. Code that needs the real address has to read the sort key of the "IP" cell,
// since the text here may be a translated word.
QString AddressText(const QString &ip) { return ip == QLatin1String("127.0.0.1") ? DecodeDevWidget::tr("Local") : ip; }

// The caller owns the item until it is put into a model. Without an argument the display value
// stays unset.
QStandardItem *NewItem(const QVariant &display = QVariant())
{
    auto *item = new QStandardItem;
    if (display.isValid())
        item->setData(display, Qt::DisplayRole);
    return item;
}

void SetSortKeys(QStandardItem *item, const QString &first, const QString &second, const QString &third)
{
    // The count must match the number of keys written below it. The order of the keys differs from
    // column to column, and the row updates write single keys by their position, so they depend on
    // the order chosen in AddDeviceRow.
    item->setData(3, kSortKeyCount);
    item->setData(first, kFirstKey);
    item->setData(second, kFirstKey + 1);
    item->setData(third, kFirstKey + 2);
}

QString OfflineText(int errorCode)
{
    // Codes 8 and 9 share one text, and any code not listed, 0 included, reads as plain "Offline".
    // Code 1 can also bring up a message with the attempts left, see UpdateRowOnlineState.
    switch (errorCode) {
    case 1:
        return DecodeDevWidget::tr("Password Error");
    case 2:
        return DecodeDevWidget::tr("User Does Not Exist");
    case 3:
        return DecodeDevWidget::tr("Offline(Timeout)");
    case 4:
        return DecodeDevWidget::tr("Reloggin Failed");
    case 5:
        return DecodeDevWidget::tr("Locked");
    case 6:
        return DecodeDevWidget::tr("Offline(Blacklist)");
    case 7:
        return DecodeDevWidget::tr("System Is Busy");
    case 8:
    case 9:
        return DecodeDevWidget::tr("Can Not Find the Network Host");
    case 10:
        return DecodeDevWidget::tr("Maxconnect");
    case 11:
        return DecodeDevWidget::tr("Not Support");
    default:
        return DecodeDevWidget::tr("Offline");
    }
}

void SetLoginButton(QStandardItem *item, bool online)
{
    // The button offers the action, not the state: an online device gets the logout picture.
    // Picture and tool tip are set together so that they cannot disagree.
    item->setData(
        ButtonPieces(online ? QStringLiteral("Logout.png") : QStringLiteral("Login.png")), Roles::PixmapButton3Role);
    item->setData(online ? DecodeDevWidget::tr("Manual Logout") : DecodeDevWidget::tr("Manual Login"),
        Roles::PixmapButton3ToolTipRole);
}

} // namespace

QString DecodeDevWidget::GetDeviceTypeName(int kind)
{
    // The trees draw the same table's icon for the kind.
    const KeltoModel::DeviceKind *known = KeltoModel::FindDeviceKind(kind);
    // An entry found without a name is treated like an unknown kind. The name is translated on
    // each call, so the sort keys made from it hold the translated text.
    return known && known->name ? tr(known->name) : QStringLiteral("N/A");
}

QString DecodeDevWidget::SerialOrNA(const QString &serial) { return serial.isEmpty() ? QStringLiteral("N/A") : serial; }

QString DecodeDevWidget::FormatChannelTip(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Missing or unreadable parts count as 0: "16/4" gives 16, 4, 0 and 0.
    int numbers[4] = {};
    QString rest = text;
    for (int i = 0; i < 4; ++i) {
        // The fourth part takes all that is left, without looking for another slash. In
        // "1/2/3/4/5" it is "4/5", which is no number and becomes 0.
        const int slash = i < 3 ? rest.indexOf(QLatin1Char('/')) : -1;
        const QString part = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QString() : rest.mid(slash + 1);
        numbers[i] = part.toInt();
    }
    return QStringLiteral("%1%2\n%3%4\n%5%6\n%7%8")
        .arg(tr("Video Input:"))
        .arg(numbers[0])
        .arg(tr("Video Output:"))
        .arg(numbers[1])
        .arg(tr("Alarm Input:"))
        .arg(numbers[2])
        .arg(tr("Alarm Output:"))
        .arg(numbers[3]);
}

void DecodeDevWidget::BuildTable()
{
    // Built without a parent in the constructor call and given to the page right after, which then
    // deletes it.
    m_pModel = new UICommonMdl::VogStandardItemModelEx(0, ColumnCount, true, nullptr);
    m_pModel->setParent(this);
    // The order has to follow the Column values, as the loop below uses the position as the column
    // number.
    const QString headers[ColumnCount] = { tr("No."), tr("DevName"), tr("IP"), tr("Device Type"), tr("Device Model"),
        tr("Port"), tr("Channel Nums"), tr("Operation"), tr("Online Status"), tr("Record Status"), tr("Disk Status"),
        tr("Serial Number"), tr("Mac") };
    for (int column = 0; column < ColumnCount; ++column) {
        m_pModel->setHeaderData(column, Qt::Horizontal, headers[column], Qt::EditRole);
        m_pModel->setHeaderData(column, Qt::Horizontal, true, Roles::HeaderSortRole);
    }
    m_pProxy = new QReplaceEmptyWithNA(this);
    m_pProxy->setSourceModel(m_pModel);
    m_pTableView->SetModel(m_pProxy);
    // Hidden columns stay in the model, so the Column values remain valid as indexes and the
    // hidden cells can still be written.
    m_pTableView->SetColumnHidden(ColMac, true);
    m_pTableView->SetColumnHidden(ColRecord, true);
    m_pTableView->SetColumnHidden(ColDisk, true);
    UpdateEmptyText();
}

void DecodeDevWidget::UpdateEmptyText()
{
    // Until a shop is picked the table asks for one; a shop without decoders is told so, with the
    // way to add one.
    m_pTableView->SetEmptyText(m_strStoreId.isEmpty() ? tr("Pick a shop in the list to see its decoders.")
                                                      : tr("This shop has no decoders yet.\nAdd one with \"Add\"."));
}

// Expects BuildTable to have run. A device with the same id is not looked for, so a second call
// for it adds a second row.
void DecodeDevWidget::AddDeviceRow(const TabDevice_t &device)
{
    const QString kindName = GetDeviceTypeName(device.iType);
    QList<QStandardItem *> row;
    // Every column gets an item, including those left empty here. UpdateDeviceRow and FindModelRow
    // use item() without a null check and rely on it.
    for (int column = 0; column < ColumnCount; ++column)
        row << NewItem();

    // The new row goes to the end of the model: with 3 rows present it gets number 4.
    row[ColNo]->setData(m_pModel->rowCount() + 1, Qt::DisplayRole);
    // This is the row's identity. FindModelRow and ViewRowDeviceId read it from here, and
    // RenumberRows changes only the display value, so it survives renumbering.
    row[ColNo]->setData(QVariant::fromValue<qlonglong>(device.iDevID), Qt::UserRole);

    row[ColName]->setData(device.strName, Qt::DisplayRole);
    // Each of the three cells sorts by its own value first and then by the other two: name,
    // address, kind here; address, name, kind for the address; kind, name, address for the kind.
    SetSortKeys(row[ColName], device.strName, device.strIP, kindName);
    row[ColName]->setData(QStringLiteral("IP"), kSortKind);

    row[ColIP]->setData(AddressText(device.strIP), Qt::DisplayRole);
    SetSortKeys(row[ColIP], device.strIP, device.strName, kindName);
    row[ColIP]->setData(QStringLiteral("IP"), kSortKind);

    row[ColType]->setData(kindName, Qt::DisplayRole);
    row[ColType]->setData(device.iType, Qt::UserRole);
    SetSortKeys(row[ColType], kindName, device.strName, device.strIP);

    row[ColModel]->setData(device.strModel, Qt::DisplayRole);

    KeltoLogic::DeviceInfo_t info;
    // The port is shown only if the module knows the device and its category is 0. Otherwise the
    // cell stays empty, the proxy shows "N/A", and ViewRowPort gives 0.
    if (m_pOrganization && m_pOrganization->GetDeviceInfo(device.iDevID, info) == 0 && info.iCategory == 0)
        row[ColPort]->setData(device.iPort, Qt::DisplayRole);

    row[ColChannels]->setData(device.strChanNum, Qt::DisplayRole);
    // Keeps the video input count as a number beside the text: "16/4/8/2" stores 16.
    row[ColChannels]->setData(FirstNumber(device.strChanNum), Qt::UserRole);
    row[ColChannels]->setToolTip(FormatChannelTip(device.strChanNum));

    row[ColOperate]->setData(ButtonPieces(QStringLiteral("modify.png")), Roles::PixmapButton1Role);
    row[ColOperate]->setData(tr("Modify"), Roles::PixmapButton1ToolTipRole);
    SetLoginButton(row[ColOperate], device.bOnline);
    row[ColOperate]->setData(ButtonPieces(QStringLiteral("delete.png")), Roles::PixmapButton4Role);
    row[ColOperate]->setData(tr("Delete"), Roles::PixmapButton4ToolTipRole);
    row[ColOperate]->setData(kButtonAlignment, Roles::PixmapAlignmentRole);

    row[ColOnline]->setData(device.bOnline ? tr("Online") : tr("Offline"), Qt::DisplayRole);
    row[ColOnline]->setData(StateIcon(device.bOnline), Qt::DecorationRole);
    // The state is kept as a plain value too, so ViewRowOnline does not depend on the translated
    // text.
    row[ColOnline]->setData(device.bOnline, Qt::UserRole);

    row[ColSerial]->setData(SerialOrNA(device.strSerialNumber), Qt::DisplayRole);
    row[ColMac]->setData(QString(), Qt::DisplayRole);

    // The model takes over the items here, so they must not be deleted or added again.
    m_pModel->appendRow(row);
    m_pTableView->SetSortIndicatorShown(false);
}

// Writes only what a data report newly brings. Name, address, port and online state are left alone
// although the record has them: they change through UpdateRowAddress and UpdateRowOnlineState.
void DecodeDevWidget::UpdateDeviceRow(int modelRow, const TabDevice_t &device)
{
    const QString kindName = GetDeviceTypeName(device.iType);
    QStandardItem *type = m_pModel->item(modelRow, ColType);
    type->setData(kindName, Qt::DisplayRole);
    type->setData(device.iType, Qt::UserRole);
    // The kind's name is also the third sort key of the name and address cells. All three copies
    // must change together, or sorting by those columns would still use the old kind; the other
    // two are set at the end.
    type->setData(kindName, kFirstKey);
    m_pModel->item(modelRow, ColModel)->setData(device.strModel, Qt::DisplayRole);
    QStandardItem *channels = m_pModel->item(modelRow, ColChannels);
    channels->setData(device.strChanNum, Qt::DisplayRole);
    channels->setData(FirstNumber(device.strChanNum), Qt::UserRole);
    channels->setToolTip(FormatChannelTip(device.strChanNum));
    m_pModel->item(modelRow, ColSerial)->setData(SerialOrNA(device.strSerialNumber), Qt::DisplayRole);
    m_pModel->item(modelRow, ColMac)->setData(QString(), Qt::DisplayRole);
    m_pModel->item(modelRow, ColName)->setData(kindName, kFirstKey + 2);
    m_pModel->item(modelRow, ColIP)->setData(kindName, kFirstKey + 2);
}

void DecodeDevWidget::UpdateRowOnlineState(int modelRow, bool online, int errorCode, int leftTimes)
{
    QStandardItem *state = m_pModel->item(modelRow, ColOnline);
    state->setData(StateIcon(online), Qt::DecorationRole);
    // An online device ignores the error code; an offline one shows the reason the code stands
    // for.
    state->setData(online ? tr("Online") : OfflineText(errorCode), Qt::DisplayRole);
    state->setData(online, Qt::UserRole);
    SetLoginButton(m_pModel->item(modelRow, ColOperate), online);
    // The message appears only for a wrong password with 1 to 5 attempts left, so other offline
    // reasons change the row quietly.
    if (!online && errorCode == 1 && leftTimes >= kLeastAttemptsToast && leftTimes <= kMostAttemptsToast) {
        CCommonBasis::Toast(tr("Password Error,left %1 times!").arg(leftTimes));
    }
}

void DecodeDevWidget::UpdateRowAddress(int viewRow, const QString &name, const QString &ip, int port, int connectKind)
{
    // Leads from a view row to the model's item through the proxy. An index outside the view leads
    // to no item, hence the null checks below.
    const auto cell = [this, viewRow](int column) {
        return m_pModel->itemFromIndex(m_pProxy->mapToSource(m_pProxy->index(viewRow, column)));
    };
    QStandardItem *nameItem = cell(ColName);
    QStandardItem *ipItem = cell(ColIP);
    QStandardItem *typeItem = cell(ColType);
    // Checked before the first write, so a missing row leaves everything as it was.
    if (!nameItem || !ipItem || !typeItem)
        return;
    nameItem->setData(name, Qt::DisplayRole);
    ipItem->setData(AddressText(ip), Qt::DisplayRole);
    // For any other connection kind the port cell keeps its present content.
    if (connectKind == 0) {
        if (QStandardItem *portItem = cell(ColPort))
            portItem->setData(port, Qt::DisplayRole);
    }
    // Follows the key order set in AddDeviceRow, leaving out the kind's name, which a new address
    // does not change. The address key holds the real address, which ViewRowIP returns.
    nameItem->setData(name, kFirstKey);
    nameItem->setData(ip, kFirstKey + 1);
    ipItem->setData(ip, kFirstKey);
    ipItem->setData(name, kFirstKey + 1);
    typeItem->setData(name, kFirstKey + 1);
    typeItem->setData(ip, kFirstKey + 2);
}

void DecodeDevWidget::RenumberRows()
{
    // Numbers follow the order on screen, not the model's: after the second of four rows is
    // removed, the remaining ones read 1, 2, 3. Writing through the proxy reaches the right model
    // row whatever the sorting.
    for (int row = 0; row < m_pProxy->rowCount(); ++row)
        m_pProxy->setData(m_pProxy->index(row, ColNo), QString::number(row + 1), Qt::DisplayRole);
}

void DecodeDevWidget::ClearDeviceTable()
{
    // The count is read once at the start, so the loop ends after that many rounds even if a row
    // could not be removed.
    for (int count = m_pModel->rowCount(); count > 0; --count)
        m_pProxy->removeRow(0);
}

int DecodeDevWidget::FindModelRow(std::int64_t id) const
{
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        // The first match wins, and -1 is returned when no row has the id. The result suits
        // m_pModel only; once the view is sorted, the same device may have another row there.
        if (m_pModel->item(row, ColNo)->data(Qt::UserRole).toLongLong() == id)
            return row;
    }
    return -1;
}

int DecodeDevWidget::FindViewRow(std::int64_t id) const
{
    // Searches in the order on screen, for callers that go on with the ViewRow functions or
    // UpdateRowAddress. The row found may no longer fit after a sort or a removal.
    for (int row = 0; row < m_pProxy->rowCount(); ++row) {
        if (ViewRowDeviceId(row) == id)
            return row;
    }
    return -1;
}

std::int64_t DecodeDevWidget::ViewRowDeviceId(int viewRow) const
{
    return m_pProxy->index(viewRow, ColNo).data(Qt::UserRole).toLongLong();
}

QString DecodeDevWidget::ViewRowIP(int viewRow) const
{
    // Read from the sort key, so a local decoder gives its real address and can be matched against
    // the decoder list.
    return m_pProxy->index(viewRow, ColIP).data(kFirstKey).toString();
}

int DecodeDevWidget::ViewRowPort(int viewRow) const
{
    // The source value: the proxy shows "N/A" for an empty port.
    return m_pModel->data(m_pProxy->mapToSource(m_pProxy->index(viewRow, ColPort)), Qt::DisplayRole).toInt();
}

bool DecodeDevWidget::ViewRowOnline(int viewRow) const
{
    return m_pProxy->index(viewRow, ColOnline).data(Qt::UserRole).toBool();
}
