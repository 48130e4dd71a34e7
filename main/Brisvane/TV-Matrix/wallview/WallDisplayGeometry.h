#pragma once

// The arithmetic of the multi-document wall view, apart from any widget: screens and windows in
// whole pixels, the rectangle a drawn or dragged window stands for, resizing by a window's frame,
// stacking, the overview map's click and the screens' on-screen labels. The grid fitting, the hit
// zones and the group limits are the graphics view's (WallViewGeometry).

#include "VogGUI/StructScaleRect.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

namespace UICommonMdl {

// Rectangles of this view count as the same when each edge differs by no more than this.
constexpr double kDisplayPrecision = 0.001;
// Neighbouring screens keep this many pixels between them, unless the screens are marked.
constexpr int kDisplayScreenGap = 4;
// A rectangle drawn on a screen opens a window only when it is wider and higher than this.
constexpr int kDrawOpenThreshold = 2;
// Rolling and static on-screen labels of one screen, and the lines of a rolling text.
constexpr int kOsdLabelsPerKind = 8;
constexpr int kOsdMaxLines = 20;
// The on-screen labels' rectangles are given in 0..kOsdSpace of the screen.
constexpr int kOsdSpace = 8192;

// Where a screen lies on a wall of that rectangle: left and top truncated, right and bottom at
// trunc(edge - 1), less the gap where the edge is not the wall's own and 'noGap' is false.
QRect DisplayScreenGeometry(const QRectF &wall, const VogGUI::StructScaleRect &rect, bool noGap);
// Where a window lies on a screen of that size, each term rounded to the nearest pixel.
QRect DisplayWindowGeometry(const QSize &screen, const VogGUI::StructScaleRect &rect);
// The relative rectangle of a window at that pixel rectangle (QRect edges, the right and bottom
// pixels included) on a screen of that size; operable. A screen without area gives {0, 0, 0, 0}.
VogGUI::StructScaleRect DisplayPixelRect(const QRect &pixels, const QSize &screen);
// The relative rectangle a drag from 'press' to 'release' on a screen of that size draws, when it
// is large enough to open a window; false otherwise.
bool DrawnWindowRect(const QPoint &press, const QPoint &release, const QSize &screen, VogGUI::StructScaleRect &out);
// The rectangle "self-adaption" fits a window to on a screen spanning rows x columns monitors.
VogGUI::StructScaleRect SelfAdaptRect(const VogGUI::StructScaleRect &rect, int rows, int columns);
// Pixel size of a window's text: a tenth of its height, or a 42nd of it for a narrow window.
int DisplayTextPixelSize(const QSize &window);

// What resizing a window by its frame works from, in the screen's coordinates.
struct DisplayResizeGrip
{
    QPoint mouse; // the pointer now
    QRect screen; // the screen
    QPoint grab; // the press inside the window
    QRect window; // the window when the button went down
    int rightGrab = 0; // window width - grab x
    int bottomGrab = 0; // window height - grab y
};
// The window's rectangle while its frame is dragged in that hit zone; never narrower than 50 or
// lower than 25 pixels. A zone without a frame part leaves the window as it was.
QRect DisplayResizedGeometry(int zone, const DisplayResizeGrip &grip);

// The stacking values after a window goes from z 'oldZ' to 'newZ' with reordering: every other
// window, in list order up to the first with a negative value, that lies above oldZ (when oldZ is
// above 0) comes down by one.
void ReorderZValues(QList<int> &zValues, int window, int oldZ, int newZ);
// The windows to stack, lowest first: one per distinct value, the last in list order of those
// sharing it.
QList<int> StackingOrder(const QList<int> &zValues);

// Where the overview map asks the wall to start: the visible part of that size centred on 'click',
// in fractions of the map's inner rectangle.
QPointF OverviewLocation(const QRectF &inner, const QPointF &click, double areaWidth, double areaHeight);

// A label's place on a screen of that size for an item at (left, top, right, bottom) in 0..8192:
// five pixels taller than the item's rectangle so that descenders are not cut.
QRect OsdLabelGeometry(const QSize &screen, int left, int top, int right, int bottom);
// The pixel size of a label's font: 'percent' of the line height (or of the width when that is
// smaller), at least 1.
int OsdFontPixelSize(const QRect &label, int lines, int percent);
// How often a rolling label of that speed moves one pixel, in milliseconds; 0 for a label that
// stands still.
int OsdTickInterval(int speed);
// The lines of an on-screen text: at most kOsdMaxLines, each cut at its LF with the CR before it.
QStringList OsdTextLines(const QString &text);
// The text a rolling label draws: the lines padded with spaces to the longest one by the
// alignment (1 centre, 2 right, other values none), empty lines dropped, joined by LF. 'width'
// gives a text's width in pixels.
QString AlignOsdLines(const QString &text, int alignment, const std::function<int(const QString &)> &width);

} // namespace UICommonMdl
