#pragma once

#include <QJsonObject>
#include <QString>

// One stay of a vehicle at a shop's car station, as the vehicle pages send it.
class CarRecord
{
public:
    // Fills every field from the page's record; absent keys give empty text and 0.
    void ParseJson(const QJsonObject &params);
    // No exit yet (or an exit not after the entry).
    bool IsInProgress() const { return outTime <= inTime; }

    QString plateNumber;
    QString status; // "已完成" or "进行中"
    QString storeName;
    QString channelName;
    QString stationNumber;
    QString inText; // "yyyy-MM-dd hh:mm:ss", local time
    QString outText; // the same, or "- -" while the stay lasts
    QString deviceId;
    int channelId = 0;
    qint64 inTime = 0; // milliseconds since the epoch
    qint64 outTime = 0;
};
