#pragma once

// The names of the entries of a ZIP archive (a workbook, a package), read from its central
// directory, and one entry's bytes and time, for tests that check a file is a whole archive and
// read what it holds without linking a zip library: a process that loads libxlsxwriter cannot
// load QuaZip too (they share minizip's function names). A test that reads an entry links zlib.

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QtEndian>

#include <zlib.h>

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

namespace zipentries {

// Where the central directory record of the entry of that name starts; -1 when there is none.
inline qint64 DirectoryRecord(const QByteArray &zip, const QString &name)
{
    const auto u16 = [&zip](qint64 at) { return int(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto u32 = [&zip](qint64 at) { return qint64(qFromLittleEndian<quint32>(zip.constData() + at)); };
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || zip.size() - end < 22)
        return -1;
    qint64 at = u32(end + 16);
    for (int i = 0, count = u16(end + 10); i < count && at + 46 <= end; ++i) {
        const int nameLength = u16(at + 28);
        if (zip.mid(int(at), 4) != QByteArray("PK\x01\x02", 4))
            return -1;
        if (QString::fromUtf8(zip.mid(int(at) + 46, nameLength)) == name)
            return at;
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return -1;
}

} // namespace zipentries

// The bytes of the entry of that name, stored or deflated; empty when there is none or it does not
// unpack whole.
inline QByteArray ZipEntry(const QByteArray &zip, const QString &name)
{
    const auto u16 = [&zip](qint64 at) { return int(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto u32 = [&zip](qint64 at) { return qint64(qFromLittleEndian<quint32>(zip.constData() + at)); };
    const qint64 at = zipentries::DirectoryRecord(zip, name);
    if (at < 0)
        return {};
    const int method = u16(at + 10);
    const qint64 packed = u32(at + 20);
    const qint64 size = u32(at + 24);
    const qint64 local = u32(at + 42);
    if (local + 30 > zip.size() || zip.mid(int(local), 4) != QByteArray("PK\x03\x04", 4))
        return {};
    const qint64 data = local + 30 + u16(local + 26) + u16(local + 28);
    if (data + packed > zip.size())
        return {};
    if (method == 0)
        return zip.mid(int(data), int(packed));
    QByteArray bytes(int(size), Qt::Uninitialized);
    z_stream stream {};
    if (method != 8 || inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
    stream.avail_in = uInt(packed);
    stream.next_out = reinterpret_cast<Bytef *>(bytes.data());
    stream.avail_out = uInt(size);
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.total_out == uLong(size) ? bytes : QByteArray();
}

// The local time the entry of that name is dated (its directory record's DOS date and time, in
// two-second steps); invalid when there is none or its date is no date.
inline QDateTime ZipEntryTime(const QByteArray &zip, const QString &name)
{
    const qint64 at = zipentries::DirectoryRecord(zip, name);
    if (at < 0)
        return {};
    const int time = qFromLittleEndian<quint16>(zip.constData() + at + 12);
    const int date = qFromLittleEndian<quint16>(zip.constData() + at + 14);
    return QDateTime(QDate(1980 + (date >> 9), (date >> 5) & 15, date & 31),
        QTime(time >> 11, (time >> 5) & 63, (time & 31) * 2));
}
