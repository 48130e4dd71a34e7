#pragma once

#include <QMetaType>
#include <QString>

// What a pane of the live view is to open for one channel of a tour. Copied by value and carried
// in queued signals, so constructing one registers the type (also under the name
// "ChannelPlayParams").
struct ChannelPlayParams_t
{
    ChannelPlayParams_t();

    int window = -1; // pane index, 0-based
    int index = -1; // position kept by the tour engine
    int streamType = 1; // 0-based
    QString deviceId;
    QString channelName;
    QString deviceName; // filled by the tour engine from the platform's channel query
    int channelId = 0;
    int accessSource = 0; // how the device reaches the platform
    int state = 0; // what the live view is to do with the pane
    bool online = false;
};

Q_DECLARE_METATYPE(ChannelPlayParams_t)
