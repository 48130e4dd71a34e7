#include "UICommonModule/QListSortFilterProxyModel.h"

#include "vbl/DCharsetConv.h"

#include <QCursor>
#include <QRegularExpression>
#include <QToolTip>

#include <cstring>
#include <vector>

namespace {

// Searched anywhere in the key, not anchored.
const QRegularExpression &AddressPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("((2[0-4][0-9]|25[0-5]|[01]?[0-9][0-9]?)\\.){3}(2[0-4][0-9]|25[0-5]|[01]?[0-9][0-9]?)"));
    return pattern;
}

// The next part of an address key: the text before the first "." of what remains (all of it
// without one), as a decimal number, 0 when it is none. The part and its "." leave the text.
int TakeAddressPart(QString &rest)
{
    const int dot = rest.indexOf(QLatin1Char('.'));
    const QString part = dot < 0 ? rest : rest.left(dot);
    rest = dot < 0 ? QString() : rest.mid(dot + 1);
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

// A name key in code page 5, zero-terminated in a zero-filled buffer of three bytes per UTF-8
// byte and ten more.
std::vector<char> NameBytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::vector<char> buffer(size_t(utf8.size()) * 3 + 10, '\0');
    vbl::DCharsetConv converter(vbl::DCharsetConv::CP_UTF8, vbl::DCharsetConv::CP_ANSI);
    converter.SetCP(vbl::DCharsetConv::CP_UTF8, vbl::DCharsetConv::CP_GB18030);
    converter.Convert(utf8.constData(), utf8.size(), buffer.data(), int(buffer.size()));
    return buffer;
}

} // namespace

QListSortFilterProxyModel::QListSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

QVariant QListSortFilterProxyModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole) {
        // The text as this model shows it, so that a subclass's display applies.
        QToolTip::showText(QCursor::pos(), data(index, Qt::DisplayRole).toString());
    }
    return QSortFilterProxyModel::data(index, role);
}

bool QListSortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.column() != right.column())
        return false;
    const int count = left.data(SortKeyCountRole).toInt();
    if (count != right.data(SortKeyCountRole).toInt())
        return false;
    const QVariant kind = left.data(SortKindRole);
    const bool addressKeys = kind.isValid() && kind.toString() == QLatin1String("IP");

    for (int key = 0; key < count; ++key) {
        const QString a = left.data(FirstSortKeyRole + key).toString();
        const QString b = right.data(FirstSortKeyRole + key).toString();
        if (addressKeys) {
            const bool aHolds = AddressPattern().match(a).hasMatch();
            const bool bHolds = AddressPattern().match(b).hasMatch();
            if (aHolds != bHolds)
                return aHolds;
            if (aHolds) {
                // The parts are read from the whole text, not from the address found in it.
                QString restA = a;
                QString restB = b;
                for (int part = 0; part < 4; ++part) {
                    const int numberA = TakeAddressPart(restA);
                    const int numberB = TakeAddressPart(restB);
                    if (numberA != numberB)
                        return numberA < numberB;
                }
                continue;
            }
        }
        const std::vector<char> bytesA = NameBytes(a);
        const std::vector<char> bytesB = NameBytes(b);
        // strcmp compares as unsigned bytes.
        const int order = std::strcmp(bytesA.data(), bytesB.data());
        if (order != 0)
            return order < 0;
    }
    return false;
}
