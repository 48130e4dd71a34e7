#pragma once

// The arithmetic of the graphics-view wall view, apart from any widget: where a screen and a
// window lie, when two rectangles count as the same, how a window fits to the wall-grid cells,
// which handle of a window a point hits, how a handle resizes it, how far a dragged group may go
// and how the wheel zooms. Coordinates are those of the item the caller names (the scene for a
// screen, the screen for a window).

#include "VogGUI/StructScaleRect.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QFontMetrics;

namespace UICommonMdl {

// Rectangles whose four edges each differ by no more than this are the same window rectangle.
constexpr double kWallPrecision = 0.002;
// Width of the resize handles along a window's edges.
constexpr double kHitMargin = 6.0;
// A window resized by a handle keeps at least this size.
constexpr double kMinWindowWidth = 50.0;
constexpr double kMinWindowHeight = 25.0;
// The wheel zooms by this factor a step, between the whole wall and ten times it.
constexpr double kWheelZoomFactor = 1.5;
constexpr double kMaxWheelZoom = 10.0;

// Hit zones of a window: 0 outside, 1 left edge, then clockwise 2 top-left corner ... 8
// bottom-left corner, 9 the inside.
enum WallHitZone
{
    HitOutside = 0,
    HitLeft = 1,
    HitTopLeft = 2,
    HitTop = 3,
    HitTopRight = 4,
    HitRight = 5,
    HitBottomRight = 6,
    HitBottom = 7,
    HitBottomLeft = 8,
    HitInside = 9
};

// What a caller hands in from outside: false for an edge that is not a finite number, or for a
// rectangle that is inverted once its edges are held to 0..1; otherwise the rectangle is held to
// 0..1 in place.
bool NormalizeScaleRect(VogGUI::StructScaleRect &rect);

// Every edge of a within the tolerance of the same edge of b (the operable flag is not compared).
bool SameScaleRect(const VogGUI::StructScaleRect &a, const VogGUI::StructScaleRect &b, double tolerance);

// The wall-grid rows (or columns) a screen from 'from' to 'to' covers out of 'count':
// trunc(count * (to - from) + 0.5).
int ScreenSpan(int count, double from, double to);

// A screen's geometry in a scene rectangle: left and top truncated, right and bottom to the
// nearest whole pixel.
QRectF ScreenGeometry(const QRectF &sceneRect, const VogGUI::StructScaleRect &rect);

// A window's geometry on a screen of that size, unrounded.
QRectF WindowGeometry(const QSizeF &screen, const VogGUI::StructScaleRect &rect);

// The rectangle a window grows to when it fits to the whole grid cells it touches, on a screen of
// rows x columns cells; an overshoot within the tolerance does not take in the next cell. A span
// below one counts as one.
VogGUI::StructScaleRect FitToCellsRect(const VogGUI::StructScaleRect &rect, int rows, int columns, double tolerance);
// The same with a tolerance of its own for each axis.
VogGUI::StructScaleRect FitToCellsRect(
    const VogGUI::StructScaleRect &rect, int rows, int columns, double columnTolerance, double rowTolerance);

// (left / width, top / height, right / width, bottom / height, operable) of a pixel rectangle;
// false, with 'out' untouched, on a parent without area.
bool RelativeScaleRect(const QRectF &rect, double width, double height, int operable, VogGUI::StructScaleRect &out);

// Which zone of 'rect' the point lies in (kHitMargin wide handles), tested in the order of
// WallHitZone.
int HitZone(const QRectF &rect, const QPointF &point);

// The resize cursor of a handle: horizontal for the left and right edges, vertical for the top
// and bottom edges, the falling diagonal for the top-left and bottom-right corners and the rising
// one for the other two. False, with 'shape' untouched, for a zone without a handle.
bool HandleCursor(int zone, Qt::CursorShape &shape);

// What the resize of a window by a handle works from, all in screen coordinates but 'press'.
struct ResizeGrip
{
    QPointF pointer; // where the pointer is now
    QPointF press; // where the left button went down, in the window
    QRectF screen; // the screen's bounding rectangle
    QRectF geometry; // the window's geometry before this move
    QPointF position; // the window's position before this move
    double gapRight = 0; // from the press to the window's right edge (right-hand handles)
    double gapBottom = 0; // from the press to the window's bottom edge (bottom handles)
};

// The window's new geometry for a move of the handle in 'zone'; the geometry unchanged for a
// zone without a handle.
QRectF ResizedGeometry(int zone, const ResizeGrip &grip);

// The position a window of a dragged group may take: 'wanted', held per axis so that the group's
// united rectangle stays inside the screen; 'item' is the window's current rectangle.
QPointF LimitGroupPosition(const QPointF &wanted, const QRectF &screen, const QRectF &item, const QRectF &group);

// The view's scale after one wheel step: up by kWheelZoomFactor for a positive delta (at most
// kMaxWheelZoom), down otherwise (at least 1).
double WheelZoomScale(double scale, int delta);

// A window's text as drawn in 'width': each of its lines (name, channel, stream) elided on its
// own, so that a long first line does not cut the ones below it.
QString ElidedLines(const QFontMetrics &metrics, const QString &text, int width);

} // namespace UICommonMdl
