#pragma once

#include <QMetaType>
#include <QString>

// One picture, ZIP or file download of the download centre. Travels by value in queued signals
// (registered as "DownloadPicInfo").
struct DownloadPicInfo
{
    QString token; // platform token
    QString requestJson; // request body of the task's POST
    QString beginTime; // covered period, for display
    QString endTime;
    QString fileName;
    QString downloadUrl;
    bool isRelativeUrl = true; // the URL is a path under the platform base
    qint64 fileSize = 0; // announced by the download
    unsigned int startTime = 0; // seconds since the epoch at which the task started
    QString notice; // toast when the task is added; empty = the centre's default text

    // Registers the type for queued connections; safe to call repeatedly.
    static void RegisterMetaType();
};

Q_DECLARE_METATYPE(DownloadPicInfo)
