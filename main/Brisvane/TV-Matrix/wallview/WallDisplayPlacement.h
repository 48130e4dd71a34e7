#pragma once

// Where the facade keeps the multi-document wall view (view mode 1) inside itself: the view may be
// larger than the facade (zoomed in, up to ten times its size each way) and sits at an offset of
// zero or less, so that the part shown always fills the facade. Pure functions over one record,
// so that the arithmetic stands apart from the widgets that follow it.

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

namespace UICommonMdl {

struct WallDisplayPlacement
{
    double frameWidth = 0; // the facade's last known size
    double frameHeight = 0;
    int viewWidth = 0; // the view's size, in whole pixels as applied
    int viewHeight = 0;
    double x = 0; // the view's offset in the facade, 0 or negative
    double y = 0;
};

// One extent of the view held between the facade's extent and ten times it; 0 for a facade
// without that extent.
double LimitDisplayExtent(double candidate, double frame);
// One offset held so that the view (of 'extent') still covers the facade (of 'frame').
double LimitDisplayOffset(double offset, double extent, double frame);
// A size or position as it is applied to a widget: trunc(value + 0.5).
int AppliedPixels(double value);

// Where the view is moved to.
QPoint DisplayViewPosition(const WallDisplayPlacement &placement);
// The visible part as fractions of the view (left, top, width, height) for the overview map;
// the whole view while it has no size.
QRectF DisplayOverviewArea(const WallDisplayPlacement &placement);
// The overview map's place: the facade's bottom-right corner.
QPoint DisplayOverviewPosition(const WallDisplayPlacement &placement, const QSize &mapSize);

// The facade took a new size: the view keeps its zoom and its offset within the new limits.
WallDisplayPlacement ResizeDisplayFrame(WallDisplayPlacement placement, double width, double height);
// One wheel step at 'at' (in the view's coordinates): in by 1.5 for a positive delta, out by 1.5
// otherwise, keeping the point under the mouse where the limits allow.
WallDisplayPlacement ZoomDisplay(WallDisplayPlacement placement, int delta, const QPointF &at);
// The overview map asked to show the view from the fractions (fx, fy) on.
WallDisplayPlacement LocateDisplay(WallDisplayPlacement placement, double fx, double fy);

} // namespace UICommonMdl
