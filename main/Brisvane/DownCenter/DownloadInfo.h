#pragma once

#include "Fluxar/FluxarObserver.h"

#include <QMetaType>
#include <QString>

// One request to download recorded video of one channel. Built by the playback and alarm views,
// carried unchanged to the download centre, which owns it from then on. Registered as
// "DownloadInfo" for queued signals.
struct DownloadInfo
{
    int downloadByTime = 0; // 1 a time range, 0 one found recording
    int recordSource = 1; // 0 on the device, 1 in the cloud
    QString channelName;
    QString shopName;
    QString deviceId;
    int channelId = 0;
    QString token; // consumer-cloud token
    QString fileName; // inside the download folder, ending in ".mp4"
    QString deviceAbility;
    QString deviceModel;
    unsigned int startTime = 0; // seconds since the epoch at which the engine started
    Fluxar::RecordInfo record;
    int accessSource = 0; // 3 forces a download by time

    static void RegisterMetaType();
};

// Progress report of the download engine for one task.
struct DownloadNotifyParam
{
    int state = -1; // 0 running or stopped with an error, 3 ended
    int result = -1; // 0 success, -1 failure
    int index = 0; // task index given by the downloading list
    int extra = 0;

    static void RegisterMetaType();
};

// A found recording travels in the file dialog's rows.
Q_DECLARE_METATYPE(Fluxar::RecordInfo)
Q_DECLARE_METATYPE(DownloadInfo)
Q_DECLARE_METATYPE(DownloadNotifyParam)
