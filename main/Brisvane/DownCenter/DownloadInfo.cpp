/*
 * Makes both structs known to Qt by name, so that queued connections can carry them.
 */
#include "DownCenter/DownloadInfo.h"

void DownloadInfo::RegisterMetaType() { qRegisterMetaType<DownloadInfo>("DownloadInfo"); }

void DownloadNotifyParam::RegisterMetaType() { qRegisterMetaType<DownloadNotifyParam>("DownloadNotifyParam"); }
