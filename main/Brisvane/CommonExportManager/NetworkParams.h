#pragma once

#include <QMetaType>
#include <QString>

// One generic export request of the page ("CommonExportFile"). Travels by value in queued
// signals, registered as "networkParams_t".
struct networkParams_t
{
    QString requestParams; // the body text
    QString requestType = "GET"; // "GET" or "POST", compared exactly
    QString requestUrl;
    QString authorization; // "Bearer " and the platform token
    int exportType = 0; // 0 save to a chosen folder, 1 download-centre task
    QString saveDir;
    QString name;
    qint64 size = 0;
    bool isBase64 = false;
    int requestUrlType = 0; // 0 gateway path under the platform base, 1 complete URL
};

Q_DECLARE_METATYPE(networkParams_t)
