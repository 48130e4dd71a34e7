#pragma once

#include <QByteArray>
#include <QStandardItem>

namespace KeltoModel {

// The collation key of a name: its bytes in the code page the platform's lists are ordered by,
// compared as a zero-terminated string of unsigned bytes (qstrcmp).
QByteArray NameCollationKey(const QString &name);

// One node of a tree model: a QStandardItem of one column. Beside its roles it keeps their numbers
// at hand for the proxy's filter and sort, which read them for every row and comparison, and the
// collation key of its name, made when a sort first asks for it and dropped whenever the name
// changes, so that a sort converts each name once. The numbers follow setData (and so setText
// and the model's setData), which is how the tree models write their items.
class TreeNodeItem : public QStandardItem
{
public:
    enum
    {
        Type = QStandardItem::UserType + 1057
    };

    TreeNodeItem() = default;

    int type() const override { return Type; }
    void setData(const QVariant &value, int role = Qt::UserRole + 1) override;
    QStandardItem *clone() const override;

    const QByteArray &CollationKey() const;
    int Kind() const { return m_kind; }
    qint64 Id() const { return m_id; }
    int DeviceType() const { return m_deviceType; }
    int ChannelKind() const { return m_channelKind; }
    int SubIndex() const { return m_subIndex; }

private:
    int m_kind = 0;
    qint64 m_id = 0;
    int m_deviceType = 0;
    int m_channelKind = 0;
    int m_subIndex = 0;
    mutable QByteArray m_key;
    mutable bool m_keyValid = false;
};

} // namespace KeltoModel
