#pragma once

#include <QByteArray>
#include <QString>

// One fish-eye heat-map request of the page ("CheckBaseImage", "ComposedImage").
struct HeatPicParam
{
    int width = -1; // grid width
    int height = -1; // grid height
    QByteArray heatData; // the grid, width x height density bytes row by row
    int dataLength = 0; // declared length of the grid
    int channelId = 0;
    QString channelName;
    QString date;
    QString token;
    QString deviceId;
    bool snapShot = false; // a base picture may be taken when none exists
    bool online = true;
};
