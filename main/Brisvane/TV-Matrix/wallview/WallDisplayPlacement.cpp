/*
 * Computes size and offset of the zoomed view after a resize, a wheel step or a click on the
 * overview map. Each such function takes the placement by value and returns the changed copy,
 * which the caller has to keep. Sizes are settled before offsets, because the offset limit depends
 * on the new size.
 */
#include "TV-Matrix/wallview/WallDisplayPlacement.h"

#include "TV-Matrix/wallview/WallViewGeometry.h"

namespace UICommonMdl {

double LimitDisplayExtent(double candidate, double frame)
{
    if (!(frame > 0))
        return 0;
    if (candidate < frame)
        return frame;
    if (candidate / frame > kMaxWheelZoom)
        return kMaxWheelZoom * frame;
    return candidate;
}

double LimitDisplayOffset(double offset, double extent, double frame)
{
    if (offset > 0)
        return 0;
    // The far edge fell short of the frame, so it is pulled back onto it: extent 1200 in frame 800
    // at -500 goes to -400. This relies on an extent no smaller than the frame.
    if (frame > extent + offset)
        return frame - extent;
    return offset;
}

// The cast cuts toward zero, so 100.7 becomes 101 but -100.7 becomes -100.
int AppliedPixels(double value) { return int(value + 0.5); }

QPoint DisplayViewPosition(const WallDisplayPlacement &placement)
{
    return QPoint(AppliedPixels(placement.x), AppliedPixels(placement.y));
}

QRectF DisplayOverviewArea(const WallDisplayPlacement &placement)
{
    if (placement.viewWidth <= 0 || placement.viewHeight <= 0)
        return QRectF(0, 0, 1, 1);
    const double width = placement.viewWidth;
    const double height = placement.viewHeight;
    // The offset is zero or less, so it is negated: frame 800, view 1600 and x -400 give left 0.25
    // and width 0.5.
    return QRectF(
        -placement.x / width, -placement.y / height, placement.frameWidth / width, placement.frameHeight / height);
}

QPoint DisplayOverviewPosition(const WallDisplayPlacement &placement, const QSize &mapSize)
{
    return QPoint(int(placement.frameWidth - mapSize.width()), int(placement.frameHeight - mapSize.height()));
}

namespace {

void ApplyViewSize(WallDisplayPlacement &placement, double width, double height)
{
    placement.viewWidth = AppliedPixels(LimitDisplayExtent(width, placement.frameWidth));
    placement.viewHeight = AppliedPixels(LimitDisplayExtent(height, placement.frameHeight));
}

} // namespace

WallDisplayPlacement ResizeDisplayFrame(WallDisplayPlacement placement, double width, double height)
{
    // Must be read before the frame is overwritten. On the first resize the old frame is 0, the
    // factor is 1, and the view's size of 0 is raised to fill the frame.
    const double sx = placement.frameWidth > 0 ? width / placement.frameWidth : 1.0;
    const double sy = placement.frameHeight > 0 ? height / placement.frameHeight : 1.0;
    placement.frameWidth = width;
    placement.frameHeight = height;
    ApplyViewSize(placement, placement.viewWidth * sx, placement.viewHeight * sy);
    placement.x = LimitDisplayOffset(placement.x, placement.viewWidth, placement.frameWidth);
    placement.y = LimitDisplayOffset(placement.y, placement.viewHeight, placement.frameHeight);
    return placement;
}

WallDisplayPlacement ZoomDisplay(WallDisplayPlacement placement, int delta, const QPointF &at)
{
    // Taken before the size changes, as a fraction of the old view. Zooming 800 to 1200 at 400
    // moves x by -400 * 0.5 = -200, and the point, now at 600, still shows at 400.
    const double fx = placement.viewWidth > 0 ? at.x() / placement.viewWidth : 0.0;
    const double fy = placement.viewHeight > 0 ? at.y() / placement.viewHeight : 0.0;
    const int oldWidth = placement.viewWidth;
    const int oldHeight = placement.viewHeight;
    if (delta > 0)
        ApplyViewSize(placement, oldWidth * kWheelZoomFactor, oldHeight * kWheelZoomFactor);
    else
        ApplyViewSize(placement, oldWidth / kWheelZoomFactor, oldHeight / kWheelZoomFactor);
    // Uses the size actually applied, so the offset does not drift once the zoom limit is reached.
    placement.x = LimitDisplayOffset(
        placement.x - (placement.viewWidth - oldWidth) * fx, placement.viewWidth, placement.frameWidth);
    placement.y = LimitDisplayOffset(
        placement.y - (placement.viewHeight - oldHeight) * fy, placement.viewHeight, placement.frameHeight);
    return placement;
}

WallDisplayPlacement LocateDisplay(WallDisplayPlacement placement, double fx, double fy)
{
    // With view 1600 and frame 800, fx 0.25 gives -400, while 0.75 gives -1200 and is held at
    // -800.
    placement.x = LimitDisplayOffset(-placement.viewWidth * fx, placement.viewWidth, placement.frameWidth);
    placement.y = LimitDisplayOffset(-placement.viewHeight * fy, placement.viewHeight, placement.frameHeight);
    return placement;
}

} // namespace UICommonMdl
