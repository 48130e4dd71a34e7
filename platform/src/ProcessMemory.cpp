/*
 * Reports how much physical memory the current process occupies. Windows answers through a counter
 * query, other systems through the second field of /proc/self/statm, which counts pages. Failures
 * come back as -1.
 */
#include "platform/ProcessMemory.h"

#include <QFile>
#include <QList>

#include <limits>

#ifdef Q_OS_WIN
#include <psapi.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

qint64 ResidentBytesFromStatm(const QByteArray &statm, qint64 pageSize)
{
    const QList<QByteArray> fields = statm.simplified().split(' ');
    if (fields.size() < 2 || pageSize <= 0)
        return -1;
    bool ok = false;
    const qint64 pages = fields.at(1).toLongLong(&ok);
    // Dividing the limit first keeps the multiplication below from overflowing. As an example, 3
    // pages of 4096 bytes give 12288.
    if (!ok || pages < 0 || pages > std::numeric_limits<qint64>::max() / pageSize)
        return -1;
    return pages * pageSize;
}

qint64 ProcessWorkingSetBytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1;
    return qint64(counters.WorkingSetSize);
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return ResidentBytesFromStatm(statm.readAll(), sysconf(_SC_PAGESIZE));
#endif
}

} // namespace platform
