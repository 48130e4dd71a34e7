#pragma once

// The names of the entries of a ZIP archive (a workbook, a package), read from its central
// directory, and one entry's bytes, for tests that check a file is a whole archive and read what
// it holds without linking a zip library: a process that loads libxlsxwriter cannot load QuaZip
// too (they share minizip's function names). A test that reads an entry links zlib.

#include <QByteArray>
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

// The bytes of the entry of that name, stored or deflated; empty when there is none or it does not
// unpack whole.
inline QByteArray ZipEntry(const QByteArray &zip, const QString &name)
{
    const auto u16 = [&zip](qint64 at) { return int(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto u32 = [&zip](qint64 at) { return qint64(qFromLittleEndian<quint32>(zip.constData() + at)); };
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || zip.size() - end < 22)
        return {};
    qint64 at = u32(end + 16);
    for (int i = 0, count = u16(end + 10); i < count && at + 46 <= end; ++i) {
        const int nameLength = u16(at + 28);
        const qint64 next = at + 46 + nameLength + u16(at + 30) + u16(at + 32);
        if (QString::fromUtf8(zip.mid(int(at) + 46, nameLength)) != name) {
            at = next;
            continue;
        }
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
    return {};
}
