#pragma once

// The names of the entries of a ZIP archive (a workbook, a package), read from its central
// directory, for tests that check a file is a whole archive without linking a zip library: a
// process that loads libxlsxwriter cannot load QuaZip too (they share minizip's function names).

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

// Empty when the bytes hold no whole central directory.
inline QStringList ZipEntries(const QByteArray &zip)
{
    // The end record: signature, then the entry count at 10 and the directory's offset at 16.
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || zip.size() - end < 22)
        return {};
    const auto u16 = [&zip](int at) { return int(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto u32 = [&zip](int at) { return qint64(qFromLittleEndian<quint32>(zip.constData() + at)); };
    const int count = u16(end + 10);
    qint64 at = u32(end + 16);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > end || zip.mid(int(at), 4) != QByteArray("PK\x01\x02", 4))
            return {};
        const int nameLength = u16(int(at) + 28);
        const int extra = u16(int(at) + 30);
        const int comment = u16(int(at) + 32);
        names << QString::fromUtf8(zip.mid(int(at) + 46, nameLength));
        at += 46 + nameLength + extra + comment;
    }
    return names;
}
