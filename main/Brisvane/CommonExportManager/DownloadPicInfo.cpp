/*
 * Gives Qt the name under which queued connections copy DownloadPicInfo.
 */
#include "CommonExportManager/DownloadPicInfo.h"

void DownloadPicInfo::RegisterMetaType() { qRegisterMetaType<DownloadPicInfo>("DownloadPicInfo"); }
