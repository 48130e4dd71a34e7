#pragma once

#include <QString>
#include <QtGlobal>

// One stream that failed to open, as the video views record it for the usage report.
struct ReportMsg
{
    bool success = false; // only failures (false) are reported
    QString op; // "realPlay" for a live stream, "recordPlay" for playback
    qint64 startTime = 0; // ms since the Unix epoch at which the failure was recorded
    QString errorCode; // as the media library reports it
    QString deviceId;
    int channelId = 0;
    int accessSource = 0;
    QString streamUrl;
    qint32 recordBeginTime = 0; // playback only: begin time of the played record
};
