#pragma once

#include <QString>

// Free space of the volume that holds a path (on Windows its drive, asked by its root). A path
// that does not exist yet is asked by its nearest existing parent folder.
namespace platform {

// Every free byte of the volume, those kept for the system included; -1 when it cannot be asked.
qint64 VolumeFreeBytes(const QString &path);

// The free bytes the calling user may take (quotas and the system's reserve left out); -1 when
// the volume cannot be asked.
qint64 VolumeBytesAvailable(const QString &path);

// The size of the volume, used and free bytes together; -1 when it cannot be asked.
qint64 VolumeTotalBytes(const QString &path);

} // namespace platform
