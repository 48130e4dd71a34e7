#pragma once

#include <QString>

// One step of the PTZ panel's direction pad as the camera takes it: speeds (x grows to the right,
// y upwards) and how long the move lasts, in milliseconds as decimal text.
struct PtzStep
{
    double x = 0;
    double y = 0;
    QString duration;

    // cmd: 0 up, 1 down, 2 left, 3 right, 4 up-left, 5 down-left, 6 up-right, 7 down-right;
    // status 2 stops. Another code moves nothing.
    static PtzStep For(int cmd, int status, int step);
};
