#pragma once

#include <QByteArray>
#include <QtGlobal>

// How much memory the client process holds, for the video views' memory check.
namespace platform {

// The working set of this process in bytes: on Windows the working-set size the process memory
// query reports, on Linux the resident set of /proc/self/statm. -1 when the system does not say.
qint64 ProcessWorkingSetBytes();

// The resident set in bytes out of a statm text ("size resident shared ..." in pages) and the
// page size; -1 when the text is not such a line.
qint64 ResidentBytesFromStatm(const QByteArray &statm, qint64 pageSize);

} // namespace platform
