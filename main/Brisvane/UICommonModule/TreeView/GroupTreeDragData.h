#pragma once

#include <QtGlobal>

#include <QModelIndexList>

class QByteArray;
class QDataStream;
class QMimeData;

// What a node dragged out of an organisation or region tree carries for its drop target: 24
// bytes in a data stream of the default settings (big-endian, the version as a double).
struct GroupTreeDragData
{
    float fVersion = 1.0f; // written as 1.0 whatever it holds; read back unchanged, never tested
    qint64 iId = 0; // the node id
    qint32 nKind = 0; // the node kind, in the numbering of the tree it came from
    qint32 nDeviceType = 0; // 0 for nodes without a device type (groups, regions, maps)
};

QDataStream &operator<<(QDataStream &stream, const GroupTreeDragData &data);
QDataStream &operator>>(QDataStream &stream, GroupTreeDragData &data);

namespace KeltoModel {

// The payload of one tree node: its id, kind and device type roles.
QByteArray EncodeTreeDragData(const QModelIndex &index);
// A tree model's drag data: its item model's own data (null for no nodes) with the payload of
// the first node added under the mime type; the other nodes are not encoded.
QMimeData *AddTreeDragData(QMimeData *data, const QModelIndexList &indexes, const char *mimeType);
// Reads a payload as a data stream would: fields past a short payload's end read as 0, bytes
// after the 24th are not looked at. Always 0.
int DecodeTreeDragData(const QByteArray &bytes, GroupTreeDragData &data);

} // namespace KeltoModel
