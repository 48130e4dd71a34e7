/*
 * Copies the numbers a tree row is filtered and sorted by into plain members, and turns its name
 * into GB18030 bytes for sorting. A write passes through setData, which updates the member or
 * drops the key before the base class stores the value; CollationKey rebuilds the key from text()
 * on demand.
 */
#include "UICommonModule/TreeView/TreeNodeItem.h"

#include "UICommonModule/TreeView/TreeRoles.h"
#include "vbl/DCharsetConv.h"

#include <vector>

namespace KeltoModel {

QByteArray NameCollationKey(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // Four bytes a character and the terminator: room for any name in that code page.
    std::vector<char> buffer(size_t(name.size()) * 4 + 1, '\0');
    vbl::DCharsetConv converter(vbl::DCharsetConv::CP_UTF8, vbl::DCharsetConv::CP_ANSI);
    converter.SetCP(vbl::DCharsetConv::CP_UTF8, vbl::DCharsetConv::CP_GB18030);
    converter.Convert(utf8.constData(), utf8.size(), buffer.data(), int(buffer.size()));
    return QByteArray(buffer.data());
}

void TreeNodeItem::setData(const QVariant &value, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        m_keyValid = false;
        break;
    case TREE_ROLE_ID:
        m_id = value.toLongLong();
        break;
    case TREE_ROLE_KIND:
        m_kind = value.toInt();
        break;
    case TREE_ROLE_DEVICE_TYPE:
        m_deviceType = value.toInt();
        break;
    case TREE_ROLE_CHANNEL_KIND:
        m_channelKind = value.toInt();
        break;
    case TREE_ROLE_SUB_INDEX:
        m_subIndex = value.toInt();
        break;
    default:
        break;
    }
    // Comes last, so that whoever the base class notifies of the change already reads the new
    // number or key.
    QStandardItem::setData(value, role);
}

// Without this the base class would clone a plain QStandardItem, which fails the proxy's type()
// test.
QStandardItem *TreeNodeItem::clone() const { return new TreeNodeItem(*this); }

const QByteArray &TreeNodeItem::CollationKey() const
{
    if (!m_keyValid) {
        m_key = NameCollationKey(text());
        m_keyValid = true;
    }
    return m_key;
}

} // namespace KeltoModel
