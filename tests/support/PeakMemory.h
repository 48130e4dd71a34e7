#pragma once

// The process's peak resident size, as the kernel keeps it: a test resets the peak, does the
// work and reads how far the process grew meanwhile, transient spikes included.
//
//     PeakMemory::Reset();
//     ... work ...
//     QVERIFY(PeakMemory::Bytes() - before < (qint64(64) << 20));

#include <QFile>
#include <QtGlobal>

namespace PeakMemory {

// A "Vm...:  <n> kB" line of /proc/self/status in bytes; -1 when there is none.
inline qint64 StatusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Makes the peak the present resident size; false when the kernel does not allow it.
inline bool Reset()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The resident size now, and the peak since the last Reset.
inline qint64 ResidentBytes() { return StatusBytes("VmRSS"); }
inline qint64 Bytes() { return StatusBytes("VmHWM"); }

} // namespace PeakMemory
