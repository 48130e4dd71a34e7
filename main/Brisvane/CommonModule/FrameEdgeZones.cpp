/*
 * Tests a point against the four border strips of a frame and derives the corners from them.
 */
#include "CommonModule/FrameEdgeZones.h"

void FrameEdgeZones::Reset() { *this = FrameEdgeZones(); }

void FrameEdgeZones::Update(const QPoint &globalPos, const QRect &frameRect, int borderWidth)
{
    const int px = globalPos.x();
    const int py = globalPos.y();
    const int x = frameRect.x();
    const int y = frameRect.y();
    const int w = frameRect.width();
    const int h = frameRect.height();

    // With x 100, w 200 and a border of 4, left covers 100 to 104 and right 296 to 300.
    left = px >= x && px <= x + borderWidth;
    right = px >= x + w - borderWidth && px <= x + w;
    top = py >= y && py <= y + borderWidth;
    bottom = py >= y + h - borderWidth && py <= y + h;

    // A corner leaves its two sides set as well.
    topLeft = top && left;
    bottomLeft = bottom && left;
    topRight = top && right;
    bottomRight = bottom && right;

    onEdge = left || right || top || bottom;
}
