#pragma once

#include <QString>

// Value records of the user settings ("./Config.ini"); plain copies, no behaviour.

struct VideoShowConfig
{
    bool frameRate = false;
    bool channelName = false;
    bool deviceName = false;
    bool ivsDraw = false;
    int decodingType = 0; // 1 = hardware decoding
};

struct RecordConfig
{
    QString recPath;
    int recType = 0; // 0 device recordings, other values cloud recordings
};

struct AlarmConfig
{
    bool sound = true;
    bool linkDlg = true;
    bool suspendBall = true;
};

struct SuspendBallConfig
{
    bool autoHide = true;
    bool topOnWindow = true;
};

struct AlarmLinkDlgSize
{
    int width = 744;
    int height = 436;
};

struct WebInfoConfig
{
    double zoomFactor = 1.0;
    bool isDebug = false;
};

struct VideoWndSplitConfig
{
    int videoMonitor = 2;
    int videoPatrol = 2;
};

struct CalvoroConfig
{
    int processId = -1; // -1: no intercom program running
    QString sipUrl;
    int sipPort = 5082;
};

struct LogoConfig
{
    QString logoUrl;
    QString name;
};
