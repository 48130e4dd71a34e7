#pragma once

#include <QPoint>
#include <QRect>

// Which resize zones of a window frame a point (global coordinates) falls in; bounds are inclusive.
struct FrameEdgeZones
{
    bool onEdge = false;
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool topLeft = false;
    bool bottomLeft = false;
    bool topRight = false;
    bool bottomRight = false;

    void Reset();
    void Update(const QPoint &globalPos, const QRect &frameRect, int borderWidth);
};
