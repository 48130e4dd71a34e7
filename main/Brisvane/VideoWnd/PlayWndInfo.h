#pragma once

#include "Fluxar/FluxarObserver.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>
#include <cstdint>

namespace Fluxar {
class VideoPlay;
}

// The channel that a pane's pre-opened player serves (video tour).
struct PreOpenSlot_t
{
    QString deviceId;
    QString channelName;
    QString token;
    QString deviceName;
    int channel = -1;
    int definitionMode = 1;
    int accessSource = 0;
    int playHandle = -1;
};

// The play record of one pane of a video view: what the pane shows, how it was opened, the
// players serving it and the state the tool bar and the overlays display. Copied by value; a copy
// shares the player pointers and never owns them (the view destroys the players).
struct PlayWndInfo
{
    int platForm = 0;
    Fluxar::VideoPlay *pVideoPlay = nullptr;
    Fluxar::VideoPlay *pPreOpenVideoPlay = nullptr;
    QString channelCode;
    QString shopCode;
    QString deviceId;
    QString deviceName;
    QString channelName;
    QString userName; // device account; cleared by every close, never logged
    QString password; // device password; cleared by every close, never logged
    QString shopName;
    QString devAbility;
    QString deviceModel;
    QString token; // consumer-cloud token of the stream
    QString recordPath;
    QString brand = "general";
    QString coverPath;
    QString chnAbility;
    int channel = 0;
    bool soundOpen = false;
    bool recording = false;
    bool talking = false;
    int definitionMode = 1; // 0 main stream, 1 sub stream
    bool paused = false;
    QDateTime recordTime;
    // Recordings found by the playback view's queries, by calendar day.
    QMap<QDate, QVector<Fluxar::RecordInfo>> recordMap;
    int playKind = 3; // 3 none, 0 live, 1 playback; 2 and 4 set by the playback and alarm views
    int recordSource = 0; // 0 device recordings, 1 cloud recordings
    int fishMountMode = 0;
    int fishShowMode = 0;
    int16_t lens[3] = { 0, 0, 0 };
    int lensExtra[2] = { 0, 0 };
    bool cruising = false;
    int cruiseCode = 0;
    int brightness = 64;
    int contrast = 64;
    int saturation = 64;
    int hue = 64;
    bool fishEye = false;
    bool retry = false;
    float speed = 1.0f;
    int accessSource = 0;
    int devType = 1;
    int instantReplayBegin = 0;
    int instantReplayEnd = 0;
    int instantReplayInstant = 0;
    QVector<QPair<int, int>> instantReplayRecords; // (start, end), seconds since the epoch
    QList<int> queryList; // record queries in flight for the pane
    int playHandle = -1;
    PreOpenSlot_t preOpen;
};
