/*
 * Turns a dragged tree node into bytes and back. Both stream operators must keep the same field
 * order, as the bytes carry no field names: version, id, kind, device type, or 8 + 8 + 4 + 4 = 24
 * bytes.
 */
#include "UICommonModule/TreeView/GroupTreeDragData.h"

#include "UICommonModule/TreeView/TreeRoles.h"

#include <QByteArray>
#include <QDataStream>
#include <QMimeData>
#include <QModelIndex>

QDataStream &operator<<(QDataStream &stream, const GroupTreeDragData &data)
{
    // The stream's default precision writes the float as a double: 3F F0 00 ... 00.
    return stream << 1.0f << data.iId << data.nKind << data.nDeviceType;
}

QDataStream &operator>>(QDataStream &stream, GroupTreeDragData &data)
{
    return stream >> data.fVersion >> data.iId >> data.nKind >> data.nDeviceType;
}

namespace KeltoModel {

QByteArray EncodeTreeDragData(const QModelIndex &index)
{
    GroupTreeDragData data;
    data.iId = index.data(TREE_ROLE_ID).toLongLong();
    data.nKind = index.data(TREE_ROLE_KIND).toInt();
    data.nDeviceType = index.data(TREE_ROLE_DEVICE_TYPE).toInt();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << data;
    return bytes;
}

QMimeData *AddTreeDragData(QMimeData *data, const QModelIndexList &indexes, const char *mimeType)
{
    if (!data || indexes.isEmpty()) {
        // The function owns the data it is given: it returns it filled, or deletes it and returns
        // null. The test also keeps first() from being called on an empty list.
        delete data;
        return nullptr;
    }
    data->setData(QLatin1String(mimeType), EncodeTreeDragData(indexes.first()));
    return data;
}

int DecodeTreeDragData(const QByteArray &bytes, GroupTreeDragData &data)
{
    QDataStream stream(bytes);
    stream >> data;
    return 0;
}

} // namespace KeltoModel
