#pragma once

#include <QString>

// Records of one batch configuration of devices, as the page sends them in pages.

// Kind of a batch.
enum DevConfigKind
{
    DevConfigTime = 0, // time settings ("devtiming")
    DevConfigEncode = 1, // video-encode settings ("video stream")
};

// One device of a batch.
struct DeviceConfigItem
{
    QString deviceId;
    QString deviceName;
    QString userName;
    QString password;
    int isOnline = 0; // non-zero = online
};

struct DeviceNtpParam
{
    bool enable = false;
    QString address;
    int port = 123;
    int updatePeriod = 60;
    int tolerance = 0;
};

struct DeviceTimeSyncParam
{
    bool enable = false;
    int updatePeriod = 1440;
};

struct DeviceEncodeParam
{
    int bitRate = 2048;
    int compression = 7;
};

using DevConfigDevice = DeviceConfigItem;
using DevNtpSettings = DeviceNtpParam;
using DevTimeSyncSettings = DeviceTimeSyncParam;
using DevEncodeSettings = DeviceEncodeParam;

// The waits of a batch and where its failure file goes.
struct DeviceConfigTiming
{
    int newDeviceDelayMs = 5000; // before the first tunnel request of a device since login
    int knownDeviceDelayMs = 1000; // before a tunnel request of a device registered already
    int noAnswerMs = 30000; // a device of a batch that has not finished by then fails
    int closeDelayMs = 500; // from a batch's summary to the closing of its dialog
    QString failLogFolder; // empty: "log" in the program's folder
};
